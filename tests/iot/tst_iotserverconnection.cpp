/*
 * Drives a real IotServerConnection against fake servers on the loopback interface, from the TLS
 * handshake through login, keep-alive, notifications and command calls to the loss of the link. A
 * typical test sets a handler on the kit's server, links and logs in, makes a call that blocks in
 * a nested event loop, and checks the result with signal spies. Server and client share one
 * thread, so nothing moves unless an event loop runs. Sync period, handshake time-out and trusted
 * certificates are process-wide, so tests that change them put them back.
 */
#include "iotservertestkit.h"

#include "iotservercommandcall.h"
#include "iottiming.h"
#include "messagecapture.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Sent as text in messages and compared as a QUuid on the way out, so it must stay a valid,
// non-null id.
const QByteArray devA = "{11111111-2222-3333-4444-555555555555}";
const QByteArray typeA = "{66666666-7777-8888-9999-aaaaaaaaaaaa}";

// Tries a start until the connection accepts it (the failed link is cleaned up from the event
// loop); each start is made once, unlike inside QTRY_VERIFY.
bool startWhenIdle(const std::function<bool()> &start)
{
    // Gives up after 30 s. The wait between attempts runs the event loop, without which the old
    // link would never be cleaned up. QTRY_VERIFY evaluates its expression again after success,
    // and that second start would be refused.
    QElapsedTimer clock;
    clock.start();
    while (!start()) {
        if (clock.elapsed() > 30000)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Compares two signal arguments strictly. The types must match first, since QVariant may convert
// between types when comparing. Message and StorageId are unpacked to use their own ==, because
// QVariant compares custom types by content only if the meta-type system knows how.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.userType() != b.userType())
        return false;
    if (a.userType() == qMetaTypeId<Message>())
        return a.value<Message>() == b.value<Message>();
    if (a.userType() == qMetaTypeId<StorageId>())
        return a.value<StorageId>() == b.value<StorageId>();
    return a == b;
}

} // namespace

// The slots run in declaration order, with init and cleanup around each function and each data
// row.
class TestIotServerConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // With a base of 250 ms the client's sync check ticks every 500 ms and a call times out
        // after about a second, so the time-out tests stay short.
        IotTiming::setSyncPeriod(250);
        QVERIFY(kit.create());
    }
    void cleanupTestCase()
    {
        IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod);
        // A failed check returns from its test at once, so a test may end before its own line that
        // restores this value.
        IotServerConnection::setHandshakeTimeout(IotServerConnection::defaultHandshakeTimeout);
    }
    void init() { kit.newServer(); }
    // Handlers capture the locals of their test by reference. Destroying the server here keeps
    // them from being called once those locals are gone.
    void cleanup() { kit.server.reset(); }

    void verifiedLinkAsksForAuthentication();
    void refusedCertificate_data();
    void refusedCertificate();
    void trustFromPemFile();
    void badPeer_data();
    void badPeer();
    void refusedConnectionCanRetry();
    void secondStartWhileLinkingIsRefused();
    void authentication_data();
    void authentication();
    void refusedThenAcceptedPassword();
    void authenticateWithoutLink();
    void logLeavesSecretsOut();
    void disconnectionResets();
    void syncAnsweredBeforeAuthentication();
    void silentServerIsDropped();
    void regularSyncKeepsLink();
    void notifications_data();
    void notifications();
    void storageCreated();
    void measFlood();
    void endlessLineIsDropped();
    void callOnIdleConnection();
    void callReplies_data();
    void callReplies();
    void listingStream();
    void batchedRecordsInOrder_data();
    void batchedRecordsInOrder();
    void recordHandlerWaitsForAnotherCall();
    void listingEndsMidBatch_data();
    void listingEndsMidBatch();
    void endlessListingTimesOut();
    void linkDroppedMidCall();
    void lateAndDoubledRepliesAreIgnored();
    void callIdsNeverRepeat();
    void connectionDeletedDuringCall();
    void identifyServer();
    void vdevMessages();
    void localLink();
    void localLinkNeedsPrivateFolder();

private:
    IotServerTestKit kit;
};

// A finished handshake is not yet a connection: until a login succeeds isConnected stays false,
// and a user id of -1 means that nobody is logged in.
void TestIotServerConnection::verifiedLinkAsksForAuthentication()
{
    IotServerConnection connection;
    QSignalSpy error(&connection, &IotServerConnection::connectionError);
    QVERIFY(IotServerTestKit::link(connection, *kit.server));
    QVERIFY(!connection.isConnected());
    QCOMPARE(connection.userId(), -1);
    QCOMPARE(error.count(), 0);
}

void TestIotServerConnection::refusedCertificate_data()
{
    // Each row spoils one thing and leaves the rest valid: the host name in the certificate, the
    // authority that signed it, its dates, or the client's trust in the authority.
    QTest::addColumn<QString>("kind");
    QTest::newRow("another name") << "name";
    QTest::newRow("another CA") << "ca";
    QTest::newRow("expired") << "expired";
    QTest::newRow("CA not trusted") << "untrusted";
}

// A certificate that fails verification ends the link after the TCP connect: connectionError,
// then disconnected; the same connection can try again.
void TestIotServerConnection::refusedCertificate()
{
    QFETCH(QString, kind);
    QSslCertificate certificate;
    QSslKey key;
    QList<QSslCertificate> chain;
    TestCertificateAuthority other;
    if (kind == "name") {
        QVERIFY2(kit.ca.issueServerCertificate({"DNS:other.example"}, false, certificate, key),
                 qPrintable(kit.ca.errorString()));
        chain = {certificate, kit.ca.caCertificate()};
    } else if (kind == "ca") {
        QVERIFY(other.create());
        key = other.serverKey();
        chain = other.serverChain();
    } else if (kind == "expired") {
        QVERIFY2(kit.ca.issueServerCertificate({"IP:127.0.0.1", "DNS:localhost"}, true, certificate, key),
                 qPrintable(kit.ca.errorString()));
        chain = {certificate, kit.ca.caCertificate()};
    } else {
        key = kit.ca.serverKey();
        chain = kit.ca.serverChain();
        // Here the server's certificate is good and the client's list of extra authorities is
        // emptied instead.
        IotServerConnection::setExtraTrustedCertificates({});
    }
    FakeIotServer server(key, chain);
    QVERIFY(server.start());
    // Declared before the connection so that it outlives it: the lambdas below would still have a
    // list to write to if a signal came during destruction.
    QList<QByteArray> order;
    IotServerConnection connection;
    QSignalSpy error(&connection, &IotServerConnection::connectionError);
    QSignalSpy disconnected(&connection, &IotServerConnection::disconnected);
    QSignalSpy needAuth(&connection, &IotServerConnection::needAuthentication);
    connect(&connection, &IotServerConnection::connectionError, [&order] { order << "error"; });
    connect(&connection, &IotServerConnection::disconnected, [&order] { order << "disconnected"; });
    // The start succeeds although the link will fail; the refusal comes later, by signal, once the
    // certificate has been seen.
    QVERIFY(connection.startConnectNet("127.0.0.1", server.port()));
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 30000);
    // Has to come before the login below, which verifies the kit's own server against this
    // authority. It undoes the "untrusted" row and changes nothing for the others.
    IotServerConnection::setExtraTrustedCertificates({kit.ca.caCertificate()});
    QVERIFY(error.count() >= 1);
    // A failed handshake may report more than one error, so only the ends are fixed: an error
    // comes first and disconnected comes last.
    QCOMPARE(order.first(), QByteArray("error"));
    QCOMPARE(order.last(), QByteArray("disconnected"));
    QCOMPARE(needAuth.count(), 0);
    QVERIFY(!connection.isConnected());
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
}

