#pragma once

#include <QString>

#include "ImapMailbox.h"
#include "MailIntake.h"

namespace hv {

class Keyring;
class SettingsStore;

namespace mail {

// The mail intake's settings (Helvara/Settings, "Mail Intake ..." keys; off
// when absent). The password is never among them: it is kept in the desktop
// keyring when one answers, else in a file of its own, readable by the user
// alone (intakePasswordPath). No keyring given: the file.
struct IntakeOptions {
    bool enabled = false;
    ImapAccount account;
    int pollMinutes = 5;
    IntakeDefaults defaults;

    bool operator==(const IntakeOptions&) const = default;
};

constexpr int kDefaultIntakePollMinutes = 5;

// A password found in the file while a keyring answers moves to the keyring.
IntakeOptions readIntakeOptions(const SettingsStore& store, Keyring* keyring = nullptr);
// Writes the settings and the password (removed when it is empty): to the
// keyring when it answers and takes it, else to the file. Throws hv::Error 75
// when the password cannot be kept.
void writeIntakeOptions(SettingsStore& store, const IntakeOptions& options,
                        Keyring* keyring = nullptr);
// The same, only when they differ from those read before (an OK that changed
// nothing here leaves the settings file as it was).
void writeChangedIntakeOptions(SettingsStore& store, const IntakeOptions& before,
                               const IntakeOptions& now, Keyring* keyring = nullptr);

// "Helvara Mail Intake.secret" beside the settings, mode 0600.
QString intakePasswordPath(const SettingsStore& store);

}  // namespace mail
}  // namespace hv
