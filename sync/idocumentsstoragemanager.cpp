/*
 * Keeps a document's local state in a backup before the server's copy takes its place, and
 * converts parent and category numbers in both directions. readLocalState sorts the local copy
 * into four cases, and storeBackup saves it when there is something to save. keepLocalState and
 * resolveConflict both build on these two, while releaseLocalState takes back a backup that turned
 * out not to be needed. Errors go to the manager's last error, and the backup calls for outside
 * users copy the local storage's error there.
 */
#include "idocumentsstoragemanager.h"

#include "icategoriesstoragemanager.h"

#include <QDebug>

namespace {
// Backups are stored under the untranslated text; only the line in the sync log is translated.
const char *const autoBackupTitle = "auto backup created";
const char *const conflictBackupTitle = "conflict resolved automatically, backup created";
}

IDocumentsStorageManager::IDocumentsStorageManager(
    IDocumentsStorage *local, IObjectsServerStorage<BaseDocumentDescr> *server,
    ITypesConfig *typesConfig, ICategoriesStorageManager *categoriesManager, QObject *parent)
    : IObjectsStorageManager(local, server, typesConfig, parent), m_documents(local),
      m_categoriesManager(categoriesManager)
{
    connect(local, &IDocumentsStorage::objectCreated, this,
            &IDocumentsStorageManager::objectCreated);
    connect(local, &IDocumentsStorage::objectDescrChanged, this,
            &IDocumentsStorageManager::objectDescrChanged);
    connect(local, &IDocumentsStorage::objectDataChanged, this,
            &IDocumentsStorageManager::objectDataChanged);
    connect(local, &IDocumentsStorage::objectDeleted, this,
            &IDocumentsStorageManager::objectDeleted);
}

QList<qint64> IDocumentsStorageManager::objectTypes()
{
    return m_typesConfig->documentTypes();
}

BaseData *IDocumentsStorageManager::createData(qint64 type)
{
    return m_typesConfig->createDocumentData(type);
}

IDocumentsStorageManager::LocalState
IDocumentsStorageManager::readLocalState(qint64 id, BaseDocumentDescr &descr,
                                         std::unique_ptr<BaseData> &data)
{
    bool exists = false;
    if (id == -1)
        return LocalState::Absent;
    // A failed lookup is kept apart from a missing document. Taken for Absent, it would let a
    // conflict be resolved by a download with no backup of a document that may well exist.
    if (!m_documents->hasObject(id, exists)) {
        fail(translated("can't make backup 1: ") + m_documents->lastError());
        return LocalState::Failed;
    }
    if (!exists)
        return LocalState::Absent;
    descr = BaseDocumentDescr();
    descr.id = id;
    if (!m_documents->getObjectDescr(descr)) {
        fail(translated("can't make backup 1: ") + m_documents->lastError());
        return LocalState::Failed;
    }
    data = readLocalData(descr);
    // Tested before the data, since a placeholder without readable data is not an error and must
    // not end up as Failed.
    if (descr.type == placeholderType)
        return LocalState::Placeholder;
    if (!data) {
        fail(translated("can't make backup 2: ") + m_documents->lastError());
        return LocalState::Failed;
    }
    return LocalState::Read;
}

bool IDocumentsStorageManager::storeBackup(const BaseDocumentDescr &descr, BaseData *data,
                                           const QString &title, QByteArray *createdId)
{
    DocumentBackup backup;
    backup.title = title;
    backup.counter = descr.counter;
    RawData raw;
    if (!m_typesConfig->exportDataToRaw(descr, data, &raw))
        return fail(translated("can't make backup 3"));
    const BackupData backupData(raw.data);

    // A backup is named by its state, so an earlier backup of the same state is the same one.
    QList<DocumentBackup> earlier;
    // Listed before makeBackup, or the new backup would be found in the list and taken for an old
    // one. With earlier ids a and b, a result of b leaves createdId empty, while c is passed on
    // and may be removed later. If the listing fails, createdId also stays empty, so a backup of
    // unknown age is never removed.
    const bool listed = m_documents->getBackups(descr.id, earlier);
    if (!m_documents->makeBackup(backup, descr, backupData))
        return fail(translated("Can't make backup 4: ") + m_documents->lastError());
    if (createdId && listed) {
        bool known = false;
        for (const DocumentBackup &b : qAsConst(earlier))
            known = known || b.id == backup.id;
        if (!known)
            *createdId = backup.id;
    }
    return true;
}

bool IDocumentsStorageManager::keepLocalState(const SyncObject &record,
                                              const BaseDocumentDescr &serverDescr,
                                              LocalSnapshot &before)
{
    // A document that the download has just made holds nothing to back up.
    if (before.createdHere)
        return IObjectsStorageManager::keepLocalState(record, serverDescr, before);

    // Only Read goes on to the backup. A placeholder succeeds without one, and the other two cases
    // return false with an error in the sync log.
    switch (readLocalState(record.localId, before.descr, before.data)) {
    case LocalState::Read:
        break;
    case LocalState::Placeholder:
        return true;
    case LocalState::Absent:
        // Gone since the download looked for it; nothing to keep or to write over.
        fail(translated("can't get local descr for object %1: ").arg(record.localId));
        logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
        return false;
    case LocalState::Failed:
        logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
        return false;
    }
    // The backup comes first, so that a document is never replaced without one.
    if (!storeBackup(before.descr, before.data.get(), QString::fromLatin1(autoBackupTitle),
                     &before.backupId)) {
        logFromRecord(SyncLogRecord::LOCAL_ERROR, record, serverDescr.title);
        return false;
    }
    return true;
}

