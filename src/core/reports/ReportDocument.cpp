// Page layout and painting of a report, shared by preview, printer and PDF.
#include "ReportDocument.h"

#include "app/Error.h"
#include "calls/DateText.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace hv::reports {

namespace {

double fromMm(double mm) {
    return mm / 25.4 * ReportDocument::unitsPerInch;
}

QFont reportFont(double points, bool bold = false, double scale = 1) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    // Pixel sizes in layout units (1 pt = 10 units): the painter's scale
    // alone decides the size on each device.
    f.setPixelSize(qRound(points * 10 * scale));
    f.setBold(bold);
    return f;
}

// Cells that a spreadsheet would run as a formula are kept as text.
QString csvCell(QString s, bool guard) {
    static const QString risky = QStringLiteral("=+-@\t\r");
    if (guard && !s.isEmpty() && risky.contains(s.front()))
        s.prepend(QLatin1Char('\''));
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (s.contains(special) || s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' ')))
        return QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) +
               QLatin1Char('"');
    return s;
}

}  // namespace

ReportDocument::ReportDocument(ReportData data) : data_(std::move(data)) {
    layOut();
}

QPageLayout ReportDocument::pageLayout() const {
    const ReportDefinition& d = data_.definition;
    return QPageLayout(QPageSize(d.letter ? QPageSize::Letter : QPageSize::A4),
                       d.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void ReportDocument::layOut() {
    const ReportDefinition& d = data_.definition;
    const QSizeF paper = pageLayout().fullRectPoints().size();
    size_ = QSizeF(paper.width() * 10, paper.height() * 10);
    margin_ = fromMm(d.marginMm);
    line_ = d.fontSize * 10 * 1.5;
    headerHeight_ = line_ * 2;
    footerHeight_ = line_ * 2;

    const double width = size_.width() - 2 * margin_;
    double total = 0;
    for (const ReportColumn& c : d.columns)
        total += fromMm(c.widthMm);
    // Columns wider than the paper shrink together.
    const double shrink = total > width ? width / total : 1;
    double x = margin_;
    for (const ReportColumn& c : d.columns) {
        columnX_.push_back(x);
        columnWidth_.push_back(fromMm(c.widthMm) * shrink);
        x += columnWidth_.back();
    }

    const double top = margin_ + headerHeight_;
    const double bottom = size_.height() - margin_ - footerHeight_;
    const bool headings = d.detail || !d.groupHeading.isEmpty();
    const double headingHeight = line_ * 1.4;
    const bool grouped = !d.groupField.isEmpty();
    double y = 0;
    auto newPage = [&] {
        pages_.emplace_back();
        y = top;
        if (headings) {
            pages_.back().push_back({Band::Headings, 0, y, headingHeight});
            y += headingHeight;
        }
    };
    auto place = [&](Band::Kind kind, int index, double height, double keepWith = 0) {
        if (y + height + keepWith > bottom && !pages_.back().empty() &&
            pages_.back().back().kind != Band::Headings) {
            newPage();
            if (kind == Band::Row && grouped && !d.groupHeader.isEmpty()) {
                const int group = data_.rows[size_t(index)].group;
                pages_.back().push_back({Band::GroupContinued, group, y, line_ * 1.4});
                y += line_ * 1.4;
            }
        }
        pages_.back().push_back({kind, index, y, height});
        y += height;
    };

    pages_.emplace_back();
    y = top;
    pages_.back().push_back({Band::Title, 0, y, line_ * 2.4});
    y += line_ * 2.4;
    if (headings) {
        pages_.back().push_back({Band::Headings, 0, y, headingHeight});
        y += headingHeight;
    }
    if (data_.total == 0)
        place(Band::NoCalls, 0, line_ * 1.5);

    size_t row = 0;
    for (int g = 0; g < int(data_.groups.size()); ++g) {
        if (grouped && !d.groupHeader.isEmpty())
            place(Band::GroupHeader, g, line_ * 1.4, d.detail ? line_ : 0);
        if (d.detail)
            for (; row < data_.rows.size() && data_.rows[row].group == g; ++row)
                place(Band::Row, int(row), line_);
        if (grouped && !d.groupFooter.isEmpty())
            place(Band::GroupFooter, g, line_ * (d.detail ? 1.5 : 1.1));
    }
    if (!d.grandTotal.isEmpty())
        place(Band::GrandTotal, 0, line_ * 1.8);
}

QString ReportDocument::expand(const QString& part, int page, int group) const {
    if (!part.contains(QLatin1Char('{')))
        return part;
    static const QRegularExpression braces(QStringLiteral(R"(\{([^{}]*)\})"));
    QString out;
    qsizetype at = 0;
    for (auto it = braces.globalMatch(part); it.hasNext();) {
        const auto m = it.next();
        out += part.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        const QString name = m.captured(1).toLower();
        const bool inGroup = group >= 0 && group < int(data_.groups.size());
        if (name == QLatin1String("title"))
            out += data_.definition.title;
        else if (name == QLatin1String("page"))
            out += QString::number(page + 1);
        else if (name == QLatin1String("pages"))
            out += QString::number(pageCount());
        else if (name == QLatin1String("printdate"))
            out += formatDateTime(data_.printed, DateFormat::Date);
        else if (name == QLatin1String("printtime"))
            out += formatDateTime(data_.printed, DateFormat::Time);
        else if (name == QLatin1String("count"))
            out += QString::number(inGroup ? data_.groups[group].count : data_.total);
        else if (name == QLatin1String("group"))
            out += inGroup ? (data_.groups[group].text.isEmpty() ? QStringLiteral("(none)")
                                                                 : data_.groups[group].text)
                           : QString();
        else if (name == QLatin1String("bar"))
            out += QLatin1Char('|');
    }
    return out + part.mid(at);
}

void ReportDocument::paintLine(QPainter& p, const QString& line, const QRectF& r, int page,
                               int group, bool bold) const {
    p.setFont(reportFont(data_.definition.fontSize, bold));
    const QStringList parts = templateParts(line);
    const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i)
        if (!parts[i].isEmpty())
            p.drawText(r, align[i] | Qt::AlignVCenter, expand(parts[i], page, group));
}

void ReportDocument::paintBand(QPainter& p, const Band& b, int page) const {
    const ReportDefinition& d = data_.definition;
    const double left = margin_, width = size_.width() - 2 * margin_;
    const QRectF full(left, b.y, width, b.height);
    const double pad = fromMm(0.8);
    QPen rule(Qt::black);
    rule.setWidthF(3);
    switch (b.kind) {
        case Band::Title:
            p.setFont(reportFont(d.fontSize, true, 1.6));
            p.drawText(QRectF(left, b.y, width, line_ * 1.8), Qt::AlignLeft | Qt::AlignVCenter,
                       d.title);
            return;
        case Band::Headings: {
            p.setPen(rule);
            p.drawLine(QPointF(left, b.y + b.height - line_ * 0.15),
                       QPointF(left + width, b.y + b.height - line_ * 0.15));
            const QRectF text(left, b.y, width, line_);
            if (!d.detail) {
                paintLine(p, d.groupHeading, text, page, -1, true);
                return;
            }
            p.setFont(reportFont(d.fontSize, true));
            const QFontMetricsF fm(p.font());
            for (int c = 0; c < d.columns.size(); ++c) {
                const QRectF cell(columnX_[c] + pad, b.y, columnWidth_[c] - 2 * pad, line_);
                p.drawText(cell, d.columns[c].align | Qt::AlignVCenter,
                           fm.elidedText(d.columns[c].heading, Qt::ElideRight, cell.width()));
            }
            return;
        }
        case Band::GroupHeader:
            paintLine(p, d.groupHeader, QRectF(left, b.y + b.height - line_, width, line_), page,
                      b.index, true);
            return;
        case Band::GroupContinued: {
            QStringList parts = templateParts(d.groupHeader);
            parts[0] += QStringLiteral(" (continued)");
            paintLine(p, parts.join(QLatin1Char('|')),
                      QRectF(left, b.y + b.height - line_, width, line_), page, b.index, true);
            return;
        }
        case Band::Row: {
            p.setFont(reportFont(d.fontSize));
            const QFontMetricsF fm(p.font());
            const QStringList& cells = data_.rows[size_t(b.index)].cells;
            for (int c = 0; c < d.columns.size(); ++c) {
                const QRectF cell(columnX_[c] + pad, b.y, columnWidth_[c] - 2 * pad, b.height);
                p.drawText(cell, d.columns[c].align | Qt::AlignVCenter,
                           fm.elidedText(cells[c], Qt::ElideRight, cell.width()));
            }
            return;
        }
        case Band::GroupFooter:
            paintLine(p, d.groupFooter, QRectF(left, b.y, width, line_), page, b.index, d.detail);
            return;
        case Band::GrandTotal:
            p.setPen(rule);
            p.drawLine(QPointF(left, b.y + line_ * 0.4), QPointF(left + width, b.y + line_ * 0.4));
            paintLine(p, d.grandTotal, QRectF(left, b.y + b.height - line_ * 1.2, width, line_),
                      page, -1, true);
            return;
        case Band::NoCalls:
            p.setFont(reportFont(d.fontSize));
            p.drawText(full, Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("No calls match this report."));
            return;
    }
}

void ReportDocument::paintPage(QPainter& p, int page, const QRectF& target) const {
    if (page < 0 || page >= pageCount())
        return;
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / size_.width(), target.height() / size_.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    const double left = margin_, width = size_.width() - 2 * margin_;
    const ReportDefinition& d = data_.definition;
    QPen thin(Qt::black);
    thin.setWidthF(2);
    // Page header and footer.
    paintLine(p, d.pageHeader, QRectF(left, margin_, width, line_), page, -1, false);
    p.setPen(thin);
    p.drawLine(QPointF(left, margin_ + line_ * 1.3), QPointF(left + width, margin_ + line_ * 1.3));
    const double foot = size_.height() - margin_ - line_;
    p.drawLine(QPointF(left, foot - line_ * 0.3), QPointF(left + width, foot - line_ * 0.3));
    p.setPen(Qt::black);
    paintLine(p, d.pageFooter, QRectF(left, foot, width, line_), page, -1, false);
    for (const Band& b : pages_[size_t(page)]) {
        p.setPen(Qt::black);
        paintBand(p, b, page);
    }
    p.restore();
}

void ReportDocument::paintAll(QPagedPaintDevice& device, const QRectF& fullPage, int first,
                              int last, Progress* progress) const {
    QPainter p;
    if (!p.begin(&device))
        throw Error(err::PathFileAccess, QStringLiteral("The report could not be printed."));
    first = std::max(first, 0);
    last = last < 0 ? pageCount() - 1 : std::min(last, pageCount() - 1);
    for (int i = first; i <= last; ++i) {
        step(progress, i - first, last - first + 1);
        if (i > first)
            device.newPage();
        paintPage(p, i, fullPage);
    }
    p.end();
    step(progress, last - first + 1, last - first + 1);
}

void ReportDocument::writePdf(const QString& path, Progress* progress) const {
    // Written beside the file and put in its place only when whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            err::PathFileAccess,
            QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("Helvara"));
        writer.setResolution(int(unitsPerInch));
        writer.setPageLayout(pageLayout());
        paintAll(writer, QRectF(0, 0, writer.width(), writer.height()), 0, -1, progress);
    }
    if (!file.commit())
        throw Error(
            err::PathFileAccess,
            QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString()));
}

QByteArray ReportDocument::csv() const {
    const ReportDefinition& d = data_.definition;
    QString out;
    auto line = [&](const QStringList& cells, const std::vector<bool>& guard) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out += csvCell(cells[i], guard[size_t(i)]);
        }
        out += QLatin1String("\r\n");
    };
    if (d.detail) {
        QStringList headings;
        std::vector<bool> guard;
        for (const ReportColumn& c : d.columns) {
            headings << (c.heading.isEmpty() ? c.field : c.heading);
            guard.push_back(c.format == FieldFormat::Text);
        }
        line(headings, std::vector<bool>(guard.size(), true));
        for (const ReportRow& r : data_.rows)
            line(r.cells, guard);
    } else {
        const std::vector<bool> guard{d.groupFormat == FieldFormat::Text, false};
        line({d.groupName.isEmpty() ? QStringLiteral("Group") : d.groupName,
              QStringLiteral("Count")},
             {true, false});
        for (const ReportGroup& g : data_.groups)
            line({g.text, QString::number(g.count)}, guard);
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void ReportDocument::writeCsv(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv()) < 0 || !file.commit())
        throw Error(
            err::PathFileAccess,
            QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString()));
}

}  // namespace hv::reports
