// The virtual devices this client offers on an IoT server, against the fake server: what the
// client answers to each forwarded message, the registrations over reconnections and refusals,
// and another client of the server that finds the device and runs its commands.

#include "iotservertestkit.h"

#include "controlsdescription.h"
#include "iotservercommands.h"
#include "iotserverdevices.h"
#include "iotservervirtualdeviceclient.h"
#include "iottiming.h"
#include "realdevice.h"
#include "sensordef.h"

#include <QPointer>

namespace {

// vdevA sorts before vdevB, which the order checks rely on: the ids come back sorted, whatever the
// order of registration.
const QUuid vdevA("{0a0a0a0a-1111-4222-8333-444444444444}");
const QUuid vdevB("{0b0b0b0b-1111-4222-8333-444444444444}");
const QUuid typeId("{77777777-1111-4222-8333-444444444444}");

// A logged-in connection with its command holder and device source.
struct Client
{
    // The connection is declared first because the next two members take its address while they
    // are built, and the device source also needs the command holder.
    IotServerConnection connection;
    IotServerCommands *commands = new IotServerCommands(&connection);
    IotServerDevices *devices = new IotServerDevices(&connection, commands);
};

// Parameters are numbered from 1, so command("set", 2) has the text edits p1 and p2. Those numbers
// come back in the "#state" reply, so a change here changes the rows of forwardedMessages_data().
CommandControl *command(const QByteArray &name, int params)
{
    auto *c = new CommandControl;
    c->command = name;
    c->title = name;
    c->buttonText = name;
    for (int i = 0; i < params; ++i) {
        ControlParam p;
        p.title = "p" + QByteArray::number(i + 1);
        p.type = ControlParam::TEXT_EDIT;
        c->params.append(p);
    }
    return c;
}

// Commands at the top and inside groups two levels deep.
IotServerVirtualDeviceDescr description(const QByteArray &name)
{
    // The tree is root { reset, outer { set(p1, p2), inner { mode(p1) } } }. The tests compare
    // what comes back over the wire with this same description, so it mixes depths and parameter
    // counts.
    IotServerVirtualDeviceDescr d;
    d.typeId = typeId;
    d.name = name;
    SensorDef temp;
    temp.name = "temp";
    temp.title = "Temperature";
    temp.unit = "C";
    temp.type.fromString("f32_sv");
    // This sensor leaves title and unit unset, so the XML round trip also covers empty fields.
    SensorDef log;
    log.name = "log";
    log.type.fromString("txt_sv_gt");
    d.sensors = {temp, log};
    d.controls.title = "root";
    auto *outer = new ControlsGroup;
    outer->title = "outer";
    auto *inner = new ControlsGroup;
    inner->title = "inner";
    inner->layout = Qt::Horizontal;
    inner->elements.append(ControlsGroup::Element(command("mode", 1)));
    outer->elements.append(ControlsGroup::Element(command("set", 2)));
    outer->elements.append(ControlsGroup::Element(inner));
    d.controls.elements.append(ControlsGroup::Element(command("reset", 0)));
    d.controls.elements.append(ControlsGroup::Element(outer));
    return d;
}

// Answers "did <command>" and the arguments back; "fail" fails with them.
class EchoHandler : public IotServerVirtualDeviceCallback
{
public:
    // The call is noted and the answer filled in before onCall runs. A test can therefore break
    // the link in onCall and still find the call in the list, with a complete answer on its way
    // back to the client.
    bool processCommand(const QByteArray &cmd, const QByteArrayList &args, QByteArrayList &retVal) override
    {
        calls.append(QByteArrayList{cmd} + args);
        retVal = QByteArrayList{"did " + cmd} + args;
        if (onCall)
            onCall();
        return cmd != "fail";
    }
    // One entry per call: the command, then its arguments.
    QList<QByteArrayList> calls;
    // Runs inside processCommand, while the client still waits for the answer. Left empty, it is
    // skipped.
    std::function<void()> onCall;
};

QByteArray hostile()
{
    // Each round adds 7 bytes: the five of the literal, a NUL and a carriage return, so the result
    // is 28000 bytes long. The NUL is added as a char because a C string would end at it.
    QByteArray a;
    for (int i = 0; i < 4000; ++i)
        a += QByteArray("x|y\n\\", 5) + char(0) + "\r";
    return a;
}

} // namespace

