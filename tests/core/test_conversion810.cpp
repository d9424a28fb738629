/*
 * Converts small old-format call, nature and knowledge-base files, built on the spot, and checks
 * both the new databases and what the user is told. Two tests work on the mapping functions alone,
 * with no files: one on location lists, one on single records. The others create old files in a
 * temporary environment, run a whole conversion into a new file there, then open that file and
 * compare its rows. Message boxes are caught by the environment, so a test can queue an answer
 * beforehand and read titles and prompts afterwards. Progress goes to a recorder that must outlive
 * the conversion it watches.
 */
#include <QtTest>

#include "Old810Fixture.h"
#include "TestEnv.h"
#include "data/Database.h"
#include "setup/Conversion810.h"

using namespace hv;

namespace {

// Records the phases and checks that no phase overruns its maximum.
struct Bar {
    // phases and maxima grow together, so the same index in both describes one phase.
    QStringList phases;
    QList<int> maxima;
    // Steps counted in the current phase; each new phase sets it back to 0, so an overrun is
    // measured against that phase's own maximum.
    int value = 0;
    int overruns = 0;
    // Returns two callbacks, one that starts a phase and one that counts a step. Both capture
    // this, so the Bar must stay where it is and alive until the conversion returns.
    ConversionProgress progress() {
        return {[this](const QString& text, int max) {
                    phases << text;
                    maxima << max;
                    value = 0;
                },
                [this] {
                    // With a maximum of 3 the steps 1 to 3 pass and the fourth counts as an
                    // overrun. A phase must have been started first, as last() needs a non-empty
                    // list. Stopping short of the maximum is not recorded.
                    if (++value > maxima.last())
                        ++overruns;
                }};
    }
};

// An empty order leaves the sequence to the database, so callers that index into the result by a
// column's value pass that column.
QList<Record> rows(const Database& db, const char* table, const QString& order = {}) {
    return db.select({QString::fromLatin1(table), {}, order});
}

}  // namespace

// Qt Test runs each private slot as one test. The class has no data members, so no test depends on
// what another one left behind.
class TestConversion810 : public QObject {
    Q_OBJECT
private slots:
    // Names are matched without regard to case or outer blanks, and the first spelling met is the
    // one kept: "SALES " and "  sales" both fall under "Sales". A blank or null division gives no
    // entry at all, and "B" with a null branch adds no secondary.
    void locationListsKeepFirstFormOrderAndNumbers() {
        const LocationLists lists = buildLocationLists({
            {QStringLiteral("Sales"), QStringLiteral("East")},
            {QStringLiteral("SALES "), QStringLiteral("east")},
            {QStringLiteral("  sales"), QStringLiteral("West")},
            {QStringLiteral("A"), QStringLiteral("x")},
            {QStringLiteral("B"), QStringLiteral("y")},
            {QStringLiteral("a"), QStringLiteral("X ")},
            {QStringLiteral("   "), QStringLiteral("z")},
            {QStringLiteral("B"), QVariant()},
            {QVariant(), QVariant()},
        });
        QCOMPARE(lists.primaries, QStringList({"Sales", "A", "B"}));
        // Checked before the loop, which indexes the list by the expected entries and would run
        // past the end of a shorter one.
        QCOMPARE(lists.secondaries.size(), 4);
        // Each tuple is division, branch, primary number, own number. The own number runs on
        // across primaries and does not restart: B/y is 3 although it is the only branch of B. A
        // secondary keeps its own row's spelling of the division, hence "  sales" for West.
        const QList<std::tuple<QString, QString, int, int>> expected = {
            {"Sales", "East", 0, 0}, {"  sales", "West", 0, 1}, {"A", "x", 1, 2}, {"B", "y", 2, 3}};
        for (int i = 0; i < expected.size(); ++i) {
            const SecondaryLocation& s = lists.secondaries[i];
            QVERIFY2(std::tuple(s.division, s.branch, s.primaryNumber, s.number) == expected[i],
                     qPrintable(s.division + '/' + s.branch));
        }
    }

