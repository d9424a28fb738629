// Page layout and painting of a report, shared by preview, printer and PDF.
#include "ReportDocument.h"

#include "InParallel.h"

#include "base/DateText.h"
#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <utility>

namespace hv::reports {

namespace {

// Converts millimetres to layout units, so 25.4 mm gives exactly unitsPerInch. Measures in mm have
// to pass through here before they are mixed with size_, line_ or column positions.
double fromMm(double mm) {
    return mm / 25.4 * ReportDocument::unitsPerInch;
}

// The size is points * 10 * scale, rounded because Qt takes whole pixels: 9 pt gives 90 units, and
// the title's scale of 1.6 gives 144. fitColumns and wrapRows measure with the same fonts that
// painting uses; if the two differed, text would no longer fit the widths worked out for it.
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
    // Only the first character counts. The apostrophe goes in before the quoting below, so it ends
    // up inside the quotes: a guarded =1+1 becomes '=1+1. Callers leave guard off for cells that
    // are not text, so that -5 stays a number.
    static const QString risky = QStringLiteral("=+-@\t\r");
    if (guard && !s.isEmpty() && risky.contains(s.front()))
        s.prepend(QLatin1Char('\''));
    // A cell with a quote, comma or line break must be quoted, with inner quotes doubled: 6" pipe,
    // long becomes "6"" pipe, long". Spaces at either end are quoted too, for readers that trim
    // bare cells.
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (s.contains(special) || s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' ')))
        return QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) +
               QLatin1Char('"');
    return s;
}

// The text in lines no wider than width: broken between words, and a word
// longer than a line broken where it reaches the edge.
// Fills each line greedily with as many words as fit. A line only grows
// wider as words join it, so the words that fit are found by halving
// rather than by measuring the line again after every word (a long note
// has hundreds).
QStringList wrapText(const QString& text, const QFontMetricsF& fm, double width) {
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype n = words.size();
    auto joined = [&](const QString& line, qsizetype from, qsizetype count) {
        QString out = line;
        for (qsizetype k = from; k < from + count; ++k) {
            if (!out.isEmpty())
                out += QLatin1Char(' ');
            out += words[k];
        }
        return out;
    };
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < n;) {
        // The most of words[i..] that still fit after line.
        // Doubling first, so a long note is never measured whole.
        const qsizetype rest = n - i;
        qsizetype lo = 0, probe = 1;
        while (probe <= rest && fm.horizontalAdvance(joined(line, i, probe)) <= width) {
            lo = probe;
            probe *= 2;
        }
        qsizetype hi = std::min(probe - 1, rest);
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fm.horizontalAdvance(joined(line, i, mid)) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        if (lo > 0) {
            line = joined(line, i, lo);
            i += lo;
            if (i == n)
                break;
        }
        // words[i] does not fit: it starts a line, cut where it is wider
        // than the column.
        if (!line.isEmpty())
            lines << line;
        line = words[i++];
        while (line.size() > 1 && fm.horizontalAdvance(line) > width) {
            qsizetype fits = 1;
            while (fits < line.size() && fm.horizontalAdvance(line.left(fits + 1)) <= width)
                ++fits;
            lines << line.left(fits);
            line = line.mid(fits);
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// wrapText's lines, with each word's width taken from wordWidth and a
// line's width the sum of its words' and blanks': a line is never measured
// whole, which is what wrapping a million notes spent its time on. The sum
// is what measuring the joined line gives (advances add up, and the font
// kerns nothing against a blank). out (optional) gets the lines; answers
// their count.
template <typename WordWidth>
int fillLines(QStringView text, double width, double space, const QFontMetricsF& fm,
              WordWidth&& wordWidth, QStringList* out) {
    int count = 0;
    QString line;  // built only for out
    double lineWidth = 0;
    bool empty = true;
    auto endLine = [&] {
        ++count;
        if (out)
            *out << line;
        line.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && text[j] != u' ')
            ++j;
        const QStringView word = text.mid(i, j - i);
        i = j;
        const double w = wordWidth(word);
        if (!empty && lineWidth + space + w <= width) {
            lineWidth += space + w;
            if (out) {
                line += u' ';
                line += word;
            }
            continue;
        }
        if (!empty)
            endLine();
        empty = false;
        if (w <= width) {
            lineWidth = w;
            if (out)
                line = word.toString();
            continue;
        }
        // Wider than the column: cut where it reaches the edge.
        QString rest = word.toString();
        double restWidth = w;
        while (rest.size() > 1 && restWidth > width) {
            qsizetype fits = 1;
            while (fits < rest.size() && fm.horizontalAdvance(rest.left(fits + 1)) <= width)
                ++fits;
            line = rest.left(fits);
            endLine();
            rest = rest.mid(fits);
            restWidth = fm.horizontalAdvance(rest);
        }
        line = rest;
        lineWidth = restWidth;
    }
    if (!empty || count == 0)
        endLine();
    return count;
}

// Call numbers are digits alone and one per call: when the font kerns no
// pair of digits, such a text measures as its digits' advances added, and
// a million of them are not shaped one by one.
class DigitWidths {
public:
    explicit DigitWidths(const QFontMetricsF& fm) {
        for (int i = 0; i < 10; ++i)
            digit_[i] = fm.horizontalAdvance(QChar(u'0' + i));
        for (int i = 0; i < 10 && adds_; ++i)
            for (int j = 0; j < 10 && adds_; ++j)
                adds_ = fm.horizontalAdvance(QString(QChar(u'0' + i)) + QChar(u'0' + j)) ==
                        digit_[i] + digit_[j];
    }
    // The width, or a negative number when it must be measured.
    double operator()(QStringView text) const {
        if (!adds_ || text.isEmpty())
            return -1;
        double w = 0;
        for (QChar c : text) {
            if (c < u'0' || c > u'9')
                return -1;
            w += digit_[c.unicode() - u'0'];
        }
        return w;
    }

private:
    double digit_[10] = {};
    bool adds_ = true;
};

// A text that wrapText would give back whole when it fits: words joined by
// one blank.
bool singleBlanks(const QString& text) {
    return !text.startsWith(u' ') && !text.endsWith(u' ') && !text.contains(QLatin1String("  "));
}

std::u16string_view u16(QStringView s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())};
}

