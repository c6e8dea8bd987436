/*
 * Checks the protocol logic of RealDevice and HubDevice without hardware, using ScriptedDevice,
 * which records outgoing messages in sent and feeds incoming ones through inject() or
 * injectLater(). A test sets the answer function first and then calls onConnected(), because
 * connecting identifies the device at once and blocks in an event loop until an answer or a
 * time-out. From there the tests follow keep-alive, command calls, cached descriptions and state
 * parsing, and end with a hub that wraps the traffic of its children in "#hub" messages. Time-outs
 * depend on the process-wide sync period, shortened to 200 ms for the whole run.
 */
#include "scripteddevice.h"

#include "hubdevice.h"
#include "iottiming.h"
#include "keepaliveclock.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The same id as text and as a value: the text goes into scripted answers, the value is what the
// device must have read from it.
const QByteArray deviceIdText = "{6b1f2a34-0c3d-4e5f-8a9b-1c2d3e4f5a6b}";
const QUuid deviceId(deviceIdText.constData());
// 32 hex digits are the 16 bytes of a UUID in RFC 4122 order, so childId in braces reads
// {00112233-4455-6677-8899-aabbccddeeff}. Both spellings name the same child in hub messages.
const QByteArray childHex = "00112233445566778899aabbccddeeff";
const QUuid childId = QUuid::fromRfc4122(QByteArray::fromHex(childHex));

QByteArray braced(const QUuid &id)
{
    return id.toByteArray(QUuid::WithBraces);
}

// A device that answers "identify" with these arguments from the event loop.
void answerIdentify(ScriptedDevice &device, const QByteArrayList &info)
{
    // The list is captured by value, as callers pass temporaries, while the device is captured by
    // reference because it owns this function. Setting answer replaces the earlier script, so a
    // test can change the behaviour halfway, or silence the device with nullptr.
    device.answer = [&device, info](const Message &m) {
        if (m.title == "identify")
            device.injectLater(Message("deviceinfo", info));
    };
}

// A device that answers "identify" with info and every "sync" with "syncr" and syncArgs.
void answerIdentifyAndSync(ScriptedDevice &device, const QByteArrayList &info,
                           const QByteArrayList &syncArgs = {})
{
    // With "sync" answered, the keep-alive goes on for as long as the test runs; with
    // answerIdentify() alone the device is dropped after its first unanswered "sync".
    device.answer = [&device, info, syncArgs](const Message &m) {
        if (m.title == "identify")
            device.injectLater(Message("deviceinfo", info));
        else if (m.title == "sync")
            device.injectLater(Message("syncr", syncArgs));
    };
}

} // namespace

class TestRealDevice : public QObject
{
    Q_OBJECT
private slots:
    // 200 ms lets a test sit through several keep-alive periods. A test that needs another value
    // has to set 200 again, as this runs once and not before each test.
    void initTestCase() { IotTiming::setSyncPeriod(200); }
    void cleanupTestCase() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }

    void identify_data();
    void identify();
    void identifyWithoutAnswerRetries();
    void identifyOnDisconnectedDeviceFails();
    void deviceDeletedDuringIdentify();
    void deviceDeletedDuringQuery();
    void disconnectEndsIdentifyAtOnce();

    void keepAliveDisconnectsOnce();
    void keepAliveAnsweredStaysConnected();
    void reconnectKeepsIdentity();
    void sharedKeepAliveClock();
    void keepAliveClockTickWaitedIn();

    void callIds();
    void callReplies_data();
    void callReplies();
    void callSentToDisconnectedDevice();
    void replyAfterTimeoutIgnored();
    void replyForFinishedCallIgnored();
    void resetEndsUserCallAndResendsIdentify();
    void disconnectDuringCall();
    void setUpIgnoredWhileRunning();
    void waitOnCallNeverRun();

    void queries_data();
    void queries();
    void queryCachesUntilReset();
    void stateQuery_data();
    void stateQuery();

    void stateChanged_data();
    void stateChanged();
    void parseMsgArgs_data();
    void parseMsgArgs();

    void otherMessagesPassedOn();

    void hubChildren();
    void hubRulesIgnoreBadNotices_data();
    void hubRulesIgnoreBadNotices();
    void hubChildMissesKeepAlive();
    void hubDisconnectDisconnectsChildren();
    void hubWithManyChildren();
};

