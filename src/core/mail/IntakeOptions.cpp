/*
 * Turns the stored texts of the mail intake into an IntakeOptions and back, while the password
 * travels a way of its own. Reading takes the plain settings first, then the password file, then
 * the keyring; writing hands over the settings first and the password last. Both sides keep one
 * rule: a password file that exists wins over the keyring's item, so a write the keyring accepts
 * also removes the file. They must therefore agree on the path, the root folder and the item name.
 */
#include "IntakeOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "attachments/AttachmentRules.h"
#include "base/Error.h"
#include "base/Keyring.h"
#include "base/ProgramSettings.h"
#include "base/SettingsStore.h"

namespace hv::mail {

namespace {

QString read(const SettingsStore& store, const char* key, const QString& fallback = {}) {
    return store.read(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                      QString::fromLatin1(key), fallback);
}

void write(SettingsStore& store, const char* key, const QString& value) {
    store.write(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                QString::fromLatin1(key), value);
}

// Nothing is clamped: a text that is no whole number, or one outside low to high, gives the
// fallback. For the poll minutes (1 to 1440, fallback 5), " 30 " gives 30, while "0", "1441" and
// an empty text give 5.
int number(const QString& text, int fallback, int low, int high) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= low && n <= high ? n : fallback;
}

// Spelled exactly as readIntakeOptions compares it, where letter case counts: "true" would read as
// off for the intake.
QString flag(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

const QString kKeyringItem = QStringLiteral("Mail Intake");
const QString kKeyringLabel = QStringLiteral("Helvara mail intake password");

bool keyringAnswers(Keyring* keyring) {
    return keyring && keyring->available();
}

}  // namespace

QString intakePasswordPath(const SettingsStore& store) {
    return QDir(store.rootFolder()).filePath(QStringLiteral("Helvara Mail Intake.secret"));
}

IntakeOptions readIntakeOptions(const SettingsStore& store, Keyring* keyring) {
    IntakeOptions o;
    o.enabled = read(store, "Mail Intake") == QLatin1String("True");
    o.account.server = read(store, "Mail Intake Server");
    o.account.port = number(read(store, "Mail Intake Port"), kImapsPort, 1, 65535);
    o.account.user = read(store, "Mail Intake User");
    o.account.folder = read(store, "Mail Intake Folder", QStringLiteral("INBOX"));
    o.account.moveTo = read(store, "Mail Intake Move To");
    // Only an explicit "False" speaks in clear.
    o.account.tlsRequired = read(store, "Mail Intake TLS Required") != QLatin1String("False");
    o.pollMinutes =
        number(read(store, "Mail Intake Poll Minutes"), kDefaultIntakePollMinutes, 1, 1440);
    o.defaults.openedBy = read(store, "Mail Intake Opened By");
    o.defaults.nature = read(store, "Mail Intake Nature");
    o.defaults.subNature = read(store, "Mail Intake Sub-Nature");
    o.defaults.primary = read(store, "Mail Intake Primary");
    o.defaults.secondary = read(store, "Mail Intake Secondary");
    o.defaults.limitMegabytes = attachments::limitMegabytes(store);
    const QString path = intakePasswordPath(store);
    QFile secret(path);
    const bool inFile = secret.open(QIODevice::ReadOnly);
    if (inFile)
        o.account.password = QString::fromUtf8(secret.readAll());
    // Without a keyring the password stays empty unless the file held one. IntakePoll::tick needs
    // only enabled and pollMinutes from such a reading, and reads again with the keyring, if there
    // is one, before it hands out a job.
    if (!keyringAnswers(keyring))
        return o;
    // The keyring's item may be older than the file, since writeIntakeOptions falls back to the
    // file when the keyring refuses. If it refuses here too, the file stays and its password is
    // still returned.
    if (inFile) {
        // Kept in the file while no keyring ran: it goes to the keyring now.
        if (keyring->store(store.rootFolder(), kKeyringItem, kKeyringLabel, o.account.password))
            QFile::remove(path);
        return o;
    }
    o.account.password = keyring->find(store.rootFolder(), kKeyringItem).value_or(QString());
    return o;
}

void writeIntakeOptions(SettingsStore& store, const IntakeOptions& o, Keyring* keyring) {
    write(store, "Mail Intake", flag(o.enabled));
    write(store, "Mail Intake Server", o.account.server.trimmed());
    write(store, "Mail Intake Port", QString::number(o.account.port));
    write(store, "Mail Intake User", o.account.user);
    write(store, "Mail Intake Folder", o.account.folder);
    write(store, "Mail Intake Move To", o.account.moveTo);
    write(store, "Mail Intake TLS Required", flag(o.account.tlsRequired));
    write(store, "Mail Intake Poll Minutes", QString::number(o.pollMinutes));
    write(store, "Mail Intake Opened By", o.defaults.openedBy);
    write(store, "Mail Intake Nature", o.defaults.nature);
    write(store, "Mail Intake Sub-Nature", o.defaults.subNature);
    write(store, "Mail Intake Primary", o.defaults.primary);
    write(store, "Mail Intake Secondary", o.defaults.secondary);

    const QString path = intakePasswordPath(store);
    if (keyringAnswers(keyring)) {
        // An empty password has to clear both places: a file left behind would be found by the
        // next read and put back into the keyring.
        if (o.account.password.isEmpty()) {
            keyring->remove(store.rootFolder(), kKeyringItem);
            QFile::remove(path);
            return;
        }
        if (keyring->store(store.rootFolder(), kKeyringItem, kKeyringLabel, o.account.password)) {
            QFile::remove(path);
            return;
        }
        // Refused (a locked keyring whose prompt went unanswered): the file.
    }
    if (o.account.password.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(store.rootFolder());
    // Made 0600 before a byte is written, replaced whole by a rename.
    const QByteArray temp = (path + QStringLiteral(".new")).toLocal8Bit();
    const QByteArray bytes = o.account.password.toUtf8();
    ::unlink(temp.constData());
    // O_EXCL fails on a name that exists, hence the unlink just before. The umask can take bits
    // from the mode given to open, so fchmod sets it outright. A short write counts as a failure,
    // or the rename would put a cut password in place.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 &&
              ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close stands first in the condition so that an earlier failure cannot skip it; an error it
    // reports also stops the rename.
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), path.toLocal8Bit().constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        throw Error(75, QStringLiteral("The mail intake password cannot be kept in %1.").arg(path));
    }
}

void writeChangedIntakeOptions(SettingsStore& store, const IntakeOptions& before,
                               const IntakeOptions& now, Keyring* keyring) {
    if (now != before)
        writeIntakeOptions(store, now, keyring);
}

}  // namespace hv::mail
