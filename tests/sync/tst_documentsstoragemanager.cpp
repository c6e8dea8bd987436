/*
 * Calls the documents manager directly and compares, after each call, the local document, the
 * record that pairs its local id with its server id, and the sync log. Download and conflict tests
 * mostly start from a paired document whose server side differs, and follow it through backup,
 * local write and record update. Mapping tests turn the parent and category ids of a descriptor
 * from one side's numbering into the other's, where a missing counterpart is reserved as a
 * placeholder. Faults are set after the setup, so that they hit only the call under test.
 */
#include "managersfixture.h"
#include "readonlypath.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

#include <memory>

namespace {

// Names the step at which failedStepLeavesDocumentAsItWas makes a download fail. That test's
// switch turns each value into a fault, a changed record or a locked folder, so a new value needs
// a case there as well as a data row.
enum Fault {
    Offline,
    NoServerId,
    LocalOnly,
    DeletedOnServer,
    ServerDescr,
    Presence,
    CategoryMapping,
    ServerData,
    LocalDescrRead,
    LocalDataRead,
    BackupExport,
    BackupWrite,
    LocalDescrWrite,
    LocalDataWrite,
    RecordWrite,
    // The same two writes through a local storage that writes descriptor and content at once.
    OneStepLocalWrite,
    OneStepRecordWrite,
};

// The reason a fault reports when failOn is given no text of its own. The expected messages are
// built with it, so the two have to agree.
const char *const refused = "refused by the test";

} // namespace

// Lets a Fault be stored in a test table column and fetched again. The macro has to stand outside
// any namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(Fault)

// Downloads of documents with their automatic backups, conflicts, and the mapping of a
// document's parent and categories.
class TestDocumentsStorageManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void downloadBacksUpTheReplacedDocument();
    void downloadInOneStepTakesOneCounterStep_data();
    void downloadInOneStepTakesOneCounterStep();
    void downloadWithoutBackup_data();
    void downloadWithoutBackup();
    void failedStepLeavesDocumentAsItWas_data();
    void failedStepLeavesDocumentAsItWas();
    void conflictBacksUpAndTakesServerVersion();
    void conflictStopsWhenBackupFails();

    void categoriesMapBothWays_data();
    void categoriesMapBothWays();
    void localOnlyParentGetsServerPlaceholder();
    void serverOnlyCategoryGetsLocalPlaceholder();
    void mappingFailures_data();
    void mappingFailures();

private:
    std::unique_ptr<ManagersFixture> f;
};

void TestDocumentsStorageManager::init()
{
    // A new fixture for each test and each row: counters, records, logs and faults start afresh,
    // which lets tests compare exact log sizes and backup counts.
    f.reset(new ManagersFixture);
    QVERIFY(f->isReady());
}

void TestDocumentsStorageManager::cleanup()
{
    f.reset();
}

