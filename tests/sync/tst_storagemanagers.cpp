#include "managersfixture.h"
#include "storagesset.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Local changes through the managers and their sync records, the record store's life, the
// relayed signals and the operations the managers pass on.
class TestStorageManagers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addThroughManagerKeepsRecord();
    void changesMarkTheRecord_data();
    void changesMarkTheRecord();
    void changeWithoutRecordIsStoredButFails();
    void deleteObject_data();
    void deleteObject();
    void deleteWithoutRecordStillDeletes();
    void deleteUpdatesOnlyTheDeletedObjectsRecord();
    void localFailureIsReportedAndLogged_data();
    void localFailureIsReportedAndLogged();
    void successfulReadsClearLastError();

    void recordOperationsCopyTheStoresError();
    void openSyncDbChoosesTheStore_data();
    void openSyncDbChoosesTheStore();
    void openSyncDbWhileBusyWaitsForTheRun();
    void goingOfflineRequestsStop();

    void localSignalsAreRelayed();
    void syncLogSignals();
    void objectTypesFollowTheTypesConfig();
    void filesManagerPassesFileOperationsOn();
    void backupOperationsPassOnWithoutTouchingRecords();
    void storagesSetHoldsItsPointers();

private:
    std::unique_ptr<ManagersFixture> f;
};

void TestStorageManagers::init()
{
    f.reset(new ManagersFixture);
    QVERIFY(f->isReady());
}

void TestStorageManagers::cleanup()
{
    f.reset();
}

void TestStorageManagers::addThroughManagerKeepsRecord()
{
    BaseDocumentDescr descr;
    descr.title = QStringLiteral("Letter");
    QVERIFY(f->documents.addObject(descr));
    QVERIFY(descr.id != -1);

    const SyncObject record = f->documentRecord(descr.id);
    QCOMPARE(record.localId, descr.id);
    QCOMPARE(record.serverId, qint64(-1));
    QVERIFY(record.isNewLocal);
    QCOMPARE(record.localCounter, descr.counter);
    QVERIFY(sameInstant(record.localModified, descr.modifiedAt));
    QVERIFY(!record.isModifiedLocalDescr && !record.isModifiedLocalData);

    BaseDocumentDescr direct;
    QVERIFY(f->documentsSql.addObject(direct));
    bool known = true;
    QVERIFY(f->documents.hasSyncObjectByLocalId(direct.id, known));
    QVERIFY(!known);
}

void TestStorageManagers::changesMarkTheRecord_data()
{
    QTest::addColumn<bool>("data");
    QTest::newRow("descriptor") << false;
    QTest::newRow("data") << true;
}

void TestStorageManagers::changesMarkTheRecord()
{
    QFETCH(bool, data);
    BaseDocumentDescr descr = f->addLocalDocument(QStringLiteral("Letter"), "one");
    SyncObject record = f->documentRecord(descr.id);
    record.isModifiedLocalData = record.isModifiedLocalDescr = false;
    QVERIFY(f->documents.updateSyncObjectByLocalId(record));

    if (data) {
        RawData content("two");
        QVERIFY(f->documents.setObjectData(descr, &content));
    } else {
        descr.title = QStringLiteral("Letter 2");
        QVERIFY(f->documents.setObjectDescr(descr));
    }
    record = f->documentRecord(descr.id);
    QCOMPARE(record.isModifiedLocalData, data);
    QCOMPARE(record.isModifiedLocalDescr, !data);
    QCOMPARE(record.localCounter, f->localDocument(descr.id).counter);
    QVERIFY(sameInstant(record.localModified, descr.modifiedAt));
}

void TestStorageManagers::changeWithoutRecordIsStoredButFails()
{
    BaseDocumentDescr descr;
    QVERIFY(f->documentsSql.addObject(descr));
    descr.title = QStringLiteral("Renamed");
    QVERIFY(!f->documents.setObjectDescr(descr));
    QCOMPARE(f->localDocument(descr.id).title, QStringLiteral("Renamed"));

    RawData content("kept");
    QVERIFY(!f->documents.setObjectData(descr, &content));
    QCOMPARE(f->localContent(descr.id), QByteArray("kept"));
}

