/*
 * Drives the client side of an IoT server link against an in-process fake server: listings,
 * identification, device calls, and the loss of devices or of the link. A typical test fills the
 * fake server's records or handlers, logs a client in, and then compares what the client's command
 * holder and device source report with what the server received. Login itself fetches the
 * identified devices, so records set before it become device objects, while records set after it
 * are seen by later explicit calls. The fake server is replaced for each test run, whereas the
 * sync period is global and is shortened for the whole run.
 */
#include "iotservertestkit.h"

#include "iotservercommands.h"
#include "iotserverdevices.h"
#include "iottiming.h"

#include <QPointer>

#include <functional>

namespace {

// The order of these ids matters: devA compares lower than devB, and devicesAtConnection lists B
// first yet expects the source's id list to start with A.
const QByteArray devA = "{11111111-2222-3333-4444-555555555555}";
const QByteArray devB = "{22222222-2222-3333-4444-555555555555}";
const QByteArray typeA = "{66666666-7777-8888-9999-aaaaaaaaaaaa}";

// A logged-in connection with its command holder and device source.
struct Client
{
    // Must stay the first member: members are initialised in declaration order, and the two
    // objects below are given this one's address. Nothing here deletes the source, because it goes
    // down with the connection, as the "connection destroyed" row checks.
    IotServerConnection connection;
    IotServerCommands *commands = new IotServerCommands(&connection);
    IotServerDevices *devices = new IotServerDevices(&connection, commands);
};

// Runs an action when the n-th "identify" reaches a server device, from inside the one wait in
// which the listed devices identify.
class OnNthIdentify : public QObject
{
public:
    // A filter on the application object sees an event before its receiver does, so the action
    // runs while the n-th device has not yet handled its message. n has to be at least 1.
    OnNthIdentify(int n, std::function<void()> action) : remaining(n), action(std::move(action))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // Later matching events push the counter below zero, hence the comparison with <= rather than
    // ==.
    bool fired() const { return remaining <= 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The order of the tests matters. The type check guards the static_cast, and the decrement
        // comes last so that just the "identify" messages bound for server devices count. With n =
        // 1000, 999 pass through, the next one brings the counter to 0 and runs the action, and
        // the one after makes it -1, so the action cannot run twice, even if it processes events
        // itself.
        if (e->type() == messageEventType()
            && static_cast<MessageEvent *>(e)->message().title == DeviceTitles::identify
            && qobject_cast<IotServerDevice *>(watched) && --remaining == 0) {
            // The action may delete the watched device. QPointer turns null then, while the raw
            // pointer would dangle and returning false would let Qt deliver the event to a
            // destroyed object.
            QPointer<QObject> receiver(watched);
            action();
            return !receiver;   // a receiver the action deleted gets nothing
        }
        return false;
    }

private:
    int remaining;
    std::function<void()> action;
};

} // namespace

// Qt Test finds the private slots through the meta-object, so a test runs once it is declared
// here, and the .moc include at the end of the file is needed to build it.
class TestIotServerDevices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Shortens the limit that the client's waits depend on; cleanupTestCase() puts the default
        // back because the setting is static and would outlast this object.
        IotTiming::setSyncPeriod(250);
        QVERIFY(kit.create());
    }
    void cleanupTestCase() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }
    void init()
    {
        kit.newServer();
        // The server gets half of the client's period, 250 / 2 = 125. Since newServer() makes a
        // fresh server, this has to be repeated before each test.
        kit.server->setSyncPeriod(IotTiming::syncPeriod() / 2);
    }
    void cleanup() { kit.server.reset(); }

    // Qt Test calls the _data slot first and then runs the test of the same name once per row,
    // with init() and cleanup() around each row.
    void listTty_data();
    void listTty();
    void listIdentified_data();
    void listIdentified();
    void hugeListing();
    void deviceCommandsSent_data();
    void deviceCommandsSent();
    void namesAndVirtualDevices();
    void devicesAtConnection();
    void deviceIdentifiedAndLost();
    void serverDisconnectionDropsDevices();
    void findDevice();
    void callsReachTheServer();
    void stateChangedReachesDevice();
    void deviceLostDuringItsCall();
    void sourceDeletedDuringListing();
    void secondReportDuringIdentification();
    void listedDevicesIdentifiedTogether();
    void linkEndsWhileListedDevicesIdentify_data();
    void linkEndsWhileListedDevicesIdentify();

