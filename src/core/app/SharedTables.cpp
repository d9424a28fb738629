#include "SharedTables.h"

#include "AppContext.h"

namespace hv {

void openSharedTables(AppContext& ctx, QStringList& opened) {
    for (const auto& t : kSharedTables) {
        const QString name = QString::fromLatin1(t.name);
        const Database& db = t.knowledgeBase ? ctx.db.knowledgeBase : ctx.db.calls;
        // Reading the table's layout fails as opening it would (3011 when missing).
        (void)db.columns(name);
        opened << name;
    }
}

}  // namespace hv