void TestStorageManagers::deleteObject_data()
{
    QTest::addColumn<bool>("dropRecord");
    QTest::newRow("record marked deleted") << false;
    QTest::newRow("record dropped") << true;
}

void TestStorageManagers::deleteObject()
{
    QFETCH(bool, dropRecord);
    f->documents.openSyncDb(f->syncPath(QStringLiteral("Documents")), true, dropRecord);
    const BaseDocumentDescr descr = f->addLocalDocument(QStringLiteral("Old"), "x");
    QVERIFY(f->documents.deleteObject(descr.id));

    bool exists = true;
    QVERIFY(f->documentsSql.hasObject(descr.id, exists));
    QVERIFY(!exists);
    bool known = false;
    QVERIFY(f->documents.hasSyncObjectByLocalId(descr.id, known));
    QCOMPARE(known, !dropRecord);
    if (!dropRecord)
        QVERIFY(f->documentRecord(descr.id).isDeletedLocal);
}

void TestStorageManagers::deleteWithoutRecordStillDeletes()
{
    BaseDocumentDescr descr;
    QVERIFY(f->documentsSql.addObject(descr));
    QVERIFY(!f->documents.deleteObject(descr.id));
    QCOMPARE(f->documents.lastError(), QStringLiteral("sync no note"));
    bool exists = true;
    QVERIFY(f->documentsSql.hasObject(descr.id, exists));
    QVERIFY(!exists);
}

void TestStorageManagers::deleteUpdatesOnlyTheDeletedObjectsRecord()
{
    const BaseDocumentDescr parent = f->addLocalDocument(QStringLiteral("Parent"), "p");
    BaseDocumentDescr child;
    child.parentId = parent.id;
    QVERIFY(f->documents.addObject(child));

    QVERIFY(f->documents.deleteObject(parent.id));   // the storage takes the child with it
    QVERIFY(f->documentRecord(parent.id).isDeletedLocal);
    const SyncObject childRecord = f->documentRecord(child.id);
    QCOMPARE(childRecord.localId, child.id);
    QVERIFY(!childRecord.isDeletedLocal);
}

void TestStorageManagers::localFailureIsReportedAndLogged_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("add") << int(FaultyDocumentsStorage::AddObject)
                         << "can't add new local object Letter: ";
    QTest::newRow("delete") << int(FaultyDocumentsStorage::DeleteObject)
                            << "can't delete local object %1: ";
    QTest::newRow("descriptor write") << int(FaultyDocumentsStorage::SetObjectDescr)
                                      << "can't set local descr for object Letter: ";
    QTest::newRow("data write") << int(FaultyDocumentsStorage::SetObjectData)
                                << "can't set local data for object %1: ";
    QTest::newRow("descriptor read") << int(FaultyDocumentsStorage::GetObjectDescr)
                                     << "can't get local descr for object %1: ";
    QTest::newRow("data read") << int(FaultyDocumentsStorage::GetObjectData)
                               << "can't get local data for object %1: ";
    QTest::newRow("presence") << int(FaultyDocumentsStorage::HasObject)
                              << "can't check object %1 presence: ";
}

