#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "CallDatabases.h"
#include "ImapServer.h"
#include "TestEnv.h"
#include "app/MainForm.h"
#include "calls/CallForm.h"
#include "mail/IntakeOptions.h"
#include "widgets/Navigator.h"

using namespace hv;

// The main window's intake timer takes the help desk's mail when the options
// say so, and leaves the mailbox alone when they do not.
class TestMailIntakeWindow : public QObject {
    Q_OBJECT

private slots:
    void theIntakeTimerOpensCallsFromMail() {
        test::TestEnv env;
        test::ImapServer server;
        if (!server.start(false))
            QSKIP(qPrintable(server.whyNot()));
        env.ctx->settings.load(*env.store);
        env.ctx->db.calls = test::createLayoutDatabase(env.path("calls.hv9"), false);
        env.ctx->db.knowledgeBase = test::createLayoutDatabase(env.path("kb.kb9"), true);
        server.deliver(
            "From: Dana Dole <dana@example.org>\r\nSubject: Printer\r\n"
            "Message-ID: <w1@x>\r\n\r\nIt jams.\r\n");

        Navigator nav;
        MainForm* form = MainForm::open(*env.ctx, nav);
        auto* timer = form->findChild<QTimer*>(QStringLiteral("MailIntakeCheck"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 60000);
        timer->setInterval(1);
        // Off (the default): ticks take nothing.
        QTest::qWait(50);
        QCOMPARE(env.ctx->db.calls.count(kCallTable), 0);
        QCOMPARE(server.seenCount(), 0);

        mail::IntakeOptions o;
        o.enabled = true;
        o.account.server = QStringLiteral("127.0.0.1");
        o.account.port = server.port();
        o.account.user = server.user();
        o.account.password = server.password();
        o.account.tlsRequired = false;
        o.pollMinutes = 1;
        o.defaults = {QStringLiteral("Ann Archer"), QStringLiteral("Software"),
                      QStringLiteral("Editor"),     QStringLiteral("Head Office"),
                      QStringLiteral("Floor 1"),    10};
        mail::writeIntakeOptions(*env.store, o);
        QTRY_COMPARE_WITH_TIMEOUT(env.ctx->db.calls.count(kCallTable), qint64(1), 20000);
        timer->stop();
        QCOMPARE(form->statusBar()->currentMessage(),
                 QStringLiteral("1 new call(s) from the help desk's mailbox."));
        QCOMPARE(server.seenCount(), 1);
        QVERIFY(env.ws.boxes.isEmpty());
        delete form;
    }
};

QTEST_MAIN(TestMailIntakeWindow)
#include "test_mail_intake_window.moc"