void TestRealDevice::identify_data()
{
    // The result is 1 for an accepted identity, 2 for an answer whose id or name is unusable, and
    // 0 when identification failed, which includes answers with too few arguments. With 0 or 2 the
    // id, name and type stay empty.
    QTest::addColumn<QByteArrayList>("info");
    QTest::addColumn<int>("result");
    QTest::addColumn<QUuid>("id");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("hub");
    QTest::addColumn<QUuid>("typeId");

    const QByteArray hex = deviceId.toRfc4122().toHex();
    const QUuid typeId = QUuid::fromRfc4122(QByteArray::fromHex("ffeeddccbbaa99887766554433221100"));
    QTest::newRow("braced id") << QByteArrayList{deviceIdText, "lamp"} << 1 << deviceId << QByteArray("lamp") << false << QUuid();
    QTest::newRow("hex id") << QByteArrayList{hex, "lamp"} << 1 << deviceId << QByteArray("lamp") << false << QUuid();
    QTest::newRow("upper-case hex id") << QByteArrayList{hex.toUpper(), "lamp"} << 1 << deviceId << QByteArray("lamp") << false << QUuid();
    QTest::newRow("type id") << QByteArrayList{deviceIdText, "lamp", "ffeeddccbbaa99887766554433221100"} << 1 << deviceId << QByteArray("lamp") << false << typeId;
    // A leading "#hub" marks a hub and shifts the id and name by one place, so a hub needs three
    // arguments where a plain device needs two.
    QTest::newRow("hub") << QByteArrayList{"#hub", deviceIdText, "hub"} << 1 << deviceId << QByteArray("hub") << true << QUuid();
    QTest::newRow("malformed id") << QByteArrayList{"{not-a-uuid}", "lamp"} << 2 << QUuid() << QByteArray() << false << QUuid();
    // Wrong lengths around the 32 digits a UUID needs: 34 digits here and 30 in the next row. The
    // row after that has the right length, 31 digits and a "g", and fails on the character.
    QTest::newRow("17-byte hex id") << QByteArrayList{hex + "ab", "lamp"} << 2 << QUuid() << QByteArray() << false << QUuid();
    QTest::newRow("short hex id") << QByteArrayList{hex.left(30), "lamp"} << 2 << QUuid() << QByteArray() << false << QUuid();
    QTest::newRow("hex with junk") << QByteArrayList{hex.left(31) + "g", "lamp"} << 2 << QUuid() << QByteArray() << false << QUuid();
    // Well formed, but a null id could not be told from a device without an identity, so it is
    // refused like a malformed one.
    QTest::newRow("null id") << QByteArrayList{"{00000000-0000-0000-0000-000000000000}", "lamp"} << 2 << QUuid() << QByteArray() << false << QUuid();
    QTest::newRow("empty name") << QByteArrayList{deviceIdText, ""} << 2 << QUuid() << QByteArray() << false << QUuid();
    QTest::newRow("one argument") << QByteArrayList{deviceIdText} << 0 << QUuid() << QByteArray() << false << QUuid();
    QTest::newRow("hub and one argument") << QByteArrayList{"#hub", deviceIdText} << 0 << QUuid() << QByteArray() << false << QUuid();
    QTest::newRow("no arguments") << QByteArrayList{} << 0 << QUuid() << QByteArray() << false << QUuid();
}

void TestRealDevice::identify()
{
    QFETCH(QByteArrayList, info);
    QFETCH(int, result);
    ScriptedDevice device;
    answerIdentify(device, info);
    QSignalSpy changes(&device, &RealDevice::identificationChanged);
    device.onConnected();   // identifies once
    // Connecting has already identified the device once. Clearing both records makes the counts
    // below belong to the explicit identify() call.
    device.sent.clear();
    changes.clear();

    QCOMPARE(device.identify(), result);
    QTEST(device.id(), "id");
    QTEST(device.name(), "name");
    QTEST(device.isHub(), "hub");
    QTEST(device.typeId(), "typeId");
    QCOMPARE(device.sentTitled("identify").size(), 1);
    QCOMPARE(device.sentTitled("identify").first().args, QByteArrayList{});
    // The signal is emitted for an accepted identity alone, and here even though the same identity
    // was already read on connecting.
    QCOMPARE(changes.size(), result == 1 ? 1 : 0);
    if (result == 1)
        QCOMPARE(changes.first().at(1).toUuid(), deviceId);

    // Identified: the keep-alive runs. Otherwise only a failure retries; an answer without
    // a usable identity waits for the next request.
    device.answer = nullptr;
    device.sent.clear();
    // 350 ms covers one 200 ms period with a margin: long enough for the first "sync" of an
    // identified device or the repeated "identify" of a failed one, and a result of 2 must show
    // neither.
    QTest::qWait(IotTiming::syncPeriod() + 150);
    QCOMPARE(!device.sentTitled("sync").isEmpty(), result == 1);
    QCOMPARE(!device.sentTitled("identify").isEmpty(), result == 0);
}

void TestRealDevice::identifyWithoutAnswerRetries()
{
    ScriptedDevice device;
    device.onConnected();
    QCOMPARE(device.sentTitled("identify").size(), 1);
    // No answer: the call times out, then the retry timer asks again, again and again.
    QTRY_VERIFY_WITH_TIMEOUT(device.sentTitled("identify").size() >= 3, 10000);
    // The script is changed while the retries go on, so the next "identify" is the one answered
    // and no new connection is needed.
    answerIdentify(device, {deviceIdText, "late"});
    QTRY_VERIFY_WITH_TIMEOUT(device.isReady(), 10000);
    QCOMPARE(device.name(), QByteArray("late"));
}

void TestRealDevice::identifyOnDisconnectedDeviceFails()
{
    ScriptedDevice device;
    // The call returns at once with 0 and sends nothing, since there is no link to wait on.
    QCOMPARE(device.identify(), 0);
    QVERIFY(device.sent.isEmpty());
}

void TestRealDevice::deviceDeletedDuringIdentify()
{
    auto *device = new ScriptedDevice;
    QPointer<ScriptedDevice> guard(device);
    device->onConnected();   // runs one identification that times out
    int result = -1;
    // The deletion happens in the event loop that identify() runs, 20 ms into a wait that would
    // otherwise last until the time-out. The call has to notice that its object is gone and return
    // 0; the start value -1 keeps that apart from a result left unset.
    QTimer::singleShot(20, [device] { delete device; });
    result = device->identify();
    QVERIFY(!guard);
    QCOMPARE(result, 0);
}

void TestRealDevice::deviceDeletedDuringQuery()
{
    auto *device = new ScriptedDevice;
    answerIdentify(*device, {deviceIdText, "lamp"});
    device->onConnected();
    QVERIFY(device->isReady());
    // Silenced after identification, so the query is still waiting for its reply when the timer
    // deletes the device. The sensors list belongs to the test and outlives the device.
    device->answer = nullptr;
    QPointer<ScriptedDevice> guard(device);
    QTimer::singleShot(20, [device] { delete device; });
    QList<SensorDef> sensors;
    QVERIFY(!device->querySensors(sensors));
    QVERIFY(!guard);
}

