#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "data/HistoryTable.h"

namespace hv {

class Database;
class Record;

// What happened to a call. The words are stored as they are written here.
enum class HistoryAction { Opened, Modified, Updated, Escalated, Closed, Reopened, Deleted };
QString historyActionWord(HistoryAction action);

// One changed column: its value before and after, as the call table holds
// them (a null QVariant for Null or a column the call did not have yet).
struct HistoryChange {
    QString column;
    QVariant before;
    QVariant after;
};

// One row of the history: a change of one call, made in the transaction that
// wrote the call.
struct HistoryEntry {
    qint64 id = 0;  // HistoryID, the order the changes were committed in
    qint64 callNumber = 0;
    QDateTime when;
    QString who;     // the logged-in user's full name; empty for tools and tests
    QString action;  // historyActionWord()
    QList<HistoryChange> changes;
};

// Who changes a call, and when. A time alone (tools, tests, the peers of the
// tests) records no name.
struct ChangeStamp {
    ChangeStamp(const QDateTime& when, const QString& who = {}) : when(when), who(who) {}  // NOLINT
    QDateTime when;
    QString who;
};

// The name the 8.10 conversion records its calls under: no one is logged in
// while the setup wizard runs.
inline QString conversionAuthor() {
    return QStringLiteral("(8.10 conversion)");
}

// Adds one entry; call inside the transaction of the write it records.
void appendHistory(Database& calls, const HistoryEntry& entry);

// The history of one call, newest first (by commit order, not by the clocks
// of the workstations, which may differ). Empty when the file has no table.
QList<HistoryEntry> callHistory(const Database& calls, qint64 callNumber);

}  // namespace hv