// Every test function gets a fresh server from init(), so counts of received messages start at
// zero and can be compared as absolute numbers. The sync period is process-wide and is changed
// once for the whole class.
class TestIotServerVirtualDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A shorter period than the default keeps the runs short; cleanupTestCase() puts the
        // default back.
        IotTiming::setSyncPeriod(500);
        QVERIFY(kit.create());
    }
    void cleanupTestCase() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }
    void init() { kit.newServer(); }
    void cleanup() { kit.server.reset(); }

    void forwardedMessages_data();
    void forwardedMessages();
    void systemCommandsServeTheDescriptions();
    void registeredOnEveryConnectionUntilRefused();
    void registrationWhileConnected();
    void linkDropsInsideTheHandler();
    void anotherClientFindsAndCommandsTheDevice();

private:
    // Vdev messages the server got since `from`, as title and arguments after the id.
    QList<QByteArrayList> vdevReplies(int from = 0) const;
    IotServerTestKit kit;
};

// The device id stays in each entry as element 0, so the title is at index 1 and, in an answer to
// a call, the call id is at index 2.
QList<QByteArrayList> TestIotServerVirtualDevice::vdevReplies(int from) const
{
    QList<QByteArrayList> out;
    const QList<Message> all = kit.server->receivedWithTitle("vdev");
    for (int i = from; i < all.size(); ++i)
        out.append(all[i].args);
    return out;
}

void TestIotServerVirtualDevice::forwardedMessages_data()
{
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArrayList>("forwarded");   // title and arguments
    // False leaves the device without a command handler, which shows what the client answers by
    // itself.
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QByteArrayList>("reply");       // title and arguments; empty: none

    const QByteArray a = vdevA.toByteArray();
    const QByteArray bad = "No command or call id";
    // Identification needs no handler: the answer is made from the registered description, and
    // repeats the id among its own arguments.
    QTest::newRow("identify") << a << QByteArrayList{"identify"} << false
                              << QByteArrayList{"deviceinfo", a, "thermo", typeId.toByteArray()};
    // Extra arguments of a keep-alive are neither refused nor sent back.
    QTest::newRow("sync") << a << QByteArrayList{"sync", "ignored"} << false << QByteArrayList{"syncr"};
    QTest::newRow("call without arguments") << a << QByteArrayList{"call"} << true
                                            << QByteArrayList{"err", "", bad};
    // Without a command the call id is not echoed either: the error carries an empty id, not c1.
    // The three rows around this one get the same answer.
    QTest::newRow("call with a call id only") << a << QByteArrayList{"call", "c1"} << true
                                              << QByteArrayList{"err", "", bad};
    QTest::newRow("empty call id") << a << QByteArrayList{"call", "", "set"} << true
                                   << QByteArrayList{"err", "", bad};
    QTest::newRow("empty command") << a << QByteArrayList{"call", "c1", ""} << true
                                   << QByteArrayList{"err", "", bad};
    // The reply is a run of triples: command, parameter number, state. They follow the command
    // names and not the tree, where "set" stands before "mode"; "reset" has no parameters and so
    // no triple. The additional argument is ignored and no handler is needed.
    QTest::newRow("state of nested commands") << a << QByteArrayList{"call", "c2", "#state", "extra"} << false
                                              << QByteArrayList{"ok", "c2", "mode", "1", "", "set", "1", "",
                                                                "set", "2", ""};
    // Names that begin with '#' belong to the client. A handler is set here to show that an
    // unknown one is refused without being passed on to it.
    QTest::newRow("other system command") << a << QByteArrayList{"call", "c3", "#hub"} << true
                                          << QByteArrayList{"err", "c3", "bad system command"};
    QTest::newRow("bare hash") << a << QByteArrayList{"call", "c3", "#"} << true
                               << QByteArrayList{"err", "c3", "bad system command"};
    QTest::newRow("handler answers true") << a << QByteArrayList{"call", "c4", "set", "1", "two"} << true
                                          << QByteArrayList{"ok", "c4", "did set", "1", "two"};
    // A false return only changes the title to "err"; the values the handler filled in are still
    // sent.
    QTest::newRow("handler answers false") << a << QByteArrayList{"call", "c5", "fail", "why"} << true
                                           << QByteArrayList{"err", "c5", "did fail", "why"};
    QTest::newRow("no handler") << a << QByteArrayList{"call", "c6", "set", "1"} << false
                                << QByteArrayList{"err", "c6", "unknown command"};
    // The call id is as hostile as the argument, and both must come back byte for byte. The empty
    // last argument checks that a trailing empty field is not dropped.
    QTest::newRow("long arguments with pipes, newlines and NUL")
        << a << QByteArrayList{"call", hostile(), "echo", hostile(), ""} << true
        << QByteArrayList{"ok", hostile(), "did echo", hostile(), ""};
    // These titles are answers or notices themselves. Replying to them could start an endless
    // exchange, so the client stays silent and the handler is not called.
    for (const QByteArray title : {"ok", "err", "deviceinfo", "syncr", "meas", "statechanged"})
        QTest::newRow("needs no answer: " + title) << a << QByteArrayList{title, "c7", "x"} << true
                                                   << QByteArrayList{};
    // An id the client does not offer gets silence and not an error.
    QTest::newRow("id not registered") << vdevB.toByteArray() << QByteArrayList{"identify"} << true
                                       << QByteArrayList{};
}

