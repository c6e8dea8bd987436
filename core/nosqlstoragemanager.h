#pragma once

#include "idslottable.h"
#include "isyncobjectsstore.h"

#include <QHash>
#include <QVector>

// Sync records as one INI file each in the folder's "SyncDb", named by the local and the server
// id ("15_.object", "_2034.object", "15_2034.object"); the ids live only in the name. All
// records are read at open and answered from memory, indexed by both ids.
class NoSqlStorageManager final : public ISyncObjectsStore
{
    Q_OBJECT
public:
    explicit NoSqlStorageManager(QObject *parent = nullptr);
    ~NoSqlStorageManager() override;

    bool open(const QString &path) override;
    bool isOpen() const override { return !m_folder.isEmpty(); }
    // The records folder (clean and absolute); empty while closed.
    QString folder() const { return m_folder; }
    // The record's file name; empty for a record without ids.
    static QString fileName(const SyncObject &object);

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

private:
    enum class Key { Local, Server };
    // A record in listing order; a removed one leaves a dead slot until the next compaction.
    struct Slot
    {
        SyncObject record;
        bool live = true;
    };
    // The first live slot holding each id, and how many later live slots hold it too (only
    // updates can give two records one id).
    struct Index
    {
        IdSlotTable first;
        QHash<qint64, int> shadowed;
    };

    bool checkOpen();
    void clearRecords();
    void loadRecords();
    bool readRecord(const QString &path, SyncObject &object) const;
    // replaced: the name of the file the record had until now, when it takes a new one.
    bool writeRecord(const SyncObject &object, const QString &replaced = QString()) const;
    void finishInterruptedWrites();
    QString filePath(const SyncObject &object) const;

    bool slotOf(Key key, qint64 id, int &slot) const;
    void appendRecord(const SyncObject &object);
    void replaceRecord(int slot, const SyncObject &object);
    void eraseRecord(int slot);
    void compact();
    void indexInsert(Key key, qint64 id, int slot);
    void indexErase(Key key, qint64 id, int slot);
    static qint64 idOf(Key key, const SyncObject &object);

    bool update(Key key, const SyncObject &object);
    bool remove(Key key, qint64 id);
    bool get(Key key, SyncObject &object);
    bool has(Key key, qint64 id, bool &exists);
    static QString translated(const char *text);

    QString m_folder;
    QVector<Slot> m_slots;
    int m_deadSlots = 0;
    Index m_byLocalId;
    Index m_byServerId;
};
