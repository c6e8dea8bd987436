/*
 * Runs a SerialDevice against PtyFirmware, a simulated device at the other end of a pseudo
 * terminal, and checks opening, calls, keep-alive, bad input and loss of the port. A test starts
 * the firmware with a JSON description, opens the device on the firmware's port, then steers the
 * firmware with text commands and waits in the event loop for what the device makes of it. The
 * sync period is process-wide: init() shortens it before each test and cleanup() restores it, so a
 * test may change it freely. Since everything passes through a real port, the checks wait with
 * time limits instead of expecting instant results.
 */
#include "commreader.h"
#include "hubdevice.h"
#include "iottiming.h"
#include "ptyfirmware.h"
#include "serialdevice.h"
#include "serialdriver.h"
#include "threadcputime.h"

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Must stay ahead of deviceId, which is built from it when the program starts. The firmware gets
// the text, and the tests compare with the QUuid.
const QByteArray deviceIdText = "{3e0b6c1a-9d2f-4a8e-b7c5-0f1e2d3c4b5a}";
const QUuid deviceId(deviceIdText.constData());
// Lowered for the tests; the pty, the firmware and the 100 ms hand-over leave ample margin.
constexpr int testPeriod = 500;

// Returns a fresh description each time, so a test can change or remove keys, such as "info" or
// "syncr", without affecting others.
QJsonObject lampConfig()
{
    QJsonObject config = PtyFirmware::deviceConfig(deviceIdText, "lamp");
    config.insert("sensors", R"({"sl": [{"n": "temp", "t": "f32"}]})");
    config.insert("controls", "<cls><g t=\"Lamp\"><c c=\"setPower\"/></g></cls>");
    // Read as groups: parameter 1 of setPower is "on"; after the "#" come name and value pairs,
    // here mode with the value eco. callsAndQueries() looks up exactly these.
    config.insert("state", QJsonArray{"setPower", "1", "on", "#", "mode", "eco"});
    // An array is the reply to a successful call, an object with "err" makes the call fail with
    // those texts, and null leaves it unanswered. "echo" is not listed, yet the firmware answers
    // it with its own arguments.
    config.insert("commands", QJsonObject{{"setPower", QJsonArray{"done"}},
                                          {"fail", QJsonObject{{"err", QJsonArray{"broken"}}}},
                                          {"hang", QJsonValue::Null}});
    return config;
}

} // namespace

// QtTest calls init() and cleanup() around each test function, and for table-driven ones around
// each row. So a row that sets a longer period does not pass it on to the next.
class TestSerialDevice : public QObject
{
    Q_OBJECT
private slots:
    void init() { IotTiming::setSyncPeriod(testPeriod); }
    void cleanup() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }

    void identifiesAndKeepsAlive();
    void callsAndQueries();
    void messagesPassedOnInOrder();
    void lineSplitAcrossBatchesDeliveredOnce();
    void deviceOutputFaults_data();
    void deviceOutputFaults();
    void doubledAndLateReplies();
    void hubChildrenOverPty();
    void identifyButNeverSync();
    void silenceDisconnectsAndReopens();
    void unplugDuringCall();
    void devDirChangeWhileDisconnectedDoesNothing();
    void unopenablePort_data();
    void unopenablePort();
    void deletedWhileOpening();
    void idleReaderCostsUnderOnePercent();

private:
    // Shared by the firmwares of all tests and removed with its contents when the test object
    // goes.
    QTemporaryDir m_folder;
};

void TestSerialDevice::identifiesAndKeepsAlive()
{
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QVERIFY(!device.sendMessage(Message("info")));   // closed: refused
    // Blocks until the device has identified itself, so id and name can be read right after it
    // returns true.
    QVERIFY(device.tryOpen());
    QVERIFY(device.isReady());
    QCOMPARE(device.id(), deviceId);
    QCOMPARE(device.name(), QByteArray("lamp"));
    QVERIFY(device.tryOpen());   // connected: nothing touched
    QSignalSpy disconnects(&device, &RealDevice::disconnected);
    // Four periods. An unanswered device is dropped after about two, as identifyButNeverSync()
    // checks, so still being connected means that the sync answers were received and counted.
    QTest::qWait(testPeriod * 4);
    QVERIFY(device.isConnected());
    QCOMPARE(disconnects.size(), 0);
    // A lower bound only, because the exact number of syncs in the wait depends on timer
    // scheduling.
    QVERIFY(firmware.receivedTitled("sync").size() >= 2);
    QVERIFY(!firmware.receivedTitled("identify").isEmpty());
}

