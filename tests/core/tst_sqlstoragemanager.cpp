/*
 * Tests the SQLite record store from two sides: through its own interface, and through the raw
 * "sync.sqlite" file on a separate connection. makeStore() gives the inherited suite its store,
 * while the slots here deal with the file itself: table layout, index, older and damaged contents,
 * batches and a killed process. Several tests close a store by leaving a scope before they touch
 * the file or open a new store on it, so what they then see has really reached the disk.
 * runOnFile() is the shared way to the file and uses one fixed connection name, so its calls must
 * follow one another and never nest.
 */
#include "sqlstoragemanager.h"
#include "syncstoresuite.h"
#include "testhome.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

// The sync records of the SQLite store, and the layout of "sync.sqlite".
class TestSqlStorageManager : public SyncStoreSuite
{
    Q_OBJECT
protected:
    // The store is returned unopened. The damaged-file test needs that, because it calls open()
    // itself to see it fail.
    std::unique_ptr<ISyncObjectsStore> makeStore() override
    {
        return std::make_unique<SqlStorageManager>();
    }

private:
    // The folder may not exist yet: a test that writes the file before any store has been opened
    // must create the folder with mkpath() first.
    QString databasePath() const { return folder() + QStringLiteral("/sync.sqlite"); }
    // Runs statements on the store's file through a connection of the test's own.
    static bool runOnFile(const QString &path, const QStringList &statements,
                          QList<QVariantList> *rows = nullptr);

private slots:
    void missingRecordIsNoErrorForUpdateAndRemove();
    void rowsKeepTheTableLayout();
    void databaseOfAnEarlierVersionIsRead();
    void twoRowsClaimingOneIdAnswerWithTheFirst();
    void damagedDatabaseIsRefusedAndLeftAlone();
    void inMemoryDatabaseLeavesNoFile();
    void batchReachesTheFileInOneCommit();
    void killDuringABatchLeavesTheRecordsBefore_data();
    void killDuringABatchLeavesTheRecordsBefore();
};

// Stops at the first failing statement and returns false. Rows are appended, not replaced, so
// results of several statements end up in one list; with a null rows pointer results are not
// fetched at all.
bool TestSqlStorageManager::runOnFile(const QString &path, const QStringList &statements,
                                      QList<QVariantList> *rows)
{
    bool ok = true;
    {
        // The inner block ends the lives of the QSqlDatabase and QSqlQuery handles before
        // removeDatabase() runs; Qt warns that the connection is still in use if a handle outlives
        // it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &statement : statements) {
            QSqlQuery q(db);
            // A failed open is caught here too: nothing is executed, and the loop ends on its
            // first statement.
            if (!ok || !q.exec(statement)) {
                qWarning() << statement << q.lastError().text();
                ok = false;
                break;
            }
            while (rows && q.next()) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
                *rows << row;
            }
        }
    }
    // Frees the name "test", so the next call can add the connection again.
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
    return ok;
}

void TestSqlStorageManager::missingRecordIsNoErrorForUpdateAndRemove()
{
    auto store = openStore();
    // The store is empty, so none of these calls finds a row, yet each must return true.
    QVERIFY(store->removeSyncObjectByLocalId(7));
    QVERIFY(store->removeSyncObjectByServerId(30));
    QVERIFY(store->updateSyncObjectByLocalId(record(7, 30)));
    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    // The update must not turn into an insert: after updating the missing id 7 the list is still
    // empty.
    QVERIFY(all.isEmpty());
    SyncObject o;
    o.localId = 7;
    // Only the lookup treats a missing row as a failure, and its message is compared word for
    // word.
    QVERIFY(!store->getSyncObjectByLocalId(o));
    QCOMPARE(store->lastError(), QStringLiteral("sync no note"));
}

