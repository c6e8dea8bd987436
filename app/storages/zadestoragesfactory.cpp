/*
 * Builds and owns three kinds of storage stacks: the user's, a local buffer, and one for each
 * connected knowledge database. A stack joins local and server storages under managers for
 * categories, documents and files, with an images database and a types table. The user's stack is
 * re-pointed by updateStoragesPaths at a change of user, the buffer stays as opened, and knowledge
 * stacks are made on demand. Synchronisation runs are counted in m_runDepth; while one is active,
 * removing or re-pointing storages only requests a stop, and runEnded does the postponed work.
 */
#include "zadestoragesfactory.h"

#include "basecategoriesserverstorage.h"
#include "basedocumentsserverstorage.h"
#include "basefilesserverstorage.h"
#include "diskcategoriesstorage.h"
#include "diskcategoriesstoragemanager.h"
#include "diskdocumentsstorage.h"
#include "diskdocumentsstoragemanager.h"
#include "diskfilesstorage.h"
#include "diskfilesstoragemanager.h"
#include "imagesdatabase.h"
#include "objectssynchronizer.h"
#include "sqlcategoriesstorage.h"
#include "sqlcategoriesstoragewithextids.h"
#include "sqldocumentsstorage.h"
#include "sqlfilesstorage.h"
#include "storagefiles.h"
#include "zadeauth.h"
#include "zadetypesconfig.h"

#include <QDebug>
#include <QDir>
#include <QSettings>

#include <utility>

namespace {

const QString counterKey = QStringLiteral("counter");

// The count lies inside the database's own folder, so removing the folder removes the count with
// it.
QString counterFile(const QString &folder)
{
    return folder + QStringLiteral("/counter.ini");
}

template <class Manager>
void setManagerOnline(Manager *manager, bool online)
{
    if (manager)
        manager->setOnline(online);
}

template <class Manager>
void requestStop(Manager *manager)
{
    if (manager)
        manager->setStopRequested(true);
}

} // namespace

// Counts a synchronisation run for as long as the object lives, so every way out of the run, early
// returns included, reaches runEnded. Copying is barred because a second destructor would lower
// the depth twice for one run.
class ZADEStoragesFactory::RunScope
{
public:
    explicit RunScope(ZADEStoragesFactory *factory) : m_factory(factory) { ++m_factory->m_runDepth; }
    ~RunScope() { m_factory->runEnded(); }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

private:
    ZADEStoragesFactory *m_factory;
};

