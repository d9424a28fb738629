#pragma once

#include <QString>

namespace hv {

class AppContext;

// Creates a new, empty call database and knowledge base and makes them this
// workstation's databases, as the setup wizard does for new databases: the
// paths, "Autoload" True and "First Time" False are written to the settings.
// All or nothing: false when anything was declined or failed (already shown
// or reported), and then no new file is left behind.
bool createNewDatabases(AppContext& ctx, const QString& callDatabase, const QString& knowledgeBase);

}  // namespace hv
