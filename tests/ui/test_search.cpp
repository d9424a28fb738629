/*
 * Checks which query and mode the search screen and the call-list options hand over, and which
 * message boxes stop them before that. For each test init() builds an environment, two databases
 * and a main window, and puts a recorder into the showResults hook that copies the context's query
 * and mode. Tests press controls found by object name, then mostly compare the recorded query with
 * one built by the rule functions, so they check the hand-over and not the wording of a condition.
 * cleanup() takes the window down before the environment it uses.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "CallDatabases.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "app/MainForm.h"
#include "search/CallListRules.h"
#include "search/OpenOpt.h"
#include "search/Search.h"
#include "search/SearchRules.h"

using namespace hv;

namespace {

// Test code runs outside an event loop that would carry out deleteLater(), so without this a
// closed screen would still be found by search() or options().
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// The search screen and the call-list options, driven through the main
// window's commands with the results list replaced by a recorder.
class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;
    // Declared after env so that it is destroyed first, since the window works on the context that
    // env owns.
    std::unique_ptr<MainForm> form;
    QList<CallQuery> shown;  // the query each time the results list was asked for
    QStringList shownModes;

    // Valid between init() and cleanup(), which create and drop env.
    AppContext& ctx() { return *env->ctx; }
    ScriptedWindowSystem& ws() { return env->ws; }

    // Used inside expressions, where a QVERIFY could not leave the calling test. A misspelt name
    // therefore ends the whole run with that name, instead of going on with a null pointer.
    template <class W>
    W* get(QWidget* screen, const QString& name) {
        W* w = screen->findChild<W*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // Searches the window's children at each call, so it gives nullptr once the screen is closed
    // and flushDeletes() has run. A pointer kept from before is then no longer valid.
    Search* search() { return form->findChild<Search*>(); }
    OpenOpt* options() { return form->findChild<OpenOpt*>(); }
    // Works on the search screen alone and needs it open. opt() and list() take the screen as an
    // argument, because the options window has such controls too.
    QLineEdit* text(const QString& name) { return get<QLineEdit>(search(), name); }
    QRadioButton* opt(QWidget* s, const QString& name) { return get<QRadioButton>(s, name); }
    QComboBox* list(QWidget* s, const QString& name) { return get<QComboBox>(s, name); }
    void click(QWidget* s, const char* button) {
        get<QPushButton>(s, QLatin1String(button))->click();
    }
    // Brings back the search screen if it is already open, with its text and tab kept, as
    // modeCommandsOpenOneSearch() checks. Without an argument it searches in "UPDATE" mode.
    Search* openSearch(const char* command = "ID_UpdateCall") {
        form->toolClick(QLatin1String(command));
        return search();
    }
    // Rows count from 0 and the index is part of the control's name, as in "cboField(2)". An empty
    // op or value stands for a cell left blank, which the missing operator and missing text cases
    // use.
    void setRow(int i, const QString& field, const QString& op, const QString& value) {
        list(search(), QStringLiteral("cboField(%1)").arg(i))->setCurrentText(field);
        list(search(), QStringLiteral("cboOperator(%1)").arg(i))->setCurrentText(op);
        text(QStringLiteral("txtdata(%1)").arg(i))->setText(value);
    }

private slots:
    void initTestCase() {
        HV_SERVER_PASS_CHECK();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Runs before each test. Settings, databases and users have to be in place before the window
    // is made on the context.
    void init() {
        env = std::make_unique<test::TestEnv>();
        ctx().settings.load(*env->store);
        ctx().db.calls =
            test::createCallDatabase(ctx(), env->path(QStringLiteral("calls.db")), false);
        ctx().db.knowledgeBase =
            test::createCallDatabase(ctx(), env->path(QStringLiteral("kb.db")), true);
        // User names are the first three letters, "Ann" and "Bob". The options window lists the
        // full names, so the two can't be mistaken for each other there.
        for (const char* name : {"Ann Archer", "Bob Baker"})
            ctx().db.calls.insert(QStringLiteral("Users"),
                                  {{QStringLiteral("UserName"), QString::fromLatin1(name).left(3)},
                                   {QStringLiteral("Full Name"), QString::fromLatin1(name)}});
        form = std::make_unique<MainForm>(ctx(), Navigator{});
        form->show();
        // One test object serves all tests, so records of the test before would otherwise still be
        // here.
        shown.clear();
        shownModes.clear();
        // Copies query and mode at the moment of the call, so a later search can't alter what was
        // recorded for an earlier one.
        form->hooks().showResults = [this] {
            shown << ctx().callQuery;
            shownModes << ctx().callFormMode;
        };
        // Boxes raised while the window opened must not count in a test.
        ws().boxes.clear();
    }

    // The window goes first, then the deletes it left pending, and the environment last, because
    // both still need its context. It runs after a failed test too.
    void cleanup() {
        form.reset();
        flushDeletes();
        env.reset();
    }

    void modeCommandsOpenOneSearch() {
        const struct {
            const char* command;
            const char* mode;
            const char* caption;
        } modes[] = {
            {"ID_ModifyCall", "MODIFY", "Search For The Record You Wish To Modify"},
            {"ID_UpdateCall", "UPDATE", "Search For The Record You Wish To Update"},
            {"ID_ViewCall", "VIEW", "Search For The Record You Wish To View"},
            {"ID_DeleteCall", "DELETE", "Search For The Record You Wish To Delete"},
        };
        // Text and tab are changed before the commands run, so a screen that was built anew or
        // reset by one of them would lose "kept" or fall back to tab 0.
        openSearch();
        text("txtQuickSearch")->setText("kept");
        get<QTabWidget>(search(), "SearchTab")->setCurrentIndex(1);
        for (const auto& m : modes) {
            form->toolClick(QLatin1String(m.command));
            QCOMPARE(form->findChildren<Search*>().size(), 1);
            QCOMPARE(search()->windowTitle(), QLatin1String(m.caption));
            QCOMPARE(ctx().callFormMode, QLatin1String(m.mode));
        }
        QCOMPARE(text("txtQuickSearch")->text(), "kept");
        QCOMPARE(get<QTabWidget>(search(), "SearchTab")->currentIndex(), 1);
        QVERIFY(ws().boxes.isEmpty());
        // The other screens open the search through the hook.
        form->hooks().showSearch("MODIFY");
        QCOMPARE(search()->windowTitle(), "Search For The Record You Wish To Modify");
    }

    void opensAsDesigned() {
        Search* s = openSearch();
        QCOMPARE(get<QTabWidget>(s, "SearchTab")->currentIndex(), 0);
        QCOMPARE(get<QTabWidget>(s, "SearchTab")->tabText(1), "Advanced");
        QVERIFY(opt(s, "optSearchType(0)")->isChecked());
        QVERIFY(opt(s, "optField(0)")->isChecked());
        QCOMPARE(opt(s, "optField(7)")->text(), "Problem");
        QVERIFY(opt(s, "optSpecialType(0)")->isChecked());
        QCOMPARE(list(s, "cboField(6)")->count(), 19);
        QCOMPARE(list(s, "cboField(6)")->itemText(13), "Compteted Time");
        QCOMPARE(list(s, "cboOperator(0)")->itemText(5), "LIKE");
        // No operator is chosen at first, and advancedRows() shows that a filled row without one
        // is refused.
        QCOMPARE(list(s, "cboOperator(0)")->currentText(), "");
    }

    void quickFindMessagesKeepThePreviousQuery() {
        Search* s = openSearch();
        // A marker query; a refused search must leave it in the context.
        ctx().callQuery = {"previous", {}, "Search Results"};
        const struct {
            int field;
            const char* typed;
            const char* message;
            const char* title;
        } cases[] = {
            {0, "", "Search Text is required.", "Search Text"},
            {0, "12a", "You must specify a numeric value for the call number.", "Error"},
            {0, "1*",
             "You can not do a wild card search with a field that contains a numeric value.",
             "Error"},
            {2, "tomorrow", "The date in the search text is not a valid date. Usage: mmm. dd, yyyy",
             "Incorrect Date"},
        };
        // "1*" is not a number either, yet it gets the wild card message and not the numeric one,
        // so the wild card has to be looked for first. Clearing the boxes in each round lets every
        // case expect exactly one.
        for (const auto& c : cases) {
            ws().boxes.clear();
            opt(s, QStringLiteral("optField(%1)").arg(c.field))->click();
            text("txtQuickSearch")->setText(QLatin1String(c.typed));
            click(s, "btnSearch");
            QCOMPARE(ws().boxes.size(), 1);
            QCOMPARE(ws().boxes[0].prompt, QLatin1String(c.message));
            QCOMPARE(ws().boxes[0].title, QLatin1String(c.title));
            QCOMPARE(ws().boxes[0].kind, BoxKind::QuestionIcon);
        }
        QVERIFY(shown.isEmpty());
        QCOMPARE(ctx().callQuery.condition, "previous");
        QVERIFY(search());
    }

    void quickFindHandsOverAndCloses() {
        // Uses another mode than openSearch() does by default, so the recorded "DELETE" must come
        // from this command.
        Search* s = openSearch("ID_DeleteCall");
        opt(s, "optField(2)")->click();
        text("txtQuickSearch")->setText("5/1/99");
        click(s, "btnSearch");
        QVERIFY(ws().boxes.isEmpty());
        // The typed date is read month first, the year 99 becomes 1999, and the box is rewritten.
        // The text can still be read after the search has closed the screen, because the delete
        // waits for flushDeletes().
        QCOMPARE(text("txtQuickSearch")->text(), "May. 1, 1999");
        QCOMPARE(shown.size(), 1);
        // Built from the date as typed, so the rewriting of the text box must not change the
        // query.
        const CallQuery want =
            makeCallQuery(*quickFind(2, "5/1/99").condition, QStringLiteral("Search Results"));
        QCOMPARE(shown[0].condition, want.condition);
        QCOMPARE(shown[0].params, want.params);
        QCOMPARE(shown[0].caption, "Search Results");
        QCOMPARE(shownModes, QStringList{"DELETE"});
        // "Results Display" "0": the search closes and saves its place.
        flushDeletes();
        QVERIFY(!search());
        // Nothing was stored in this new environment before, so any width shows that closing the
        // screen wrote its place.
        QVERIFY(!env->store->read("Helvara", "Search", "Width", {}).isEmpty());
    }

    void resultsDisplayOneLeavesTheSearchOpen() {
        // With "1" the screen stays open after a search, so the second search can use the same
        // text box.
        ctx().settings[cell::ResultsDisplay] = "1";
        Search* s = openSearch();
        opt(s, "optField(1)")->click();
        text("txtQuickSearch")->setText("Smith");
        QTest::keyClick(text("txtQuickSearch"), Qt::Key_Return);  // Enter presses Search
        text("txtQuickSearch")->setText("Jones");
        click(s, "btnSearch");
        flushDeletes();
        QVERIFY(search());
        QCOMPARE(shown.size(), 2);
        // Each search's own text is bound (beside the bounds of its range).
        QVERIFY(shown[0].params.contains(QVariant(QStringLiteral("Smith"))));
        // The first record must not pick up the text of the second search.
        QVERIFY(!shown[0].params.contains(QVariant(QStringLiteral("Jones"))));
        QVERIFY(shown[1].params.contains(QVariant(QStringLiteral("Jones"))));
    }

    void lastSearchData() {
        // Remembered before any check, also from the advanced tab.
        Search* s = openSearch();
        text("txtQuickSearch")->setText("remember me");
        // The search below runs from the advanced tab, yet the quick text is what gets remembered.
        get<QTabWidget>(s, "SearchTab")->setCurrentIndex(1);
        click(s, "btnSearch");  // no row filled: nothing happens
        QVERIFY(ws().boxes.isEmpty());
        QVERIFY(shown.isEmpty());
        QCOMPARE(ctx().settings[cell::LastSearchData], "remember me");
        click(s, "btnCancel");
        flushDeletes();
        QVERIFY(!search());
        // The screen was closed and is made anew, so the text can come from the LastSearchData
        // setting alone.
        QCOMPARE(openSearch()->findChild<QLineEdit*>("txtQuickSearch")->text(), "remember me");
        click(search(), "btnCancel");
        flushDeletes();

        // With "1" nothing is carried over: the screen opens with an empty box, and a search for
        // "other" leaves the stored "remember me" untouched.
        ctx().settings[cell::LastDataOption] = "1";
        s = openSearch();
        QCOMPARE(text("txtQuickSearch")->text(), "");
        text("txtQuickSearch")->setText("other");
        click(s, "btnSearch");
        QCOMPARE(ctx().settings[cell::LastSearchData], "remember me");
    }

    // Type 0 is the quick search by field and type 1 the specialized one. Choosing a field, typing
    // and clicking into the text box each lead back to type 0, and type 1 is set again before each
    // so that the change can be seen.
    void searchTypeFollowsTheClickedControl() {
        Search* s = openSearch();
        opt(s, "optSpecialType(1)")->click();
        QVERIFY(opt(s, "optSearchType(1)")->isChecked());
        opt(s, "optField(3)")->click();
        QVERIFY(opt(s, "optSearchType(0)")->isChecked());
        opt(s, "optSearchType(1)")->click();
        QTest::keyClicks(text("txtQuickSearch"), "x");
        QVERIFY(opt(s, "optSearchType(0)")->isChecked());
        opt(s, "optSearchType(1)")->click();
        QTest::mouseClick(text("txtQuickSearch"), Qt::LeftButton);
        QVERIFY(opt(s, "optSearchType(0)")->isChecked());

        opt(s, "optSpecialType(1)")->click();
        click(s, "btnSearch");
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].condition, makeCallQuery(specializedQuery(1), {}).condition);
        // This specialized search binds a single value, false, and takes nothing from the text
        // box, which still holds "x".
        QCOMPARE(shown[0].params, QVariantList{false});
    }

    void advancedRows() {
        // Keeps the screen open, because several searches run on the same rows.
        ctx().settings[cell::ResultsDisplay] = "1";
        Search* s = openSearch();
        get<QTabWidget>(s, "SearchTab")->setCurrentIndex(1);
        // Row 1 between the two filled rows stays blank and is passed over.
        setRow(0, "Open Date", "=", "5/1/99");
        setRow(2, "Open Time", ">", "tomorrow");
        click(s, "btnSearch");
        QCOMPARE(ws().boxes.size(), 1);
        QCOMPARE(ws().boxes[0].prompt, "The date entered is an invalid date.");
        QCOMPARE(ws().boxes[0].title, "Date Error");
        QCOMPARE(ws().boxes[0].kind, BoxKind::Stop);
        // Rows are handled from the top, so row 0 was already rewritten when row 2 stopped the
        // search.
        QCOMPARE(text("txtdata(0)")->text(), "May. 1, 1999");  // stays rewritten
        // The refused text is selected, so typing replaces it.
        QCOMPARE(text("txtdata(2)")->selectedText(), "tomorrow");
        QVERIFY(shown.isEmpty());

        ws().boxes.clear();
        setRow(2, "Open Time", "", "3 PM");
        click(s, "btnSearch");
        QCOMPARE(ws().boxes[0].prompt, "Missing Operator.");
        ws().boxes.clear();
        setRow(2, "Open Time", "<", "");
        click(s, "btnSearch");
        QCOMPARE(ws().boxes[0].prompt, "Missing Search Text.");
        QCOMPARE(ws().boxes[0].title, "Error");

        ws().boxes.clear();
        setRow(2, "Caller", "LIKE", "mit");
        click(s, "btnSearch");
        QVERIFY(ws().boxes.isEmpty());
        QCOMPARE(shown.size(), 1);
        // The expected rows keep their places: row 0 with its rewritten date, an empty row 1 and
        // the new row 2.
        const CallQuery want = makeCallQuery(
            *advancedQuery({{"Open Date", "=", "May. 1, 1999"}, {}, {"Caller", "LIKE", "mit"}})
                 .condition,
            {});
        QCOMPARE(shown[0].condition, want.condition);
        QCOMPARE(shown[0].params, want.params);
    }

    void withoutAResultsListABoxSaysSo() {
        // Has to follow init(), which installs the recorder in this hook.
        form->hooks().showResults = nullptr;
        Search* s = openSearch();
        opt(s, "optField(1)")->click();
        text("txtQuickSearch")->setText("Smith");
        click(s, "btnSearch");
        QCOMPARE(ws().boxes.size(), 1);
        QCOMPARE(ws().boxes[0].kind, BoxKind::Information);
        QVERIFY(ws().boxes[0].prompt.contains("not available"));
    }

    void listCommandsOpenOneOptionsWindow() {
        // Goes through the same table as the program, so a list added to it is checked here
        // without further code.
        for (const CallListText& t : kCallLists) {
            form->toolClick(QLatin1String(t.command));
            QCOMPARE(form->findChildren<OpenOpt*>().size(), 1);
            QCOMPARE(options()->windowTitle(), QLatin1String(t.caption));
            QCOMPARE(get<QLabel>(options(), "lblCaption")->text(), QLatin1String(t.prompt));
            QCOMPARE(opt(options(), "optOption(2)")->text(), QLatin1String(t.allOption));
        }
        QVERIFY(ws().boxes.isEmpty());
        // The toolbar's view list opens the same windows through "View Data".
        form->viewList()->setCurrentIndex(2);  // "Closed Calls (Today)"
        // Picking an entry in the toolbar list is followed by this command, which opens the window
        // for the picked entry.
        form->toolClick("ID_ViewData");
        QCOMPARE(options()->windowTitle(), "Today's Closed Calls");
        QCOMPARE(form->findChildren<OpenOpt*>().size(), 1);
    }

    void optionsEnableAndEmptyTheLists() {
        form->toolClick("ID_All-ViewOpenCalls");
        OpenOpt* o = options();
        // Both pointers stay good through the whole test, since switching to another call list
        // reuses this window.
        QComboBox* names = list(o, "cboNames");
        QComboBox* priorities = list(o, "cboPriority");
        QVERIFY(opt(o, "optOption(2)")->isChecked());
        QVERIFY(!names->isEnabled() && !priorities->isEnabled());
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->itemText(1), "Bob Baker");
        QCOMPARE(priorities->itemText(0), "Low");
        // Nothing is chosen at first although the list has entries, so OK can tell that a name is
        // still missing.
        QCOMPARE(names->currentText(), "");

        // Option 0 goes with the names, option 1 with the priorities, and option 2 needs neither
        // list.
        opt(o, "optOption(0)")->click();
        QVERIFY(names->isEnabled() && !priorities->isEnabled());
        names->setCurrentIndex(0);
        // Switching lists keeps the choice.
        form->toolClick("ID_All-ViewClosedCalls");
        QCOMPARE(names->currentText(), "Ann Archer");
        QVERIFY(opt(o, "optOption(0)")->isChecked());

        // Leaving an option empties its list, so a choice can't linger in a disabled box.
        opt(o, "optOption(1)")->click();
        QCOMPARE(names->currentText(), "");
        QVERIFY(!names->isEnabled() && priorities->isEnabled());
        priorities->setCurrentIndex(1);
        opt(o, "optOption(2)")->click();
        QCOMPARE(priorities->currentText(), "");
        QVERIFY(!names->isEnabled() && !priorities->isEnabled());
    }

    // The keyboard alone: the search opens with the focus in its text box,
    // so the first typed character lands there, and Enter in the call-list
    // criteria presses OK; Esc leaves both.
    void keyboardAlone() {
        // A widget gets the keyboard focus only in an active window, so the test can't start
        // before that.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        openSearch();
        // The focus may arrive through later events, hence the retrying compare. The keys below go
        // to whatever has the focus, which proves that no click is needed.
        QTRY_COMPARE(QApplication::focusWidget(), text("txtQuickSearch"));
        QTest::keyClicks(QApplication::focusWidget(), "Smith");
        QCOMPARE(text("txtQuickSearch")->text(), "Smith");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!search());

        form->toolClick("ID_All-ViewOpenCalls");
        OpenOpt* o = options();
        QTRY_VERIFY(o->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter is enough, because the option for all calls is chosen from the start and asks for
        // nothing more.
        QCOMPARE(shown.size(), 1);
        flushDeletes();
        QVERIFY(!options());
        form->toolClick("ID_All-ViewOpenCalls");
        QTRY_VERIFY(options() && options()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!options());
        // Still the one list from Enter; Esc closed the window without asking for another.
        QCOMPARE(shown.size(), 1);
    }

    void optionMessages() {
        form->toolClick("ID_All-ViewOpenCalls");
        OpenOpt* o = options();
        opt(o, "optOption(0)")->click();
        click(o, "btnOK");
        QCOMPARE(ws().boxes.size(), 1);
        QCOMPARE(ws().boxes[0].prompt, "You must select a name from the list.");
        QCOMPARE(ws().boxes[0].title, "Data Required");
        opt(o, "optOption(1)")->click();
        // The priority box takes typed text, but OK checks it, while okShowsTheListForViewing()
        // shows that a typed name passes unchecked.
        QTest::keyClicks(list(o, "cboPriority"), "medium");
        click(o, "btnOK");
        // The boxes are not cleared in between, so the second message has index 1.
        QCOMPARE(ws().boxes.size(), 2);
        QCOMPARE(ws().boxes[1].prompt, "You must pick a valid priority option.");
        QCOMPARE(ws().boxes[1].title, "Error");
        QVERIFY(shown.isEmpty());
        QVERIFY(options());
    }

    void okShowsTheListForViewing() {
        // A mode left over from an earlier command; the list must be shown in "VIEW" mode all the
        // same.
        ctx().callFormMode = "DELETE";
        form->toolClick("ID_Today-ViewOpenCalls");
        OpenOpt* o = options();
        opt(o, "optOption(0)")->click();
        QTest::keyClicks(list(o, "cboNames"), "Nobody Known");  // typed names are accepted
        click(o, "btnOK");
        QVERIFY(ws().boxes.isEmpty());
        QCOMPARE(shownModes, QStringList{"VIEW"});
        // Uses the environment's clock for today, as the window does, so the result does not
        // depend on the day of the run.
        const CallQuery want =
            makeCallQuery(*callListQuery(CallList::TodaysOpenCalls, ListNarrowing::ByUser,
                                         "Nobody Known", {}, env->now.date())
                               .condition,
                          {});
        QCOMPARE(shown[0].condition, want.condition);
        QCOMPARE(shown[0].params, want.params);
        QCOMPARE(shown[0].caption, "View Results");
        flushDeletes();
        QVERIFY(!options());
        QVERIFY(!env->store->read("Helvara", "OpenOpt", "Width", {}).isEmpty());
    }

    void todaysListsTurnAtMidnight() {
        // At 0:00 the new day has begun, so the list must be bound to December 17 and not to the
        // 16th. The clock is set before the command that opens the window.
        env->now = QDateTime(QDate(2026, 12, 17), QTime(0, 0));
        form->toolClick("ID_Today'sNewCalls");
        click(options(), "btnOK");
        const CallQuery want = makeCallQuery(
            *callListQuery(CallList::TodaysNewCalls, ListNarrowing::All, {}, {}, {2026, 12, 17})
                 .condition,
            {});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].params, want.params);
    }
};

// The include below supplies the meta-object code of the class above, whose Q_OBJECT stands in
// this source file.
QTEST_MAIN(TestSearch)
#include "test_search.moc"