private:
    IotServerTestKit kit;
};

void TestIotServerDevices::listTty_data()
{
    QTest::addColumn<QList<QByteArrayList>>("records");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("ports");
    // The second record has six fields instead of five: surplus fields are accepted, and so are
    // empty ones.
    QTest::newRow("two") << QList<QByteArrayList>{{"ttyUSB0", "sn", "maker", "0403", "6001"},
                                                  {"ttyUSB1", "", "", "", "", "sixth"}} << true << 2;
    // A record with too few fields fails the listing and ends it: ttyUSB0, read before it, stays
    // in the list, and the well-formed ttyUSB2 after it is not added, which leaves 1 port.
    QTest::newRow("short in the middle") << QList<QByteArrayList>{{"ttyUSB0", "sn", "maker", "0403", "6001"},
                                                                  {"ttyUSB1", "sn"},
                                                                  {"ttyUSB2", "", "", "", ""}} << false << 1;
    QTest::newRow("none") << QList<QByteArrayList>{} << true << 0;
}

void TestIotServerDevices::listTty()
{
    QFETCH(QList<QByteArrayList>, records);
    QFETCH(bool, ok);
    QFETCH(int, ports);
    kit.server->ttyRecords = records;
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QList<IotServerTtyPortDescr> list;
    QCOMPARE(c.commands->devices()->listTty(list), ok);
    QCOMPARE(list.size(), ports);
    if (ports > 0) {
        QCOMPARE(list[0].portName, QByteArray("ttyUSB0"));
        QCOMPARE(list[0].usbProductId, QByteArray("6001"));
    }
    // The source's own listTty() returns no success flag, but must give the same ports, including
    // the single one read before a short record.
    QCOMPARE(c.devices->listTty().size(), ports);
}

void TestIotServerDevices::listIdentified_data()
{
    QTest::addColumn<QList<QByteArrayList>>("records");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("devices");
    // The type id may be empty, as in the second record, but the device id may not be unusable, as
    // the next two rows show.
    QTest::newRow("two") << QList<QByteArrayList>{{devA, "a", typeA, "x"}, {devB, "b", "", ""}} << true << 2;
    QTest::newRow("not a uuid") << QList<QByteArrayList>{{devA, "a", typeA, "x"}, {"lamp", "b", "", ""}} << false << 1;
    // The text parses as a uuid, yet a null id names no device, so the record is refused like a
    // malformed one.
    QTest::newRow("null id") << QList<QByteArrayList>{{"{00000000-0000-0000-0000-000000000000}", "b", "", ""}}
                             << false << 0;
    // Three fields where four are needed: even an empty extra info has to be present.
    QTest::newRow("short") << QList<QByteArrayList>{{devA, "a", typeA}} << false << 0;
}

void TestIotServerDevices::listIdentified()
{
    QFETCH(QList<QByteArrayList>, records);
    QFETCH(bool, ok);
    QFETCH(int, devices);
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // Set after login, so that login's own listing does not see these records and the call below
    // is what reads them, bad ones included.
    kit.server->identifiedRecords = records;
    QList<IotServerIdentifiedDeviceDescr> list;
    QCOMPARE(c.commands->devices()->listIdentified(list), ok);
    QCOMPARE(list.size(), devices);
    if (devices > 0) {
        QCOMPARE(list[0].id, QUuid(devA));
        QCOMPARE(list[0].typeId, QUuid(typeA));
        QCOMPARE(list[0].extraInfo, QByteArray("x"));
    }
}

void TestIotServerDevices::hugeListing()
{
    // The real limit: the listing has its 20 s.
    const ScopedSyncPeriod real(IotTiming::defaultSyncPeriod);
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // Created after login for the same reason as in listIdentified: the client parses 100000
    // records but builds no device objects for them. Numbering starts at 0, so the last one is
    // dev99999.
    kit.server->makeIdentifiedDevices(100000);
    QList<IotServerIdentifiedDeviceDescr> list;
    QVERIFY(c.commands->devices()->listIdentified(list));
    QCOMPARE(list.size(), 100000);
    QCOMPARE(list.last().name, QByteArray("dev99999"));
    QCOMPARE(list.last().id, QUuid(FakeIotServer::deviceIdText(99999)));
}

