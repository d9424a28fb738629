#include <QProcess>
#include <QtTest>

#include "ServerCluster.h"
#include "TestEnv.h"
#include "data/Database.h"
#include "setup/NewDatabases.h"

using namespace hv;

class TestNewDatabases : public QObject {
    Q_OBJECT
private slots:
    void createsBothAndRecordsThemAsThisWorkstations() {
        test::TestEnv env;
        QVERIFY(createNewDatabases(*env.ctx, env.path("calls.mdb"), env.path("kb.mdb")));
        QVERIFY(Database::open(env.path("calls.mdb")).hasTable("Users"));
        QVERIFY(Database::open(env.path("kb.mdb")).hasTable("KnowledgeBase"));

        // Loaded from the store into a fresh object, so the checks see what was written out and
        // not what the context holds in memory.
        ProgramSettings read;
        read.load(*env.store);
        QCOMPARE(read[cell::HelvaraDatabase], env.path("calls.mdb"));
        QCOMPARE(read[cell::KnowledgeBaseDatabase], env.path("kb.mdb"));
        QVERIFY(read.flag(cell::Autoload));
        QCOMPARE(read[cell::FirstTime], QStringLiteral("False"));
    }

    void anExistingFileKeptLeavesTheSettingsAlone() {
        test::TestEnv env;
        QFile existing(env.path("calls.mdb"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // Plain text instead of a database, so the byte comparison at the end shows whether the
        // refused creation touched the file.
        existing.write("keep me");
        existing.close();
        env.ws.answer(Answer::No);  // "Overwrite File?"
        QVERIFY(!createNewDatabases(*env.ctx, env.path("calls.mdb"), env.path("kb.mdb")));
        // The second path was free, yet the refusal for the first must stop this file from being
        // made too.
        QVERIFY(!QFile::exists(env.path("kb.mdb")));
        QVERIFY(!env.store->contains("Helvara", "Settings", "First Time"));
        QFile kept(env.path("calls.mdb"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
    }

    // The tool itself: messages on standard error and the exit status.
    void toolReportsEveryFailureOnStandardError() {
        test::TestEnv env;
        // A copy in the test's program folder, where its errlog.log goes.
        const QString tool = env.path("program/helvara9-newdb");
        // QFile::copy creates no folders, so "program" must already exist in the test's folder.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/../helvara9-newdb", tool));
        // Both variables point into the test's folder, so the child does not use the settings of
        // the user running the tests.
        auto run = [&](const QStringList& args, const QString& configHome) {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("HOME", env.dir.path());
            e.insert("XDG_CONFIG_HOME", configHome);
            QProcess p;
            p.setProcessEnvironment(e);
            p.start(tool, args);
            p.waitForFinished(60000);
            return std::pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
        };
        auto [ok, okErr] = run({env.path("a.mdb"), env.path("b.mdb")}, env.path("config"));
        QCOMPARE(ok, 0);
        QVERIFY(okErr.isEmpty());

        // The first run left a.mdb behind, so this one is refused although c.mdb is free.
        auto [exists, existsErr] = run({env.path("a.mdb"), env.path("c.mdb")}, env.path("config"));
        QCOMPARE(exists, 1);
        QVERIFY(existsErr.contains("already exists"));
        QVERIFY(!QFile::exists(env.path("c.mdb")));

        // A plain file in place of the configuration folder: nothing can be stored beneath it, so
        // the paths cannot be recorded.
        QFile blocker(env.path("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto [unwritable, unwritableErr] =
            run({env.path("d.mdb"), env.path("e.mdb")}, env.path("blocked"));
        QCOMPARE(unwritable, 1);
        QVERIFY(unwritableErr.contains("nothing was created"));
        QVERIFY(!QFile::exists(env.path("d.mdb")) && !QFile::exists(env.path("e.mdb")));

        // Status 2 sets wrong usage apart from a failed creation, which gives 1.
        auto [usage, usageErr] = run({}, env.path("config"));
        QCOMPARE(usage, 2);
        QVERIFY(usageErr.startsWith("Usage: helvara9-newdb"));
    }

    // All or nothing: whatever fails, no new file is left and nothing is recorded.
    void aFailureLeavesNothingHalfMade() {
        test::TestEnv env;
        // The knowledge base cannot be made: the new call database goes again.
        QVERIFY(!createNewDatabases(*env.ctx, env.path("calls.mdb"), env.path("no/such/kb.mdb")));
        QVERIFY(!QFile::exists(env.path("calls.mdb")));
        QCOMPARE(env.ws.titles(), QStringList({"Error Message"}));

        // Settings that cannot be written: both new files go again.
        QFile blocker(env.path("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsStore unwritable(env.path("not-a-folder"));
        AppContext ctx(env.ws, unwritable, env.ctx->info);
        QVERIFY(!createNewDatabases(ctx, env.path("calls.mdb"), env.path("kb.mdb")));
        QVERIFY(!QFile::exists(env.path("calls.mdb")));
        QVERIFY(!QFile::exists(env.path("kb.mdb")));
        // The procedure name shows that saving the settings failed, not the making of a file.
        QVERIFY(env.ws.boxes.last().prompt.contains("Proc.SetWizSaveProgramSettings"));
        // The settings in memory must stay empty too, or the context would name a database that
        // has been removed.
        QVERIFY(ctx.settings[cell::HelvaraDatabase].isEmpty());

        // One path for both.
        env.ws.clear();
        // The names differ only in case and still count as one file.
        QVERIFY(!createNewDatabases(*env.ctx, env.path("x.mdb"), env.path("X.MDB")));
        QCOMPARE(env.ws.titles(), QStringList({"Same File Name"}));
        QVERIFY(!QFile::exists(env.path("x.mdb")));
    }

    // On a server, as with files: both made or neither, an existing one
    // never touched.
    void serverDatabases() {
        QString calls, kb, taken;
        HV_SERVER_URI(calls, QStringLiteral("newcalls"));
        HV_SERVER_URI(kb, QStringLiteral("newkb"));
        HV_SERVER_URI(taken, QStringLiteral("newtaken"));
        test::TestEnv env;
        QVERIFY(createNewDatabases(*env.ctx, calls, kb));
        QCOMPARE(env.ctx->settings[cell::HelvaraDatabase], calls);
        {
            Database c = Database::open(calls);
            QVERIFY(c.hasTable("Users"));
            // Made with the database: staff roles could not make them later.
            QVERIFY(c.hasTable("SharedSettings"));
            QVERIFY(c.hasSpeedIndexes());
            QVERIFY(Database::open(kb).hasTable("KnowledgeBase"));
        }

        // The knowledge base exists: the new call database goes again.
        Database::create(taken).close();
        test::TestEnv again;
        HV_SERVER_URI(calls, QStringLiteral("newcalls"));
        QVERIFY(!createNewDatabases(*again.ctx, calls, taken));
        QCOMPARE(again.ws.titles(), QStringList({"Error Message"}));
        QVERIFY_THROWS_EXCEPTION(Error, Database::open(calls));
        QVERIFY(Database::open(taken).tables().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNewDatabases)
#include "test_newdatabases.moc"