// The settings folder must end with a slash, since names such as "buffer/" are appended to it
// directly. In each stack the types configuration comes first, then categories, documents and
// files, because the documents manager takes the categories manager and the files manager takes
// the documents manager.
ZADEStoragesFactory::ZADEStoragesFactory(const QString &settingsFolder,
                                         TypesConfigFactory makeTypesConfig, QObject *parent)
    : IStoragesFactory(parent), m_settingsFolder(settingsFolder),
      m_makeTypesConfig(std::move(makeTypesConfig))
{
    // The user's stack: made now, opened by updateStoragesPaths.
    m_types = newTypesConfig();
    m_categoriesLocal = new DiskCategoriesStorage(m_types, this);
    m_categoriesServer = new BaseCategoriesServerStorage(m_types, this);
    m_categoriesManager =
        new DiskCategoriesStorageManager(m_categoriesLocal, m_categoriesServer, m_types, this);
    m_documentsLocal = new DiskDocumentsStorage(m_types, this);
    m_documentsServer = new BaseDocumentsServerStorage(m_types, this);
    m_documentsManager = new DiskDocumentsStorageManager(m_documentsLocal, m_documentsServer,
                                                         m_types, m_categoriesManager, this);
    m_filesLocal = new DiskFilesStorage(m_types, this);
    m_filesServer = new BaseFilesServerStorage(m_types, this);
    m_filesManager = new DiskFilesStorageManager(m_filesLocal, m_filesServer, m_types,
                                                 m_documentsManager, this);
    m_knowDbList = new SqlCategoriesStorageWithExtIds(m_types, this);
    m_images = new ImagesDatabase(this);
    m_types->setStorages(storages());

    // The local buffer: opened once, never re-pointed; nothing of it is synchronised, so a
    // local delete drops its record.
    const QString buffer = m_settingsFolder + QStringLiteral("buffer/");
    m_upgrade.upgrade(buffer, true);
    m_bufferTypes = newTypesConfig();
    m_bufferCategoriesLocal = new SqlCategoriesStorage(m_bufferTypes, this);
    m_bufferCategoriesManager = new DiskCategoriesStorageManager(
        m_bufferCategoriesLocal, new BaseCategoriesServerStorage(m_bufferTypes, this),
        m_bufferTypes, this);
    m_bufferCategoriesLocal->open(buffer + QStringLiteral("Categories"));
    // The first flag selects SQL and the second drops a record on delete, as the variable names in
    // openUserStack show.
    m_bufferCategoriesManager->openSyncDb(buffer + QStringLiteral("Categories"), true, true);
    m_bufferDocumentsLocal = new SqlDocumentsStorage(m_bufferTypes, this);
    m_bufferDocumentsManager = new DiskDocumentsStorageManager(
        m_bufferDocumentsLocal, new BaseDocumentsServerStorage(m_bufferTypes, this), m_bufferTypes,
        m_bufferCategoriesManager, this);
    m_bufferDocumentsLocal->open(buffer + QStringLiteral("Documents"));
    m_bufferDocumentsManager->openSyncDb(buffer + QStringLiteral("Documents"), true, true);
    m_bufferFilesLocal = new SqlFilesStorage(m_bufferTypes, this);
    m_bufferFilesManager = new DiskFilesStorageManager(
        m_bufferFilesLocal, new BaseFilesServerStorage(m_bufferTypes, this), m_bufferTypes,
        m_bufferDocumentsManager, this);
    m_bufferFilesLocal->open(buffer + QStringLiteral("Files"));
    m_bufferFilesManager->openSyncDb(buffer + QStringLiteral("Files"), true, true);
    m_bufferImages = new ImagesDatabase(this);
    m_bufferImages->open(buffer + QStringLiteral("Images"), true);
    m_bufferTypes->setStorages(bufferStorages());

    connect(m_documentsManager, &IDocumentsStorageManager::writeToSyncLogSignal, this,
            &ZADEStoragesFactory::writeToSyncLog);
    connect(m_categoriesManager, &ICategoriesStorageManager::writeToSyncLogSignal, this,
            &ZADEStoragesFactory::writeToSyncLog);
    connect(m_filesManager, &IFilesStorageManager::writeToSyncLogSignal, this,
            &ZADEStoragesFactory::writeToSyncLog);
    connect(m_documentsManager, &IDocumentsStorageManager::updateSyncStatusSignal, this,
            &ZADEStoragesFactory::updateSyncStatus);
    connect(m_categoriesManager, &ICategoriesStorageManager::updateSyncStatusSignal, this,
            &ZADEStoragesFactory::updateSyncStatus);
    connect(m_filesManager, &IFilesStorageManager::updateSyncStatusSignal, this,
            &ZADEStoragesFactory::updateSyncStatus);

    connect(m_knowDbList, &ICategoriesStorage::objectCreated, this,
            &ZADEStoragesFactory::onKnowDbAdded);
    connect(m_knowDbList, &ICategoriesStorage::objectDeleted, this,
            &ZADEStoragesFactory::onKnowDbDeleted);

    updateStoragesPaths();
}

ZADEStoragesFactory::ZADEStoragesFactory(const QString &settingsFolder, QObject *parent)
    : ZADEStoragesFactory(
        settingsFolder, [](QObject *owner) { return new ZADETypesConfig(owner); }, parent)
{
}

ZADEStoragesFactory::~ZADEStoragesFactory()
{
    // The knowledge-database list announces nothing while the factory goes.
    disconnect(m_knowDbList, nullptr, this, nullptr);
    // A copy is walked because destroyKnowledgeStack removes each id from m_knowledgeDatabaseIds.
    const QList<qint64> ids = m_knowledgeDatabaseIds;
    for (qint64 id : ids)
        destroyKnowledgeStack(id);
    // Newest first, so that no manager outlives its storages and no storage its types table.
    const QObjectList owned = children();
    for (auto it = owned.crbegin(); it != owned.crend(); ++it)
        delete *it;
}

