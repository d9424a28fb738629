#pragma once

#include <QString>

#include "PasswordHash.h"

namespace hv {

class SettingsStore;

// The built-in administration account and the reset password live in the
// settings, never in the program. "Admin Password" is absent until the first
// administration login, which stores its hash.
namespace shipped {
inline const char* const AdminUsername = "KORBAN";
inline const char* const AdminPassword = "MOLTEN";  // applies only while the key is absent
inline const char* const ResetPassword = "TRIVOLE";
}  // namespace shipped

QString adminUsername(const SettingsStore& store);
QString resetPassword(const SettingsStore& store);

// An absent key checks against the shipped password and counts as clear text.
PasswordCheck checkAdminPassword(const SettingsStore& store, const QString& typed);
void storeAdminPassword(SettingsStore& store, const QString& typed);

}  // namespace hv