// A file in a folder that is not there is told plainly.
void requireFolder(const QString& path) {
    // Checked before a QSaveFile is opened, so that a missing folder gets its own message instead
    // of the general one about a file that cannot be written.
    const QFileInfo file(path);
    if (!file.absoluteDir().exists())
        throw Error(err::PathFileAccess,
                    QStringLiteral("The folder \"%1\" does not exist; choose another folder.")
                        .arg(QDir::toNativeSeparators(file.absolutePath())));
}

// formatDateTime takes a date with a time, so midnight is filled in; the Date format leaves it out
// of the text.
QString dayText(QDate d) {
    return formatDateTime(QDateTime(d, QTime(0, 0)), DateFormat::Date);
}

// An invalid date means an open end. Both ends give "A to B", or a single date when they are
// equal; one end gives "from A" or "up to B"; none gives "all dates".
QString dateRangeText(QDate first, QDate last) {
    if (first.isValid() && last.isValid())
        return first == last ? dayText(first)
                             : QStringLiteral("%1 to %2").arg(dayText(first), dayText(last));
    if (first.isValid())
        return QStringLiteral("from ") + dayText(first);
    if (last.isValid())
        return QStringLiteral("up to ") + dayText(last);
    return QStringLiteral("all dates");
}

}  // namespace

// The whole layout is worked out here, once. The paint methods are const and only read it, so
// preview, printer and PDF get the same page breaks.
ReportDocument::ReportDocument(ReportData data) : data_(std::move(data)) {
    layOut();
}

ReportDocument::~ReportDocument() {
    // A million rows take most of a second to let go of: in ranges at once.
    // Whatever is left (nothing fails here) goes with the members.
    const size_t rows = data_.rows.size(), parts = reportThreads(qint64(rows));
    if (parts > 1)
        try {
            inParallel(parts, [&](size_t k) {
                for (size_t r = rows * k / parts; r < rows * (k + 1) / parts; ++r)
                    data_.rows[r] = ReportRow();
            });
        } catch (...) {
        }
}

