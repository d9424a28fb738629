#include "NewDatabases.h"

#include <QFileInfo>

#include "app/AppContext.h"
#include "data/DatabaseCreation.h"

namespace hv {

bool createNewDatabases(AppContext& ctx, const QString& callDatabase,
                        const QString& knowledgeBase) {
    const QString calls = QFileInfo(callDatabase).absoluteFilePath();
    const QString kb = QFileInfo(knowledgeBase).absoluteFilePath();
    if (createHelvara9Table(ctx, calls, {}, false) != CreationResult::Created)
        return false;
    if (createKnowledge9Table(ctx, kb, {}) != CreationResult::Created)
        return false;
    ctx.settings[cell::HelvaraDatabase] = calls;
    ctx.settings[cell::KnowledgeBaseDatabase] = kb;
    ctx.settings[cell::Autoload] = QStringLiteral("True");
    ctx.settings.saveForWizard(ctx.store, ctx.info);
    return true;
}

}  // namespace hv
