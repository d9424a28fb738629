/*
 * Runs the escalation screen, the internal mailbox and the mail poll inside a real main window.
 * init() builds databases, two mail accounts, one call and the window for each test, and cleanup()
 * takes them down in reverse. A test puts its request in ctx().escalation, has the form's hook
 * open the screen, chooses user and type and clicks cmdSend. Internal escalations become rows of
 * the Mail table, while internet mail goes to a local SMTP sink or to a listener that never
 * answers. Results are read from the call's row, the Mail table and the message boxes recorded in
 * env->ws.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "MailFixture.h"
#include "SmtpSink.h"
#include "TestEnv.h"
#include "app/MainForm.h"
#include "base/CommandIds.h"
#include "calls/AddRec.h"
#include "mail/Escalate.h"
#include "mail/Escalation.h"
#include "mail/IntEsc.h"
#include "mail/SmtpSend.h"
#include "widgets/ChildFrame.h"

using namespace hv;

namespace {

const QString kSam = QStringLiteral("Sam Sender");
const QString kRita = QStringLiteral("Rita Recipient");

// Looks up a control by object name. It aborts the run on a missing name, so callers can use the
// result without a null check.
template <class W>
W* child(QWidget* screen, const char* name) {
    W* w = screen->findChild<W*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// A loopback port whose listener takes connections and never says a word.
struct SilentServer {
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Below 32768: the account keeps its port in a 16-bit column.
        for (int attempt = 0; fd >= 0 && attempt < 200 && port == 0; ++attempt) {
            // bounded(12767) yields 0 to 12766, so the ports tried run from 20000 to 32766.
            const int tried = 20000 + QRandomGenerator::global()->bounded(12767);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(quint16(tried));
            // A port already in use just makes bind fail; the socket stays unbound and the next
            // round tries another number.
            if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                port = tried;
        }
        // Also catches a socket that could not be created, because the loop is then skipped and
        // port stays 0. After the constructor both fd and port are therefore valid. Nothing calls
        // accept: the kernel completes connections from the backlog.
        if (port == 0 || ::listen(fd, 4) != 0)
            qFatal("no listener");
    }
    ~SilentServer() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

void choose(QWidget* screen, const char* list, const QString& entry) {
    auto* c = child<QComboBox>(screen, list);
    // findText gives -1 for an unknown entry, which clears the choice without any error, so a
    // misspelt name shows up later as a refused send.
    c->setCurrentIndex(c->findText(entry));
}

}  // namespace

class TestMailScreens : public QObject {
    Q_OBJECT

private:
    // Must outlive the form, which works on its context; cleanup() keeps that order.
    std::unique_ptr<test::TestEnv> env;
    // Becomes null by itself if the window is deleted during a test, which cleanup() checks before
    // touching it.
    QPointer<MainForm> form;
    qint64 call = 0;

    AppContext& ctx() { return *env->ctx; }
    Database& db() { return env->ctx->db.calls; }

    // Returns the first open screen of the wanted type in the MDI area, or null. Tests use the
    // null result to see that a screen has closed.
    template <class S>
    S* openScreen() {
        for (QMdiSubWindow* sub : form->mdiArea()->subWindowList())
            if (auto* s = qobject_cast<S*>(screenOf(sub)))
                return s;
        return nullptr;
    }

    Escalate* openEscalation() {
        // Has to be filled in before the hook runs, since the hook takes no arguments and the
        // screen shows what it finds here.
        ctx().escalation = {QString::number(call), QStringLiteral("Carl Caller"),
                            QStringLiteral("Printer jams"), QStringLiteral("Was escalated"),
                            QStringLiteral("Dec 1, 2026 9:05 AM")};
        form->hooks().showEscalation();
        return openScreen<Escalate>();
    }

    // Reads the row from the database on each call, so a test sees what has been stored by then.
    // It covers the call added by init(), not others a test adds.
    Record callRow() {
        return db().first(Select{
            QStringLiteral("Helvara"), Where{QStringLiteral("RecordID = ?"), {call}}, {}, {}});
    }

    void useMailServer(int port) {
        db().update(users::Table, Where{QStringLiteral("UserName = ?"), {QStringLiteral("SAM")}},
                    Record{{users::col::SMTPPort, port}});
    }

    // Searches all recorded boxes instead of the last one, so it still finds the prompt if another
    // box has followed.
    bool boxShown(const QString& prompt) const {
        for (const auto& b : env->ws.boxes)
            if (b.prompt == prompt)
                return true;
        return false;
    }

private slots:
    void init() {
        env = std::make_unique<test::TestEnv>();
        test::openCallDatabase(*env);
        ctx().db.knowledgeBase = Database::create(env->path(QStringLiteral("kb.db")));
        ctx().db.knowledgeBase.createTable(callTableDef(true));
        ctx().settings.load(*env->store);
        // Set after load(), which could otherwise replace them, and before the main window opens.
        ctx().settings[cell::CurrentUserName] = QStringLiteral("SAM");
        ctx().settings[cell::CurrentUserFullName] = kSam;
        // Port 25 is a filler; tests that send internet mail set their own port with
        // useMailServer.
        test::addMailAccount(db(), QStringLiteral("SAM"), kSam, QStringLiteral("sam@desk.test"),
                             QStringLiteral("127.0.0.1"), 25);
        test::addMailAccount(db(), QStringLiteral("RITA"), kRita, QStringLiteral("rita@desk.test"));
        call = test::addCall(db());
        form = MainForm::open(ctx(), {});
    }
    void cleanup() {
        if (form) {
            // Unload comes before delete, and both before the environment goes, because the form
            // uses its databases and settings until then.
            form->unload();
            delete form;
        }
        env.reset();
    }

    void escalationScreenShowsTheRequest() {
        Escalate* s = openEscalation();
        QVERIFY(s);
        QCOMPARE(windowFrame(s)->windowTitle(), QStringLiteral("Call Escalation"));
        QCOMPARE(child<QLabel>(s, "lblCallID")->text(), QString::number(call));
        QCOMPARE(child<QLabel>(s, "lblCaller")->text(), QStringLiteral("Carl Caller"));
        QCOMPARE(child<QLabel>(s, "lblProblem")->text(), QStringLiteral("Printer jams"));
        QCOMPARE(child<QLabel>(s, "lblDate")->text(), QStringLiteral("Dec 1, 2026 9:05 AM"));
        QCOMPARE(child<QPlainTextEdit>(s, "txtNotes")->toPlainText(),
                 QStringLiteral("Was escalated"));
        auto* users = child<QComboBox>(s, "cboUsers");
        auto* types = child<QComboBox>(s, "cboTypes");
        QCOMPARE(users->count(), 2);
        QCOMPARE(users->itemText(0), kSam);
        QCOMPARE(users->itemText(1), kRita);
        QCOMPARE(types->itemText(0), QStringLiteral("Internet Mail"));
        QCOMPARE(types->itemText(1), QStringLiteral("Internal Escalation"));
        // Nothing is preselected, so the user has to choose both type and recipient.
        QCOMPARE(types->currentIndex(), -1);
        QCOMPARE(users->currentIndex(), -1);
        QVERIFY(!users->isEditable());

        // No type: refused, the focus goes to the type list.
        QTest::mouseClick(child<QPushButton>(s, "cmdSend"), Qt::LeftButton);
        QCOMPARE(env->ws.boxes.last().title, QStringLiteral("Escalation Type"));
        QCOMPARE(s->focusWidget(), types);
        QCOMPARE(db().count(QStringLiteral("Mail")), 0);

        // The new-call screen escalates through the same screen.
        form->toolClick(QString::fromLatin1(cmd::NewCall));
        AddRec* addRec = openScreen<AddRec>();
        // Checks that the callback is set, without calling it.
        QVERIFY(addRec && addRec->showEscalation);
    }

    void internalEscalationThroughTheScreen() {
        Escalate* s = openEscalation();
        choose(s, "cboUsers", kRita);
        choose(s, "cboTypes", QStringLiteral("Internal Escalation"));
        QTest::mouseClick(child<QPushButton>(s, "cmdSend"), Qt::LeftButton);
        QCOMPARE(env->ws.boxes.last().prompt,
                 QStringLiteral("Escalation Call Sent via Internal Escalation"));
        QCOMPARE(env->ws.boxes.last().title, QStringLiteral("Call Escalation"));
        QCOMPARE(db().count(QStringLiteral("Mail")), 1);
        // The stored note starts with a blank that the request does not have.
        QCOMPARE(callRow().text("EscalationNote"), QStringLiteral(" Was escalated"));
        // The screen closes itself some time after the click, so this waits for it.
        QTRY_VERIFY(!openScreen<Escalate>());
    }

    void internetMailFailsThenSucceeds() {
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        QVERIFY(sink.start());
        // The sink is started just to obtain a port and then stopped, so the first attempt finds
        // nobody listening there. The port is read before stop() and used again for the restart.
        const int port = sink.port();
        sink.stop();
        useMailServer(port);
        mail::setClearTextMailAllowed(ctx().store, true);  // the sink offers no STARTTLS

        Escalate* s = openEscalation();
        choose(s, "cboUsers", kRita);
        choose(s, "cboTypes", QStringLiteral("Internet Mail"));
        auto* send = child<QPushButton>(s, "cmdSend");
        QTest::mouseClick(send, Qt::LeftButton);
        QVERIFY(!send->isEnabled());  // the exchange runs; the window does not wait
        // The button is enabled again when the exchange ends, so this doubles as the wait for the
        // result.
        QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), 60000);
        QCOMPARE(env->ws.boxes.last().title, QStringLiteral("Send Mail"));
        QCOMPARE(env->ws.boxes.last().prompt,
                 QStringLiteral("There was a problem send the message. Your internet connection "
                                "could be temporarily down.  Please try again."));
        // A failed send must leave the call unmarked, or it would count as escalated.
        QVERIFY(callRow().isNull("EscalationBy"));
        // Busy goes on once and off once; a failure must not leave the window busy.
        QCOMPARE(env->ws.busyStates, (QList<bool>{true, false}));

        // Started again, the same screen sends; the bar shows the whole message.
        QVERIFY(sink.start(port));
        // The screen closes itself after the send, so the bar is read while
        // the box is shown.
        int progressAtEnd = -1;
        int barMaximum = 0;
        // Guarded, because the screen and its bar may be gone when a box appears.
        QPointer<QProgressBar> bar = child<QProgressBar>(s, "ProgressBar1");
        env->ws.onBox = [&](const ScriptedWindowSystem::Box&) {
            if (!bar)
                return;
            // 1 stands for a full bar and 0 for one short of its end; -1 remains if no box was
            // shown at all.
            progressAtEnd = bar->value() == bar->maximum() ? 1 : 0;
            barMaximum = bar->maximum();
        };
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(boxShown(QStringLiteral("Escalation Call Sent via Internet Mail")),
                                 60000);
        // The handler refers to local variables of this test, so it is removed before they go out
        // of scope.
        env->ws.onBox = nullptr;
        QCOMPARE(progressAtEnd, 1);
        // A bar counting percent would stop at 100, so a larger maximum shows that it measures the
        // message itself.
        QVERIFY(barMaximum > 100);
        QCOMPARE(sink.messages().size(), 1);
        // The call number is padded with zeros to five digits: call 1 gives "Helvara Escalation -
        // Call 00001".
        QCOMPARE(sink.messages()[0].header("Subject"),
                 QStringLiteral("Helvara Escalation - Call %1")
                     .arg(call, 5, 10, QLatin1Char('0'))
                     .toLatin1());
        const Record row = callRow();
        QCOMPARE(row.text("EscalationType"), QStringLiteral("Internet Mail"));
        QCOMPARE(row.text("EscalationTo"), kRita);
        // Internet mail leaves no row in the internal Mail table.
        QCOMPARE(db().count(QStringLiteral("Mail")), 0);
        QTRY_VERIFY(!openScreen<Escalate>());
    }

    void refusedRecipientShowsTheServersReply() {
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        sink.refuseRecipients(QStringLiteral("rita@"));
        QVERIFY(sink.start());
        useMailServer(sink.port());
        mail::setClearTextMailAllowed(ctx().store, true);
        Escalate* s = openEscalation();
        choose(s, "cboUsers", kRita);
        choose(s, "cboTypes", QStringLiteral("Internet Mail"));
        auto* send = child<QPushButton>(s, "cmdSend");
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), 60000);

        // Not "try again": the error box with the server's reply, and the log.
        QCOMPARE(env->ws.boxes.size(), 1);
        const auto box = env->ws.boxes[0];
        QCOMPARE(box.title, QStringLiteral("Error Message"));
        QCOMPARE(box.kind, BoxKind::Warning);
        QVERIFY2(box.prompt.contains(
                     QStringLiteral("550 5.1.1 <rita@desk.test>: Recipient address rejected")),
                 qPrintable(box.prompt));
        // The prompt ends with the place of the error and the server's reply code, 550, in
        // brackets.
        QVERIFY2(box.prompt.endsWith(QStringLiteral("Escalate.cmdSend_Click (550) &11")),
                 qPrintable(box.prompt));
        QFile log(ctx().errors.logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Recipient address rejected"));
        QVERIFY(callRow().isNull("EscalationBy"));
        // The same screen stays open after the refusal, so another recipient or type can be
        // chosen.
        QCOMPARE(openScreen<Escalate>(), s);
    }

    void escalationAskedForDuringASendWaitsItsTurn() {
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        QVERIFY(sink.start());
        useMailServer(sink.port());
        mail::setClearTextMailAllowed(ctx().store, true);
        const qint64 second = test::addCall(db(), QStringLiteral("Olga Other"));
        QPointer<Escalate> s = openEscalation();
        choose(s, "cboUsers", kRita);
        choose(s, "cboTypes", QStringLiteral("Internet Mail"));
        QTest::mouseClick(child<QPushButton>(s, "cmdSend"), Qt::LeftButton);
        // Before the mail is done, another call is saved and escalated.
        QVERIFY(s->sending());
        // Overwrites the shared request while the first mail is under way. The send must therefore
        // not depend on this object any more, which the checks on the first call's label and row
        // confirm.
        ctx().escalation = {QString::number(second), QStringLiteral("Olga Other"),
                            QStringLiteral("Screen dark"), QString(),
                            QStringLiteral("Dec 2, 2026 10:00 AM")};
        form->hooks().showEscalation();
        // A second request does not open a second screen; it is kept by the one that is sending.
        QCOMPARE(openScreen<Escalate>(), s.data());
        QCOMPARE(child<QLabel>(s, "lblCallID")->text(), QString::number(call));
        auto* waiting = child<QLabel>(s, "lblWaiting");
        QVERIFY(waiting->text().endsWith(QStringLiteral("call %1").arg(second)));

        // The first mail goes; the screen stays for the second call.
        QTRY_VERIFY_WITH_TIMEOUT(boxShown(QStringLiteral("Escalation Call Sent via Internet Mail")),
                                 60000);
        // The pointer is tested first because a screen that closed instead of moving on would have
        // left it null.
        QTRY_VERIFY(s && child<QLabel>(s, "lblCallID")->text() == QString::number(second));
        QCOMPARE(child<QLabel>(s, "lblCaller")->text(), QStringLiteral("Olga Other"));
        // The type chosen for the first call is not carried over, so both lists are set again
        // below.
        QCOMPARE(child<QComboBox>(s, "cboTypes")->currentIndex(), -1);
        QVERIFY(waiting->text().isEmpty());
        QCOMPARE(callRow().text("EscalationType"), QStringLiteral("Internet Mail"));

        choose(s, "cboUsers", kRita);
        choose(s, "cboTypes", QStringLiteral("Internal Escalation"));
        QTest::mouseClick(child<QPushButton>(s, "cmdSend"), Qt::LeftButton);
        // Read directly, as callRow() looks at the first call. No waiting is needed: an internal
        // escalation is already stored when the click returns.
        const Record row = db().first(Select{
            QStringLiteral("Helvara"), Where{QStringLiteral("RecordID = ?"), {second}}, {}, {}});
        QCOMPARE(row.text("EscalationType"), QStringLiteral("Internal Escalation"));
        QTRY_VERIFY(!openScreen<Escalate>());
    }

    void closingWithAWaitingEscalationAsks() {
        SilentServer silent;
        useMailServer(silent.port);
        Escalate* s = openEscalation();
        choose(s, "cboUsers", kRita);
        choose(s, "cboTypes", QStringLiteral("Internet Mail"));
        QTest::mouseClick(child<QPushButton>(s, "cmdSend"), Qt::LeftButton);
        // Changing the number is enough to make this a different request; "99" is then looked for
        // in the question.
        ctx().escalation.callNumber = QStringLiteral("99");
        form->hooks().showEscalation();
        // Answers are queued ahead of close(), because the question is asked and answered inside
        // that call.
        env->ws.answer(Answer::No);
        windowFrame(s)->close();
        QCOMPARE(env->ws.boxes.size(), 1);
        QCOMPARE(env->ws.boxes[0].kind, BoxKind::YesNo);
        QVERIFY(env->ws.boxes[0].prompt.contains(QStringLiteral("99")));
        QVERIFY(s->sending());  // refused: the mail goes on
        QCOMPARE(openScreen<Escalate>(), s);
        env->ws.answer(Answer::Yes);
        // Closing may delete the screen, so from here it is watched through a guarded pointer.
        QPointer<Escalate> screen(s);
        windowFrame(s)->close();
        QTRY_VERIFY(!openScreen<Escalate>());
        // Either outcome will do: the screen is gone, or it remains for the moment with its send
        // stopped.
        QVERIFY(!screen || !screen->sending());
        QVERIFY(callRow().isNull("EscalationBy"));
    }

    void closingDuringASendNeitherHangsNorWrites() {
        // A server that takes the connection and never answers.
        SilentServer silent;
        useMailServer(silent.port);
        Escalate* s = openEscalation();
        choose(s, "cboUsers", kRita);
        choose(s, "cboTypes", QStringLiteral("Internet Mail"));
        QTest::mouseClick(child<QPushButton>(s, "cmdSend"), Qt::LeftButton);
        QVERIFY(s->sending());
        QTest::qWait(200);  // let the exchange get going
        QPointer<Escalate> screen(s);
        form->close();  // the program ends: the main window unloads
        // Checked straight after close() with no retry, so the send has to be stopped by the time
        // close() returns.
        QVERIFY(!screen || !screen->sending());
        QVERIFY(callRow().isNull("EscalationBy"));
        // Nothing was waiting behind this send, so unlike the test above there is no question.
        QVERIFY(env->ws.boxes.isEmpty());
        // A cancelled send must also take back the busy state.
        QCOMPARE(env->ws.busyStates, (QList<bool>{true, false}));
    }

    void mailboxListsAndDeletesOnClose() {
        test::addMessage(db(), kSam, call);
        test::addMessage(db(), kRita, call);
        test::addMessage(db(), kSam, 5, false, kRita);
        // Shown by hand so that its hiding after the mailbox closes can be noticed.
        form->mailIndicator()->show();
        form->statusBarPanelClick(2);
        IntEsc* box = openScreen<IntEsc>();
        QVERIFY(box);
        QCOMPARE(windowFrame(box)->windowTitle(), QStringLiteral("Helvara Internal Escalation"));
        // Polling pauses while the mailbox is open and resumes once it closes.
        QVERIFY(!form->mailCheck()->isActive());
        const QAbstractItemModel* list = child<QTreeView>(box, "MailList")->model();
        // Two of the three messages are addressed to Sam; Rita's is left out.
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Call ID"));
        // The call number is shown as a blank followed by seven digits, so 5 becomes " 0000005".
        QCOMPARE(list->index(1, 1).data().toString(), QStringLiteral(" 0000005"));
        QCOMPARE(list->index(1, 0).data().toString(), kRita);
        QCOMPARE(child<QLabel>(box, "lblCounter")->text(), QStringLiteral("2"));

        // Arrives while the mailbox is open: not listed, not deleted.
        const qint64 later = test::addMessage(db(), kSam, call);
        // The button deletes the messages that were listed, unlike the window's close box in the
        // next test.
        QTest::mouseClick(child<QPushButton>(box, "btnClose"), Qt::LeftButton);
        QTRY_VERIFY(!openScreen<IntEsc>());
        QVERIFY(form->mailIndicator()->isHidden());
        QVERIFY(form->mailCheck()->isActive());
        const QList<Record> left = db().select(Select{QStringLiteral("Mail"), {}, {}, {}});
        // What remains is Rita's message and the late one, so deletion goes by the listed messages
        // and not by everything addressed to Sam.
        QCOMPARE(left.size(), 2);
        QCOMPARE(left[0].text("ToName"), kRita);
        QCOMPARE(left[1].value("MailID").toLongLong(), later);
    }

    void mailboxCloseBoxKeepsMessages() {
        test::addMessage(db(), kSam, call);
        form->mailIndicator()->show();
        form->toolClick(QString::fromLatin1(cmd::HelvaraMail));
        IntEsc* box = openScreen<IntEsc>();
        QVERIFY(box);
        // Closes the frame instead of clicking btnClose: the message stays and the indicator with
        // it, but polling still resumes.
        windowFrame(box)->close();
        QTRY_VERIFY(!openScreen<IntEsc>());
        QCOMPARE(db().count(QStringLiteral("Mail")), 1);
        QVERIFY(!form->mailIndicator()->isHidden());
        QVERIFY(form->mailCheck()->isActive());
    }

    void pollShowsTheIndicator() {
        ctx().settings[cell::CheckMailTime] = QStringLiteral("1");
        ctx().settings[cell::MailNotification] = QStringLiteral("0");
        // Makes sure the indicator is hidden to begin with, so that its appearance below is the
        // poll's doing.
        QVERIFY(form->mailIndicator()->isHidden());
        test::addMessage(db(), kSam, call);
        // One millisecond in place of the real interval, so the test does not have to sit through
        // it.
        form->mailCheck()->setInterval(1);
        QTRY_VERIFY(!form->mailIndicator()->isHidden());
        QVERIFY(boxShown(QStringLiteral("You have new mail.")));
    }
};

QTEST_MAIN(TestMailScreens)
#include "test_mail_screens.moc"
