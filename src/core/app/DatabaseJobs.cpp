#include "DatabaseJobs.h"

#include <QDir>
#include <QFileInfo>

#include "AppContext.h"
#include "data/AttachmentTable.h"
#include "data/HistoryTable.h"
#include "data/ServerRoles.h"

namespace hv {

void openDatabasesAs(AppContext& ctx, const Credentials& login) {
    ctx.db.calls = Database::open(ctx.settings[cell::HelvaraDatabase], login);
    ctx.db.knowledgeBase = Database::open(ctx.settings[cell::KnowledgeBaseDatabase], login);
    // A file made by an earlier release gets the call history and its
    // speed indexes once, from the first workstation that opens it.
    ensureCallHistoryTable(ctx.db.calls);
    ctx.db.calls.addSpeedIndexes();
    ctx.db.knowledgeBase.addSpeedIndexes();
    // And the table of files kept with calls, which it lacks too.
    ensureAttachmentTable(ctx.db.calls);
    ensureAttachmentTable(ctx.db.knowledgeBase);
}

void loadDatabase(AppContext& ctx) {
    ctx.errors.setLocator(QStringLiteral("Proc.LoadDatabase"));
    try {
        const QString calls = ctx.settings[cell::HelvaraDatabase];
        if (roles::checksLogins(calls)) {
            // The server lets nobody in before the login names the person:
            // here it only has to answer.
            roles::checkServerAnswers(calls);
            const QString kb = ctx.settings[cell::KnowledgeBaseDatabase];
            if (roles::checksLogins(kb))
                roles::checkServerAnswers(kb);
        } else {
            openDatabasesAs(ctx, {});
        }
        if (ctx.settings[cell::Cereal] == QStringLiteral("1"))
            ctx.db.contacts = Database::open(ctx.settings[cell::RolvexDbPath]);
    } catch (const Error& e) {
        // The contact manager keeps this word in its path until its own setup has run.
        if (e.number() == err::FileNotFound &&
            e.message().contains(QStringLiteral("NEWSETUP"), Qt::CaseInsensitive)) {
            ctx.ws.messageBox(QStringLiteral("You must run Rolvex first to setup the Rolvex "
                                             "databases before you can run Helvara."),
                              BoxKind::QuestionIcon, QStringLiteral("Rolvex Setup"));
            ctx.endProgram();
            return;
        }
        ctx.errors.report(e);
    } catch (const std::exception& e) {
        ctx.errors.report(err::Unexpected, QString::fromLocal8Bit(e.what()));
    }
}

namespace {

QString databasePath(const AppContext& ctx, MaintenanceTarget target) {
    return ctx.settings[target == MaintenanceTarget::Calls ? cell::HelvaraDatabase
                                                           : cell::KnowledgeBaseDatabase];
}

}  // namespace

QString backupPath(const AppContext& ctx, MaintenanceTarget target) {
    QString folder =
        ctx.store.read(setting::App, setting::Section, setting::MaintenanceFolder).trimmed();
    const bool calls = target == MaintenanceTarget::Calls;
    // A server database has no folder here: its archive goes to the user's
    // home unless a maintenance folder is set.
    if (Database::isServerLocation(databasePath(ctx, target)))
        return QDir(folder.isEmpty() ? QDir::homePath() : folder)
            .filePath(calls ? QStringLiteral("HV9BACKUP.DUMP") : QStringLiteral("KB9BACKUP.DUMP"));
    if (folder.isEmpty())
        folder = QFileInfo(databasePath(ctx, target)).absolutePath();
    return QDir(folder).filePath(calls ? QStringLiteral("HV9BACKUP.MDB")
                                       : QStringLiteral("KB9BACKUP.MDB"));
}

bool repairDatabase(AppContext& ctx, MaintenanceTarget target) {
    const bool calls = target == MaintenanceTarget::Calls;
    return guarded(ctx.errors, calls ? "Proc.RepairHV9Db" : "Proc.RepairKB9Db", [&] {
        const QString path = databasePath(ctx, target);
        const QString backup = backupPath(ctx, target);
        const QList<SalvagedTable> saved = repairFile(path, backup, target);
        if (!saved.isEmpty())
            ctx.ws.messageBox(salvageReport(path, backup, saved), BoxKind::Information,
                              calls ? QStringLiteral("HV Repair") : QStringLiteral("KB Repair"));
    });
}

bool compactDatabase(AppContext& ctx, MaintenanceTarget target) {
    const bool calls = target == MaintenanceTarget::Calls;
    return guarded(ctx.errors, calls ? "Proc.CompactHV9Db" : "Proc.CompactKB9Db", [&] {
        compactFile(databasePath(ctx, target), backupPath(ctx, target), target);
    });
}

CreationResult createHelvara9Table(AppContext& ctx, const QString& path,
                                   const CreationProgress& progress, bool knowledgeBase) {
    ctx.errors.setLocator(QStringLiteral("Proc.CreateHelvara9Table"));
    try {
        if (roles::checksLogins(path)) {
            try {
                buildDatabaseFile(path, knowledgeBase, progress);
            } catch (const Error& e) {
                if (e.number() != err::LoginRefused)
                    throw;
                // A server set up for its staff's roles (scripts/pg-setup.sh)
                // made the database already and lets nobody in before the
                // login: when it answers, the login opens it.
                roles::checkServerAnswers(path);
                if (progress)
                    progress(knowledgeBase ? kKnowledgeBaseSteps : kCallDatabaseSteps);
            }
            return CreationResult::Created;
        }
        if (QFileInfo::exists(path)) {
            const QString which =
                knowledgeBase ? QStringLiteral("Knowledge Base") : QStringLiteral("Helvara");
            // Enter keeps the file: Yes destroys every row in it.
            const Answer a = ctx.ws.messageBox(
                QStringLiteral("The file you specified for the new %1 database already exists.  "
                               "Do you wish to overwrite this file?")
                    .arg(which),
                BoxKind::YesNo, QStringLiteral("Overwrite File?"), DefaultButton::Second);
            if (!isYes(a))
                return CreationResult::Cancelled;
        }
        buildDatabaseFile(path, knowledgeBase, progress);
        return CreationResult::Created;
    } catch (const Error& e) {
        ctx.errors.report(e);
    } catch (const std::exception& e) {
        ctx.errors.report(err::Unexpected, QString::fromLocal8Bit(e.what()));
    }
    return CreationResult::Failed;
}

CreationResult createKnowledge9Table(AppContext& ctx, const QString& path,
                                     const CreationProgress& progress, bool knowledgeBase) {
    ctx.errors.setLocator(QStringLiteral("Proc.CreateKnowledge9Table"));
    return createHelvara9Table(ctx, path, progress, knowledgeBase);
}

}  // namespace hv
