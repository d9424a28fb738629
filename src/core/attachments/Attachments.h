#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace hv {

class Database;

// One file kept with a call, as a list shows it (its bytes stay in the file
// until they are asked for).
struct AttachmentInfo {
    qint64 id = 0;  // AttachmentID
    QString fileName;
    QString mediaType;
    qint64 size = 0;
    QString addedBy;
    QDateTime addedAt;
};

// A file read from disk (or a mail) and not stored yet.
struct NewAttachment {
    QString fileName;  // sanitised
    QString mediaType;
    QByteArray contents;
    QString addedBy;
    QDateTime addedAt;
};

// What a call screen changed in its list, written with the call when it is
// saved, so a save that fails leaves the stored files as they were.
struct AttachmentChanges {
    QList<NewAttachment> added;
    QList<qint64> removed;  // AttachmentIDs
    bool isEmpty() const { return added.isEmpty() && removed.isEmpty(); }
};

// The files of a call in the order they were added; none when the file has
// no attachment table yet.
QList<AttachmentInfo> listAttachments(const Database& db, qint64 callNumber);

// The bytes of one file; 3021 when another workstation removed it.
QByteArray attachmentContents(const Database& db, qint64 attachmentId);

// Reads a file for adding: its name sanitised, its media type, who and when.
// Refuses (hv::Error 3163 with the limit's message) a file over
// limitMegabytes before reading it, and a file that cannot be read (75).
NewAttachment readAttachmentFile(const QString& path, int limitMegabytes, const QString& addedBy,
                                 const QDateTime& now);

// Writes the changes for the call (within the caller's transaction, or in one
// of its own): removals only of that call's rows, additions with the call
// number. Refuses (3163) a file over limitMegabytes, so another workstation's
// lower limit or a row from outside is checked where it is written.
void writeAttachmentChanges(Database& db, qint64 callNumber, const AttachmentChanges& changes,
                            int limitMegabytes);

// Deletes the files of a call, within the transaction that deletes the call.
void removeCallAttachments(Database& calls, qint64 callNumber);

// Gives the knowledge-base entry of the call the call's files as they are
// stored now, replacing those it had (within the caller's transaction on kb,
// or in one of its own). Each database keeps its own rows, so the entry keeps
// them when the call is deleted.
void copyAttachmentsToKnowledgeBase(const Database& calls, Database& kb, qint64 callNumber);

// Writes the bytes for the desktop's handler to open: into a folder of this
// program's own (mode 0700, removed when the program ends), under the file's
// sanitised name, readable by the user alone and never executable. Returns the
// path. Throws hv::Error 75 when it cannot be written.
QString writeForOpening(const QString& fileName, const QByteArray& contents);

// Writes the bytes where the user chose (Save As), replacing a file there
// only when whole. Throws hv::Error 75 when it cannot be written.
void saveAttachmentAs(const QString& path, const QByteArray& contents);

}  // namespace hv
