/*
 * Names, lists, writes and puts in place the hidden files of a write in flight, with the rename
 * and removal helpers that go with them. A pending name is built from an id, a counter and a
 * suffix and is later split back into these three parts, so a folder listing alone tells which
 * write a file belongs to. The order for a write is: complete the pending file, change the
 * object's stored counter, then commit the file over its target.
 */
#include "pendingfiles.h"

#include "storagefiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString pendingPrefix = QStringLiteral(".pending-");

} // namespace

QString pendingPath(const QString &folder, qint64 id, quint64 counter, const QString &suffix)
{
    return folder + pendingPrefix + QString::number(id) + QLatin1Char('-')
        + QString::number(counter) + suffix;
}

QList<PendingFile> pendingFiles(const QString &folder)
{
    // ".pending-12-5.zip" gives id 12, counter 5 and suffix ".zip"; the suffix may be empty.
    static const QRegularExpression pattern(QStringLiteral("^\\.pending-([0-9]+)-([0-9]+)(.*)$"));
    QList<PendingFile> files;
    // QDir::Hidden is needed because a leading dot hides these names from a plain listing.
    const QStringList names = QDir(folder).entryList(
        {pendingPrefix + QLatin1Char('*')},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        PendingFile file;
        file.path = folder + name;
        const QRegularExpressionMatch match = pattern.match(name);
        bool idOk = false;
        bool counterOk = false;
        if (match.hasMatch()) {
            // Digits alone are not enough: a number too large for 64 bits clears the flag, and the
            // file ends up with id -1 like any other foreign name.
            file.id = match.captured(1).toLongLong(&idOk);
            file.counter = match.captured(2).toULongLong(&counterOk);
            file.suffix = match.captured(3);
        }
        // A name this code never writes belongs to no object: it is only removed.
        if (!idOk || !counterOk)
            file.id = -1;
        files << file;
    }
    return files;
}

bool commitPendingFile(const QString &pending, const QString &target, bool emptyRemoves,
                       QString *error)
{
    const QFileInfo info(pending);
    // Only an existing, empty, regular file counts as the "none" marker. A missing pending file
    // falls through to replaceFile, so target is not deleted on its account.
    if (emptyRemoves && info.isFile() && info.size() == 0) {
        // The target goes before the marker: if the process stops between the two, the marker is
        // still there and the same commit can be repeated.
        QFile::remove(target);
        if (!QFile::remove(pending) && QFileInfo::exists(pending)) {
            if (error)
                *error = QStringLiteral("can't remove ") + pending;
            return false;
        }
        return true;
    }
    return replaceFile(pending, target, error);
}

bool writePendingFile(const QString &path, const QByteArray &bytes, QString *error, bool sync)
{
    QFile file(path);
    // flush comes before fsync because fsync works on the descriptor and would miss bytes still
    // held in QFile's own buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size() || !file.flush()
        || (sync && ::fsync(file.handle()) != 0)) {
        if (error)
            *error = file.errorString();
        file.close();
        // A half-written file must not keep a pending name, which promises complete content.
        QFile::remove(path);
        return false;
    }
    file.close();
    return true;
}

bool syncFileToDisk(const QString &path, QString *error)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && ::fdatasync(file.handle()) == 0)
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // isDir follows links, so the link test is needed: a link to a folder is removed itself and
    // the folder it points to keeps its content.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path) || !QFileInfo::exists(path);
    return removeDirRecursively(QDir(path));
}

bool renameNoReplace(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // The kernel checks for target and renames in one step, so nothing can appear at target in
    // between.
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean that the file system or kernel lacks this kind of rename, and the
    // plain way below is tried. Other errors, such as EEXIST for a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // exists() follows links and is false for a dangling one, which rename would overwrite; hence
    // the second test.
    const QFileInfo info(target);
    return !info.exists() && !info.isSymLink() && std::rename(from.constData(), to.constData()) == 0;
}

bool swapFolderInto(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // Nothing to swap with: after this rename source is gone and the caller has no old folder to
    // remove.
    if (!QFileInfo::exists(target))
        return std::rename(from.constData(), to.constData()) == 0;
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // Without an atomic swap the old folder steps aside first; a crash between the two renames
    // loses the old copy only, which the new one replaces anyway.
    const QString aside = source + QStringLiteral(".old");
    if (!QDir().rename(target, aside))
        return false;
    if (!QDir().rename(source, target)) {
        // The new folder could not move in, so the old one returns to its name.
        QDir().rename(aside, target);
        return false;
    }
    // Ends in the same state as the atomic swap, with the old folder under source's name.
    return QDir().rename(aside, source);
}

void removeHiddenLeftovers(const QString &folder, const QStringList &prefixes)
{
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // ".tmp-" counts anywhere in the name, the prefixes only at its start: ".spare-7" goes
        // with the prefix ".spare-".
        bool stale = name.contains(QLatin1String(".tmp-"));
        for (const QString &prefix : prefixes)
            stale = stale || name.startsWith(prefix);
        if (!stale)
            continue;
        qDebug() << "storage: removing what an interrupted write left:" << folder + name;
        if (!removeEntry(folder + name))
            qDebug() << "storage: can't remove" << folder + name;
    }
}