void TestIotServerVirtualDevice::forwardedMessages()
{
    QFETCH(QByteArray, to);
    QFETCH(QByteArrayList, forwarded);
    QFETCH(bool, handler);
    QFETCH(QByteArrayList, reply);
    Client c;
    EchoHandler echo;
    // Registered before there is a link, so logging in is what sends the registration to the
    // server.
    QVERIFY(c.devices->registerVirtualDevice(vdevA, description("thermo")));
    if (handler)
        c.devices->setVirtualDeviceCommandHandler(vdevA, &echo);
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QVERIFY(c.devices->virtualDevice(vdevA));
    QCOMPARE(kit.server->registeredVirtualDevices.size(), 1);

    kit.server->send(Message("vdev", QByteArrayList{to} + forwarded));
    // A keep-alive after it: its answer comes after the answer (if any) to the message.
    kit.server->send(Message("vdev", {vdevA.toByteArray(), "sync"}));
    // The list ends with the answer to the keep-alive in every row. For a row with no answer it
    // has that one entry, so an unwanted reply would stand in its place and fail the comparison.
    QList<QByteArrayList> expected;
    if (!reply.isEmpty())
        expected.append(QByteArrayList{vdevA.toByteArray()} + reply);
    expected.append({vdevA.toByteArray(), "syncr"});
    QTRY_VERIFY_WITH_TIMEOUT(vdevReplies().size() >= expected.size(), 30000);
    QCOMPARE(vdevReplies(), expected);
    // The handler must run once when it is set and the reply is "ok" or "err" with a call id, for
    // a command that is not a system one. In the row "handler answers false" the reply is err, c5
    // and the command "fail", which gives 1; "empty command" has an empty id in its reply and
    // "bare hash" starts with '#', so both give 0.
    const bool handled = handler && !reply.isEmpty() && reply.value(1) != "" &&
                         (reply.value(0) == "ok" || reply.value(0) == "err") &&
                         !forwarded.value(2).startsWith('#');
    QCOMPARE(echo.calls.size(), handled ? 1 : 0);
}

