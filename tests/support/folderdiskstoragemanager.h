#pragma once

#include "idiskstoragemanager.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A disk storage for tests: a real folder marked by a hidden file at its root that holds the
// storage's uid. Enough of the browser's storages for the shell code that keeps and lists them.
class FolderDiskStorage final : public IDiskStorage
{
public:
    static const QString markerName;

    // Opens the folder when it holds a marker with a valid uid.
    explicit FolderDiskStorage(const QString &folder);

    bool isOpen() override { return !m_uid.isNull(); }
    QUuid uid() override { return m_uid; }
    QString rootPath() override { return m_root; }

    // Writes a marker with a new uid; false when the folder does not exist.
    static bool create(const QString &folder);

private:
    QString m_root;
    QUuid m_uid;
};

// The open folder storages, with a log of the calls the code under test made.
class FolderDiskStorageManager final : public IDiskStorageManager
{
    Q_OBJECT
public:
    using IDiskStorageManager::IDiskStorageManager;

    QList<IDiskStorage *> storages() override;
    IDiskStorage *openStorage(const QString &folder) override;
    bool createStorage(const QString &folder) override;
    IDiskStorage *storageForPath(const QString &path) override;
    bool removeStorage(const QUuid &uid) override;

    // The absolute folder with one trailing "/".
    static QString rootOf(const QString &folder);

    QStringList calls;

private:
    IDiskStorage *append(std::unique_ptr<FolderDiskStorage> storage);

    std::vector<std::unique_ptr<FolderDiskStorage>> m_storages;
};
