#pragma once

#include "syncrecordsstoragemanager.h"
#include "idocumentsstoragemanager.h"

// The manager of documents that the storages factory creates: the kind's manager with its
// sync-record store on disk.
class DiskDocumentsStorageManager final
    : public SyncRecordsStorageManager<IDocumentsStorageManager>
{
    Q_OBJECT
public:
    DiskDocumentsStorageManager(IDocumentsStorage *local,
                                IObjectsServerStorage<BaseDocumentDescr> *server,
                                ITypesConfig *typesConfig,
                                ICategoriesStorageManager *categoriesManager,
                                QObject *parent = nullptr);
};
