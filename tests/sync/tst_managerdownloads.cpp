/*
 * Checks how the categories and files managers move objects and ids between a server held in
 * memory and local SQL storages, in success and with a fault planted at a chosen step. QtTest
 * calls init() before a test function or data row, so a run starts with its own ManagersFixture.
 * The download tests put an object on the server, keep a sync record that ties its ids together,
 * and call downloadObject. Results are then read from the SQL storage, the stored record and the
 * sync log, not just from the return value. Faults are armed after the setup, so the setup itself
 * never trips over them.
 */
#include "managersfixture.h"
#include "readonlypath.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

using CategoriesServer = MemoryServerStorage<BaseCategoryDescr>;
using FaultyCategories = FaultyLocalStorage<ICategoriesStorage>;

// Names the step of a download that is to fail. failedStepLeavesCategoryAsItWas turns a value into
// a refused storage call, an unknown parent or a read-only records folder. PlaceholderRecord and
// RecordWrite both use the folder and differ in whether a local object exists at the start.
enum Fault {
    ServerDescr,
    LocalAdd,
    PlaceholderRecord,
    ParentMapping,
    ServerData,
    LocalDescrWrite,
    LocalDataWrite,
    RecordWrite,
};

} // namespace

// addColumn and QFETCH need the enum as a Qt meta type, and the macro specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

// The download shared by categories and files, its failures step by step, the reservation of
// ids by placeholders, and the mapping of a category's parent and a file's parent and document.
class TestManagerDownloads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void downloadReplacesLocalCategory();
    void downloadOfNewServerCategoryCreatesIt();
    void failedStepLeavesCategoryAsItWas_data();
    void failedStepLeavesCategoryAsItWas();
    void laterFailureKeepsTheNewLocalObject();
    void downloadOfFileWritesItsContent();
    void genericConflictIsLeftToTheUser();

    void reserveLocalId_data();
    void reserveLocalId();
    void reserveServerIdUnwrittenRecordRemovesPlaceholder();

    void topLevelCategoryMapsToItself();
    void categoryParentMapsBothWays();
    void fileReferences_data();
    void fileReferences();

private:
    // A category on the service only, its record made as the first phase of a run makes it
    // for an object whose local copy is to come.
    SyncObject serverOnlyCategory(const QString &title, qint64 parentServerId = -1);
    // Asks the SQL storage directly, so a fault armed on categoriesLocal cannot disturb the count.
    int localCategoryCount();

    // Armed faults, call counts and log entries live in the fixture, which is why checks such as
    // an empty log or zero calls hold without clearing anything first.
    std::unique_ptr<ManagersFixture> f;
};

void TestManagerDownloads::init()
{
    f.reset(new ManagersFixture);
    // A failed check here makes QtTest skip the test function, so the tests need not ask again
    // whether the fixture is ready.
    QVERIFY(f->isReady());
}

void TestManagerDownloads::cleanup()
{
    f.reset();
}

// Returns a record with a server id and no local id. Callers hand it to downloadObject or
// reserveLocalId, which fill in the local id.
SyncObject TestManagerDownloads::serverOnlyCategory(const QString &title, qint64 parentServerId)
{
    BaseCategoryDescr remote;
    remote.title = title;
    remote.parentId = parentServerId;
    SyncObject record;
    // put() gives out the server id, so the object has to reach the server before the record can
    // refer to it.
    record.serverId = f->categoriesServer.put(remote);
    record.isNewServer = true;
    f->categories.addSyncObject(record);
    return record;
}

int TestManagerDownloads::localCategoryCount()
{
    QList<qint64> ids;
    f->categoriesSql.getObjectsIds(ids);
    return ids.size();
}

