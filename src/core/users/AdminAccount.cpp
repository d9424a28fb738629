/*
 * Checks and changes the administration password, which may be held by a server role, the call
 * database or the workstation's settings store. A value in the open call database takes precedence
 * over the workstation's. A successful check against the workstation's value also hands the
 * password on to the open call database, so that later checks are answered there. Values found in
 * clear text are replaced by a hash once the typed password has passed.
 */
#include "AdminAccount.h"

#include "app/AppContext.h"
#include "base/ProgramSettings.h"
#include "base/SettingsStore.h"
#include "data/ServerRoles.h"
#include "data/SharedSettings.h"

namespace hv {

namespace {

QString readSetting(const SettingsStore& store, const char* key, const char* fallback) {
    return store.read(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                      QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// The stored form in the call database; nothing while it holds none (or no
// call database is open). A stored Null is a value, which never passes.
std::optional<QVariant> databasePassword(const AppContext& ctx) {
    // An empty answer sends the caller to the workstation's store, so a closed database is treated
    // like one that holds no password.
    if (!ctx.db.calls.isOpen())
        return std::nullopt;
    return shared::readSetting(ctx.db.calls, kSharedAdminPassword);
}

void showError(AppContext& ctx, const QString& text) {
    ctx.ws.messageBox(text, BoxKind::QuestionIcon, QStringLiteral("Error"));
}

}  // namespace

QString adminUsername(const SettingsStore& store) {
    return readSetting(store, setting::AdminUsername, shipped::AdminUsername);
}

QString resetPassword(const SettingsStore& store) {
    return readSetting(store, setting::ResetPassword, shipped::ResetPassword);
}

PasswordCheck checkAdminPassword(const SettingsStore& store, const QString& typed) {
    const QString app = QString::fromLatin1(setting::App);
    const QString section = QString::fromLatin1(setting::Section);
    const QString key = QString::fromLatin1(setting::AdminPassword);
    // Asking for the key first keeps a stored empty value apart from a missing one: only a missing
    // key brings in the shipped password.
    if (!store.contains(app, section, key))
        return CheckPassword(std::optional<QString>(QString::fromLatin1(shipped::AdminPassword)),
                             typed);
    return CheckPassword(std::optional<QString>(store.read(app, section, key)), typed);
}

// Only the hash reaches the store, so the typed text cannot be read back from it.
void storeAdminPassword(SettingsStore& store, const QString& typed) {
    store.write(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                QString::fromLatin1(setting::AdminPassword), HashPassword(typed));
}

bool adminPasswordPasses(AppContext& ctx, const QString& typed) {
    // Whether a value exists decides, not whether it matches: a wrong password fails here without
    // a second try against the workstation's value.
    if (const std::optional<QVariant> stored = databasePassword(ctx)) {
        const PasswordCheck check = CheckPassword(*stored, typed);
        // The hash can be made only now, since a passing check shows that the typed text is the
        // right password.
        if (check.passed && check.wasClearText)
            shared::writeSetting(ctx.db.calls, kSharedAdminPassword, HashPassword(typed));
        return check.passed;
    }
    const PasswordCheck check = checkAdminPassword(ctx.store, typed);
    if (!check.passed)
        return false;
    const QString app = QString::fromLatin1(setting::App);
    const QString section = QString::fromLatin1(setting::Section);
    // The shipped password may have passed without any stored key. The second condition then
    // avoids creating one, and only an existing clear text value is replaced.
    if (check.wasClearText &&
        ctx.store.contains(app, section, QString::fromLatin1(setting::AdminPassword)))
        storeAdminPassword(ctx.store, typed);
    // From now on the databases hold it; a workstation that stored another
    // one meanwhile keeps its value.
    if (ctx.db.calls.isOpen())
        shared::writeSetting(ctx.db.calls, kSharedAdminPassword, HashPassword(typed), true);
    return true;
}

AdminPasswordChange changeAdminPassword(AppContext& ctx, const QString& oldPassword,
                                        const QString& newPassword, const QString& confirmation) {
    // On a server the administrator's own role holds the password.
    const bool server = roles::checksLogins(ctx.db.calls);
    bool oldPasses = false;
    if (server) {
        // The role comes from the open connection, so the password tested is that of the role now
        // connected. It is tested in upper case.
        oldPasses = roles::passwordPasses(
            ctx.db.calls.path(), {roles::currentRole(ctx.db.calls), oldPassword.toUpper()});
    } else {
        // The same order of places as in adminPasswordPasses, but nothing is rewritten or handed
        // on, as this step only has to answer whether the old password is right.
        const std::optional<QVariant> stored = databasePassword(ctx);
        oldPasses = stored ? CheckPassword(*stored, oldPassword).passed
                           : checkAdminPassword(ctx.store, oldPassword).passed;
    }
    // The old password is judged before the new one is looked at. This refusal and the two below
    // return before anything is written, so the old password stays in force.
    if (!oldPasses) {
        showError(ctx, QStringLiteral("Your old password doesn't match. Please Try Again"));
        return AdminPasswordChange::OldPasswordWrong;
    }
    // Unlike a user's, the administration password guards every account.
    if (newPassword.isEmpty()) {
        showError(ctx, QStringLiteral("The administration password can not be empty. Please "
                                      "Try Again"));
        return AdminPasswordChange::NewPasswordEmpty;
    }
    // Letter case is ignored: "Secret" and "SECRET" agree.
    if (newPassword.toUpper() != confirmation.toUpper()) {
        showError(ctx, QStringLiteral("Your new passwords don't match. Please Try Again"));
        return AdminPasswordChange::NewPasswordsDiffer;
    }
    if (server) {
        // The role's password is set through the call database first, and the knowledge base
        // connection is then given the same new text. The shared setting is not written in this
        // branch.
        roles::setOwnPassword(ctx.db.calls, newPassword);
        roles::keepOwnPassword(ctx.db.knowledgeBase, newPassword);
    } else
        shared::writeSetting(ctx.db.calls, kSharedAdminPassword, HashPassword(newPassword));
    // An exception from the writes above leaves the function before this box, so success is not
    // announced for them.
    ctx.ws.messageBox(QStringLiteral("The Administration Password was Changed Successfully."),
                      BoxKind::Plain, QStringLiteral("Password Changed"));
    return AdminPasswordChange::Changed;
}

}  // namespace hv
