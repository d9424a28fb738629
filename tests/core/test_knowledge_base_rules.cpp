/*
 * These tests pin down how a call form becomes a knowledge-base record and when that copy is made
 * at all. The record tests hand `knowledgeBaseRecord` a filled form, the kind of copy, a record
 * number, an adding flag and a fixed clock, then compare the result column by column, order
 * included. The expected lists are therefore joined from shared fragments in the exact column
 * order. The decision tests first check the pure choice from the prompt setting, then the question
 * put to the user, with scripted answers taking the user's place.
 */
#include <QtTest>

#include "base/ScriptedWindowSystem.h"
#include "calls/CallForm.h"
#include "calls/KnowledgeBase.h"

using namespace hv;

namespace {

// Time-only values are expected on this day, the usual day zero of OLE Automation dates. A result
// with the right time on another day fails the comparison.
const QDate kZero(1899, 12, 30);
// Passed in as the current time, so that a follow-up date filled from the clock can be compared
// exactly, down to its 15 seconds.
const QDateTime kNow(QDate(2026, 12, 16), QTime(14, 30, 15));

QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
QDateTime timeOfDay(int h, int min, int s = 0) {
    return QDateTime(kZero, QTime(h, min, s));
}

// A closed call as a screen saves it; lists without a choice when `choices`
// is false.
CallForm closedCall(bool followUp, bool choices) {
    CallForm f;
    f.contactId = -1;
    f.openDate = "Jan. 5, 1999";
    f.openTime = "3:07:45 PM";
    f.caller = "Bob Caller";
    // The expected records carry Priority 0, so this 7 shows that the form's value does not reach
    // the copy.
    f.priority = 7;
    f.problem = "Printer jams";
    f.solution = "Cleaned it";
    f.comments = "Again";
    // The notes and the escalation fields have no column in the expected lists. If one were
    // copied, the comparison of column names would fail.
    f.notes = "never copied";
    f.escalatedBy = "Eve";
    f.escalationDateTime = "Jan 6, 1999 9:15 AM";
    f.closed = true;
    f.closedDate = "Jan. 7, 1999 4:45 PM";
    f.followUp = followUp;
    f.followUpDate = "Jan. 8, 1999 10:00 AM";
    // The number texts cover three cases: an empty one is expected as 0, "2.5" as the whole number
    // 2 and "30" as 30.
    f.days = "";
    f.hours = "2.5";
    f.minutes = "30";
    // The fallback texts stand in the order opened by, nature, sub-nature, primary, secondary,
    // closed by, follow-up by. The "Stored" ending shows in a failed comparison which source a
    // value came from.
    f.stored = {"Ann Stored", "HW Stored",  "Printer Stored", "HQ Stored",
                "F2 Stored",  "Cid Stored", "Fay Stored"};
    f.followUpBy = "Fay";  // the follow-up list's text
    if (choices) {
        f.openedBy = "Ann";
        f.nature = "HW";
        f.subNature = "Printer";
        f.primary = "HQ";
        f.secondary = "F2";
        f.closedBy = "Cid";
    }
    return f;
}

using Columns = QList<std::pair<QString, QVariant>>;

// Names are compared before values, so a missing, extra or misplaced column is reported as such. A
// failing QCOMPARE returns from this helper only, not from the test that called it, so the call
// belongs at the end of a test.
void compareRecord(const Record& actual, const Columns& expected) {
    QStringList names;
    for (const auto& [name, value] : expected)
        names << name;
    QCOMPARE(actual.columns(), names);
    for (const auto& [name, value] : expected)
        QCOMPARE(actual.value(name), value);
}

const Columns kTime = {{"Days", 0}, {"Hours", 2}, {"Minutes", 30}};
const Columns kChosen = {{"Caller", "Bob Caller"}, {"ReceivedBy", "Ann"},
                         {"NatureCall", "HW"},     {"NatureSubCall", "Printer"},
                         {"TopLevel", "HQ"},       {"MiddleLevel", "F2"}};
const Columns kStored = {{"Caller", "Bob Caller"},    {"ReceivedBy", "Ann Stored"},
                         {"NatureCall", "HW Stored"}, {"NatureSubCall", "Printer Stored"},
                         {"TopLevel", "HQ Stored"},   {"MiddleLevel", "F2 Stored"}};
const Columns kClosed = {
    {"Resolved", true}, {"CompletedTime", timeOfDay(16, 45)}, {"CompletedDate", at(1999, 1, 7)}};
const Columns kTail = {{"Priority", 0},
                       {"Problem", "Printer jams"},
                       {"Solution", "Cleaned it"},
                       {"Comments", "Again"}};
// The opened time formatted "h:nn AM/PM" first drops the seconds.
const Columns kReceivedFormatted = {{"ReceivedTime", timeOfDay(15, 7)},
                                    {"ReceivedDate", at(1999, 1, 5)}};

}  // namespace

