/*
 * Checks what a download, an id mapping and a whole synchronisation leave on both sides when
 * requests really go through Qt's network classes. Objects are planted in the fake XML service,
 * the managers are called, and the results are read from the SQL storages or the service's fields.
 * The documents manager is given the categories manager, and through it a document's category ids
 * are translated and missing counterparts reserved. The service must be running before the
 * storages and managers are used, and it is taken down after them.
 */
#include "basecategoriesserverstorage.h"
#include "basedocumentsserverstorage.h"
#include "diskcategoriesstoragemanager.h"
#include "diskdocumentsstoragemanager.h"
#include "objectssynchronizer.h"
#include "onlineservice.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "zadeauth.h"

#include <QApplication>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The documents and categories managers over the real server storages, talking to the fake
// service on 127.0.0.1 as a signed-in user: downloads with id mapping and backups, a server
// placeholder, and a service that stops answering.
class TestManagersOnline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void documentComesDownWithItsCategory();
    void localOnlyCategoryGetsPlaceholderOnTheService();
    void runInsideTheEventLoopKeepsNoReplies();

private:
    struct Set
    {
        // The managers already hold pointers to the storages when this body runs, but nothing is
        // open yet. Storages are opened first, then the sync databases in the same folders, and
        // the managers go online last.
        explicit Set(const QString &folder)
        {
            documentsLocal.open(folder + QStringLiteral("/Documents"));
            categoriesLocal.open(folder + QStringLiteral("/Categories"));
            categories.openSyncDb(folder + QStringLiteral("/Categories"), true, false);
            documents.openSyncDb(folder + QStringLiteral("/Documents"), true, false);
            categories.setOnline(true);
            documents.setOnline(true);
        }

        // The order of these members matters. C++ builds them from top to bottom and destroys them
        // in reverse, so types outlives the storages that point to it, the storages outlive the
        // managers, and categories outlives documents, which uses it.
        TestTypesConfig types;
        SqlDocumentsStorage documentsLocal{&types};
        SqlCategoriesStorage categoriesLocal{&types};
        BaseDocumentsServerStorage documentsServer{&types};
        BaseCategoriesServerStorage categoriesServer{&types};
        DiskCategoriesStorageManager categories{&categoriesLocal, &categoriesServer, &types};
        DiskDocumentsStorageManager documents{&documentsLocal, &documentsServer, &types, &categories};
    };

    // Declared in the order of creation, so that even without cleanup() the managers would go
    // first and the service last.
    std::unique_ptr<OnlineService> m_service;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Set> m_set;
};

void TestManagersOnline::init()
{
    m_service.reset(new OnlineService);
    QVERIFY(m_service->isReady());
    m_dir.reset(new QTemporaryDir);
    m_set.reset(new Set(m_dir->path()));
    QVERIFY(m_set->documentsLocal.isOpen() && m_set->categoriesLocal.isOpen());
}

void TestManagersOnline::cleanup()
{
    // The managers and databases have to be closed before QTemporaryDir deletes their folder,
    // since some platforms refuse to delete open files.
    m_set.reset();
    m_dir.reset();
    m_service.reset();
}

