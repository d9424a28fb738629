#pragma once

#include <QString>
#include <QStringList>

namespace hv {

class AppContext;

// The tables every screen works on while a user is logged in, in the order the
// main window opens them.
struct SharedTable {
    const char* name;
    bool knowledgeBase;  // in the knowledge-base database, else the call database
};
inline constexpr SharedTable kSharedTables[] = {
    {"Helvara", false},  {"KnowledgeBase", true}, {"NatureLevel1", false}, {"NatureLevel2", false},
    {"TopLevel", false}, {"MiddleLevel", false},  {"Users", false},        {"Mail", false},
};

// Opens the shared tables in order, appending each one opened to `opened`.
// Stops at the first table that cannot be opened and throws its failure
// (3011 when its database does not hold it), leaving the later ones unopened.
void openSharedTables(AppContext& ctx, QStringList& opened);

}  // namespace hv