// The page margins are zero because the layout keeps its own margin_ inside the full sheet. A
// margin set here as well would shrink the area that writePdf paints into and scale the report
// down.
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

    step_ = d.fontSize * 10 * 1.25;
    fitColumns(size_.width() - 2 * margin_);
    wrapRows();

    const double top = margin_ + headerHeight_;
    const double bottom = size_.height() - margin_ - footerHeight_;
    const bool headings = d.detail || !d.groupHeading.isEmpty();
    qsizetype headingLines = 1;
    for (const QStringList& h : headingLines_)
        if (d.detail)
            headingLines = std::max(headingLines, h.size());
    const double headingHeight = line_ * 1.4 + double(headingLines - 1) * step_;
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
    auto pageHasBody = [&] {
        return !pages_.back().empty() && pages_.back().back().kind != Band::Headings;
    };
    // A new page; one that goes on with a group's rows repeats its header.
    auto breakPage = [&](Band::Kind kind, int index) {
        newPage();
        if (kind == Band::Row && grouped && !d.groupHeader.isEmpty()) {
            const int group = data_.rows[size_t(index)].group;
            pages_.back().push_back({Band::GroupContinued, group, y, line_ * 1.4});
            y += line_ * 1.4;
        }
    };
    auto place = [&](Band::Kind kind, int index, double height, double keepWith = 0) {
        if (y + height + keepWith > bottom && pageHasBody())
            breakPage(kind, index);
        pages_.back().push_back({kind, index, y, height});
        y += height;
    };
    // A row with notes keeps its cells and at least two note lines together;
    // notes longer than the rest of the page go on atop the next.
    const double noteGap = line_ * 0.4;
    auto noteLinesIn = [&](double room) { return std::max(0, int((room - noteGap) / step_)); };
    auto placeRow = [&](size_t row) {
        const double cells = cellsHeight(row);
        const int notes = noteCount_[row];
        if (notes == 0) {
            place(Band::Row, int(row), cells);
            return;
        }
        int fit = noteLinesIn(bottom - y - cells);
        if (fit < std::min(notes, 2) && pageHasBody()) {
            breakPage(Band::Row, int(row));
            fit = noteLinesIn(bottom - y - cells);
        }
        int from = std::min(notes, std::max(fit, 1));
        Band b{Band::Row, int(row), y, cells + from * step_ + (from == notes ? noteGap : 0)};
        b.endNote = from;
        pages_.back().push_back(b);
        y += b.height;
        while (from < notes) {
            breakPage(Band::Row, int(row));
            const int lines = std::min(notes - from, std::max(1, noteLinesIn(bottom - y)));
            Band rest{Band::RowNotes, int(row), y,
                      lines * step_ + (from + lines == notes ? noteGap : 0)};
            rest.firstNote = from;
            rest.endNote = from + lines;
            pages_.back().push_back(rest);
            y += rest.height;
            from += lines;
        }
    };

    pages_.emplace_back();
    y = top;
    const double titleHeight = line_ * (d.subtitle.isEmpty() ? 2.4 : 3.4);
    pages_.back().push_back({Band::Title, 0, y, titleHeight});
    y += titleHeight;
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
                placeRow(row);
        if (grouped && !d.groupFooter.isEmpty())
            place(Band::GroupFooter, g, line_ * (d.detail ? 1.5 : 1.1));
    }
    if (!d.grandTotal.isEmpty())
        place(Band::GrandTotal, 0, line_ * 1.8);
}

