/*
 * Removes folder trees and puts new file content in place by renaming. Callers either hand the
 * bytes to writeFileAtomically(), or fill a path from temporarySibling() themselves and move it
 * with replaceFile().
 */
#include "storagefiles.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool removeDirRecursively(const QDir &dir)
{
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // isDir() is also true for a link to a folder, so links are told apart and removed like
        // files.
        const bool isRealDir = entry.isDir() && !entry.isSymLink();
        if (isRealDir)
            continue;
        if (!QFile::remove(entry.absoluteFilePath()))
            return false;
    }
    for (const QFileInfo &entry : entries) {
        if (!entry.isDir() || entry.isSymLink())
            continue;
        QDir sub(dir);
        if (!sub.cd(entry.fileName()) || !removeDirRecursively(sub))
            return false;
    }
    // rmdir() takes only an empty folder, hence the two passes before it.
    return QDir().rmdir(dir.absolutePath());
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QString temporarySibling(const QString &target)
{
    // Hidden, so that no reader of the folder takes it for a stored file before it is renamed.
    const int slash = target.lastIndexOf(QLatin1Char('/'));
    // "/data/a.png" becomes "/data/.a.png.tmp-1f3a"; staying in the same folder keeps the later
    // rename within one file system.
    return target.left(slash + 1) + QLatin1Char('.') + target.mid(slash + 1) + QStringLiteral(".tmp-")
        + QString::number(QRandomGenerator::global()->generate(), 16);
}

bool replaceFile(const QString &source, const QString &target, QString *error)
{
    // QFile::rename() would refuse an existing target.
    if (std::rename(QFile::encodeName(source).constData(),
                    QFile::encodeName(target).constData())
        != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
