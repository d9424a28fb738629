/*
 * Checks who may log in, what a login stores and what the user sees when it fails. The
 * administration password is tested first, and if it does not match, the name is looked up among
 * the accounts in Users. Each test has its own TestEnv with settings, call database and recorded
 * message boxes; openCallDatabase must run before login, except where its absence is the case
 * under test. A second workstation is played by a separate process that shares only the call
 * database, which shows whether a password lives there or in local settings.
 */
#include <QFile>
#include <QtTest>

#include "Peer.h"
#include "TestEnv.h"
#include "UsersFixture.h"
#include "data/SharedSettings.h"
#include "users/AdminAccount.h"
#include "users/Login.h"
#include "users/PasswordHash.h"

using namespace hv;
using test::TestEnv;

namespace {

// Compared letter for letter with the prompt shown when Users has no rows, including the two
// blanks between the sentences.
const QString kEmptyTable = QStringLiteral(
    "No User Accounts have been setup yet.  You must login in as KORBAN as the username and "
    "MOLTEN as password.");

// Reads the workstation's own setting, which is a different place from the password kept in the
// call database.
QString adminPasswordSetting(TestEnv& env) {
    return env.store->read(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                           QString::fromLatin1(setting::AdminPassword));
}

// Asks whether the setting exists at all, since reading its value could not tell a missing setting
// from an empty one.
bool hasAdminPasswordSetting(TestEnv& env) {
    return env.store->contains(QString::fromLatin1(setting::App),
                               QString::fromLatin1(setting::Section),
                               QString::fromLatin1(setting::AdminPassword));
}

// Gives a null QVariant when the databases hold no password. This also works before the shared
// settings table exists, so tests can call it at any point after opening the database.
QVariant databaseAdminPassword(const Database& db) {
    return shared::readSetting(db, kSharedAdminPassword).value_or(QVariant());
}

// A login at another workstation of the same call database: its own process,
// with settings of its own (none).
QByteArray otherWorkstationLogin(TestEnv& env, const QString& password) {
    // The peer gets the path of the same call database but a settings path of its own, so it can
    // learn a changed password only from the database.
    test::Peer peer({QStringLiteral("adminlogin"), env.ctx->db.calls.path(),
                     env.path(QStringLiteral("other-workstation")), QStringLiteral("korban"),
                     password});
    // The word for a failed process differs from both answers the tests expect, so a crash cannot
    // pass for a refusal.
    if (!peer.finishedWell())
        return "failed";
    return peer.process.readAllStandardOutput().trimmed();
}

// Fills the settings with a marker. A test that still finds the marker in the user's name after a
// login knows that the login wrote nothing there.
void startRun(TestEnv& env) {
    env.ctx->settings.fill(QStringLiteral("<empty>"));
}

}  // namespace