void TestIotServerVirtualDevice::systemCommandsServeTheDescriptions()
{
    Client c;
    const IotServerVirtualDeviceDescr d = description("thermo");
    QVERIFY(c.devices->registerVirtualDevice(vdevA, d));
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // The call ids "s" and "c" are different so that each reply can be matched to its request.
    kit.server->send(Message("vdev", {vdevA.toByteArray(), "call", "s", "#sensors"}));
    kit.server->send(Message("vdev", {vdevA.toByteArray(), "call", "c", "#controls"}));
    QTRY_COMPARE_WITH_TIMEOUT(vdevReplies().size(), 2, 30000);
    const QList<QByteArrayList> replies = vdevReplies();
    // The first three elements are the device id, the title and the call id; the XML is the single
    // value after them, at index 3.
    QCOMPARE(replies[0].mid(0, 3), (QByteArrayList{vdevA.toByteArray(), "ok", "s"}));
    QCOMPARE(replies[0].size(), 4);
    QList<SensorDef> sensors;
    // Parsing the text back and comparing it with the registered description shows that nothing
    // was lost on the way, without fixing the exact XML.
    QVERIFY(SensorDef::parseXmlDescription(replies[0][3], sensors));
    QCOMPARE(sensors, d.sensors);
    // The long form names its elements in full.
    QVERIFY(replies[0][3].contains("<sensor "));
    QCOMPARE(replies[1].mid(0, 3), (QByteArrayList{vdevA.toByteArray(), "ok", "c"}));
    ControlsGroup controls;
    QVERIFY(ControlsDescription::parseXml(replies[1].value(3), controls));
    QCOMPARE(controls, d.controls);
    QVERIFY(replies[1][3].contains("<group"));
}