    // One old record goes through both mappings, chosen by the flag: false gives a call, true a
    // knowledge-base entry. They differ in Priority (2 against 1) and in the old person who ends
    // up in EscalationBy.
    void mappingOfCallsAndKnowledgeBaseEntries() {
        Record old = test::old810Call(QStringLiteral("HQ"));
        old.set("RecNum", 41);
        old.set("FwdTo", "Carl Tech");
        old.set("FwdDate", QDate(1998, 3, 5));
        old.set("FwdTime", QTime(14, 7));
        old.set("ResolvedTime", QDateTime(QDate(1998, 3, 6), QTime(16, 45, 30)));

        const Record call = convertedCall(old, false);
        QCOMPARE(call.value("RecordID").toInt(), 41);
        QCOMPARE(call.value("Priority").toInt(), 2);
        QCOMPARE(call.text("EscalationTo"), QStringLiteral("Carl Tech"));
        QCOMPARE(call.text("EscalationBy"), QStringLiteral("Ann Caller"));
        QCOMPARE(call.text("EscalationType"), QStringLiteral("MS Mail"));
        // Forward date and time become display text, so 14:07 is expected as "2:07 PM", not as a
        // time value.
        QCOMPARE(call.text("EscalationDate"), QStringLiteral("Mar 5, 1998"));
        QCOMPARE(call.text("EscalationTime"), QStringLiteral("2:07 PM"));
        // The one old timestamp is split in two. The time part sits on 30 December 1899, the zero
        // day of Access dates, and loses its seconds: 16:45:30 becomes 16:45. The date part keeps
        // its day at midnight.
        QCOMPARE(call.value("CompletedTime").toDateTime(),
                 QDateTime(QDate(1899, 12, 30), QTime(16, 45)));
        QCOMPARE(call.value("CompletedDate").toDateTime(),
                 QDateTime(QDate(1998, 3, 6), QTime(0, 0)));

        const Record kb = convertedCall(old, true);
        QCOMPARE(kb.value("Priority").toInt(), 1);
        QCOMPARE(kb.text("EscalationBy"), QStringLiteral("Bob Desk"));
        QCOMPARE(kb.text("EscalationType"), QStringLiteral("MS Mail"));

        // Three characters are not a forward: the call carries no escalation,
        // the knowledge-base entry still carries "FwdTo".
        old.set("FwdTo", "Al ");
        // The blank counts towards the three characters here and survives unchanged in the entry
        // below, where EscalationBy is null all the same.
        QVERIFY(convertedCall(old, false).isNull("EscalationTo"));
        QVERIFY(convertedCall(old, false).isNull("EscalationType"));
        QCOMPARE(convertedCall(old, true).text("EscalationTo"), QStringLiteral("Al "));
        QVERIFY(convertedCall(old, true).isNull("EscalationBy"));
        old.set("ResolvedTime", QVariant());
        QVERIFY(convertedCall(old, false).isNull("CompletedDate"));
    }

