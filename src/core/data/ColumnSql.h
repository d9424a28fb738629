#pragma once

#include <QString>

#include "Schema.h"

namespace hv::detail {

// A name as SQL writes it: in double quotes, inner quotes doubled.
QString quoted(const QString& name);

// The DDL of one table and one index, with the column rules the database
// enforces itself (required, size, zero length, ranges, date form).
QString createTableSql(const TableDef& table);
QString createIndexSql(const QString& table, const IndexDef& index);
// Indexes are named per table in the file ("Users.FindUser"), since two
// tables may each have an index of the same name.
QString storedIndexName(const QString& table, const QString& index);

// A column as the file describes it: declared type, NOT NULL, primary key and
// the table's own DDL text (for the zero-length rule).
ColumnDef columnFromFile(const QString& name, const QString& declaredType, bool notNull,
                         bool primaryKey, const QString& tableSql);

int attributesOf(const ColumnDef& column);

}  // namespace hv::detail