void TestIotServerVirtualDevice::registeredOnEveryConnectionUntilRefused()
{
    Client c;
    EchoHandler echo;
    // The larger id goes in first, so the order seen on the server can only come from sorting by
    // id.
    QVERIFY(c.devices->registerVirtualDevice(vdevB, description("second")));
    QVERIFY(c.devices->registerVirtualDevice(vdevA, description("first")));
    // A second registration of the same id fails and leaves the first as it was: the server later
    // gets the name "first" and not "again". A null id fails as well.
    QVERIFY(!c.devices->registerVirtualDevice(vdevA, description("again")));
    QVERIFY(!c.devices->registerVirtualDevice(QUuid(), description("no id")));
    // No client object exists yet at this point. The handler is kept with the registration and
    // handed to the client made at login.
    c.devices->setVirtualDeviceCommandHandler(vdevA, &echo);
    QVERIFY(kit.server->registeredVirtualDevices.isEmpty());

    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // In id order, each as the device family sends it.
    const QList<QByteArrayList> both{{vdevA.toByteArray(), "first", typeId.toByteArray()},
                                     {vdevB.toByteArray(), "second", typeId.toByteArray()}};
    QCOMPARE(kit.server->registeredVirtualDevices, both);
    // The QPointer turns null when the object is deleted, which is how the test sees the end of
    // the old client.
    QPointer<IotServerVirtualDeviceClient> first = c.devices->virtualDevice(vdevA);
    QVERIFY(first);
    QCOMPARE(first->handler(), &echo);

    // The link goes: the clients go later, the registrations stay.
    QSignalSpy disconnected(&c.connection, &IotServerConnection::disconnected);
    kit.server->dropClients();
    QVERIFY(disconnected.wait(30000));
    // The lookup stops giving the client as soon as the link is reported lost, while the object
    // itself goes later; hence a plain check here and a waiting one below.
    QVERIFY(!c.devices->virtualDevice(vdevA));
    QTRY_VERIFY_WITH_TIMEOUT(!first, 30000);
    QCOMPARE(c.devices->registeredVirtualDeviceIds(), (QList<QUuid>{vdevA, vdevB}));

    // The next link registers both again; the server refuses the second.
    kit.server->registeredVirtualDevices.clear();
    // This handler takes the place of the server's own one, so it has to record the accepted
    // registration itself. The list was cleared before it, so only the new link counts.
    kit.server->setHandler("register_virtual_device", [this](const QByteArray &callId, const QByteArrayList &args) {
        if (args.value(0) == vdevB.toByteArray()) {
            kit.server->reply("err", callId, {"not allowed"});
        } else {
            kit.server->registeredVirtualDevices.append(args);
            kit.server->reply("ok", callId);
        }
    });
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // The received messages are counted over both links: two registrations on the first and two on
    // this one.
    QCOMPARE(kit.server->receivedWithTitle("register_virtual_device").size(), 4);
    // A refusal removes the registration itself, not just the client for this link.
    QCOMPARE(c.devices->registeredVirtualDeviceIds(), QList<QUuid>{vdevA});
    QVERIFY(c.devices->virtualDevice(vdevA));
    QVERIFY(!c.devices->virtualDevice(vdevB));
    // The handler came back with the new client.
    kit.server->send(Message("vdev", {vdevA.toByteArray(), "call", "c1", "set", "1"}));
    // The refused device must stay silent. With its message between two for vdevA, exactly two
    // answers may arrive: "ok" and then "syncr".
    kit.server->send(Message("vdev", {vdevB.toByteArray(), "identify"}));
    kit.server->send(Message("vdev", {vdevA.toByteArray(), "sync"}));
    QTRY_COMPARE_WITH_TIMEOUT(vdevReplies().size(), 2, 30000);
    QCOMPARE(echo.calls.size(), 1);
    QCOMPARE(vdevReplies().value(0).value(1), QByteArray("ok"));
    QCOMPARE(vdevReplies().value(1).value(1), QByteArray("syncr"));

    // The refused one is gone for the run.
    kit.server->dropClients();
    QVERIFY(disconnected.wait(30000));
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // Four from before and one more, since only vdevA is still registered. In the received message
    // the call id is argument 0, so the device id is argument 1; the server's handler above gets
    // the arguments without the call id.
    QCOMPARE(kit.server->receivedWithTitle("register_virtual_device").size(), 5);
    QCOMPARE(kit.server->lastReceived("register_virtual_device").args.value(1), vdevA.toByteArray());
    QVERIFY(c.devices->virtualDevice(vdevA));
}

void TestIotServerVirtualDevice::registrationWhileConnected()
{
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // With a link up, the call returns after the server has answered, so the result can be checked
    // at once without waiting.
    QVERIFY(c.devices->registerVirtualDevice(vdevA, description("live")));
    QCOMPARE(kit.server->registeredVirtualDevices.size(), 1);
    QVERIFY(c.devices->virtualDevice(vdevA));

    kit.server->setHandler("register_virtual_device", [this](const QByteArray &callId, const QByteArrayList &) {
        kit.server->reply("err", callId, {"not allowed"});
    });
    // False for a refusal, and the entry is dropped, as it is for one refused at login.
    QVERIFY(!c.devices->registerVirtualDevice(vdevB, description("refused")));
    QVERIFY(!c.devices->virtualDevice(vdevB));
    QCOMPARE(c.devices->registeredVirtualDeviceIds(), QList<QUuid>{vdevA});

    // A silent server: the wait ends with the link, and the entry stays for the next one.
    kit.server->removeHandler("register_virtual_device");
    kit.server->setSilent(true);
    const QUuid third("{0c0c0c0c-1111-4222-8333-444444444444}");
    // Set up before the call, because registerVirtualDevice() does not return while it waits for
    // an answer. Without the drop, the silent server would leave it waiting for longer.
    QTimer::singleShot(200, kit.server.get(), [this]() { kit.server->dropClients(); });
    QVERIFY(!c.devices->registerVirtualDevice(third, description("silence")));
    QVERIFY(!c.devices->virtualDevice(third));
    // The return value alone does not tell whether the entry was kept: it is false for a refusal,
    // which removes it, and also for a lost link, which keeps it.
    QCOMPARE(c.devices->registeredVirtualDeviceIds(), (QList<QUuid>{vdevA, third}));
}

