/*
 * Turns a limit of working time into a due moment and tells whether a call is past it. dueTime
 * walks forward through the desk's working spans, taking each one's seconds off the limit;
 * latestOverdueOpening walks the same spans backward from now, so a list can compare opening times
 * without a walk per call. The two must agree on span ends and on the whole-second rule, or the
 * list and a single call's screen would differ. The rest formats the result for display and
 * converts the levels to and from their stored texts.
 */
#include "ServiceLevels.h"

#include <QRegularExpression>

#include "base/DateText.h"
#include "data/Database.h"
#include "data/SharedSettings.h"

namespace hv::sla {

namespace {

constexpr qint64 kDay = 24 * 60 * 60;
// Days looked at before giving up: ten years holds any sane limit.
constexpr int kMaxDays = 3660;

// Qt numbers the days 1 for Monday to 7 for Sunday, so one is taken off to index the Monday-first
// array.
bool worksOn(const WorkingHours& h, const QDate& day) {
    return h.days[static_cast<size_t>(day.dayOfWeek() - 1)];
}

bool anyWorkingDay(const WorkingHours& h) {
    for (bool d : h.days)
        if (d)
            return true;
    return false;
}

// The working span that starts on `day`, in seconds since the epoch. Built
// from wall-clock times in the zone, so a span across a clock change is
// really an hour longer or shorter.
struct Span {
    qint64 from, to;
};

// With hours from 22:00 to 06:00, the span of a Monday runs to Tuesday 06:00 and counts as
// Monday's, even if Tuesday is a day off.
Span spanOf(const WorkingHours& h, const QDate& day, const QTimeZone& zone) {
    const QDate endDay = h.end <= h.start ? day.addDays(1) : day;
    return {QDateTime(day, h.start, zone).toSecsSinceEpoch(),
            QDateTime(endDay, h.end, zone).toSecsSinceEpoch()};
}

// Only the date and time of the value are used and read anew in the given zone; whatever zone the
// value itself carries is ignored.
qint64 secondsOf(const QDateTime& wallClock, const QTimeZone& zone) {
    return QDateTime(wallClock.date(), wallClock.time(), zone).toSecsSinceEpoch();
}

}  // namespace

// From 22:00 to 06:00 this is 21600 - 79200 + 86400 = 28800 seconds, eight hours. Equal times give
// the full 86400.
qint64 workingDaySeconds(const WorkingHours& hours) {
    const qint64 s = hours.start.msecsSinceStartOfDay() / 1000;
    const qint64 e = hours.end.msecsSinceStartOfDay() / 1000;
    return e > s ? e - s : e - s + kDay;
}

// Three working days from 08:00 to 17:00 are 3 * 32400 = 97200 seconds. A negative amount counts
// as 0, which both walks treat as a limit already used up.
qint64 limitSeconds(const ServiceLevels& levels, int priority) {
    const Limit& l =
        levels.limits[static_cast<size_t>(priority >= 0 && priority <= 2 ? priority : 2)];
    const qint64 unit = l.unit == Unit::Hours ? 3600 : workingDaySeconds(levels.hours);
    return std::max<qint64>(0, l.amount) * unit;
}

// With hours from 08:00 to 17:00 and a limit of 2 hours, a call opened on Friday at 16:00 uses
// 3600 seconds that day; the weekend is skipped, and the other 3600 end on Monday at 09:00.
QDateTime dueTime(const ServiceLevels& levels, int priority, const QDateTime& opened,
                  const QTimeZone& zone) {
    const qint64 start = secondsOf(opened, zone);
    qint64 left = limitSeconds(levels, priority);
    // A zero limit is due at the opening itself, inside working hours or not. It is tested before
    // the working days, so it gives a date even for a desk that has none.
    if (left == 0)
        return QDateTime::fromSecsSinceEpoch(start, zone);
    if (!anyWorkingDay(levels.hours))
        return {};
    // From the day before: a night shift begun then may still be running.
    QDate day = opened.date().addDays(-1);
    for (int i = 0; i < kMaxDays; ++i, day = day.addDays(1)) {
        if (!worksOn(levels.hours, day))
            continue;
        const Span s = spanOf(levels.hours, day, zone);
        if (s.to <= start)
            continue;
        // Time before the opening does not count, so the first span is cut at its start.
        const qint64 from = std::max(s.from, start);
        // A limit that runs out exactly at a span's end is due then, not at
        // the next day's start.
        if (left <= s.to - from)
            return QDateTime::fromSecsSinceEpoch(from + left, zone);
        left -= s.to - from;
    }
    // The limit was not used up within kMaxDays days; callers see the same null as for a desk
    // without working days.
    return {};
}

bool isOverdue(const ServiceLevels& levels, int priority, const QDateTime& opened,
               const QDateTime& now, const QTimeZone& zone) {
    const QDateTime due = dueTime(levels, priority, opened, zone);
    // The comparison is strict: a call is not yet overdue in the very second it is due.
    return due.isValid() && due.toSecsSinceEpoch() < secondsOf(now, zone);
}

// Takes the limit off backward. With hours from 08:00 to 17:00, a limit of 2 hours and now on
// Monday at 09:00:01, the walk starts at 09:00:00, uses 3600 seconds of Monday and reaches Friday
// 16:00, the opening for which dueTime gives Monday 09:00.
std::optional<QDateTime> latestOverdueOpening(const ServiceLevels& levels, int priority,
                                              const QDateTime& now, const QTimeZone& zone) {
    // Overdue means due before now, i.e. due at or before the second before
    // now (times are whole seconds). The due time is reached once the limit's
    // working time has passed; so we walk back that much working time from
    // that second: the point reached is the latest opening that still makes it.
    const qint64 last = secondsOf(now, zone) - 1;
    qint64 left = limitSeconds(levels, priority);
    // Drops the zone again, because the stored opening times it is compared with are plain
    // wall-clock values.
    const auto wallClock = [&](qint64 secs) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(secs, zone);
        return QDateTime(t.date(), t.time());
    };
    if (left == 0)
        return wallClock(last);
    if (!anyWorkingDay(levels.hours))
        return std::nullopt;
    // No later day is needed, since a span belongs to the day it starts on. A night shift from
    // yesterday is met on the second step.
    QDate day = now.date();
    for (int i = 0; i < kMaxDays; ++i, day = day.addDays(-1)) {
        if (!worksOn(levels.hours, day))
            continue;
        const Span s = spanOf(levels.hours, day, zone);
        if (s.from >= last)
            continue;
        // Working time after the last overdue second has not passed yet, so today's span is cut
        // there.
        const qint64 to = std::min(s.to, last);
        if (left <= to - s.from)
            return wallClock(to - left);
        left -= to - s.from;
    }
    return std::nullopt;
}

