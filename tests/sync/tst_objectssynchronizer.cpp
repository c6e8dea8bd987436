/*
 * Arranges a local storage, a service in memory and the sync records, lets the synchroniser do a
 * run or one step of it, and compares what is left on each side. Writes to documentsSql and
 * documentsServer go round the documents manager, while calls on documents go through it; that
 * choice decides what the record knows when the run starts. A run is judged by two outputs as
 * well: the HTML lines gathered in m_lines and the typed records of the manager's sync log. The
 * fixture is rebuilt for each test and each data row, so nothing carries over.
 */
#include "managersfixture.h"
#include "objectssynchronizer.h"
#include "readonlypath.h"
#include "testhome.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using DocumentsServer = MemoryServerStorage<BaseDocumentDescr>;
using DocumentsSync = ObjectsSynchronizer<BaseDocumentDescr>;

// One object's situation before a run, one row of the decision table each.
enum Scenario {
    InStep,
    NewOnServer,
    NewLocally,
    ModifiedLocally,
    ModifiedOnServer,
    Conflict,
    // Deleted through the manager, which knows of the deletion. In LocalCopyLost the storage loses
    // the document behind the manager's back, and the run treats that differently: it deletes on
    // the service in the first case and downloads again in the second.
    DeletedLocally,
    DeletedLocallyGoneOnServer,
    DeletedOnServer,
    DeletedOnServerWithLocalChanges,
    LocalCopyLost,
    BothGone,
    LocalOnly,
    // The document is written straight into the storage, so no record exists for it, unlike
    // NewLocally, where the fixture's document has one.
    RecordLost,
};

// What the run must leave in the record store: nothing, one record that agrees with both sides, or
// a "don't sync" record that still has no server id.
enum RecordLeft { NoRecord, RecordInStep, RecordUntouched };

} // namespace

// Lets the enums travel through QVariant, which the test table's columns and QFETCH rely on. The
// macro specialises a template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(RecordLeft)

// The synchronisation of one object kind over real SQLite storages and record stores with the
// service kept in memory: the decision table row by row, the run's own rules (offline, busy,
// stop, unreadable lists, failing steps) and the upload.
class TestObjectsSynchronizer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void decisionTable_data();
    void decisionTable();

    void offlineRunWritesNothing();
    void runUnderWayReturnsAtOnce();
    void emptySidesRunCleanly();
    void stopDuringLocalPhaseSkipsTheRecords();
    void unreadableListEndsTheRun_data();
    void unreadableListEndsTheRun();
    void failingStepLeavesTheNextObjectsAlone();
    void titlesAreShownAsText();
    void newServerObjectWithoutRecordLeavesNoPlaceholder();
    void newServerObjectsWaitForTheirDownload();
    void documentReferringToALaterNewOneIsDownloadedOnce();
    void localChangeDuringTheServerPhaseIsOnFileAtOnce();
    void categoryConflictIsLeftToTheUser();

    void uploadRefusals_data();
    void uploadRefusals();
    void descriptorOnlyChangeSendsNoData();
    void failedDataUploadIsSentAtTheNextRun();
    void recordDeletedOnServerIsCreatedAnew();

private:
    // A document on both sides with the same content and a record that has seen both.
    SyncObject inStep(const QByteArray &content);
    // Changes the content alone; title and type stay as stored.
    void changeLocally(qint64 localId, const QByteArray &content);
    // Changes title, counter and content together.
    void changeOnServer(qint64 serverId, const QByteArray &content);
    QByteArrayList localContents();
    QByteArrayList serverContents();
    QList<int> recordTypes() const;

    // Held by pointer so that init() and cleanup() can replace the whole set of storages and
    // managers between tests.
    std::unique_ptr<ManagersFixture> f;
    // Lines the documents manager sent to the visible log since the last clear, markup included. A
    // search in this list matches whole lines only, so coloured lines must be looked up with their
    // colour.
    QStringList m_lines;
};

// QtTest calls this before each test and each data row. The signal is connected anew every time
// because the manager comes with the new fixture, and a failed check here keeps the test itself
// from running.
void TestObjectsSynchronizer::init()
{
    f.reset(new ManagersFixture);
    QVERIFY(f->isReady());
    m_lines.clear();
    connect(&f->documents, &IDocumentsStorageManager::writeToSyncLogSignal, this,
            [this](const QString &html) { m_lines << html; });
}

void TestObjectsSynchronizer::cleanup()
{
    f.reset();
}

// Writes past the manager on both sides and then files the record by hand. The local counter and
// time go into the record only after the content has been written; taken earlier, they could lag
// behind the document, and a later run would then see a change nobody made.
SyncObject TestObjectsSynchronizer::inStep(const QByteArray &content)
{
    BaseDocumentDescr local;
    local.title = QStringLiteral("Notes");
    local.type = 1;
    f->documentsSql.addObject(local);
    RawData data(content);
    f->documentsSql.setObjectData(local, &data);

    BaseDocumentDescr remote = local;
    // The service's copy must not inherit the local counter and times. The record's server values
    // are read back from the stored object, since that is what a run will compare them with.
    remote.counter = 0;
    remote.createdAt = remote.modifiedAt = QDateTime();
    SyncObject record;
    record.localId = local.id;
    record.serverId = f->documentsServer.put(remote, content);
    record.localCounter = local.counter;
    record.localModified = local.modifiedAt;
    record.serverCounter = f->documentsServer.object(record.serverId).counter;
    record.serverModified = f->documentsServer.object(record.serverId).modifiedAt;
    f->documents.addSyncObject(record);
    return record;
}

