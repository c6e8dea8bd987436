#pragma once

#include "idiskstoragemanager.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The operations the shell never calls on a disk storage: attributes are the browser's.
class ShellOnlyDiskStorage : public IDiskStorage
{
public:
    QString findRoot(const QString &) override { return QString(); }
    bool open(const QString &) override { return isOpen(); }
    void setAttribute(const QString &, const QString &, const QString &) override {}
    QString attribute(const QString &, const QString &) override { return QString(); }
    QStringList attributeKeys(const QString &) override { return {}; }
    QList<QPair<QString, QString>> attributes(const QString &) override { return {}; }
    bool create(const QString &) override { return false; }
    bool removeStorage() override { return false; }
    bool removePath(const QString &) override { return false; }
    bool renameFile(const QString &, const QString &) override { return false; }
    bool renameDirectory(const QString &, const QString &) override { return false; }
    QStringList search(const QString &) override { return {}; }
};

// A disk storage for tests: a real folder marked by a hidden file at its root that holds the
// storage's uid. Enough of the browser's storages for the shell code that keeps and lists them.
class FolderDiskStorage final : public ShellOnlyDiskStorage
{
public:
    static const QString markerName;

    // Opens the folder when it holds a marker with a valid uid.
    explicit FolderDiskStorage(const QString &folder);

    bool isOpen() override { return !m_uid.isNull(); }
    QUuid uid() override { return m_uid; }
    QString rootPath() override { return m_root; }

    // Writes a marker with a new uid; false when the folder does not exist.
    static bool createMarker(const QString &folder);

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
