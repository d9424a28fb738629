/*
 * Runs one login attempt in two stages, first against the administration account and then against
 * the Users table. A wrong password for the administration name does not end the attempt: it goes
 * on to the table like any other name. The current-user cells are filled last, so a refused
 * attempt leaves them as they were.
 */
#include "Login.h"

#include "AdminAccount.h"
#include "PasswordHash.h"
#include "UsersTable.h"
#include "app/AppContext.h"
#include "data/DatabaseFiles.h"

namespace hv {

namespace {

// The name is compared first, so an ordinary login does not reach the password check, which may
// write to the databases.
bool isAdministration(AppContext& ctx, const QString& name, const QString& password) {
    if (name.toUpper() != adminUsername(ctx.store).toUpper())
        return false;
    return adminPasswordPasses(ctx, password);
}

}  // namespace

LoginOutcome login(AppContext& ctx, const QString& name, const QString& password) {
    // The administration account comes first, so it works even with a broken
    // or empty user table.
    if (isAdministration(ctx, name, password))
        return LoginOutcome::Administration;

    // The check names itself; later failures belong to the caller again.
    const QString locator = ctx.errors.locator();
    const bool usersReadable = usersInDatabase(ctx);
    ctx.errors.setLocator(locator);
    // The users check may already have ended the program, so endProgram is called only when that
    // has not happened yet.
    if (!usersReadable || ctx.ended) {
        if (!ctx.ended)
            ctx.endProgram();
        return LoginOutcome::ProgramEnded;
    }

    Database& db = ctx.db.calls;
    const std::optional<Record> row = users::findByName(db, name);
    if (!row) {
        ctx.ws.messageBox(QStringLiteral("Invalid Username."), BoxKind::QuestionIcon,
                          QStringLiteral("Try Again"));
        return LoginOutcome::InvalidUsername;
    }

    const PasswordCheck check = CheckPassword(row->value(users::col::Password), password);
    if (!check.passed) {
        ctx.ws.messageBox(QStringLiteral("Incorrect Password."), BoxKind::Stop,
                          QStringLiteral("Password Failure"));
        return LoginOutcome::IncorrectPassword;
    }
    if (check.wasClearText)
        users::setPassword(db, row->value(users::col::ID).toLongLong(), HashPassword(password));

    // The name is kept as typed; lookups by name put it in upper case themselves.
    ctx.settings[cell::CurrentUserName] = name;
    ctx.settings[cell::CurrentUserFullName] = row->text(users::col::FullName);
    return LoginOutcome::User;
}

}  // namespace hv