void TestDocumentsStorageManager::downloadBacksUpTheReplacedDocument()
{
    // The document exists on both sides under one record, with "old words" locally and a newer
    // title and content on the server.
    SyncObject record = f->pairedDocument("old words", QStringLiteral("Server title"), "new words");
    const BaseDocumentDescr before = f->localDocument(record.localId);

    QVERIFY2(f->documents.downloadObject(record), qPrintable(f->documents.lastError()));

    const BaseDocumentDescr after = f->localDocument(record.localId);
    QCOMPARE(after.title, QStringLiteral("Server title"));
    QCOMPARE(f->localContent(record.localId), QByteArray("new words"));

    const SyncObject stored = f->documentRecord(record.localId);
    QVERIFY(!stored.isModifiedServer && !stored.isModifiedLocalDescr && !stored.isModifiedLocalData);
    QVERIFY(!stored.isNewLocal && !stored.isNewServer);
    // The record takes over the counter that the document has after the download's own writes, not
    // the one from before, and the server's present counter beside it.
    QCOMPARE(stored.localCounter, after.counter);
    QCOMPARE(stored.serverCounter, f->documentsServer.object(record.serverId).counter);

    const QList<DocumentBackup> backups = f->backups(record.localId);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(backups.first().title, QStringLiteral("auto backup created"));
    // The backup carries the counter of the replaced state, since it was made before the local
    // writes moved the counter on.
    QCOMPARE(backups.first().counter, before.counter);
    BackupData saved;
    // Reads from the SQL storage below the manager, so the check doesn't depend on the code under
    // test.
    QVERIFY(f->documentsSql.getBackupData(record.localId, backups.first().id, saved));
    QCOMPARE(saved.data, QByteArray("old words"));

    // One entry stands for the whole download; the automatic backup adds none of its own.
    QCOMPARE(f->documents.syncLog().size(), 1);
    const SyncLogRecord &entry = f->documents.syncLog().first();
    QCOMPARE(entry.type, int(SyncLogRecord::DOWNLOADED));
    QVERIFY(entry.message.isEmpty());
    QCOMPARE(entry.title, QStringLiteral("Server title"));
    QCOMPARE(entry.localId, record.localId);
    QCOMPARE(entry.serverId, record.serverId);
}

void TestDocumentsStorageManager::downloadInOneStepTakesOneCounterStep_data()
{
    QTest::addColumn<bool>("oneStep");
    // How far the local counter moves: each write to the local storage raises it by one.
    QTest::addColumn<int>("steps");
    QTest::newRow("descriptor, then content") << false << 2;
    QTest::newRow("both at once") << true << 1;
}

void TestDocumentsStorageManager::downloadInOneStepTakesOneCounterStep()
{
    QFETCH(bool, oneStep);
    QFETCH(int, steps);
    // Chooses whether the local storage can write descriptor and content in one call. The outcome
    // must be the same either way, apart from the counter.
    f->documentsLocal.replaceAtOnce = oneStep;
    SyncObject record = f->pairedDocument("old words", QStringLiteral("Server title"), "new words");
    const BaseDocumentDescr before = f->localDocument(record.localId);

    QVERIFY2(f->documents.downloadObject(record), qPrintable(f->documents.lastError()));

    const BaseDocumentDescr after = f->localDocument(record.localId);
    QCOMPARE(after.title, QStringLiteral("Server title"));
    QCOMPARE(f->localContent(record.localId), QByteArray("new words"));
    // From a counter of 5, two separate writes lead to 7 and the joint one to 6.
    QCOMPARE(after.counter, before.counter + quint64(steps));
    const SyncObject stored = f->documentRecord(record.localId);
    // In the two-step case the record must hold the counter after the second write; the one after
    // the descriptor alone would be one behind.
    QCOMPARE(stored.localCounter, after.counter);
    QVERIFY(!stored.isModifiedServer && !stored.isModifiedLocalDescr && !stored.isModifiedLocalData);
    QCOMPARE(f->backups(record.localId).size(), 1);
}

void TestDocumentsStorageManager::downloadWithoutBackup_data()
{
    // What the local side holds before the download: nothing yet, a record whose document is gone,
    // or a reserved placeholder.
    QTest::addColumn<QString>("localCopy");
    QTest::newRow("new on the server") << "none";
    QTest::newRow("lost local copy") << "lost";
    QTest::newRow("reserved placeholder") << "placeholder";
}

