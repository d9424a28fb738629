/*
 * Drives the login window through its own text boxes and buttons and checks where each login
 * leads. LoginScreen gives the window hooks that only append a name to a list, so a test reads the
 * destination from that list while no other window opens. A test makes its TestEnv first, because
 * the screen works on that environment's context, and queues an answer before the action that asks
 * for it. Afterwards it compares the recorded prompts, the list, the focus and the context.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "RoleServer.h"
#include "TestEnv.h"
#include "UsersFixture.h"
#include "data/ServerRoles.h"
#include "users/UserAdministration.h"
#include "users/Username.h"

using namespace hv;
using test::TestEnv;

namespace {

// The login window with recording hooks.
struct LoginScreen {
    explicit LoginScreen(TestEnv& env) {
        // A known text in every setting: tests that expect no user to be recorded read this same
        // text back as the current user name.
        env.ctx->settings.fill(QStringLiteral("<empty>"));
        Navigator nav;
        // The hooks capture this, so a LoginScreen has to stay where it was built; a moved one
        // would leave them writing to the old object.
        nav.showMainWindow = [this] { shown << QStringLiteral("MainForm"); };
        nav.showAdministration = [this] { shown << QStringLiteral("Admin"); };
        nav.showLogin = [this] { shown << QStringLiteral("Username"); };
        window = std::make_unique<Username>(*env.ctx, nav);
        window->show();
        // The boxes and buttons are found by object name, and findChild() gives null for a name
        // that is missing; controls() checks for that.
        name = window->findChild<QLineEdit*>(QStringLiteral("txtUsername"));
        password = window->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        ok = window->findChild<QPushButton*>(QStringLiteral("btnOK"));
        exit = window->findChild<QPushButton*>(QStringLiteral("btnExit"));
    }
    void type(const QString& n, const QString& p) {
        name->setText(n);
        password->setText(p);
    }
    // Asks the window for its focus widget, not the application, so the window need not be the
    // active one. An empty box passes on focus alone, since both texts are then empty.
    bool focusedAndSelected(QLineEdit* box) const {
        return window->focusWidget() == box && box->selectedText() == box->text();
    }

    // Declared before window and so destroyed after it: the list the hooks write to outlives the
    // window that holds them.
    QStringList shown;
    std::unique_ptr<Username> window;
    // This and the three pointers below are children of the window, which deletes them.
    QLineEdit* name;
    QLineEdit* password;
    QPushButton* ok;
    QPushButton* exit;
};

}  // namespace

class TestUsername : public QObject {
    Q_OBJECT

private slots:
    void controls() {
        TestEnv env;
        LoginScreen s(env);
        // A failed QVERIFY returns from the test, so the lines below never follow a null pointer.
        QVERIFY(s.name && s.password && s.ok && s.exit);
        QCOMPARE(s.ok->text(), QStringLiteral("O&K"));
        QCOMPARE(s.exit->text(), QStringLiteral("E&xit"));
        QCOMPARE(s.password->echoMode(), QLineEdit::Password);
        QVERIFY(s.window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!s.ok->isDefault() && !s.exit->isDefault());
    }

    // Enter in the name moves on; Enter in the password presses OK. Both are consumed.
    void enterKeys() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        test::addAccount(db, QStringLiteral("BOB"), QStringLiteral("pw"), "Bob");
        LoginScreen s(env);
        s.type(QStringLiteral("bob"), QStringLiteral("pw"));
        // Return is tried in the name and the keypad's Enter in the password, so both key codes
        // are covered.
        QTest::keyClick(s.name, Qt::Key_Return);
        QVERIFY(s.focusedAndSelected(s.password));
        QVERIFY(s.shown.isEmpty());
        QCOMPARE(s.name->text(), QStringLiteral("bob"));

        QTest::keyClick(s.password, Qt::Key_Enter);
        QCOMPARE(s.shown, QStringList{"MainForm"});
        QVERIFY(!s.window->isVisible());
        // The account is stored as BOB but the name is kept as it was typed.
        QCOMPARE(env.ctx->currentUserName(), QStringLiteral("bob"));
        QCOMPARE(env.ctx->currentUserFullName(), QStringLiteral("Bob"));
    }

    void administrationOpensAdminOnly() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        test::addAccount(db, QStringLiteral("KORBAN"), QStringLiteral("molten"), "K");
        LoginScreen s(env);
        // Typed in another letter case than the stored account, and still accepted.
        s.type(QStringLiteral("Korban"), QStringLiteral("Molten"));
        s.ok->click();
        QCOMPARE(s.shown, QStringList{"Admin"});
        QVERIFY(!s.window->isVisible());
        // The administration login records no current user, so the filler text is still there.
        QCOMPARE(env.ctx->currentUserName(), QStringLiteral("<empty>"));
    }

    void failuresKeepWindowWithFocus() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        test::addAccount(db, QStringLiteral("BOB"), QStringLiteral("pw"), "Bob");
        LoginScreen s(env);

        s.type(QStringLiteral("bobby"), QStringLiteral("pw"));
        s.ok->click();
        QCOMPARE(env.ws.prompts(), QStringList{"Invalid Username."});
        QVERIFY(s.focusedAndSelected(s.name));

        s.type(QStringLiteral("bob"), QStringLiteral("wrong"));
        s.ok->click();
        // Prompts accumulate over the test, so the second failure is the last entry.
        QCOMPARE(env.ws.prompts().last(), QStringLiteral("Incorrect Password."));
        QVERIFY(s.focusedAndSelected(s.password));
        // Shows that the wrong password stays in the box; the check above would also pass on a
        // cleared one.
        QCOMPARE(s.password->selectedText(), QStringLiteral("wrong"));
        QVERIFY(s.window->isVisible());
        QVERIFY(s.shown.isEmpty());
        QCOMPARE(env.ctx->currentUserName(), QStringLiteral("<empty>"));
    }

    // On a server the window logs in as the person's role: the server's
    // refusal keeps the window as a wrong password does on files.
    void serverRoles() {
        test::RoleServer server;
        // An administration role of its own: roles are the whole cluster's.
        HV_ROLE_SERVER(server, QStringLiteral("SCREENADMIN"), QStringLiteral("Admin Pass"));
        // Declared after the server, so the context is destroyed while the server object still
        // exists.
        TestEnv env;
        LoginScreen s(env);
        // Set only after the LoginScreen exists, because its constructor overwrites every setting.
        env.ctx->settings[cell::HelvaraDatabase] = server.callsUri();
        env.ctx->settings[cell::KnowledgeBaseDatabase] = server.kbUri();

        s.type(QStringLiteral("screenadmin"), QStringLiteral("admin pass"));
        s.ok->click();
        QCOMPARE(s.shown, QStringList{"Admin"});
        // The process id keeps runs that share a cluster apart: process 4711 would add SCREEN4711.
        const QString name = QStringLiteral("SCREEN%1").arg(QCoreApplication::applicationPid());
        NewAccount a;
        a.name = name;
        a.password = QStringLiteral("pw");
        a.fullName = QStringLiteral("On Screen");
        env.ws.answer(Answer::Yes);  // no mail settings
        QVERIFY(admin::addUser(*env.ctx, a).added);

        // Forget the administration login and the question asked by addUser(), so that the
        // comparisons below see only the new attempts.
        s.shown.clear();
        env.ws.clear();
        // A successful login hides the window, so it is reset and shown again for the next person.
        s.window->prepareForAnotherLogin();
        s.window->show();
        s.type(name, QStringLiteral("wrong"));
        s.ok->click();
        QCOMPARE(env.ws.prompts(), QStringList{"Incorrect Password."});
        QVERIFY(s.focusedAndSelected(s.password));
        QVERIFY(s.shown.isEmpty());

        // Name and password both differ in case from the account, yet the connection ends up under
        // the role's upper-case name.
        s.type(name.toLower(), QStringLiteral("PW"));
        s.ok->click();
        QCOMPARE(s.shown, QStringList{"MainForm"});
        QCOMPARE(roles::currentRole(env.ctx->db.calls), name);
    }

    void escapeAsksBeforeExit_data() {
        QTest::addColumn<bool>("inPassword");
        QTest::addColumn<int>("answer");
        QTest::newRow("name, No") << false << int(Answer::No);
        // Closing the question without an answer counts as No.
        QTest::newRow("password, closed") << true << int(Answer::Closed);
        QTest::newRow("password, Yes") << true << int(Answer::Yes);
    }
    void escapeAsksBeforeExit() {
        QFETCH(bool, inPassword);
        QFETCH(int, answer);
        TestEnv env;
        LoginScreen s(env);
        s.type(QStringLiteral("someone"), QStringLiteral("pw"));
        // Queued before the key press, since the question is asked while the key is being handled.
        env.ws.answer(Answer(answer));
        QTest::keyClick(inPassword ? s.password : s.name, Qt::Key_Escape);

        QCOMPARE(env.ws.prompts(), QStringList{"Are you sure?"});
        QCOMPARE(env.ws.titles(), QStringList{"Exit"});
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::YesNo);
        const bool yes = Answer(answer) == Answer::Yes;
        QCOMPARE(env.ctx->ended, yes);
        if (!yes) {
            QCOMPARE(s.name->text(), QStringLiteral("someone"));
            // After a refusal the focus is in the name, even when Escape was pressed in the
            // password.
            QVERIFY(s.focusedAndSelected(s.name));
        }
        QVERIFY(s.shown.isEmpty());
    }

    // Closed by the window manager, the login asks as Exit does.
    void closedFromOutside() {
        TestEnv env;
        LoginScreen s(env);
        env.ws.answer(Answer::No);
        // close() returns false when the window refuses the close event, which is what No leads
        // to.
        QVERIFY(!s.window->close());
        QVERIFY(s.window->isVisible());
        QCOMPARE(env.ws.prompts(), QStringList{"Are you sure?"});
        env.ws.answer(Answer::Yes);
        s.window->close();
        QVERIFY(env.ctx->ended);
    }

    // What Log Off finds: an empty password box and the name selected.
    void anotherLogin() {
        TestEnv env;
        LoginScreen s(env);
        s.type(QStringLiteral("bob"), QStringLiteral("pw"));
        s.window->prepareForAnotherLogin();
        QCOMPARE(s.password->text(), QString());
        QVERIFY(s.focusedAndSelected(s.name));
        QCOMPARE(s.name->text(), QStringLiteral("bob"));
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
QTEST_MAIN(TestUsername)
#include "test_username.moc"
