/*
 * Tests the administration of user accounts: adding, listing, deleting, recovering a password and
 * checking that the right database is loaded. Each test opens a call database in its own TestEnv,
 * queues the answers for message and input boxes, calls an admin function and then compares the
 * boxes shown with the rows in the users table. Refusals that the user can correct appear as a box
 * and a field to focus, while other failures leave as an Error for the caller to report. Some
 * tests go on to log in, or run a second process on the same database.
 */
#include <QtTest>

#include "Peer.h"
#include "TestEnv.h"
#include "UsersFixture.h"
#include "users/Login.h"
#include "users/MailPlaceholders.h"
#include "users/PasswordHash.h"
#include "users/UserAdministration.h"

using namespace hv;
using test::TestEnv;

namespace {

// The prompts are compared as whole strings, so a change of wording in the program has to be
// repeated here.
const QString kMailAddress = QStringLiteral(
    "In order to use the Internet Mail Escalation Feature you must specify the users E-mail "
    "Address.");
const QString kMailServer = QStringLiteral(
    "In order to use the Internet Mail Escalation Feature you must specify the users SMTP Server "
    "Address.");
const QString kMailPort = QStringLiteral(
    "You must specify a valid SMTP Port Number. For most SMTP Server the default port number is "
    "25.");
// Asked when address and server are both empty. If just one of them is empty, the account is
// refused with one of the messages above.
const QString kNoMailQuestion = QStringLiteral(
    "Without a E-mail Address and SMTP Address this user will not be able to utilize the "
    "Internet Mail Escalation Feature. Are you sure you wish to continue?");
// Deleting and recovering share this text; only the box title differs.
const QString kNoSuchId =
    QStringLiteral("The ID Number entered does not correspond with a user record.");

// Leaves the mail fields at the defaults of NewAccount, which are the placeholders. A test that
// wants an account without mail has to clear them itself.
NewAccount account(const QString& name = QStringLiteral("bob")) {
    NewAccount a;
    a.name = name;
    a.password = QStringLiteral("secret");
    a.fullName = QStringLiteral("Bob Smith");
    return a;
}

}  // namespace

class TestUserAdministration : public QObject {
    Q_OBJECT

private slots:
    // Each row describes one refused account. portAfter is the text expected in the port box
    // afterwards, which differs from the input only where the port was empty.
    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("smtp");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("portAfter");
        const QString mail = QStringLiteral("A@B.C");
        const QString server = QStringLiteral("smtp.b.c");
        // The focus column holds an int, so the enum values are cast and need no metatype
        // declaration.
        const int port = int(AccountField::SmtpPort);
        // Name and full name are missing here as well, yet only the port is reported, so the check
        // for a numeric port comes before them.
        QTest::newRow("port letters before a missing name")
            << ""
            << "" << mail << server << "abc"
            << "The SMTP Port must be a valid SMTP Port Number."
            << "SMTP Port" << port << "abc";
        QTest::newRow("name") << ""
                              << "Bob" << mail << server << "25"
                              << "You must specify a username."
                              << "Username Required" << int(AccountField::Name) << "25";
        QTest::newRow("full name") << "bob"
                                   << "" << mail << server << "25"
                                   << "You must specfiy a fullname."
                                   << "Fullname Required" << int(AccountField::FullName) << "25";
        QTest::newRow("server without address")
            << "bob"
            << "Bob"
            << "" << server << "25" << kMailAddress << "Mail Information"
            << int(AccountField::EmailAddress) << "25";
        QTest::newRow("address without server")
            << "bob"
            << "Bob" << mail << ""
            << "25" << kMailServer << "Mail Information" << int(AccountField::SmtpAddress) << "25";
        // 0 is a number and passes the first port check, but it is refused later with a different
        // text and title.
        QTest::newRow("port 0") << "bob"
                                << "Bob" << mail << server << "0" << kMailPort << "Mail Information"
                                << port << "0";
        // The empty box is rewritten to "0" in the account before the refusal, so the user sees
        // the value that was judged.
        QTest::newRow("empty port reads 0")
            << "bob"
            << "Bob" << mail << server << "" << kMailPort << "Mail Information" << port << "0";
        // The text reads as 0 and is refused, but what was typed stays in the box, blanks
        // included.
        QTest::newRow("port rounds to 0") << "bob"
                                          << "Bob" << mail << server << " 0.0 " << kMailPort
                                          << "Mail Information" << port << " 0.0 ";
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(QString, fullName);
        QFETCH(QString, email);
        QFETCH(QString, smtp);
        QFETCH(QString, port);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        QFETCH(int, focus);
        QFETCH(QString, portAfter);
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        // The fields are filled in declaration order, with a password in every row so that it
        // cannot be the reason for a refusal.
        NewAccount a{name, QStringLiteral("pw"), fullName, email, smtp, port};