void TestIotServerDevices::deviceCommandsSent_data()
{
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArrayList>("sent");
    // The three listing-like commands have server commands of their own that take the device id
    // alone, so the "x" given here must not be sent.
    QTest::newRow("#state with args") << QByteArray("#state") << QByteArrayList{"x"}
                                      << QByteArray("get_dev_state") << QByteArrayList{devA};
    QTest::newRow("#sensors") << QByteArray("#sensors") << QByteArrayList{}
                              << QByteArray("list_sensors") << QByteArrayList{devA};
    QTest::newRow("#controls") << QByteArray("#controls") << QByteArrayList{"y"}
                               << QByteArray("list_controls") << QByteArrayList{devA};
    // A leading # is not enough to be special: an unknown one travels through exec_command with
    // its name and arguments kept, just like a user command.
    QTest::newRow("other #") << QByteArray("#hub") << QByteArrayList{"1"}
                             << QByteArray("exec_command") << QByteArrayList{devA, "#hub", "1"};
    QTest::newRow("user command") << QByteArray("blink") << QByteArrayList{"1", "2"}
                                  << QByteArray("exec_command") << QByteArrayList{devA, "blink", "1", "2"};
}

void TestIotServerDevices::deviceCommandsSent()
{
    QFETCH(QByteArray, cmd);
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, title);
    QFETCH(QByteArrayList, sent);
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QByteArrayList ret;
    // The result is ignored because the row is about what goes out. In the check below, mid(1)
    // skips the argument that precedes the command's own ones.
    c.commands->devices()->execDeviceCommand(devA, cmd, args, ret);
    QCOMPARE(kit.server->lastReceived(title).args.mid(1), sent);
}

void TestIotServerDevices::namesAndVirtualDevices()
{
    kit.server->deviceNames.insert(devA, "lamp");
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QByteArrayList names;
    QVERIFY(c.commands->devices()->deviceNames({QUuid(devA), QUuid(devB)}, names));
    // An unnamed device yields an empty string in its place instead of being left out, so names[i]
    // still belongs to the i-th id.
    QCOMPARE(names, (QByteArrayList{"lamp", ""}));
    QCOMPARE(kit.server->lastReceived("dev_names").args.mid(1), (QByteArrayList{devA, devB}));
    // An empty id list succeeds and is still sent: the last dev_names now has 1 argument, where
    // the call before had 3.
    QVERIFY(c.commands->devices()->deviceNames({}, names));
    QCOMPARE(kit.server->lastReceived("dev_names").args.size(), 1);
    QVERIFY(c.commands->devices()->registerVirtualDevice(QUuid(devB), "virtual", QUuid(typeA)));
    QCOMPARE(kit.server->registeredVirtualDevices, (QList<QByteArrayList>{{devB, "virtual", typeA}}));
    QVERIFY(c.commands->devices()->identifyTty("ttyUSB0"));
    QCOMPARE(kit.server->lastReceived("identify_tty").args.mid(1), QByteArrayList{"ttyUSB0"});
    QVERIFY(c.devices->identifyTcp("10.0.0.5"));
    QCOMPARE(kit.server->lastReceived("identify_tcp").args.mid(1), QByteArrayList{"10.0.0.5"});
}

void TestIotServerDevices::devicesAtConnection()
{
    kit.server->identifiedRecords = {{devB, "b", typeA, ""}, {devA, "a", "", ""}};
    Client c;
    QSignalSpy identified(c.devices, &IotServerIDevicesSource::deviceIdentified);
    QSignalSpy connected(&c.connection, &IotServerConnection::connected);
    QList<int> countAtConnected;
    // Records the number of devices at the moment connected is emitted. Expecting exactly {2}
    // checks both that the devices are there before that signal and that it comes once.
    connect(&c.connection, &IotServerConnection::connected, this,
            [&] { countAtConnected << c.devices->identifiedDevices().size(); });
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QCOMPARE(countAtConnected, QList<int>{2});
    QCOMPARE(c.devices->identifiedDevices(), (QList<QUuid>{QUuid(devA), QUuid(devB)}));
    QCOMPARE(identified.count(), 2);
    RealDevice *b = c.devices->device(QUuid(devB));
    QVERIFY(b);
    QVERIFY(b->isReady());
    QCOMPARE(b->id(), QUuid(devB));
    QCOMPARE(b->name(), QByteArray("b"));
    QCOMPARE(b->typeId(), QUuid(typeA));
}

