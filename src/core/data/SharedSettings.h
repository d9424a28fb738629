#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "Schema.h"

namespace hv {

class Database;

namespace table {
inline const char* const SharedSettings = "SharedSettings";
}  // namespace table

// The table (Name, Value, unique index FindSetting on Name). Not part of the
// call layout: a file gets it when a setting is first written, and older
// files lack it.
LayoutTable sharedSettingsTable();

// Settings that every workstation of one call database reads alike, kept in
// that database (table SharedSettings, one row per name), unlike the
// per-workstation settings store.
namespace shared {

// The stored value (a null QVariant for Null); nothing when the file has no
// such table yet or no row of that name.
std::optional<QVariant> readSetting(const Database& db, const QString& name);

// Writes one value in one transaction, creating the table first when the file
// lacks it. With onlyIfAbsent a row already there (another workstation's)
// stays as it is. True when the value was written.
bool writeSetting(Database& db, const QString& name, const QString& value,
                  bool onlyIfAbsent = false);

}  // namespace shared
}  // namespace hv
