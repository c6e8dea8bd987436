/*
 * Relays the local storage's change signals as the manager's own and converts a category's parent
 * between local and server numbers. The two conversions change the descr in place and mirror each
 * other; the types and the data objects come from the types configuration.
 */
#include "icategoriesstoragemanager.h"

ICategoriesStorageManager::ICategoriesStorageManager(
    ICategoriesStorage *local, IObjectsServerStorage<BaseCategoryDescr> *server,
    ITypesConfig *typesConfig, QObject *parent)
    : IObjectsStorageManager(local, server, typesConfig, parent), m_categories(local)
{
    connect(local, &ICategoriesStorage::objectCreated, this,
            &ICategoriesStorageManager::objectCreated);
    connect(local, &ICategoriesStorage::objectDescrChanged, this,
            &ICategoriesStorageManager::objectDescrChanged);
    connect(local, &ICategoriesStorage::objectDataChanged, this,
            &ICategoriesStorageManager::objectDataChanged);
    connect(local, &ICategoriesStorage::objectDeleted, this,
            &ICategoriesStorageManager::objectDeleted);
}

bool ICategoriesStorageManager::descrToServerIds(BaseCategoryDescr &descr)
{
    // A top-level category has -1 here and needs no mapping, so it passes unchanged.
    if (descr.parentId == -1)
        return true;
    qint64 serverId = -1;
    if (!mapToServerId(descr.parentId, serverId))
        return fail(translated("Can't sync parent category"));
    // Written only once the mapping has succeeded: after a false return descr still holds its
    // local parent.
    descr.parentId = serverId;
    return true;
}

bool ICategoriesStorageManager::descrToLocalIds(BaseCategoryDescr &descr)
{
    if (descr.parentId == -1)
        return true;
    qint64 localId = -1;
    if (!mapToLocalId(descr.parentId, localId))
        return fail(translated("Can't sync parent category"));
    descr.parentId = localId;
    return true;
}

QList<qint64> ICategoriesStorageManager::objectTypes()
{
    return m_typesConfig->categoryTypes();
}

BaseData *ICategoriesStorageManager::createData(qint64 type)
{
    return m_typesConfig->createCategoryData(type);
}
