#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "app/AppContext.h"
#include "data/Database.h"

namespace hv {

// The kind of a call-table column, which decides how it is compared.
// DateText is a text column holding dates as text (the escalation date): it
// compares as the date its text reads as.
// Flag is a flag compared with a value fixed by a rule (written into the
// condition, see constantFlagCondition). Opened compares the moment a call
// was opened (ReceivedDate's day, ReceivedTime's time of day; the column
// named is ReceivedDate) with a QDateTime, only with Op::Less.
enum class FieldKind { Number, Date, Time, Text, YesNo, DateText, Flag, Opened };

enum class Op {
    Equal,
    Less,
    Greater,
    NotEqual,
    Like,   // pattern match: "*" any run of characters, "?" any one character
    Empty,  // no text: Null or empty (no value)
};

// One simple comparison. The value has the column's own type: a number, a
// QDate (compared by day, also for DateText), a QTime (by time of day, to the minute), a text or
// a bool. For Like on text the value is the pattern; on a date or a time it
// is the day or time, found in the column's stored text.
struct Comparison {
    QString column;
    FieldKind kind = FieldKind::Text;
    Op op = Op::Equal;
    QVariant value;

    bool operator==(const Comparison&) const = default;
};

// All comparisons of a group must hold.
using ComparisonGroup = QList<Comparison>;

// The structured call query: an OR of AND groups.
struct CallCondition {
    QList<ComparisonGroup> groups;

    bool operator==(const CallCondition&) const = default;
};

// The condition over the call table with its bound values.
Where toWhere(const CallCondition& condition);

// The query the results list runs: SELECT ... FROM Helvara WHERE condition.
CallQuery makeCallQuery(const CallCondition& condition, const QString& caption);

// Captions of the results window.
inline const QString kSearchResultsCaption = QStringLiteral("Search Results");
inline const QString kViewResultsCaption = QStringLiteral("View Results");

}  // namespace hv
