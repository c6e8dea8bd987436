#pragma once

#include "basedata.h"
#include "commonstranslator.h"
#include "iobjectsserverstorage.h"
#include "iobjectsstorage.h"
#include "itypesconfig.h"
#include "synclogrecord.h"
#include "syncobject.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

#include <memory>

// What the rest of the program holds as the storage of one object kind: the local storage,
// the service's copy and the sync records of the objects, kept together. Every change made
// through the manager also brings the object's sync record up to date; the manager downloads
// single objects, maps the ids inside descriptors between the local and the server numbering
// and keeps the kind's sync log.
//
// The sync-record store itself belongs to the implementation (SyncRecordsStorageManager), which
// forwards the record operations to it.
template <class T>
class IObjectsStorageManager : public IObjectsStorage<T>
{
public:
    // Type and title of the objects that reserve an id on the other side until the real
    // content is copied over them.
    static constexpr qint64 placeholderType = -4;
    static QString placeholderTitle() { return QStringLiteral("[Untitled]"); }

    IObjectsStorageManager(IObjectsStorage<T> *local, IObjectsServerStorage<T> *server,
                           ITypesConfig *typesConfig, QObject *parent)
        : IObjectsStorage<T>(parent), m_local(local), m_server(server), m_typesConfig(typesConfig)
    {
        if (!m_local || !m_server)
            qFatal("HistoriesStorageManager: Invalid storages");
    }

    // The local storage's own answers; they leave the manager's last error alone.
    bool getObjects(QList<T> &list) override { return m_local->getObjects(list); }
    bool getObjectsIds(QList<qint64> &ids) override { return m_local->getObjectsIds(ids); }
    bool getObjectsMap(QMap<qint64, T> &map) override { return m_local->getObjectsMap(map); }
    QPixmap getPreview(const T &descr) override { return m_local->getPreview(descr); }
    QString getPretext(const T &descr) override { return m_local->getPretext(descr); }

    // Local changes, each followed by the object's sync record.
    bool addObject(T &descr) override;
    bool deleteObject(qint64 id) override;
    bool setObjectDescr(T &descr) override;
    bool setObjectData(T &descr, BaseData *data) override;
    // Local reads; a failure goes to the sync log.
    bool getObjectDescr(T &descr) override;
    bool getObjectData(const T &descr, BaseData *data) override;
    bool hasObject(qint64 id, bool &exists) override;

    // Reopens the sync-record store with the arguments of the last openSyncDb.
    virtual void reopen() = 0;
    // Copies the service's copy of the record's object over the local one and brings the
    // record up to date. A failed step leaves the local object and its record as they were
    // before that step.
    virtual bool downloadObject(SyncObject &record) { return downloadFromServer(record); }
    // An object changed on both sides: noted in the sync log for the user to settle.
    virtual bool resolveConflict(SyncObject &record);

    // The sync-record store; every call copies the store's last error into the manager's.
    virtual bool listSyncObjects(QList<SyncObject> &list) = 0;
    virtual bool getSyncObjectByLocalId(SyncObject &record) = 0;
    virtual bool getSyncObjectByServerId(SyncObject &record) = 0;
    virtual bool localIdByServerId(qint64 &localId, qint64 serverId) = 0;
    virtual bool serverIdByLocalId(qint64 localId, qint64 &serverId) = 0;

    // The live sync log, as signals of the kind's interface.
    virtual void clearSyncLog() = 0;
    virtual void writeToSyncLog(const QString &html) = 0;
    virtual void updateSyncStatus(const QString &text) = 0;

    virtual bool addSyncObject(const SyncObject &record) = 0;
    virtual bool updateSyncObjectByLocalId(const SyncObject &record) = 0;
    virtual bool updateSyncObjectByServerId(const SyncObject &record) = 0;
    virtual bool hasSyncObjectByLocalId(qint64 localId, bool &exists) = 0;
    virtual bool hasSyncObjectByServerId(qint64 serverId, bool &exists) = 0;
    virtual bool removeSyncObjectByLocalId(qint64 localId) = 0;
    virtual bool removeSyncObjectByServerId(qint64 serverId) = 0;
    // Record writes between the two calls reach the disk in one commit (see
    // ISyncObjectsStore::beginBatch): only for writes that may be lost together and redone.
    // The end tells whether a batch was open.
    virtual void beginSyncRecordsBatch() {}
    virtual bool endSyncRecordsBatch() { return false; }

