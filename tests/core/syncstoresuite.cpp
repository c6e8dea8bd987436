/*
 * Puts a store through adding, finding, updating, removing, reopening and refusing, whatever
 * back-end makeStore() returns. For each run init() makes a fresh temporary folder, openStore()
 * opens a store in it, record() builds input from two ids and a seed, and describe() turns records
 * into text so that one QCOMPARE covers all their fields. An id of -1 means that the record has no
 * such id. Refusals are checked by the false result and mostly by the exact lastError() text too,
 * so back-ends have to share that wording.
 */
#include "syncstoresuite.h"

#include <QtTest>

#include <functional>
#include <limits>

namespace {

const QString notInitialized = QStringLiteral("database not initialized");

using Operation = std::function<bool(ISyncObjectsStore &)>;

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope. Without it Operation could not be a test data column.
Q_DECLARE_METATYPE(Operation)

std::unique_ptr<ISyncObjectsStore> SyncStoreSuite::openStore()
{
    auto store = makeStore();
    // A failed open is only logged: QVERIFY returns without a value and so can't be used in a
    // function that returns one. The caller gets the store either way.
    if (!store->open(folder()))
        qWarning() << "can't open the sync store:" << store->lastError();
    return store;
}

SyncObject SyncStoreSuite::record(qint64 localId, qint64 serverId, int seed)
{
    SyncObject o;
    o.localId = localId;
    o.serverId = serverId;
    // The remainders keep the date and time valid for seeds from 0 up: seed 200 gives day 1 + 4 =
    // 5 and minute 20. The odd milliseconds reveal a store that rounds to seconds.
    o.localModified = QDateTime(QDate(2024, 1, 1 + seed % 28), QTime(10, seed % 60, 5, 123));
    // Built as local time and then converted, so the two times also differ in their time spec.
    o.serverModified = QDateTime(QDate(2023, 12, 1 + seed % 28), QTime(23, 59, 58, 7)).toUTC();
    o.localCounter = 1000 + quint64(seed);
    // The top of the unsigned range must survive both stores.
    o.serverCounter = std::numeric_limits<quint64>::max() - quint64(seed);
    // Each flag has a bit of its own, so a store that swaps two of them is noticed. Seed 0xAA sets
    // isModifiedLocalData, isLocalOnly, isDeletedServer and isNewServer; 0x55 sets the other four.
    o.isModifiedLocalDescr = seed & 1;
    o.isModifiedLocalData = seed & 2;
    o.isModifiedServer = seed & 4;
    o.isLocalOnly = seed & 8;
    o.isDeletedLocal = seed & 16;
    o.isDeletedServer = seed & 32;
    o.isNewLocal = seed & 64;
    o.isNewServer = seed & 128;
    return o;
}

QString SyncStoreSuite::describe(const SyncObject &o)
{
    // Compares instants to the millisecond, so a time may come back in another time spec. An
    // invalid time gets a word, as it has no instant to print.
    const auto time = [](const QDateTime &t) {
        return t.isValid() ? QString::number(t.toMSecsSinceEpoch()) : QStringLiteral("invalid");
    };
    // Each arg() call fills the lowest markers left, so the calls must keep the order of the
    // fields. %10 to %14 are read as two-digit markers.
    return QStringLiteral("ids %1/%2 modified %3/%4 counters %5/%6 flags %7%8%9%10%11%12%13%14")
        .arg(o.localId).arg(o.serverId).arg(time(o.localModified), time(o.serverModified))
        .arg(o.localCounter).arg(o.serverCounter)
        .arg(int(o.isModifiedLocalDescr)).arg(int(o.isModifiedLocalData))
        .arg(int(o.isModifiedServer)).arg(int(o.isLocalOnly)).arg(int(o.isDeletedLocal))
        .arg(int(o.isDeletedServer)).arg(int(o.isNewLocal)).arg(int(o.isNewServer));
}

void SyncStoreSuite::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void SyncStoreSuite::cleanup()
{
    // Deletes the folder from disk. The stores are locals of the test functions, so they are gone
    // by then, even after a failed check.
    m_dir.reset();
}

void SyncStoreSuite::addedRecordIsFoundByItsIds_data()
{
    QTest::addColumn<qint64>("localId");
    QTest::addColumn<qint64>("serverId");
    QTest::addColumn<int>("seed");
    QTest::newRow("both ids") << qint64(7) << qint64(30) << 0xAA;
    QTest::newRow("local id only") << qint64(15) << qint64(-1) << 0x55;
    QTest::newRow("server id only") << qint64(-1) << qint64(2034) << 0xFF;
    QTest::newRow("every flag clear") << qint64(5) << qint64(6) << 0;
    // 9007199254740993 is 2^53 + 1, which a double can't hold, and the server id is 2^62. An id
    // that passed through a floating-point number would come back changed.
    QTest::newRow("large ids") << qint64(9007199254740993) << qint64(4611686018427387904) << 3;
}

void SyncStoreSuite::addedRecordIsFoundByItsIds()
{
    QFETCH(qint64, localId);
    QFETCH(qint64, serverId);
    QFETCH(int, seed);
    auto store = openStore();
    const SyncObject added = record(localId, serverId, seed);
    QVERIFY2(store->addSyncObject(added), qPrintable(store->lastError()));

    bool exists = false;
    if (added.hasLocalId()) {
        // The object is both key and result: the id goes in and the other fields come out.
        // Starting from a default object makes sure that what matches was read from the store.
        SyncObject found;
        found.localId = localId;
        QVERIFY2(store->getSyncObjectByLocalId(found), qPrintable(store->lastError()));
        QCOMPARE(describe(found), describe(added));
        QVERIFY(store->hasSyncObjectByLocalId(localId, exists));
        QVERIFY(exists);
    }
    if (added.hasServerId()) {
        SyncObject found;
        found.serverId = serverId;
        QVERIFY2(store->getSyncObjectByServerId(found), qPrintable(store->lastError()));
        QCOMPARE(describe(found), describe(added));
        QVERIFY(store->hasSyncObjectByServerId(serverId, exists));
        QVERIFY(exists);
    }
    qint64 other = 0;
    // The result is the first argument of one query and the second of the other. Reusing one
    // variable shows that the second query writes it: for ids 7 and 30 it goes from 0 to 7 to 30.
    if (added.hasLocalId() && added.hasServerId()) {
        QVERIFY(store->localIdByServerId(other, serverId));
        QCOMPARE(other, localId);
        QVERIFY(store->serverIdByLocalId(localId, other));
        QCOMPARE(other, serverId);
    }
    // Not finding a record is a success with exists set to false, not an error. In the row without
    // a local id this asks for -1 + 1 = 0, which counts as a real id.
    QVERIFY(store->hasSyncObjectByLocalId(localId + 1, exists));
    QVERIFY(!exists);
    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    QCOMPARE(all.size(), 1);
    QCOMPARE(describe(all.first()), describe(added));
}

void SyncStoreSuite::recordWithoutIdsIsRefused()
{
    auto store = openStore();
    QVERIFY(!store->addSyncObject(record(-1, -1)));
    QCOMPARE(store->lastError(), QStringLiteral("can't add null sync object"));
    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    QVERIFY(all.isEmpty());
}

void SyncStoreSuite::usedIdIsRefused_data()
{
    QTest::addColumn<qint64>("localId");
    QTest::addColumn<qint64>("serverId");
    QTest::newRow("same local id") << qint64(7) << qint64(-1);
    QTest::newRow("same server id") << qint64(-1) << qint64(30);
    // In the last two rows one id is free, so a store has to test both ids, not just the pair.
    QTest::newRow("local id used, server id new") << qint64(7) << qint64(31);
    QTest::newRow("local id new, server id used") << qint64(8) << qint64(30);
}

void SyncStoreSuite::usedIdIsRefused()
{
    QFETCH(qint64, localId);
    QFETCH(qint64, serverId);
    auto store = openStore();
    const SyncObject first = record(7, 30, 1);
    QVERIFY(store->addSyncObject(first));
    // The seed differs from the first record's, so a store that overwrote it before refusing would
    // show in the comparison below.
    QVERIFY(!store->addSyncObject(record(localId, serverId, 2)));
    QCOMPARE(store->lastError(), QStringLiteral("sync object already exists"));

    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    QCOMPARE(all.size(), 1);
    QCOMPARE(describe(all.first()), describe(first));
}

void SyncStoreSuite::updateByOneIdReplacesEveryField_data()
{
    QTest::addColumn<bool>("byLocalId");
    QTest::newRow("by local id, server id set") << true;
    QTest::newRow("by server id, local id set") << false;
}

void SyncStoreSuite::updateByOneIdReplacesEveryField()
{
    QFETCH(bool, byLocalId);
    auto store = openStore();
    // Must come through unchanged, which catches an update that reaches more than its own record.
    const SyncObject bystander = record(1, 2, 3);
    QVERIFY(store->addSyncObject(bystander));
    // A record known by one id only gets the other one, the way an upload or a download does.
    const SyncObject before = byLocalId ? record(7, -1, 1) : record(-1, 30, 1);
    QVERIFY(store->addSyncObject(before));
    // Seed 200 is 128 + 64 + 8, while the record before had seed 1. The update therefore has to
    // clear isModifiedLocalDescr as well as set three other flags.
    const SyncObject after = record(7, 30, 200);
    QVERIFY2(byLocalId ? store->updateSyncObjectByLocalId(after)
                       : store->updateSyncObjectByServerId(after),
             qPrintable(store->lastError()));

    SyncObject found;
    found.serverId = 30;
    QVERIFY2(store->getSyncObjectByServerId(found), qPrintable(store->lastError()));
    QCOMPARE(describe(found), describe(after));
    // Starts afresh, so that fields left from the previous lookup can't make the comparison pass.
    found = SyncObject();
    found.localId = 7;
    QVERIFY(store->getSyncObjectByLocalId(found));
    QCOMPARE(describe(found), describe(after));
    found = SyncObject();
    found.localId = 1;
    QVERIFY(store->getSyncObjectByLocalId(found));
    QCOMPARE(describe(found), describe(bystander));

    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    QCOMPARE(all.size(), 2);
}

void SyncStoreSuite::removeByEitherId_data()
{
    QTest::addColumn<bool>("byLocalId");
    QTest::newRow("by local id") << true;
    QTest::newRow("by server id") << false;
}

void SyncStoreSuite::removeByEitherId()
{
    QFETCH(bool, byLocalId);
    auto store = openStore();
    QVERIFY(store->addSyncObject(record(7, 30, 1)));
    const SyncObject kept = record(8, 31, 2);
    QVERIFY(store->addSyncObject(kept));
    QVERIFY2(byLocalId ? store->removeSyncObjectByLocalId(7) : store->removeSyncObjectByServerId(30),
             qPrintable(store->lastError()));

    // Starts as true, so the check fails if the query succeeds without writing its answer.
    bool exists = true;
    QVERIFY(store->hasSyncObjectByLocalId(7, exists));
    QVERIFY(!exists);
    QVERIFY(store->hasSyncObjectByServerId(30, exists));
    QVERIFY(!exists);
    QList<SyncObject> all;
    QVERIFY(store->listSyncObjects(all));
    QCOMPARE(all.size(), 1);
    QCOMPARE(describe(all.first()), describe(kept));
    // The freed ids can be given again.
    QVERIFY(store->addSyncObject(record(7, 30, 3)));
}

void SyncStoreSuite::nullIdIsRefused_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("get by local id") << Operation([](ISyncObjectsStore &s) {
        SyncObject o;
        // The other id belongs to a stored record, so the refusal has to come from the missing key
        // and not from an empty object.
        o.serverId = 30;
        return s.getSyncObjectByLocalId(o);
    });
    QTest::newRow("get by server id") << Operation([](ISyncObjectsStore &s) {
        SyncObject o;
        o.localId = 7;
        return s.getSyncObjectByServerId(o);
    });
    QTest::newRow("has by local id") << Operation([](ISyncObjectsStore &s) {
        bool exists;
        return s.hasSyncObjectByLocalId(-1, exists);
    });
    QTest::newRow("has by server id") << Operation([](ISyncObjectsStore &s) {
        bool exists;
        return s.hasSyncObjectByServerId(-1, exists);
    });
    QTest::newRow("remove by local id") << Operation(
        [](ISyncObjectsStore &s) { return s.removeSyncObjectByLocalId(-1); });
    QTest::newRow("remove by server id") << Operation(
        [](ISyncObjectsStore &s) { return s.removeSyncObjectByServerId(-1); });
    // An update keyed by -1 would otherwise overwrite every record that lacks that id.
    QTest::newRow("update by local id") << Operation(
        [](ISyncObjectsStore &s) { return s.updateSyncObjectByLocalId(record(-1, 30, 9)); });
    QTest::newRow("update by server id") << Operation(
        [](ISyncObjectsStore &s) { return s.updateSyncObjectByServerId(record(7, -1, 9)); });
    QTest::newRow("local id by server id") << Operation([](ISyncObjectsStore &s) {
        qint64 id;
        return s.localIdByServerId(id, -1);
    });
    QTest::newRow("server id by local id") << Operation([](ISyncObjectsStore &s) {
        qint64 id;
        return s.serverIdByLocalId(-1, id);
    });
}