// The factory passes itself as owner, so a configuration made with it as parent is freed with the
// other children. An empty function and a null result both end the program through qFatal, so
// callers need not test the pointer.
ITypesConfig *ZADEStoragesFactory::newTypesConfig()
{
    ITypesConfig *types = m_makeTypesConfig ? m_makeTypesConfig(this) : nullptr;
    if (!types)
        qFatal("ZADEStoragesFactory: no types configuration");
    return types;
}

IDocumentsStorageManager *ZADEStoragesFactory::documentsManager()
{
    return m_documentsManager;
}

ICategoriesStorageManager *ZADEStoragesFactory::categoriesManager()
{
    return m_categoriesManager;
}

IFilesStorageManager *ZADEStoragesFactory::filesManager()
{
    return m_filesManager;
}

StoragesSet ZADEStoragesFactory::storages()
{
    return StoragesSet(m_documentsManager, m_categoriesManager, m_filesManager, m_images, m_types);
}

IDocumentsStorageManager *ZADEStoragesFactory::bufferDocumentsManager()
{
    return m_bufferDocumentsManager;
}

ICategoriesStorageManager *ZADEStoragesFactory::bufferCategoriesManager()
{
    return m_bufferCategoriesManager;
}

IFilesStorageManager *ZADEStoragesFactory::bufferFilesManager()
{
    return m_bufferFilesManager;
}

StoragesSet ZADEStoragesFactory::bufferStorages()
{
    return StoragesSet(m_bufferDocumentsManager, m_bufferCategoriesManager, m_bufferFilesManager,
                       m_bufferImages, m_bufferTypes);
}

ICategoriesStorage *ZADEStoragesFactory::knowDbListStorage()
{
    return m_knowDbList;
}

// Makes the stack on the first lookup, as the other knowDb lookups do. A stack that cannot be
// opened is not registered: value then returns a default-made one, so the caller must check what
// it gets, and the next lookup tries to open it again.
IDocumentsStorageManager *ZADEStoragesFactory::knowDbDocumentsManager(qint64 id)
{
    createKnowDbStorages(id);
    return m_knowledgeStacks.value(id).documentsManager;
}

ICategoriesStorageManager *ZADEStoragesFactory::knowDbCategoriesManager(qint64 id)
{
    createKnowDbStorages(id);
    return m_knowledgeStacks.value(id).categoriesManager;
}

IFilesStorageManager *ZADEStoragesFactory::knowDbFilesManager(qint64 id)
{
    createKnowDbStorages(id);
    return m_knowledgeStacks.value(id).filesManager;
}

ImagesDatabase *ZADEStoragesFactory::knowDbImagesDatabase(qint64 id)
{
    createKnowDbStorages(id);
    return m_knowledgeStacks.value(id).imagesDatabase;
}

StoragesSet ZADEStoragesFactory::knowDbStorages(qint64 id)
{
    createKnowDbStorages(id);
    const KnowledgeStack stack = m_knowledgeStacks.value(id);
    return StoragesSet(stack.documentsManager, stack.categoriesManager, stack.filesManager,
                       stack.imagesDatabase, stack.typesConfig);
}

ITypesConfig *ZADEStoragesFactory::knowDbTypesConfig(qint64 id)
{
    createKnowDbStorages(id);
    return m_knowledgeStacks.value(id).typesConfig;
}

// The path names the host and the id but no user, so users of one host share the folder. With
// settings folder "s/" and id 7 the result is "s/hosts/", the host's folder name and
// "/knowledge_databases/7", without a slash at the end.
QString ZADEStoragesFactory::knowledgeDatabaseFolder(qint64 id) const
{
    return m_settingsFolder + QStringLiteral("hosts/") + ZADEAuth::instance().hostDirName()
        + QStringLiteral("/knowledge_databases/") + QString::number(id);
}