    // Rewrite the ids inside a descriptor (parent, categories, document) between the local
    // and the server numbering, reserving ids for objects known on one side only. After a
    // failure the descriptor may be half rewritten and is to be discarded.
    virtual bool descrToServerIds(T &descr) = 0;
    virtual bool descrToLocalIds(T &descr) = 0;
    // The kind's type codes of the types configuration.
    virtual QList<qint64> objectTypes() = 0;
    // The manager's texts, translated by the commons translator in the context of the
    // manager's class name.
    virtual QString translated(const char *text) const
    {
        return CommonsTranslator::text(this->metaObject()->className(), text);
    }
    // (Re)creates the sync-record store on the folder: a SQLite table or a folder of record
    // files. Deferred while a synchronisation of the kind runs.
    virtual void openSyncDb(const QString &path, bool useSql, bool dropRecordOnDelete) = 0;

    // Gives a server object a local id (a placeholder object) so that references to it can
    // be written locally before it is downloaded; the mirror image for a local object.
    bool reserveLocalId(SyncObject &record);
    bool reserveServerId(SyncObject &record);
    // The id on the other side of the object with the given id, reserving one when the
    // object has none yet. False when no record knows the object, when its record marks it
    // deleted on either side (a reference to it would point at nothing), or when the
    // reservation fails.
    bool mapToServerId(qint64 localId, qint64 &serverId);
    bool mapToLocalId(qint64 serverId, qint64 &localId);

