#include "ServerMaintenance.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>

#include "ColumnSql.h"
#include "EngineErrors.h"

namespace hv::detail::server {

namespace {

// pg_dump of the server's own major version where Debian has it (it must
// not be older than the server), else the one on the PATH.
QString pgDumpProgram(ServerConnection& c) {
    const int version = c.run(QStringLiteral("SHOW server_version_num")).returned.toInt();
    const QString own = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(version / 10000);
    if (QFileInfo(own).isExecutable())
        return own;
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
}

void syncFile(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
}

// Whether amcheck's functions are there for this role: made once by a role
// that may (the extension needs rights), else the check is skipped.
bool amcheckReady(ServerConnection& c) {
    const bool installed =
        c.run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_extension WHERE extname = "
                             "'amcheck')"))
            .returned.toBool();
    if (!installed) {
        if (!c.run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_available_extensions WHERE "
                                  "name = 'amcheck')"))
                 .returned.toBool())
            return false;
        try {
            c.run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
        } catch (const Error&) {
            return false;
        }
    }
    return c
        .run(QStringLiteral(
            "SELECT coalesce(has_function_privilege(to_regprocedure('bt_index_check(regclass, "
            "boolean)'), 'EXECUTE') AND has_function_privilege(to_regprocedure('verify_heapam("
            "regclass, boolean, boolean, text, bigint, bigint)'), 'EXECUTE'), false)"))
        .returned.toBool();
}

}  // namespace

void dumpTo(ServerConnection& c, const QString& destination, int lockTimeoutMs,
            const QString& password) {
    const QFileInfo target(destination);
    if (target.exists() && (!target.isFile() || target.size() > 0))
        throw databaseExists(destination);
    const QString program = pgDumpProgram(c);
    if (program.isEmpty())
        throw Error(err::EngineFailure,
                    QStringLiteral("The backup '%1' could not be made: pg_dump (Debian's "
                                   "postgresql-client) is not installed.")
                        .arg(destination));
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    dump.setProcessEnvironment(env);
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.setStandardOutputFile(QProcess::nullDevice());
    // No shell: each argument is one word, whatever the URI holds; a lock
    // held by an exclusive job elsewhere fails the backup as on the files.
    dump.start(program,
               {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                QStringLiteral("--lock-wait-timeout=%1").arg(qMax(lockTimeoutMs, 1)),
                QStringLiteral("--file=") + destination, QStringLiteral("--dbname=") + c.uri()});
    const bool finished = dump.waitForFinished(-1);
    const QString says = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const int number = says.contains(QStringLiteral("could not obtain lock"))
                               ? err::Locked
                               : err::EngineFailure;
        throw Error(number, QStringLiteral("The backup '%1' could not be made: %2")
                                .arg(destination, says.isEmpty() ? dump.errorString() : says));
    }
    syncFile(destination);
}

QString integrityProblem(ServerConnection& c) {
    if (!amcheckReady(c))
        return {};
    QStringList lines;
    for (const QString& t : c.tableNames())
        c.run(QStringLiteral("SELECT blkno, offnum, msg FROM verify_heapam($1::regclass)"),
              {quoted(t)}, [&](const QSqlRecord& r) {
                  lines << QStringLiteral("%1: page %2, item %3: %4")
                               .arg(t, r.value(0).toString(), r.value(1).toString(),
                                    r.value(2).toString());
              });
    QStringList indexes;
    c.run(QStringLiteral("SELECT i.relname FROM pg_index x JOIN pg_class i ON i.oid = "
                         "x.indexrelid JOIN pg_am a ON a.oid = i.relam JOIN pg_namespace n ON "
                         "n.oid = i.relnamespace WHERE n.nspname = current_schema() AND "
                         "a.amname = 'btree' ORDER BY i.oid"),
          {}, [&](const QSqlRecord& r) { indexes << r.value(0).toString(); });
    // Each index against every row of its table: a key missing from an
    // index (or an index built by another fold function) is found too.
    for (const QString& index : indexes) {
        try {
            c.run(QStringLiteral("SELECT bt_index_check($1::regclass, true)"), {quoted(index)});
        } catch (const Error& e) {
            lines << index + QStringLiteral(": ") + e.message();
        }
    }
    return lines.join(u'\n');
}

}  // namespace hv::detail::server
