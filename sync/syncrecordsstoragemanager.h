#pragma once

#include "isyncobjectsstore.h"
#include "nosqlstoragemanager.h"
#include "sqlstoragemanager.h"

#include <QDebug>
#include <QString>

#include <utility>

// The sync-record store of a storage manager: a SQLite table or a folder of record files on
// the folder of the manager's local storage, (re)opened by openSyncDb. The store starts as an
// unopened SQLite one, so until openSyncDb every record operation fails as an unopened store
// does. `Base` is the kind's manager interface.
template <class Base>
class SyncRecordsStorageManager : public Base
{
public:
    template <class... Args>
    explicit SyncRecordsStorageManager(Args &&...args)
        : Base(std::forward<Args>(args)...), m_store(new SqlStorageManager(this))
    {
    }

    void openSyncDb(const QString &path, bool useSql, bool dropRecordOnDelete) override
    {
        m_syncDbPath = path;
        m_useSql = useSql;
        if (this->m_busy) {
            // A running synchronisation holds records of the present store; it stops at its
            // next check and reopens the store when it ends. The flag of this call is not
            // kept: the reopen uses the one in force before.
            this->m_stopRequested = true;
            this->m_reopenPending = true;
            return;
        }
        this->m_reopenPending = false;
        delete m_store;
        if (useSql)
            m_store = new SqlStorageManager(this);
        else
            m_store = new NoSqlStorageManager(this);
        // A store that cannot open fails each later operation with its own text.
        if (!m_store->open(path))
            qDebug() << "SyncRecordsStorageManager::openSyncDb: can't open sync records at" << path
                     << m_store->lastError();
        this->m_dropRecordOnDelete = dropRecordOnDelete;
    }

    void reopen() override
    {
        if (this->m_busy) {
            this->m_stopRequested = true;
            this->m_reopenPending = true;
            return;
        }
        this->m_reopenPending = false;
        openSyncDb(m_syncDbPath, m_useSql, this->m_dropRecordOnDelete);
    }

    QString syncDbPath() const { return m_syncDbPath; }
    bool useSql() const { return m_useSql; }
    ISyncObjectsStore *syncStore() const { return m_store; }

    bool listSyncObjects(QList<SyncObject> &list) override
    {
        return taken(m_store->listSyncObjects(list));
    }
    bool getSyncObjectByLocalId(SyncObject &record) override
    {
        return taken(m_store->getSyncObjectByLocalId(record));
    }
    bool getSyncObjectByServerId(SyncObject &record) override
    {
        return taken(m_store->getSyncObjectByServerId(record));
    }
    bool localIdByServerId(qint64 &localId, qint64 serverId) override
    {
        return taken(m_store->localIdByServerId(localId, serverId));
    }
    bool serverIdByLocalId(qint64 localId, qint64 &serverId) override
    {
        return taken(m_store->serverIdByLocalId(localId, serverId));
    }
    bool addSyncObject(const SyncObject &record) override
    {
        return taken(m_store->addSyncObject(record));
    }
    bool updateSyncObjectByLocalId(const SyncObject &record) override
    {
        return taken(m_store->updateSyncObjectByLocalId(record));
    }
    bool updateSyncObjectByServerId(const SyncObject &record) override
    {
        return taken(m_store->updateSyncObjectByServerId(record));
    }
    bool hasSyncObjectByLocalId(qint64 localId, bool &exists) override
    {
        return taken(m_store->hasSyncObjectByLocalId(localId, exists));
    }
    bool hasSyncObjectByServerId(qint64 serverId, bool &exists) override
    {
        return taken(m_store->hasSyncObjectByServerId(serverId, exists));
    }
    bool removeSyncObjectByLocalId(qint64 localId) override
    {
        return taken(m_store->removeSyncObjectByLocalId(localId));
    }
    bool removeSyncObjectByServerId(qint64 serverId) override
    {
        return taken(m_store->removeSyncObjectByServerId(serverId));
    }
    void beginSyncRecordsBatch() override { m_store->beginBatch(); }
    bool endSyncRecordsBatch() override { return m_store->endBatch(); }

private:
    // The store's last error becomes the manager's, after a success too.
    bool taken(bool result)
    {
        this->m_lastError = m_store->lastError();
        return result;
    }

    QString m_syncDbPath;
    ISyncObjectsStore *m_store;
    bool m_useSql = true;
};
