/*
 * Runs the startup step against a test environment and checks which screen comes next: the wizard,
 * the login or none. Each test writes settings to the store, queues answers for the file dialogs
 * the step may open, and calls runStartupStep with a load job. In most tests that job is a
 * LoadRecorder, which notes the settings it finds instead of opening databases. The assertions
 * then read the returned screen, the recorded loads, the dialogs and boxes shown, and the ended
 * flag of the context. Answers must be queued before the step runs, because it asks for them while
 * it runs.
 */
#include <QFile>
#include <QtTest>

#include "TestEnv.h"
#include "app/Startup.h"

using namespace hv;

namespace {

// loadDatabase stand-in: records the paths it was given.
struct LoadRecorder {
    // One entry per run of the load job, so the size of the list tells whether and how often the
    // step loaded.
    QStringList calls;  // "<call db>|<kb db>|<cereal>"
    // Optional extra action, run after the recording. jobs() tests it first, since calling an
    // empty std::function throws.
    std::function<void(AppContext&)> also;
    // The lambda keeps a pointer to this recorder, so the recorder must outlive the jobs it hands
    // out.
    StartupJobs jobs() {
        return {[this](AppContext& ctx) {
            // The settings are read at the moment of the call, so an entry shows what the step had
            // put in memory before loading, which can differ from the store.
            calls << ctx.settings[cell::HelvaraDatabase] + '|' +
                         ctx.settings[cell::KnowledgeBaseDatabase] + '|' +
                         ctx.settings[cell::Cereal];
            if (also)
                also(ctx);
        }};
    }
};

// Writes to the store, not to the settings in memory, so it has to come before runStartupStep to
// have an effect.
void set(test::TestEnv& env, const QString& key, const QString& value) {
    env.store->write("Helvara", "Settings", key, value);
}

// A workstation where the wizard finished and the databases load by themselves.
void configured(test::TestEnv& env) {
    set(env, "First Time", "False");
    set(env, "Autoload", "True");
    set(env, "Helvara DataBase", "/srv/hv9.mdb");
    set(env, "Knowledge Base Database", "/srv/kb9.mdb");
}

}  // namespace