// Qt Test calls each private slot in turn, and a slot ending in _data supplies the rows for its
// namesake. No test relies on what another one stored.
class TestLogin : public QObject {
    Q_OBJECT

private slots:
    // The name is accepted in any case, and whether Users has rows makes no difference.
    void administrationAccount_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withRows");
        QTest::newRow("upper, empty table") << "KORBAN" << false;
        QTest::newRow("lower, with accounts") << "korban" << true;
        QTest::newRow("mixed, with accounts") << "KorBan" << true;
    }
    // No administration password is stored at first; the first administration
    // login stores its hash in the call database, and the hash lets the next
    // one in. Nothing else is touched, the workstation's settings neither.
    void administrationAccount() {
        QFETCH(QString, name);
        QFETCH(bool, withRows);
        TestEnv env;
        startRun(env);
        Database& db = test::openCallDatabase(env);
        if (withRows)
            test::addAccount(db, QStringLiteral("BOB"), test::kHashOfSecret, "Bob");

        // Makes sure the login below starts with nothing stored, so that the hash found afterwards
        // was written by it.
        QVERIFY(databaseAdminPassword(db).isNull());
        QCOMPARE(login(*env.ctx, name, QStringLiteral("molten")), LoginOutcome::Administration);
        QVERIFY(env.ws.boxes.isEmpty());  // the users check is skipped
        const QVariant stored = databaseAdminPassword(db);
        QVERIFY(isPasswordHash(stored.toString()));
        QVERIFY(!hasAdminPasswordSetting(env));

        // The password is typed in another case this time. It is now checked against the stored
        // hash, so case must be evened out both when hashing and when comparing.
        QCOMPARE(login(*env.ctx, name, QStringLiteral("MOLTEN")), LoginOutcome::Administration);
        QCOMPARE(databaseAdminPassword(db), stored);  // a hash is not stored again
        // The markers are still there: an administration login sets neither the user name nor the
        // full name.
        QCOMPARE(env.ctx->currentUserName(), QStringLiteral("<empty>"));
        QCOMPARE(env.ctx->currentUserFullName(), QStringLiteral("<empty>"));
    }

    // The administration password changed at one workstation is the one of
    // every workstation of those databases; a new workstation never falls
    // back to the default. Refused changes write nothing.
    void changedAdministrationPasswordHoldsEverywhere() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        using C = AdminPasswordChange;
        // Three refusals, one for each check: wrong old password, new ones that differ, and new
        // ones that agree but are empty.
        QCOMPARE(changeAdminPassword(*env.ctx, "marble", "granite", "granite"),
                 C::OldPasswordWrong);
        QCOMPARE(changeAdminPassword(*env.ctx, "molten", "granite", "granit"),
                 C::NewPasswordsDiffer);
        QCOMPARE(changeAdminPassword(*env.ctx, "molten", "", ""), C::NewPasswordEmpty);
        // The table is created only by a change that succeeds, so its absence shows that the
        // refusals wrote nothing at all.
        QVERIFY(!db.hasTable(QString::fromLatin1(table::SharedSettings)));
        // The old password and the repetition are both typed in another case than expected and
        // still pass, so case does not count in this dialog either.
        QCOMPARE(changeAdminPassword(*env.ctx, "Molten", "granite", "GRANITE"), C::Changed);
        // The boxes add up over the four calls: three errors and then the confirmation.
        QCOMPARE(env.ws.titles(), QStringList({"Error", "Error", "Error", "Password Changed"}));
        QVERIFY(isPasswordHash(databaseAdminPassword(db).toString()));

        // The other process has no settings of its own, so both answers rest on the hash in the
        // call database.
        QCOMPARE(otherWorkstationLogin(env, "molten"), QByteArray("refused"));
        QCOMPARE(otherWorkstationLogin(env, "Granite"), QByteArray("administration"));
        env.ws.clear();
        // With the administration password refused, the name is treated as an ordinary account.
        // Users is empty here, so the outcome is an invalid username and not a wrong password.
        QCOMPARE(login(*env.ctx, "korban", "molten"), LoginOutcome::InvalidUsername);
        QCOMPARE(login(*env.ctx, "korban", "granite"), LoginOutcome::Administration);

        // The old password is asked as the login asks it: the stored one now.
        QCOMPARE(changeAdminPassword(*env.ctx, "molten", "basalt", "basalt"), C::OldPasswordWrong);
        QCOMPARE(changeAdminPassword(*env.ctx, "granite", "basalt", "basalt"), C::Changed);
        // Shows that a second change replaces the stored hash for the other workstation too.
        QCOMPARE(otherWorkstationLogin(env, "basalt"), QByteArray("administration"));
    }

    // A workstation whose own default differs (its "Admin Password" setting)
    // uses it only until the databases hold a password.
    void workstationDefaultAppliesUntilTheDatabaseHoldsOne() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        // Written in clear, as a default that this workstation alone uses in place of the built-in
        // one.
        env.store->write(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                         QString::fromLatin1(setting::AdminPassword), QStringLiteral("quartz"));
        QVERIFY(databaseAdminPassword(db).isNull());
        QCOMPARE(login(*env.ctx, "korban", "QUARTZ"), LoginOutcome::Administration);
        QVERIFY(isPasswordHash(adminPasswordSetting(env)));  // no clear text left behind
        // The login above also put the password into the call database. The peer has no such
        // setting, yet it accepts this password and refuses the built-in default.
        QCOMPARE(otherWorkstationLogin(env, "quartz"), QByteArray("administration"));
        QCOMPARE(otherWorkstationLogin(env, "molten"), QByteArray("refused"));
    }

    // The administration test comes first; the account of the same name in
    // Users decides by its own password otherwise.
    void accountNamedLikeAdministration() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        test::addAccount(db, QStringLiteral("KORBAN"), test::kHashOfSecret, "Kor Ban");

        // The same name leads to two different outcomes, decided by the password alone: the
        // administration password first, then the one of the account in Users.
        QCOMPARE(login(*env.ctx, "korban", "molten"), LoginOutcome::Administration);
        QCOMPARE(login(*env.ctx, "korban", "secret"), LoginOutcome::User);
        QCOMPARE(env.ctx->currentUserFullName(), QStringLiteral("Kor Ban"));
        // Matches neither password. As the name does exist in Users, the outcome is a wrong
        // password, unlike the case without such an account.
        QCOMPARE(login(*env.ctx, "korban", "wrong"), LoginOutcome::IncorrectPassword);
    }

    void emptyTableThenInvalidUsername() {
        TestEnv env;
        test::openCallDatabase(env);
        QCOMPARE(login(*env.ctx, "bob", "secret"), LoginOutcome::InvalidUsername);
        // An empty table is only reported: the login goes on to look up the name, which gives the
        // second box, and the program keeps running.
        QCOMPARE(env.ws.prompts(), QStringList({kEmptyTable, "Invalid Username."}));
        QCOMPARE(env.ws.titles(), QStringList({"Administration", "Try Again"}));
        QCOMPARE(env.ws.boxes[1].kind, BoxKind::QuestionIcon);
        QVERIFY(!env.ctx->ended);
    }

    void missingUsersTableEndsProgram() {
        TestEnv env;
        // The argument false sets up a call database without the Users table. Unlike an empty
        // table, this ends the program.
        test::openCallDatabase(env, false);
        QCOMPARE(login(*env.ctx, "bob", "secret"), LoginOutcome::ProgramEnded);
        QVERIFY(env.ctx->ended);
        QCOMPARE(env.ws.titles(), QStringList({"Database Load Error"}));
    }

    // A call database that never opened: reported, the program ends, and the
    // log line carries no password.
    void failedUsersCheckEndsProgramWithoutLoggingPassword() {
        TestEnv env;
        // No call database was opened in this test, so the check of Users fails with an error. The
        // password is an unusual text that could not turn up in the log by chance.
        QCOMPARE(login(*env.ctx, "bob", "Zq9-unique-pw"), LoginOutcome::ProgramEnded);
        QVERIFY(env.ctx->ended);
        // value(0) gives an empty string if no box was shown, so the comparison fails cleanly
        // where an index would run past the end.
        QCOMPARE(env.ws.titles().value(0), QStringLiteral("Error Message"));
        QFile log(env.ctx->errors.logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // An empty log would pass the two checks below without proving anything.
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains("Zq9-unique-pw"));
        // Passwords are compared without regard to case, so a form changed to capitals must not
        // reach the log either.
        QVERIFY(!text.toUpper().contains("ZQ9-UNIQUE-PW"));
    }

    // The stored value is a QVariant so that Null can be told from an empty text. The outcome is
    // passed as an int and compared with the enum cast the same way.
    void userAccounts_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("box");  // "title|kind" of the one box, or empty
        const int user = int(LoginOutcome::User);
        const int badName = int(LoginOutcome::InvalidUsername);
        const int badPassword = int(LoginOutcome::IncorrectPassword);
        const QVariant hash(test::kHashOfSecret);
        QTest::newRow("as stored") << hash << "BOB"
                                   << "SECRET" << user << "";
        QTest::newRow("name and password in other case") << hash << "bOb"
                                                         << "secret" << user << "";
        QTest::newRow("wrong password") << hash << "bob"
                                        << "secrets" << badPassword << "Password Failure|16";
        // The 32 is the number of BoxKind::QuestionIcon, the kind that the empty table test checks
        // by name for the same title.
        QTest::newRow("unknown name") << hash << "bobby"
                                      << "secret" << badName << "Try Again|32";
        QTest::newRow("empty name") << hash << ""
                                    << "secret" << badName << "Try Again|32";
        // The name is not trimmed: "bob " with its blank does not match BOB.
        QTest::newRow("blank kept in name") << hash << "bob "
                                            << "secret" << badName << "Try Again|32";
        // An account may have an empty password, stored either as a hash or as an empty clear
        // value, and then typing nothing lets the user in.
        QTest::newRow("hash of empty, empty typed") << QVariant(test::kHashOfEmpty) << "bob"
                                                    << "" << user << "";
        QTest::newRow("empty clear, empty typed") << QVariant(QStringLiteral("")) << "bob"
                                                  << "" << user << "";
        // Null is not an empty password: nothing typed matches it, not even the word null, which
        // would pass if Null were turned into text.
        QTest::newRow("Null, empty typed") << QVariant() << "bob"
                                           << "" << badPassword << "Password Failure|16";
        QTest::newRow("Null, text typed") << QVariant() << "bob"
                                          << "null" << badPassword << "Password Failure|16";
    }
    void userAccounts() {
        QFETCH(QVariant, stored);
        QFETCH(QString, typedName);
        QFETCH(QString, typedPassword);
        QFETCH(int, outcome);
        QFETCH(QString, box);
        TestEnv env;
        startRun(env);
        Database& db = test::openCallDatabase(env);
        // ANN is added ahead of BOB, so a login that simply took the first row would show up in
        // the full name checked below.
        test::addAccount(db, QStringLiteral("ANN"), test::kHashOfSecret, "Ann Other");
        test::addAccount(db, QStringLiteral("BOB"), stored, "Bob Smith");

        QCOMPARE(int(login(*env.ctx, typedName, typedPassword)), outcome);
        // All boxes are joined into one text, so a second, unexpected box makes the comparison
        // fail just as a wrong one does.
        QStringList shown;
        for (const auto& b : env.ws.boxes)
            shown << b.title + '|' + QString::number(int(b.kind));
        QCOMPARE(shown.join(';'), box);
        if (outcome == int(LoginOutcome::User)) {
            // The name is kept in the case the user typed, for example bOb, while the full name
            // comes from the account.
            QCOMPARE(env.ctx->currentUserName(), typedName);  // as typed
            QCOMPARE(env.ctx->currentUserFullName(), QStringLiteral("Bob Smith"));
        } else {
            QCOMPARE(env.ctx->currentUserName(), QStringLiteral("<empty>"));
            QCOMPARE(env.ctx->currentUserFullName(), QStringLiteral("<empty>"));
        }
        // Holds for every row of the table: an ordinary login, passed or refused, creates no
        // administration setting.
        QVERIFY(!hasAdminPasswordSetting(env));
    }

    // A clear value from an older database lets its user in once in clear form
    // and is a hash at once afterwards; the next login still passes.
    void clearTextUpgradedAtFirstLogin() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        test::addAccount(db, QStringLiteral("OLD"), QStringLiteral("Pass1"), "Old Timer");

        // The clear value Pass1 is matched without regard to case, then replaced by its hash
        // within the same login.
        QCOMPARE(login(*env.ctx, "old", "PASS1"), LoginOutcome::User);
        const QString upgraded = test::storedPassword(db, "OLD").toString();
        QVERIFY(isPasswordHash(upgraded));
        QCOMPARE(login(*env.ctx, "OLD", "pass1"), LoginOutcome::User);
        // The second login was checked against the hash and left it as it was, so the upgrade
        // happens once.
        QCOMPARE(test::storedPassword(db, "OLD").toString(), upgraded);
        QCOMPARE(login(*env.ctx, "OLD", "Pass2"), LoginOutcome::IncorrectPassword);

        // A failed clear value stays as it was.
        test::addAccount(db, QStringLiteral("OLDER"), QStringLiteral("abc"), "Older");
        // Only a match may trigger the upgrade. Hashing the typed text after a failure would lock
        // out the real user.
        QCOMPARE(login(*env.ctx, "older", "abd"), LoginOutcome::IncorrectPassword);
        QCOMPARE(test::storedPassword(db, "OLDER").toString(), QStringLiteral("abc"));
    }

    // The setting may hold a clear value (set by hand); it is replaced the same way.
    void clearAdminPasswordSettingUpgraded() {
        TestEnv env;
        test::openCallDatabase(env);
        env.store->write(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                         QString::fromLatin1(setting::AdminPassword), QStringLiteral("Keys"));
        // The clear setting takes the place of the built-in default, which is therefore refused.
        // With no rows in Users, the refusal shows as an invalid username, and the setting stays
        // in clear until a login matches it.
        QCOMPARE(login(*env.ctx, "korban", "molten"), LoginOutcome::InvalidUsername);
        QCOMPARE(adminPasswordSetting(env), QStringLiteral("Keys"));
        QCOMPARE(login(*env.ctx, "korban", "KEYS"), LoginOutcome::Administration);
        QVERIFY(isPasswordHash(adminPasswordSetting(env)));
    }
};

QTEST_GUILESS_MAIN(TestLogin)
#include "test_login.moc"
