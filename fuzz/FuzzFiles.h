#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

// A folder for the files the targets write on every run: in memory when the
// machine has /dev/shm, since a disk's sync would cost more than the parse.
inline const QTemporaryDir& fuzzFolder() {
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/hv-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/hv-fuzz-XXXXXX"));
    return dir;
}

// Writes the input as the file at path. Each run's file gets a modification
// time of its own: readers that cache a file by its size and time (QSettings)
// would otherwise see the previous run's text when both fall in one
// millisecond.
inline bool writeFuzzFile(const QString& path, const uint8_t* data, size_t size) {
    static qint64 run = 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    file.flush();  // a later write would set the time again
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(1'000'000'000'000 + 1000 * ++run, Qt::UTC),
                     QFileDevice::FileModificationTime);
    file.close();
    return true;
}