// The application's setting names a PEM file of extra certificates; here, the test CA.
void TestIotServerConnection::trustFromPemFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("extra.pem");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kit.ca.caCertificate().toPem());
    file.close();
    QVERIFY(!IotServerConnection::loadExtraTrustedCertificates(dir.filePath("absent.pem")));
    QVERIFY(IotServerConnection::loadExtraTrustedCertificates(path));
    QCOMPARE(IotServerConnection::extraTrustedCertificates(), QList<QSslCertificate>{kit.ca.caCertificate()});
    IotServerConnection connection;
    // The result is kept and checked on the last line, so that the trusted list is restored even
    // when the link fails.
    const bool linked = IotServerTestKit::linkAndLogIn(connection, *kit.server);
    // An empty path means that no extra file is set: the list is cleared and the call counts as a
    // success.
    QVERIFY(IotServerConnection::loadExtraTrustedCertificates(QString()));
    QVERIFY(IotServerConnection::extraTrustedCertificates().isEmpty());
    IotServerConnection::setExtraTrustedCertificates({kit.ca.caCertificate()});
    QVERIFY(linked);
}

void TestIotServerConnection::badPeer_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("plain TCP") << int(FakeIotServer::PlainTcp);
    QTest::newRow("closes mid-handshake") << int(FakeIotServer::ClosingTcp);
    QTest::newRow("never shakes hands") << int(FakeIotServer::SilentTcp);
}

// Replaces the server made by init with one that never completes TLS. Whatever way the peer
// misbehaves, the client reports an error and one disconnected, does not ask for a login, and can
// then link to a proper server.
void TestIotServerConnection::badPeer()
{
    QFETCH(int, mode);
    // The silent peer is given up only when this time runs out, so it is cut to half a second for
    // the test.
    IotServerConnection::setHandshakeTimeout(500);
    kit.newServer(FakeIotServer::Mode(mode));
    IotServerConnection connection;
    QSignalSpy error(&connection, &IotServerConnection::connectionError);
    QSignalSpy disconnected(&connection, &IotServerConnection::disconnected);
    QSignalSpy needAuth(&connection, &IotServerConnection::needAuthentication);
    QVERIFY(connection.startConnectNet("127.0.0.1", kit.server->port()));
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 30000);
    // Put back before the last link, whose real handshake could take longer than 500 ms on a slow
    // machine.
    IotServerConnection::setHandshakeTimeout(IotServerConnection::defaultHandshakeTimeout);
    QVERIFY(error.count() >= 1);
    QCOMPARE(needAuth.count(), 0);
    kit.newServer();
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
}

// A refused TCP connect emits connectionError without disconnected, and leaves the connection
// ready to try again.
void TestIotServerConnection::refusedConnectionCanRetry()
{
    // Listening on port 0 lets the system pick a free port. Closing the probe then leaves a port
    // number where a connect is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    IotServerConnection connection;
    QSignalSpy error(&connection, &IotServerConnection::connectionError);
    QSignalSpy disconnected(&connection, &IotServerConnection::disconnected);
    auto start = [&] { return connection.startConnectNet("127.0.0.1", closedPort); };
    QVERIFY(start());
    // Each round waits for the previous failure and then starts again. With the start before the
    // loop that makes three starts, hence the wait for a third error below.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTRY_VERIFY_WITH_TIMEOUT(error.count() >= attempt, 30000);
        QVERIFY(startWhenIdle(start));
    }
    QTRY_VERIFY_WITH_TIMEOUT(error.count() >= 3, 30000);
    QVERIFY(startWhenIdle([&] { return connection.startConnectNet("127.0.0.1", kit.server->port()); }));
    // Creating the spy after the start misses nothing: startWhenIdle returns as soon as the start
    // is accepted, and the signal needs the event loop to run first.
    QSignalSpy needAuth(&connection, &IotServerConnection::needAuthentication);
    QVERIFY(needAuth.wait(30000));
    QVERIFY(connection.authenticate("alice", "secret"));
    QCOMPARE(disconnected.count(), 0);
}

// A connection holds one link at a time. A start is refused both while the handshake is under way
// and once the login is done, and the server sees a single client in the end.
void TestIotServerConnection::secondStartWhileLinkingIsRefused()
{
    IotServerConnection connection;
    QVERIFY(connection.startConnectNet("127.0.0.1", kit.server->port()));
    QVERIFY(!connection.startConnectNet("127.0.0.1", kit.server->port()));
    QSignalSpy needAuth(&connection, &IotServerConnection::needAuthentication);
    QVERIFY(needAuth.wait(30000));
    QVERIFY(connection.authenticate("alice", "secret"));
    QVERIFY(!connection.startConnectNet("127.0.0.1", kit.server->port()));
    QCOMPARE(kit.server->clientCount(), 1);
}

// The reply's title alone decides about success. The user id is taken from the first value if that
// is a number and is -1 otherwise, so "welcome" logs in without an id.
void TestIotServerConnection::authentication_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArrayList>("values");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("userId");
    QTest::newRow("ok with id") << QByteArray("ok") << QByteArrayList{"42"} << true << 42;
    QTest::newRow("ok without id") << QByteArray("ok") << QByteArrayList{} << true << -1;
    QTest::newRow("ok with text") << QByteArray("ok") << QByteArrayList{"welcome"} << true << -1;
    QTest::newRow("err with text") << QByteArray("err") << QByteArrayList{"no"} << false << -1;
    QTest::newRow("err without text") << QByteArray("err") << QByteArrayList{} << false << -1;
}

