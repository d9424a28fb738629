#include <QDir>
#include <QFileInfo>

#include "Database.h"
#include "DatabaseFiles.h"
#include "FileMoves.h"
#include "app/AppContext.h"

namespace hv {

namespace {

QString databasePath(const AppContext& ctx, MaintenanceTarget target) {
    return ctx.settings[target == MaintenanceTarget::Calls ? cell::HelvaraDatabase
                                                           : cell::KnowledgeBaseDatabase];
}

// A consistent copy taken through the engine, written beside the backup and
// moved over the older backup only when whole.
void takeBackup(const Database& db, const QString& backup) {
    if (QFileInfo(backup).absoluteFilePath() == QFileInfo(db.path()).absoluteFilePath())
        throw Error(
            err::EngineFailure,
            QStringLiteral("The backup '%1' would replace the database itself.").arg(backup));
    const QString work = detail::workFileBeside(backup);
    try {
        db.copyTo(work);
        detail::replaceFile(work, backup);
    } catch (...) {
        detail::removeWorkFile(work);
        throw;
    }
}

QHash<QString, qint64> rowCounts(const Database& db) {
    QHash<QString, qint64> counts;
    for (const QString& t : db.tables())
        counts.insert(t, db.count(t));
    return counts;
}

}  // namespace

QString backupPath(const AppContext& ctx, MaintenanceTarget target) {
    QString folder =
        ctx.store.read(setting::App, setting::Section, setting::MaintenanceFolder).trimmed();
    if (folder.isEmpty())
        folder = QFileInfo(databasePath(ctx, target)).absolutePath();
    return QDir(folder).filePath(target == MaintenanceTarget::Calls
                                     ? QStringLiteral("HV9BACKUP.MDB")
                                     : QStringLiteral("KB9BACKUP.MDB"));
}

void compactFile(const QString& path, const QString& backup) {
    Database db = Database::open(path);
    takeBackup(db, backup);
    db.compactInPlace();
}

void repairFile(const QString& path, const QString& backup) {
    Database db = Database::open(path);
    takeBackup(db, backup);
    const QHash<QString, qint64> before = rowCounts(db);
    db.rebuildIndexes();
    db.compactInPlace();
    const QString problem = db.integrityProblem();
    if (!problem.isEmpty() || rowCounts(db) != before)
        throw Error(err::EngineFailure,
                    QStringLiteral("The database '%1' could not be repaired; the backup '%2' "
                                   "holds it as it was. %3")
                        .arg(path, backup, problem)
                        .trimmed());
}

bool repairDatabase(AppContext& ctx, MaintenanceTarget target) {
    const bool calls = target == MaintenanceTarget::Calls;
    return guarded(ctx.errors, calls ? "Proc.RepairHV9Db" : "Proc.RepairKB9Db",
                   [&] { repairFile(databasePath(ctx, target), backupPath(ctx, target)); });
}

bool compactDatabase(AppContext& ctx, MaintenanceTarget target) {
    const bool calls = target == MaintenanceTarget::Calls;
    return guarded(ctx.errors, calls ? "Proc.CompactHV9Db" : "Proc.CompactKB9Db",
                   [&] { compactFile(databasePath(ctx, target), backupPath(ctx, target)); });
}

}  // namespace hv
