/*
 * Walks the setup wizard page by page through its own buttons and checks where each choice leads,
 * which boxes appear and what reaches the settings and the databases. Wizard looks widgets up on
 * the current page alone, so a lookup has to follow the step that opens its page. The databases
 * are real files in the environment's folder, made by the creation jobs or the old-format fixtures
 * and reopened afterwards to check their contents. Answers to boxes and file dialogs are queued on
 * ws before the click that raises them.
 */
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "Old810Fixture.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "data/Database.h"
#include "setup/GlobalProfile.h"
#include "setup/SetupWizard.h"
#include "setup/WizardPage.h"

using namespace hv;
using test::TestEnv;

namespace {

// The wizard on a test's world, driven by its buttons.
struct Wizard {
    // The context is borrowed from env, so env must outlive this object. start() opens the first
    // page, so a new Wizard is ready for next().
    explicit Wizard(TestEnv& env) : env(env), wizard(*env.ctx) { wizard.start(); }

    QString current() const {
        // There is no current page once the wizard has finished; the empty name then fails a
        // comparison instead of crashing.
        WizardPage* p = wizard.currentPage();
        return p ? p->objectName() : QString();
    }
    // Returns null, after a warning, when the page has no such widget; the helpers below use the
    // result unchecked. The wizard must still have a current page.
    template <class T = QWidget>
    T* find(const char* name) const {
        T* w = wizard.currentPage()->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no %s on %s", name, qPrintable(current()));
        return w;
    }
    // click() does nothing on a disabled button, so a blocked Next shows up as an unchanged page
    // in the following check of current().
    void next() { wizard.currentPage()->nextButton()->click(); }
    void back() { wizard.currentPage()->backButton()->click(); }
    // Key events reach the page as edits by the user, which setText would not. The box is cleared
    // first because typing would otherwise add to the old path.
    void type(const char* box, const QString& text) {
        QLineEdit* e = find<QLineEdit>(box);
        e->clear();
        QTest::keyClicks(e, text);
    }
    void choose(const char* option) { find<QRadioButton>(option)->click(); }
    // From the first page to SetWiz4 ("Connect to Existing Databases").
    void toExisting() {
        // The first click leaves the welcome page for the options, the second takes option 1, and
        // the third passes the page between them and SetWiz4.
        next();
        choose("DataBaseOption(1)");
        next();
        next();
    }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }

    TestEnv& env;
    SetupWizard wizard;
};

// Runs from the test's folder, so typed relative paths land there.
struct InFolder {
    // The current folder belongs to the whole process. Restoring it in the destructor also covers
    // a failed QCOMPARE, which returns from the test early and would otherwise leave later tests
    // in this folder.
    explicit InFolder(const QString& folder) : old(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~InFolder() { QDir::setCurrent(old); }
    QString old;
};

void makeCurrentDatabases(TestEnv& env, const QString& calls, const QString& kb) {
    QCOMPARE(createHelvara9Table(*env.ctx, calls, {}, false), CreationResult::Created);
    QCOMPARE(createKnowledge9Table(*env.ctx, kb, {}), CreationResult::Created);
}

// Loads a fresh copy from the store, so it shows what was saved and not what env.ctx holds in
// memory.
ProgramSettings stored(TestEnv& env) {
    ProgramSettings s;
    s.load(*env.store);
    return s;
}

}  // namespace

