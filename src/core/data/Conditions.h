#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include "Database.h"

namespace hv {

// Pieces of a Where over one column, for callers that build conditions from
// rules (the call search and the call lists). The engine's own SQL for them
// lives here, like the rest of it. Every value is bound.
enum class Compare { Equal, Less, Greater, NotEqual };

// The column against a value of its own type; text ignores letter case.
Where valueCondition(const QString& column, Compare op, const QVariant& value);
// A Date column by its day, whatever time of day it also holds.
Where dayCondition(const QString& column, Compare op, const QDate& day);
// A text column holding dates as text (the escalation date) by the day the
// text reads as; a text that reads as no date matches nothing.
Where textDayCondition(const QString& column, Compare op, const QDate& day);
// A Date column by its time of day to the minute, whatever day it also holds.
Where timeOfDayCondition(const QString& column, Compare op, const QTime& time);
// The column's text against a pattern where "*" stands for any run of
// characters and "?" for any one; every other character, the engine's own
// pattern characters included, stands for itself. Letter case is ignored.
// A Date column is matched in its stored text.
Where patternCondition(const QString& column, const QString& pattern);
// The same on a text column of `table`, finding the same rows faster: a
// pattern with a literal start also seeks that start's range of the column,
// and runs of three or more literal characters in a long text column narrow
// the rows through its trigram index; the pattern itself still decides.
Where textPatternCondition(const QString& table, const QString& column, const QString& pattern);
// A LIKE pattern built by the caller, with its escape character, likewise.
Where likeCondition(const QString& table, const QString& column, const QString& like, QChar escape);
// Patterns that find, in a Date column's stored text, the given day and the
// given time of day (to the minute).
QString dayPattern(const QDate& day);
QString timeOfDayPattern(const QTime& time);
// A flag against a fixed value written into the condition itself (never a
// typed value): the engine can then use an index made for rows of that value
// (the open calls' index of the overdue list), which a bound value hides.
Where constantFlagCondition(const QString& column, bool value);
// The moment a call was opened, its day in `dateColumn` and its time of day in
// `timeColumn`, before `moment` (to the second). Written as a range of the day
// column, so the day index can seek it.
Where openedBeforeCondition(const QString& dateColumn, const QString& timeColumn,
                            const QDateTime& moment);
// The column holds no text: Null or empty.
Where emptyCondition(const QString& column);

// Joins conditions, each in parentheses, with AND or OR; params in order.
Where allOf(const QList<Where>& parts);
Where anyOf(const QList<Where>& parts);

}  // namespace hv
