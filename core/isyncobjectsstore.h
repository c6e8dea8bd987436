#pragma once

#include "syncobject.h"

#include <QList>
#include <QObject>
#include <QString>

// The sync records of one storage folder. Two stores answer alike: a SQLite table and a folder
// with one small file per record; the storage manager picks one when it opens its sync database.
class ISyncObjectsStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ISyncObjectsStore() override;

    QString lastError() const { return m_lastError; }

    // An empty path closes the store. False when the store cannot be opened (its folder cannot
    // be made, its database is damaged); it then stays closed and every operation fails.
    virtual bool open(const QString &path) = 0;
    virtual bool isOpen() const = 0;

    // Refuses a record without ids and one whose local or server id is already used.
    virtual bool addSyncObject(const SyncObject &object) = 0;
    // Overwrites every field (the other id included) of the record found by the given
    // record's local (server) id.
    virtual bool updateSyncObjectByLocalId(const SyncObject &object) = 0;
    virtual bool updateSyncObjectByServerId(const SyncObject &object) = 0;
    virtual bool removeSyncObjectByLocalId(qint64 localId) = 0;
    virtual bool removeSyncObjectByServerId(qint64 serverId) = 0;
    // The key is the argument's local (server) id; on success every field is filled.
    virtual bool getSyncObjectByLocalId(SyncObject &object) = 0;
    virtual bool getSyncObjectByServerId(SyncObject &object) = 0;
    virtual bool hasSyncObjectByLocalId(qint64 localId, bool &exists) = 0;
    virtual bool hasSyncObjectByServerId(qint64 serverId, bool &exists) = 0;
    // True only when the record exists and holds the wanted id.
    virtual bool localIdByServerId(qint64 &localId, qint64 serverId) = 0;
    virtual bool serverIdByLocalId(qint64 localId, qint64 &serverId) = 0;
    virtual bool listSyncObjects(QList<SyncObject> &list) = 0;

    // Writes between the two calls reach the disk together at the end, in one commit: a crash
    // before it leaves every record as it was before the batch. For writes that may be lost
    // together and done again (nothing outside the store depends on them). Batches do not
    // nest; a store that writes each record on its own keeps doing so. endBatch tells whether
    // a batch was open.
    virtual void beginBatch() {}
    virtual bool endBatch() { return false; }

protected:
    bool fail(const QString &text)
    {
        m_lastError = text;
        return false;
    }

    QString m_lastError;
};
