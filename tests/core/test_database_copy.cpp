// The copy between engines (copyDatabase, helvara9-copydb): a round trip
// files -> server -> files gives the same tables row for row and the same
// counters; an existing target is refused untouched; a failure at any point
// leaves no target behind.
#include <QDir>
#include <QProcess>
#include <QtTest>

#include "ServerCluster.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "data/AttachmentTable.h"
#include "data/DatabaseCopy.h"
#include "data/HistoryTable.h"
#include "data/IntakeTable.h"
#include "data/Schema.h"
#include "data/SharedSettings.h"
#include "sample/SampleData.h"

using namespace hv;

namespace {

const QString kCalls = QString::fromLatin1(table::Helvara);

struct Files {
    QString calls, kb;
};

// A call database and knowledge base with sample calls, a shared setting,
// text beyond ASCII, a Null and an empty text, and a counter past the last
// row (its call deleted), as a help desk's files hold.
Files sampleFiles(test::TestEnv& env) {
    const Files f{env.path("calls.mdb"), env.path("kb.mdb")};
    if (createHelvara9Table(*env.ctx, f.calls, {}, false) != CreationResult::Created ||
        createKnowledge9Table(*env.ctx, f.kb, {}) != CreationResult::Created)
        qFatal("creation failed");
    Database calls = Database::open(f.calls), kb = Database::open(f.kb);
    SampleOptions o;
    o.calls = 120;
    o.seed = 3;
    fillSampleData(calls, kb, o);
    shared::writeSetting(calls, QStringLiteral("Admin Password"), QStringLiteral("#stored"));
    ensureMailIntakeTable(calls);  // as on a desk whose mailbox is taken in
    calls.update(
        kCalls, {QStringLiteral("RecordID = ?"), {5}},
        {{QStringLiteral("Problem"), QStringLiteral("Ärger mit ß, ǅ und 𝄞 \"quoted\" 'x'")},
         {QStringLiteral("Solution"), QVariant()},
         {QStringLiteral("Comments"), QString()}});
    calls.remove(kCalls, {QStringLiteral("RecordID = ?"), {120}});
    return f;
}

QList<Record> everyRow(const Database& db, const QString& table) {
    return db.select({table, {}, {}, {}, -1});
}

void compareDatabases(const QString& a, const QString& b) {
    const Database da = Database::open(a), db = Database::open(b);
    QCOMPARE(db.tables(), da.tables());
    for (const QString& t : da.tables()) {
        const QList<Record> ra = everyRow(da, t), rb = everyRow(db, t);
        QCOMPARE(rb.size(), ra.size());
        for (int i = 0; i < ra.size(); ++i) {
            QCOMPARE(rb[i].columns(), ra[i].columns());
            QCOMPARE(rb[i].values(), ra[i].values());
        }
        QCOMPARE(db.lastCounter(t), da.lastCounter(t));
        QCOMPARE(db.indexes(t).size(), da.indexes(t).size());
    }
    QVERIFY(db.hasSpeedIndexes());
}

void verifyAllSame(const QList<TableCheck>& checks, int tables) {
    QCOMPARE(checks.size(), tables);
    for (const TableCheck& c : checks) {
        QVERIFY2(c.same(), qPrintable(c.table));
        QCOMPARE(c.sourceSum.size(), 64);
    }
}

// The folder holds exactly these names (no work file left behind).
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString tool() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../helvara9-copydb");
}

}  // namespace

class TestDatabaseCopy : public QObject {
    Q_OBJECT
private slots:
    void roundTripThroughServer();
    void olderFileGetsTheLaterTablesOnTheServer();
    void toolCopiesAndRefuses();
    void existingTargetRefused_data();
    void existingTargetRefused();
    void failureLeavesNoTarget_data();
    void failureLeavesNoTarget();
};

void TestDatabaseCopy::roundTripThroughServer() {
    QString callsUri, kbUri;
    HV_SERVER_URI(callsUri, QStringLiteral("copycalls"));
    HV_SERVER_URI(kbUri, QStringLiteral("copykb"));
    test::TestEnv env;
    const Files f = sampleFiles(env);

    // The layout, SharedSettings, the call history, the files kept with calls
    // and the messages the intake took.
    verifyAllSame(copyDatabase(f.calls, callsUri), 12);
    verifyAllSame(copyDatabase(f.kb, kbUri), 2);
    compareDatabases(f.calls, callsUri);
    compareDatabases(f.kb, kbUri);

    const QString calls2 = env.path("back.mdb"), kb2 = env.path("backkb.mdb");
    verifyAllSame(copyDatabase(callsUri, calls2), 12);
    verifyAllSame(copyDatabase(kbUri, kb2), 2);
    compareDatabases(f.calls, calls2);
    compareDatabases(f.kb, kb2);

    // The counter went past the deleted last call on both engines: the next
    // call gets the same number everywhere, never the deleted one's.
    const Record call = everyRow(Database::open(f.calls), kCalls).first();
    for (const QString& where : {f.calls, callsUri, calls2}) {
        Database db = Database::open(where);
        Record fresh;
        for (int i = 1; i < call.size(); ++i)
            fresh.set(call.columns()[i], call.values()[i]);
        QCOMPARE(db.insert(kCalls, fresh), qint64(121));
    }
    // Letter case is still ignored on the copy.
    QCOMPARE(Database::open(callsUri).count(
                 kCalls, {QStringLiteral("Problem LIKE ?"), {QStringLiteral("%ärger MIT SS%")}}),
             qint64(0));
    QCOMPARE(Database::open(callsUri).count(
                 kCalls, {QStringLiteral("Problem LIKE ?"), {QStringLiteral("%ärger MIT ß%")}}),
             qint64(1));
}

