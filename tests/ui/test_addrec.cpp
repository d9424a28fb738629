/*
 * Drives the AddRec call-entry screen through its own widgets and checks what it shows, asks and
 * stores. A test sets ctx().settings, opens the screen, fills controls by object name, queues
 * answers for the message boxes and clicks a button. It then compares the recorded boxes, the
 * database rows and whether the screen is still open. The environment, its frozen clock and its
 * databases are built anew before a test and torn down after it, so no state passes between tests.
 * Settings and answers have to be in place before the click that uses them. The tests that open
 * AddRec through MainForm leave ownership of the screen to that form.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

#include "CallDatabases.h"
#include "TestEnv.h"
#include "app/MainForm.h"
#include "calls/AddRec.h"
#include "data/Database.h"

using namespace hv;

// Qt Test runs the private slots as tests, with init before and cleanup after each data row. A
// slot ending in _data fills the rows for the slot of the same name without that suffix.
class TestAddRec : public QObject {
    Q_OBJECT

private:
    // Created in init and released in cleanup. The screen is built on the context inside it, so it
    // has to outlive the screen.
    std::unique_ptr<test::TestEnv> env;
    // A QPointer becomes null by itself when the widget is destroyed, so a screen that was deleted
    // on closing can still be tested here without touching freed memory.
    QPointer<AddRec> screen;

    // Dereferences env, so it can be called only between init and the end of cleanup.
    AppContext& ctx() { return *env->ctx; }
    ScriptedWindowSystem& ws() { return env->ws; }

    // Looks a control up by type and object name in the current screen. A wrong name stops the
    // whole run through qFatal, because QVERIFY returns without a value and cannot be used in a
    // function that returns one. The screen must be open.
    template <class W>
    W* get(const char* name) {
        W* w = screen->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* text(const char* name) { return get<QLineEdit>(name); }
    QComboBox* list(const char* name) { return get<QComboBox>(name); }
    QCheckBox* check(const char* name) { return get<QCheckBox>(name); }
    QPushButton* button(const char* name) { return get<QPushButton>(name); }
    QPlainTextEdit* memo(const char* name) { return get<QPlainTextEdit>(name); }

    // Finds a control's caption through the label's buddy link, not through position or text.
    // Returns null for a control that no label names, so callers that dereference the result rely
    // on that link being set.
    QWidget* captionOf(QWidget* control) {
        for (auto* l : screen->findChildren<QLabel*>())
            if (l->buddy() == control)
                return l;
        return nullptr;
    }

    // Selects by visible text, so a test does not depend on the list order. An entry that is not
    // in the list is recorded as a failure with its text, and the selection stays as it was.
    void choose(const char* name, const QString& entry) {
        QComboBox* c = list(name);
        const int i = c->findText(entry);
        QVERIFY2(i >= 0, qPrintable(entry));
        c->setCurrentIndex(i);
    }

    // Opens the screen on its own, outside any main window. Settings that act on opening, such as
    // the automatic date stamp, must be written before this call.
    void openScreen() {
        screen = new AddRec(ctx());
        screen->show();
        // Focus and geometry are only meaningful once the window system has really shown the
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(screen));
    }

    // A call that passes every check.
    void fillValidCall() {
        text("txtOpenDate")->setText(QStringLiteral("Dec 16, 2026"));
        text("txtOpenTime")->setText(QStringLiteral("2:30 PM"));
        choose("cboOpenBy", QStringLiteral("Ann Archer"));
        text("txtCaller")->setText(QStringLiteral("Carl Caller"));
        // The nature must come before the sub-nature, and the primary before the secondary
        // location: the second list of each pair is empty until its parent has a choice. Priority
        // and contact are left alone, so the call is saved with the defaults unless a test changes
        // them.
        choose("cboNatureofCall", QStringLiteral("Hardware"));
        choose("cboSubNatureofCall", QStringLiteral("Printer"));
        choose("cboPrimary", QStringLiteral("Head Office"));
        choose("cboSecondary", QStringLiteral("Floor 1"));
        memo("txtProblem")->setPlainText(QStringLiteral("Paper jam"));
    }

    // Turns the filled-in call into a closed one. Follow-up and the time-spent fields stay
    // untouched.
    void closeCall() {
        // The box has to be ticked first, since cboClosedBy has no entries until then.
        check("chkClosed")->setChecked(true);
        choose("cboClosedBy", QStringLiteral("Bob Baker"));
        // Written last so that it replaces any stamp the box may have put there. 3:00 PM lies half
        // an hour after the opening time used by fillValidCall.
        text("txtClosedDate")->setText(QStringLiteral("Dec. 16, 2026 3:00 PM"));
    }

    // Row counts are read from the database itself, so they show what was stored and not what the
    // screen believes it stored.
    qint64 calls() { return ctx().db.calls.count(QStringLiteral("Helvara")); }
    qint64 entries() { return ctx().db.knowledgeBase.count(QStringLiteral("KnowledgeBase")); }
    // Counts a screen as closed whether it was destroyed or merely hidden. The null test must come
    // first, as the second half dereferences the pointer.
    bool screenClosed() { return !screen || !screen->isVisible(); }

private slots:
    // Dates are compared as text such as "Dec 16, 2026" and "2:30 PM", so the locale is pinned
    // once for the run and the result does not depend on the machine's language.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        env = std::make_unique<test::TestEnv>();
        // Freezes the clock at Wednesday, Dec 16, 2026, 2:30 PM. The expected stamps and due times
        // below are worked out from this moment.
        env->now = QDateTime(QDate(2026, 12, 16), QTime(14, 30));
        test::openCallDatabases(*env);
    }

    // Runs after failed tests too, so it has to cope with a screen in any state, including one
    // already gone.
    void cleanup() {
        if (screen) {
            // Closing may ask whether to cancel the entry. Queuing Yes first lets the close go
            // through.
            ws().answer(Answer::Yes);
            screen->close();
            // close() may only have hidden the widget. If it has already been destroyed the
            // pointer is null, and deleting null does nothing.
            delete screen.data();
        }
        // Released after the screen, which was constructed on this environment's context.
        env.reset();
    }

    // Covers the state with no settings written: nothing stamped, nothing chosen, the closing and
    // follow-up controls disabled and the time-spent fields open. The later tests on settings show
    // how single values change this state.
    void opensWithItsControlsAndLists() {
        openScreen();
        QCOMPARE(screen->windowTitle(), QStringLiteral("New Helvara Call"));
        QCOMPARE(list("cboOpenBy")->count(), 2);
        QCOMPARE(list("cboOpenBy")->itemText(0), QStringLiteral("Ann Archer"));
        // An index of -1 means no entry is selected although the list is filled, so the user has
        // to make a choice.
        QCOMPARE(list("cboOpenBy")->currentIndex(), -1);
        QCOMPARE(list("cboNatureofCall")->itemText(0), QStringLiteral("Hardware"));
        QCOMPARE(list("cboNatureofCall")->currentIndex(), -1);
        // The two dependent lists start empty because neither parent has a choice yet.
        QCOMPARE(list("cboSubNatureofCall")->count(), 0);
        QCOMPARE(list("cboSecondary")->count(), 0);
        // The button with index 2 is the default. A call saved without touching the priority
        // therefore stores 2, which savesAValidOpenCallAndCloses checks.
        QVERIFY(get<QRadioButton>("optPriority(2)")->isChecked());
        QCOMPARE(get<QRadioButton>("optPriority(0)")->text(), QStringLiteral("High"));
        // A contact number of -1 stands for no contact; on saving it becomes a null ContactID.
        QCOMPARE(get<QLabel>("lblContactID")->text(), QStringLiteral("-1"));
        QCOMPARE(button("btnSave")->text(), QStringLiteral("&Save"));
        QCOMPARE(button("btnEscalate")->text(), QStringLiteral("&Escalate"));
        QCOMPARE(button("btnCancel")->text(), QStringLiteral("&Cancel"));
        QCOMPARE(check("chkClosed")->text(), QStringLiteral("Call Closed"));
        QCOMPARE(check("chkFollowup")->text(), QStringLiteral("Follow-up Performed"));
        QVERIFY(text("txtOpenDate")->text().isEmpty());
        QVERIFY(text("txtOpenTime")->text().isEmpty());
        for (const char* name : {"cboClosedBy", "txtClosedDate", "btnCloseStamp", "chkFollowup",
                                 "cboFollowupBy", "txtFollowupDate", "btnFollowStamp"})
            QVERIFY2(!get<QWidget>(name)->isEnabled(), name);
        QVERIFY(!captionOf(list("cboClosedBy"))->isEnabled());
        for (const char* name : {"txtDays", "txtHours", "txtMinutes"}) {
            QVERIFY2(text(name)->isEnabled(), name);
            QVERIFY(captionOf(text(name))->isEnabled());
        }

        choose("cboNatureofCall", QStringLiteral("Hardware"));
        QCOMPARE(list("cboSubNatureofCall")->count(), 1);
        // Choosing the parent fills the sub-list but selects nothing in it, even when there is a
        // single entry.
        QCOMPARE(list("cboSubNatureofCall")->currentIndex(), -1);
        choose("cboPrimary", QStringLiteral("Head Office"));
        QCOMPARE(list("cboSecondary")->itemText(0), QStringLiteral("Floor 1"));
        QVERIFY(ws().boxes.isEmpty());
    }

    // Choosing a nature or primary location from the list cascades, also when
    // it is the one already chosen: the sub-list loses its choice.
    void choosingTheSameEntryAgainCascadesAgain() {
        openScreen();
        choose("cboNatureofCall", QStringLiteral("Hardware"));
        choose("cboPrimary", QStringLiteral("Head Office"));
        // Lets anything still queued by the two parent choices run now, so that it cannot drop the
        // sub-entries picked next.
        QCoreApplication::processEvents();
        choose("cboSubNatureofCall", QStringLiteral("Printer"));
        choose("cboSecondary", QStringLiteral("Floor 1"));
        for (auto [parent, child] : {std::pair{"cboNatureofCall", "cboSubNatureofCall"},
                                     std::pair{"cboPrimary", "cboSecondary"}}) {
            QComboBox* c = list(parent);
            const int chosen = c->currentIndex();
            // The entry is picked through the popup with the Return key because setCurrentIndex
            // with the current index changes nothing and emits no change signal. A pick by the
            // user is still signalled by the combo box when the index stays the same, and that is
            // what sets off the second cascade.
            c->showPopup();
            c->view()->setCurrentIndex(c->model()->index(chosen, 0));
            QTest::keyClick(c->view(), Qt::Key_Return);
            QCOMPARE(c->currentIndex(), chosen);
            QVERIFY2(list(child)->count() > 0, child);
            // The sub-list is still filled, but the entry chosen before the loop has been dropped.
            QCOMPARE(list(child)->currentIndex(), -1);
        }
        // A new choice cascades once and leaves the sub-list unchosen too.
        choose("cboSubNatureofCall", QStringLiteral("Printer"));
        QCOMPARE(list("cboSubNatureofCall")->currentIndex(), 0);
    }

    void opensWithTheSettingsStamps() {
        // For this setting "0" is the value that switches stamping on; with nothing written the
        // fields open empty.
        ctx().settings[cell::NewOpenAutoDateTime] = QStringLiteral("0");
        // With "1" the days, hours and minutes stay disabled until the call is marked closed.
        ctx().settings[cell::StatsAdd] = QStringLiteral("1");
        openScreen();
        QCOMPARE(text("txtOpenDate")->text(), QStringLiteral("Dec 16, 2026"));
        // The stamp made on opening pads the time with trailing spaces and writes the month
        // without a period. The stamp button below writes "Dec. 16, 2026" and no padding, so the
        // two formats must not be merged.
        QCOMPARE(text("txtOpenTime")->text(), QStringLiteral("2:30 PM      "));
        // The due time follows: Low, 10 working days; then High, 24 hours.
        QVERIFY(text("txtDueTime")->isReadOnly());
        // Ten working days from Wednesday, Dec 16 skip the weekends of the 19th and the 26th and
        // end on Wednesday, Dec 30, at the same time of day. Dec 25 counts as a working day here.
        QCOMPARE(text("txtDueTime")->text(), QStringLiteral("Dec 30, 2026 2:30 PM"));
        get<QRadioButton>("optPriority(0)")->click();
        // The 24 hours are working hours. With the weekend left out, the span from Wednesday 2:30
        // PM to Monday 11:30 AM covers three working days less the three hours between 11:30 and
        // 2:30, so a day counts nine hours: 3 x 9 - 3 = 24.
        QCOMPARE(text("txtDueTime")->text(), QStringLiteral("Dec 21, 2026 11:30 AM"));
        for (const char* name : {"txtDays", "txtHours", "txtMinutes"}) {
            QVERIFY2(!text(name)->isEnabled(), name);
            QVERIFY(!captionOf(text(name))->isEnabled());
        }
        button("btnDateStamp")->click();
        QCOMPARE(text("txtOpenDate")->text(), QStringLiteral("Dec. 16, 2026"));
        QCOMPARE(text("txtOpenTime")->text(), QStringLiteral("2:30 PM"));
    }

    void savesAValidOpenCallAndCloses() {
        openScreen();
        fillValidCall();
        button("btnSave")->click();
        // Checked first, because a box would name the check that stopped the save while the row
        // count would only show that it was stopped.
        QCOMPARE(ws().boxes.size(), 0);
        QCOMPARE(calls(), 1);
        QVERIFY(screenClosed());
        const Record row = ctx().db.calls.first({QStringLiteral("Helvara")});
        QCOMPARE(row.text(QStringLiteral("Caller")), QStringLiteral("Carl Caller"));
        QCOMPARE(row.value(QStringLiteral("Priority")).toInt(), 2);
        // The label's -1 is not written as a number; the column stays null.
        QVERIFY(row.isNull(QStringLiteral("ContactID")));
        QCOMPARE(row.value(QStringLiteral("Resolved")).toBool(), false);
        QCOMPARE(entries(), 0);
    }

    // Each row gives the setting, the scripted answers, the questions expected and what becomes of
    // the screen. A value outside "0" to "2" saves the call and leaves the form as it is.
    void afterSaveByNewCallSaved_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("outcome");  // closed, cleared, kept
        const QStringList ask = {QStringLiteral("Would you like to open another new call?")};
        QTest::newRow("0 closes") << "0" << QList<Answer>{} << QStringList{} << "closed";
        QTest::newRow("1 clears") << "1" << QList<Answer>{} << QStringList{} << "cleared";
        QTest::newRow("2 Yes clears") << "2" << QList<Answer>{Answer::Yes} << ask << "cleared";
        QTest::newRow("2 No closes") << "2" << QList<Answer>{Answer::No} << ask << "closed";
        QTest::newRow("other keeps") << "7" << QList<Answer>{} << QStringList{} << "kept";
    }

    void afterSaveByNewCallSaved() {
        QFETCH(QString, setting);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, questions);
        QFETCH(QString, outcome);
        ctx().settings[cell::NewCallSaved] = setting;
        openScreen();
        fillValidCall();
        // Moves the priority off its default, so that the check after clearing can tell a kept
        // choice from a reset one.
        get<QRadioButton>("optPriority(0)")->setChecked(true);
        // Queued before the click because the question is asked while the click is still being
        // handled.
        for (Answer a : answers)
            ws().answer(a);
        button("btnSave")->click();
        QCOMPARE(calls(), 1);
        QCOMPARE(ws().prompts(), questions);
        if (!questions.isEmpty()) {
            QCOMPARE(ws().boxes[0].kind, BoxKind::YesNo);
            QCOMPARE(ws().boxes[0].title, QStringLiteral("New Call"));
        }
        if (outcome == QLatin1String("closed")) {
            QVERIFY(screenClosed());
            return;
        }
        QVERIFY(!screenClosed());
        // The number belongs to the call just saved and remains readable after the fields have
        // been cleared.
        QCOMPARE(screen->callNumber(), 1);
        if (outcome == QLatin1String("kept")) {
            QCOMPARE(text("txtCaller")->text(), QStringLiteral("Carl Caller"));
            // Once a save was attempted the screen may be left without the cancel question.
            // Clearing for another call takes this back, as an entry that nobody has saved can
            // then be lost again.
            QVERIFY(screen->leaveQuietly());
            return;
        }
        // Cleared for another call; the priority keeps its choice.
        QVERIFY(!screen->leaveQuietly());
        QVERIFY(text("txtCaller")->text().isEmpty());
        QVERIFY(text("txtOpenDate")->text().isEmpty());
        QVERIFY(memo("txtProblem")->toPlainText().isEmpty());
        QCOMPARE(list("cboOpenBy")->currentIndex(), -1);
        // The names are still there exactly once: clearing removes the choice but neither empties
        // the list nor fills it a second time.
        QCOMPARE(list("cboOpenBy")->count(), 2);
        // The sub-list empties along with its parent's choice, so the second fillValidCall has to
        // cascade again.
        QCOMPARE(list("cboSubNatureofCall")->count(), 0);
        QVERIFY(get<QRadioButton>("optPriority(0)")->isChecked());
        // The next call gets the next number.
        fillValidCall();
        // Drops the boxes recorded by the first save before the answers for the second one are
        // queued.
        ws().clear();
        for (Answer a : answers)
            ws().answer(a);
        button("btnSave")->click();
        QCOMPARE(calls(), 2);
        QCOMPARE(screen->callNumber(), 2);
    }

    // Covers the case where the stamp setting is on. The opposite case is in
    // afterSaveByNewCallSaved, where the opened date is empty after clearing.
    void clearingStampsAgainOnlyWhenSet() {
        ctx().settings[cell::NewCallSaved] = QStringLiteral("1");
        ctx().settings[cell::NewOpenAutoDateTime] = QStringLiteral("0");
        openScreen();
        fillValidCall();
        // The clock moves on one hour between opening and saving. 3:30 PM in the cleared form
        // therefore proves a fresh stamp, as both the stamp from opening and the typed time say
        // 2:30 PM.
        env->now = env->now.addSecs(3600);
        button("btnSave")->click();
        QCOMPARE(text("txtOpenDate")->text(), QStringLiteral("Dec 16, 2026"));
        QCOMPARE(text("txtOpenTime")->text(), QStringLiteral("3:30 PM      "));
    }

    // The setting decides whether a closed call is copied: "0" copies without asking, "2" asks,
    // and the other values tested copy nothing. The column named asked tells whether the question
    // is expected.
    void closedCallByKbPrompt_data() {
        QTest::addColumn<QString>("kbPrompt");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<qint64>("copies");
        QTest::newRow("0 copies") << "0" << QList<Answer>{} << false << qint64(1);
        QTest::newRow("1 never") << "1" << QList<Answer>{} << false << qint64(0);
        QTest::newRow("2 Yes") << "2" << QList<Answer>{Answer::Yes} << true << qint64(1);
        QTest::newRow("2 No") << "2" << QList<Answer>{Answer::No} << true << qint64(0);
        QTest::newRow("other") << "5" << QList<Answer>{} << false << qint64(0);
    }

    void closedCallByKbPrompt() {
        QFETCH(QString, kbPrompt);
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, asked);
        QFETCH(qint64, copies);
        ctx().settings[cell::KBPrompt] = kbPrompt;
        // Makes the save ask about another new call as well, so the order of the two questions can
        // be checked.
        ctx().settings[cell::NewCallSaved] = QStringLiteral("2");
        openScreen();
        fillValidCall();
        closeCall();
        for (Answer a : answers)
            ws().answer(a);
        // Answers are used up in the order they were queued. The knowledge base question comes
        // first, so this No has to go in after its answer.
        ws().answer(Answer::No);  // no other new call
        button("btnSave")->click();
        QCOMPARE(calls(), 1);
        QCOMPARE(entries(), copies);
        QStringList expected;
        if (asked)
            expected << QStringLiteral("Do you wish to add this entry to the Knowledge Base?");
        expected << QStringLiteral("Would you like to open another new call?");
        QCOMPARE(ws().prompts(), expected);
        if (asked)
            QCOMPARE(ws().boxes[0].title, QStringLiteral("Knowledge Base"));
        QVERIFY(screenClosed());
        if (copies) {
            const Record entry = ctx().db.knowledgeBase.first({QStringLiteral("KnowledgeBase")});
            const Record row = ctx().db.calls.first({QStringLiteral("Helvara")});
            // The copy carries the number of the call it came from, which ties the two rows
            // together across the databases.
            QCOMPARE(entry.value(QStringLiteral("RecordID")).toLongLong(),
                     row.value(QStringLiteral("RecordID")).toLongLong());
            QCOMPARE(entry.value(QStringLiteral("Resolved")).toBool(), true);
            QCOMPARE(entry.text(QStringLiteral("CompletedBy")), QStringLiteral("Bob Baker"));
        }
    }

    // Uses the setting that copies a closed call without asking, so the empty table can only come
    // from the call being open.
    void openCallIsNeverCopied() {
        ctx().settings[cell::KBPrompt] = QStringLiteral("0");
        openScreen();
        fillValidCall();
        button("btnSave")->click();
        QCOMPARE(calls(), 1);
        QCOMPARE(entries(), 0);
    }

    void failingCopyIsReportedAndTheCallStays() {
        ctx().settings[cell::KBPrompt] = QStringLiteral("0");
        // With "1" the form is cleared without a question, so the error box is the only box to
        // expect.
        ctx().settings[cell::NewCallSaved] = QStringLiteral("1");
        // The table is removed to make the copy fail while the call's own database stays intact.
        ctx().db.knowledgeBase.dropTable(QStringLiteral("KnowledgeBase"));
        openScreen();
        fillValidCall();
        closeCall();
        button("btnSave")->click();
        // The call is stored before the copy is tried, and a failing copy does not take it back.
        QCOMPARE(calls(), 1);
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Error Message")});
        QVERIFY(ws().prompts()[0].contains(QStringLiteral("AddRec.SaveKnowledgeBase")));
        // The after-save step still runs: the screen is cleared.
        QVERIFY(!screenClosed());
        QVERIFY(text("txtCaller")->text().isEmpty());
    }

    void followupBoxOnlyAfterCallClosed() {
        // With these two settings at "0", ticking a box also stamps its date field with the
        // current time.
        ctx().settings[cell::NewCloseCallCheck] = QStringLiteral("0");
        ctx().settings[cell::NewFollowupCallCheck] = QStringLiteral("0");
        openScreen();
        QVERIFY(!check("chkFollowup")->isEnabled());
        check("chkClosed")->setChecked(true);
        QVERIFY(check("chkFollowup")->isEnabled());
        for (const char* name : {"cboClosedBy", "txtClosedDate", "btnCloseStamp"}) {
            QVERIFY2(get<QWidget>(name)->isEnabled(), name);
            // The stamp button may have no caption label, so a null result is accepted before the
            // label is asked for its state.
            QVERIFY(captionOf(get<QWidget>(name)) == nullptr ||
                    captionOf(get<QWidget>(name))->isEnabled());
        }
        // The names are filled in when the box is ticked and not on opening, again without a
        // choice.
        QCOMPARE(list("cboClosedBy")->count(), 2);
        QCOMPARE(list("cboClosedBy")->currentIndex(), -1);
        QCOMPARE(text("txtClosedDate")->text(), QStringLiteral("Dec. 16, 2026 2:30 PM"));
        QVERIFY(!list("cboFollowupBy")->isEnabled());

        check("chkFollowup")->setChecked(true);
        QVERIFY(list("cboFollowupBy")->isEnabled());
        QVERIFY(captionOf(list("cboFollowupBy"))->isEnabled());
        QCOMPARE(list("cboFollowupBy")->count(), 2);
        QCOMPARE(text("txtFollowupDate")->text(), QStringLiteral("Dec. 16, 2026 2:30 PM"));
        // Unticking undoes the whole group: the controls are disabled, the names removed and the
        // date emptied, so no hidden follow-up data is left to be saved.
        check("chkFollowup")->setChecked(false);
        QVERIFY(!list("cboFollowupBy")->isEnabled());
        QCOMPARE(list("cboFollowupBy")->count(), 0);
        QVERIFY(text("txtFollowupDate")->text().isEmpty());
    }

    void uncheckingCallClosedByStatsAdd_data() {
        QTest::addColumn<QString>("statsAdd");
        QTest::newRow("0") << "0";
        QTest::newRow("1") << "1";
    }

    // Unticking the closed box behaves differently for the two values. With "0" the follow-up box
    // and the time fields stay enabled and keep their text; with "1" they are disabled and the
    // time fields are emptied.
    void uncheckingCallClosedByStatsAdd() {
        QFETCH(QString, statsAdd);
        const bool anyTime = statsAdd == QLatin1String("0");
        ctx().settings[cell::StatsAdd] = statsAdd;
        ctx().settings[cell::NewCloseCallCheck] = QStringLiteral("0");
        openScreen();
        check("chkClosed")->setChecked(true);
        for (const char* name : {"txtDays", "txtHours", "txtMinutes"}) {
            // While the call is closed the time fields are open for either value.
            QVERIFY(text(name)->isEnabled());
            text(name)->setText(QStringLiteral("3"));
        }
        check("chkFollowup")->setChecked(true);
        text("txtFollowupDate")->setText(QStringLiteral("Dec. 17, 2026 9:00 AM"));

        check("chkClosed")->setChecked(false);
        // Unticking the closed box also unticks the follow-up and clears its date, whatever the
        // setting says.
        QVERIFY(!check("chkFollowup")->isChecked());
        QVERIFY(text("txtFollowupDate")->text().isEmpty());
        QVERIFY(!list("cboFollowupBy")->isEnabled());
        QCOMPARE(list("cboClosedBy")->count(), 0);
        QVERIFY(text("txtClosedDate")->text().isEmpty());
        QVERIFY(!text("txtClosedDate")->isEnabled());
        QVERIFY(!captionOf(text("txtClosedDate"))->isEnabled());
        // With "0" the follow-up box ends up enabled although it was disabled on opening, so the
        // state before ticking is not simply restored. escalateRefusesAClosedOrFollowedUpCall
        // depends on this.
        QCOMPARE(check("chkFollowup")->isEnabled(), anyTime);
        for (const char* name : {"txtDays", "txtHours", "txtMinutes"}) {
            QCOMPARE(text(name)->isEnabled(), anyTime);
            QCOMPARE(captionOf(text(name))->isEnabled(), anyTime);
            QCOMPARE(text(name)->text(), anyTime ? QStringLiteral("3") : QString());
        }
    }

    // On a fresh screen neither parent has a choice, so both buttons answer with a box and open no
    // editor.
    void listButtonsNeedTheirParent() {
        openScreen();
        button("btnSubNatureofCall")->click();
        button("btnSecondaryLocation")->click();
        QCOMPARE(ws().titles(), (QStringList{QStringLiteral("Sub Nature of Call"),
                                             QStringLiteral("Secondary Location")}));
        QCOMPARE(
            ws().prompts(),
            (QStringList{
                QStringLiteral("You must select a Nature of Call before the Sub Nature of Call."),
                QStringLiteral(
                    "You must select a Primary Location before the Secondary Location.")}));
        QCOMPARE(ws().boxes[0].kind, BoxKind::QuestionIcon);
        QCOMPARE(ws().boxes[1].kind, BoxKind::QuestionIcon);
    }

    // The editor column holds the object name of the modal window that the button is expected to
    // open.
    void listButtonsOpenTheirEditorAndRefill_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("editor");
        QTest::newRow("natures") << "btnNatureofCall"
                                 << "MtNat1";
        QTest::newRow("sub-natures") << "btnSubNatureofCall"
                                     << "MtNat2";
        QTest::newRow("primaries") << "btnPrimaryLocation"
                                   << "MtPri1";
        QTest::newRow("secondaries") << "btnSecondaryLocation"
                                     << "MtSec1";
    }

    void listButtonsOpenTheirEditorAndRefill() {
        QFETCH(QString, button);
        QFETCH(QString, editor);
        openScreen();
        // All four lists get a choice first, so the test can show which choices a refill drops and
        // which it keeps.
        choose("cboNatureofCall", QStringLiteral("Hardware"));
        choose("cboSubNatureofCall", QStringLiteral("Printer"));
        choose("cboPrimary", QStringLiteral("Head Office"));
        choose("cboSecondary", QStringLiteral("Floor 1"));
        // Rows another workstation added meanwhile.
        Database& db = ctx().db.calls;
        db.insert(QStringLiteral("NatureLevel1"), {{QStringLiteral("Nature"), "Access"}});
        // Sub-natures carry the RecordID of their nature, so the number of the Hardware row is
        // looked up before a row can be added beneath it.
        const qint64 hardware =
            db.first({QStringLiteral("NatureLevel1"),
                      {QStringLiteral("Nature = ?"), {QStringLiteral("Hardware")}}})
                .value(QStringLiteral("RecordID"))
                .toLongLong();
        db.insert(QStringLiteral("NatureLevel2"),
                  {{QStringLiteral("RecordID"), hardware}, {QStringLiteral("Nature2"), "Monitor"}});

        QString opened;
        // The click below does not return while the modal editor is open. The timer is set
        // beforehand and fires inside the editor's own event loop, where it notes the name and
        // closes the window. If no modal window is up, the name stays empty and the comparison
        // fails.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal) {
                opened = modal->objectName();
                modal->close();
            }
        });
        get<QPushButton>(qPrintable(button))->click();
        QCOMPARE(opened, editor);
        QVERIFY(ws().boxes.isEmpty());

        if (editor == QLatin1String("MtNat1")) {
            // The refilled list holds the added row in alphabetical place, so Access comes before
            // Hardware. The refill drops the nature's choice, which in turn empties the sub-list.
            QCOMPARE(list("cboNatureofCall")->count(), 3);
            QCOMPARE(list("cboNatureofCall")->itemText(0), QStringLiteral("Access"));
            QCOMPARE(list("cboNatureofCall")->currentIndex(), -1);
            QCOMPARE(list("cboSubNatureofCall")->count(), 0);
        } else if (editor == QLatin1String("MtNat2")) {
            QCOMPARE(list("cboSubNatureofCall")->count(), 2);
            QCOMPARE(list("cboSubNatureofCall")->itemText(0), QStringLiteral("Monitor"));
            QCOMPARE(list("cboSubNatureofCall")->currentIndex(), -1);
            // Refilling a sub-list leaves the parent's choice alone; only the sub-entry has to be
            // chosen again.
            QCOMPARE(list("cboNatureofCall")->currentText(), QStringLiteral("Hardware"));
        } else if (editor == QLatin1String("MtPri1")) {
            // No location was added, so the counts stay at one and the dropped choice is the sign
            // that the list was refilled.
            QCOMPARE(list("cboPrimary")->count(), 1);
            QCOMPARE(list("cboPrimary")->currentIndex(), -1);
            QCOMPARE(list("cboSecondary")->count(), 0);
        } else {
            QCOMPARE(list("cboSecondary")->count(), 1);
            QCOMPARE(list("cboSecondary")->currentIndex(), -1);
            QCOMPARE(list("cboPrimary")->currentText(), QStringLiteral("Head Office"));
        }
    }

    void callerButtonWithTheContactFeatureOff() {
        openScreen();
        button("btnCaller")->click();
        QCOMPARE(ws().boxes.size(), 1);
        QCOMPARE(ws().boxes[0].kind, BoxKind::Information);
        QCOMPARE(ws().boxes[0].title, QStringLiteral("Rolvex"));
        QVERIFY(ws().boxes[0].prompt.startsWith(
            QStringLiteral("To access this feature you must install Rolvex, by Quillfern.  ")));
    }

    void callerButtonWithTheContactFeatureOn() {
        // With this setting at "1" the button calls the showContactLookup hook instead of showing
        // the box of the previous test.
        ctx().settings[cell::Cereal] = QStringLiteral("1");
        openScreen();
        QList<QPair<qint32, QString>> handed;
        // Replaces the lookup window, so the test can record what the screen would hand over.
        screen->showContactLookup = [&](qint32 id, const QString& caller) {
            handed.append({id, caller});
        };
        text("txtCaller")->setText(QStringLiteral("Eve"));
        button("btnCaller")->click();
        screen->setContact(QStringLiteral("Dana Doe"), 7);
        button("btnCaller")->click();
        // Without a contact the hook receives 0, although the label shows -1 for the same state.
        // After setContact it receives the contact's own number and name.
        QCOMPARE(handed, (QList<QPair<qint32, QString>>{{0, QStringLiteral("Eve")},
                                                        {7, QStringLiteral("Dana Doe")}}));
        QVERIFY(ws().boxes.isEmpty());
    }

    void editingALookedUpCallerDropsTheContact() {
        openScreen();
        fillValidCall();
        screen->setContact(QStringLiteral("Dana Doe"), 7);
        QCOMPARE(get<QLabel>("lblContactID")->text(), QStringLiteral("7"));
        // Any edit of the name breaks the link to the contact, even one that only adds to it.
        // setContact fills in the name as well, yet its number survives that change.
        text("txtCaller")->setText(QStringLiteral("Dana Doe jr"));
        QCOMPARE(get<QLabel>("lblContactID")->text(), QStringLiteral("-1"));
        button("btnSave")->click();
        QVERIFY(
            ctx().db.calls.first({QStringLiteral("Helvara")}).isNull(QStringLiteral("ContactID")));
    }

    void savesTheLookedUpContact() {
        openScreen();
        fillValidCall();
        screen->setContact(QStringLiteral("Dana Doe"), 7);
        button("btnSave")->click();
        QCOMPARE(ctx()
                     .db.calls.first({QStringLiteral("Helvara")})
                     .value(QStringLiteral("ContactID"))
                     .toInt(),
                 7);
    }

    // Covers both ways out, the Cancel button and closing the window. Both ask the same question,
    // and No keeps the screen open.
    void leavingAsksUnlessSaveWasPressed() {
        openScreen();
        ws().answer(Answer::No);
        button("btnCancel")->click();
        QCOMPARE(ws().prompts(),
                 QStringList{QStringLiteral("Are you sure you wish to cancel this entry?")});
        QCOMPARE(ws().boxes[0].title, QStringLiteral("Cancel Call"));
        QCOMPARE(ws().boxes[0].kind, BoxKind::YesNo);
        QVERIFY(!screenClosed());

        ws().clear();
        ws().answer(Answer::Yes);
        screen->close();
        // Exactly one box: the question is not repeated while the window goes down.
        QCOMPARE(ws().boxes.size(), 1);
        QVERIFY(screenClosed());
        // The window position is written when the entry is given up after the question.
        // leavingAfterAFailedSaveAsksNothing shows that a quiet exit writes none.
        QVERIFY(env->store->contains(QStringLiteral("Helvara"), QStringLiteral("AddRec"),
                                     QStringLiteral("Top")));
    }

    void opensWhereItWasLeft() {
        const QString app = QStringLiteral("Helvara"), section = QStringLiteral("AddRec");
        // Positions are stored as text in units of 15 to the pixel, so 600 and 900 stand for 40
        // pixels down and 60 across.
        env->store->write(app, section, QStringLiteral("Top"), QStringLiteral("600"));
        env->store->write(app, section, QStringLiteral("Left"), QStringLiteral("900"));
        openScreen();
        // The screen is larger than the test's screen: the remembered place
        // gives way to the screen's top-left corner, so the window is on it
        // (places that fit come back exactly: test_window_position).
        QVERIFY(screen->width() > screen->screen()->availableGeometry().width());
        QCOMPARE(screen->pos(), screen->screen()->availableGeometry().topLeft());
        screen->move(75, 30);
        ws().answer(Answer::Yes);
        screen->close();
        // 75 pixels x 15 = 1125 and 30 x 15 = 450.
        QCOMPARE(env->store->read(app, section, QStringLiteral("Left")), QStringLiteral("1125"));
        QCOMPARE(env->store->read(app, section, QStringLiteral("Top")), QStringLiteral("450"));
    }

    void leavingAfterAFailedSaveAsksNothing() {
        openScreen();
        fillValidCall();
        // One empty field is enough to fail the checks. Pressing Save already counts as an
        // attempt, so Cancel no longer asks even though nothing was stored.
        memo("txtProblem")->clear();
        button("btnSave")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Problem")});
        QCOMPARE(calls(), 0);
        ws().clear();
        button("btnCancel")->click();
        QCOMPARE(ws().boxes.size(), 0);
        QVERIFY(screenClosed());
        QVERIFY(!env->store->contains(QStringLiteral("Helvara"), QStringLiteral("AddRec"),
                                      QStringLiteral("Top")));
    }

    void checkFailureShowsItsMessageAndFocus() {
        openScreen();
        screen->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus check needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(screen));
        fillValidCall();
        choose("cboPrimary", QStringLiteral("Head Office"));
        // Removes the choice again. The fields checked before the location are valid, so this is
        // the first check to fail.
        list("cboPrimary")->setCurrentIndex(-1);
        button("btnSave")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Primary Location")});
        QCOMPARE(ws().boxes[0].kind, BoxKind::QuestionIcon);
        QCOMPARE(QApplication::focusWidget(), list("cboPrimary"));
        QCOMPARE(calls(), 0);
        QVERIFY(!screenClosed());
    }

    // Both values pass the screen's own checks and are refused only while the record is written.
    // 40000 lies above 32767, the largest signed 16-bit number.
    void refusedWriteIsReportedAndNothingStored_data() {
        QTest::addColumn<QString>("closedDate");
        QTest::addColumn<QString>("days");
        QTest::newRow("closed date unreadable") << "the day after"
                                                << "";
        QTest::newRow("days beyond 16 bits") << "Dec. 16, 2026 3:00 PM"
                                             << "40000";
    }

    void refusedWriteIsReportedAndNothingStored() {
        QFETCH(QString, closedDate);
        QFETCH(QString, days);
        ctx().settings[cell::NewCallSaved] = QStringLiteral("1");
        // This value would copy a closed call without asking, so the empty knowledge base shows
        // that no copy is tried after a refused write.
        ctx().settings[cell::KBPrompt] = QStringLiteral("0");
        openScreen();
        fillValidCall();
        // A good save comes first, so the later checks can show that the number stays at 1 and
        // that the count does not grow.
        button("btnSave")->click();  // call 1, screen cleared
        QCOMPARE(screen->callNumber(), 1);
        fillValidCall();
        closeCall();
        // Replaces the valid date set by closeCall; in the second row it writes the same date
        // again.
        text("txtClosedDate")->setText(closedDate);
        text("txtDays")->setText(days);
        button("btnSave")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Error Message")});
        QVERIFY(ws().prompts()[0].contains(QStringLiteral("AddRec.SaveHelvaraRecord")));
        QCOMPARE(calls(), 1);
        QCOMPARE(entries(), 0);
        QCOMPARE(screen->callNumber(), 1);
        QVERIFY(!screenClosed());
        // The typed text is still there for correction, as the after-save step that would clear
        // the form does not run.
        QCOMPARE(text("txtCaller")->text(), QStringLiteral("Carl Caller"));
    }

    void escalateRefusesAClosedOrFollowedUpCall_data() {
        QTest::addColumn<bool>("followUpOnly");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed") << false
                                << "This call is already closed so this call can not escalated.";
        QTest::newRow("followed up") << true
                                     << "This call has already had a follow-up performed so this "
                                        "call can not escalated.";
    }

    void escalateRefusesAClosedOrFollowedUpCall() {
        QFETCH(bool, followUpOnly);
        QFETCH(QString, message);
        openScreen();
        fillValidCall();
        closeCall();
        if (followUpOnly) {
            // With "Stats Add" at "0" the follow-up box stays open after unchecking.
            check("chkClosed")->setChecked(false);
            check("chkFollowup")->setChecked(true);
        }
        bool shown = false;
        // Stands in for the escalation window. The flag stays false as long as the screen refuses
        // before getting that far.
        screen->showEscalation = [&] { shown = true; };
        button("btnEscalate")->click();
        QCOMPARE(ws().prompts(), QStringList{message});
        QCOMPARE(ws().boxes[0].title, QStringLiteral("Escalation"));
        QCOMPARE(ws().boxes[0].kind, BoxKind::QuestionIcon);
        QCOMPARE(calls(), 0);
        QVERIFY(!shown);
        QVERIFY(!screenClosed());
        ws().clear();
        // A refused escalation counts as an attempt to save, so leaving asks nothing.
        button("btnCancel")->click();  // leaves quietly
        QVERIFY(ws().boxes.isEmpty());
    }

    void escalateSavesTheCallAndFillsTheRequest() {
        openScreen();
        fillValidCall();
        ctx().settings[cell::KBPrompt] = QStringLiteral("0");
        EscalationRequest seen;
        // Copies the request from the shared context at the moment the escalation window would
        // open, so it must be filled by then.
        screen->showEscalation = [&] { seen = ctx().escalation; };

        ws().answer(Answer::No);
        button("btnEscalate")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Save Record")});
        QCOMPARE(ws().boxes[0].kind, BoxKind::YesNo);
        // Escalating saves the call first, and No to that question stops everything: nothing is
        // stored and the screen stays open.
        QCOMPARE(calls(), 0);
        QVERIFY(!screenClosed());

        ws().clear();
        ws().answer(Answer::Yes);
        button("btnEscalate")->click();
        QCOMPARE(calls(), 1);
        // The call is still open, so it is not copied even with the setting that copies closed
        // calls unasked.
        QCOMPARE(entries(), 0);
        QCOMPARE(ws().boxes.size(), 1);
        const qint64 number = ctx()
                                  .db.calls.first({QStringLiteral("Helvara")})
                                  .value(QStringLiteral("RecordID"))
                                  .toLongLong();
        // The request carries the stored row's number as text, so the row has to exist before the
        // request is filled.
        QCOMPARE(seen.callNumber, QString::number(number));
        QCOMPARE(seen.caller, QStringLiteral("Carl Caller"));
        QCOMPARE(seen.problem, QStringLiteral("Paper jam"));
        QCOMPARE(seen.notes, QString());
        // Made from the opened date and the opened time as typed, joined by one space.
        QCOMPARE(seen.callDate, QStringLiteral("Dec 16, 2026 2:30 PM"));
        QVERIFY(screenClosed());
    }

    // The save question comes before the field checks. On an empty form the opened date is the
    // first check to fail, and the escalation window is not reached.
    void escalateStopsAtACheck() {
        openScreen();
        bool shown = false;
        screen->showEscalation = [&] { shown = true; };
        ws().answer(Answer::Yes);
        button("btnEscalate")->click();
        QCOMPARE(ws().titles(),
                 (QStringList{QStringLiteral("Save Record"), QStringLiteral("Opened Date")}));
        QVERIFY(!shown);
        QCOMPARE(calls(), 0);
    }

    void newCallCommandOpensOneScreenAtATime() {
        MainForm form(ctx(), Navigator{});
        form.show();
        form.toolClick(QStringLiteral("ID_NewCall"));
        QCOMPARE(form.mdiArea()->subWindowList().size(), 1);
        // The screen is picked up from the form so that the helpers, which work on this member,
        // can reach its controls.
        screen = form.findChild<AddRec*>();
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        text("txtCaller")->setText(QStringLiteral("typed"));
        form.toolClick(QStringLiteral("ID_NewCall"));
        // The second command brings back the same screen, as the typed name shows; a new one would
        // have an empty caller field.
        QCOMPARE(form.findChildren<AddRec*>().size(), 1);
        QCOMPARE(text("txtCaller")->text(), QStringLiteral("typed"));
        QVERIFY(ws().boxes.isEmpty());

        // Leaving closes the screen with its frame; the command opens a new one.
        ws().answer(Answer::Yes);
        button("btnCancel")->click();
        // The widgets go away later, from the event loop, so the checks are retried until they
        // hold.
        QTRY_VERIFY(!screen);
        QTRY_COMPARE(form.mdiArea()->subWindowList().size(), 0);
        form.toolClick(QStringLiteral("ID_NewCall"));
        QCOMPARE(form.mdiArea()->subWindowList().size(), 1);
        screen = form.findChild<AddRec*>();
        QVERIFY(text("txtCaller")->text().isEmpty());
        ws().answer(Answer::Yes);
        form.close();
        // The screen belongs to the form, which destroys it at the end of this function. Letting
        // go of the pointer leaves cleanup nothing to close or delete.
        screen = nullptr;
    }

    // The saved call's number, which the screen never shows, is told in the
    // main window's status bar.
    void savedCallNumberInTheStatusBar() {
        MainForm form(ctx(), Navigator{});
        form.show();
        // Remembered as the baseline, so the test does not depend on what the main window shows at
        // the start.
        const QString notice = form.statusBar()->currentMessage();
        form.toolClick(QStringLiteral("ID_NewCall"));
        screen = form.findChild<AddRec*>();
        QVERIFY(screen);
        memo("txtProblem")->setPlainText(QStringLiteral("Paper jam"));
        button("btnSave")->click();  // a failed check says nothing there
        QCOMPARE(form.statusBar()->currentMessage(), notice);
        ws().clear();
        fillValidCall();
        button("btnSave")->click();
        QVERIFY(ws().boxes.isEmpty());
        QCOMPARE(calls(), 1);
        // The number is padded with zeros to five digits, so call 1 reads 00001.
        QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("Call 00001 saved."));
        QTRY_VERIFY(!screen);
    }

    // A place remembered on a larger screen: the screen opens wholly inside
    // the main window's work area.
    void rememberedPlaceIsKeptInTheWorkArea() {
        env->store->write("Helvara", "AddRec", "Top", "15000");   // 1000 pixels down
        env->store->write("Helvara", "AddRec", "Left", "27000");  // 1800 across
        MainForm form(ctx(), Navigator{});
        form.show();
        // The work area has its real size only after the form has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.toolClick(QStringLiteral("ID_NewCall"));
        // value(0) gives null for an empty list, so the check below reports a failure instead of
        // the program stopping on a bad index.
        QMdiSubWindow* sub = form.mdiArea()->subWindowList().value(0);
        QVERIFY(sub);
        screen = form.findChild<AddRec*>();
        const QRect area = form.mdiArea()->viewport()->rect();
        // The frame as a whole is compared, not just its corner. On failure the message prints its
        // position and size and the size of the area.
        QVERIFY2(area.contains(sub->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                .arg(sub->x())
                                                                .arg(sub->y())
                                                                .arg(sub->width())
                                                                .arg(sub->height())
                                                                .arg(area.width())
                                                                .arg(area.height())));
        ws().answer(Answer::Yes);
        form.close();
        screen = nullptr;
    }

    void dateFieldIsCheckedWhenLeft() {
        openScreen();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QLineEdit* date = text("txtOpenDate");
        date->setFocus();
        date->setText(QStringLiteral("12/16/2026"));
        // Moving the focus away is what sets off the check. The date is only tested and rewritten
        // when the field is left, not while it is typed.
        text("txtCaller")->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(date->text(), QStringLiteral("Dec. 16, 2026"));
        QVERIFY(ws().boxes.isEmpty());

        date->setFocus();
        date->setText(QStringLiteral("not a date"));
        text("txtCaller")->setFocus();
        // Lets queued focus changes run before the focus is examined.
        QCoreApplication::processEvents();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Date Error")});
        QCOMPARE(ws().boxes[0].kind, BoxKind::Stop);
        // An unreadable date pulls the focus back and selects the whole text, so typing replaces
        // it.
        QCOMPARE(QApplication::focusWidget(), date);
        QCOMPARE(date->selectedText(), QStringLiteral("not a date"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include that follows is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAddRec)
#include "test_addrec.moc"
