/*
 * Names two fresh databases in the test cluster, runs the set-up script on them and keeps just the
 * socket folder and the two names. uri() builds addresses from these later, so setUp() has to
 * succeed first.
 */
#include "RoleServer.h"

#include <QDebug>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>

#include "TestPrograms.h"

namespace hv::test {

QString RoleServer::uri(const QString& db) const {
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("host"), host);
    return QStringLiteral("postgresql:///") + db + u'?' + q.toString(QUrl::FullyEncoded);
}

bool RoleServer::setUp(const QString& adminName, const QString& adminPassword) {
    const QString calls = ServerCluster::freshUri(QStringLiteral("rolecalls"));
    const QString kb = ServerCluster::freshUri(QStringLiteral("rolekb"));
    if (calls.isEmpty() || kb.isEmpty())
        return false;
    // The fresh URI carries a user, so it is taken apart rather than kept; a path of
    // "/t4711_1_rolecalls" loses its slash and becomes the database name.
    host = QUrlQuery(QUrl(calls)).queryItemValue(QStringLiteral("host"));
    callsDb = QUrl(calls).path().mid(1);
    kbDb = QUrl(kb).path().mid(1);
    QProcess setup;
    setup.start(pgSetupScript(),
                {QStringLiteral("-h"), host, QStringLiteral("-U"), QStringLiteral("helvara"),
                 QStringLiteral("-c"), callsDb, QStringLiteral("-k"), kbDb, QStringLiteral("-a"),
                 adminName, QStringLiteral("-n"), newdbProgram()});
    // The password on standard input, as an administrator's script gives it.
    setup.write(adminPassword.toUtf8() + '\n');
    // Closing the channel gives the script an end of input after the password's line, so a further
    // read cannot wait for more.
    setup.closeWriteChannel();
    if (!setup.waitForFinished(120000) || setup.exitStatus() != QProcess::NormalExit ||
        setup.exitCode() != 0) {
        qWarning().noquote() << setup.readAllStandardError();
        return false;
    }
    return true;
}

}  // namespace hv::test
