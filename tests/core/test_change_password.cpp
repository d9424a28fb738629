/*
 * Checks a password change from the call to the stored value: the outcome returned, the box shown
 * and what the account row holds afterwards. LoggedIn builds a database with the account BOB and
 * the session settings of the logged-in user; the tests then read the row back or try a login. For
 * a vanished account, a helper process deletes the row behind the open handle, so the fixture must
 * exist before the deletion.
 */
#include <QProcess>
#include <QtTest>

#include "TestEnv.h"
#include "TestPrograms.h"
#include "UsersFixture.h"
#include "users/ChangePassword.h"
#include "users/Login.h"
#include "users/PasswordHash.h"

using namespace hv;
using test::TestEnv;

namespace {

const QString kAccountGone =
    QStringLiteral("Error Reading Users Database.  Contact your Administrator. (Err=3021)");

// Bob is logged in with his name typed in lower case.
struct LoggedIn : TestEnv {
    // A QVariant lets a test start from a hash or from clear text. The row says BOB and the
    // session bob, so a change succeeds only if the account is found without regard to letter
    // case.
    explicit LoggedIn(const QVariant& storedPassword) {
        Database& db = test::openCallDatabase(*this);
        id = test::addAccount(db, QStringLiteral("BOB"), storedPassword, QStringLiteral("Bob B"));
        ctx->settings[cell::CurrentUserName] = QStringLiteral("bob");
        ctx->settings[cell::CurrentUserFullName] = QStringLiteral("Bob B");
    }
    QVariant stored() const { return test::storedPassword(ctx->db.calls, QStringLiteral("BOB")); }
    qint64 id = 0;
};

// Another workstation deletes the account.
void deleteOnAnotherWorkstation(const QString& path, const QString& name) {
    // A separate process has its own connection to the database. The exit code counts only once
    // the process has ended, hence the wait first. A failed check returns from this helper alone:
    // the failure is recorded, but the calling test runs on.
    QProcess peer;
    peer.start(hv::test::dbpeerProgram(), {QStringLiteral("deleteuser"), path, name});
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitCode(), 0);
}

}  // namespace

class TestChangePassword : public QObject {
    Q_OBJECT

private slots:
    void shownNames() {
        QCOMPARE(changePasswordUserName(QStringLiteral("bob")), QStringLiteral("BOB"));
        // Ten letters, a blank and nine letters make 20, which is still shown whole. One more
        // letter gives 21, and the result is the first 20 followed by three dots.
        const QString twenty = QStringLiteral("Abcdefghij Klmnopqrs");
        QCOMPARE(twenty.size(), 20);
        QCOMPARE(changePasswordFullName(twenty), twenty);
        QCOMPARE(changePasswordFullName(twenty + u't'), twenty + QStringLiteral("..."));
        QCOMPARE(changePasswordFullName(QString()), QString());
    }

    void outcomes_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");

        const QVariant secret = test::kHashOfSecret;
        const int changed = int(PasswordChange::Changed);
        const QString done = QStringLiteral("Your Password was Changed Successfully.");
        QTest::newRow("old in another letter case") << secret << "sEcReT"
                                                    << "Lantern"
                                                    << "Lantern" << changed << done;
        QTest::newRow("confirmation differs only in case") << secret << "SECRET"
                                                           << "Lantern"
                                                           << "LANTERN" << changed << done;
        // The typed PW matches the stored pw without regard to case, and after the change the row
        // must hold a hash instead of clear text.
        QTest::newRow("clear text stored") << QVariant(QStringLiteral("pw")) << "PW"
                                           << "Lantern"
                                           << "lantern" << changed << done;
        // An empty new password is accepted; afterwards the empty text passes the check and secret
        // does not.
        QTest::newRow("empty new password") << secret << "secret"
                                            << ""
                                            << "" << changed << done;
        QTest::newRow("old wrong")
            << secret << "secrets"
            << "Lantern"
            << "Lantern" << int(PasswordChange::OldPasswordWrong)
            << QStringLiteral("Your old password doesn't match. Please Try Again");
        QTest::newRow("confirmation differs")
            << secret << "secret"
            << "Lantern"
            << "Lanterns" << int(PasswordChange::NewPasswordsDiffer)
            << QStringLiteral("Your new passwords don't match. Please Try Again");
    }
    void outcomes() {
        QFETCH(QVariant, stored);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        LoggedIn env(stored);

        QCOMPARE(int(changePassword(*env.ctx, oldPassword, newPassword, confirmation)), outcome);
        QCOMPARE(env.ws.prompts(), QStringList{message});
        if (outcome != int(PasswordChange::Changed)) {
            QCOMPARE(env.ws.boxes[0].kind, BoxKind::QuestionIcon);
            QCOMPARE(env.ws.titles(), QStringList{"Error"});
            QCOMPARE(env.stored(), stored);
            return;
        }
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::Plain);
        QCOMPARE(env.ws.titles(), QStringList{"Password Changed"});
        QVERIFY(isPasswordHash(env.stored().toString()));
        // Lower-casing Lantern to lantern shows that letter case is ignored for the new password
        // too. The next check can hold because no successful row uses the same word as old and new
        // password.
        QVERIFY(CheckPassword(env.stored(), newPassword.toLower()).passed);
        QVERIFY(!CheckPassword(env.stored(), oldPassword).passed);
        // The login state stays as it was.
        QCOMPARE(env.ctx->currentUserName(), QStringLiteral("bob"));
    }

    void nextLoginTakesOnlyTheNewPassword() {
        LoggedIn env(test::kHashOfSecret);
        QCOMPARE(changePassword(*env.ctx, "secret", "Lantern", "lantern"), PasswordChange::Changed);
        // Drops the box of the successful change, so the last comparison sees only the logins: one
        // prompt for the refused one, none for the accepted one.
        env.ws.clear();
        QCOMPARE(login(*env.ctx, "bob", "secret"), LoginOutcome::IncorrectPassword);
        QCOMPARE(login(*env.ctx, "Bob", "LANTERN"), LoginOutcome::User);
        QCOMPARE(env.ws.prompts(), QStringList{"Incorrect Password."});
    }

    // Deleted by another workstation after the login: reported as a missing
    // record, never as changed, and nothing is written.
    void accountDeletedMeanwhile() {
        LoggedIn env(test::kHashOfSecret);
        deleteOnAnotherWorkstation(env.ctx->db.calls.path(), QStringLiteral("bob"));
        // The old password is right and the new ones match, so only the missing row is left to
        // report.
        QCOMPARE(changePassword(*env.ctx, "secret", "Lantern", "Lantern"),
                 PasswordChange::AccountMissing);
        QCOMPARE(env.ws.prompts(), QStringList{kAccountGone});
        QCOMPARE(env.ws.titles(), QStringList{"Error"});
        QCOMPARE(env.ctx->db.calls.count(users::Table), 0);
    }

    // The write itself tells a vanished account apart, for the moment between
    // the check and the write.
    void writeToDeletedAccountWritesNothing() {
        LoggedIn env(test::kHashOfSecret);
        deleteOnAnotherWorkstation(env.ctx->db.calls.path(), QStringLiteral("BOB"));
        try {
            // env.id was taken before the deletion and now points to no row. The write has to
            // throw; a normal return reaches QFAIL.
            users::setPassword(env.ctx->db.calls, env.id, test::kHashOfEmpty);
            QFAIL("a write to a deleted account must fail");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::NoCurrentRecord);
        }
        QCOMPARE(env.ctx->db.calls.count(users::Table), 0);
    }
};

QTEST_GUILESS_MAIN(TestChangePassword)
#include "test_change_password.moc"
