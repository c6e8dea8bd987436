#pragma once

#include "syncrecordsstoragemanager.h"
#include "ifilesstoragemanager.h"

// The manager of attached files that the storages factory creates: the kind's manager with
// its sync-record store on disk.
class DiskFilesStorageManager final
    : public SyncRecordsStorageManager<IFilesStorageManager>
{
    Q_OBJECT
public:
    DiskFilesStorageManager(IFilesStorage *local, IObjectsServerStorage<BaseFileDescr> *server,
                            ITypesConfig *typesConfig, IDocumentsStorageManager *documentsManager,
                            QObject *parent = nullptr);
};
