/*
 * Checks how sync records are mapped to files in the "SyncDb" folder: the two ids form the file
 * name and the other fields form the content. Some tests act through the store and inspect the
 * files, others write files by hand and see what a newly opened store makes of them. Loading is
 * expected to be tolerant, passing over files it cannot use, while changes are strict: one that
 * fails on disk must leave the record as it was in memory too. General store behaviour comes from
 * the inherited suite, which gets its store from this class.
 */
#include "nosqlstoragemanager.h"
#include "readonlypath.h"
#include "syncstoresuite.h"
#include "testhome.h"

#include <QApplication>
#include <QSettings>
#include <QtTest>

// The sync records of the folder store, and the record files of "SyncDb".
class TestNoSqlStorageManager : public SyncStoreSuite
{
    Q_OBJECT
protected:
    // The inherited suite works only with the interface; this is where it gets the folder store.
    std::unique_ptr<ISyncObjectsStore> makeStore() override
    {
        return std::make_unique<NoSqlStorageManager>();
    }

private:
    QString recordsFolder() const { return folder() + QStringLiteral("/SyncDb"); }
    // Includes hidden entries and directories, so stray files left by a failed operation are
    // noticed. Sorting by name makes the result comparable with a literal list.
    QStringList recordFiles() const
    {
        return QDir(recordsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                               QDir::Name);
    }
    // A record file written the way the store writes one, under any name.
    void writeRecordFile(const QString &name, quint64 localCounter) const;
    // Opens a new store on each call, so the result reflects the files and not the memory of an
    // earlier instance. A failed listing shows up as an unexpected size in the caller.
    QList<SyncObject> loaded();

private slots:
    void recordFileIsNamedByItsIds_data();
    void recordFileIsNamedByItsIds();
    void changedIdRenamesTheRecordFile();
    void recordFileNameGivesTheIds_data();
    void recordFileNameGivesTheIds();
    void filesWithoutARecordNameAreSkipped_data();
    void filesWithoutARecordNameAreSkipped();
    void damagedRecordFileIsSkipped();
    void secondFileClaimingAnIdIsSkipped();
    void idSharedThroughAnUpdateAnswersWithTheEarlierRecord();
    void missingRecordIsAnErrorForUpdateAndRemove();
    void recordWhoseFileIsGoneCanBeRemoved();
    void unwritableFolderKeepsEveryRecord();
    void unwritableRecordFileKeepsTheRecord();
    void folderThatCannotBeCreatedLeavesStoreClosed();
};

void TestNoSqlStorageManager::writeRecordFile(const QString &name, quint64 localCounter) const
{
    // Tests call this before any store has been opened, so the folder may not exist yet.
    QDir().mkpath(recordsFolder());
    QSettings file(recordsFolder() + QLatin1Char('/') + name, QSettings::IniFormat);
    file.setValue(QStringLiteral("localCounter"), localCounter);
    file.setValue(QStringLiteral("isNewLocal"), true);
    // QSettings delays its writes. Syncing forces the file out, so that the status is meaningful
    // and a store opened next can read it.
    file.sync();
    QCOMPARE(file.status(), QSettings::NoError);
}

QList<SyncObject> TestNoSqlStorageManager::loaded()
{
    auto store = openStore();
    QList<SyncObject> all;
    store->listSyncObjects(all);
    return all;
}

void TestNoSqlStorageManager::recordFileIsNamedByItsIds_data()
{
    QTest::addColumn<qint64>("localId");
    QTest::addColumn<qint64>("serverId");
    QTest::addColumn<QString>("fileName");
    // An id of -1 means "none" and leaves its side of the underscore empty; the underscore stays,
    // so the remaining id cannot be mistaken for the other kind.
    QTest::newRow("local id only") << qint64(15) << qint64(-1) << "15_.object";
    QTest::newRow("server id only") << qint64(-1) << qint64(2034) << "_2034.object";
    QTest::newRow("both ids") << qint64(15) << qint64(2034) << "15_2034.object";
}

