#include <QtTest>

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
        existing.write("keep me");
        existing.close();
        env.ws.answer(Answer::No);  // "Overwrite File?"
        QVERIFY(!createNewDatabases(*env.ctx, env.path("calls.mdb"), env.path("kb.mdb")));
        QVERIFY(!QFile::exists(env.path("kb.mdb")));
        QVERIFY(!env.store->contains("Helvara", "Settings", "First Time"));
        QFile kept(env.path("calls.mdb"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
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
        QVERIFY(env.ws.boxes.last().prompt.contains("Proc.SetWizSaveProgramSettings"));
        QVERIFY(ctx.settings[cell::HelvaraDatabase].isEmpty());

        // One path for both.
        env.ws.clear();
        QVERIFY(!createNewDatabases(*env.ctx, env.path("x.mdb"), env.path("X.MDB")));
        QCOMPARE(env.ws.titles(), QStringList({"Same File Name"}));
        QVERIFY(!QFile::exists(env.path("x.mdb")));
    }
};

QTEST_GUILESS_MAIN(TestNewDatabases)
#include "test_newdatabases.moc"
