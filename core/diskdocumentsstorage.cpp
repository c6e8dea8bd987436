#include "diskdocumentsstorage.h"

#include "diskfacadebackend.h"
#include "nosqldocumentsstorage.h"
#include "sqldocumentsstorage.h"

DiskDocumentsStorage::DiskDocumentsStorage(ITypesConfig *types, QObject *parent)
    : IDocumentsStorage(parent), m_types(types), m_backend(new SqlDocumentsStorage(types, this))
{
    relayBackendSignals<IDocumentsStorage>(this, m_backend);
}

void DiskDocumentsStorage::open(const QString &path, bool useSql)
{
    m_backend = openBackend<SqlDocumentsStorage, NoSqlDocumentsStorage, IDocumentsStorage>(
        this, m_backend, m_types, path, useSql);
    m_lastError = m_backend->lastError();
}

bool DiskDocumentsStorage::getObjects(QList<BaseDocumentDescr> &list)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjects, list);
}

bool DiskDocumentsStorage::getObjectsIds(QList<qint64> &ids)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjectsIds, ids);
}

bool DiskDocumentsStorage::getObjectsMap(QMap<qint64, BaseDocumentDescr> &map)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjectsMap, map);
}

bool DiskDocumentsStorage::addObject(BaseDocumentDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::addObject, descr);
}

bool DiskDocumentsStorage::deleteObject(qint64 id)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::deleteObject, id);
}

bool DiskDocumentsStorage::getObjectDescr(BaseDocumentDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjectDescr, descr);
}

bool DiskDocumentsStorage::setObjectDescr(BaseDocumentDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::setObjectDescr, descr);
}

bool DiskDocumentsStorage::setObjectData(BaseDocumentDescr &descr, BaseData *data)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::setObjectData, descr, data);
}

bool DiskDocumentsStorage::replaceObject(BaseDocumentDescr &descr, BaseData *data)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::replaceObject, descr, data);
}

bool DiskDocumentsStorage::getObjectData(const BaseDocumentDescr &descr, BaseData *data)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjectData, descr, data);
}

bool DiskDocumentsStorage::hasObject(qint64 id, bool &exists)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::hasObject, id, exists);
}

QPixmap DiskDocumentsStorage::getPreview(const BaseDocumentDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getPreview, descr);
}

QString DiskDocumentsStorage::getPretext(const BaseDocumentDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getPretext, descr);
}

bool DiskDocumentsStorage::getBackups(qint64 id, QList<DocumentBackup> &list)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getBackups, id, list);
}

bool DiskDocumentsStorage::getBackupData(qint64 id, const QByteArray &backupId, BackupData &data)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getBackupData, id,
                            backupId, data);
}

bool DiskDocumentsStorage::getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getBackupDescr, descr,
                            backupId);
}

bool DiskDocumentsStorage::removeBackup(qint64 id, const QByteArray &backupId)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::removeBackup, id, backupId);
}

bool DiskDocumentsStorage::makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                                      const BackupData &data)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::makeBackup, backup, descr,
                            data);
}
