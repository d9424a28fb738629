/*
 * Saves calls to a database file built from the call table layout, then reads the rows back with
 * plain queries, so the checks see what the columns hold and not what the form held. A CallForm
 * goes into a row through saveHelvaraRecord or saveCall and comes back through loadCall or
 * callFormFromRecord. No rows pass from one test to another, because each creates its own database
 * inside a new TestEnv. A second process plays the other workstation where a delete and a save
 * meet, and the last test fills the small tables behind the screen lists.
 */
#include <QtTest>

#include "Peer.h"
#include "TestEnv.h"
#include "base/Error.h"
#include "calls/CallForm.h"
#include "calls/CallLists.h"
#include "calls/CallWrite.h"
#include "data/Schema.h"

using namespace hv;

namespace {

// A time stored without a date reads back on this day, so 2:30 PM is expected as 1899-12-30 14:30.
const QDate kZero(1899, 12, 30);

// A table is created before its indexes, since an index can only be put on a table that exists.
Database callDatabase(const QString& path) {
    Database db = Database::create(path);
    for (const LayoutTable& t : callDatabaseLayout()) {
        db.createTable(t.table);
        for (const IndexDef& i : t.indexes)
            db.createIndex(t.table.name, i);
    }
    return db;
}

// A call that saves without an error, so a test expecting a refusal changes only the fields it is
// about. It has no contact, and its time keeps trailing blanks that the save has to accept.
CallForm openCall() {
    CallForm f;
    f.openDate = "Dec. 16, 2026";
    f.openTime = "2:30 PM      ";
    f.openedBy = "Ann Smith";
    f.caller = "Bob";
    f.nature = "Hardware";
    f.subNature = "Printer";
    f.primary = "Head Office";
    f.secondary = "Floor 2";
    f.priority = priority::High;
    f.problem = "Paper jam";
    f.days = f.hours = f.minutes = "0";
    return f;
}

Record rowOf(const Database& db, qint64 number) {
    return db.first({QString::fromLatin1(table::Helvara), {"RecordID = ?", {number}}});
}

}  // namespace

// Calls written to and read from a real call database, and the lists the
// call screens fill from it.
class TestCallStore : public QObject {
    Q_OBJECT

private slots:
    // Pins the process-wide default locale, so that code relying on it treats "Dec." and "PM"
    // alike under any regional settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void newCallIsAddedAndNumbered() {
        test::TestEnv env;
        Database db = callDatabase(env.path("calls.hv9"));
        const QDateTime saved(QDate(2026, 12, 16), QTime(14, 31, 5));

        // The same form saved twice gives two rows numbered 1 and 2: the save does not look for
        // duplicates.
        QCOMPARE(saveHelvaraRecord(db, openCall(), saved), 1);
        QCOMPARE(saveHelvaraRecord(db, openCall(), saved), 2);
        const Record row = rowOf(db, 2);
        QVERIFY(row.isNull("ContactID"));  // no contact: stays Null
        // The typed date and time go to separate columns, the date at midnight and the time on day
        // zero.
        QCOMPARE(row.value("ReceivedDate").toDateTime(),
                 QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
        QCOMPARE(row.value("ReceivedTime").toDateTime(), QDateTime(kZero, QTime(14, 30)));
        // An open call's completed columns hold the moment of the save.
        QCOMPARE(row.value("CompletedDate").toDateTime(), saved);
        QCOMPARE(row.value("CompletedTime").toDateTime(), saved);
        QCOMPARE(row.value("Resolved").toBool(), false);
        QCOMPARE(row.value("Priority").toInt(), 0);
        // Columns that a new call does not set stay Null instead of becoming empty text.
        QVERIFY(row.isNull("EscalationBy"));
        QVERIFY(row.isNull("BottomLevel"));
    }

    // The rows vary three fields of a closed call and name the error number expected. The call has
    // to be closed, because the closing texts of an open call are not read.
    void refusedNewCallStoresNothing_data() {
        QTest::addColumn<QString>("closedDate");
        QTest::addColumn<QString>("closer");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<int>("number");
        QTest::newRow("closed date unreadable") << "someday"
                                                << "Cid"
                                                << "0" << err::TypeConversion;
        QTest::newRow("closed date empty") << ""
                                           << "Cid"
                                           << "0" << err::TypeConversion;
        // 99999 is above 32767, the largest value of a signed 16-bit number.
        QTest::newRow("time beyond 16 bits") << "Dec. 16, 2026 3:00 PM"
                                             << "Cid"
                                             << "99999" << err::NumericOverflow;
        // The 256 characters are refused, not cut to fit.
        QTest::newRow("closer longer than its column")
            << "Dec. 16, 2026 3:00 PM" << QString(256, 'x') << "0" << err::FieldTooSmall;
    }
    void refusedNewCallStoresNothing() {
        QFETCH(QString, closedDate);
        QFETCH(QString, closer);
        QFETCH(QString, minutes);
        QFETCH(int, number);
        test::TestEnv env;
        Database db = callDatabase(env.path("calls.hv9"));
        CallForm f = openCall();
        f.closed = true;
        f.closedDate = closedDate;
        f.closedBy = closer;
        f.minutes = minutes;
        // QFAIL returns from the test function, so a save that wrongly succeeds ends the case
        // here. Only hv::Error is caught, and its number tells a conversion failure from an
        // overflow or a text too long.
        try {
            saveHelvaraRecord(db, f, env.now);
            QFAIL("row stored");
        } catch (const Error& e) {
            QCOMPARE(e.number(), number);
        }
        // The failed save must not leave a partly filled row behind.
        QCOMPARE(db.count(table::Helvara), 0);
    }

