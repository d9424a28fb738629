#pragma once

#include <QString>

namespace hv::detail {

// A name beside target for a file being built, unique to this run.
QString workFileBeside(const QString& target, const QString& folder = {});
// Moves a finished file to a path that must not exist; 3204 when it does.
// The file appears there whole or not at all.
void moveIntoPlace(const QString& from, const QString& to);
// Moves a finished file over an older one in one step (the older one's readers
// keep what they have open).
void replaceFile(const QString& from, const QString& to);
// Removes a database work file with its journal.
void removeWorkFile(const QString& path);

}  // namespace hv::detail
