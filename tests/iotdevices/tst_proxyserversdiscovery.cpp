/*
 * Checks the discovery listener over real loopback UDP: the tests send datagrams to its port and
 * look at what detectedServers() then holds. init() starts from a fresh singleton on a port the
 * system picks, and two sender sockets with different source addresses show which sender an entry
 * was credited to. UDP gives no reply, so a test waits until an expected entry turns up; where
 * nothing should turn up, a later good announcement serves as the end mark. The singleton and the
 * port setting are process-wide, so cleanup() resets both.
 */
#include "proxyserversdiscovery.h"

#include "message.h"

#include <QUdpSocket>
#include <QtTest>

namespace {

const QByteArray idA = "{aaaaaaaa-0000-0000-0000-000000000001}";
const QByteArray idB = "{bbbbbbbb-0000-0000-0000-000000000002}";
const QByteArray marker = "{cccccccc-0000-0000-0000-00000000000c}";

QByteArray announcement(const QByteArray &id, const QByteArray &name)
{
    return Message("server_ready", {id, name}).dump();
}

QByteArray floodId(int i)
{
    // The running number goes into the first field, so different i give different ids: floodId(0)
    // is {00000001-0007-0007-0707-070707070707}.
    return QUuid(uint(i + 1), 7, 7, 7, 7, 7, 7, 7, 7, 7, 7).toByteArray();
}

} // namespace

class TestProxyServersDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The port must be set before startDiscovery() binds. Zero leaves the choice to the
        // system, so a listener already running on this machine does not clash; boundPort() then
        // tells where to send.
        IotRemotePorts::setDiscoveryPort(0);
        ProxyServersDiscovery::resetForTest();
        startDiscovery();
        port = ProxyServersDiscovery::instance()->boundPort();
        QVERIFY(port != 0);
        QVERIFY(senderA.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        QVERIFY(senderB.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    }
    void cleanup()
    {
        // The sockets are members shared by the tests, and a bound socket cannot be bound again,
        // so they are closed for the next init().
        senderA.close();
        senderB.close();
        ProxyServersDiscovery::resetForTest();
        IotRemotePorts::setDiscoveryPort(IotRemotePorts::defaultDiscoveryPort);
    }

    void defaultPorts();
    void ignoredAnnouncements_data();
    void ignoredAnnouncements();
    void datagramsStandAlone();
    void severalLinesInOneDatagram();
    void laterSenderWins();
    void bigDatagram();
    void floodKeepsTheNewest();
    void startsOnce();

private:
    void send(QUdpSocket &from, const QByteArray &data)
    {
        QCOMPARE(from.writeDatagram(data, QHostAddress(QStringLiteral("127.0.0.1")), port), qint64(data.size()));
    }
    // Sends a good announcement of marker after everything else and waits for it: what came
    // before has been read by then.
    void markerArrives()
    {
        send(senderA, announcement(marker, "marker"));
        QTRY_VERIFY_WITH_TIMEOUT(detectedServers().contains(QUuid(marker)), 20000);
    }

    quint16 port = 0;
    QUdpSocket senderA;
    QUdpSocket senderB;
};

void TestProxyServersDiscovery::defaultPorts()
{
    QCOMPARE(IotRemotePorts::defaultDiscoveryPort, quint16(4081));
    QCOMPARE(IotRemotePorts::defaultServerPort, quint16(4083));
    QCOMPARE(IotRemotePorts::serverPort(), quint16(4083));
}

void TestProxyServersDiscovery::ignoredAnnouncements_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::newRow("three arguments") << Message("server_ready", {idA, "x", "y"}).dump();
    QTest::newRow("one argument") << Message("server_ready", {idA}).dump();
    QTest::newRow("not a uuid") << announcement("server-1", "x");
    QTest::newRow("null id") << announcement("{00000000-0000-0000-0000-000000000000}", "x");
    QTest::newRow("empty name") << announcement(idA, "");
    QTest::newRow("other title") << Message("server_gone", {idA, "x"}).dump();
    QTest::newRow("raw NUL") << QByteArray("server_ready|" + idA + "|na\0me\n", 13 + 38 + 7);
    // The line is complete but for its newline; the end of the datagram does not stand in for it.
    QTest::newRow("no newline") << QByteArray("server_ready|" + idA + "|x");
    QTest::newRow("empty") << QByteArray();
}

void TestProxyServersDiscovery::ignoredAnnouncements()
{
    QFETCH(QByteArray, datagram);
    send(senderB, datagram);
    markerArrives();
    QCOMPARE(detectedServers().size(), 1);
}

