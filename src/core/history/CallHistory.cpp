#include "CallHistory.h"

#include "HistoryRules.h"
#include "data/Database.h"

namespace hv {

namespace {

QString tableName() {
    return QString::fromLatin1(table::CallHistory);
}

ColumnDef column(const char* name, ColumnType type, bool required, int size = 0) {
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.size = size;
    c.required = required;
    return c;
}

}  // namespace

QString historyActionWord(HistoryAction action) {
    static const char* const words[] = {"opened", "modified", "updated", "escalated",
                                        "closed", "reopened", "deleted"};
    return QString::fromLatin1(words[int(action)]);
}

LayoutTable callHistoryTable() {
    ColumnDef id = column("HistoryID", ColumnType::Long, true);
    id.counter = true;
    ColumnDef action = column("Action", ColumnType::Text, true, 20);
    action.allowZeroLength = false;
    // The index lives with the speed indexes (it has two columns); the table
    // has none of its own.
    return {{tableName(),
             {id, column("RecordID", ColumnType::Long, true),
              column("ChangedAt", ColumnType::Date, true),
              column("ChangedBy", ColumnType::Text, false, 255), action,
              column("Changes", ColumnType::Memo, false)}},
            {}};
}

void ensureCallHistoryTable(Database& calls) {
    // Only a call database gets it: a file of another kind opened by mistake
    // is left exactly as it was.
    if (calls.hasTable(tableName()) || !calls.hasTable(QString::fromLatin1(table::Helvara)))
        return;
    // Looked at again under the lock: two workstations opening an older file
    // at once make the table once.
    calls.transaction([&] {
        if (!calls.hasTable(tableName()))
            calls.createTable(callHistoryTable().table);
    });
}

void appendHistory(Database& calls, const HistoryEntry& e) {
    ensureCallHistoryTable(calls);
    calls.insert(tableName(), {{QStringLiteral("RecordID"), e.callNumber},
                               {QStringLiteral("ChangedAt"), e.when},
                               {QStringLiteral("ChangedBy"), e.who},
                               {QStringLiteral("Action"), e.action},
                               {QStringLiteral("Changes"), encodeChanges(e.changes)}});
}

QList<HistoryEntry> callHistory(const Database& calls, qint64 callNumber) {
    QList<HistoryEntry> out;
    if (!calls.hasTable(tableName()))
        return out;
    Select q;
    q.table = tableName();
    q.where = {QStringLiteral("RecordID = ?"), {callNumber}};
    q.orderBy = QStringLiteral("\"HistoryID\" DESC");
    for (const Record& r : calls.select(q)) {
        HistoryEntry e;
        e.id = r.value(QStringLiteral("HistoryID")).toLongLong();
        e.callNumber = callNumber;
        e.when = Database::toDateTime(r.value(QStringLiteral("ChangedAt")));
        e.who = r.text(QStringLiteral("ChangedBy"));
        e.action = r.text(QStringLiteral("Action"));
        e.changes = decodeChanges(r.text(QStringLiteral("Changes")));
        out << e;
    }
    return out;
}

}  // namespace hv
