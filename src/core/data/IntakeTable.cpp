/*
 * Describes the table of taken mail messages and adds it to a call database that lacks it,
 * building table and index from that one description.
 */
#include "IntakeTable.h"

#include "data/Database.h"

namespace hv {

LayoutTable mailIntakeTable() {
    ColumnDef id;
    id.name = QString::fromLatin1(intakecol::MessageId);
    id.type = ColumnType::Text;
    id.size = 255;
    id.required = true;
    ColumnDef call;
    call.name = QString::fromLatin1(intakecol::Call);
    call.type = ColumnType::Long;
    call.required = true;
    ColumnDef at;
    at.name = QString::fromLatin1(intakecol::TakenAt);
    at.type = ColumnType::Date;
    at.required = true;
    ColumnDef by;
    by.name = QString::fromLatin1(intakecol::TakenBy);
    by.type = ColumnType::Text;
    by.size = 255;
    return {{QString::fromLatin1(table::MailIntake), {id, call, at, by}},
            {{QStringLiteral("FindMessage"), id.name, true, true}}};
}

void ensureMailIntakeTable(Database& calls) {
    const QString name = QString::fromLatin1(table::MailIntake);
    // Looked at before the transaction, so a file that already has the table needs no write lock
    // here.
    if (calls.hasTable(name) || !calls.hasTable(QString::fromLatin1(table::Helvara)))
        return;
    calls.transaction([&] {
        // Another workstation may have made the table between the first look and the lock.
        if (calls.hasTable(name))
            return;
        const LayoutTable layout = mailIntakeTable();
        calls.createTable(layout.table);
        for (const IndexDef& index : layout.indexes)
            calls.createIndex(layout.table.name, index);
    });
}

}  // namespace hv