// Nothing of the user's would be kept by a backup here, and a missing copy is restored.
void TestDocumentsStorageManager::downloadWithoutBackup()
{
    QFETCH(QString, localCopy);
    BaseDocumentDescr remote;
    remote.title = QStringLiteral("From the service");
    remote.type = 7;
    SyncObject record;
    record.serverId = f->documentsServer.put(remote, "server words");
    // Stays -1 in the rows without a lost copy, where the later comparison with the new local id
    // then holds trivially.
    qint64 lostId = -1;
    if (localCopy == QLatin1String("none")) {
        record.isNewServer = true;
        QVERIFY(f->documents.addSyncObject(record));
    } else if (localCopy == QLatin1String("lost")) {
        // The whole record is replaced, so the server object put above plays no part in this row.
        record = f->pairedDocument("mine", remote.title, "server words");
        lostId = record.localId;
        // Deleted in the SQL storage behind the manager's back: the record still names a local id
        // that no longer exists.
        QVERIFY(f->documentsSql.deleteObject(lostId));
    } else {
        QVERIFY(f->documents.addSyncObject(record));
        QVERIFY(f->documents.reserveLocalId(record));
        // A reserved placeholder is known by its type, -4. The download has to replace it with the
        // server's type.
        QCOMPARE(f->localDocument(record.localId).type, qint64(-4));
    }

    QVERIFY2(f->documents.downloadObject(record), qPrintable(f->documents.lastError()));
    QVERIFY(record.localId != -1);
    // A lost document comes back under a new local id; the old one is not used again.
    QVERIFY(record.localId != lostId);
    const BaseDocumentDescr local = f->localDocument(record.localId);
    QCOMPARE(local.title, remote.title);
    // Compared with the server object itself and not with remote, because the lost copy row uses
    // another object than the one put above.
    QCOMPARE(local.type, f->documentsServer.object(record.serverId).type);
    QCOMPARE(f->localContent(record.localId), QByteArray("server words"));
    QVERIFY(f->backups(record.localId).isEmpty());

    SyncObject stored;
    stored.serverId = record.serverId;
    // Looks the record up by server id in the store, so that the saved pairing is checked and not
    // just the caller's copy, which the download also updates.
    QVERIFY(f->documents.getSyncObjectByServerId(stored));
    QCOMPARE(stored.localId, record.localId);
    QVERIFY(!stored.isNewServer && !stored.isModifiedServer);
    QCOMPARE(f->documents.syncLog().last().type, int(SyncLogRecord::DOWNLOADED));
}

void TestDocumentsStorageManager::failedStepLeavesDocumentAsItWas_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("error");   // %1 local id, %2 server id, %3 server title
    QTest::addColumn<int>("logType");     // -1: nothing logged

    // Made a QString so that the + in the rows joins text; two plain character pointers cannot be
    // added.
    const QString r = QString::fromLatin1(refused);
    QTest::newRow("offline") << Offline << "offline" << -1;
    QTest::newRow("no server copy") << NoServerId << "object has no server copy"
                                    << int(SyncLogRecord::SYNC_ERROR);
    QTest::newRow("don't sync") << LocalOnly << "object %1 has flag \"don't sync\""
                                << int(SyncLogRecord::SYNC_ERROR);
    // The blank at the end belongs to the message, as the texts are compared exactly.
    QTest::newRow("deleted on the server") << DeletedOnServer
                                           << "can't copy deleted object %2 to local "
                                           << int(SyncLogRecord::SYNC_ERROR);
    QTest::newRow("server descriptor") << ServerDescr
                                       << "can't get server descr for object %2: " + r
                                       << int(SyncLogRecord::SERVER_ERROR);
    QTest::newRow("local presence") << Presence << "can't check object %1 presence: " + r
                                    << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("category mapping") << CategoryMapping << "Can't sync document's category"
                                      << int(SyncLogRecord::SYNC_ERROR);
    // Once the server descriptor has been read, messages can name the object by its title (%3);
    // earlier ones have only the ids.
    QTest::newRow("server data") << ServerData << "can't get server data for object %3: " + r
                                 << int(SyncLogRecord::SERVER_ERROR);
    // The numbers 1 to 4 tell the stages of the backup apart: reading the descriptor, reading the
    // content, exporting it, and writing the backup. The fourth message alone starts with a
    // capital letter.
    QTest::newRow("local descriptor read") << LocalDescrRead << "can't make backup 1: " + r
                                           << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("local data read") << LocalDataRead << "can't make backup 2: " + r
                                     << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("backup export") << BackupExport << "can't make backup 3"
                                   << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("backup write") << BackupWrite << "Can't make backup 4: " + r
                                  << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("local descriptor write")
        << LocalDescrWrite << "can't set local descr for object %3: " + r
        << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("local data write") << LocalDataWrite
                                      << "can't set local data for object %3: " + r
                                      << int(SyncLogRecord::LOCAL_ERROR);
    // Only the beginning is given, as the rest of the text is left open. A record that cannot be
    // written also leaves no log entry.
    QTest::newRow("record write") << RecordWrite << "internal error: " << -1;
    QTest::newRow("one-step local write") << OneStepLocalWrite
                                          << "can't set local data for object %3: " + r
                                          << int(SyncLogRecord::LOCAL_ERROR);
    QTest::newRow("one-step record write") << OneStepRecordWrite << "internal error: " << -1;
}

