/*
 * Checks that the mail intake's password is kept in the desktop keyring rather than in a file.
 * Set-up starts a private session bus, then a keyring daemon on it, and last points this process
 * at that bus. A step that fails leaves its reason in a shared string, and the whole run is
 * skipped with it. The test then writes, reads and clears the password through one keyring object,
 * and clean-up stops the daemon before the bus it is connected to.
 */
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TestEnv.h"
#include "base/Keyring.h"
#include "mail/IntakeOptions.h"

using namespace hv;

// The intake's password through libsecret, against a real Secret Service:
// a session bus and an unlocked keyring daemon of the test's own, in a
// private folder, stopped at the end.
class TestDesktopKeyring : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Both processes are declared after dir_, so they are destroyed before the folder that holds
    // their socket and home.
    QProcess bus_;
    QProcess keyring_;
    // Set before each false return of start(); initTestCase() shows it as the reason for the skip.
    QString whyNot_;

    bool start() {
        const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString daemon =
            QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (busDaemon.isEmpty() || daemon.isEmpty()) {
            whyNot_ = QStringLiteral("dbus-daemon or gnome-keyring-daemon is not installed");
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = dir_.filePath(QStringLiteral("home"));
        const QString run = dir_.filePath(QStringLiteral("run"));
        QDir().mkpath(home);
        QDir().mkpath(run);
        // Owner-only access, as the XDG rules ask of a runtime folder.
        QFile::setPermissions(
            run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        // The address is chosen here, not by the bus, so one environment can be made up front for
        // the bus, the daemon and the waiting tool.
        const QString address = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("bus"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        bus_.setProcessEnvironment(env);
        // With --nofork the bus stays the direct child of bus_, so terminate() in the clean-up
        // reaches it.
        bus_.start(busDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--nopidfile"), QStringLiteral("--print-address"),
                               QStringLiteral("--address=") + address});
        // The printed address only serves as the sign that the bus is up; its text is not needed,
        // being known already.
        if (!bus_.waitForReadyRead(10000)) {
            whyNot_ = QStringLiteral("the session bus did not start");
            return false;
        }
        keyring_.setProcessEnvironment(env);
        // With --unlock the daemon reads the password from its standard input, and --foreground
        // keeps it a child that can be stopped later.
        keyring_.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                QStringLiteral("--components=secrets")});
        // The throw-away keyring's own password, made and unlocked with it.
        keyring_.waitForStarted(10000);
        keyring_.write("throw-away");
        keyring_.waitForBytesWritten(10000);
        // Gives the daemon the end of its input, so that it does not wait for more of the
        // password.
        keyring_.closeWriteChannel();
        // Until the daemon holds its name (never started by the bus itself,
        // which would start one locked).
        QProcess wait;
        wait.setProcessEnvironment(env);
        // The tool's own limit of 10 seconds lies within the 15 allowed below, so a daemon that
        // never appears normally ends in an exit code and a message.
        wait.start(QStringLiteral("gdbus"), {QStringLiteral("wait"), QStringLiteral("--session"),
                                             QStringLiteral("--timeout"), QStringLiteral("10"),
                                             QStringLiteral("org.freedesktop.secrets")});
        // A gdbus that cannot be started ends here too, since waitForFinished() then returns
        // false.
        if (!wait.waitForFinished(15000) || wait.exitStatus() != QProcess::NormalExit ||
            wait.exitCode() != 0) {
            whyNot_ = QStringLiteral("the keyring daemon did not start: ") +
                      QString::fromLocal8Bit(wait.readAllStandardError() +
                                             keyring_.readAllStandardError());
            return false;
        }
        // libsecret finds the bus here, in this process's environment.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
        return true;
    }

private slots:
    void initTestCase() {
        if (!start())
            QSKIP(qPrintable(whyNot_));
    }

    void cleanupTestCase() {
        // Also right after a start() that gave up halfway: a process that never ran is passed
        // over.
        for (QProcess* p : {&keyring_, &bus_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                // Collects the killed process, so that its QProcess is not destroyed while still
                // running.
                p->waitForFinished(5000);
            }
        }
    }

    void thePasswordIsKeptInTheKeyring() {
        test::TestEnv env;
        const std::unique_ptr<Keyring> keyring = desktopKeyring();
        QTRY_VERIFY_WITH_TIMEOUT(keyring->available(), 10000);
        mail::IntakeOptions o;
        o.account.password = QStringLiteral("kept-in-the-keyring");
        mail::writeIntakeOptions(*env.store, o, keyring.get());
        QVERIFY(!QFile::exists(mail::intakePasswordPath(*env.store)));
        QCOMPARE(mail::readIntakeOptions(*env.store, keyring.get()).account.password,
                 o.account.password);
        // Another settings folder has a password of its own.
        test::TestEnv other;
        QCOMPARE(mail::readIntakeOptions(*other.store, keyring.get()).account.password, QString());
        // Writing an empty password removes the entry: find() then gives nullopt, not an empty
        // string.
        o.account.password.clear();
        mail::writeIntakeOptions(*env.store, o, keyring.get());
        QCOMPARE(keyring->find(env.store->rootFolder(), QStringLiteral("Mail Intake")),
                 std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDesktopKeyring)
#include "test_desktop_keyring.moc"