void TestIotServerDevices::deviceIdentifiedAndLost()
{
    Client c;
    QSignalSpy identified(c.devices, &IotServerIDevicesSource::deviceIdentified);
    QSignalSpy lost(c.devices, &IotServerIDevicesSource::deviceLost);
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    kit.server->send(Message("device_identified", {devA, "old", typeA}));
    QVERIFY(identified.wait(30000));
    QPointer<RealDevice> dev = c.devices->device(QUuid(devA));
    QVERIFY(dev);
    // A repeated report announces the new name in the signal but keeps the same device object,
    // which goes on showing "old" until identify() is called on it. The type from the first report
    // survives, although this one carries none.
    kit.server->send(Message("device_identified", {devA, "new"}));
    QVERIFY(identified.wait(30000));
    QCOMPARE(identified.last().at(1).toByteArray(), QByteArray("new"));
    QCOMPARE(c.devices->identifiedDevices().size(), 1);
    QCOMPARE(c.devices->device(QUuid(devA)), dev.data());
    QCOMPARE(dev->name(), QByteArray("old"));
    QCOMPARE(dev->identify(), int(RealDevice::Identified));
    QCOMPARE(dev->name(), QByteArray("new"));
    QCOMPARE(dev->typeId(), QUuid(typeA));

    // devB was never reported, so its loss must pass silently. It is sent ahead of devA's, so by
    // the time the signal for devA arrives it has been handled, and a count of 1 proves it emitted
    // nothing.
    kit.server->send(Message("device_lost", {devB}));
    kit.server->send(Message("device_lost", {devA}));
    QVERIFY(lost.wait(30000));
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().first().toUuid(), QUuid(devA));
    QVERIFY(c.devices->identifiedDevices().isEmpty());
    QVERIFY(!c.devices->device(QUuid(devA)));
    // The source forgets the device at once, but the object itself may be destroyed later from the
    // event loop, hence the polling.
    QTRY_VERIFY_WITH_TIMEOUT(!dev, 30000);
}

void TestIotServerDevices::serverDisconnectionDropsDevices()
{
    kit.server->identifiedRecords = {{devA, "a", "", ""}, {devB, "b", "", ""}};
    Client c;
    QSignalSpy lost(c.devices, &IotServerIDevicesSource::deviceLost);
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QPointer<RealDevice> a = c.devices->device(QUuid(devA));
    QVERIFY(a);
    QSignalSpy disconnected(&c.connection, &IotServerConnection::disconnected);
    kit.server->dropClients();
    QVERIFY(disconnected.wait(30000));
    QVERIFY(c.devices->identifiedDevices().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!a, 30000);
    // Losing the link empties the source without a deviceLost for each device; users of the source
    // have to watch the connection's disconnected signal as well.
    QCOMPARE(lost.count(), 0);
}

void TestIotServerDevices::findDevice()
{
    // The second device is named with the first one's uuid text, so a lookup of that text could
    // match by id or by name. While both are present the id decides nothing visible; the last
    // check removes the first device to tell the two apart.
    kit.server->identifiedRecords = {{devA, "lamp", "", ""}, {devB, devA, "", ""}};
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QCOMPARE(c.devices->findDevice("lamp"), c.devices->device(QUuid(devA)));
    QCOMPARE(c.devices->findDevice(devB), c.devices->device(QUuid(devB)));
    // The text with braces has 38 characters; mid(1, 36) strips them, and the bare form must find
    // the device too.
    QCOMPARE(c.devices->findDevice(devB.mid(1, 36)), c.devices->device(QUuid(devB)));
    QVERIFY(!c.devices->findDevice("nothing"));
    // The uuid text of an absent device finds nothing, even as a name.
    kit.server->send(Message("device_lost", {devA}));
    QTRY_VERIFY_WITH_TIMEOUT(!c.devices->device(QUuid(devA)), 30000);
    QVERIFY(!c.devices->findDevice(devA));
}