    // Takes one row through closing, re-opening, modifying and deletion. Each stage starts from
    // what the one before it stored, so their order matters.
    void modifyAndUpdateRewriteTheRow() {
        test::TestEnv env;
        Database db = callDatabase(env.path("calls.hv9"));
        const qint64 n = saveHelvaraRecord(db, openCall(), env.now);
        // The escalation columns are set directly in the table, because saving a new call leaves
        // them Null. The trailing blank in "Dan " shows later that the saves did not rewrite that
        // column.
        db.update(table::Helvara, {"RecordID = ?", {n}},
                  {{"EscalationTo", "Dan "},
                   {"EscalationBy", "Eve"},
                   {"EscalationType", "Mailbox"},
                   {"EscalationDate", "Dec 17, 2026"},
                   {"EscalationTime", "9:00 AM"}});

        QVERIFY(!loadCall(db, table::Helvara, n + 1));
        // Loaded, closed and saved on the update screen without other changes.
        CallForm f = *loadCall(db, table::Helvara, n);
        QCOMPARE(f.openTime, QStringLiteral("2:30 PM"));
        QCOMPARE(f.priority, std::optional<int>(priority::High));
        // Loading joins the two escalation columns into one text with a blank between them.
        QCOMPARE(f.escalationDateTime, QStringLiteral("Dec 17, 2026 9:00 AM"));
        f.closed = true;
        f.closedDate = "Dec. 18, 2026 10:15 AM";
        f.closedBy = "Cid";
        QVERIFY(saveCall(db, n, f, CallWrite::UpdateSave, env.now));
        Record row = rowOf(db, n);
        QCOMPARE(row.value("Resolved").toBool(), true);
        // The closing text "Dec. 18, 2026 10:15 AM" is split: the date goes in at midnight, the
        // time on day zero. The save's own moment is not used for a closed call.
        QCOMPARE(row.value("CompletedDate").toDateTime(),
                 QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
        QCOMPARE(row.value("CompletedTime").toDateTime(), QDateTime(kZero, QTime(10, 15)));
        QCOMPARE(row.value("CompletedBy").toString(), QStringLiteral("Cid"));
        QCOMPARE(row.value("Priority").toInt(), 0);  // High stays High
        // The new call left ContactID Null; loading turns that into -1, and the update writes the
        // -1.
        QCOMPARE(row.value("ContactID").toInt(), -1);
        QCOMPARE(row.value("EscalationTo").toString(), QStringLiteral("Dan "));  // never written
        QCOMPARE(row.value("EscalationDate").toString(), QStringLiteral("Dec 17, 2026"));

        // Re-opened on the update screen: the closer stays, the moment is the save's.
        f = callFormFromRecord(row);
        f.closed = false;
        const QDateTime later(QDate(2026, 12, 19), QTime(8, 0));
        QVERIFY(saveCall(db, n, f, CallWrite::UpdateSave, later));
        row = rowOf(db, n);
        QCOMPARE(row.value("CompletedBy").toString(), QStringLiteral("Cid"));
        QCOMPARE(row.value("CompletedDate").toDateTime(), later);

        // Modify re-opens too and empties the closer.
        f = callFormFromRecord(row);
        f.caller = "Bobby";
        QVERIFY(saveCall(db, n, f, CallWrite::Modify, later));
        row = rowOf(db, n);
        QCOMPARE(row.value("Caller").toString(), QStringLiteral("Bobby"));
        QCOMPARE(row.value("CompletedBy").toString(), QString(""));
        // Modify writes the opener as well, so the value loaded from the row has to survive the
        // round trip.
        QCOMPARE(row.value("ReceivedBy").toString(), QStringLiteral("Ann Smith"));

        // A row deleted meanwhile: nothing is written, nothing is added.
        db.remove(table::Helvara, {"RecordID = ?", {n}});
        QVERIFY(!saveCall(db, n, f, CallWrite::Modify, later));
        QCOMPARE(db.count(table::Helvara), 0);
    }

    // Another workstation deletes the call between this save's look at the
    // row and its write: the save reports the row gone.
    void callDeletedElsewhereDuringTheSave() {
        test::TestEnv env;
        Database db = callDatabase(env.path("calls.hv9"));
        const qint64 n = saveHelvaraRecord(db, openCall(), env.now);
        // The peer's delete is not committed until a while after "ready": a
        // look at the table still finds the row, a write waits for the commit.
        test::Peer peer(
            {"delete-held", db.path(), "Helvara", "RecordID", QString::number(n), "2000"});
        // The save may start only once the delete is under way; an earlier save would still find
        // and write the row.
        QVERIFY(peer.waitFor("ready").contains("ready"));
        CallForm f = openCall();
        f.caller = "Bobby";
        // The earlier look found the row, so the false result has to come from the write itself.
        QVERIFY(!saveCall(db, n, f, CallWrite::Modify, env.now));
        // The peer has to end first, so that the count sees its committed delete.
        QVERIFY(peer.finishedWell());
        QCOMPARE(db.count(table::Helvara), 0);
    }

    void listsAndCascades() {
        test::TestEnv env;
        Database db = callDatabase(env.path("calls.hv9"));
        QVERIFY(userList(db).isEmpty());  // empty tables: empty lists, no failure
        QVERIFY(natureList(db).isEmpty());
        QVERIFY(subNatureList(db, "Hardware").isEmpty());

        // Inserted out of alphabetical order, so a sorted list would start with "adam Ant" and
        // fail the comparison.
        for (const char* name : {"Zoe Zed", "adam Ant", "Bea Bee"})
            db.insert(table::Users, {{"UserName", QString(name).left(3)}, {"Full Name", name}});
        QCOMPARE(userList(db), (QStringList{"Zoe Zed", "adam Ant", "Bea Bee"}));  // table order

        // Two natures differ only in case. Both are listed, but a lookup by name ignores case and
        // takes the first, so the second one's sub-natures are never reached.
        const qint64 hw = db.insert(table::NatureLevel1, {{"Nature", "Hardware"}});
        const qint64 hw2 = db.insert(table::NatureLevel1, {{"Nature", "HARDWARE"}});
        const qint64 a = db.insert(table::NatureLevel1, {{"Nature", "A"}});
        db.insert(table::NatureLevel1, {{"Nature", "software"}});
        // A case-sensitive order would put "HARDWARE" before "Hardware".
        QCOMPARE(natureList(db), (QStringList{"A", "Hardware", "HARDWARE", "software"}));
        // RecordID in this table holds the key of the parent nature, not a number of the row's
        // own.
        auto sub = [&](qint64 key, const char* name) {
            db.insert(table::NatureLevel2, {{"RecordID", key}, {"Nature2", name}});
        };
        sub(hw, "Printer");
        sub(hw, "monitor");
        sub(hw2, "Shadowed");
        sub(a, "Under A");
        // No nature has key 0; this row makes the fallback visible when a name is not looked up or
        // not found.
        sub(0, "Under key 0");

        QCOMPARE(natureKey(db, "hardware"), hw);
        // "monitor" comes before "Printer" because case is ignored here too; "Shadowed" is missing
        // under either spelling.
        QCOMPARE(subNatureList(db, "Hardware"), (QStringList{"monitor", "Printer"}));
        QCOMPARE(subNatureList(db, "HARDWARE"), (QStringList{"monitor", "Printer"}));
        QCOMPARE(subNatureList(db, "A"), QStringList{"Under key 0"});  // one character: key 0
        QCOMPARE(subNatureList(db, "Gone"), QStringList{"Under key 0"});

        const qint64 hq = db.insert(table::TopLevel, {{"Name", "Head Office"}, {"Default", false}});
        db.insert(table::TopLevel, {{"Name", "Branch"}, {"Default", false}});
        db.insert(table::MiddleLevel, {{"Name", "Floor 2"}, {"P-Num", hq}, {"Default", false}});
        db.insert(table::MiddleLevel, {{"Name", "Floor 1"}, {"P-Num", hq}, {"Default", false}});
        // hq + 1 is the number of "Branch", inserted right after the head office, so "Lobby" must
        // stay out of the head office's list.
        db.insert(table::MiddleLevel, {{"Name", "Lobby"}, {"P-Num", hq + 1}, {"Default", false}});
        QCOMPARE(primaryLocationList(db), (QStringList{"Branch", "Head Office"}));
        QCOMPARE(primaryLocationKey(db, "head office"), hq);
        QCOMPARE(secondaryLocationList(db, "Head Office"), (QStringList{"Floor 1", "Floor 2"}));
        // "B" is only the start of "Branch" and does not bring up its "Lobby"; no row here has
        // parent 0 either.
        QVERIFY(secondaryLocationList(db, "B").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCallStore)
#include "test_call_store.moc"