// A file of an earlier release has only the layout; a workstation adds the
// rest at its first opening, which the staff roles cannot do on a server.
void TestDatabaseCopy::olderFileGetsTheLaterTablesOnTheServer() {
    QString uri;
    HV_SERVER_URI(uri, QStringLiteral("copyolder"));
    test::TestEnv env;
    const QString path = env.path("older.mdb");
    {
        Database older = Database::create(path);
        for (const LayoutTable& t : callDatabaseLayout()) {
            older.createTable(t.table);
            for (const IndexDef& index : t.indexes)
                older.createIndex(t.table.name, index);
        }
    }
    verifyAllSame(copyDatabase(path, uri), 8);
    const Database copy = Database::open(uri);
    for (const char* name :
         {table::SharedSettings, table::CallHistory, table::Attachments, table::MailIntake})
        QVERIFY2(copy.hasTable(QString::fromLatin1(name)), name);
}

void TestDatabaseCopy::toolCopiesAndRefuses() {
    test::TestEnv env;
    const Files f = sampleFiles(env);
    const QString target = env.path("copy.mdb");
    QProcess p;
    p.start(tool(), {f.calls, target});
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QVERIFY(
        out.contains(QRegularExpression(QStringLiteral("\\nHelvara +119  [0-9a-f]{64}  same"))));
    QVERIFY(out.contains(QStringLiteral("every table matches its source")));
    compareDatabases(f.calls, target);

    p.start(tool(), {f.kb, target});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("already exists"));
    compareDatabases(f.calls, target);  // untouched

    p.start(tool(), {f.kb});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().startsWith("Usage: helvara9-copydb"));
}

void TestDatabaseCopy::existingTargetRefused_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestDatabaseCopy::existingTargetRefused() {
    QFETCH(bool, server);
    test::TestEnv env;
    const Files f = sampleFiles(env);
    QString target = env.path("taken.mdb");
    if (server)
        HV_SERVER_URI(target, QStringLiteral("taken"));
    {
        Database taken = Database::create(target);
        taken.createTable(
            {QStringLiteral("Mine"), {ColumnDef{QStringLiteral("Note"), ColumnType::Memo}}});
        taken.insert(QStringLiteral("Mine"), {{QStringLiteral("Note"), QStringLiteral("kept")}});
    }
    const QStringList before = namesIn(env.dir.path());
    try {
        copyDatabase(f.calls, target);
        QFAIL("an existing target was overwritten");
    } catch (const Error& e) {
        QCOMPARE(e.number(), err::DatabaseExists);
    }
    const Database taken = Database::open(target);
    QCOMPARE(taken.tables(), QStringList{QStringLiteral("Mine")});
    QCOMPARE(everyRow(taken, QStringLiteral("Mine")).first().text(QStringLiteral("Note")),
             QStringLiteral("kept"));
    QCOMPARE(namesIn(env.dir.path()), before);
}

void TestDatabaseCopy::failureLeavesNoTarget_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("failAt");  // a table, or "" for a source of no known kind
    QTest::newRow("file, first table") << false << kCalls;
    QTest::newRow("file, last table") << false << QStringLiteral("SharedSettings");
    QTest::newRow("server, first table") << true << kCalls;
    QTest::newRow("server, a later table") << true << QStringLiteral("Users");
    QTest::newRow("file, foreign source") << false << QString();
    QTest::newRow("server, foreign source") << true << QString();
}

void TestDatabaseCopy::failureLeavesNoTarget() {
    QFETCH(bool, server);
    QFETCH(QString, failAt);
    test::TestEnv env;
    const Files f = sampleFiles(env);
    QString target = env.path("target.mdb");
    if (server)
        HV_SERVER_URI(target, QStringLiteral("failed"));
    QString source = f.calls;
    if (failAt.isEmpty()) {
        source = env.path("foreign.mdb");
        Database::create(source).createTable(
            {QStringLiteral("Other"), {ColumnDef{QStringLiteral("Note"), ColumnType::Memo}}});
    }
    const QStringList before = namesIn(env.dir.path());
    qint64 rowsCopied = 0;
    try {
        copyDatabase(source, target, [&](const QString& table, qint64 done) {
            rowsCopied = done;
            if (table == failAt && done == 1)
                throw Error(err::DiskFull, QStringLiteral("no room"));
        });
        QFAIL("the copy went through");
    } catch (const Error& e) {
        QCOMPARE(e.number(), failAt.isEmpty() ? err::UnrecognizedFormat : err::DiskFull);
    }
    QCOMPARE(rowsCopied, failAt.isEmpty() ? 0 : 1);
    QCOMPARE(namesIn(env.dir.path()), before);
    try {
        Database::open(target);
        QFAIL("a target was left behind");
    } catch (const Error& e) {
        QCOMPARE(e.number(), err::FileNotFound);
    }
}

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "test_database_copy.moc"
