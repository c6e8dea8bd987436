/*
 * Passes both category storages, the types configuration and the parent on to
 * SyncRecordsStorageManager.
 */
#include "diskcategoriesstoragemanager.h"

DiskCategoriesStorageManager::DiskCategoriesStorageManager(
    ICategoriesStorage *local, IObjectsServerStorage<BaseCategoryDescr> *server,
    ITypesConfig *typesConfig, QObject *parent)
    : SyncRecordsStorageManager(local, server, typesConfig, parent)
{
}
