/*
 * Exercises the work on database files that already exist: recognising a chosen file, opening the
 * configured ones at start-up, compacting, repairing and salvaging, alone and beside other
 * processes. Jobs started with an AppContext report failure through message boxes and a false
 * result, while compactFile and repairFile throw Error. Tests prepare a file, run a job, then
 * compare its rows, its digest and the files left in the folders. A Peer acts as another
 * workstation in its own process, and its replies must be awaited before the next step, or the
 * outcome would depend on timing.
 */
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include "Peer.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "data/IntakeTable.h"
#include "data/SharedSettings.h"
#include "users/Login.h"

using namespace hv;
using hv::test::Peer;

namespace {

// A path that cannot be read, such as a missing file or a folder, gives an empty array instead of
// a hash. Comparing before and after thus also works for those: both sides are empty.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A file written by another program: the old version's files, or one that
// treats the collation differently.
void writeForeignFile(const QString& path, const char* sql,
                      int (*collation)(void*, int, const void*, int, const void*) = nullptr) {
    // Goes straight to SQLite, past the program's own Database class, so that the file carries
    // nothing the program would add.
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file and opens an existing one, so the helper serves both for
    // making a file and for adding rows to one.
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // A collation belongs to the connection; the file stores only its name. Index entries written
    // here are therefore ordered by the given function, whatever the program means by HVNOCASE.
    if (collation)
        sqlite3_create_collation(db, "HVNOCASE", SQLITE_UTF8, nullptr, collation);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    QVERIFY2(rc == SQLITE_OK, message);
    sqlite3_close(db);
}

// Byte order turned round: comparing "a" with "b" gives a positive result, so "b" comes first.
// When one text begins the other, the longer goes first: "ab" against "a" gives 1 - 2 = -1. An
// index built this way is out of order under an ordinary comparison.
int reversedBinary(void*, int la, const void* a, int lb, const void* b) {
    const int r = std::memcmp(a, b, size_t(std::min(la, lb)));
    return r != 0 ? -r : lb - la;
}

// The first page of one of the table's indexes.
qint64 firstIndexPage(const QString& path, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    // Stays 0 if the table has no index; SQLite counts its pages from 1, so 0 cannot be mistaken
    // for a real one.
    qint64 page = 0;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_prepare_v2(db,
                       "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = ?",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW)
        page = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
}

// Files in a folder, hidden ones included.
QStringList filesIn(const QString& folder) {
    // Sorted by name, so that a listing can be compared with a fixed list. Hidden files matter
    // because the jobs' work files begin with a dot.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A small file system mounted over a folder for one test, unmounted at the end.
struct SmallFolder {
    QString path;
    // Stays false when the mount is refused, usually for want of root rights; the test then skips
    // itself and the destructor leaves the folder alone.
    bool mounted = false;
    // The folder has to exist before something can be mounted on it. The size is passed in whole
    // KiB, rounded down.
    SmallFolder(const QString& folder, qint64 bytes) : path(folder) {
        QDir().mkpath(folder);
        mounted =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=%1k").arg(bytes / 1024),
                               QStringLiteral("tmpfs"), folder}) == 0;
    }
    // A remount changes the limit and keeps the files, so a test can go from too little room to
    // enough without setting up again.
    bool resize(qint64 bytes) {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"),
                                  QStringLiteral("remount,size=%1k").arg(bytes / 1024), path}) == 0;
    }
    // Locals are destroyed in reverse order, so a SmallFolder declared after its TestEnv is
    // unmounted before the environment that holds the folder goes away, also when a check fails
    // early.
    ~SmallFolder() {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
    }
};

// Opens the file afresh on each call, so it shows what is stored and not what some open handle
// remembers. Tests compare the lists whole, so the order of the rows counts too.
QStringList natures(const QString& path) {
    QStringList out;
    for (const Record& r : Database::open(path).select({QStringLiteral("NatureLevel1")}))
        out << r.text(QStringLiteral("Nature"));
    return out;
}

}  // namespace

// The sample files in `kinds` are made once and shared, so tests that would alter one copy it
// first. The other files live in each test's own TestEnv.
class TestDatabaseFiles : public QObject {
    Q_OBJECT

    // Files of every kind a user might choose, made once.
    QTemporaryDir kinds;
    QString kind(const char* name) const { return kinds.filePath(QString::fromLatin1(name)); }

    // Returns the path of a fresh database, or an empty string if it could not be created. With kb
    // set, the same function builds the knowledge base layout.
    QString newCalls(test::TestEnv& env, const QString& name, bool kb = false) {
        const QString path = env.path(name);
        if (createHelvara9Table(*env.ctx, path, {}, kb) != CreationResult::Created)
            return {};
        return path;
    }
    // Adds the rows n0-, n1- and so on, padded with textSize letters; the padding is how a test
    // steers the file's size. One transaction for all of them avoids a commit per row, which
    // counts with up to 24000 rows.
    void fillNatures(const QString& path, int count, int textSize = 10) {
        Database db = Database::open(path);
        db.transaction([&] {
            for (int i = 0; i < count; ++i)
                db.insert(QStringLiteral("NatureLevel1"),
                          {{"Nature", QStringLiteral("n%1-").arg(i) + QString(textSize, 'x')}});
        });
    }

private slots:
    // Qt Test calls this once before the first test. The 9.0 files come from the real job, the
    // 8.10 ones are reduced to a table and the columns that tell them apart.
    void initTestCase() {
        test::TestEnv env;
        createHelvara9Table(*env.ctx, kind("calls90.mdb"), {}, false);
        createHelvara9Table(*env.ctx, kind("kb90.mdb"), {}, true);
        writeForeignFile(
            kind("calls810.mdb"),
            "CREATE TABLE Call (RecNum INTEGER PRIMARY KEY AUTOINCREMENT, Caller TEXT)");
        // Has the same table and column names as calls810.mdb; what differs is that RecNum is not
        // a self-counting key. That alone must separate a call database from a knowledge base.
        writeForeignFile(kind("kb810.mdb"), "CREATE TABLE Call (RecNum INTEGER, Caller TEXT)");
        writeForeignFile(kind("nature810.mdb"), "CREATE TABLE NatureCall (Nature TEXT)");
        // Shares the table name Call but not its columns, so a check by table name alone would be
        // misled.
        writeForeignFile(kind("other.mdb"), "CREATE TABLE Call (Number TEXT)");
        QFile junk(kind("junk.mdb"));
        junk.open(QIODevice::WriteOnly);
        junk.write(QByteArray(3000, 'j'));
    }

