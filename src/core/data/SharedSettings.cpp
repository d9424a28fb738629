#include "SharedSettings.h"

#include "Database.h"

namespace hv {

LayoutTable sharedSettingsTable() {
    ColumnDef name;
    name.name = QStringLiteral("Name");
    name.size = 64;
    name.required = true;
    name.allowZeroLength = false;
    ColumnDef value;
    value.name = QStringLiteral("Value");
    value.size = 255;
    return {{QString::fromLatin1(table::SharedSettings), {name, value}},
            {{QStringLiteral("FindSetting"), name.name, true, true}}};
}

}  // namespace hv

namespace hv::shared {

namespace {

QString tableName() {
    return QString::fromLatin1(table::SharedSettings);
}

Where named(const QString& name) {
    return {QStringLiteral("Name = ?"), {name}};
}

}  // namespace

std::optional<QVariant> readSetting(const Database& db, const QString& name) {
    if (!db.hasTable(tableName()))
        return std::nullopt;  // an older file, or nothing written yet
    const std::optional<Record> row =
        db.findFirst({tableName(), named(name), {}, {QStringLiteral("Value")}, 1});
    if (!row)
        return std::nullopt;
    return row->value(QStringLiteral("Value"));
}

bool writeSetting(Database& db, const QString& name, const QString& value, bool onlyIfAbsent) {
    bool written = false;
    // Looked at under the write lock, so two workstations writing the first
    // value at once make the table once and never overwrite each other with
    // onlyIfAbsent.
    db.transaction([&] {
        if (!db.hasTable(tableName())) {
            const LayoutTable layout = sharedSettingsTable();
            db.createTable(layout.table);
            for (const IndexDef& index : layout.indexes)
                db.createIndex(layout.table.name, index);
        }
        if (db.count(tableName(), named(name)) > 0) {
            if (onlyIfAbsent)
                return;
            db.update(tableName(), named(name), {{QStringLiteral("Value"), value}});
        } else {
            db.insert(tableName(),
                      {{QStringLiteral("Name"), name}, {QStringLiteral("Value"), value}});
        }
        written = true;
    });
    return written;
}

}  // namespace hv::shared