void TestIotServerConnection::authentication()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArrayList, values);
    QFETCH(bool, ok);
    QFETCH(int, userId);
    // Replaces the server's own password check, so the name and password given below do not
    // matter.
    kit.server->setHandler("authenticate", [&](const QByteArray &callId, const QByteArrayList &) {
        kit.server->reply(title, callId, values);
    });
    IotServerConnection connection;
    QSignalSpy connected(&connection, &IotServerConnection::connected);
    QVERIFY(IotServerTestKit::link(connection, *kit.server));
    QCOMPARE(connection.authenticate("alice", "x"), ok);
    QCOMPARE(connection.isConnected(), ok);
    QCOMPARE(connection.userId(), userId);
    QCOMPARE(connected.count(), ok ? 1 : 0);
}

// A refused login emits none of the three signals and keeps the link, so another password can be
// tried on it. The first success emits preconnected, connected and authenticationChanged in this
// order.
void TestIotServerConnection::refusedThenAcceptedPassword()
{
    QList<QByteArray> order;
    IotServerConnection connection;
    connect(&connection, &IotServerConnection::preconnected, [&] { order << "preconnected"; });
    connect(&connection, &IotServerConnection::connected, [&] { order << "connected"; });
    connect(&connection, &IotServerConnection::authenticationChanged, [&] { order << "auth"; });
    QVERIFY(IotServerTestKit::link(connection, *kit.server));
    QVERIFY(!connection.authenticate("alice", "wrong"));
    QVERIFY(!connection.isConnected());
    QVERIFY(order.isEmpty());
    QVERIFY(connection.authenticate("alice", "secret"));
    // 7 is the id the kit's server holds for alice.
    QCOMPARE(connection.userId(), 7);
    QCOMPARE(order, (QList<QByteArray>{"preconnected", "connected", "auth"}));
    // Again on the ready link: only the user id and the change signal.
    kit.server->users.insert("bob", {"pw", "9"});
    QVERIFY(connection.authenticate("bob", "pw"));
    QCOMPARE(connection.userId(), 9);
    QCOMPARE(order, (QList<QByteArray>{"preconnected", "connected", "auth", "auth"}));
    // A refused login on a ready link does not end the session that is already there.
    QVERIFY(!connection.authenticate("bob", "bad"));
    QVERIFY(connection.isConnected());
}

void TestIotServerConnection::authenticateWithoutLink()
{
    IotServerConnection connection;
    QVERIFY(!connection.authenticate("alice", "secret"));
    // Linking, before the handshake is done.
    QVERIFY(connection.startConnectNet("127.0.0.1", kit.server->port()));
    QVERIFY(!connection.authenticate("alice", "secret"));
    // Both calls were turned down on the client's side; no password went out.
    QVERIFY(kit.server->receivedWithTitle("authenticate").isEmpty());
}

// Four commands are sent and the log is searched for their arguments. The results of execCommand
// are ignored, since a command is logged whether or not the server accepts it.
void TestIotServerConnection::logLeavesSecretsOut()
{
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::link(connection, *kit.server));
    // Created after the link is up, so the log starts with the login.
    MessageCapture capture;
    QVERIFY(connection.authenticate("alice", "secret"));
    connection.execCommand("apm", {"user", "passwd", "secret", "newsecret"});
    connection.execCommand("cindermoor_auth", {"alice", "secret"});
    connection.execCommand("apm", {"dev", "list"});
    const QString log = capture.all();
    QVERIFY2(!log.contains("secret") && !log.contains("alice"), qPrintable(log));
    // The title of a command with hidden arguments is still logged. The checks below show that
    // hiding goes by subcommand: "apm" with "dev, list" or "user, list" stays readable, "user,
    // passwd" does not.
    QVERIFY2(log.contains("Command to server: authenticate:"), qPrintable(log));
    QVERIFY2(log.contains("Command to server: apm:") && log.contains("dev, list"), qPrintable(log));
    QVERIFY(!IotServerCommandCall::hidesArguments("apm", {"user", "list"}));
}

void TestIotServerConnection::disconnectionResets()
{
    IotServerConnection connection;
    QSignalSpy disconnected(&connection, &IotServerConnection::disconnected);
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    connection.disconnectFromServer();
    // wait counts only signals that arrive while it runs, so this also shows that disconnected
    // comes from the event loop and not from within disconnectFromServer.
    QVERIFY(disconnected.wait(30000));
    QVERIFY(!connection.isConnected());
    QCOMPARE(connection.userId(), -1);
    QVERIFY(!connection.writeMsg(Message("x")));
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    // The server side drops the link.
    kit.server->dropClients();
    QVERIFY(disconnected.wait(30000));
    // One signal for each lost link, whichever side ended it.
    QCOMPARE(disconnected.count(), 2);
    QVERIFY(!connection.isConnected());
}

void TestIotServerConnection::syncAnsweredBeforeAuthentication()
{
    // A period of 0 stops the server's own syncs, so the single reply counted below belongs to the
    // one sent by hand.
    kit.server->setSyncPeriod(0);
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::link(connection, *kit.server));
    kit.server->send(Message("sync"));
    // The keep-alive has to work before the login too, or a user who is slow to type a password
    // would lose the link.
    QTRY_COMPARE_WITH_TIMEOUT(kit.server->receivedWithTitle("syncr").size(), 1, 30000);
    QVERIFY(!connection.isConnected());
}

// Ticks every two base periods: the link survives at most two ticks without a "sync".
void TestIotServerConnection::silentServerIsDropped()
{
    kit.server->setSyncPeriod(0);
    IotServerConnection connection;
    QSignalSpy disconnected(&connection, &IotServerConnection::disconnected);
    MessageCapture capture;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(disconnected.wait(30000));
    const int tick = IotTiming::syncPeriod() * 2;
    // The ticks start with the link, but the clock starts only after the login, part of the way
    // into a tick. So the bound is one tick and not two: 500 - 50 = 450 ms.
    QVERIFY2(clock.elapsed() >= tick - 50, qPrintable(QString::number(clock.elapsed())));
    // Tells this cause apart from any other loss of the link.
    QVERIFY(capture.all().contains("iot server sync timeout"));
}

