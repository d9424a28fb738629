/*
 * Checks, without a database, how a CallForm becomes the columns of a row and how a row becomes a
 * form again. callRecord takes the form, the kind of save and the moment of the save; the table
 * test compares its result with column lists put together from shared fragments. Further tests
 * cover texts that make it throw, texts it must ignore, the escalation request of a new call, and
 * a row loaded and then written back. Dates and times are read and shown as US English text, so
 * the locale is set before the tests run.
 */
#include <QtTest>

#include "base/Error.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"

using namespace hv;

namespace {

// Day zero of the database's dates, on which a time without a date is placed.
const QDate kZero(1899, 12, 30);
// The 15 seconds tell a stamped moment from the typed times, which have whole minutes.
const QDateTime kNow(QDate(2026, 12, 16), QTime(14, 30, 15));

QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}
QDateTime timeOfDay(int h, int min) {
    return QDateTime(kZero, QTime(h, min));
}

// A form whose every value differs, with lists that show no choice where
// `choices` is false (their loaded values then apply where the table allows).
CallForm form(bool closed, bool followUp, bool choices = true) {
    // The openers, closers, natures and locations have different texts in the form and in
    // `stored`, so a result shows which of the two a column was taken from.
    CallForm f;
    f.contactId = 7;
    f.openDate = "Jan. 5, 1999";
    f.openTime = "3:07 PM      ";
    f.caller = "Bob Caller";
    f.priority = 1;
    f.problem = "Printer jams";
    f.solution = "Cleaned it";
    f.comments = "";
    f.notes = "Call back";
    f.escalatedBy = "Eve";
    f.escalatedTo = "Dan";
    f.escalationType = "Mailbox";
    f.escalationDateTime = "Jan 6, 1999 9:15 AM";
    f.closed = closed;
    f.closedDate = "Jan. 7, 1999 4:45 PM";
    f.followUp = followUp;
    f.followUpDate = "Jan. 8, 1999 10:00 AM";
    // These texts show the rounding: a number goes down to the next whole one, so "1.9" gives 1
    // and "-1.5" gives -2, and an empty text gives 0. kTime expects just that.
    f.days = "1.9";
    f.hours = "-1.5";
    f.minutes = "";
    // The values are given by position, so they must follow the order of the members: opener,
    // nature, sub-nature, both locations, closer, follow-up user.
    f.stored = {"Ann Stored", "HW Stored",  "Printer Stored", "HQ Stored",
                "F2 Stored",  "Cid Stored", "Fay Stored"};
    if (choices) {
        f.openedBy = "Ann";
        f.nature = "HW";
        f.subNature = "Printer";
        f.primary = "HQ";
        f.secondary = "F2";
        f.closedBy = "Cid";
        f.followUpBy = "Fay";
    }
    return f;
}

using Columns = QList<std::pair<QString, QVariant>>;

// Compares the column names first and in order, so a column that is missing, extra or moved fails
// before any value is looked at.
void compareRecord(const Record& actual, const Columns& expected) {
    QStringList names;
    for (const auto& [name, value] : expected)
        names << name;
    QCOMPARE(actual.columns(), names);
    for (const auto& [name, value] : expected) {
        const QVariant a = actual.value(name);
        // Null is checked apart from the value, so an empty text cannot pass for Null; the message
        // names the column.
        QVERIFY2(a.isNull() == value.isNull(), qPrintable(name));
        if (!value.isNull())
            QCOMPARE(a, value);
    }
}

// Columns shared by several kinds of write, as the fixture gives them.
const Columns kTime = {{"Days", 1}, {"Hours", -2}, {"Minutes", 0}};
// "Jan. 5, 1999" and the padded "3:07 PM" become two values, the time on day zero and the date at
// midnight.
const Columns kReceived = {{"ReceivedTime", timeOfDay(15, 7)}, {"ReceivedDate", at(1999, 1, 5)}};
const Columns kClosed = {
    {"Resolved", true}, {"CompletedTime", timeOfDay(16, 45)}, {"CompletedDate", at(1999, 1, 7)}};
// An open call gets the whole moment of the save in both columns, not split as for a closed one.
const Columns kOpen = {{"Resolved", false}, {"CompletedTime", kNow}, {"CompletedDate", kNow}};
const Columns kLogs = {{"Problem", "Printer jams"}, {"Solution", "Cleaned it"}, {"Comments", ""}};
// The escalation date and time are stored as text, cut from the form's single text "Jan 6, 1999
// 9:15 AM".
const Columns kEscalation = {{"EscalationDate", "Jan 6, 1999"},
                             {"EscalationTime", "9:15 AM"},
                             {"EscalationBy", "Eve"},
                             {"EscalationType", "Mailbox"}};
