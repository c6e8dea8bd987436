/*
 * Relays the local files storage's signals and converts the two references of a file, to its
 * parent file and to its document. The parent is looked up in this manager's own numbering and the
 * document through the documents manager, because files and documents are numbered apart. Both
 * conversions work in place, parent first.
 */
#include "ifilesstoragemanager.h"

#include "idocumentsstoragemanager.h"

IFilesStorageManager::IFilesStorageManager(IFilesStorage *local,
                                           IObjectsServerStorage<BaseFileDescr> *server,
                                           ITypesConfig *typesConfig,
                                           IDocumentsStorageManager *documentsManager,
                                           QObject *parent)
    : IObjectsStorageManager(local, server, typesConfig, parent), m_files(local),
      m_documentsManager(documentsManager)
{
    connect(local, &IFilesStorage::objectCreated, this, &IFilesStorageManager::objectCreated);
    connect(local, &IFilesStorage::objectDescrChanged, this,
            &IFilesStorageManager::objectDescrChanged);
    connect(local, &IFilesStorage::objectDataChanged, this,
            &IFilesStorageManager::objectDataChanged);
    connect(local, &IFilesStorage::objectDeleted, this, &IFilesStorageManager::objectDeleted);
}

bool IFilesStorageManager::descrToServerIds(BaseFileDescr &descr)
{
    // A file without a parent has -1, which is left alone; so is a documentId of -1 below.
    if (descr.parentId != -1) {
        qint64 serverId = -1;
        if (!mapToServerId(descr.parentId, serverId))
            return fail(translated("Can't sync parent file"));
        descr.parentId = serverId;
    }
    if (descr.documentId != -1) {
        qint64 serverId = -1;
        // The documents manager is needed only for a file that belongs to a document; without it
        // such a file fails here. The parent may already hold its server number at that point,
        // while documentId is still the local one.
        if (!m_documentsManager || !m_documentsManager->mapToServerId(descr.documentId, serverId))
            return fail(translated("Can't sync file's document"));
        descr.documentId = serverId;
    }
    return true;
}

bool IFilesStorageManager::descrToLocalIds(BaseFileDescr &descr)
{
    if (descr.parentId != -1) {
        qint64 localId = -1;
        if (!mapToLocalId(descr.parentId, localId))
            return fail(translated("Can't sync parent file"));
        descr.parentId = localId;
    }
    // Goes through the documents manager: looked up among the files, the same number could belong
    // to something else.
    if (descr.documentId != -1) {
        qint64 localId = -1;
        if (!m_documentsManager || !m_documentsManager->mapToLocalId(descr.documentId, localId))
            return fail(translated("Can't sync file's document"));
        descr.documentId = localId;
    }
    return true;
}

QList<qint64> IFilesStorageManager::objectTypes()
{
    return m_typesConfig->fileTypes();
}

BaseData *IFilesStorageManager::createData(qint64 type)
{
    return m_typesConfig->createFileData(type);
}