void TestSqlStorageManager::rowsKeepTheTableLayout()
{
    {
        auto store = openStore();
        QVERIFY(store->addSyncObject(record(7, -1, 1)));
    }
    QList<QVariantList> rows;
    QVERIFY(runOnFile(databasePath(), {QStringLiteral("select * from objects;")}, &rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().size(), 14);
    // Values are read by position, so this also fixes the column order: 0 is localId, 1 is
    // serverId, 6 is the first flag.
    QCOMPARE(rows.first().at(0).toLongLong(), qint64(7));
    QCOMPARE(rows.first().at(1).toLongLong(), qint64(-1));
    QCOMPARE(rows.first().at(6).toBool(), true);   // isModifiedLocalDescr, bit 0 of the seed

    QList<QVariantList> columns;
    QVERIFY(runOnFile(databasePath(), {QStringLiteral("pragma table_info(objects);")}, &columns));
    QStringList names;
    // Each row of table_info describes one column of the table, with its name at position 1.
    for (const QVariantList &column : qAsConst(columns))
        names << column.at(1).toString();
    QCOMPARE(names, (QStringList{"localId", "serverId", "localModified", "serverModified",
                                 "localCounter", "serverCounter", "isModifiedLocalDescr",
                                 "isModifiedLocalData", "isModifiedServer", "isLocalOnly",
                                 "isDeletedLocal", "isDeletedServer", "isNewLocal", "isNewServer"}));

    // Lookups by either id go through an index.
    QList<QVariantList> plan;
    // The last field of a plan row is SQLite's description of the step. It names an index when one
    // is used, while a walk over the whole table reads as a scan. The store is closed by now, so
    // the index has to be stored in the file.
    QVERIFY(runOnFile(databasePath(),
                      {QStringLiteral("explain query plan select * from objects where serverId=30;")},
                      &plan));
    QVERIFY(!plan.isEmpty());
    QVERIFY2(plan.last().last().toString().contains(QLatin1String("INDEX")),
             qPrintable(plan.last().last().toString()));
}

void TestSqlStorageManager::databaseOfAnEarlierVersionIsRead()
{
    // Written the way earlier versions did: the bare table, date-times as text, no index.
    QVERIFY(QDir().mkpath(folder()));
    // The server counter is quoted because 18446744073709551615 is 2^64-1, above SQLite's largest
    // integer 2^63-1; as a bare number it would become a rounded floating-point value. The columns
    // have no type, so the text is kept as written and the store has to convert it when reading.
    QVERIFY(runOnFile(databasePath(), {
        QStringLiteral("create table objects(localId,serverId,localModified,serverModified,"
                       "localCounter,serverCounter,isModifiedLocalDescr,isModifiedLocalData,"
                       "isModifiedServer,isLocalOnly,isDeletedLocal,isDeletedServer,isNewLocal,"
                       "isNewServer);"),
        QStringLiteral("insert into objects values(12,-1,'2021-03-04T05:06:07.008',"
                       "'1970-01-01T01:00:00.000',4,'18446744073709551615',1,0,0,1,0,0,1,0);")}));
    auto store = openStore();
    SyncObject found;
    found.localId = 12;
    QVERIFY2(store->getSyncObjectByLocalId(found), qPrintable(store->lastError()));
    QCOMPARE(found.serverId, qint64(-1));
    // The text carries no time zone, and the expected value is local time. The last digits .008
    // must come back as 8 milliseconds.
    QCOMPARE(found.localModified, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 8)));
    QCOMPARE(found.localCounter, quint64(4));
    QCOMPARE(found.serverCounter, std::numeric_limits<quint64>::max());
    QVERIFY(found.isModifiedLocalDescr && found.isLocalOnly && found.isNewLocal);
    QVERIFY(!found.isModifiedLocalData && !found.isNewServer);
}

void TestSqlStorageManager::twoRowsClaimingOneIdAnswerWithTheFirst()
{
    {
        auto store = openStore();
        QVERIFY(store->addSyncObject(record(5, 50, 1)));
    }
    // Copies the only row with serverId 51 in place of 50, giving two rows with localId 5. The
    // insert has to succeed, so the table may not enforce unique local ids itself.
    QVERIFY(runOnFile(databasePath(), {QStringLiteral(
        "insert into objects select localId,51,localModified,serverModified,localCounter,"
        "serverCounter,isModifiedLocalDescr,isModifiedLocalData,isModifiedServer,isLocalOnly,"
        "isDeletedLocal,isDeletedServer,isNewLocal,isNewServer from objects;")}));
    auto store = openStore();
    SyncObject found;
    found.localId = 5;
    QVERIFY(store->getSyncObjectByLocalId(found));
    // The row written first, with 50, must win the lookup, while the list below still shows both
    // rows: opening the store does not drop the duplicate.
    QCOMPARE(found.serverId, qint64(50));
    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    QCOMPARE(all.size(), 2);
}

