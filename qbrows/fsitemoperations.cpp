#include "fsitemoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace QBrows {
namespace FSItemOperations {

namespace {

bool lstatPath(const QString &path, struct stat *st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// The names in a folder as the file system reports them, "." and ".." left out, hidden
// items included, in the file system's encoding.
QList<QByteArray> rawNames(const QString &folder)
{
    QList<QByteArray> names;
    QDir dir(folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries)
        names.append(QFile::encodeName(name));
    return names;
}

QString joined(const QString &folder, const QByteArray &name)
{
    return folder + QLatin1Char('/') + QFile::decodeName(name);
}

} // namespace

bool isValidName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef SYS_renameat2
    constexpr unsigned int noReplace = 1;   // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                  noReplace) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // File systems without the flag: a hard link fails on an existing name, so it stands in
    // for files; folders are moved only when nothing has the name.
    struct stat st;
    if (!lstatPath(from, &st))
        return false;
    if (!S_ISDIR(st.st_mode)) {
        if (::link(source.constData(), target.constData()) != 0)
            return false;
        return ::unlink(source.constData()) == 0;
    }
    struct stat existing;
    if (lstatPath(to, &existing))
        return false;
    return ::rename(source.constData(), target.constData()) == 0;
}

bool isInside(const QString &target, const QString &sourceFolder)
{
    const QString source = QFileInfo(sourceFolder).canonicalFilePath();
    if (source.isEmpty())
        return false;
    QString probe = QFileInfo(target).absoluteFilePath();
    QString canonical = QFileInfo(probe).canonicalFilePath();
    while (canonical.isEmpty() && probe.size() > 1) {
        probe = QFileInfo(probe).absolutePath();
        canonical = QFileInfo(probe).canonicalFilePath();
    }
    if (canonical.isEmpty())
        return false;
    return canonical == source || canonical.startsWith(source == QLatin1String("/")
                                                           ? source
                                                           : source + QLatin1Char('/'));
}

qint64 treeSize(const QString &path)
{
    struct stat st;
    if (!lstatPath(path, &st))
        return 0;
    if (S_ISREG(st.st_mode))
        return qint64(st.st_size);
    if (!S_ISDIR(st.st_mode))
        return 0;
    qint64 total = 0;
    for (const QByteArray &name : rawNames(path))
        total += treeSize(joined(path, name));
    return total;
}

namespace {

bool copyRegular(const QString &from, const QString &to, CopyProgress *progress)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile part(QFileInfo(to).absolutePath() + QStringLiteral("/.lhpart-XXXXXX"));
    if (!part.open())
        return false;
    QByteArray chunk;
    constexpr qint64 chunkSize = 1 << 20;
    while (!source.atEnd()) {
        if (progress && progress->aborted)
            return false;
        chunk = source.read(chunkSize);
        if (chunk.isEmpty() && source.error() != QFile::NoError)
            return false;
        if (part.write(chunk) != chunk.size())
            return false;
        if (progress)
            progress->bytes += chunk.size();
    }
    if (!part.flush())
        return false;
    part.setPermissions(source.permissions());
    if (!renameNoReplace(part.fileName(), to))
        return false;
    part.setAutoRemove(false);
    return true;
}

} // namespace

bool copyItem(const QString &from, const QString &to, CopyProgress *progress)
{
    struct stat st;
    if (!lstatPath(from, &st))
        return false;
    if (S_ISLNK(st.st_mode)) {
        QByteArray link(int(st.st_size) + 256, '\0');
        const ssize_t size = ::readlink(QFile::encodeName(from).constData(), link.data(),
                                        size_t(link.size()));
        if (size < 0 || size >= link.size())
            return false;
        link.truncate(int(size));
        return ::symlink(link.constData(), QFile::encodeName(to).constData()) == 0;
    }
    if (!S_ISREG(st.st_mode))
        return false;
    struct stat existing;
    if (lstatPath(to, &existing))
        return false;
    return copyRegular(from, to, progress);
}

bool copyTree(const QString &from, const QString &to, PathPairs *produced,
              CopyProgress *progress)
{
    struct stat st;
    if (!lstatPath(from, &st) || !S_ISDIR(st.st_mode))
        return false;
    struct stat existing;
    if (lstatPath(to, &existing) || !QDir().mkpath(to))
        return false;
    bool whole = true;
    for (const QByteArray &name : rawNames(from)) {
        const QString source = joined(from, name);
        const QString target = joined(to, name);
        struct stat item;
        if (progress && progress->aborted)
            return false;
        if (!lstatPath(source, &item)) {
            whole = false;
            continue;
        }
        if (S_ISDIR(item.st_mode)) {
            whole = copyTree(source, target, produced, progress) && whole;
        } else if (S_ISREG(item.st_mode) || S_ISLNK(item.st_mode)) {
            if (copyItem(source, target, progress)) {
                if (produced)
                    produced->append({source, target});
            } else {
                whole = false;
            }
        }
        // Sockets, FIFOs and devices are left out: opening one could block or read forever.
    }
    if (produced)
        produced->append({from, to});
    return whole;
}

bool removeTree(const QString &folder, QStringList *removed)
{
    struct stat st;
    if (!lstatPath(folder, &st) || !S_ISDIR(st.st_mode))
        return false;
    bool whole = true;
    for (const QByteArray &name : rawNames(folder)) {
        const QString path = joined(folder, name);
        struct stat item;
        if (!lstatPath(path, &item)) {
            whole = false;
            continue;
        }
        if (S_ISDIR(item.st_mode)) {
            whole = removeTree(path, removed) && whole;
        } else if (::unlink(QFile::encodeName(path).constData()) == 0) {
            if (removed)
                removed->append(path);
        } else {
            whole = false;
        }
    }
    if (::rmdir(QFile::encodeName(folder).constData()) != 0)
        return false;
    if (removed)
        removed->append(folder);
    return whole;
}

} // namespace FSItemOperations
} // namespace QBrows
