#pragma once

#include "idiskstoragemanager.h"
#include "sqldiskstorage.h"

#include <QList>

// The process's open disk storages: finds the storage of a path (the longest listed root,
// else a storage found at one of its folders, which is then listed), creates and removes
// storages, and reads and writes attributes by absolute path. Lists only in memory; the
// shell remembers which folders the user keeps. GUI thread only, like its storages.
class DiskStorageManager final : public IDiskStorageManager
{
    Q_OBJECT
public:
    // Made on first use, deleted when the application object goes.
    static DiskStorageManager *instance();
    // Closes every storage and forgets the manager, for tests.
    static void resetInstance();

    ~DiskStorageManager() override;

    QList<IDiskStorage *> storages() override;
    SqlDiskStorage *openStorage(const QString &folder) override;
    bool createStorage(const QString &folder) override;
    SqlDiskStorage *storageForPath(const QString &path) override;
    bool removeStorage(const QUuid &uid) override;

    // Listed storages only; nothing is opened.
    SqlDiskStorage *storageByRoot(const QString &root);
    SqlDiskStorage *storageByUid(const QUuid &uid);

    // By absolute path; the storage is the one of the folder that holds the item.
    QString attribute(const QString &path, const QString &key);
    void setAttribute(const QString &path, const QString &key, const QString &value);
    // The item's entry and, for a folder, the entries of everything below it.
    bool removeAttributes(const QString &path);
    // The item's own keys onto the target (a target ending with "/" is a folder to copy
    // into); keys of the target that the source lacks stay.
    bool copyAttributes(const QString &from, const QString &to);
    // As a copy followed by removing the source's; a moved folder takes the entries of
    // everything inside it along.
    bool moveAttributes(const QString &from, const QString &to);

private:
    DiskStorageManager();

    SqlDiskStorage *append(SqlDiskStorage *storage);
    // The storage of the folder that holds the item and the item's name in it.
    SqlDiskStorage *locate(const QString &path, QString *name);
    static void copyEntry(SqlDiskStorage *from, const QString &fromName, SqlDiskStorage *to,
                          const QString &toName);

    QList<SqlDiskStorage *> m_storages;
};
