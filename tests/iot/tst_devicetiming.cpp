/*
 * Measures the keep-alive, the identification retry and the query time-out of a device against the
 * wall clock. Each test gives a ScriptedDevice a lambda that sees the messages the device sends
 * and answers or stays silent, starts the link with onConnected, and compares elapsed milliseconds
 * with the nominal period. Most lower bounds sit 100 ms under nominal to allow for coarse timers;
 * the upper ones leave a few seconds for a loaded machine.
 */
#include "scripteddevice.h"

#include "iottiming.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// The real periods: keep-alive 5 s, identification retry 2 s after a 5 s time-out, system
// queries 20 s. Slow by nature; the other tests run the same ratios on a shorter base.
class TestDeviceTiming : public QObject
{
    Q_OBJECT
private slots:
    // The bounds below are plain numbers that hold only for a base of 5000 ms. A failure here
    // makes Qt Test skip the timing tests.
    void initTestCase() { QCOMPARE(IotTiming::syncPeriod(), 5000); }
    void keepAliveEveryFiveSeconds();
    void identifyRetriesTwoSecondsAfterTimeout();
    void queryTimesOutAfterTwentySeconds();
};

void TestDeviceTiming::keepAliveEveryFiveSeconds()
{
    ScriptedDevice device;
    QElapsedTimer clock;
    QList<qint64> syncs;
    device.answer = [&](const Message &m) {
        if (m.title == "identify") {
            device.injectLater(Message("deviceinfo", {"{6b1f2a34-0c3d-4e5f-8a9b-1c2d3e4f5a6b}", "lamp"}));
        } else if (m.title == "sync") {
            syncs.append(clock.elapsed());
            device.injectLater(Message("syncr"));
        }
    };
    device.onConnected();
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(syncs.size() >= 2, 15000);
    QVERIFY2(syncs[0] >= 4900 && syncs[0] <= 7500, qPrintable(QString::number(syncs[0])));
    QVERIFY2(syncs[1] - syncs[0] >= 4900 && syncs[1] - syncs[0] <= 7500, qPrintable(QString::number(syncs[1])));
    // Answers stop: the next tick sends, the one after disconnects.
    device.answer = nullptr;
    // Two silent ticks take about 10 s, so 12500 leaves 2.5 s of slack.
    const qint64 lastAnswer = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(!device.isConnected(), 15000);
    const qint64 after = clock.elapsed() - lastAnswer;
    QVERIFY2(after >= 5000 && after <= 12500, qPrintable(QString::number(after)));
}

void TestDeviceTiming::identifyRetriesTwoSecondsAfterTimeout()
{
    ScriptedDevice device;
    QElapsedTimer clock;
    QList<qint64> identifies;
    device.answer = [&](const Message &m) {
        if (m.title == "identify")
            identifies.append(clock.elapsed());
    };
    clock.start();
    // Started from the event loop, so the wait below is already running when the first
    // identification goes out.
    QTimer::singleShot(0, &device, &RealDevice::onConnected);
    QTRY_VERIFY_WITH_TIMEOUT(identifies.size() >= 2, 15000);
    // The retry pause starts at the time-out: 5000 + 2000 = 7000 ms between the two sends.
    const qint64 gap = identifies[1] - identifies[0];
    QVERIFY2(gap >= 6900 && gap <= 9500, qPrintable(QString::number(gap)));
}

void TestDeviceTiming::queryTimesOutAfterTwentySeconds()
{
    ScriptedDevice device;
    // Keep-alives must be answered while the query blocks, or the link would drop well before the
    // 20 s are over.
    device.answer = [&](const Message &m) {
        if (m.title == "identify")
            device.injectLater(Message("deviceinfo", {"{6b1f2a34-0c3d-4e5f-8a9b-1c2d3e4f5a6b}", "lamp"}));
        else if (m.title == "sync")
            device.injectLater(Message("syncr"));
    };
    device.onConnected();
    QElapsedTimer clock;
    clock.start();
    QList<SensorDef> sensors;
    QVERIFY(!device.querySensors(sensors));
    QVERIFY2(clock.elapsed() >= 19900 && clock.elapsed() <= 23500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(device.isConnected());
}

QTEST_GUILESS_MAIN(TestDeviceTiming)
#include "tst_devicetiming.moc"