void TestStorageManagers::localFailureIsReportedAndLogged()
{
    QFETCH(int, operation);
    QFETCH(QString, prefix);
    BaseDocumentDescr descr = f->addLocalDocument(QStringLiteral("Letter"), "x");
    const SyncObject recordBefore = f->documentRecord(descr.id);
    f->documentsLocal.faults().failOn(operation, QStringLiteral("disk says no"));

    bool ok = true;
    bool exists = false;
    RawData data("y");
    switch (operation) {
    case FaultyDocumentsStorage::AddObject:
        descr = BaseDocumentDescr();
        descr.title = QStringLiteral("Letter");
        ok = f->documents.addObject(descr);
        break;
    case FaultyDocumentsStorage::DeleteObject:
        ok = f->documents.deleteObject(descr.id);
        break;
    case FaultyDocumentsStorage::SetObjectDescr:
        ok = f->documents.setObjectDescr(descr);
        break;
    case FaultyDocumentsStorage::SetObjectData:
        ok = f->documents.setObjectData(descr, &data);
        break;
    case FaultyDocumentsStorage::GetObjectDescr:
        ok = f->documents.getObjectDescr(descr);
        break;
    case FaultyDocumentsStorage::GetObjectData:
        ok = f->documents.getObjectData(descr, &data);
        break;
    case FaultyDocumentsStorage::HasObject:
        ok = f->documents.hasObject(descr.id, exists);
        break;
    }
    QVERIFY(!ok);
    const QString expected = QString(prefix).replace(QLatin1String("%1"), QString::number(descr.id))
        + QStringLiteral("disk says no");
    QCOMPARE(f->documents.lastError(), expected);
    QCOMPARE(f->documents.syncLog().size(), 1);
    const SyncLogRecord &entry = f->documents.syncLog().first();
    QCOMPARE(entry.type, int(SyncLogRecord::LOCAL_ERROR));
    QCOMPARE(entry.message, expected);
    QCOMPARE(entry.localId, descr.id);
    QCOMPARE(entry.serverId, qint64(-1));

    // Nothing reached the record.
    const SyncObject recordAfter = f->documentRecord(recordBefore.localId);
    QCOMPARE(recordAfter.localCounter, recordBefore.localCounter);
    QCOMPARE(recordAfter.isDeletedLocal, false);
    QCOMPARE(recordAfter.isModifiedLocalDescr, recordBefore.isModifiedLocalDescr);
}

void TestStorageManagers::successfulReadsClearLastError()
{
    BaseDocumentDescr descr = f->addLocalDocument(QStringLiteral("Letter"), "x");
    BaseDocumentDescr missing;
    missing.id = 999;
    QVERIFY(!f->documents.getObjectDescr(missing));
    QVERIFY(!f->documents.lastError().isEmpty());
    bool exists = false;
    QVERIFY(f->documents.hasObject(descr.id, exists));
    QVERIFY(exists);
    QVERIFY(!f->documents.lastError().isEmpty());   // a presence test leaves the text alone
    QVERIFY(f->documents.getObjectDescr(descr));
    QVERIFY(f->documents.lastError().isEmpty());
}

void TestStorageManagers::recordOperationsCopyTheStoresError()
{
    ManagersTypesConfig types;
    SqlDocumentsStorage local(&types);
    MemoryServerStorage<BaseDocumentDescr> server;
    DiskDocumentsStorageManager manager(&local, &server, &types, nullptr);
    QVERIFY(manager.syncStore()->inherits("SqlStorageManager"));

    QList<SyncObject> list;
    QVERIFY(!manager.listSyncObjects(list));
    QCOMPARE(manager.lastError(), QStringLiteral("database not initialized"));

    QTemporaryDir dir;
    manager.openSyncDb(dir.path(), true, false);
    QVERIFY(manager.listSyncObjects(list));
    QVERIFY(manager.lastError().isEmpty());
    SyncObject none;
    QVERIFY(!manager.addSyncObject(none));
    QCOMPARE(manager.lastError(), QStringLiteral("can't add null sync object"));
    QVERIFY(manager.syncLog().isEmpty());   // the store's own failures are not logged
}

void TestStorageManagers::openSyncDbChoosesTheStore_data()
{
    QTest::addColumn<bool>("useSql");
    QTest::addColumn<QString>("trace");
    QTest::newRow("sqlite table") << true << "sync.sqlite";
    QTest::newRow("record files") << false << "SyncDb/7_.object";
}

void TestStorageManagers::openSyncDbChoosesTheStore()
{
    QFETCH(bool, useSql);
    QFETCH(QString, trace);
    QTemporaryDir dir;
    f->categories.openSyncDb(dir.path(), useSql, true);
    QCOMPARE(f->categories.syncStore()->inherits("SqlStorageManager"), useSql);
    QCOMPARE(f->categories.syncDbPath(), dir.path());
    QVERIFY(f->categories.dropRecordOnDelete());

    SyncObject record;
    record.localId = 7;
    QVERIFY(f->categories.addSyncObject(record));
    QVERIFY(QFileInfo::exists(dir.filePath(trace)));

    // Reopening reads the same records again.
    f->categories.reopen();
    SyncObject again;
    again.localId = 7;
    QVERIFY(f->categories.getSyncObjectByLocalId(again));
}

