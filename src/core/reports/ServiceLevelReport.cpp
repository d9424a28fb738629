/*
 * Counts closed calls per user and month and turns the counts into table rows. add files each call
 * under its user and the first day of its closing month, lines returns the counts sorted by that
 * key, and serviceLevelCells makes the text of one row. Only position ties cells to headings, so
 * their order must stay that of serviceLevelColumns.
 */
#include "ServiceLevelReport.h"

#include <QLocale>

namespace hv::reports {

int ServiceLevelLine::sharePercent() const {
    const qint64 all = inTime + late;
    // Adds half before the integer division: 1 of 8 gives (200 + 8) / 16 = 13, where 100 / 8 would
    // give 12.
    return all == 0 ? 0 : int((inTime * 200 + all) / (all * 2));
}

void ServiceLevelTally::add(const QString& user, const QDateTime& closed, const QDateTime& due) {
    const QDate month(closed.date().year(), closed.date().month(), 1);
    // The first call of a user and month creates the line with both counts at zero.
    ServiceLevelLine& line = lines_[{user, month}];
    line.user = user;
    line.month = month;
    if (!due.isValid() || closed <= due)
        ++line.inTime;
    else
        ++line.late;
}

std::vector<ServiceLevelLine> ServiceLevelTally::lines() const {
    std::vector<ServiceLevelLine> out;
    out.reserve(lines_.size());
    for (const auto& [key, line] : lines_)
        out.push_back(line);
    return out;
}

QList<ReportColumn> serviceLevelColumns() {
    const auto column = [](const char* heading, double width, Qt::Alignment align) {
        ReportColumn c;
        c.heading = QString::fromLatin1(heading);
        c.widthMm = width;
        c.align = align;
        return c;
    };
    return {column("User", 50, Qt::AlignLeft), column("Month", 30, Qt::AlignLeft),
            column("Closed in Time", 30, Qt::AlignRight), column("Closed Late", 30, Qt::AlignRight),
            column("Share in Time", 30, Qt::AlignRight)};
}

QStringList serviceLevelCells(const ServiceLevelLine& line) {
    // The locale's month names, as the report's dates.
    return {line.user, QLocale().toString(line.month, QStringLiteral("MMM yyyy")),
            QString::number(line.inTime), QString::number(line.late),
            QString::number(line.sharePercent()) + u'%'};
}

}  // namespace hv::reports
