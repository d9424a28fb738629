#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "AttachmentTable.h"
#include "Database.h"
#include "DatabaseFiles.h"
#include "FileMoves.h"
#include "HistoryTable.h"
#include "IntakeTable.h"
#include "Salvage.h"
#include "SharedSettings.h"

namespace hv {

namespace {

// True when the engine cannot even read the file's list of tables, which only
// a repair can mend.
bool fileIsDamaged(const QString& path) {
    try {
        Database::open(path).tables();
        return false;
    } catch (const Error& e) {
        return e.number() == err::EngineFailure;
    }
}

// A backup holds what the database holds (password hashes among it), so it
// gets no wider access than the database itself.
void keepPermissions(const QString& database, const QString& copy) {
    if (!QFile::setPermissions(copy, QFileInfo(database).permissions()))
        throw Error(err::PathFileAccess,
                    QStringLiteral("The backup '%1' could not be written.").arg(copy));
}

// Where a path leads once its links are followed (the file's folder's, for a
// file not made yet), so two spellings of one file compare equal.
QString resolvedPath(const QString& path) {
    const QFileInfo file(path);
    if (file.exists())
        return file.canonicalFilePath();
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : QDir(folder).filePath(file.fileName());
}

// A consistent copy taken through the engine into the backup's one work file,
// moved over the older backup only when whole.
void takeBackup(const Database& db, const QString& backup) {
    // A maintenance folder reached through a link may be the database's own.
    if (resolvedPath(backup) == resolvedPath(db.path()))
        throw Error(
            err::EngineFailure,
            QStringLiteral("The backup '%1' would replace the database itself.").arg(backup));
    detail::HeldWorkFile work(backup);
    db.copyTo(work.path());
    // A server's archive stays private as its work file was made.
    if (!Database::isServerLocation(db.path()))
        keepPermissions(db.path(), work.path());
    work.moveOverTarget();
}

// The folder where the engine builds its temporary copy: the backup's folder,
// which is the maintenance folder.
QString workFolder(const QString& backup) {
    return QFileInfo(backup).absolutePath();
}

// A file the engine cannot copy is copied as it is, damage and all.
void takeDamagedBackup(const QString& path, const QString& backup) {
    detail::HeldWorkFile work(backup);
    QFile in(path);
    QFile out(work.path());
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(in.readAll()) != in.size() || !out.flush())
        throw Error(err::PathFileAccess,
                    QStringLiteral("The backup '%1' could not be written.").arg(backup));
    out.close();
    keepPermissions(path, work.path());
    work.moveOverTarget();
}

bool stillDamaged(const Database& db) {
    try {
        return !db.integrityProblem().isEmpty();
    } catch (const Error& e) {
        return e.number() != err::Locked;
    }
}

// The job's layout, with the call history and the files kept with calls
// (which every call database gets when opened: an older file gets the empty
// tables it would get when next opened), and the shared settings (the
// administration password among them) and the messages taken in by mail of a
// call database that has them; a file too damaged to open keeps whatever of
// them can still be found.
QList<LayoutTable> salvageLayout(const QString& path, MaintenanceTarget target) {
    if (target != MaintenanceTarget::Calls)
        return knowledgeBaseLayout() << attachmentTable();
    QList<LayoutTable> layout = callDatabaseLayout();
    layout << callHistoryTable();
    layout << attachmentTable();
    bool shared = true;
    bool intake = false;
    try {
        const Database db = Database::open(path);
        shared = db.hasTable(QString::fromLatin1(table::SharedSettings));
        intake = db.hasTable(QString::fromLatin1(table::MailIntake));
    } catch (const Error&) {
        // A damaged file seldom opens; its schema may still list the table.
        // Losing the taken messages would let the intake take a message it
        // had stored but not yet marked a second time.
        intake = detail::tablesListedIn(path).contains(QString::fromLatin1(table::MailIntake),
                                                       Qt::CaseInsensitive);
    }
    if (shared)
        layout << sharedSettingsTable();
    if (intake)
        layout << mailIntakeTable();
    return layout;
}

// Every row that can still be read goes into a new file of the same layout,
// which is then copied over the damaged one under the engine's lock.
QList<SalvagedTable> salvage(const QString& path, const QString& backup, MaintenanceTarget target) {
    const QString work = detail::workFileBeside(path, workFolder(backup));
    try {
        const QList<SalvagedTable> saved =
            detail::salvageInto(path, work, salvageLayout(path, target));
        detail::copyOver(work, path);
        detail::removeWorkFile(work);
        return saved;
    } catch (...) {
        detail::removeWorkFile(work);
        throw;
    }
}

// Refuses, before anything is written, what is not a database of the job's
// kind: a folder, an empty or foreign file, the other kind of database, a file
// this user may not write.
void requireJobKind(const QString& path, MaintenanceTarget target) {
    if (Database::isServerLocation(path)) {
        // The server keeps its own files; the kind is known by the tables.
        const bool calls = target == MaintenanceTarget::Calls;
        if (!Database::open(path).hasTable(calls ? QStringLiteral("Helvara")
                                                 : QStringLiteral("KnowledgeBase")))
            throw Error(err::UnrecognizedFormat,
                        QStringLiteral("The database '%1' is not a %2 database; it was left as "
                                       "it was.")
                            .arg(path, calls ? QStringLiteral("Helvara")
                                             : QStringLiteral("Knowledge Base")));
        return;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return;  // the open reports the missing file (3024)
    if (info.isDir())
        throw Error(err::UnrecognizedFormat,
                    QStringLiteral("'%1' is a folder, not a database file.").arg(path));
    const bool calls = target == MaintenanceTarget::Calls;
    const QString what = calls ? QStringLiteral("Helvara") : QStringLiteral("Knowledge Base");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            err::PathFileAccess,
            QStringLiteral("The database '%1' cannot be read; it was left as it was.").arg(path));
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        throw Error(err::UnrecognizedFormat,
                    QStringLiteral("The file '%1' is not a %2 database; it was left as it was.")
                        .arg(path, what));
    file.close();
    const DatabaseCheck check = calls ? checkCallDatabase(path) : checkKnowledgeBaseDatabase(path);
    const DatabaseKind wanted = calls ? DatabaseKind::Calls90 : DatabaseKind::Knowledge90;
    if (check.kind != wanted && !fileIsDamaged(path))
        throw Error(err::UnrecognizedFormat,
                    QStringLiteral("The file '%1' is not a %2 database of this version; it was "
                                   "left as it was.")
                        .arg(path, what));
    if (!info.isWritable())
        throw Error(err::PathFileAccess,
                    QStringLiteral("The database '%1' is read-only for you; it was left as it "
                                   "was.")
                        .arg(path));
}

QMap<QString, qint64> rowCounts(const Database& db) {
    QMap<QString, qint64> counts;
    for (const QString& t : db.tables())
        counts.insert(t, db.countByScan(t));
    return counts;
}

QString countChanges(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after) {
    QStringList changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key(), -1) != it.value())
            changes << QStringLiteral("%1: %2 rows before, %3 after")
                           .arg(it.key())
                           .arg(it.value())
                           .arg(after.value(it.key(), 0));
    return changes.join(QStringLiteral("; "));
}

