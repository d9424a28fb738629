// New mail announced by the server: another workstation's committed Mail row
// reaches a listener at once under the event loop; a refused one never does;
// files and other tables announce nothing.
#include <QTemporaryDir>
#include <QtTest>

#include "CallDatabases.h"
#include "Peer.h"
#include "ServerCluster.h"
#include "base/Error.h"

using namespace hv;

namespace {

QStringList mailRow(const QString& to) {
    QStringList row{"RecordID=1", "FromName=Sam Sender", "SentDate=2026-12-16 14:30:00",
                    "NewMail=1"};
    if (!to.isEmpty())
        row << "ToName=" + to;
    return QStringList{"add"} << QString() << "Mail" << row;
}

}  // namespace

class TestServerNotify : public QObject {
    Q_OBJECT

private slots:
    void newMailIsHeardAtOnce() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("notify"));
        Database db = test::createLayoutDatabase(uri, false);
        auto receiver = std::make_unique<QObject>();
        int heard = 0, heardByGone = 0;
        QVERIFY(db.onTableChanged(QStringLiteral("Mail"), receiver.get(), [&] { ++heard; }));
        QVERIFY(!db.onTableChanged(QStringLiteral("Helvara"), receiver.get(), [] {}));
        {
            QObject gone;
            QVERIFY(db.onTableChanged(QStringLiteral("Mail"), &gone, [&] { ++heardByGone; }));
        }
        auto add = [&](const QString& to) {
            QStringList args = mailRow(to);
            args[1] = uri;
            return test::Peer::runs(args);
        };

        QVERIFY(add(QStringLiteral("Ann Archer")));
        QTRY_COMPARE(heard, 1);
        // A row the server refuses is never committed, so never announced.
        QVERIFY(!add(QString()));
        QVERIFY(add(QStringLiteral("Bob Baker")));
        QTRY_COMPARE(heard, 2);
        QTest::qWait(200);
        QCOMPARE(heard, 2);
        QCOMPARE(heardByGone, 0);

        // A listener gone hears nothing and is not called.
        receiver.reset();
        QVERIFY(add(QStringLiteral("Cid Cole")));
        QTest::qWait(200);
        QCOMPARE(heard, 2);
    }

    // A notice that came in while one of the layer's own statements was
    // reading its answer (before the event loop saw the socket) is heard
    // all the same.
    void heardWhenAStatementReadTheNoticeFirst() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("notifyread"));
        Database db = test::createLayoutDatabase(uri, false);
        QObject receiver;
        int heard = 0;
        QVERIFY(db.onTableChanged(QStringLiteral("Mail"), &receiver, [&] { ++heard; }));
        QStringList args = mailRow(QStringLiteral("Ann Archer"));
        args[1] = uri;
        QVERIFY(test::Peer::runs(args));
        // Give the server time to send the notice, then read before the
        // event loop runs.
        QThread::msleep(200);
        QCOMPARE(db.count(QStringLiteral("Mail")), 1);
        QTRY_COMPARE(heard, 1);
    }

    // The server crashes and comes back: the listener's next statement
    // reconnects, and it hears new mail again on the new session.
    void heardAgainAfterAServerRestart() {
        QString folder;
        HV_PRIVATE_CLUSTER(folder);
        const QString uri = test::ServerCluster::freshUriIn(folder, QStringLiteral("restart"));
        Database db = test::createLayoutDatabase(uri, false);
        QObject receiver;
        int heard = 0;
        QVERIFY(db.onTableChanged(QStringLiteral("Mail"), &receiver, [&] { ++heard; }));
        QVERIFY(test::ServerCluster::crashAndRestart(folder, 0));
        int lost = 0;
        try {
            db.count(QStringLiteral("Mail"));
        } catch (const Error& e) {
            lost = e.number();
        }
        QCOMPARE(lost, int(err::NetworkError));
        QCOMPARE(db.count(QStringLiteral("Mail")), 0);  // a new session
        QStringList args = mailRow(QStringLiteral("Ann Archer"));
        args[1] = uri;
        QVERIFY(test::Peer::runs(args));
        QTRY_COMPARE(heard, 1);
    }

    void filesAnnounceNothing() {
        QTemporaryDir dir;
        Database db = test::createLayoutDatabase(dir.filePath(QStringLiteral("calls.mdb")), false);
        QObject receiver;
        QVERIFY(!db.onTableChanged(QStringLiteral("Mail"), &receiver, [] {}));
    }
};

QTEST_GUILESS_MAIN(TestServerNotify)
#include "test_server_notify.moc"
