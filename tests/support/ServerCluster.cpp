#include "ServerCluster.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>

#include "TestPrograms.h"
#include "data/Database.h"

namespace hv::test {

namespace {

QString g_ownCluster;  // started by this process, stopped at its end

void stopOwnCluster() {
    // The folder is mktemp's: no character the shell would read.
    if (!g_ownCluster.isEmpty())
        std::system(QStringLiteral("'%1' stop '%2'")
                        .arg(hv::test::pgClusterScript(), g_ownCluster)
                        .toLocal8Bit()
                        .constData());
}

}  // namespace

bool onServerEngine() {
    return qgetenv("HV_TEST_ENGINE") == "server";
}

QString databaseLocation(const QString& path) {
    if (!onServerEngine() || Database::isServerLocation(path))
        return path;
    static QHash<QString, QString> uris;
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
    if (!tried) {
        tried = true;
        const QString shared = qEnvironmentVariable("HV_TEST_PG_HOST");
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            reason = QStringLiteral("Qt's PostgreSQL driver (libqt6sql6-psql) is not installed");
        } else if (!shared.isEmpty()) {
            folder = shared;
        } else if (!QFileInfo(QStringLiteral("/usr/lib/postgresql/15/bin/initdb")).isExecutable()) {
            reason = QStringLiteral("PostgreSQL 15 (postgresql) is not installed");
        } else {
            QProcess p;
            // Given our pid, the script also removes it should we crash.
            p.start(hv::test::pgClusterScript(),
                    {QStringLiteral("start"), QString::number(QCoreApplication::applicationPid())});
            p.waitForFinished(120000);
            const QString out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
            if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.isEmpty()) {
                folder = g_ownCluster = out;
                std::atexit(stopOwnCluster);
            } else {
                reason = QStringLiteral("the test cluster did not start: ") +
                         QString::fromLocal8Bit(p.readAllStandardError());
            }
        }
    }
    if (whyNot)
        *whyNot = reason;
    return folder;
}

QString ServerCluster::freshUri(const QString& name, QString* whyNot) {
    const QString folder = socketFolder(whyNot);
    if (folder.isEmpty())
        return {};
    static int serial = 0;
    QString db = QStringLiteral("t%1_%2_").arg(QCoreApplication::applicationPid()).arg(++serial);
    for (const QChar c : name.toLower())
        if (db.size() < 60 && (c.isLetterOrNumber() && c.unicode() < 128))
            db += c;
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("host"), folder);
    q.addQueryItem(QStringLiteral("user"), QStringLiteral("helvara"));
    return QStringLiteral("postgresql:///") + db + u'?' + q.toString(QUrl::FullyEncoded);
}

}  // namespace hv::test