void rebuildAndCheck(Database& db, const QString& path, const QString& backup,
                     const std::function<void(Database&)>& rebuild) {
    // Counted, rebuilt and checked while no other workstation can write, so a
    // row added or deleted elsewhere meanwhile never looks like a lost one.
    db.exclusiveTransaction([&] {
        const QMap<QString, qint64> before = rowCounts(db);
        if (rebuild)
            rebuild(db);
        else
            db.rebuildIndexes();
        const QString problem = db.integrityProblem();
        if (!problem.isEmpty())
            throw Error(err::EngineFailure,
                        QStringLiteral("The database '%1' is damaged and could not be "
                                       "repaired; it was left as it was. %2")
                            .arg(path, problem));
        const QMap<QString, qint64> after = rowCounts(db);
        if (after != before)
            throw Error(err::EngineFailure,
                        QStringLiteral("Rows of the database '%1' were lost while repairing it "
                                       "(%2); it was left as it was, and the backup '%3' holds "
                                       "it as it was.")
                            .arg(path, countChanges(before, after), backup));
    });
}

}  // namespace

void compactFile(const QString& path, const QString& backup, MaintenanceTarget target) {
    requireJobKind(path, target);
    Database db = Database::open(path);
    takeBackup(db, backup);
    db.compactInPlace(workFolder(backup));
}

QList<SalvagedTable> repairFile(const QString& path, const QString& backup,
                                MaintenanceTarget target,
                                const std::function<void(Database&)>& rebuild) {
    requireJobKind(path, target);
    if (Database::isServerLocation(path)) {
        // The server's pages are its own: no salvage, the archive is kept.
        Database db = Database::open(path);
        takeBackup(db, backup);
        rebuildAndCheck(db, path, backup, rebuild);
        db.compactInPlace();
        return {};
    }
    Database db;
    try {
        db = Database::open(path);
    } catch (const Error& e) {
        // Too damaged for the engine to open it as usual.
        if (e.number() != err::EngineFailure)
            throw;
        takeDamagedBackup(path, backup);
        return salvage(path, backup, target);
    }
    try {
        takeBackup(db, backup);
    } catch (const Error& e) {
        if (e.number() != err::EngineFailure || !stillDamaged(db))
            throw;
        takeDamagedBackup(path, backup);
    }
    try {
        rebuildAndCheck(db, path, backup, rebuild);
    } catch (const Error& e) {
        if (e.number() == err::Locked || !stillDamaged(db))
            throw;
        db.close();
        return salvage(path, backup, target);
    }
    db.compactInPlace(workFolder(backup));
    return {};
}

QString salvageReport(const QString& path, const QString& backup,
                      const QList<SalvagedTable>& tables) {
    QStringList lines;
    for (const SalvagedTable& t : tables)
        if (t.saved || t.lost)
            lines << QStringLiteral("%1: %2 rows saved, %3 lost")
                         .arg(t.table)
                         .arg(t.saved)
                         .arg(t.lost);
    if (lines.isEmpty())
        lines << QStringLiteral("No rows could be read.");
    return QStringLiteral(
               "The database '%1' was damaged and has been rebuilt from what could "
               "still be read.\r\r%2\r\rThe backup '%3' holds the damaged file.")
        .arg(path, lines.join(QStringLiteral("\r")), backup);
}

}  // namespace hv