void TestManagersOnline::documentComesDownWithItsCategory()
{
    FakeXmlService &xml = m_service->xml;
    // The category comes first because the document's categories-ids field needs the id returned
    // here.
    const qint64 categoryId = xml.add(FakeXmlService::Categories, {{"title", "Travel"}});
    const qint64 documentId =
        xml.add(FakeXmlService::Documents, {{"title", "Trip"}, {"types", "1"},
                                            {"categories-ids", QString::number(categoryId)},
                                            {"unsorted", "0"}});
    xml.setContent(documentId, "day one");

    // As the first phase of a run leaves them: both known by their server ids only.
    SyncObject categoryRecord;
    // The record has no local id, so downloading the document cannot map its category without
    // reserving one.
    categoryRecord.serverId = categoryId;
    QVERIFY(m_set->categories.addSyncObject(categoryRecord));
    SyncObject record;
    record.serverId = documentId;
    record.isNewServer = true;
    QVERIFY(m_set->documents.addSyncObject(record));

    QVERIFY2(m_set->documents.downloadObject(record), qPrintable(m_set->documents.lastError()));

    BaseDocumentDescr local;
    local.id = record.localId;
    QVERIFY(m_set->documentsLocal.getObjectDescr(local));
    QCOMPARE(local.title, QStringLiteral("Trip"));
    QCOMPARE(local.type, qint64(1));
    RawData content;
    QVERIFY(m_set->documentsLocal.getObjectData(local, &content));
    QCOMPARE(content.data, QByteArray("day one"));

    // The category was reserved locally on the way, and the document points at it.
    QVERIFY(m_set->categories.getSyncObjectByServerId(categoryRecord));
    QVERIFY(categoryRecord.localId != -1);
    // Just a local id was reserved; the category's own title still has to be downloaded, and the
    // flag keeps that pending.
    QVERIFY(categoryRecord.isModifiedServer);
    QCOMPARE(local.categories, QList<qint64>{categoryRecord.localId});
    QList<DocumentBackup> backups;
    // The first download filled an object that had no earlier content of its own, so no backup may
    // appear.
    QVERIFY(m_set->documentsLocal.getBackups(local.id, backups));
    QVERIFY(backups.isEmpty());

    // A change on the service replaces the document, which is backed up first.
    const auto documents = FakeXmlService::Documents;
    xml.setField(documents, documentId, QStringLiteral("title"), QStringLiteral("Trip 2"));
    // The new counter is what record.serverCounter must hold once the second download is complete.
    xml.setField(documents, documentId, QStringLiteral("counter"), QStringLiteral("2"));
    xml.setContent(documentId, "day two");
    QVERIFY(m_set->documents.getSyncObjectByServerId(record));
    record.isModifiedServer = true;
    QVERIFY(m_set->documents.updateSyncObjectByServerId(record));
    QVERIFY2(m_set->documents.downloadObject(record), qPrintable(m_set->documents.lastError()));
    QVERIFY(m_set->documentsLocal.getObjectData(local, &content));
    QCOMPARE(content.data, QByteArray("day two"));
    QVERIFY(m_set->documentsLocal.getBackups(local.id, backups));
    QCOMPARE(backups.size(), 1);
    BackupData saved;
    // The backup holds "day one", which proves it was taken before the new content was written.
    QVERIFY(m_set->documentsLocal.getBackupData(local.id, backups.first().id, saved));
    QCOMPARE(saved.data, QByteArray("day one"));
    QCOMPARE(record.serverCounter, quint64(2));

    // A service that refuses the user leaves the document and its record alone.
    xml.setField(FakeXmlService::Documents, documentId, QStringLiteral("counter"), QStringLiteral("3"));
    // Turns away each request from here on, so the download stops at its first step, reading the
    // descriptor.
    xml.setAuthorizer([](const FakeHttpRequest &) { return false; });
    record.isModifiedServer = true;
    QVERIFY(m_set->documents.updateSyncObjectByServerId(record));
    const SyncObject before = record;
    QVERIFY(!m_set->documents.downloadObject(record));
    QVERIFY2(m_set->documents.lastError().startsWith(
                 QStringLiteral("can't get server descr for object %1: connection error: ")
                     .arg(documentId)),
             qPrintable(m_set->documents.lastError()));
    QCOMPARE(m_set->documents.syncLog().last().type, int(SyncLogRecord::SERVER_ERROR));
    QVERIFY(m_set->documentsLocal.getObjectData(local, &content));
    QCOMPARE(content.data, QByteArray("day two"));
    SyncObject stored;
    stored.serverId = documentId;
    QVERIFY(m_set->documents.getSyncObjectByServerId(stored));
    // The service is at 3 by now, but the record must stay at 2: taking over the new counter
    // without the content would hide the missed change.
    QCOMPARE(stored.serverCounter, before.serverCounter);
    QVERIFY(stored.isModifiedServer);
}

