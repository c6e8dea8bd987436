/*
 * Tests RemoteProxyServer against a fake server on loopback. Building the object is enough to
 * start connecting, and the outcome comes later from the event loop, so a test builds it, attaches
 * its spies and waits for a signal. The port is not an argument: it comes from the IotRemotePorts
 * setting, which init() points at the fake server of the current test. A test that needs another
 * server or port therefore changes the setting before it builds the object. Sync period, port and
 * handshake timeout are process-wide and are put back at the end.
 */
#include "iotservertestkit.h"

#include "iotserverconnection.h"
#include "iotserverdevices.h"
#include "iotserverstoragesdatabase.h"
#include "proxyserversdiscovery.h"
#include "remoteproxyserver.h"

#include <QTcpServer>

namespace {

const QByteArray devA = "{11111111-2222-3333-4444-555555555555}";

// Just the third field differs between the records made here, which is enough to give two storages
// of one device.
QByteArrayList record(const QByteArray &sensor)
{
    return {devA, "lamp", sensor, "f32_sv", "", "continuous", "dont_touch", "f32_sv"};
}

// A loopback port nobody listens on.
quint16 closedPort()
{
    // Port 0 makes the system choose a free one. The probe closes when it goes out of scope, so a
    // later connect finds no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestRemoteProxyServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        IotTiming::setSyncPeriod(250);
        QVERIFY(kit.create());
    }
    void cleanupTestCase()
    {
        IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod);
        IotRemotePorts::setServerPort(IotRemotePorts::defaultServerPort);
        IotServerConnection::setHandshakeTimeout(IotServerConnection::defaultHandshakeTimeout);
    }
    void init()
    {
        kit.newServer();
        IotRemotePorts::setServerPort(kit.server->port());
    }
    void cleanup() { kit.server.reset(); }

    void connectsAndReadsStorages();
    void wrongPassword();
    void serverWithoutIdentity();
    void unreachable();
    void handshakeNeverEnds();
    void reconnect();
    void reconnectAfterFailedConnect();

private:
    IotServerTestKit kit;
};

void TestRemoteProxyServer::connectsAndReadsStorages()
{
    // The records and devices are in place before the client exists, because it starts reading
    // them once it is connected.
    kit.server->storageRecords = {record("temp"), record("hum")};
    kit.server->makeIdentifiedDevices(2);
    RemoteProxyServer server(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"), true);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    QVERIFY(connected.wait(30000));
    QVERIFY(server.isConnected());
    QCOMPARE(server.serverId(), QUuid(kit.server->serverId));
    QCOMPARE(server.serverName(), QStringLiteral("fake marrowgate"));
    QVERIFY(server.storeConnection());
    QCOMPARE(server.address(), QStringLiteral("127.0.0.1"));
    QCOMPARE(server.user(), QStringLiteral("alice"));
    QList<StorageId> ids;
    // The storages are checked without a wait, as they must be known when connected is emitted.
    // The devices may come later, so their check polls.
    QVERIFY(server.storagesDb()->listStorages(ids));
    QCOMPARE(ids.size(), 2);
    QCOMPARE(kit.server->lastReceived("authenticate").args.mid(1), (QByteArrayList{"alice", "secret"}));
    QTRY_COMPARE_WITH_TIMEOUT(server.devices()->identifiedDevices().size(), 2, 20000);
}

void TestRemoteProxyServer::wrongPassword()
{
    RemoteProxyServer server(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("wrong"), false);
    QSignalSpy failed(&server, &RemoteProxyServer::authenticationFailed);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    QVERIFY(failed.wait(30000));
    QCOMPARE(connected.count(), 0);
    QVERIFY(!server.isConnected());
}

void TestRemoteProxyServer::serverWithoutIdentity()
{
    kit.server->setIdentifyAnswered(false);
    RemoteProxyServer server(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"), false);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    // An unanswered identify request must not stop the connection; the id and the name just stay
    // empty.
    QVERIFY(connected.wait(30000));
    QVERIFY(server.serverId().isNull());
    QVERIFY(server.serverName().isEmpty());
}

void TestRemoteProxyServer::unreachable()
{
    IotRemotePorts::setServerPort(closedPort());
    RemoteProxyServer server(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"), false);
    QSignalSpy error(&server, &RemoteProxyServer::connectionError);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    QVERIFY(error.wait(30000));
    QCOMPARE(connected.count(), 0);
}

void TestRemoteProxyServer::handshakeNeverEnds()
{
    // This replaces the server made in init(), so the port has to be set again. The new one does
    // not finish the handshake, and the shorter timeout, set before the client is built, brings
    // the error well inside the 30000 ms wait.
    kit.newServer(FakeIotServer::SilentTcp);
    IotRemotePorts::setServerPort(kit.server->port());
    IotServerConnection::setHandshakeTimeout(1500);
    RemoteProxyServer server(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"), false);
    QSignalSpy error(&server, &RemoteProxyServer::connectionError);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    QVERIFY(error.wait(30000));
    QCOMPARE(connected.count(), 0);
    IotServerConnection::setHandshakeTimeout(IotServerConnection::defaultHandshakeTimeout);
}

void TestRemoteProxyServer::reconnect()
{
    RemoteProxyServer server(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"), false);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    QSignalSpy disconnected(&server, &RemoteProxyServer::disconnected);
    QVERIFY(connected.wait(30000));
    server.reconnect();   // up: nothing happens
    kit.server->serverName = "renamed";
    kit.server->dropClients();
    QVERIFY(disconnected.wait(30000));
    // The name read at the first connect is kept while the link is down; the new one is read on
    // reconnecting.
    QCOMPARE(server.serverName(), QStringLiteral("fake marrowgate"));
    server.reconnect();
    QVERIFY(connected.wait(30000));
    QCOMPARE(connected.count(), 2);
    QCOMPARE(server.serverName(), QStringLiteral("renamed"));
    // Had the reconnect() on the live link done anything, there would be a third authentication.
    QCOMPARE(kit.server->receivedWithTitle("authenticate").size(), 2);
}

void TestRemoteProxyServer::reconnectAfterFailedConnect()
{
    const quint16 port = closedPort();
    IotRemotePorts::setServerPort(port);
    RemoteProxyServer server(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"), false);
    QSignalSpy error(&server, &RemoteProxyServer::connectionError);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    // Asked again the moment the failure is reported, while the failed link still winds down.
    bool listening = false;
    // On the first failure the fake server moves to the port that was just refused, and
    // reconnect() is called from inside the signal handler. Once the flag is set, later failures
    // return at once; if listen() fails it stays false and the next failure tries again. Capturing
    // by reference works because the sender is a local of this function too.
    connect(&server, &RemoteProxyServer::connectionError, this, [&]() {
        if (listening)
            return;
        kit.server->close();
        listening = kit.server->listen(QHostAddress::LocalHost, port);
        server.reconnect();
    });
    QVERIFY(error.wait(30000));
    QVERIFY(listening);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 30000);
    QCOMPARE(server.serverId(), QUuid(kit.server->serverId));
}

QTEST_GUILESS_MAIN(TestRemoteProxyServer)
#include "tst_remoteproxyserver.moc"
