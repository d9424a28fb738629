#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "CallDatabases.h"
#include "ImapServer.h"
#include "TestEnv.h"
#include "app/MainForm.h"
#include "calls/CallForm.h"
#include "mail/IntakeOptions.h"
#include "mail/IntakeWorker.h"
#include "widgets/Navigator.h"

using namespace hv;

namespace {

// A loopback port whose connections the kernel accepts and nobody answers:
// a mail server that hangs.
struct SilentServer {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentServer() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
            ::listen(fd, 4) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port = ntohs(a.sin_port);
    }
    ~SilentServer() {
        if (fd >= 0)
            ::close(fd);
    }
};

mail::IntakeOptions intakeOn(int port, const QString& user, const QString& password) {
    mail::IntakeOptions o;
    o.enabled = true;
    o.account.server = QStringLiteral("127.0.0.1");
    o.account.port = port;
    o.account.user = user;
    o.account.password = password;
    o.account.tlsRequired = false;
    o.pollMinutes = 1;
    o.defaults = {QStringLiteral("Ann Archer"), QStringLiteral("Software"),
                  QStringLiteral("Editor"),     QStringLiteral("Head Office"),
                  QStringLiteral("Floor 1"),    10};
    return o;
}

}  // namespace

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

        mail::writeIntakeOptions(*env.store,
                                 intakeOn(server.port(), server.user(), server.password()));
        QTRY_COMPARE_WITH_TIMEOUT(env.ctx->db.calls.count(kCallTable), qint64(1), 20000);
        // The count reaches the window's thread when the run ends.
        QTRY_COMPARE(form->statusBar()->currentMessage(),
                     QStringLiteral("1 new call(s) from the help desk's mailbox."));
        timer->stop();
        QCOMPARE(server.seenCount(), 1);
        QVERIFY(env.ws.boxes.isEmpty());
        delete form;
    }

    // A run against a server that does not answer goes on while the window
    // does; logging off or closing the window stops it at once, with nothing
    // in the log.
    void aHangingServerHoldsNeitherTheWindowNorTheEnd_data() {
        QTest::addColumn<bool>("logOff");
        QTest::newRow("log off") << true;
        QTest::newRow("window closed") << false;
    }
    void aHangingServerHoldsNeitherTheWindowNorTheEnd() {
        QFETCH(bool, logOff);
        test::TestEnv env;
        SilentServer server;
        QVERIFY(server.port > 0);
        env.ctx->settings.load(*env.store);
        env.ctx->db.calls = test::createLayoutDatabase(env.path("calls.hv9"), false);
        env.ctx->db.knowledgeBase = test::createLayoutDatabase(env.path("kb.kb9"), true);
        mail::writeIntakeOptions(*env.store,
                                 intakeOn(server.port, QStringLiteral("u"), QStringLiteral("p")));
        int logins = 0;
        Navigator nav;
        nav.showLogin = [&logins] { ++logins; };
        QPointer<MainForm> form = MainForm::open(*env.ctx, nav);
        auto* worker = form->findChild<IntakeWorker*>(QStringLiteral("MailIntakeWorker"));
        QVERIFY(worker);
        form->findChild<QTimer*>(QStringLiteral("MailIntakeCheck"))->setInterval(1);
        QTRY_VERIFY(worker->running());

        bool fired = false;
        QTimer::singleShot(50, [&fired] { fired = true; });
        QTRY_VERIFY(fired);
        QVERIFY(worker->running());  // still waiting for the server

        QElapsedTimer clock;
        clock.start();
        if (logOff)
            form->findChild<QAction*>(QStringLiteral("ID_Logoff"))->trigger();
        else
            form->close();
        // Well inside the server's 30 s time-out: the exchange was cancelled.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(logins, logOff ? 1 : 0);
        QCOMPARE(env.ctx->ended, !logOff);
        QTRY_VERIFY(!form);
        QFile log(env.ctx->errors.logPath());
        QVERIFY(!log.open(QIODevice::ReadOnly) || !log.readAll().contains("Mail intake"));
        QVERIFY(env.ws.boxes.isEmpty());
    }
};

QTEST_MAIN(TestMailIntakeWindow)
#include "test_mail_intake_window.moc"
