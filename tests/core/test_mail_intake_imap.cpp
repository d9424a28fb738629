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
    IntakeRun run(const ImapAccount& a) {
        ImapMailbox box(a);
        return poll.run(
            calls(), box, defaults, [this] { return now; }, ctx->errors);
    }
    QString errlog() const {
        QFile f(ctx->errors.logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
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

    void startsAndTakesAMessage() {
        Env env;
        if (!env.server.start(true))
            QSKIP(qPrintable(env.server.whyNot()));
        env.server.deliver(plainMail(QStringLiteral("p1@x"), QStringLiteral("Printer")));
        const IntakeRun r = env.run(env.account());
        qDebug().noquote() << env.errlog() << env.server.log();
        QCOMPARE(r.newCalls, 1);
        QCOMPARE(env.server.seenCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMailIntakeImap)
#include "test_mail_intake_imap.moc"