void TestRealDevice::disconnectEndsIdentifyAtOnce()
{
    // The longer period makes the two ways out distinguishable: an end within 2 s can only come
    // from the disconnection.
    IotTiming::setSyncPeriod(5000);   // an identify time-out far beyond the disconnection
    ScriptedDevice device;
    device.onConnected();
    QTimer::singleShot(20, &device, &RealDevice::onDisconnected);
    QElapsedTimer clock;
    // Started after onConnected(), whose own unanswered identification is not part of the measured
    // time.
    clock.start();
    QCOMPARE(device.identify(), 0);
    IotTiming::setSyncPeriod(200);
    QVERIFY2(clock.elapsed() < 2000, "the identification waited for its time-out");
    // No retry while disconnected.
    device.sent.clear();
    // 300 ms is longer than the restored 200 ms period, so a retry timer left running after the
    // disconnect would have time to send something.
    QTest::qWait(300);
    QVERIFY(device.sent.isEmpty());
}

void TestRealDevice::keepAliveDisconnectsOnce()
{
    ScriptedDevice device;
    answerIdentify(device, {deviceIdText, "lamp"});
    device.onConnected();
    QVERIFY(device.isReady());
    QSignalSpy disconnects(&device, &RealDevice::disconnected);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!device.isConnected(), 10000);
    // The first "sync" goes out and then has to stay unanswered, so the drop cannot come sooner
    // than one period after connecting.
    QVERIFY(clock.elapsed() >= IotTiming::syncPeriod());
    // Two more periods give a second disconnect or another "sync" the time to appear. The counts
    // of one below show that the keep-alive stopped with the first failure.
    QTest::qWait(IotTiming::syncPeriod() * 2);
    QCOMPARE(disconnects.size(), 1);
    QCOMPARE(device.syncFailures, 1);
    QCOMPARE(device.sentTitled("sync").size(), 1);
    QCOMPARE(device.id(), deviceId);   // the identity stays
}

void TestRealDevice::keepAliveAnsweredStaysConnected()
{
    ScriptedDevice device;
    answerIdentifyAndSync(device, {deviceIdText, "lamp"}, {"ignored"});
    device.onConnected();
    // Four rounds prove that an answer really renews the wait, and the extra argument in "syncr"
    // must not spoil it.
    QTRY_VERIFY_WITH_TIMEOUT(device.sentTitled("sync").size() >= 4, 10000);
    QVERIFY(device.isConnected());
    QCOMPARE(device.syncFailures, 0);
}

void TestRealDevice::reconnectKeepsIdentity()
{
    ScriptedDevice device;
    answerIdentify(device, {deviceIdText, "lamp"});
    device.onConnected();
    device.onDisconnected();
    device.sent.clear();
    device.onConnected();
    // The identity outlives the disconnect, so the device is ready again without asking
    // "identify"; what starts anew is the keep-alive.
    QVERIFY(device.isReady());
    QVERIFY(device.sentTitled("identify").isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!device.sentTitled("sync").isEmpty(), 5000);
}

// Devices on one clock: each still gets "sync" once a period, the one that does not answer is
// dropped alone after a period, and one deleted by that drop in the middle of the tick is
// passed over.
void TestRealDevice::sharedKeepAliveClock()
{
    // Held by pointer so that the clock can be destroyed before the devices further down.
    auto clock = std::make_unique<KeepAliveClock>();
    ScriptedDevice answering;
    answering.setKeepAliveClock(clock.get());
    answerIdentifyAndSync(answering, {deviceIdText, "lamp"});
    ScriptedDevice silent;
    silent.setKeepAliveClock(clock.get());
    answerIdentify(silent, {braced(childId), "pump"});
    QPointer<ScriptedDevice> doomed = new ScriptedDevice;
    doomed->setKeepAliveClock(clock.get());
    answerIdentify(*doomed, {braced(QUuid::createUuid()), "fan"});
    // Emitted while the clock handles the silent device, so doomed disappears from the clock in
    // the middle of that tick. The lambda refers to the local doomed, which is declared after
    // silent but outlives the drop, as the test waits for it below.
    connect(&silent, &RealDevice::disconnected, this, [&doomed] { delete doomed; });

    QElapsedTimer clockTime;
    // Started before the first connect, so the lower limit of one period below also holds for the
    // silent device, which connects second.
    clockTime.start();
    for (RealDevice *device : {static_cast<RealDevice *>(&answering),
                               static_cast<RealDevice *>(&silent),
                               static_cast<RealDevice *>(doomed.data())}) {
        device->onConnected();
        QVERIFY(device->isReady());
    }
    QCOMPARE(clock->size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!silent.isConnected(), 10000);
    QVERIFY(clockTime.elapsed() >= IotTiming::syncPeriod());
    QCOMPARE(silent.syncFailures, 1);
    QVERIFY(!doomed);
    // Two of three are gone: the silent device left by its disconnect and doomed by its deletion.
    // The answering one must not have been dropped along with them.
    QCOMPARE(clock->size(), 1);
    // Counting from here shows that the "sync" messages go on after the list of devices has
    // shrunk; those sent earlier would prove nothing.
    const int syncs = answering.sentTitled("sync").size();
    QTRY_VERIFY_WITH_TIMEOUT(answering.sentTitled("sync").size() >= syncs + 3, 10000);
    QVERIFY(answering.isConnected());
    QCOMPARE(answering.syncFailures, 0);

    // A disconnect takes the device off the clock, a connect puts it back.
    answering.onDisconnected();
    QCOMPARE(clock->size(), 0);
    answering.onConnected();
    QVERIFY(clock->contains(&answering));
    // The clock may go first: the device's keep-alive ends with it.
    clock.reset();
    // Losing the clock is no disconnect: two periods later the device is still connected, though
    // nothing checks it any more.
    QTest::qWait(IotTiming::syncPeriod() * 2);
    QVERIFY(answering.isConnected());
}

