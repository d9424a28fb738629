#pragma once

#include <QString>

#include "PasswordHash.h"

namespace hv {

class AppContext;
class SettingsStore;

// The built-in administration account and the reset password live in the
// settings, never in the program. These are what a workstation without the
// keys uses, and what the messages about the administration account name
// whatever the settings hold; the administration password applies only until
// the call database holds one (adminPasswordPasses).
namespace shipped {
inline const char* const AdminUsername = "KORBAN";
inline const char* const AdminPassword = "MOLTEN";
inline const char* const ResetPassword = "TRIVOLE";
}  // namespace shipped

// Name of the administration password among the call database's shared
// settings (data/SharedSettings).
inline const QString kSharedAdminPassword = QStringLiteral("Admin Password");

QString adminUsername(const SettingsStore& store);
QString resetPassword(const SettingsStore& store);

// The workstation's default administration password, which applies only
// while the call database holds none: the "Admin Password" setting (a stored
// form), or while that is absent the shipped password, counted as clear text.
PasswordCheck checkAdminPassword(const SettingsStore& store, const QString& typed);
void storeAdminPassword(SettingsStore& store, const QString& typed);

// The administration password check of the login. The call database's stored
// form decides once it holds one, so every workstation of those databases
// asks for the same password. Before that the default above decides, and the
// first login that passes stores the typed password's hash in the call
// database (a clear setting is replaced by its hash too). With no call
// database open only the default is checked and nothing is stored.
bool adminPasswordPasses(AppContext& ctx, const QString& typed);

enum class AdminPasswordChange {
    Changed,             // stored in the call database; "Password Changed" shown
    OldPasswordWrong,    // "Your old password doesn't match..." shown
    NewPasswordsDiffer,  // "Your new passwords don't match..." shown
    NewPasswordEmpty,    // refused: the administration password may not be empty
};

// The administration screen's change of the administration password: the
// current password again (as the login checks it), the new one twice (letter
// case ignored, as the hash ignores it). Shows its own messages and writes
// nothing unless the change succeeds. Throws hv::Error on a database failure.
AdminPasswordChange changeAdminPassword(AppContext& ctx, const QString& oldPassword,
                                        const QString& newPassword, const QString& confirmation);

}  // namespace hv
