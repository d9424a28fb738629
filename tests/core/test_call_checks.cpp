/*
 * Checks the rules a call form must pass before it is saved, and the texts of its dates, stamps
 * and priorities. Most tests start from validNewCall(), spoil one or two fields and compare the
 * first message reported, which also pins the order of the checks. The check functions take the
 * form by reference and may change it: they normalise the time spent and, for a modified call,
 * replace stored values. Several tests therefore look at the form after the check as well as at
 * the message.
 */
#include <QtTest>

#include "calls/CallChecks.h"
#include "calls/CallForm.h"
#include "calls/CallStamps.h"

using namespace hv;

namespace {

// A form that passes the new-call check as it stands. The time spent is left empty on purpose, so
// a test can see whether a check got as far as filling it with zeros.
CallForm validNewCall() {
    CallForm f;
    f.openDate = "Dec. 16, 2026";
    f.openTime = "2:30 PM";
    f.openedBy = "Ann Smith";
    f.caller = "Bob";
    f.nature = "Hardware";
    f.subNature = "Printer";
    f.primary = "Head Office";
    f.secondary = "Floor 2";
    f.problem = "Paper jam";
    return f;
}

// The expected message box: its title, its text and the name of the control that is to get the
// focus.
struct Expected {
    const char* title;
    const char* text;
    const char* focus;
};

// The messages of a new call in check order, each with the field that, left
// empty, makes it fail.
const std::pair<QString CallForm::*, Expected> kNewCallOrder[] = {
    {&CallForm::openDate,
     {"Opened Date", "You must specify the date this call is opened.", "txtOpenDate"}},
    {&CallForm::openTime,
     {"Opened Time", "You must specify the time this call is opened.", "txtOpenTime"}},
    {&CallForm::openedBy,
     {"Opened By", "You must select the person who is opening this call.", "cboOpenBy"}},
    {&CallForm::caller, {"Caller", "You must specify the caller/resource.", "txtCaller"}},
    {&CallForm::nature,
     {"Nature of Call", "You must specify a nature of call.", "cboNatureofCall"}},
    {&CallForm::primary,
     {"Primary Location", "You must specify a primary location.", "cboPrimary"}},
    {&CallForm::subNature,
     {"Sub-Nature of Call", "You must specify a sub-nature of call.", "cboSubNatureofCall"}},
    {&CallForm::secondary,
     {"Secondary Location", "You must specify a secondary location.", "cboSecondary"}},
    {&CallForm::problem, {"Problem", "You must specify a problem.", "txtProblem"}},
};

// The optional is verified before it is read. A failed macro returns from this helper only: the
// test is marked as failed, but the calling loop goes on.
void compareMessage(const std::optional<CallMessage>& m, const Expected& e) {
    QVERIFY(m);
    QCOMPARE(m->title, QString::fromLatin1(e.title));
    QCOMPARE(m->text, QString::fromLatin1(e.text));
    QCOMPARE(m->focus, QString::fromLatin1(e.focus));
    QCOMPARE(m->kind, BoxKind::QuestionIcon);
}

}  // namespace

class TestCallChecks : public QObject {
    Q_OBJECT

private slots:
    // Month names, AM/PM and the month-first order of typed dates depend on the locale, so it is
    // fixed here whatever the machine uses.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Filling an empty form field by field walks through every message in order.
    void newCallChecksInOrder() {
        const CallForm full = validNewCall();
        CallForm f;
        // No message in the table is about the priority, and the last check below passes without
        // one.
        f.priority.reset();
        for (const auto& [field, expected] : kNewCallOrder) {
            // The check works on a copy because it may write to the form, and the next round must
            // start from untouched values.
            CallForm copy = f;
            compareMessage(checkScreenData(copy, "1"), expected);
            QCOMPARE(copy.days, QString());  // time spent untouched before its check
            // Fills the field just reported, so the next round reaches the next message: with the
            // opened date filled, the opened time is missed next.
            f.*field = full.*field;
        }
        QVERIFY(!checkScreenData(f, "1"));
        // Empty parts of the time spent become "0" once the check passes.
        QCOMPARE((QStringList{f.days, f.hours, f.minutes}), (QStringList{"0", "0", "0"}));
    }

    // Each field alone: an entry missing only it fails with its message.
    void newCallEachMessage() {
        // Complements the walk above: there later fields are empty too, here the other fields are
        // filled, so the message can come from this field alone.
        for (const auto& [field, expected] : kNewCallOrder) {
            CallForm f = validNewCall();
            f.*field = QString();
            compareMessage(checkScreenData(f, "1"), expected);
        }
    }

