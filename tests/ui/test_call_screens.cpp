/*
 * Tests the modify, update, view and delete screens inside a real main window, with scripted
 * answers in place of message boxes. A test stores a call, opens it through the main window's
 * hook, works the controls by object name, and then checks the boxes raised, the stored row and
 * where the program went next. The hooks that would open the search or the results list are
 * replaced with recorders, so the follow-up of a screen can be counted. The helpers share one
 * current screen, set by open(), and must not be used before it. Answers and settings have to be
 * in place before the click that uses them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "CallDatabases.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "TestPrograms.h"
#include "app/MainForm.h"
#include "base/DateText.h"
#include "calls/CallForm.h"
#include "calls/CallHistoryWindow.h"
#include "calls/CallWrite.h"
#include "calls/DelRec.h"
#include "calls/KnowledgeBase.h"
#include "calls/ModRec.h"
#include "calls/ServiceLevels.h"
#include "calls/UpdtRec.h"
#include "calls/ViewRec.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "history/HistoryModel.h"
#include "widgets/ChildFrame.h"

using namespace hv;

namespace {

const QString kHelvara = QStringLiteral("Helvara");
const QString kKb = QStringLiteral("KnowledgeBase");

}  // namespace

// The modify, update, view and delete screens, opened as the results list
// opens them: through the main window's hook with the selected call set.
class TestCallScreens : public QObject {
    Q_OBJECT

private:
    // Declared ahead of the form so that it is destroyed after it; the form works on the context
    // this object owns. The cleanup function keeps the same order by hand.
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<MainForm> form;
    // The screen last opened, which the control helpers search. A QPointer turns null when the
    // widget is deleted, so a screen that has closed itself leaves no dangling pointer behind.
    QPointer<QWidget> screen;
    QStringList searches;  // modes the search was opened in
    int results = 0;       // times the results list was brought back
    int escalations = 0;
    // The id of the nature that sub-natures are filed under; tests need it to add further ones to
    // the same list.
    qint64 hardware = 0;

    AppContext& ctx() { return *env->ctx; }
    ScriptedWindowSystem& ws() { return env->ws; }
    Database& calls() { return ctx().db.calls; }
    Database& kb() { return ctx().db.knowledgeBase; }

    // Fails hard when no screen is open or the control is missing, so the short helpers below can
    // be chained without null checks.
    template <class W>
    W* get(const char* name) {
        W* w = screen ? screen->findChild<W*>(QLatin1String(name)) : nullptr;
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* text(const char* name) { return get<QLineEdit>(name); }
    QComboBox* list(const char* name) { return get<QComboBox>(name); }
    QCheckBox* check(const char* name) { return get<QCheckBox>(name); }
    QPushButton* button(const char* name) { return get<QPushButton>(name); }
    QPlainTextEdit* memo(const char* name) { return get<QPlainTextEdit>(name); }
    QString label(const char* name) { return get<QLabel>(name)->text(); }

    // Picks an entry by its text, as a user would. An entry that is not in the list fails the
    // test, but the check returns from this helper alone; the calling test runs on.
    void choose(const char* name, const QString& entry) {
        QComboBox* c = list(name);
        const int i = c->findText(entry);
        QVERIFY2(i >= 0, qPrintable(entry));
        c->setCurrentIndex(i);
    }

    // A call as the new-call screen would have stored it.
    static CallForm validCall() {
        CallForm f;
        f.openDate = QStringLiteral("Dec 16, 2026");
        f.openTime = QStringLiteral("2:30 PM");
        f.openedBy = QStringLiteral("Ann Archer");
        f.caller = QStringLiteral("Carl Caller");
        f.nature = QStringLiteral("Hardware");
        f.subNature = QStringLiteral("Printer");
        f.primary = QStringLiteral("Head Office");
        f.secondary = QStringLiteral("Floor 1");
        f.priority = priority::High;
        f.problem = QStringLiteral("Paper jam");
        return f;
    }
    // Stores a valid call and returns its number. The optional tweak changes the form before it is
    // written, so a test names just the fields it cares about.
    qint64 addCall(const std::function<void(CallForm&)>& tweak = {}) {
        CallForm f = validCall();
        if (tweak)
            tweak(f);
        return saveHelvaraRecord(calls(), f, env->now);
    }
    // Makes a call closed with all three fields that belong together. The date is written with a
    // dot after the month, while the modify screen shows it without one. It serves as a tweak for
    // addCall and is also called directly on a form.
    static void closed(CallForm& f) {
        f.closed = true;
        f.closedBy = QStringLiteral("Bob Baker");
        f.closedDate = QStringLiteral("Dec. 16, 2026 3:00 PM");
    }

    // Reads the row afresh, so a test sees what was stored and not what a screen still holds. The
    // table name also picks the database: the call table is read from the calls, another name from
    // the knowledge base.
    Record row(qint64 number, const QString& table = kHelvara) {
        Database& db = table == kHelvara ? calls() : kb();
        return db.first({table, {QStringLiteral("RecordID = ?"), {number}}});
    }

    // Opens the screen of a mode as the results list does.
    template <class Screen>
    Screen* open(const QString& mode, qint64 number) {
        // The hook is given just the mode, so the call number has to travel through the context
        // and must be set first.
        ctx().selectedCallNumber = qint32(number);
        form->hooks().openCallScreen(mode);
        Screen* s = nullptr;
        // The active window is preferred. Its cast gives null when it holds another kind of
        // screen, and then the visible screens of the wanted type are searched, the last one found
        // winning.
        if (QMdiSubWindow* active = form->mdiArea()->activeSubWindow())
            s = qobject_cast<Screen*>(screenOf(active));
        if (!s)
            for (Screen* candidate : form->findChildren<Screen*>())
                if (candidate->isVisible())
                    s = candidate;
        // Also stored when nothing was found. The next control lookup then stops the run instead
        // of quietly working on the screen of an earlier step.
        screen = s;
        return s;
    }

    // Pending events are run first so that a close still on its way can finish. A deleted screen
    // and a hidden one both count as closed.
    bool screenClosed() {
        QCoreApplication::processEvents();
        return !screen || !screen->isVisible();
    }

    // Another workstation deletes the call.
    void deleteElsewhere(qint64 number) {
        // A separate process does the deleting, so it happens over a connection of its own, as it
        // would from another machine. The helper waits for the exit, so the row is gone when it
        // returns and the test's next step cannot overtake it.
        QProcess peer;
        peer.start(hv::test::dbpeerProgram(),
                   {QStringLiteral("delete-call"),
                    test::databaseLocation(env->path(QStringLiteral("calls.mdb"))),
                    QString::number(number)});
        QVERIFY(peer.waitForFinished(30000));
        QCOMPARE(peer.exitCode(), 0);
    }

private slots:
    void initTestCase() {
        HV_SERVER_PASS_CHECK();
        // The expected texts hold English month names and AM/PM times, so the default locale is
        // fixed instead of being taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void init() {
        env = std::make_unique<test::TestEnv>();
        hardware = test::openCallDatabases(*env).hardware;
        Database& db = calls();
        // Gives the nature a second sub-nature beside the fixture's Printer, so that a test can
        // change the choice to something else.
        db.insert(QStringLiteral("NatureLevel2"),
                  {{QStringLiteral("RecordID"), hardware}, {QStringLiteral("Nature2"), "Monitor"}});
        // The new row's id links Dock to Depot through P-Num. Tests can therefore move a call to
        // another primary and a secondary that belongs to it.
        const qint64 depot =
            db.insert(QStringLiteral("TopLevel"),
                      {{QStringLiteral("Name"), "Depot"}, {QStringLiteral("Default"), false}});
        db.insert(QStringLiteral("MiddleLevel"), {{QStringLiteral("P-Num"), depot},
                                                  {QStringLiteral("Name"), "Dock"},
                                                  {QStringLiteral("Default"), false}});

        form = std::make_unique<MainForm>(ctx(), Navigator{});
        searches.clear();
        results = escalations = 0;
        // The recorders replace what these hooks would do in the program; a test that wants
        // another behaviour sets the hook again before it opens a screen.
        form->hooks().showSearch = [this](const QString& mode) { searches << mode; };
        form->hooks().returnToResults = [this] { ++results; };
        form->show();
    }

    void cleanup() {
        // Every screen goes; the update screen may ask.
        for (int i = 0; i < 4; ++i)
            ws().answer(Answer::Yes);
        // The screens are closed while the form and the context still exist, with answers already
        // queued for those that ask. After that the form goes before the environment it refers to.
        form->mdiArea()->closeAllSubWindows();
        form.reset();
        env.reset();
    }

    // --- after save, delete and OK -------------------------------------------------------

    void afterWorkBySetting_data() {
        // Four modes times four settings give 16 rows. "1" leads to the search and "2" to the
        // results list, while "0" and "7" must lead nowhere, the latter as a value outside the
        // ones acted upon.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("setting");
        for (const char* mode : {"MODIFY", "UPDATE", "VIEW", "DELETE"})
            for (const char* setting : {"0", "1", "2", "7"})
                QTest::addRow("%s %s", mode, setting) << mode << setting;
    }

    void afterWorkBySetting() {
        QFETCH(QString, mode);
        QFETCH(QString, setting);
        const qint64 number = addCall();
        // Each mode reads a setting of its own, so just the one for the mode under test is
        // written; a screen that read another mode's cell would fail the counts below.
        const int cellNo = mode == u"MODIFY"   ? cell::ModifyCloseCall
                           : mode == u"UPDATE" ? cell::UpdateCloseCall
                           : mode == u"VIEW"   ? cell::ViewCloseCall
                                               : cell::DeleteCloseCall;
        ctx().settings[cellNo] = setting;
        ctx().viewSource = ViewSource::CallTable;
        if (mode == u"MODIFY") {
            open<ModRec>(mode, number);
            text("txtCaller")->setText(QStringLiteral("Dana Doe"));
            button("btnSave")->click();
            QCOMPARE(row(number).text(QStringLiteral("Caller")), QStringLiteral("Dana Doe"));
        } else if (mode == u"UPDATE") {
            open<UpdtRec>(mode, number);
            memo("txtSolution")->setPlainText(QStringLiteral("New drum"));
            button("btnSave")->click();
            QCOMPARE(row(number).text(QStringLiteral("Solution")), QStringLiteral("New drum"));
        } else if (mode == u"VIEW") {
            open<ViewRec>(mode, number);
            button("btnCancel")->click();
        } else {
            open<DelRec>(mode, number);
            ws().answer(Answer::Yes);
            button("btnDelete")->click();
            // One call was added to a fresh database, so a count of zero means that this very call
            // was deleted.
            QCOMPARE(calls().count(kHelvara), 0);
        }
        QVERIFY(screenClosed());
        // The search must open once and in the mode that was just left, so that the user can go on
        // with the same kind of work.
        QCOMPARE(searches, setting == u"1" ? QStringList{mode} : QStringList{});
        QCOMPARE(results, setting == u"2" ? 1 : 0);
        QVERIFY(ws().titles().filter(QStringLiteral("Error Message")).isEmpty());
    }

    void emptyHooksOpenNothing() {
        // Both settings below ask for a follow-up whose hook is empty. The screens must then close
        // as usual, without calling the empty function and without a message.
        form->hooks().showSearch = nullptr;
        form->hooks().returnToResults = nullptr;
        ctx().settings[cell::ModifyCloseCall] = QStringLiteral("1");
        ctx().settings[cell::ViewCloseCall] = QStringLiteral("2");
        const qint64 number = addCall();
        open<ModRec>(QStringLiteral("MODIFY"), number);
        button("btnSave")->click();
        QVERIFY(screenClosed());
        open<ViewRec>(QStringLiteral("VIEW"), number);
        button("btnCancel")->click();
        QVERIFY(screenClosed());
        QVERIFY(ws().boxes.isEmpty());
    }

    // --- modify ------------------------------------------------------------------------

    // The due time is shown read-only, by the desk's levels as stored in the
    // call database, and follows the modify screen's date, priority and flag.
    void dueTimeOnTheCallScreens() {
        const qint64 number = addCall();  // High, Wednesday Dec 16 2:30 PM
        // The opening time leaves 2.5 working hours on Wednesday. Thursday and Friday add 9 each,
        // which makes 20.5, and the missing 3.5 hours run from 08:00 on Monday to 11:30.
        auto* v = open<ViewRec>(QStringLiteral("VIEW"), number);
        QVERIFY(v);
        // 24 working hours, 08:00 to 17:00 on weekdays: the next Monday.
        QCOMPARE(label("lblDueTime"), QStringLiteral("Dec 21, 2026 11:30 AM"));
        sla::ServiceLevels levels;
        // Changes the level for High to two hours, so 2:30 PM becomes 4:30 PM on the same day,
        // still before the end of work at 17:00. The screens opened after this must use the stored
        // value and not the default.
        levels.limits[0] = {2, sla::Unit::Hours};
        sla::writeServiceLevels(calls(), levels);
        auto* u = open<UpdtRec>(QStringLiteral("UPDATE"), number);
        QVERIFY(u);
        QCOMPARE(label("lblDueTime"), QStringLiteral("Dec 16, 2026 4:30 PM"));

        auto* m = open<ModRec>(QStringLiteral("MODIFY"), number);
        QVERIFY(m);
        QLineEdit* due = text("txtDueTime");
        QVERIFY(due->isReadOnly());
        QCOMPARE(due->text(), QStringLiteral("Dec 16, 2026 4:30 PM"));
        // Moving the opening back one day moves the due time with it, to a moment that lies before
        // the test's clock, hence the overdue mark. It must appear as the text changes, without a
        // save.
        text("txtOpenDate")->setText(QStringLiteral("Dec 15, 2026"));
        QCOMPARE(due->text(), QStringLiteral("Dec 15, 2026 4:30 PM (overdue)"));
        // Medium still has its default level. Three working days from Tuesday, December 15 end on
        // Friday, December 18 at the same time of day, which is not overdue.
        get<QRadioButton>("optPriority(1)")->click();  // Medium: 3 working days
        QCOMPARE(due->text(), QStringLiteral("Dec 18, 2026 2:30 PM"));
        get<QRadioButton>("optPriority(0)")->click();
        check("chkClosed")->setChecked(true);  // a closed call is never overdue
        QCOMPARE(due->text(), QStringLiteral("Dec 15, 2026 4:30 PM"));
        // A date that cannot be read gives no due time at all; the field is emptied and does not
        // keep the last good value.
        text("txtOpenDate")->setText(QStringLiteral("not a date"));
        QCOMPARE(due->text(), QString());
    }

    void modifyLoadsTheCall() {
        const qint64 number = addCall([](CallForm& f) {
            closed(f);
            f.comments = QStringLiteral("Twice");
            f.days = QStringLiteral("1");
        });
        auto* m = open<ModRec>(QStringLiteral("MODIFY"), number);
        QVERIFY(m);
        QCOMPARE(m->windowTitle(), QStringLiteral("Modify Helvara Call?"));
        QCOMPARE(get<QTabWidget>("ModTab")->currentIndex(), 0);
        QCOMPARE(text("txtOpenDate")->text(), QStringLiteral("Dec 16, 2026"));
        QCOMPARE(text("txtOpenTime")->text(), QStringLiteral("2:30 PM"));
        QCOMPARE(list("cboOpenBy")->currentText(), QStringLiteral("Ann Archer"));
        QCOMPARE(list("cboNatureofCall")->currentText(), QStringLiteral("Hardware"));
        // The fixture's Printer and the Monitor added by init; both belong to Hardware, the nature
        // of this call.
        QCOMPARE(list("cboSubNatureofCall")->count(), 2);
        QCOMPARE(list("cboSubNatureofCall")->currentText(), QStringLiteral("Printer"));
        QCOMPARE(list("cboSecondary")->currentText(), QStringLiteral("Floor 1"));
        QVERIFY(get<QRadioButton>("optPriority(0)")->isChecked());
        QVERIFY(check("chkClosed")->isChecked());
        QCOMPARE(list("cboClosedBy")->currentText(), QStringLiteral("Bob Baker"));
        // Stored as "Dec. 16, 2026 3:00 PM" and shown without the dot, so the screen brings the
        // date into its own form while loading.
        QCOMPARE(text("txtClosedDate")->text(), QStringLiteral("Dec 16, 2026 3:00 PM"));
        QVERIFY(text("txtDays")->isEnabled());
        QCOMPARE(text("txtDays")->text(), QStringLiteral("1"));
        QVERIFY(!check("chkFollowup")->isChecked());
        // The follow-up box is unchecked, so its fields are disabled, while the fields of the
        // checked closed box above are open for entry.
        QVERIFY(!list("cboFollowupBy")->isEnabled());
        // A call without a contact carries -1, and a save has to write the same value back.
        QCOMPARE(label("lblContactID"), QStringLiteral("-1"));
        QVERIFY(ws().boxes.isEmpty());
    }

    void modifySavesChosenOrStored() {
        // The opener and the nature are no longer in their lists.
        const qint64 number = addCall([](CallForm& f) {
            f.openedBy = QStringLiteral("Gone User");
            f.subNature = QStringLiteral("Old Sub");
        });
        open<ModRec>(QStringLiteral("MODIFY"), number);
        // A name that is not in the list leaves the box without a choice. The save must then keep
        // the stored name, or opening and saving an old call would wipe out who took it.
        QCOMPARE(list("cboOpenBy")->currentIndex(), -1);
        // The primary is chosen first because the secondary list depends on it: Dock is filed
        // under Depot and would not be found under Head Office.
        choose("cboPrimary", QStringLiteral("Depot"));
        choose("cboSecondary", QStringLiteral("Dock"));
        get<QRadioButton>("optPriority(1)")->setChecked(true);
        button("btnSave")->click();
        QVERIFY(ws().boxes.isEmpty());
        const Record r = row(number);
        // Fields left without a choice keep their stored text, while the ones chosen above take
        // the new values; both happen in the same save.
        QCOMPARE(r.text(QStringLiteral("ReceivedBy")), QStringLiteral("Gone User"));
        QCOMPARE(r.text(QStringLiteral("NatureSubCall")), QStringLiteral("Old Sub"));
        QCOMPARE(r.text(QStringLiteral("TopLevel")), QStringLiteral("Depot"));
        QCOMPARE(r.text(QStringLiteral("MiddleLevel")), QStringLiteral("Dock"));
        QCOMPARE(r.value(QStringLiteral("Priority")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("ContactID")).toInt(), -1);
    }

    void modifyCallDeletedByAnotherWorkstation() {
        const qint64 number = addCall();
        // With this setting a successful save would open the search. The empty search list at the
        // end therefore shows that the failed save skipped the follow-up.
        ctx().settings[cell::ModifyCloseCall] = QStringLiteral("1");
        open<ModRec>(QStringLiteral("MODIFY"), number);
        // The call is deleted after the screen has loaded it, so the loss can come to light no
        // earlier than the save.
        deleteElsewhere(number);
        text("txtCaller")->setText(QStringLiteral("Dana Doe"));
        button("btnSave")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("No Current Record")});
        QCOMPARE(ws().boxes[0].kind, BoxKind::QuestionIcon);
        QCOMPARE(ws().prompts()[0],
                 QStringLiteral("The record you were modifying can not be accessed. Possible "
                                "cause of this is it has already been deleted by another user."));
        QVERIFY(screenClosed());
        QCOMPARE(calls().count(kHelvara), 0);
        QVERIFY(searches.isEmpty());
    }

    // Closing a call without its closed date: the check says so on the page
    // of the field, and the row keeps its values.
    void modifyClosedCallWithoutItsDate() {
        const qint64 number = addCall();
        open<ModRec>(QStringLiteral("MODIFY"), number);
        // The test asks for the focus widget further down, and Qt reports one only while a window
        // of the application is active.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        check("chkClosed")->setChecked(true);
        choose("cboClosedBy", QStringLiteral("Bob Baker"));
        // Ticking the box does not fill in a date by itself, so the save below meets an empty
        // field.
        QCOMPARE(text("txtClosedDate")->text(), QString());
        button("btnSave")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Closed Date")});
        QCOMPARE(ws().prompts(),
                 QStringList{QStringLiteral("You must specify the date and time this call is "
                                            "closed.")});
        QCOMPARE(ws().boxes[0].kind, BoxKind::QuestionIcon);
        // The check brings the page with the closed fields to the front and puts the focus in the
        // empty one, so the user can type at once.
        QCOMPARE(get<QTabWidget>("ModTab")->currentIndex(), 3);
        QCOMPARE(QApplication::focusWidget(), text("txtClosedDate"));
        QVERIFY(!screenClosed());
        // The flag is read from the database: the check stopped the save before the row was
        // touched.
        QVERIFY(!row(number).value(QStringLiteral("Resolved")).toBool());
    }

    // A copy that fails keeps the screen open; the next save rewrites the call
    // and makes the copy.
    void failedCopyKeepsTheScreenForAnotherSave_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("modify") << QStringLiteral("MODIFY");
        QTest::newRow("update") << QStringLiteral("UPDATE");
    }
    void failedCopyKeepsTheScreenForAnotherSave() {
        QFETCH(QString, mode);
        // With "0" the copy is made without a question, so the error is the one box expected here.
        ctx().settings[cell::KBPrompt] = QStringLiteral("0");
        ctx().settings[cell::ModifyCloseCall] = QStringLiteral("1");
        ctx().settings[cell::UpdateCloseCall] = QStringLiteral("1");
        // The call is closed because a save copies closed calls to the knowledge base; the dropped
        // table below makes that copy fail.
        const qint64 number = addCall(closed);
        kb().dropTable(kKb);
        if (mode == u"MODIFY")
            QVERIFY(open<ModRec>(mode, number));
        else
            QVERIFY(open<UpdtRec>(mode, number));
        memo("txtSolution")->setPlainText(QStringLiteral("First"));
        button("btnSave")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Error Message")});
        QVERIFY(!screenClosed());
        QVERIFY(searches.isEmpty());
        // The call is written before the copy is tried, so its new solution is stored although the
        // save as a whole did not finish.
        QCOMPARE(row(number).text(QStringLiteral("Solution")), QStringLiteral("First"));

        // Builds the tables again from the layout, with their indexes, so that the same open
        // screen can succeed at the second try.
        for (const LayoutTable& t : knowledgeBaseLayout()) {
            kb().createTable(t.table);
            for (const IndexDef& i : t.indexes)
                kb().createIndex(t.table.name, i);
        }
        // Forgets the error box of the first save; otherwise the check for no boxes below could
        // not tell the two saves apart.
        ws().clear();
        memo("txtSolution")->setPlainText(QStringLiteral("Second"));
        button("btnSave")->click();
        QVERIFY(ws().boxes.isEmpty());
        QVERIFY(screenClosed());
        QCOMPARE(searches, QStringList{mode});
        QCOMPARE(row(number).text(QStringLiteral("Solution")), QStringLiteral("Second"));
        // One entry with the second text: the failed attempt left nothing behind that the retry
        // would have doubled.
        QCOMPARE(kb().count(kKb), 1);
        QCOMPARE(row(number, kKb).text(QStringLiteral("Solution")), QStringLiteral("Second"));
    }

    void modifyCancelAsksAndTheCloseBoxDoesNot() {
        const qint64 number = addCall();
        open<ModRec>(QStringLiteral("MODIFY"), number);
        // The No is used up by the Cancel click. The screen must survive it, because the same
        // screen is cancelled again with Yes below.
        ws().answer(Answer::No);
        button("btnCancel")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Cancel Call")});
        QCOMPARE(ws().boxes[0].defaultButton, DefaultButton::Second);  // Enter keeps the entry
        QVERIFY(!screenClosed());
        ws().clear();
        ws().answer(Answer::Yes);
        button("btnCancel")->click();
        QVERIFY(screenClosed());

        open<ModRec>(QStringLiteral("MODIFY"), number);
        ws().clear();
        // Closes the surrounding frame, as the close box does. No answer is queued, and the empty
        // box list below shows that no question came up.
        windowFrame(screen)->close();
        QVERIFY(screenClosed());
        QVERIFY(ws().boxes.isEmpty());
        // Closing has saved the window's position, which is looked up in the settings store under
        // the screen's name.
        QVERIFY(env->store->contains(QStringLiteral("Helvara"), QStringLiteral("ModRec"),
                                     QStringLiteral("Top")));
    }

    void modifyListEditorsKeepTheChoices() {
        const qint64 number = addCall();
        open<ModRec>(QStringLiteral("MODIFY"), number);
        choose("cboSubNatureofCall", QStringLiteral("Monitor"));
        choose("cboPrimary", QStringLiteral("Depot"));
        choose("cboSecondary", QStringLiteral("Dock"));
        // Another workstation adds a sub-nature meanwhile.
        calls().insert(QStringLiteral("NatureLevel2"), {{QStringLiteral("RecordID"), hardware},
                                                        {QStringLiteral("Nature2"), "Keyboard"}});
        QString opened;
        // The click below does not return while the editor is open, so the closing has to be
        // queued beforehand. The timer fires inside the editor's own event loop, notes its name
        // and closes it. If no editor came up, the name stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        button("btnSubNatureofCall")->click();
        QCOMPARE(opened, QStringLiteral("MtNat2"));
        // The sub-natures are refilled without a choice; the other lists keep theirs.
        QCOMPARE(list("cboSubNatureofCall")->count(), 3);
        // Three entries now, with the Keyboard added from outside, which shows that the list was
        // read again. The refill drops the choice of Monitor.
        QCOMPARE(list("cboSubNatureofCall")->currentIndex(), -1);
        QCOMPARE(list("cboNatureofCall")->currentText(), QStringLiteral("Hardware"));
        QCOMPARE(list("cboPrimary")->currentText(), QStringLiteral("Depot"));
        QCOMPARE(list("cboSecondary")->currentText(), QStringLiteral("Dock"));
        button("btnSave")->click();
        QVERIFY(ws().boxes.isEmpty());
        // The refilled list has no choice, so the save falls back on the stored Printer and not on
        // the Monitor picked before the editor was opened. The secondary kept its choice and is
        // saved as Dock.
        QCOMPARE(row(number).text(QStringLiteral("NatureSubCall")), QStringLiteral("Printer"));
        QCOMPARE(row(number).text(QStringLiteral("MiddleLevel")), QStringLiteral("Dock"));
    }

    // --- update ------------------------------------------------------------------------

    void updateLoadsTheCallIntoLabels() {
        const qint64 number = addCall();
        // Writes the escalation columns straight into the row, because the form built by addCall
        // leaves them unset.
        calls().update(kHelvara, {QStringLiteral("RecordID = ?"), {number}},
                       {{QStringLiteral("EscalationTo"), QStringLiteral("Bob Baker")},
                        {QStringLiteral("EscalationNote"), QStringLiteral("Ask Bob")}});
        auto* u = open<UpdtRec>(QStringLiteral("UPDATE"), number);
        QVERIFY(u);
        QCOMPARE(u->windowTitle(), QStringLiteral("Update Helvara Call"));
        // The number is padded with zeros to five digits, so call 7 would be shown as 00007.
        QCOMPARE(label("lblCallID"), QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')));
        QCOMPARE(label("lblDateTime"), QStringLiteral("Dec 16, 2026 2:30 PM"));
        QCOMPARE(label("lblCallerResource"), QStringLiteral("Carl Caller"));
        QCOMPARE(label("lblPriority"), QStringLiteral("High"));
        // The expected text ends with a space, which is part of what the label shows; trimming it
        // would break the comparison.
        QCOMPARE(label("lblEscalatedTo"), QStringLiteral("Bob Baker "));
        QCOMPARE(label("lblEscalatedBy"), QString());
        QCOMPARE(memo("txtNotes")->toPlainText(), QStringLiteral("Ask Bob"));
        QVERIFY(!check("chkClosed")->isChecked());
        QVERIFY(check("chkFollowup")->isEnabled());
        QVERIFY(!list("cboClosedBy")->isEnabled());
    }

    void updateOfAVanishedCallWritesNothingAndGoesOn() {
        const qint64 number = addCall();
        ctx().settings[cell::UpdateCloseCall] = QStringLiteral("1");
        ctx().settings[cell::KBPrompt] = QStringLiteral("0");
        open<UpdtRec>(QStringLiteral("UPDATE"), number);
        deleteElsewhere(number);
        // The call is closed in full, so the checks pass and a copy to the knowledge base would be
        // due. The zero count at the end shows that no entry was made for the vanished call.
        check("chkClosed")->setChecked(true);
        choose("cboClosedBy", QStringLiteral("Bob Baker"));
        text("txtClosedDate")->setText(QStringLiteral("Dec. 16, 2026 3:00 PM"));
        button("btnSave")->click();
        // Unlike the modify screen, which reports the loss and stops, this one says nothing and
        // goes on to the search as after a normal save.
        QVERIFY(ws().boxes.isEmpty());
        QVERIFY(screenClosed());
        QCOMPARE(searches, QStringList{QStringLiteral("UPDATE")});
        QCOMPARE(calls().count(kHelvara), 0);
        QCOMPARE(kb().count(kKb), 0);
    }

    void updateLeavingAsksUnlessSaved() {
        const qint64 number = addCall();
        open<UpdtRec>(QStringLiteral("UPDATE"), number);
        // The close box asks too; No keeps the screen (and refuses the close).
        ws().answer(Answer::No);
        // The frame's close is refused by the screen when the answer is No, so the same path
        // guards the close box and the Cancel button.
        windowFrame(screen)->close();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Cancel Call")});
        QCOMPARE(ws().boxes[0].defaultButton, DefaultButton::Second);
        QVERIFY(!screenClosed());
        // A save stopped by a check leaves quietly afterwards, but &Cancel asks again.
        memo("txtProblem")->clear();
        // The emptied problem field stops the save with a box titled Problem, so nothing is
        // written and the screen stays.
        button("btnSave")->click();
        QCOMPARE(ws().titles().last(), QStringLiteral("Problem"));
        ws().clear();
        ws().answer(Answer::No);
        button("btnCancel")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Cancel Call")});
        QVERIFY(!screenClosed());
        ws().clear();
        button("btnSave")->click();  // fails its check again
        ws().clear();
        // The close follows directly on a stopped save, which is why it needs no answer. The
        // Cancel in between asked again, so the save had to be repeated first.
        windowFrame(screen)->close();
        QVERIFY(ws().boxes.isEmpty());
        QVERIFY(screenClosed());
    }

    void updateEscalateSavesAndHandsOver() {
        const qint64 number = addCall();
        form->hooks().showEscalation = [this] { ++escalations; };
        open<UpdtRec>(QStringLiteral("UPDATE"), number);
        memo("txtNotes")->setPlainText(QStringLiteral("Needs a technician"));
        // The field takes plain minutes, but the row holds hours and minutes: 90 is saved as 1
        // hour and 30 minutes, as checked below.
        text("txtMinutes")->setText(QStringLiteral("90"));
        ws().answer(Answer::Yes);
        button("btnEscalate")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Save Record")});
        // The hook ran once, and the screen closed after handing the call over.
        QCOMPARE(escalations, 1);
        QVERIFY(screenClosed());
        // The request lies in the context and so outlives the screen that filled it. The
        // escalation screen takes the call from there, including the notes typed just before.
        const EscalationRequest& r = ctx().escalation;
        QCOMPARE(r.callNumber, QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')));
        QCOMPARE(r.caller, QStringLiteral("Carl Caller"));
        QCOMPARE(r.problem, QStringLiteral("Paper jam"));
        QCOMPARE(r.notes, QStringLiteral("Needs a technician"));
        QCOMPARE(r.callDate, QStringLiteral("Dec 16, 2026 2:30 PM"));
        const Record saved = row(number);
        QCOMPARE(saved.text(QStringLiteral("EscalationNote")),
                 QStringLiteral("Needs a technician"));
        QCOMPARE(saved.value(QStringLiteral("Hours")).toInt(), 1);
        QCOMPARE(saved.value(QStringLiteral("Minutes")).toInt(), 30);
        QCOMPARE(saved.value(QStringLiteral("Priority")).toInt(), 0);
    }

    void updateEscalateWithoutTheScreenSaysSo() {
        const qint64 number = addCall();
        form->hooks().showEscalation = nullptr;
        open<UpdtRec>(QStringLiteral("UPDATE"), number);
        // Leaves the call invalid, so the first attempt gets past the question and then stops at
        // the check, with the screen still open.
        memo("txtProblem")->clear();
        ws().answer(Answer::Yes);
        button("btnEscalate")->click();
        // The save question comes before the missing problem.
        QCOMPARE(ws().titles(),
                 (QStringList{QStringLiteral("Save Record"), QStringLiteral("Problem")}));
        QVERIFY(!screenClosed());
        ws().clear();
        memo("txtProblem")->setPlainText(QStringLiteral("Paper jam"));
        ws().answer(Answer::Yes);
        button("btnEscalate")->click();
        // The problem is filled in again, so the save goes through. With no hook to call, the user
        // gets a box titled Escalation, and the screen closes all the same.
        QCOMPARE(ws().titles(),
                 (QStringList{QStringLiteral("Save Record"), QStringLiteral("Escalation")}));
        QVERIFY(screenClosed());
    }

    // --- priority, knowledge base ------------------------------------------------------

    void priorityOutsideTheCodes() {
        const qint64 number = addCall();
        // Puts a value into the row that no priority button stands for, going around the form, to
        // see how the screens cope with it.
        calls().update(kHelvara, {QStringLiteral("RecordID = ?"), {number}},
                       {{QStringLiteral("Priority"), 5}});
        open<ViewRec>(QStringLiteral("VIEW"), number);
        // The view screen leaves the label empty for an unknown priority, while the delete and
        // update screens show three dashes.
        QCOMPARE(label("lblPriority"), QString());
        open<DelRec>(QStringLiteral("DELETE"), number);
        QCOMPARE(label("lblPriority"), QStringLiteral("---"));
        open<UpdtRec>(QStringLiteral("UPDATE"), number);
        QCOMPARE(label("lblPriority"), QStringLiteral("---"));
        button("btnSave")->click();
        QVERIFY(ws().boxes.isEmpty());
        // The save does not keep the 5: the update screen writes 0, the code for High, without a
        // message.
        QCOMPARE(row(number).value(QStringLiteral("Priority")).toInt(), 0);
    }

    void secondClosedSaveReplacesTheEntry() {
        // With "2" the user is asked before the copy is made, so both saves below need a Yes
        // queued.
        ctx().settings[cell::KBPrompt] = QStringLiteral("2");
        const qint64 number = addCall(closed);
        open<ModRec>(QStringLiteral("MODIFY"), number);
        memo("txtSolution")->setPlainText(QStringLiteral("First"));
        ws().answer(Answer::Yes);
        button("btnSave")->click();
        QCOMPARE(ws().prompts(),
                 QStringList{QStringLiteral("Do you wish to add/modify this entry in the "
                                            "Knowledge Base?")});
        QCOMPARE(kb().count(kKb), 1);

        open<UpdtRec>(QStringLiteral("UPDATE"), number);
        memo("txtSolution")->setPlainText(QStringLiteral("Second"));
        ws().answer(Answer::Yes);
        button("btnSave")->click();
        // The entry is found by the call's number and replaced. A second insert would have made
        // the count 2.
        QCOMPARE(kb().count(kKb), 1);
        const Record entry = row(number, kKb);
        QCOMPARE(entry.text(QStringLiteral("Solution")), QStringLiteral("Second"));
        QCOMPARE(entry.value(QStringLiteral("ContactID")).toInt(), -1);
        // The copy carries no escalation note; the column stays null and is not filled with an
        // empty text.
        QVERIFY(entry.isNull(QStringLiteral("EscalationNote")));
    }

    // --- view --------------------------------------------------------------------------

    void viewShowsACallOrAnEntry() {
        ctx().settings[cell::ViewCloseCall] = QStringLiteral("1");
        // The phrase has 15 characters, so twenty of them make 300, a text long enough to be worth
        // expanding in a box.
        const qint64 number = addCall(
            [](CallForm& f) { f.problem = QStringLiteral("A long problem ").repeated(20); });
        CallForm entry = validCall();
        closed(entry);
        entry.caller = QStringLiteral("Kb Caller");
        entry.openDate = QStringLiteral("Dec 1, 2026");
        entry.openTime = QStringLiteral("9:00 AM");
        // The entry is stored under the call's own number but with another caller. The source set
        // in the context is then the one thing that decides which of the two is shown.
        addOrReplaceKnowledgeBase(kb(), entry, KbCopy::Modify, number, env->now);

        // Goes back to the call table in the third round, so a screen that held on to the source
        // of the round before would be noticed.
        for (const bool fromKb : {false, true, false}) {
            ctx().viewSource = fromKb ? ViewSource::KnowledgeBase : ViewSource::CallTable;
            auto* v = open<ViewRec>(QStringLiteral("VIEW"), number);
            QVERIFY(v);
            QCOMPARE(v->windowTitle(), fromKb ? QStringLiteral("View Knowledge Base Entry")
                                              : QStringLiteral("View Helvara Call"));
            QCOMPARE(label("lblCallerResource"),
                     fromKb ? QStringLiteral("Kb Caller") : QStringLiteral("Carl Caller"));
            QCOMPARE(label("lblClosed"), fromKb ? QStringLiteral("Yes") : QStringLiteral("No"));
            QCOMPARE(label("lblFollowup"), QStringLiteral("No"));
            QCOMPARE(label("lblEscalationType"), QString());
            button("btnCancel")->click();
            QVERIFY(screenClosed());
        }
        // An entry of the knowledge base goes back to nothing.
        QCOMPARE(searches, (QStringList{QStringLiteral("VIEW"), QStringLiteral("VIEW")}));

        ctx().viewSource = ViewSource::CallTable;
        open<ViewRec>(QStringLiteral("VIEW"), number);
        // A double click on the label raises a plain box with the whole text, and the comparison
        // below makes sure that nothing was cut off.
        QTest::mouseDClick(get<QLabel>("lblProblem"), Qt::LeftButton);
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Problem Expansion")});
        QCOMPARE(ws().boxes[0].kind, BoxKind::Plain);
        QCOMPARE(ws().prompts()[0], QStringLiteral("A long problem ").repeated(20));
    }

    // The view screen is left with the keyboard alone: it takes the focus as
    // it opens, and Esc, Enter, its "O&K" (Alt+K) and Ctrl+F4 close it.
    void viewIsLeftWithTheKeyboard_data() {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Esc") << QKeyCombination(Qt::Key_Escape);
        QTest::newRow("Enter") << QKeyCombination(Qt::Key_Return);
        QTest::newRow("Alt+K") << QKeyCombination(Qt::AltModifier, Qt::Key_K);
        QTest::newRow("Ctrl+F4") << QKeyCombination(Qt::ControlModifier, Qt::Key_F4);
    }
    void viewIsLeftWithTheKeyboard() {
        QFETCH(QKeyCombination, key);
        // Keys reach a focus widget only in an active window, so the test waits for the main
        // window first.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const qint64 number = addCall();
        ctx().viewSource = ViewSource::CallTable;
        open<ViewRec>(QStringLiteral("VIEW"), number);
        // The focus arrives through the event loop, so the check is repeated for a while. It also
        // proves that no click was needed to get into the screen.
        QTRY_VERIFY(screen->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QTRY_VERIFY(screenClosed());
    }

    // Alt+E on a call screen escalates; the main window's "&Edit" menu,
    // which carries the same letter, stays shut.
    void altEEscalatesOnTheScreenThatHasIt() {
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const qint64 number = addCall();
        form->hooks().showEscalation = [this] { ++escalations; };
        open<UpdtRec>(QStringLiteral("UPDATE"), number);
        QTRY_VERIFY(screen->isAncestorOf(QApplication::focusWidget()));
        // The save question comes up while the key is still being handled, so its answer must
        // already be waiting.
        ws().answer(Answer::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        // An open menu would be the active popup, so having none shows that the key went to the
        // screen and not to the menu bar.
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Save Record")});
        QCOMPARE(escalations, 1);
    }

    // The update, modify and view screens open their call's history in a
    // window of its own, by a click or Alt+H, newest first; Esc closes it.
    void historyWindowFromTheCallScreens_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("byKey");
        for (const char* mode : {"MODIFY", "UPDATE", "VIEW"}) {
            QTest::addRow("%s click", mode) << mode << false;
            QTest::addRow("%s Alt+H", mode) << mode << true;
        }
    }
    void historyWindowFromTheCallScreens() {
        QFETCH(QString, mode);
        QFETCH(bool, byKey);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The logged-in user differs from the one who makes the change below, so the history can
        // show which of the two names it recorded.
        ctx().settings[cell::CurrentUserFullName] = QStringLiteral("Bob Baker");
        const qint64 number = addCall();
        // The call was added a line earlier, so the load is dereferenced without a test. The
        // caller is then the single field that changes.
        CallForm f = *loadCall(calls(), kHelvara, number);
        f.caller = QStringLiteral("Dana Doe");
        // Dated one minute after the opening, so the order of the two entries is certain and the
        // change must come first.
        QVERIFY(saveCall(calls(), number, f, CallWrite::Modify,
                         {env->now.addSecs(60), QStringLiteral("Ann Archer")}));
        ctx().viewSource = ViewSource::CallTable;
        if (mode == u"MODIFY")
            open<ModRec>(mode, number);
        else if (mode == u"UPDATE")
            open<UpdtRec>(mode, number);
        else
            open<ViewRec>(mode, number);
        QVERIFY(screen);
        if (byKey) {
            QTRY_VERIFY(screen->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
        } else {
            button("cmdHistory")->click();
        }
        CallHistoryWindow* w = nullptr;
        // The window may come up a little later than the key press, so the lookup is repeated and
        // assigns the pointer until it is found. The extra parentheses mark the assignment as
        // intended.
        QTRY_VERIFY((w = screen->findChild<CallHistoryWindow*>(QStringLiteral("CallHistory"))));
        QVERIFY(w->isVisible() && w->isWindow());
        QCOMPARE(w->windowTitle(),
                 QStringLiteral("History of Call %1").arg(formatCallNumber(number)));
        const HistoryModel* m = w->model();
        // Two entries are expected: the modification in row 0 and the opening of the call in row
        // 1.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, HistoryModel::What).data().toString(), QStringLiteral("modified"));
        QCOMPARE(m->index(0, HistoryModel::Who).data().toString(), QStringLiteral("Ann Archer"));
        QVERIFY(m->index(0, HistoryModel::Changes)
                    .data()
                    .toString()
                    .contains(QStringLiteral("Caller/Resource: Carl Caller \u2192 Dana Doe")));
        QCOMPARE(m->index(1, HistoryModel::What).data().toString(), QStringLiteral("opened"));
        // Makes sure that the window, frame included, fits on a display of 1366 by 768 pixels.
        QVERIFY(w->frameGeometry().width() <= 1366 && w->frameGeometry().height() <= 768);

        // Esc must delete the window, not just hide it. The plain pointer would dangle after that,
        // so the QPointer is what gets tested.
        QPointer<CallHistoryWindow> gone = w;
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->findChild<QWidget*>(QStringLiteral("lstHistory")), Qt::Key_Escape);
        QTRY_VERIFY(!gone);
        // The screen's own save is recorded under the logged-in user.
        if (mode == u"MODIFY") {
            text("txtCaller")->setText(QStringLiteral("Eve East"));
            button("btnSave")->click();
            // The first entry is the newest, here the save made on the screen. It carries the name
            // from the settings, whereas the earlier change was recorded under Ann Archer.
            QCOMPARE(callHistory(calls(), number).first().who, QStringLiteral("Bob Baker"));
        }
        QVERIFY(ws().titles().filter(QStringLiteral("Error Message")).isEmpty());
    }

    void viewOfAMissingCallShowsFirstTexts() {
        ctx().viewSource = ViewSource::CallTable;
        // No call was stored in this test, so 99 cannot be found. The screen still opens, shows
        // number zero and empty labels, and raises no message.
        open<ViewRec>(QStringLiteral("VIEW"), 99);
        QCOMPARE(label("lblCallID"), QStringLiteral("00000"));
        QCOMPARE(label("lblCallerResource"), QString());
        QVERIFY(ws().boxes.isEmpty());
    }

    // --- delete ------------------------------------------------------------------------

    void deleteAsksFirst() {
        const qint64 number = addCall(closed);
        // Copies the call as it was stored into the knowledge base, so the end of the test can
        // tell whether the deletion reaches that far.
        addOrReplaceKnowledgeBase(kb(), *loadCall(calls(), kHelvara, number), KbCopy::Modify,
                                  number, env->now);
        auto* d = open<DelRec>(QStringLiteral("DELETE"), number);
        QCOMPARE(d->windowTitle(), QStringLiteral("Delete Helvara Call?"));
        QCOMPARE(label("lClosed"), QStringLiteral("Yes"));
        QCOMPARE(label("lFollowedUp"), QStringLiteral("No"));
        QCOMPARE(label("txtproblem"), QStringLiteral("Paper jam"));
        ws().answer(Answer::No);
        button("btnDelete")->click();
        // A No is followed by a second box that reports the aborted deletion, so two boxes are
        // expected from one click.
        QCOMPARE(ws().prompts(), (QStringList{QStringLiteral("Confirm Delete.."),
                                              QStringLiteral("Delete Aborted")}));
        QCOMPARE(ws().titles(), (QStringList{QStringLiteral("Delete"), QStringLiteral("Delete")}));
        QCOMPARE(ws().boxes[0].kind, BoxKind::YesNo);
        QCOMPARE(ws().boxes[0].defaultButton, DefaultButton::Second);  // Enter deletes nothing
        QCOMPARE(ws().boxes[1].kind, BoxKind::QuestionIcon);
        QVERIFY(!screenClosed());
        QCOMPARE(calls().count(kHelvara), 1);

        // The screen stayed open after the No, so the same button can be pressed again, this time
        // with a Yes.
        ws().clear();
        ws().answer(Answer::Yes);
        button("btnDelete")->click();
        QVERIFY(screenClosed());
        QCOMPARE(calls().count(kHelvara), 0);
        // The knowledge-base copy stays.
        QCOMPARE(kb().count(kKb), 1);
    }

    void deleteOfAGoneCallDeletesNothingAndSaysNothing() {
        ctx().settings[cell::DeleteCloseCall] = QStringLiteral("2");
        const qint64 number = addCall();
        const qint64 other = addCall();
        // The call disappears before the screen opens, so the screen has nothing to load and shows
        // number zero.
        deleteElsewhere(number);
        open<DelRec>(QStringLiteral("DELETE"), number);
        QCOMPARE(label("lblCallID"), QStringLiteral("00000"));
        QCOMPARE(label("lblCallerResource"), QStringLiteral("---"));
        button("btnDelete")->click();
        // No answer was queued and no box came up: without a loaded call the button neither asks
        // nor deletes, and the screen simply closes.
        QVERIFY(ws().boxes.isEmpty());
        QVERIFY(screenClosed());
        // The setting for after a deletion is followed all the same, so the user is taken back to
        // the results list.
        QCOMPARE(results, 1);
        // The second call is still there, which shows that the click did not hit some other row in
        // place of the missing one.
        QCOMPARE(row(other).value(QStringLiteral("RecordID")).toLongLong(), other);
    }

    // --- caller label, opening ---------------------------------------------------------

    void callerLabelOfTheDisplayScreens_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("view") << "VIEW";
        QTest::newRow("delete") << "DELETE";
        QTest::newRow("update") << "UPDATE";
    }

    void callerLabelOfTheDisplayScreens() {
        QFETCH(QString, mode);
        const qint64 number = addCall();
        ctx().viewSource = ViewSource::CallTable;
        for (const bool featureOn : {false, true}) {
            // The same label is clicked with the setting off and on. Off, the box explains how to
            // get at the feature; on, it reports that the call has no contact, since the stored
            // one is -1.
            ctx().settings[cell::Cereal] = featureOn ? QStringLiteral("1") : QStringLiteral("0");
            if (mode == u"VIEW")
                open<ViewRec>(mode, number);
            else if (mode == u"DELETE")
                open<DelRec>(mode, number);
            else
                open<UpdtRec>(mode, number);
            // Drops whatever the opening of the screen may have raised, so the single title
            // expected below belongs to the click.
            ws().clear();
            QTest::mouseClick(get<QLabel>("ContactLookUp"), Qt::LeftButton);
            QCOMPARE(ws().titles(), QStringList{QStringLiteral("Rolvex")});
            if (featureOn) {
                QCOMPARE(ws().prompts()[0], QStringLiteral("No Contact Associated."));
                QCOMPARE(ws().boxes[0].kind, BoxKind::QuestionIcon);
            } else {
                QVERIFY(ws().prompts()[0].startsWith(QStringLiteral("To access this feature")));
            }
            // The update screen asks before it closes, so a Yes is queued. The round has to end
            // with no screen left, as the next one opens the same call under the changed setting.
            ws().answer(Answer::Yes);
            form->mdiArea()->closeAllSubWindows();
        }
    }

    void theSameCallComesForward() {
        const qint64 first = addCall();
        const qint64 second = addCall();
        open<ModRec>(QStringLiteral("MODIFY"), first);
        text("txtCaller")->setText(QStringLiteral("typed"));
        // Opening the same call again must bring the existing screen forward. The typed, unsaved
        // text is the proof: a new or reloaded screen would show the stored caller.
        open<ModRec>(QStringLiteral("MODIFY"), first);
        QCOMPARE(form->findChildren<ModRec*>().size(), 1);
        QCOMPARE(text("txtCaller")->text(), QStringLiteral("typed"));
        // Another call gets a screen of its own, so two calls can be worked on side by side.
        open<ModRec>(QStringLiteral("MODIFY"), second);
        QCOMPARE(form->findChildren<ModRec*>().size(), 2);
        // The helper must have picked up the new screen and not the older one, which is of the
        // same type and also open.
        QCOMPARE(qobject_cast<ModRec*>(screen.data())->callNumber(), second);
    }
};

// Generates main() with a QApplication around the test class. The moc output included below is
// needed since the class is declared here and not in a header.
QTEST_MAIN(TestCallScreens)
#include "test_call_screens.moc"