// Reads the stored descriptor first so that the write starts from its current counter. A failed
// check leaves this helper only: the test is marked as failed but its remaining lines still run.
void TestObjectsSynchronizer::changeLocally(qint64 localId, const QByteArray &content)
{
    BaseDocumentDescr descr = f->localDocument(localId);
    RawData data(content);
    QVERIFY(f->documentsSql.setObjectData(descr, &data));
}

void TestObjectsSynchronizer::changeOnServer(qint64 serverId, const QByteArray &content)
{
    BaseDocumentDescr remote = f->documentsServer.object(serverId);
    // The record keeps the old counter, so after this step the service is one ahead of it. That
    // difference is what tells the run of a change on the service.
    remote.counter += 1;
    remote.title = QStringLiteral("Changed on the service");
    f->documentsServer.replace(remote);
    f->documentsServer.setContent(serverId, content);
}

// Adds one entry per document, even an empty one, so the list also counts the documents: a stray
// placeholder appears as an empty string. Sorting makes the result independent of the storage's
// order.
QByteArrayList TestObjectsSynchronizer::localContents()
{
    QList<BaseDocumentDescr> list;
    f->documentsSql.getObjects(list);
    QByteArrayList contents;
    for (const BaseDocumentDescr &d : qAsConst(list))
        contents << f->localContent(d.id);
    std::sort(contents.begin(), contents.end());
    return contents;
}

// The counterpart of localContents() for the service, with the same sorting and the same meaning
// of an empty entry.
QByteArrayList TestObjectsSynchronizer::serverContents()
{
    QByteArrayList contents;
    for (const BaseDocumentDescr &d : f->documentsServer.objects())
        contents << f->documentsServer.content(d.id);
    std::sort(contents.begin(), contents.end());
    return contents;
}

// Keeps the order in which the records were made. The log covers the latest run only: after a
// second run that finds nothing to do, this list is expected to be empty.
QList<int> TestObjectsSynchronizer::recordTypes() const
{
    QList<int> types;
    for (const SyncLogRecord &r : f->documents.syncLog())
        types << r.type;
    return types;
}

// "line" is one line that must appear among others, whereas "records" is the complete list of log
// records in their order. The two content columns describe both sides after the run, not before
// it.
void TestObjectsSynchronizer::decisionTable_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("records");
    QTest::addColumn<QByteArrayList>("local");
    QTest::addColumn<QByteArrayList>("server");
    QTest::addColumn<RecordLeft>("recordLeft");

    using R = SyncLogRecord;
    const QByteArrayList none;
    // A document that needs nothing still gets a line in the visible log but leaves no record in
    // the sync log.
    QTest::newRow("in step") << InStep << "object is in sync db" << QList<int>{}
                             << QByteArrayList{"B"} << QByteArrayList{"B"} << RecordInStep;
    QTest::newRow("new on server") << NewOnServer << "object is new on server"
                                   << QList<int>{R::INFO, R::DOWNLOADED} << QByteArrayList{"S"}
                                   << QByteArrayList{"S"} << RecordInStep;
    // A new document is announced by its modified data, and a single record covers both its
    // creation on the service and the sending of its content.
    QTest::newRow("new locally") << NewLocally << "object data is modified in local db"
                                 << QList<int>{R::UPLOADED} << QByteArrayList{"L"}
                                 << QByteArrayList{"L"} << RecordInStep;
    QTest::newRow("modified locally") << ModifiedLocally << "object has local modifications"
                                      << QList<int>{R::INFO, R::UPLOADED} << QByteArrayList{"L"}
                                      << QByteArrayList{"L"} << RecordInStep;
    // This line is shown in blue, and the comparison is with the whole line, so the expected text
    // has to pass through the same function.
    QTest::newRow("modified on server")
        << ModifiedOnServer << ObjectsSynchronizer<BaseDocumentDescr>::blue("object is modified on server")
        << QList<int>{R::INFO, R::DOWNLOADED} << QByteArrayList{"S"} << QByteArrayList{"S"}
        << RecordInStep;
    // The documents manager takes the service's version and keeps the local one in backups.
    QTest::newRow("conflict") << Conflict << "object is conflict"
                              << QList<int>{R::INFO, R::INFO, R::INFO, R::DOWNLOADED}
                              << QByteArrayList{"S"} << QByteArrayList{"S"} << RecordInStep;
    QTest::newRow("deleted locally") << DeletedLocally << "object is deleted in local db"
                                     << QList<int>{} << none << none << NoRecord;
    // The end is the same as in the row above, but the missing object on the service is logged as
    // an error first.
    QTest::newRow("deleted locally, gone on server")
        << DeletedLocallyGoneOnServer << "object is deleted in local db"
        << QList<int>{R::SYNC_ERROR, R::INFO} << none << none << NoRecord;
    QTest::newRow("deleted on server") << DeletedOnServer << "object is deleted on server"
                                       << QList<int>{R::SYNC_ERROR} << none << none << NoRecord;
    // Local changes outweigh a deletion on the service: the object goes up again.
    QTest::newRow("deleted on server with local changes")
        << DeletedOnServerWithLocalChanges << "object has local modifications, uploading it anew"
        << QList<int>{R::INFO, R::SYNC_ERROR, R::CONFLICT, R::UPLOADED} << QByteArrayList{"L"}
        << QByteArrayList{"L"} << RecordInStep;
    // The content "B" comes back from the service, which proves that a vanished local file is not
    // taken for a deletion.
    QTest::newRow("local copy lost") << LocalCopyLost << "object is lost in local db"
                                     << QList<int>{R::LOCAL_ERROR, R::DOWNLOADED}
                                     << QByteArrayList{"B"} << QByteArrayList{"B"} << RecordInStep;
    QTest::newRow("both gone") << BothGone << "object is unnecessary in sync db, deleting"
                               << QList<int>{R::SYNC_ERROR} << none << none << NoRecord;
    // Not even a placeholder of a "don't sync" object reaches the service.
    QTest::newRow("local only") << LocalOnly << ObjectsSynchronizer<BaseDocumentDescr>::blue("object is \"local only\"")
                                << QList<int>{} << QByteArrayList{"L"} << none << RecordUntouched;
    // An object without record goes up with its content, not as an empty copy.
    QTest::newRow("record lost") << RecordLost << "object is lost in sync db, adding to sync db"
                                 << QList<int>{R::UPLOADED} << QByteArrayList{"L"}
                                 << QByteArrayList{"L"} << RecordInStep;
}

