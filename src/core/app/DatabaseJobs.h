#pragma once

#include <QString>

#include "data/Credentials.h"
#include "data/DatabaseCreation.h"
#include "data/DatabaseFiles.h"

namespace hv {

class AppContext;

// The database work of the program's own procedures: it reads the settings,
// shows its boxes and reports its failures through the context, and leaves
// the file work to the data layer.

// Opens the call, knowledge-base and (when the contact integration is on)
// contact databases named by the settings. Reports its own failures; may end
// the program (ctx.endProgram()) for the contact manager's "NEWSETUP" case.
// On a server (roles::checksLogins) it only checks that the server answers:
// the databases open at the login, as the person's own role.
void loadDatabase(AppContext& ctx);

// Opens the call database and knowledge base of the settings, on a server as
// the given role, and brings a file of an earlier release up to date.
// Throws hv::Error (3029 when the server refuses the login).
void openDatabasesAs(AppContext& ctx, const Credentials& login);

// Where a job's backup goes: "HV9BACKUP.MDB" or "KB9BACKUP.MDB" in the folder
// of the setting "Maintenance Folder", or beside the database when it is empty.
QString backupPath(const AppContext& ctx, MaintenanceTarget target);

// The maintenance jobs of the command line. Each reports its own failure under
// its locator ("Proc.RepairHV9Db", ...) and returns false when it failed.
bool repairDatabase(AppContext& ctx, MaintenanceTarget target);
bool compactDatabase(AppContext& ctx, MaintenanceTarget target);

// Builds a call database (or a knowledge base when the flag is set) at path,
// completely or not at all. An existing file is replaced only when the user
// answers Yes to "Overwrite File?"; it is then rebuilt in place under an
// exclusive lock, so a workstation that has it open never loses its file.
// A failure is reported (ctx.errors) and answered Failed; the path then holds
// what it held before.
CreationResult createHelvara9Table(AppContext& ctx, const QString& path,
                                   const CreationProgress& progress, bool knowledgeBase);
CreationResult createKnowledge9Table(AppContext& ctx, const QString& path,
                                     const CreationProgress& progress, bool knowledgeBase = true);

}  // namespace hv
