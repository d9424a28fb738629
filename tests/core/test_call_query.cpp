/*
 * Checks the rules that turn typed search texts and list choices into call queries, both by the
 * messages they give and by the calls they find. One database is filled with seven fixed calls
 * before the first test and only read afterwards. The tests of messages look at the result objects
 * alone, while the tests of finding pass the condition to run, which builds the query, executes it
 * and returns the call numbers in ascending order. The expected numbers therefore depend on the
 * exact values and order of the calls in addCalls; changing one call there touches many cases.
 */
#include <QtTest>

#include "ServerCluster.h"
#include "TestEnv.h"
#include "data/Schema.h"
#include "search/CallListRules.h"
#include "search/SearchRules.h"

using namespace hv;

namespace {

using Ids = QList<qint64>;
using Rows = QList<AdvancedRow>;

// Handed to the list rules as today, so the results do not depend on the clock. Calls 1, 3, 6 and
// 7 were received on this day, call 2 the day before and call 5 the day after.
const QDate kToday(2026, 12, 16);

// Without a time this is midnight, the form in which a plain date is stored.
QDateTime on(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
// A time without a date is stored on 30 December 1899, day zero of the date type in Access
// databases.
QDateTime at(int h, int min) {
    return on(1899, 12, 30, h, min);
}

// Seven calls chosen so that every rule and narrowing keeps some and drops
// others. Numbers are the counter's: 1 to 7.
void addCalls(Database& db) {
    // The QVariant members can be Null ({}) or an empty text (""). The difference matters for
    // escalatedTo: call 2 has the empty text and call 7 Null, and both must count as not
    // escalated.
    struct Call {
        const char* caller;
        const char* by;
        QVariant escalatedTo;
        QDateTime received, time;
        bool closed, followUp;
        int priority;
        const char* problem;
        QVariant escalationDate, completedDate, completedTime, comments;
    };
    // Some values are there for one rule each. Call 1 has full moments with seconds in both
    // completed fields, call 6 a time of day in its received date. "50%" beside "5000" and "a_b"
    // beside "axb" show whether % and _ are taken literally. Escalation dates are texts, and
    // "someday" is no date at all.
    const Call calls[] = {
        {"Smith",
         "Ann",
         {},
         on(2026, 12, 16),
         at(14, 7),
         false,
         false,
         0,
         "Printer jam",
         {},
         on(2026, 12, 16, 14, 31, 5),
         on(2026, 12, 16, 14, 31, 5),
         {}},
        {"SMITH",
         "Bob",
         "",
         on(2026, 12, 15),
         at(9, 0),
         true,
         false,
         1,
         "Screen dark",
         {},
         on(2026, 12, 15),
         at(10, 15),
         {}},
        {"Smithers",
         "Ann",
         "Bob",
         on(2026, 12, 16),
         at(23, 59),
         true,
         true,
         2,
         "Mouse",
         "Dec 16, 2026",
         {},
         {},
         {}},
        {"50%",
         "Bob",
         "ann",
         on(1999, 5, 1),
         at(11, 7),
         true,
         false,
         0,
         "Net down",
         "May 1, 1999",
         {},
         {},
         {}},
        {"5000",
         "Ann",
         "Bob",
         on(2026, 12, 17),
         at(10, 0),
         false,
         false,
         1,
         "a_b",
         "someday",
         {},
         {},
         {}},
        {"Ülrich",
         "Çelik",
         {},
         on(2026, 12, 16, 8, 30),
         at(8, 30),
         false,
         false,
         2,
         "axb",
         {},
         {},
         {},
         "Read the über manual"},
        {"Zed", "Bob", {}, on(2026, 12, 16), at(0, 0), true, false, 1, "Keyboard", {}, {}, {}, {}},
    };
    // Inserted in the order above into an empty table, which gives the calls the numbers 1 to 7.
    // The texts go through fromUtf8 because of names such as "Ülrich".
    for (const Call& c : calls)
        db.insert(table::Helvara, Record{{"Priority", c.priority},
                                         {"Caller", QString::fromUtf8(c.caller)},
                                         {"ReceivedBy", QString::fromUtf8(c.by)},
                                         {"NatureCall", "Hardware"},
                                         {"TopLevel", "Head Office"},
                                         {"EscalationTo", c.escalatedTo},
                                         {"EscalationDate", c.escalationDate},
                                         {"ReceivedTime", c.time},
                                         {"ReceivedDate", c.received},
                                         {"CompletedDate", c.completedDate},
                                         {"CompletedTime", c.completedTime},
                                         {"Resolved", c.closed},
                                         {"FollowUp", c.followUp},
                                         {"Problem", QString::fromUtf8(c.problem)},
                                         {"Comments", c.comments}});
}

}  // namespace

// Makes the row type known to Qt's meta-type system, so that lists of it can serve as test data
// columns. The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(hv::AdvancedRow)

// The call search and call lists build their queries from typed texts; each
// query is run against a real call database.
class TestCallQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env_;
    // Declared after env_ and so destroyed before it: the database is closed while its environment
    // still exists.
    Database db_;