void SyncStoreSuite::nullIdIsRefused()
{
    QFETCH(Operation, operation);
    auto store = openStore();
    // Each record lacks one id, so a store that searched for -1 like an ordinary value would find
    // a match and succeed.
    const SyncObject localOnly = record(7, -1, 1);
    const SyncObject serverOnly = record(-1, 30, 2);
    QVERIFY(store->addSyncObject(localOnly));
    QVERIFY(store->addSyncObject(serverOnly));
    QVERIFY(!operation(*store));
    QCOMPARE(store->lastError(), QStringLiteral("null id"));

    // A refused update or removal must not have touched either record.
    SyncObject found;
    found.localId = 7;
    QVERIFY(store->getSyncObjectByLocalId(found));
    QCOMPARE(describe(found), describe(localOnly));
    found = SyncObject();
    found.serverId = 30;
    QVERIFY(store->getSyncObjectByServerId(found));
    QCOMPARE(describe(found), describe(serverOnly));
}

void SyncStoreSuite::idQueryWithoutTheOtherIdFails()
{
    auto store = openStore();
    QVERIFY(store->addSyncObject(record(7, -1)));
    QVERIFY(store->addSyncObject(record(-1, 30)));
    // A marker that failed queries must leave alone. The first two ask about records that exist
    // but lack the other id, the last two about an id that no record has.
    qint64 id = 12345;
    QVERIFY(!store->localIdByServerId(id, 30));
    QVERIFY(!store->serverIdByLocalId(7, id));
    QVERIFY(!store->localIdByServerId(id, 999));
    QVERIFY(!store->serverIdByLocalId(999, id));
    QCOMPARE(id, qint64(12345));
}

