/*
 * Changes the password of the logged-in user through a fixed chain: find the account, test the old
 * password, compare the two new ones, then write. A check that fails shows its message and returns
 * before the write. Where the server checks logins, the role's password is tested and replaced;
 * elsewhere it is the hash in the Users row.
 */
#include "ChangePassword.h"

#include "PasswordHash.h"
#include "UsersTable.h"
#include "app/AppContext.h"
#include "data/ServerRoles.h"

namespace hv {

namespace {

constexpr int kShownFullName = 20;

void showError(AppContext& ctx, const QString& text) {
    ctx.ws.messageBox(text, BoxKind::QuestionIcon, QStringLiteral("Error"));
}

// Serves both the first lookup and the later write, so an account that vanishes at either point
// gives the same message and result.
PasswordChange accountMissing(AppContext& ctx) {
    showError(ctx, QStringLiteral("Error Reading Users Database.  Contact your Administrator. "
                                  "(Err=%1)")
                       .arg(err::NoCurrentRecord));
    return PasswordChange::AccountMissing;
}

}  // namespace

QString changePasswordUserName(const QString& currentUserName) {
    return currentUserName.toUpper();
}

QString changePasswordFullName(const QString& currentUserFullName) {
    if (currentUserFullName.size() <= kShownFullName)
        return currentUserFullName;
    // 20 characters stay whole, while 21 become 20 plus the dots, 23 in all.
    return currentUserFullName.left(kShownFullName) + QStringLiteral("...");
}

PasswordChange changePassword(AppContext& ctx, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmation) {
    Database& db = ctx.db.calls;
    const std::optional<Record> row =
        users::findByName(db, changePasswordUserName(ctx.currentUserName()));
    if (!row)
        return accountMissing(ctx);

    // On a server the role holds the password, and only the server can say
    // whether the old one is right.
    const bool server = roles::checksLogins(db);
    // The server branch upper-cases the old password itself; CheckPassword needs no such step
    // because it ignores letter case on its own.
    const bool oldPasses =
        server ? roles::passwordPasses(db.path(), {roles::currentRole(db), oldPassword.toUpper()})
               : CheckPassword(row->value(users::col::Password), oldPassword).passed;
    if (!oldPasses) {
        showError(ctx, QStringLiteral("Your old password doesn't match. Please Try Again"));
        return PasswordChange::OldPasswordWrong;
    }
    // The hash ignores letter case, so the confirmation does too.
    if (newPassword.toUpper() != confirmation.toUpper()) {
        showError(ctx, QStringLiteral("Your new passwords don't match. Please Try Again"));
        return PasswordChange::NewPasswordsDiffer;
    }

    // Another workstation may delete the account while the check runs.
    const qint64 id = row->value(users::col::ID).toLongLong();
    try {
        if (server) {
            roles::setOwnPassword(db, newPassword);
            roles::keepOwnPassword(ctx.db.knowledgeBase, newPassword);
        } else
            users::setPassword(db, id, HashPassword(newPassword));
    } catch (const Error& e) {
        // users::setPassword throws this number when its update touches no row. Other errors go on
        // to the caller.
        if (e.number() != err::NoCurrentRecord)
            throw;
        return accountMissing(ctx);
    }

    ctx.ws.messageBox(QStringLiteral("Your Password was Changed Successfully."), BoxKind::Plain,
                      QStringLiteral("Password Changed"));
    return PasswordChange::Changed;
}

}  // namespace hv