// Lets a download fail at one chosen step and checks that the document, its backups and its record
// look as if it had not been tried, and that the error and the log entry name the right step.
void TestDocumentsStorageManager::failedStepLeavesDocumentAsItWas()
{
    QFETCH(Fault, fault);
    QFETCH(QString, error);
    QFETCH(int, logType);

    SyncObject record = f->pairedDocument("old words", QStringLiteral("Server title"), "new words");
    // Keeps the true ids: some cases below change record itself, while the expected text and the
    // later lookups still need the original values.
    const SyncObject recordBefore = record;
    const BaseDocumentDescr localBefore = f->localDocument(record.localId);
    // Declared outside the switch so that the lock lasts through the download.
    std::unique_ptr<ReadOnlyDatabaseFolder> lockedRecords;

    switch (fault) {
    case Offline:
        f->documents.setOnline(false);
        break;
    case NoServerId:
        // Changes only the caller's copy, as do the next two cases. The stored record keeps its
        // values, which the checks at the end rely on.
        record.serverId = -1;
        break;
    case LocalOnly:
        record.isLocalOnly = true;
        break;
    case DeletedOnServer:
        record.isDeletedServer = true;
        break;
    case ServerDescr:
        f->documentsServer.faults().failOn(MemoryServerStorage<BaseDocumentDescr>::GetObjectDescr);
        break;
    case Presence:
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::HasObject);
        break;
    case CategoryMapping: {
        // The server's descriptor is read, given the unknown category and stored again, so the
        // failure comes from mapping the ids and not from fetching the descriptor.
        BaseDocumentDescr remote = f->documentsServer.object(record.serverId);
        remote.categories = {9999};   // a category no record knows
        f->documentsServer.replace(remote);
        break;
    }
    case ServerData:
        f->documentsServer.faults().failOn(MemoryServerStorage<BaseDocumentDescr>::GetObjectData);
        break;
    case LocalDescrRead:
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::GetObjectDescr);
        break;
    case LocalDataRead:
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::GetObjectData);
        break;
    case BackupExport:
        f->types.failExport = true;
        break;
    case BackupWrite:
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::MakeBackup);
        break;
    case LocalDescrWrite:
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::SetObjectDescr);
        break;
    case LocalDataWrite:
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::SetObjectData);
        break;
    case OneStepLocalWrite:
        // With the joint write the separate descriptor and content calls are not the ones used, so
        // the fault has to sit on ReplaceObject.
        f->documentsLocal.replaceAtOnce = true;
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::ReplaceObject);
        break;
    case OneStepRecordWrite:
        f->documentsLocal.replaceAtOnce = true;
        // Continues into the next case on purpose: the same locked folder, but with the joint
        // local write switched on.
        Q_FALLTHROUGH();
    case RecordWrite:
        // Locks the folder of the sync records, not that of the documents. The local write can
        // therefore succeed and the failure falls on the record update after it, when the document
        // has to be put back.
        lockedRecords.reset(new ReadOnlyDatabaseFolder(f->syncPath(QStringLiteral("Documents"))));
        if (!lockedRecords->isActive())
            QSKIP("the records folder cannot be made read-only here");
        break;
    }

    QVERIFY(!f->documents.downloadObject(record));
    // Unlocks the folder before the record is read back below.
    lockedRecords.reset();

    // With local id 5, "object %1 has flag" becomes "object 5 has flag". Unlike arg, replace
    // doesn't mind a text that lacks one of the markers.
    const QString expected = QString(error)
                                 .replace(QLatin1String("%1"), QString::number(recordBefore.localId))
                                 .replace(QLatin1String("%2"), QString::number(recordBefore.serverId))
                                 .replace(QLatin1String("%3"), QStringLiteral("Server title"));
    const bool recordFault = fault == RecordWrite || fault == OneStepRecordWrite;
    if (recordFault)
        QVERIFY2(f->documents.lastError().startsWith(expected), qPrintable(f->documents.lastError()));
    else
        QCOMPARE(f->documents.lastError(), expected);

    if (logType == -1) {
        QVERIFY(f->documents.syncLog().isEmpty());
    } else {
        QVERIFY(!f->documents.syncLog().isEmpty());
        const SyncLogRecord &entry = f->documents.syncLog().last();
        QCOMPARE(entry.type, logType);
        QCOMPARE(entry.message, expected);
        QCOMPARE(entry.localId, record.localId);
        // Compared with record and not recordBefore: in the row without a server copy the log
        // entry must carry the -1 that the caller passed.
        QCOMPARE(entry.serverId, record.serverId);
    }

    // The document is as it was, and no backup of it is left over.
    const BaseDocumentDescr localAfter = f->localDocument(recordBefore.localId);
    // The counter is deliberately not compared: where the old state had to be written back, that
    // write moves the counter on although title and content are the same.
    QCOMPARE(localAfter.title, localBefore.title);
    QVERIFY(localAfter.equalsContent(localBefore));
    QCOMPARE(f->localContent(recordBefore.localId), QByteArray("old words"));
    // In the rows that fail at a local or record write, the automatic backup had already been
    // made, so an empty list means that it was removed again.
    QVERIFY(f->backups(recordBefore.localId).isEmpty());

    // So is its record; when the document had to be put back, the record still counts it
    // as unchanged locally (unless the record itself could not be written).
    const SyncObject stored = f->documentRecord(recordBefore.localId);
    QCOMPARE(stored.serverId, recordBefore.serverId);
    QCOMPARE(stored.serverCounter, recordBefore.serverCounter);
    // The server's change is still marked as waiting, so the failed download is not mistaken for a
    // finished one.
    QCOMPARE(stored.isModifiedServer, true);
    QCOMPARE(stored.isModifiedLocalDescr, false);
    QCOMPARE(stored.isModifiedLocalData, false);
    QCOMPARE(stored.isNewServer, false);
    // If putting the document back took its counter from 5 to 7, the record must say 7, or the
    // document would look edited locally. With the record locked that update is impossible, and
    // the old counter stays.
    if (recordFault)
        QCOMPARE(stored.localCounter, recordBefore.localCounter);
    else
        QCOMPARE(stored.localCounter, localAfter.counter);
}