void TestSqlStorageManager::damagedDatabaseIsRefusedAndLeftAlone()
{
    QVERIFY(QDir().mkpath(folder()));
    // Real bytes are needed, since SQLite takes an empty file for a new, empty database. The text
    // is 21 bytes, repeated 300 times, so 6300 bytes without a SQLite header.
    const QByteArray garbage = QByteArray("this is no database, ").repeated(300);
    {
        QFile file(databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    auto store = makeStore();
    // SQLite looks at the contents only when first asked for data, so merely opening a connection
    // would not notice the damage; open() has to read from the file to refuse it.
    QVERIFY(!store->open(folder()));
    QVERIFY(!store->lastError().isEmpty());
    QVERIFY(!store->isOpen());
    QVERIFY(!store->addSyncObject(record(1, 2)));
    QCOMPARE(store->lastError(), QStringLiteral("database not initialized"));
    QFile file(databasePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so neither a repair nor a fresh database may have replaced the
    // contents.
    QCOMPARE(file.readAll(), garbage);
}

void TestSqlStorageManager::inMemoryDatabaseLeavesNoFile()
{
    const QString previous = QDir::currentPath();
    // A store that took ":memory:" for a relative folder name would create it in the current
    // directory. Moving into the test's empty folder makes such an entry show up in the listing
    // below.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    {
        SqlStorageManager store;
        QVERIFY(store.open(QStringLiteral(":memory:")));
        QVERIFY(store.addSyncObject(record(1, 2)));
        bool exists = false;
        QVERIFY(store.hasSyncObjectByServerId(2, exists));
        QVERIFY(exists);
    }
    QDir::setCurrent(previous);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}


void TestSqlStorageManager::batchReachesTheFileInOneCommit()
{
    auto store = openStore();
    QVERIFY(store->addSyncObject(record(1, 10)));
    // Leaves out rows with serverId -1, so one number shows both the inserts and the update of the
    // batch: 1 before it (record 1), 2 after it (records 2 and 3, as record 1 now has -1), and 1
    // once record 2 is removed.
    const QStringList count{QStringLiteral("select count(*) from objects where serverId<>-1;")};
    // Reads through a second connection, which sees committed data only. A failed read gives -1,
    // which matches none of the expected counts.
    const auto rowsOnFile = [&] {
        QList<QVariantList> rows;
        return runOnFile(databasePath(), count, &rows) ? rows.value(0).value(0).toInt() : -1;
    };

    store->beginBatch();
    QVERIFY(store->addSyncObject(record(2, 20)));
    QVERIFY(store->addSyncObject(record(3, 30)));
    // A refused write inside the batch takes nothing else with it.
    QVERIFY(!store->addSyncObject(record(3, 31)));
    SyncObject moved = record(1, -1);
    QVERIFY(store->updateSyncObjectByLocalId(moved));
    // The store reads its own writes; the file shows none of them yet.
    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    QCOMPARE(all.size(), 3);
    QCOMPARE(rowsOnFile(), 1);

    QVERIFY(store->endBatch());
    QCOMPARE(rowsOnFile(), 2);
    // With no batch open, endBatch() reports failure.
    QVERIFY(!store->endBatch());
    // Outside a batch each write is on the file at once.
    QVERIFY(store->removeSyncObjectByLocalId(2));
    QCOMPARE(rowsOnFile(), 1);
}

void TestSqlStorageManager::killDuringABatchLeavesTheRecordsBefore_data()
{
    QTest::addColumn<bool>("ended");
    QTest::newRow("killed before the end") << false;
    QTest::newRow("killed after the end") << true;
}

void TestSqlStorageManager::killDuringABatchLeavesTheRecordsBefore()
{
    QFETCH(bool, ended);
    {
        // This store is closed before fork(), because a SQLite connection must not be carried into
        // a child process.
        auto store = openStore();
        QVERIFY(store->addSyncObject(record(1, 10)));
    }
    const QString path = folder();
    const pid_t child = fork();
    QVERIFY(child != -1);
    if (child == 0) {
        // The child writes on its own connection and dies without closing it.
        SqlStorageManager store;
        // Exit code 3 is a normal exit, so WIFSIGNALED is false in the parent and the test fails
        // there. The child uses no test macros, and _exit() skips the cleanup that belongs to the
        // parent.
        if (!store.open(path))
            _exit(3);
        store.beginBatch();
        // Adds ids 2 to 49, which is 48 records; with record 1 that makes the 49 expected after a
        // finished batch.
        for (int i = 2; i < 50; ++i)
            store.addSyncObject(record(i, i * 10));
        store.updateSyncObjectByLocalId(record(1, 11));
        if (ended)
            store.endBatch();
        // SIGKILL cannot be caught, so no destructor runs and nothing is committed on the way out.
        std::raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    // The child must be gone before the file is opened again.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));

    auto store = openStore();
    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    // All or nothing: an unfinished batch leaves one record with serverId 10, a finished one
    // leaves 49 records, with record 1 changed to 11.
    QCOMPARE(all.size(), ended ? 49 : 1);
    SyncObject first;
    first.localId = 1;
    QVERIFY(store->getSyncObjectByLocalId(first));
    QCOMPARE(first.serverId, qint64(ended ? 11 : 10));
}

LUMENHALL_TEST_MAIN(TestSqlStorageManager)
#include "tst_sqlstoragemanager.moc"
