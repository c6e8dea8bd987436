/*
 * Runs the shared documents suite through the facade on folders, then tests what the facade adds:
 * choosing a back-end, replacing it, and passing on its errors and signals. The suite creates and
 * opens its storage through the overrides below, and the tests here use that same storage unless
 * they make their own. The facade object stays the same across open() calls while the back-end
 * behind it is exchanged, so a back-end pointer must not be kept over a reopening.
 */
#include "diskdocumentsstorage.h"
#include "documentsstoragesuite.h"
#include "nosqldocumentsstorage.h"
#include "sqldocumentsstorage.h"
#include "testhome.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// The documents facade: the shared documents behaviour through it on the folder back-end (the
// one that differs from what it starts with), and the switching between back-ends.
class TestDiskDocumentsStorage : public DocumentsStorageSuite
{
    Q_OBJECT
protected:
    IDocumentsStorage *makeStorage(ITypesConfig *types) override
    {
        return new DiskDocumentsStorage(types);
    }
    // The cast holds because makeStorage() above creates the object. The false picks the folder
    // back-end, and the three answers below belong to that choice.
    void openStorage(IDocumentsStorage *storage, const QString &path) override
    {
        static_cast<DiskDocumentsStorage *>(storage)->open(path, false);
    }
    bool deleteTakesChildren() const override { return false; }
    bool deleteOfUnknownIdIsDone() const override { return false; }
    QList<qint64> categoriesOfUnsorted() const override { return {}; }

    DiskDocumentsStorage *facade() const { return static_cast<DiskDocumentsStorage *>(m_storage.get()); }

private slots:
    void neverOpenedFacadeIsAnUnopenedSqlStorage();
    void lastErrorIsTheBackendsText_data();
    void lastErrorIsTheBackendsText();
    void reopeningSwitchesBackendAndFolder();
    void reopenedFacadeRelaysEachSignalOnce_data();
    void reopenedFacadeRelaysEachSignalOnce();
};

// The first pass uses a facade that was never opened, the second one that was opened for SQL with
// an empty path. Both must refuse reads and writes with the same text.
void TestDiskDocumentsStorage::neverOpenedFacadeIsAnUnopenedSqlStorage()
{
    DiskDocumentsStorage storage(m_types.get());
    QVERIFY(qobject_cast<SqlDocumentsStorage *>(storage.backend()));
    for (int pass = 0; pass < 2; ++pass) {
        BaseDocumentDescr d;
        QVERIFY(!storage.addObject(d));
        QCOMPARE(storage.lastError(), QStringLiteral("database not initialized"));
        QList<BaseDocumentDescr> list;
        QVERIFY(!storage.getRootObjects(list));
        QCOMPARE(storage.lastError(), QStringLiteral("database not initialized"));
        storage.open(QString(), true);
    }
}

// The texts differ by back-end, so a facade that answered with a wording of its own would fail at
// least one row.
void TestDiskDocumentsStorage::lastErrorIsTheBackendsText_data()
{
    QTest::addColumn<bool>("useSql");
    QTest::addColumn<QString>("missing");
    QTest::newRow("SQL") << true << "no note";
    QTest::newRow("folders") << false << "no document";
}

void TestDiskDocumentsStorage::lastErrorIsTheBackendsText()
{
    QFETCH(bool, useSql);
    QFETCH(QString, missing);
    facade()->open(storagePath(), useSql);
    BaseDocumentDescr d;
    d.id = 12345;
    QVERIFY(!m_storage->getObjectDescr(d));
    QCOMPARE(m_storage->lastError(), missing);
    QCOMPARE(m_storage->lastError(), facade()->backend()->lastError());
    QList<qint64> ids;
    QVERIFY(m_storage->getObjectsIds(ids));
    // A call that succeeds must clear the error left by the failed one before it.
    QVERIFY(m_storage->lastError().isEmpty());
}

void TestDiskDocumentsStorage::reopeningSwitchesBackendAndFolder()
{
    addDocument(QStringLiteral("in folders"));
    // A QPointer turns null when its object is deleted, which is how the check after the reopening
    // sees that the old back-end is gone once open() returns.
    QPointer<IDocumentsStorage> folders = facade()->backend();
    QVERIFY(qobject_cast<NoSqlDocumentsStorage *>(folders.data()));

    facade()->open(m_dir->filePath(QStringLiteral("sql")), true);
    QVERIFY(folders.isNull());
    QVERIFY(qobject_cast<SqlDocumentsStorage *>(facade()->backend()));
    QList<qint64> ids;
    QVERIFY(m_storage->getObjectsIds(ids));
    // Documents are not carried over: the new location starts empty.
    QVERIFY(ids.isEmpty());
    addDocument(QStringLiteral("in SQL"));
    addDocument(QStringLiteral("in SQL too"));

    facade()->open(storagePath(), false);
    QList<BaseDocumentDescr> list;
    QVERIFY(m_storage->getRootObjects(list));
    // Back in the first folder there is the one document made there, not the two made in SQL.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().title, QStringLiteral("in folders"));
}

void TestDiskDocumentsStorage::reopenedFacadeRelaysEachSignalOnce_data()
{
    QTest::addColumn<bool>("firstSql");
    QTest::addColumn<bool>("thenSql");
    QTest::newRow("folders to SQL") << false << true;
    QTest::newRow("SQL to folders") << true << false;
    QTest::newRow("folders to folders") << false << false;
}

// The spies watch the facade and are connected before the switch, so the test also shows that
// listeners need not connect again after a reopening.
void TestDiskDocumentsStorage::reopenedFacadeRelaysEachSignalOnce()
{
    QFETCH(bool, firstSql);
    QFETCH(bool, thenSql);
    facade()->open(m_dir->filePath(QStringLiteral("first")), firstSql);
    QSignalSpy created(m_storage.get(), &IDocumentsStorage::objectCreated);
    QSignalSpy descrChanged(m_storage.get(), &IDocumentsStorage::objectDescrChanged);
    QSignalSpy dataChanged(m_storage.get(), &IDocumentsStorage::objectDataChanged);
    QSignalSpy deleted(m_storage.get(), &IDocumentsStorage::objectDeleted);
    addDocument(QStringLiteral("before"));
    QCOMPARE(created.count(), 1);

    facade()->open(m_dir->filePath(QStringLiteral("second")), thenSql);
    BaseDocumentDescr d = addDocument(QStringLiteral("after"), -1, "content");
    // One from before the switch and one after it. A back-end relayed twice would make this 3.
    QCOMPARE(created.count(), 2);
    QCOMPARE(created.last().first().value<BaseDocumentDescr>().id, d.id);
    // Counted over both additions, so a signal relayed twice would show here as well.
    QCOMPARE(descrChanged.count(), 1);
    QCOMPARE(dataChanged.count(), 1);
    QVERIFY(m_storage->deleteObject(d.id));
    QCOMPARE(deleted.count(), 1);
}

LUMENHALL_TEST_MAIN(TestDiskDocumentsStorage)
#include "tst_diskdocumentsstorage.moc"
