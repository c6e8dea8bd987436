/*
 * Builds a working set of storages in a temporary folder and prepares the states that
 * synchronisation tests start from. The constructors settle the types table and the services, and
 * open() then opens every store and sets the managers online or offline. The helpers write either
 * through the documents manager or straight to the SQLite storages and the service, adding the
 * sync record by hand. The reading helpers for local documents go straight to SQLite.
 */
#include "managersfixture.h"

ManagersFixture::ManagersFixture(bool online)
    : ManagersFixture(static_cast<ITypesConfig *>(nullptr), online)
{
}

// A null table falls back to types. The member is set before the storages and managers declared
// after it, whose initialisers read it, so that declaration order must stay.
ManagersFixture::ManagersFixture(ITypesConfig *table, bool online)
    : table(table ? table : &types)
{
    open(online);
}

ManagersFixture::ManagersFixture(IObjectsServerStorage<BaseDocumentDescr> *documentsService,
                                 IObjectsServerStorage<BaseCategoryDescr> *categoriesService,
                                 bool online)
    : m_documentsService(documentsService), m_categoriesService(categoriesService)
{
    open(online);
}

void ManagersFixture::open(bool online)
{
    // Results are not looked at here. A test asks isReady(), which covers the folder and the local
    // and record stores, but not images.
    documentsSql.open(localPath(QStringLiteral("Documents")));
    categoriesSql.open(localPath(QStringLiteral("Categories")));
    filesSql.open(localPath(QStringLiteral("Files")));
    documents.openSyncDb(syncPath(QStringLiteral("Documents")), true, false);
    categories.openSyncDb(syncPath(QStringLiteral("Categories")), true, false);
    files.openSyncDb(syncPath(QStringLiteral("Files")), true, false);
    documents.setOnline(online);
    categories.setOnline(online);
    files.setOnline(online);
    images.open(localPath(QStringLiteral("Images")), true);
}

bool ManagersFixture::isReady() const
{
    return m_dir.isValid() && documentsSql.isOpen() && categoriesSql.isOpen() && filesSql.isOpen()
        && documents.syncStore()->isOpen() && categories.syncStore()->isOpen()
        && files.syncStore()->isOpen();
}

BaseDocumentDescr ManagersFixture::addLocalDocument(const QString &title, const QByteArray &content)
{
    BaseDocumentDescr descr;
    descr.title = title;
    descr.type = 1;
    documents.addObject(descr);
    RawData data(content);
    documents.setObjectData(descr, &data);
    return descr;
}

SyncObject ManagersFixture::pairedDocument(const QByteArray &localContent, const QString &serverTitle,
                                           const QByteArray &serverContent)
{
    BaseDocumentDescr local;
    local.title = QStringLiteral("local title");
    local.type = 1;
    // Written past the manager and the faulty wrapper, so refusals set on documentsLocal do not
    // disturb the setup, and the sync record is the one made below.
    documentsSql.addObject(local);
    RawData data(localContent);
    documentsSql.setObjectData(local, &data);

    BaseDocumentDescr remote = local;
    remote.title = serverTitle;
    // The copy still has the local counter and times, which must not pass for the service's own.
    remote.counter = 0;
    remote.createdAt = remote.modifiedAt = QDateTime();
    const qint64 serverId = documentsServer.put(remote, serverContent);

    SyncObject record;
    record.localId = local.id;
    record.serverId = serverId;
    record.localCounter = local.counter;
    record.localModified = local.modifiedAt;
    // The service's counter has moved on since the record last saw it.
    record.serverCounter = documentsServer.object(serverId).counter - 1;
    record.isModifiedServer = true;
    documents.addSyncObject(record);
    return record;
}

SyncObject ManagersFixture::pairedCategory(const QString &title)
{
    BaseCategoryDescr local;
    local.title = title;
    categoriesSql.addObject(local);
    BaseCategoryDescr remote = local;
    remote.counter = 0;
    SyncObject record;
    record.localId = local.id;
    record.serverId = categoriesServer.put(remote);
    record.localCounter = local.counter;
    // Taken as it is, without the step back in pairedDocument(), so neither side looks changed.
    record.serverCounter = categoriesServer.object(record.serverId).counter;
    categories.addSyncObject(record);
    return record;
}

SyncObject ManagersFixture::documentRecord(qint64 localId)
{
    SyncObject record;
    record.localId = localId;
    documents.getSyncObjectByLocalId(record);
    return record;
}

BaseDocumentDescr ManagersFixture::localDocument(qint64 id)
{
    // Read from SQLite directly, so a test sees what is really stored even while documentsLocal
    // refuses operations.
    BaseDocumentDescr descr;
    descr.id = id;
    documentsSql.getObjectDescr(descr);
    return descr;
}

QByteArray ManagersFixture::localContent(qint64 id)
{
    RawData data;
    documentsSql.getObjectData(localDocument(id), &data);
    return data.data;
}

QList<DocumentBackup> ManagersFixture::backups(qint64 id)
{
    QList<DocumentBackup> list;
    documentsSql.getBackups(id, list);
    return list;
}
