// The main window on a server database: new mail from another workstation
// shows the indicator at once, without waiting for the minute timer; a poll
// paused by the open mailbox stays paused.
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "CallDatabases.h"
#include "MailFixture.h"
#include "Peer.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "app/MainForm.h"

using namespace hv;

namespace {

const QString kSam = QStringLiteral("Sam Sender");

bool newMailFor(test::TestEnv& env, const QString& to) {
    const QString uri = env.ctx->db.calls.path();
    return test::Peer::runs({"add", uri, "Mail", "RecordID=1", "FromName=Rita Reader",
                             "ToName=" + to, "SentDate=2026-12-16 14:30:00", "NewMail=1"});
}

}  // namespace

class TestMailNotify : public QObject {
    Q_OBJECT

private slots:
    void serverMailShowsTheIndicatorAtOnce() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("mailnotify"));
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        ctx.settings.load(*env.store);
        ctx.db.calls = test::createLayoutDatabase(uri, false);
        ctx.db.knowledgeBase = test::createLayoutDatabase(env.path("kb.mdb"), true);
        ctx.settings[cell::CurrentUserName] = QStringLiteral("SAM");
        ctx.settings[cell::CurrentUserFullName] = kSam;
        ctx.settings[cell::CheckMailTime] = QStringLiteral("60");
        ctx.settings[cell::MailNotification] = QStringLiteral("0");
        test::addMailAccount(ctx.db.calls, QStringLiteral("SAM"), kSam,
                             QStringLiteral("sam@desk.test"));
        QPointer<MainForm> form = MainForm::open(ctx, {});
        QVERIFY(form->mailIndicator()->isHidden());

        // Someone else's mail is no news for this user.
        QVERIFY(newMailFor(env, QStringLiteral("Rita Reader")));
        QTest::qWait(300);
        QVERIFY(form->mailIndicator()->isHidden());

        // Paused (the mailbox is open): the announcement waits for the poll.
        form->mailCheck()->stop();
        QVERIFY(newMailFor(env, kSam));
        QTest::qWait(300);
        QVERIFY(form->mailIndicator()->isHidden());
        form->mailCheck()->start();

        QVERIFY(newMailFor(env, kSam));
        QTRY_VERIFY(!form->mailIndicator()->isHidden());
        QCOMPARE(env.ws.prompts(), QStringList{"You have new mail."});
        // Both of this user's are announced, Rita's stays new.
        QCOMPARE(ctx.db.calls.count(QStringLiteral("Mail"), {QStringLiteral("NewMail <> 0")}), 1);
        form->unload();
        delete form;
    }
};

QTEST_MAIN(TestMailNotify)
#include "test_mail_notify.moc"