void TestManagerDownloads::downloadReplacesLocalCategory()
{
    SyncObject record = f->pairedCategory(QStringLiteral("Home"));
    BaseCategoryDescr remote = f->categoriesServer.object(record.serverId);
    remote.title = QStringLiteral("House");
    remote.description = QStringLiteral("where I live");
    // Raised by hand so that the later comparison with serverCounter means something: a record
    // still holding the counter from before the change would not match.
    remote.counter += 1;
    f->categoriesServer.replace(remote);

    QVERIFY2(f->categories.downloadObject(record), qPrintable(f->categories.lastError()));
    BaseCategoryDescr local;
    // getObjectDescr finds the object by the id set in the descriptor and fills in the rest.
    local.id = record.localId;
    QVERIFY(f->categoriesSql.getObjectDescr(local));
    QCOMPARE(local.title, QStringLiteral("House"));
    QCOMPARE(local.description, QStringLiteral("where I live"));

    // A separate record is read back from the store, which shows that the new state was written
    // and not merely set on the record passed to downloadObject.
    SyncObject stored;
    stored.localId = record.localId;
    QVERIFY(f->categories.getSyncObjectByLocalId(stored));
    QCOMPARE(stored.localCounter, local.counter);
    QCOMPARE(stored.serverCounter, remote.counter);
    QVERIFY(!stored.isModifiedServer && !stored.isModifiedLocalDescr && !stored.isModifiedLocalData);
    QCOMPARE(f->categories.syncLog().last().type, int(SyncLogRecord::DOWNLOADED));
    QCOMPARE(f->categories.syncLog().last().title, QStringLiteral("House"));
}

void TestManagerDownloads::downloadOfNewServerCategoryCreatesIt()
{
    SyncObject record = serverOnlyCategory(QStringLiteral("Travel"));
    QVERIFY2(f->categories.downloadObject(record), qPrintable(f->categories.lastError()));
    // downloadObject updates the caller's record in place: the new local id appears in it and
    // isNewServer is cleared.
    QVERIFY(record.localId != -1);
    QVERIFY(!record.isNewServer);
    BaseCategoryDescr local;
    local.id = record.localId;
    QVERIFY(f->categoriesSql.getObjectDescr(local));
    QCOMPARE(local.title, QStringLiteral("Travel"));
    // serverOnlyCategory sets no type, so the finished local copy has 0. It must not keep the type
    // of a placeholder.
    QCOMPARE(local.type, qint64(0));
    QCOMPARE(localCategoryCount(), 1);
}

void TestManagerDownloads::failedStepLeavesCategoryAsItWas_data()
{
    // A row gives the failing step, whether the category starts without a local copy, the start of
    // the expected lastError() and the type of the last log entry.
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("newOnServer");
    QTest::addColumn<QString>("error");   // %1 server id; only the start for a failing store
    // The value -1 means that the log must stay empty, which is what the two rows with an
    // unwritable record expect.
    QTest::addColumn<int>("logType");

    const QString r = QStringLiteral("refused by the test");
    // The object is named by its server id because its title comes with the descriptor that could
    // not be read. The rows for later steps can say Renamed.
    QTest::newRow("server descriptor") << ServerDescr << false
                                       << "can't get server descr for object %1: " + r
                                       << int(SyncLogRecord::SERVER_ERROR);
    QTest::newRow("new local object") << LocalAdd << true << "can't add new local object: " + r
                                      << int(SyncLogRecord::LOCAL_ERROR);
    // The text after "internal error: " comes from the failed write and is left open, since the
    // test compares the beginning of the message.
    QTest::newRow("record of the new local object") << PlaceholderRecord << true
                                                    << "internal error: " << -1;
    QTest::newRow("parent mapping") << ParentMapping << false << "Can't sync parent category"
                                    << int(SyncLogRecord::SYNC_ERROR);
    QTest::newRow("server data") << ServerData << false
                                 << "can't get server data for object Renamed: " + r
                                 << int(SyncLogRecord::SERVER_ERROR);
    QTest::newRow("local descriptor write") << LocalDescrWrite << false
                                            << "can't set local descr for object Renamed: " + r
                                            << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("local data write") << LocalDataWrite << false
                                      << "can't set local data for object Renamed: " + r
                                      << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("record write") << RecordWrite << false << "internal error: " << -1;
}