bool OverdueOpenings::isOverdue(int priority, const QDateTime& opened) const {
    const std::optional<QDateTime>& l =
        latest[static_cast<size_t>(priority >= 0 && priority <= 2 ? priority : 2)];
    // Compared as wall-clock times, the way the stored texts order.
    return l && (opened.date() < l->date() ||
                 (opened.date() == l->date() && opened.time() <= l->time()));
}

OverdueOpenings overdueOpenings(const ServiceLevels& levels, const QDateTime& now,
                                const QTimeZone& zone) {
    OverdueOpenings out;
    for (int p = 0; p < 3; ++p)
        out.latest[static_cast<size_t>(p)] = latestOverdueOpening(levels, p, now, zone);
    return out;
}

// The date comes from one text and the time from the other; either one missing gives an empty
// result. A call without a priority is treated as code 2, Low.
QString dueTimeText(const ServiceLevels& levels, const QString& openDate, const QString& openTime,
                    std::optional<int> priority, bool closed, const QDateTime& now) {
    const auto date = parseDateTime(openDate);
    const auto time = parseDateTime(openTime);
    if (!date || !date->date || !time || !time->time)
        return {};
    const QDateTime opened(*date->date, *time->time);
    const int code = priority.value_or(2);
    const QDateTime due = dueTime(levels, code, opened);
    if (!due.isValid())
        return QStringLiteral("None");
    const QDateTime shown(due.date(), due.time());
    QString text =
        formatDateTime(shown, DateFormat::Date) + u' ' + formatDateTime(shown, DateFormat::Time);
    if (!closed && isOverdue(levels, code, opened, now))
        text += QStringLiteral(" (overdue)");
    return text;
}

