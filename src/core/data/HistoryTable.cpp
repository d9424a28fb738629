#include "HistoryTable.h"

#include "Database.h"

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

}  // namespace hv