void TestIotServerConnection::regularSyncKeepsLink()
{
    // A sync every 125 ms gives about four in each 500 ms tick of the client.
    kit.server->setSyncPeriod(IotTiming::syncPeriod() / 2);
    IotServerConnection connection;
    QSignalSpy disconnected(&connection, &IotServerConnection::disconnected);
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    // Wait for a good number of ticks by the server's answers.
    QTRY_VERIFY_WITH_TIMEOUT(kit.server->receivedWithTitle("syncr").size() >= 12, 60000);
    QCOMPARE(disconnected.count(), 0);
    QVERIFY(connection.isConnected());
}

void TestIotServerConnection::notifications_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("signal");   // empty: nothing is emitted
    QTest::addColumn<QVariantList>("expected");

    const QUuid a(devA);
    const QUuid t(typeA);
    // Wraps a value with its exact type, since sameValue rejects a variant of another type.
    auto v = [](const auto &x) { return QVariant::fromValue(x); };
    QTest::newRow("identified") << QByteArray("device_identified") << QByteArrayList{devA, "lamp", typeA}
                                << QByteArray("deviceIdentified") << QVariantList{v(a), v(QByteArray("lamp")), v(t)};
    // The type is optional and arrives as a null id when it is missing.
    QTest::newRow("identified without type") << QByteArray("device_identified") << QByteArrayList{devA, "lamp"}
                                << QByteArray("deviceIdentified") << QVariantList{v(a), v(QByteArray("lamp")), v(QUuid())};
    QTest::newRow("identified, one arg") << QByteArray("device_identified") << QByteArrayList{devA}
                                         << QByteArray() << QVariantList{};
    QTest::newRow("identified, not a uuid") << QByteArray("device_identified") << QByteArrayList{"lamp", "lamp"}
                                            << QByteArray() << QVariantList{};
    QTest::newRow("lost") << QByteArray("device_lost") << QByteArrayList{devA}
                          << QByteArray("deviceLost") << QVariantList{v(a)};
    QTest::newRow("lost, no args") << QByteArray("device_lost") << QByteArrayList{} << QByteArray() << QVariantList{};
    QTest::newRow("lost, null id") << QByteArray("device_lost") << QByteArrayList{"{00000000-0000-0000-0000-000000000000}"}
                                   << QByteArray() << QVariantList{};
    QTest::newRow("state 3") << QByteArray("statechanged") << QByteArrayList{devA, "on", "1", "x"}
                             << QByteArray("deviceStateChanged") << QVariantList{v(a), v(QByteArrayList{"on", "1", "x"})};
    QTest::newRow("state 6") << QByteArray("statechanged") << QByteArrayList{devA, "on", "1", "x", "c", "2", "y"}
                             << QByteArray("deviceStateChanged")
                             << QVariantList{v(a), v(QByteArrayList{"on", "1", "x", "c", "2", "y"})};
    // State parameters come in groups of three after the device id: three and six are accepted,
    // four are not.
    QTest::newRow("state 4") << QByteArray("statechanged") << QByteArrayList{devA, "on", "1", "x", "y"}
                             << QByteArray() << QVariantList{};
    QTest::newRow("state, id only") << QByteArray("statechanged") << QByteArrayList{devA} << QByteArray() << QVariantList{};
    QTest::newRow("state, bad id") << QByteArray("statechanged") << QByteArrayList{"zz", "on", "1", "x"}
                                   << QByteArray() << QVariantList{};
    QTest::newRow("storage removed") << QByteArray("storage_removed") << QByteArrayList{devA, "temp"}
                                     << QByteArray("storageRemoved") << QVariantList{v(StorageId{a, "temp"})};
    QTest::newRow("storage removed, one arg") << QByteArray("storage_removed") << QByteArrayList{devA}
                                              << QByteArray() << QVariantList{};
    QTest::newRow("vdev") << QByteArray("vdev") << QByteArrayList{devA, "call", "1", "#state"}
                          << QByteArray("vdevMsg") << QVariantList{v(a), v(Message("call", {"1", "#state"}))};
    QTest::newRow("vdev, one arg") << QByteArray("vdev") << QByteArrayList{devA} << QByteArray() << QVariantList{};
    QTest::newRow("meas, two args") << QByteArray("meas") << QByteArrayList{devA, "temp"} << QByteArray() << QVariantList{};
    QTest::newRow("meas, bad id") << QByteArray("meas") << QByteArrayList{"x", "temp", "1"} << QByteArray() << QVariantList{};
    QTest::newRow("ok without call id") << QByteArray("ok") << QByteArrayList{} << QByteArray() << QVariantList{};
    QTest::newRow("cmdata without call id") << QByteArray("cmdata") << QByteArrayList{} << QByteArray() << QVariantList{};
    // A reply is announced with its call id still in front, even if no call waits for that id.
    // Running calls filter these announcements themselves.
    QTest::newRow("reply") << QByteArray("err") << QByteArrayList{"99", "x"}
                           << QByteArray("funcCallReplyMsg") << QVariantList{v(Message("err", {"99", "x"}))};
    QTest::newRow("reload, ignored") << QByteArray("reload_devices_and_storages") << QByteArrayList{}
                                     << QByteArray() << QVariantList{};
}

// Sends one message and checks all eight signals, so a row also fails when a wrong signal is
// emitted besides the right one.
void TestIotServerConnection::notifications()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, expected);

    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    const char *signalNames[] = {"deviceIdentified", "deviceLost", "deviceStateChanged", "storageRemoved",
                             "vdevMsg", "funcCallReplyMsg", "newSensorValue", "storageCreated"};
    QMap<QByteArray, QSignalSpy *> spies;
    const QMetaObject *mo = connection.metaObject();
    // The expected signal is known only by name, so the spies are built from the meta-object.
    // methodOffset skips what QObject declares, and the leading "2" is the mark the SIGNAL macro
    // puts before a signature.
    for (const char *name : signalNames) {
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod method = mo->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name() == name)
                spies.insert(name, new QSignalSpy(&connection, QByteArray("2" + method.methodSignature())));
        }
    }
    kit.server->send(Message(title, args));
    // A marker after the message: when its reply arrives, the message has been dispatched.
    kit.server->send(Message("ok", {"marker"}));
    QTRY_VERIFY_WITH_TIMEOUT(spies.value("funcCallReplyMsg")->count() >= 1
                                 && spies.value("funcCallReplyMsg")->last().first().value<Message>().args
                                        == QByteArrayList{"marker"}, 30000);
    QCoreApplication::processEvents();
    for (auto it = spies.constBegin(); it != spies.constEnd(); ++it) {
        // The marker adds one funcCallReplyMsg of its own. In the "reply" row that makes two, and
        // the message under test is the first of them because it was sent first.
        const int markers = it.key() == "funcCallReplyMsg" ? 1 : 0;
        const int expectedCount = (it.key() == signal ? 1 : 0) + markers;
        QVERIFY2(it.value()->count() == expectedCount, it.key().constData());
        if (it.key() == signal) {
            const QList<QVariant> got = it.value()->first();
            QCOMPARE(got.size(), expected.size());
            for (int i = 0; i < got.size(); ++i)
                QVERIFY2(sameValue(got[i], expected[i]), qPrintable(QString::number(i)));
        }
    }
    qDeleteAll(spies);
}

