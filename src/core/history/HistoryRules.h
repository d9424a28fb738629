#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "CallHistory.h"
#include "data/Record.h"

namespace hv {

class Database;

// The rules of the call history, apart from the table and the window.

// A value in the form the file holds it: dates as their stored text, flags
// as 0 or 1, Null as a null QVariant.
QVariant storedForm(const QVariant& value);

// The columns whose value differs between two readings of one call row,
// in the row's order, the call number aside (the entry holds it). Values are compared as stored (a
// date by its text), so a value written again unchanged is no change. `before` empty: every column
// the new row holds a value in (Null and empty text are left out); `after`
// empty: every value the call held, which keeps a deleted call's last state
// in its history.
QList<HistoryChange> changedColumns(const Record& before, const Record& after);

// The dates every save stamps with its own moment while they mean nothing:
// the completed date and time of a call that was and stays open, the
// follow-up date of one that needs none. Their change is the save's time,
// which the entry holds already; left out, a save that changed nothing else
// adds no entry.
bool isPlaceholderStamp(const QString& column, const Record& before, const Record& after);

// The action a save of a modify or update screen records: closing and
// reopening are named as such, since those are the steps a manager looks for;
// any other change is the screen's own word.
HistoryAction saveAction(HistoryAction screenAction, const Record& before, const Record& after);

// Runs one write of the call row `callNumber` and records it, in one write
// transaction: the row is read before and after `write` (which returns the
// rows it changed), and an entry is added when the row changed. A write that
// throws, or an entry that cannot be added, rolls both back. `action` may
// refine the recorded action from the two readings. Returns what `write`
// returned.
int recordedCallWrite(Database& calls, qint64 callNumber, const ChangeStamp& stamp,
                      HistoryAction action, const std::function<int()>& write);

// Records the opening of a call just added (inside the adding transaction):
// who and when only. The values it was opened with are the row's, or, once
// changed, the old values of its later entries (see withOpeningValues), so
// they are not stored twice: an opening with its values would double the
// size of the call table.
void recordOpened(Database& calls, qint64 callNumber, const ChangeStamp& stamp);

// The entries of one call (newest first) with the values its opening gave
// it: the call's current row (or the values a deletion recorded) with each
// change undone, newest first, down to the opening.
QList<HistoryEntry> withOpeningValues(QList<HistoryEntry> newestFirst,
                                      const std::optional<Record>& row);
// The history as the window shows it: callHistory with the opening values.
QList<HistoryEntry> readCallHistory(const Database& calls, qint64 callNumber);

// The changes as stored in the Changes column (a JSON array of
// {"column", "old", "new"}: readable by any tool) and read back.
QString encodeChanges(const QList<HistoryChange>& changes);
QList<HistoryChange> decodeChanges(const QString& stored);

// A stored value as the history window shows it: dates as the call screens
// show them (a time alone without its zero date, a date at midnight without
// its time), flags as "Yes"/"No", the priority by its name, Null as "(none)"
// and an empty text as "(empty)", so a change from nothing reads as one.
QString shownHistoryValue(const QString& column, const QVariant& value);

// The name a changed column goes by in the window: the caption its field has
// on the call screens ("TopLevel" is "Primary Location"), since that is what
// the staff know; a column no screen shows keeps its own name. The stored
// entries keep the column names, for other tools.
QString historyColumnCaption(const QString& column);

// One line per change: "Caller/Resource: Ann → Bob". Long texts are shown
// whole: the window wraps them.
QString shownChanges(const QList<HistoryChange>& changes);

}  // namespace hv