void TestDocumentsStorageManager::conflictBacksUpAndTakesServerVersion()
{
    SyncObject record = f->pairedDocument("my edit", QStringLiteral("Their title"), "their edit");
    // Marks a local edit next to the server change that the paired document already has; the two
    // together make the conflict.
    record.isModifiedLocalData = true;
    QVERIFY(f->documents.updateSyncObjectByLocalId(record));
    const quint64 localCounter = f->localDocument(record.localId).counter;

    QVERIFY2(f->documents.resolveConflict(record), qPrintable(f->documents.lastError()));
    // With both sides changed, the server's version wins. The local edit survives only in the
    // backup checked at the end.
    QVERIFY(!f->documents.hasConflicts());
    QCOMPARE(f->localContent(record.localId), QByteArray("their edit"));
    QCOMPARE(f->localDocument(record.localId).title, QStringLiteral("Their title"));

    const QList<SyncLogRecord> &log = f->documents.syncLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).type, int(SyncLogRecord::INFO));
    QCOMPARE(log.at(0).message, QStringLiteral("conflict resolved automatically, backup created"));
    // The note is logged before the download replaces the descriptor, so it still carries the
    // title the document had locally.
    QCOMPARE(log.at(0).title, QStringLiteral("local title"));
    QCOMPARE(log.at(1).type, int(SyncLogRecord::DOWNLOADED));

    // Both backups are of the same state, which names a backup: the storage keeps them as
    // one, under both titles.
    const QList<DocumentBackup> backups = f->backups(record.localId);
    QCOMPARE(backups.size(), 1);
    // Looks for each title inside the joined one, leaving open in which order and with which
    // separator the storage joins them.
    QVERIFY(backups.first().title.contains(QLatin1String("auto backup created")));
    QVERIFY(backups.first().title.contains(QLatin1String("conflict resolved automatically")));
    // The counter from before the download shows that the backup holds the local edit and not the
    // server's version.
    QCOMPARE(backups.first().counter, localCounter);
    BackupData saved;
    QVERIFY(f->documentsSql.getBackupData(record.localId, backups.first().id, saved));
    QCOMPARE(saved.data, QByteArray("my edit"));
}