// A device dropped by its tick is followed by a wait in a nested event loop, longer than a
// period, in which another device on the clock is deleted: the ticks that fall in the wait do
// not run over the list the first tick is walking, and the devices stay as they were.
void TestRealDevice::keepAliveClockTickWaitedIn()
{
    // Declared before the devices and so destroyed after them, the opposite order to the end of
    // sharedKeepAliveClock().
    KeepAliveClock clock;
    ScriptedDevice silent;
    silent.setKeepAliveClock(&clock);
    answerIdentify(silent, {braced(childId), "pump"});
    ScriptedDevice answering;
    answering.setKeepAliveClock(&clock);
    answerIdentifyAndSync(answering, {deviceIdText, "lamp"});
    QPointer<ScriptedDevice> doomed = new ScriptedDevice;
    doomed->setKeepAliveClock(&clock);
    answerIdentify(*doomed, {braced(QUuid::createUuid()), "fan"});
    connect(&silent, &RealDevice::disconnected, this, [&doomed] {
        // With a 200 ms period the handler holds the drop for 100 ms, deletes doomed, and waits
        // another 400 ms. Ticks fall due during these 500 ms while the first one has not returned
        // yet, and they must not walk the same list.
        QTest::qWait(IotTiming::syncPeriod() / 2);
        delete doomed;
        QTest::qWait(IotTiming::syncPeriod() * 2);
    });
    for (RealDevice *device : {static_cast<RealDevice *>(&silent),
                               static_cast<RealDevice *>(&answering),
                               static_cast<RealDevice *>(doomed.data())}) {
        device->onConnected();
        QVERIFY(device->isReady());
    }
    // This wait runs the event loop in which the tick, the disconnected handler and its own waits
    // are nested, so it can return only after the handler has finished.
    QTRY_VERIFY_WITH_TIMEOUT(!doomed, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(clock.size(), 1, 10000);
    // After the nested waits the clock must still tick: two further "sync" messages show that the
    // guard against overlapping ticks was lifted again.
    const int syncs = answering.sentTitled("sync").size();
    QTRY_VERIFY_WITH_TIMEOUT(answering.sentTitled("sync").size() >= syncs + 2, 10000);
    QVERIFY(answering.isConnected());
    QCOMPARE(answering.syncFailures, 0);
    QCOMPARE(silent.syncFailures, 1);
}

void TestRealDevice::callIds()
{
    ScriptedDevice device;
    answerIdentify(device, {deviceIdText, "lamp"});
    device.onConnected();
    device.sent.clear();
    const auto first = device.execCommand("setPower", {"1"});
    const auto second = device.execCommand("setLevel");
    // Identification travels as its own message and takes no call id, so the first command gets
    // "1".
    QCOMPARE(first->callId(), QByteArray("1"));
    QCOMPARE(second->callId(), QByteArray("2"));
    QCOMPARE(device.sent.size(), 2);
    // A call carries its id, then the function name, then the arguments. The id is what a later
    // "ok" or "err" refers to.
    QCOMPARE(device.sent[0], Message("call", {"1", "setPower", "1"}));
    QCOMPARE(device.sent[1], Message("call", {"2", "setLevel"}));
    device.onDisconnected();
    device.onConnected();
    // The numbering goes on across a reconnect, so an old reply to call "1" or "2" cannot be taken
    // for an answer to this one.
    QCOMPARE(device.execCommand("again")->callId(), QByteArray("3"));
}

void TestRealDevice::callReplies_data()
{
    QTest::addColumn<Message>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArrayList>("values");
    // The replies carry "1" because a fresh device gives that id to its first call. The id is
    // stripped, and what remains becomes returnValue() for "ok" and "err" alike.
    QTest::newRow("ok with results") << Message("ok", {"1", "a", "b"}) << true << QByteArrayList{"a", "b"};
    QTest::newRow("ok without results") << Message("ok", {"1"}) << true << QByteArrayList{};
    QTest::newRow("err with texts") << Message("err", {"1", "bad arg"}) << false << QByteArrayList{"bad arg"};
    QTest::newRow("err without texts") << Message("err", {"1"}) << false << QByteArrayList{};
}

void TestRealDevice::callReplies()
{
    QFETCH(Message, reply);
    ScriptedDevice device;
    answerIdentify(device, {deviceIdText, "lamp"});
    device.onConnected();
    const auto call = device.execCommand("cmd");
    // Replies for other or no call ids change nothing.
    device.inject(Message("ok"));
    // A missing id, an unknown number and a text that is no number are all dropped, and the call
    // goes on waiting.
    device.inject(Message("ok", {"99", "x"}));
    device.inject(Message("err", {"x"}));
    QVERIFY(call->isRunning());
    // Delivered from the event loop that wait() runs, so the test covers a reply that arrives
    // during the wait and not before it.
    device.injectLater(reply);
    QTEST(call->wait(), "ok");
    QTEST(call->returnValue(), "values");
}

void TestRealDevice::callSentToDisconnectedDevice()
{
    ScriptedDevice device;
    const auto call = device.execCommand("cmd");
    // The call is finished before execCommand() returns, so wait() has nothing to wait for and the
    // reason can be read at once.
    QVERIFY(call->isDone());
    QVERIFY(!call->wait());
    QCOMPARE(call->returnValue(), QByteArrayList{"device disconnected"});
    QVERIFY(device.sent.isEmpty());
}

void TestRealDevice::replyAfterTimeoutIgnored()
{
    ScriptedDevice device;
    answerIdentify(device, {deviceIdText, "lamp"});
    device.onConnected();
    auto *call = new CommandCall("slow");
    // Set before execCommand(), because a running call no longer takes set-up changes.
    call->setTimeout(50);
    const auto shared = device.execCommand(call);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!shared->wait());
    // The clock starts a moment after the call does, so the limit lies a little below the 50 ms.
    QVERIFY(clock.elapsed() >= 45);
    QCOMPARE(shared->returnValue(), QByteArrayList{"timeout"});
    // The id is the right one, but the call has ended: a late "ok" must turn neither the result
    // nor the text "timeout" around.
    device.inject(Message("ok", {shared->callId(), "late"}));
    QCOMPARE(shared->returnValue(), QByteArrayList{"timeout"});
    QVERIFY(!shared->isOk());
}