// QTest passes the values of a data column through QVariant, which needs both types declared as
// metatypes, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(hv::CallForm)
Q_DECLARE_METATYPE(Columns)

// The copy table and the "KB Prompt" decision of the knowledge-base copies.
class TestKnowledgeBaseRules : public QObject {
    Q_OBJECT

private slots:
    // Code that reads the default locale then gets the same month names and AM/PM marks on every
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void copyTable_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<CallForm>("input");
        QTest::addColumn<Columns>("expected");
        const Columns followed = {
            {"FollowUp", true}, {"FollowUpBy", "Fay"}, {"FollowUpDate", at(1999, 1, 8, 10)}};

        // A new call keeps the seconds of its opened time: "3:07:45 PM" becomes 15:07:45, while
        // the other kinds of copy expect 15:07:00. It also has no ContactID column, although the
        // form holds -1.
        QTest::newRow("new call, followed up")
            << int(KbCopy::NewCall) << true << closedCall(true, true)
            << Columns{{"RecordID", 42}} + kTime + kChosen +
                   Columns{{"ReceivedTime", timeOfDay(15, 7, 45)},
                           {"ReceivedDate", at(1999, 1, 5)}} +
                   kClosed + Columns{{"CompletedBy", "Cid"}} + kTail + followed;
        CallForm noFollow = closedCall(false, true);
        noFollow.followUpBy.clear();
        QTest::newRow("new call, no follow-up")
            << int(KbCopy::NewCall) << true << noFollow
            << Columns{{"RecordID", 42}} + kTime + kChosen +
                   Columns{{"ReceivedTime", timeOfDay(15, 7, 45)},
                           {"ReceivedDate", at(1999, 1, 5)}} +
                   kClosed + Columns{{"CompletedBy", "Cid"}} + kTail +
                   Columns{{"FollowUp", false}, {"FollowUpBy", ""}, {"FollowUpDate", kNow}};

        // With no choices and an empty follow-up list, each name has to come from the stored
        // texts, down to "Fay Stored".
        CallForm modify = closedCall(true, false);
        modify.followUpBy.clear();
        QTest::newRow("modify adds, nothing chosen")
            << int(KbCopy::Modify) << true << modify
            << Columns{{"RecordID", 42}, {"ContactID", -1}} + kTime + kStored + kReceivedFormatted +
                   kClosed + Columns{{"CompletedBy", "Cid Stored"}} + kTail +
                   Columns{{"FollowUp", true},
                           {"FollowUpBy", "Fay Stored"},
                           {"FollowUpDate", at(1999, 1, 8, 10)}};
        // Replacing an entry leaves RecordID out of the record, so the number passed in must not
        // show up here. The follow-up name is empty even though the form's list holds "Fay".
        QTest::newRow("modify replaces, not followed up")
            << int(KbCopy::Modify) << false << closedCall(false, true)
            << Columns{{"ContactID", -1}} + kTime + kChosen + kReceivedFormatted + kClosed +
                   Columns{{"CompletedBy", "Cid"}} + kTail +
                   Columns{{"FollowUp", false}, {"FollowUpBy", ""}, {"FollowUpDate", kNow}};

