/*
 * Hands each files operation to the current back-end, SQLite or folder, and takes over the error
 * text it leaves, on success as well as on failure. The back-end made in the constructor serves
 * until open() replaces it. Holders can stay connected to the facade across that change, as the
 * back-end's signals are emitted again from here.
 */
#include "diskfilesstorage.h"

#include "diskfacadebackend.h"
#include "nosqlfilesstorage.h"
#include "sqlfilesstorage.h"

DiskFilesStorage::DiskFilesStorage(ITypesConfig *types, QObject *parent)
    : IFilesStorage(parent), m_types(types), m_backend(new SqlFilesStorage(types, this))
{
    // The back-end is already a child of this object, so only its signals are left to connect.
    relayBackendSignals<IFilesStorage>(this, m_backend);
}

void DiskFilesStorage::open(const QString &path, bool useSql)
{
    // Deletes the present back-end first; a pointer obtained earlier from backend() must not be
    // used after this.
    m_backend = openBackend<SqlFilesStorage, NoSqlFilesStorage, IFilesStorage>(
        this, m_backend, m_types, path, useSql);
    // openBackend() does not touch the facade's error text, so the outcome of opening is fetched
    // here.
    m_lastError = m_backend->lastError();
}

bool DiskFilesStorage::getObjects(QList<BaseFileDescr> &list)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::getObjects, list);
}

bool DiskFilesStorage::getObjectsIds(QList<qint64> &ids)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::getObjectsIds, ids);
}

bool DiskFilesStorage::getObjectsMap(QMap<qint64, BaseFileDescr> &map)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::getObjectsMap, map);
}

bool DiskFilesStorage::addObject(BaseFileDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::addObject, descr);
}

bool DiskFilesStorage::deleteObject(qint64 id)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::deleteObject, id);
}

bool DiskFilesStorage::getObjectDescr(BaseFileDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::getObjectDescr, descr);
}

bool DiskFilesStorage::setObjectDescr(BaseFileDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::setObjectDescr, descr);
}

bool DiskFilesStorage::setObjectData(BaseFileDescr &descr, BaseData *data)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::setObjectData, descr, data);
}

bool DiskFilesStorage::getObjectData(const BaseFileDescr &descr, BaseData *data)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::getObjectData, descr, data);
}

bool DiskFilesStorage::hasObject(qint64 id, bool &exists)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::hasObject, id, exists);
}

QPixmap DiskFilesStorage::getPreview(const BaseFileDescr &descr)
{
    // The error text is refreshed here too, so asking for a preview can overwrite the text of an
    // earlier failed call.
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::getPreview, descr);
}

QString DiskFilesStorage::getPretext(const BaseFileDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::getPretext, descr);
}

QString DiskFilesStorage::getFilePath(const BaseFileDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IFilesStorage::getFilePath, descr);
}
