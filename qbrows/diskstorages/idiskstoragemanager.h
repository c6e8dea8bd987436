#pragma once

#include "idiskstorage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

// The open disk storages of the process, as the shell uses them. The browser module
// registers its manager; while none is registered `registered()` answers null and the shell
// offers no disk storages.
class IDiskStorageManager : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IDiskStorageManager() override;

    static IDiskStorageManager *registered();
    // Not owned; the registrant keeps it alive while registered.
    static void setRegistered(IDiskStorageManager *manager);

    // The open storages, owned by the manager.
    virtual QList<IDiskStorage *> storages() = 0;
    // The storage at that root folder, opened and listed when not listed yet; null when the
    // folder is none.
    virtual IDiskStorage *openStorage(const QString &folder) = 0;
    // Makes the folder a storage (true too when it is one already); it is listed and opened.
    virtual bool createStorage(const QString &folder) = 0;
    // The storage the path lies in, opening one found at a parent folder; null when none.
    virtual IDiskStorage *storageForPath(const QString &path) = 0;
    // Closes the storage and deletes its database; the files in its folder stay.
    virtual bool removeStorage(const QUuid &uid) = 0;

signals:
    void storagesChanged();
};
