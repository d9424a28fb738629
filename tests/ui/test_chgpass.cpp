/*
 * Tests the password window against a call database that holds one account, BOB, and checks that
 * the main window's commands open one child window each. Most tests build a Window, which adds the
 * account, opens the password window and finds its controls by object name. They type or click,
 * then compare the message boxes recorded by the scripted window system, the focus and the
 * password stored in the database. A password window that has closed itself is deleted through a
 * posted event, so these tests deliver that event by hand before they look at the QPointer.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "TestEnv.h"
#include "TestPrograms.h"
#include "UsersFixture.h"
#include "app/MainForm.h"
#include "options/Settings.h"
#include "users/ChgPass.h"
#include "users/PasswordHash.h"
#include "widgets/ChildFrame.h"

using namespace hv;
using test::TestEnv;

namespace {

// The window of a logged-in user whose password is "SECRET".
struct Window : TestEnv {
    // The account and the user settings must be in place before the window is built, since it gets
    // only the context. The row is stored as "BOB" while the setting holds "bob", so every test
    // that reads or changes the password also relies on the name being matched in any letter case.
    explicit Window(const QString& fullName = QStringLiteral("Bob B")) {
        Database& db = test::openCallDatabase(*this);
        test::addAccount(db, QStringLiteral("BOB"), test::kHashOfSecret, fullName);
        ctx->settings[cell::CurrentUserName] = QStringLiteral("bob");
        ctx->settings[cell::CurrentUserFullName] = fullName;
        window = new ChgPass(*ctx);
        window->show();
        oldBox = box("txtOldPassword");
        newBox = box("txtNewPassword");
        confirmBox = box("txtConfirmNewPassword");
        ok = window->findChild<QPushButton*>(QStringLiteral("btnOK"));
        cancel = window->findChild<QPushButton*>(QStringLiteral("btnCancel"));
    }
    // A test may have made the window delete itself. The QPointer is then null, and deleting null
    // does nothing.
    ~Window() { delete window; }
    QLineEdit* box(const char* name) const {
        return window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QString label(const char* name) const {
        return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    void type(const QString& o, const QString& n, const QString& c) {
        oldBox->setText(o);
        newBox->setText(n);
        confirmBox->setText(c);
    }
    // Asks the window for its focus widget instead of asking the box whether it has focus, so the
    // answer doesn't depend on the window being active on the desktop. An empty box would pass the
    // selection part, as both strings are empty, so callers fill the boxes first.
    bool focusedAndSelected(QLineEdit* b) const {
        return window->focusWidget() == b && b->selectedText() == b->text();
    }
    QVariant stored() const { return test::storedPassword(ctx->db.calls, QStringLiteral("BOB")); }

    QPointer<ChgPass> window;
    QLineEdit* oldBox;
    QLineEdit* newBox;
    QLineEdit* confirmBox;
    QPushButton* ok;
    QPushButton* cancel;
};

}  // namespace

class TestChgPass : public QObject {
    Q_OBJECT

private slots:
    void controls() {
        // The name has 21 characters. The label is expected to show the first 20, up to the "s",
        // followed by three dots.
        Window w(QStringLiteral("Abcdefghij Klmnopqrst"));
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Change Password"));
        QCOMPARE(w.label("lblUsername"), QStringLiteral("BOB"));
        QCOMPARE(w.label("lblFullName"), QStringLiteral("Abcdefghij Klmnopqrs..."));
        for (QLineEdit* b : {w.oldBox, w.newBox, w.confirmBox})
            QCOMPARE(b->echoMode(), QLineEdit::Password);
        QCOMPARE(w.ok->text(), QStringLiteral("O&K"));
        QCOMPARE(w.cancel->text(), QStringLiteral("&Cancel"));
        QVERIFY(w.window->findChild<QLabel*>(QStringLiteral("Picture1")));
    }

    // Enter moves old -> new -> confirmation and then presses OK; each Enter is
    // consumed.
    void enterOrderChangesThePassword() {
        Window w;
        // The three entries differ from the stored and expected passwords in letter case: "secret"
        // for SECRET, "Lantern" confirmed by "LANTERN", then checked as "lantern". The test fails
        // if any of these comparisons becomes case sensitive.
        w.type(QStringLiteral("secret"), QStringLiteral("Lantern"), QStringLiteral("LANTERN"));
        QTest::keyClick(w.oldBox, Qt::Key_Return);
        QVERIFY(w.focusedAndSelected(w.newBox));
        QTest::keyClick(w.newBox, Qt::Key_Enter);
        QVERIFY(w.focusedAndSelected(w.confirmBox));
        // Nothing may be reported until the third Enter, which is the one that presses OK.
        QVERIFY(w.ws.boxes.isEmpty());
        QTest::keyClick(w.confirmBox, Qt::Key_Return);
        QCOMPARE(w.ws.titles(), QStringList{"Password Changed"});
        QVERIFY(CheckPassword(w.stored(), QStringLiteral("lantern")).passed);
        // No event loop runs inside a test function, so a deferred delete stays queued until it is
        // sent explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.window);
    }

    void failuresKeepTheWindowWithFocus() {
        Window w;
        // Each attempt has a single fault: here the new passwords agree and the old one is wrong,
        // below it is the other way round. That ties each message and focus change to one check.
        w.type(QStringLiteral("wrong"), QStringLiteral("a"), QStringLiteral("a"));
        w.ok->click();
        QVERIFY(w.focusedAndSelected(w.oldBox));
        QCOMPARE(w.oldBox->selectedText(), QStringLiteral("wrong"));

        w.type(QStringLiteral("secret"), QStringLiteral("one"), QStringLiteral("two"));
        w.ok->click();
        QVERIFY(w.focusedAndSelected(w.newBox));
        QCOMPARE(w.ws.prompts(), (QStringList{"Your old password doesn't match. Please Try Again",
                                              "Your new passwords don't match. Please Try Again"}));
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.stored(), QVariant(test::kHashOfSecret));
    }

    void accountDeletedElsewhereClosesWithoutChange() {
        Window w;
        QProcess peer;
        // A second process deletes the row, so the open window meets a change made through another
        // connection.
        peer.start(hv::test::dbpeerProgram(),
                   {QStringLiteral("deleteuser"), w.ctx->db.calls.path(), QStringLiteral("bob")});
        // Waiting for the peer to end makes sure the row is gone before OK is pressed.
        QVERIFY(peer.waitForFinished(60000));
        QCOMPARE(peer.exitCode(), 0);
        w.type(QStringLiteral("secret"), QStringLiteral("x"), QStringLiteral("x"));
        w.ok->click();
        QCOMPARE(w.ws.prompts(), QStringList{"Error Reading Users Database.  Contact your "
                                             "Administrator. (Err=3021)"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.window);
    }

    void escapeCancelsWithoutWriting() {
        Window w;
        w.type(QStringLiteral("secret"), QStringLiteral("x"), QStringLiteral("x"));
        // The key goes to a text box, so Escape has to work while the user is typing and not just
        // when the window itself has focus.
        QTest::keyClick(w.newBox, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.window);
        QVERIFY(w.ws.boxes.isEmpty());
        QCOMPARE(w.stored(), QVariant(test::kHashOfSecret));
    }

    // The main window's commands open one window each, in a fixed-size frame.
    void commandsOpenOneWindowEach() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        test::addAccount(db, QStringLiteral("BOB"), test::kHashOfSecret, QStringLiteral("Bob"));
        env.ctx->db.knowledgeBase = Database::create(env.path(QStringLiteral("kb.db")));
        for (const LayoutTable& t : knowledgeBaseLayout())
            env.ctx->db.knowledgeBase.createTable(t.table);
        env.ctx->settings.load(*env.store);
        // Set after the load, so that values read from the store cannot replace the user name.
        env.ctx->settings[cell::CurrentUserName] = QStringLiteral("bob");
        Navigator nav;
        QPointer<MainForm> form = MainForm::open(*env.ctx, nav);
        // Each command is sent twice; the second click must not add another window, so four clicks
        // leave two.
        for (const char* id : {"ID_ChangePassword", "ID_Options"}) {
            form->toolClick(QString::fromLatin1(id));
            form->toolClick(QString::fromLatin1(id));
        }
        const QList<QMdiSubWindow*> subs = form->mdiArea()->subWindowList();
        QCOMPARE(subs.size(), 2);
        // The list comes in creation order by default, so the first entry belongs to the first
        // command.
        QVERIFY(qobject_cast<ChgPass*>(screenOf(subs[0])));
        QVERIFY(qobject_cast<Settings*>(screenOf(subs[1])));
        for (QMdiSubWindow* sub : subs) {
            QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
            QCOMPARE(sub->minimumSize(), sub->maximumSize());
        }
        QVERIFY(env.ws.boxes.isEmpty());
        // The answer is queued before the close, because the question is asked and answered while
        // close() runs.
        env.ws.answer(Answer::Yes);  // the options dialog asks before it goes
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Does nothing if the close has already deleted the form; otherwise it must go here, while
        // env and nav still exist.
        delete form;
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestChgPass)
#include "test_chgpass.moc"