void TestRealDevice::replyForFinishedCallIgnored()
{
    ScriptedDevice device;
    answerIdentify(device, {deviceIdText, "lamp"});
    device.onConnected();
    const auto call = device.execCommand("cmd");
    // Injected directly, so the call is finished before wait() is entered, and wait() then has to
    // return the result it already has.
    device.inject(Message("ok", {"1", "first"}));
    QVERIFY(call->wait());
    QCoreApplication::processEvents();   // the device forgets the call
    // One reply would turn success into failure, the other would replace the values. The first
    // answer has to stand against both.
    device.inject(Message("err", {"1", "second"}));
    device.inject(Message("ok", {"1", "third"}));
    QVERIFY(call->isOk());
    QCOMPARE(call->returnValue(), QByteArrayList{"first"});
}

void TestRealDevice::resetEndsUserCallAndResendsIdentify()
{
    ScriptedDevice device;
    device.onConnected();   // the identification times out
    answerIdentify(device, {deviceIdText, "lamp"});
    // No identity was read the first time, so this connect asks again, unlike a reconnect after a
    // successful identification.
    device.onConnected();   // hub-less re-connect: identifies
    QVERIFY(device.isReady());
    const auto call = device.execCommand("cmd");
    QSignalSpy resets(&device, &RealDevice::deviceWasReset);
    device.onDeviceReset();
    QCOMPARE(resets.size(), 1);
    // A user call is not repeated after a reset by default, since the device may have lost what it
    // was doing; the caller learns this from the text.
    QVERIFY(!call->wait());
    QCOMPARE(call->returnValue(), QByteArrayList{"device was reset"});

    // A reset while the identification runs sends it again and it keeps running.
    device.answer = nullptr;
    device.sent.clear();
    // Runs 20 ms into the identify() below. The first request stays unanswered, the reset sends a
    // second, and the one answer completes the call that was already waiting, which explains the
    // two "identify" messages.
    QTimer::singleShot(20, &device, [&device] {
        device.onDeviceReset();
        device.injectLater(Message("deviceinfo", {deviceIdText, "again"}));
    });
    QCOMPARE(device.identify(), 1);
    QCOMPARE(device.sentTitled("identify").size(), 2);
    QCOMPARE(device.name(), QByteArray("again"));
}

void TestRealDevice::disconnectDuringCall()
{
    ScriptedDevice device;
    answerIdentify(device, {deviceIdText, "lamp"});
    device.onConnected();
    const auto call = device.execCommand("cmd");
    QTimer::singleShot(20, &device, &RealDevice::onDisconnected);
    // The disconnect arrives during wait() and has to end it; this call has no time-out of its own
    // that would do so.
    QVERIFY(!call->wait());
    QCOMPARE(call->returnValue(), QByteArrayList{"device disconnected"});
}

void TestRealDevice::setUpIgnoredWhileRunning()
{
    ScriptedDevice device;
    answerIdentify(device, {deviceIdText, "lamp"});
    device.onConnected();
    const auto call = device.execCommand("cmd", {"a"});
    // Each setter still returns the call, so the chain works, yet changes nothing. The time-out
    // stays at 0, not 10, and the reset below ends the call where an accepted recall flag would
    // have kept it alive.
    call->setArgs({"b"})->setTimeout(10)->setUseCallMsg(false)->setRecallOnDevReset(true);
    QCOMPARE(call->args(), QByteArrayList{"a"});
    QCOMPARE(call->timeout(), 0);
    device.onDeviceReset();   // no recall: ended
    QCOMPARE(call->returnValue(), QByteArrayList{"device was reset"});
}

void TestRealDevice::waitOnCallNeverRun()
{
    CommandCall call("cmd");
    // Nothing could ever finish this call, as no device knows it, so wait() must return false at
    // once and not enter an event loop.
    QVERIFY(!call.wait());
    QVERIFY(call.returnValue().isEmpty());
}

void TestRealDevice::queries_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<bool>("ok");
    // The format is recognised by content: leading blanks before "<" and a line break before "{"
    // must not disturb it. The f32_sv_nt row also shows a type with suffixes being read.
    QTest::newRow("sensors xml") << QByteArray("#sensors")
        << QByteArray("  <sl><s n=\"temp\" t=\"f32_sv_nt\"/></sl>\n") << true;
    QTest::newRow("sensors json") << QByteArray("#sensors")
        << QByteArray("\n{\"sl\": [{\"n\": \"temp\", \"t\": \"f32\"}]}") << true;
    QTest::newRow("sensors bad type") << QByteArray("#sensors")
        << QByteArray("{\"sl\": [{\"n\": \"temp\", \"t\": \"nonsense\"}]}") << false;
    QTest::newRow("sensors not xml") << QByteArray("#sensors") << QByteArray("<sl><s n=") << false;
    // An empty description is a failure and not a list without sensors.
    QTest::newRow("sensors empty") << QByteArray("#sensors") << QByteArray("") << false;
    QTest::newRow("controls json") << QByteArray("#controls")
        << QByteArray("{\"cls\": {\"et\": \"g\", \"t\": \"Lamp\", \"els\": [{\"et\": \"c\", \"c\": \"setPower\"}]}}") << true;
    QTest::newRow("controls xml") << QByteArray("#controls")
        << QByteArray("<cls><g t=\"Lamp\"><c c=\"setPower\"/></g></cls>") << true;
    QTest::newRow("controls broken json") << QByteArray("#controls") << QByteArray("{\"cls\": ") << false;
}