        // The update screen's labels hold the loaded facts of the call.
        CallForm update = closedCall(false, true);
        update.openDate = "Jan 5, 1999";
        update.openTime = "3:07 PM";
        update.contactId = 9;
        const Columns updateHead = Columns{{"ContactID", 9}} + kTime + kChosen +
                                   kReceivedFormatted + kClosed + Columns{{"CompletedBy", "Cid"}} +
                                   kTail;
        // This row and the next use the same form. Only the adding flag differs, and it decides
        // both whether RecordID is present and whether the follow-up name is empty or "Fay".
        QTest::newRow("update adds, not followed up")
            << int(KbCopy::Update) << true << update
            << Columns{{"RecordID", 42}} + updateHead +
                   Columns{{"FollowUp", false}, {"FollowUpBy", ""}, {"FollowUpDate", kNow}};
        QTest::newRow("update replaces, not followed up: the list's text")
            << int(KbCopy::Update) << false << update
            << updateHead +
                   Columns{{"FollowUp", false}, {"FollowUpBy", "Fay"}, {"FollowUpDate", kNow}};
    }
    void copyTable() {
        QFETCH(int, source);
        QFETCH(bool, adding);
        QFETCH(CallForm, input);
        QFETCH(Columns, expected);
        // 42 is the record number offered on each row, but it is expected in the record only where
        // `adding` is true.
        compareRecord(knowledgeBaseRecord(input, KbCopy(source), 42, adding, kNow), expected);
    }

    void decisionTable_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("decision");
        const int newCall = int(KbCopy::NewCall), modify = int(KbCopy::Modify),
                  update = int(KbCopy::Update);
        const int copy = int(KbDecision::Copy), none = int(KbDecision::NoCopy),
                  ask = int(KbDecision::Ask);
        QTest::newRow("0 new") << "0" << newCall << true << copy;
        QTest::newRow("0 modify") << "0" << modify << true << copy;
        QTest::newRow("1 new") << "1" << newCall << true << none;
        QTest::newRow("1 update") << "1" << update << true << none;
        QTest::newRow("2 new") << "2" << newCall << true << ask;
        QTest::newRow("2 update") << "2" << update << true << ask;
        // A setting other than 0, 1 or 2 falls back by kind of copy: a new call is not copied,
        // while a modified or updated one is. The empty text counts as such a setting.
        QTest::newRow("other new") << "7" << newCall << true << none;
        QTest::newRow("other modify") << "" << modify << true << copy;
        QTest::newRow("other update") << "x" << update << true << copy;
        // An open call is not copied, even where the setting would copy or ask for a closed one.
        QTest::newRow("open call, 0") << "0" << newCall << false << none;
        QTest::newRow("open call, 2") << "2" << update << false << none;
    }
    void decisionTable() {
        QFETCH(QString, prompt);
        QFETCH(int, source);
        QFETCH(bool, closed);
        QFETCH(int, decision);
        QCOMPARE(int(knowledgeBaseDecision(prompt, KbCopy(source), closed)), decision);
    }

    void question() {
        ScriptedWindowSystem ws;
        // The answers are used up in order: Yes makes the first call true and No makes the second
        // false. The wording also differs, since a new call can only add an entry while the modify
        // copy may add or change one.
        ws.answer(Answer::Yes);
        ws.answer(Answer::No);
        QVERIFY(wantsKnowledgeBaseCopy(ws, "2", KbCopy::NewCall, true));
        QVERIFY(!wantsKnowledgeBaseCopy(ws, "2", KbCopy::Modify, true));
        QVERIFY(wantsKnowledgeBaseCopy(ws, "0", KbCopy::Update, true));  // asks nothing
        QCOMPARE(ws.prompts(),
                 (QStringList{"Do you wish to add this entry to the Knowledge Base?",
                              "Do you wish to add/modify this entry in the Knowledge Base?"}));
        QCOMPARE(ws.titles(), (QStringList{"Knowledge Base", "Knowledge Base"}));
        QCOMPARE(ws.boxes[0].kind, BoxKind::YesNo);
        // The open call must be turned down before any question is put, which the unchanged count
        // of two boxes confirms.
        QVERIFY(!wantsKnowledgeBaseCopy(ws, "2", KbCopy::Update, false));
        QCOMPARE(ws.boxes.size(), 2);
    }
};

// The main function made here needs no display. The moc include has to follow because a Q_OBJECT
// class defined in a source file gets its meta-object code from there.
QTEST_GUILESS_MAIN(TestKnowledgeBaseRules)
#include "test_knowledge_base_rules.moc"
