/*
 * Follows a failure from the place it is thrown to what the user and the log get. guarded() runs a
 * callable under a locator name and turns an exception into a report; the reporter then shows a
 * warning box and appends a line to errlog.log. Each test builds its own TestEnv, whose clock can
 * be set and which records the boxes, so texts and counts can be compared exactly.
 */
#include <QDir>
#include <QFile>
#include <QtTest>

#include "TestEnv.h"

using namespace hv;

namespace {
// Gives empty bytes when the file cannot be opened, so a missing log shows up as a failed
// comparison. Without the text flag the \r\n line ends arrive unchanged.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TestErrorReporter : public QObject {
    Q_OBJECT

private slots:
    void boxAndLogLineHaveTheirFormats() {
        test::TestEnv env;
        // The 42 seconds must not appear in the log line, which stops at the minute.
        env.now = QDateTime(QDate(1999, 1, 5), QTime(15, 7, 42));
        const bool ok = guarded(env.ctx->errors, "Proc.LoadDatabase",
                                [] { throw Error(3021, "No current record."); });
        QVERIFY(!ok);
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::Warning);
        QCOMPARE(env.ws.boxes[0].title, QString("Error Message"));
        QCOMPARE(env.ws.boxes[0].prompt,
                 QString("No current record.\r\rError Reference: \rProc.LoadDatabase (3021)"));
        QCOMPARE(readAll(env.path("program/errlog.log")),
                 QByteArray("Jan 05, 1999 (03:07 PM) - No current record. -> Error Reference: "
                            "Proc.LoadDatabase (3021)\r\n"));
    }

    // The log pads day and hour to two digits, "Oct 01" and "09:59", unlike the display formats of
    // the call screens.
    void logLineClock_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 16), QTime(0, 5))
                                  << "Dec 16, 2026 (12:05 AM)";
        QTest::newRow("noon") << QDateTime(QDate(2000, 2, 29), QTime(12, 0))
                              << "Feb 29, 2000 (12:00 PM)";
        QTest::newRow("morning") << QDateTime(QDate(2001, 10, 1), QTime(9, 59))
                                 << "Oct 01, 2001 (09:59 AM)";
    }
    void logLineClock() {
        QFETCH(QDateTime, when);
        QFETCH(QString, stamp);
        QCOMPARE(ErrorReporter::logLine(when, "m", "L", 5),
                 stamp + " - m -> Error Reference: L (5)\r\n");
    }

    void twoFailuresInOneMinuteGiveTwoLines() {
        test::TestEnv env;
        env.ctx->errors.setLocator("AddRec.btnSave_Click");
        env.ctx->errors.report(3022, "Duplicate value.");
        // Still within the same minute, so both lines are identical; the second must be appended,
        // not dropped as a duplicate.
        env.now = env.now.addSecs(40);
        env.ctx->errors.report(3022, "Duplicate value.");
        const QByteArray line =
            "Dec 16, 2026 (02:30 PM) - Duplicate value. -> Error Reference: AddRec.btnSave_Click "
            "(3022)\r\n";
        QCOMPARE(readAll(env.path("program/errlog.log")), line + line);
        QCOMPARE(env.ws.boxes.size(), 2);
    }

    void messageOnSeveralLinesStaysOneLogLine() {
        test::TestEnv env;
        env.ctx->errors.report(3000, "first\r\nsecond\nthird");
        // The one \r\n counted is the end of the log line itself; the box below keeps the breaks
        // of the message.
        QCOMPARE(readAll(env.path("program/errlog.log")).count("\r\n"), 1);
        QVERIFY(env.ws.boxes[0].prompt.startsWith("first\r\nsecond\nthird\r\r"));
    }

    void unwritableProgramFolderFallsBackToUserDataFolder() {
        test::TestEnv env;
        // A folder in the place of the log file makes opening it fail whatever rights the user
        // running the test has.
        QVERIFY(QDir().mkpath(env.path("program/errlog.log")));  // cannot be opened as a file
        // Qt takes the user data folder from this variable on Linux, which keeps the fallback log
        // inside the test folder. It holds for the whole process, hence the reset at the end.
        qputenv("XDG_DATA_HOME", env.path("data").toLocal8Bit());
        env.ctx->errors.setLocator("Proc.X");
        env.ctx->errors.report(7, "Out of memory");
        // Asked for after the report, when the path already names the file that took the line.
        const QString fallback = env.ctx->errors.logPath();
        QVERIFY2(fallback.startsWith(env.path("data") + "/"), qPrintable(fallback));
        QVERIFY(fallback.endsWith("/errlog.log"));
        QVERIFY(readAll(fallback).endsWith("Out of memory -> Error Reference: Proc.X (7)\r\n"));
        QCOMPARE(env.ws.boxes.size(), 1);
        qunsetenv("XDG_DATA_HOME");
    }

    void otherExceptionsAreReportedWithoutNumber() {
        test::TestEnv env;
        QVERIFY(
            !guarded(env.ctx->errors, "Form.Handler", [] { throw std::runtime_error("boom"); }));
        // An exception that carries no number of its own is shown with 1.
        QCOMPARE(env.ws.prompts(), QStringList{"boom\r\rError Reference: \rForm.Handler (1)"});
        QVERIFY(guarded(env.ctx->errors, "Form.Other", [] {}));
        // guarded() sets the locator even when nothing is thrown, and then adds no box.
        QCOMPARE(env.ctx->errors.locator(), QString("Form.Other"));
        QCOMPARE(env.ws.boxes.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestErrorReporter)
#include "test_error_reporter.moc"