void TestNoSqlStorageManager::recordFileIsNamedByItsIds()
{
    QFETCH(qint64, localId);
    QFETCH(qint64, serverId);
    QFETCH(QString, fileName);
    NoSqlStorageManager store;
    // A trailing separator makes no difference to the records folder.
    QVERIFY(store.open(folder() + QLatin1Char('/')));
    QCOMPARE(store.folder(), QDir(recordsFolder()).absolutePath());
    QVERIFY(store.addSyncObject(record(localId, serverId, 5)));
    QCOMPARE(recordFiles(), QStringList{fileName});

    // The ids are in the name only; the file holds the twelve other fields.
    const QSettings file(recordsFolder() + QLatin1Char('/') + fileName, QSettings::IniFormat);
    // QSettings returns its keys sorted, hence the alphabetical order here. An id stored as a key
    // would make the list longer and fail.
    QCOMPARE(file.allKeys(),
             (QStringList{"isDeletedLocal", "isDeletedServer", "isLocalOnly", "isModifiedLocalData",
                          "isModifiedLocalDescr", "isModifiedServer", "isNewLocal", "isNewServer",
                          "localCounter", "localModified", "serverCounter", "serverModified"}));
    // The 5 passed to record() above comes out as a local counter of 1005.
    QCOMPARE(file.value(QStringLiteral("localCounter")).toULongLong(), quint64(1005));
    QCOMPARE(file.value(QStringLiteral("isModifiedLocalDescr")).toBool(), true);
    QCOMPARE(file.value(QStringLiteral("isModifiedLocalData")).toBool(), false);
}

void TestNoSqlStorageManager::changedIdRenamesTheRecordFile()
{
    {
        auto store = openStore();
        QVERIFY(store->addSyncObject(record(7, -1)));
        QCOMPARE(recordFiles(), QStringList{"7_.object"});
        // Record 7 gains server id 30, so its name changes from "7_" to "7_30". The old file has
        // to disappear, or the next load would find two files for local id 7.
        QVERIFY(store->updateSyncObjectByLocalId(record(7, 30, 2)));
        QCOMPARE(recordFiles(), QStringList{"7_30.object"});
    }
    // The first store is already destroyed, so the server id found here can only come from the new
    // file name.
    auto store = openStore();
    SyncObject found;
    found.serverId = 30;
    QVERIFY(store->getSyncObjectByServerId(found));
    QCOMPARE(describe(found), describe(record(7, 30, 2)));
}

void TestNoSqlStorageManager::recordFileNameGivesTheIds_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<qint64>("localId");
    QTest::addColumn<qint64>("serverId");
    QTest::newRow("local id only") << "12_.object" << qint64(12) << qint64(-1);
    QTest::newRow("server id only") << "_5.object" << qint64(-1) << qint64(5);
    QTest::newRow("both ids") << "12_5.object" << qint64(12) << qint64(5);
}

void TestNoSqlStorageManager::recordFileNameGivesTheIds()
{
    QFETCH(QString, fileName);
    QFETCH(qint64, localId);
    QFETCH(qint64, serverId);
    // The ids appear nowhere in the content, so the expected values must be parsed from the name.
    // The counter 44 shows that this file was the one read.
    writeRecordFile(fileName, 44);
    const QList<SyncObject> all = loaded();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().localId, localId);
    QCOMPARE(all.first().serverId, serverId);
    QCOMPARE(all.first().localCounter, quint64(44));
    QCOMPARE(all.first().isNewLocal, true);
    // Keys the file lacks read as empty values.
    QCOMPARE(all.first().isNewServer, false);
    QVERIFY(!all.first().serverModified.isValid());
}

void TestNoSqlStorageManager::filesWithoutARecordNameAreSkipped_data()
{
    QTest::addColumn<QString>("fileName");
    // Each row is a near miss. A name counts only if the whole of it is what the store would
    // write, so a search for a matching part would accept too much.
    QTest::newRow("no ids") << "_.object";
    QTest::newRow("no separator") << "notes.object";
    QTest::newRow("copy of a record file") << "copy of 12_5.object";
    QTest::newRow("record name inside") << "x12_5.objects.object";
    QTest::newRow("other extension") << "12_5.object.bak";
    // QDir name filters ignore case by default, so filtering by extension alone would let this one
    // through.
    QTest::newRow("upper-case extension") << "12_5.OBJECT";
    QTest::newRow("no dot before the extension") << "12_5object";
    QTest::newRow("letters for an id") << "abc_5.object";
    QTest::newRow("negative id") << "-3_5.object";
    // "012" would parse as 12, but the store writes that id as "12", so the record would not map
    // back to its own file.
    QTest::newRow("leading zero") << "012_5.object";
    // Twenty nines exceed the qint64 maximum of 9223372036854775807, so digits alone do not make a
    // valid id.
    QTest::newRow("id out of range") << "99999999999999999999_5.object";
    // Unicode-aware digit tests accept these characters; record names use ASCII digits only.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("١٢_5.object");
}

