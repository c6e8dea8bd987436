/*
 * Feeds the client side of the framed Octave protocol with hand-built bytes and compares what
 * comes out. A frame is two little-endian 32-bit lengths, then the header text, then the body; the
 * helpers build it without the writer under test. The parser and writer tests need no socket.
 * Where frames travel over loopback, a scripted server in the test's own thread plays the other
 * end, and the order matters: connect, accept, wait until connected, then write. Results are
 * awaited with macros that keep the event loop running meanwhile.
 */
#include "octaveiodevicereader.h"
#include "octaveiodevicewriter.h"
#include "octaveserverconnection.h"
#include "octavestreamparser.h"
#include "octavestreamwriter.h"

#include "testhome.h"

#include <QApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

namespace {

// The header length sits at offset 0 and the body length at offset 4. Both are signed, so bad
// lengths can be sent too: lengths(4, -5) gives 04 00 00 00 FB FF FF FF.
QByteArray lengths(qint32 header, qint32 body)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(header, bytes.data());
    qToLittleEndian<qint32>(body, bytes.data() + 4);
    return bytes;
}

// The lengths count bytes and leave out their own eight: frame("x?", "b") holds 2, 1 and then x?b,
// 11 bytes in all.
QByteArray frame(const QByteArray &header, const QByteArray &body)
{
    return lengths(header.size(), body.size()) + header + body;
}

OctaveAction action(const QByteArray &command, QMap<QByteArray, QByteArray> params = {},
                    const QByteArray &body = QByteArray())
{
    OctaveAction a;
    a.command = command;
    a.params = params;
    a.body = body;
    return a;
}

// An empty action is the parser's sign that no whole frame is waiting, so it ends the loop. An
// expected list must therefore hold no empty action.
QList<OctaveAction> drain(OctaveStreamParser &parser)
{
    QList<OctaveAction> actions;
    for (OctaveAction a = parser.takeAction(); !a.isEmpty(); a = parser.takeAction())
        actions.append(a);
    return actions;
}

// A server in the test's thread that hands over its one client.
struct ScriptedServer
{
    // No port is given to listen(), so the system picks a free one and the tests ask serverPort()
    // for it.
    QTcpServer server;
    // The socket is a child of the server, which deletes it; the QPointer only watches. A second
    // accept() points it at the new socket and leaves the old one to the server.
    QPointer<QTcpSocket> client;
    ScriptedServer() { server.listen(QHostAddress::LocalHost); }
    bool accept()
    {
        // waitForNewConnection() reports only a connection that arrives during the call. One that
        // the event loop has already queued is found by hasPendingConnections() after the wait
        // runs out.
        if (!server.waitForNewConnection(5000) && !server.hasPendingConnections())
            return false;
        client = server.nextPendingConnection();
        return client;
    }
    // Returns what came within five seconds, which can be fewer bytes than asked for, or more,
    // because readAll() takes whatever is there. Comparing the result with a whole frame catches
    // both.
    QByteArray read(int size)
    {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (bytes.size() < size && timer.elapsed() < 5000) {
            if (client->bytesAvailable() == 0)
                client->waitForReadyRead(100);
            bytes += client->readAll();
        }
        return bytes;
    }
};

} // namespace

// Makes the list type known to QMetaType, so that addColumn() and QFETCH can carry it in a test
// row.
Q_DECLARE_METATYPE(QList<OctaveAction>)

