#include "NewDatabases.h"

#include <QFile>
#include <QFileInfo>

#include "WizardRules.h"
#include "app/AppContext.h"
#include "app/DatabaseJobs.h"

namespace hv {

namespace {

// Removes a file this run made, so that a failure leaves nothing half-made.
void removeIfNew(const QString& path, bool existedBefore) {
    if (!existedBefore)
        QFile::remove(path);
}

}  // namespace

bool createNewDatabases(AppContext& ctx, const QString& callDatabase,
                        const QString& knowledgeBase) {
    const QString calls = QFileInfo(callDatabase).absoluteFilePath();
    const QString kb = QFileInfo(knowledgeBase).absoluteFilePath();
    if (sameFile(calls, kb)) {
        ctx.ws.messageBox(QStringLiteral("You can NOT have the same name for both databases."),
                          BoxKind::Stop, QStringLiteral("Same File Name"));
        return false;
    }
    const bool callsExisted = QFileInfo::exists(calls);
    const bool kbExisted = QFileInfo::exists(kb);
    if (createHelvara9Table(ctx, calls, {}, false) != CreationResult::Created)
        return false;
    if (createKnowledge9Table(ctx, kb, {}) != CreationResult::Created) {
        removeIfNew(calls, callsExisted);
        return false;
    }
    ProgramSettings before = ctx.settings;
    ctx.settings[cell::HelvaraDatabase] = calls;
    ctx.settings[cell::KnowledgeBaseDatabase] = kb;
    ctx.settings[cell::Autoload] = QStringLiteral("True");
    const bool saved = guarded(ctx.errors, "Proc.SetWizSaveProgramSettings",
                               [&] { ctx.settings.saveForWizard(ctx.store, ctx.info); });
    if (!saved) {
        ctx.settings = before;
        removeIfNew(calls, callsExisted);
        removeIfNew(kb, kbExisted);
    }
    return saved;
}

}  // namespace hv
