#include "fileoperations.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

// Closes the descriptor when it goes out of scope unless it was closed and checked.
struct Descriptor
{
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool closeChecked()
    {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
    int fd;
};

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Up to `size` bytes from one descriptor to the other: in the kernel where it can, by
// reading and writing where it cannot. The bytes moved, 0 at the end of the source, -1 on
// an error.
qint64 copyChunk(int from, int to, qint64 size, bool &kernelCopy, QByteArray &buffer)
{
    qint64 moved = 0;
    while (moved < size) {
        if (kernelCopy) {
            const ssize_t result = ::copy_file_range(from, nullptr, to, nullptr,
                                                     size_t(size - moved), 0);
            if (result > 0) {
                moved += result;
                continue;
            }
            if (result == 0)
                return moved;
            if (errno == EINTR)
                continue;
            if (moved == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS
                               || errno == EOPNOTSUPP || errno == EPERM)) {
                kernelCopy = false;   // the file systems refuse it: read and write instead
                continue;
            }
            return -1;
        }
        if (buffer.size() < FileOperations::chunkSize)
            buffer.resize(int(FileOperations::chunkSize));
        const ssize_t got = ::read(from, buffer.data(), size_t(size - moved));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            return moved;
        if (!writeAll(to, buffer.constData(), got))
            return -1;
        moved += got;
    }
    return moved;
}

} // namespace

FileOperations::FileOperations(QObject *parent) : QObject(parent)
{
}

void FileOperations::abortOperation()
{
    m_aborted = true;
}

void FileOperations::copyFile(const QString &oldPath, const QString &newPath)
{
    QMetaObject::invokeMethod(this, "copyFilePrivate", Qt::QueuedConnection,
                              Q_ARG(QString, oldPath), Q_ARG(QString, newPath));
}

void FileOperations::moveFile(const QString &oldPath, const QString &newPath)
{
    QMetaObject::invokeMethod(this, "moveFilePrivate", Qt::QueuedConnection,
                              Q_ARG(QString, oldPath), Q_ARG(QString, newPath));
}

void FileOperations::copyFilePrivate(const QString &oldPath, const QString &newPath)
{
    m_aborted = false;
    emit begin();
    // A copy onto a link to a file writes the file the link leads to, as writing through the
    // link would, and keeps the link.
    const QFileInfo target(newPath);
    const QString writtenPath =
        target.isSymLink() && target.isFile() ? target.canonicalFilePath() : newPath;
    const QString temporary = copyToTemporary(oldPath, writtenPath);
    if (temporary.isEmpty()) {
        emit done(false);
        return;
    }
    if (std::rename(nativePath(temporary).constData(), nativePath(writtenPath).constData()) != 0) {
        qDebug() << "FileOperations: can't put the copy in place of" << newPath
                 << std::strerror(errno);
        QFile::remove(temporary);
        emit done(false);
        return;
    }
    emit done(true);
}

void FileOperations::moveFilePrivate(const QString &oldPath, const QString &newPath)
{
    m_aborted = false;
    emit begin();
    const QByteArray from = nativePath(oldPath);
    const QByteArray to = nativePath(newPath);
    if (std::rename(from.constData(), to.constData()) == 0) {
        emit done(true);
        return;
    }
    // Across volumes a rename cannot work: the source goes only once its copy is whole and
    // in place, and a source that cannot go takes the copy back with it.
    const QString temporary = copyToTemporary(oldPath, newPath);
    if (temporary.isEmpty()) {
        emit done(false);
        return;
    }
    // An older target is kept aside until the source is gone, so a move that fails leaves
    // both files as they were.
    QString aside;
    if (QFileInfo(newPath).isFile()) {
        aside = temporary + QStringLiteral(".old");
        if (::link(to.constData(), nativePath(aside).constData()) != 0)
            aside.clear();
    }
    bool ok = std::rename(nativePath(temporary).constData(), to.constData()) == 0;
    if (!ok) {
        QFile::remove(temporary);
    } else if (::unlink(from.constData()) != 0) {
        qDebug() << "FileOperations: can't remove the moved" << oldPath << std::strerror(errno);
        ok = false;
        if (aside.isEmpty() || std::rename(nativePath(aside).constData(), to.constData()) != 0)
            ::unlink(to.constData());
        aside.clear();
    }
    if (!aside.isEmpty())
        ::unlink(nativePath(aside).constData());
    emit done(ok);
}

QString FileOperations::copyToTemporary(const QString &oldPath, const QString &newPath)
{
    Descriptor source(::open(nativePath(oldPath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat sourceStat;
    // Only a regular file is copied; a FIFO or a device would never end or never start.
    if (source.fd < 0 || ::fstat(source.fd, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) {
        qDebug() << "FileOperations: no file to copy at" << oldPath;
        return QString();
    }
    ::fcntl(source.fd, F_SETFL, ::fcntl(source.fd, F_GETFL) & ~O_NONBLOCK);
    const QFileInfo target(newPath);
    if (target.isDir() || !target.absoluteDir().exists()) {
        qDebug() << "FileOperations: can't write" << newPath;
        return QString();
    }
    // An existing target keeps its permissions; a new one gets the usual ones.
    struct stat targetStat;
    const bool replacing = ::stat(nativePath(newPath).constData(), &targetStat) == 0;
    const mode_t mode = replacing ? (targetStat.st_mode & 07777) : 0666;

    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = target.absolutePath() + QStringLiteral("/.") + target.fileName()
                    + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8,
                                                     16, QLatin1Char('0'));
        fd = ::open(nativePath(temporary).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        qDebug() << "FileOperations: can't write in the folder of" << newPath
                 << std::strerror(errno);
        return QString();
    }
    Descriptor copy(fd);
    if (replacing)
        ::fchmod(copy.fd, mode);
    auto fail = [&temporary](const char *what) {
        qDebug() << "FileOperations:" << what << std::strerror(errno);
        QFile::remove(temporary);
        return QString();
    };

    const qint64 total = sourceStat.st_size;
    qint64 current = 0;
    emit progress(total, current);
    bool kernelCopy = true;
    QByteArray buffer;
    for (;;) {
        const qint64 moved = copyChunk(source.fd, copy.fd, chunkSize, kernelCopy, buffer);
        if (moved < 0)
            return fail("can't copy");
        if (moved == 0)
            break;
        if (m_aborted) {
            QFile::remove(temporary);
            return QString();
        }
        current += moved;
        emit progress(total, current);
    }
    // The copy takes the target's place whole: on the disk before its name changes.
    if (::fsync(copy.fd) != 0)
        return fail("can't flush the copy");
    if (!copy.closeChecked())
        return fail("can't close the copy");
    return temporary;
}