// The Octave frames cut from bytes however they arrive, packed as the server reads them, and
// the connection's threads against a scripted server on loopback.
class TestOctaveConnection : public QObject
{
    Q_OBJECT
private slots:
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<OctaveAction>>("actions");
        const QByteArray two = frame("raw_out?", "a\n") + frame("exec_done?cmd_id=7", "");
        const QList<OctaveAction> twoActions{action("raw_out", {}, "a\n"), action("exec_done", {{"cmd_id", "7"}})};
        QTest::newRow("two in one segment") << two << twoActions;
        // Four zero bytes are one header length of 0. It is skipped alone, with no body length
        // after it, so the next four bytes are again read as a header length.
        QTest::newRow("zero header skipped") << QByteArray(4, '\0') + frame("x?", "b") << QList<OctaveAction>{action("x", {}, "b")};
        QTest::newRow("no question mark") << frame("raw_err", "e") << QList<OctaveAction>{action("raw_err", {}, "e")};
        QTest::newRow("empty values") << frame("c?k1=&k2", "") << QList<OctaveAction>{action("c", {{"k1", ""}, {"k2", ""}})};
        QTest::newRow("key missing") << frame("c?=v&k=1", "") << QList<OctaveAction>{action("c", {{"k", "1"}})};
        // The header is split at & and = before decoding, so a%26b=c%3Dd stays one pair with the
        // key a&b. A plus sign is not turned into a space.
        QTest::newRow("decoded") << frame("c?a%26b=c%3Dd&p=1+2", "")
                                 << QList<OctaveAction>{action("c", {{"a&b", "c=d"}, {"p", "1+2"}})};
        QTest::newRow("repeated key") << frame("c?k=1&k=2", "") << QList<OctaveAction>{action("c", {{"k", "2"}})};
        QTest::newRow("cut short") << frame("raw_out?", "abc").chopped(1) << QList<OctaveAction>{};
    }
    // One signal is expected for each action, also when bytes come singly. The split loop includes
    // both ends, where one part is empty: the 44 bytes of the first row are cut in 45 ways.
    void parsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<OctaveAction>, actions);
        // Byte by byte, whole, and split at every place: the same actions in the same order.
        OctaveStreamParser single;
        QSignalSpy signalled(&single, &OctaveStreamParser::newPendingAction);
        for (char byte : bytes)
            single.appendByte(byte);
        QCOMPARE(signalled.size(), actions.size());
        QCOMPARE(drain(single), actions);
        for (int cut = 0; cut <= bytes.size(); ++cut) {
            OctaveStreamParser parser;
            parser.appendBytes(bytes.left(cut));
            parser.appendBytes(bytes.mid(cut));
            QCOMPARE(drain(parser), actions);
        }
    }

    // With a body length of 0 no body byte follows that could finish the frame, so the last header
    // byte, here the question mark, has to do it.
    void emptyBodyCompletesWithItsHeader()
    {
        OctaveStreamParser parser;
        const QByteArray bytes = frame("list_oct_vars?", "");
        parser.appendBytes(bytes.chopped(1));
        QVERIFY(parser.takeAction().isEmpty());
        parser.appendByte(bytes.back());
        QCOMPARE(parser.takeAction().command, QByteArray("list_oct_vars"));
        QVERIFY(parser.takeAction().isEmpty());
    }

    void packing_data()
    {
        QTest::addColumn<OctaveAction>("input");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("encoded value") << action("get_oct_var", {{"name", "x y"}}) << QByteArray("get_oct_var?name=x%20y");
        QTest::newRow("no parameters") << action("list_oct_vars") << QByteArray("list_oct_vars?");
        // QMap iterates in key order, so cmd_id comes before z whatever the order in the call. An
        // empty value is written as the bare key, which the parser reads back as an empty value.
        QTest::newRow("empty value, sorted") << action("exec", {{"z", ""}, {"cmd_id", "3"}}) << QByteArray("exec?cmd_id=3&z");
        QTest::newRow("unreserved kept") << action("c", {{"k", "a-b.c_d~e/f&"}}) << QByteArray("c?k=a-b.c_d~e%2Ff%26");
    }
    // Checks the header alone, then the whole packet, then the way back through the parser. One
    // packAction() must give one signal and one packet, so the second takePacket() is empty.
    void packing()
    {
        QFETCH(OctaveAction, input);
        QFETCH(QByteArray, header);
        input.body = "body";
        QCOMPARE(octaveHeader(input), header);
        OctaveStreamWriter writer;
        QSignalSpy pending(&writer, &OctaveStreamWriter::newPendingMessage);
        writer.packAction(input);
        QCOMPARE(pending.size(), 1);
        const QByteArray packet = writer.takePacket();
        QCOMPARE(packet, frame(header, "body"));
        QVERIFY(writer.takePacket().isEmpty());
        OctaveStreamParser parser;
        parser.appendBytes(packet);
        QCOMPARE(parser.takeAction(), input);
    }

    void refusedLengths_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("negative header") << lengths(-1, 0);
        QTest::newRow("negative body") << lengths(4, -5) + "x?ab";
        QTest::newRow("header beyond 1 MiB") << lengths(OctaveStreamParser::maxHeaderBytes + 1, 0);
        QTest::newRow("2 GiB body") << lengths(2, 0x7fffffff) + "x?";
        // The cap is set to 1024 in the test, so 1025 is the smallest body length that must be
        // refused.
        QTest::newRow("body beyond the cap") << lengths(2, 1025) + "x?";
    }
    void refusedLengths()
    {
        QFETCH(QByteArray, bytes);
        OctaveStreamParser parser;
        parser.setMaxBodyBytes(1024);
        QSignalSpy errors(&parser, &OctaveStreamParser::protocolError);
        // The filler gives the parser bytes to consume if it went on after the bad lengths, and
        // the valid frame behind it would show up as an action. Still only one error may be
        // signalled.
        parser.appendBytes(bytes + QByteArray(4096, 'z') + frame("raw_out?", "late"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(parser.isBroken());
        // Nothing after the refused frame is read until the next connection resets.
        QVERIFY(parser.takeAction().isEmpty());
        parser.reset();
        parser.appendBytes(frame("raw_out?", "fresh"));
        QCOMPARE(parser.takeAction().body, QByteArray("fresh"));
    }

    void connectionCarriesActionsBothWays()
    {
        ScriptedServer server;
        OctaveServerConnection connection(QHostAddress::LocalHost, server.server.serverPort());
        QSignalSpy connected(&connection, &OctaveServerConnection::connected);
        connection.connectToServer();
        // The state is the new one as soon as the call returns.
        QVERIFY(connection.isConnecting() || connection.isConnected());
        QVERIFY(server.accept());
        // wait() sees only signals emitted after it starts. If connected() was already recorded by
        // then, it returns false and the count decides.
        QVERIFY(connected.wait(5000) || connected.size() == 1);
        QVERIFY(connection.isConnected());

        connection.writer()->send(action("get_oct_var", {{"name", "x y"}}));
        // The header get_oct_var?name=x%20y is 22 bytes long and the body is empty, so 8 + 22
        // bytes make the whole frame.
        QCOMPARE(server.read(8 + 22), frame("get_oct_var?name=x%20y", ""));

        QList<OctaveAction> taken;
        OctaveIODeviceReader *reader = connection.reader();
        connect(reader, &OctaveIODeviceReader::newPendingAction, this,
                [&taken, reader] { taken.append(reader->takeAction()); });
        const QByteArray bytes = frame("exec_echo?", "x = 1\n") + frame("raw_out?", "x = 1\n")
                               + frame("exec_done?cmd_id=1", "");
        // Five bytes end inside the body length, after the four of the header length and one more.
        // The pause lets them be read on their own before the rest follows in single-byte writes.
        server.client->write(bytes.left(5));
        server.client->flush();
        QTest::qWait(20);
        for (int i = 5; i < bytes.size(); ++i) {
            server.client->write(bytes.mid(i, 1));
            server.client->flush();
        }
        QTRY_COMPARE_WITH_TIMEOUT(taken.size(), 3, 5000);
        QCOMPARE(taken.at(2).params.value("cmd_id"), QByteArray("1"));
        QCOMPARE(taken.at(1).body, QByteArray("x = 1\n"));
    }

    // Actions are announced per chunk, yet each is announced once, on the connection's thread,
    // and taken in order.
    void burstIsAnnouncedOncePerAction()
    {
        ScriptedServer server;
        OctaveServerConnection connection(QHostAddress::LocalHost, server.server.serverPort());
        connection.connectToServer();
        QVERIFY(server.accept());
        QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 5000);
        OctaveIODeviceReader *reader = connection.reader();
        QList<QByteArray> bodies;
        bool elsewhere = false;
        // Exactly one action is taken per signal. A signal too many would append an empty body,
        // and one too few would leave an action behind; the checks at the end look for both. The
        // flag stays true once a single call came on another thread.
        connect(reader, &OctaveIODeviceReader::newPendingAction, this, [&] {
            elsewhere = elsewhere || QThread::currentThread() != connection.thread();
            bodies.append(reader->takeAction().body);
        });
        QByteArray bytes;
        for (int i = 0; i < 3000; ++i)
            bytes += frame("raw_out?", QByteArray::number(i));
        // The cut falls inside a frame. Numbers 0 to 99 take 1790 bytes and 100 to 654 take 19
        // each, together 12335, so the first write ends ten bytes into the frame of 655.
        server.client->write(bytes.left(12345));
        server.client->flush();
        server.client->write(bytes.mid(12345));
        server.client->flush();
        QTRY_COMPARE_WITH_TIMEOUT(bodies.size(), 3000, 10000);
        QVERIFY(!elsewhere);
        for (int i = 0; i < 3000; ++i)
            QCOMPARE(bodies.at(i), QByteArray::number(i));
        // Time for surplus signals to arrive; the wait above ends as soon as 3000 is reached and
        // would miss them.
        QTest::qWait(50);
        QCOMPARE(bodies.size(), 3000);
        QVERIFY(reader->takeAction().isEmpty());
    }

    void protocolErrorDropsTheConnection()
    {
        ScriptedServer server;
        OctaveServerConnection connection(QHostAddress::LocalHost, server.server.serverPort());
        QSignalSpy errors(&connection, &OctaveServerConnection::error);
        connection.connectToServer();
        QVERIFY(server.accept());
        QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 5000);
        server.client->write(lengths(-8, 0));
        server.client->flush();
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
        QVERIFY(connection.errorString().contains(QLatin1String("protocol error")));
        QTRY_VERIFY_WITH_TIMEOUT(!connection.isConnected(), 5000);
        // The server's socket may not have noticed the close yet. waitForDisconnected() is called
        // only while it still counts as connected, and gives it 100 ms per try.
        QTRY_VERIFY_WITH_TIMEOUT(server.client->state() != QAbstractSocket::ConnectedState
                                     || server.client->waitForDisconnected(100), 5000);
    }

    void reconnectDropsWhatWasNotTaken()
    {
        ScriptedServer server;
        OctaveServerConnection connection(QHostAddress::LocalHost, server.server.serverPort());
        // The spy counts announcements but takes nothing, so both old actions are still queued in
        // the reader when the connection ends.
        QSignalSpy pending(connection.reader(), &OctaveIODeviceReader::newPendingAction);
        // Sent before any connection: never written later by surprise.
        connection.writer()->send(action("exec", {}, "early\n"));
        connection.connectToServer();
        QVERIFY(server.accept());
        QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 5000);
        server.client->write(frame("raw_out?", "old") + frame("raw_out?", "old too"));
        server.client->flush();
        QTRY_COMPARE_WITH_TIMEOUT(pending.size(), 2, 5000);
        // A readyRead within 200 ms would mean that the early exec had been written after all.
        QVERIFY(!server.client->waitForReadyRead(200));

        QSignalSpy disconnected(&connection, &OctaveServerConnection::disconnected);
        server.client->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, 5000);
        connection.connectToServer();
        QVERIFY(server.accept());
        QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 5000);
        server.client->write(frame("raw_out?", "new"));
        server.client->flush();
        // The count runs on over both connections: two old announcements and one new. The first
        // action taken must then be the new one, not "old".
        QTRY_COMPARE_WITH_TIMEOUT(pending.size(), 3, 5000);
        QCOMPARE(connection.reader()->takeAction().body, QByteArray("new"));
        QVERIFY(connection.reader()->takeAction().isEmpty());
    }

    // A frame cut by the server's close is not completed by the next connection's bytes.
    void closeInTheMiddleOfAFrame()
    {
        ScriptedServer server;
        OctaveServerConnection connection(QHostAddress::LocalHost, server.server.serverPort());
        QSignalSpy pending(connection.reader(), &OctaveIODeviceReader::newPendingAction);
        QSignalSpy disconnected(&connection, &OctaveServerConnection::disconnected);
        connection.connectToServer();
        QVERIFY(server.accept());
        QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 5000);
        const QByteArray cut = frame("raw_out?", "0123456789");
        // Leaves the body at 012345, four bytes short. If the parser kept that state, the four
        // bytes of the next header length would complete it.
        server.client->write(cut.left(cut.size() - 4));
        server.client->flush();
        QTest::qWait(50);
        server.client->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, 5000);
        connection.connectToServer();
        QVERIFY(server.accept());
        QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 5000);
        server.client->write(frame("raw_out?", "next"));
        server.client->flush();
        QTRY_COMPARE_WITH_TIMEOUT(pending.size(), 1, 5000);
        QCOMPARE(connection.reader()->takeAction().body, QByteArray("next"));
        QTest::qWait(50);
        QCOMPARE(pending.size(), 1);
    }

    void refusedConnectionIsReported()
    {
        quint16 port = 0;
        {
            // Listening and closing again at the end of the block yields a port that was free a
            // moment ago, so connecting to it is refused.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            port = closed.serverPort();
        }
        OctaveServerConnection connection(QHostAddress::LocalHost, port);
        QSignalSpy errors(&connection, &OctaveServerConnection::error);
        connection.connectToServer();
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
        QCOMPARE(errors.first().first().value<QAbstractSocket::SocketError>(),
                 QAbstractSocket::ConnectionRefusedError);
        QVERIFY(!connection.errorString().isEmpty());
        QVERIFY(!connection.isConnected());
    }

    // Passes if nothing crashes or hangs. Even rounds delete the connection straight after the
    // send, odd ones wait a millisecond first, so the destructor meets the threads at different
    // stages of connecting.
    void threadsSurviveQuickLives()
    {
        ScriptedServer server;
        for (int i = 0; i < 40; ++i) {
            auto *connection = new OctaveServerConnection(QHostAddress::LocalHost, server.server.serverPort());
            connection->connectToServer();
            connection->writer()->send(action("exec", {{"cmd_id", QByteArray::number(i)}}, "disp(1)\n"));
            if (i % 2)
                QTest::qWait(1);
            delete connection;
            // Deletes what the event loop has queued. QTcpServer holds 30 pending connections by
            // default and accepts no more beyond that, while the loop opens up to 40.
            while (server.server.hasPendingConnections())
                delete server.server.nextPendingConnection();
        }
    }
};

LUMENHALL_TEST_MAIN(TestOctaveConnection)
#include "tst_octaveconnection.moc"