void ZADEStoragesFactory::createKnowDbStorages(qint64 id)
{
    if (m_knowledgeStacks.contains(id))
        return;
    // Cleared only when a build starts, so the text describes the last build tried; a lookup that
    // finds its stack returns before this.
    m_knowDbLastError.clear();
    const QString folder = knowledgeDatabaseFolder(id);
    m_upgrade.upgrade(folder + QLatin1Char('/'), true);

    KnowledgeStack stack;
    stack.typesConfig = newTypesConfig();
    ITypesConfig *types = stack.typesConfig;
    // Local and server storages belong to their manager, which takes them along when the
    // database is disconnected.
    auto *categoriesLocal = new SqlCategoriesStorage(types, this);
    auto *categoriesServer = new BaseCategoriesServerStorage(types, this);
    stack.categoriesManager = new DiskCategoriesStorageManager(categoriesLocal, categoriesServer, types, this);
    // The storages had to exist before the manager that takes them, so they start under the
    // factory and change parent here. deleteStack can then free them by deleting the manager, also
    // when opening fails.
    categoriesLocal->setParent(stack.categoriesManager);
    categoriesServer->setParent(stack.categoriesManager);
    auto *documentsLocal = new SqlDocumentsStorage(types, this);
    auto *documentsServer = new BaseDocumentsServerStorage(types, this);
    stack.documentsManager = new DiskDocumentsStorageManager(documentsLocal, documentsServer, types,
                                                             stack.categoriesManager, this);
    documentsLocal->setParent(stack.documentsManager);
    documentsServer->setParent(stack.documentsManager);
    auto *filesLocal = new SqlFilesStorage(types, this);
    auto *filesServer = new BaseFilesServerStorage(types, this);
    stack.filesManager = new DiskFilesStorageManager(filesLocal, filesServer, types,
                                                     stack.documentsManager, this);
    filesLocal->setParent(stack.filesManager);
    filesServer->setParent(stack.filesManager);
    stack.imagesDatabase = new ImagesDatabase(this);

    // A stack that cannot open is not handed out: an empty tree over closed storages would look
    // like an empty database. Opening stops at the first failure so that nothing more is made
    // on disk, and the caller gets the storage's own reason.
    auto fail = [&](const QString &kind, const QString &error) {
        // The message is put together before the stack is deleted, since error comes from one of
        // its storages. A files storage of database 7 that fails gives a text with "/7/Files: "
        // followed by the reason. Every caller returns straight after, because the pointers in
        // stack are dead by then.
        m_knowDbLastError = folder + QLatin1Char('/') + kind + QStringLiteral(": ") + error;
        qDebug() << "ZADEStoragesFactory: can't open knowledge database" << id << m_knowDbLastError;
        deleteStack(stack);
    };
    // A knowledge database is read from the service, never written to it; its records stay
    // when an object is deleted here.
    documentsLocal->open(folder + QStringLiteral("/Documents"));
    if (!documentsLocal->isOpen()) {
        fail(QStringLiteral("Documents"), documentsLocal->lastError());
        return;
    }
    documentsServer->setKnowledgeDatabaseId(id);
    stack.documentsManager->openSyncDb(folder + QStringLiteral("/Documents"), true, false);
    categoriesLocal->open(folder + QStringLiteral("/Categories"));
    if (!categoriesLocal->isOpen()) {
        fail(QStringLiteral("Categories"), categoriesLocal->lastError());
        return;
    }
    categoriesServer->setKnowledgeDatabaseId(id);
    stack.categoriesManager->openSyncDb(folder + QStringLiteral("/Categories"), true, false);
    filesLocal->open(folder + QStringLiteral("/Files"));
    if (!filesLocal->isOpen()) {
        fail(QStringLiteral("Files"), filesLocal->lastError());
        return;
    }
    filesServer->setKnowledgeDatabaseId(id);
    stack.filesManager->openSyncDb(folder + QStringLiteral("/Files"), true, false);
    stack.imagesDatabase->open(folder + QStringLiteral("/Images"), true);
    types->setStorages(StoragesSet(stack.documentsManager, stack.categoriesManager,
                                   stack.filesManager, stack.imagesDatabase, types));

    connect(stack.documentsManager, &IDocumentsStorageManager::writeToSyncLogSignal, this,
            &ZADEStoragesFactory::writeToSyncLog);
    connect(stack.categoriesManager, &ICategoriesStorageManager::writeToSyncLogSignal, this,
            &ZADEStoragesFactory::writeToSyncLog);
    connect(stack.filesManager, &IFilesStorageManager::writeToSyncLogSignal, this,
            &ZADEStoragesFactory::writeToSyncLog);

    // A stack made after setOnline was called would otherwise miss the state, as that call reaches
    // only the stacks registered at the time.
    stack.documentsManager->setOnline(m_online);
    stack.categoriesManager->setOnline(m_online);
    stack.filesManager->setOnline(m_online);

    m_knowledgeDatabaseIds.append(id);
    m_knowledgeStacks.insert(id, stack);
}

