#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

#include "ImapServer.h"
#include "RoleServer.h"
#include "SampleCall.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "calls/CallWrite.h"
#include "data/DatabaseFiles.h"
#include "data/ServerRoles.h"
#include "mail/IntakePoll.h"
#include "sample/SampleData.h"
#include "users/AdminAccount.h"
#include "users/ChangePassword.h"
#include "users/Login.h"
#include "users/UserAdministration.h"
#include "users/UsersTable.h"

using namespace hv;
using test::TestEnv;

namespace {

const QString kAdmin = QStringLiteral("KORBAN");
const QString kAdminPassword = QStringLiteral("Setup-Pass 1");

// A user name no other test of this run has taken (roles are the cluster's).
QString uniqueName(const QString& stem) {
    static int serial = 0;
    return QStringLiteral("%1%2_%3")
        .arg(stem)
        .arg(QCoreApplication::applicationPid())
        .arg(++serial);
}

void pointAt(TestEnv& env, const test::RoleServer& s) {
    env.ctx->settings[cell::HelvaraDatabase] = s.uri(s.callsDb);
    env.ctx->settings[cell::KnowledgeBaseDatabase] = s.uri(s.kbDb);
}

// A statement typed by hand (psql's way), as a role with its password.
QSqlError rawStatement(const test::RoleServer& s, const QString& role, const QString& password,
                       const QString& sql) {
    static int serial = 0;
    const QString name = QStringLiteral("raw%1").arg(++serial);
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setDatabaseName(s.callsDb);
        db.setUserName(role);
        db.setPassword(password);
        if (!db.open()) {
            error = db.lastError();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                error = q.lastError();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

bool roleExists(const test::RoleServer& s, const QString& role) {
    // pg_roles is no table of ours: looked at through a raw connection.
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
    raw.setHostName(s.host);
    raw.setDatabaseName(s.callsDb);
    raw.setUserName(QStringLiteral("helvara"));
    bool found = false;
    if (raw.open()) {
        QSqlQuery q(raw);
        q.prepare(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"));
        q.addBindValue(role);
        found = q.exec() && q.next();
    }
    raw.close();
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return found;
}

NewAccount account(const QString& name, const QString& password) {
    NewAccount a;
    a.name = name;
    a.password = password;
    a.fullName = QStringLiteral("Staff Member");
    a.emailAddress = QStringLiteral("staff@example.invalid");
    a.smtpAddress = QStringLiteral("127.0.0.1");
    return a;
}

// Logs in as the administration role and adds a staff member.
void addStaff(TestEnv& env, const QString& name, const QString& password) {
    QCOMPARE(login(*env.ctx, kAdmin, kAdminPassword), LoginOutcome::Administration);
    NewAccount a = account(name, password);
    QVERIFY(admin::addUser(*env.ctx, a).added);
}

}  // namespace

class TestServerRoles : public QObject {
    Q_OBJECT

private slots:
    void roleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::newRow("letters") << "alice"
                                 << "ALICE";
        QTest::newRow("blanks and marks") << "Mary-Jo O'Neil"
                                          << "MARY-JO O'NEIL";
        QTest::newRow("beyond ASCII") << "jürgen"
                                      << "JÜRGEN";
        QTest::newRow("mail form") << "a.b_c@desk"
                                   << "A.B_C@DESK";
        QTest::newRow("double quote") << "x\" SUPERUSER --"
                                      << "";
        QTest::newRow("statement end") << "x; DROP ROLE y"
                                       << "";
        QTest::newRow("control") << "a\nb"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("63 bytes") << QString(63, u'a') << QString(63, u'A');
        QTest::newRow("64 bytes") << QString(64, u'a') << "";
        QTest::newRow("32 two-byte letters") << QString(32, QChar(0xE9)) << "";
    }
    void roleNames() {
        QFETCH(QString, name);
        QFETCH(QString, role);
        QCOMPARE(roles::roleName(name), role);
    }

    // Before the login the program only asks whether the server answers; a
    // server that is not there is reported at start-up.
    void startUpOpensNothing() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        loadDatabase(*env.ctx);
        QVERIFY(env.ws.boxes.isEmpty());
        QVERIFY(!env.ctx->db.calls.isOpen());
        QVERIFY(!env.ctx->db.knowledgeBase.isOpen());

        // The setup wizard's check of an existing database cannot look
        // inside before the login: a server that answers is taken.
        QVERIFY(checkCallDatabase(s.uri(s.callsDb)).accepted);
        QVERIFY(checkKnowledgeBaseDatabase(s.uri(s.kbDb)).accepted);
        // Its new-database page on a server set up so keeps the databases,
        // which the login opens, rather than failing before anyone logged in.
        int last = 0;
        const CreationProgress progress = [&](int value) { last = value; };
        QCOMPARE(createHelvara9Table(*env.ctx, s.callsUri(), progress, false),
                 CreationResult::Created);
        QCOMPARE(last, kCallDatabaseSteps);
        QCOMPARE(createKnowledge9Table(*env.ctx, s.kbUri(), progress), CreationResult::Created);
        QCOMPARE(last, kKnowledgeBaseSteps);
        QVERIFY(env.ws.boxes.isEmpty());
        QCOMPARE(login(*env.ctx, kAdmin, kAdminPassword), LoginOutcome::Administration);
        QVERIFY(env.ctx->db.calls.hasTable(QStringLiteral("Helvara")));
        env.ctx->db.calls.close();
        env.ctx->db.knowledgeBase.close();

        TestEnv gone;
        test::RoleServer nowhere{gone.path(QStringLiteral("nosocket")), s.callsDb, s.kbDb};
        pointAt(gone, nowhere);
        loadDatabase(*gone.ctx);
        QCOMPARE(gone.ws.boxes.size(), 1);
        QVERIFY(gone.ws.boxes[0].prompt.contains(QStringLiteral("3043")) ||
                gone.ws.boxes[0].prompt.contains(QStringLiteral("connection")));
    }

    // The login connects as the person's role; the server checks the
    // password (letter case ignored, as everywhere in the program).
    void loginAsRole() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        const QString name = uniqueName(QStringLiteral("alice"));
        addStaff(env, name, QStringLiteral("Pencil"));

        env.ws.clear();
        QCOMPARE(login(*env.ctx, name.toLower(), QStringLiteral("pENCIL")), LoginOutcome::User);
        QCOMPARE(env.ctx->settings[cell::CurrentUserName], name.toLower());
        QCOMPARE(env.ctx->settings[cell::CurrentUserFullName], QStringLiteral("Staff Member"));
        QCOMPARE(roles::currentRole(env.ctx->db.calls), name.toUpper());
        QCOMPARE(roles::currentRole(env.ctx->db.knowledgeBase), name.toUpper());
        QVERIFY(!roles::isAdministrator(env.ctx->db.calls));
        QVERIFY(env.ws.boxes.isEmpty());
        // The password is the server's: the users row keeps no copy of it.
        const std::optional<Record> row = users::findByName(env.ctx->db.calls, name);
        QVERIFY(row);
        QVERIFY(row->value(users::col::Password).isNull());
        // A list read on a connection of its own logs in as the same role.
        Select q;
        q.table = users::Table;
        q.columns = {users::col::ID};
        QCOMPARE(Database::numbers(env.ctx->db.calls.numbersQuery(q)).size(), 1);

        struct Refused {
            QString name, password;
            LoginOutcome outcome;
            QString prompt, title;
        };
        const QList<Refused> refused{
            {name, QStringLiteral("wrong"), LoginOutcome::IncorrectPassword,
             QStringLiteral("Incorrect Password."), QStringLiteral("Password Failure")},
            {name, QString(), LoginOutcome::IncorrectPassword,
             QStringLiteral("Incorrect Password."), QStringLiteral("Password Failure")},
            // The server does not tell a missing role from a wrong password.
            {uniqueName(QStringLiteral("nobody")), QStringLiteral("Pencil"),
             LoginOutcome::IncorrectPassword, QStringLiteral("Incorrect Password."),
             QStringLiteral("Password Failure")},
            {QStringLiteral("x\" SUPERUSER"), QStringLiteral("Pencil"),
             LoginOutcome::InvalidUsername, QStringLiteral("Invalid Username."),
             QStringLiteral("Try Again")},
        };
        for (const Refused& r : refused) {
            env.ws.clear();
            QCOMPARE(login(*env.ctx, r.name, r.password), r.outcome);
            QCOMPARE(env.ws.prompts(), QStringList{r.prompt});
            QCOMPARE(env.ws.titles(), QStringList{r.title});
            // Nothing of the previous login stays connected.
            QVERIFY(!env.ctx->db.calls.isOpen());
        }

        // Log off and on again as the administrator: a new connection, as
        // that role.
        QCOMPARE(login(*env.ctx, kAdmin.toLower(), kAdminPassword.toLower()),
                 LoginOutcome::Administration);
        QCOMPARE(roles::currentRole(env.ctx->db.calls), kAdmin);
        QVERIFY(roles::isAdministrator(env.ctx->db.calls));
    }

