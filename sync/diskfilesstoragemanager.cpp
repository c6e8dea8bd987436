/*
 * Passes both storages, the types and the documents manager straight to the base; that manager is
 * what maps a file's document between local and server numbers.
 */
#include "diskfilesstoragemanager.h"

DiskFilesStorageManager::DiskFilesStorageManager(IFilesStorage *local,
                                                 IObjectsServerStorage<BaseFileDescr> *server,
                                                 ITypesConfig *typesConfig,
                                                 IDocumentsStorageManager *documentsManager,
                                                 QObject *parent)
    : SyncRecordsStorageManager(local, server, typesConfig, documentsManager, parent)
{
}