void ZADEStoragesFactory::destroyKnowledgeStack(qint64 id)
{
    if (!m_knowledgeStacks.contains(id))
        return;
    // Views over these managers (a viewer's tree, an open document) drop them first; the
    // stack stays registered until they have, so a lookup meanwhile still finds live objects.
    emit knowDbStoragesDestroying(id);
    const KnowledgeStack stack = m_knowledgeStacks.take(id);
    m_knowledgeDatabaseIds.removeAll(id);
    deleteStack(stack);
}

// Works from the pointers alone, without touching the registry or emitting a signal, so it also
// serves a stack that failed before it was registered.
void ZADEStoragesFactory::deleteStack(const KnowledgeStack &stack)
{
    delete stack.documentsManager;
    delete stack.categoriesManager;
    delete stack.imagesDatabase;
    delete stack.filesManager;
    delete stack.typesConfig;
}

void ZADEStoragesFactory::removeKnowledgeDatabase(qint64 id)
{
    if (!m_knowledgeStacks.contains(id))
        return;
    if (m_runDepth > 0) {
        // A run may hold these managers right now; they go when it has ended.
        const KnowledgeStack stack = m_knowledgeStacks.value(id);
        requestStop(stack.documentsManager);
        requestStop(stack.categoriesManager);
        requestStop(stack.filesManager);
        // Repeated requests during one run only ask for the stop again; the removal is queued
        // once. The queued call clears the mark and enters this method anew with the depth at 0,
        // so it then goes on to destroyKnowledgeStack.
        if (!m_removalsPending.contains(id)) {
            m_removalsPending.append(id);
            deferUntilRunEnds([this, id] {
                m_removalsPending.removeAll(id);
                removeKnowledgeDatabase(id);
            });
        }
        return;
    }
    destroyKnowledgeStack(id);
}

// The count is raised before the stack is built and stays raised if the build fails;
// onKnowDbDeleted lowers it even when there is no stack, so the two remain paired. With no count,
// or with -3 stored, the connection writes 1; with 2 stored it writes 3.
void ZADEStoragesFactory::onKnowDbAdded(const BaseCategoryDescr &descr)
{
    const QString folder = knowledgeDatabaseFolder(descr.id);
    {
        QSettings counter(counterFile(folder), QSettings::IniFormat);
        // A damaged count ("abc", below 0) reads as 0, as a missing one does.
        counter.setValue(counterKey, qMax(counter.value(counterKey, 0).toInt(), 0) + 1);
        counter.sync();
    }
    createKnowDbStorages(descr.id);
}

void ZADEStoragesFactory::onKnowDbDeleted(qint64 id)
{
    // The folder is named now: a change of user before the deferred part runs changes the
    // host it would be looked up under.
    const QString folder = knowledgeDatabaseFolder(id);
    // Both parts are queued in order, the stack's removal first and the folder second, so the
    // storages are gone before their files are deleted.
    if (m_runDepth > 0) {
        removeKnowledgeDatabase(id);
        deferUntilRunEnds([this, folder] { dropKnowledgeDatabaseFolder(folder); });
        return;
    }
    removeKnowledgeDatabase(id);
    dropKnowledgeDatabaseFolder(folder);
}

void ZADEStoragesFactory::dropKnowledgeDatabaseFolder(const QString &folder)
{
    // Only a stored count of exactly 1 removes the folder: 3 becomes 2, 1 means the last user is
    // leaving, and 0 stays 0 with the folder kept.
    int users = 0;
    {
        QSettings counter(counterFile(folder), QSettings::IniFormat);
        users = counter.value(counterKey, 0).toInt();
        if (users != 1) {
            // A count that was lost reads as 0; it never goes below that, so that a later
            // connection and disconnection can still remove the folder.
            counter.setValue(counterKey, qMax(users - 1, 0));
            counter.sync();
            return;
        }
    }
    removeDirRecursively(QDir(folder));
}

