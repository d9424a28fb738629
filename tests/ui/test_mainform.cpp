/*
 * Drives the application's main window through its public surface and compares what comes out:
 * menu text, toolbar contents, dispatched commands, opened tables, message boxes and stored
 * settings. Each test builds its own World, which supplies an environment with two fresh databases
 * and opens a MainForm on it. The test then triggers actions, calls toolClick() or sends keys and
 * mouse clicks, and reads the result from the form, from the recorder w.ws or from the settings
 * store. Commands whose real effect is not wanted are given recording handlers through
 * commands().add(). ProbeChild and RefusingChild stand in for working screens wherever closing
 * matters.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QWidgetAction>

#include "TestEnv.h"
#include "app/About.h"
#include "app/MainForm.h"
#include "app/SharedTables.h"
#include "base/CommandIds.h"
#include "widgets/ChildFrame.h"

using namespace hv;

namespace {

// The order counts as much as the names, because openedTables() is compared with this list element
// by element. Tests also rely on positions: KnowledgeBase is second, NatureLevel2 is fourth, and
// Mail is last, so mid(0, 7) means "all but Mail".
const QStringList kAllTables{"Helvara",  "KnowledgeBase", "NatureLevel1", "NatureLevel2",
                             "TopLevel", "MiddleLevel",   "Users",        "Mail"};

// Report commands of the Reports menu; the reports' own issue registers them.
const QStringList kReportCommands{"ID_DetailedRPTClosedCallsAdvanced",
                                  "ID_SummaryRPTClosedCallsAdvanced",
                                  "ID_DetailedRPTClosedCallAll",
                                  "ID_SummaryRPTClosedCallAll",
                                  "ID_DetailedClosedCallsToday",
                                  "ID_SummaryRPTClosedCallsToday",
                                  "ID_DetailedRPTFollowupCompletedAdvanced",
                                  "ID_SummaryRPTFollowupCompletedAdvanced",
                                  "ID_DetailedRPTFollowUpCompletedAll",
                                  "ID_SummaryRPTFollowUpCompletedAll",
                                  "ID_DetailedRPTFollowUpCompletedToday",
                                  "ID_SummaryRPTFollowupCompletedToday",
                                  "ID_DetailedRPTFollowupRequiredAdvanced",
                                  "ID_SummaryFollowupRequiredAdvanced",
                                  "ID_DetailedRPTFollowUpRequiredAll",
                                  "ID_SummaryRPTFollowupRequiredAll",
                                  "ID_DetailedRPTFollowupRequiredToday",
                                  "ID_SummaryRPTFollowupRequiredToday",
                                  "ID_DetailedRPTOpenCallAdvanced",
                                  "ID_SummaryRPTOpenCallAdvanced",
                                  "ID_Detailed-RPTOpenCallAll",
                                  "ID_Summary-RPTOpenCallAll",
                                  "ID_DetailedRPTOpenCallToday",
                                  "ID_SummaryRPTOpenCallToday",
                                  "ID_ServiceLevelReport"};

// Every other command of the menu and toolbar.
const QStringList kCommands{"ID_PrintSetup",
                            "ID_ChangePassword",
                            "ID_Logoff",
                            "ID_Exit",
                            "ID_Cut",
                            "ID_Copy",
                            "ID_Paste",
                            "ID_Clear",
                            "ID_NewCall",
                            "ID_UpdateCall",
                            "ID_ModifyCall",
                            "ID_DeleteCall",
                            "ID_ViewCall",
                            "ID_All-ViewOpenCalls",
                            "ID_Today-ViewOpenCalls",
                            "ID_All-ViewClosedCalls",
                            "ID_Today-ViewClosedCalls",
                            "ID_All-ViewFollowupRequired",
                            "ID_Today-ViewFollowupRequired",
                            "ID_Today'sNewCalls",
                            "ID_OverdueCalls",
                            "ID_Helvara Mail",
                            "ID_Options",
                            "ID_KBSearch",
                            "ID_Advanced",
                            "ID_Contents",
                            "ID_MorvaneWebsite",
                            "ID_About",
                            "ID_ViewList",
                            "ID_ViewData"};

// A menu as text: "caption=identifier", "-" for a separator, a submenu as
// "caption>[...]".
QString describe(const QMenu* menu) {
    // Captions keep their ampersands, so a changed access key shows up as a difference as well as
    // a changed word.
    QStringList items;
    for (QAction* a : menu->actions()) {
        // Separators are tested first: they have no submenu, so they would otherwise fall through
        // to the last branch and be printed as a caption and identifier. Submenus recurse, so the
        // nesting of the brackets follows the nesting of the menus.
        if (a->isSeparator())
            items << QStringLiteral("-");
        else if (a->menu())
            items << a->text() + QStringLiteral(">[") + describe(a->menu()) + QStringLiteral("]");
        else
            items << a->text() + QLatin1Char('=') + a->data().toString();
    }
    // An "All" entry and a "Today" entry under "Open Calls" come out as "&Open Calls>[&All=... |
    // &Today=...]".
    return items.join(QStringLiteral(" | "));
}

// A child window that records its unload, as every working screen saves its
// position there.
class ProbeChild : public QWidget {
public:
    // Keeps a reference to the test's counter, not a copy, so the count can still be read once the
    // widget has been deleted. The counter must outlive the widget.
    explicit ProbeChild(int& closes) : closes_(closes) {}

protected:
    // Counts the request and then lets QWidget accept it, so this child never holds up an unload.
    // A close that another window later stops is counted too.
    void closeEvent(QCloseEvent* e) override {
        ++closes_;
        QWidget::closeEvent(e);
    }

private:
    // Belongs to the test that created the child.
    int& closes_;
};

// A child window that refuses to close while told to, as a call screen whose
// "cancel this entry?" is answered No.
class RefusingChild : public QWidget {
public:
    // May be switched while the window is open; the next close event goes by the new value.
    bool refuse = true;
    // Counts every close event, refused or accepted, so a test can tell "asked and refused" from
    // "never asked".
    int asked = 0;

protected:
    // The answer travels back through the event: an ignored close event makes QWidget::close()
    // return false and leaves the widget open, which is what the code unloading the windows has to
    // notice.
    void closeEvent(QCloseEvent* e) override {
        ++asked;
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

// Forms waiting for deleteLater() are still top-level widgets, so the pending deletions are
// carried out first. Without that step a window already given up would be listed as live, and the
// tests expecting an empty list would fail.
QList<MainForm*> liveMainForms() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<MainForm*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<MainForm*>(w))
            out << f;
    return out;
}

// Environment for one test: settings loaded, both databases created and filled, and a navigator
// whose callbacks a test may set. The tables must exist before open(), since loading the main
// window opens them. Passing a shorter list leaves tables out and so provokes a load failure.
struct World : test::TestEnv {
    explicit World(const QStringList& tables = kAllTables) {
        ctx->settings.load(*store);
        ctx->db.calls = Database::create(path(QStringLiteral("calls.db")));
        ctx->db.knowledgeBase = Database::create(path(QStringLiteral("kb.db")));
        // KnowledgeBase goes into its own database and every other table into the call database.
        // One ID column is enough, because these tests only need the tables to be there.
        for (const QString& t : tables) {
            Database& db =
                t == QLatin1String("KnowledgeBase") ? ctx->db.knowledgeBase : ctx->db.calls;
            db.createTable(TableDef{t, {ColumnDef{QStringLiteral("ID"), ColumnType::Long}}});
        }
    }
    // Deletes windows that a test left open. A destructor body runs before the members and the
    // base are destroyed, so the forms go while nav and the context they were opened with still
    // exist. This also covers a test that stops early at a failed comparison.
    ~World() {
        for (MainForm* f : liveMainForms())
            delete f;
    }
    MainForm* open() { return MainForm::open(*ctx, nav); }
    // Reads the store itself and not ctx->settings, so it tells what was really written out. A key
    // that has not been written is expected to come back empty.
    QString stored(const char* key) const {
        return store->read(QStringLiteral("Helvara"), QStringLiteral("Settings"),
                           QString::fromLatin1(key));
    }
    Navigator nav;
};

}  // namespace

// Qt Test runs each private slot as a test of its own. They share no state, as each makes its own
// World, so their order does not matter. A failed QVERIFY or QCOMPARE returns from the slot at
// once, and World's destructor still clears up.
class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    void menusCarryTheirCommands() {
        World w;
        MainForm* form = w.open();
        QStringList menus;
        // One string for each top-level menu, so a mismatch names the menu it belongs to.
        for (QAction* a : form->menuBar()->actions())
            menus << a->text() + QStringLiteral(": ") + describe(a->menu());
        // Complete text of the menu bar: wording, access keys, order, separators and identifiers.
        // Adding, moving or renaming a menu entry means changing this list, and a new command must
        // also go into kCommands or kReportCommands.
        const QStringList expected{
            "&File: Print Setup=ID_PrintSetup | - | &Change Password=ID_ChangePassword | - | "
            "&Log off=ID_Logoff | E&xit=ID_Exit",
            "&Edit: Cu&t=ID_Cut | &Copy=ID_Copy | &Paste=ID_Paste | Cle&ar=ID_Clear",
            "&Helvara: &New Call=ID_NewCall | &Update Call=ID_UpdateCall | "
            "&Modify Call...=ID_ModifyCall | &Delete Call=ID_DeleteCall | - | "
            "&View Call=ID_ViewCall",
            "&View: &Open Calls>[&All=ID_All-ViewOpenCalls | &Today=ID_Today-ViewOpenCalls] | "
            "&Closed Calls>[&All=ID_All-ViewClosedCalls | &Today=ID_Today-ViewClosedCalls] | "
            "&Follow-up Required>[&All=ID_All-ViewFollowupRequired | "
            "&Today=ID_Today-ViewFollowupRequired] | &Today's New Calls=ID_Today'sNewCalls | "
            "O&verdue Calls=ID_OverdueCalls | &Helvara &Mail=ID_Helvara Mail | - | "
            "O&ptions=ID_Options",
            "&Knowledge Base: &Search=ID_KBSearch",
            "&Reports: &Open Calls>["
            "&All>[&Detailed=ID_Detailed-RPTOpenCallAll | &Summary=ID_Summary-RPTOpenCallAll] | "
            "&Today>[&Detailed=ID_DetailedRPTOpenCallToday | "
            "&Summary=ID_SummaryRPTOpenCallToday] | "
            "Advanced>[&Detailed=ID_DetailedRPTOpenCallAdvanced | "
            "&Summary=ID_SummaryRPTOpenCallAdvanced]] | "
            "&Closed Calls>["
            "&All>[&Detailed=ID_DetailedRPTClosedCallAll | &Summary=ID_SummaryRPTClosedCallAll] | "
            "&Today>[&Detailed=ID_DetailedClosedCallsToday | "
            "&Summary=ID_SummaryRPTClosedCallsToday] | "
            "Advanced>[&Detailed=ID_DetailedRPTClosedCallsAdvanced | "
            "&Summary=ID_SummaryRPTClosedCallsAdvanced]] | "
            "&Follow-up>[&Required>["
            "&All>[&Detailed=ID_DetailedRPTFollowUpRequiredAll | "
            "&Summary=ID_SummaryRPTFollowupRequiredAll] | "
            "&Today>[&Detailed=ID_DetailedRPTFollowupRequiredToday | "
            "&Summary=ID_SummaryRPTFollowupRequiredToday] | "
            "Advanced>[&Detailed=ID_DetailedRPTFollowupRequiredAdvanced | "
            "&Summary=ID_SummaryFollowupRequiredAdvanced]] | "
            "&Completed>["
            "&All>[&Detailed=ID_DetailedRPTFollowUpCompletedAll | "
            "&Summary=ID_SummaryRPTFollowUpCompletedAll] | "
            "&Today>[&Detailed=ID_DetailedRPTFollowUpCompletedToday | "
            "&Summary=ID_SummaryRPTFollowupCompletedToday] | "
            "Advanced>[&Detailed=ID_DetailedRPTFollowupCompletedAdvanced | "
            "&Summary=ID_SummaryRPTFollowupCompletedAdvanced]]] | "
            "&Service Levels by User and Month=ID_ServiceLevelReport | - | &Advanced=ID_Advanced",
            "&Help: &Contents=ID_Contents | - | Morvane Website=ID_MorvaneWebsite | - | "
            "&About...=ID_About"};
        // The sizes are compared first because the loop indexes both lists; a missing menu would
        // otherwise read past the end of menus.
        QCOMPARE(menus.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(menus[i], expected[i]);
    }

    // The main window takes the keyboard as the login hands over, and the
    // common commands have their usual keys.
    void keyboardAfterLogin() {
        World w;
        QWidget login;
        login.show();
        // The login has to be the active window before the main window opens, or the test would
        // not show the keyboard moving from one to the other.
        QVERIFY(QTest::qWaitForWindowActive(&login));
        MainForm* form = w.open();
        login.close();
        // The window system changes activation in its own time, so this retries while events are
        // processed and does not compare just once.
        QTRY_COMPARE(QApplication::activeWindow(), form);
        QStringList ran;
        // Recorders take the place of the real handlers, so no screen opens to catch the following
        // keys. The identifier is captured by value, as id changes with each turn of the loop,
        // while ran is shared by reference.
        for (const char* id : {cmd::NewCall, cmd::KBSearch, cmd::Contents})
            form->commands().add(QString::fromLatin1(id), [&ran, id] { ran << id; });
        // Standard keys are used by meaning, not as literal combinations, so the test follows the
        // bindings of the platform it runs on.
        QTest::keySequence(form, QKeySequence::New);
        QTest::keySequence(form, QKeySequence::Find);
        QTest::keySequence(form, QKeySequence::HelpContents);
        QCOMPARE(ran, (QStringList{cmd::NewCall, cmd::KBSearch, cmd::Contents}));
    }

    void toolbarOrderAndTooltips() {
        World w;
        MainForm* form = w.open();
        auto* bar = form->findChild<QToolBar*>(QStringLiteral("Standard"));
        QVERIFY(bar);
        QStringList items, tips;
        // Sorts the toolbar into three kinds: separators become "-", combo boxes are named by
        // their object name, and buttons by the command in their action's data. Separators add
        // nothing to tips, so the 24 items with 7 separators leave 17 tooltips.
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) {
                items << QStringLiteral("-");
            } else if (QWidget* widget = bar->widgetForAction(a);
                       qobject_cast<QComboBox*>(widget)) {
                items << widget->objectName();
                tips << widget->toolTip();
            } else {
                items << a->data().toString();
                tips << a->toolTip();
                // Combo boxes are left out of this demand, as they have no icon to show.
                QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            }
        }
        // The button style is left to the platform and not set by the window.
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonFollowStyle);
        QCOMPARE(items, (QStringList{"ID_NewCall",
                                     "ID_UpdateCall",
                                     "ID_ModifyCall",
                                     "ID_DeleteCall",
                                     "-",
                                     "ID_ViewCall",
                                     "-",
                                     "ID_Cut",
                                     "ID_Copy",
                                     "ID_Paste",
                                     "-",
                                     "ID_ViewList",
                                     "ID_ViewData",
                                     "-",
                                     "ID_Helvara Mail",
                                     "-",
                                     "ID_Options",
                                     "-",
                                     "ID_ReportList",
                                     "ID_Preview",
                                     "-",
                                     "ID_Contents",
                                     "ID_MorvaneWebsite",
                                     "ID_About"}));
        QCOMPARE(tips,
                 (QStringList{"Add New Call", "Update Call", "Modify Call", "Delete Call",
                              "View Call", "Cut", "Copy", "Paste", "Data View List", "View Data",
                              "Helvara Mail", "Program Options", "Report List", "Preview Report",
                              "Contents", "Morvane Website", "About Helvara 9.0"}));
        // Text and tooltip are separate: the action reading "Preview" has the tooltip "Preview
        // Report".
        QCOMPARE(form->findChild<QAction*>(QStringLiteral("ID_ViewData"))->text(), "View Data");
        QCOMPARE(form->findChild<QAction*>(QStringLiteral("ID_Preview"))->text(), "Preview");

        QStringList views;
        for (int i = 0; i < form->viewList()->count(); ++i)
            views << form->viewList()->itemText(i);
        // The position matters, not only the wording: index 0 is the prompt, and
        // viewDataOpensTheChosenList selects by number, for instance 5 for "Open Calls (All)".
        QCOMPARE(views, (QStringList{"<Select View>", "Closed Calls (All)", "Closed Calls (Today)",
                                     "Follow-up Required (All)", "Follow-up Required (Today)",
                                     "Open Calls (All)", "Open Calls (Today)", "Today's New Calls",
                                     "Overdue Calls"}));
        // "<Select a Report>", then the 25 standard reports in catalogue order.
        QCOMPARE(form->reportList()->count(), 26);
        QCOMPARE(form->reportList()->itemText(0), "<Select a Report>");
        QCOMPARE(form->reportList()->itemText(1), "Closed Calls - Advanced (Detailed)");
        // With the prompt at index 0, report n stands at index n, so 24 is the last but one of the
        // 25 reports.
        QCOMPARE(form->reportList()->itemText(24), "Open Calls - Today (Summary)");
    }

    void dispatchTableHoldsEveryCommand() {
        World w;
        MainForm* form = w.open();
        // The two loops work in opposite directions. This one demands that each command of
        // kCommands is registered; the next one rejects identifiers outside the lists. Report
        // commands, ID_ReportList and ID_Preview are allowed there but not demanded.
        for (const QString& id : kCommands)
            QVERIFY2(form->commands().contains(id), qPrintable(id));
        // Nothing beyond the commands of the menu and toolbar.
        for (const QString& id : form->commands().ids())
            QVERIFY2(kCommands.contains(id) || kReportCommands.contains(id) ||
                         id == QLatin1String("ID_ReportList") || id == QLatin1String("ID_Preview"),
                     qPrintable(id));

        // Menu and toolbar reach the table; the identifier is compared exactly.
        QStringList ran;
        form->commands().add(QStringLiteral("ID_NewCall"), [&] { ran << "new"; });
        // Three near misses: wrong case, a trailing space and a menu caption in place of an
        // identifier. Each must run nothing and, as the last line of the test shows, raise no
        // message either.
        form->toolClick(QStringLiteral("id_newcall"));
        form->toolClick(QStringLiteral("ID_NewCall "));
        form->toolClick(QStringLiteral("&Helvara"));
        QVERIFY(ran.isEmpty());
        // The same handler is reached through the action that menu and toolbar offer, so there is
        // one table behind both ways in.
        form->findChild<QAction*>(QStringLiteral("ID_NewCall"))->trigger();
        QCOMPARE(ran, QStringList{"new"});
        QVERIFY(w.ws.boxes.isEmpty());
    }

    void viewDataOpensTheChosenList() {
        World w;
        MainForm* form = w.open();
        QStringList ran;
        // Every command of the view list gets a recorder, so a wrong choice appears in ran under
        // its own identifier and does not open a screen.
        for (const auto& entry : kViewList) {
            const QString id = QString::fromLatin1(entry.command);
            form->commands().add(id, [&ran, id] { ran << id; });
        }
        // Index 0 is only the prompt, so the command has nothing to open and stays silent.
        form->toolClick(QStringLiteral("ID_ViewData"));  // "<Select View>"
        QVERIFY(ran.isEmpty());
        // Index 5 is "Open Calls (All)" and index 7 below is "Today's New Calls". Exactly two
        // entries are expected in ran, so changing the selection alone must not open anything.
        form->viewList()->setCurrentIndex(5);
        form->toolClick(QStringLiteral("ID_ViewData"));
        form->viewList()->setCurrentIndex(7);
        form->toolClick(QStringLiteral("ID_ViewData"));
        QCOMPARE(ran, (QStringList{"ID_All-ViewOpenCalls", "ID_Today'sNewCalls"}));
        QVERIFY(w.ws.boxes.isEmpty());
    }

    void failingCommandIsReportedAndWindowStays() {
        World w;
        MainForm* form = w.open();
        // The exception must not leave toolClick(): it is turned into one message box, whose text
        // ends with the place it was caught and the error's number, 3021 for err::NoCurrentRecord.
        form->commands().add(QStringLiteral("ID_Options"),
                             [] { throw Error(err::NoCurrentRecord, QStringLiteral("No row")); });
        form->toolClick(QStringLiteral("ID_Options"));
        QCOMPARE(w.ws.titles(), QStringList{"Error Message"});
        QVERIFY(
            w.ws.prompts()[0].endsWith(QStringLiteral("MainForm.ActiveToolBar_ToolClick (3021)")));
        QVERIFY(form->isVisible());
    }

    void simpleCommands() {
        World w;
        MainForm* form = w.open();
        form->toolClick(QStringLiteral("ID_PrintSetup"));
        // w.ws records the printer setup and the help request, so both can be counted without a
        // dialog or help viewer on the screen.
        QCOMPARE(w.ws.printerSetups, 1);
        form->toolClick(QStringLiteral("ID_Contents"));
        QCOMPARE(w.ws.helpShown, QStringList{w.ctx->info.helpFile()});
        QVERIFY(w.ws.boxes.isEmpty());
    }

    void editCommandsWorkOnTheActiveChild() {
        World w;
        MainForm* form = w.open();
        form->toolClick(QStringLiteral("ID_Paste"));  // no child window: nothing happens
        auto* screen = new QWidget;
        auto* box = new QLineEdit(QStringLiteral("Printer jam"), screen);
        // The edit commands look for the focused control of the active child, so the frame is
        // activated first and the line edit focused after that.
        form->mdiArea()->setActiveSubWindow(form->addChild(screen));
        box->setFocus();
        // Eight characters cover "Printer" and the blank after it, so cutting them leaves "jam".
        box->setSelection(0, 8);
        QVERIFY(form->mdiArea()->activeSubWindow());

        form->toolClick(QStringLiteral("ID_Cut"));
        QCOMPARE(w.ws.clipboard, "Printer ");
        QCOMPARE(box->text(), "jam");
        // Copying the whole text and pasting it over the same selection must give "jam" again;
        // "jamjam" would mean the paste had not replaced the selection.
        box->setSelection(0, 3);
        form->toolClick(QStringLiteral("ID_Copy"));
        form->toolClick(QStringLiteral("ID_Paste"));
        QCOMPARE(box->text(), "jam");
        // With nothing selected, Clear removes the character after the cursor: "jam" becomes "am".
        box->setCursorPosition(0);
        form->toolClick(QStringLiteral("ID_Clear"));
        QCOMPARE(box->text(), "am");
        box->setCursorPosition(0);
        // Clear left the clipboard alone, so it still holds "jam"; pasting at position 0 gives
        // "jam" + "am". This time the command goes through the action and not through toolClick().
        form->findChild<QAction*>(QStringLiteral("ID_Paste"))->trigger();
        QCOMPARE(box->text(), "jamam");
        QVERIFY(w.ws.boxes.isEmpty());
    }

    void loadOpensTheSharedTables() {
        World w;
        MainForm* form = w.open();
        // Equality with the full list covers the order of opening as well as its completeness.
        QCOMPARE(form->openedTables(), kAllTables);
        QVERIFY(form->isVisible());
        QVERIFY(form->isMaximized());
        QCOMPARE(form->windowTitle(), "Helvara");
        // The form itself is visible here, so the indicator must have been hidden on its own
        // account.
        QVERIFY(!form->mailIndicator()->isVisible());
        QVERIFY(form->mailCheck()->isActive());
        // The interval is in milliseconds, so the mail is polled once a minute.
        QCOMPARE(form->mailCheck()->interval(), 60000);
        QCOMPARE(form->mailCheck()->objectName(), "MailCheck");
        QVERIFY(w.ws.boxes.isEmpty());
    }

    void loadFailureStopsLaterTablesAndStillShows() {
        QStringList tables = kAllTables;
        // NatureLevel2 is fourth, so the three tables before it open, the load stops there, and
        // TopLevel and the rest are not tried although they exist.
        tables.removeAll(QStringLiteral("NatureLevel2"));
        World w(tables);
        MainForm* form = w.open();
        QCOMPARE(form->openedTables(), (QStringList{"Helvara", "KnowledgeBase", "NatureLevel1"}));
        // One failure gives one box. Its text names the table and ends with the load routine and
        // the number 3011, and the window is shown all the same.
        QCOMPARE(w.ws.titles(), QStringList{"Error Message"});
        QVERIFY(w.ws.prompts()[0].contains(QStringLiteral("NatureLevel2")));
        QVERIFY(w.ws.prompts()[0].endsWith(QStringLiteral("MainForm.MDIForm_Load (3011)")));
        QVERIFY(form->isVisible());
        QVERIFY(!form->mailIndicator()->isVisible());
    }

    void knowledgeBaseTableComesFromItsOwnDatabase() {
        World w;
        // A call database that happens to hold a table of that name is not enough.
        w.ctx->db.calls.createTable(
            TableDef{QStringLiteral("KnowledgeBase"), {ColumnDef{QStringLiteral("ID")}}});
        // KnowledgeBase is opened second, so its absence leaves only "Helvara" in the list even
        // though the call database has a table of the same name.
        w.ctx->db.knowledgeBase.dropTable(QStringLiteral("KnowledgeBase"));
        MainForm* form = w.open();
        QCOMPARE(form->openedTables(), QStringList{"Helvara"});
        QCOMPARE(w.ws.boxes.size(), 1);
    }

    void logOffThenLogInAgain() {
        World w;
        int logins = 0;
        // Starts at -1 so that a login that was never shown cannot be mistaken for one shown
        // before any unload, which would give 0.
        int unloadsBeforeLogin = -1;
        int unloads = 0;
        int childCloses = 0;
        w.nav.showLogin = [&] {
            ++logins;
            unloadsBeforeLogin = unloads;
        };
        // Plays the part of the program's start: opens a window and counts its unloads. It is set
        // before the first call below and used again for the second login.
        w.nav.showMainWindow = [&] {
            MainForm* form = w.open();
            connect(form, &MainForm::unloaded, [&] { ++unloads; });
        };
        w.nav.showMainWindow();
        // The QPointer turns null when the window is deleted, which lets the test prove that
        // logging off destroys the window and does not merely hide it.
        QPointer<MainForm> first = liveMainForms().value(0);
        QVERIFY(first);
        first->addChild(new ProbeChild(childCloses));
        // Changed only in memory; finding the value in the store after the log off shows that
        // unloading writes the settings.
        w.ctx->settings[cell::HelpLocation] = QStringLiteral("http://first.example/");

        first->findChild<QAction*>(QStringLiteral("ID_Logoff"))->trigger();
        QCOMPARE(logins, 1);
        QCOMPARE(unloadsBeforeLogin, 1);  // unloaded before the login shows
        QCOMPARE(unloads, 1);
        QCOMPARE(childCloses, 1);
        QCOMPARE(w.stored("Help Location"), "http://first.example/");
        QVERIFY(liveMainForms().isEmpty());
        QVERIFY(!first);

        // The next login loads a new main window, which opens the tables afresh.
        w.ctx->db.calls.dropTable(QStringLiteral("Mail"));
        w.ctx->settings[cell::HelpLocation] = QStringLiteral("http://second.example/");
        w.nav.showMainWindow();
        // A single form shows that the second login did not leave the first window behind.
        const QList<MainForm*> forms = liveMainForms();
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms[0]->openedTables(), kAllTables.mid(0, 7));
        QVERIFY(forms[0]->isVisible());

        // Exit unloads and saves like Log off but does not bring up the login, so logins stays at
        // 1.
        forms[0]->toolClick(QStringLiteral("ID_Exit"));
        QCOMPARE(unloads, 2);
        QCOMPARE(logins, 1);
        QCOMPARE(w.stored("Help Location"), "http://second.example/");
        QCOMPARE(w.stored("First Time"), "False");
        QVERIFY(liveMainForms().isEmpty());
    }

    // Exit, Log off and closing the window stop at a child window that refuses:
    // nothing is written, the login is not shown, every window stays open.
    void aRefusingChildWindowKeepsEverything() {
        World w;
        int logins = 0;
        w.nav.showLogin = [&] { ++logins; };
        // A QPointer, because the form is destroyed by the last log off and the test then looks at
        // whether it is gone.
        QPointer<MainForm> form = w.open();
        QSignalSpy unloaded(form.data(), &MainForm::unloaded);
        auto* refusing = new RefusingChild;
        form->addChild(refusing);
        // Asked first (topmost) and agrees; it stays all the same.
        int agreeing = 0;
        QPointer<ProbeChild> probe = new ProbeChild(agreeing);
        form->addChild(probe);
        // The About box is open too, to show that a refused close spares it. It is not among the
        // MDI windows, so subWindowList() is expected to hold only the two children.
        form->toolClick(QStringLiteral("ID_About"));
        QPointer<About> about = form->aboutBox();

        const std::function<void()> attempts[] = {
            [&] { form->toolClick(QStringLiteral("ID_Logoff")); },
            [&] { form->toolClick(QStringLiteral("ID_Exit")); }, [&] { form->close(); }};
        // The three ways out must behave alike, and each attempt starts from the state the refused
        // one before it left behind.
        for (const auto& attempt : attempts) {
            attempt();
            // Carries out any deletion the attempt has scheduled. Without it a window already
            // marked for deletion would still look alive in the checks below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(form && form->isVisible());
            QVERIFY(probe && probe->isVisible());
            QVERIFY(refusing->isVisible());
            QVERIFY(about && about->isVisible());
            QCOMPARE(form->mdiArea()->subWindowList().size(), 2);
            QVERIFY(form->mailCheck()->isActive());
        }
        // Each attempt asked both windows once: the agreeing child's yes was taken three times
        // without closing it, because the other child refused.
        QCOMPARE(refusing->asked, 3);
        QCOMPARE(agreeing, 3);
        QCOMPARE(unloaded.count(), 0);
        QCOMPARE(logins, 0);
        QVERIFY(!w.ctx->ended);
        // An empty value means that nothing was written; a completed unload stores "False" here,
        // as the end of this test shows.
        QVERIFY(w.stored("First Time").isEmpty());

        // Once it agrees, everything goes, each window asked once more.
        refusing->refuse = false;
        form->toolClick(QStringLiteral("ID_Logoff"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(agreeing, 4);
        QCOMPARE(logins, 1);
        QVERIFY(!form);
        QVERIFY(!about);
        QVERIFY(!w.ctx->ended);
        QCOMPARE(w.stored("First Time"), "False");
    }

    // A screen taller than the work area scrolls inside its frame; the control
    // that gets the focus comes into view.
    void aTallScreenScrollsInItsFrame() {
        World w;
        MainForm* form = w.open();
        auto* tall = new QWidget;
        tall->setWindowTitle(QStringLiteral("Tall Screen"));
        auto* bottom = new QPushButton(QStringLiteral("&Save"), tall);
        // The button at y = 2950 lies far below any ordinary work area, so it can come into view
        // only by scrolling. The size is set before addChild(), which fits the frame to the
        // screen.
        tall->setFixedSize(500, 3000);
        bottom->move(10, 2950);
        QMdiSubWindow* sub = form->addChild(tall);
        // screenOf() leads from a frame to its screen, and windowFrame() leads back, both from the
        // screen itself and from a control inside it.
        QCOMPARE(screenOf(sub), tall);
        QCOMPARE(windowFrame(tall), sub);
        QCOMPARE(windowFrame(bottom), sub);
        QCOMPARE(sub->windowTitle(), QStringLiteral("Tall Screen"));
        // The frame is held to the height of the work area; the part that does not fit is left to
        // the scroll area.
        QVERIFY(sub->height() <= form->mdiArea()->viewport()->height());
        auto* scroller = qobject_cast<QScrollArea*>(sub->widget());
        QVERIFY(scroller);
        QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
        // The vertical bar takes up width of its own, and the frame must allow for it, or 500
        // pixels of screen would need a horizontal bar as well.
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);

        // Scrolling follows the focus, and a widget gains the focus for real only in an active
        // window, so the activation has to come before setFocus().
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->mdiArea()->setActiveSubWindow(sub);
        bottom->setFocus();
        // The button's place in viewport coordinates takes the scrolling into account. Unscrolled,
        // its top would be at 2950 and outside the viewport; the whole button must be inside, not
        // just a corner.
        const QRect seen(bottom->mapTo(scroller->viewport(), QPoint(0, 0)), bottom->size());
        QVERIFY(scroller->viewport()->rect().contains(seen));

        // A screen that fits is shown whole, without scrolling.
        auto* small = new QWidget;
        small->setFixedSize(300, 200);
        QMdiSubWindow* smallSub = form->addChild(small);
        auto* smallScroller = qobject_cast<QScrollArea*>(smallSub->widget());
        QCOMPARE(smallScroller->verticalScrollBar()->maximum(), 0);
        // The viewport matches the screen exactly, so no space is lost to scroll bars and no spare
        // margin is added.
        QCOMPARE(smallScroller->viewport()->size(), QSize(300, 200));

        // A screen that closes itself takes its frame along.
        small->close();
        // The frame may go only once events are processed, hence the retry; the one window left is
        // the tall screen.
        QTRY_COMPARE(form->mdiArea()->subWindowList().size(), 1);
    }

    void closingTheWindowUnloadsOnce() {
        World w;
        MainForm* form = w.open();
        QSignalSpy unloaded(form, &MainForm::unloaded);
        // Unloading directly and then closing must raise the signal once, so the second call has
        // to recognise that the work is done. The form is read again below, so neither call may
        // delete it on the spot.
        form->unload();
        form->close();
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(!form->mailCheck()->isActive());
    }

    void mailIndicatorAndPoll() {
        World w;
        MainForm* form = w.open();
        int mailboxes = 0;
        form->commands().add(QStringLiteral("ID_Helvara Mail"), [&] { ++mailboxes; });
        // While the indicator is hidden there is no notice to click, so the panel must not open
        // the mailbox.
        form->statusBarPanelClick(1);  // the notice
        QCOMPARE(mailboxes, 0);
        form->mailIndicator()->show();
        // Once visible, a real mouse click on the indicator runs the mail command, exactly once.
        QTest::mouseClick(form->mailIndicator(), Qt::LeftButton);
        QCOMPARE(mailboxes, 1);

        int polls = 0;
        form->setMailPoll([&] { ++polls; });
        // Shortened from 60000 so that the test need not wait a minute; QTRY_VERIFY keeps the
        // event loop running until the timer has called the poll.
        form->mailCheck()->setInterval(1);
        QTRY_VERIFY(polls > 0);
    }

    void webSiteCommand() {
        World w;
        MainForm* form = w.open();
        // An empty result means that no browser was found. Setting the finder keeps the outcome
        // independent of the programs installed on the machine.
        form->setProgramFinder([](const QString&) { return QString(); });
        form->toolClick(QStringLiteral("ID_MorvaneWebsite"));
        form->setProgramFinder([](const QString&) { return QStringLiteral("/usr/bin/xdg-open"); });
        // A program is found this time, but a file: address is not opened as a web site; the
        // command ends with the second message and starts no process, as the last line confirms.
        w.ctx->settings[cell::HelpLocation] = QStringLiteral("file:///etc/passwd");
        form->toolClick(QStringLiteral("ID_MorvaneWebsite"));
        QCOMPARE(w.ws.prompts(),
                 (QStringList{"Could not find associated browser", "Morvane Website not opened"}));
        QCOMPARE(w.ws.titles(), (QStringList{"Browser Not Found", "URL Failed"}));
        QVERIFY(w.ws.started.isEmpty());
    }

    void aboutBox() {
        World w;
        MainForm* form = w.open();
        form->toolClick(QStringLiteral("ID_About"));
        QPointer<About> about = form->aboutBox();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), "About Helvara");
        // A label that does not exist yields "<missing>", so the comparison fails with a readable
        // text and the test does not crash on a null pointer.
        auto text = [&](const char* name) {
            auto* l = about->findChild<QLabel*>(QString::fromLatin1(name));
            return l ? l->text() : QStringLiteral("<missing>");
        };
        QCOMPARE(text("lblTitle"), "Helvara");
        QCOMPARE(text("lblOS"), "For Windows");
        QCOMPARE(text("lblEdition"), "Standard Edition");
        QCOMPARE(text("lblCompany"), "Morvane");
        QCOMPARE(text("VersionNumber"), w.ctx->info.versionText());
        QCOMPARE(text("BuildNumber"), w.ctx->info.buildText());
        auto* ok = about->findChild<QPushButton*>(QStringLiteral("btnOK"));
        // As the default button, OK also answers the Enter key.
        QVERIFY(ok && ok->isDefault());

        // A second About brings the same box forward.
        form->toolClick(QStringLiteral("ID_About"));
        // The pointers are compared, so an equal-looking second box would not pass.
        QCOMPARE(form->aboutBox(), about.data());

        // Escape and the OK button are both tried as ways to close the box. Each must delete it,
        // not hide it, and the pending deletion is carried out before the QPointer is looked at.
        QTest::keyClick(about, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!about);
        form->toolClick(QStringLiteral("ID_About"));
        // The pointer went null with the first box, so it is set again to follow the new one.
        about = form->aboutBox();
        QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!about);
        QVERIFY(w.ws.boxes.isEmpty());
    }
};

// Supplies main() with the application object that the widgets need and runs the test slots. The
// class is declared in a .cpp file, so its generated moc code has to be included below the class.
QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