void ReportDocument::fitColumns(double width) {
    const ReportDefinition& d = data_.definition;
    const QFontMetricsF fm(reportFont(d.fontSize)), bold(reportFont(d.fontSize, true));
    const double pad = fromMm(0.8) * 2 + 1;
    const int n = int(d.columns.size());
    double total = 0;
    for (const ReportColumn& c : d.columns)
        total += fromMm(c.widthMm);
    // Columns wider than the paper shrink together.
    const double shrink = total > width ? width / total : 1;
    // What each column needs to show its heading and every cell on one line
    // (no more than half the page: longer texts wrap anyway), and its longest
    // word, which wrapping cannot make narrower.
    std::vector<double> given(static_cast<size_t>(n)), need(given), word(given);
    auto longestWord = [](const QFontMetricsF& m, const QString& text) {
        double w = 0;
        for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            w = std::max(w, m.horizontalAdvance(part));
        return w;
    };
    cellColumns_ = size_t(n);
    cellText_.assign(data_.rows.size() * cellColumns_, 0);
    distinctLines_.assign(cellColumns_, {});
    std::vector<std::vector<QString>> distinct(cellColumns_);
    std::vector<std::vector<double>> distinctWidth(cellColumns_);
    const DigitWidths digits(fm);
    std::vector<double> widestDigits(cellColumns_, -1);
    auto measureColumn = [&](size_t i, const QFontMetricsF& fm, const QFontMetricsF& bold) {
        const int c = int(i);
        given[i] = fromMm(d.columns[c].widthMm) * shrink;
        double w = bold.horizontalAdvance(d.columns[c].heading);
        double longest = longestWord(bold, d.columns[c].heading);
        // Each distinct text is measured once.
        QHash<QString, int> seen;
        for (size_t row = 0; row < data_.rows.size(); ++row) {
            const QString& text = data_.rows[row].cells[c];
            // Digits alone (a call number: one per call) are measured from
            // their digits and kept in no table; one line when they fit.
            if (const double figures = digits(text); figures >= 0) {
                w = std::max(w, figures);
                longest = std::max(longest, figures);  // one word
                widestDigits[i] = std::max(widestDigits[i], figures);
                cellText_[row * cellColumns_ + i] = kOwnText;
                continue;
            }
            auto it = seen.constFind(text);
            if (it == seen.cend()) {
                it = seen.insert(text, int(distinct[i].size()));
                distinct[i].push_back(text);
                double cell = digits(text);
                if (cell < 0)
                    cell = fm.horizontalAdvance(text);
                distinctWidth[i].push_back(cell);
                if (cell > w)
                    w = cell;
                if (cell > longest)  // a text no wider than the longest word has none longer
                    longest = std::max(longest, longestWord(fm, text));
            }
            // The rows keep their own copies: making them share one freed
            // most of the texts here, from every thread at once into the
            // reading threads' heaps, which cost more than the measuring.
            cellText_[row * cellColumns_ + i] = *it;
        }
        need[i] = std::min(w + pad, width / 2);
        word[i] = std::min(longest + pad, need[i]);
    };
    // Each column on its own; the columns shared among the threads.
    const size_t parts =
        std::max<size_t>(std::min(reportThreads(qint64(data_.rows.size())), cellColumns_), 1);
    // A thread takes the next column when done with one (a column of call
    // numbers costs as much as the rest).
    std::atomic<size_t> nextColumn{0};
    inParallel(parts, [&](size_t) {
        const QFontMetricsF fm(reportFont(d.fontSize)), bold(reportFont(d.fontSize, true));
        for (size_t i; (i = nextColumn++) < cellColumns_;)
            measureColumn(i, fm, bold);
    });
    // The page's spare width goes to the columns that are too narrow; when it
    // is not enough, columns wider than they need give up the rest. Longest
    // words come first, then whole texts, each in proportion to what the
    // columns lack; whatever remains widens every column in proportion.
    std::vector<double> fitted = given;
    double pool = width - total * shrink, lacking = 0;
    for (int c = 0; c < n; ++c)
        lacking += std::max(0.0, need[size_t(c)] - given[size_t(c)]);
    if (lacking > pool)
        for (int c = 0; c < n; ++c)
            if (need[size_t(c)] < given[size_t(c)]) {
                pool += given[size_t(c)] - need[size_t(c)];
                fitted[size_t(c)] = need[size_t(c)];
            }
    for (const std::vector<double>* target : {&word, &need}) {
        double lack = 0;
        for (int c = 0; c < n; ++c)
            lack += std::max(0.0, (*target)[size_t(c)] - fitted[size_t(c)]);
        const double share = lack > 0 ? std::min(1.0, pool / lack) : 0;
        for (int c = 0; c < n; ++c) {
            const double add = std::max(0.0, (*target)[size_t(c)] - fitted[size_t(c)]) * share;
            fitted[size_t(c)] += add;
            pool -= add;
        }
    }
    double sum = 0;
    for (double f : fitted)
        sum += f;
    const double grow = sum > 0 && sum < width ? width / sum : 1;
    double x = margin_;
    const double cellPad = fromMm(0.8) * 2;
    for (int c = 0; c < n; ++c) {
        columnX_.push_back(x);
        columnWidth_.push_back(fitted[size_t(c)] * grow);
        x += columnWidth_.back();
        // A cell that fits is one line, never wrapped.
        const double room = columnWidth_.back() - cellPad;
        if (widestDigits[size_t(c)] > room)
            for (size_t row = 0; row < data_.rows.size(); ++row) {
                int& at = cellText_[row * cellColumns_ + size_t(c)];
                const QString& text = data_.rows[row].cells[c];
                if (at == kOwnText && digits(text) > room) {
                    at = int(distinct[size_t(c)].size());
                    distinct[size_t(c)].push_back(text);
                    distinctWidth[size_t(c)].push_back(digits(text));
                }
            }
        for (size_t k = 0; k < distinct[size_t(c)].size(); ++k) {
            const QString& text = distinct[size_t(c)][k];
            distinctLines_[size_t(c)].push_back(distinctWidth[size_t(c)][k] <= room &&
                                                        singleBlanks(text)
                                                    ? QStringList{text}
                                                    : wrapText(text, fm, room));
        }
    }
}

