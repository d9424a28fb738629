// Two workstations on one server database: a check that reads and then
// writes sees the other's commit it waited for, never the moment before, also
// where the server's default isolation is repeatable read.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

#include "Peer.h"
#include "SampleCall.h"
#include "ServerCluster.h"
#include "base/ScriptedWindowSystem.h"
#include "calls/CallWrite.h"
#include "lists/ListRules.h"

using namespace hv;

namespace {

// A call database on the server whose sessions start in `isolation` (empty:
// the server's default).
Database callDatabase(const QString& uri, const QString& isolation) {
    {
        Database db = Database::create(uri);
        for (const LayoutTable& t : callDatabaseLayout()) {
            db.createTable(t.table);
            for (const IndexDef& i : t.indexes)
                db.createIndex(t.table.name, i);
        }
    }
    if (!isolation.isEmpty())
        test::runRawSql(uri,
                        QStringLiteral("ALTER DATABASE %1 SET default_transaction_isolation = '%2'")
                            .arg(QUrl(uri).path().mid(1), isolation));
    return Database::open(uri);
}

}  // namespace

class TestServerSharedUse : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void callDeletedElsewhereDuringTheSave_data() {
        QTest::addColumn<QString>("isolation");
        QTest::newRow("server default") << QString();
        QTest::newRow("repeatable read") << QStringLiteral("repeatable read");
        QTest::newRow("serializable") << QStringLiteral("serializable");
    }
    // The other workstation's delete commits while this save waits for the
    // write lock: the save finds the row gone and writes nothing.
    void callDeletedElsewhereDuringTheSave() {
        QFETCH(QString, isolation);
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("shared"));
        Database db = callDatabase(uri, isolation);
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 n = saveHelvaraRecord(db, test::sampleCall("Bob"), {now, "Ann Archer"});
        test::Peer peer({"delete-held", uri, "Helvara", "RecordID", QString::number(n), "1500"});
        QVERIFY(peer.waitFor("ready").contains("ready"));
        CallForm f = *loadCall(db, QStringLiteral("Helvara"), n);  // still there
        f.caller = "Bobby";
        QVERIFY(!saveCall(db, n, f, CallWrite::Modify, {now, "Ann Archer"}));
        QVERIFY(peer.finishedWell());
        QCOMPARE(db.count(QStringLiteral("Helvara")), 0);
    }

    void deleteGuardSeesAChildAddedMeanwhile_data() { callDeletedElsewhereDuringTheSave_data(); }
    // A sub-nature filed under the nature while its delete waits for the
    // write lock: the guard counts it and refuses.
    void deleteGuardSeesAChildAddedMeanwhile() {
        QFETCH(QString, isolation);
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("guard"));
        Database db = callDatabase(uri, isolation);
        const qint64 key = db.insert(QStringLiteral("NatureLevel1"), {{"Nature", "Network"}});
        test::Peer peer({"add-held", uri, "NatureLevel2", "1500",
                         QStringLiteral("RecordID=%1").arg(key), "Nature2=Cables"});
        QVERIFY(peer.waitFor("ready").contains("ready"));
        ScriptedWindowSystem ws;
        QVERIFY(!removeListRow(ws, db, ListKind::Natures, key));
        QVERIFY(peer.finishedWell());
        QCOMPARE(ws.prompts(), QStringList{"You can not delete a Nature of Call that has Sub "
                                           "Nature of Calls associated."});
        QCOMPARE(db.count(QStringLiteral("NatureLevel1")), 1);
        QCOMPARE(db.count(QStringLiteral("NatureLevel2")), 1);
    }
};

QTEST_GUILESS_MAIN(TestServerSharedUse)
#include "test_server_shared_use.moc"