// Takes a snapshot, plants one fault, expects downloadObject to return false, and compares the
// local object and the stored record with the snapshot. A new download step that can fail should
// get a Fault value, a row and a case here.
void TestManagerDownloads::failedStepLeavesCategoryAsItWas()
{
    QFETCH(Fault, fault);
    QFETCH(bool, newOnServer);
    QFETCH(QString, error);
    QFETCH(int, logType);

    // Both starts lead to a server title of Renamed. The paired one has a local object called
    // Home, so an overwrite that was not undone shows up in the title.
    SyncObject record = newOnServer ? serverOnlyCategory(QStringLiteral("Renamed"))
                                    : f->pairedCategory(QStringLiteral("Home"));
    if (!newOnServer) {
        BaseCategoryDescr remote = f->categoriesServer.object(record.serverId);
        remote.title = QStringLiteral("Renamed");
        remote.counter += 1;
        f->categoriesServer.replace(remote);
        // Stored before the download so that the record is already waiting for one. The check at
        // the end then proves that a failed attempt does not clear the flag.
        record.isModifiedServer = true;
        QVERIFY(f->categories.updateSyncObjectByServerId(record));
    }
    BaseCategoryDescr localBefore;
    localBefore.id = record.localId;
    if (!newOnServer)
        QVERIFY(f->categoriesSql.getObjectDescr(localBefore));
    // downloadObject can change the record it is given, so the comparison values are copied first.
    const SyncObject recordBefore = record;
    const int countBefore = localCategoryCount();
    // Declared outside the switch because the lock has to outlive its case and last through the
    // download.
    std::unique_ptr<ReadOnlyDatabaseFolder> lockedRecords;

    switch (fault) {
    case ServerDescr:
        f->categoriesServer.faults().failOn(CategoriesServer::GetObjectDescr);
        break;
    case LocalAdd:
        f->categoriesLocal.faults().failOn(FaultyCategories::AddObject);
        break;
    // The braces give remote its own scope; without them the later case labels would jump past its
    // initialisation, which C++ rejects.
    case ParentMapping: {
        BaseCategoryDescr remote = f->categoriesServer.object(record.serverId);
        remote.parentId = 777;   // a parent no record knows
        f->categoriesServer.replace(remote);
        break;
    }
    case ServerData:
        f->categoriesServer.faults().failOn(CategoriesServer::GetObjectData);
        break;
    case LocalDescrWrite:
        f->categoriesLocal.faults().failOn(FaultyCategories::SetObjectDescr);
        break;
    case LocalDataWrite:
        f->categoriesLocal.faults().failOn(FaultyCategories::SetObjectData);
        break;
    // One obstacle serves two faults. For a new server object the first record write after
    // creating the local object fails; for a paired category it is the write that should complete
    // the download.
    case PlaceholderRecord:
    case RecordWrite:
        lockedRecords.reset(new ReadOnlyDatabaseFolder(f->syncPath(QStringLiteral("Categories"))));
        // Without a working lock the record would be written and the download would succeed, so
        // the row is skipped instead of failing.
        if (!lockedRecords->isActive())
            QSKIP("the records folder cannot be made read-only here");
        break;
    }

    QVERIFY(!f->categories.downloadObject(record));
    // Releases the folder before the records are read again and before cleanup() takes the fixture
    // down.
    lockedRecords.reset();

    // With server id 7, "object %1: " becomes "object 7: ". Rows without %1 pass through
    // unchanged.
    const QString expected = QString(error).replace(QLatin1String("%1"),
                                                    QString::number(recordBefore.serverId));
    QVERIFY2(f->categories.lastError().startsWith(expected), qPrintable(f->categories.lastError()));
    if (logType == -1) {
        QVERIFY(f->categories.syncLog().isEmpty());
    } else {
        QCOMPARE(f->categories.syncLog().last().type, logType);
        QCOMPARE(f->categories.syncLog().last().message, f->categories.lastError());
    }

    // No local object was left behind or changed...
    QCOMPARE(localCategoryCount(), countBefore);
    if (!newOnServer) {
        BaseCategoryDescr localAfter;
        localAfter.id = recordBefore.localId;
        QVERIFY(f->categoriesSql.getObjectDescr(localAfter));
        QCOMPARE(localAfter.title, localBefore.title);
        QVERIFY(localAfter.equalsContent(localBefore));
        // After RecordWrite the stored localCounter may lag behind the object, because the record
        // could not be written while the folder was locked. For that row the content is compared
        // and the counter is not.
        if (fault != RecordWrite) {
            SyncObject stored;
            stored.localId = localAfter.id;
            QVERIFY(f->categories.getSyncObjectByLocalId(stored));
            QCOMPARE(stored.localCounter, localAfter.counter);   // still in step locally
        }
    }
    // ... and the record says what it said before.
    SyncObject stored;
    // Looked up by server id because a category that was new on the server has no local id to
    // search by.
    stored.serverId = recordBefore.serverId;
    QVERIFY(f->categories.getSyncObjectByServerId(stored));
    QCOMPARE(stored.localId, recordBefore.localId);
    QCOMPARE(stored.isNewServer, recordBefore.isNewServer);
    QCOMPARE(stored.isModifiedServer, recordBefore.isModifiedServer);
    QCOMPARE(stored.serverCounter, recordBefore.serverCounter);
    // Putting the old content back goes through local storage too, and it must not leave the
    // record claiming a local change.
    QVERIFY(!stored.isModifiedLocalDescr && !stored.isModifiedLocalData);
}

