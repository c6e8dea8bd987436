#pragma once

#include "syncrecordsstoragemanager.h"
#include "icategoriesstoragemanager.h"

// The manager of categories that the storages factory creates: the kind's manager with its
// sync-record store on disk.
class DiskCategoriesStorageManager final
    : public SyncRecordsStorageManager<ICategoriesStorageManager>
{
    Q_OBJECT
public:
    DiskCategoriesStorageManager(ICategoriesStorage *local,
                                 IObjectsServerStorage<BaseCategoryDescr> *server,
                                 ITypesConfig *typesConfig, QObject *parent = nullptr);
};
