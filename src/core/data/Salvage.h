#pragma once

#include <QList>
#include <QString>

#include "Schema.h"

namespace hv::detail {

// What a salvage carried over from one table. `lost` counts the rows whose
// number was still known (from the table or from one of its indexes) but which
// could not be read or no longer met the layout's rules; rows on pages that
// nothing points to any more cannot be counted.
struct SalvagedTable {
    QString table;
    qint64 saved = 0;
    qint64 lost = 0;
};

// Builds `work` (which must not exist) with `layout` and carries into it every
// row of `damaged` that can still be read, table by table in table order,
// keeping the counters' values and the next counter numbers.
QList<SalvagedTable> salvageInto(const QString& damaged, const QString& work,
                                 const QList<LayoutTable>& layout);

// The tables a damaged file's schema still lists, as far as it can be read
// (empty when not even that).
QStringList tablesListedIn(const QString& damaged);

// Copies the whole of `from` over the database `to` through the engine, under
// its exclusive lock, so a workstation that has `to` open sees either file
// whole.
void copyOver(const QString& from, const QString& to);

}  // namespace hv::detail
