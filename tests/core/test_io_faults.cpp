// Every write path with each of its file operations failing in turn (an I/O
// error, a full disk): a failure is reported as one, leaves nothing
// half-written, and the same write succeeds once the fault is gone.
#include <sqlite3.h>

#include <QDir>
#include <QTest>

#include "CallDatabases.h"
#include "FaultVfs.h"
#include "SampleCall.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "lists/ListRules.h"
#include "mail/Escalation.h"

using namespace hv;

namespace {

// One write path: `write` does it once for attempt `i` (throws when it
// fails); `check` looks at the files afterwards, told whether the attempt
// was reported as done.
struct WritePath {
    // The attempt number goes into the values written, such as the caller "c3", so that check can
    // tell this attempt's row from those of earlier ones.
    std::function<void(int i)> write;
    std::function<void(int i, bool done)> check;
};

}  // namespace

class IoFaultTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FaultVfs> vfs;

private slots:
    // The faulty file layer is in place before a test opens its first database and goes after the
    // last one is closed, as the databases are locals of the tests.
    void initTestCase() { vfs = std::make_unique<test::FaultVfs>(); }
    void cleanupTestCase() { vfs.reset(); }

    // Seven paths with an I/O error and five of them with a full disk as well make twelve rows.
    void everyFailingOperationIsReported_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("rc");
        for (const char* path :
             {"newcall", "kbcopy", "list", "mail", "compact", "repair", "create"}) {
            QTest::addRow("%s io error", path) << QString::fromLatin1(path) << SQLITE_IOERR;
            // The maintenance jobs' many operations take long; a full disk
            // there is also met for real (compactionNeedsRoomInTheMaintenanceFolderOnly).
            if (qstrcmp(path, "compact") != 0 && qstrcmp(path, "repair") != 0)
                QTest::addRow("%s disk full", path) << QString::fromLatin1(path) << SQLITE_FULL;
        }
    }

    void everyFailingOperationIsReported() {
        QFETCH(QString, path);
        QFETCH(int, rc);
        test::TestEnv env;
        const QString callsPath = env.path(QStringLiteral("calls.mdb"));
        const QString kbPath = env.path(QStringLiteral("kb.mdb"));
        Database calls = test::createCallDatabase(*env.ctx, callsPath, false);
        Database kb = test::createCallDatabase(*env.ctx, kbPath, true);
        const test::CallListKeys keys = test::addCallLists(calls);
        // The call that the knowledge base copy and the escalation refer to; it is also the one
        // row that compacting and repairing must keep.
        const qint64 call = saveHelvaraRecord(
            calls, test::closedSampleCall(QStringLiteral("first"), QStringLiteral("first")),
            env.now);
        // Opens the file anew, so it judges what is on disk and not what the connection in use
        // believes. A QCOMPARE that fails in a lambda returns from the lambda alone, which is why
        // the loop below asks currentTestFailed() after the calls.
        const auto sound = [](const QString& file) {
            QCOMPARE(Database::open(file).integrityProblem(), QString());
        };

        WritePath w;
        if (path == u"newcall") {
            w.write = [&](int i) {
                const QString caller = QStringLiteral("c%1").arg(i);
                saveHelvaraRecord(calls, test::closedSampleCall(caller, caller), env.now);
            };
            w.check = [&](int i, bool done) {
                QCOMPARE(calls.count(kCallTable, {QStringLiteral("Caller = ?"),
                                                  {QStringLiteral("c%1").arg(i)}}),
                         done ? 1 : 0);
            };
        } else if (path == u"kbcopy") {
            // Each attempt copies the same call, so there is one entry that gets replaced and not
            // one more for each attempt.
            w.write = [&](int i) {
                const QString caller = QStringLiteral("k%1").arg(i);
                addOrReplaceKnowledgeBase(kb, test::closedSampleCall(caller, caller),
                                          KbCopy::Update, call, env.now);
            };
            w.check = [&](int i, bool done) {
                const QList<Record> entries =
                    kb.select({kKnowledgeBaseTable, {QStringLiteral("RecordID = ?"), {call}}});
                // There is no entry only while the very first attempt has failed. For example,
                // attempt 0 fails and leaves none, the retry as attempt 1 stores "k1", and a
                // failing attempt 2 must leave that one entry without "k2" in it.
                QCOMPARE(entries.size(), i == 0 && !done ? 0 : 1);
                if (done)
                    QCOMPARE(entries[0].value("Solution").toString(), QStringLiteral("k%1").arg(i));
                else if (!entries.isEmpty())
                    QVERIFY(entries[0].value("Solution") != QStringLiteral("k%1").arg(i));
            };
        } else if (path == u"list") {
            ListScope scope = ListScope::wholeTable();
            scope.parentKey = keys.hardware;
            scope.parentName = QStringLiteral("Hardware");
            // The scope is captured by value because it ends with this block, while the lambda is
            // called from the loop further down. What is captured by reference lives as long as
            // the test function.
            w.write = [&, scope](int i) {
                insertListRow(calls, ListKind::SubNatures, scope, QStringLiteral("s%1").arg(i));
            };
            w.check = [&](int i, bool done) {
                QCOMPARE(calls.count(QStringLiteral("NatureLevel2"),
                                     {QStringLiteral("Nature2 = ? AND RecordID = ?"),
                                      {QStringLiteral("s%1").arg(i), keys.hardware}}),
                         done ? 1 : 0);
            };
        } else if (path == u"mail") {
            w.write = [&](int i) {
                mail::escalateInternally(
                    calls,
                    {call, QStringLiteral("Ann Archer"), QStringLiteral("Bob Baker"),
                     QStringLiteral("Internal Escalation"), QStringLiteral("m%1").arg(i), env.now});
            };
            w.check = [&](int i, bool done) {
                // The note is stored with a space before it, so attempt 3 is found as " m3".
                const QString note = QStringLiteral(" m%1").arg(i);
                QCOMPARE(calls.count(QStringLiteral("Mail"),
                                     {QStringLiteral("EscalationNotes = ?"), {note}}),
                         done ? 1 : 0);
                const QString onCall =
                    calls.first({kCallTable, {QStringLiteral("RecordID = ?"), {call}}})
                        .value("EscalationNote")
                        .toString();
                // An escalation writes both a Mail row and the note on the call. Together with the
                // count above this demands both or neither; after a failure the call still carries
                // an earlier note or none.
                QCOMPARE(onCall == note, done);
            };
        } else if (path == u"compact" || path == u"repair") {
            // Closed first, since the job works on the file itself; the check opens it again for
            // each attempt.
            calls.close();
            w.write = [&](int) {
                // The same name every time, so an attempt may meet the backup left by the one
                // before.
                const QString backup = env.path(QStringLiteral("backup.mdb"));
                if (path == u"compact")
                    compactFile(callsPath, backup, MaintenanceTarget::Calls);
                else
                    repairFile(callsPath, backup, MaintenanceTarget::Calls);
            };
            w.check = [&](int, bool) {
                // Done or not, the file holds every row.
                Database db = Database::open(callsPath);
                // One call was saved during set-up, and two second-level natures came with
                // addCallLists().
                QCOMPARE(db.count(kCallTable), 1);
                QCOMPARE(db.count(QStringLiteral("NatureLevel2")), 2);
            };
        } else {
            w.write = [&](int i) {
                // Emptied so that the last box looked at below belongs to this attempt.
                env.ws.boxes.clear();
                const QString target = env.path(QStringLiteral("new-%1.mdb").arg(i));
                if (createHelvara9Table(*env.ctx, target, {}, false) != CreationResult::Created) {
                    // Reported to the user, not only answered.
                    QVERIFY(!env.ws.boxes.isEmpty());
                    QCOMPARE(env.ws.boxes.last().title, QStringLiteral("Error Message"));
                    // A creation that fails answers with a result, so it is turned into the
                    // exception the loop expects. If one of the checks above fails, the lambda
                    // returns without throwing and the loop stops at currentTestFailed().
                    throw Error(err::EngineFailure, QStringLiteral("not created"));
                }
            };
            w.check = [&](int i, bool done) {
                const QString target = env.path(QStringLiteral("new-%1.mdb").arg(i));
                // A failed creation must not leave a file under the target's name.
                QCOMPARE(QFileInfo::exists(target), done);
                if (done)
                    QVERIFY(checkCallDatabase(target).accepted);
            };
        }

        int failures = 0;
        int n = 1;
        // Round n makes the n-th file operation fail, until a round ends without reaching it.
        // Attempts count separately, since a failed round uses two: n = 1 fails as attempt 0 and
        // is repeated as attempt 1, so n = 2 starts as attempt 2.
        for (int attempt = 0;; ++n) {
            vfs->arm(n, rc);
            bool done = true;
            try {
                w.write(attempt);
            } catch (const Error&) {
                done = false;
            }
            const bool fired = vfs->fired();
            // Taken away before the checks, which read the same files and would otherwise run into
            // a fault that is still waiting.
            vfs->disarm();
            if (QTest::currentTestFailed())
                return;
            // A write reported as done is there, one reported as failed left nothing.
            sound(callsPath);
            sound(kbPath);
            w.check(attempt, done);
            if (QTest::currentTestFailed()) {
                qWarning("operation %d, reported %s", n, done ? "done" : "failed");
                return;
            }
            if (!fired)
                break;  // past the path's last operation
            ++attempt;
            // A fault may fire and the write still be reported as done; the check above has then
            // already shown that the data is there, and no retry is needed.
            if (!done) {
                ++failures;
                // With the fault gone the same write goes through.
                try {
                    w.write(attempt);
                } catch (const Error& e) {
                    QFAIL(qPrintable(QStringLiteral("retry after operation %1 failed: %2 %3")
                                         .arg(n)
                                         .arg(e.number())
                                         .arg(e.message())));
                }
                w.check(attempt, true);
                ++attempt;
            }
            if (QTest::currentTestFailed())
                return;
            // Ends a path on which the fault would fire in every round.
            QVERIFY2(n < 5000, "the path never ran to its end");
        }
        // The last round did not reach its operation, so a loop that ends at n = 41 has gone
        // through 40.
        qInfo("%s: %d operations, %d reported failures", qPrintable(path), n - 1, failures);
        // Without this the test would pass with nothing tested if the fault never reached the
        // path's files.
        QVERIFY(failures > 0);
    }

    // No writable log anywhere: the box still comes, nothing else happens.
    void errorLogThatCannotBeWritten() {
        test::TestEnv env;
        // A folder under the log's own name keeps the file from being opened there.
        QVERIFY(QDir().mkpath(env.path("program/errlog.log")));
        QFile blocker(env.path("data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the data folder goes
        blocker.close();
        // Points below a plain file, so the folder for the other log cannot be made either.
        qputenv("XDG_DATA_HOME", env.path("data/sub").toLocal8Bit());
        env.ctx->errors.setLocator("Proc.X");
        env.ctx->errors.report(3026, "Disk full");
        // Done before the comparisons, since one that fails leaves the function and the variable
        // would stay set for later code.
        qunsetenv("XDG_DATA_HOME");
        // Exactly one box: the log that cannot be written does not bring up a second.
        QCOMPARE(env.ws.boxes.size(), 1);
        QVERIFY(env.ws.boxes[0].prompt.endsWith("Proc.X (3026)"));
    }
};

QTEST_GUILESS_MAIN(IoFaultTest)
#include "test_io_faults.moc"