class TestSetupWizard : public QObject {
    Q_OBJECT
private slots:
    // Option 0 leads through SetWiz1, 2, 9, 10, 11, 13 and 17. The profile saved at the end is
    // then given to a second environment, where option 2 goes from SetWiz2 to 14 and 17.
    void newDatabasesFinishWithProfileThatAnotherWorkstationLoads() {
        TestEnv env;
        // A folder with a comma: its paths must survive the profile.
        QVERIFY(QDir(env.dir.path()).mkpath("help, desk"));
        const QString folder = env.path("help, desk");
        Wizard w(env);
        QCOMPARE(w.current(), QStringLiteral("SetWiz1"));
        QCOMPARE(w.label("LblWelcome"), QStringLiteral("Welcome to Helvara Version 9.0"));
        QVERIFY(!w.wizard.currentPage()->backButton());
        w.next();
        QVERIFY(w.find<QRadioButton>("DataBaseOption(0)")->isChecked());
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz9"));
        QVERIFY(w.find<QPushButton>("btnNext") && !w.find<QPushButton>("btnNext")->isEnabled());
        // One path has no extension and the other has it in capitals. The files become calls.mdb
        // and kb.MDB, so .mdb is added only where it is missing, whatever its case.
        w.type("NewHelvaraPath", folder + "/calls");
        QVERIFY(!w.find<QPushButton>("btnNext")->isEnabled());
        w.type("NewKnowledgePath", folder + "/kb.MDB");
        QVERIFY(w.find<QPushButton>("btnNext")->isEnabled());
        // Once on, Next stays on when a box is emptied.
        w.find<QLineEdit>("NewHelvaraPath")->clear();
        QVERIFY(w.find<QPushButton>("btnNext")->isEnabled());
        w.type("NewHelvaraPath", folder + "/calls");
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz10"));
        QCOMPARE(w.label("InfoText"), QStringLiteral("Progress Indicator"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz11"));
        QVERIFY(Database::open(folder + "/calls.mdb").hasTable("Users"));
        QVERIFY(Database::open(folder + "/kb.MDB").hasTable("KnowledgeBase"));
        QVERIFY(env.ws.boxes.isEmpty());
        // The new-path page shows the ".mdb" that was added.
        QCOMPARE(w.wizard.page(WizPage::SetWiz9)->findChild<QLineEdit*>("NewHelvaraPath")->text(),
                 folder + "/calls.mdb");
        w.choose("optAutoload(1)");
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz13"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz17"));
        QCOMPARE(w.wizard.currentPage()->nextButton()->text(), QStringLiteral("&Finish"));

        // The one click on Finish raises both a question and a file dialog, so both answers are
        // queued first. The name site is given without an extension, and the file is later loaded
        // as site.hvp.
        env.ws.answer(Answer::Yes);  // "Global Profile"
        env.ws.answerFile(folder + "/site");
        w.next();
        QCOMPARE(env.ws.titles(),
                 QStringList({"Global Profile", "Profile Created", "Setup Complete"}));
        // After this no page is left, so find(), next() and the helpers built on them must not be
        // used on w.
        QVERIFY(env.ctx->ended);
        QVERIFY(!w.wizard.currentPage());
        const ProgramSettings written = stored(env);
        QCOMPARE(written[cell::HelvaraDatabase], folder + "/calls.mdb");
        QCOMPARE(written[cell::Autoload], QStringLiteral("False"));
        QCOMPARE(written[cell::FirstTime], QStringLiteral("False"));

        // Another workstation: "Use a Global Profile".
        TestEnv other;
        Wizard o(other);
        o.next();
        o.choose("DataBaseOption(2)");
        o.next();
        QCOMPARE(o.current(), QStringLiteral("SetWiz14"));
        o.type("HelvaraProfile", folder + "/site.hvp");
        o.next();
        QCOMPARE(o.current(), QStringLiteral("SetWiz17"));
        o.next();
        QCOMPARE(other.ws.titles(), QStringList({"Setup Complete"}));
        const ProgramSettings there = stored(other);
        QCOMPARE(there[cell::HelvaraDatabase], folder + "/calls.mdb");
        QCOMPARE(there[cell::KnowledgeBaseDatabase], folder + "/kb.MDB");
        QCOMPARE(there[cell::Autoload], QStringLiteral("False"));
    }

