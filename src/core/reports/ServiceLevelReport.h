#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "ReportFile.h"

namespace hv::reports {

// The service-level report: closed calls per user and month of closing,
// counted as closed within or after their due time. A manager reads from it
// whether the desk keeps its promises and where it does not, so it counts
// by the person who closed the call (who kept or missed the time) and by the
// month it was closed in (when it was kept or missed).
struct ServiceLevelLine {
    QString user;
    QDate month;  // first of the month
    qint64 inTime = 0, late = 0;

    // The share closed in time, in whole percent, rounded half up.
    int sharePercent() const;
};

class ServiceLevelTally {
public:
    // One closed call: closed at or before its due time counts as in time; a
    // call never due (a desk without working days) is in time.
    void add(const QString& user, const QDateTime& closed, const QDateTime& due);
    // By user (as written, letter case counting), then by month.
    std::vector<ServiceLevelLine> lines() const;

private:
    std::map<std::pair<QString, QDate>, ServiceLevelLine> lines_;
};

// The report's columns when its file names none: user, month, in time, late,
// share in time.
QList<ReportColumn> serviceLevelColumns();
// A line's cells in those columns' order ("Dec 2026", "75%").
QStringList serviceLevelCells(const ServiceLevelLine& line);

}  // namespace hv::reports