void TestNoSqlStorageManager::filesWithoutARecordNameAreSkipped()
{
    QFETCH(QString, fileName);
    // A valid neighbour shows that the odd file is passed over and does not stop the loading.
    writeRecordFile(QStringLiteral("3_4.object"), 1);
    writeRecordFile(fileName, 2);
    const QList<SyncObject> all = loaded();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().localId, qint64(3));
    QCOMPARE(all.first().serverId, qint64(4));
    // Skipped is not deleted.
    QVERIFY(QFileInfo::exists(recordsFolder() + QLatin1Char('/') + fileName));
}

void TestNoSqlStorageManager::damagedRecordFileIsSkipped()
{
    writeRecordFile(QStringLiteral("4_.object"), 1);
    // What an interrupted write leaves: the record it was replacing stays as it was.
    writeRecordFile(QStringLiteral("4_.object.tmp-1f2e"), 99);
    QFile damaged(recordsFolder() + QStringLiteral("/3_.object"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The section header is never closed, which QSettings reports as a format error. The name is
    // valid, so only the content can rule this file out.
    damaged.write("[General\nlocalCounter=7\n");
    damaged.close();
    // A directory may carry a perfectly good record name and must not be loaded as a record.
    QVERIFY(QDir().mkpath(recordsFolder() + QStringLiteral("/5_.object")));

    const QList<SyncObject> all = loaded();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().localId, qint64(4));
    QCOMPARE(all.first().localCounter, quint64(1));
    // The damaged file is kept, while the temporary leftover below is removed by loading. The two
    // kinds of unusable file are treated differently.
    QVERIFY(damaged.exists());
    QVERIFY(!recordFiles().contains(QStringLiteral("4_.object.tmp-1f2e")));
}

void TestNoSqlStorageManager::secondFileClaimingAnIdIsSkipped()
{
    // In name order "12_5" comes first and claims local id 12 and server id 5. "12_7" then clashes
    // on 12 and "9_5" on 5, so both are left out.
    writeRecordFile(QStringLiteral("12_5.object"), 1);
    writeRecordFile(QStringLiteral("12_7.object"), 2);
    writeRecordFile(QStringLiteral("9_5.object"), 3);
    // The second round loads the same folder again: the choice must be repeatable, and the first
    // load must not have altered the files.
    for (int round = 0; round < 2; ++round) {
        const QList<SyncObject> all = loaded();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().localId, qint64(12));
        QCOMPARE(all.first().serverId, qint64(5));
        QCOMPARE(all.first().localCounter, quint64(1));
    }
    QCOMPARE(recordFiles(), (QStringList{"12_5.object", "12_7.object", "9_5.object"}));
}

void TestNoSqlStorageManager::idSharedThroughAnUpdateAnswersWithTheEarlierRecord()
{
    // Updates do not check that ids stay unique; lookups then take the record listed first.
    auto store = openStore();
    // The first record has only server id 30 and the second only local id 7. The update then gives
    // the second one 30 as well, so two records share it.
    QVERIFY(store->addSyncObject(record(-1, 30, 1)));
    QVERIFY(store->addSyncObject(record(7, -1, 2)));
    QVERIFY(store->updateSyncObjectByLocalId(record(7, 30, 3)));
    SyncObject found;
    found.serverId = 30;
    QVERIFY(store->getSyncObjectByServerId(found));
    QCOMPARE(describe(found), describe(record(-1, 30, 1)));

    // Removal takes the same record that lookup would find, and only that one. The later record
    // then answers for 30 until it is removed as well.
    QVERIFY(store->removeSyncObjectByServerId(30));
    found = SyncObject();
    found.serverId = 30;
    QVERIFY(store->getSyncObjectByServerId(found));
    QCOMPARE(describe(found), describe(record(7, 30, 3)));
    QVERIFY(store->removeSyncObjectByLocalId(7));
    bool exists = true;
    QVERIFY(store->hasSyncObjectByServerId(30, exists));
    QVERIFY(!exists);
}

void TestNoSqlStorageManager::missingRecordIsAnErrorForUpdateAndRemove()
{
    auto store = openStore();
    QVERIFY(!store->removeSyncObjectByLocalId(7));
    QCOMPARE(store->lastError(), QStringLiteral("sync no note"));
    QVERIFY(!store->removeSyncObjectByServerId(30));
    QCOMPARE(store->lastError(), QStringLiteral("sync no note"));
    // An update never turns into an add: the call fails and, as the last check shows, no file
    // appears.
    QVERIFY(!store->updateSyncObjectByLocalId(record(7, 30)));
    QCOMPARE(store->lastError(), QStringLiteral("sync no note"));
    QVERIFY(recordFiles().isEmpty());
}

