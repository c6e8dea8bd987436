#include "diskfilesstoragemanager.h"

DiskFilesStorageManager::DiskFilesStorageManager(IFilesStorage *local,
                                                 IObjectsServerStorage<BaseFileDescr> *server,
                                                 ITypesConfig *typesConfig,
                                                 IDocumentsStorageManager *documentsManager,
                                                 QObject *parent)
    : DiskStorageManager(local, server, typesConfig, documentsManager, parent)
{
}
