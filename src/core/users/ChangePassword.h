#pragma once

#include <QString>

namespace hv {

class AppContext;

enum class PasswordChange {
    Changed,             // the new hash is stored; "Password Changed" shown
    AccountMissing,      // the current account is gone; the read error shown
    OldPasswordWrong,    // "Your old password doesn't match..." shown
    NewPasswordsDiffer,  // "Your new passwords don't match..." shown
};

// The user name as the change-password window shows it and looks it up.
QString changePasswordUserName(const QString& currentUserName);
// A full name longer than 20 characters is cut to 20 and "..." added.
QString changePasswordFullName(const QString& currentUserFullName);

// Replaces the password of the current user's account, shows its own
// messages and writes nothing unless the change succeeds. An account deleted
// by another workstation, before the lookup or between the check and the
// write, is reported as the engine's "no current record" (3021) and never as
// changed. Throws hv::Error on an unexpected failure.
PasswordChange changePassword(AppContext& ctx, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmation);

}  // namespace hv