    void newCallDetails() {
        CallForm f = validNewCall();
        f.subNature.clear();
        f.primary.clear();  // the primary location is reported before the sub-nature
        QCOMPARE(checkScreenData(f, "1")->title, QStringLiteral("Primary Location"));

        f = validNewCall();
        f.caller = "   ";  // blanks are not empty on a new call
        f.problem = " ";
        QVERIFY(!checkScreenData(f, "1"));

        f = validNewCall();
        // A word instead of a number fails, but the empty days have by then been turned into "0".
        f.minutes = "ten";
        QCOMPARE(checkScreenData(f, "1")->text,
                 QStringLiteral("You must use a numeric value for the number of minutes"));
        QCOMPARE(f.days, QStringLiteral("0"));  // already prepared when it fails

        f = validNewCall();
        // 150 minutes are 2 hours and 30 minutes; 23 + 2 gives 25 hours, which is 1 day and 1
        // hour.
        f.hours = "23";
        f.minutes = "150";
        QVERIFY(!checkScreenData(f, "1"));
        QCOMPARE((QStringList{f.days, f.hours, f.minutes}), (QStringList{"1", "1", "30"}));
    }

    void modifiedCall() {
        // Loaded values stand in for lists without a choice.
        CallForm f = validNewCall();
        f.stored = {"Ann Smith", "Hardware", "Printer", "Head Office", "Floor 2", {}, {}};
        // With the choices emptied, only the stored values can satisfy the check.
        f.openedBy = f.nature = f.subNature = f.primary = f.secondary = QString();
        QVERIFY(!checkModifiedCall(f, "1"));

        // Sub-nature comes before the primary location here.
        f.stored.subNature.clear();
        // Both are missing, so the title shows which is checked first; a new call reports the
        // primary location instead.
        f.stored.primary.clear();
        QCOMPARE(checkModifiedCall(f, "1")->title, QStringLiteral("Sub-Nature of Call"));

        // A choice replaces its stored value at once, even when a later check fails.
        f = validNewCall();
        // Two stored values differ from the choices. The blank problem then makes the check fail,
        // and both must have been replaced all the same.
        f.stored.nature = "Old";
        f.stored.closedBy = "Old closer";
        f.nature = "New";
        f.closedBy = "New closer";
        f.problem = "   ";  // blanks only: empty here
        compareMessage(checkModifiedCall(f, "1"),
                       {"Problem", "You must specify a problem.", "txtProblem"});
        QCOMPARE(f.stored.nature, QStringLiteral("New"));
        QCOMPARE(f.stored.closedBy, QStringLiteral("New closer"));

        f = validNewCall();
        // The opened date is required of a modified call too.
        f.openDate.clear();
        QCOMPARE(checkModifiedCall(f, "1")->title, QStringLiteral("Opened Date"));
    }

    void updatedCall() {
        CallForm f;  // nothing but the problem and the time spent is checked
        compareMessage(checkUpdatedCall(f, "1"),
                       {"Problem", "You must specify a problem.", "txtProblem"});
        // A blank passes here, unlike in a modified call, where blanks count as an empty problem.
        // The 61 minutes carry over into 1 hour and 1 minute.
        f.problem = " ";
        f.minutes = "61";
        QVERIFY(!checkUpdatedCall(f, "1"));
        QCOMPARE((QStringList{f.days, f.hours, f.minutes}), (QStringList{"0", "1", "1"}));
    }

    // A closed call without its closed date and time, or a followed-up call
    // without its follow-up date, is stopped by every check, after the problem
    // and before the time spent; an empty date of a box left unchecked is never
    // looked at.
    void completedCallNeedsItsDates() {
        using Check = std::optional<CallMessage> (*)(CallForm&, const QString&, const QLocale&);
        // Pointers to members let one loop set the box and the date of either kind of call.
        struct Case {
            bool CallForm::*flag;
            QString CallForm::*date;
            Expected expected;
        };
        const Case cases[] = {
            {&CallForm::closed,
             &CallForm::closedDate,
             {"Closed Date", "You must specify the date and time this call is closed.",
              "txtClosedDate"}},
            {&CallForm::followUp,
             &CallForm::followUpDate,
             {"Follow-up Date", "You must specify the date of the follow-up.", "txtFollowupDate"}},
        };
        for (const Case& c : cases) {
            // The three checks share one signature. A function pointer carries no default
            // arguments, so the calls below pass the locale themselves; {} is the default one set
            // in initTestCase.
            for (Check check :
                 {Check(checkScreenData), Check(checkModifiedCall), Check(checkUpdatedCall)}) {
                // Blanks alone count as a missing date, just as an empty text does.
                for (const char* missing : {"", "   "}) {
                    CallForm f = validNewCall();
                    f.*c.flag = true;
                    f.*c.date = missing;
                    // Two faults at once: getting the date message, with the days still empty,
                    // proves that the time spent was not reached.
                    f.minutes = "ten";  // the time spent comes after
                    compareMessage(check(f, "1", {}), c.expected);
                    QCOMPARE(f.days, QString());
                }
                CallForm f = validNewCall();
                f.*c.flag = true;
                // The date is missing as well, so the title shows that the problem is checked
                // before it.
                f.problem.clear();  // the problem comes first
                QCOMPARE(check(f, "1", {})->title, QStringLiteral("Problem"));

                f = validNewCall();
                f.*c.flag = true;
                f.*c.date = "Dec. 16, 2026 3:00 PM";
                QVERIFY(!check(f, "1", {}));
                f = validNewCall();  // unchecked: the empty date is not written
                QVERIFY(!check(f, "1", {}));
            }
        }
    }