void TestNoSqlStorageManager::recordWhoseFileIsGoneCanBeRemoved()
{
    auto store = openStore();
    QVERIFY(store->addSyncObject(record(7, 30)));
    // The file vanishes while the store still holds the record in memory. Removal must treat the
    // missing file as already done, or the record could not be dropped.
    QVERIFY(QFile::remove(recordsFolder() + QStringLiteral("/7_30.object")));
    QVERIFY2(store->removeSyncObjectByLocalId(7), qPrintable(store->lastError()));
    bool exists = true;
    QVERIFY(store->hasSyncObjectByServerId(30, exists));
    QVERIFY(!exists);
}

void TestNoSqlStorageManager::unwritableFolderKeepsEveryRecord()
{
    auto store = openStore();
    const SyncObject kept = record(1, -1, 1);
    QVERIFY(store->addSyncObject(kept));
    {
        // A locked folder blocks creating, renaming and deleting entries, so each call below fails
        // at a different file operation.
        ReadOnlyPath readOnly(recordsFolder());
        if (!readOnly.isActive())
            QSKIP("the records folder cannot be made read-only here");
        QVERIFY(!store->addSyncObject(record(2, -1, 2)));
        QVERIFY(!store->lastError().isEmpty());
        // Adding server id 9 would need "1_.object" renamed to "1_9.object", which is why the
        // error speaks of renaming.
        QVERIFY(!store->updateSyncObjectByLocalId(record(1, 9, 3)));
        QCOMPARE(store->lastError(), QStringLiteral("can't rename object's file"));
        QVERIFY(!store->removeSyncObjectByLocalId(1));
        QCOMPARE(store->lastError(), QStringLiteral("can't remove sync file"));

        // The store must not have changed its memory before the disk operation succeeded: neither
        // record 2 nor server id 9 may appear.
        QList<SyncObject> all;
        QVERIFY(store->listSyncObjects(all));
        QCOMPARE(all.size(), 1);
        QCOMPARE(describe(all.first()), describe(kept));
    }
    QCOMPARE(recordFiles(), QStringList{"1_.object"});
    // The same check against the disk, with the lock's scope ended and a new store reading the
    // folder.
    const QList<SyncObject> all = loaded();
    QCOMPARE(all.size(), 1);
    QCOMPARE(describe(all.first()), describe(kept));
}

void TestNoSqlStorageManager::unwritableRecordFileKeepsTheRecord()
{
    auto store = openStore();
    const SyncObject kept = record(1, 2, 1);
    QVERIFY(store->addSyncObject(kept));
    {
        ReadOnlyPath readOnly(recordsFolder() + QStringLiteral("/1_2.object"));
        if (!readOnly.isActive())
            QSKIP("the record file cannot be made read-only here");
        // The ids stay 1 and 2, so no rename is involved and the folder is writable. The refusal
        // has to come from the read-only record file itself.
        QVERIFY(!store->updateSyncObjectByServerId(record(1, 2, 9)));
        QVERIFY(!store->lastError().isEmpty());
        SyncObject found;
        found.localId = 1;
        QVERIFY(store->getSyncObjectByLocalId(found));
        QCOMPARE(describe(found), describe(kept));
    }
    // Reloading shows that the file still has its old content and was not partly overwritten.
    const QList<SyncObject> all = loaded();
    QCOMPARE(all.size(), 1);
    QCOMPARE(describe(all.first()), describe(kept));
}

void TestNoSqlStorageManager::folderThatCannotBeCreatedLeavesStoreClosed()
{
    const QString parent = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(parent));
    // No inner block is needed here: locals are destroyed in reverse order, so the store goes
    // first and the lock after it, before the fixture cleans up.
    ReadOnlyPath readOnly(parent);
    if (!readOnly.isActive())
        QSKIP("the folder cannot be made read-only here");
    NoSqlStorageManager store;
    // Opening has to create "Documents" inside the locked folder, which fails before there is a
    // place for records.
    QVERIFY(!store.open(parent + QStringLiteral("/Documents")));
    QVERIFY(!store.lastError().isEmpty());
    QVERIFY(!store.isOpen());
    // After a failed open the store must refuse work with its own error, not accept records it has
    // nowhere to save.
    QVERIFY(!store.addSyncObject(record(1, 2)));
    QCOMPARE(store.lastError(), QStringLiteral("database not initialized"));
}

// As the Q_OBJECT class lives in this source file, the moc output has to be included after it.
LUMENHALL_TEST_MAIN(TestNoSqlStorageManager)
#include "tst_nosqlstoragemanager.moc"
