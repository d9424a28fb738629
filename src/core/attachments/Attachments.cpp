/*
 * Moves the files kept with calls between disk, memory and the attachment table.
 * readAttachmentFile() turns a file on disk into a NewAttachment, writeAttachmentChanges() stores
 * it with a call, and listAttachments() and attachmentContents() read it back in two steps, the
 * details first and the bytes on demand. Rows are built by rowOf() alone, for calls and for the
 * knowledge base, so names are sanitised and texts cut the same way in both. The table may not
 * exist yet: reading and deleting then do nothing, while writing creates it first.
 */
#include "Attachments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUuid>

#include "AttachmentRules.h"
#include "base/Error.h"
#include "data/AttachmentTable.h"
#include "data/Database.h"

namespace hv {

namespace {

QString tableName() {
    return QString::fromLatin1(table::Attachments);
}

QString col(const char* name) {
    return QString::fromLatin1(name);
}

Where ofCall(qint64 callNumber) {
    return {QStringLiteral("RecordID = ?"), {callNumber}};
}

// The contents column is left out on purpose, so listing a call does not load its files' bytes.
// infoOf() reads these same columns; a field added there must be added here.
QStringList listColumns() {
    return {col(attachcol::Id),   col(attachcol::FileName), col(attachcol::MediaType),
            col(attachcol::Size), col(attachcol::AddedBy),  col(attachcol::AddedAt)};
}

AttachmentInfo infoOf(const Record& r) {
    return {r.value(col(attachcol::Id)).toLongLong(),
            r.text(col(attachcol::FileName)),
            r.text(col(attachcol::MediaType)),
            r.value(col(attachcol::Size)).toLongLong(),
            r.text(col(attachcol::AddedBy)),
            Database::toDateTime(r.value(col(attachcol::AddedAt)))};
}

// A zero-length file is still bytes, not Null.
QByteArray storable(const QByteArray& bytes) {
    // QByteArray tells a null array from an empty one; the empty literal gives the non-null kind.
    return bytes.isNull() ? QByteArray("") : bytes;
}

// The size is taken from the bytes themselves, so the two columns always agree. No AttachmentID is
// set here, and a row copied to another database does not bring its old one along.
Record rowOf(qint64 callNumber, const NewAttachment& a) {
    return {{col(attachcol::Call), callNumber},
            {col(attachcol::FileName), attachments::sanitisedFileName(a.fileName)},
            {col(attachcol::MediaType), a.mediaType.left(255)},
            {col(attachcol::Size), qint64(a.contents.size())},
            {col(attachcol::Contents), storable(a.contents)},
            {col(attachcol::AddedBy), a.addedBy.left(255)},
            {col(attachcol::AddedAt), a.addedAt}};
}

Error tooLarge(const QString& message) {
    return Error(err::FieldTooSmall, message);
}

Error notWritten(const QString& path) {
    return Error(err::PathFileAccess,
                 QStringLiteral("The file '%1' could not be written.").arg(path));
}

}  // namespace

QList<AttachmentInfo> listAttachments(const Database& db, qint64 callNumber) {
    QList<AttachmentInfo> list;
    if (!db.hasTable(tableName()))
        return list;
    for (const Record& r :
         db.select({tableName(), ofCall(callNumber), col(attachcol::Id), listColumns()}))
        list << infoOf(r);
    return list;
}

QByteArray attachmentContents(const Database& db, qint64 attachmentId) {
    const Record r = db.first({tableName(),
                               {QStringLiteral("AttachmentID = ?"), {attachmentId}},
                               {},
                               {col(attachcol::Contents)},
                               1});
    return r.value(col(attachcol::Contents)).toByteArray();
}

NewAttachment readAttachmentFile(const QString& path, int limitMegabytes, const QString& addedBy,
                                 const QDateTime& now) {
    // A missing file reports size 0, so it passes the size check and is refused when it is opened.
    // The name is sanitised first because the refusal message shows it.
    const QFileInfo info(path);
    const QString name = attachments::sanitisedFileName(info.fileName());
    // Asked before reading, so a huge file is never read into memory.
    if (const auto refusal = attachments::sizeRefusal(name, info.size(), limitMegabytes))
        throw tooLarge(*refusal);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw Error(err::PathFileAccess,
                    QStringLiteral("The file '%1' could not be read.").arg(path));
    // One byte more than the limit is requested: with 10 MB that is 10485761. A file that has
    // grown then yields a size over the limit and is refused below, while memory use stays bounded
    // however large it became.
    const QByteArray bytes = file.read(attachments::bytesOf(limitMegabytes) + 1);
    // A file that grew since it was looked at.
    if (const auto refusal = attachments::sizeRefusal(name, bytes.size(), limitMegabytes))
        throw tooLarge(*refusal);
    return {name, attachments::mediaTypeOf(name, bytes), bytes, addedBy, now};
}

void writeAttachmentChanges(Database& db, qint64 callNumber, const AttachmentChanges& changes,
                            int limitMegabytes) {
    if (changes.isEmpty())
        return;
    // All additions are checked before the transaction starts, so one file that is too large stops
    // the whole set, removals included, with nothing written.
    for (const NewAttachment& a : changes.added)
        if (const auto refusal =
                attachments::sizeRefusal(a.fileName, a.contents.size(), limitMegabytes))
            throw tooLarge(*refusal);
    db.transaction([&] {
        ensureAttachmentTable(db);
        // Both numbers must match, so an id that belongs to another call deletes nothing.
        for (qint64 id : changes.removed)
            db.remove(tableName(),
                      {QStringLiteral("AttachmentID = ? AND RecordID = ?"), {id, callNumber}});
        for (const NewAttachment& a : changes.added)
            db.insert(tableName(), rowOf(callNumber, a));
    });
}

void removeCallAttachments(Database& calls, qint64 callNumber) {
    if (calls.hasTable(tableName()))
        calls.remove(tableName(), ofCall(callNumber));
}

void copyAttachmentsToKnowledgeBase(const Database& calls, Database& kb, qint64 callNumber) {
    const bool callHasFiles =
        calls.hasTable(tableName()) && calls.count(tableName(), ofCall(callNumber)) > 0;
    // If the call has no files but the knowledge base has the table, the work goes on, because
    // older copies for this call may still have to be removed.
    if (!callHasFiles && !kb.hasTable(tableName()))
        return;  // nothing to keep, nothing to replace
    kb.transaction([&] {
        ensureAttachmentTable(kb);
        // The old rows go before the new ones are added, in one transaction, so repeating the copy
        // replaces the files instead of doubling them.
        kb.remove(tableName(), ofCall(callNumber));
        if (!callHasFiles)
            return;
        // One file at a time, so a call with many large files is never all in memory.
        for (const AttachmentInfo& a : listAttachments(calls, callNumber))
            kb.insert(tableName(),
                      rowOf(callNumber, {a.fileName, a.mediaType, attachmentContents(calls, a.id),
                                         a.addedBy, a.addedAt}));
    });
}

QString writeForOpening(const QString& fileName, const QByteArray& contents) {
    // Made once with mkdtemp (0700) and removed when the program ends.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/helvara9-XXXXXX"));
    if (!folder.isValid())
        throw notWritten(QDir::tempPath());
    // A folder per opening, so two files of one name never meet and a file
    // still open in its viewer is never overwritten.
    const QString sub = folder.filePath(QUuid::createUuid().toString(QUuid::Id128));
    if (!QDir().mkdir(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw notWritten(sub);
    // The name is sanitised again here, whatever the caller passed, so it cannot lead out of the
    // folder just made.
    const QString path = QDir(sub).filePath(attachments::sanitisedFileName(fileName));
    QFile out(path);
    // NewOnly makes the opening fail if the path already exists. The flush brings a write error to
    // light here; left to the closing of the file, it would go unnoticed and a partial file would
    // be handed on.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFile::ReadOwner | QFile::WriteOwner) ||
        out.write(contents) != contents.size() || !out.flush())
        throw notWritten(path);
    return path;
}

void saveAttachmentAs(const QString& path, const QByteArray& contents) {
    // QSaveFile writes to a temporary file and puts it in place at commit(). When opening, writing
    // or committing fails, the throw leaves an existing file at the path as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size() || !out.commit())
        throw notWritten(path);
}

}  // namespace hv
