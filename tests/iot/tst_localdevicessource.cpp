/*
 * Runs LocalDevicesSource against a firmware that PtyFirmware plays on a port in a temporary
 * folder, and checks what the source lists, finds and signals. A typical test starts the firmware,
 * calls the blocking identifyTty() with its port name, then compares identifiedDevices() with what
 * the signal spies caught. Text commands change the identity of the running firmware, so one port
 * can answer differently from call to call. The sync period and the device folder of
 * SerialPortDriver are process-wide and are put back after use.
 */
#include "iottiming.h"
#include "localdevicessource.h"
#include "ptyfirmware.h"
#include "serialdevice.h"
#include "serialdriver.h"
#include "serialportdriver.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Two ids that differ in the last digit alone, in the 38-character braced form; mid(1, 36) cuts
// off the braces to give the bare form.
const QByteArray firstIdText = "{a1b2c3d4-0000-4000-8000-000000000001}";
const QByteArray secondIdText = "{a1b2c3d4-0000-4000-8000-000000000002}";

} // namespace

class TestLocalDevicesSource : public QObject
{
    Q_OBJECT
private slots:
    // Half a second keeps an unanswered identification short. QtTest runs cleanup() after a failed
    // test too, so the default period comes back either way.
    void init() { IotTiming::setSyncPeriod(500); }
    void cleanup() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }

    void identifiesAndFinds();
    void samePortReusesDevice();
    void newIdentityReplacesOld();
    void answerWithoutIdentityRemovesEntry();
    void refusedPorts_data();
    void refusedPorts();
    void busyPortFails();
    void sourceDeletedDuringIdentify();
    void tcpAndPortList();
};

void TestLocalDevicesSource::identifiesAndFinds()
{
    QTemporaryDir folder;
    PtyFirmware firmware(folder.path());
    QVERIFY2(firmware.start(PtyFirmware::deviceConfig(firstIdText, "lamp")), qPrintable(firmware.errorString()));
    LocalDevicesSource source;
    QSignalSpy identified(&source, &IotServerIDevicesSource::deviceIdentified);
    QSignalSpy lost(&source, &IotServerIDevicesSource::deviceLost);
    QVERIFY(source.identifyTty(firmware.portName().toUtf8()));
    const QUuid id(firstIdText.constData());
    QCOMPARE(source.identifiedDevices(), QList<QUuid>{id});
    QCOMPARE(identified.size(), 1);
    QCOMPARE(identified.first().at(0).toUuid(), id);
    QCOMPARE(identified.first().at(1).toByteArray(), QByteArray("lamp"));
    QCOMPARE(lost.size(), 0);
    RealDevice *device = source.device(id);
    QVERIFY(device && device->isReady());
    // A device is found by its braced id, its bare id or its exact name: "Lamp" differs from
    // "lamp" in case and finds nothing.
    QCOMPARE(source.findDevice(firstIdText), device);
    QCOMPARE(source.findDevice(firstIdText.mid(1, 36)), device);
    QCOMPARE(source.findDevice("lamp"), device);
    QCOMPARE(source.findDevice("Lamp"), nullptr);
    QCOMPARE(source.findDevice(secondIdText), nullptr);

    // Asked again while identified and connected: true, nothing changes.
    QVERIFY(source.identifyTty(firmware.portName().toUtf8()));
    QCOMPARE(source.identifiedDevices(), QList<QUuid>{id});
    QCOMPARE(identified.size(), 1);
    QCOMPARE(lost.size(), 0);
}

void TestLocalDevicesSource::samePortReusesDevice()
{
    QTemporaryDir folder;
    PtyFirmware firmware(folder.path());
    QJsonObject silent;
    QVERIFY2(firmware.start(silent), qPrintable(firmware.errorString()));
    LocalDevicesSource source;
    QSignalSpy errors(&source, &LocalDevicesSource::errorMessage);
    const QByteArray port = firmware.portName().toUtf8();
    // An empty configuration gives a firmware without an identity, so the call fails with one
    // error that starts with the port name.
    QVERIFY(!source.identifyTty(port));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toByteArray(), port + ": identification failed");
    QVERIFY(source.identifiedDevices().isEmpty());
    firmware.command("identity " + firstIdText + " lamp");
    // The command reaches the firmware in its own time, so an attempt may still fail and is
    // repeated for up to 20 s. The single entry in ttyDevices() then shows that repeated calls for
    // a port share one SerialDevice.
    QTRY_VERIFY_WITH_TIMEOUT(source.identifyTty(port), 20000);
    QCOMPARE(source.ttyDevices().size(), 1);
    QCOMPARE(source.identifiedDevices().size(), 1);
}

void TestLocalDevicesSource::newIdentityReplacesOld()
{
    QTemporaryDir folder;
    PtyFirmware firmware(folder.path());
    QVERIFY2(firmware.start(PtyFirmware::deviceConfig(firstIdText, "lamp")), qPrintable(firmware.errorString()));
    LocalDevicesSource source;
    const QByteArray port = firmware.portName().toUtf8();
    QVERIFY(source.identifyTty(port));
    QSignalSpy identified(&source, &IotServerIDevicesSource::deviceIdentified);
    QSignalSpy lost(&source, &IotServerIDevicesSource::deviceLost);

    // The device re-identifies (a reset, a new firmware) with another id.
    firmware.command("identity " + secondIdText + " lamp2");
    SerialDevice *device = source.ttyDevices().first();
    // Asking the device directly makes it read the new id, and 1 means that an identity was
    // accepted. After the next identifyTty() the source holds the second id alone, with one loss
    // and one announcement signalled.
    QCOMPARE(device->identify(), 1);
    QVERIFY(source.identifyTty(port));
    const QUuid first(firstIdText.constData());
    const QUuid second(secondIdText.constData());
    QCOMPARE(source.identifiedDevices(), QList<QUuid>{second});
    QCOMPARE(lost.size(), 1);
    QCOMPARE(lost.first().first().toUuid(), first);
    QCOMPARE(identified.size(), 1);
    QCOMPARE(identified.first().at(0).toUuid(), second);
    QCOMPARE(identified.first().at(1).toByteArray(), QByteArray("lamp2"));
    QCOMPARE(source.device(first), nullptr);
}