void TestSerialDevice::callsAndQueries()
{
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QVERIFY(device.tryOpen());

    QList<SensorDef> sensors;
    QVERIFY(device.querySensors(sensors));
    QCOMPARE(sensors.size(), 1);
    QCOMPARE(sensors.first().name, QByteArray("temp"));
    ControlsGroup controls;
    QVERIFY(device.queryControls(controls));
    QCOMPARE(controls.elements.size(), 1);
    DeviceState state;
    QVERIFY(device.queryState(state));
    // The parameter is looked up by the number in the state list, 1, not by its position from
    // zero.
    QCOMPARE(state.commandParams["setPower"][1], QByteArray("on"));
    QCOMPARE(state.additionalAttributes["mode"], QByteArray("eco"));

    // "|" separates arguments, a newline ends the message and a backslash starts an escape, so
    // this argument gets through only if all three are escaped on the way out.
    const auto ok = device.execCommand("setPower", {"1", "with|bar\nand\\"});
    QVERIFY(ok->wait());
    QCOMPARE(ok->returnValue(), QByteArrayList{"done"});
    const auto failed = device.execCommand("fail");
    // A device-side error ends the wait with false, and the error texts take the place of the
    // return value.
    QVERIFY(!failed->wait());
    QCOMPARE(failed->returnValue(), QByteArrayList{"broken"});
    // Empty arguments and NUL bytes must survive both directions; the length 3 keeps the NUL in
    // the literal.
    const auto echo = device.execCommand("echo", {"a", "", QByteArray("n\0l", 3)});
    QVERIFY(echo->wait());
    QCOMPARE(echo->returnValue(), (QByteArrayList{"a", "", QByteArray("n\0l", 3)}));

    // The firmware saw the calls with their ids and arguments, escapes undone.
    QTRY_VERIFY(firmware.receivedTitled("call").size() >= 6);
    const auto calls = firmware.receivedTitled("call");
    // The three queries are calls too and come first, which puts setPower at index 3 and makes six
    // calls with the two after it. Ids count from 1.
    QCOMPARE(calls[0], (QByteArrayList{"call", "1", "#sensors"}));
    QCOMPARE(calls[3], (QByteArrayList{"call", ok->callId(), "setPower", "1", "with|bar\nand\\"}));
}

void TestSerialDevice::messagesPassedOnInOrder()
{
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QVERIFY(device.tryOpen());
    QSignalSpy messages(&device, &RealDevice::newMessageFromDevice);
    // Makes the firmware send 200 numbered measurements and then one info message, which marks the
    // end of the burst.
    firmware.command("meas 200 1");
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty() && messages.last().first().value<Message>().title == "info", 20000);
    // 200 measurements and the closing info. More would mean a message delivered twice, fewer one
    // lost.
    QCOMPARE(messages.size(), 201);
    for (int i = 0; i < 200; ++i) {
        const Message m = messages[i].first().value<Message>();
        QCOMPARE(m.title, QByteArray("meas"));
        // The second argument is the running number, so any swap or gap shows at the first wrong
        // index.
        QCOMPARE(m.args.value(1), QByteArray::number(i));
    }
}

void TestSerialDevice::lineSplitAcrossBatchesDeliveredOnce()
{
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QVERIFY(device.tryOpen());
    // A second open must leave the running reader alone; the rest of the test depends on the port
    // still delivering.
    QVERIFY(!device.driver()->open());   // open already: refused, nothing changes
    QVERIFY(device.driver()->isOpened());
    QSignalSpy messages(&device, &RealDevice::newMessageFromDevice);
    // The bytes travel to the firmware as hex, so its command line can carry backslashes and line
    // ends. This part ends in a lone backslash and has no line end.
    firmware.command("send " + QByteArray("info|first \\").toHex());
    // Longer than the reader holds back incomplete input, so the half line reaches the device as a
    // batch of its own and has to be kept, not passed on.
    QTest::qWait(CommReader::flushWindowMs * 3);   // the first part is handed over alone
    QVERIFY(messages.isEmpty());
    // The split falls inside an escape; the rest holds every escape the protocol has.
    firmware.command("send " + QByteArray("| half\\n\\x41\\0\\\\\n").toHex());
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 10000);
    // Time for a wrong second delivery to show up before the count is checked again.
    QTest::qWait(CommReader::flushWindowMs * 2);
    QCOMPARE(messages.size(), 1);
    // The backslash of the first batch and the "|" of the second form one escape and give a plain
    // "|". With the newline, the A from \x41, the NUL and the backslash the text has 16 bytes, and
    // the length is given because of the NUL.
    QCOMPARE(messages.first().first().value<Message>(),
             Message("info", {QByteArray("first | half\nA\0\\", 16)}));
}