void TestDocumentsStorageManager::conflictStopsWhenBackupFails()
{
    SyncObject record = f->pairedDocument("my edit", QStringLiteral("Their title"), "their edit");
    f->documentsLocal.faults().failOn(FaultyDocumentsStorage::MakeBackup, QStringLiteral("full"));
    QVERIFY(!f->documents.resolveConflict(record));
    // The same message as the fourth backup stage of a plain download.
    QCOMPARE(f->documents.lastError(), QStringLiteral("Can't make backup 4: full"));
    QCOMPARE(f->localContent(record.localId), QByteArray("my edit"));
    // Nothing is logged here, neither the note about a resolved conflict nor an error, whereas a
    // plain download that fails at this stage logs a local error.
    QVERIFY(f->documents.syncLog().isEmpty());
}

void TestDocumentsStorageManager::categoriesMapBothWays_data()
{
    QTest::addColumn<QList<int>>("categories");   // indexes into two paired categories; -1 stays
    QTest::addColumn<QList<int>>("mapped");
    // An empty list is not passed on as empty: it becomes the single entry -1, the mark for
    // unsorted.
    QTest::newRow("none becomes unsorted") << QList<int>{} << QList<int>{-1};
    QTest::newRow("unsorted kept in its place") << QList<int>{-1, 1} << QList<int>{-1, 1};
    QTest::newRow("two categories") << QList<int>{1, 0} << QList<int>{1, 0};
}

// Maps one descriptor to server ids and the result back to local ids. Order and the -1 entries
// must survive both ways.
void TestDocumentsStorageManager::categoriesMapBothWays()
{
    QFETCH(QList<int>, categories);
    QFETCH(QList<int>, mapped);
    const SyncObject paired[2] = {f->pairedCategory(QStringLiteral("Home")),
                                  f->pairedCategory(QStringLiteral("Work"))};
    // Turns indexes into the ids of one side: {1, 0} with server set gives the server ids of Work
    // and Home, in that order, and -1 passes through.
    auto ids = [&paired](const QList<int> &indexes, bool server) {
        QList<qint64> list;
        for (int i : indexes)
            list << (i == -1 ? -1 : server ? paired[i].serverId : paired[i].localId);
        return list;
    };

    BaseDocumentDescr descr;
    descr.categories = ids(categories, false);
    QVERIFY(f->documents.descrToServerIds(descr));
    QCOMPARE(descr.categories, ids(mapped, true));
    QVERIFY(f->documents.descrToLocalIds(descr));
    QCOMPARE(descr.categories, ids(mapped, false));
    // A parent of -1 means none, and is left alone in both directions.
    QCOMPARE(descr.parentId, qint64(-1));
    // Both categories have a counterpart on each side, so no id had to be reserved and the
    // categories manager has nothing to log.
    QVERIFY(f->categories.syncLog().isEmpty());
}