void ReportDocument::wrapRows() {
    const ReportDefinition& d = data_.definition;
    const QFontMetricsF fm(reportFont(d.fontSize)), bold(reportFont(d.fontSize, true));
    const double pad = fromMm(0.8) * 2;
    for (int c = 0; c < d.columns.size(); ++c)
        headingLines_.push_back(
            wrapText(d.columns[c].heading, bold, columnWidth_[size_t(c)] - pad));
    // Notes stand below the row from the second column on (the first keeps
    // the call number clear), their headings in a column of their own.
    noteX_ = margin_ + (columnWidth_.size() > 1 ? columnWidth_[0] : 0);
    noteLabelWidth_ = 0;
    for (const ReportColumn& note : d.notes)
        noteLabelWidth_ = std::max(noteLabelWidth_, bold.horizontalAdvance(note.heading) + pad);
    noteWidth_ = size_.width() - margin_ - noteX_ - noteLabelWidth_ - pad;
    spaceWidth_ = fm.horizontalAdvance(QStringLiteral(" "));
    // The rows shared among the threads, each keeping the words it measured;
    // all of them are kept for the painting.
    const size_t rows = data_.rows.size(), parts = reportThreads(qint64(rows));
    noteCount_.assign(rows, 0);
    std::vector<decltype(wordWidths_)> words(parts);
    inParallel(parts, [&](size_t part) {
        const QFontMetricsF fm(reportFont(d.fontSize));
        auto& seen = words[part];
        auto measure = [&](QStringView word) {
            const auto it = seen.find(u16(word));
            if (it != seen.end())
                return it->second;
            const double w = fm.horizontalAdvance(word.toString());
            seen.emplace(u16(word), w);
            return w;
        };
        for (size_t row = rows * part / parts; row < rows * (part + 1) / parts; ++row) {
            const ReportRow& r = data_.rows[row];
            int lines = 0;
            for (int i = 0; i < r.notes.size() && i < d.notes.size(); ++i)
                if (!QStringView(r.notes[i]).trimmed().isEmpty())
                    lines += fillLines(r.notes[i], noteWidth_, spaceWidth_, fm, measure, nullptr);
            noteCount_[row] = lines;
        }
    });
    wordWidths_ = std::move(words[0]);
    for (size_t k = 1; k < parts; ++k)
        wordWidths_.merge(words[k]);
}

QStringList ReportDocument::cellLines(size_t row, size_t column) const {
    const int at = cellText_[row * cellColumns_ + column];
    return at == kOwnText ? QStringList{data_.rows[row].cells[int(column)]}
                          : distinctLines_[column][size_t(at)];
}