void TestProxyServersDiscovery::datagramsStandAlone()
{
    // A datagram whose line has no end must not take the next sender's announcement with it.
    send(senderB, QByteArray("server_ready|" + idA + "|half"));
    send(senderA, announcement(idB, "whole"));
    QTRY_VERIFY_WITH_TIMEOUT(detectedServers().contains(QUuid(idB)), 20000);
    const auto servers = detectedServers();
    QCOMPARE(servers.value(QUuid(idB)), qMakePair(QStringLiteral("127.0.0.1"), QStringLiteral("whole")));
    QVERIFY(!servers.contains(QUuid(idA)));
}

void TestProxyServersDiscovery::severalLinesInOneDatagram()
{
    // The bad line in the middle must be skipped without losing the good one behind it.
    send(senderB, announcement(idA, "first") + "garbage|x\n" + announcement(idB, "second"));
    markerArrives();
    const auto servers = detectedServers();
    QCOMPARE(servers.value(QUuid(idA)), qMakePair(QStringLiteral("127.0.0.2"), QStringLiteral("first")));
    QCOMPARE(servers.value(QUuid(idB)), qMakePair(QStringLiteral("127.0.0.2"), QStringLiteral("second")));
}

void TestProxyServersDiscovery::laterSenderWins()
{
    send(senderB, announcement(idA, "old name"));
    QTRY_VERIFY_WITH_TIMEOUT(detectedServers().contains(QUuid(idA)), 20000);
    // Braceless ids name the same server; names are UTF-8 and kept as they came.
    send(senderA, announcement(QUuid(idA).toByteArray(QUuid::WithoutBraces), "<b>caf\xc3\xa9</b>"));
    // The id is already listed, so contains() cannot show that the second datagram was read; the
    // changed address can.
    QTRY_COMPARE_WITH_TIMEOUT(detectedServers().value(QUuid(idA)).first, QStringLiteral("127.0.0.1"), 20000);
    QCOMPARE(detectedServers().size(), 1);
    QCOMPARE(detectedServers().value(QUuid(idA)).second, QString::fromUtf8("<b>caf\xc3\xa9</b>"));
}

void TestProxyServersDiscovery::bigDatagram()
{
    // With "server_ready|" (13 bytes), the id (38), a separator and a newline the line comes to
    // 65053 bytes, just under the 65507 that a UDP datagram can carry over IPv4.
    const QByteArray name(65000, 'n');
    send(senderB, announcement(idA, name));
    QTRY_VERIFY_WITH_TIMEOUT(detectedServers().contains(QUuid(idA)), 20000);
    QCOMPARE(detectedServers().value(QUuid(idA)).second.size(), name.size());
}

void TestProxyServersDiscovery::floodKeepsTheNewest()
{
    // The loop sends whole hundreds, so maxServers must be a multiple of 100; otherwise the last
    // id waited for below would not be sent.
    const int total = ProxyServersDiscovery::maxServers + 200;
    for (int d = 0; d < total / 100; ++d) {
        QByteArray datagram;
        for (int i = d * 100; i < (d + 1) * 100; ++i)
            datagram += announcement(floodId(i), "s" + QByteArray::number(i));
        send(senderB, datagram);
    }
    QTRY_VERIFY_WITH_TIMEOUT(detectedServers().contains(QUuid(floodId(total - 1))), 20000);
    const auto servers = detectedServers();
    QCOMPARE(servers.size(), ProxyServersDiscovery::maxServers);
    // 200 more than fit were sent, so 0 to 199 are pushed out and 200 is the oldest one kept.
    QVERIFY(!servers.contains(QUuid(floodId(199))));
    QVERIFY(servers.contains(QUuid(floodId(200))));
    // Hearing of a kept server again makes it new.
    send(senderB, announcement(floodId(200), "again"));
    QTRY_COMPARE_WITH_TIMEOUT(detectedServers().value(QUuid(floodId(200))).second, QStringLiteral("again"), 20000);
    // The list is full, so the marker pushes out one entry. Server 200 was just renewed, which
    // leaves 201 as the oldest.
    markerArrives();
    QVERIFY(detectedServers().contains(QUuid(floodId(200))));
    QVERIFY(!detectedServers().contains(QUuid(floodId(201))));
}

void TestProxyServersDiscovery::startsOnce()
{
    send(senderB, announcement(idA, "a"));
    QTRY_VERIFY_WITH_TIMEOUT(detectedServers().contains(QUuid(idA)), 20000);
    startDiscovery();
    // A second bind to port 0 would most likely get another port, and a fresh instance would have
    // lost idA.
    QCOMPARE(ProxyServersDiscovery::instance()->boundPort(), port);
    QCOMPARE(detectedServers().size(), 1);
}

QTEST_GUILESS_MAIN(TestProxyServersDiscovery)
#include "tst_proxyserversdiscovery.moc"