void TestIotServerConnection::storageCreated()
{
    IotServerConnection connection;
    QSignalSpy created(&connection, &IotServerConnection::storageCreated);
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    // The attribute text covers the odd cases: a later "a" replaces the earlier one, "b" without
    // "=" is dropped, and "c=x=y" is split at the first "=" only. The ninth value is extra and
    // ignored.
    const QByteArrayList good{devA, "lamp", "temp", "f32_sv", "a=1;b;a=2;c=x=y", "continuous", "add_global_time", "f32_sv_gt", "more"};
    kit.server->send(Message("storage_created", good));
    QVERIFY(created.wait(30000));
    const auto s = created.first().first().value<IotServerStorageDescr>();
    QCOMPARE(s.deviceId, QUuid(devA));
    QCOMPARE(s.deviceName, QByteArray("lamp"));
    QCOMPARE(s.sensor.name, QByteArray("temp"));
    QCOMPARE(s.sensor.attributes, (QMap<QByteArray, QByteArray>{{"a", "2"}, {"c", "x=y"}}));
    QCOMPARE(s.storeMode, 1);
    QCOMPARE(s.timestampRule, 2);
    QVERIFY(s.storedValuesType.hasTimestamp());

    // Each broken rule of the record: nothing is emitted.
    const QList<QPair<int, QByteArray>> breaks{{0, "not a uuid"}, {0, "{00000000-0000-0000-0000-000000000000}"},
                                               {2, ""}, {3, "nonsense"}, {5, "sometimes"}, {6, "now"},
                                               {7, ""}};
    // Each pair names the position to spoil and the text to put there. Every spoiled record goes
    // through the parser directly and also over the link.
    for (const auto &b : breaks) {
        QByteArrayList bad = good;
        bad[b.first] = b.second;
        IotServerStorageDescr out;
        QVERIFY2(!parseStorageDescr(bad, out), b.second.constData());
        kit.server->send(Message("storage_created", bad));
    }
    // Seven values are one short of a full record.
    kit.server->send(Message("storage_created", good.mid(0, 7)));
    // Messages are handled in the order sent, so once this good record shows up as the second
    // signal, the bad ones before it have all been read and rejected.
    kit.server->send(Message("storage_created", good));
    QTRY_COMPARE_WITH_TIMEOUT(created.count(), 2, 30000);
    QCoreApplication::processEvents();
    QCOMPARE(created.count(), 2);
}

void TestIotServerConnection::measFlood()
{
    // Handling the flood can keep the event loop busy for longer than a short sync period would
    // allow, so the base goes back to 5000 ms here. It is set before the connection is made.
    const ScopedSyncPeriod slower(5000);
    IotServerConnection connection;
    QSignalSpy values(&connection, &IotServerConnection::newSensorValue);
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    // All 20000 messages go out in one block. Every one must be reported, the first for the right
    // storage and the last with the value 19999.
    const int n = 20000;
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        Message("meas", {devA, "temp", QByteArray::number(i)}).dumpTo(bytes);
    kit.server->sendRaw(bytes);
    QTRY_COMPARE_WITH_TIMEOUT(values.count(), n, 60000);
    QCOMPARE(values.last().at(1).value<QByteArrayList>(), QByteArrayList{QByteArray::number(n - 1)});
    QCOMPARE(values.first().at(0).value<StorageId>(), (StorageId{QUuid(devA), "temp"}));
    QVERIFY(connection.isConnected());
}

void TestIotServerConnection::endlessLineIsDropped()
{
    const ScopedSyncPeriod slower(5000);
    IotServerConnection connection;
    QSignalSpy lost(&connection, &IotServerConnection::deviceLost);
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    // Seventeen chunks of 1 MiB follow the title without a line end, so the reader meets a line of
    // more than 17 MiB.
    const QByteArray chunk(1024 * 1024, 'x');
    kit.server->sendRaw("device_lost|");
    for (int i = 0; i < 17; ++i)
        kit.server->sendRaw(chunk);
    kit.server->sendRaw("\n" + Message("device_lost", {devA}).dump());
    QVERIFY(lost.wait(60000));
    // Reading picks up again at the line end: the short message right after the long line arrives,
    // and the link is still there to carry it.
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().first().toUuid(), QUuid(devA));
}

// A call needs a finished login, not just a link. In both states it fails at once with
// "disconnected" and sends nothing. As ret is reused, the second check also shows that it is
// replaced and not appended to.
void TestIotServerConnection::callOnIdleConnection()
{
    IotServerConnection connection;
    QByteArrayList ret;
    QVERIFY(!connection.execCommand("identify", {}, ret));
    QCOMPARE(ret, QByteArrayList{"disconnected"});
    QVERIFY(IotServerTestKit::link(connection, *kit.server));
    QVERIFY(!connection.execCommand("identify", {}, ret));
    QCOMPARE(ret, QByteArrayList{"disconnected"});
    QVERIFY(kit.server->receivedWithTitle("identify").isEmpty());
}

void TestIotServerConnection::callReplies_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArrayList>("ret");
    QTest::newRow("ok") << QByteArray("ok") << true << QByteArrayList{"a", "b"};
    QTest::newRow("err") << QByteArray("err") << false << QByteArrayList{"a", "b"};
    QTest::newRow("foreign id first") << QByteArray("foreign") << true << QByteArrayList{"a", "b"};
    QTest::newRow("never answers") << QByteArray("silent") << false << QByteArrayList{"timeout"};
}