// Sets up one situation, runs once and checks both outputs, both sides and the record. Where the
// record should be in step, a second run has to change nothing.
void TestObjectsSynchronizer::decisionTable()
{
    QFETCH(Scenario, scenario);
    QFETCH(QString, line);
    QFETCH(QList<int>, records);
    QFETCH(QByteArrayList, local);
    QFETCH(QByteArrayList, server);
    QFETCH(RecordLeft, recordLeft);

    SyncObject record;
    switch (scenario) {
    case InStep:
        inStep("B");
        break;
    case NewOnServer: {
        BaseDocumentDescr remote;
        remote.title = QStringLiteral("From the service");
        remote.type = 1;
        f->documentsServer.put(remote, "S");
        break;
    }
    case NewLocally:
        f->addLocalDocument(QStringLiteral("Written here"), "L");
        break;
    case ModifiedLocally:
        changeLocally(inStep("B").localId, "L");
        break;
    case ModifiedOnServer:
        changeOnServer(inStep("B").serverId, "S");
        break;
    // Both changes are made after the record was filed, so it is behind on both sides at once.
    // With either one missing this would be one of the two rows above.
    case Conflict:
        record = inStep("B");
        changeLocally(record.localId, "L");
        changeOnServer(record.serverId, "S");
        break;
    case DeletedLocally:
        QVERIFY(f->documents.deleteObject(inStep("B").localId));
        break;
    case DeletedLocallyGoneOnServer:
        record = inStep("B");
        QVERIFY(f->documents.deleteObject(record.localId));
        f->documentsServer.remove(record.serverId);
        break;
    case DeletedOnServer:
        f->documentsServer.remove(inStep("B").serverId);
        break;
    case DeletedOnServerWithLocalChanges:
        record = inStep("B");
        changeLocally(record.localId, "L");
        f->documentsServer.remove(record.serverId);
        break;
    case LocalCopyLost:
        // Deletes in the storage itself, without telling the manager, so the run has to discover
        // the loss by comparing its lists.
        QVERIFY(f->documentsSql.deleteObject(inStep("B").localId));
        break;
    case BothGone:
        record = inStep("B");
        QVERIFY(f->documentsSql.deleteObject(record.localId));
        f->documentsServer.remove(record.serverId);
        break;
    case LocalOnly: {
        const BaseDocumentDescr d = f->addLocalDocument(QStringLiteral("Private"), "L");
        record = f->documentRecord(d.id);
        // The flag must be in the stored record before the run, because the run reads its records
        // from the store and not from this variable.
        record.isLocalOnly = true;
        QVERIFY(f->documents.updateSyncObjectByLocalId(record));
        break;
    }
    case RecordLost: {
        BaseDocumentDescr d;
        d.title = QStringLiteral("Made elsewhere");
        d.type = 1;
        // Goes straight to the storage, since the manager's own way of adding would not leave the
        // document without a record.
        QVERIFY(f->documentsSql.addObject(d));
        RawData data("L");
        QVERIFY(f->documentsSql.setObjectData(d, &data));
        break;
    }
    }

    DocumentsSync sync(&f->documents);
    // An error record in the log does not make a run fail. The rows that expect SYNC_ERROR or
    // LOCAL_ERROR also need a true result and an empty last error here.
    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
    QVERIFY2(sync.lastError().isEmpty(), qPrintable(sync.lastError()));
    QVERIFY2(m_lines.contains(line), qPrintable(m_lines.join(QLatin1Char('|'))));
    QCOMPARE(recordTypes(), records);
    if (scenario == NewOnServer) {
        // Made before the record had any id.
        QCOMPARE(f->documents.syncLog().first().localId, qint64(-1));
        QCOMPARE(f->documents.syncLog().first().serverId, qint64(-1));
    }
    if (scenario == DeletedOnServerWithLocalChanges) {
        // Index 2 is the CONFLICT entry of this row's list INFO, SYNC_ERROR, CONFLICT, UPLOADED,
        // whose order has been checked above.
        const SyncLogRecord conflict = f->documents.syncLog().at(2);
        QCOMPARE(conflict.title, QStringLiteral("Notes"));
        QCOMPARE(conflict.localId, record.localId);
    }
    QCOMPARE(localContents(), local);
    QCOMPARE(serverContents(), server);
    // The busy mark and the service's cache are held for the length of a run. A busy mark left
    // behind would make the next run return without doing anything.
    QVERIFY(!f->documents.isBusy());
    QVERIFY(!f->documentsServer.cachingEnabled());
    // The Conflict row is settled by the manager itself and so does not count as open. Only the
    // document whose copy on the service was deleted while it had local changes remains as
    // something to show the user.
    QCOMPARE(f->documents.hasConflicts(), scenario == DeletedOnServerWithLocalChanges);

    QList<SyncObject> left;
    QVERIFY(f->documents.listSyncObjects(left));
    switch (recordLeft) {
    case NoRecord:
        QVERIFY(left.isEmpty());
        break;
    case RecordUntouched:
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first().isLocalOnly);
        QCOMPARE(left.first().serverId, qint64(-1));
        break;
    case RecordInStep: {
        QCOMPARE(left.size(), 1);
        const SyncObject r = left.first();
        // Having one record is not enough: a flag still set or a counter that lags would send the
        // document round again at the next run.
        QVERIFY(!r.isNewLocal && !r.isNewServer && !r.isDeletedLocal && !r.isDeletedServer);
        QVERIFY(!r.isModifiedLocalDescr && !r.isModifiedLocalData && !r.isModifiedServer);
        QCOMPARE(r.localCounter, f->localDocument(r.localId).counter);
        QCOMPARE(r.serverCounter, f->documentsServer.object(r.serverId).counter);
        // A second run finds nothing to do.
        m_lines.clear();
        // Uses the same synchroniser again, which also shows that it keeps nothing from its first
        // run that would disturb the next.
        QVERIFY(sync.sync());
        QCOMPARE(recordTypes(), QList<int>{});
        QCOMPARE(localContents(), local);
        QCOMPARE(serverContents(), server);
        break;
    }
    }

    // In both cases the service's "S" replaced local content, so the earlier version must be found
    // in the backups. The storage holds a single document here, as the content check above has
    // shown.
    if (scenario == Conflict || scenario == ModifiedOnServer) {
        QList<BaseDocumentDescr> docs;
        f->documentsSql.getObjects(docs);
        QVERIFY(!f->backups(docs.first().id).isEmpty());
    }
    if (scenario == DeletedOnServerWithLocalChanges) {
        const SyncObject r = left.first();
        QCOMPARE(r.localId, record.localId);
        // The document gets a new id on the service but keeps its local one. Its local content was
        // never overwritten, so there is nothing to back up.
        QVERIFY(r.serverId != record.serverId);
        QCOMPARE(f->backups(r.localId).size(), 0);
    }
}