    // Turns a condition into the numbers of the calls it finds. Sorting by RecordID lets the tests
    // compare with a plain ascending list.
    Ids run(const CallCondition& condition) const {
        const CallQuery q = makeCallQuery(condition, kSearchResultsCaption);
        Select s;
        s.table = QString::fromLatin1(table::Helvara);
        s.where = {q.condition, q.params};
        s.columns = {QStringLiteral("RecordID")};
        s.orderBy = QStringLiteral("RecordID");
        Ids out;
        for (const Record& r : db_.select(s))
            out << r.value(QStringLiteral("RecordID")).toLongLong();
        return out;
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        HV_SERVER_PASS_CHECK();
        env_ = std::make_unique<test::TestEnv>();
        db_ = Database::create(test::databaseLocation(env_->path(QStringLiteral("calls.db"))));
        // Built from the program's own layout, indexes included, so the queries meet the same
        // columns and indexes as in a call file. The tables must exist before addCalls fills them.
        for (const LayoutTable& t : callDatabaseLayout()) {
            db_.createTable(t.table);
            for (const IndexDef& i : t.indexes)
                db_.createIndex(t.table.name, i);
        }
        addCalls(db_);
    }

    // An empty message means the text is accepted and a condition is expected. An empty rewritten
    // text means the input stays as typed.
    void quickFindChecks_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rewritten");
        const QString numeric = "You must specify a numeric value for the call number.";
        const QString wild =
            "You can not do a wild card search with a field that contains a numeric value.";
        const QString badDate =
            "The date in the search text is not a valid date. Usage: mmm. dd, yyyy";
        // Field 0 is the call number, 1 the caller, 2 the open date; the tests of finding add 3
        // for the receiving user and 7 for the problem.
        QTest::newRow("12a") << 0 << "12a" << numeric << "Error"
                             << "";
        QTest::newRow("1*") << 0 << "1*" << wild << "Error"
                            << "";
        QTest::newRow("*1") << 0 << "*1" << wild << "Error"
                            << "";
        // The message follows the first character: "1*" and "*1" count as a wildcard in a number,
        // but "a*" is already no number at its first letter.
        QTest::newRow("a* (first character decides)") << 0 << "a*" << numeric << "Error"
                                                      << "";
        // A blank is not the same as no text: it gets the message for a wrong number, not the one
        // for missing text.
        QTest::newRow("a blank is text") << 0 << " " << numeric << "Error"
                                         << "";
        QTest::newRow("empty number") << 0 << ""
                                      << "Search Text is required."
                                      << "Search Text"
                                      << "";
        QTest::newRow("empty text") << 1 << ""
                                    << "Search Text is required."
                                    << "Search Text"
                                    << "";
        QTest::newRow("no date") << 2 << "tomorrow" << badDate << "Incorrect Date"
                                 << "";
        // "3:00 PM" could be read as a moment, but without a day it is refused for a date field.
        QTest::newRow("a time is no date") << 2 << "3:00 PM" << badDate << "Incorrect Date"
                                           << "";
        // The month comes first and the two-digit year 99 means 1999, so 5/1/99 is rewritten as
        // the first of May.
        QTest::newRow("5/1/99") << 2 << "5/1/99"
                                << ""
                                << ""
                                << "May. 1, 1999";
        QTest::newRow("date and time") << 2 << "January 5, 1999 3:00 PM"
                                       << ""
                                       << ""
                                       << "Jan. 5, 1999";
        QTest::newRow("call number") << 0 << "42"
                                     << ""
                                     << ""
                                     << "";
    }
    void quickFindChecks() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, rewritten);
        const QuickFindResult r = quickFind(field, text);
        // Exactly one of message and condition is set: a refused text yields no condition, and an
        // accepted one no message.
        QCOMPARE(r.message.has_value(), !message.isEmpty());
        QCOMPARE(r.condition.has_value(), message.isEmpty());
        if (r.message) {
            QCOMPARE(r.message->text, message);
            QCOMPARE(r.message->title, title);
            QCOMPARE(r.message->kind, BoxKind::QuestionIcon);
            // The focus goes back to the text only when nothing was typed; a wrong text does not
            // ask for it.
            QCOMPARE(r.focusText, text.isEmpty());
        }
        // No rewriting at all and an empty expectation compare as equal here.
        QCOMPARE(r.rewritten.value_or(QString()), rewritten);
    }

    void quickFindFinds_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ids>("ids");
        QTest::newRow("call number") << 0 << "4" << Ids{4};
        QTest::newRow("leading zeros") << 0 << "0004" << Ids{4};
        // The number has 23 digits, more than 64 bits can hold. It must find nothing, without an
        // error and without wrapping round to some existing number.
        QTest::newRow("beyond any number") << 0 << "99999999999999999999999" << Ids{};
        // Without a wildcard the whole name must match, in any case: "Smithers" is left out here
        // and comes in with "Sm*" in the next case.
        QTest::newRow("Smith in any case") << 1 << "sMITH" << Ids{1, 2};
        QTest::newRow("Sm*") << 1 << "Sm*" << Ids{1, 2, 3};
        QTest::newRow("? is one character") << 1 << "smith?rs" << Ids{3};
        // As a SQL wildcard the % would also find "5000"; taken literally it finds only call 4.
        QTest::newRow("% is itself") << 1 << "50%" << Ids{4};
        QTest::newRow("* is any run") << 1 << "5*" << Ids{4, 5};
        QTest::newRow("non-ASCII letters") << 1 << "üLRICH" << Ids{6};
        QTest::newRow("5/1/99") << 2 << "5/1/99" << Ids{4};
        // Call 6 was received at 8:30 on that day, so comparing with midnight alone would miss it.
        QTest::newRow("a day, whatever its time") << 2 << "Dec 16, 2026" << Ids{1, 3, 6, 7};
        QTest::newRow("received by") << 3 << "çELIK" << Ids{6};
        // Only call 5 has the underscore; were it a wildcard, "axb" of call 6 would match too, as
        // it does for "a?b" in the next case.
        QTest::newRow("_ is itself") << 7 << "a_b" << Ids{5};
        QTest::newRow("a?b") << 7 << "a?b" << Ids{5, 6};
        // The typed text is a\_b. If the backslash worked as an escape, it would vanish and call 5
        // would be found.
        QTest::newRow("backslash is itself") << 7 << "a\\_b" << Ids{};
    }
    void quickFindFinds() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(Ids, ids);
        const QuickFindResult r = quickFind(field, text);
        // Must come before the next line, which dereferences the condition.
        QVERIFY(r.condition);
        QCOMPARE(run(*r.condition), ids);
    }

    void valuesAreBoundNeverSpliced() {
        const QString text = "x' OR '1'='1";
        const CallQuery q = makeCallQuery(*quickFind(1, text).condition, kSearchResultsCaption);
        QVERIFY(!q.condition.contains("x'"));
        // Bound as the pattern (beside the bounds of its literal start's range).
        QVERIFY(q.params.contains(text));
        // As a bound value the text is compared with the callers, and none is named like that.
        // Read as part of the SQL, its '1'='1' would hold for all seven calls.
        QCOMPARE(run(*quickFind(1, text).condition), Ids{});
    }

    void specialized() {
        // Call 3 is the only one with the follow-up mark, so it alone is missing.
        QCOMPARE(run(specializedQuery(0)), (Ids{1, 2, 4, 5, 6, 7}));  // follow-up not set
        QCOMPARE(run(specializedQuery(1)), (Ids{1, 5, 6}));           // open
    }

    // The row column is the index, from 0, of the row at fault, or -1 when there is none. The
    // select column tells whether the wrong value is to be selected for retyping.
    void advancedChecks_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QStringList>("rewrites");  // "row:text"
        const Rows complete{{"Caller", "=", "Smith"}};
        // A row without a field is skipped, even when it has an operator and a text. With nothing
        // left there is neither a message nor a condition.
        QTest::newRow("no row filled")
            << Rows{{"", "=", "x"}, {"", "", ""}} << "" << -1 << false << QStringList{};
        QTest::newRow("missing operator") << Rows{{"Caller", "=", "Smith"}, {"Caller", "", "x"}}
                                          << "Missing Operator." << 1 << false << QStringList{};
        // The skipped first row still counts for the index, so the fault is reported in row 1.
        QTest::newRow("missing text") << Rows{{"", "", ""}, {"Caller", "LIKE", ""}}
                                      << "Missing Search Text." << 1 << false << QStringList{};
        QTest::newRow("invalid date")
            << Rows{{"Open Date", ">", "tomorrow"}} << "The date entered is an invalid date." << 0
            << true << QStringList{};
        // Row 0 was already rewritten when row 1 turned out wrong; the rewriting is reported along
        // with the message.
        QTest::newRow("rewrite stays when a later row fails")
            << Rows{{"Open Date", "=", "5/1/99"}, {"Open Time", "=", "banana"}}
            << "The date entered is an invalid date." << 1 << true << QStringList{"0:May. 1, 1999"};
        // Rewriting brings each value to the kind of its field: 15:07:30 loses its seconds and
        // becomes 3:07 PM, and a date typed for a time field has no time of day and becomes 12:00
        // AM.
        QTest::newRow("times and dates rewritten")
            << Rows{{"Open Time", "<", "15:07:30"},
                    {"Compteted Time", "=", "Jan 5, 1999"},
                    {"Escalation Date", "LIKE", "12/16/2026"}}
            << "" << -1 << false << QStringList{"0:3:07 PM", "1:12:00 AM", "2:Dec. 16, 2026"};
    }
    void advancedChecks() {
        QFETCH(Rows, rows);
        QFETCH(QString, message);
        QFETCH(int, row);
        QFETCH(bool, select);
        QFETCH(QStringList, rewrites);
        const AdvancedResult r = advancedQuery(rows);
        QCOMPARE(r.message.has_value(), !message.isEmpty());
        if (r.message) {
            QCOMPARE(r.message->text, message);
            // The date message is told apart by its wording; the two "Missing" messages do not
            // contain the word. It is also the one with its own title and the stop icon.
            const bool date = message.contains("date");
            QCOMPARE(r.message->title, date ? QString("Date Error") : QString("Error"));
            QCOMPARE(r.message->kind, date ? BoxKind::Stop : BoxKind::QuestionIcon);
            QVERIFY(!r.condition);
        }
        QCOMPARE(r.row, row);
        QCOMPARE(r.selectValue, select);
        // The value gets the focus when it is missing or no valid date. For a missing operator it
        // does not, as the value is not what has to change.
        QCOMPARE(r.focusValue, message.contains("Text") || select);
        QStringList got;
        for (const auto& [i, text] : r.rewrites)
            got << QString::number(i) + ':' + text;
        QCOMPARE(got, rewrites);
        // Looking at the first row is enough because, among the cases without a message, an empty
        // first field occurs only where no row is filled. A new case with a gap at the top and a
        // filled row below would not fit this check.
        if (message.isEmpty())
            QCOMPARE(r.condition.has_value(), !rows.first().field.isEmpty());
    }

    void advancedFinds_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Ids>("ids");
        QTest::newRow("LIKE on text contains") << Rows{{"Caller", "LIKE", "mit"}} << Ids{1, 2, 3};
        // "smi" finds calls 1, 2 and 3, and Ann received 1, 3 and 5, which leaves 1 and 3. The row
        // between them has no field and must not end the reading of rows.
        QTest::newRow("rows 0 and 2, row 1 empty")
            << Rows{{"Caller", "LIKE", "smi"}, {"", "=", "x"}, {"Opened By", "=", "ann"}}
            << Ids{1, 3};
        QTest::newRow("text equal") << Rows{{"Caller", "=", "smith"}} << Ids{1, 2};
        // Digits sort before letters, so "50%" and "5000" come before "B"; "Ülrich" does not.
        QTest::newRow("text less") << Rows{{"Caller", "<", "B"}} << Ids{4, 5};
        QTest::newRow("text not equal") << Rows{{"Caller", "<>", "Smith"}} << Ids{3, 4, 5, 6, 7};
        // The typed * still stands for any run inside LIKE: "Smithers" has an s after its first
        // letter, "Smith" has none.
        QTest::newRow("typed * in LIKE") << Rows{{"Caller", "LIKE", "S*s"}} << Ids{3};
        QTest::newRow("typed % in LIKE") << Rows{{"Caller", "LIKE", "%"}} << Ids{4};
        QTest::newRow("typed _ in LIKE") << Rows{{"Problem", "LIKE", "_"}} << Ids{5};
        QTest::newRow("non-ASCII LIKE") << Rows{{"Comments", "LIKE", "ÜBER"}} << Ids{6};
        QTest::newRow("date equal") << Rows{{"Open Date", "=", "Dec 16, 2026"}} << Ids{1, 3, 6, 7};
        // The comparisons go by whole days. Call 6, received at 8:30 on the 16th, is neither
        // before that day nor, in the next case, after it.
        QTest::newRow("date less") << Rows{{"Open Date", "<", "Dec 16, 2026"}} << Ids{2, 4};
        QTest::newRow("date greater") << Rows{{"Open Date", ">", "Dec 16, 2026"}} << Ids{5};
        QTest::newRow("date not equal")
            << Rows{{"Open Date", "<>", "Dec 16, 2026"}} << Ids{2, 4, 5};
        QTest::newRow("date LIKE") << Rows{{"Open Date", "LIKE", "12/16/26"}} << Ids{1, 3, 6, 7};
        // Call 1 was completed at 14:31:05, so its stored value is not the midnight a plain date
        // would have.
        QTest::newRow("completed date of a full moment")
            << Rows{{"Completed Date", "=", "Dec 16, 2026"}} << Ids{1};
        QTest::newRow("time equal") << Rows{{"Open Time", "=", "2:07 PM"}} << Ids{1};
        QTest::newRow("time greater") << Rows{{"Open Time", ">", "2:07 PM"}} << Ids{3};
        QTest::newRow("time LIKE") << Rows{{"Open Time", "LIKE", "11:07 AM"}} << Ids{4};
        // "1:07 AM" is a part of "11:07 AM", the time of call 4, but LIKE on a time does not
        // search inside the text as it does for the caller.
        QTest::newRow("time LIKE is the whole time")
            << Rows{{"Open Time", "LIKE", "1:07 AM"}} << Ids{};
        // The stored moment carries the day and five seconds; only its hour and minute count
        // against 2:31 PM.
        QTest::newRow("time of a full moment")
            << Rows{{"Compteted Time", "=", "2:31 PM"}} << Ids{1};
        QTest::newRow("escalation date text equal")
            << Rows{{"Escalation Date", "=", "12/16/2026"}} << Ids{3};
        // By the alphabet "May 1, 1999" comes after "Dec 16, 2026", so finding call 4 takes a
        // comparison by date. The text "someday" of call 5 is left out.
        QTest::newRow("escalation date text less")
            << Rows{{"Escalation Date", "<", "Dec 16, 2026"}} << Ids{4};
        QTest::newRow("escalation date LIKE")
            << Rows{{"Escalation Date", "LIKE", "5/1/1999"}} << Ids{4};
        QTest::newRow("all rows must hold")
            << Rows{{"Caller", "LIKE", "smith"}, {"Open Date", "=", "12/16/2026"}} << Ids{1, 3};
    }
    void advancedFinds() {
        QFETCH(Rows, rows);
        QFETCH(Ids, ids);
        const AdvancedResult r = advancedQuery(rows);
        QVERIFY(!r.message);
        QVERIFY(r.condition);
        // All filled rows go into one group, since they must hold together.
        QCOMPARE(r.condition->groups.size(), 1);
        QCOMPARE(run(*r.condition), ids);
    }

    void callLists_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("narrowing");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<Ids>("ids");
        // The expected calls of one list: without narrowing, for each of two users and for each
        // priority. One Case becomes six test rows.
        struct Case {
            CallList list;
            Ids all, ann, bob, high, medium, low;
        };
        // Ann's own unescalated call is 1 and 4 was escalated to her; Bob's
        // own are 2 (escalated to nobody: empty) and 7 (Null), and 3 and 5
        // were escalated to him. Priorities: high 1, 4; medium 2, 5, 7.
        const Case cases[] = {
            {CallList::OpenCalls, {1, 5, 6}, {1}, {5}, {1}, {5}, {6}},
            {CallList::ClosedCalls, {2, 3, 4, 7}, {4}, {2, 3, 7}, {4}, {2, 7}, {3}},
            {CallList::TodaysNewCalls, {1, 3, 6, 7}, {1}, {3, 7}, {1}, {7}, {3, 6}},
            {CallList::TodaysOpenCalls, {1, 6}, {1}, {}, {1}, {}, {6}},
            {CallList::TodaysClosedCalls, {3, 7}, {}, {3, 7}, {}, {7}, {3}},
            {CallList::FollowUpRequired, {2, 4, 7}, {4}, {2, 7}, {4}, {2, 7}, {}},
            {CallList::TodaysFollowUpRequired, {7}, {}, {7}, {}, {7}, {}},
        };
        // Two rules show in the numbers. Call 5 was received by Ann but escalated to Bob, so it
        // appears in his open calls and not in hers. The follow-up lists hold closed calls without
        // the follow-up mark: 2, 4 and 7, but not 3.
        for (const Case& c : cases) {
            const QByteArray name = callListText(c.list).caption;
            const int l = int(c.list);
            const int user = int(ListNarrowing::ByUser), prio = int(ListNarrowing::ByPriority);
            QTest::newRow((name + " all").constData())
                << l << int(ListNarrowing::All) << "" << c.all;
            QTest::newRow((name + " Ann").constData()) << l << user << "Ann" << c.ann;
            // Typed in capitals although the calls have "Bob": names match in any case, as they do
            // for call 4, escalated to "ann".
            QTest::newRow((name + " BOB").constData()) << l << user << "BOB" << c.bob;
            QTest::newRow((name + " High").constData()) << l << prio << "High" << c.high;
            QTest::newRow((name + " Medium").constData()) << l << prio << "Medium" << c.medium;
            QTest::newRow((name + " Low").constData()) << l << prio << "Low" << c.low;
        }
    }
    void callLists() {
        QFETCH(int, list);
        QFETCH(int, narrowing);
        QFETCH(QString, choice);
        QFETCH(Ids, ids);
        // The choice is passed both as user and as priority; the narrowing decides which of the
        // two is used, so one column serves both.
        const CallListResult r =
            callListQuery(CallList(list), ListNarrowing(narrowing), choice, choice, kToday);
        QVERIFY(!r.message);
        QCOMPARE(run(*r.condition), ids);
    }

    // The day is a parameter, so a change of date needs no waiting: on the 17th only call 5 is
    // new, and on the 18th none is, because calls of earlier days drop out.
    void todayChangesAtMidnight() {
        const auto newCalls = [&](const QDate& today) {
            return run(*callListQuery(CallList::TodaysNewCalls, ListNarrowing::All, {}, {}, today)
                            .condition);
        };
        QCOMPARE(newCalls(kToday), (Ids{1, 3, 6, 7}));
        QCOMPARE(newCalls(kToday.addDays(1)), Ids{5});
        QCOMPARE(newCalls(kToday.addDays(2)), Ids{});
    }

    void callListMessages_data() {
        QTest::addColumn<int>("narrowing");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("no name") << int(ListNarrowing::ByUser) << ""
                                 << "You must select a name from the list."
                                 << "Data Required";
        // Unlike user names, priorities must be written exactly: "Medium" is accepted in the lists
        // above, "medium" is not.
        QTest::newRow("priority in another case") << int(ListNarrowing::ByPriority) << "medium"
                                                  << "You must pick a valid priority option."
                                                  << "Error";
        QTest::newRow("no priority") << int(ListNarrowing::ByPriority) << ""
                                     << "You must pick a valid priority option."
                                     << "Error";
    }
    void callListMessages() {
        QFETCH(int, narrowing);
        QFETCH(QString, choice);
        QFETCH(QString, message);
        QFETCH(QString, title);
        const CallListResult r =
            callListQuery(CallList::OpenCalls, ListNarrowing(narrowing), choice, choice, kToday);
        QVERIFY(!r.condition);
        QCOMPARE(r.message->text, message);
        QCOMPARE(r.message->title, title);
        QCOMPARE(r.message->kind, BoxKind::QuestionIcon);
    }

    // A name that no call carries is still a valid choice: the query is built without a message
    // and simply finds nothing.
    void unknownUserFindsNothing() {
        QCOMPARE(
            run(*callListQuery(CallList::ClosedCalls, ListNarrowing::ByUser, "Nobody", {}, kToday)
                     .condition),
            Ids{});
    }

    // The mode is passed in capitals and decides only the last word of the caption.
    void captionsOfTheModes() {
        QCOMPARE(searchCaption("MODIFY"), "Search For The Record You Wish To Modify");
        QCOMPARE(searchCaption("UPDATE"), "Search For The Record You Wish To Update");
        QCOMPARE(searchCaption("VIEW"), "Search For The Record You Wish To View");
        QCOMPARE(searchCaption("DELETE"), "Search For The Record You Wish To Delete");
    }
};

QTEST_GUILESS_MAIN(TestCallQuery)
#include "test_call_query.moc"