void TestStorageManagers::openSyncDbWhileBusyWaitsForTheRun()
{
    ISyncObjectsStore *before = f->categories.syncStore();
    const QString oldPath = f->categories.syncDbPath();
    QTemporaryDir dir;
    const QString newPath = dir.filePath(QStringLiteral("later"));
    f->categories.setStopRequested(false);
    f->categories.setBusy(true);

    f->categories.openSyncDb(newPath, false, true);
    QCOMPARE(f->categories.syncStore(), before);
    QVERIFY(f->categories.isStopRequested());
    QVERIFY(f->categories.isReopenPending());
    QVERIFY(!QFileInfo::exists(newPath));
    f->categories.reopen();   // still busy: only the request is renewed
    QCOMPARE(f->categories.syncStore(), before);

    f->categories.setBusy(false);
    f->categories.reopen();
    QVERIFY(!f->categories.isReopenPending());
    QVERIFY(f->categories.syncStore()->inherits("NoSqlStorageManager"));
    QVERIFY(QFileInfo(newPath + QStringLiteral("/SyncDb")).isDir());
    QVERIFY(!f->categories.dropRecordOnDelete());   // the flag of the deferred call is not kept
    QVERIFY(oldPath != newPath);
}

void TestStorageManagers::goingOfflineRequestsStop()
{
    DiskCategoriesStorageManager fresh(&f->categoriesSql, &f->categoriesServer, &f->types);
    QVERIFY(fresh.isStopRequested());
    QVERIFY(!fresh.isOnline());
    QVERIFY(!fresh.isBusy() && !fresh.isReopenPending() && !fresh.hasConflicts());

    f->categories.setStopRequested(false);
    f->categories.setOnline(true);
    QVERIFY(!f->categories.isStopRequested());
    f->categories.setOnline(false);
    QVERIFY(f->categories.isStopRequested());

    SyncObject record = f->pairedCategory(QStringLiteral("Work"));
    QVERIFY(!f->categories.downloadObject(record));
    QCOMPARE(f->categories.lastError(), QStringLiteral("offline"));
    QVERIFY(f->categories.syncLog().isEmpty());
    QVERIFY(!f->categories.reserveLocalId(record));
    QCOMPARE(f->categories.lastError(), QStringLiteral("offline"));
}

void TestStorageManagers::localSignalsAreRelayed()
{
    QSignalSpy created(&f->documents, &IDocumentsStorageManager::objectCreated);
    QSignalSpy descrChanged(&f->documents, &IDocumentsStorageManager::objectDescrChanged);
    QSignalSpy dataChanged(&f->documents, &IDocumentsStorageManager::objectDataChanged);
    QSignalSpy deleted(&f->documents, &IDocumentsStorageManager::objectDeleted);

    // Changes made behind the manager's back are heard on it too.
    BaseDocumentDescr descr;
    QVERIFY(f->documentsSql.addObject(descr));
    descr.title = QStringLiteral("New title");
    QVERIFY(f->documentsSql.setObjectDescr(descr));
    RawData data("x");
    QVERIFY(f->documentsSql.setObjectData(descr, &data));
    QVERIFY(f->documentsSql.deleteObject(descr.id));

    QCOMPARE(created.size(), 1);
    QCOMPARE(created.first().first().value<BaseDocumentDescr>().id, descr.id);
    QCOMPARE(descrChanged.size(), 2);
    QCOMPARE(dataChanged.size(), 1);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().first().toLongLong(), descr.id);

    QSignalSpy fileCreated(&f->files, &IFilesStorageManager::objectCreated);
    QSignalSpy categoryCreated(&f->categories, &ICategoriesStorageManager::objectCreated);
    BaseFileDescr file;
    file.title = QStringLiteral("notes.txt");
    QVERIFY(f->filesSql.addObject(file));
    BaseCategoryDescr category;
    category.title = QStringLiteral("Work");
    QVERIFY(f->categoriesSql.addObject(category));
    QCOMPARE(fileCreated.size(), 1);
    QCOMPARE(categoryCreated.size(), 1);
}