void TestSerialDevice::deviceOutputFaults_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArrayList>("expected");   // the info texts passed on, in order
    // Hex again, so that NUL, line ends and invalid bytes reach the port unchanged.
    auto send = [](const QByteArray &bytes) { return "send " + bytes.toHex(); };
    QTest::newRow("garbage") << send("\xff\xfe\x01|||\\x\\q garbage\ninfo|after\n") << QByteArrayList{"after"};
    // 13 bytes of broken line and 11 of good line make the 24; without the length the literal
    // would end at the NUL. The broken line is dropped whole, not cut at the NUL.
    QTest::newRow("NUL mid-line") << send(QByteArray("info|bro\0ken\ninfo|after\n", 24)) << QByteArrayList{"after"};
    QTest::newRow("endless line") << QByteArray("endless 4096") << QByteArrayList{};
    // Replies without an id, with ids nobody waits for and with an empty id. None may end a call
    // or be passed on as an info.
    QTest::newRow("stray ok and err") << send("ok\nok|77|x\nerr|0|y\nok|\ninfo|after\n") << QByteArrayList{"after"};
    // The first lacks the value, the second has "x" where the parameter number belongs.
    QTest::newRow("odd statechanged") << send("statechanged|a|1\nstatechanged|a|x|v\ninfo|after\n") << QByteArrayList{"after"};
    // This device did not introduce itself as a hub, so the notice has to have no effect on it.
    QTest::newRow("hub notice on plain device") << send("#hub|xyz\ninfo|after\n") << QByteArrayList{"after"};
}

void TestSerialDevice::deviceOutputFaults()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArrayList, expected);
    // An endless line swallows the keep-alive answers written into it; that the device then
    // disconnects is right, but here the stream after the fault is what counts.
    IotTiming::setSyncPeriod(60000);
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QVERIFY(device.tryOpen());
    QSignalSpy messages(&device, &RealDevice::newMessageFromDevice);
    firmware.command(command);
    // A line end and a marker: whatever came before, the stream goes on from here.
    firmware.command("send " + QByteArray("\ninfo|marker\n").toHex());
    // Waits for the marker instead of a fixed time: lines are handled in order, so once it
    // arrives, the faulty input before it has been dealt with.
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty() && messages.last().first().value<Message>().args.value(0) == "marker", 30000);
    QByteArrayList infos;
    for (const auto &signal : qAsConst(messages)) {
        const Message m = signal.first().value<Message>();
        // Other kinds of message may be passed on as well; only the info texts are compared,
        // without the marker.
        if (m.title == "info" && m.args.value(0) != "marker")
            infos.append(m.args.value(0));
    }
    QCOMPARE(infos, expected);
    QVERIFY(device.isReady());
    // A complete call and reply at the end shows that stray replies have not upset the matching of
    // answers to calls.
    QVERIFY(device.execCommand("setPower")->wait());
}

void TestSerialDevice::doubledAndLateReplies()
{
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QVERIFY(device.tryOpen());
    // From here the firmware answers each call twice. The first answer completes the call, the
    // second has no call left to belong to.
    firmware.command("double on");
    const auto first = device.execCommand("echo", {"1"});
    QVERIFY(first->wait());
    QCOMPARE(first->returnValue(), QByteArrayList{"1"});
    firmware.command("double off");
    QTest::qWait(200);   // the doubled reply arrives and finds nothing
    QCOMPARE(first->returnValue(), QByteArrayList{"1"});

    // The answer comes 300 ms after the query has given up, so the query must fail on its own
    // timeout.
    firmware.command(QByteArray("delay ") + QByteArray::number(IotTiming::queryTimeout() + 300));
    QList<SensorDef> sensors;
    QVERIFY(!device.querySensors(sensors));
    firmware.command("delay 0");
    // Twice those 300 ms, so the old reply has certainly come in before the next query starts and
    // cannot be mistaken for its answer.
    QTest::qWait(600);   // the late reply is ignored
    QVERIFY(device.querySensors(sensors));
    QCOMPARE(sensors.size(), 1);
}

