#include "AttachmentTable.h"

#include "data/Database.h"

namespace hv {

namespace {

ColumnDef column(const char* name, ColumnType type, bool required) {
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.required = required;
    return c;
}

ColumnDef text(const char* name, bool required) {
    ColumnDef c = column(name, ColumnType::Text, required);
    c.size = 255;
    c.allowZeroLength = !required;
    return c;
}

}  // namespace

LayoutTable attachmentTable() {
    ColumnDef id = column(attachcol::Id, ColumnType::Long, true);
    id.counter = true;
    return {{QString::fromLatin1(table::Attachments),
             {id, column(attachcol::Call, ColumnType::Long, true), text(attachcol::FileName, true),
              text(attachcol::MediaType, true), column(attachcol::Size, ColumnType::Long, true),
              column(attachcol::Contents, ColumnType::Binary, true),
              text(attachcol::AddedBy, false), column(attachcol::AddedAt, ColumnType::Date, true)}},
            {{QStringLiteral("FindCall"), QString::fromLatin1(attachcol::Call), false, true}}};
}

void ensureAttachmentTable(Database& db) {
    const QString name = QString::fromLatin1(table::Attachments);
    if (db.hasTable(name))
        return;
    // Only a call database or a knowledge base gets it: a file of another
    // kind opened by mistake is left exactly as it was.
    if (!db.hasTable(QString::fromLatin1(table::Helvara)) &&
        !db.hasTable(QString::fromLatin1(table::KnowledgeBase)))
        return;
    // Looked at again under the lock: another workstation may have made it.
    db.transaction([&] {
        if (db.hasTable(name))
            return;
        const LayoutTable layout = attachmentTable();
        db.createTable(layout.table);
        for (const IndexDef& index : layout.indexes)
            db.createIndex(layout.table.name, index);
    });
}

}  // namespace hv
