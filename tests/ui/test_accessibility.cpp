/*
 * Opens the program's screens in throwaway worlds and checks what a screen reader gets from them:
 * names, label relations, grid columns and the effect of toggling an option. One table pairs a
 * screen name with a function that opens it, and the data-driven tests pick their screens from it
 * by index or by name. A World holds the databases, the main form and the windows opened for a
 * case, and tears them down when the case ends. The remaining tests put small forms together by
 * hand to pin down the caption linking and the fault-finding walk. Caption linking is installed
 * once, before the first screen is built.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "AccessibilityCheck.h"
#include "CallDatabases.h"
#include "ListFixture.h"
#include "ResultsFixture.h"
#include "TestEnv.h"
#include "app/About.h"
#include "app/MainForm.h"
#include "app/Splash.h"
#include "base/CommandIds.h"
#include "calls/CallHistoryWindow.h"
#include "contacts/frmFindContact.h"
#include "contacts/frmHelvaraContacts.h"
#include "contacts/frmInterface.h"
#include "lists/MtNat1.h"
#include "lists/MtNat2.h"
#include "lists/MtPri1.h"
#include "lists/MtSec1.h"
#include "setup/SetupWizard.h"
#include "setup/WizardPage.h"
#include "users/Admin.h"
#include "users/Username.h"
#include "widgets/Accessibility.h"
#include "widgets/ChildFrame.h"
#include "widgets/HelpWindow.h"

using namespace hv;

namespace {

// A logged-in workstation with lists, a call and a knowledge-base entry.
struct World : test::TestEnv {
    // The order matters: the user's name goes in after the settings are loaded, so loading cannot
    // replace it, and the main form opens last, when the context already has its user and both
    // databases.
    World() {
        ctx->settings.load(*store);
        ctx->settings[cell::CurrentUserName] = QStringLiteral("ANN");
        ctx->settings[cell::CurrentUserFullName] = QStringLiteral("Ann Archer");
        ctx->db.calls = test::createCallDatabase(*ctx, path(QStringLiteral("calls.mdb")), false);
        ctx->db.knowledgeBase =
            test::createCallDatabase(*ctx, path(QStringLiteral("kb.mdb")), true);
        test::addCallLists(ctx->db.calls);
        call = ctx->db.calls.insert(QStringLiteral("Helvara"), test::callRow("Carl Caller"));
        Record entry = test::callRow(QStringLiteral("Kim"), QStringLiteral("printer offline"));
        // The entry takes the number of the call just inserted, so the knowledge base and the call
        // table describe the same call.
        entry.set(QStringLiteral("RecordID"), call);
        ctx->db.knowledgeBase.insert(QStringLiteral("KnowledgeBase"), entry);
        form = MainForm::open(*ctx, {});
    }
    // Windows go before the things they use: first those opened on their own, then the main form
    // with its screens. The context and the window system belong to the base class, so they are
    // still alive while this body runs.
    ~World() {
        for (QWidget* w : owned)
            delete w;
        // The answers have to be queued before the screens close, because a question asked while
        // closing is answered from this queue and not by a person.
        for (int i = 0; i < 4; ++i)
            ws.answer(Answer::Yes);
        if (form) {
            form->mdiArea()->closeAllSubWindows();
            delete form.data();
        }
        // Objects released with deleteLater wait for an event loop, and none is running here.
        // Sending those events now destroys them while the context still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A window of its own, shown as the program shows it.
    QWidget* own(QWidget* w) {
        // Ownership passes to the World: the caller gets the pointer back but must not delete it.
        owned << w;
        w->show();
        return w;
    }
    // The frame of the working screen of that name, as the user meets it.
    QWidget* frame(const char* name) {
        // The inner screen carries the object name, but the frame around it is returned, so checks
        // see the window title as well. Sub-windows without a screen are skipped. Null means that
        // no such screen is open, and the tests report that as a failure.
        for (QMdiSubWindow* sub : form->mdiArea()->subWindowList())
            if (screenOf(sub) && screenOf(sub)->objectName() == QLatin1String(name))
                return sub;
        return nullptr;
    }
    // The frame is looked up right after the click, so this suits only commands that open their
    // screen before toolClick returns.
    QWidget* command(const char* id, const char* screen) {
        form->toolClick(QString::fromLatin1(id));
        return frame(screen);
    }
    // The hook is passed only the mode. The call number and the table it comes from travel through
    // the context and must be set before the hook runs.
    QWidget* callScreen(const char* mode, const char* screen) {
        ctx->selectedCallNumber = qint32(call);
        ctx->viewSource = ViewSource::CallTable;
        form->hooks().openCallScreen(QString::fromLatin1(mode));
        return frame(screen);
    }
    QWidget* results() {
        ctx->callFormMode = QStringLiteral("UPDATE");
        // Condition and parameters stay empty and only the caption is filled. The mode and the
        // query must both be in the context before showResults is called.
        ctx->callQuery = {QString(), {}, QStringLiteral("Search Results")};
        form->hooks().showResults();
        return frame("Results");
    }
    // Goes through the real search screen instead of a hook. The keyword "printer" occurs in the
    // "printer offline" entry the constructor stored, so there is something to find. The casts
    // hold because frame() returns nothing but sub-windows.
    QWidget* knowledgeResults() {
        QWidget* search = command(cmd::KBSearch, "kbqsrch");
        screenOf(static_cast<QMdiSubWindow*>(search))
            ->findChild<QLineEdit*>(QStringLiteral("txtKeyword"))
            ->setText(QStringLiteral("printer"));
        screenOf(static_cast<QMdiSubWindow*>(search))
            ->findChild<QPushButton*>(QStringLiteral("cmdSearch"))
            ->click();
        return frame("RltsKB");
    }
    QWidget* escalation() {
        // The escalation screen takes its call from the context, so these fields are filled before
        // the hook is called. The number is passed as text.
        ctx->escalation = {QString::number(call), QStringLiteral("Carl Caller"),
                           QStringLiteral("Paper jam"), QString(),
                           QStringLiteral("Dec 16, 2026 9:30 AM")};
        form->hooks().showEscalation();
        return frame("Escalate");
    }
    QWidget* admin() {
        QWidget* w = own(new Admin(*ctx, {}));
        // The users button is pressed first, so the checks see the window in the state that
        // follows the click.
        w->findChild<QPushButton*>(QStringLiteral("btnUsers"))->click();
        return w;
    }
    // The choices are set before the editor is built, because the editor is handed the opener in
    // its constructor. The opener must outlive the editor; as a World member it does, since owned
    // windows are deleted in the destructor body, before the members go.
    template <class Editor>
    QWidget* listEditor(test::FakeOpener& opener) {
        opener.choice[ListField::Nature] = QStringLiteral("Software");
        opener.choice[ListField::Primary] = QStringLiteral("Head Office");
        return own(new Editor(*ctx, &opener));
    }
    // The wizard is built on first use and kept, so later pages come from the same one. A page is
    // shown directly and not through own(), which leaves its lifetime to the wizard and keeps the
    // destructor from deleting it a second time.
    QWidget* wizardPage(WizPage page) {
        if (!wizard)
            wizard = std::make_unique<SetupWizard>(*ctx);
        WizardPage* p = wizard->page(page);
        p->show();
        return p;
    }

    qint64 call = 0;
    QPointer<MainForm> form;
    // Guarded pointers: a window that has already been destroyed turns to null here, and deleting
    // null does nothing.
    QList<QPointer<QWidget>> owned;
    test::FakeOpener opener{QStringLiteral("ADDREC")};
    // Destroyed after the destructor body but before the base class, so the context it was built
    // with is still there.
    std::unique_ptr<SetupWizard> wizard;
};

// Every window of the program, opened as a user opens it. A new screen is one
// more line here.
using Opener = std::function<QWidget*(World&)>;
// The name serves as the test row's label and as the key for openerOf. Rows carry the index of an
// entry, worked out anew in each run, so entries may be reordered freely. An opener returns null
// when its screen did not appear.
const QList<std::pair<const char*, Opener>> kScreens = {
    {"Splash", [](World& w) { return w.own(new Splash(*w.ctx, {}, {})); }},
    {"Username", [](World& w) { return w.own(new Username(*w.ctx, {})); }},
    {"Admin", [](World& w) { return w.admin(); }},
    {"MainForm", [](World& w) { return w.form.data(); }},
    {"About",
     [](World& w) {
         w.form->toolClick(QString::fromLatin1(cmd::About));
         return static_cast<QWidget*>(w.form->aboutBox());
     }},
    {"HelpWindow", [](World& w) { return w.own(new HelpWindow); }},
    {"ChgPass", [](World& w) { return w.command(cmd::ChangePassword, "ChgPass"); }},
    {"AddRec", [](World& w) { return w.command(cmd::NewCall, "AddRec"); }},
    {"ModRec", [](World& w) { return w.callScreen("MODIFY", "ModRec"); }},
    {"UpdtRec", [](World& w) { return w.callScreen("UPDATE", "UpdtRec"); }},
    {"ViewRec", [](World& w) { return w.callScreen("VIEW", "ViewRec"); }},
    {"DelRec", [](World& w) { return w.callScreen("DELETE", "DelRec"); }},
    {"CallHistory", [](World& w) { return w.own(new CallHistoryWindow(*w.ctx, 1, nullptr)); }},
    {"Search", [](World& w) { return w.command(cmd::UpdateCall, "Search"); }},
    {"OpenOpt", [](World& w) { return w.command(cmd::AllOpenCalls, "OpenOpt"); }},
    {"Results", [](World& w) { return w.results(); }},
    {"kbqsrch", [](World& w) { return w.command(cmd::KBSearch, "kbqsrch"); }},
    {"RltsKB", [](World& w) { return w.knowledgeResults(); }},
    {"Escalate", [](World& w) { return w.escalation(); }},
    {"IntEsc", [](World& w) { return w.command(cmd::HelvaraMail, "IntEsc"); }},
    {"Settings", [](World& w) { return w.command(cmd::Options, "Settings"); }},
    {"MtNat1", [](World& w) { return w.listEditor<MtNat1>(w.opener); }},
    {"MtNat2", [](World& w) { return w.listEditor<MtNat2>(w.opener); }},
    {"MtPri1", [](World& w) { return w.listEditor<MtPri1>(w.opener); }},
    {"MtSec1", [](World& w) { return w.listEditor<MtSec1>(w.opener); }},
    {"AdvDate", [](World& w) { return w.command("ID_DetailedRPTOpenCallAdvanced", "AdvDate"); }},
    {"AdvRpt", [](World& w) { return w.command("ID_Advanced", "AdvRpt"); }},
    {"frmInterface", [](World& w) { return w.own(new frmInterface(*w.ctx)); }},
    {"frmFindContact", [](World& w) { return w.own(new frmFindContact(*w.ctx)); }},
    {"frmHelvaraContacts", [](World& w) { return w.own(new frmHelvaraContacts(*w.ctx)); }},
    {"SetWiz1", [](World& w) { return w.wizardPage(WizPage::SetWiz1); }},
    {"SetWiz2", [](World& w) { return w.wizardPage(WizPage::SetWiz2); }},
    {"SetWiz3", [](World& w) { return w.wizardPage(WizPage::SetWiz3); }},
    {"SetWiz4", [](World& w) { return w.wizardPage(WizPage::SetWiz4); }},
    {"SetWiz5", [](World& w) { return w.wizardPage(WizPage::SetWiz5); }},
    {"SetWiz6", [](World& w) { return w.wizardPage(WizPage::SetWiz6); }},
    {"SetWiz7", [](World& w) { return w.wizardPage(WizPage::SetWiz7); }},
    {"SetWiz8", [](World& w) { return w.wizardPage(WizPage::SetWiz8); }},
    {"SetWiz9", [](World& w) { return w.wizardPage(WizPage::SetWiz9); }},
    {"SetWiz10", [](World& w) { return w.wizardPage(WizPage::SetWiz10); }},
    {"SetWiz11", [](World& w) { return w.wizardPage(WizPage::SetWiz11); }},
    {"SetWiz13", [](World& w) { return w.wizardPage(WizPage::SetWiz13); }},
    {"SetWiz14", [](World& w) { return w.wizardPage(WizPage::SetWiz14); }},
    {"SetWiz17", [](World& w) { return w.wizardPage(WizPage::SetWiz17); }},
};

// Finds an opener by its name in the table, for tests that name their screens instead of walking
// the whole table.
Opener openerOf(const QString& screen) {
    for (const auto& [name, open] : kScreens)
        if (screen == QLatin1String(name))
            return open;
    // Ends the whole run, so a misspelt screen name in a test cannot pass as a screen that failed
    // to open. It does not return, which is why no value follows.
    qFatal("no screen %s in the table", qPrintable(screen));
}

// The options of a window a user can change: check boxes, and option
// buttons not chosen yet (choosing the chosen one changes nothing).
QList<QAbstractButton*> optionsOf(QWidget* window) {
    // The list depends on the present state. With two option buttons and the first chosen, it
    // holds only the second; after a click on the second it holds only the first. An index is
    // therefore good only until something changes, and must be used on a window in the same state
    // as the one it was taken from.
    QList<QAbstractButton*> found;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isEnabled() &&
            (qobject_cast<QCheckBox*>(b) || (qobject_cast<QRadioButton*>(b) && !b->isChecked())))
            found << b;
    return found;
}

// Describes a window as text, one line for a control: its name, "on" or "off", then "checked" for
// a ticked button or the text of an input. An enabled box txtA holding "x" gives "txtA on x". A
// window that is gone gives the single line "closed", so closing counts as an effect too.
QStringList controlsOf(QWidget* window) {
    if (!window)
        return {QStringLiteral("closed")};
    QStringList state;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // Qt's own parts (scroll bars) come in the order they were made.
        if (c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString line =
            c->objectName() + (c->isEnabled() ? QLatin1String(" on") : QLatin1String(" off"));
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            line += b->isChecked() ? QLatin1String(" checked") : QLatin1String("");
        else if (auto* e = qobject_cast<QLineEdit*>(c))
            line += QLatin1Char(' ') + e->text();
        else if (auto* l = qobject_cast<QComboBox*>(c))
            line += QLatin1Char(' ') + l->currentText();
        state << line;
    }
    // Sorting makes two windows comparable line by line, even if their controls were created in a
    // different order.
    state.sort();
    return state;
}

// What a change of an option did: the window's controls, and what the
// window's own button (the default one, else Save, OK or Next) then made of
// it: settings, boxes, the call query, the screens open.
QStringList effectOf(World& w, QWidget* window) {
    // Pressing the button may close and destroy the window. The guarded pointer then turns to
    // null, and the second snapshot reads "closed" instead of touching freed memory.
    QPointer<QWidget> kept = window;
    QStringList effect = controlsOf(window);
    QPushButton* commit = nullptr;
    // The outer loop sets the priority and the first match wins. The empty caption stands for the
    // default button; the others compare the start of the text without its "&", so "&Next >"
    // counts as "Next". Disabled buttons are passed over.
    for (const char* caption : {"", "Save", "OK", "Next"})
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (!commit && b->isEnabled() &&
                (*caption ? b->text()
                                .remove(QLatin1Char('&'))
                                .trimmed()
                                .startsWith(QLatin1String(caption))
                          : b->isDefault()))
                commit = b;
    if (commit) {
        effect << QStringLiteral("pressed ") + commit->objectName();
        commit->click();
        // Lets events posted by the click run before the result is recorded.
        QCoreApplication::processEvents();
    }
    // Taken even when no button was found, so the output has the same layout in both cases.
    effect << controlsOf(kept);
    for (int i = 0; i < cell::Count; ++i)
        effect << QStringLiteral("cell %1 %2").arg(i).arg(w.ctx->settings[i]);
    for (const auto& box : w.ws.boxes)
        effect << QStringLiteral("box ") + box.title + QStringLiteral(": ") + box.prompt;
    effect << QStringLiteral("query ") + w.ctx->callQuery.condition + QStringLiteral(" | ") +
                  w.ctx->callQuery.caption;
    for (const QVariant& v : w.ctx->callQuery.params)
        effect << QStringLiteral("param ") + v.toString();
    // The screens still open are part of the effect, since a button may open one or close its own.
    if (w.form)
        for (QMdiSubWindow* sub : w.form->mdiArea()->subWindowList())
            effect << QStringLiteral("open ") +
                          (screenOf(sub) ? screenOf(sub)->objectName() : QString());
    // Each world has its own folder.
    effect.replaceInStrings(w.dir.path(), QStringLiteral("<folder>"));
    return effect;
}

// Gives the name as Qt reports it, without the adjustments spokenName may make. The widget must
// exist: a null one has no interface to ask.
QString nameOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

}  // namespace

// Apart from the set-up in initTestCase, the slots share no state: a test that needs a screen
// builds its own World, and the others build their own small form.
class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots and their data functions. The fixed locale keeps
    // dates and numbers in the controls independent of the machine the test runs on.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // As the program does at start-up.
        installCaptionLinks();
    }

    // A screen reader finds a name on every control of every window, no
    // button that says nothing alone, no two controls of one name and no
    // grid column that the grid does not show.
    void everyScreenReadsWell_data() {
        QTest::addColumn<int>("screen");
        // Only the index is stored; the screen itself is opened in the test, so a row costs
        // nothing until it runs.
        for (int i = 0; i < kScreens.size(); ++i)
            QTest::newRow(kScreens[i].first) << i;
    }
    void everyScreenReadsWell() {
        QFETCH(int, screen);
        World world;
        QWidget* window = kScreens[screen].second(world);
        QVERIFY2(window, "screen did not open");
        // The problems are collected first and reported together, so one run shows everything that
        // is wrong with a screen.
        const QStringList problems = test::accessibilityProblems(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("\n  "))));
    }

    // An option changed through a screen reader's "Toggle" action (what Orca
    // does) has the effect of a click, on every window.
    void optionsToggledAsClicked_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("option");
        for (int i = 0; i < kScreens.size(); ++i) {
            // The screen is opened here just to count its options and is gone by the end of the
            // round. With three options it adds rows 0, 1 and 2; with none, or when it does not
            // open, it adds no row. A screen that fails to open is caught by everyScreenReadsWell.
            World world;
            QWidget* window = kScreens[i].second(world);
            const QList<QAbstractButton*> options =
                window ? optionsOf(window) : QList<QAbstractButton*>{};
            for (int k = 0; k < options.size(); ++k)
                QTest::addRow("%s %s", kScreens[i].first, qPrintable(options[k]->objectName()))
                    << i << k;
        }
    }
    void optionsToggledAsClicked() {
        QFETCH(int, screen);
        QFETCH(int, option);
        // Two separate worlds start out alike, so any difference at the end comes from the way the
        // option was changed.
        World clicked, toggled;
        QWidget* a = kScreens[screen].second(clicked);
        QWidget* b = kScreens[screen].second(toggled);
        QVERIFY(a && b);
        // Both lists are taken before their own window changes, so the same index means the same
        // option in both.
        optionsOf(a).at(option)->click();
        QVERIFY(test::toggleAsScreenReader(optionsOf(b).at(option)));
        // Changing an option may enable, disable or choose others, which alters the list. Both
        // ways must leave equally many options.
        QCOMPARE(optionsOf(b).size(), optionsOf(a).size());
        const QStringList byClick = effectOf(clicked, a);
        const QStringList byToggle = effectOf(toggled, b);
        // Lines are compared before the lengths, so a failure shows the first line that differs.
        // The length check after the loop catches extra lines at the end of one list.
        for (int i = 0; i < std::min(byClick.size(), byToggle.size()); ++i)
            QCOMPARE(byToggle[i], byClick[i]);
        QCOMPARE(byToggle.size(), byClick.size());
    }

    // A value that shows nothing is read as nothing, not as the title of the
    // box it stands in; a caption still names its input.
    void emptyValuesReadAsEmpty() {
        QGroupBox box(QStringLiteral("Closed"));
        auto* layout = new QGridLayout(&box);
        auto* caption = new QLabel(QStringLiteral("Closed &By:"));
        auto* value = new QLabel;
        auto* input = new QLineEdit;
        // The buddy is set by hand, so the caption already belongs to the input although the value
        // label stands right beside it.
        caption->setBuddy(input);
        layout->addWidget(caption, 0, 0);
        layout->addWidget(value, 0, 1);
        layout->addWidget(input, 1, 1);
        box.show();
        QCOMPARE(nameOf(value), QString());
        // The name alone is not enough: a label relation to the caption or the box would also make
        // the empty value read as something.
        QVERIFY(
            QAccessible::queryAccessibleInterface(value)->relations(QAccessible::Label).isEmpty());
        value->setText(QStringLiteral("Bob Baker"));
        QCOMPARE(nameOf(value), QStringLiteral("Bob Baker"));
        QCOMPARE(nameOf(caption), QStringLiteral("Closed By:"));
        QCOMPARE(nameOf(input), QStringLiteral("Closed By:"));
        // Only complaints about empty text count here; other findings about this bare box are
        // ignored.
        QVERIFY(test::accessibilityProblems(&box).filter(QStringLiteral("empty text")).isEmpty());
    }

    // Names as a screen reader reads them: a caption beside its input (not a
    // value shown above it), explicit names where captions are shared or say
    // nothing alone, the list grids by their list.
    void namesAsRead_data() {
        // The names are compared exactly. Those taken from a caption keep its colon, as in
        // "Password:", while explicit ones such as "Date opened" have none.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const char* const rows[][3] = {
            {"Username", "txtUsername", "Username:"},
            {"Username", "txtPassword", "Password:"},
            {"ChgPass", "txtOldPassword", "Old Password:"},
            {"AddRec", "txtOpenDate", "Date opened"},
            {"AddRec", "btnDateStamp", "Stamp date and time opened"},
            {"AddRec", "btnCaller", "Look up caller in contacts"},
            {"UpdtRec", "txtFollowupDate", "Follow-up date"},
            {"UpdtRec", "btnCloseStamp", "Stamp date closed"},
            {"ModRec", "btnSubNatureofCall", "Edit Sub-Nature of Call list"},
            {"Escalate", "txtNotes", "Escalation Notes"},
            {"MtSec1", "SecondaryGrid", "Secondary Location"},
            {"MainForm", "ID_ReportList", "Report List"},
            {"SetWiz9", "btnBrowse1", "Browse for New Knowledge Base File and Path"},
        };
        for (const auto& r : rows)
            QTest::addRow("%s %s", r[0], r[1]) << r[0] << r[1] << r[2];
    }
    void namesAsRead() {
        QFETCH(QString, screen);
        QFETCH(QString, control);
        QFETCH(QString, name);
        World world;
        QWidget* window = openerOf(screen)(world);
        QVERIFY(window);
        // The search covers all descendants, so it finds the control whether the opener returned
        // the screen itself or the frame around it.
        auto* w = window->findChild<QWidget*>(control);
        QVERIFY(w);
        QCOMPARE(test::a11y::spokenName(QAccessible::queryAccessibleInterface(w)), name);
    }

    // A list named without a caption beside it still reaches a Linux screen
    // reader, which takes a list's caption from its label relation (its name
    // there is the chosen entry); nothing new is seen on the screen.
    void namedListsCarryTheirNameAsLabel() {
        World world;
        QWidget* frame = openerOf(QStringLiteral("Search"))(world);
        const QSize before = frame->size();
        auto* field = frame->findChild<QComboBox*>(QStringLiteral("cboField(0)"));
        // With an entry chosen, the list's own name could be that entry, which is the case the
        // label relation is for. The next check makes sure the entry really has text, as an empty
        // one would prove nothing.
        field->setCurrentIndex(1);
        QVERIFY(!field->currentText().isEmpty());
        const auto labels =
            QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Field 1"));
        // The relation leads to a real label that is kept hidden, so it names the list without
        // taking up room.
        auto* caption = qobject_cast<QLabel*>(labels.first().first->object());
        QVERIFY(caption && !caption->isVisible());
        QCOMPARE(frame->size(), before);
        // Shown again, the screen gets no second caption.
        frame->hide();
        // A second show must not add another label, so the count has to stay at one.
        frame->show();
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label).size(),
                 1);
    }

    // The walk finds each kind of fault it is there for.
    void walkFindsEachFault() {
        // One window carries all the faults at once, so the walk also has to go on after its first
        // finding.
        QWidget window;
        window.setWindowTitle(QStringLiteral("<Not Displayed>"));
        auto* layout = new QVBoxLayout(&window);
        auto* unnamed = new QLineEdit;
        unnamed->setObjectName(QStringLiteral("txtUnnamed"));
        auto* ellipsis = new QPushButton(QStringLiteral("..."));
        auto* stamp = new QPushButton(QStringLiteral("STAMP"));
        // A list and a text box share the name "Date:", so the clash has to be found across
        // different kinds of control.
        auto* first = new QComboBox;
        first->setAccessibleName(QStringLiteral("Date:"));
        auto* second = new QLineEdit;
        second->setAccessibleName(QStringLiteral("Date:"));
        QStandardItemModel model(2, 3);
        model.setHorizontalHeaderLabels({"Key", "Text", "Parent"});
        auto* grid = new QTableView;
        grid->setAccessibleName(QStringLiteral("Grid"));
        grid->setModel(&model);
        // The model has three columns and hiding one leaves two on view, which gives the "exposes
        // 3 columns, shows 2" text looked for below.
        grid->setColumnHidden(0, true);
        for (QWidget* w :
             std::initializer_list<QWidget*>{unnamed, ellipsis, stamp, first, second, grid})
            layout->addWidget(w);

        const QString found = test::accessibilityProblems(&window).join(QLatin1Char('\n'));
        // Only a part of each message is looked for, so the walk may report more. On failure the
        // complete findings are printed with the missing one.
        for (const char* fault :
             {"window name \"<Not Displayed>\"", "txtUnnamed (QLineEdit): no accessible name",
              "name \"...\" says nothing", "name \"STAMP\" says nothing", "same name \"Date:\"",
              "exposes 3 columns, shows 2"})
            QVERIFY2(found.contains(QLatin1String(fault)), qPrintable(fault + ("\n" + found)));
    }

    // Captions become the buddies of the inputs they stand beside: to the
    // right in a grid, above in a grid column, next in a box or form layout;
    // a caption already given or an explicit name stays.
    void captionsNameTheirInputs() {
        QWidget form;
        auto* top = new QVBoxLayout(&form);
        auto* grid = new QGridLayout;
        top->addLayout(grid);
        auto* beside = new QLineEdit;
        auto* below = new QComboBox;
        auto* named = new QLineEdit;
        named->setAccessibleName(QStringLiteral("Explicit"));
        grid->addWidget(new QLabel(QStringLiteral("&Beside:")), 0, 0);
        grid->addWidget(beside, 0, 1);
        // This caption sits in column 2 with its input one row below and nothing to its right, so
        // only the rule for a caption above can link them.
        grid->addWidget(new QLabel(QStringLiteral("Below:")), 1, 2);
        grid->addWidget(below, 2, 2);
        grid->addWidget(new QLabel(QStringLiteral("Ignored:")), 3, 0);
        grid->addWidget(named, 3, 1);
        auto* kept = new QLineEdit;
        auto* keptCaption = new QLabel(QStringLiteral("Kept:"));
        // The buddy is set beforehand and the caption is placed further down. "Other:" stands
        // directly above the same input and must not take it over.
        keptCaption->setBuddy(kept);
        top->addWidget(new QLabel(QStringLiteral("Other:")));
        top->addWidget(kept);
        auto* row = new QHBoxLayout;  // a text box followed by its button
        auto* next = new QLineEdit;
        row->addWidget(next);
        row->addWidget(new QPushButton(QStringLiteral("Go")));
        // What follows this caption is a nested row and not a widget, so the link has to reach
        // into the row and pick its text box, not the button.
        top->addWidget(new QLabel(QStringLiteral("Next:")));
        top->addLayout(row);
        top->addWidget(keptCaption);
        auto* formLayout = new QFormLayout;
        auto* field = new QLineEdit;
        auto* fieldCaption = new QLabel(QStringLiteral("Field:"));
        // This form of addRow takes a ready-made label and sets no buddy itself, unlike the one
        // that takes a string, so the link has to come from linkCaptions.
        formLayout->addRow(fieldCaption, field);
        top->addLayout(formLayout);

        linkCaptions(&form);
        linkCaptions(&form);  // again: nothing changes
        QCOMPARE(nameOf(beside), QStringLiteral("Beside:"));
        QCOMPARE(nameOf(below), QStringLiteral("Below:"));
        QCOMPARE(nameOf(named), QStringLiteral("Explicit"));
        QCOMPARE(nameOf(kept), QStringLiteral("Kept:"));
        QCOMPARE(nameOf(next), QStringLiteral("Next:"));
        QCOMPARE(nameOf(field), QStringLiteral("Field:"));
        // The caption's "&" now moves the focus to its input.
        form.show();
        // Shortcuts and keyboard focus work only in an active window, so the key press has to wait
        // for it.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Alt+B comes from the "&B" in "&Beside:", and a label passes its shortcut on to its
        // buddy.
        QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
        QVERIFY(beside->hasFocus());
    }
};

// Supplies a main with a QApplication, which the widgets need. The generated file is included
// below because the test class, with its Q_OBJECT, is defined in a source file and not in a
// header.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