QString limitText(const Limit& limit) {
    return QString::number(limit.amount) +
           (limit.unit == Unit::Hours ? QStringLiteral(" h") : QStringLiteral(" d"));
}

// Accepts texts such as "24 h" or "3D". At most five digits are allowed, so the conversion to int
// cannot overflow.
std::optional<Limit> parseLimit(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,5})\\s*([hHdD])\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool hours = m.captured(2).compare(QStringLiteral("h"), Qt::CaseInsensitive) == 0;
    return Limit{m.captured(1).toInt(), hours ? Unit::Hours : Unit::WorkingDays};
}

namespace {

const QString kDaysKey = QStringLiteral("Service Days");
const QString kHoursKey = QStringLiteral("Service Hours");

// The code indexes kPriorityNames directly, so it must be 0 to 2; code 0 gives "Service Level
// High".
QString levelKey(int priority) {
    return QStringLiteral("Service Level ") + QLatin1String(kPriorityNames[priority]);
}

// A setting that is not there comes back as empty text, which no reader below accepts, so its
// default stays.
QString stored(const Database& calls, const QString& key) {
    const auto v = shared::readSetting(calls, key);
    return v ? v->toString() : QString();
}

}  // namespace

// Starts from the defaults and replaces each part on its own, so one unreadable text does not
// discard the others.
ServiceLevels readServiceLevels(const Database& calls) {
    ServiceLevels out;
    const QString days = stored(calls, kDaysKey);
    static const QRegularExpression dayMask(QStringLiteral("^[01]{7}$"));
    if (dayMask.match(days).hasMatch())
        for (int i = 0; i < 7; ++i)
            out.hours.days[static_cast<size_t>(i)] = days[i] == u'1';
    const QStringList span = stored(calls, kHoursKey).split(u'-');
    if (span.size() == 2) {
        const QTime from = QTime::fromString(span[0].trimmed(), QStringLiteral("HH:mm"));
        const QTime to = QTime::fromString(span[1].trimmed(), QStringLiteral("HH:mm"));
        // Both times must read before either is taken; otherwise a stored start could be paired
        // with the default end.
        if (from.isValid() && to.isValid()) {
            out.hours.start = from;
            out.hours.end = to;
        }
    }
    for (int p = 0; p < 3; ++p)
        if (const auto l = parseLimit(stored(calls, levelKey(p))))
            out.limits[static_cast<size_t>(p)] = *l;
    return out;
}

// Writes the same notation readServiceLevels expects; a change to either side needs the matching
// change in the other, or the values fall back to the defaults.
void writeServiceLevels(Database& calls, const ServiceLevels& levels) {
    QString days;
    for (bool d : levels.hours.days)
        days += d ? u'1' : u'0';
    shared::writeSetting(calls, kDaysKey, days);
    shared::writeSetting(calls, kHoursKey,
                         levels.hours.start.toString(QStringLiteral("HH:mm")) + u'-' +
                             levels.hours.end.toString(QStringLiteral("HH:mm")));
    for (int p = 0; p < 3; ++p)
        shared::writeSetting(calls, levelKey(p), limitText(levels.limits[static_cast<size_t>(p)]));
}

}  // namespace hv::sla