void TestManagersOnline::localOnlyCategoryGetsPlaceholderOnTheService()
{
    BaseCategoryDescr category;
    category.title = QStringLiteral("Recipes");
    QVERIFY(m_set->categories.addObject(category));

    BaseDocumentDescr descr;
    // The descriptor is never stored; mapping its category list is enough to make the documents
    // manager ask the categories manager for a server id.
    descr.categories = {category.id};
    QVERIFY2(m_set->documents.descrToServerIds(descr), qPrintable(m_set->documents.lastError()));
    // The list was rewritten in place, so its first entry is now the server id of the placeholder.
    const qint64 serverId = descr.categories.first();
    QVERIFY(m_service->xml.contains(FakeXmlService::Categories, serverId));
    const FakeXmlService::Fields fields = m_service->xml.fields(FakeXmlService::Categories, serverId);
    QCOMPARE(fields.value(QStringLiteral("title")), QStringLiteral("[Untitled]"));
    QCOMPARE(fields.value(QStringLiteral("types")), QStringLiteral("-4"));

    SyncObject record;
    record.localId = category.id;
    QVERIFY(m_set->categories.getSyncObjectByLocalId(record));
    QCOMPARE(record.serverId, serverId);
    // The service has a placeholder but not "Recipes", so both local flags ask for an upload.
    // isNewLocal is off because a server copy exists, and creating another would duplicate it.
    QVERIFY(record.isModifiedLocalDescr && record.isModifiedLocalData);
    QVERIFY(!record.isNewLocal);
}

// The window runs a synchronisation from a slot, inside the event loop. Every reply of the
// run is gone by its end: none waits there for the run to return to the event loop (with
// 10,000 documents they were 20,000, and each turn of the loop in the run walked them all).
void TestManagersOnline::runInsideTheEventLoopKeepsNoReplies()
{
    // Twelve documents exist on the service alone and twelve locally alone, so a complete run must
    // leave 24 on each side.
    constexpr int count = 12;
    for (int i = 0; i < count; ++i) {
        const qint64 id = m_service->xml.add(
            FakeXmlService::Documents, {{"title", QStringLiteral("Remote %1").arg(i)}, {"types", "1"}});
        m_service->xml.setContent(id, "remote");
        BaseDocumentDescr local;
        local.title = QStringLiteral("Local %1").arg(i);
        local.type = 1;
        QVERIFY(m_set->documents.addObject(local));
    }
    // Replies are children of the access manager that made them, so counting its QNetworkReply
    // children finds those not yet destroyed.
    QNetworkAccessManager *network = ZADEAuth::instance().networkAccessManager();
    bool ran = false;
    // Starts at -1 so that a run that never took place cannot pass for one that left no replies.
    int repliesLeft = -1;
    QEventLoop loop;
    // The timer fires once loop.exec() is running, which puts sync() inside a slot. The captured
    // locals stay valid because exec() does not return before quit().
    QTimer::singleShot(0, &loop, [&] {
        ObjectsSynchronizer<BaseDocumentDescr> synchronizer(&m_set->documents);
        ran = synchronizer.sync();
        // Counted before the slot returns. Afterwards the event loop could carry out pending
        // deleteLater() calls, and replies that had piled up during the run would no longer be
        // seen.
        repliesLeft = network->findChildren<QNetworkReply *>().size();
        loop.quit();
    });
    loop.exec();
    QVERIFY(ran);
    QCOMPARE(m_service->xml.size(FakeXmlService::Documents), 2 * count);
    QList<BaseDocumentDescr> local;
    QVERIFY(m_set->documentsLocal.getObjects(local));
    QCOMPARE(local.size(), 2 * count);
    QCOMPARE(repliesLeft, 0);
}

LUMENHALL_TEST_MAIN(TestManagersOnline)
#include "tst_managersonline.moc"