    // A role of the server with no users row is no account of the desk.
    void roleWithoutAccount() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        const QString name = uniqueName(QStringLiteral("carol"));
        addStaff(env, name, QStringLiteral("pw"));
        NewAccount kept = account(uniqueName(QStringLiteral("kept")), QStringLiteral("pw"));
        QVERIFY(admin::addUser(*env.ctx, kept).added);
        users::remove(
            env.ctx->db.calls,
            users::findByName(env.ctx->db.calls, name)->value(users::col::ID).toLongLong());
        env.ws.clear();
        QCOMPARE(login(*env.ctx, name, QStringLiteral("pw")), LoginOutcome::InvalidUsername);
        QCOMPARE(env.ws.prompts(), QStringList{QStringLiteral("Invalid Username.")});
        QVERIFY(!env.ctx->db.calls.isOpen());
    }

    // A staff role may do the desk's work but not change the users list or
    // anyone else's role, even with a statement of its own.
    // A staff role may not compact the tables it does not own: the server
    // would only warn and skip them, which must not pass for done.
    void staffRoleCannotCompact() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        const QString name = uniqueName(QStringLiteral("fred")).toUpper();
        addStaff(env, name, QStringLiteral("PW1"));
        env.ctx->db.calls.close();
        env.ctx->db.knowledgeBase.close();
        env.ws.clear();
        // The maintenance switches have no login: libpq's own user.
        qputenv("PGUSER", name.toUtf8());
        qputenv("PGPASSWORD", "PW1");
        const bool done = compactDatabase(*env.ctx, MaintenanceTarget::Calls);
        qunsetenv("PGUSER");
        qunsetenv("PGPASSWORD");
        QVERIFY(!done);
        QCOMPARE(env.ws.boxes.size(), 1);
        QVERIFY(env.ws.boxes[0].prompt.endsWith(QStringLiteral("Proc.CompactHV9Db (3033)")));
    }

    void staffRoleCannotTouchUsers() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        const QString name = uniqueName(QStringLiteral("dave")).toUpper();
        const QString other = uniqueName(QStringLiteral("erin")).toUpper();
        addStaff(env, name, QStringLiteral("PW1"));
        NewAccount second = account(other, QStringLiteral("PW2"));
        QVERIFY(admin::addUser(*env.ctx, second).added);

        const QStringList refused{
            QStringLiteral("UPDATE \"Users\" SET \"Full Name\" = 'x'"),
            QStringLiteral("INSERT INTO \"Users\" (\"UserName\", \"Full Name\") VALUES ('Z', 'z')"),
            QStringLiteral("DELETE FROM \"Users\""),
            QStringLiteral("TRUNCATE \"Users\""),
            QStringLiteral("UPDATE \"SharedSettings\" SET \"Value\" = 'x'"),
            QStringLiteral("ALTER ROLE \"%1\" PASSWORD 'taken'").arg(other),
            QStringLiteral("ALTER ROLE \"%1\" PASSWORD 'taken'").arg(kAdmin),
            QStringLiteral("DROP ROLE \"%1\"").arg(other),
            QStringLiteral("CREATE ROLE intruder LOGIN PASSWORD 'x'"),
            QStringLiteral("GRANT helvara_admin TO \"%1\"").arg(name),
            QStringLiteral("CREATE TABLE mine (x int)"),
        };
        for (const QString& sql : refused) {
            const QSqlError e = rawStatement(s, name, QStringLiteral("PW1"), sql);
            QVERIFY2(e.isValid(), qPrintable(sql));
            QVERIFY2(e.nativeErrorCode() == u"42501", qPrintable(sql + u' ' + e.text()));
        }
        // The desk's own tables are open to it.
        QVERIFY(!rawStatement(s, name, QStringLiteral("PW1"),
                              QStringLiteral("UPDATE \"Mail\" SET \"NewMail\" = 0"))
                     .isValid());
        // The other's password still works; the layer reports the refusal
        // with its own number.
        QVERIFY(roles::passwordPasses(s.uri(s.callsDb), {other, QStringLiteral("PW2")}));
        QCOMPARE(login(*env.ctx, name, QStringLiteral("pw1")), LoginOutcome::User);
        // The program's own writes of a call, its history and counter.
        const ChangeStamp now(env.now, name);
        Database& calls = env.ctx->db.calls;
        const qint64 call = saveHelvaraRecord(calls, test::sampleCall(QStringLiteral("Zed")), now);
        QVERIFY(call > 0);
        QVERIFY(saveCall(calls, call, test::closedSampleCall(QStringLiteral("Zed"), "Fixed"),
                         CallWrite::Modify, now));
        QVERIFY(deleteCall(calls, call, now));
        try {
            users::setPassword(env.ctx->db.calls, 1, QStringLiteral("x"));
            QFAIL("a staff role changed the users list");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::PermissionDenied);
        }
    }

    // Add, reset and delete in the administration screen make, alter and
    // drop the role with the users row, together or not at all.
    void administrationThroughRoles() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        const QString name = uniqueName(QStringLiteral("frank")).toUpper();
        addStaff(env, name, QStringLiteral("first"));
        QVERIFY(roleExists(s, name));
        const qint64 id =
            users::findByName(env.ctx->db.calls, name)->value(users::col::ID).toLongLong();

        // Reset: the reset password logs in, the old one no longer does.
        env.ws.answerInput(QString::number(id));
        QVERIFY(admin::recoverPassword(*env.ctx));
        QVERIFY(env.ws.prompts().last().startsWith(
            QStringLiteral("The user password has been recovered. The user's password is now ")));
        const QString reset = QStringLiteral("TRIVOLE");
        QVERIFY(roles::passwordPasses(s.uri(s.callsDb), {name, reset}));
        QVERIFY(!roles::passwordPasses(s.uri(s.callsDb), {name, QStringLiteral("FIRST")}));

        // A role of that name already on the server: no users row either.
        const QString taken = uniqueName(QStringLiteral("gina")).toUpper();
        QVERIFY(!rawStatement(s, QStringLiteral("helvara"), {},
                              QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(taken))
                     .isValid());
        env.ws.clear();
        NewAccount clash = account(taken, QStringLiteral("pw"));
        const AddUserResult r = admin::addUser(*env.ctx, clash);
        QVERIFY(!r.added);
        QCOMPARE(env.ws.titles(), QStringList{QStringLiteral("Duplicate Value")});
        QVERIFY(!users::findByName(env.ctx->db.calls, taken));

        // A name that cannot be a role is refused before anything is written.
        NewAccount bad = account(QStringLiteral("x\" SUPERUSER"), QStringLiteral("pw"));
        QVERIFY_THROWS_EXCEPTION(Error, admin::addUser(*env.ctx, bad));
        QVERIFY(!users::findByName(env.ctx->db.calls, QStringLiteral("x\" SUPERUSER")));

        // Delete: row and role go together.
        env.ws.answerInput(QString::number(id));
        QVERIFY(admin::deleteUser(*env.ctx));
        QVERIFY(!users::findByName(env.ctx->db.calls, name));
        QVERIFY(!roleExists(s, name));

        // A user copied from files has a row but no role yet: the reset
        // makes it.
        const QString copied = uniqueName(QStringLiteral("hank")).toUpper();
        const qint64 copiedId = env.ctx->db.calls.insert(
            users::Table,
            {{users::col::UserName, copied}, {users::col::FullName, QStringLiteral("H")}});
        env.ws.answerInput(QString::number(copiedId));
        QVERIFY(admin::recoverPassword(*env.ctx));
        QVERIFY(roles::passwordPasses(s.uri(s.callsDb), {copied, reset}));
    }

    // The administration screen's PASSWORD panel alters the administrator's
    // own role.
    // The intake's table is made with the database: a staff role, which may
    // not create tables, takes mail on a handle opened as itself.
    void staffRoleTakesMail() {
        test::ImapServer mailServer;
        if (!mailServer.start(false))
            QSKIP(qPrintable(mailServer.whyNot()));
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        const QString name = uniqueName(QStringLiteral("mona")).toUpper();
        addStaff(env, name, QStringLiteral("PW1"));
        QCOMPARE(login(*env.ctx, name, QStringLiteral("pw1")), LoginOutcome::User);
        QCOMPARE(env.ctx->db.calls.credentials().role, name);
        mailServer.deliver(
            "From: Dana Dole <dana@example.org>\r\nSubject: Printer\r\n"
            "Message-ID: <" +
            name.toLatin1() + "@x>\r\n\r\nIt jams.\r\n");

        mail::IntakeJob job{env.ctx->db.calls.path(), env.ctx->db.calls.credentials(), {}, {}};
        job.options.account.server = QStringLiteral("127.0.0.1");
        job.options.account.port = mailServer.port();
        job.options.account.user = mailServer.user();
        job.options.account.password = mailServer.password();
        job.options.account.tlsRequired = false;
        job.options.defaults = {QStringLiteral("Staff Member"), QStringLiteral("Software"),
                                QStringLiteral("Editor"),       QStringLiteral("Head Office"),
                                QStringLiteral("Floor 1"),      10};
        const qint64 before = env.ctx->db.calls.count(kCallTable);
        mail::IntakePoll poll;
        const mail::IntakeRun r = poll.run(job);
        QVERIFY2(r.log.isEmpty(), qPrintable(r.log.value(0).message));
        QCOMPARE(r.newCalls, 1);
        QCOMPARE(env.ctx->db.calls.count(kCallTable), before + 1);
        QCOMPARE(mailServer.seenCount(), 1);
    }

    void changeAdministrationPassword() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        QCOMPARE(login(*env.ctx, kAdmin, kAdminPassword), LoginOutcome::Administration);
        QCOMPARE(changeAdminPassword(*env.ctx, QStringLiteral("wrong"), QStringLiteral("next"),
                                     QStringLiteral("next")),
                 AdminPasswordChange::OldPasswordWrong);
        QCOMPARE(changeAdminPassword(*env.ctx, kAdminPassword, QStringLiteral("next"),
                                     QStringLiteral("NEXT")),
                 AdminPasswordChange::Changed);
        env.ws.clear();
        QCOMPARE(login(*env.ctx, kAdmin, kAdminPassword), LoginOutcome::IncorrectPassword);
        QCOMPARE(login(*env.ctx, kAdmin, QStringLiteral("Next")), LoginOutcome::Administration);
        // The databases hold no administration password of their own.
        QVERIFY(!env.ctx->db.calls.findFirst({QStringLiteral("SharedSettings")}));
    }

    // Change Password alters one's own role, after the server took the old one.
    // Sample data on a server: each sample user logs in as a role of its
    // own with the sample password, as on files.
    void sampleUsersGetRoles() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        const Credentials admin = roles::loginOf(kAdmin, kAdminPassword);
        Database calls = Database::open(s.callsUri(), admin);
        Database kb = Database::open(s.kbUri(), admin);
        SampleOptions options;
        options.calls = 5;
        QCOMPARE(fillSampleData(calls, kb, options, {}).users, 36);
        QVERIFY(roles::passwordPasses(s.callsUri(),
                                      {QStringLiteral("HKOWALSKI1"), QStringLiteral("SAMPLE")}));
    }

    void changeOwnPassword() {
        test::RoleServer s;
        HV_ROLE_SERVER(s, kAdmin.toLower(), kAdminPassword);
        TestEnv env;
        pointAt(env, s);
        const QString name = uniqueName(QStringLiteral("ivy"));
        addStaff(env, name, QStringLiteral("old"));
        QCOMPARE(login(*env.ctx, name, QStringLiteral("old")), LoginOutcome::User);

        env.ws.clear();
        QCOMPARE(changePassword(*env.ctx, QStringLiteral("wrong"), QStringLiteral("new"),
                                QStringLiteral("new")),
                 PasswordChange::OldPasswordWrong);
        QCOMPARE(env.ws.prompts(),
                 QStringList{QStringLiteral("Your old password doesn't match. Please Try Again")});
        QCOMPARE(changePassword(*env.ctx, QStringLiteral("OLD"), QStringLiteral("new"),
                                QStringLiteral("NEW")),
                 PasswordChange::Changed);
        // The work that connects again for the same login (a report, a long
        // list on its own thread) does so with the new password.
        for (const Database* db : {&env.ctx->db.calls, &env.ctx->db.knowledgeBase})
            QVERIFY(Database::open(db->path(), db->credentials()).isOpen());
        Database::numbers(env.ctx->db.calls.numbersQuery(
            Select{QStringLiteral("Helvara"), {}, {}, {QStringLiteral("RecordID")}}));

        env.ws.clear();
        QCOMPARE(login(*env.ctx, name, QStringLiteral("old")), LoginOutcome::IncorrectPassword);
        QCOMPARE(login(*env.ctx, name, QStringLiteral("New")), LoginOutcome::User);
    }
};

QTEST_GUILESS_MAIN(TestServerRoles)
#include "test_server_roles.moc"
