/*
 * Checks the text that stands for each numeric type of a log entry, and which ids, title and
 * message each way of constructing an entry leaves in its public fields. The name check runs once
 * per data row; the constructor check builds three entries in a single pass and reads their fields
 * back directly.
 */
#include "synclogrecord.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

class TestSyncLogRecord : public QObject
{
    Q_OBJECT
private slots:
    void typeName_data();
    void typeName();
    void constructorsTakeTheirIds();
};

void TestSyncLogRecord::typeName_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("info") << 0 << "INFO";
    QTest::newRow("downloaded") << 1 << "DOWNLOADED";
    QTest::newRow("uploaded") << 2 << "UPLOADED";
    // The value 3 lies between named types and still gives an empty name, as do 4, 42 and -1, so a
    // caller of typeName() has to cope with an empty string.
    QTest::newRow("id reserved has no name") << 3 << "";
    QTest::newRow("4 has no name") << 4 << "";
    QTest::newRow("deleted") << 5 << "DELETED";
    QTest::newRow("conflict") << 6 << "CONFLICT";
    QTest::newRow("local error") << 7 << "LOCAL_ERROR";
    QTest::newRow("server error") << 8 << "SERVER_ERROR";
    QTest::newRow("sync error") << 9 << "SYNC_ERROR";
    QTest::newRow("unknown") << 42 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestSyncLogRecord::typeName()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(SyncLogRecord(QStringLiteral("m"), type).typeName(), name);
}

void TestSyncLogRecord::constructorsTakeTheirIds()
{
    // An entry made without ids holds -1 in both, not 0, so -1 is what marks an absent id.
    const SyncLogRecord bare(QStringLiteral("sync stopped"), SyncLogRecord::SYNC_ERROR);
    QCOMPARE(bare.localId, qint64(-1));
    QCOMPARE(bare.serverId, qint64(-1));
    QVERIFY(bare.title.isEmpty());
    QCOMPARE(bare.message, QStringLiteral("sync stopped"));

    SyncObject record;
    record.localId = 4;
    record.serverId = 1004;
    const SyncLogRecord fromRecord(QString(), SyncLogRecord::DOWNLOADED, record,
                                   QStringLiteral("Notes"));
    record.serverId = 7;   // later changes of the record do not reach the entry
    QCOMPARE(fromRecord.localId, qint64(4));
    QCOMPARE(fromRecord.serverId, qint64(1004));
    QCOMPARE(fromRecord.title, QStringLiteral("Notes"));
    QCOMPARE(fromRecord.type, int(SyncLogRecord::DOWNLOADED));

    // A single id goes to localId: 9 lands there, while serverId stays at -1.
    const SyncLogRecord local(QStringLiteral("refused"), SyncLogRecord::LOCAL_ERROR, qint64(9),
                              QStringLiteral("Draft"));
    QCOMPARE(local.localId, qint64(9));
    QCOMPARE(local.serverId, qint64(-1));
    QCOMPARE(local.title, QStringLiteral("Draft"));
}

LUMENHALL_TEST_MAIN(TestSyncLogRecord)
#include "tst_synclogrecord.moc"