void SyncStoreSuite::recordsSurviveReopening()
{
    QStringList written;
    {
        // The block destroys this store before the next one opens, so the records read below come
        // from the folder and not from memory.
        auto store = openStore();
        for (int i = 0; i < 5; ++i) {
            // Mixes the kinds of record. For i from 0 to 4 the ids are -1/200, 101/201, -1/202,
            // 103/-1 and -1/204.
            const SyncObject o = record(i % 2 ? 100 + i : -1, i == 3 ? -1 : 200 + i, i + 1);
            QVERIFY2(store->addSyncObject(o), qPrintable(store->lastError()));
            written << describe(o);
        }
        SyncObject changed = record(101, 201, 77);
        QVERIFY(store->updateSyncObjectByLocalId(changed));
        // Position in the list equals i, so 1 is the record 101/201 and 4, removed below, is
        // -1/204.
        written.replace(1, describe(changed));
        QVERIFY(store->removeSyncObjectByServerId(204));
        written.removeAt(4);
    }
    auto store = openStore();
    QList<SyncObject> all;
    QVERIFY2(store->listSyncObjects(all), qPrintable(store->lastError()));
    QStringList read;
    for (const SyncObject &o : qAsConst(all))
        read << describe(o);
    // The order in which a store lists its records is left open, so both sides are sorted.
    read.sort();
    written.sort();
    QCOMPARE(read, written);
}

