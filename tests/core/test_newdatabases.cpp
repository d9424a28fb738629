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
};

QTEST_GUILESS_MAIN(TestNewDatabases)
#include "test_newdatabases.moc"
