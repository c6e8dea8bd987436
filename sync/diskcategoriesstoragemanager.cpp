#include "diskcategoriesstoragemanager.h"

DiskCategoriesStorageManager::DiskCategoriesStorageManager(
    ICategoriesStorage *local, IObjectsServerStorage<BaseCategoryDescr> *server,
    ITypesConfig *typesConfig, QObject *parent)
    : DiskStorageManager(local, server, typesConfig, parent)
{
}