void TestStorageManagers::syncLogSignals()
{
    QSignalSpy cleared(&f->files, &IFilesStorageManager::clearSyncLogSignal);
    QSignalSpy written(&f->files, &IFilesStorageManager::writeToSyncLogSignal);
    QSignalSpy status(&f->files, &IFilesStorageManager::updateSyncStatusSignal);
    f->files.writeToSyncLog(QStringLiteral("<font color=#0000dd>files</font>\n"));
    f->files.updateSyncStatus(QStringLiteral("sync object 1 of 3"));
    f->files.clearSyncLog();
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().first().toString(), QStringLiteral("<font color=#0000dd>files</font>\n"));
    QCOMPARE(status.first().first().toString(), QStringLiteral("sync object 1 of 3"));
    QCOMPARE(cleared.size(), 1);
}

void TestStorageManagers::objectTypesFollowTheTypesConfig()
{
    QCOMPARE(f->documents.objectTypes(), f->types.documentTypes());
    QCOMPARE(f->categories.objectTypes(), f->types.categoryTypes());
    QCOMPARE(f->files.objectTypes(), f->types.fileTypes());
}

void TestStorageManagers::filesManagerPassesFileOperationsOn()
{
    BaseFileDescr file;
    file.title = QStringLiteral("scan.pdf");
    file.documentId = 5;
    QVERIFY(f->files.addObject(file));
    QCOMPARE(f->files.getFilePath(file), f->filesSql.getFilePath(file));
    QVERIFY(!f->files.getFilePath(file).isEmpty());

    QList<BaseFileDescr> attached;
    QVERIFY(f->files.getFilesOfDocument(5, attached));
    QCOMPARE(attached.size(), 1);
    QCOMPARE(attached.first().id, file.id);
    QVERIFY(f->files.getFilesOfDocument(6, attached));
    QVERIFY(attached.isEmpty());
}

void TestStorageManagers::backupOperationsPassOnWithoutTouchingRecords()
{
    const BaseDocumentDescr descr = f->addLocalDocument(QStringLiteral("Letter"), "first");
    const SyncObject recordBefore = f->documentRecord(descr.id);

    DocumentBackup backup;
    backup.title = QStringLiteral("by hand");
    QVERIFY(f->documents.makeBackup(backup, descr, BackupData("first")));
    QCOMPARE(backup.id.size(), 40);
    QList<DocumentBackup> list;
    QVERIFY(f->documents.getBackups(descr.id, list));
    QCOMPARE(list.size(), 1);
    BackupData data;
    QVERIFY(f->documents.getBackupData(descr.id, backup.id, data));
    QCOMPARE(data.data, QByteArray("first"));
    BaseDocumentDescr saved;
    saved.id = descr.id;
    QVERIFY(f->documents.getBackupDescr(saved, backup.id));
    QCOMPARE(saved.title, descr.title);
    QVERIFY(f->documents.removeBackup(descr.id, backup.id));
    QVERIFY(f->documents.getBackups(descr.id, list));
    QVERIFY(list.isEmpty());

    f->documentsLocal.faults().failOn(FaultyDocumentsStorage::MakeBackup, QStringLiteral("full"));
    QVERIFY(!f->documents.makeBackup(backup, descr, BackupData("first")));
    QCOMPARE(f->documents.lastError(), QStringLiteral("full"));

    const SyncObject recordAfter = f->documentRecord(descr.id);
    QCOMPARE(recordAfter.localCounter, recordBefore.localCounter);
    QCOMPARE(recordAfter.isModifiedLocalData, recordBefore.isModifiedLocalData);
    QVERIFY(f->documents.syncLog().isEmpty());
}

void TestStorageManagers::storagesSetHoldsItsPointers()
{
    const StoragesSet empty;
    QVERIFY(!empty.documentsManager && !empty.categoriesManager && !empty.filesManager
            && !empty.imagesDatabase && !empty.typesConfig);
    const StoragesSet set(&f->documents, &f->categories, &f->files, nullptr, &f->types);
    QCOMPARE(set.documentsManager, &f->documents);
    QCOMPARE(set.categoriesManager, &f->categories);
    QCOMPARE(set.filesManager, &f->files);
    QCOMPARE(set.typesConfig, &f->types);
    QCOMPARE(set.documentsManager->categoriesManager(), &f->categories);
    QCOMPARE(set.filesManager->documentsManager(), &f->documents);
}

LUMENHALL_TEST_MAIN(TestStorageManagers)
#include "tst_storagemanagers.moc"