void IDocumentsStorageManager::releaseLocalState(const SyncObject &, LocalSnapshot &before,
                                                 bool restored)
{
    // The document is as it was, so the backup made for the download would only repeat it.
    // When it could not be put back, the backup is what is left of it and stays.
    if (!restored || before.backupId.isEmpty())
        return;
    if (!m_documents->removeBackup(before.descr.id, before.backupId))
        qDebug() << "IDocumentsStorageManager::downloadObject: can't remove backup"
                 << before.backupId << m_documents->lastError();
}

// Backs up the local document, then downloads the server's version over it. A missing local copy
// or a placeholder goes straight to the download; a failed read or backup stops before it.
bool IDocumentsStorageManager::resolveConflict(SyncObject &record)
{
    BaseDocumentDescr descr;
    std::unique_ptr<BaseData> data;
    switch (readLocalState(record.localId, descr, data)) {
    case LocalState::Failed:
        return false;
    case LocalState::Absent:
    case LocalState::Placeholder:
        break;
    case LocalState::Read:
        // No id is asked for, because this backup is to stay even if the download fails. Should
        // the download back up the same state again, storeBackup finds the id known and
        // releaseLocalState has nothing to remove.
        if (!storeBackup(descr, data.get(), QString::fromLatin1(conflictBackupTitle), nullptr))
            return false;
        m_syncLog.append(SyncLogRecord(translated(conflictBackupTitle), SyncLogRecord::INFO,
                                       record, descr.title));
        break;
    }
    return downloadObject(record);
}

bool IDocumentsStorageManager::descrToServerIds(BaseDocumentDescr &descr)
{
    if (descr.parentId != -1) {
        qint64 serverId = -1;
        if (!mapToServerId(descr.parentId, serverId))
            return fail(translated("Can't sync parent document"));
        descr.parentId = serverId;
    }
    // Collected in a new list and assigned at the end, so a category that can't be mapped leaves
    // descr.categories as it was. The parent, however, may already be converted by then.
    QList<qint64> categories;
    for (qint64 id : qAsConst(descr.categories)) {
        qint64 serverId = -1;
        // An id of -1 is copied without mapping, so a missing categories manager matters only for
        // a document that has a real category.
        if (id != -1
            && (!m_categoriesManager || !m_categoriesManager->mapToServerId(id, serverId)))
            return fail(translated("Can't sync document's category"));
        categories << serverId;
    }
    // The result is never an empty list: no categories become the single entry -1. If 7 maps to
    // 70, the list 7, -1 becomes 70, -1.
    if (categories.isEmpty())
        categories << -1;
    descr.categories = categories;
    return true;
}

bool IDocumentsStorageManager::descrToLocalIds(BaseDocumentDescr &descr)
{
    // The reverse of descrToServerIds, with the same handling of -1, of an empty list and of a
    // missing categories manager.
    if (descr.parentId != -1) {
        qint64 localId = -1;
        if (!mapToLocalId(descr.parentId, localId))
            return fail(translated("Can't sync parent document"));
        descr.parentId = localId;
    }
    QList<qint64> categories;
    for (qint64 id : qAsConst(descr.categories)) {
        qint64 localId = -1;
        if (id != -1 && (!m_categoriesManager || !m_categoriesManager->mapToLocalId(id, localId)))
            return fail(translated("Can't sync document's category"));
        categories << localId;
    }
    if (categories.isEmpty())
        categories << -1;
    descr.categories = categories;
    return true;
}

bool IDocumentsStorageManager::getBackups(qint64 id, QList<DocumentBackup> &list)
{
    const bool ok = m_documents->getBackups(id, list);
    // Copied after success as well, so an error the manager held before is replaced by whatever
    // the storage reports now. The four calls below do the same.
    m_lastError = m_documents->lastError();
    return ok;
}

bool IDocumentsStorageManager::getBackupData(qint64 id, const QByteArray &backupId, BackupData &data)
{
    const bool ok = m_documents->getBackupData(id, backupId, data);
    m_lastError = m_documents->lastError();
    return ok;
}

bool IDocumentsStorageManager::getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId)
{
    const bool ok = m_documents->getBackupDescr(descr, backupId);
    m_lastError = m_documents->lastError();
    return ok;
}

bool IDocumentsStorageManager::removeBackup(qint64 id, const QByteArray &backupId)
{
    const bool ok = m_documents->removeBackup(id, backupId);
    m_lastError = m_documents->lastError();
    return ok;
}

bool IDocumentsStorageManager::makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                                          const BackupData &data)
{
    const bool ok = m_documents->makeBackup(backup, descr, data);
    m_lastError = m_documents->lastError();
    return ok;
}