void TestIotServerVirtualDevice::linkDropsInsideTheHandler()
{
    Client c;
    EchoHandler echo;
    QVERIFY(c.devices->registerVirtualDevice(vdevA, description("thermo")));
    c.devices->setVirtualDeviceCommandHandler(vdevA, &echo);
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    QPointer<IotServerVirtualDeviceClient> client = c.devices->virtualDevice(vdevA);
    // Waiting for the signal here makes the loss of the link take effect while processCommand is
    // still running, and not after it has returned.
    echo.onCall = [&]() {
        QSignalSpy disconnected(&c.connection, &IotServerConnection::disconnected);
        kit.server->dropClients();
        QVERIFY(disconnected.wait(30000));
    };
    kit.server->send(Message("vdev", {vdevA.toByteArray(), "call", "c1", "set", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(echo.calls.size(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!client, 30000);
    // The handler did return a full answer, but the link it belonged to is gone, so the server
    // gets no message for it.
    QVERIFY(vdevReplies().isEmpty());
}

void TestIotServerVirtualDevice::anotherClientFindsAndCommandsTheDevice()
{
    kit.server->setVirtualDeviceRelay(true);
    // This client logs in and its spy is set before the device is offered, so it must learn of the
    // device from the server's notice.
    Client other;
    QVERIFY(IotServerTestKit::linkAndLogIn(other.connection, *kit.server));
    QSignalSpy identified(other.devices, &IotServerIDevicesSource::deviceIdentified);

    Client offering;
    EchoHandler echo;
    const IotServerVirtualDeviceDescr d = description("thermo");
    QVERIFY(offering.devices->registerVirtualDevice(vdevA, d));
    offering.devices->setVirtualDeviceCommandHandler(vdevA, &echo);
    QVERIFY(IotServerTestKit::linkAndLogIn(offering.connection, *kit.server));

    // The server asked the device who it is and told the other client.
    QTRY_VERIFY_WITH_TIMEOUT(other.devices->device(vdevA) && other.devices->device(vdevA)->isReady(), 30000);
    RealDevice *dev = other.devices->device(vdevA);
    QCOMPARE(dev->name(), QByteArray("thermo"));
    QCOMPARE(dev->typeId(), typeId);
    QVERIFY(!identified.isEmpty());

    // The pipe and the line feed have to survive both hops: from this client to the server, and
    // from there to the offering client and back.
    QSharedPointer<CommandCall> call = dev->execCommand("set", {"21", "a|b\nc"});
    QVERIFY(call->wait());
    QCOMPARE(call->returnValue(), (QByteArrayList{"did set", "21", "a|b\nc"}));
    QCOMPARE(echo.calls, QList<QByteArrayList>{(QByteArrayList{"set", "21", "a|b\nc"})});
    call = dev->execCommand("fail", {"x"});
    // wait() returns false for an "err" answer, but the values sent with it can still be read from
    // the call.
    QVERIFY(!call->wait());
    QCOMPARE(call->returnValue(), (QByteArrayList{"did fail", "x"}));

    ControlsGroup controls;
    // Both queries are answered from the description registered by the other client, so the result
    // must equal d.
    QVERIFY(dev->queryControls(controls));
    QCOMPARE(controls, d.controls);
    QList<SensorDef> sensors;
    QVERIFY(dev->querySensors(sensors));
    QCOMPARE(sensors, d.sensors);
}

QTEST_GUILESS_MAIN(TestIotServerVirtualDevice)
#include "tst_iotservervirtualdevice.moc"