// A child can be sent only with a server id for its parent. As the parent has none yet, the
// mapping adds an empty object on the server and uses its id.
void TestDocumentsStorageManager::localOnlyParentGetsServerPlaceholder()
{
    BaseDocumentDescr parent;
    parent.title = QStringLiteral("Parent");
    QVERIFY(f->documents.addObject(parent));   // its content was never saved through the manager
    BaseDocumentDescr child;
    child.parentId = parent.id;

    QVERIFY2(f->documents.descrToServerIds(child), qPrintable(f->documents.lastError()));
    // The descriptor passed in is rewritten: parentId now holds the server's id in place of the
    // local one.
    QVERIFY(child.parentId != parent.id);
    QVERIFY(f->documentsServer.contains(child.parentId));
    const BaseDocumentDescr placeholder = f->documentsServer.object(child.parentId);
    QCOMPARE(placeholder.title, QStringLiteral("[Untitled]"));
    QCOMPARE(placeholder.type, qint64(-4));

    // The placeholder is empty: the next run must send the descriptor and the content.
    const SyncObject record = f->documentRecord(parent.id);
    QCOMPARE(record.serverId, child.parentId);
    QVERIFY(record.isModifiedLocalDescr);
    QVERIFY(record.isModifiedLocalData);
    // Having a server id, the parent no longer counts as new. The two modified flags above are
    // what keeps its real title and content due for sending.
    QVERIFY(!record.isNewLocal);
    QCOMPARE(record.serverCounter, placeholder.counter);
    QCOMPARE(f->documents.syncLog().last().type, int(SyncLogRecord::ID_RESERVED));
    QCOMPARE(f->documents.syncLog().last().message, QStringLiteral("Server id reserved"));
    // The entry is titled after the placeholder, not after the local document "Parent".
    QCOMPARE(f->documents.syncLog().last().title, QStringLiteral("[Untitled]"));
}

void TestDocumentsStorageManager::serverOnlyCategoryGetsLocalPlaceholder()
{
    BaseCategoryDescr remote;
    remote.title = QStringLiteral("Shared");
    SyncObject categoryRecord;
    categoryRecord.serverId = f->categoriesServer.put(remote);
    // The record knows only the server id, so mapping this category to a local one has to create
    // the local side first.
    QVERIFY(f->categories.addSyncObject(categoryRecord));

    BaseDocumentDescr descr;
    descr.categories = {categoryRecord.serverId};
    QVERIFY2(f->documents.descrToLocalIds(descr), qPrintable(f->documents.lastError()));

    // Read again because the reservation went into the stored record; this copy had no local id so
    // far.
    QVERIFY(f->categories.getSyncObjectByServerId(categoryRecord));
    QCOMPARE(descr.categories, QList<qint64>{categoryRecord.localId});
    BaseCategoryDescr placeholder;
    placeholder.id = categoryRecord.localId;
    QVERIFY(f->categoriesSql.getObjectDescr(placeholder));
    QCOMPARE(placeholder.title, QStringLiteral("[Untitled]"));
    QCOMPARE(placeholder.type, qint64(-4));
    // The flag keeps the real descriptor due for download, so that the placeholder's title gives
    // way to "Shared".
    QVERIFY(categoryRecord.isModifiedServer);
    // The reservation is logged by the categories manager, which owns the category, and not by the
    // documents manager that asked for it.
    QCOMPARE(f->categories.syncLog().last().message, QStringLiteral("Local id reserved"));
}

