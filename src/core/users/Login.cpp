#include "Login.h"

#include "AdminAccount.h"
#include "PasswordHash.h"
#include "UsersTable.h"
#include "app/AppContext.h"

namespace hv {

namespace {

bool isAdministration(AppContext& ctx, const QString& name, const QString& password) {
    if (name.toUpper() != adminUsername(ctx.store).toUpper())
        return false;
    return adminPasswordPasses(ctx, password);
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
    // The administration account comes first, so it works even with a broken
    // or empty user table.
    if (isAdministration(ctx, name, password))
        return LoginOutcome::Administration;

    // The check names itself; later failures belong to the caller again.
    const QString locator = ctx.errors.locator();
    const bool usersReadable = usersInDatabase(ctx);
    ctx.errors.setLocator(locator);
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

    ctx.settings[cell::CurrentUserName] = name;
    ctx.settings[cell::CurrentUserFullName] = row->text(users::col::FullName);
    return LoginOutcome::User;
}

}  // namespace hv