    // Each row gives a field, a valid entry with the text it is rewritten to, and the message that
    // an invalid entry in that field must bring.
    void dateCheckOnLeaving_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        const QString date = "The date entered is an invalid date.";
        QTest::newRow("opened date") << int(DateField::OpenDate) << "12/16/26"
                                     << "Dec. 16, 2026"
                                     << "Date Error" << date << "txtOpenDate";
        QTest::newRow("opened time") << int(DateField::OpenTime) << "14:30"
                                     << "2:30 PM"
                                     << "Time Error"
                                     << "The time entered is an invalid time."
                                     << "txtOpenTime";
        QTest::newRow("closed date") << int(DateField::ClosedDate) << "12/16/2026 2:30 PM"
                                     << "Dec. 16, 2026 2:30 PM"
                                     << "Date and Time Error"
                                     << "The date and time entered is an invalid date."
                                     << "txtClosedDate";
        // The two follow-up fields differ in form: this one adds midnight to a date typed without
        // a time, while the next drops a typed time and writes the month in full.
        QTest::newRow("follow-up AddRec") << int(DateField::FollowupDateAddRec) << "Dec 16, 2026"
                                          << "Dec. 16, 2026 12:00 AM"
                                          << "Date Error" << date << "txtFollowupDate";
        QTest::newRow("follow-up UpdtRec")
            << int(DateField::FollowupDateUpdtRec) << "12/16/2026 3:00:00 PM"
            << "December 16, 2026"
            << "Date Error" << date << "txtFollowupDate";
    }
    void dateCheckOnLeaving() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, rewritten);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        const DateField f = DateField(field);

        // A valid entry gives no failure and comes back in the field's own format.
        const DateLeave ok = checkDateOnLeave(f, typed);
        QVERIFY(!ok.failure);
        QCOMPARE(ok.text, rewritten);

        // Neither 13 nor 45 can be a month, so this fails for each field, the time field included.
        // The typed text must come back unchanged for correcting.
        const DateLeave bad = checkDateOnLeave(f, "13/45/2026");
        QVERIFY(bad.failure);
        QCOMPARE(bad.text, QStringLiteral("13/45/2026"));
        QCOMPARE(*bad.failure, (CallMessage{title, text, focus, BoxKind::Stop}));

        // Leaving an empty box is no error; a missing date is left to the checks made on the whole
        // form.
        const DateLeave empty = checkDateOnLeave(f, QString());
        QVERIFY(!empty.failure);
        QVERIFY(empty.text.isEmpty());
    }

    void stamps() {
        // The 15 seconds are there to show that none of the stamps prints them.
        const QDateTime now(QDate(2026, 12, 16), QTime(14, 30, 15));
        // The small differences count: the automatic date has no dot after the month, and the
        // automatic time ends in blanks. The comparison is exact, so trimming them would fail.
        const std::pair<Stamp, const char*> expected[] = {
            {Stamp::OpenDate, "Dec. 16, 2026"},
            {Stamp::OpenTime, "2:30 PM"},
            {Stamp::AutoOpenDate, "Dec 16, 2026"},
            {Stamp::AutoOpenTime, "2:30 PM      "},
            {Stamp::ClosedDate, "Dec. 16, 2026 2:30 PM"},
            {Stamp::FollowupDate, "Dec. 16, 2026 2:30 PM"},
            {Stamp::FollowupDateLong, "December 16, 2026"},
        };
        for (const auto& [stamp, text] : expected)
            QCOMPARE(stampText(stamp, now), QString::fromLatin1(text));
        // The setting reads the other way round from a usual flag: "0" turns the stamp on, "1"
        // turns it off.
        QVERIFY(stampSetting("0"));
        QVERIFY(!stampSetting("1"));
    }

    void priorities() {
        QCOMPARE(priorityName(0), QStringLiteral("High"));
        QCOMPARE(priorityName(1), QStringLiteral("Medium"));
        QCOMPARE(priorityName(2), QStringLiteral("Low"));
        // A code outside 0 to 2 has an empty name, and a name that is not known gives code 0, the
        // same as "High".
        QVERIFY(priorityName(5).isEmpty());
        QCOMPARE(priorityCodeOfName("Low"), 2);
        QCOMPARE(priorityCodeOfName("---"), 0);
        CallForm f;
        QCOMPARE(priorityToWrite(f), 2);  // "Low" until a priority is loaded
        // A code without a name is written as 0, and so is a form with no priority at all.
        f.priority = 5;
        QCOMPARE(priorityToWrite(f), 0);
        f.priority.reset();
        QCOMPARE(priorityToWrite(f), 0);
    }
};

// Runs the tests without a GUI. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestCallChecks)
#include "test_call_checks.moc"
