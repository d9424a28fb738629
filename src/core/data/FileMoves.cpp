#include "FileMoves.h"

#include <fcntl.h>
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

}  // namespace hv::detail