void SyncStoreSuite::closedStoreRefusesEverything_data()
{
    QTest::addColumn<bool>("openedBefore");
    QTest::newRow("never opened") << false;
    QTest::newRow("closed with an empty path") << true;
}

void SyncStoreSuite::closedStoreRefusesEverything()
{
    QFETCH(bool, openedBefore);
    auto store = makeStore();
    if (openedBefore) {
        QVERIFY(store->open(folder()));
        QVERIFY(store->addSyncObject(record(7, 30)));
        // Opening an empty path is how a store is closed: the call succeeds, yet isOpen() is false
        // afterwards.
        QVERIFY(store->open(QString()));
    }
    QVERIFY(!store->isOpen());

    SyncObject o = record(7, 30);
    bool exists = false;
    qint64 id = 0;
    QList<SyncObject> all;
    // The calls run in the loop below, not here. The index in a failure message counts from 0, so
    // "operation 5" is getSyncObjectByLocalId.
    const QVector<std::function<bool()>> refused = {
        [&] { return store->addSyncObject(record(8, 31)); },
        [&] { return store->updateSyncObjectByLocalId(o); },
        [&] { return store->updateSyncObjectByServerId(o); },
        [&] { return store->removeSyncObjectByLocalId(7); },
        [&] { return store->removeSyncObjectByServerId(30); },
        [&] { return store->getSyncObjectByLocalId(o); },
        [&] { return store->getSyncObjectByServerId(o); },
        [&] { return store->hasSyncObjectByLocalId(7, exists); },
        [&] { return store->hasSyncObjectByServerId(30, exists); },
        [&] { return store->listSyncObjects(all); },
    };
    for (int i = 0; i < refused.size(); ++i) {
        QVERIFY2(!refused[i](), qPrintable(QStringLiteral("operation %1").arg(i)));
        QCOMPARE(store->lastError(), notInitialized);
    }
    // The id queries find nothing.
    QVERIFY(!store->localIdByServerId(id, 30));
    QVERIFY(!store->serverIdByLocalId(7, id));

    if (openedBefore) {
        // Closing must not have cost the record added earlier: a second store on the same folder
        // still finds it.
        auto reopened = openStore();
        QVERIFY(reopened->hasSyncObjectByLocalId(7, exists));
        QVERIFY(exists);
    }
}