void TestRealDevice::queries()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, description);
    QFETCH(bool, ok);
    ScriptedDevice device;
    // Any call gets the same description back, with the id copied from the request so that the
    // reply finds its call.
    device.answer = [&device, description](const Message &m) {
        if (m.title == "identify")
            device.injectLater(Message("deviceinfo", {deviceIdText, "lamp"}));
        else if (m.title == "call")
            device.injectLater(Message("ok", {m.args[0], description}));
    };
    device.onConnected();
    device.sent.clear();
    // Brings both kinds of query down to one bool, true when the call succeeded and the content
    // was read as well. The order matters: first() is reached only when the list has one entry.
    auto query = [&]() {
        if (function == "#sensors") {
            QList<SensorDef> sensors;
            const bool read = device.querySensors(sensors);
            return read && sensors.size() == 1 && sensors.first().name == "temp";
        }
        ControlsGroup controls;
        const bool read = device.queryControls(controls);
        return read && controls.elements.size() == 1;
    };
    QCOMPARE(query(), ok);
    QCOMPARE(device.sent.size(), 1);
    // mid(1) drops the call id, which leaves the function name and proves that the query passes no
    // further arguments.
    QCOMPARE(device.sent.first().args.mid(1), QByteArrayList{function});
    // A cached description is answered without asking; one that did not read is asked again.
    QCOMPARE(query(), ok);
    // A readable description leaves the count at 1, because the second query comes from the cache.
    // An unreadable one is not stored, so a second request makes it 2.
    QCOMPARE(device.sent.size(), ok ? 1 : 2);
}

void TestRealDevice::queryCachesUntilReset()
{
    ScriptedDevice device;
    device.answer = [&device](const Message &m) {
        if (m.title == "identify")
            device.injectLater(Message("deviceinfo", {deviceIdText, "lamp"}));
        else if (m.title == "call")
            device.injectLater(Message("ok", {m.args[0], "<sl><s n=\"temp\" t=\"f32\"/></sl>"}));
    };
    device.onConnected();
    QList<SensorDef> sensors;
    QVERIFY(device.querySensors(sensors));
    QVERIFY(device.querySensors(sensors));
    QCOMPARE(device.sentTitled("call").size(), 1);
    // A reset may bring other firmware with other sensors, so the cached list is dropped and the
    // next query asks the device: two calls in place of one.
    device.onDeviceReset();
    QVERIFY(device.querySensors(sensors));
    QCOMPARE(device.sentTitled("call").size(), 2);

    // No answer at all: the query times out.
    device.answer = nullptr;
    // Without this second reset the cached list would answer the query, and the silent device
    // would go unnoticed.
    device.onDeviceReset();
    QVERIFY(!device.querySensors(sensors));
}

void TestRealDevice::stateQuery_data()
{
    QTest::addColumn<QByteArrayList>("results");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty") << QByteArrayList{} << true;
    // State travels as flat triples: command, parameter index and value, or "#", attribute name
    // and value. Six arguments are therefore one parameter and one attribute.
    QTest::newRow("params and attribute") << QByteArrayList{"setPower", "1", "on", "#", "mode", "eco"} << true;
    QTest::newRow("odd count") << QByteArrayList{"setPower", "1"} << false;
    // Parameter indexes start at 1, so 0 makes the whole answer fail although the count of three
    // is right.
    QTest::newRow("index 0") << QByteArrayList{"setPower", "0", "on"} << false;
}

void TestRealDevice::stateQuery()
{
    QFETCH(QByteArrayList, results);
    QFETCH(bool, ok);
    ScriptedDevice device;
    device.answer = [&device, results](const Message &m) {
        // value(1) yields an empty array for a call with too few arguments, where an index would
        // run past the end of the list.
        if (m.title == "identify")
            device.injectLater(Message("deviceinfo", {deviceIdText, "lamp"}));
        else if (m.title == "call" && m.args.value(1) == "#state")
            device.injectLater(Message("ok", QByteArrayList{m.args[0]} + results));
    };
    device.onConnected();
    DeviceState state;
    // The good rows are already in dump order, parameters before attributes, so writing the state
    // out again must give back the same list.
    QCOMPARE(device.queryState(state), ok);
    if (ok)
        QCOMPARE(state.dumpToMsgArgs(), results);
}

void TestRealDevice::stateChanged_data()
{
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QByteArrayList>("state");
    // The columns emitted and state part ways on purpose. An argument count that is no multiple of
    // three drops the message whole; with a right count the signal is emitted, and a bad triple is
    // left out of the state.
    QTest::newRow("one param") << QByteArrayList{"setPower", "1", "on"} << true << QByteArrayList{"setPower", "1", "on"};
    QTest::newRow("attribute") << QByteArrayList{"#", "mode", "eco"} << true << QByteArrayList{"#", "mode", "eco"};
    QTest::newRow("four arguments") << QByteArrayList{"setPower", "1", "on", "x"} << false << QByteArrayList{};
    QTest::newRow("two arguments") << QByteArrayList{"setPower", "1"} << false << QByteArrayList{};
    QTest::newRow("index 0") << QByteArrayList{"setPower", "0", "on"} << true << QByteArrayList{};
    QTest::newRow("index -1") << QByteArrayList{"setPower", "-1", "on"} << true << QByteArrayList{};
    QTest::newRow("index x") << QByteArrayList{"setPower", "x", "on"} << true << QByteArrayList{};
    // Six arguments, two triples: the one with an empty command is skipped and the one after it is
    // still stored.
    QTest::newRow("empty command skipped") << QByteArrayList{"", "1", "v", "setLevel", "2", "40"} << true << QByteArrayList{"setLevel", "2", "40"};
    QTest::newRow("attribute without name") << QByteArrayList{"#", "", "v"} << true << QByteArrayList{};
}

