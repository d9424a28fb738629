#include "NewDatabases.h"

#include <QFile>
#include <QFileInfo>

#include "WizardRules.h"
#include "app/AppContext.h"
#include "app/DatabaseJobs.h"

namespace hv {

namespace {

// A server database (a connection URI) is taken as it is given.
QString location(const QString& given) {
    return Database::isServerLocation(given) ? given : QFileInfo(given).absoluteFilePath();
}

bool exists(const QString& location) {
    // A server database made by this run is new: creating one that exists
    // fails before anything is made.
    return !Database::isServerLocation(location) && QFileInfo::exists(location);
}

// Removes a database this run made, so that a failure leaves nothing half-made.
void removeIfNew(const QString& path, bool existedBefore) {
    if (existedBefore)
        return;
    if (!Database::isServerLocation(path)) {
        QFile::remove(path);
        return;
    }
    try {
        Database::dropServerDatabase(path);
    } catch (const Error&) {
        // Reported already by the failure that led here.
    }
}

}  // namespace

bool createNewDatabases(AppContext& ctx, const QString& callDatabase,
                        const QString& knowledgeBase) {
    const QString calls = location(callDatabase);
    const QString kb = location(knowledgeBase);
    const bool same = Database::isServerLocation(calls) || Database::isServerLocation(kb)
                          ? calls == kb
                          : sameFile(calls, kb);
    if (same) {
        ctx.ws.messageBox(QStringLiteral("You can NOT have the same name for both databases."),
                          BoxKind::Stop, QStringLiteral("Same File Name"));
        return false;
    }
    const bool callsExisted = exists(calls);
    const bool kbExisted = exists(kb);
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
