#include "FileMoves.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "EngineErrors.h"

namespace hv::detail {

namespace {

Error moveFailed(const QString& from, const QString& to, int code) {
    return Error(err::EngineFailure,
                 QStringLiteral("Could not move '%1' to '%2': %3")
                     .arg(from, to, QString::fromLocal8Bit(std::strerror(code))));
}

}  // namespace

QString workFileBeside(const QString& target, const QString& folder) {
    const QFileInfo info(target);
    const QString dir = folder.isEmpty() ? info.absolutePath() : folder;
    return QDir(dir).filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
}

void moveIntoPlace(const QString& from, const QString& to) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return;
    int code = errno;
    if (code == EEXIST)
        throw databaseExists(to);
    // File systems without an atomic no-replace move: a hard link refuses an
    // existing name just the same.
    if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
        if (::link(src.constData(), dst.constData()) == 0) {
            ::unlink(src.constData());
            return;
        }
        code = errno;
        if (code == EEXIST)
            throw databaseExists(to);
        if (code == EPERM || code == EOPNOTSUPP || code == ENOSYS) {
            if (QFileInfo::exists(to))
                throw databaseExists(to);
            if (std::rename(src.constData(), dst.constData()) == 0)
                return;
            code = errno;
        }
    }
    throw moveFailed(from, to, code);
}

void replaceFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw moveFailed(from, to, errno);
}

void removeWorkFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QString HeldWorkFile::nameFor(const QString& target) {
    const QFileInfo info(target);
    return QDir(info.absolutePath()).filePath(QStringLiteral(".%1.tmp").arg(info.fileName()));
}

HeldWorkFile::HeldWorkFile(const QString& target) : target_(target), path_(nameFor(target)) {
    const QByteArray name = QFile::encodeName(path_);
    // Another run may move the file away between our open and our lock; then
    // the name holds a new file and we try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw Error(err::EngineFailure,
                        QStringLiteral("Could not create '%1': %2")
                            .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
        // A file system without such locks still gets the one name.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            throw Error(err::Locked,
                        QStringLiteral("'%1' is in use by another maintenance job.").arg(target));
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            // Private while written, whatever a killed run left; the job
            // widens it to the database's own access when whole.
            ::fchmod(fd, 0600);
            fd_ = fd;
            break;
        }
        ::close(fd);
    }
    if (fd_ < 0)
        throw Error(err::Locked,
                    QStringLiteral("'%1' is in use by another maintenance job.").arg(target));
    // What a killed run left: its journal first (it would be played back into
    // the emptied file), then the copy itself.
    QFile::remove(path_ + QStringLiteral("-journal"));
    if (::ftruncate(fd_, 0) != 0) {
        const int code = errno;
        ::close(fd_);
        fd_ = -1;
        throw Error(err::EngineFailure,
                    QStringLiteral("Could not empty '%1': %2")
                        .arg(path_, QString::fromLocal8Bit(std::strerror(code))));
    }
}

HeldWorkFile::~HeldWorkFile() {
    if (fd_ < 0)
        return;
    // Once moved, the name may already be another run's work file.
    if (!moved_)
        removeWorkFile(path_);
    ::close(fd_);  // releases the lock
}

void HeldWorkFile::moveOverTarget() {
    replaceFile(path_, target_);
    moved_ = true;
}

}  // namespace hv::detail