// Being offline is an error to the caller but leaves no trace in either log, and the service is
// not even asked for its list.
void TestObjectsSynchronizer::offlineRunWritesNothing()
{
    f->addLocalDocument(QStringLiteral("Written here"), "L");
    f->documents.setOnline(false);
    DocumentsSync sync(&f->documents);
    QVERIFY(!sync.sync());
    QCOMPARE(sync.lastError(), QStringLiteral("offline"));
    QVERIFY(m_lines.isEmpty());
    QVERIFY(f->documents.syncLog().isEmpty());
    QCOMPARE(f->documentsServer.calls(DocumentsServer::GetObjects), 0);
}

// A run that finds another one under way reports success without doing any work. It must also
// leave the busy mark alone, because the mark belongs to the other run.
void TestObjectsSynchronizer::runUnderWayReturnsAtOnce()
{
    f->addLocalDocument(QStringLiteral("Written here"), "L");
    f->documents.setBusy(true);
    DocumentsSync sync(&f->documents);
    QVERIFY(sync.sync());
    QVERIFY(m_lines.isEmpty());
    QCOMPARE(f->documentsServer.calls(DocumentsServer::GetObjects), 0);
    QVERIFY(f->documents.isBusy());
}

void TestObjectsSynchronizer::emptySidesRunCleanly()
{
    DocumentsSync sync(&f->documents);
    QVERIFY(sync.sync());
    QVERIFY(sync.lastError().isEmpty());
    QVERIFY(m_lines.isEmpty());
    QVERIFY(f->documents.syncLog().isEmpty());
    // Even with nothing to do, the service's list is read, and read just once.
    QCOMPARE(f->documentsServer.calls(DocumentsServer::GetObjects), 1);
    QVERIFY(!f->documentsServer.cachingEnabled());
}