// Plays one reply pattern per row. The row's word doubles as the title of the reply, except for
// "foreign" and "silent".
void TestIotServerConnection::callReplies()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, ok);
    QFETCH(QByteArrayList, ret);
    kit.server->setHandler("probe", [&](const QByteArray &callId, const QByteArrayList &) {
        if (script == "foreign") {
            // Neither of these replies carries the id of the waiting call; an id of 12, for
            // instance, becomes 120. The call must pass over both and go on waiting for its own
            // reply 50 ms later.
            kit.server->reply("ok", callId + "0", {"wrong"});
            kit.server->reply("err", "", {"wrong"});
            kit.server->replyLater(50, "ok", callId, {"a", "b"});
        } else if (script != "silent") {
            kit.server->reply(script, callId, {"a", "b"});
        }
    });
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QByteArrayList values;
    QCOMPARE(connection.execCommand("probe", {"x"}, values), ok);
    QCOMPARE(values, ret);
    // A time-out ends only the call and keeps the link.
    QVERIFY(connection.isConnected());
}

void TestIotServerConnection::listingStream()
{
    // Three records under the call's id, then the final reply that ends the listing.
    kit.server->setHandler("list", [&](const QByteArray &callId, const QByteArrayList &) {
        for (const char *r : {"r1", "r2", "r3"})
            kit.server->reply("cmdata", callId, {r, "v"});
        kit.server->reply("ok", callId, {"done"});
    });
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QList<QByteArrayList> records;
    QByteArrayList ret;
    // The handler gets each record without the call id, and returning true asks for the next one.
    QVERIFY(connection.execCommand("list", {}, ret, [&](const QByteArrayList &r) {
        records.append(r);
        return true;
    }));
    QCOMPARE(records, (QList<QByteArrayList>{{"r1", "v"}, {"r2", "v"}, {"r3", "v"}}));
    QCOMPARE(ret, QByteArrayList{"done"});
    // Rejecting the second record ends the call; the first stays.
    records.clear();
    ret.clear();
    QVERIFY(!connection.execCommand("list", {}, ret, [&](const QByteArrayList &r) {
        records.append(r);
        return records.size() < 2;
    }));
    // The handler stores a record before it judges it, so the rejected one is counted as well. The
    // server's final "done" no longer reaches ret.
    QCOMPARE(records.size(), 2);
    QVERIFY(ret.isEmpty());
    // A listing without callback only needs the final reply.
    QVERIFY(connection.execCommand("list", {}, ret));
}

namespace {

// Record i of a listing: its number and a value that carries every byte the framing escapes.
QByteArrayList recordOf(int i)
{
    // Record 2, for example, is "2" and a value ending in 14, so a swapped or mixed-up value
    // shows. The zero byte is added separately because a string literal would be cut off there.
    return {QByteArray::number(i), QByteArray("v|\n\\") + char(0) + QByteArray::number(i * 7)};
}

} // namespace

void TestIotServerConnection::batchedRecordsInOrder_data()
{
    QTest::addColumn<QByteArray>("delivery");
    QTest::newRow("one write") << QByteArray("one");
    QTest::newRow("cut anywhere, in many reads") << QByteArray("cut");
    QTest::newRow("notices and foreign replies between") << QByteArray("mixed");
}

// The records of one reply come to the handler complete and in the order the server sent them,
// however the bytes are cut into reads and whatever arrives between them.
void TestIotServerConnection::batchedRecordsInOrder()
{
    QFETCH(QByteArray, delivery);
    // Enough records to spread over many reads even when they are written in one piece.
    constexpr int count = 3000;
    kit.server->setHandler("list", [&](const QByteArray &callId, const QByteArrayList &) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i) {
            QByteArrayList args{callId};
            args += recordOf(i);
            Message("cmdata", args).dumpTo(bytes);
            // True once in every hundred records, at 50, 150 and so on: 30 times in 3000, which is
            // the number of deviceLost signals expected at the end.
            if (delivery == "mixed" && i % 100 == 50) {
                Message("device_lost", {devA}).dumpTo(bytes);
                // A record and a final reply under another id, which must neither reach the
                // handler nor end the call.
                Message("cmdata", {callId + "9", "foreign"}).dumpTo(bytes);
                Message("ok", {callId + "9"}).dumpTo(bytes);
            }
        }
        Message("ok", {callId, "end"}).dumpTo(bytes);
        if (delivery != "cut") {
            kit.server->sendRaw(bytes);
            return;
        }
        // Pieces of odd sizes, each written on a timer of its own, so they come in many reads.
        QPointer<FakeIotServer> server = kit.server.get();
        int piece = 0;
        for (int at = 0; at < bytes.size(); ++piece) {
            // Sizes run 1, 38, 75 and so on and stay between 1 and 4099 bytes, so cuts fall inside
            // titles, values and escapes alike.
            const int size = 1 + (piece * 37) % 4099;
            const QByteArray part = bytes.mid(at, size);
            // Eight pieces share each millisecond. The server is the timer's context, so a piece
            // still waiting when the server is destroyed is not sent.
            QTimer::singleShot(piece / 8, server, [server, part] { server->sendRaw(part); });
            at += size;
        }
    });
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QSignalSpy lost(&connection, &IotServerConnection::deviceLost);
    QList<QByteArrayList> records;
    QByteArrayList ret;
    QVERIFY(connection.execCommand("list", {}, ret, [&](const QByteArrayList &r) {
        records.append(r);
        return true;
    }));
    QCOMPARE(ret, QByteArrayList{"end"});
    QCOMPARE(records.size(), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(records[i], recordOf(i));
    QCOMPARE(lost.count(), delivery == "mixed" ? count / 100 : 0);
}

