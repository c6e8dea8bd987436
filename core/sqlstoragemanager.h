#pragma once

#include "isyncobjectsstore.h"

#include <QSqlDatabase>

#include <memory>

class QSqlQuery;

// Sync records as rows of the table "objects" in the folder's "sync.sqlite" (or in memory for
// the path ":memory:"). Both id columns are indexed: a run looks records up by either id.
class SqlStorageManager final : public ISyncObjectsStore
{
    Q_OBJECT
public:
    explicit SqlStorageManager(QObject *parent = nullptr);
    ~SqlStorageManager() override;

    bool open(const QString &path) override;
    bool isOpen() const override { return m_db.isOpen(); }
    QString path() const { return m_path; }

    bool addSyncObject(const SyncObject &object) override;
    bool updateSyncObjectByLocalId(const SyncObject &object) override;
    bool updateSyncObjectByServerId(const SyncObject &object) override;
    bool removeSyncObjectByLocalId(qint64 localId) override;
    bool removeSyncObjectByServerId(qint64 serverId) override;
    bool getSyncObjectByLocalId(SyncObject &object) override;
    bool getSyncObjectByServerId(SyncObject &object) override;
    bool hasSyncObjectByLocalId(qint64 localId, bool &exists) override;
    bool hasSyncObjectByServerId(qint64 serverId, bool &exists) override;
    bool localIdByServerId(qint64 &localId, qint64 serverId) override;
    bool serverIdByLocalId(qint64 localId, qint64 &serverId) override;
    bool listSyncObjects(QList<SyncObject> &list) override;
    void beginBatch() override;
    bool endBatch() override;

private:
    enum class Key { Local, Server };

    void close();
    bool checkOpen();
    bool exec(QSqlQuery &query);
    // The statement in slot, prepared on first use; null (with the error) when it can't be.
    QSqlQuery *prepared(std::unique_ptr<QSqlQuery> &slot, const QString &statement);
    // Finds the first row with the id in the key column; false only when the query failed.
    bool find(Key key, qint64 id, SyncObject *found, bool &exists);
    bool get(Key key, SyncObject &object);
    bool update(Key key, const SyncObject &object);
    bool remove(Key key, qint64 id);
    static void bind(QSqlQuery &query, const SyncObject &object);
    static SyncObject fromRow(const QSqlQuery &query);
    static QString translated(const char *text);

    QString m_connectionName;
    QSqlDatabase m_db;
    // The lookups of a run, prepared once per open database.
    std::unique_ptr<QSqlQuery> m_findByLocalId;
    std::unique_ptr<QSqlQuery> m_findByServerId;
    std::unique_ptr<QSqlQuery> m_insert;
    std::unique_ptr<QSqlQuery> m_updateByLocalId;
    std::unique_ptr<QSqlQuery> m_updateByServerId;
    QString m_path;
    bool m_inBatch = false;
};