void TestIotServerDevices::callsReachTheServer()
{
    kit.server->identifiedRecords = {{devA, "lamp", "", ""}};
    kit.server->deviceStates.insert(devA, {"blink", "1", "on"});
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    RealDevice *dev = c.devices->device(QUuid(devA));
    QVERIFY(dev);
    // The second argument contains a | to check that it comes back as one argument and is not
    // split on the way.
    auto call = dev->execCommand("blink", {"3", "a|b"});
    QVERIFY(call->wait());
    QCOMPARE(call->returnValue(), (QByteArrayList{"3", "a|b"}));
    QCOMPARE(kit.server->lastReceived("exec_command").args.mid(1), (QByteArrayList{devA, "blink", "3", "a|b"}));
    call = dev->execCommand("fail", {"broken", "really"});
    QVERIFY(!call->wait());
    // On failure the return value holds what the server sent with the error, so a caller can read
    // the reason there.
    QCOMPARE(call->returnValue(), (QByteArrayList{"broken", "really"}));
    DeviceState state;
    QVERIFY(dev->queryState(state));
    // The state is asked from the server with the device's id, not just taken from what the client
    // holds.
    QCOMPARE(kit.server->lastReceived("get_dev_state").args.mid(1), QByteArrayList{devA});
}

void TestIotServerDevices::stateChangedReachesDevice()
{
    kit.server->identifiedRecords = {{devA, "lamp", "", ""}};
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    RealDevice *dev = c.devices->device(QUuid(devA));
    QVERIFY(dev);
    QSignalSpy changed(dev, &RealDevice::stateChanged);
    // The first argument selects the device and is removed; the remaining three reach the signal
    // as its state parameters.
    kit.server->send(Message("statechanged", {devA, "blink", "1", "on"}));
    QVERIFY(changed.wait(30000));
    QCOMPARE(changed.first().first().value<QByteArrayList>(), (QByteArrayList{"blink", "1", "on"}));
}

void TestIotServerDevices::deviceLostDuringItsCall()
{
    kit.server->identifiedRecords = {{devA, "lamp", "", ""}};
    // The loss goes out first and the answer 100 later, so the device disappears while its call is
    // pending. That answer is an "ok", so a false from wait() shows that the loss ended the call.
    kit.server->setHandler("exec_command", [&](const QByteArray &callId, const QByteArrayList &) {
        kit.server->send(Message("device_lost", {devA}));
        kit.server->replyLater(100, "ok", callId, {"too late"});
    });
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QPointer<RealDevice> dev = c.devices->device(QUuid(devA));
    QVERIFY(dev);
    auto call = dev->execCommand("blink");
    QVERIFY(!call->wait());
    QTRY_VERIFY_WITH_TIMEOUT(!dev, 30000);
    // The server's late answer finds no device; the link goes on.
    QVERIFY(c.connection.execCommand("identify", {}));
    QVERIFY(c.connection.isConnected());
}

void TestIotServerDevices::sourceDeletedDuringListing()
{
    // Leaves a gap of 200 between the listing's data and its end, so that the source is gone while
    // its command still waits. One cmdata is sent because the slot below deletes the source on
    // each one it sees.
    kit.server->setHandler("list_identified", [&](const QByteArray &callId, const QByteArrayList &) {
        kit.server->reply("cmdata", callId, {devA, "a", "", ""});
        kit.server->replyLater(200, "ok", callId);
    });
    Client c;
    QPointer<IotServerDevices> devices = c.devices;
    connect(&c.connection, &IotServerConnection::funcCallReplyMsg, this, [&](const Message &m) {
        if (m.title == "cmdata")
            delete c.devices;
    });
    QVERIFY(IotServerTestKit::link(c.connection, *kit.server));
    QVERIFY(c.connection.authenticate("alice", "secret"));
    // Checked through the QPointer, since c.devices keeps its old address after the delete. The
    // login has to succeed even though the source that asked for the listing no longer exists.
    QVERIFY(!devices);
    QVERIFY(c.connection.isConnected());
}

// A second report of the same device while it identifies itself makes no second device.
void TestIotServerDevices::secondReportDuringIdentification()
{
    Client c;
    QSignalSpy identified(c.devices, &IotServerIDevicesSource::deviceIdentified);
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // Both lines arrive in one read: the second is dispatched inside the first's wait.
    kit.server->sendRaw(Message("device_identified", {devA, "first"}).dump()
                        + Message("device_identified", {devA, "second"}).dump());
    QTRY_COMPARE_WITH_TIMEOUT(identified.count(), 2, 30000);
    QCOMPARE(c.devices->identifiedDevices(), QList<QUuid>{QUuid(devA)});
    // Devices are children of the source, so this also finds a duplicate that was created but
    // never entered in the id list.
    QCOMPARE(c.devices->findChildren<IotServerDevice *>().size(), 1);
    RealDevice *dev = c.devices->device(QUuid(devA));
    QVERIFY(dev && dev->isReady());
}