void TestLocalDevicesSource::answerWithoutIdentityRemovesEntry()
{
    QTemporaryDir folder;
    PtyFirmware firmware(folder.path());
    QVERIFY2(firmware.start(PtyFirmware::deviceConfig(firstIdText, "lamp")), qPrintable(firmware.errorString()));
    LocalDevicesSource source;
    const QByteArray port = firmware.portName().toUtf8();
    QVERIFY(source.identifyTty(port));
    QSignalSpy lost(&source, &IotServerIDevicesSource::deviceLost);
    firmware.command("identity 0123456789abcdef0123456789abcdef01 lamp");   // 17 bytes
    SerialDevice *device = source.ttyDevices().first();
    // The 34 hex digits make 17 bytes, one more than a UUID holds, so the result is 2: answered,
    // yet without a usable identity.
    QCOMPARE(device->identify(), 2);
    QVERIFY(source.identifyTty(port));   // answered: true, without an identity
    QVERIFY(source.identifiedDevices().isEmpty());
    QCOMPARE(lost.size(), 1);
}

void TestLocalDevicesSource::refusedPorts_data()
{
    // Names with a ".." step, an extra path level or a leading slash, and things in the folder
    // that are no serial port, must end in the same failure.
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("missing") << QByteArray("ttyNoSuchPort3");
    QTest::newRow("dot dot") << QByteArray("..");
    QTest::newRow("climbs") << QByteArray("pts/../../etc/passwd");
    QTest::newRow("beyond pts") << QByteArray("pts/0/x");
    QTest::newRow("absolute") << QByteArray("/dev/ttyS0");
    QTest::newRow("regular file") << QByteArray("file");
    QTest::newRow("fifo") << QByteArray("fifo");
    QTest::newRow("folder") << QByteArray("folder");
}

void TestLocalDevicesSource::refusedPorts()
{
    QFETCH(QByteArray, name);
    QTemporaryDir folder;
    {
        QFile file(folder.path() + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(::mkfifo(QFile::encodeName(folder.path() + "/fifo").constData(), 0600) == 0);
    QVERIFY(QDir(folder.path()).mkdir("folder"));
    SerialPortDriver::setDeviceFolder(folder.path());
    LocalDevicesSource source;
    QSignalSpy errors(&source, &LocalDevicesSource::errorMessage);
    // QtTest fails the test if an expected message does not arrive, so this also checks that the
    // port gets closed after the failure.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Closing tty port"));
    const bool identified = source.identifyTty(name);
    // Put back before the first check on the result, since a failing QVERIFY leaves the function
    // at once and would carry the temporary folder into later tests.
    SerialPortDriver::setDeviceFolder(QString());
    QVERIFY(!identified);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toByteArray(), name + ": identification failed");
    QVERIFY(source.identifiedDevices().isEmpty());
    QVERIFY(!source.ttyDevices().first()->driver()->isOpened());
    // Still zero bytes: no identify request was written into the regular file.
    QCOMPARE(QFileInfo(folder.path() + "/file").size(), 0);
}

void TestLocalDevicesSource::busyPortFails()
{
    QTemporaryDir folder;
    PtyFirmware firmware(folder.path());
    QVERIFY2(firmware.start(PtyFirmware::deviceConfig(firstIdText, "lamp")), qPrintable(firmware.errorString()));
    SerialPortDriver holder;   // another program holds the port
    QVERIFY(holder.open(firmware.portName()));
    LocalDevicesSource source;
    QSignalSpy errors(&source, &LocalDevicesSource::errorMessage);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Closing tty port"));
    QVERIFY(!source.identifyTty(firmware.portName().toUtf8()));
    QCOMPARE(errors.size(), 1);
    // The firmware saw no request, so the port was refused before anything was written to it.
    QVERIFY(firmware.receivedTitled("identify").isEmpty());
    holder.close();
    QVERIFY(source.identifyTty(firmware.portName().toUtf8()));
}

void TestLocalDevicesSource::sourceDeletedDuringIdentify()
{
    QTemporaryDir folder;
    PtyFirmware firmware(folder.path());
    QVERIFY2(firmware.start(QJsonObject()), qPrintable(firmware.errorString()));
    auto *source = new LocalDevicesSource;
    QPointer<LocalDevicesSource> guard(source);
    // Fires inside the event loop that identifyTty() runs, well before the 500 ms period is over.
    // The call must return false without reaching into the deleted source; from then on source
    // dangles and guard alone may be asked.
    QTimer::singleShot(50, [source] { delete source; });
    QVERIFY(!source->identifyTty(firmware.portName().toUtf8()));
    QVERIFY(!guard);
}

void TestLocalDevicesSource::tcpAndPortList()
{
    LocalDevicesSource source;
    QVERIFY(!source.identifyTcp("127.0.0.1"));
    QVERIFY(!source.identifyTcp(""));
    // The list depends on the machine and may be empty, in which case the loop checks nothing.
    const auto ports = source.listTty();
    for (const auto &port : ports) {
        QVERIFY(!port.portName.isEmpty());
        QVERIFY(port.usbVendorId.isEmpty());
        QVERIFY(port.usbProductId.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestLocalDevicesSource)
#include "tst_localdevicessource.moc"