// QFETCH and addColumn carry NextScreen inside a QVariant, which needs this declaration. It must
// stand outside any namespace.
Q_DECLARE_METATYPE(hv::NextScreen)

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void firstStartGoesToTheWizardWithoutDatabases() {
        test::TestEnv env;
        LoadRecorder load;
        QCOMPARE(runStartupStep(*env.ctx, load.jobs()), NextScreen::Wizard);
        QVERIFY(load.calls.isEmpty());
        QVERIFY(env.ws.fileDialogs.isEmpty());
        QVERIFY(env.ws.boxes.isEmpty());
        QVERIFY(!env.ctx->ended);
        for (int c : {0, 1, 27, 28, 29, 30})
            QCOMPARE(env.ctx->settings[c], QString("<empty>"));
        // Unlike the cells above, this one gets a real default when nothing is stored.
        QCOMPARE(env.ctx->settings[cell::KBPrompt], QString("2"));
    }

    // False in any of the tested spellings and 0 mean that the wizard is done. The other rows lead
    // back to it, -1 included.
    void firstTimeDecidesTheNextScreen_data() {
        QTest::addColumn<QString>("firstTime");
        QTest::addColumn<NextScreen>("next");
        QTest::newRow("False") << "False" << NextScreen::Login;
        QTest::newRow("FALSE") << "FALSE" << NextScreen::Login;
        QTest::newRow("0") << "0" << NextScreen::Login;
        QTest::newRow("true") << "true" << NextScreen::Wizard;
        QTest::newRow("TRUE") << "TRUE" << NextScreen::Wizard;
        QTest::newRow("-1") << "-1" << NextScreen::Wizard;
        QTest::newRow("written empty") << "" << NextScreen::Wizard;
    }
    void firstTimeDecidesTheNextScreen() {
        QFETCH(QString, firstTime);
        QFETCH(NextScreen, next);
        test::TestEnv env;
        configured(env);
        set(env, "First Time", firstTime);
        LoadRecorder load;
        QCOMPARE(runStartupStep(*env.ctx, load.jobs()), next);
        // Going to the login implies exactly one load, and going to the wizard implies none.
        QCOMPARE(load.calls.size(), next == NextScreen::Login ? 1 : 0);
        QVERIFY(env.ws.fileDialogs.isEmpty());
    }

    void autoloadOpensTheStoredDatabases() {
        test::TestEnv env;
        configured(env);
        LoadRecorder load;
        QCOMPARE(runStartupStep(*env.ctx, load.jobs()), NextScreen::Login);
        // configured() writes no Cereal, so the last part shows that an unset value has become 0
        // by the time of the load.
        QCOMPARE(load.calls, QStringList{"/srv/hv9.mdb|/srv/kb9.mdb|0"});
    }

    void withoutAutoloadBothFilesAreAskedFor() {
        test::TestEnv env;
        configured(env);
        set(env, "Autoload", "False");
        // The answers are used in the order they are queued: the call database first, then the
        // knowledge base.
        env.ws.answerFile(QString("/chosen/hv.mdb"));
        env.ws.answerFile(QString("/chosen/kb.mdb"));
        LoadRecorder load;
        QCOMPARE(runStartupStep(*env.ctx, load.jobs()), NextScreen::Login);
        // Both dialogs open although configured() stored two paths, so stored paths do not replace
        // the question when Autoload is off.
        QCOMPARE(env.ws.fileDialogs.size(), 2);
        const auto& first = env.ws.fileDialogs[0];
        QCOMPARE(first.title, QString("Locate your Helvara Database"));
        QCOMPARE(first.filter, QString("Helvara Database (*.mdb)|*.mdb"));
        QCOMPARE(first.flags, 6148);
        QVERIFY(!first.save);
        const auto& second = env.ws.fileDialogs[1];
        QCOMPARE(second.title, QString("Locate your Knowledge Base Database"));
        QCOMPARE(second.filter, QString("Knowledge Base Database (*.mdb)|*.mdb"));
        QCOMPARE(second.flags, 6148);
        QCOMPARE(load.calls, QStringList{"/chosen/hv.mdb|/chosen/kb.mdb|0"});
        QVERIFY(env.ws.boxes.isEmpty());
        // The choice stays in memory until the main window saves.
        QCOMPARE(env.store->read("Helvara", "Settings", "Helvara DataBase"),
                 QString("/srv/hv9.mdb"));
    }

    void cancellingAPromptEndsTheProgram_data() {
        QTest::addColumn<int>("answered");  // prompts answered before the cancel
        QTest::addColumn<QString>("message");
        QTest::newRow("call database")
            << 0 << "Helvara will not load without the Helvara Database.";
        QTest::newRow("knowledge base")
            << 1 << "Helvara will not load without the Knowledge Base Database.";
    }
    void cancellingAPromptEndsTheProgram() {
        QFETCH(int, answered);
        QFETCH(QString, message);
        test::TestEnv env;
        set(env, "First Time", "False");  // Autoload unset reads "False"
        // With answered = 1 the queue holds /chosen/0.mdb and then the cancel, so the second
        // prompt is the one refused.
        for (int i = 0; i < answered; ++i)
            env.ws.answerFile(QString("/chosen/%1.mdb").arg(i));
        env.ws.answerFile(std::nullopt);
        LoadRecorder load;
        QCOMPARE(runStartupStep(*env.ctx, load.jobs()), NextScreen::None);
        // The cancelled dialog counts too. With answered = 0 the total is 1, which shows that the
        // second file is no longer asked for.
        QCOMPARE(env.ws.fileDialogs.size(), answered + 1);
        QCOMPARE(env.ws.prompts(), QStringList{message});
        QCOMPARE(env.ws.titles(), QStringList{"Exiting Helvara"});
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::QuestionIcon);
        QVERIFY(env.ctx->ended);
        QVERIFY(load.calls.isEmpty());
    }

    // inRun is the Cereal value the load job sees. A stored 1 survives only if ExePath names an
    // existing file; otherwise it becomes 0 for this run. The values 0 and 2 pass through whatever
    // the path is.
    void contactManagerCheck_data() {
        QTest::addColumn<QString>("cereal");
        QTest::addColumn<QString>("exePath");  // "@exe" stands for an existing file
        QTest::addColumn<QString>("inRun");
        QTest::newRow("missing program") << "1"
                                         << "/nowhere/rolvex"
                                         << "0";
        QTest::newRow("no program set") << "1"
                                        << ""
                                        << "0";
        QTest::newRow("program is a folder") << "1"
                                             << "@dir"
                                             << "0";
        QTest::newRow("program present") << "1"
                                         << "@exe"
                                         << "1";
        QTest::newRow("integration off") << "0"
                                         << "@exe"
                                         << "0";
        QTest::newRow("other value") << "2"
                                     << ""
                                     << "2";
    }
    void contactManagerCheck() {
        QFETCH(QString, cereal);
        QFETCH(QString, exePath);
        QFETCH(QString, inRun);
        test::TestEnv env;
        configured(env);
        set(env, "Cereal", cereal);
        // The file is created for every row, so rows differ only in the path and Cereal value they
        // store. It stays empty, because its presence is enough for the check.
        QFile exe(env.path("rolvex"));
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.close();
        // The markers are replaced here because the data function runs before this test's TestEnv
        // exists and cannot know its paths.
        if (exePath == "@exe")
            exePath = env.path("rolvex");
        if (exePath == "@dir")
            exePath = env.path("program");
        if (!exePath.isEmpty())
            env.store->write("Rolvex", "Admin", "ExePath", exePath);
        LoadRecorder load;
        QCOMPARE(runStartupStep(*env.ctx, load.jobs()), NextScreen::Login);
        QCOMPARE(load.calls, QStringList{"/srv/hv9.mdb|/srv/kb9.mdb|" + inRun});
        // In the row "missing program" the load sees 0 while the store still reads 1, so the
        // fallback lasts for this run only.
        QCOMPARE(env.store->read("Helvara", "Settings", "Cereal"), cereal);  // nothing written
    }

    // The load job can end the program without throwing. The step must then return None, not the
    // Login that normally follows a load.
    void loadDatabaseMayEndTheProgram() {
        test::TestEnv env;
        configured(env);
        LoadRecorder load;
        load.also = [](AppContext& ctx) { ctx.endProgram(); };
        QCOMPARE(runStartupStep(*env.ctx, load.jobs()), NextScreen::None);
    }

    // Error 3024 appears twice because the file named in the message decides: newSetup.mdb gets
    // the setup hint, another file the general report. That report is built from the message, the
    // procedure name and the number.
    void failuresOfTheStepEndTheProgram_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        QTest::newRow("contact manager not set up")
            << 3024 << "Could not find file '/r/newSetup.mdb'."
            << "You must run Rolvex first to setup the Rolvex databases before you can run Helvara."
            << "Rolvex Setup";
        QTest::newRow("supporting file") << 53 << "File not found"
                                         << "A Helvara supporting file can not be found."
                                         << "Exit Helvara";
        QTest::newRow("other file not found") << 3024 << "Could not find file '/r/calls.mdb'."
                                              << "Could not find file '/r/calls.mdb'.\r\rError "
                                                 "Reference: \rSplash.SetInfo_Timer (3024)"
                                              << "Error Message";
        QTest::newRow("anything else")
            << 3000 << "Disk error"
            << "Disk error\r\rError Reference: \rSplash.SetInfo_Timer (3000)"
            << "Error Message";
    }
    void failuresOfTheStepEndTheProgram() {
        QFETCH(int, number);
        QFETCH(QString, message);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        test::TestEnv env;
        configured(env);
        // The job throws in place of loading. The step has to catch the error itself, since the
        // test calls it without a guard.
        StartupJobs jobs{[&](AppContext&) { throw Error(number, message); }};
        QCOMPARE(runStartupStep(*env.ctx, jobs), NextScreen::None);
        QCOMPARE(env.ws.prompts(), QStringList{prompt});
        QCOMPARE(env.ws.titles(), QStringList{title});
        QVERIFY(env.ctx->ended);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
