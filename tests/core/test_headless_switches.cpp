// The program itself, started without a display as a scheduled job would be.
#include <QProcess>
#include <QtTest>

#include "TestEnv.h"
#include "app/DatabaseJobs.h"

using namespace hv;

namespace {

// What one run of the program left behind. The status stays -1 when the program did not start, ran
// too long or crashed, so such a run cannot pass for one of the exit codes 0, 1 and 2 expected
// below.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs a copy of helvara9 placed in the test's program folder (where its
// errlog.log goes), with the test's settings and no display.
Run runProgram(test::TestEnv& env, const QStringList& arguments,
               const QStringList& extraEnvironment = {}) {
    const QString built = QCoreApplication::applicationDirPath() + "/../helvara9";
    const QString program = env.path("program/helvara9");
    // Copied once for each TestEnv, so further runs in the same one would share the program folder
    // and its log.
    if (!QFile::exists(program))
        QFile::copy(built, program);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is inherited, and on a desktop it would bring a display along.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(name);
    // Home, settings and data all lie in the test's folder, which keeps the child away from the
    // user's own.
    e.insert("HOME", env.dir.path());
    e.insert("XDG_CONFIG_HOME", env.path("config"));
    e.insert("XDG_DATA_HOME", env.path("data"));
    // Applied last, so a pair can put back a variable removed above. Only the first equals sign
    // divides: "A=b=c" sets A to "b=c".
    for (const QString& pair : extraEnvironment)
        e.insert(pair.section('=', 0, 0), pair.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(program, arguments);
    Run run;
    // False after 60 seconds, but also when the program could not be started; either way the
    // untouched Run goes back, with empty output.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

}  // namespace

class TestHeadlessSwitches : public QObject {
    Q_OBJECT

private slots:
    // The first row is refused because a second word follows the switch, the other because the
    // switch is not known.
    void invalidCommandLineGoesToStandardError_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("switch and more") << QStringList{"/COMPACT-HV9", "now"};
        QTest::newRow("unknown") << QStringList{"/help"};
    }
    void invalidCommandLineGoesToStandardError() {
        QFETCH(QStringList, arguments);
        test::TestEnv env;
        const Run run = runProgram(env, arguments);
        // Status 2 sets a bad command line apart from a job that failed, which gives 1.
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, QString("Invalid Command Line.\n"));
    }

    void failedJobReportsAndExitsNonZero() {
        test::TestEnv env;  // no database path stored
        const Run run = runProgram(env, {"/repair-hv9"});
        QCOMPARE(run.status, 1);
        // "Complete." is printed even though the job failed, so only the status and the error
        // output tell the two outcomes apart.
        QCOMPARE(run.out, QString("Repair HV9 Database\nComplete.\n"));
        QVERIFY2(run.err.contains("\nError Reference: \nProc.RepairHV9Db ("), qPrintable(run.err));
        QFile log(env.path("program/errlog.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray line = log.readAll();
        // One line end means one entry. The break that standard error has after "Error Reference:
        // " is not in the log, where the locator follows on the same line.
        QCOMPARE(line.count("\r\n"), 1);
        QVERIFY(line.contains("-> Error Reference: Proc.RepairHV9Db ("));
    }

    void jobThatWorksSaysCompleteAndExitsZero() {
        test::TestEnv env;
        QCOMPARE(createKnowledge9Table(*env.ctx, env.path("kb9.mdb"), {}), CreationResult::Created);
        // The child is given no path on its command line; it finds the database through this
        // setting.
        env.store->write("Helvara", "Settings", "Knowledge Base Database", env.path("kb9.mdb"));
        const Run run = runProgram(env, {"/Compact-KB9"});
        // Compared first, so that a failing job shows its message and not merely a wrong status.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, QString("Compact KB9 Database\nComplete.\n"));
        QCOMPARE(run.status, 0);
    }

    // A display that cannot be reached: starting any window system would fail.
    void helpAndVersionPrintAndStartNothing_data() {
        QTest::addColumn<QString>("option");
        // Only the beginning of the output is compared, which leaves the end of the version number
        // open.
        QTest::addColumn<QString>("start");
        QTest::newRow("help") << "--help"
                              << "Usage: helvara9 [SWITCH]\n";
        QTest::newRow("version") << "--version"
                                 << "helvara9 (Helvara 9.0) 9.0.";
    }
    void helpAndVersionPrintAndStartNothing() {
        QFETCH(QString, option);
        QFETCH(QString, start);
        // One round without any display variable, one with a display that cannot be reached. Each
        // round has a TestEnv of its own, so a log or settings file found below can only come from
        // that run.
        for (const QStringList& display :
             {QStringList{}, QStringList{"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"}}) {
            test::TestEnv env;
            const Run run = runProgram(env, {option}, display);
            QCOMPARE(run.status, 0);
            QVERIFY2(run.out.startsWith(start), qPrintable(run.out));
            QCOMPARE(run.err, QString());
            QVERIFY(!QFile::exists(env.path("program/errlog.log")));
            QVERIFY(!QFile::exists(env.path("config/Helvara.ini")));
        }
    }

    void interactiveStartNeedsADisplay() {
        test::TestEnv env;
        // No switch means the interactive program, which has to end with a message when there is
        // no display.
        const Run run = runProgram(env, {});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        QVERIFY(run.err.contains("display"));
    }
};

QTEST_GUILESS_MAIN(TestHeadlessSwitches)
#include "test_headless_switches.moc"