void TestRealDevice::stateChanged()
{
    QFETCH(QByteArrayList, args);
    QFETCH(bool, emitted);
    ScriptedDevice device;
    QSignalSpy changes(&device, &RealDevice::stateChanged);
    QSignalSpy passedOn(&device, &RealDevice::newMessageFromDevice);
    // No onConnected() came before, so the message takes effect without an identification.
    device.inject(Message("statechanged", args));
    QCOMPARE(changes.size(), emitted ? 1 : 0);
    // The signal hands on the arguments as received, including triples that the state did not
    // take.
    if (emitted)
        QCOMPARE(changes.first().first().value<QByteArrayList>(), args);
    QTEST(device.currentState().dumpToMsgArgs(), "state");
    QCOMPARE(passedOn.size(), 0);
}

void TestRealDevice::parseMsgArgs_data()
{
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArrayList>("state");
    // Shows the difference from a change notice: here a bad triple makes parsing fail, where
    // stateChanged() skips it.
    QTest::newRow("empty") << QByteArrayList{} << true << QByteArrayList{};
    // Parameters come out by command name and then by index as a number, 9 before 10, which text
    // order would reverse. Attributes follow at the end.
    QTest::newRow("ordered on dump") << QByteArrayList{"b", "2", "x", "#", "z", "1", "a", "10", "y", "a", "9", "w"} << true
                                     << QByteArrayList{"a", "9", "w", "a", "10", "y", "b", "2", "x", "#", "z", "1"};
    // The count is checked before anything is cleared, so the old state survives. In the next row
    // the count is right: the old state is gone, "a" was read, and parsing stops at the index "x".
    QTest::newRow("not triples") << QByteArrayList{"a", "1"} << false << QByteArrayList{"old", "1", "v"};
    QTest::newRow("bad index keeps read part") << QByteArrayList{"a", "1", "v", "b", "x", "w"} << false << QByteArrayList{"a", "1", "v"};
    QTest::newRow("empty command") << QByteArrayList{"", "1", "v"} << false << QByteArrayList{};
    QTest::newRow("attribute without name") << QByteArrayList{"#", "", "v"} << false << QByteArrayList{};
}

void TestRealDevice::parseMsgArgs()
{
    QFETCH(QByteArrayList, args);
    DeviceState state;
    // A known entry to start from shows whether parsing left the state alone or cleared it first.
    state.commandParams["old"][1] = "v";
    QTEST(state.parseMsgArgs(args), "ok");
    QTEST(state.dumpToMsgArgs(), "state");
}

