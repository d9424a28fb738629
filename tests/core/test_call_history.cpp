/*
 * Drives the ways of writing a call against real database files and reads back what the call's
 * history then holds. Apart from the locale set at the start, the tests share nothing: each builds
 * its own TestEnv and file. A test saves, closes, escalates or deletes with a stamp of time and
 * user, then reduces the history to text: road gives the sequence of actions, newestChanges the
 * values of the last one. Further tests bring in the conversion, the sample data, file
 * maintenance, a second workstation and the list model.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include "Old810Fixture.h"
#include "Peer.h"
#include "SampleCall.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "base/Error.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"
#include "data/DatabaseFiles.h"
#include "history/CallHistory.h"
#include "history/HistoryModel.h"
#include "history/HistoryRules.h"
#include "mail/Escalation.h"
#include "sample/SampleData.h"
#include "setup/Conversion810.h"

using namespace hv;

namespace {

const QString kHistory = QString::fromLatin1(table::CallHistory);
const QString kAnn = QStringLiteral("Ann Archer");
const QString kBob = QStringLiteral("Bob Baker");

// Gives a default Database when the table cannot be created. The new file holds no history table
// yet; the tests rely on that, and the first successful write of a call brings it.
Database newCallFile(test::TestEnv& env, const QString& name = QStringLiteral("calls.mdb")) {
    const QString path = env.path(name);
    if (createHelvara9Table(*env.ctx, path, {}, false) != CreationResult::Created)
        return {};
    return Database::open(path);
}

// One call's history as "action by who" lines, newest first.
QStringList road(const Database& db, qint64 call) {
    QStringList out;
    for (const HistoryEntry& e : callHistory(db, call))
        out << e.action + QStringLiteral(" by ") + e.who;
    return out;
}

// The changes of the newest entry, one "Caption: old → new" line each.
QString newestChanges(const Database& db, qint64 call) {
    // Goes through readCallHistory and shownChanges rather than callHistory, and gives an empty
    // text for a call without entries, so a comparison fails instead of first() being called on an
    // empty list.
    const QList<HistoryEntry> h = readCallHistory(db, call);
    return h.isEmpty() ? QString() : shownChanges(h.first().changes);
}

// The call must exist, because the result is unwrapped without a check; a test that expects no
// call asks loadCall itself.
CallForm loaded(const Database& db, qint64 call) {
    return loadCall(db, QString::fromLatin1(table::Helvara), call).value();
}

// A missing table counts as no rows: before the first recorded write there is nothing to count,
// and the tests need 0 there rather than an error.
qint64 historyRows(const Database& db) {
    return db.hasTable(kHistory) ? db.count(kHistory) : 0;
}

// The escalating user is fixed to Bob, which is why the escalation entries below read "escalated
// by Bob Baker"; only the call and the time vary.
mail::Escalation escalation(qint64 call, const QDateTime& when) {
    return {call,
            kBob,
            QStringLiteral("Carl Clark"),
            QStringLiteral("Internal Escalation"),
            QStringLiteral("Please look"),
            when};
}

}  // namespace

// Every write of a call leaves its entry in the call's history, in the same
// transaction; nothing else does.
class TestCallHistory : public QObject {
    Q_OBJECT

private slots:
    // The tests type and expect dates in the US English form, such as "Dec 16, 2026 3:30 PM", so
    // the result must not depend on the machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each write path, on a call opened by Ann: the action, the user and the
    // changed values it records.
    void everyWritePathRecordsItsChange_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("road");
        QTest::addColumn<QString>("changes");
        // The last element of each expected road: Ann opens the call before the path under test
        // runs, and roads are listed newest first.
        const QString opened = QStringLiteral("opened by ") + kAnn;
        QTest::newRow("new call") << "new" << QStringList{opened}
                                  << "Caller/Resource: (none) → Bob";
        QTest::newRow("modify") << "modify" << QStringList{"modified by " + kBob, opened}
                                << "Caller/Resource: Bob → Dora";
        QTest::newRow("update that closes")
            << "close" << QStringList{"closed by " + kBob, opened} << "Call Closed: No → Yes";
        QTest::newRow("update that reopens")
            << "reopen" << QStringList{"reopened by " + kBob, "closed by " + kBob, opened}
            << "Call Closed: Yes → No";
        // Saving ahead of an escalation counts as a plain update; the action "escalated" comes
        // from the escalation's own write, covered by the two cases after this one.
        QTest::newRow("update before escalation")
            << "before escalation" << QStringList{"updated by " + kBob, opened}
            << "Problem: Printer jams → Printer still jams";
        QTest::newRow("escalation by mail")
            << "escalate" << QStringList{"escalated by " + kBob, opened}
            << "Escalated To: (none) → Carl Clark";
        QTest::newRow("internal escalation")
            << "escalate internally" << QStringList{"escalated by " + kBob, opened}
            << "Escalated Type: (none) → Internal Escalation";
        QTest::newRow("delete") << "delete" << QStringList{"deleted by " + kBob, opened}
                                << "Caller/Resource: Bob → (none)";
    }
    // Opens the call as Ann, follows the one branch that path names as Bob, then compares the
    // road, the newest changes and the time. The path "new" matches no branch, so there the
    // opening itself is the newest entry.
    void everyWritePathRecordsItsChange() {
        QFETCH(QString, path);
        QFETCH(QStringList, road);
        QFETCH(QString, changes);
        test::TestEnv env;
        Database db = newCallFile(env);
        // An hour apart from the opening, so that the time of the newest entry shows which of the
        // two writes made it.
        const QDateTime later = env.now.addSecs(3600);
        const ChangeStamp bob(later, kBob);
        const qint64 n = saveHelvaraRecord(db, test::sampleCall("Bob"), {env.now, kAnn});
        CallForm f = loaded(db, n);
        if (path == u"modify") {
            f.caller = "Dora";
            QVERIFY(saveCall(db, n, f, CallWrite::Modify, bob));
        } else if (path == u"close" || path == u"reopen") {
            f.closed = true;
            f.closedBy = kBob;
            f.closedDate = "Dec 16, 2026 3:30 PM";
            QVERIFY(saveCall(db, n, f, CallWrite::UpdateSave, bob));
            if (path == u"reopen") {
                // Loaded again so that the reopening starts from the closed call as it was stored,
                // with whatever the closing save set in it.
                f = loaded(db, n);
                f.closed = false;
                QVERIFY(saveCall(db, n, f, CallWrite::UpdateSave, bob));
            }
        } else if (path == u"before escalation") {
            f.problem = "Printer still jams";
            QVERIFY(saveCall(db, n, f, CallWrite::UpdateBeforeEscalation, bob));
        } else if (path == u"escalate") {
            mail::recordEscalation(db, escalation(n, later));
        } else if (path == u"escalate internally") {
            mail::escalateInternally(db, escalation(n, later));
        } else if (path == u"delete") {
            QVERIFY(deleteCall(db, n, bob));
            // The call itself is gone from here on, yet its history is still read by its number
            // below.
            QVERIFY(!loadCall(db, QString::fromLatin1(table::Helvara), n));
        }
        // The fetched variable road hides the helper of that name, so the helper needs the leading
        // colons.
        QCOMPARE(::road(db, n), road);
        const QString shown = newestChanges(db, n);
        // Compares whole lines, not a part of the text, and lets other lines stand beside the
        // expected one: closing a call, for instance, sets the closing user and date as well as
        // the closed mark.
        QVERIFY2(shown.split(u'\n').contains(changes), qPrintable(shown));
        const QList<HistoryEntry> h = callHistory(db, n);
        // With two or more entries the newest one was written at the later time; a road of one
        // entry is the opening, stamped with env.now.
        QCOMPARE(h.first().when, road.size() > 1 ? later : env.now);
    }

    // The conversion and the sample data write calls too.
    void conversionAndSampleDataRecordOpenings() {
        test::TestEnv env;
        Database db = newCallFile(env);
        Record old = test::old810Call(QStringLiteral("HQ"));
        // The old record's number is kept by the conversion, which is why the history is asked for
        // call 41 and not for call 1.
        old.set("RecNum", 41);
        QCOMPARE(helvara8Export(*env.ctx, {old}, db.path(), {}), 1);
        QCOMPARE(::road(db, 41), QStringList{"opened by " + conversionAuthor()});

        Database calls = newCallFile(env, "sample.mdb");
        QCOMPARE(createHelvara9Table(*env.ctx, env.path("kb.mdb"), {}, true),
                 CreationResult::Created);
        Database kb = Database::open(env.path("kb.mdb"));
        const SampleCounts counts = fillSampleData(calls, kb, {40, 7, 10});
        qint64 closed = 0, escalated = 0;
        // The sample calls are numbered from 1 to 40 in a fresh file, so the loop can go by
        // number.
        for (qint64 n = 1; n <= 40; ++n) {
            const QStringList r = ::road(calls, n);
            QVERIFY(r.last().startsWith("opened by "));
            // A call counts as closed only when closing is its newest entry, while escalations are
            // counted wherever they stand in the road and may add more than one per call. Both
            // sums must agree with what fillSampleData reports.
            closed += r.first().startsWith("closed by ");
            escalated += r.filter("escalated by ").size();
        }
        QCOMPARE(closed, counts.calls - counts.open);
        QCOMPARE(escalated, counts.escalated);
    }

    // A write the file refuses leaves no entry, an entry that cannot be added
    // leaves the call as it was, and a write that finds no call or changes
    // nothing tells nothing.
    void aFailedOrEmptyWriteLeavesNoEntry() {
        test::TestEnv env;
        Database db = newCallFile(env);
        // A call without a caller is refused. The count after it is 0 whether or not the history
        // table was created on the way.
        QVERIFY_THROWS_EXCEPTION(Error, saveHelvaraRecord(db, test::sampleCall(""), env.now));
        QCOMPARE(historyRows(db), 0);

        const qint64 n = saveHelvaraRecord(db, test::sampleCall("Bob"), env.now);
        CallForm f = loaded(db, n);
        f.caller = QString(300, u'x');  // longer than the column takes: 3163
        QVERIFY_THROWS_EXCEPTION(Error, saveCall(db, n, f, CallWrite::Modify, env.now));
        QCOMPARE(historyRows(db), 1);
        // No call has the number n + 1. The form still carries the overlong caller, but the save
        // reports false instead of throwing, as there is no row to write it to.
        QVERIFY(!saveCall(db, n + 1, f, CallWrite::Modify, env.now));
        QVERIFY(!deleteCall(db, n + 1, env.now));
        mail::recordEscalation(db, escalation(n + 1, env.now));
        QCOMPARE(historyRows(db), 1);
        // The same values again, later: the completed and follow-up dates an
        // open call gets from every save are no change of their own.
        f = loaded(db, n);
        QVERIFY(saveCall(db, n, f, CallWrite::Modify, env.now));
        // Counted after the first unchanged save, so the test makes no claim about that one; only
        // the two later saves must leave the count alone.
        const qint64 entries = historyRows(db);
        QVERIFY(saveCall(db, n, loaded(db, n), CallWrite::Modify, env.now.addDays(1)));
        QVERIFY(saveCall(db, n, loaded(db, n), CallWrite::UpdateSave, env.now.addDays(2)));
        QCOMPARE(historyRows(db), entries);
        // Shows that the unchanged saves did reach the file: the completed date moved on to the
        // day of the last save, though no entry tells of it.
        QCOMPARE(db.first({QString::fromLatin1(table::Helvara), {"RecordID = ?", {n}}})
                     .value("CompletedDate")
                     .toDateTime(),
                 env.now.addDays(2));

        // A history table that refuses the entry: the call keeps its values.
        db.dropTable(kHistory);
        // The replacement has the single column RecordID, so an entry with its action, user and
        // time cannot be inserted, and the table's presence keeps it from being created anew.
        db.createTable({kHistory, {{QStringLiteral("RecordID")}}});
        f.caller = "Dora";
        QVERIFY_THROWS_EXCEPTION(Error, saveCall(db, n, f, CallWrite::Modify, env.now));
        // The deletion must be undone along with its failed entry; the next line can load the call
        // only if it is still there.
        QVERIFY_THROWS_EXCEPTION(Error, deleteCall(db, n, env.now));
        QCOMPARE(loaded(db, n).caller, QStringLiteral("Bob"));
        QVERIFY_THROWS_EXCEPTION(Error, saveHelvaraRecord(db, test::sampleCall("Eve"), env.now));
        // The call for Eve was refused together with its opening entry, so Bob's call is still the
        // only row.
        QCOMPARE(db.count(QString::fromLatin1(table::Helvara)), 1);
    }

    // An older file gets the table and its index from the first open and
    // keeps opening; the window's question is a seek on that index.
    void olderFilesGetTheTableWhenOpened() {
        test::TestEnv env;
        Database db = newCallFile(env);
        // Makes sure the file starts as an older one would, without the table; otherwise the check
        // after loadDatabase would prove nothing.
        QVERIFY(!db.hasTable(kHistory));
        env.ctx->settings[cell::HelvaraDatabase] = db.path();
        QCOMPARE(createHelvara9Table(*env.ctx, env.path("kb.mdb"), {}, true),
                 CreationResult::Created);
        env.ctx->settings[cell::KnowledgeBaseDatabase] = env.path("kb.mdb");
        loadDatabase(*env.ctx);
        // Adding the table to an older file must not bring up a message box.
        QVERIFY(env.ws.boxes.isEmpty());
        QVERIFY(env.ctx->db.calls.hasTable(kHistory));
        QVERIFY(env.ctx->db.calls.hasSpeedIndexes());
        loadDatabase(*env.ctx);  // a second open changes nothing
        QVERIFY(env.ws.boxes.isEmpty());

        // A second, named connection straight to the SQLite file, since the query plan is asked
        // for in SQLite's own words.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "plan");
        raw.setDatabaseName(db.path());
        QVERIFY(raw.open());
        {
            // The query lives in a block of its own because it must be destroyed before the
            // connection is removed below.
            QSqlQuery plan(raw);
            QVERIFY(
                plan.exec("EXPLAIN QUERY PLAN SELECT * FROM CallHistory WHERE RecordID = 5 "
                          "ORDER BY HistoryID DESC"));
            QString steps;
            // Column 3 of each EXPLAIN QUERY PLAN row is the readable detail, the text that names
            // the index in use.
            while (plan.next())
                steps += plan.value(3).toString() + u'\n';
            QVERIFY2(steps.contains("USING INDEX hvx_CallHistory_RecordID"), qPrintable(steps));
        }
        raw.close();
        // Drops the last handle to the connection; Qt warns when removeDatabase is called while
        // one is still held.
        raw = {};
        QSqlDatabase::removeDatabase("plan");
    }

    // Compaction and repair keep the history as it is.
    void maintenanceKeepsTheHistory() {
        test::TestEnv env;
        Database db = newCallFile(env);
        const qint64 n = saveHelvaraRecord(db, test::sampleCall("Bob"), {env.now, kAnn});
        // Deleting the call leaves two entries with the same time, so maintenance also has to keep
        // an order that the times alone do not give.
        QVERIFY(deleteCall(db, n, {env.now, kBob}));
        const QStringList before = road(db, n);
        // Closed first, since compaction and repair work on the file by its path and not through
        // this connection.
        db.close();
        const QString path = env.path("calls.mdb");
        compactFile(path, env.path("HV9BACKUP.MDB"), MaintenanceTarget::Calls);
        // Removing the backup proves that compaction made one and frees the name, which the repair
        // uses again.
        QVERIFY(QFile::remove(env.path("HV9BACKUP.MDB")));
        QVERIFY(repairFile(path, env.path("HV9BACKUP.MDB"), MaintenanceTarget::Calls).isEmpty());
        QCOMPARE(road(Database::open(path), n), before);
    }

    // Two workstations change one call: each change is there with its user,
    // in the order they were committed.
    void twoWorkstationsChangingOneCall() {
        test::TestEnv env;
        Database db = newCallFile(env);
        const qint64 n = saveHelvaraRecord(db, test::sampleCall("Bob"), {env.now, kAnn});
        CallForm f = loaded(db, n);
        f.comments = "First look";
        QVERIFY(saveCall(db, n, f, CallWrite::UpdateSave, {env.now.addSecs(60), kAnn}));
        // The peer gets the path of the file, not this connection, and writes its change between
        // Ann's two saves.
        QVERIFY(
            test::Peer::runs({"update-call", db.path(), QString::number(n), kBob, "Second look"}));
        // Loaded again to take in Bob's comment; saving the earlier form would put "First look"
        // back over it.
        f = loaded(db, n);
        QCOMPARE(f.comments, QStringLiteral("Second look"));
        f.closed = true;
        f.closedBy = kAnn;
        f.closedDate = "Dec 16, 2026 4:00 PM";
        QVERIFY(saveCall(db, n, f, CallWrite::UpdateSave, {env.now.addSecs(120), kAnn}));
        QCOMPARE(road(db, n), (QStringList{"closed by " + kAnn, "updated by " + kBob,
                                           "updated by " + kAnn, "opened by " + kAnn}));
        // Index 1 is Bob's entry, as Ann's closing is newer. Its old value must be what Ann had
        // saved just before, not what the call was opened with.
        QVERIFY(callHistory(db, n)[1].changes.size() >= 1);
        QVERIFY(shownChanges(callHistory(db, n)[1].changes)
                    .contains(QStringLiteral("Comments: First look → Second look")));
    }

    // The window's list: newest first, readable values.
    void theModelShowsTheRoadNewestFirst() {
        test::TestEnv env;
        Database db = newCallFile(env);
        const qint64 n = saveHelvaraRecord(db, test::sampleCall("Bob"), {env.now, kAnn});
        CallForm f = loaded(db, n);
        f.priority = priority::High;
        QVERIFY(saveCall(db, n, f, CallWrite::Modify, {env.now.addDays(1), kBob}));
        HistoryModel model;
        model.load(db, n);
        QCOMPARE(model.rowCount(), 2);
        // One day after env.now, which stands at Dec 16, 2026 2:30 PM.
        QCOMPARE(model.index(0, HistoryModel::When).data().toString(),
                 QStringLiteral("Dec 17, 2026 2:30 PM"));
        QCOMPARE(model.index(0, HistoryModel::Who).data().toString(), kBob);
        QCOMPARE(model.index(0, HistoryModel::What).data().toString(), QStringLiteral("modified"));
        QVERIFY(model.index(0, HistoryModel::Changes)
                    .data()
                    .toString()
                    .contains(QStringLiteral("Call Priority: Medium → High")));
        QCOMPARE(model.index(1, HistoryModel::What).data().toString(), QStringLiteral("opened"));
        QVERIFY(model.index(1, HistoryModel::Changes)
                    .data()
                    .toString()
                    .contains(QStringLiteral("Opened Date: (none) → Dec 16, 2026")));
        // The opening shows what the call was opened with, before the change.
        QVERIFY(model.index(1, HistoryModel::Changes)
                    .data()
                    .toString()
                    .contains(QStringLiteral("Call Priority: (none) → Medium")));
        // but not the completed date an open call is stamped with at each save.
        QVERIFY(!model.index(1, HistoryModel::Changes)
                     .data()
                     .toString()
                     .contains(QStringLiteral("Completed")));
        // A deleted call's opening comes from the values its deletion kept.
        QVERIFY(deleteCall(db, n, env.now.addDays(2)));
        // Loading again replaces the rows: the two from before and the deletion make 3, where
        // appending would give 5. The opening has moved from row 1 to row 2.
        model.load(db, n);
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(model.index(2, HistoryModel::Changes)
                    .data()
                    .toString()
                    .contains(QStringLiteral("Caller/Resource: (none) → Bob")));
        // The deletion keeps the call's values, but its number is not listed among the changes
        // shown.
        QVERIFY(!model.index(0, HistoryModel::Changes).data().toString().contains("RecordID"));
    }
};

// Runs without a GUI application. The include after it is needed because a class with Q_OBJECT is
// defined in this .cpp itself.
QTEST_GUILESS_MAIN(TestCallHistory)
#include "test_call_history.moc"
