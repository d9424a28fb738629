#pragma once

#include <QString>
#include <functional>

#include "Salvage.h"
#include "base/WindowSystem.h"

namespace hv {

class Database;

// What a chosen file is, as the setup wizard needs to know.
enum class DatabaseKind { Calls90, Knowledge90, Calls810, Knowledge810, Nature810, Unknown };

// What a check of a chosen file answers: the file's kind, whether the wizard
// page takes it, and otherwise the box to show before the chooser is reset.
struct DatabaseCheck {
    DatabaseKind kind = DatabaseKind::Unknown;
    bool accepted = false;
    BoxKind box = BoxKind::Plain;
    QString title;
    QString message;
};

// The checks of the wizard's call, knowledge-base and nature-of-call pages.
// They report nothing themselves; every failure is an answer.
DatabaseCheck checkCallDatabase(const QString& path);
DatabaseCheck checkKnowledgeBaseDatabase(const QString& path);
DatabaseCheck checkNatureDatabase(const QString& path);
// Shows the check's box when the file was not taken; answers accepted.
bool showCheck(WindowSystem& ws, const DatabaseCheck& check);

enum class MaintenanceTarget { Calls, KnowledgeBase };

// The jobs on one file. Both take a consistent backup through the engine first
// (through one work file beside the backup that the next run replaces) and
// then work in place under the engine's exclusive lock, so the path always
// holds a whole database; the engine's temporary copy goes to the backup's
// folder. A path that is not a database of the target's kind (a folder, an
// empty or foreign file, the other kind) or that this user may not write is
// refused before anything is written. Failures throw hv::Error (3343 for such
// a file, 75 when read-only, 3260 while another workstation is using the file,
// 3026 when the folders lack room).
void compactFile(const QString& path, const QString& backup, MaintenanceTarget target);
// Repair counts every table's rows by walking it, rebuilds the indexes and
// checks the file, all in one exclusive transaction; one that lost rows that
// way fails and is left as it was. A file still damaged is salvaged: every row
// that can be read goes into a new file of the same layout, which replaces it
// (the backup keeps the damaged file); answers what each table kept and lost,
// empty when no salvage was needed. `rebuild` replaces the index rebuild
// (tests inject a faulty one).
using detail::SalvagedTable;
QList<SalvagedTable> repairFile(const QString& path, const QString& backup,
                                MaintenanceTarget target,
                                const std::function<void(Database&)>& rebuild = {});

// The message of a repair that had to salvage: what each table kept and lost,
// and where the damaged file was kept.
QString salvageReport(const QString& path, const QString& backup,
                      const QList<SalvagedTable>& tables);

}  // namespace hv