void TestRealDevice::otherMessagesPassedOn()
{
    ScriptedDevice device;
    QSignalSpy passedOn(&device, &RealDevice::newMessageFromDevice);
    // A device that is no hub treats "#hub" like any unknown title and passes it on, zero bytes in
    // binary values included.
    const QList<Message> messages{Message("meas", {"t", "25"}), Message("measb", {"t", QByteArray(4, '\0')}),
                                  Message("info", {"hello"}), Message("#hub", {childHex, "syncr"}),
                                  Message("whatever")};
    for (const auto &m : messages)
        device.inject(m);
    device.inject(Message("syncr"));
    device.inject(Message("deviceinfo", {deviceIdText, "x"}));   // nobody asked: ignored
    // Equal sizes mean that "syncr" and the unasked "deviceinfo" were swallowed, and the
    // comparison below checks order and content.
    QCOMPARE(passedOn.size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QCOMPARE(passedOn[i].first().value<Message>(), messages[i]);
    QVERIFY(device.id().isNull());
}

namespace {

// A hub identified and connected, answering its children's "sync" as the hub does.
void connectHub(ScriptedDevice &hub, bool childrenAnswer = true)
{
    // The test for "sync" in the second place comes before args[0] is used, which guarantees that
    // the id is there. The answer names the child in braces though the request used hex, so both
    // forms must lead to the same child.
    hub.answer = [&hub, childrenAnswer](const Message &m) {
        if (m.title == "identify")
            hub.injectLater(Message("deviceinfo", {"#hub", deviceIdText, "hub"}));
        else if (m.title == "sync")
            hub.injectLater(Message("syncr"));
        else if (childrenAnswer && m.title == "#hub" && m.args.value(1) == "sync")
            hub.injectLater(Message("#hub", {braced(RealDevice::parseDeviceId(m.args[0])), "syncr"}));
    };
    // Has to follow the assignment above, as connecting sends "identify" at once and a hub is
    // recognised by the answer.
    hub.onConnected();
}

} // namespace

void TestRealDevice::hubChildren()
{
    ScriptedDevice hub;
    connectHub(hub);
    QVERIFY(hub.isHub());
    QSignalSpy identified(&hub, &RealDevice::childDeviceIdentified);
    QSignalSpy lost(&hub, &RealDevice::childDeviceLost);

    hub.inject(Message("#hub", {childHex, "device_identified", "sensor"}));
    QCOMPARE(identified.size(), 1);
    HubDevice *child = hub.childDevice(childId);
    QVERIFY(child);
    // The notice brings id and name, so the child is ready without being asked "identify" itself.
    QVERIFY(child->isReady());
    QCOMPARE(child->name(), QByteArray("sensor"));

    // The child's keep-alive goes through the hub with the hex id; the braced answer keeps it.
    QTRY_VERIFY_WITH_TIMEOUT(!hub.sentTitled("#hub").isEmpty(), 5000);
    QCOMPARE(hub.sentTitled("#hub").first(), Message("#hub", {childHex, "sync"}));
    // Over three periods an answer that failed to reach the child because of its braced id would
    // have ended in a disconnect.
    QTest::qWait(IotTiming::syncPeriod() * 3);
    QVERIFY(child->isConnected());

    // A child's messages reach it as its own; its calls travel wrapped.
    QSignalSpy childMessages(child, &RealDevice::newMessageFromDevice);
    hub.inject(Message("#hub", {braced(childId), "meas", "t", "21"}));
    QCOMPARE(childMessages.size(), 1);
    QCOMPARE(childMessages.first().first().value<Message>(), Message("meas", {"t", "21"}));
    hub.sent.clear();
    const auto call = child->execCommand("blink", {"3"});
    // The hub puts "#hub" and the child's hex id in front and moves the title "call" into the
    // arguments. A reply takes the way back: "ok", "1" and "done" are unwrapped and finish the
    // child's call.
    QCOMPARE(hub.sent.last(), Message("#hub", {childHex, "call", "1", "blink", "3"}));
    hub.inject(Message("#hub", {childHex, "ok", "1", "done"}));
    QVERIFY(call->wait());
    QCOMPARE(call->returnValue(), QByteArrayList{"done"});

    // Reported again while its descriptions are not cached: announced again, first name kept.
    hub.inject(Message("#hub", {childHex, "deviceinfo", "ignored", "renamed"}));
    QCOMPARE(identified.size(), 2);
    QCOMPARE(child->name(), QByteArray("sensor"));

    hub.inject(Message("#hub", {childHex, "device_lost"}));
    // A lost child is disconnected but its object stays, so pointers to it remain valid and the
    // next notice revives the same object in place of adding a second one.
    QCOMPARE(lost.size(), 1);
    QVERIFY(!child->isConnected());
    QCOMPARE(hub.childDevice(childId), child);   // kept for reuse
    hub.inject(Message("#hub", {childHex, "device_identified", "sensor"}));
    QVERIFY(child->isConnected());
    QCOMPARE(hub.childDevices().size(), 1);
}

void TestRealDevice::hubRulesIgnoreBadNotices_data()
{
    QTest::addColumn<Message>("notice");
    // Notices that break one rule each: missing parts, an id that is no 16 bytes, an empty title,
    // or a child that was never reported. "deviceinfo" needs both an id and a name after the
    // child's id.
    QTest::newRow("no arguments") << Message("#hub");
    QTest::newRow("id only") << Message("#hub", {childHex});
    QTest::newRow("bad id") << Message("#hub", {"xyz", "device_identified", "n"});
    QTest::newRow("17-byte id") << Message("#hub", {childHex + "00", "device_identified", "n"});
    QTest::newRow("empty title") << Message("#hub", {childHex, "", "n"});
    QTest::newRow("identified without name") << Message("#hub", {childHex, "device_identified"});
    QTest::newRow("deviceinfo too short") << Message("#hub", {childHex, "deviceinfo", "x"});
    QTest::newRow("lost unknown child") << Message("#hub", {childHex, "device_lost"});
    QTest::newRow("message for unknown child") << Message("#hub", {childHex, "meas", "t", "1"});
}

void TestRealDevice::hubRulesIgnoreBadNotices()
{
    QFETCH(Message, notice);
    ScriptedDevice hub;
    connectHub(hub);
    QSignalSpy identified(&hub, &RealDevice::childDeviceIdentified);
    QSignalSpy lost(&hub, &RealDevice::childDeviceLost);
    // A hub deals with "#hub" messages itself, so even a bad one must not come out as an ordinary
    // message.
    QSignalSpy passedOn(&hub, &RealDevice::newMessageFromDevice);
    hub.inject(notice);
    QVERIFY(hub.childDevices().isEmpty());
    QCOMPARE(identified.size() + lost.size() + passedOn.size(), 0);
}

void TestRealDevice::hubChildMissesKeepAlive()
{
    ScriptedDevice hub;
    // The hub goes on answering its own "sync" but stays silent for its children, so the child's
    // keep-alive fails alone.
    connectHub(hub, false);
    QSignalSpy lost(&hub, &RealDevice::childDeviceLost);
    hub.inject(Message("#hub", {childHex, "device_identified", "sensor"}));
    HubDevice *child = hub.childDevice(childId);
    QSignalSpy childDisconnects(child, &RealDevice::disconnected);
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
    QVERIFY(!child->isConnected());
    QVERIFY(hub.isConnected());
    // Time for a repeated loss to show up: the child's drop must be reported once, both by the
    // child and by its hub.
    QTest::qWait(IotTiming::syncPeriod() * 2);
    QCOMPARE(childDisconnects.size(), 1);
    QCOMPARE(lost.size(), 1);
}

void TestRealDevice::hubDisconnectDisconnectsChildren()
{
    ScriptedDevice hub;
    connectHub(hub);
    hub.inject(Message("#hub", {childHex, "device_identified", "sensor"}));
    HubDevice *child = hub.childDevice(childId);
    const auto call = child->execCommand("wait");
    hub.onDisconnected();
    QVERIFY(!child->isConnected());
    // Read without wait(): the disconnect of the hub has already finished the child's call when
    // onDisconnected() returns.
    QCOMPARE(call->returnValue(), QByteArrayList{"device disconnected"});
    // Reconnecting the hub revives the child without a new notice, since no "device_lost" was
    // received for it.
    hub.onConnected();   // the child is still reported present
    QVERIFY(child->isConnected());
}

void TestRealDevice::hubWithManyChildren()
{
    ScriptedDevice hub;
    connectHub(hub);
    QSignalSpy identified(&hub, &RealDevice::childDeviceIdentified);
    // Every notice creates a child with its own random id, so both counts must reach 10000. The
    // loop would show costs that grow with the number of children already known.
    for (int i = 0; i < 10000; ++i) {
        const QUuid id = QUuid::createUuid();
        hub.inject(Message("#hub", {id.toRfc4122().toHex(), "device_identified", "c" + QByteArray::number(i)}));
    }
    QCOMPARE(hub.childDevices().size(), 10000);
    QCOMPARE(identified.size(), 10000);
    // Disconnecting has to go through the whole list of children; the first one stands for the
    // rest in the check below.
    hub.onDisconnected();
    QCOMPARE(hub.childDevice(hub.childDevices().first())->isConnected(), false);
}

QTEST_GUILESS_MAIN(TestRealDevice)
#include "tst_realdevice.moc"