void TestSerialDevice::hubChildrenOverPty()
{
    QJsonObject config = lampConfig();
    // "#hub" at the front of the identification is what makes isHub() true; the id and the name
    // follow it.
    config.insert("info", QJsonArray{"#hub", QString::fromLatin1(deviceIdText), "hub"});
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    SerialDevice hub(firmware.portName());
    QVERIFY(hub.tryOpen());
    QVERIFY(hub.isHub());
    QSignalSpy identified(&hub, &RealDevice::childDeviceIdentified);
    QSignalSpy lost(&hub, &RealDevice::childDeviceLost);
    // On the line a child's id is 32 hex digits without braces or dashes. fromRfc4122() builds the
    // same QUuid from the 16 bytes.
    const QByteArray childHex = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    const QUuid childId = QUuid::fromRfc4122(QByteArray::fromHex(childHex));
    firmware.command("child " + childHex + " thermo");
    QTRY_COMPARE_WITH_TIMEOUT(identified.size(), 1, 10000);
    // The pointer is used again after the child is lost, so the hub has to keep the object and
    // only mark it as disconnected.
    HubDevice *child = hub.childDevice(childId);
    QVERIFY(child && child->isReady());
    QCOMPARE(child->name(), QByteArray("thermo"));

    // The child's keep-alive and calls go through the hub and come back with the braced id.
    QTest::qWait(testPeriod * 4);
    QVERIFY(child->isConnected());
    const auto call = child->execCommand("echo", {"via hub"});
    QVERIFY(call->wait());
    QCOMPARE(call->returnValue(), QByteArrayList{"via hub"});
    QTRY_VERIFY(!firmware.receivedTitled("#hub").isEmpty());
    // A message to a child is wrapped as "#hub", the child's id and then the message itself. The
    // first one is a sync, not an identify, because the child was already identified when the hub
    // announced it.
    QCOMPARE(firmware.receivedTitled("#hub").first().mid(0, 3), (QByteArrayList{"#hub", childHex, "sync"}));

    firmware.command("lost " + childHex);
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
    // Losing a child must not close the port it shares with the hub.
    QVERIFY(!child->isConnected());
    QVERIFY(hub.isConnected());
}

void TestSerialDevice::identifyButNeverSync()
{
    QJsonObject config = lampConfig();
    // The firmware still answers identify but ignores sync, so opening succeeds and only the
    // keep-alive can notice the trouble.
    config.insert("syncr", false);
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    // Set up before opening, so that no disconnect can slip by uncounted.
    QSignalSpy disconnects(&device, &RealDevice::disconnected);
    QVERIFY(device.tryOpen());
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!device.isConnected(), 20000);
    // Two missed periods of 500 ms plus a second of slack for a busy machine: 2000 ms at most.
    QVERIFY(clock.elapsed() <= testPeriod * 2 + 1000);
    QVERIFY(!device.driver()->isOpened());
    // Gives leftover timers the chance to report the same disconnect again; it has to be signalled
    // once.
    QTest::qWait(testPeriod * 2);
    QCOMPARE(disconnects.size(), 1);
    // The id outlives the connection, so a device that comes back can be recognised.
    QCOMPARE(device.id(), deviceId);

    // Switches the sync answers back on. The same object must then open again and stay connected
    // for three periods, longer than it takes to drop a silent device.
    firmware.command("syncr");
    QVERIFY(device.tryOpen());
    QTest::qWait(testPeriod * 3);
    QVERIFY(device.isConnected());
}

void TestSerialDevice::silenceDisconnectsAndReopens()
{
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QVERIFY(device.tryOpen());
    firmware.command("silence");
    QTRY_VERIFY_WITH_TIMEOUT(!device.isConnected(), 20000);
    QVERIFY(!device.tryOpen());   // opens, but nobody answers
    // Still connected, unidentified: the retry identifies the device once it speaks again.
    QVERIFY(device.isConnected());
    firmware.command("speak");
    // No call from the test is needed here: waiting runs the event loop, in which the device
    // repeats its identify by itself.
    QTRY_VERIFY_WITH_TIMEOUT(device.isReady(), 20000);
    QVERIFY(device.tryOpen());
}

void TestSerialDevice::unplugDuringCall()
{
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    IotTiming::setSyncPeriod(60000);   // only the unplugging may end the call
    QVERIFY(device.tryOpen());
    // Never answered by the firmware, so without the unplugging the wait below would have nothing
    // to end it soon.
    const auto call = device.execCommand("hang");
    // wait() runs the event loop, so this timer fires while the call is pending.
    QTimer::singleShot(50, [&firmware, &device] {
        firmware.hangUp();
        // onDevDirChanged() acts only if the port has really gone, so the device node must have
        // disappeared first. On a timeout the macro returns from the lambda alone, not from the
        // test.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists("/dev/" + firmware.portName()), 10000);
        device.onDevDirChanged();   // what the "/dev" watcher does for a port that went away
    });
    QVERIFY(!call->wait());
    // A call cut off by the disconnect reports its reason in the same place as an error from the
    // device.
    QCOMPARE(call->returnValue(), QByteArrayList{"device disconnected"});
    QVERIFY(!device.isConnected());
    QVERIFY(!device.driver()->isOpened());
}

