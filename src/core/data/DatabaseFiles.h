#pragma once

#include <QString>

namespace hv {

class AppContext;

// What a chosen file is, as the setup wizard needs to know.
enum class DatabaseKind { Calls90, Knowledge90, Calls810, Knowledge810, Nature810, Unknown };

// Opens the call, knowledge-base and (when the contact integration is on)
// contact databases named by the settings. Reports its own failures; may end
// the program (ctx.endProgram()) for the contact manager's "NEWSETUP" case.
void loadDatabase(AppContext& ctx);

// Checked before each login: true when the user table can be read (showing
// the first-login message when it is empty); ends the program when the table
// is missing; false after any other failure, which it reports.
bool usersInDatabase(AppContext& ctx);

enum class MaintenanceTarget { Calls, KnowledgeBase };

// The maintenance jobs of the command line. Each reports its own failure under
// its locator ("Proc.RepairHV9Db", ...) and returns false when it failed.
bool repairDatabase(AppContext& ctx, MaintenanceTarget target);
bool compactDatabase(AppContext& ctx, MaintenanceTarget target);

}  // namespace hv
