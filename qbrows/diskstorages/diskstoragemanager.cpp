/*
 * Keeps the list of open storages and turns absolute paths into a storage plus a name relative to
 * its root. Attribute calls go through locate(), which asks storageForPath() for the storage of
 * the containing folder; that may open a storage and list it, so even reading an attribute can
 * emit storagesChanged. New storages enter the list through append(), which refuses duplicates and
 * takes ownership. Pointers handed out stay valid until the storage is removed or the manager is
 * reset.
 */
#include "diskstoragemanager.h"

#include "diskstoragepaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMutex>

namespace {

// Guards only the instance pointer; the list of storages has no lock and relies on use from one
// thread.
QMutex instanceMutex;
DiskStorageManager *theInstance = nullptr;

void deleteInstanceAtExit()
{
    DiskStorageManager::resetInstance();
}

} // namespace

DiskStorageManager::DiskStorageManager() = default;

DiskStorageManager::~DiskStorageManager()
{
    qDeleteAll(m_storages);
}

DiskStorageManager *DiskStorageManager::instance()
{
    QMutexLocker lock(&instanceMutex);
    if (!theInstance) {
        theInstance = new DiskStorageManager;
        // The storages' connections must close while the SQL driver is still there.
        qAddPostRoutine(deleteInstanceAtExit);
    }
    return theInstance;
}

// The pointer is detached under the lock but deleted after it is released: the mutex is not
// recursive, so a destructor that reached instance() would otherwise block forever. Removing the
// exit routine keeps it from being registered twice when a later instance() makes a new manager.
void DiskStorageManager::resetInstance()
{
    DiskStorageManager *old = nullptr;
    {
        QMutexLocker lock(&instanceMutex);
        old = theInstance;
        theInstance = nullptr;
    }
    if (old)
        qRemovePostRoutine(deleteInstanceAtExit);
    delete old;
}

QList<IDiskStorage *> DiskStorageManager::storages()
{
    QList<IDiskStorage *> list;
    list.reserve(m_storages.size());
    for (SqlDiskStorage *storage : qAsConst(m_storages))
        list.append(storage);
    return list;
}

// Takes ownership in every case: the storage is either listed or deleted, so callers may go on
// only with the returned pointer. That is the storage already listed for the same root, or null
// when another root has the same uid.
SqlDiskStorage *DiskStorageManager::append(SqlDiskStorage *storage)
{
    // One storage reached by two spellings is still listed once.
    if (SqlDiskStorage *known = storageByRoot(storage->rootPath())) {
        delete storage;
        return known;
    }
    if (SqlDiskStorage *known = storageByUid(storage->uid())) {
        qDebug() << "DiskStorageManager:" << storage->rootPath() << "has the uid of"
                 << known->rootPath() << "; it is not listed twice";
        delete storage;
        return nullptr;
    }
    m_storages.append(storage);
    emit storagesChanged();
    return storage;
}

SqlDiskStorage *DiskStorageManager::openStorage(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return nullptr;
    // Roots are compared as plain strings, so the folder is first brought to the resolved form
    // with a trailing slash.
    if (SqlDiskStorage *known = storageByRoot(DiskStoragePaths::withSlash(folder)))
        return known;
    auto *storage = new SqlDiskStorage;
    if (!storage->open(folder)) {
        delete storage;
        return nullptr;
    }
    return append(storage);
}

bool DiskStorageManager::createStorage(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // A folder whose storage is already listed counts as success, and nothing is created.
    if (storageByRoot(DiskStoragePaths::withSlash(folder)))
        return true;
    auto *storage = new SqlDiskStorage;
    if (!storage->create(folder)) {
        delete storage;
        return false;
    }
    return append(storage) != nullptr;
}

SqlDiskStorage *DiskStorageManager::storageForPath(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    const QString folder = DiskStoragePaths::folderOf(path);
    SqlDiskStorage *best = nullptr;
    // With roots "/data/" and "/data/photos/", the folder "/data/photos/" starts with both, and
    // the longer root (13 characters against 6) wins. The trailing slash keeps "/data/" from
    // matching "/database/".
    for (SqlDiskStorage *storage : qAsConst(m_storages)) {
        const QString root = storage->rootPath();
        if (folder.startsWith(root) && (!best || root.size() > best->rootPath().size()))
            best = storage;
    }
    if (best)
        return best;
    // The disk is searched for a storage only when no listed root contains the folder.
    auto *storage = new SqlDiskStorage;
    const QString root = storage->findRoot(path);
    if (root.isEmpty() || !storage->open(root)) {
        delete storage;
        return nullptr;
    }
    return append(storage);
}

