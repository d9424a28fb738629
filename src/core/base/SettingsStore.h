#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace hv {

// Per-workstation settings as application / section / key, every value a text.
// Each application is one INI file "<application>.ini" in the root folder; the
// default root is the user's config folder. Tests give a temporary folder.
class SettingsStore {
public:
    explicit SettingsStore(QString rootFolder = {});

    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    // Several keys of one application from one reading of its file, each with
    // its default: what read() gives for each, without parsing the file again
    // per key (the start-up load reads 25).
    struct Key {
        QString section, key, defaultValue;
    };
    QStringList readKeys(const QString& application, const QList<Key>& keys) const;
    bool contains(const QString& application, const QString& section, const QString& key) const;
    // Throws err::PathFileAccess when the settings file cannot be written.
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value);
    void remove(const QString& application, const QString& section, const QString& key);

    const QString& rootFolder() const { return root_; }

private:
    QString fileFor(const QString& application) const;
    QString root_;
};

}  // namespace hv
