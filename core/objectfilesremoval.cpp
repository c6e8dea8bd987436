/*
 * Deletes an object's files in two steps around the deletion of its row: setAside renames them
 * into one folder named by the object's id, then restore renames them back or discard deletes
 * them. The original paths are kept in m_moved between these calls. After a crash that list is
 * gone, so recover works from the folder's name and contents alone.
 */
#include "objectfilesremoval.h"

#include "crashpoint.h"
#include "storagefiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

ObjectFilesRemoval::ObjectFilesRemoval(const QString &dataDir, qint64 id)
    : m_trash(QDir(dataDir).absoluteFilePath(QStringLiteral(".trash-") + QString::number(id)))
{
}

QString ObjectFilesRemoval::aside(const QString &path) const
{
    // Only the last part of the path is kept, so paths set aside together must differ in it.
    return m_trash + QLatin1Char('/') + QFileInfo(path).fileName();
}

bool ObjectFilesRemoval::setAside(const QStringList &paths)
{
    // A folder left by an interrupted delete holds nothing of a living object.
    if (!QDir().mkdir(m_trash)
        && (!removeDirRecursively(QDir(m_trash)) || !QDir().mkdir(m_trash)))
        return false;
    for (const QString &path : paths) {
        // One attempt per path: a path that is not there (files or folders, dangling links
        // included) is simply not moved.
        if (std::rename(QFile::encodeName(path).constData(),
                        QFile::encodeName(aside(path)).constData())
            != 0) {
            if (errno == ENOENT)
                continue;
            restore();
            return false;
        }
        // Noted only once the rename has succeeded, so restore and discard touch nothing that
        // never moved.
        m_moved << path;
        crashPoint("objectFiles.setAside.partly");
    }
    // With nothing moved the empty folder goes now, because discard returns early on an empty
    // list.
    if (m_moved.isEmpty())
        QDir().rmdir(m_trash);
    return true;
}

void ObjectFilesRemoval::restore()
{
    for (const QString &path : qAsConst(m_moved)) {
        if (!QDir().rename(aside(path), path))
            qDebug() << "ObjectFilesRemoval: can't put back" << path;
    }
    m_moved.clear();
    // Succeeds only on an empty folder, so a file that could not be put back is not deleted here.
    QDir().rmdir(m_trash);
}

void ObjectFilesRemoval::discard()
{
    if (m_moved.isEmpty())
        return;
    // What was moved is known: no listing of the folder needed.
    bool removed = true;
    for (const QString &path : qAsConst(m_moved)) {
        const QString entry = aside(path);
        if (!QFile::remove(entry)) {
            const QFileInfo info(entry);
            // QFile::remove fails on a folder, which is then deleted recursively, but not through
            // a link, whose target lies elsewhere. The old value of removed stands last so that an
            // earlier failure doesn't skip this deletion.
            removed = (info.isDir() && !info.isSymLink() && removeDirRecursively(QDir(entry)))
                && removed;
        }
    }
    if (!removed || !QDir().rmdir(m_trash))
        qDebug() << "ObjectFilesRemoval: can't clean up" << m_trash;
    m_moved.clear();
}

void ObjectFilesRemoval::recover(const QString &dataDir,
                                 const std::function<bool(qint64 id)> &stored)
{
    const QDir dir(dataDir);
    const QStringList names =
        dir.entryList({QStringLiteral(".trash-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        // ".trash-15" gives 15. When the rest is not a number, stored is not asked and the folder
        // is deleted.
        const qint64 id = name.mid(int(qstrlen(".trash-"))).toLongLong(&ok);
        const QString trash = dir.absoluteFilePath(name);
        if (ok && stored(id)) {
            const QStringList entries = QDir(trash).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &entry : entries) {
                if (!QDir().rename(trash + QLatin1Char('/') + entry, dir.absoluteFilePath(entry)))
                    qDebug() << "ObjectFilesRemoval: can't put back" << entry;
            }
            qDebug() << "ObjectFilesRemoval: put back the files of" << id;
        }
        if (!removeDirRecursively(QDir(trash)))
            qDebug() << "ObjectFilesRemoval: can't clean up" << trash;
    }
}
