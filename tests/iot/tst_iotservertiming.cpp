#include "iotservertestkit.h"

#include "iottiming.h"

// The keep-alive and the call limit at the real base period: a silent server goes 10 to 20 s
// after its last "sync", a call without answer ends after 20 s.
class TestIotServerTiming : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(IotTiming::syncPeriod(), IotTiming::defaultSyncPeriod);
        QVERIFY(kit.create());
    }
    void init() { kit.newServer(); }
    void cleanup() { kit.server.reset(); }

    void callLimit();
    void silentServer();

private:
    IotServerTestKit kit;
};

void TestIotServerTiming::callLimit()
{
    kit.server->setSyncPeriod(2000);
    kit.server->setHandler("silent", [](const QByteArray &, const QByteArrayList &) {});
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QElapsedTimer clock;
    clock.start();
    QByteArrayList ret;
    QVERIFY(!connection.execCommand("silent", {}, ret));
    QVERIFY2(clock.elapsed() >= 19950, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() < 25000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ret, QByteArrayList{"timeout"});
    QVERIFY(connection.isConnected());
}

void TestIotServerTiming::silentServer()
{
    kit.server->setSyncPeriod(0);
    IotServerConnection connection;
    QSignalSpy disconnected(&connection, &IotServerConnection::disconnected);
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QTest::qWait(1000);
    kit.server->send(Message("sync"));
    QTRY_COMPARE_WITH_TIMEOUT(kit.server->receivedWithTitle("syncr").size(), 1, 30000);
    QElapsedTimer sinceSync;
    sinceSync.start();
    QVERIFY(disconnected.wait(40000));
    QVERIFY2(sinceSync.elapsed() >= 9900, qPrintable(QString::number(sinceSync.elapsed())));
    // Timers may fire late on a loaded machine, never early.
    QVERIFY2(sinceSync.elapsed() <= 25000, qPrintable(QString::number(sinceSync.elapsed())));
}

QTEST_GUILESS_MAIN(TestIotServerTiming)
#include "tst_iotservertiming.moc"