// Expands to main() with a QCoreApplication, so no display is needed. Tests defined below it run
// like the others, since the class declaration lists them.
QTEST_GUILESS_MAIN(TestIotServerDevices)
// The devices of a listing identify in one wait: all of them are ready, in the listing's order,
// before the link reports itself connected, and one that answers without a name does not hold
// the others back.
void TestIotServerDevices::listedDevicesIdentifiedTogether()
{
    kit.server->makeIdentifiedDevices(3000);
    // Placing the nameless device in the middle, with 1500 others on either side, would expose a
    // wait that stops at the first one without a name. The total becomes 3001.
    kit.server->identifiedRecords.insert(1500, {devA, "", "", ""});
    Client c;
    QSignalSpy identified(c.devices, &IotServerIDevicesSource::deviceIdentified);
    // Starts at -1 so that a connected signal that never came differs from one that came before
    // any device was announced.
    int identifiedWhenConnected = -1;
    connect(&c.connection, &IotServerConnection::connected, this,
            [&] { identifiedWhenConnected = identified.count(); });
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QCOMPARE(identifiedWhenConnected, 3001);
    QCOMPARE(identified.count(), 3001);
    for (int i = 0; i < 3001; ++i) {
        const QByteArrayList &record = kit.server->identifiedRecords.at(i);
        QCOMPARE(identified.at(i).at(0).toUuid(), QUuid(record.at(0)));
        QCOMPARE(identified.at(i).at(1).toByteArray(), record.at(1));
        RealDevice *dev = c.devices->device(QUuid(record.at(0)));
        QVERIFY(dev);
        // The nameless device is announced and kept in the source like the rest, but does not
        // become ready.
        QCOMPARE(dev->isReady(), !record.at(1).isEmpty());
        if (dev->isReady())
            QCOMPARE(dev->name(), record.at(1));
    }
    QCOMPARE(c.devices->identifiedDevices().size(), 3001);
}

void TestIotServerDevices::linkEndsWhileListedDevicesIdentify_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("connection destroyed") << QByteArray("connection");
    QTest::newRow("source deleted") << QByteArray("source");
    QTest::newRow("server drops the link") << QByteArray("server");
}

void TestIotServerDevices::linkEndsWhileListedDevicesIdentify()
{
    QFETCH(QByteArray, how);
    kit.server->makeIdentifiedDevices(3000);
    // Allocated on the heap because one row deletes it from inside authenticate(); the QPointer
    // tells afterwards whether it is still there.
    auto *connection = new IotServerConnection;
    QPointer<IotServerConnection> alive(connection);
    auto *commands = new IotServerCommands(connection);
    QPointer<IotServerDevices> devices = new IotServerDevices(connection, commands);
    QSignalSpy identified(devices.data(), &IotServerIDevicesSource::deviceIdentified);
    // Strikes at the 1000th of 3000 identifications, when some devices have their message and
    // others still wait for it.
    OnNthIdentify midway(1000, [&] {
        if (how == "connection")
            delete connection;
        else if (how == "source")
            delete devices;
        else
            kit.server->dropClients();
    });
    QVERIFY(IotServerTestKit::link(*connection, *kit.server));
    // The result is kept rather than checked here, because just the "source" row requires the
    // login to succeed.
    const bool loggedIn = connection->authenticate("alice", "secret");
    QVERIFY(midway.fired());
    if (how == "connection") {
        QVERIFY(!alive);
        QVERIFY(!devices);
        // The action has already deleted the connection, so the delete at the end must not be
        // reached.
        return;
    }
    QVERIFY(alive);
    if (how == "source") {
        // The link is not the source's: it stays up and usable.
        QVERIFY(loggedIn);
        QVERIFY(!devices);
        QVERIFY(connection->isConnected());
        QUuid id;
        QByteArray name;
        // A full round trip to the server shows that the link still works, which isConnected()
        // alone would not.
        QVERIFY(connection->identifyServer(id, name));
    } else {
        // Wherever the loss lands, no device outlives the link and none is announced after it.
        QTRY_VERIFY_WITH_TIMEOUT(!connection->isConnected(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(devices->identifiedDevices().isEmpty(), 30000);
        QVERIFY(identified.count() <= 3000);
        const int announced = identified.count();
        // Gives events still queued a chance to be delivered; an announcement among them would
        // raise the count and fail the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(identified.count(), announced);
    }
    delete connection;
}

#include "tst_iotserverdevices.moc"