// A record handler that makes a call of its own waits inside the listing: the listing's later
// records, its final reply and the inner call's reply all reach their calls, in order.
void TestIotServerConnection::recordHandlerWaitsForAnotherCall()
{
    kit.server->setHandler("list", [&](const QByteArray &callId, const QByteArrayList &) {
        // Sent as one block, so the later records and the final reply may already be in the client
        // when the handler starts its own call.
        QByteArray bytes;
        for (int i = 0; i < 10; ++i) {
            QByteArrayList args{callId};
            args += recordOf(i);
            Message("cmdata", args).dumpTo(bytes);
        }
        Message("ok", {callId}).dumpTo(bytes);
        kit.server->sendRaw(bytes);
    });
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QList<QByteArray> seen;
    bool innerOk = false;
    QVERIFY(connection.execCommand("list", {}, [&](const QByteArrayList &r) {
        seen.append(r.first());
        // The inner call waits in an event loop of its own while the outer one is still on the
        // stack, in the middle of its batch.
        if (r.first() == "2") {
            QUuid id;
            QByteArray name;
            innerOk = connection.identifyServer(id, name);
            seen.append("inner done");
        }
        return true;
    }));
    QVERIFY(innerOk);
    // Ten records and one "inner done".
    QCOMPARE(seen.size(), 11);
    QList<QByteArray> records = seen;
    // The place of "inner done" among the records is left open; only the order of the records
    // themselves is fixed.
    records.removeAll("inner done");
    QCOMPARE(records, (QList<QByteArray>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The link carries on.
    QVERIFY(connection.execCommand("identify", {}));
}

void TestIotServerConnection::listingEndsMidBatch_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<int>("handled");
    QTest::addColumn<QByteArrayList>("ret");
    // On an error ret holds the values of the error reply without its call id. After a rejected
    // record it stays empty, and after a lost link it holds the connection's own text.
    QTest::newRow("err after three records") << QByteArray("err") << 3 << QByteArrayList{"broken", "store"};
    QTest::newRow("third record rejected") << QByteArray("reject") << 3 << QByteArrayList{};
    QTest::newRow("link lost after three records") << QByteArray("drop") << 3
                                                   << QByteArrayList{"server disconnected"};
}

// A listing that fails in the middle of a batch ends with what the records before the failure
// did, and nothing of it reaches the next call.
void TestIotServerConnection::listingEndsMidBatch()
{
    QFETCH(QByteArray, end);
    QFETCH(int, handled);
    QFETCH(QByteArrayList, ret);
    kit.server->setHandler("list", [&](const QByteArray &callId, const QByteArrayList &) {
        QByteArray bytes;
        // With "reject" the batch has eight records and a final reply, so five records and that
        // reply follow the rejected one and must be thrown away.
        for (int i = 0; i < (end == "reject" ? 8 : 3); ++i) {
            QByteArrayList args{callId};
            args += recordOf(i);
            Message("cmdata", args).dumpTo(bytes);
        }
        if (end == "err")
            Message("err", {callId, "broken", "store"}).dumpTo(bytes);
        else if (end == "reject")
            Message("ok", {callId}).dumpTo(bytes);
        kit.server->sendRaw(bytes);
        // The pause lets the three records arrive before the link goes.
        if (end == "drop")
            QTimer::singleShot(50, kit.server.get(), [this] { kit.server->dropClients(); });
    });
    kit.server->setHandler("next", [&](const QByteArray &callId, const QByteArrayList &) {
        kit.server->reply("cmdata", callId, {"own"});
        kit.server->reply("ok", callId);
    });
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    int records = 0;
    QByteArrayList values;
    QVERIFY(!connection.execCommand("list", {}, values, [&](const QByteArrayList &r) {
        ++records;
        // Record "2" is the third, as the numbers start at 0.
        return !(end == "reject" && r.first() == "2");
    }));
    QCOMPARE(records, handled);
    QCOMPARE(values, ret);
    // No link is left for another call in this row.
    if (end == "drop") {
        QVERIFY(!connection.isConnected());
        return;
    }
    QList<QByteArrayList> next;
    QVERIFY(connection.execCommand("next", {}, [&](const QByteArrayList &r) {
        next.append(r);
        return true;
    }));
    // Only the new call's own record arrives, and the unchanged count below shows that the old
    // handler was not called again.
    QCOMPARE(next, QList<QByteArrayList>{{"own"}});
    QCOMPARE(records, handled);
}

// Records keep coming but the final reply does not. The time-out has to run from the start of the
// call; if each record restarted it, the call would not end.
void TestIotServerConnection::endlessListingTimesOut()
{
    kit.server->setHandler("list", [&](const QByteArray &callId, const QByteArrayList &) {
        kit.server->streamEndlessly(callId, 5);
    });
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    // Keeps the link alive through the whole time-out, so the call ends for that reason and not
    // because the syncs stopped.
    kit.server->setSyncPeriod(IotTiming::syncPeriod() / 2);
    int records = 0;
    QByteArrayList ret;
    QElapsedTimer clock;
    clock.start();
    // The handler accepts every record: the count is above zero from the first one on.
    QVERIFY(!connection.execCommand("list", {}, ret, [&](const QByteArrayList &) { return ++records > 0; }));
    QVERIFY(clock.elapsed() >= IotTiming::queryTimeout() - 50);
    QCOMPARE(ret.last(), QByteArray("timeout"));
    QVERIFY(records > 1);
    // Records of the finished call go nowhere, and the next call still works.
    QVERIFY(connection.execCommand("identify", {}));
}

void TestIotServerConnection::linkDroppedMidCall()
{
    kit.server->setHandler("slow", [&](const QByteArray &callId, const QByteArrayList &) {
        kit.server->reply("cmdata", callId, {"r1"});
        QTimer::singleShot(50, kit.server.get(), [this] { kit.server->dropClients(); });
    });
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QByteArrayList ret;
    int records = 0;
    QVERIFY(!connection.execCommand("slow", {}, ret, [&](const QByteArrayList &) { return ++records > 0; }));
    // A link lost during a call reads "server disconnected", while a call made without a ready
    // link gets plain "disconnected". The record that came before the loss is still handed over.
    QCOMPARE(ret, QByteArrayList{"server disconnected"});
    QCOMPARE(records, 1);
    QVERIFY(!connection.isConnected());
}

void TestIotServerConnection::lateAndDoubledRepliesAreIgnored()
{
    QByteArray firstId;
    kit.server->setHandler("double", [&](const QByteArray &callId, const QByteArrayList &) {
        // The second reply comes when the call is already settled and must not be taken for the
        // answer to the next one.
        kit.server->reply("ok", callId, {"first"});
        kit.server->reply("err", callId, {"second"});
    });
    kit.server->setHandler("late", [&](const QByteArray &callId, const QByteArrayList &) {
        firstId = callId;   // answered only after the call timed out
        kit.server->replyLater(IotTiming::queryTimeout() + 200, "ok", callId, {"late"});
    });
    kit.server->setHandler("next", [&](const QByteArray &callId, const QByteArrayList &) {
        // The late reply goes out about 200 ms after the time-out and this one about 300 ms after
        // it, so the late one arrives while "next" is waiting.
        kit.server->replyLater(300, "ok", callId, {"next"});
    });
    // Syncs at twice the base rate hold the link through the time-out, since all three calls share
    // it.
    kit.server->setSyncPeriod(IotTiming::syncPeriod() / 2);
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QByteArrayList ret;
    QVERIFY(connection.execCommand("double", {}, ret));
    QCOMPARE(ret, QByteArrayList{"first"});
    QVERIFY(!connection.execCommand("late", {}, ret));
    QCOMPARE(ret, QByteArrayList{"timeout"});
    QVERIFY(connection.execCommand("next", {}, ret));
    QCOMPARE(ret, QByteArrayList{"next"});
}

// Call ids come from one counter for all connections, not one for each: three calls that alternate
// between two connections get a, a + 1 and a + 2.
void TestIotServerConnection::callIdsNeverRepeat()
{
    IotServerConnection first;
    IotServerConnection second;
    QVERIFY(IotServerTestKit::linkAndLogIn(first, *kit.server));
    QVERIFY(IotServerTestKit::linkAndLogIn(second, *kit.server));
    // Drops what the two logins sent, so the list read below holds just these three calls.
    kit.server->clearReceived();
    QVERIFY(first.execCommand("identify", {}));
    QVERIFY(second.execCommand("identify", {}));
    QVERIFY(first.execCommand("identify", {}));
    const QList<Message> sent = kit.server->receivedWithTitle("identify");
    QCOMPARE(sent.size(), 3);
    const qint64 a = sent[0].args[0].toLongLong();
    QVERIFY(a > 0);
    QCOMPARE(sent[1].args[0].toLongLong(), a + 1);
    QCOMPARE(sent[2].args[0].toLongLong(), a + 2);
}

// The connection is deleted from the event loop in which its own call is waiting. The call has to
// notice this and return without touching the object again.
void TestIotServerConnection::connectionDeletedDuringCall()
{
    auto *connection = new IotServerConnection;
    QVERIFY(IotServerTestKit::linkAndLogIn(*connection, *kit.server));
    kit.server->setHandler("slow", [&](const QByteArray &, const QByteArrayList &) {
        // The connection is captured by value, because the timer fires after the handler has
        // returned.
        QTimer::singleShot(20, [connection] { delete connection; });
    });
    QPointer<IotServerConnection> guard(connection);
    QByteArrayList ret;
    QVERIFY(!connection->execCommand("slow", {}, ret));
    // The guard turns null when the object is destroyed, which proves that the deletion happened
    // during the call. ret belongs to the test, so it can still be filled in.
    QVERIFY(!guard);
    QCOMPARE(ret.last(), QByteArray("server disconnected"));
}

void TestIotServerConnection::identifyServer()
{
    IotServerConnection connection;
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QUuid id;
    QByteArray name;
    QVERIFY(connection.identifyServer(id, name));
    QCOMPARE(id, QUuid(kit.server->serverId));
    QCOMPARE(name, kit.server->serverName);
    // The server still answers with success, but an id that cannot be read makes the call fail.
    kit.server->serverId = "nonsense";
    QVERIFY(!connection.identifyServer(id, name));
    QVERIFY(connection.subscribeStorage(devA, "temp"));
    QCOMPARE(kit.server->lastReceived("subscribe").args.mid(1), (QByteArrayList{devA, "temp"}));
}

// A message for a virtual device is wrapped in "vdev": the device id first, then the inner title
// and its arguments. "a|b" contains the separator and must arrive as one value.
void TestIotServerConnection::vdevMessages()
{
    IotServerConnection connection;
    QVERIFY(!connection.sendVDevMsg(QUuid(devA), Message("syncr")));
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    QVERIFY(connection.sendVDevMsg(QUuid(devA), Message("ok", {"5", "a|b"})));
    // Sending does not wait for an answer, so the message is looked for until it arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!kit.server->receivedWithTitle("vdev").isEmpty(), 30000);
    QCOMPARE(kit.server->lastReceived("vdev").args, (QByteArrayList{devA, "ok", "5", "a|b"}));
}

void TestIotServerConnection::localLink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The local link is accepted only in a folder closed to other users; the mode is set
    // explicitly so that it does not depend on how the temporary folder was made.
    QVERIFY(chmod(QFile::encodeName(dir.path()).constData(), 0700) == 0);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The client looks for the local socket in the folder this variable names, so pointing it here
    // keeps the test away from a server running on the machine.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    QLocalServer local;
    QVERIFY(local.listen(dir.filePath("marrowgated")));
    IotServerConnection connection;
    QSignalSpy connected(&connection, &IotServerConnection::connected);
    QVERIFY(connection.startConnectLocal());
    // A local link under way blocks a network start just as another network link would.
    QVERIFY(!connection.startConnectNet("127.0.0.1", kit.server->port()));
    QVERIFY(connected.wait(30000));
    QVERIFY(connection.isConnected());
    // A local link needs no login: connected comes straight away with user id 0, and authenticate
    // is refused on it.
    QCOMPARE(connection.userId(), 0);
    QVERIFY(!connection.authenticate("alice", "secret"));
    // The event loop has already run while waiting for connected, so the server may have accepted
    // the client by now; waiting for a new one would then run into the time-out.
    QVERIFY(local.hasPendingConnections() || local.waitForNewConnection(30000));
    QLocalSocket *peer = local.nextPendingConnection();
    QVERIFY(peer);
    // Two messages in one write: a notification, and a sync that has to be answered over the local
    // socket too.
    peer->write(Message("device_lost", {devA}).dump() + "sync\n");
    // Created after the write without missing the signal, as the client reads only when the event
    // loop runs.
    QSignalSpy lost(&connection, &IotServerConnection::deviceLost);
    QVERIFY(lost.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() > 0 || peer->waitForReadyRead(100), 30000);
    QCOMPARE(peer->readAll(), QByteArray("syncr\n"));
    QSignalSpy disconnected(&connection, &IotServerConnection::disconnected);
    peer->disconnectFromServer();
    QVERIFY(disconnected.wait(30000));
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

void TestIotServerConnection::localLinkNeedsPrivateFolder()
{
    QTemporaryDir dir;
    // Other users may enter and read this folder, so the client must refuse it although a server
    // is listening there.
    QVERIFY(chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    QLocalServer local;
    QVERIFY(local.listen(dir.filePath("marrowgated")));
    IotServerConnection connection;
    QSignalSpy error(&connection, &IotServerConnection::connectionError);
    // The start returns false at once, and the error signal still follows from the event loop.
    QVERIFY(!connection.startConnectLocal());
    QVERIFY(error.wait(30000));
    // No server in a private folder: connectionError, and the connection can try again.
    QVERIFY(chmod(QFile::encodeName(dir.path()).constData(), 0700) == 0);
    local.close();
    // Now the folder is acceptable, so the start returns true, and the missing server is reported
    // by the signal alone.
    QVERIFY(connection.startConnectLocal());
    QVERIFY(error.wait(30000));
    QVERIFY(startWhenIdle([&] { return connection.startConnectLocal(); }));
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

QTEST_GUILESS_MAIN(TestIotServerConnection)
#include "tst_iotserverconnection.moc"
