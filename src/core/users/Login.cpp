#include "Login.h"

#include "AdminAccount.h"
#include "PasswordHash.h"
#include "UsersTable.h"
#include "app/AppContext.h"
#include "app/DatabaseJobs.h"
#include "data/ServerRoles.h"

namespace hv {

namespace {

// The name is compared first, so an ordinary login does not reach the password check, which may
// write to the databases.
bool isAdministration(AppContext& ctx, const QString& name, const QString& password) {
    if (name.toUpper() != adminUsername(ctx.store).toUpper())
        return false;
    return adminPasswordPasses(ctx, password);
}

void invalidUsername(AppContext& ctx) {
    ctx.ws.messageBox(QStringLiteral("Invalid Username."), BoxKind::QuestionIcon,
                      QStringLiteral("Try Again"));
}

void incorrectPassword(AppContext& ctx) {
    ctx.ws.messageBox(QStringLiteral("Incorrect Password."), BoxKind::Stop,
                      QStringLiteral("Password Failure"));
}

void closeDatabases(AppContext& ctx) {
    ctx.db.calls.close();
    ctx.db.knowledgeBase.close();
}

// The users table is there to log in with; else the program has ended (the
// check has said why). The check names itself; later failures belong to the
// caller again.
bool usersTableReady(AppContext& ctx) {
    const QString locator = ctx.errors.locator();
    const bool usersReadable = usersInDatabase(ctx);
    ctx.errors.setLocator(locator);
    if (usersReadable && !ctx.ended)
        return true;
    if (!ctx.ended)
        ctx.endProgram();
    return false;
}

// On a server the person's own role connects and the server checks the
// password; the administrators' role makes the administration login.
LoginOutcome serverLogin(AppContext& ctx, const QString& name, const QString& password) {
    // Whoever logged in before lets go first, so a refused login keeps no
    // connection of theirs.
    closeDatabases(ctx);
    if (roles::roleName(name).isEmpty()) {
        invalidUsername(ctx);
        return LoginOutcome::InvalidUsername;
    }
    try {
        openDatabasesAs(ctx, roles::loginOf(name, password));
    } catch (const Error& e) {
        closeDatabases(ctx);
        if (e.number() != err::LoginRefused)
            throw;
        // The server does not say whether the name or the password was wrong.
        incorrectPassword(ctx);
        return LoginOutcome::IncorrectPassword;
    }
    if (roles::isAdministrator(ctx.db.calls))
        return LoginOutcome::Administration;

    if (!usersTableReady(ctx))
        return LoginOutcome::ProgramEnded;
    const std::optional<Record> row = users::findByName(ctx.db.calls, name);
    if (!row) {
        closeDatabases(ctx);
        invalidUsername(ctx);
        return LoginOutcome::InvalidUsername;
    }
    ctx.settings[cell::CurrentUserName] = name;
    ctx.settings[cell::CurrentUserFullName] = row->text(users::col::FullName);
    return LoginOutcome::User;
}

}  // namespace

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

LoginOutcome login(AppContext& ctx, const QString& name, const QString& password) {
    if (roles::checksLogins(ctx.settings[cell::HelvaraDatabase]))
        return serverLogin(ctx, name, password);
    // The administration account comes first, so it works even with a broken
    // or empty user table.
    if (isAdministration(ctx, name, password))
        return LoginOutcome::Administration;

    if (!usersTableReady(ctx))
        return LoginOutcome::ProgramEnded;

    Database& db = ctx.db.calls;
    const std::optional<Record> row = users::findByName(db, name);
    if (!row) {
        invalidUsername(ctx);
        return LoginOutcome::InvalidUsername;
    }

    const PasswordCheck check = CheckPassword(row->value(users::col::Password), password);
    if (!check.passed) {
        incorrectPassword(ctx);
        return LoginOutcome::IncorrectPassword;
    }
    if (check.wasClearText)
        users::setPassword(db, row->value(users::col::ID).toLongLong(), HashPassword(password));

    ctx.settings[cell::CurrentUserName] = name;
    ctx.settings[cell::CurrentUserFullName] = row->text(users::col::FullName);
    return LoginOutcome::User;
}

}  // namespace hv