// The signal handler runs inside sync(), so the request takes effect in the middle of the run. A
// stop is not a failure: the result is true, though the log tells of it twice.
void TestObjectsSynchronizer::stopDuringLocalPhaseSkipsTheRecords()
{
    f->addLocalDocument(QStringLiteral("One"), "1");
    f->addLocalDocument(QStringLiteral("Two"), "2");
    // The stop arrives while the first local object is handled, as a click on the stop button
    // would during the run's event processing.
    connect(&f->documents, &IDocumentsStorageManager::updateSyncStatusSignal, this,
            [this](const QString &status) {
                if (status.startsWith(QLatin1String("checkLocalObject ")))
                    f->documents.setStopRequested(true);
            });
    DocumentsSync sync(&f->documents);
    QVERIFY(sync.sync());

    QCOMPARE(m_lines.count(QStringLiteral("sync stopped")), 2);
    QCOMPARE(recordTypes(), (QList<int>{SyncLogRecord::SYNC_ERROR, SyncLogRecord::SYNC_ERROR}));
    for (const SyncLogRecord &r : f->documents.syncLog()) {
        QCOMPARE(r.message, QStringLiteral("sync stopped"));
        QCOMPARE(r.localId, qint64(-1));
        QCOMPARE(r.serverId, qint64(-1));
    }
    // Lines of this kind come from the handling of single records, so their absence shows that
    // this phase was skipped.
    QVERIFY(!m_lines.join(QString()).contains(QLatin1String("check object:")));
    // The run leaves the request standing while it does release the busy mark.
    QVERIFY(f->documents.isStopRequested());
    QVERIFY(!f->documents.isBusy());
}

// The end of each message is the text the storage double gives when failOn() is called without a
// text of its own.
void TestObjectsSynchronizer::unreadableListEndsTheRun_data()
{
    QTest::addColumn<bool>("serverList");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("recordType");
    QTest::newRow("server list") << true << "can't get server stories list: refused by the test"
                                 << int(SyncLogRecord::SERVER_ERROR);
    QTest::newRow("local list") << false << "can't get local stories list: refused by the test"
                                << int(SyncLogRecord::LOCAL_ERROR);
}

void TestObjectsSynchronizer::unreadableListEndsTheRun()
{
    QFETCH(bool, serverList);
    QFETCH(QString, error);
    QFETCH(int, recordType);

    f->addLocalDocument(QStringLiteral("Written here"), "L");
    // The service fails by itself, while the local failure is injected into documentsLocal and
    // leaves the SQLite storage beneath it intact.
    if (serverList)
        f->documentsServer.faults().failOn(DocumentsServer::GetObjects);
    else
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::GetObjects);

    DocumentsSync sync(&f->documents);
    QVERIFY(!sync.sync());
    QCOMPARE(sync.lastError(), error);
    QCOMPARE(m_lines.last(), DocumentsSync::red(error));
    // A single record without a local id: the failure concerns the whole list and no particular
    // document. The busy mark and the cache must be released on this early way out too.
    QCOMPARE(f->documents.syncLog().size(), 1);
    QCOMPARE(f->documents.syncLog().first().type, recordType);
    QCOMPARE(f->documents.syncLog().first().localId, qint64(-1));
    QVERIFY(!f->documents.isBusy());
    QVERIFY(!f->documentsServer.cachingEnabled());
    QCOMPARE(f->documentsServer.size(), 0);   // the records phase never ran
}

void TestObjectsSynchronizer::failingStepLeavesTheNextObjectsAlone()
{
    // The document of the unknown type is put on the service first, so the usual one arrives only
    // if the run carries on after the failure. The failed step shows up as a red line while the
    // run as a whole still succeeds.
    BaseDocumentDescr strange;
    strange.title = QStringLiteral("Of a type unknown here");
    strange.type = 99;
    f->documentsServer.put(strange, "X");
    BaseDocumentDescr usual;
    usual.title = QStringLiteral("Usual");
    usual.type = 1;
    f->documentsServer.put(usual, "S");

    DocumentsSync sync(&f->documents);
    QVERIFY(sync.sync());
    QVERIFY(m_lines.contains(DocumentsSync::red(QStringLiteral("Unknown object type"))));
    QCOMPARE(localContents(), QByteArrayList{"S"});
}