qsizetype ReportDocument::cellLineCount(size_t row, size_t column) const {
    const int at = cellText_[row * cellColumns_ + column];
    return at == kOwnText ? 1 : distinctLines_[column][size_t(at)].size();
}

std::vector<std::pair<QString, QString>> ReportDocument::noteLines(size_t row) const {
    const ReportDefinition& d = data_.definition;
    const ReportRow& r = data_.rows[row];
    std::vector<std::pair<QString, QString>> out;
    if (noteCount_[row] == 0)
        return out;
    // Every word was measured by the layout; the metrics are for a word
    // cut across lines.
    const QFontMetricsF fm(reportFont(d.fontSize));
    auto measure = [&](QStringView word) {
        const auto it = wordWidths_.find(u16(word));
        return it != wordWidths_.end() ? it->second : fm.horizontalAdvance(word.toString());
    };
    for (int i = 0; i < r.notes.size() && i < d.notes.size(); ++i) {
        if (QStringView(r.notes[i]).trimmed().isEmpty())
            continue;
        QStringList lines;
        fillLines(r.notes[i], noteWidth_, spaceWidth_, fm, measure, &lines);
        QString label = d.notes[i].heading;
        for (QString& line : lines)
            out.emplace_back(std::exchange(label, QString()), std::move(line));
    }
    return out;
}

// Replaces the names in braces, in any letter case. page counts from 0 and is printed from 1:
// "Page {page} of {pages}" on the first of three pages gives "Page 1 of 3". A group of -1 means no
// group, so {count} is then the total and {group} is empty. Unknown names are dropped, while a
// brace without its partner stays as text.
QString ReportDocument::expand(const QString& part, int page, int group) const {
    if (!part.contains(QLatin1Char('{')))
        return part;
    static const QRegularExpression braces(QStringLiteral(R"(\{([^{}]*)\})"));
    QString out;
    qsizetype at = 0;
    for (auto it = braces.globalMatch(part); it.hasNext();) {
        const auto m = it.next();
        // The matches run over part, not over out, so braces inside a title or group text that was
        // filled in are printed as they are.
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
        else if (name == QLatin1String("startdate"))
            out += data_.rangeStart.isValid() ? dayText(data_.rangeStart) : QString();
        else if (name == QLatin1String("enddate"))
            out += data_.rangeEnd.isValid() ? dayText(data_.rangeEnd) : QString();
        else if (name == QLatin1String("daterange"))
            out += dateRangeText(data_.rangeStart, data_.rangeEnd);
    }
    return out + part.mid(at);
}

// The line is split into its left, centre and right part before the names are filled in. A bar
// from {bar} or from a group's text is therefore printed and does not split the line. All three
// parts share one rectangle, so long ones can run into each other.
void ReportDocument::paintLine(QPainter& p, const QString& line, const QRectF& r, int page,
                               int group, bool bold) const {
    p.setFont(reportFont(data_.definition.fontSize, bold));
    const QStringList parts = templateParts(line);
    const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i)
        if (!parts[i].isEmpty())
            p.drawText(r, align[i] | Qt::AlignVCenter, expand(parts[i], page, group));
}

// Draws with the font and pen the caller has set.
void ReportDocument::paintLines(QPainter& p, const QStringList& lines, int column, double y) const {
    const double pad = fromMm(0.8);
    const Qt::Alignment align = data_.definition.columns[column].align | Qt::AlignVCenter;
    // Lines are step_ high but a band allows line_ for the first, so half the difference goes
    // above the text. At 9 pt that is (135 - 112.5) / 2 = 11.25 units.
    y += (line_ - step_) / 2;
    for (const QString& text : lines) {
        p.drawText(QRectF(columnX_[size_t(column)] + pad, y, columnWidth_[size_t(column)] - 2 * pad,
                          step_),
                   align, text);
        y += step_;
    }
}

double ReportDocument::cellsHeight(size_t row) const {
    qsizetype lines = 1;
    for (size_t c = 0; c < cellColumns_; ++c)
        lines = std::max(lines, cellLineCount(row, c));
    return line_ + double(lines - 1) * step_;
}

