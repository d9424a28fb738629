#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace hv {

class SettingsStore;

namespace attachments {

// The longest file name kept, in characters: the file systems' usual limit of
// 255 bytes holds it in any script, and the name column holds 255.
constexpr int kMaxNameLength = 120;

// A name from outside (a dialog, a mail, another workstation's row) made safe
// to show and to write into a folder: only its last part (no folder, whatever
// the separator), control and direction-changing characters removed, no
// leading dots or blanks (no hidden file, no "." or ".."), no trailing dots or
// blanks, at most kMaxNameLength characters with the extension kept. A name
// that is nothing after that becomes "attachment".
QString sanitisedFileName(const QString& outside);

// The per-file size limit in the options (Helvara/Settings "Attachment Limit
// MB"), 10 MB when unset or unreadable, never below 1 MB or above 1 GB.
constexpr int kDefaultLimitMegabytes = 10;
constexpr int kMaxLimitMegabytes = 1024;
int limitMegabytes(const SettingsStore& store);
void setLimitMegabytes(SettingsStore& store, int megabytes);
// The stored text as a number of megabytes: its leading whole number, the
// default when there is none, kept within 1 MB and 1 GB.
int limitFromText(const QString& text);
inline qint64 bytesOf(int megabytes) {
    return qint64(megabytes) * 1024 * 1024;
}

// The refusal of a file over the limit, or nothing when it fits.
std::optional<QString> sizeRefusal(const QString& fileName, qint64 size, int limitMegabytes);

// The media type of a file from its name and first bytes.
QString mediaTypeOf(const QString& fileName, const QByteArray& contents);

// Whether the desktop's handler may be given this file to open. Programs,
// scripts and launchers are refused: a desktop may run them on opening, and a
// file from a caller is never run. They can still be saved and looked at.
bool mayOpenWithDesktop(const QString& fileName, const QString& mediaType);

// The size as a list shows it ("512 bytes", "14 KB", "2.3 MB").
QString sizeText(qint64 bytes);

}  // namespace attachments
}  // namespace hv