void TestObjectsSynchronizer::titlesAreShownAsText()
{
    BaseDocumentDescr remote;
    remote.title = QStringLiteral("<img src=x> & more");
    remote.type = 1;
    const qint64 id = f->documentsServer.put(remote, "S");

    DocumentsSync sync(&f->documents);
    QVERIFY(sync.sync());
    // blue() gets the raw title here, and the line it yields equals the one logged. Together with
    // the next two checks this means the escaping is done by blue() itself; a caller that escaped
    // the title beforehand would have it escaped twice.
    QVERIFY(m_lines.contains(DocumentsSync::blue(QStringLiteral("checkServerObject: id=%1 title=").arg(id)
                                                 + remote.title)));
    QVERIFY(!m_lines.join(QString()).contains(QLatin1String("<img")));
    QVERIFY(m_lines.join(QString()).contains(QLatin1String("&lt;img src=x&gt; &amp; more")));
}

void TestObjectsSynchronizer::newServerObjectWithoutRecordLeavesNoPlaceholder()
{
    BaseDocumentDescr remote;
    remote.title = QStringLiteral("From the service");
    remote.type = 1;
    f->documentsServer.put(remote, "S");
    // Only the folder with the sync records is locked; the local documents could still be written.
    // That makes it possible for a placeholder to appear without its record, which is the case
    // under test.
    ReadOnlyDatabaseFolder lockedRecords(f->syncPath(QStringLiteral("Documents")));
    // Some environments ignore the read-only setting, and there the record would be written and
    // the test would prove nothing.
    if (!lockedRecords.isActive())
        QSKIP("the records folder cannot be made read-only here");

    DocumentsSync sync(&f->documents);
    // The step still reports success, so the check on the local contents is the one that matters.
    QVERIFY(sync.checkServerObjectsList());
    // Without its record the placeholder would go up as a new object at the next run.
    QCOMPARE(localContents(), QByteArrayList{});
}

// Categories go another way than documents: when both sides have changed, neither is overwritten.
// Both titles stay, and the conflict is logged and left open, yet the run returns true.
void TestObjectsSynchronizer::categoryConflictIsLeftToTheUser()
{
    SyncObject record = f->pairedCategory(QStringLiteral("Travel"));
    BaseCategoryDescr local;
    local.id = record.localId;
    f->categoriesSql.getObjectDescr(local);
    local.title = QStringLiteral("Travel here");
    QVERIFY(f->categoriesSql.setObjectDescr(local));
    BaseCategoryDescr remote = f->categoriesServer.object(record.serverId);
    remote.title = QStringLiteral("Travel there");
    // Without the higher counter the new title on the service would go unnoticed, and the run
    // would see a local change only.
    remote.counter += 1;
    f->categoriesServer.replace(remote);

    ObjectsSynchronizer<BaseCategoryDescr> sync(&f->categories);
    QVERIFY(sync.sync());
    QCOMPARE(f->categories.syncLog().last().type, int(SyncLogRecord::CONFLICT));
    QVERIFY(f->categories.hasConflicts());
    // Reads the category again, since the variable still holds the title set before the run.
    QVERIFY(f->categoriesSql.getObjectDescr(local));
    QCOMPARE(local.title, QStringLiteral("Travel here"));
    QCOMPARE(f->categoriesServer.object(record.serverId).title, QStringLiteral("Travel there"));
}

// A %1 in the expected error stands for the document's local id. A record type of -1 means that
// the refusal must leave no log record at all.
void TestObjectsSynchronizer::uploadRefusals_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("recordType");
    QTest::newRow("offline") << 0 << "offline" << -1;
    QTest::newRow("local only") << 1 << "object %1 has flag \"don't sync\""
                                << int(SyncLogRecord::SYNC_ERROR);
    QTest::newRow("deleted locally") << 2 << "can't copy deleted object %1 to server"
                                     << int(SyncLogRecord::SYNC_ERROR);
    QTest::newRow("no local copy") << 3 << "object has no local copy"
                                   << int(SyncLogRecord::LOCAL_ERROR);
}

void TestObjectsSynchronizer::uploadRefusals()
{
    QFETCH(int, refusal);
    QFETCH(QString, error);
    QFETCH(int, recordType);

    const BaseDocumentDescr d = f->addLocalDocument(QStringLiteral("Written here"), "L");
    SyncObject record = f->documentRecord(d.id);
    // The flags are changed in this copy of the record and not saved, so uploadObject() has to
    // judge by the record it is handed.
    switch (refusal) {
    case 0:
        f->documents.setOnline(false);
        break;
    case 1:
        record.isLocalOnly = true;
        break;
    case 2:
        record.isDeletedLocal = true;
        break;
    case 3:
        record.localId = -1;
        break;
    }
    DocumentsSync sync(&f->documents);
    QVERIFY(!sync.uploadObject(record, true));
    // replace() leaves a text without %1 as it is, whereas arg() would print a warning for the
    // rows that have no place for an id.
    QCOMPARE(sync.lastError(), QString(error).replace(QLatin1String("%1"), QString::number(d.id)));
    if (recordType == -1) {
        QVERIFY(f->documents.syncLog().isEmpty());
    } else {
        QCOMPARE(f->documents.syncLog().size(), 1);
        QCOMPARE(f->documents.syncLog().first().type, recordType);
    }
    // A refusal has to come before the first write: the service must have been asked neither to
    // add an object nor to change one.
    QCOMPARE(f->documentsServer.calls(DocumentsServer::AddObject), 0);
    QCOMPARE(f->documentsServer.calls(DocumentsServer::SetObjectDescr), 0);
}