// The local object made for a new server object is a complete step of its own: it stays,
// and its record asks for the download again.
void TestManagerDownloads::laterFailureKeepsTheNewLocalObject()
{
    SyncObject record = serverOnlyCategory(QStringLiteral("Travel"));
    // The content is read after the local object has been created, so this fault hits the download
    // between its two steps.
    f->categoriesServer.faults().failOn(CategoriesServer::GetObjectData);
    QVERIFY(!f->categories.downloadObject(record));
    QCOMPARE(localCategoryCount(), 1);

    SyncObject stored;
    stored.serverId = record.serverId;
    QVERIFY(f->categories.getSyncObjectByServerId(stored));
    QVERIFY(stored.localId != -1);
    // The flags change places: with a local copy in existence the object is no longer new, but its
    // content is still owed, so it counts as modified on the server.
    QVERIFY(stored.isModifiedServer);
    QVERIFY(!stored.isNewServer);

    f->categoriesServer.faults().clear();
    // The retry uses the stored record, which already has a local id. A count that stays at 1
    // shows that it fills the existing object and adds no second one.
    QVERIFY(f->categories.downloadObject(stored));
    QCOMPARE(localCategoryCount(), 1);
}

void TestManagerDownloads::downloadOfFileWritesItsContent()
{
    BaseFileDescr remote;
    remote.title = QStringLiteral("report.txt");
    SyncObject record;
    record.serverId = f->filesServer.put(remote, "quarterly numbers");
    record.isNewServer = true;
    QVERIFY(f->files.addSyncObject(record));

    QVERIFY2(f->files.downloadObject(record), qPrintable(f->files.lastError()));
    BaseFileDescr local;
    local.id = record.localId;
    QVERIFY(f->filesSql.getObjectDescr(local));
    QCOMPARE(local.title, QStringLiteral("report.txt"));
    // The remote descriptor names no document, and -1 has to come through the id mapping
    // unchanged.
    QCOMPARE(local.documentId, qint64(-1));
    // Opens the file on disk at the path the manager gives, so the content is checked where it is
    // kept and not through the storage's own reading.
    QFile file(f->files.getFilePath(local));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("quarterly numbers"));
}

void TestManagerDownloads::genericConflictIsLeftToTheUser()
{
    SyncObject record = f->pairedCategory(QStringLiteral("Home"));
    // True here means that the conflict was recorded, not that it was settled: hasConflicts()
    // turns true and the log gets one entry.
    QVERIFY(f->categories.resolveConflict(record));
    QVERIFY(f->categories.hasConflicts());
    QCOMPARE(f->categories.syncLog().size(), 1);
    QCOMPARE(f->categories.syncLog().first().type, int(SyncLogRecord::CONFLICT));
    QCOMPARE(f->categories.syncLog().first().message, QStringLiteral("Conflict"));
    QCOMPARE(f->categories.syncLog().first().serverId, record.serverId);
    // The server descriptor is not fetched, so neither side is compared with or copied over the
    // other.
    QCOMPARE(f->categoriesServer.calls(CategoriesServer::GetObjectDescr), 0);
}

void TestManagerDownloads::reserveLocalId_data()
{
    // A keyword that reserveLocalId() turns into a starting record and, for "refused" and
    // "locked", an obstacle.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("logType");
    // How many local categories the call may add. It is 0 in the failing rows, so a placeholder
    // whose record could not be written has to be gone again.
    QTest::addColumn<int>("created");
    // The 3 is the type expected of the log entry whose message is "Local id reserved".
    QTest::newRow("reserves a placeholder") << "server only" << true << "" << 3 << 1;
    // A record that already has a local id is a success with nothing to do: no object, no log
    // entry and an unchanged id.
    QTest::newRow("already reserved") << "paired" << true << "" << -1 << 0;
    QTest::newRow("no server copy") << "no server id" << false << "object has no server copy"
                                    << int(SyncLogRecord::SYNC_ERROR) << 0;
    QTest::newRow("no record") << "no record" << false << "object not found"
                               << int(SyncLogRecord::SYNC_ERROR) << 0;
    QTest::newRow("local storage refuses") << "refused" << false
                                           << "can't add new local object: refused by the test"
                                           << int(SyncLogRecord::LOCAL_ERROR) << 0;
    QTest::newRow("record cannot be written") << "locked" << false << "internal error: " << -1
                                              << 0;
}

