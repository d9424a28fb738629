/*
 * Runs the mail intake against an IMAP server on loopback and checks both ends: the calls in the
 * database, and which messages the server holds as seen, moved or still waiting. Each test builds
 * an Env with its own server, call database and IntakePoll, starts the server, delivers mails and
 * then calls run(). The poll outlives the single run, so repeated runs show that a failure is
 * logged once and a mail is taken once. Two tests stop the intake between storing a call and
 * marking its message. A test is skipped when the server cannot start.
 */
#include <QtTest>

#include "ImapServer.h"
#include "Peer.h"
#include "TestEnv.h"
#include "attachments/Attachments.h"
#include "calls/CallWrite.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "mail/ImapMailbox.h"
#include "mail/IntakePoll.h"
#include "mail/MailIntake.h"

using namespace hv;
using namespace hv::mail;

namespace {

QByteArray rawMail(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

QByteArray plainMail(const QString& id, const QString& subject,
                     const QString& body = QStringLiteral("Printer jams.")) {
    return rawMail({QStringLiteral("From: Dana Dole <dana@example.org>"),
                    QStringLiteral("To: desk@example.org"), QStringLiteral("Subject: ") + subject,
                    QStringLiteral("Date: Tue, 15 Dec 2026 09:05:00 +0000"),
                    QStringLiteral("Message-ID: <") + id + QLatin1Char('>'), QString(), body});
}

struct Env : test::TestEnv {
    IntakeDefaults defaults{QStringLiteral("Ann Archer"), QStringLiteral("Software"),
                            QStringLiteral("Editor"),     QStringLiteral("Head Office"),
                            QStringLiteral("Floor 1"),    10};
    // Does nothing until a test calls start(), whose argument chooses TLS. Tests ask account()
    // after that, since it copies port and login from here.
    test::ImapServer server;
    IntakePoll poll{QStringLiteral("this workstation")};
    Env() {
        ctx->db.calls = Database::create(path("calls.hv9"));
        for (const LayoutTable& t : callDatabaseLayout()) {
            calls().createTable(t.table);
            for (const IndexDef& i : t.indexes)
                calls().createIndex(t.table.name, i);
        }
    }
    Database& calls() { return ctx->db.calls; }
    // With TLS the account names the server's own CA file, so that its certificate can be
    // verified. The timeout of ten seconds keeps a server that does not answer from hanging the
    // test.
    ImapAccount account(bool tls = true) const {
        ImapAccount a;
        a.server = QStringLiteral("127.0.0.1");
        a.port = server.port();
        a.user = server.user();
        a.password = server.password();
        a.tlsRequired = tls;
        a.caFile = tls ? server.caFile() : QString();
        a.timeoutSeconds = 10;
        return a;
    }
    // The mailbox is new for each run while the poll stays the same, as on a workstation that
    // polls again and again. The clock is passed as a function that reads now when called, so a
    // test moves time by changing env.now.
    IntakeRun run(const ImapAccount& a) {
        ImapMailbox box(a);
        return poll.run(
            calls(), box, defaults, [this] { return now; }, ctx->errors);
    }
    // A log that cannot be opened reads as empty, so counting entries in it gives 0.
    QString errlog() const {
        QFile f(ctx->errors.logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    Record call(qint64 number) {
        Select q;
        q.table = kCallTable;
        q.where = {QStringLiteral("RecordID = ?"), {number}};
        return calls().first(q);
    }
    // Gives one name per call, so comparing the list checks the number of calls as well as their
    // senders.
    QStringList callers() {
        QStringList list;
        Select q;
        q.table = kCallTable;
        calls().forEachRow(q, [&](const Record& r) { list << r.text("Caller"); });
        return list;
    }
};

}  // namespace

// The intake against a real IMAP server on loopback.
class TestMailIntakeImap : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each kind of message in one mailbox, taken in one run; a second run
    // finds nothing new and reports the unreadable message no second time.
    void messagesBecomeCalls() {
        Env env;
        if (!env.server.start(true))
            QSKIP(qPrintable(env.server.whyNot()));
        env.server.deliver(plainMail(QStringLiteral("p1@x"), QStringLiteral("Printer")));
        env.server.deliver(
            rawMail({"From: Html Only <h@x>", "Subject: Html", "Message-ID: <h1@x>",
                     "Content-Type: text/html", "", "<p>Screen&nbsp;<b>dark</b></p>"}));
        env.server.deliver(rawMail(
            {"From: Att Ached <a@x>", "Subject: Log", "Message-ID: <a1@x>", "MIME-Version: 1.0",
             "Content-Type: multipart/mixed; boundary=\"m\"", "", "--m", "Content-Type: text/plain",
             "", "see log", "--m", "Content-Type: text/plain",
             "Content-Disposition: attachment; filename=\"run.log\"", "", "line 1", "--m--"}));
        env.server.deliver(
            rawMail({"From: =?UTF-8?B?SsO2cmcgTcO8bGxlcg==?= <j@x>",
                     "Subject: =?UTF-8?Q?Dr=C3=BCcker?=", "Message-ID: <u1@x>", "", "kaputt"}));
        // The same message twice (a resend, a second copy in the folder).
        env.server.deliver(plainMail(QStringLiteral("d1@x"), QStringLiteral("Twice")));
        env.server.deliver(plainMail(QStringLiteral("d1@x"), QStringLiteral("Twice")));
        env.server.deliver("X-Nothing: here\r\n\r\nno sender, no subject\r\n");

        IntakeRun r = env.run(env.account());
        // Seven messages were delivered. The second "Twice" makes no call and the last one cannot
        // be read, which leaves five. The error log and the server's log are printed if the count
        // is wrong.
        QVERIFY2(r.newCalls == 5, qPrintable(env.errlog() + env.server.log()));
        QCOMPARE(r.left, 1);
        QCOMPARE(env.callers(),
                 (QStringList{"Dana Dole", "Html Only", "Att Ached", "Jörg Müller", "Dana Dole"}));
        Select q;
        q.table = kCallTable;
        q.where = {QStringLiteral("Caller = ?"), {QStringLiteral("Html Only")}};
        QCOMPARE(env.calls().first(q).text("Problem"), QStringLiteral("Html\n\nScreen dark"));
        q.where = {QStringLiteral("Caller = ?"), {QStringLiteral("Att Ached")}};
        const qint64 attached = env.calls().first(q).value("RecordID").toLongLong();
        const auto files = listAttachments(env.calls(), attached);
        QCOMPARE(files.size(), 1);
        QCOMPARE(attachmentContents(env.calls(), files[0].id), QByteArray("line 1"));
        // The five that became calls and the duplicate are marked seen, 5 + 1 = 6. The unreadable
        // one stays unseen.
        QCOMPARE(env.server.seenCount(), 6);

        // A reply to the first call goes into it.
        env.server.deliver(plainMail(QStringLiteral("r1@x"),
                                     QStringLiteral("Re: Helvara Escalation - Call 00001"),
                                     QStringLiteral("Still jams.")));
        r = env.run(env.account());
        QCOMPARE(r.newCalls, 0);
        QCOMPARE(r.addedToCalls, 1);
        // The unreadable message is still in the mailbox and counted again as left, although it is
        // logged only once over both runs.
        QCOMPARE(r.left, 1);
        QVERIFY(env.call(1).text("Comments").endsWith(QLatin1String("Still jams.")));
        QCOMPARE(env.errlog().count(QStringLiteral("(20100)")), 1);
        QCOMPARE(env.server.seenCount(), 7);
    }

    // A message too large to take waits in the mailbox, unseen; the others
    // go on.
    void aMessageTooLargeIsLeft() {
        Env env;
        if (!env.server.start(true))
            QSKIP(qPrintable(env.server.whyNot()));
        // The body of 5000 characters alone exceeds the limit of 2000 bytes set below, while the
        // small mail stays well under it.
        env.server.deliver(plainMail(QStringLiteral("big@x"), QStringLiteral("Big"),
                                     QString(5000, QLatin1Char('x'))));
        env.server.deliver(plainMail(QStringLiteral("small@x"), QStringLiteral("Small")));
        ImapAccount a = env.account();
        a.maxMessageBytes = 2000;
        // Two runs, because the large message must be reported as left each time but logged only
        // the first time. The second run must not make another call from the small one either.
        for (int i = 0; i < 2; ++i) {
            const IntakeRun r = env.run(a);
            QCOMPARE(r.left, 1);
        }
        QCOMPARE(env.callers(), QStringList{"Dana Dole"});
        QCOMPARE(env.server.seenCount(), 1);
        QCOMPARE(env.errlog().count(QStringLiteral("(%1)").arg(kMessageTooLarge)), 1);
    }

    void takenMessagesMayBeMoved() {
        Env env;
        if (!env.server.start(true))
            QSKIP(qPrintable(env.server.whyNot()));
        // The target folder is created before the run that moves a message into it.
        env.server.addFolder(QStringLiteral("Done"));
        env.server.deliver(plainMail(QStringLiteral("m1@x"), QStringLiteral("Move me")));
        ImapAccount a = env.account();
        a.moveTo = QStringLiteral("Done");
        QCOMPARE(env.run(a).newCalls, 1);
        // Both counts together show a move: a copy would leave the message here, and a deletion
        // would leave "Done" empty.
        QCOMPARE(env.server.messageCount(), 0);
        QCOMPARE(env.server.messageCount(QStringLiteral("Done")), 1);
    }

    // A failure of the server is logged once, never shown, and the messages
    // wait where they are.
    void serverFailuresLeaveTheMail_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("number");
        QTest::newRow("server down") << "down" << kMailboxUnreachable;
        QTest::newRow("wrong password") << "password" << kMailboxLoginRefused;
        QTest::newRow("certificate not trusted") << "untrusted" << kMailboxNotSecure;
        QTest::newRow("no TLS offered") << "clear" << kMailboxNotSecure;
    }
    void serverFailuresLeaveTheMail() {
        QFETCH(QString, failure);
        QFETCH(int, number);
        Env env;
        // Only the "clear" row starts the server without TLS. Its account still requires TLS, so
        // the run must give up instead of sending the password in the open.
        if (!env.server.start(failure != QLatin1String("clear")))
            QSKIP(qPrintable(env.server.whyNot()));
        env.server.deliver(plainMail(QStringLiteral("f1@x"), QStringLiteral("Wait")));
        ImapAccount a = env.account();
        if (failure == QLatin1String("password"))
            a.password = QStringLiteral("wrong");
        // Without the CA file there is nothing to verify the server's certificate against.
        if (failure == QLatin1String("untrusted"))
            a.caFile.clear();
        if (failure == QLatin1String("clear"))
            a.tlsRequired = true;
        // Nothing listens on this port. The server itself keeps running, so the test can still ask
        // it for the seen count at the end.
        if (failure == QLatin1String("down"))
            a.port = test::ImapServer::unusedPort();
        // The failure is met twice, so that the single log entry expected below proves the repeat
        // was kept quiet.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(env.run(a).newCalls, 0);
        QCOMPARE(env.callers(), QStringList());
        QCOMPARE(env.ws.boxes.size(), 0);
        const QString log = env.errlog();
        QCOMPARE(log.count(QStringLiteral("Mail intake:")), 1);
        QVERIFY2(log.contains(QStringLiteral("(%1)").arg(number)), qPrintable(log));
        QCOMPARE(env.server.seenCount(), 0);
    }

    void clearTextWhenTlsIsNotRequired() {
        Env env;
        if (!env.server.start(false))
            QSKIP(qPrintable(env.server.whyNot()));
        env.server.deliver(plainMail(QStringLiteral("c1@x"), QStringLiteral("Clear")));
        // With the requirement dropped, the plain connection that the "no TLS offered" row refuses
        // is accepted.
        QCOMPARE(env.run(env.account(false)).newCalls, 1);
    }

    // A run stopped from outside after storing a call and before marking its
    // message (log off, exit) logs nothing; the next run knows the message.
    void aCancelledRunMakesOneCall() {
        Env env;
        if (!env.server.start(true))
            QSKIP(qPrintable(env.server.whyNot()));
        env.server.deliver(plainMail(QStringLiteral("c1@x"), QStringLiteral("First")));
        env.server.deliver(plainMail(QStringLiteral("c2@x"), QStringLiteral("Second")));
        // This form of run() gets the path of the database and not an open one, along with the
        // account, defaults and clock, and it can be stopped through the cancel flag.
        IntakeJob job;
        job.database = env.calls().path();
        job.options.account = env.account();
        job.options.defaults = env.defaults;
        job.clock.now = [&env] { return env.now; };
        std::atomic<bool> cancel{false};
        // Called once a call is stored. Setting the flag here makes the stop fall exactly between
        // storing the first call and marking its message.
        env.poll.afterStored = [&cancel](qint64) { cancel = true; };
        IntakeRun r = env.poll.run(job, &cancel);
        QVERIFY(r.cancelled);
        // The count stays 0 although a call was stored, as the list of callers shows. A cancelled
        // run's counts therefore do not tell what is in the database.
        QCOMPARE(r.newCalls, 0);
        QVERIFY(r.log.isEmpty());
        QCOMPARE(env.callers(), QStringList{"Dana Dole"});
        // The hook and the flag must both be reset, or the second run would be stopped as well.
        env.poll.afterStored = nullptr;
        cancel = false;
        r = env.poll.run(job, &cancel);
        QVERIFY(!r.cancelled);
        QCOMPARE(r.newCalls, 1);  // the second; the first was known
        QCOMPARE(env.callers().size(), 2);
        QCOMPARE(env.server.seenCount(), 2);
        ImapMailbox box(env.account());
        // The message left unmarked by the first run is settled too, so nothing is offered to a
        // further run.
        QCOMPARE(box.waiting(), QList<qint64>());
    }

    // A workstation killed after storing a call and before marking its
    // message: the next run finds the message again and knows it.
    void aKillBetweenStoringAndMarkingMakesOneCall() {
        Env env;
        if (!env.server.start(true))
            QSKIP(qPrintable(env.server.whyNot()));
        env.server.deliver(plainMail(QStringLiteral("k1@x"), QStringLiteral("Killed")));
        // A separate process takes the mail, using the same database file and server login. It has
        // to be another process because it dies in the middle, and this test must survive to look
        // at what is left.
        test::Peer peer({QStringLiteral("intake-killed"), env.path("calls.hv9"),
                         QString::number(env.server.port()), env.server.user(),
                         env.server.password(), env.server.caFile()});
        QVERIFY(peer.process.waitForFinished(60000));
        // Makes sure the peer really was killed. Had it ended normally, it could have marked its
        // message, and the rest would prove nothing.
        QCOMPARE(peer.process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(env.callers(), QStringList{"Dana Dole"});
        QCOMPARE(env.server.seenCount(), 1);  // the fetch's own \Seen; still pending
        // Its hold on the intake blocks the others until it runs out.
        env.now = QDateTime::currentDateTime();
        QVERIFY(env.run(env.account()).locked);
        // One second past the length of a hold, so the dead peer's lock can be taken over without
        // waiting for it.
        env.now = env.now.addSecs(kIntakeLockSeconds + 1);
        const IntakeRun r = env.run(env.account());
        QVERIFY(!r.locked);
        // The message was still pending and is dealt with again, but its call is already there, so
        // no second one is made.
        QCOMPARE(r.newCalls, 0);
        QCOMPARE(env.callers(), QStringList{"Dana Dole"});
        // Marked taken now: a third run fetches nothing.
        ImapMailbox box(env.account());
        QCOMPARE(box.waiting(), QList<qint64>());
    }
};

// Needs no display, like the other intake tests.
QTEST_GUILESS_MAIN(TestMailIntakeImap)
#include "test_mail_intake_imap.moc"
