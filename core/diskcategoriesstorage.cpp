/*
 * Passes every categories operation on to the SQLite or folder back-end in use through
 * forwardToBackend(), which also copies the back-end's error text into m_lastError. Only open()
 * swaps the back-end, so pointers taken from backend() before it are dead afterwards. Nothing is
 * cached here: each read asks the back-end again.
 */
#include "diskcategoriesstorage.h"

#include "diskfacadebackend.h"
#include "nosqlcategoriesstorage.h"
#include "sqlcategoriesstorage.h"

DiskCategoriesStorage::DiskCategoriesStorage(ITypesConfig *types, QObject *parent)
    : ICategoriesStorage(parent), m_types(types), m_backend(new SqlCategoriesStorage(types, this))
{
    // The template argument is spelled out because this and m_backend differ in static type, so
    // Interface could not be deduced.
    relayBackendSignals<ICategoriesStorage>(this, m_backend);
}

void DiskCategoriesStorage::open(const QString &path, bool useSql)
{
    // The old back-end is deleted before the new one exists, so m_backend dangles until this
    // assignment is done. The first type is used when useSql is true, the second otherwise.
    m_backend = openBackend<SqlCategoriesStorage, NoSqlCategoriesStorage, ICategoriesStorage>(
        this, m_backend, m_types, path, useSql);
    // open() returns nothing, so this text is how a caller learns what the back-end reported.
    m_lastError = m_backend->lastError();
}

bool DiskCategoriesStorage::getObjects(QList<BaseCategoryDescr> &list)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::getObjects, list);
}

bool DiskCategoriesStorage::getObjectsIds(QList<qint64> &ids)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::getObjectsIds, ids);
}

bool DiskCategoriesStorage::getObjectsMap(QMap<qint64, BaseCategoryDescr> &map)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::getObjectsMap, map);
}

bool DiskCategoriesStorage::addObject(BaseCategoryDescr &descr)
{
    // descr is forwarded as a reference, so whatever the back-end changes in it shows in the
    // caller's object.
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::addObject, descr);
}

bool DiskCategoriesStorage::deleteObject(qint64 id)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::deleteObject, id);
}

bool DiskCategoriesStorage::getObjectDescr(BaseCategoryDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::getObjectDescr, descr);
}

bool DiskCategoriesStorage::setObjectDescr(BaseCategoryDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::setObjectDescr, descr);
}

bool DiskCategoriesStorage::setObjectData(BaseCategoryDescr &descr, BaseData *data)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::setObjectData, descr, data);
}

bool DiskCategoriesStorage::getObjectData(const BaseCategoryDescr &descr, BaseData *data)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::getObjectData, descr, data);
}

bool DiskCategoriesStorage::hasObject(qint64 id, bool &exists)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::hasObject, id, exists);
}

QPixmap DiskCategoriesStorage::getPreview(const BaseCategoryDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::getPreview, descr);
}

QString DiskCategoriesStorage::getPretext(const BaseCategoryDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &ICategoriesStorage::getPretext, descr);
}
