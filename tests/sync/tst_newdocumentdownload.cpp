// A document new on the service, downloaded into a storage that adds an object with its
// content in one write: it is stored that way, never as an empty copy replaced straight after,
// and a failure of that write leaves neither a local object nor a record pointing at one.
#include "managersfixture.h"
#include "testhome.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestNewDocumentDownload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newDocumentIsStoredWithItsContent_data();
    void newDocumentIsStoredWithItsContent();
    void failedOneStepAddLeavesNothing();

private:
    SyncObject newOnServer(const QString &title, const QByteArray &content);
    std::unique_ptr<ManagersFixture> f;
};

void TestNewDocumentDownload::init()
{
    f.reset(new ManagersFixture);
    QVERIFY(f->isReady());
}

void TestNewDocumentDownload::cleanup()
{
    f.reset();
}

SyncObject TestNewDocumentDownload::newOnServer(const QString &title, const QByteArray &content)
{
    BaseDocumentDescr remote;
    remote.title = title;
    remote.type = 7;
    remote.createdAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    remote.realCreatedAt = QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5));
    SyncObject record;
    record.serverId = f->documentsServer.put(remote, content);
    record.isNewServer = true;
    if (!f->documents.addSyncObject(record))
        qFatal("no record");
    return record;
}

void TestNewDocumentDownload::newDocumentIsStoredWithItsContent_data()
{
    QTest::addColumn<bool>("oneStep");
    QTest::addColumn<int>("changes");   // descriptor and content notices after the add
    QTest::addColumn<quint64>("counter");
    // Without it the copy is added, then its descriptor and its content are written.
    QTest::newRow("a storage without the one-step add") << false << 3 << quint64(2);
    // With it the copy of a one-step storage stands where an add and a replace left it.
    QTest::newRow("added with its content") << true << 0 << quint64(1);
}

void TestNewDocumentDownload::newDocumentIsStoredWithItsContent()
{
    QFETCH(bool, oneStep);
    QFETCH(int, changes);
    QFETCH(quint64, counter);
    f->documentsLocal.replaceAtOnce = oneStep;
    // Refused plain adds show that the one-step path never writes an empty copy first.
    if (oneStep)
        f->documentsLocal.faults().failOn(FaultyDocumentsStorage::AddObject);
    SyncObject record = newOnServer(QStringLiteral("From the service"), "server words");
    QSignalSpy created(&f->documentsSql, &IDocumentsStorage::objectCreated);
    QSignalSpy descrChanged(&f->documentsSql, &IDocumentsStorage::objectDescrChanged);
    QSignalSpy dataChanged(&f->documentsSql, &IDocumentsStorage::objectDataChanged);

    QVERIFY2(f->documents.downloadObject(record), qPrintable(f->documents.lastError()));

    QCOMPARE(created.count(), 1);
    QCOMPARE(descrChanged.count() + dataChanged.count(), changes);
    const BaseDocumentDescr local = f->localDocument(record.localId);
    if (oneStep)
        QCOMPARE(created.first().first().value<BaseDocumentDescr>().title, local.title);
    QCOMPARE(local.title, QStringLiteral("From the service"));
    QCOMPARE(local.type, qint64(7));
    // Both paths store the service's creation times.
    QCOMPARE(local.createdAt, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    QCOMPARE(local.realCreatedAt, QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(local.counter, counter);
    QCOMPARE(f->localContent(record.localId), QByteArray("server words"));
    QVERIFY(f->backups(record.localId).isEmpty());

    SyncObject stored;
    stored.serverId = record.serverId;
    QVERIFY(f->documents.getSyncObjectByServerId(stored));
    QCOMPARE(stored.localId, record.localId);
    QCOMPARE(stored.localCounter, local.counter);
    QCOMPARE(stored.localModified, local.modifiedAt);
    QVERIFY(!stored.isNewServer && !stored.isModifiedServer && !stored.isModifiedLocalDescr
            && !stored.isModifiedLocalData);
    QCOMPARE(f->documents.syncLog().last().type, int(SyncLogRecord::DOWNLOADED));
}

void TestNewDocumentDownload::failedOneStepAddLeavesNothing()
{
    f->documentsLocal.replaceAtOnce = true;
    f->documentsLocal.faults().failOn(FaultyDocumentsStorage::AddObjectWithData);
    SyncObject record = newOnServer(QStringLiteral("Refused"), "words");

    QVERIFY(!f->documents.downloadObject(record));

    QVERIFY2(f->documents.lastError().startsWith(QLatin1String("can't add new local object: ")),
             qPrintable(f->documents.lastError()));
    QCOMPARE(f->documents.syncLog().last().type, int(SyncLogRecord::LOCAL_ERROR));
    QList<BaseDocumentDescr> all;
    QVERIFY(f->documentsSql.getObjects(all));
    QVERIFY(all.isEmpty());
    SyncObject stored;
    stored.serverId = record.serverId;
    QVERIFY(f->documents.getSyncObjectByServerId(stored));
    QCOMPARE(stored.localId, qint64(-1));
    QVERIFY(stored.isNewServer);
}

LUMENHALL_TEST_MAIN(TestNewDocumentDownload)
#include "tst_newdocumentdownload.moc"
