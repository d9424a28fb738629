#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <array>
#include <optional>

namespace hv {

class Database;

// Service levels: per priority, how long a call may stay open, counted in the
// help desk's working hours only, so a call that comes in on Friday evening is
// not late on Monday morning. They belong to the help desk, not to one
// workstation, so they live in the call database's SharedSettings table.
namespace sla {

// The desk's working time: the days it works (Monday first) and one span of
// hours on each. An end at or before the start ends on the next day (a night
// shift, or "00:00" as midnight); start equal to end is round the clock.
struct WorkingHours {
    std::array<bool, 7> days{true, true, true, true, true, false, false};
    QTime start{8, 0};
    QTime end{17, 0};

    bool operator==(const WorkingHours&) const = default;
};

enum class Unit { Hours, WorkingDays };

// A limit such as "24 working hours" or "3 working days"; a working day is
// the length of the desk's span of hours.
struct Limit {
    int amount = 0;
    Unit unit = Unit::Hours;

    bool operator==(const Limit&) const = default;
};

struct ServiceLevels {
    WorkingHours hours;
    // By priority code: 0 High, 1 Medium, 2 Low.
    std::array<Limit, 3> limits{Limit{24, Unit::Hours}, Limit{3, Unit::WorkingDays},
                                Limit{10, Unit::WorkingDays}};

    bool operator==(const ServiceLevels&) const = default;
};

// Seconds of one working day (the span from start to end).
qint64 workingDaySeconds(const WorkingHours& hours);
// The limit of a priority code in working seconds; a code outside 0 to 2
// counts as Low, the laxest, so an odd row is never flagged too early.
qint64 limitSeconds(const ServiceLevels& levels, int priority);

// When a call opened at the wall-clock time `opened` (as stored: the desk's
// local time) must be closed: the moment its limit of working time has
// passed, counted in real seconds so a daylight-saving change inside the
// working hours counts as the hour it really is. Null when the desk has no
// working day at all (nothing is ever due). The result is in `zone`.
QDateTime dueTime(const ServiceLevels& levels, int priority, const QDateTime& opened,
                  const QTimeZone& zone = QTimeZone::systemTimeZone());

// Whether such a call, still open at `now`, is past its due time.
bool isOverdue(const ServiceLevels& levels, int priority, const QDateTime& opened,
               const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The latest opening (wall-clock, whole seconds) whose call is overdue at
// `now`: since the due time never falls as the opening moves later, a call of
// this priority is overdue exactly when it was opened at or before it. This
// turns the overdue test into a range of the opening date, which an index can
// seek, instead of a computation per row. Nothing when no call is overdue.
std::optional<QDateTime> latestOverdueOpening(const ServiceLevels& levels, int priority,
                                              const QDateTime& now,
                                              const QTimeZone& zone = QTimeZone::systemTimeZone());

// The latest overdue opening of each priority code at one moment, worked out
// once for a whole list: a call is then overdue exactly when it was opened
// (wall-clock, as stored, as the overdue list compares it) at or before its
// priority's, with no walk through the working hours per row. A code outside
// 0 to 2 counts as Low.
struct OverdueOpenings {
    std::array<std::optional<QDateTime>, 3> latest;

    bool isOverdue(int priority, const QDateTime& opened) const;
};
OverdueOpenings overdueOpenings(const ServiceLevels& levels, const QDateTime& now,
                                const QTimeZone& zone = QTimeZone::systemTimeZone());

// The due time as the call screens show it ("Dec 17, 2026 10:00 AM"), from
// the screen's opened date and time texts; " (overdue)" follows while the
// call is open and past it. Empty when the texts read as no date and time;
// "None" when the desk has no working day.
QString dueTimeText(const ServiceLevels& levels, const QString& openDate, const QString& openTime,
                    std::optional<int> priority, bool closed, const QDateTime& now);

// Stored texts (SharedSettings): "Service Days" "1111100" (Monday first),
// "Service Hours" "08:00-17:00", "Service Level High" "24 h" ("3 d" for working
// days). A value that does not read keeps the default.
inline constexpr const char* kPriorityNames[] = {"High", "Medium", "Low"};
QString limitText(const Limit& limit);
std::optional<Limit> parseLimit(const QString& text);

ServiceLevels readServiceLevels(const Database& calls);
void writeServiceLevels(Database& calls, const ServiceLevels& levels);

}  // namespace sla
}  // namespace hv