// Unlike the closing moment, the follow-up keeps its date and time together in one column.
const Columns kFollowed = {{"FollowUp", true}, {"FollowUpDate", at(1999, 1, 8, 10)}};
const Columns kNotFollowed = {{"FollowUp", false}, {"FollowUpDate", kNow}};

}  // namespace

// QTest keeps the cells of a data table by meta type, so both types must be declared before
// addColumn and QFETCH use them. The macro has to stand in the global namespace, hence after the
// unnamed one is closed.
Q_DECLARE_METATYPE(hv::CallForm)
Q_DECLARE_METATYPE(Columns)

// The write table: the columns each kind of save sets, and the rows it refuses.
class TestCallWrite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The expected lists are joined in the order in which callRecord sets the columns, since
    // compareRecord checks that order too.
    void writeTable_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<CallForm>("input");
        QTest::addColumn<Columns>("expected");
        const Columns chosen = {{"Caller", "Bob Caller"}, {"ReceivedBy", "Ann"},
                                {"NatureCall", "HW"},     {"NatureSubCall", "Printer"},
                                {"TopLevel", "HQ"},       {"MiddleLevel", "F2"}};
        // What applies when the lists show no choice. The caller is the same in both sets because
        // it is a plain text of the form, without a stored counterpart.
        const Columns stored = {{"Caller", "Bob Caller"},    {"ReceivedBy", "Ann Stored"},
                                {"NatureCall", "HW Stored"}, {"NatureSubCall", "Printer Stored"},
                                {"TopLevel", "HQ Stored"},   {"MiddleLevel", "F2 Stored"}};
        const Columns priority = {{"Priority", 1}};

        // The form also has notes and escalation texts, but a new call writes none of them.
        QTest::newRow("new call, closed, followed up")
            << int(CallWrite::NewCall) << form(true, true)
            << Columns{{"ContactID", 7}} + kTime + chosen + kReceived + kClosed +
                   Columns{{"CompletedBy", "Cid"}} + priority + kLogs + kFollowed +
                   Columns{{"FollowUpBy", "Fay"}};
        // With contact -1 a new call leaves ContactID out altogether, while Modify below writes
        // the -1. The form still names a closer and a follow-up user, yet both columns become
        // empty because the flags are off.
        CallForm open = form(false, false);
        open.contactId = -1;
        QTest::newRow("new call, open, no contact")
            << int(CallWrite::NewCall) << open
            << kTime + chosen + kReceived + kOpen + Columns{{"CompletedBy", ""}} + priority +
                   kLogs + kNotFollowed + Columns{{"FollowUpBy", ""}};

        // Modify takes the stored names where nothing is chosen. It writes the notes but not the
        // four escalation columns.
        QTest::newRow("modify, closed, followed up, nothing chosen")
            << int(CallWrite::Modify) << form(true, true, false)
            << Columns{{"ContactID", 7}} + kTime + stored + kReceived + kClosed +
                   Columns{{"CompletedBy", "Cid Stored"}} + priority + kLogs +
                   Columns{{"EscalationNote", "Call back"}} + kFollowed +
                   Columns{{"FollowUpBy", "Fay Stored"}};
        CallForm modOpen = form(false, false);
        modOpen.contactId = -1;
        QTest::newRow("modify, open, no contact")
            << int(CallWrite::Modify) << modOpen
            << Columns{{"ContactID", -1}} + kTime + chosen + kReceived + kOpen +
                   Columns{{"CompletedBy", ""}} + priority + kLogs +
                   Columns{{"EscalationNote", "Call back"}} + kNotFollowed +
                   Columns{{"FollowUpBy", ""}};

        // An update save leaves out the caller, the opener, the received date, the natures and the
        // locations, and adds the escalation columns.
        QTest::newRow("update save, closed, followed up, nothing chosen")
            << int(CallWrite::UpdateSave) << form(true, true, false)
            << Columns{{"ContactID", 7}} + kTime + kClosed +
                   Columns{{"CompletedBy", "Cid Stored"}} + priority + kLogs +
                   Columns{{"EscalationNote", "Call back"}} + kEscalation + kFollowed +
                   Columns{{"FollowUpBy", "Fay Stored"}};
        CallForm updOpen = form(false, false);
        updOpen.priority = 7;  // shown as "---", written as 0
        // A single blank is what loading gives for a row without escalation date and time; those
        // two columns are then left out of the write.
        updOpen.escalationDateTime = " ";
        updOpen.escalatedBy.clear();
        updOpen.escalationType.clear();
        // CompletedBy is absent, so updating an open call keeps the closer already in the row.
        // Empty escalation texts are written as Null, not as empty text.
        QTest::newRow("update save, open, never escalated")
            << int(CallWrite::UpdateSave) << updOpen
            << Columns{{"ContactID", 7}} + kTime + kOpen + Columns{{"Priority", 0}} + kLogs +
                   Columns{{"EscalationNote", "Call back"},
                           {"EscalationBy", QVariant()},
                           {"EscalationType", QVariant()}} +
                   kNotFollowed + Columns{{"FollowUpBy", ""}};

        // This kind leaves out ContactID and CompletedBy. It also writes the chosen follow-up user
        // "Fay" although the follow-up flag is off, where an update save would empty the column.
        QTest::newRow("update before escalation")
            << int(CallWrite::UpdateBeforeEscalation) << form(false, false)
            << kTime + kOpen + priority + kLogs + Columns{{"EscalationNote", "Call back"}} +
                   kEscalation + kNotFollowed + Columns{{"FollowUpBy", "Fay"}};
    }
    void writeTable() {
        QFETCH(int, kind);
        QFETCH(CallForm, input);
        QFETCH(Columns, expected);
        // The kind travels through the data table as an int and is cast back here.
        compareRecord(callRecord(input, CallWrite(kind), kNow), expected);
    }

    // What the engine would refuse ends the write before anything is stored.
    void refusedRows_data() {
        QTest::addColumn<CallForm>("input");
        QTest::addColumn<int>("number");
        // Adding f to a row copies it, so the later changes do not reach the rows already added. A
        // new form() between the cases keeps each to a single fault.
        CallForm f = form(true, false);
        f.closedDate.clear();
        QTest::newRow("closed without a date") << f << err::TypeConversion;
        f.closedDate = "the other day";
        QTest::newRow("closed date unreadable") << f << err::TypeConversion;
        f = form(false, true);
        f.followUpDate = "soon";
        QTest::newRow("follow-up date unreadable") << f << err::TypeConversion;
        f = form(false, false);
        // 40000 would fit 16 bits without a sign, so this also shows that the limit is the signed
        // 32767.
        f.minutes = "40000";
        QTest::newRow("minutes beyond 16 bits") << f << err::NumericOverflow;
        f = form(false, false);
        f.openTime = "teatime";
        QTest::newRow("opened time unreadable") << f << err::TypeConversion;
    }
    void refusedRows() {
        QFETCH(CallForm, input);
        QFETCH(int, number);
        // These two kinds write the received date and time; the update kinds do not, so "teatime"
        // would not matter to them.
        for (CallWrite kind : {CallWrite::NewCall, CallWrite::Modify}) {
            try {
                callRecord(input, kind, kNow);
                // QFAIL returns from the test, so a row that is not refused also skips the
                // remaining kind.
                QFAIL("row not refused");
            } catch (const Error& e) {
                QCOMPARE(e.number(), number);
            }
        }
    }

    // With both flags off the texts are not parsed at all: "garbage" raises no error, and the
    // closing columns get the save's moment.
    void openCallIgnoresItsClosedAndFollowUpTexts() {
        CallForm f = form(false, false);
        f.closedDate = "garbage";
        f.followUpDate = "garbage";
        const Record r = callRecord(f, CallWrite::NewCall, kNow);
        QCOMPARE(r.value("CompletedDate").toDateTime(), kNow);
        QCOMPARE(r.value("CompletedTime").toDateTime(), kNow);
    }

    // The request carries the number as text and joins the opening date and time into one clean
    // text, without the dot after "Jan" and the trailing blanks. The form's "Call back" is not
    // passed on as notes.
    void escalationRequestOfNewCall() {
        const EscalationRequest r = newCallEscalationRequest(form(false, false), 42);
        QCOMPARE(r.callNumber, QStringLiteral("42"));
        QCOMPARE(r.caller, QStringLiteral("Bob Caller"));
        QCOMPARE(r.problem, QStringLiteral("Printer jams"));
        QVERIFY(r.notes.isEmpty());
        QCOMPARE(r.callDate, QStringLiteral("Jan 5, 1999 3:07 PM"));
    }

    void loadingARow() {
        Record row;
        row.set("RecordID", 42);
        // Contact 0 counts as no contact and loads as -1.
        row.set("ContactID", 0);
        row.set("Days", 1);
        // A Null number loads as an empty text, not as "0".
        row.set("Hours", QVariant());
        row.set("Minutes", 30);
        row.set("Priority", 5);
        row.set("Caller", "Bob");
        row.set("ReceivedBy", "Ann");
        row.set("NatureCall", "HW");
        row.set("NatureSubCall", QVariant());
        row.set("ReceivedTime", timeOfDay(15, 7));
        row.set("ReceivedDate", at(1999, 1, 5));
        row.set("CompletedTime", timeOfDay(16, 45));
        row.set("CompletedDate", at(1999, 1, 7));
        row.set("CompletedBy", "Cid");
        row.set("Resolved", true);
        row.set("FollowUp", false);
        row.set("FollowUpBy", "Fay");
        row.set("FollowUpDate", at(1999, 1, 8, 10));
        row.set("EscalationDate", "Jan 6, 1999");
        row.set("EscalationTime", "9:15 AM");
        row.set("Problem", "Jam");

        CallForm f = callFormFromRecord(row);
        QCOMPARE(f.callNumber, 42);
        QCOMPARE(f.contactId, -1);
        QCOMPARE(f.openDate, QStringLiteral("Jan 5, 1999"));
        QCOMPARE(f.openTime, QStringLiteral("3:07 PM"));
        QCOMPARE(f.openedBy, QStringLiteral("Ann"));
        // The opener goes both into the field shown and into `stored`, which a later save falls
        // back on when no choice is made.
        QCOMPARE(f.stored.openedBy, QStringLiteral("Ann"));
        QCOMPARE(f.stored.nature, QStringLiteral("HW"));
        QVERIFY(f.subNature.isEmpty());
        QCOMPARE(f.priority, std::optional<int>(5));
        QVERIFY(f.closed);
        QCOMPARE(f.closedDate, QStringLiteral("Jan 7, 1999 4:45 PM"));
        QCOMPARE(f.stored.closedBy, QStringLiteral("Cid"));
        QVERIFY(!f.followUp);  // not followed up: no stored follow-up user
        QVERIFY(f.stored.followUpBy.isEmpty());
        QVERIFY(f.followUpDate.isEmpty());
        QCOMPARE(f.escalationDateTime, QStringLiteral("Jan 6, 1999 9:15 AM"));
        QCOMPARE((QStringList{f.days, f.hours, f.minutes}), (QStringList{"1", "", "30"}));

        // The same row with both flags reversed: now the closing values must be left out of the
        // form although the columns still hold them, and the follow-up values must appear.
        row.set("ContactID", 12);
        row.set("Resolved", false);
        row.set("FollowUp", true);
        row.set("EscalationDate", QVariant());
        row.set("EscalationTime", QVariant());
        f = callFormFromRecord(row);
        QCOMPARE(f.contactId, 12);
        QVERIFY(f.closedDate.isEmpty());
        QVERIFY(f.stored.closedBy.isEmpty());
        QCOMPARE(f.stored.followUpBy, QStringLiteral("Fay"));
        // The follow-up date is shown in the numeric form with seconds, not with a month name like
        // the closing date.
        QCOMPARE(f.followUpDate, QStringLiteral("1/8/1999 10:00:00 AM"));
        // Two Null columns leave only the blank that joins them.
        QCOMPARE(f.escalationDateTime, QStringLiteral(" "));

        // Loaded and saved unchanged, an update keeps the row's facts.
        f.closedBy.clear();
        // With no choice in the list, the save has to fall back on the stored "Fay".
        f.followUpBy.clear();
        const Record again = callRecord(f, CallWrite::UpdateSave, kNow);
        QCOMPARE(again.value("FollowUpBy").toString(), QStringLiteral("Fay"));
        QCOMPARE(again.value("FollowUpDate").toDateTime(), at(1999, 1, 8, 10));
        // The loaded priority 5 is not one the save accepts, so 0 is written in its place.
        QCOMPARE(again.value("Priority").toInt(), 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCallWrite)
#include "test_call_write.moc"