// The rename goes through the manager, which marks the descriptor alone as modified. The run must
// therefore send one descriptor and no content, sparing the transfer of data that has not changed.
void TestObjectsSynchronizer::descriptorOnlyChangeSendsNoData()
{
    SyncObject record = inStep("B");
    BaseDocumentDescr d = f->localDocument(record.localId);
    d.title = QStringLiteral("Renamed");
    QVERIFY(f->documents.setObjectDescr(d));

    DocumentsSync sync(&f->documents);
    QVERIFY(sync.sync());
    QCOMPARE(f->documentsServer.object(record.serverId).title, QStringLiteral("Renamed"));
    QCOMPARE(f->documentsServer.calls(DocumentsServer::SetObjectDescr), 1);
    QCOMPARE(f->documentsServer.calls(DocumentsServer::SetObjectData), 0);

    const SyncLogRecord uploaded = f->documents.syncLog().last();
    QCOMPARE(uploaded.type, int(SyncLogRecord::UPLOADED));
    QCOMPARE(uploaded.message, QStringLiteral("object uploaded"));
    QCOMPARE(uploaded.title, QStringLiteral("Renamed"));
    QCOMPARE(uploaded.localId, record.localId);
    QCOMPARE(uploaded.serverId, record.serverId);
}

// Creating an object on the service and sending its content are two calls, and here the second one
// fails. The record must remember exactly how far the upload got, so that the next run finishes it
// instead of starting over.
void TestObjectsSynchronizer::failedDataUploadIsSentAtTheNextRun()
{
    const BaseDocumentDescr d = f->addLocalDocument(QStringLiteral("Written here"), "L");
    f->documentsServer.faults().failOn(DocumentsServer::SetObjectData, QStringLiteral("disk full"));

    DocumentsSync sync(&f->documents);
    QVERIFY(sync.sync());
    QVERIFY(m_lines.contains(DocumentsSync::red(QStringLiteral("can't set server data for object disk full: "))));
    QCOMPARE(f->documents.syncLog().last().type, int(SyncLogRecord::SERVER_ERROR));
    SyncObject record = f->documentRecord(d.id);
    // With the id kept and the new mark gone, the next run writes to the object already created;
    // otherwise the service would end up with two.
    QVERIFY(record.serverId != -1);
    QVERIFY(!record.isNewLocal);
    QVERIFY(!record.isModifiedLocalDescr);
    QVERIFY(record.isModifiedLocalData);
    // One object with empty content, which is not the same as an empty list.
    QCOMPARE(serverContents(), QByteArrayList{""});

    f->documentsServer.faults().clear();
    QVERIFY(sync.sync());
    // Still a single entry, so the content went into the object from the first attempt.
    QCOMPARE(serverContents(), QByteArrayList{"L"});
    record = f->documentRecord(d.id);
    QVERIFY(!record.isModifiedLocalData);
}

void TestObjectsSynchronizer::recordDeletedOnServerIsCreatedAnew()
{
    SyncObject record = inStep("B");
    f->documentsServer.remove(record.serverId);
    // Set in the passed record only. It tells uploadObject() that the server id is dead and that
    // an object has to be added rather than changed.
    record.isDeletedServer = true;
    // Saved beforehand because uploadObject() writes the new id into the same record.
    const qint64 oldServerId = record.serverId;

    DocumentsSync sync(&f->documents);
    QVERIFY(sync.uploadObject(record, true));
    QVERIFY(record.serverId != oldServerId);
    QCOMPARE(f->documentsServer.content(record.serverId), QByteArray("B"));
    // Looks at the stored record, since a flag cleared just in the caller's copy would bring the
    // problem back at the next run.
    QVERIFY(!f->documentRecord(record.localId).isDeletedServer);
}