void TestDocumentsStorageManager::mappingFailures_data()
{
    QTest::addColumn<QString>("setup");
    // The direction of the mapping: true turns local ids into server ids, false the reverse.
    QTest::addColumn<bool>("toServer");
    QTest::addColumn<QString>("error");
    QTest::newRow("parent without record") << "parent unknown" << true << "Can't sync parent document";
    QTest::newRow("parent deleted locally") << "parent deleted" << true << "Can't sync parent document";
    QTest::newRow("parent refused by the service") << "parent refused" << true
                                                   << "Can't sync parent document";
    QTest::newRow("category without record") << "category unknown" << true
                                             << "Can't sync document's category";
    QTest::newRow("server parent without record") << "parent unknown" << false
                                                  << "Can't sync parent document";
    QTest::newRow("server category deleted on the server")
        << "category deleted" << false << "Can't sync document's category";
}

void TestDocumentsStorageManager::mappingFailures()
{
    QFETCH(QString, setup);
    QFETCH(bool, toServer);
    QFETCH(QString, error);

    BaseDocumentDescr descr;
    if (setup == QLatin1String("parent unknown")) {
        // An id that no record has. The same value serves both directions, as it is unknown on
        // either side.
        descr.parentId = 4242;
    } else if (setup == QLatin1String("parent deleted")) {
        const BaseDocumentDescr parent = f->addLocalDocument(QStringLiteral("Gone"), "g");
        QVERIFY(f->documents.deleteObject(parent.id));
        descr.parentId = parent.id;
    } else if (setup == QLatin1String("parent refused")) {
        const BaseDocumentDescr parent = f->addLocalDocument(QStringLiteral("Parent"), "p");
        // Set after the parent was added, so the fault hits only the attempt to reserve a server
        // id for it.
        f->documentsServer.faults().failOn(MemoryServerStorage<BaseDocumentDescr>::AddObject);
        descr.parentId = parent.id;
    } else if (setup == QLatin1String("category unknown")) {
        // The leading -1 needs no record, so the failure must come from the second entry.
        descr.categories = {-1, 4242};
    } else if (setup == QLatin1String("category deleted")) {
        SyncObject category = f->pairedCategory(QStringLiteral("Old"));
        category.isDeletedServer = true;
        // Only the record says that the category is deleted. The mapping has to go by that flag,
        // although the category is paired and has a local id.
        QVERIFY(f->categories.updateSyncObjectByServerId(category));
        descr.categories = {category.serverId};
    }
    // Counted after the setup, so any growth would be a placeholder left on the server by the
    // failed mapping.
    const int serverObjects = f->documentsServer.size();

    QVERIFY(!(toServer ? f->documents.descrToServerIds(descr) : f->documents.descrToLocalIds(descr)));
    // The caller gets only this general text; for the refused parent, the exact reason is found in
    // the log, checked below.
    QCOMPARE(f->documents.lastError(), error);
    QCOMPARE(f->documentsServer.size(), serverObjects);
    if (setup == QLatin1String("parent refused")) {
        // After a failure parentId still holds the local id, which is why it can be used to look
        // up the record.
        const SyncObject parentRecord = f->documentRecord(descr.parentId);
        QCOMPARE(parentRecord.serverId, qint64(-1));
        // The parent stays new and without a server id, as it was before the refused attempt.
        QVERIFY(parentRecord.isNewLocal);
        QCOMPARE(f->documents.syncLog().last().type, int(SyncLogRecord::SERVER_ERROR));
        QCOMPARE(f->documents.syncLog().last().message,
                 QStringLiteral("can't add new server object: refused by the test"));
    }
}

// The moc include after this is needed because a class with Q_OBJECT is declared in the source
// file itself and not in a header.
LUMENHALL_TEST_MAIN(TestDocumentsStorageManager)
#include "tst_documentsstoragemanager.moc"