// Holds list reads of the user's document storage until this object is destroyed, which releases
// them again. The buffer and the knowledge databases have storages of their own and are not
// addressed.
ZADEStoragesFactory::ListReadsHold::ListReadsHold(ZADEStoragesFactory *factory)
    : m_factory(factory)
{
    m_factory->m_documentsLocal->holdListReads();
}

ZADEStoragesFactory::ListReadsHold::~ListReadsHold()
{
    if (m_factory)
        m_factory->m_documentsLocal->releaseListReads();
}

void ZADEStoragesFactory::updateStoragesPaths()
{
    // The stop comes before the depth test because an active run has to be told to end early;
    // without it the new paths would wait for the whole synchronisation.
    stopSync();
    if (m_runDepth > 0) {
        // The run holds the user's storages: they are re-pointed once it has ended, which it
        // does at its next check.
        m_pathsUpdatePending = true;
        return;
    }
    m_pathsUpdatePending = false;
    // Knowledge folders lie under the host's folder, so stacks opened for the previous host cannot
    // be kept; later lookups build new ones. The ids are copied because the loop empties the
    // original list.
    const QList<qint64> ids = m_knowledgeDatabaseIds;
    for (qint64 id : ids)
        destroyKnowledgeStack(id);
    openUserStack();
}

void ZADEStoragesFactory::openUserStack()
{
    const ZADEAuth &auth = ZADEAuth::instance();
    const QString userDir = auth.userDir();
    if (auth.isAuthorized() && !userDir.isEmpty()) {
        // One choice of SQL or not goes to the upgrade, the storages, their managers and the
        // images, so that they agree on the form on disk. m_knowDbList takes no such flag.
        const bool useSql = auth.isNotExternalUser();
        // Nothing of a user without a service account is synchronised.
        const bool dropOnDelete = !auth.isNetworkUserAuthorized();
        m_upgrade.upgrade(userDir, useSql);
        // The user's folder must end with a slash, since the names are appended directly. Each
        // local storage is opened before its manager's synchronisation database at the same path.
        m_documentsLocal->open(userDir + QStringLiteral("Documents"), useSql);
        m_documentsManager->openSyncDb(userDir + QStringLiteral("Documents"), useSql, dropOnDelete);
        m_filesLocal->open(userDir + QStringLiteral("Files"), useSql);
        m_filesManager->openSyncDb(userDir + QStringLiteral("Files"), useSql, dropOnDelete);
        m_categoriesLocal->open(userDir + QStringLiteral("Categories"), useSql);
        m_categoriesManager->openSyncDb(userDir + QStringLiteral("Categories"), useSql, dropOnDelete);
        m_knowDbList->open(userDir + QStringLiteral("AlienKnowledgeDatabases"));
        m_images->open(userDir + QStringLiteral("Images"), useSql);
        return;
    }
    m_documentsLocal->open(QString(), true);
    m_documentsManager->openSyncDb(QString(), true, false);
    m_filesLocal->open(QString(), true);
    m_filesManager->openSyncDb(QString(), true, false);
    m_categoriesLocal->open(QString(), true);
    m_categoriesManager->openSyncDb(QString(), true, false);
    m_knowDbList->open(QString());
    m_images->open(QString(), true);
}

void ZADEStoragesFactory::setOnline(bool online)
{
    // Remembered so that createKnowDbStorages can give the state to stacks made later. The
    // buffer's managers are not told.
    m_online = online;
    setManagerOnline(m_documentsManager, online);
    setManagerOnline(m_categoriesManager, online);
    setManagerOnline(m_filesManager, online);
    for (const KnowledgeStack &stack : qAsConst(m_knowledgeStacks)) {
        setManagerOnline(stack.documentsManager, online);
        setManagerOnline(stack.categoriesManager, online);
        setManagerOnline(stack.filesManager, online);
    }
}

void ZADEStoragesFactory::stopSync()
{
    // The runs test this flag between their stages, while the requests below go to the managers
    // that a stage is working with. Each run resets the flag at its start, so an earlier stop does
    // not linger in it.
    m_syncStopRequested = true;
    requestStop(m_documentsManager);
    requestStop(m_categoriesManager);
    requestStop(m_filesManager);
    for (const KnowledgeStack &stack : qAsConst(m_knowledgeStacks)) {
        requestStop(stack.documentsManager);
        requestStop(stack.categoriesManager);
        requestStop(stack.filesManager);
    }
}

