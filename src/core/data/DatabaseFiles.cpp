#include "DatabaseFiles.h"

#include "Database.h"
#include "app/AppContext.h"
#include "attachments/AttachmentTable.h"
#include "users/AdminAccount.h"

namespace hv {

namespace {

const QString kCR = QStringLiteral("\r");

// Attributes of "Call"."RecNum" in a file of the old version; 0 when the file
// has no such column or cannot be read.
int oldCallNumberAttributes(const QString& path) {
    try {
        return Database::open(path).columnAttributes(QStringLiteral("Call"),
                                                     QStringLiteral("RecNum"));
    } catch (const std::exception&) {
        return 0;
    }
}

bool hasTable(const QString& path, const QString& table) {
    try {
        Database::open(path).columns(table);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

DatabaseCheck accept(DatabaseKind kind) {
    return {kind, true, BoxKind::Plain, {}, {}};
}

DatabaseCheck notCompatible(const QString& what) {
    return {DatabaseKind::Unknown, false, BoxKind::Stop, QStringLiteral("Database Not Compatible"),
            QStringLiteral("The database selected is not a %1 Database.").arg(what)};
}

DatabaseCheck incorrect(DatabaseKind kind, const QString& first, const QString& second) {
    return {kind, false, BoxKind::Information, QStringLiteral("Incorrect Database"),
            first + kCR + kCR + second};
}

}  // namespace

void loadDatabase(AppContext& ctx) {
    ctx.errors.setLocator(QStringLiteral("Proc.LoadDatabase"));
    try {
        ctx.db.calls = Database::open(ctx.settings[cell::HelvaraDatabase]);
        ctx.db.knowledgeBase = Database::open(ctx.settings[cell::KnowledgeBaseDatabase]);
        // A file made by an earlier release gets its speed indexes once, from
        // the first workstation that opens it.
        ctx.db.calls.addSpeedIndexes();
        ctx.db.knowledgeBase.addSpeedIndexes();
        // And the table of files kept with calls, which it lacks too.
        ensureAttachmentTable(ctx.db.calls);
        ensureAttachmentTable(ctx.db.knowledgeBase);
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

bool usersInDatabase(AppContext& ctx) {
    ctx.errors.setLocator(QStringLiteral("Proc.UsersInDatabase"));
    try {
        ctx.db.calls.first({QStringLiteral("Users")});
        return true;
    } catch (const Error& e) {
        if (e.number() == err::NoCurrentRecord) {
            // Names the shipped administration account, whatever the settings hold.
            ctx.ws.messageBox(QStringLiteral("No User Accounts have been setup yet.  You must "
                                             "login in as %1 as the username and %2 as "
                                             "password.")
                                  .arg(QString::fromLatin1(shipped::AdminUsername),
                                       QString::fromLatin1(shipped::AdminPassword)),
                              BoxKind::QuestionIcon, QStringLiteral("Administration"));
            return true;
        }
        if (e.number() == err::NoTable) {
            ctx.ws.messageBox(QStringLiteral("Helvara can't verify the databases are correct "
                                             "versions.  Make sure your settings are correct."),
                              BoxKind::QuestionIcon, QStringLiteral("Database Load Error"));
            ctx.endProgram();
            return false;
        }
        ctx.errors.report(e);
    } catch (const std::exception& e) {
        ctx.errors.report(err::Unexpected, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

DatabaseCheck checkCallDatabase(const QString& path) {
    switch (oldCallNumberAttributes(path)) {
        case attr::FixedWidth | attr::Updatable:
            return incorrect(DatabaseKind::Knowledge810,
                             QStringLiteral("The database selected is the Knowledge Base and not "
                                            "the main Helvara database."),
                             QStringLiteral("Please specify the Helvara database."));
        case attr::FixedWidth | attr::Counter | attr::Updatable:
            return accept(DatabaseKind::Calls810);
        default:
            break;
    }
    if (hasTable(path, QStringLiteral("Helvara")))
        return accept(DatabaseKind::Calls90);
    return notCompatible(QStringLiteral("Helvara"));
}

DatabaseCheck checkKnowledgeBaseDatabase(const QString& path) {
    switch (oldCallNumberAttributes(path)) {
        case attr::FixedWidth | attr::Counter | attr::Updatable:
            return incorrect(DatabaseKind::Calls810,
                             QStringLiteral("The database selected is the Helvara Main Database "
                                            "and not the Knowledge Base database."),
                             QStringLiteral("Please specify the Knowledge Base database."));
        case attr::FixedWidth | attr::Updatable:
            return accept(DatabaseKind::Knowledge810);
        default:
            break;
    }
    if (hasTable(path, QStringLiteral("KnowledgeBase")))
        return accept(DatabaseKind::Knowledge90);
    return notCompatible(QStringLiteral("Knowledge Base"));
}

DatabaseCheck checkNatureDatabase(const QString& path) {
    if (hasTable(path, QStringLiteral("NatureCall")))
        return accept(DatabaseKind::Nature810);
    return notCompatible(QStringLiteral("Nature of Call"));
}

bool showCheck(WindowSystem& ws, const DatabaseCheck& check) {
    if (!check.accepted)
        ws.messageBox(check.message, check.box, check.title);
    return check.accepted;
}

}  // namespace hv
