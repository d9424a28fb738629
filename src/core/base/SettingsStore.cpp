/*
 * Keeps settings in INI files through QSettings. Each call opens the file that fileFor() names for
 * the application and lets it go on return, so the store itself holds nothing but the root folder.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "Error.h"

namespace hv {

SettingsStore::SettingsStore(QString rootFolder) : root_(std::move(rootFolder)) {
    if (root_.isEmpty())
        root_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString SettingsStore::fileFor(const QString& application) const {
    return QDir(root_).filePath(application + QStringLiteral(".ini"));
}

namespace {
// QSettings takes the part before the slash as the group: "Settings/Autoload" is the key Autoload
// under [Settings].
QString keyPath(const QString& section, const QString& key) {
    return section + '/' + key;
}
}  // namespace

QString SettingsStore::read(const QString& application, const QString& section, const QString& key,
                            const QString& defaultValue) const {
    QSettings s(fileFor(application), QSettings::IniFormat);
    // The default serves only a missing key; a stored empty text comes back empty.
    return s.value(keyPath(section, key), defaultValue).toString();
}

QStringList SettingsStore::readKeys(const QString& application, const QList<Key>& keys) const {
    QSettings s(fileFor(application), QSettings::IniFormat);
    QStringList values;
    for (const Key& k : keys)
        values.append(s.value(keyPath(k.section, k.key), k.defaultValue).toString());
    return values;
}

bool SettingsStore::contains(const QString& application, const QString& section,
                             const QString& key) const {
    QSettings s(fileFor(application), QSettings::IniFormat);
    return s.contains(keyPath(section, key));
}

void SettingsStore::write(const QString& application, const QString& section, const QString& key,
                          const QString& value) {
    // The root folder may not exist yet at the first write.
    QDir().mkpath(root_);
    QSettings s(fileFor(application), QSettings::IniFormat);
    s.setValue(keyPath(section, key), value);
    // setValue() changes only memory. Without sync() here the file would be written later, when s
    // is destroyed, and the status check below would miss a failure.
    s.sync();
    // A lost write would look like a saved setting.
    if (s.status() != QSettings::NoError)
        throw Error(err::PathFileAccess,
                    QStringLiteral("Path/File access error: %1").arg(fileFor(application)));
}

void SettingsStore::remove(const QString& application, const QString& section, const QString& key) {
    QSettings s(fileFor(application), QSettings::IniFormat);
    // Removing a key that is not there does nothing.
    s.remove(keyPath(section, key));
    s.sync();
}

}  // namespace hv
