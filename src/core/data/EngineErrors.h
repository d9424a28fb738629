#pragma once

#include <QString>

#include "base/Error.h"

namespace hv::detail {

// Names of the column rules the layer writes into each table, so that a
// refused write can be told apart by the rule that refused it.
namespace rule {
inline const char* const TooLong = " too long";
inline const char* const Empty = " empty";
inline const char* const Range = " range";
inline const char* const Type = " type";
inline const char* const Date = " date";
}  // namespace rule

// The engine's failure turned into the number and message callers expect.
Error engineError(int sqliteCode, const QString& engineMessage, const QString& table);

// The same for the server engine, from the SQLSTATE and the server's message.
Error serverError(const QString& sqlstate, const QString& message, const QString& table);
Error connectionLost(const QString& message);

Error noTable(const QString& table);
Error noCurrentRecord();
Error noColumn(const QString& table, const QString& column);
Error fileNotFound(const QString& path);
Error databaseExists(const QString& path);
Error notOpen();

}  // namespace hv::detail
