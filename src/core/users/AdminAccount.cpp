#include "AdminAccount.h"

#include "app/ProgramSettings.h"
#include "app/SettingsStore.h"

namespace hv {

namespace {
QString readSetting(const SettingsStore& store, const char* key, const char* fallback) {
    return store.read(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                      QString::fromLatin1(key), QString::fromLatin1(fallback));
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
    if (!store.contains(app, section, key))
        return CheckPassword(std::optional<QString>(QString::fromLatin1(shipped::AdminPassword)),
                             typed);
    return CheckPassword(std::optional<QString>(store.read(app, section, key)), typed);
}

void storeAdminPassword(SettingsStore& store, const QString& typed) {
    store.write(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                QString::fromLatin1(setting::AdminPassword), HashPassword(typed));
}

}  // namespace hv