    // The second call repeats the first one's location in other case and with a blank, so three
    // calls must yield two primaries and two secondaries.
    void callDataConvertedWithLocationsNaturesAndPhases() {
        test::TestEnv env;
        Record first = test::old810Call(QStringLiteral("Plant"), QStringLiteral("Dock"));
        first.set("RecNum", 7);
        first.set("FwdTo", "Dana Support");
        Record second = test::old810Call(QStringLiteral("PLANT "), QStringLiteral("dock"));
        second.set("RecNum", 12);
        Record third = test::old810Call(QStringLiteral("Office"), QStringLiteral("Desk"));
        third.set("RecNum", 30);
        test::makeOld810Calls(env.path("old.mdb"), {first, second, third});
        test::makeOld810Natures(env.path("nature.mdb"), {"Printing", "Network"});

        Bar bar;
        QCOMPARE(convertCallData(*env.ctx, env.path("old.mdb"), env.path("nature.mdb"),
                                 env.path("new.mdb"), bar.progress()),
                 ConversionResult::Done);
        QCOMPARE(
            bar.phases,
            QStringList({"Converting Primary Location Data",
                         "Verifying Primary and Secondary Relationship",
                         "Converting Secondary Location Data", "Creating Helvara Database",
                         "Exporting Helvara 8.10 Data", "Exporting Nature of Call 8.10 Data"}));
        // Read by position against the phases above: 64 belongs to creating the database, 2 to
        // exporting the natures.
        QCOMPARE(bar.maxima, QList<int>({8, 8, 3, 64, 5, 2}));
        QCOMPARE(bar.overruns, 0);
        // A conversion without trouble asks and reports nothing.
        QVERIFY(env.ws.boxes.isEmpty());

        const Database db = Database::open(env.path("new.mdb"));
        const QList<Record> calls = rows(db, "Helvara");
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].value("RecordID").toInt(), 7);
        QCOMPARE(calls[1].value("RecordID").toInt(), 12);
        QCOMPARE(calls[2].value("RecordID").toInt(), 30);
        QCOMPARE(calls[0].text("EscalationType"), QStringLiteral("MS Mail"));
        QCOMPARE(calls[0].text("EscalationTo"), QStringLiteral("Dana Support"));
        QCOMPARE(calls[2].value("Priority").toInt(), 2);
        // New calls go on numbering after the kept ones.
        Database writable = Database::open(env.path("new.mdb"));
        // The mapping copies the old number into RecordID. Clearing it makes the table assign one,
        // and with 30 the highest kept number the insert must answer 31.
        Record next = convertedCall(test::old810Call("Plant"), false);
        next.set("RecordID", QVariant());
        QCOMPARE(writable.insert("Helvara", next), 31);

        // The column name holds a hyphen, so it has to be quoted in the order clause; bare, SQL
        // would read it as a subtraction.
        const QList<Record> top = rows(db, "TopLevel", "\"P-Num\"");
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0].text("Name"), QStringLiteral("Plant"));
        QCOMPARE(top[0].value("P-Num").toInt(), 0);
        QCOMPARE(top[1].text("Name"), QStringLiteral("Office"));
        const QList<Record> middle = rows(db, "MiddleLevel", "\"S-Num\"");
        QCOMPARE(middle.size(), 2);
        // Office/Desk comes from the third call, yet both its numbers are 1: they count distinct
        // locations from 0, not calls.
        QCOMPARE(middle[1].text("Name"), QStringLiteral("Desk"));
        QCOMPARE(middle[1].value("P-Num").toInt(), 1);
        QCOMPARE(middle[1].value("S-Num").toInt(), 1);
        QCOMPARE(middle[1].value("Default").toBool(), false);
        const QList<Record> natures = rows(db, "NatureLevel1");
        QCOMPARE(natures.size(), 2);
        QCOMPARE(natures[1].text("Nature"), QStringLiteral("Network"));
        QVERIFY(db.isEmpty("NatureLevel2"));
    }

    // The bad record lies in the middle, which tells apart a stop from a skip: the valid third
    // call must not be converted either, giving 1 of 3 and 2 left.
    void aCallMissingARequiredValueEndsTheExportKeepingEarlierCalls() {
        test::TestEnv env;
        Record bad = test::old810Call(QStringLiteral("Lab"));
        bad.set("RecNum", 8);
        bad.set("PRoblem", QVariant());
        test::makeOld810Calls(env.path("old.mdb"),
                              {test::old810Call("Plant"), bad, test::old810Call("Office")});
        test::makeOld810Natures(env.path("nature.mdb"), {"Printing"});

        Bar bar;
        // Not a finished conversion: the box says the export stopped and what
        // it left behind.
        QCOMPARE(convertCallData(*env.ctx, env.path("old.mdb"), env.path("nature.mdb"),
                                 env.path("new.mdb"), bar.progress()),
                 ConversionResult::Failed);
        QCOMPARE(env.ws.titles(), QStringList({"Error Message"}));
        const QString box = env.ws.boxes[0].prompt;
        QVERIFY2(box.contains("Problem") &&
                     box.contains("The export of the 8.10 calls stopped at call 8. Calls "
                                  "converted: 1 of 3; not converted: 2.") &&
                     box.contains("Proc.Helvara8Export"),
                 qPrintable(box));
        const Database db = Database::open(env.path("new.mdb"));
        // The call written before the stop is not rolled back. The primaries still number three,
        // Plant, Lab and Office, so they are drawn from calls that were not exported too.
        QCOMPARE(db.count("Helvara"), 1);
        // The locations and natures are still written.
        QCOMPARE(db.count("TopLevel"), 3);
        QCOMPARE(db.count("NatureLevel1"), 1);
    }

    void aKeptExistingFileCancelsAndAMissingNatureFileFails() {
        test::TestEnv env;
        test::makeOld810Calls(env.path("old.mdb"), {test::old810Call("Plant")});
        test::makeOld810Natures(env.path("nature.mdb"), {});
        QFile existing(env.path("new.mdb"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        // The answer has to be queued before the conversion runs, because the question comes up
        // inside it.
        env.ws.answer(Answer::No);  // "Overwrite File?"
        QCOMPARE(convertCallData(*env.ctx, env.path("old.mdb"), env.path("nature.mdb"),
                                 env.path("new.mdb"), {}),
                 ConversionResult::Cancelled);
        // The file was made empty, so a size of 0 shows that the refused conversion wrote nothing
        // into it.
        QCOMPARE(QFileInfo(env.path("new.mdb")).size(), 0);

        QCOMPARE(convertCallData(*env.ctx, env.path("old.mdb"), env.path("missing.mdb"),
                                 env.path("other.mdb"), {}),
                 ConversionResult::Failed);
        // Both conversions share one environment, so the newest box is the one that belongs to the
        // second.
        QVERIFY(env.ws.boxes.last().prompt.contains("SetWiz10.btnNext_Click"));
        QVERIFY(!QFile::exists(env.path("other.mdb")));
    }

    // Here a bad row is skipped and the run still ends as Done, while the export of calls stops at
    // its first bad row.
    void knowledgeBaseRowThatFailsIsLeftOut() {
        test::TestEnv env;
        Record a = test::old810Call("Plant");
        a.set("RecNum", 3);
        a.set("FwdTo", "Eve Expert");
        Record bad = test::old810Call("Plant");
        bad.set("RecNum", 4);
        bad.set("Caller", QVariant());
        Record c = test::old810Call("Office");
        c.set("RecNum", 9);
        test::makeOld810Calls(env.path("oldkb.mdb"), {a, bad, c}, true);
        // The target with its empty table is set up beforehand; the conversion is then given its
        // path.
        QVERIFY(createNewDatabasesForTest(env));

        Bar bar;
        QCOMPARE(convertKnowledgeBase(*env.ctx, env.path("oldkb.mdb"), env.path("kb.mdb"),
                                      bar.progress()),
                 ConversionResult::Done);
        QCOMPARE(bar.phases, QStringList({"Exporting Knowledge Base 8.10 Data"}));
        // The maximum counts the old rows, including the one that will be left out.
        QCOMPARE(bar.maxima, QList<int>({3}));
        const QList<Record> kb = rows(Database::open(env.path("kb.mdb")), "KnowledgeBase");
        QCOMPARE(kb.size(), 2);
        QCOMPARE(kb[0].value("RecordID").toInt(), 3);
        QCOMPARE(kb[0].value("Priority").toInt(), 1);
        QCOMPARE(kb[0].text("EscalationType"), QStringLiteral("MS Mail"));
        QCOMPARE(kb[1].value("RecordID").toInt(), 9);
        // The row left out is named once.
        QCOMPARE(env.ws.titles(), QStringList({"Error Message"}));
        QVERIFY(env.ws.boxes[0].prompt.contains("1 of 3 knowledge-base entries"));
    }

    // Two ways to be unreadable: a path with no file, and a file of 4096 equal bytes that is no
    // database.
    void aKnowledgeBaseThatCannotBeReadFails() {
        test::TestEnv env;
        QVERIFY(createNewDatabasesForTest(env));
        QFile junk(env.path("junk.mdb"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'j'));
        junk.close();
        for (const QString& old : {env.path("none.mdb"), env.path("junk.mdb")}) {
            // Drops the previous round's box, so that the exact title list and boxes[0] speak of
            // this file only.
            env.ws.clear();
            QCOMPARE(convertKnowledgeBase(*env.ctx, old, env.path("kb.mdb"), {}),
                     ConversionResult::Failed);
            QCOMPARE(env.ws.titles(), QStringList({"Error Message"}));
            const QString box = env.ws.boxes[0].prompt;
            QVERIFY2(box.contains("'" + old + "' could not be read") &&
                         box.contains("No knowledge-base entries were converted.") &&
                         box.contains("SetWiz10.btnNext_Click"),
                     qPrintable(box));
        }
    }

private:
    // Stands under plain private, not private slots, so Qt Test does not run it as a test. It
    // returns true just so that callers can wrap it in QVERIFY.
    static bool createNewDatabasesForTest(test::TestEnv& env) {
        Database::create(env.path("kb.mdb")).createTable(callTableDef(true));
        return true;
    }
};

// Runs under QCoreApplication, without a display. The .moc include after it is needed because a
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestConversion810)
#include "test_conversion810.moc"