    // Going offline also asks a running synchronisation to stop.
    void setOnline(bool online)
    {
        m_online = online;
        if (!online)
            m_stopRequested = true;
    }
    bool isOnline() const { return m_online; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    bool isStopRequested() const { return m_stopRequested; }
    void setStopRequested(bool stop) { m_stopRequested = stop; }
    bool isReopenPending() const { return m_reopenPending; }
    bool hasConflicts() const { return m_hasConflicts; }
    void setHasConflicts(bool conflicts) { m_hasConflicts = conflicts; }
    bool dropRecordOnDelete() const { return m_dropRecordOnDelete; }

    const QList<SyncLogRecord> &syncLog() const { return m_syncLog; }
    void appendToSyncLog(const SyncLogRecord &record) { m_syncLog.append(record); }
    void clearSyncLogList() { m_syncLog.clear(); }

    IObjectsStorage<T> *local() const { return m_local; }
    IObjectsServerStorage<T> *server() const { return m_server; }
    ITypesConfig *typesConfig() const { return m_typesConfig; }

protected:
    // The local copy that a download is about to replace, kept to put it back when the
    // download cannot be completed.
    struct LocalSnapshot
    {
        T descr;
        std::unique_ptr<BaseData> data;   // null when the content could not be read
        bool createdHere = false;          // the download made the local object itself
        QByteArray backupId;               // a backup of this state that the download made
    };

    // A new, empty data object for a type of the kind, owned by the caller.
    virtual BaseData *createData(qint64 type) = 0;
    // Reads the local copy before a download overwrites it; the documents manager backs it
    // up here. False stops the download before anything local is written.
    virtual bool keepLocalState(const SyncObject &record, const T &serverDescr,
                                LocalSnapshot &before);
    // The download failed after keepLocalState; `restored` tells whether the local copy is
    // as it was.
    virtual void releaseLocalState(const SyncObject &, LocalSnapshot &, bool) {}

    // The download of every kind; the documents manager adds its backups through the two
    // hooks above.
    bool downloadFromServer(SyncObject &record);
    // The download of an object that has no local copy yet, into a storage that adds it with its
    // content in one write.
    bool downloadNewObject(SyncObject &record, T &serverDescr);

    // The content of a local object, or null when it cannot be read.
    std::unique_ptr<BaseData> readLocalData(const T &descr)
    {
        std::unique_ptr<BaseData> data(createData(descr.type));
        if (!data || !m_local->getObjectData(descr, data.get()))
            return nullptr;
        return data;
    }
    static T placeholder()
    {
        T descr;
        descr.title = placeholderTitle();
        descr.type = placeholderType;
        return descr;
    }

    // Appends a record whose message is the last error.
    void logFromRecord(int type, const SyncObject &record, const QString &title = QString())
    {
        m_syncLog.append(SyncLogRecord(this->m_lastError, type, record, title));
    }
    void logLocal(int type, qint64 localId, const QString &title = QString())
    {
        m_syncLog.append(SyncLogRecord(this->m_lastError, type, localId, title));
    }

    IObjectsStorage<T> *m_local;
    IObjectsServerStorage<T> *m_server;
    ITypesConfig *m_typesConfig;
    bool m_online = false;
    bool m_busy = false;
    bool m_stopRequested = true;
    bool m_reopenPending = false;
    bool m_hasConflicts = false;
    bool m_dropRecordOnDelete = false;
    QList<SyncLogRecord> m_syncLog;

    // The record of a change made here while a synchronisation batches its records (it
    // processes events between objects) reaches the disk with the change, not with the batch.
    template <class Write>
    bool writtenAtOnce(Write write)
    {
        const bool batched = endSyncRecordsBatch();
        const bool written = write();
        if (batched)
            beginSyncRecordsBatch();
        return written;
    }

private:
    bool restoreLocalState(SyncObject &record, LocalSnapshot &before, bool dataWritten);
};

template <class T>
bool IObjectsStorageManager<T>::addObject(T &descr)
{
    if (!m_local->addObject(descr)) {
        this->fail(translated("can't add new local object %1: ").arg(descr.title)
                 + m_local->lastError());
        logLocal(SyncLogRecord::LOCAL_ERROR, descr.id, descr.title);
        return false;
    }
    SyncObject record;
    record.localId = descr.id;
    record.localModified = descr.modifiedAt;
    record.localCounter = descr.counter;
    record.isNewLocal = true;
    return writtenAtOnce([&] { return addSyncObject(record); });
}

template <class T>
bool IObjectsStorageManager<T>::deleteObject(qint64 id)
{
    if (!m_local->deleteObject(id)) {
        this->fail(translated("can't delete local object %1: ").arg(id) + m_local->lastError());
        logLocal(SyncLogRecord::LOCAL_ERROR, id);
        return false;
    }
    if (m_dropRecordOnDelete)
        return writtenAtOnce([&] { return removeSyncObjectByLocalId(id); });
    SyncObject record;
    record.localId = id;
    if (!getSyncObjectByLocalId(record))
        return false;
    record.isDeletedLocal = true;
    return writtenAtOnce([&] { return updateSyncObjectByLocalId(record); });
}

template <class T>
bool IObjectsStorageManager<T>::setObjectDescr(T &descr)
{
    if (!m_local->setObjectDescr(descr)) {
        this->fail(translated("can't set local descr for object %1: ").arg(descr.title)
                 + m_local->lastError());
        logLocal(SyncLogRecord::LOCAL_ERROR, descr.id, descr.title);
        return false;
    }
    SyncObject record;
    record.localId = descr.id;
    if (!getSyncObjectByLocalId(record))
        return false;
    record.localModified = descr.modifiedAt;
    record.localCounter = descr.counter;
    record.isModifiedLocalDescr = true;
    return writtenAtOnce([&] { return updateSyncObjectByLocalId(record); });
}

template <class T>
bool IObjectsStorageManager<T>::setObjectData(T &descr, BaseData *data)
{
    if (!m_local->setObjectData(descr, data)) {
        this->fail(translated("can't set local data for object %1: ").arg(descr.id)
                 + m_local->lastError());
        logLocal(SyncLogRecord::LOCAL_ERROR, descr.id, descr.title);
        return false;
    }
    SyncObject record;
    record.localId = descr.id;
    if (!getSyncObjectByLocalId(record))
        return false;
    record.localModified = descr.modifiedAt;
    record.localCounter = descr.counter;
    record.isModifiedLocalData = true;
    return writtenAtOnce([&] { return updateSyncObjectByLocalId(record); });
}

template <class T>
bool IObjectsStorageManager<T>::getObjectDescr(T &descr)
{
    if (!m_local->getObjectDescr(descr)) {
        this->fail(translated("can't get local descr for object %1: ").arg(descr.id)
                 + m_local->lastError());
        logLocal(SyncLogRecord::LOCAL_ERROR, descr.id, descr.title);
        return false;
    }
    this->m_lastError.clear();
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::getObjectData(const T &descr, BaseData *data)
{
    if (!m_local->getObjectData(descr, data)) {
        this->fail(translated("can't get local data for object %1: ").arg(descr.id)
                 + m_local->lastError());
        logLocal(SyncLogRecord::LOCAL_ERROR, descr.id, descr.title);
        return false;
    }
    this->m_lastError.clear();
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::hasObject(qint64 id, bool &exists)
{
    if (!m_local->hasObject(id, exists)) {
        this->fail(translated("can't check object %1 presence: ").arg(id) + m_local->lastError());
        logLocal(SyncLogRecord::LOCAL_ERROR, id);
        return false;
    }
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::resolveConflict(SyncObject &record)
{
    m_hasConflicts = true;
    m_syncLog.append(SyncLogRecord(QStringLiteral("Conflict"), SyncLogRecord::CONFLICT, record,
                                   QString()));
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::keepLocalState(const SyncObject &record, const T &serverDescr,
                                               LocalSnapshot &before)
{
    before.descr = T();
    before.descr.id = record.localId;
    if (!m_local->getObjectDescr(before.descr)) {
        this->fail(translated("can't get local descr for object %1: ").arg(record.localId)
                 + m_local->lastError());
        logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
        return false;
    }
    // A copy whose content cannot be read is replaced all the same (the download repairs
    // it); it just cannot be put back should the download fail later.
    before.data = readLocalData(before.descr);
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::restoreLocalState(SyncObject &record, LocalSnapshot &before,
                                                  bool dataWritten)
{
    T restored = before.descr;
    if (dataWritten && m_local->canReplaceObject()) {
        if (!before.data || !m_local->replaceObject(restored, before.data.get()))
            return false;
    } else {
        // The content first: a files storage writes it under the current title, which the
        // descriptor then takes back.
        if (dataWritten && (!before.data || !m_local->setObjectData(restored, before.data.get())))
            return false;
        if (!m_local->setObjectDescr(restored))
            return false;
    }
    // Putting the copy back raised its counter. A record that was in step with the local copy
    // stays in step, or the next run would take the restored copy for a local change.
    if (record.localCounter == before.descr.counter) {
        const QString error = this->m_lastError;
        SyncObject kept = record;
        kept.localCounter = restored.counter;
        kept.localModified = restored.modifiedAt;
        if (updateSyncObjectByServerId(kept))
            record = kept;
        this->m_lastError = error;
    }
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::downloadFromServer(SyncObject &record)
{
    if (!m_online)
        return this->fail(translated("offline"));
    if (record.serverId == -1) {
        this->fail(translated("object has no server copy"));
        logFromRecord(SyncLogRecord::SYNC_ERROR, record);
        return false;
    }
    if (record.isLocalOnly) {
        this->fail(translated("object %1 has flag \"don't sync\"").arg(record.localId));
        logFromRecord(SyncLogRecord::SYNC_ERROR, record);
        return false;
    }
    if (record.isDeletedServer) {
        this->fail(translated("can't copy deleted object %1 to local ").arg(record.serverId));
        logFromRecord(SyncLogRecord::SYNC_ERROR, record);
        return false;
    }

    T serverDescr;
    serverDescr.id = record.serverId;
    if (!m_server->getObjectDescr(serverDescr)) {
        this->fail(translated("can't get server descr for object %1: ").arg(record.serverId)
                 + m_server->lastError());
        logFromRecord(SyncLogRecord::SERVER_ERROR, record);
        return false;
    }

    // A local copy that went missing is made anew, as for an object new on the server.
    bool makeLocal = record.isNewServer || record.localId == -1;
    if (!makeLocal) {
        bool exists = false;
        if (!m_local->hasObject(record.localId, exists)) {
            this->fail(translated("can't check object %1 presence: ").arg(record.localId)
                     + m_local->lastError());
            logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
            return false;
        }
        makeLocal = !exists;
    }
    // A storage that adds an object with its content in one write gets the new object that
    // way: no empty copy is written first and replaced straight after. (An object that is its
    // own parent is reserved while its references are mapped, so it takes the long way.)
    if (makeLocal && m_local->canReplaceObject() && serverDescr.parentId != record.serverId)
        return downloadNewObject(record, serverDescr);
    bool createdHere = false;
    if (makeLocal) {
        // The same placeholder as a reservation: a local storage may refuse an untitled
        // object, and the documents manager knows it holds nothing to back up.
        T fresh = placeholder();
        if (!m_local->addObject(fresh)) {
            this->fail(translated("can't add new local object: ") + m_local->lastError());
            logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
            return false;
        }
        SyncObject reserved = record;
        reserved.localId = fresh.id;
        reserved.localCounter = fresh.counter;
        reserved.localModified = fresh.modifiedAt;
        reserved.isNewServer = false;
        reserved.isModifiedServer = true;
        if (!updateSyncObjectByServerId(reserved)) {
            // No record would know the new object: it would go up as a new one next time.
            const QString error = this->m_lastError;
            if (!m_local->deleteObject(fresh.id))
                qDebug() << "IObjectsStorageManager::downloadObject: can't remove local object"
                         << fresh.id << m_local->lastError();
            return this->fail(error);
        }
        record = reserved;
        createdHere = true;
    }

    T localDescr = serverDescr;
    localDescr.id = record.localId;
    if (!descrToLocalIds(localDescr)) {
        logFromRecord(SyncLogRecord::SYNC_ERROR, record, serverDescr.title);
        return false;
    }

    std::unique_ptr<BaseData> data(createData(localDescr.type));
    if (!m_server->getObjectData(serverDescr, data.get())) {
        this->fail(translated("can't get server data for object %1: ").arg(serverDescr.title)
                 + m_server->lastError());
        logFromRecord(SyncLogRecord::SERVER_ERROR, record, serverDescr.title);
        return false;
    }

    LocalSnapshot before;
    before.createdHere = createdHere;
    if (!keepLocalState(record, serverDescr, before))
        return false;

    // A storage that writes both at once leaves the old copy whole when it fails.
    if (m_local->canReplaceObject()) {
        if (!m_local->replaceObject(localDescr, data.get())) {
            this->fail(translated("can't set local data for object %1: ").arg(serverDescr.title)
                     + m_local->lastError());
            logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
            releaseLocalState(record, before, true);
            return false;
        }
    } else if (!m_local->setObjectDescr(localDescr)) {
        this->fail(translated("can't set local descr for object %1: ").arg(localDescr.title)
                 + m_local->lastError());
        logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
        releaseLocalState(record, before, true);
        return false;
    } else if (!m_local->setObjectData(localDescr, data.get())) {
        this->fail(translated("can't set local data for object %1: ").arg(serverDescr.title)
                 + m_local->lastError());
        logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
        const bool restored = restoreLocalState(record, before, false);
        if (!restored)
            qDebug() << "IObjectsStorageManager::downloadObject: can't restore local object"
                     << record.localId << m_local->lastError();
        releaseLocalState(record, before, restored);
        return false;
    }

    SyncObject done = record;
    done.isNewLocal = false;
    done.isNewServer = false;
    done.localModified = localDescr.modifiedAt;
    done.localCounter = localDescr.counter;
    done.serverModified = serverDescr.modifiedAt;
    done.serverCounter = serverDescr.counter;
    done.isModifiedLocalDescr = false;
    done.isModifiedLocalData = false;
    done.isModifiedServer = false;
    if (!updateSyncObjectByServerId(done)) {
        // The record still describes the old copy, so the old copy goes back.
        const QString error = this->m_lastError;
        const bool restored = restoreLocalState(record, before, true);
        if (!restored)
            qDebug() << "IObjectsStorageManager::downloadObject: can't restore local object"
                     << record.localId << m_local->lastError();
        releaseLocalState(record, before, restored);
        return this->fail(error);
    }
    record = done;
    m_syncLog.append(SyncLogRecord(QString(), SyncLogRecord::DOWNLOADED, record,
                                   serverDescr.title));
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::downloadNewObject(SyncObject &record, T &serverDescr)
{
    T localDescr = serverDescr;
    localDescr.id = -1;
    if (!descrToLocalIds(localDescr)) {
        logFromRecord(SyncLogRecord::SYNC_ERROR, record, serverDescr.title);
        return false;
    }
    std::unique_ptr<BaseData> data(createData(localDescr.type));
    if (!m_server->getObjectData(serverDescr, data.get())) {
        this->fail(translated("can't get server data for object %1: ").arg(serverDescr.title)
                 + m_server->lastError());
        logFromRecord(SyncLogRecord::SERVER_ERROR, record, serverDescr.title);
        return false;
    }
    if (!m_local->addObjectWithData(localDescr, data.get())) {
        this->fail(translated("can't add new local object: ") + m_local->lastError());
        logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
        return false;
    }

    SyncObject done = record;
    done.localId = localDescr.id;
    done.isNewLocal = false;
    done.isNewServer = false;
    done.localModified = localDescr.modifiedAt;
    done.localCounter = localDescr.counter;
    done.serverModified = serverDescr.modifiedAt;
    done.serverCounter = serverDescr.counter;
    done.isModifiedLocalDescr = false;
    done.isModifiedLocalData = false;
    done.isModifiedServer = false;
    if (!updateSyncObjectByServerId(done)) {
        // No record would know the new object: it would go up as a new one next time.
        const QString error = this->m_lastError;
        if (!m_local->deleteObject(localDescr.id))
            qDebug() << "IObjectsStorageManager::downloadNewObject: can't remove local object"
                     << localDescr.id << m_local->lastError();
        return this->fail(error);
    }
    record = done;
    m_syncLog.append(SyncLogRecord(QString(), SyncLogRecord::DOWNLOADED, record,
                                   serverDescr.title));
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::reserveLocalId(SyncObject &record)
{
    if (!m_online)
        return this->fail(translated("offline"));
    if (record.serverId == -1) {
        this->fail(translated("object has no server copy"));
        logFromRecord(SyncLogRecord::SYNC_ERROR, record);
        return false;
    }
    bool known = false;
    if (!hasSyncObjectByServerId(record.serverId, known))
        return false;
    if (!known) {
        this->fail(translated("object not found"));
        logFromRecord(SyncLogRecord::SYNC_ERROR, record);
        return false;
    }
    if (record.localId != -1) {
        this->m_lastError.clear();
        return true;
    }

    T reserved = placeholder();
    if (!m_local->addObject(reserved)) {
        this->fail(translated("can't add new local object: ") + m_local->lastError());
        logFromRecord(SyncLogRecord::LOCAL_ERROR, record);
        return false;
    }
    SyncObject updated = record;
    updated.localId = reserved.id;
    updated.localCounter = reserved.counter;
    updated.localModified = reserved.modifiedAt;
    updated.isNewServer = false;
    updated.isModifiedServer = true;   // a later run downloads the real content over it
    if (!updateSyncObjectByServerId(updated)) {
        const QString error = this->m_lastError;
        if (!m_local->deleteObject(reserved.id))
            qDebug() << "IObjectsStorageManager::reserveLocalId: can't remove placeholder"
                     << reserved.id << m_local->lastError();
        return this->fail(error);
    }
    record = updated;
    m_syncLog.append(SyncLogRecord(QStringLiteral("Local id reserved"), SyncLogRecord::ID_RESERVED,
                                   record, reserved.title));
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::reserveServerId(SyncObject &record)
{
    if (!m_online)
        return this->fail(translated("offline"));
    if (record.localId == -1) {
        this->fail(translated("object has no local copy"));
        logFromRecord(SyncLogRecord::SYNC_ERROR, record);
        return false;
    }
    bool known = false;
    if (!hasSyncObjectByLocalId(record.localId, known))
        return false;
    if (!known) {
        this->fail(translated("object not found"));
        logFromRecord(SyncLogRecord::SYNC_ERROR, record);
        return false;
    }
    if (record.serverId != -1) {
        this->m_lastError.clear();
        return true;
    }

    T reserved = placeholder();
    if (!m_server->addObject(reserved)) {
        this->fail(translated("can't add new server object: ") + m_server->lastError());
        logFromRecord(SyncLogRecord::SERVER_ERROR, record);
        return false;
    }
    SyncObject updated = record;
    updated.serverId = reserved.id;
    updated.serverCounter = reserved.counter;
    updated.serverModified = reserved.modifiedAt;
    updated.isNewLocal = false;
    // The placeholder on the service is empty: a later run uploads the real descriptor and
    // the content over it.
    updated.isModifiedLocalDescr = true;
    updated.isModifiedLocalData = true;
    if (!updateSyncObjectByLocalId(updated)) {
        const QString error = this->m_lastError;
        if (!m_server->deleteObject(reserved.id))
            qDebug() << "IObjectsStorageManager::reserveServerId: can't remove placeholder"
                     << reserved.id << m_server->lastError();
        return this->fail(error);
    }
    record = updated;
    m_syncLog.append(SyncLogRecord(QStringLiteral("Server id reserved"),
                                   SyncLogRecord::ID_RESERVED, record, reserved.title));
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::mapToServerId(qint64 localId, qint64 &serverId)
{
    SyncObject record;
    record.localId = localId;
    if (!getSyncObjectByLocalId(record) || record.isDeletedLocal || record.isDeletedServer)
        return false;
    if (record.serverId == -1 && !reserveServerId(record))
        return false;
    serverId = record.serverId;
    return true;
}

template <class T>
bool IObjectsStorageManager<T>::mapToLocalId(qint64 serverId, qint64 &localId)
{
    SyncObject record;
    record.serverId = serverId;
    if (!getSyncObjectByServerId(record) || record.isDeletedLocal || record.isDeletedServer)
        return false;
    if (record.localId == -1 && !reserveLocalId(record))
        return false;
    localId = record.localId;
    return true;
}