void TestManagerDownloads::reserveLocalId()
{
    QFETCH(QString, setup);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(int, logType);
    QFETCH(int, created);

    SyncObject record;
    std::unique_ptr<ReadOnlyDatabaseFolder> lockedRecords;
    // "paired" has both ids, "no record" has a server id that was never stored, and "no server id"
    // matches no branch and keeps the default record. The remaining keywords share a stored record
    // without a local copy.
    if (setup == QLatin1String("paired")) {
        record = f->pairedCategory(QStringLiteral("Home"));
    } else if (setup == QLatin1String("no record")) {
        record.serverId = 31337;
    } else if (setup != QLatin1String("no server id")) {
        record = serverOnlyCategory(QStringLiteral("Shared"));
        // Neither server flag is raised by this setup, so the isModifiedServer found after the
        // call is the work of reserveLocalId.
        record.isNewServer = false;
        QVERIFY(f->categories.updateSyncObjectByServerId(record));
    }
    if (setup == QLatin1String("refused"))
        f->categoriesLocal.faults().failOn(FaultyCategories::AddObject);
    if (setup == QLatin1String("locked")) {
        lockedRecords.reset(new ReadOnlyDatabaseFolder(f->syncPath(QStringLiteral("Categories"))));
        if (!lockedRecords->isActive())
            QSKIP("the records folder cannot be made read-only here");
    }
    const int countBefore = localCategoryCount();
    const qint64 localBefore = record.localId;

    QCOMPARE(f->categories.reserveLocalId(record), ok);
    lockedRecords.reset();
    if (error.isEmpty())
        QVERIFY(f->categories.lastError().isEmpty());
    else
        QVERIFY2(f->categories.lastError().startsWith(error), qPrintable(f->categories.lastError()));
    QCOMPARE(localCategoryCount(), countBefore + created);
    if (logType == -1) {
        QVERIFY(f->categories.syncLog().isEmpty());
    } else {
        QCOMPARE(f->categories.syncLog().last().type, logType);
    }
    if (created) {
        QCOMPARE(f->categories.syncLog().last().message, QStringLiteral("Local id reserved"));
        QCOMPARE(f->categories.syncLog().last().title, QStringLiteral("[Untitled]"));
        SyncObject stored;
        stored.serverId = record.serverId;
        QVERIFY(f->categories.getSyncObjectByServerId(stored));
        QCOMPARE(stored.localId, record.localId);
        // The placeholder has an id but not yet the real title or content, so the record must go
        // on asking for a download.
        QVERIFY(stored.isModifiedServer);
        QVERIFY(!stored.isNewServer);
    } else {
        // In the "locked" row this matters most: the caller must not be left with the id of a
        // placeholder that was taken away.
        QCOMPARE(record.localId, localBefore);
    }
}

void TestManagerDownloads::reserveServerIdUnwrittenRecordRemovesPlaceholder()
{
    BaseCategoryDescr local;
    local.title = QStringLiteral("Mine");
    // Adding through the manager, not through the SQL storage, also creates the sync record that
    // is looked up next.
    QVERIFY(f->categories.addObject(local));
    SyncObject record;
    record.localId = local.id;
    QVERIFY(f->categories.getSyncObjectByLocalId(record));

    // Locked after the record exists, since addObject has to write it. The lock lasts until the
    // function returns, before cleanup().
    ReadOnlyDatabaseFolder lockedRecords(f->syncPath(QStringLiteral("Categories")));
    if (!lockedRecords.isActive())
        QSKIP("the records folder cannot be made read-only here");
    QVERIFY(!f->categories.reserveServerId(record));
    QVERIFY(f->categories.lastError().startsWith(QLatin1String("internal error: ")));
    QCOMPARE(f->categoriesServer.size(), 0);   // no placeholder that no record would know
    // The caller's record must not keep the server id of the removed placeholder, or a later step
    // would use an object that does not exist.
    QCOMPARE(record.serverId, qint64(-1));
}

void TestManagerDownloads::topLevelCategoryMapsToItself()
{
    // A default descriptor has parentId -1, meaning no parent. Both mappings must accept it as it
    // is and reserve nothing.
    BaseCategoryDescr descr;
    QVERIFY(f->categories.descrToServerIds(descr));
    QVERIFY(f->categories.descrToLocalIds(descr));
    QCOMPARE(descr.parentId, qint64(-1));
    QCOMPARE(f->categoriesLocal.faults().calls(FaultyCategories::AddObject), 0);
    QVERIFY(f->categories.syncLog().isEmpty());
}

