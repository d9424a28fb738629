/*
 * Gives tests PostgreSQL databases, in a cluster shared through HV_TEST_PG_HOST or in one this
 * process starts. socketFolder() settles once which cluster is used, freshUriIn() makes up a name
 * that is new in it, and databaseLocation() ties such a name to a file path. Nothing here creates
 * the databases; the URIs only name them. Two lists record what must be cleaned up, and exit
 * handlers registered at the first entry of each stop the own clusters and drop databases named in
 * a shared one.
 */
#include "ServerCluster.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>

#include "TestPrograms.h"
#include "data/Database.h"

namespace hv::test {

namespace {

QStringList g_ownClusters;  // started by this process, stopped at its end
// Databases this process named in a cluster it shares with the rest of the
// suite: a whole run makes over a thousand, and each keeps several MB on disk
// until that cluster is removed.
QHash<QString, QStringList> g_sharedDatabases;

void stopOwnClusters() {
    // The folders are mktemp's: no character the shell would read.
    for (const QString& folder : g_ownClusters)
        std::system(QStringLiteral("'%1' stop '%2'")
                        .arg(hv::test::pgClusterScript(), folder)
                        .toLocal8Bit()
                        .constData());
}

void dropSharedDatabases() {
    // Names are ours (t, digits, _ and lower-case letters) and folders
    // mktemp's: no character the shell would read. FORCE ends any
    // connection a handle never closed.
    for (auto it = g_sharedDatabases.cbegin(); it != g_sharedDatabases.cend(); ++it) {
        // The session connects to the postgres database because a server refuses to drop the
        // database a session is connected to.
        QString command = QStringLiteral(
                              "/usr/lib/postgresql/15/bin/psql -X -q -h '%1' -U helvara "
                              "-d postgres")
                              .arg(it.key());
        // One psql run per cluster takes every name. Each -c is sent on its own, which matters
        // because DROP DATABASE cannot run inside a transaction block.
        for (const QString& db : it.value())
            command += QStringLiteral(" -c 'DROP DATABASE IF EXISTS %1 WITH (FORCE)'").arg(db);
        std::system((command + QStringLiteral(" >/dev/null 2>&1")).toLocal8Bit().constData());
    }
}

// Starts a cluster with pg-cluster.sh; its folder, or empty with the reason.
QString startCluster(bool durable, QString* reason) {
    QProcess p;
    if (durable) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HV_PG_DURABLE"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
    }
    // Given our pid, the script also removes it should we crash.
    p.start(hv::test::pgClusterScript(),
            {QStringLiteral("start"), QString::number(QCoreApplication::applicationPid())});
    p.waitForFinished(120000);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.isEmpty()) {
        // Registered for the first cluster only, since the one handler goes through the whole
        // list. Exit undoes things in reverse order, so a handler registered while the tests run
        // still finds the global list alive.
        if (g_ownClusters.isEmpty())
            std::atexit(stopOwnClusters);
        g_ownClusters << out;
        return out;
    }
    *reason = QStringLiteral("the test cluster did not start: ") +
              QString::fromLocal8Bit(p.readAllStandardError());
    return {};
}

QString unavailable() {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("Qt's PostgreSQL driver (libqt6sql6-psql) is not installed");
    if (!QFileInfo(QStringLiteral("/usr/lib/postgresql/15/bin/initdb")).isExecutable())
        return QStringLiteral("PostgreSQL 15 (postgresql) is not installed");
    return {};
}

}  // namespace

bool onServerEngine() {
    return qgetenv("HV_TEST_ENGINE") == "server";
}

QString databaseLocation(const QString& path) {
    if (!onServerEngine() || Database::isServerLocation(path))
        return path;
    static QHash<QString, QString> uris;
    // The reference points into the hash, so filling it below also remembers the URI for the next
    // call with this path. Two paths with the same base name still get different databases,
    // through the serial number in freshUriIn().
    QString& uri = uris[path];
    if (uri.isEmpty()) {
        QString whyNot;
        uri = ServerCluster::freshUri(QFileInfo(path).completeBaseName(), &whyNot);
        if (uri.isEmpty())
            qFatal("no test server: %s", qPrintable(whyNot));
    }
    return uri;
}

bool ServerCluster::required() {
    return qgetenv("CI") == "true";
}

QString ServerCluster::socketFolder(QString* whyNot) {
    static QString folder;
    static QString reason;
    static bool tried = false;
    // The flag is set before anything is tried, so a failure is remembered like a success and
    // later calls do not wait for another start.
    if (!tried) {
        tried = true;
        const QString shared = qEnvironmentVariable("HV_TEST_PG_HOST");
        // The driver is needed for any cluster, but the server's own programs only when this
        // process has to start one; a shared folder is therefore accepted without looking for
        // initdb.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            reason = unavailable();
        else if (!shared.isEmpty())
            folder = shared;
        else if (reason = unavailable(); reason.isEmpty())
            folder = startCluster(false, &reason);
    }
    if (whyNot)
        *whyNot = reason;
    return folder;
}

// Unlike socketFolder(), this remembers nothing: each call starts another cluster, with the
// durable setting passed to the script through its environment.
QString ServerCluster::startPrivate(QString* whyNot) {
    QString reason = unavailable();
    const QString folder = reason.isEmpty() ? startCluster(true, &reason) : QString();
    if (whyNot)
        *whyNot = reason;
    return folder;
}

bool ServerCluster::crashAndRestart(const QString& folder, int pauseSeconds) {
    // execute() gives a negative number when the script cannot be started or crashes, so those
    // cases count as failure too.
    return QProcess::execute(hv::test::pgClusterScript(), {QStringLiteral("restart"), folder,
                                                           QString::number(pauseSeconds)}) == 0;
}

QString ServerCluster::freshUri(const QString& name, QString* whyNot) {
    const QString folder = socketFolder(whyNot);
    if (folder.isEmpty())
        return {};
    return freshUriIn(folder, name);
}

QString ServerCluster::freshUriIn(const QString& folder, const QString& name) {
    static int serial = 0;
    // With process 4711, a third call for "Role-Calls" gives t4711_3_rolecalls. The number comes
    // before the name, so names cut short stay distinct, and the limit of 60 keeps within
    // PostgreSQL's 63 bytes, beyond which it would truncate them itself.
    QString db = QStringLiteral("t%1_%2_").arg(QCoreApplication::applicationPid()).arg(++serial);
    for (const QChar c : name.toLower())
        if (db.size() < 60 && (c.isLetterOrNumber() && c.unicode() < 128))
            db += c;
    // Databases in a cluster of our own go away with it, so only those elsewhere are recorded for
    // dropping.
    if (!g_ownClusters.contains(folder)) {
        if (g_sharedDatabases.isEmpty())
            std::atexit(dropSharedDatabases);
        g_sharedDatabases[folder] << db;
    }
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("host"), folder);
    q.addQueryItem(QStringLiteral("user"), QStringLiteral("helvara"));
    return QStringLiteral("postgresql:///") + db + u'?' + q.toString(QUrl::FullyEncoded);
}

void runRawSql(const QString& uri, const QString& sql) {
    const QUrl url(uri);
    const QUrlQuery q(url);
    {
        // The connection and the query live in an inner block because removeDatabase() must not
        // run while an object still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raw"));
        db.setHostName(q.queryItemValue(QStringLiteral("host")));
        db.setUserName(q.queryItemValue(QStringLiteral("user")));
        db.setDatabaseName(url.path().mid(1));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

}  // namespace hv::test