void TestSerialDevice::devDirChangeWhileDisconnectedDoesNothing()
{
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QSignalSpy disconnects(&device, &RealDevice::disconnected);
    // Never opened, so there is no connection to end and no signal to send.
    device.onDevDirChanged();
    QCOMPARE(disconnects.size(), 0);
    QVERIFY(device.tryOpen());
    device.onDevDirChanged();   // the port is still there
    QVERIFY(device.isConnected());
}

void TestSerialDevice::unopenablePort_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "ttyNoSuchPort7";
    // Names that lead out of /dev have to be refused, even though the file they point to exists.
    QTest::newRow("climbs") << "../etc/passwd";
    QTest::newRow("absolute") << "/etc/passwd";
    // /dev/null exists and can be opened, but it is no terminal and cannot take terminal settings.
    QTest::newRow("not a terminal") << "null";
}

void TestSerialDevice::unopenablePort()
{
    QFETCH(QString, name);
    SerialDevice device(name);
    // Must come before tryOpen(). It also makes the message a requirement: QtTest fails the test
    // if no matching one appears.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Closing tty port"));
    QVERIFY(!device.tryOpen());
    QCOMPARE(device.driver()->lastError(), 1);
    QVERIFY(!device.isConnected());
    QVERIFY(!device.driver()->isOpened());
}

void TestSerialDevice::deletedWhileOpening()
{
    QJsonObject config = lampConfig();
    config.remove("info");   // never answers "identify"
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    auto *device = new SerialDevice(firmware.portName());
    QPointer<SerialDevice> guard(device);
    // Fires inside tryOpen(), which is still waiting in the event loop for an identification that
    // never comes.
    QTimer::singleShot(50, [device] { delete device; });
    // tryOpen() has to notice that its object is gone and return false without touching a member.
    // The raw pointer is dangling from here on, so only the guard is looked at afterwards.
    QVERIFY(!device->tryOpen());
    QVERIFY(!guard);
}

void TestSerialDevice::idleReaderCostsUnderOnePercent()
{
    // The base period so long that the keep-alive does not close the port during the test.
    IotTiming::setSyncPeriod(60000);
    PtyFirmware firmware(m_folder.path());
    QVERIFY2(firmware.start(lampConfig()), qPrintable(firmware.errorString()));
    SerialDevice device(firmware.portName());
    QVERIFY(device.tryOpen());
    // The reader has its own thread, and its CPU time can be told apart from that of the test only
    // through this handle.
    const Qt::HANDLE thread = device.driver()->reader()->threadHandle();
    QVERIFY(thread);
    // Six rounds of 500 ms make the 3 seconds. What is measured is CPU time, so the waiting itself
    // costs nothing unless the reader keeps waking up.
    auto spentOver3s = [&]() {
        const qint64 before = threadCpuTimeNs(thread);
        // Keep-alive traffic meanwhile, as the sync period would send it.
        for (int i = 0; i < 6; ++i) {
            device.sendMessage(Message("sync"));
            QTest::qWait(500);
        }
        return threadCpuTimeNs(thread) - before;
    };
    const qint64 open = spentOver3s();
    // 30 million ns are 30 ms, one percent of 3 s.
    QVERIFY2(open < 30 * 1000 * 1000, qPrintable(QString("open port: %1 ms of CPU").arg(open / 1e6)));

    // A hung-up terminal is reported as ready at once, each time it is polled, so a reader that
    // just polls again would use a whole core. The second measurement catches that.
    firmware.hangUp();
    QTest::qWait(200);
    // Nothing has told the device that the port is gone, and the long sync period keeps the
    // keep-alive from closing it, so the reader is still running while it is measured.
    QVERIFY(device.driver()->isOpened());
    const qint64 hungUp = spentOver3s();
    QVERIFY2(hungUp < 30 * 1000 * 1000, qPrintable(QString("hung-up port: %1 ms of CPU").arg(hungUp / 1e6)));
    qInfo("reader CPU over 3 s: open %.2f ms, hung up %.2f ms", open / 1e6, hungUp / 1e6);
}

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSerialDevice)
#include "tst_serialdevice.moc"