    void existingCurrentDatabasesOnlyConnect() {
        TestEnv env;
        makeCurrentDatabases(env, env.path("hv9.mdb"), env.path("kb9.mdb"));
        Wizard w(env);
        w.toExisting();
        QCOMPARE(w.current(), QStringLiteral("SetWiz4"));
        // The dialogs open in the user's home, not in the program folder.
        w.find<QPushButton>("btnBrowse")->click();
        QCOMPARE(env.ws.fileDialogs.last().initialDir, QDir::homePath());
        w.type("HelvaraPath", env.path("hv9.mdb"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz5"));
        // Back keeps what was entered.
        w.back();
        QCOMPARE(w.current(), QStringLiteral("SetWiz4"));
        QCOMPARE(w.find<QLineEdit>("HelvaraPath")->text(), env.path("hv9.mdb"));
        w.next();
        w.type("KnowledgeBasePath", env.path("kb9.mdb"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz7"));
        // The nature version is known although no nature database was asked for: SetWiz6, where
        // the 8.10 test names one, does not appear on this path.
        for (const char* l : {"HelvaraVer", "KnowledgeVer", "NatureVer"})
            QCOMPARE(w.label(l), QStringLiteral("Ver. 9.0"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz10"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz11"));
        // The work page is passed twice. The second pass must leave the same settings and no
        // further database, which the file list below confirms.
        w.back();
        QCOMPARE(w.label("InfoText"), QStringLiteral("Progress Indicator"));
        w.next();
        QCOMPARE(env.ctx->settings[cell::HelvaraDatabase], env.path("hv9.mdb"));
        QCOMPARE(env.ctx->settings[cell::KnowledgeBaseDatabase], env.path("kb9.mdb"));
        QStringList files = QDir(env.dir.path()).entryList({"*.mdb"});
        QCOMPARE(files, QStringList({"hv9.mdb", "kb9.mdb"}));
    }

    void currentCallDatabaseWithOldKnowledgeBase() {
        TestEnv env;
        makeCurrentDatabases(env, env.path("hv9.mdb"), env.path("unused.mdb"));
        // Its number 5 should turn up as RecordID 5 in the new knowledge base. The rows of an old
        // knowledge base lie in a Call table too, so the same record builder serves.
        Record entry = test::old810Call("Plant");
        entry.set("RecNum", 5);
        test::makeOld810Calls(env.path("oldkb.mdb"), {entry}, true);
        Wizard w(env);
        w.toExisting();
        w.type("HelvaraPath", env.path("hv9.mdb"));
        w.next();
        w.type("KnowledgeBasePath", env.path("oldkb.mdb"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz7"));
        QCOMPARE(w.label("KnowledgeVer"), QStringLiteral("Ver. 8.10"));
        QCOMPARE(w.label("NatureVer"), QStringLiteral("Ver. 9.0"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz8"));
        QVERIFY(w.label("TextDisplay")
                    .startsWith("Helvara will now connect you to the existing "
                                "Helvara database"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz9"));
        // Only the knowledge base needs a new file here, since the call database is already
        // current and is kept. kb is read again after the page has been left, so the pages must
        // stay alive behind the current one.
        auto* calls = w.find<QLineEdit>("NewHelvaraPath");
        auto* kb = w.find<QLineEdit>("NewKnowledgePath");
        QVERIFY(!calls->isVisibleTo(w.wizard.currentPage()));
        QVERIFY(kb->isVisibleTo(w.wizard.currentPage()));
        // The knowledge-base row sits where the call-database row was.
        auto* grid = w.wizard.currentPage()->findChild<QGridLayout*>();
        int row, col, rs, cs;
        grid->getItemPosition(grid->indexOf(kb), &row, &col, &rs, &cs);
        QCOMPARE(row, 1);
        // The old knowledge base, or the kept call database, typed another way
        // is refused: "Overwrite File?" Yes would have emptied it.
        InFolder here(env.dir.path());
        // With the current folder set to the environment's, oldkb stands for oldkb.mdb and
        // ./hv9.mdb for the call database. Neither text equals the full path, so the refusal
        // depends on comparing resolved paths.
        for (const char* typed : {"oldkb", "./hv9.mdb"}) {
            env.ws.clear();
            w.type("NewKnowledgePath", typed);
            w.next();
            QCOMPARE(w.current(), QStringLiteral("SetWiz9"));
            QCOMPARE(env.ws.titles(), QStringList({"File Error"}));
        }
        env.ws.clear();
        w.type("NewKnowledgePath", "kbnew");
        w.next();
        // What the program will open, from whatever folder it starts in.
        QCOMPARE(kb->text(), env.path("kbnew.mdb"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz11"));
        QCOMPARE(env.ctx->settings[cell::HelvaraDatabase], env.path("hv9.mdb"));
        QCOMPARE(env.ctx->settings[cell::KnowledgeBaseDatabase], env.path("kbnew.mdb"));
        const QList<Record> rows = Database::open(env.path("kbnew.mdb")).select({"KnowledgeBase"});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("RecordID").toInt(), 5);
        // The conversion copies: the source keeps its one row, and the call database keeps its
        // table.
        QCOMPARE(Database::open(env.path("oldkb.mdb")).count("Call"), 1);
        QVERIFY(Database::open(env.path("hv9.mdb")).hasTable("Helvara"));
    }

    // A conversion that loses data stays on the work page with its box; the
    // next page would announce a completed conversion.
    void aConversionThatLosesDataNeverSaysCompleted_data() {
        // Qt Test runs the test below once for each row. badCall picks the failure: a call that
        // cannot be converted, or a knowledge base file that disappears before the work starts.
        QTest::addColumn<bool>("badCall");
        QTest::addColumn<QString>("said");
        QTest::newRow("export stopped") << true << "Calls converted: 1 of 2; not converted: 1.";
        QTest::newRow("knowledge base unreadable") << false << "could not be read";
    }
    void aConversionThatLosesDataNeverSaysCompleted() {
        QFETCH(bool, badCall);
        QFETCH(QString, said);
        TestEnv env;
        Record bad = test::old810Call("Lab");
        // A call without a caller is what the conversion turns down. Of the two calls in old.mdb
        // only Plant then passes, hence 1 of 2 in the message.
        if (badCall)
            bad.set("Caller", QVariant());
        test::makeOld810Calls(env.path("old.mdb"), {test::old810Call("Plant"), bad});
        test::makeOld810Calls(env.path("oldkb.mdb"), {test::old810Call("Plant")}, true);
        test::makeOld810Natures(env.path("nature.mdb"), {"Printing"});
        Wizard w(env);
        w.toExisting();
        w.type("HelvaraPath", env.path("old.mdb"));
        w.next();
        w.type("KnowledgeBasePath", env.path("oldkb.mdb"));
        w.next();
        w.type("NatureofCallPath", env.path("nature.mdb"));
        // Three steps without input: from SetWiz6 to the versions on SetWiz7, the explanation on
        // SetWiz8 and the new paths on SetWiz9.
        w.next();
        w.next();
        w.next();
        w.type("NewHelvaraPath", env.path("new.mdb"));
        w.type("NewKnowledgePath", env.path("newkb.mdb"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz10"));
        if (!badCall)  // gone since it was checked
            QVERIFY(QFile::remove(env.path("oldkb.mdb")));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz10"));
        QCOMPARE(env.ws.titles(), QStringList({"Error Message"}));
        QVERIFY2(env.ws.boxes[0].prompt.contains(said), qPrintable(env.ws.boxes[0].prompt));
    }

    void oldDatabasesRefusalsOverwriteNoAndConversion() {
        TestEnv env;
        // RecNum 17 is followed through to RecordID 17 in the new call database. The knowledge
        // base has no entries and there is one nature, which gives the last two checks.
        Record call = test::old810Call("Plant");
        call.set("RecNum", 17);
        test::makeOld810Calls(env.path("old.mdb"), {call});
        test::makeOld810Calls(env.path("oldkb.mdb"), {}, true);
        test::makeOld810Natures(env.path("nature.mdb"), {"Printing"});
        Wizard w(env);
        w.toExisting();
        // The old knowledge base is not a call database: the chooser is reset.
        w.type("HelvaraPath", env.path("oldkb.mdb"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz4"));
        QCOMPARE(env.ws.titles(), QStringList({"Incorrect Database"}));
        QVERIFY(w.find<QLineEdit>("HelvaraPath")->text().isEmpty());
        QVERIFY(!w.find<QPushButton>("btnNext")->isEnabled());
        env.ws.clear();
        env.ws.answerFile(env.path("old.mdb"));
        w.find<QPushButton>("btnBrowse")->click();
        QCOMPARE(env.ws.fileDialogs.last().title, QStringLiteral("Select Helvara Database"));
        w.next();
        w.type("KnowledgeBasePath", env.path("oldkb.mdb"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz6"));
        w.type("NatureofCallPath", env.path("nature.mdb"));
        w.next();
        QCOMPARE(w.label("HelvaraVer"), QStringLiteral("Ver. 8.10"));
        QCOMPARE(w.label("NatureVer"), QStringLiteral("Ver. 8.10"));
        w.next();
        QVERIFY(w.label("TextDisplay")
                    .startsWith("Helvara will now create new Helvara 9.0 "
                                "databases."));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz9"));
        w.find<QPushButton>("btnBrowse1")->click();
        QCOMPARE(env.ws.fileDialogs.last().initialDir, QDir::homePath());

        // Each pair clashes only after the paths are put in one form. OLD.mdb is the source
        // old.mdb in other letters, oldkb gains .mdb and becomes the old knowledge base, and same
        // gains .mdb and equals SAME.mdb when case is ignored.
        const QList<std::tuple<QString, QString, QString>> refused = {
            {env.path("OLD.mdb"), env.path("new-kb.mdb"), "File Error"},
            {env.path("new.mdb"), env.path("oldkb"), "File Error"},
            {env.path("same"), env.path("SAME.mdb"), "Same File Name"},
        };
        for (const auto& [calls, kb, title] : refused) {
            env.ws.clear();
            w.type("NewHelvaraPath", calls);
            w.type("NewKnowledgePath", kb);
            w.next();
            QCOMPARE(w.current(), QStringLiteral("SetWiz9"));
            QCOMPARE(env.ws.titles(), QStringList({title}));
        }

        // An existing file kept at "Overwrite File?" returns to SetWiz9.
        QFile existing(env.path("new.mdb"));
        // An empty file is enough to raise the question, and its size of 0 later proves that No
        // left it alone, since a created database would not be empty.
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        env.ws.clear();
        w.type("NewHelvaraPath", env.path("new.mdb"));
        w.type("NewKnowledgePath", env.path("newkb.mdb"));
        // Two clicks are needed: this one leaves the paths for SetWiz10, and the next starts the
        // work, which is where the question comes.
        w.next();
        env.ws.answer(Answer::No);
        w.next();
        QCOMPARE(env.ws.titles(), QStringList({"Overwrite File?"}));
        QCOMPARE(w.current(), QStringLiteral("SetWiz9"));
        QCOMPARE(QFileInfo(env.path("new.mdb")).size(), 0);

        env.ws.clear();
        w.next();
        env.ws.answer(Answer::Yes);
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz11"));
        QCOMPARE(Database::open(env.path("new.mdb")).first({"Helvara"}).value("RecordID").toInt(),
                 17);
        QCOMPARE(Database::open(env.path("new.mdb")).count("NatureLevel1"), 1);
        QVERIFY(Database::open(env.path("newkb.mdb")).isEmpty("KnowledgeBase"));
    }

    // A page opens on "&Next  >", never on "E&xit Setup"; Enter presses
    // "&Next  >" from an option or a text box, and the focused button where
    // a button has the focus.
    void enterGoesOn() {
        TestEnv env;
        Wizard w(env);
        // focusWidget() is null until the window is active, so the focus checks must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(w.wizard.currentPage()));
        QCOMPARE(QApplication::focusWidget(), w.wizard.currentPage()->nextButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.current(), QStringLiteral("SetWiz2"));
        auto* option = w.find<QRadioButton>("DataBaseOption(1)");
        option->setFocus();
        QTest::keyClick(option, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w.current() != QStringLiteral("SetWiz2"));
        const QString page = w.current();
        QPushButton* back = w.wizard.currentPage()->backButton();
        // With the focus on Back, Return must go back; if it pressed Next, the page would not be
        // SetWiz2.
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Return);
        QCOMPARE(w.current(), QStringLiteral("SetWiz2"));
        QVERIFY(page != QStringLiteral("SetWiz2"));
    }

    void exitAsksFirst() {
        TestEnv env;
        Wizard w(env);
        w.next();
        env.ws.answer(Answer::No);
        w.wizard.currentPage()->exitButton()->click();
        QCOMPARE(w.current(), QStringLiteral("SetWiz2"));
        QVERIFY(!env.ctx->ended);
        env.ws.answer(Answer::Yes);
        w.wizard.currentPage()->exitButton()->click();
        QCOMPARE(env.ws.titles(), QStringList({"Exit Setup Wizard", "Exit Setup Wizard"}));
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::StopYesNo);
        QVERIFY(env.ctx->ended);
        // Leaving early must not mark the setup as done: the key stays unwritten, while a finished
        // run stores False for it.
        QVERIFY(!env.store->contains("Helvara", "Settings", "First Time"));
    }

    void aMissingProfileKeepsThePage() {
        TestEnv env;
        Wizard w(env);
        w.next();
        w.choose("DataBaseOption(2)");
        w.next();
        w.type("HelvaraProfile", env.path("none.hvp"));
        w.next();
        QCOMPARE(w.current(), QStringLiteral("SetWiz14"));
        QCOMPARE(env.ws.titles(), QStringList({"Error Message"}));
        // The prompt names the page and the handler that failed, and the wizard stays where the
        // path can be corrected.
        QVERIFY(env.ws.boxes[0].prompt.contains("SetWiz14.btnNext_Click"));
    }
};

QTEST_MAIN(TestSetupWizard)
#include "test_setup_wizard.moc"