void TestObjectsSynchronizer::newServerObjectsWaitForTheirDownload()
{
    BaseDocumentDescr remote;
    remote.title = QStringLiteral("From the service");
    remote.type = 1;
    f->documentsServer.put(remote, "S1");
    f->documentsServer.put(remote, "S2");

    DocumentsSync sync(&f->documents);
    // As the run's start leaves it.
    f->documents.setStopRequested(false);
    // Runs this one step alone, to see the state between finding the new objects and downloading
    // them.
    QVERIFY(sync.checkServerObjectsList());
    // No empty local copy: the download adds each with its content.
    QCOMPARE(localContents(), QByteArrayList{});
    QList<SyncObject> records;
    QVERIFY(f->documents.listSyncObjects(records));
    QCOMPARE(records.size(), 2);
    for (const SyncObject &r : qAsConst(records)) {
        // A local id of -1 together with the new mark is how a pending download is kept on file,
        // so it would survive a run that ends here.
        QCOMPARE(r.localId, qint64(-1));
        QVERIFY(r.isNewServer);
    }

    QVERIFY(sync.sync());
    // Still two documents: the full run picks up the two waiting records and does not file the
    // same objects a second time.
    QCOMPARE(localContents(), (QByteArrayList{"S1", "S2"}));
    records.clear();
    QVERIFY(f->documents.listSyncObjects(records));
    QCOMPARE(records.size(), 2);
    for (const SyncObject &r : qAsConst(records)) {
        // The record has to take its counter from the finished local copy, or the fresh download
        // would look like a local change.
        QVERIFY(!r.isNewServer && !r.isModifiedServer);
        QCOMPARE(r.localCounter, f->localDocument(r.localId).counter);
    }
}

void TestObjectsSynchronizer::documentReferringToALaterNewOneIsDownloadedOnce()
{
    // The child comes first in every list, so its download reserves the parent's local id
    // before the parent's own record is handled.
    BaseDocumentDescr child;
    child.title = QStringLiteral("Child");
    child.type = 1;
    const qint64 childId = f->documentsServer.put(child, "C");
    BaseDocumentDescr parent;
    parent.title = QStringLiteral("Parent");
    parent.type = 1;
    const qint64 parentId = f->documentsServer.put(parent, "P");
    // The child can name its parent only once the parent has been put and has an id. The counter
    // stays as it is, because no record exists yet that it could be compared with.
    child = f->documentsServer.object(childId);
    child.parentId = parentId;
    f->documentsServer.replace(child);

    DocumentsSync sync(&f->documents);
    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
    QCOMPARE(localContents(), (QByteArrayList{"C", "P"}));
    SyncObject parentRecord;
    // Only the server id is filled in for the lookup; the store completes the rest of the record.
    parentRecord.serverId = parentId;
    QVERIFY(f->documents.getSyncObjectByServerId(parentRecord));
    SyncObject childRecord;
    childRecord.serverId = childId;
    QVERIFY(f->documents.getSyncObjectByServerId(childRecord));
    // Ids differ between the two sides, so the child's parent id from the service has to be
    // translated into the parent's local id.
    QCOMPARE(f->localDocument(childRecord.localId).parentId, parentRecord.localId);
    QCOMPARE(f->localDocument(parentRecord.localId).title, QStringLiteral("Parent"));
    // The parent was reached twice, through the child and through its own record. A mark left over
    // from either would cause a second download.
    QVERIFY(!parentRecord.isNewServer && !parentRecord.isModifiedServer);

    m_lines.clear();
    // The second run must leave no log records and still find just the two documents.
    QVERIFY(sync.sync());
    QCOMPARE(recordTypes(), QList<int>{});
    QCOMPARE(localContents(), (QByteArrayList{"C", "P"}));
}

void TestObjectsSynchronizer::localChangeDuringTheServerPhaseIsOnFileAtOnce()
{
    const SyncObject kept = inStep("B");
    BaseDocumentDescr remote;
    remote.title = QStringLiteral("From the service");
    remote.type = 1;
    f->documentsServer.put(remote, "S");

    // The user deletes the document while the run looks at the service's list; what a second
    // connection reads then is what a crash would leave.
    const QString file = f->syncPath(QStringLiteral("Documents")) + QStringLiteral("/sync.sqlite");
    bool deleted = false;
    // Stays at -1 if the file can't be opened or read or has no such row, so a failed reading
    // can't be mistaken for an unmarked document.
    int markedOnFile = -1;
    connect(&f->documents, &IDocumentsStorageManager::updateSyncStatusSignal, this,
            [&](const QString &status) {
                // The status is sent for each object of the service; after the first successful
                // deletion the later ones are ignored.
                if (deleted || !status.startsWith(QLatin1String("checkServerObject ")))
                    return;
                deleted = f->documents.deleteObject(kept.localId);
                {
                    // The inner block destroys the query and the connection object before
                    // removeDatabase(), which would otherwise complain that the connection is
                    // still in use. SQLite shows a second connection committed data only, so a
                    // change held in an open transaction would read as unmarked.
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                                QStringLiteral("reader"));
                    db.setDatabaseName(file);
                    QSqlQuery q(db);
                    if (db.open()
                        && q.exec(QStringLiteral("select isDeletedLocal from objects where localId=%1")
                                      .arg(kept.localId))
                        && q.next())
                        markedOnFile = q.value(0).toInt();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("reader"));
            });
    DocumentsSync sync(&f->documents);
    f->documents.setStopRequested(false);
    QVERIFY(sync.checkServerObjectsList());
    QVERIFY(deleted);
    QCOMPARE(markedOnFile, 1);
}

LUMENHALL_TEST_MAIN(TestObjectsSynchronizer)
#include "tst_objectssynchronizer.moc"
