#pragma once

#include <QString>

namespace hv {

class AppContext;

// Creates a new, empty call database and knowledge base and makes them this
// workstation's databases, as the setup wizard does for new databases: the
// paths, "Autoload" True and "First Time" False are written to the settings.
// False when either creation was declined or failed (already reported).
bool createNewDatabases(AppContext& ctx, const QString& callDatabase, const QString& knowledgeBase);

}  // namespace hv