    void checksOfAChosenFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");  // 0 call, 1 knowledge base, 2 nature of call
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Leaving out title and message means the file is accepted; checksOfAChosenFile() derives
        // the expected answer from the empty message.
        const auto row = [](const char* tag, const char* file, int page, DatabaseKind k,
                            const char* title = "", const QString& message = {}) {
            QTest::newRow(tag) << QString::fromLatin1(file) << page << int(k)
                               << QString::fromLatin1(title) << message;
        };
        const QString notCalls = QStringLiteral("The database selected is not a Helvara Database.");
        const QString notKb =
            QStringLiteral("The database selected is not a Knowledge Base Database.");
        const QString notNature =
            QStringLiteral("The database selected is not a Nature of Call Database.");
        row("calls: 9.0 calls", "calls90.mdb", 0, DatabaseKind::Calls90);
        row("calls: 8.10 calls", "calls810.mdb", 0, DatabaseKind::Calls810);
        // An 8.10 file of the other sort is recognised and earns a hint naming the right database.
        // A 9.0 file of the other sort, as in the next row, counts as Unknown and gets the general
        // refusal.
        row("calls: 8.10 kb", "kb810.mdb", 0, DatabaseKind::Knowledge810, "Incorrect Database",
            QStringLiteral("The database selected is the Knowledge Base and not the main Helvara "
                           "database.\r\rPlease specify the Helvara database."));
        row("calls: 9.0 kb", "kb90.mdb", 0, DatabaseKind::Unknown, "Database Not Compatible",
            notCalls);
        row("calls: other", "other.mdb", 0, DatabaseKind::Unknown, "Database Not Compatible",
            notCalls);
        row("calls: junk", "junk.mdb", 0, DatabaseKind::Unknown, "Database Not Compatible",
            notCalls);
        // none.mdb is never created; a missing file is answered like one of the wrong kind.
        row("calls: missing", "none.mdb", 0, DatabaseKind::Unknown, "Database Not Compatible",
            notCalls);
        row("kb: 9.0 kb", "kb90.mdb", 1, DatabaseKind::Knowledge90);
        row("kb: 8.10 kb", "kb810.mdb", 1, DatabaseKind::Knowledge810);
        row("kb: 8.10 calls", "calls810.mdb", 1, DatabaseKind::Calls810, "Incorrect Database",
            QStringLiteral(
                "The database selected is the Helvara Main Database and not the "
                "Knowledge Base database.\r\rPlease specify the Knowledge Base database."));
        row("kb: 9.0 calls", "calls90.mdb", 1, DatabaseKind::Unknown, "Database Not Compatible",
            notKb);
        row("kb: junk", "junk.mdb", 1, DatabaseKind::Unknown, "Database Not Compatible", notKb);
        row("nature: 8.10 nature", "nature810.mdb", 2, DatabaseKind::Nature810);
        row("nature: 9.0 calls", "calls90.mdb", 2, DatabaseKind::Unknown, "Database Not Compatible",
            notNature);
        row("nature: missing", "none.mdb", 2, DatabaseKind::Unknown, "Database Not Compatible",
            notNature);
    }
    void checksOfAChosenFile() {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, message);
        const QString path = kinds.filePath(file);
        const QByteArray before = digest(path);
        const DatabaseCheck check = page == 0   ? checkCallDatabase(path)
                                    : page == 1 ? checkKnowledgeBaseDatabase(path)
                                                : checkNatureDatabase(path);
        QCOMPARE(int(check.kind), kind);
        QCOMPARE(check.accepted, message.isEmpty());
        ScriptedWindowSystem ws;
        // showCheck() passes the verdict on and shows a box only on a refusal.
        QCOMPARE(showCheck(ws, check), check.accepted);
        if (message.isEmpty()) {
            QVERIFY(ws.boxes.isEmpty());
        } else {
            QCOMPARE(ws.boxes.size(), 1);
            QCOMPARE(ws.boxes[0].prompt, message);
            QCOMPARE(ws.boxes[0].title, title);
            // The hint about a mixed-up database is mere information, a file that does not fit at
            // all gets the stop sign.
            QCOMPARE(ws.boxes[0].kind,
                     title == u"Incorrect Database" ? BoxKind::Information : BoxKind::Stop);
        }
        QCOMPARE(digest(path), before);  // a check changes nothing
        // SQLite creates a missing file when opened in its default mode, so a check must not leave
        // an empty none.mdb behind.
        QVERIFY(!QFile::exists(kinds.filePath(QStringLiteral("none.mdb"))));
    }

    void loadDatabaseOpensTheFilesOfTheSettings() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        ctx.settings[cell::HelvaraDatabase] = kind("calls90.mdb");
        ctx.settings[cell::KnowledgeBaseDatabase] = kind("kb90.mdb");
        // With this setting at 0 the contacts database is neither opened nor missed, although its
        // path leads nowhere.
        ctx.settings[cell::Cereal] = QStringLiteral("0");
        ctx.settings[cell::RolvexDbPath] = QStringLiteral("/nowhere/NEWSETUP/contacts.mdb");
        loadDatabase(ctx);
        QVERIFY(ctx.db.calls.isOpen() && ctx.db.knowledgeBase.isOpen());
        QVERIFY(!ctx.db.contacts.isOpen());
        QVERIFY(env.ws.boxes.isEmpty() && !ctx.ended);

        // Drops the handles of the first round, so that the open state seen below comes from the
        // second call.
        ctx.db = {};
        ctx.settings[cell::Cereal] = QStringLiteral("1");
        // Any file that opens will do as contacts database here; its tables are not looked at.
        ctx.settings[cell::RolvexDbPath] = kind("nature810.mdb");
        loadDatabase(ctx);
        QVERIFY(ctx.db.contacts.isOpen());

        // The contact manager has not run its own setup yet.
        ctx.db = {};
        ctx.settings[cell::RolvexDbPath] = QStringLiteral("/nowhere/NewSetup/contacts.mdb");
        loadDatabase(ctx);
        // The NewSetup folder in the path, with contacts switched on, ends the program with one
        // explanation instead of an error about a missing file.
        QVERIFY(ctx.ended);
        QCOMPARE(env.ws.prompts(), QStringList{QStringLiteral("You must run Rolvex first to setup "
                                                              "the Rolvex databases before you "
                                                              "can run Helvara.")});
        QCOMPARE(env.ws.boxes[0].title, QStringLiteral("Rolvex Setup"));
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::QuestionIcon);
    }

    void loadDatabaseReportsAndGoesOn() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString missing = env.path(QStringLiteral("gone.mdb"));
        ctx.settings[cell::HelvaraDatabase] = kind("calls90.mdb");
        ctx.settings[cell::KnowledgeBaseDatabase] = missing;
        ctx.settings[cell::Cereal] = QStringLiteral("1");
        ctx.settings[cell::RolvexDbPath] = kind("nature810.mdb");
        loadDatabase(ctx);
        QVERIFY(ctx.db.calls.isOpen());
        // The failure comes after the calls were opened and before the contacts: their path is
        // valid here, yet they stay closed. The program itself goes on.
        QVERIFY(!ctx.db.knowledgeBase.isOpen() && !ctx.db.contacts.isOpen());
        QVERIFY(!ctx.ended);
        QCOMPARE(env.ws.titles(), QStringList{QStringLiteral("Error Message")});
        QCOMPARE(env.ws.boxes[0].prompt,
                 QStringLiteral("Could not find file '%1'.\r\rError Reference: \rProc.LoadDatabase "
                                "(3024)")
                     .arg(missing));
        // Opening must not create the file it failed to find.
        QVERIFY(!QFile::exists(missing));
    }

    // The start-up with a call database that is no such file: a message,
    // never a crash, and the file is left byte for byte as it was.
    void startUpWithABadCallFile_data() {
        QTest::addColumn<QString>("source");
        // A null source makes the test put a folder at the database's path.
        QTest::newRow("folder") << QString();
        QTest::newRow("zero-byte file") << QStringLiteral("empty");
        QTest::newRow("random bytes") << QStringLiteral("junk.mdb");
        QTest::newRow("truncated") << QStringLiteral("truncated");
        QTest::newRow("another program's database") << QStringLiteral("other.mdb");
        QTest::newRow("knowledge base") << QStringLiteral("kb90.mdb");
    }
    void startUpWithABadCallFile() {
        QFETCH(QString, source);
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("calls.mdb"));
        if (source.isEmpty()) {
            QVERIFY(QDir().mkpath(path));
        } else if (source == u"empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (source == u"truncated") {
            QVERIFY(QFile::copy(kind("calls90.mdb"), path));
            // Half the file and 100 bytes more, so that the cut falls inside a page and not on a
            // page boundary.
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2 + 100));
        } else {
            QVERIFY(QFile::copy(kind(source.toLatin1().constData()), path));
        }
        // For the folder this is empty both times; for the others it proves that no byte was
        // changed.
        const QByteArray before = digest(path);
        AppContext& ctx = *env.ctx;
        ctx.settings[cell::HelvaraDatabase] = path;
        ctx.settings[cell::KnowledgeBaseDatabase] = kind("kb90.mdb");
        ctx.settings[cell::Cereal] = QStringLiteral("0");
        loadDatabase(ctx);
        // The bad file may be noticed on opening or only when the users are looked up, depending
        // on its damage. Either will do, as long as start-up does not go on and a message was
        // shown.
        const bool usable = ctx.db.calls.isOpen() && usersInDatabase(ctx);
        QVERIFY(!usable);
        QVERIFY(!env.ws.boxes.isEmpty());
        // Closes the files before the digest is taken, so that anything written on closing would
        // be caught as well.
        ctx.db = {};
        QCOMPARE(digest(path), before);
    }

    void usersInDatabaseBeforeEachLogin() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        // Not opened at all: reported, false.
        QVERIFY(!usersInDatabase(ctx));
        QCOMPARE(env.ws.titles(), QStringList{QStringLiteral("Error Message")});
        // With no open call database the lookup fails with error 91, which is reported and
        // answered with false instead of being thrown at the caller.
        QVERIFY(env.ws.boxes[0].prompt.endsWith(QStringLiteral("Proc.UsersInDatabase (91)")));

        env.ws.clear();
        ctx.db.calls = Database::open(newCalls(env, QStringLiteral("calls.mdb")));
        // An empty Users table is still a usable database: the answer is true, so that a first
        // login can follow, and the box explains how.
        QVERIFY(usersInDatabase(ctx));
        QCOMPARE(env.ws.prompts(), QStringList{QStringLiteral(
                                       "No User Accounts have been setup yet.  You must login "
                                       "in as KORBAN as the username and MOLTEN as password.")});
        QCOMPARE(env.ws.boxes[0].title, QStringLiteral("Administration"));
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::QuestionIcon);

        env.ws.clear();
        ctx.db.calls.insert(QStringLiteral("Users"), {{"UserName", "ann"}, {"Full Name", "Ann"}});
        QVERIFY(usersInDatabase(ctx));
        QVERIFY(env.ws.boxes.isEmpty());
        QVERIFY(!ctx.ended);

        // A knowledge base has a single table and no Users, so the lookup cannot work. Unlike the
        // unopened database above, this ends the program.
        ctx.db.calls = Database::open(kind("kb90.mdb"));
        QVERIFY(!usersInDatabase(ctx));
        QVERIFY(ctx.ended);
        QCOMPARE(env.ws.prompts(), QStringList{QStringLiteral("Helvara can't verify the databases "
                                                              "are correct versions.  Make sure "
                                                              "your settings are correct.")});
        QCOMPARE(env.ws.boxes[0].title, QStringLiteral("Database Load Error"));
    }

    void compactionKeepsEveryRowAndTakesABackup() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = newCalls(env, QStringLiteral("calls.mdb"));
        // 300 long rows, then every second one removed: 150 remain and the freed pages stay in the
        // file, which gives compaction something to shrink.
        fillNatures(path, 300, 200);
        Database::open(path).remove(QStringLiteral("NatureLevel1"),
                                    {QStringLiteral("RecordID % 2 = 0"), {}});
        const QStringList rows = natures(path);
        const qint64 sizeBefore = QFileInfo(path).size();
        // On Unix, Qt reports the owner's rights and those of the current user as separate flags.
        // Both pairs are named so that the exact comparison with permissions() below holds.
        const auto ownerOnly =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QVERIFY(QFile::setPermissions(path, ownerOnly));
        ctx.settings[cell::HelvaraDatabase] = path;
        QVERIFY(compactDatabase(ctx, MaintenanceTarget::Calls));
        QCOMPARE(natures(path), rows);
        QVERIFY(QFileInfo(path).size() < sizeBefore);
        // The backup is opened and read, so a file that merely exists would not pass.
        QCOMPARE(natures(env.path(QStringLiteral("HV9BACKUP.MDB"))), rows);
        // The backup holds password hashes: no wider access than the database.
        QCOMPARE(QFileInfo(env.path(QStringLiteral("HV9BACKUP.MDB"))).permissions(), ownerOnly);
        QVERIFY(env.ws.boxes.isEmpty());

        // Backups go to the maintenance folder and replace older ones.
        QDir(env.path({})).mkpath(QStringLiteral("maint"));
        env.store->write(setting::App, setting::Section, setting::MaintenanceFolder,
                         env.path(QStringLiteral("maint")));
        const QString kbPath = newCalls(env, QStringLiteral("kb.mdb"), true);
        ctx.settings[cell::KnowledgeBaseDatabase] = kbPath;
        const QString kbBackup = env.path(QStringLiteral("maint/KB9BACKUP.MDB"));
        // Once a maintenance folder is set, the backup goes there and no longer beside the
        // database.
        QCOMPARE(backupPath(ctx, MaintenanceTarget::KnowledgeBase), kbBackup);
        QFile old(kbBackup);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old backup is plain text and no database, so replacing it must not depend on opening
        // it first.
        old.write("an older backup");
        old.close();
        QVERIFY(compactDatabase(ctx, MaintenanceTarget::KnowledgeBase));
        QCOMPARE(Database::open(kbBackup).tables(), QStringList{QStringLiteral("KnowledgeBase")});
        // Hidden files are listed too: the backup alone may remain, without the work file it was
        // written through.
        QCOMPARE(QDir(env.path(QStringLiteral("maint"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("KB9BACKUP.MDB")});
    }

    void maintenanceFailuresAreReported() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        ctx.settings[cell::HelvaraDatabase] = env.path(QStringLiteral("none.mdb"));
        QVERIFY(!compactDatabase(ctx, MaintenanceTarget::Calls));
        QVERIFY(!repairDatabase(ctx, MaintenanceTarget::Calls));
        QCOMPARE(env.ws.boxes.size(), 2);
        // Both jobs fail with 3024 for the missing file, and each names its own procedure, which
        // tells the reports apart.
        QVERIFY(env.ws.boxes[0].prompt.endsWith(QStringLiteral("Proc.CompactHV9Db (3024)")));
        QVERIFY(env.ws.boxes[1].prompt.endsWith(QStringLiteral("Proc.RepairHV9Db (3024)")));

        // A maintenance folder that does not exist: nothing is touched.
        env.ws.clear();
        const QString kb = newCalls(env, QStringLiteral("kb.mdb"), true);
        ctx.settings[cell::KnowledgeBaseDatabase] = kb;
        env.store->write(setting::App, setting::Section, setting::MaintenanceFolder,
                         env.path(QStringLiteral("no/such/folder")));
        const QByteArray before = digest(kb);
        QVERIFY(!compactDatabase(ctx, MaintenanceTarget::KnowledgeBase));
        QVERIFY(env.ws.boxes[0].prompt.endsWith(QStringLiteral("Proc.CompactKB9Db (3000)")));
        // The unusable backup folder has to be noticed before the database is written to, as no
        // backup could be kept.
        QCOMPARE(digest(kb), before);

        // A maintenance folder that is, through a link, the folder of a
        // database named as its backup: the backup would replace it.
        env.ws.clear();
        QVERIFY(QDir(env.path({})).mkpath(QStringLiteral("own")));
        const QString named = env.path(QStringLiteral("own/KB9BACKUP.MDB"));
        // The database now bears the very name its backup would get. As the backup folder is given
        // through the link, the two paths differ as text and still mean one file, so comparing
        // strings would not notice it.
        QVERIFY(QFile::rename(kb, named));
        ctx.settings[cell::KnowledgeBaseDatabase] = named;
        QVERIFY(QFile::link(env.path(QStringLiteral("own")), env.path(QStringLiteral("link"))));
        env.store->write(setting::App, setting::Section, setting::MaintenanceFolder,
                         env.path(QStringLiteral("link")));
        QVERIFY(!compactDatabase(ctx, MaintenanceTarget::KnowledgeBase));
        QVERIFY(env.ws.boxes[0].prompt.contains(QStringLiteral("would replace the database")));
        // Renaming does not change the content, so the digest taken under the old name still
        // applies.
        QCOMPARE(digest(named), before);
        QCOMPARE(QDir(env.path(QStringLiteral("own"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("KB9BACKUP.MDB")});
    }

    // Damaged files are salvaged: what can be read is kept under its number,
    // the report says what each table kept and lost, the backup keeps the
    // damaged file.
    void repairSalvagesADamagedFile_data() {
        // everyRowReadable tells whether the rows themselves were hit. An index holds copies that
        // can be built again from the table, so only that kind of damage must cost nothing.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("everyRowReadable");
        QTest::newRow("truncated") << QStringLiteral("truncate") << false;
        QTest::newRow("zeroed pages") << QStringLiteral("zero") << false;
        QTest::newRow("overwritten pages") << QStringLiteral("overwrite") << false;
        QTest::newRow("overwritten index page") << QStringLiteral("index") << true;
    }
    void repairSalvagesADamagedFile() {
        QFETCH(QString, damage);
        QFETCH(bool, everyRowReadable);
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = newCalls(env, QStringLiteral("broken.mdb"));
        // The shared settings a workstation added to the file are kept too.
        {
            Database db = Database::open(path);
            // Written in a block of its own, so that the handle is closed again before the file is
            // damaged.
            shared::writeSetting(db, QStringLiteral("Admin Password"), QStringLiteral("kept"));
        }
        fillNatures(path, 500, 100);
        // Numbers 1 to 500 were handed out and the last ten rows removed. 490 remain while the
        // counter stands at 500, which the final check relies on.
        Database::open(path).remove(QStringLiteral("NatureLevel1"),
                                    {QStringLiteral("RecordID > 490"), {}});
        const QStringList rows = natures(path);
        const qint64 indexPage = firstIndexPage(path, "NatureLevel1");
        // Page 1 holds the file header and the schema; overwriting it would be a different sort of
        // damage from the one meant here.
        QVERIFY(indexPage > 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        if (damage == u"truncate") {
            QVERIFY(f.resize(size * 3 / 4));
        } else if (damage == u"index") {
            // Pages are counted from 1, so page 5 begins at byte 4096 * 4 = 16384.
            f.seek(4096 * (indexPage - 1));
            f.write(QByteArray(4096, '\x5a'));
        } else {
            // Rounds the middle down to a page boundary: in a file of 101 pages, 206848 / 4096
            // gives 50, so writing starts at byte 204800. Three whole pages are hit, in the part
            // the long nature rows fill.
            f.seek((size / 2 / 4096) * 4096);
            f.write(QByteArray(4096 * 3, damage == u"zero" ? '\0' : '\x5a'));
        }
        f.close();
        const QByteArray damaged = digest(path);
        ctx.settings[cell::HelvaraDatabase] = path;
        // Salvage that loses rows still counts as a successful repair; the losses are told in the
        // single HV Repair box.
        QVERIFY2(repairDatabase(ctx, MaintenanceTarget::Calls),
                 qPrintable(env.ws.prompts().join(u'\n')));
        QCOMPARE(env.ws.titles(), QStringList{QStringLiteral("HV Repair")});
        const QString backup = env.path(QStringLiteral("HV9BACKUP.MDB"));
        // The backup is the damaged file byte for byte, so that another attempt at rescuing it
        // remains possible.
        QCOMPARE(digest(backup), damaged);
        QCOMPARE(filesIn(env.path({})), (QStringList{"HV9BACKUP.MDB", "broken.mdb"}));

        Database db = Database::open(path);
        QCOMPARE(db.integrityProblem(), QString());
        // The layout's eight, the shared settings, the call history and the
        // files kept with calls.
        QCOMPARE(db.tables().size(), 11);
        QCOMPARE(shared::readSetting(db, QStringLiteral("Admin Password")),
                 std::optional<QVariant>(QStringLiteral("kept")));
        const QStringList kept = natures(path);
        // A row may be missing but never altered: each one kept has to be among the originals.
        for (const QString& row : kept)
            QVERIFY2(rows.contains(row), qPrintable(row));
        const QRegularExpressionMatch report =
            QRegularExpression(QStringLiteral("NatureLevel1: (\\d+) rows saved, (\\d+) lost"))
                .match(env.ws.boxes[0].prompt);
        QVERIFY2(report.hasMatch(), qPrintable(env.ws.boxes[0].prompt));
        // The number reported as saved is checked against the rows really in the file.
        QCOMPARE(report.captured(1).toInt(), kept.size());
        QVERIFY(env.ws.boxes[0].prompt.contains(backup));
        if (everyRowReadable) {
            QCOMPARE(kept, rows);
        } else {
            QVERIFY(kept.size() > 0 && kept.size() < rows.size());
            // The lost count may be lower than the true loss, since rows on pages that are gone
            // can no longer be counted, but it must not exceed it.
            QVERIFY(report.captured(2).toInt() <= rows.size() - kept.size());
        }
        // Numbers stay as they were, and deleted or lost numbers are not reused.
        const qint64 next = db.insert(QStringLiteral("NatureLevel1"), {{"Nature", "after"}});
        QCOMPARE(next, qint64(501));
    }

    // A file too damaged to open still keeps the messages its mail intake
    // took: without them a message stored but not yet marked in the mailbox
    // would become a second call.
    void salvageKeepsTheTakenMessages() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = newCalls(env, QStringLiteral("broken.mdb"));
        const QString message = QStringLiteral("<taken@example.org>");
        {
            Database db = Database::open(path);
            // The intake table is not among the eight of a new database, so it has to be added
            // before a message can be stored.
            ensureMailIntakeTable(db);
            db.insert(QString::fromLatin1(table::MailIntake),
                      {{QString::fromLatin1(intakecol::MessageId), message},
                       {QString::fromLatin1(intakecol::Call), 1},
                       {QString::fromLatin1(intakecol::TakenAt),
                        QDateTime(QDate(2026, 12, 1), QTime(9, 30))}});
        }
        // Filled in after the intake row, so that the natures take up the end of the file and the
        // cut below falls on them.
        fillNatures(path, 500, 100);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() * 3 / 4));  // the natures' end cut off
        f.close();
        ctx.settings[cell::HelvaraDatabase] = path;
        QVERIFY2(repairDatabase(ctx, MaintenanceTarget::Calls),
                 qPrintable(env.ws.prompts().join(u'\n')));
        const Database db = Database::open(path);
        // Counts by the message's own id, and exactly one: neither lost nor saved twice.
        QCOMPARE(db.count(QString::fromLatin1(table::MailIntake),
                          {QString::fromLatin1(intakecol::MessageId) + QStringLiteral(" = ?"),
                           {message}}),
                 qint64(1));
    }

    // Files that are not a database of the job's kind are refused before
    // anything is written: no backup, the file as it was.
    void maintenanceRefusesFilesOfAnotherKind_data() {
        // calls selects the job's target, so the same kind of file can be offered as call database
        // or as knowledge base.
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("calls");
        QTest::newRow("folder") << QString() << true;
        QTest::newRow("zero-byte file") << QStringLiteral("empty") << true;
        QTest::newRow("random bytes") << QStringLiteral("junk.mdb") << false;
        QTest::newRow("another program's database") << QStringLiteral("other.mdb") << true;
        QTest::newRow("nature-of-call file") << QStringLiteral("nature810.mdb") << false;
        // An 8.10 call database is accepted when a user chooses it, but maintenance works on the
        // 9.0 layout and refuses it.
        QTest::newRow("older version") << QStringLiteral("calls810.mdb") << true;
        QTest::newRow("knowledge base as calls") << QStringLiteral("kb90.mdb") << true;
        QTest::newRow("calls as knowledge base") << QStringLiteral("calls90.mdb") << false;
    }
    void maintenanceRefusesFilesOfAnotherKind() {
        QFETCH(QString, source);
        QFETCH(bool, calls);
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = env.path(QStringLiteral("chosen.mdb"));
        // The null string of the folder row is told apart from the text "empty", which makes a
        // file of no length.
        if (source.isNull())
            QVERIFY(QDir().mkpath(path));
        else if (source == u"empty")
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        else
            QVERIFY(QFile::copy(kind(source.toLatin1().constData()), path));
        const QByteArray before = digest(path);
        const MaintenanceTarget target =
            calls ? MaintenanceTarget::Calls : MaintenanceTarget::KnowledgeBase;
        ctx.settings[calls ? cell::HelvaraDatabase : cell::KnowledgeBaseDatabase] = path;
        // Both jobs run on the same file, one after the other, so the first refusal must not have
        // changed what the second one finds.
        QVERIFY(!compactDatabase(ctx, target));
        QVERIFY(!repairDatabase(ctx, target));
        QCOMPARE(env.ws.boxes.size(), 2);
        for (const QString& prompt : env.ws.prompts()) {
            QVERIFY2(prompt.contains(QStringLiteral("(3343)")), qPrintable(prompt));
            QVERIFY2(prompt.contains(source.isNull() ? QStringLiteral("is a folder")
                                                     : QStringLiteral("it was left as it was")),
                     qPrintable(prompt));
        }
        QCOMPARE(digest(path), before);
        // No backup and no work file either; for the folder case the listing of plain files is
        // empty.
        QCOMPARE(filesIn(env.path({})),
                 source.isNull() ? QStringList{} : QStringList{"chosen.mdb"});
    }

    // Root ignores file modes, so an ordinary user runs the jobs in a child.
    void readOnlyDatabaseIsRefusedForAnOrdinaryUser() {
        const passwd* nobody = ::getpwnam("nobody");
        // Only root can hand the child another identity, so the test skips itself when run by
        // anyone else or where no such account exists.
        if (::geteuid() != 0 || !nobody)
            QSKIP("needs root to become an ordinary user");
        test::TestEnv env;
        const QString path = newCalls(env, QStringLiteral("readonly.mdb"));
        fillNatures(path, 20);
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Everyone may write in the folder: only the file's mode stands in the way.
        QVERIFY(QFile::setPermissions(env.path({}), QFileDevice::Permissions(0x7777)));
        const QByteArray before = digest(path);
        const QString backup = env.path(QStringLiteral("HV9BACKUP.MDB"));
        // Changing identity cannot be undone in a process, so a child does it and the parent keeps
        // its rights. The child answers through its exit status and leaves by _exit, which skips
        // the parent's destructors and exit handlers.
        const pid_t child = ::fork();
        if (child == 0) {
            int status = 0;
            // The group goes first: once the user id is given up, the process may no longer change
            // its group.
            if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(9);
            // Each job has its own bits in the status: 1 or 2 if compaction or repair went
            // through, 4 or 8 if it failed with another error than expected. A status of 8 thus
            // means that repair gave the wrong error, and 0 that both were refused properly.
            for (int job = 0; job < 2; ++job) {
                try {
                    if (job == 0)
                        compactFile(path, backup, MaintenanceTarget::Calls);
                    else
                        repairFile(path, backup, MaintenanceTarget::Calls);
                    status |= 1 << job;
                } catch (const Error& e) {
                    if (e.number() != err::PathFileAccess || !e.message().contains(u"read-only"))
                        status |= 4 << job;
                }
            }
            ::_exit(status);
        }
        int status = -1;
        // Waits for the child, so that the file is looked at after both attempts are over.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(digest(path), before);
        QVERIFY(!QFile::exists(backup));
        QCOMPARE(natures(path).size(), 20);
    }

    void repairKeepsEveryRowAndMendsIndexes() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = newCalls(env, QStringLiteral("calls.mdb"));
        fillNatures(path, 100);
        // Another program wrote users under a collation of its own: the index
        // is out of order for this one.
        writeForeignFile(path,
                         "INSERT INTO Users (UserName, \"Full Name\") VALUES ('b', 'B'), "
                         "('a', 'A'), ('d', 'D'), ('c', 'C')",
                         reversedBinary);
        // Makes sure the damage is really there; otherwise the repair below would have nothing to
        // mend and the test would prove nothing.
        QVERIFY(!Database::open(path).integrityProblem().isEmpty());
        const QStringList rows = natures(path);
        ctx.settings[cell::HelvaraDatabase] = path;
        QVERIFY(repairDatabase(ctx, MaintenanceTarget::Calls));
        // Nothing was lost, so the repair stays silent; the HV Repair box belongs to the salvage
        // of damaged files.
        QVERIFY(env.ws.boxes.isEmpty());
        Database db = Database::open(path);
        QCOMPARE(db.integrityProblem(), QString());
        QCOMPARE(natures(path), rows);
        QCOMPARE(db.count(QStringLiteral("Users")), 4);
        // Looks the user up through the mended index, and in the other case: "C" must find the
        // stored 'c'.
        QCOMPARE(db.first({QStringLiteral("Users"), {QStringLiteral("UserName = ?"), {"C"}}})
                     .text(QStringLiteral("Full Name")),
                 QStringLiteral("C"));
        QVERIFY(QFile::exists(env.path(QStringLiteral("HV9BACKUP.MDB"))));
    }

    void twoWorkstationsAddingAtOnceLoseNothing() {
        test::TestEnv env;
        const QString path = newCalls(env, QStringLiteral("shared.mdb"));
        // Three further processes use the file at once: one reads while two others add 60 rows
        // each.
        Peer reader({QStringLiteral("read"), path, QStringLiteral("4000")});
        Peer a({QStringLiteral("insert"), path, QStringLiteral("60"), QStringLiteral("a")});
        Peer b({QStringLiteral("insert"), path, QStringLiteral("60"), QStringLiteral("b")});
        // The results are looked at after all three have ended, so no row can still be on its way.
        QVERIFY(a.finishedWell());
        QVERIFY(b.finishedWell());
        QVERIFY(reader.finishedWell());
        QStringList rows = natures(path);
        QCOMPARE(rows.size(), 120);
        // The right total could hide one row stored twice and another lost. Removing duplicates
        // and counting 120 again rules that out.
        rows.removeDuplicates();
        QCOMPARE(rows.size(), 120);
        // Each workstation's rows keep the order it added them in.
        QStringList fromA = rows.filter(QStringLiteral("a-"));
        for (int i = 0; i < 60; ++i)
            QCOMPARE(fromA[i], QStringLiteral("a-%1").arg(i));
    }

    void compactionFailsWhileAnotherWorkstationHoldsALock() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = newCalls(env, QStringLiteral("locked.mdb"));
        fillNatures(path, 20);
        ctx.settings[cell::HelvaraDatabase] = path;
        Peer peer({QStringLiteral("lock"), path});
        // Without this wait the compaction might start before the lock is taken and then succeed.
        QVERIFY(peer.waitFor("ready").contains("ready"));
        const QByteArray before = digest(path);
        Database::setDefaultLockTimeout(300);
        const bool compacted = compactDatabase(ctx, MaintenanceTarget::Calls);
        // Set back before the checks, so that an early return cannot leave the short wait to later
        // tests.
        Database::setDefaultLockTimeout(10000);
        QVERIFY(!compacted);
        QCOMPARE(env.ws.boxes.size(), 1);
        QVERIFY(env.ws.boxes[0].prompt.endsWith(QStringLiteral("Proc.CompactHV9Db (3260)")));
        // Compared while the lock is still held, so that the peer's own commit does not blur the
        // result.
        QCOMPARE(digest(path), before);
        peer.send("commit");
        QVERIFY(peer.finishedWell());
        // 20 rows from here and the one the peer had pending: the refused job did not disturb its
        // transaction.
        QCOMPARE(natures(path).size(), 21);
        QCOMPARE(natures(path).last(), QStringLiteral("locked"));
    }

    void compactionWhileAnotherWorkstationHasTheFileOpen() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = newCalls(env, QStringLiteral("open.mdb"));
        fillNatures(path, 200, 200);
        // Removes 150 of 200 rows, so the compaction has pages to move while the other process
        // keeps its handle.
        Database::open(path).remove(QStringLiteral("NatureLevel1"),
                                    {QStringLiteral("RecordID <= ?"), {150}});
        ctx.settings[cell::HelvaraDatabase] = path;
        Peer peer({QStringLiteral("hold"), path});
        QVERIFY(peer.waitFor("ready").contains("ready"));
        QVERIFY(compactDatabase(ctx, MaintenanceTarget::Calls));
        // The peer writes through the handle it opened before the compaction. The rows turn up
        // only if the database was rewritten in place and not swapped for a new file.
        peer.send("insert 5 later");
        QVERIFY(peer.waitFor("ok").contains("ok"));
        peer.send("quit");
        QVERIFY(peer.finishedWell());
        const QStringList rows = natures(path);
        // The 50 rows that stayed and the five added afterwards; from position 50 on come the new
        // ones, in their order.
        QCOMPARE(rows.size(), 55);
        QCOMPARE(rows.mid(50),
                 (QStringList{"later-0", "later-1", "later-2", "later-3", "later-4"}));
        QCOMPARE(Database::open(path).integrityProblem(), QString());
    }

    void interruptedJobsLeaveAWholeDatabaseAndNoWorkFiles() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString share = env.path(QStringLiteral("share"));
        const QString maint = env.path(QStringLiteral("maint"));
        QDir().mkpath(share);
        QDir().mkpath(maint);
        // Database and backup get separate folders, so that leftovers beside either can be told
        // apart.
        const QString path = newCalls(env, QStringLiteral("share/interrupted.mdb"));
        fillNatures(path, 3000, 200);
        // Removes each third row, number 3000 among them, and leaves 2000; the last check of this
        // test depends on that one being gone.
        Database::open(path).remove(QStringLiteral("NatureLevel1"),
                                    {QStringLiteral("RecordID % 3 = 0"), {}});
        const QStringList rows = natures(path);
        ctx.settings[cell::HelvaraDatabase] = path;
        env.store->write(setting::App, setting::Section, setting::MaintenanceFolder, maint);
        const QString backup = backupPath(ctx, MaintenanceTarget::Calls);
        // Jobs stopped at random moments (a fixed seed, so a failure repeats).
        QRandomGenerator random(20261216);
        for (int round = 0; round < 24; ++round) {
            // Rounds 2, 5, 8 and so on repair and the others compact, which makes 8 repairs and 16
            // compactions in 24 rounds.
            const bool repair = round % 3 == 2;
            const int delay = int(random.bounded(90));
            Peer peer(
                {repair ? QStringLiteral("repair") : QStringLiteral("compact"), path, backup});
            // The delay is counted from the moment the job begins, not from the launch of the
            // process, whose start-up time varies.
            QVERIFY(peer.waitFor("start").contains("start"));
            QTest::qSleep(delay);
            // kill() ends the process at once on Unix, so the job gets no chance to tidy up. What
            // remains is what a power cut or a crash would leave to the next run.
            peer.process.kill();
            peer.process.waitForFinished();
            // Opening the file lets SQLite undo a transaction that was cut off, with the help of
            // its journal, so the rows must be whole again without any repair.
            Database db = Database::open(path);
            QCOMPARE(db.integrityProblem(), QString());
            QCOMPARE(natures(path), rows);
            QCOMPARE(db.tables().size(), 8);
            // Never more than the one work file (and its journal), whatever the
            // number of rounds.
            QStringList work = filesIn(maint);
            // These three names may be present. As the work file's name is fixed, one run reuses
            // what another left and the leftovers do not pile up.
            work.removeAll(QStringLiteral("HV9BACKUP.MDB"));
            work.removeAll(QStringLiteral(".HV9BACKUP.MDB.tmp"));
            work.removeAll(QStringLiteral(".HV9BACKUP.MDB.tmp-journal"));
            QVERIFY2(work.isEmpty(), qPrintable(work.join(u' ')));
        }
        // The next runs to finish leave the database and its backup only.
        QVERIFY(compactDatabase(ctx, MaintenanceTarget::Calls));
        QVERIFY(repairDatabase(ctx, MaintenanceTarget::Calls));
        QVERIFY(env.ws.boxes.isEmpty());
        QCOMPARE(filesIn(share), QStringList{QStringLiteral("interrupted.mdb")});
        QCOMPARE(filesIn(maint), QStringList{QStringLiteral("HV9BACKUP.MDB")});
        QCOMPARE(natures(path), rows);
        QCOMPARE(natures(backup), rows);
        // The highest number still stored is 2999. A counter taken from the rows would give 3000
        // again, so a result above 3000 shows that the original one survived all the jobs.
        QVERIFY(Database::open(path).insert(QStringLiteral("NatureLevel1"), {{"Nature", "x"}}) >
                3000);
    }

    void aSecondJobAtTheSameTimeIsRefused() {
        test::TestEnv env;
        const QString path = newCalls(env, QStringLiteral("twice.mdb"));
        const QString backup = env.path(QStringLiteral("HV9BACKUP.MDB"));
        // The work file lies beside the backup, under its name with a dot before and .tmp after;
        // its lock is what keeps two jobs apart.
        const QString work = env.path(QStringLiteral(".HV9BACKUP.MDB.tmp"));
        // A run holds the work file (as a running job does) ...
        QFile held(work);
        QVERIFY(held.open(QIODevice::ReadWrite));
        // A flock belongs to the open file and not to the process, so compactFile meets it as a
        // stranger's although it runs in this same process.
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
        held.write("being written");
        held.flush();
        try {
            compactFile(path, backup, MaintenanceTarget::Calls);
            QFAIL("a second job ran at the same time");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::Locked);
        }
        // 13 is the length of "being written". A second job that emptied the file before asking
        // for the lock would leave 0.
        QCOMPARE(held.size(), qint64(13));  // ... and keeps what it is writing
        QVERIFY(!QFile::exists(backup));
        // What a killed run left behind is replaced by the next run.
        held.close();
        compactFile(path, backup, MaintenanceTarget::Calls);
        QVERIFY(!QFile::exists(work));
        QCOMPARE(Database::open(backup).tables().size(), 8);
    }

    void repairWhileAnotherWorkstationAddsRows() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = newCalls(env, QStringLiteral("busy.mdb"));
        fillNatures(path, 400, 100);
        ctx.settings[cell::HelvaraDatabase] = path;
        Peer peer({QStringLiteral("hold"), path});
        QVERIFY(peer.waitFor("ready").contains("ready"));
        // Asks the peer for 120 rows and does not wait, so that adding and repairing overlap.
        peer.send("insert 120 w 2");
        // Repairs one after another for as long as the other workstation adds.
        QByteArray said;
        // Repeats until the peer has answered "ok", with a limit of 40 so that a silent peer
        // cannot keep the loop going.
        for (int repairs = 0; !said.contains("ok") && repairs < 40; ++repairs) {
            QVERIFY2(repairDatabase(ctx, MaintenanceTarget::Calls),
                     qPrintable(env.ws.prompts().join(u'\n')));
            // Output is gathered across the rounds because an answer may arrive in pieces.
            said += peer.process.readAllStandardOutput();
        }
        if (!said.contains("ok"))
            said += peer.waitFor("ok");
        QVERIFY(said.contains("ok"));
        peer.send("quit");
        QVERIFY(peer.finishedWell());
        QVERIFY(env.ws.boxes.isEmpty());
        const QStringList rows = natures(path);
        // 400 rows from before and 120 from the peer. A row added between a repair's reading and
        // writing would be missing here if the repair did not shut out other writers.
        QCOMPARE(rows.size(), 520);
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^w-"))).size(), 120);
        QCOMPARE(Database::open(path).integrityProblem(), QString());
    }

    void repairReportsRowsThatReallyWentMissing() {
        test::TestEnv env;
        const QString path = newCalls(env, QStringLiteral("lossy.mdb"));
        fillNatures(path, 50);
        const QString backup = env.path(QStringLiteral("HV9BACKUP.MDB"));
        // A rebuild that drops rows, as one of a damaged table might.
        const auto lossy = [](Database& db) {
            db.rebuildIndexes();
            db.remove(QStringLiteral("NatureLevel1"), {QStringLiteral("RecordID <= ?"), {3}});
        };
        try {
            repairFile(path, backup, MaintenanceTarget::Calls, lossy);
            QFAIL("a repair that lost rows was taken for done");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::EngineFailure);
            // The message names the table with both counts and also the backup, so a user knows
            // what went missing and where the full copy lies.
            QVERIFY2(e.message().contains(QStringLiteral("NatureLevel1: 50 rows before, 47 after")),
                     qPrintable(e.message()));
            QVERIFY(e.message().contains(backup));
        }
        // All 50 are back: the counts are compared before the repair is made final, so the lossy
        // rebuild could still be undone.
        QCOMPARE(natures(path).size(), 50);
        QCOMPARE(natures(backup).size(), 50);
        // A sound rebuild of the same file says nothing of the backup.
        repairFile(path, backup, MaintenanceTarget::Calls);
        QCOMPARE(natures(path).size(), 50);
    }

    void compactionNeedsRoomInTheMaintenanceFolderOnly() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString path = newCalls(env, QStringLiteral("large.mdb"));
        // Larger than the engine's page cache, so its temporary copy is written out.
        fillNatures(path, 24000, 240);
        // Deletes each fourth row and leaves 18000, so the file has free pages and its compacted
        // copy is clearly smaller.
        Database::open(path).remove(QStringLiteral("NatureLevel1"),
                                    {QStringLiteral("RecordID % 4 = 0"), {}});
        const QStringList rows = natures(path);
        const qint64 size = QFileInfo(path).size();
        const QString scratch = env.path(QStringLiteral("scratch.mdb"));
        // Makes a compacted copy just to learn its size, which the limit below is based on, and
        // removes it so that it does not show up in the folder listing.
        Database::open(path).copyTo(scratch);
        const qint64 compacted = QFileInfo(scratch).size();
        QFile::remove(scratch);
        // Room for the backup but not for the engine's temporary copy besides it.
        SmallFolder maint(env.path(QStringLiteral("maint")), compacted + (1 << 19));
        if (!maint.mounted)
            QSKIP("mounting a small file system is not permitted here");
        ctx.settings[cell::HelvaraDatabase] = path;
        env.store->write(setting::App, setting::Section, setting::MaintenanceFolder, maint.path);
        const QByteArray before = digest(path);
        QVERIFY(!compactDatabase(ctx, MaintenanceTarget::Calls));
        QCOMPARE(env.ws.boxes.size(), 1);
        // The full folder is reported with its own number, 3026, and not as a general engine
        // failure.
        QVERIFY2(env.ws.boxes[0].prompt.endsWith(QStringLiteral("Proc.CompactHV9Db (3026)")),
                 qPrintable(env.ws.boxes[0].prompt));
        QCOMPARE(digest(path), before);
        // The backup was complete before the room ran out, so it stays; the unfinished temporary
        // copy does not.
        QCOMPARE(filesIn(maint.path), QStringList{QStringLiteral("HV9BACKUP.MDB")});
        // Nothing was written beside the database: the room needed is taken from the maintenance
        // folder, as the name of the test says.
        QCOMPARE(filesIn(env.path({})), QStringList{QStringLiteral("large.mdb")});

        // With room there it compacts.
        env.ws.clear();
        // Three times the uncompacted size leaves ample room for the backup and the temporary copy
        // together.
        QVERIFY(maint.resize(size * 3));
        QVERIFY(compactDatabase(ctx, MaintenanceTarget::Calls));
        QVERIFY(QFileInfo(path).size() < size);
        QCOMPARE(natures(path), rows);
        QCOMPARE(filesIn(maint.path), QStringList{QStringLiteral("HV9BACKUP.MDB")});
    }
};

QTEST_GUILESS_MAIN(TestDatabaseFiles)
#include "test_database_files.moc"