void TestManagerDownloads::categoryParentMapsBothWays()
{
    const SyncObject parent = f->pairedCategory(QStringLiteral("Parent"));
    BaseCategoryDescr child;
    child.parentId = parent.localId;
    // The mapping rewrites parentId in place, so the same descriptor can be sent to server ids and
    // back and must end where it began.
    QVERIFY(f->categories.descrToServerIds(child));
    QCOMPARE(child.parentId, parent.serverId);
    QVERIFY(f->categories.descrToLocalIds(child));
    QCOMPARE(child.parentId, parent.localId);

    // A parent known only locally gets a placeholder on the service.
    BaseCategoryDescr localParent;
    localParent.title = QStringLiteral("Local parent");
    QVERIFY(f->categories.addObject(localParent));
    child.parentId = localParent.id;
    QVERIFY(f->categories.descrToServerIds(child));
    QVERIFY(f->categoriesServer.contains(child.parentId));
    QCOMPARE(f->categoriesServer.object(child.parentId).title, QStringLiteral("[Untitled]"));
    // The placeholder shows the type -4 and a stock title in place of "Local parent"; the real
    // descriptor is not sent by the mapping.
    QCOMPARE(f->categoriesServer.object(child.parentId).type, qint64(-4));

    // A placeholder is made for a parent whose record lacks the other id. With no record at all
    // there is nothing to attach one to, so the mapping fails.
    child.parentId = 555;
    QVERIFY(!f->categories.descrToLocalIds(child));
    QCOMPARE(f->categories.lastError(), QStringLiteral("Can't sync parent category"));
}

void TestManagerDownloads::fileReferences_data()
{
    QTest::addColumn<QString>("parent");     // "none", "known", "unknown"
    QTest::addColumn<QString>("document");   // likewise
    QTest::addColumn<QString>("error");
    QTest::newRow("attached to nothing") << "none" << "none" << "";
    QTest::newRow("parent and document known") << "known" << "known" << "";
    // The two failing rows expect different messages, which shows which of the two references was
    // refused.
    QTest::newRow("document without record") << "none" << "unknown" << "Can't sync file's document";
    QTest::newRow("parent without record") << "unknown" << "known" << "Can't sync parent file";
}

void TestManagerDownloads::fileReferences()
{
    QFETCH(QString, parent);
    QFETCH(QString, document);
    QFETCH(QString, error);

    const SyncObject documentRecord = f->pairedDocument("d", QStringLiteral("Doc"), "d");
    BaseFileDescr parentFile;
    parentFile.title = QStringLiteral("folder");
    // Added beneath the manager, so the record is made by hand below and its server id can be a
    // chosen number, 4001.
    QVERIFY(f->filesSql.addObject(parentFile));
    SyncObject parentRecord;
    parentRecord.localId = parentFile.id;
    parentRecord.serverId = 4001;
    QVERIFY(f->files.addSyncObject(parentRecord));

    // Serves for both input and expectation: "none" gives -1, "unknown" gives 888, and "known"
    // gives the id passed in. A known parent goes in as parentFile.id, is expected as 4001, and
    // then as parentFile.id again. The result is qint64 in all cases, as QCOMPARE needs equal
    // types.
    auto pick = [](const QString &which, qint64 known) {
        return which == QLatin1String("none") ? -1 : which == QLatin1String("known") ? known : 888;
    };
    BaseFileDescr file;
    file.parentId = pick(parent, parentFile.id);
    file.documentId = pick(document, documentRecord.localId);

    const bool ok = f->files.descrToServerIds(file);
    QCOMPARE(ok, error.isEmpty());
    if (!ok) {
        QCOMPARE(f->files.lastError(), error);
        // After a refused mapping the ids in the descriptor are not checked, as one of them may
        // already have been translated.
        return;
    }
    QCOMPARE(file.parentId, pick(parent, parentRecord.serverId));
    QCOMPARE(file.documentId, pick(document, documentRecord.serverId));
    QVERIFY(f->files.descrToLocalIds(file));
    QCOMPARE(file.parentId, pick(parent, parentFile.id));
    QCOMPARE(file.documentId, pick(document, documentRecord.localId));
}

LUMENHALL_TEST_MAIN(TestManagerDownloads)
#include "tst_managerdownloads.moc"
