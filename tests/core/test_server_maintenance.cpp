// The maintenance switches on a server database: the backup is a pg_dump
// archive in the maintenance folder, the rows stay, a database of the other
// kind is refused, and the check finds an index out of step with its table.
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QtTest>

#include "CallDatabases.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "data/DatabaseCopy.h"
#include "sample/SampleData.h"

using namespace hv;

namespace {

// Runs the maintenance jobs on PostgreSQL databases and checks the archives, row counts, messages
// and exit statuses they leave. The first test calls the jobs in process through an AppContext,
// the second starts the program with a switch and passes its settings through the store, and the
// third works on a Database directly. Row counts taken before and after a job are compared as
// maps. The archives are listed with pg_restore, taken from the first versioned server folder in
// name order that has it, or else from the search path.
QString restoreProgram() {
    const QStringList own = QDir(QStringLiteral("/usr/lib/postgresql"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& v : own)
        if (QFileInfo(QStringLiteral("/usr/lib/postgresql/%1/bin/pg_restore").arg(v))
                .isExecutable())
            return QStringLiteral("/usr/lib/postgresql/%1/bin/pg_restore").arg(v);
    return QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
}

// One count per table, keyed by name, so comparing two results also notices a table that was added
// or lost.
QMap<QString, qint64> counts(const QString& location) {
    const Database db = Database::open(location);
    QMap<QString, qint64> out;
    for (const QString& t : db.tables())
        out.insert(t, db.count(t));
    return out;
}

// The program itself with a maintenance switch, as a scheduled job runs it:
// its exit status and its standard error.
std::pair<int, QString> runSwitch(test::TestEnv& env, const QString& which) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Without these variables the program finds no graphical session, so the switch has to work
    // without one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(name);
    // Home, configuration and data all point into the test environment, which keeps the child
    // process away from the real user's settings and files.
    e.insert("HOME", env.dir.path());
    e.insert("XDG_CONFIG_HOME", env.path("config"));
    e.insert("XDG_DATA_HOME", env.path("data"));
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(QCoreApplication::applicationDirPath() + "/../helvara9", {which});
    // A timeout gives -1, as does a crash below, so neither can be taken for the program's own 0
    // or 1.
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("did not finish")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

class TestServerMaintenance : public QObject {
    Q_OBJECT

private slots:
    void switchesBackUpAndKeepTheRows() {
        QString callsUri, kbUri;
        HV_SERVER_URI(callsUri, QStringLiteral("mcalls"));
        HV_SERVER_URI(kbUri, QStringLiteral("mkb"));
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString calls = env.path("calls.mdb"), kb = env.path("kb.mdb");
        QCOMPARE(createHelvara9Table(ctx, calls, {}, false), CreationResult::Created);
        QCOMPARE(createKnowledge9Table(ctx, kb, {}), CreationResult::Created);
        {
            // The rows are generated in files first and copied to the server afterwards. The inner
            // scope ends both handles before copyDatabase reads those files.
            Database c = Database::open(calls), k = Database::open(kb);
            SampleOptions o;
            o.calls = 40;
            fillSampleData(c, k, o);
        }
        copyDatabase(calls, callsUri);
        copyDatabase(kb, kbUri);
        QVERIFY(QDir(env.path({})).mkpath(QStringLiteral("maint")));
        env.store->write(setting::App, setting::Section, setting::MaintenanceFolder,
                         env.path(QStringLiteral("maint")));
        // From here on the jobs work on the server copies, no longer on the files.
        ctx.settings[cell::HelvaraDatabase] = callsUri;
        ctx.settings[cell::KnowledgeBaseDatabase] = kbUri;
        const auto callsBefore = counts(callsUri), kbBefore = counts(kbUri);
        // Without this check, equal counts before and after could simply mean that nothing had
        // been copied.
        QVERIFY(callsBefore.value(QStringLiteral("Helvara")) > 0);

        // One job runs on each database, so two calls cover both the compact and the repair path
        // and both archive names.
        QVERIFY(compactDatabase(ctx, MaintenanceTarget::Calls));
        QVERIFY(repairDatabase(ctx, MaintenanceTarget::KnowledgeBase));
        QCOMPARE(env.ws.prompts(), QStringList());
        QCOMPARE(counts(callsUri), callsBefore);
        QCOMPARE(counts(kbUri), kbBefore);

        // Whole archives, private (they hold the password hashes), no work
        // file left beside them.
        QCOMPARE(QDir(env.path(QStringLiteral("maint"))).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("HV9BACKUP.DUMP"), QStringLiteral("KB9BACKUP.DUMP")}));
        const QString restore = restoreProgram();
        QVERIFY(!restore.isEmpty());
        for (const auto& [name, table] : {std::pair{"HV9BACKUP.DUMP", "Helvara"},
                                          std::pair{"KB9BACKUP.DUMP", "KnowledgeBase"}}) {
            const QString path = env.path(QStringLiteral("maint/") + name);
            // Qt reports the owner flags and the user flags together when the current user owns
            // the file. This set equals mode 0600, with nothing for group or others.
            QCOMPARE(QFileInfo(path).permissions(),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
            QProcess list;
            // Listing reads the archive's table of contents and needs no database to restore into.
            list.start(restore, {QStringLiteral("--list"), path});
            QVERIFY(list.waitForFinished(30000));
            QCOMPARE(list.exitCode(), 0);
            // A TABLE DATA entry shows that the archive carries the table's rows as well as its
            // definition.
            QVERIFY(QString::fromUtf8(list.readAllStandardOutput())
                        .contains(QStringLiteral("TABLE DATA public %1").arg(table)));
        }

        // The other kind of database is refused before anything is done.
        ctx.settings[cell::HelvaraDatabase] = kbUri;
        QVERIFY(!compactDatabase(ctx, MaintenanceTarget::Calls));
        QVERIFY(!repairDatabase(ctx, MaintenanceTarget::Calls));
        // Each refused job adds one box, in call order, so the first names the compact procedure
        // and the second the repair procedure.
        QCOMPARE(env.ws.boxes.size(), 2);
        QVERIFY(env.ws.boxes[0].prompt.endsWith(QStringLiteral("Proc.CompactHV9Db (3343)")));
        QVERIFY(env.ws.boxes[1].prompt.endsWith(QStringLiteral("Proc.RepairHV9Db (3343)")));
    }

    // The switches end as on the files: 0 done, 1 failed; the archive goes
    // to the home folder while no maintenance folder is set.
    void switchesExitAsOnFiles() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("switch"));
        test::TestEnv env;
        test::createLayoutDatabase(uri, false);
        env.store->write("Helvara", "Settings", "Helvara DataBase", uri);
        // Both settings name the same calls database. The /HV9 switches accept it, while
        // /COMPACT-KB9 below meets the wrong kind.
        env.store->write("Helvara", "Settings", "Knowledge Base Database", uri);
        for (const char* which : {"/COMPACT-HV9", "/REPAIR-HV9"}) {
            const auto [status, err] = runSwitch(env, QString::fromLatin1(which));
            // The error text is compared before the status, so a failing run shows its message and
            // not just a number.
            QCOMPARE(err, QString());
            QCOMPARE(status, 0);
        }
        QVERIFY(QFile::exists(env.path("HV9BACKUP.DUMP")));
        const auto [status, err] = runSwitch(env, QStringLiteral("/COMPACT-KB9"));
        QCOMPARE(status, 1);
        QVERIFY2(err.contains(QStringLiteral("Proc.CompactKB9Db (3343)")), qPrintable(err));
        // A refused database must not leave an archive behind.
        QVERIFY(!QFile::exists(env.path("KB9BACKUP.DUMP")));
    }

    // A tool that defines the fold function differently leaves the folded
    // indexes out of step with their rows: the check finds it, the rebuild
    // mends it.
    void checkFindsAnIndexOutOfStep() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("check"));
        Database db = Database::create(uri);
        ColumnDef id;
        id.name = QStringLiteral("ID");
        id.type = ColumnType::Long;
        id.counter = true;
        ColumnDef name;
        name.name = QStringLiteral("Name");
        name.type = ColumnType::Text;
        name.size = 20;
        db.createTable({QStringLiteral("Names"), {id, name}});
        db.createIndex(QStringLiteral("Names"), {QStringLiteral("Name"), QStringLiteral("Name")});
        // Mixed case and an umlaut give the fold function something to change; fromUtf8 keeps the
        // umlaut whole.
        for (const char* n : {"Ärger", "abc", "Zoe"})
            db.insert(QStringLiteral("Names"), {{"Name", QString::fromUtf8(n)}});
        // The index must be in step first, or the problem found later could not be put down to the
        // changed function.
        QCOMPARE(db.integrityProblem(), QString());
        // Replacing the function does not touch index entries already stored, so they still hold
        // the old folding while new lookups compute upper().
        test::runRawSql(
            uri, QStringLiteral("CREATE OR REPLACE FUNCTION hvfold(text) RETURNS text LANGUAGE "
                                "sql IMMUTABLE STRICT AS $$ SELECT upper($1) $$"));
        const QString problem = db.integrityProblem();
        QVERIFY2(problem.contains(QStringLiteral("Names.Name")), qPrintable(problem));
        // The rebuild computes the entries again with the function now in place, so index and rows
        // agree under the new folding.
        db.rebuildIndexes();
        QCOMPARE(db.integrityProblem(), QString());
    }
};

// The application object this main creates is also what runSwitch needs for applicationDirPath().
QTEST_GUILESS_MAIN(TestServerMaintenance)
#include "test_server_maintenance.moc"
