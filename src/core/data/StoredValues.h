#pragma once

#include <QDateTime>
#include <QVariant>

#include "Schema.h"

namespace hv::detail {

// Dates are stored as text in this one form; a time alone sits on the zero date.
inline const char* const kDateFormat = "yyyy-MM-dd HH:mm:ss";

QString dateText(const QDateTime& value);
// Null when the text is not a stored date.
QDateTime parseStoredDate(const QString& text);

// A value on its way into a column of the given type. Values the column cannot
// take are passed on unchanged, so that the column's own rule refuses them.
QVariant toStored(const QVariant& value, ColumnType type);
// A bound value of a condition: dates become stored text, flags 0 or 1.
QVariant toBound(const QVariant& value);
// A value read from a column of the given type; Null becomes an empty QVariant.
QVariant fromStored(const QVariant& value, ColumnType type);

}  // namespace hv::detail
