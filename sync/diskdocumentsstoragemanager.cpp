/*
 * Passes both storages, the types and the categories manager straight to the base and adds no
 * work.
 */
#include "diskdocumentsstoragemanager.h"

DiskDocumentsStorageManager::DiskDocumentsStorageManager(
    IDocumentsStorage *local, IObjectsServerStorage<BaseDocumentDescr> *server,
    ITypesConfig *typesConfig, ICategoriesStorageManager *categoriesManager, QObject *parent)
    : SyncRecordsStorageManager(local, server, typesConfig, categoriesManager, parent)
{
}
