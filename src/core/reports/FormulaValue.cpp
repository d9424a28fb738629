/*
 * Turns database values into formula values and converts between dates and day numbers.
 */
#include "FormulaValue.h"

#include <QRegularExpression>

namespace hv::reports {

namespace {
const QDate dayZero(1899, 12, 30);
}

// 1 January 1900 is day 2; earlier dates than day 0 give negative numbers.
int32_t engineDayNumber(QDate date) {
    return static_cast<int32_t>(dayZero.daysTo(date));
}

QDate dateFromEngineDay(int32_t day) {
    return dayZero.addDays(day);
}

FormulaValue FormulaValue::fromField(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return null();
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            return boolean(v.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return number(v.toDouble());
        case QMetaType::QDate:
            return date(v.toDate());
        case QMetaType::QDateTime: {
            const QDateTime t = v.toDateTime();
            // The date and time are taken as they read and labelled UTC, not converted, so the
            // clock time does not shift.
            return t.time() == QTime(0, 0) ? date(t.date())
                                           : dateTime(QDateTime(t.date(), t.time(), Qt::UTC));
        }
        default:
            break;
    }
    const QString s = v.toString();
    static const QRegularExpression stored(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"));
    if (stored.match(s).hasMatch()) {
        // Kept in UTC: a wall-clock time has no daylight-saving gap there.
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime t = QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss"));
        // The pattern checks digits only: a month 13 matches it, fails here and stays text.
        if (d.isValid() && t.isValid())
            return t == QTime(0, 0) ? date(d) : dateTime(QDateTime(d, t, Qt::UTC));
    }
    // Other types end here too, as their text form.
    return text(s);
}

}  // namespace hv::reports