        // addUser takes the account by reference and may change it, which is why the fields of a
        // are compared again below.
        const AddUserResult r = admin::addUser(*env.ctx, a);
        QVERIFY(!r.added);
        QCOMPARE(int(r.focus), focus);
        // A list of one entry also proves that no second box followed the first.
        QCOMPARE(env.ws.prompts(), QStringList{prompt});
        QCOMPARE(env.ws.titles(), QStringList{title});
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::QuestionIcon);
        QCOMPARE(a.smtpPort, portAfter);
        QCOMPARE(a.name, name);  // nothing emptied
        QVERIFY(db.isEmpty(users::Table));
    }

    // The boxes as the screen opens them pass every test and store the placeholders.
    void placeholderAccountAccepted() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        NewAccount a = account();
        const AddUserResult r = admin::addUser(*env.ctx, a);
        QVERIFY(r.added);
        // The focus returns to the name for the next entry. A missing name gives the same focus,
        // so only the added flag tells success from refusal.
        QCOMPARE(r.focus, AccountField::Name);
        QVERIFY(env.ws.boxes.isEmpty());

        const Record row = users::all(db).value(0);
        // The user name is stored in upper case, whereas the full name keeps its letters as typed.
        QCOMPARE(row.text(users::col::UserName), QStringLiteral("BOB"));
        QCOMPARE(row.text(users::col::FullName), QStringLiteral("Bob Smith"));
        QCOMPARE(row.text(users::col::EMailAddress),
                 QString::fromLatin1(placeholder::EmailAddress));
        QCOMPARE(row.text(users::col::SMTPAddress), QString::fromLatin1(placeholder::SmtpServer));
        QCOMPARE(row.value(users::col::SMTPPort).toInt(), 25);
        // The column receives a hash, not the password that was typed.
        QVERIFY(isPasswordHash(row.text(users::col::Password)));
        QVERIFY(isPlaceholder(row.text(users::col::EMailAddress), placeholder::EmailAddress));
        QVERIFY(isPlaceholder(QStringLiteral("smtp.example.com"), placeholder::SmtpServer));

        // Every box is emptied but the port; the placeholders do not come back.
        QCOMPARE(a.name + a.password + a.fullName + a.emailAddress + a.smtpAddress, QString());
        QCOMPARE(a.smtpPort, QStringLiteral("25"));
    }

    // Ports are rounded to whole numbers with halves going to the even neighbour: 586.4 is stored
    // as 586 and 24.5 as 24.
    void storedValues_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("smtp");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("storedPort");
        QTest::newRow("leading zeros") << "a@b.c"
                                       << "smtp.b.c"
                                       << "0025" << 25;
        QTest::newRow("fraction rounds") << "a@b.c"
                                         << "smtp.b.c"
                                         << "586.4" << 586;
        QTest::newRow("half to even") << "a@b.c"
                                      << "smtp.b.c"
                                      << "24.5" << 24;
        QTest::newRow("no mail, port kept") << ""
                                            << ""
                                            << "25" << 25;
        // Without mail the port is not refused, so an empty one is stored as 0, a value that is
        // turned down when address and server are given.
        QTest::newRow("no mail, empty port") << ""
                                             << ""
                                             << "" << 0;
    }
    void storedValues() {
        QFETCH(QString, email);
        QFETCH(QString, smtp);
        QFETCH(QString, port);
        QFETCH(int, storedPort);
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        NewAccount a = account(QStringLiteral(" Mixed Case "));
        a.password.clear();
        a.emailAddress = email;
        a.smtpAddress = smtp;
        a.smtpPort = port;
        // Queued for every row, though only the rows without mail ask the question.
        env.ws.answer(Answer::Yes);

        QVERIFY(admin::addUser(*env.ctx, a).added);
        const Record row = users::all(db).value(0);
        QCOMPARE(row.text(users::col::UserName), QStringLiteral(" MIXED CASE "));  // not trimmed
        QCOMPARE(row.value(users::col::SMTPPort).toInt(), storedPort);
        QCOMPARE(row.text(users::col::EMailAddress), email);
        // An address left out is stored as empty text, not as null.
        QVERIFY(!row.isNull(users::col::EMailAddress));
        QCOMPARE(env.ws.prompts(), email.isEmpty() ? QStringList{kNoMailQuestion} : QStringList{});
        // The password was cleared above, so this shows that an account can be created without one
        // and passes the check with an empty password.
        QVERIFY(CheckPassword(row.value(users::col::Password), QString()).passed);
    }

    void noMailQuestionAnsweredNo() {
        // Closing the box counts as No. Each answer gets a fresh environment, so the box count
        // starts at zero.
        for (Answer answer : {Answer::No, Answer::Closed}) {
            TestEnv env;
            Database& db = test::openCallDatabase(env);
            NewAccount a = account();
            a.emailAddress.clear();
            a.smtpAddress.clear();
            env.ws.answer(answer);
            const AddUserResult r = admin::addUser(*env.ctx, a);
            QVERIFY(!r.added);
            // Unlike the refusals, declining the question points to no field, and the name typed
            // stays in the account.
            QCOMPARE(r.focus, AccountField::None);
            QCOMPARE(env.ws.boxes.size(), 1);
            QCOMPARE(env.ws.boxes[0].kind, BoxKind::YesNo);
            QCOMPARE(env.ws.boxes[0].title, QStringLiteral("Mail Information"));
            QVERIFY(db.isEmpty(users::Table));
            QCOMPARE(a.name, QStringLiteral("bob"));
        }
    }

    // Upper-casing turns bOb into BOB, which is already taken. The user gets a box and the focus
    // on the name, not an Error.
    void duplicateInOtherLetterCase() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        test::addAccount(db, QStringLiteral("BOB"), test::kHashOfSecret, "Bob One");
        NewAccount a = account(QStringLiteral("bOb"));
        const AddUserResult r = admin::addUser(*env.ctx, a);
        QVERIFY(!r.added);
        QCOMPARE(r.focus, AccountField::Name);
        QCOMPARE(env.ws.prompts(),
                 QStringList{"Duplicate User Name Detected.  You must specify unique User Names."});
        QCOMPARE(env.ws.titles(), QStringList{"Duplicate Value"});
        QCOMPARE(db.count(users::Table), 1);
        // The upper-casing applies to the stored value only; the box keeps the spelling the user
        // typed.
        QCOMPARE(a.name, QStringLiteral("bOb"));
    }

    // Failures other than a duplicate go to the error reporter untouched.
    void otherRefusalsAreErrors() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        NewAccount big = account();
        // 70000 is numeric and not 0, so it gets past the checks that open a box and fails as an
        // Error instead.
        big.smtpPort = QStringLiteral("70000");
        QVERIFY_THROWS_EXCEPTION(Error, admin::addUser(*env.ctx, big));
        NewAccount longName = account(QString(26, QChar(u'x')));
        try {
            admin::addUser(*env.ctx, longName);
            QFAIL("a name longer than the column was stored");
        } catch (const Error& e) {
            // A name that is too long must not be taken for a duplicate, or the user would be told
            // to choose another unique name.
            QVERIFY(e.number() != err::DuplicateValue);
        }
        QVERIFY(db.isEmpty(users::Table));
        // No box has been opened, so showing the error is left to the caller.
        QVERIFY(env.ws.boxes.isEmpty());
    }

    void accountRows() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        QVERIFY(admin::accountRows(*env.ctx).isEmpty());
        const qint64 id1 = test::addAccount(db, QStringLiteral("zed"), test::kHashOfSecret, "Zed");
        // This account has no password, yet its row below shows the same eight asterisks. The grid
        // therefore does not reveal whether a password is set or how long it is.
        const qint64 id2 = test::addAccount(db, QStringLiteral("AMY"), QVariant(), "Amy");
        const QList<QStringList> rows = admin::accountRows(*env.ctx);
        QCOMPARE(rows.size(), 2);  // table order, not sorted
        // The values stand in the order of gridHeadings(), so a column added to one has to be
        // added to the other.
        QCOMPARE(rows[0],
                 QStringList({QString::number(id1), "ZED", "********", "Zed", "", "", "25"}));
        QCOMPARE(rows[1][0], QString::number(id2));
        QCOMPARE(rows[1][2], QStringLiteral("********"));
        QCOMPARE(admin::gridHeadings(), QStringList({"ID", "User Name", "Password", "Full Name",
                                                     "E-mail", "SMTP Server", "Port"}));
    }

    // The ID is the number at the start of the answer: "3abc" and "  3" both give 3, while "abc"
    // gives 0, which matches no account. deleted and message are separate columns because an empty
    // answer causes neither.
    void deleteById_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("message");
        QTest::newRow("3 then letters") << "3abc" << true << false;
        QTest::newRow("blanks then 3") << "  3" << true << false;
        QTest::newRow("letters only read 0") << "abc" << false << true;
        QTest::newRow("unknown ID") << "99" << false << true;
        // The fraction is not cut off: 3.5 matches no account, so account 3 survives.
        QTest::newRow("fraction") << "3.5" << false << true;
        // Cancelling and an empty entry look the same to the caller. Both end quietly, without the
        // message about an unknown ID.
        QTest::newRow("cancel or empty") << "" << false << false;
    }
    void deleteById() {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        QFETCH(bool, message);
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        for (const char* n : {"A", "B", "C", "D"})
            test::addAccount(db, QString::fromLatin1(n), test::kHashOfSecret, n);
        // The rows rely on the third account having ID 3, so this is checked before anything is
        // deleted.
        QVERIFY(users::findById(db, 3));
        env.ws.answerInput(answer);

        QCOMPARE(admin::deleteUser(*env.ctx), deleted);
        QCOMPARE(env.ws.inputPrompts, QStringList{"Enter the ID Number of the User to Delete."});
        QCOMPARE(db.count(users::Table), deleted ? 3 : 4);
        // Account 3 must be gone exactly when the row expects a deletion. Together with the count
        // above, this shows that no other account was removed in its place.
        QCOMPARE(!users::findById(db, 3), deleted);
        if (message) {
            QCOMPARE(env.ws.prompts(), QStringList{kNoSuchId});
            QCOMPARE(env.ws.titles(), QStringList{"Can't Delete Record"});
            QCOMPARE(env.ws.boxes[0].kind, BoxKind::Stop);
        } else {
            QVERIFY(env.ws.boxes.isEmpty());
        }
    }

    void deleteOrRecoverOnEmptyTable() {
        TestEnv env;
        test::openCallDatabase(env);
        // One answer for each of the two calls below, since both ask for an ID before they look at
        // the table.
        env.ws.answerInput(QStringLiteral("1"));
        env.ws.answerInput(QStringLiteral("1"));
        QVERIFY(!admin::deleteUser(*env.ctx));
        QVERIFY(!admin::recoverPassword(*env.ctx));
        QCOMPARE(env.ws.prompts(), QStringList({kNoSuchId, kNoSuchId}));
        QCOMPARE(env.ws.titles(), QStringList({"Can't Delete Record", "Recover Password"}));
    }

    // The recovered account logs in with the reset password in any letter case.
    void recoverPassword() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        test::addAccount(db, QStringLiteral("ANN"), test::kHashOfSecret, "Ann");
        // Starts without a password, so the recovery has to work on a null column too. ANN is
        // there to show that other accounts are left alone.
        const qint64 id = test::addAccount(db, QStringLiteral("BOB"), QVariant(), "Bob");
        // Letters after the number are ignored here just as they are when deleting.
        env.ws.answerInput(QString::number(id) + QStringLiteral("abc"));

        QVERIFY(admin::recoverPassword(*env.ctx));
        QCOMPARE(env.ws.inputPrompts,
                 QStringList{"Enter the ID Number of the User to Recover Password."});
        QCOMPARE(env.ws.prompts(),
                 QStringList{
                     "The user password has been recovered. The user's password is now TRIVOLE."});
        QCOMPARE(env.ws.titles(), QStringList{"Recover Successful"});
        QVERIFY(isPasswordHash(test::storedPassword(db, "BOB").toString()));
        // The hash of ANN is unchanged, so the write reached only the chosen ID.
        QCOMPARE(test::storedPassword(db, "ANN").toString(), test::kHashOfSecret);

        env.ws.clear();
        QCOMPARE(login(*env.ctx, "bob", "trivole"), LoginOutcome::User);
        // The password matches in any letter case, as the user name does.
        QCOMPARE(login(*env.ctx, "BOB", "TriVole"), LoginOutcome::User);

        // A changed setting is the password given and told.
        env.store->write(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                         QString::fromLatin1(setting::ResetPassword), QStringLiteral("Fresh1"));
        env.ws.answerInput(QString::number(id));
        // The setting is read at each recovery, so a new value takes effect without a new context.
        QVERIFY(admin::recoverPassword(*env.ctx));
        QVERIFY(env.ws.prompts().last().endsWith(QStringLiteral("is now Fresh1.")));
        // The box shows the password as it is spelled in the setting, but the login accepts it in
        // capitals too.
        QCOMPARE(login(*env.ctx, "bob", "FRESH1"), LoginOutcome::User);
    }

    // Another workstation deletes the account between the find and the write.
    void recoverPasswordOfAnAccountDeletedElsewhere() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        const qint64 id = test::addAccount(db, QStringLiteral("BOB"), test::kHashOfSecret, "Bob");
        // The peer deletes in a transaction it commits a while after "ready":
        // the find below still sees the account, the write waits for the commit.
        test::Peer peer({"delete-held", db.path(), "Users", "ID", QString::number(id), "1500"});
        // Waiting for this word makes sure that the delete is already pending when the recovery
        // starts. Without it the order of the two processes would be left to chance.
        QVERIFY(peer.waitFor("ready").contains("ready"));
        env.ws.answerInput(QString::number(id));

        // guarded turns an Error into a box that names the procedure and then returns false. The
        // lambda drops the result of recoverPassword, so done tells only whether an error
        // occurred.
        const bool done = guarded(env.ctx->errors, "Admin.btnRecover_Click",
                                  [&] { admin::recoverPassword(*env.ctx); });

        // The peer must have ended before the table is read again, so that its commit is complete.
        QVERIFY(peer.finishedWell());
        QVERIFY(!done);
        QCOMPARE(env.ws.titles(), QStringList{"Error Message"});
        // The write finds no row any more and has to report that instead of announcing a new
        // password. Only the end of the prompt is compared, so the wording before it may change.
        QVERIFY2(env.ws.boxes[0].prompt.endsWith("Admin.btnRecover_Click (3021)"),
                 qPrintable(env.ws.boxes[0].prompt));
        // An invalid value means that there is no such account: the late write did not bring it
        // back.
        QVERIFY(!test::storedPassword(db, "BOB").isValid());
    }

    // A database without the expected users table cannot be administered, so the check answers
    // false, explains why in a box and ends the program.
    void wrongDatabaseEndsProgram() {
        TestEnv env;
        test::openCallDatabase(env, false);
        QVERIFY(!admin::usersTableReady(*env.ctx));
        QVERIFY(env.ctx->ended);
        QCOMPARE(env.ws.prompts(), QStringList{"The wrong Helvara database was loaded."});
        QCOMPARE(env.ws.titles(), QStringList{"Database Error"});
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::QuestionIcon);
    }
};

// Starts without a GUI application. That is enough because boxes and input prompts are answered
// and recorded by env.ws and open no window.
QTEST_GUILESS_MAIN(TestUserAdministration)
#include "test_user_administration.moc"