void ReportDocument::paintNotes(QPainter& p, const Band& b, double y) const {
    const ReportDefinition& d = data_.definition;
    const double pad = fromMm(0.8), right = size_.width() - margin_;
    const auto notes = noteLines(size_t(b.index));
    for (int i = b.firstNote; i < b.endNote; ++i) {
        const auto& [label, text] = notes[size_t(i)];
        if (!label.isEmpty()) {
            p.setFont(reportFont(d.fontSize, true));
            p.drawText(QRectF(noteX_ + pad, y, noteLabelWidth_, step_),
                       Qt::AlignLeft | Qt::AlignVCenter, label);
            p.setFont(reportFont(d.fontSize));
        }
        p.drawText(QRectF(noteX_ + pad + noteLabelWidth_, y,
                          right - noteX_ - noteLabelWidth_ - 2 * pad, step_),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
        y += step_;
    }
    if (b.endNote > 0 && b.endNote == int(notes.size())) {
        // A light rule after a call's last note.
        QPen light(Qt::gray);
        light.setWidthF(1);
        p.setPen(light);
        p.drawLine(QPointF(margin_, b.y + b.height - line_ * 0.15),
                   QPointF(right, b.y + b.height - line_ * 0.15));
        p.setPen(Qt::black);
    }
}

void ReportDocument::paintBand(QPainter& p, const Band& b, int page) const {
    const ReportDefinition& d = data_.definition;
    const double left = margin_, width = size_.width() - 2 * margin_;
    const QRectF full(left, b.y, width, b.height);
    QPen rule(Qt::black);
    rule.setWidthF(3);
    switch (b.kind) {
        case Band::Title:
            p.setFont(reportFont(d.fontSize, true, 1.6));
            p.drawText(QRectF(left, b.y, width, line_ * 1.8), Qt::AlignLeft | Qt::AlignVCenter,
                       d.title);
            if (!d.subtitle.isEmpty())
                paintLine(p, d.subtitle, QRectF(left, b.y + line_ * 1.8, width, line_), page, -1,
                          false);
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
            for (int c = 0; c < d.columns.size(); ++c)
                paintLines(p, headingLines_[size_t(c)], c, b.y);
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
            qsizetype lines = 1;
            for (size_t c = 0; c < cellColumns_; ++c) {
                const QStringList cell = cellLines(size_t(b.index), c);
                paintLines(p, cell, int(c), b.y);
                lines = std::max(lines, cell.size());
            }
            paintNotes(p, b, b.y + line_ + double(lines - 1) * step_);
            return;
        }
        case Band::RowNotes: {
            // The call's number, grey, beside the notes it goes on with.
            p.setFont(reportFont(d.fontSize));
            p.setPen(Qt::gray);
            if (cellColumns_ > 0)
                paintLines(p, {cellLines(size_t(b.index), 0).value(0)}, 0,
                           b.y - (line_ - step_) / 2);
            p.setPen(Qt::black);
            paintNotes(p, b, b.y);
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

// A page number out of range paints nothing.
void ReportDocument::paintPage(QPainter& p, int page, const QRectF& target) const {
    if (page < 0 || page >= pageCount())
        return;
    p.save();
    // Moved before scaling, so that the target's corner counts in device units. After that
    // everything is drawn in layout units: a target 595 wide gives a scale of 595 / 5950 = 0.1 for
    // upright A4.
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
    // The footer's line ends at the margin, and its rule stands just above it, within the two
    // lines that layOut keeps free.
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

// first and last count from 0 and are both included; a negative last means up to the end, and
// numbers beyond the report are cut to it.
void ReportDocument::paintAll(QPagedPaintDevice& device, const QRectF& fullPage, int first,
                              int last, Progress* progress) const {
    QPainter p;
    if (!p.begin(&device))
        throw Error(err::PathFileAccess, QStringLiteral("The report could not be printed."));
    first = std::max(first, 0);
    last = last < 0 ? pageCount() - 1 : std::min(last, pageCount() - 1);
    for (int i = first; i <= last; ++i) {
        // Progress counts within the chosen range: pages 2 to 4 report 0, 1 and 2 of 3 before each
        // page, and 3 of 3 at the end.
        step(progress, i - first, last - first + 1);
        // The device starts with a page open, so a new one is asked for only from the second on;
        // otherwise the output would begin with an empty sheet.
        if (i > first)
            device.newPage();
        paintPage(p, i, fullPage);
    }
    p.end();
    step(progress, last - first + 1, last - first + 1);
}

void ReportDocument::writePdf(const QString& path, Progress* progress) const {
    requireFolder(path);
    // Written beside the file and put in its place only when whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            err::PathFileAccess,
            QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString()));
    {
        // The inner block ends the writer before commit closes the file it writes to. If painting
        // throws, commit is not reached, and QSaveFile drops its temporary file and leaves an
        // existing file as it was.
        QPdfWriter writer(&file);
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("Helvara"));
        // One device pixel is one layout unit, so paintPage scales by about 1 and nothing is lost
        // to rounding.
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
    // guard needs an entry for each cell, as it is read by the same index.
    auto line = [&](const QStringList& cells, const std::vector<bool>& guard) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out += csvCell(cells[i], guard[size_t(i)]);
        }
        out += QLatin1String("\r\n");
    };
    const bool grouped = !d.groupField.isEmpty();
    const QString groupName = d.groupName.isEmpty() ? QStringLiteral("Group") : d.groupName;
    auto groupText = [](const ReportGroup& g) {
        return g.text.isEmpty() ? QStringLiteral("(none)") : g.text;
    };
    if (d.detail) {
        // Each call with its group and its notes; the count of calls last.
        QStringList headings;
        // One flag for each column, in the order of the headings: only text is guarded, so numbers
        // and dates reach the spreadsheet unchanged.
        std::vector<bool> guard;
        if (grouped) {
            headings << groupName;
            guard.push_back(d.groupFormat == FieldFormat::Text);
        }
        for (const auto* list : {&d.columns, &d.notes})
            for (const ReportColumn& c : *list) {
                // A note's printed label ("Problem:") without its colon.
                QString heading = c.heading.isEmpty() ? c.field : c.heading;
                if (list == &d.notes && heading.endsWith(QLatin1Char(':')))
                    heading.chop(1);
                headings << heading.trimmed();
                guard.push_back(c.format == FieldFormat::Text);
            }
        line(headings, std::vector<bool>(guard.size(), true));
        for (const ReportRow& r : data_.rows) {
            QStringList cells;
            if (grouped)
                cells << groupText(data_.groups[size_t(r.group)]);
            cells << r.cells;
            // value(i) gives an empty cell for a note the row does not have, which keeps the
            // columns in line with the headings.
            for (int i = 0; i < d.notes.size(); ++i)
                cells << r.notes.value(i);
            line(cells, guard);
        }
        QStringList total{QStringLiteral("Total"), QString::number(data_.total)};
        // Filled up with empty cells so that the last line has as many columns as the headings.
        while (total.size() < headings.size())
            total << QString();
        line(total, std::vector<bool>(total.size(), false));
    } else {
        const std::vector<bool> guard{d.groupFormat == FieldFormat::Text, false};
        line({groupName, QStringLiteral("Count")}, {true, false});
        // Without grouping the single group is itself the total and is named so; the extra total
        // line below is therefore written only for grouped reports.
        for (const ReportGroup& g : data_.groups)
            line({grouped ? groupText(g) : QStringLiteral("Total"), QString::number(g.count)},
                 guard);
        if (grouped)
            line({QStringLiteral("Total"), QString::number(data_.total)}, {false, false});
    }
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding; without it some
    // read accented letters wrongly.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void ReportDocument::writeCsv(const QString& path) const {
    requireFolder(path);
    QSaveFile file(path);
    // The steps run in order and stop at the first failure, so a file that was not written in full
    // is never committed over an existing one.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv()) < 0 || !file.commit())
        throw Error(
            err::PathFileAccess,
            QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString()));
}

}  // namespace hv::reports