// The text goes in unescaped, so it must be free of markup; the callers pass fixed words and a
// number.
QString ZADEStoragesFactory::heading(const QString &text)
{
    return QStringLiteral("<h1>") + text + QStringLiteral("</h1><br/>");
}

QString ZADEStoragesFactory::failureLine(const QString &error)
{
    // The text may carry what the service answered: it is shown, not interpreted.
    return QStringLiteral("<h2>") + error.toHtmlEscaped() + QStringLiteral("</h2>");
}

void ZADEStoragesFactory::syncAll()
{
    // Declared before the synchronizers, so it is destroyed after them: runEnded may delete or
    // re-point managers, and by then no synchronizer of this run holds one.
    RunScope run(this);
    m_syncStopRequested = false;
    emit clearSyncLog();

    emit writeToSyncLog(heading(QStringLiteral("Categories")));
    ObjectsSynchronizer<BaseCategoryDescr> categories(m_categoriesManager);
    // A failed stage is logged and ends the run, so documents are not tried after failed
    // categories, nor files after failed documents.
    if (!categories.sync()) {
        emit writeToSyncLog(failureLine(categories.lastError()));
        return;
    }
    if (m_syncStopRequested)
        return;

    emit writeToSyncLog(heading(QStringLiteral("Stories")));
    ObjectsSynchronizer<BaseDocumentDescr> documents(m_documentsManager);
    if (!documents.sync()) {
        emit writeToSyncLog(failureLine(documents.lastError()));
        return;
    }
    if (m_syncStopRequested)
        return;

    emit writeToSyncLog(heading(QStringLiteral("Files")));
    ObjectsSynchronizer<BaseFileDescr> files(m_filesManager);
    if (!files.sync())
        emit writeToSyncLog(failureLine(files.lastError()));
}

void ZADEStoragesFactory::syncKnowledgeDatabase(qint64 id)
{
    // An id without an open stack is ignored rather than built here, and a stack waiting for
    // removal gets no new run.
    if (!m_knowledgeDatabaseIds.contains(id) || m_removalsPending.contains(id))
        return;
    RunScope run(this);
    m_syncStopRequested = false;
    // Removal of this stack waits for the end of the run, so the pointers hold throughout.
    const KnowledgeStack stack = m_knowledgeStacks.value(id);
    const QString name = QStringLiteral("Knowledge database ") + QString::number(id);

    emit writeToSyncLog(heading(name + QStringLiteral(" Categories")));
    ObjectsSynchronizer<BaseCategoryDescr> categories(stack.categoriesManager);
    // Unlike in syncAll, a failure here is only logged and the documents are still tried; a stop
    // or a pending removal is what ends the run between the two stages.
    if (!categories.sync())
        emit writeToSyncLog(failureLine(categories.lastError()));
    if (m_syncStopRequested || m_removalsPending.contains(id))
        return;

    emit writeToSyncLog(heading(name + QStringLiteral(" Documents")));
    ObjectsSynchronizer<BaseDocumentDescr> documents(stack.documentsManager);
    if (!documents.sync())
        emit writeToSyncLog(failureLine(documents.lastError()));
}

// Actions run in the order they were added. The caller must be inside a run, since the queue is
// emptied only when one ends.
void ZADEStoragesFactory::deferUntilRunEnds(std::function<void()> action)
{
    m_deferred.append(std::move(action));
}

void ZADEStoragesFactory::runEnded()
{
    // A nested run only lowers the depth: from 2 to 1 nothing more happens, and from 1 to 0 the
    // postponed work starts.
    if (--m_runDepth > 0)
        return;
    // The queue is emptied before the actions run, so an action that starts and ends a run of its
    // own does not repeat them, and one that adds to the queue does not alter the list being
    // walked.
    const QList<std::function<void()>> actions = std::move(m_deferred);
    m_deferred.clear();
    for (const std::function<void()> &action : actions)
        action();
    // The depth is 0 now, so the postponed change of paths goes through. It follows the queued
    // removals, so they still find the stacks they were meant for.
    if (m_pathsUpdatePending)
        updateStoragesPaths();
}