// If the storage is unknown, closed or fails to remove itself, the list stays as it was. On
// success, pointers to it are invalid by the time the signal is emitted.
bool DiskStorageManager::removeStorage(const QUuid &uid)
{
    SqlDiskStorage *storage = storageByUid(uid);
    if (!storage || !storage->isOpen() || !storage->removeStorage())
        return false;
    m_storages.removeOne(storage);
    delete storage;
    emit storagesChanged();
    return true;
}

SqlDiskStorage *DiskStorageManager::storageByRoot(const QString &root)
{
    for (SqlDiskStorage *storage : qAsConst(m_storages)) {
        if (storage->rootPath() == root)
            return storage;
    }
    return nullptr;
}

SqlDiskStorage *DiskStorageManager::storageByUid(const QUuid &uid)
{
    // A null uid identifies nothing, so storages without one are never taken for duplicates of
    // each other.
    if (uid.isNull())
        return nullptr;
    for (SqlDiskStorage *storage : qAsConst(m_storages)) {
        if (storage->uid() == uid)
            return storage;
    }
    return nullptr;
}

// With root "/data/", the path "/data/photos/trip/" loses its last slash, is looked up by its
// parent "/data/photos/" and gets the name "photos/trip". A storage's own root folder is looked up
// by its parent too, so it belongs to an enclosing storage, if there is one. On a null result,
// name must not be relied on.
SqlDiskStorage *DiskStorageManager::locate(const QString &path, QString *name)
{
    QString full = DiskStoragePaths::resolved(path);
    while (full.size() > 1 && full.endsWith(QLatin1Char('/')))
        full.chop(1);
    const int slash = full.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || full.size() <= 1)
        return nullptr;
    SqlDiskStorage *storage = storageForPath(full.left(slash + 1));
    if (!storage || !full.startsWith(storage->rootPath()))
        return nullptr;
    *name = full.mid(storage->rootPath().size());
    return name->isEmpty() ? nullptr : storage;
}

QString DiskStorageManager::attribute(const QString &path, const QString &key)
{
    QString name;
    SqlDiskStorage *storage = locate(path, &name);
    return storage ? storage->attribute(name, key) : QString();
}

void DiskStorageManager::setAttribute(const QString &path, const QString &key,
                                      const QString &value)
{
    QString name;
    if (SqlDiskStorage *storage = locate(path, &name))
        storage->setAttribute(name, key, value);
}

bool DiskStorageManager::removeAttributes(const QString &path)
{
    QString name;
    SqlDiskStorage *storage = locate(path, &name);
    if (!storage)
        return false;
    // The trailing slash marks a folder for removePath. The check looks at the disk, so call this
    // while the folder still exists.
    if (QFileInfo(path).isDir())
        name += QLatin1Char('/');
    return storage->removePath(name);
}

void DiskStorageManager::copyEntry(SqlDiskStorage *from, const QString &fromName,
                                   SqlDiskStorage *to, const QString &toName)
{
    for (const auto &pair : from->attributes(fromName))
        to->setAttribute(toName, pair.first, pair.second);
}

bool DiskStorageManager::copyAttributes(const QString &from, const QString &to)
{
    QString fromName;
    SqlDiskStorage *source = locate(from, &fromName);
    QString target = to;
    // Copying "/a/x.txt" to "/b/" targets "/b/x.txt". This has to happen before locate(), which
    // strips trailing slashes.
    if (to.endsWith(QLatin1Char('/')))
        target += QFileInfo(DiskStoragePaths::resolved(from)).fileName();
    QString toName;
    SqlDiskStorage *destination = locate(target, &toName);
    if (source && destination)
        copyEntry(source, fromName, destination, toName);
    return true;
}

bool DiskStorageManager::moveAttributes(const QString &from, const QString &to)
{
    QString fromName;
    SqlDiskStorage *source = locate(from, &fromName);
    QString target = to;
    if (to.endsWith(QLatin1Char('/')))
        target += QFileInfo(DiskStoragePaths::resolved(from)).fileName();
    QString toName;
    SqlDiskStorage *destination = locate(target, &toName);
    if (!source)
        return true;
    if (destination == source) {
        // Within one storage the entries are renamed: the folder's own and those inside it.
        source->renameFile(fromName, toName);
        source->renameDirectory(fromName + QLatin1Char('/'), toName + QLatin1Char('/'));
        return true;
    }
    // Across storages each entry keeps its tail: moving "trip" to "old/trip" turns "trip/a.jpg"
    // into "old/trip/a.jpg". Without a destination storage nothing is copied, but the removal
    // below still runs.
    if (destination) {
        const QStringList names = source->namesFrom(fromName);
        for (const QString &name : names)
            copyEntry(source, name, destination, toName + name.mid(fromName.size()));
    }
    source->removePath(fromName + QLatin1Char('/'));
    return true;
}
