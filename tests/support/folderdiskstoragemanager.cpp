/*
 * Treats plain folders as disk storages, each identified by the uid in a marker file at its root.
 * Opening, creating and path lookup first search the storages already open, comparing normalised
 * roots, and then turn to the disk. New storages enter through append(), which announces the
 * change. The manager owns them, so a pointer it hands out is valid until removeStorage() erases
 * that storage or the manager is destroyed.
 */
#include "folderdiskstoragemanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString FolderDiskStorage::markerName = QStringLiteral(".strorage.db");

FolderDiskStorage::FolderDiskStorage(const QString &folder)
    : m_root(FolderDiskStorageManager::rootOf(folder))
{
    QFile marker(m_root + markerName);
    // A missing marker, or one whose text is not a uid, leaves m_uid null, and isOpen() then
    // returns false.
    if (marker.open(QIODevice::ReadOnly))
        m_uid = QUuid(QString::fromLatin1(marker.readAll().trimmed()));
}

bool FolderDiskStorage::createMarker(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QFile marker(FolderDiskStorageManager::rootOf(folder) + markerName);
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    return marker.write(QUuid::createUuid().toByteArray()) > 0;
}

QString FolderDiskStorageManager::rootOf(const QString &folder)
{
    QString root = QDir(folder).absolutePath();
    // The closing slash makes prefix tests stop at folder borders: "/a/b/" is no prefix of
    // "/a/bc/". The file system root already ends with one.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QList<IDiskStorage *> FolderDiskStorageManager::storages()
{
    QList<IDiskStorage *> list;
    for (const auto &storage : m_storages)
        list.append(storage.get());
    return list;
}

IDiskStorage *FolderDiskStorageManager::append(std::unique_ptr<FolderDiskStorage> storage)
{
    // A storage without a valid uid is destroyed here with its unique_ptr, neither listed nor
    // announced.
    if (!storage->isOpen())
        return nullptr;
    m_storages.push_back(std::move(storage));
    emit storagesChanged();
    return m_storages.back().get();
}

IDiskStorage *FolderDiskStorageManager::openStorage(const QString &folder)
{
    calls.append(QStringLiteral("open ") + folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return nullptr;
    const QString root = rootOf(folder);
    for (const auto &storage : m_storages) {
        if (storage->rootPath() == root)
            return storage.get();
    }
    return append(std::make_unique<FolderDiskStorage>(folder));
}

bool FolderDiskStorageManager::createStorage(const QString &folder)
{
    calls.append(QStringLiteral("create ") + folder);
    if (!QFileInfo(folder).isDir())
        return false;
    const QString root = rootOf(folder);
    for (const auto &storage : m_storages) {
        if (storage->rootPath() == root)
            return true;
    }
    // An existing marker is kept, so a folder that was a storage before comes back with the same
    // uid.
    if (!QFile::exists(root + FolderDiskStorage::markerName) && !FolderDiskStorage::createMarker(folder))
        return false;
    append(std::make_unique<FolderDiskStorage>(folder));
    return true;
}

IDiskStorage *FolderDiskStorageManager::storageForPath(const QString &path)
{
    calls.append(QStringLiteral("storageForPath ") + path);
    const QFileInfo info(path);
    const QString folder = rootOf(info.isDir() ? path : info.absolutePath());
    IDiskStorage *best = nullptr;
    // Storages may be nested, and the longest matching root wins: with "/a/" and "/a/b/" open, a
    // file in "/a/b/c/" belongs to "/a/b/".
    for (const auto &storage : m_storages) {
        if (folder.startsWith(storage->rootPath())
            && (!best || storage->rootPath().size() > best->rootPath().size()))
            best = storage.get();
    }
    if (best)
        return best;
    // No open storage holds the path, so climb to the nearest folder with a marker; cdUp() fails
    // at the file system root and ends the search.
    for (QDir dir(folder); ; ) {
        if (QFile::exists(dir.absoluteFilePath(FolderDiskStorage::markerName)))
            return append(std::make_unique<FolderDiskStorage>(dir.absolutePath()));
        if (!dir.cdUp())
            return nullptr;
    }
}

bool FolderDiskStorageManager::removeStorage(const QUuid &uid)
{
    calls.append(QStringLiteral("remove ") + uid.toString());
    for (auto it = m_storages.begin(); it != m_storages.end(); ++it) {
        if ((*it)->uid() == uid) {
            // The marker goes first: if it cannot be deleted, the storage stays listed and no
            // signal is sent.
            if (!QFile::remove((*it)->rootPath() + FolderDiskStorage::markerName))
                return false;
            m_storages.erase(it);
            emit storagesChanged();
            return true;
        }
    }
    return false;
}
