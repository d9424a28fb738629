#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "base/DateText.h"

namespace hv {

// What the STAMP buttons, the check-box stamps and the automatic opened date
// and time of a new call write: the current moment in the field's format.
enum class Stamp {
    OpenDate,          // btnDateStamp (AddRec, ModRec): "mmm. d, yyyy"
    OpenTime,          // btnDateStamp (AddRec), btnTimeStamp (ModRec): "h:nn AM/PM"
    AutoOpenDate,      // new call opened or cleared: "mmm d, yyyy"
    AutoOpenTime,      // new call opened or cleared: "h:nn AM/PM" and six blanks
    ClosedDate,        // btnCloseStamp, "Call Closed" checked: "mmm. d, yyyy h:nn AM/PM"
    FollowupDate,      // btnFollowStamp (AddRec), follow-up box checked: as ClosedDate
    FollowupDateLong,  // btnFollowStamp (ModRec, UpdtRec): "mmmm d, yyyy"
};

inline QString stampText(Stamp stamp, const QDateTime& now, const QLocale& locale = {}) {
    static const DateFormat formats[] = {
        DateFormat::DotDate,     DateFormat::Time,        DateFormat::Date,    DateFormat::AutoTime,
        DateFormat::DotDateTime, DateFormat::DotDateTime, DateFormat::LongDate};
    return formatDateTime(now, formats[int(stamp)], locale);
}

}  // namespace hv
