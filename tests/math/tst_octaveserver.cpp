/*
 * Runs the server as a separate process and talks to it through raw sockets, so that replies are
 * judged by the bytes on the wire. A small client cuts the incoming bytes into frames, and helpers
 * pick commands, bodies or the last frame of a kind out of the list. One server process, started
 * before the first test and stopped after the last, is shared, and with it one Octave whose
 * variables live on from test to test. Tests of ending and of failed starts use a process of their
 * own. The uid lookup is also tested directly, on real sockets and on table text.
 */
#include "loopbackpeeruid.h"
#include "octaveserver.h"
#include "octaveserverprocess.h"
#include "scriptedoctaveserver.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

using Frame = ScriptedOctaveServer::Frame;
using Params = QMap<QByteArray, QByteArray>;

// Requests and replies have the same frame layout, so the scripted server's reply builder serves
// for requests too.
QByteArray request(const QByteArray &command, const Params &params = {}, const QByteArray &body = {})
{
    return ScriptedOctaveServer::reply(command, params, body);
}

// A client of the server process, read with a frame reader of the test's own, so that the
// server's writer is checked rather than shared.
class Client
{
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return m_socket.waitForConnected(30000);
    }
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Waiting after each byte hands it to the system before the next is written; otherwise the
    // socket's own buffer would gather them into one write.
    void sendByteByByte(const QByteArray &bytes)
    {
        for (char byte : bytes) {
            m_socket.write(&byte, 1);
            m_socket.waitForBytesWritten(5000);
        }
    }
    // The frames that arrive until one with that command is among them (or the server closes,
    // or a minute passes).
    QList<Frame> until(const QByteArray &command, int msecs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < msecs) {
            // Comes before the state check, so that frames received just before the server closed
            // are still cut and returned.
            takeFrames();
            for (const Frame &frame : qAsConst(m_frames)) {
                if (frame.command == command)
                    return std::exchange(m_frames, {});
            }
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                break;
            m_socket.waitForReadyRead(200);
        }
        return std::exchange(m_frames, {});
    }
    // Whatever arrives while waiting is read and thrown away, so this suits only a client that
    // expects no further replies. The result is the state at the end, not whether the time ran
    // out.
    bool waitClosed(int msecs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < msecs) {
            m_socket.waitForReadyRead(200);
            m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }
    // abort() closes at once and drops what is still in the socket's write buffer, without the
    // orderly wait of disconnectFromHost().
    void close() { m_socket.abort(); }

private:
    // Cuts whole frames from the front of m_input and leaves the rest. For exec_done?cmd_id=7 with
    // no body the lengths are 18 and 0, so 26 bytes are removed and one frame is appended.
    void takeFrames()
    {
        m_input += m_socket.readAll();
        while (m_input.size() >= 8) {
            const qint32 header = qFromLittleEndian<qint32>(m_input.constData());
            const qint32 body = qFromLittleEndian<qint32>(m_input.constData() + 4);
            // Bytes stay where they are when the frame is incomplete, and more may complete it. A
            // negative length stops the reading here as well, so the awaited command does not come
            // and the test fails.
            if (header < 0 || body < 0 || m_input.size() < 8 + header + body)
                return;
            const QByteArray text = m_input.mid(8, header);
            Frame frame;
            const int question = text.indexOf('?');
            frame.command = question < 0 ? text : text.left(question);
            if (question >= 0) {
                // Splitting comes before percent-decoding, so an encoded & or = inside a value
                // does not cut it. Pieces without a key are passed over, and a key without = gets
                // an empty value.
                for (const QByteArray &piece : text.mid(question + 1).split('&')) {
                    const int equals = piece.indexOf('=');
                    if (piece.isEmpty() || equals == 0)
                        continue;
                    frame.params.insert(QByteArray::fromPercentEncoding(equals < 0 ? piece : piece.left(equals)),
                                        equals < 0 ? QByteArray()
                                                   : QByteArray::fromPercentEncoding(piece.mid(equals + 1)));
                }
            }
            frame.body = m_input.mid(8 + header, body);
            m_input.remove(0, 8 + header + body);
            m_frames.append(frame);
        }
    }

    QTcpSocket m_socket;
    QByteArray m_input;
    QList<Frame> m_frames;
};

QList<QByteArray> commands(const QList<Frame> &frames)
{
    QList<QByteArray> list;
    for (const Frame &frame : frames)
        list.append(frame.command);
    return list;
}

// Searches from the end. Without a match it returns a default frame, so the comparison that
// follows fails on an empty value instead of indexing into nothing.
Frame lastOf(const QList<Frame> &frames, const QByteArray &command)
{
    for (int i = frames.size() - 1; i >= 0; --i) {
        if (frames.at(i).command == command)
            return frames.at(i);
    }
    return Frame();
}

// Output of one command may be spread over several frames, so their bodies are joined in order of
// arrival before they are compared.
QByteArray bodies(const QList<Frame> &frames, const QByteArray &command)
{
    QByteArray text;
    for (const Frame &frame : frames) {
        if (frame.command == command)
            text += frame.body;
    }
    return text;
}

QByteArray lengths(qint32 header, qint32 body)
{
    return ScriptedOctaveServer::lengths(header, body);
}

// A file that exists only if text sent as a variable name was run as code. The process id in its
// name keeps test runs at the same time apart.
QString marker()
{
    return QDir::temp().filePath(QStringLiteral("lumenhall-octave-test-%1").arg(QCoreApplication::applicationPid()));
}

// /proc/net/tcp with the header line and the given socket lines.
QByteArray table(const QList<QByteArray> &lines)
{
    QByteArray text = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    for (const QByteArray &line : lines)
        text += line + '\n';
    return text;
}

} // namespace

// The Octave server that ships with the program, run as its own process before Debian's
// octave-cli: the replies of every command, one Octave shared by all connections, hostile
// frames, whom it serves, and that its Octave ends with it.
class TestOctaveServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A marker left by an earlier run with the same process id would make the later checks
        // fail without cause.
        QFile::remove(marker());
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    }
    void cleanupTestCase()
    {
        // The server is stopped first, so that the last look at the marker comes after it has
        // ended.
        m_server.stop();
        QVERIFY(!QFile::exists(marker()));
    }

    void execRepliesWithEchoOutputAndDone()
    {
        Client client;
        QVERIFY(client.connectTo(m_server.port()));
        client.send(request("exec", {{"cmd_id", "7"}}, "x = [1 2; 3 4]; x * 2\n"));
        const QList<Frame> frames = client.until("exec_done");
        // The order is part of what is checked: the echo of the code, its output, then the end.
        // The number given in the request comes back only with the last of them.
        QCOMPARE(commands(frames), (QList<QByteArray>{"exec_echo", "raw_out", "exec_done"}));
        QCOMPARE(frames.at(0).body, QByteArray("x = [1 2; 3 4]; x * 2\n"));
        QVERIFY2(frames.at(1).body.contains("   2   4\n   6   8"), frames.at(1).body.constData());
        QCOMPARE(frames.at(2).params, (Params{{"cmd_id", "7"}}));

        // A whole table sent as one variable carries no number, and none comes back.
        client.send(request("exec", {}, "y = 1;\n"));
        const QList<Frame> quiet = client.until("exec_done");
        // The semicolon suppresses Octave's output, and then no raw_out frame is sent at all, not
        // even an empty one.
        QCOMPARE(commands(quiet), (QList<QByteArray>{"exec_echo", "exec_done"}));
        QVERIFY(quiet.last().params.isEmpty());
    }

    void errorsAndAnEndedOctaveAreReported()
    {
        Client client;
        QVERIFY(client.connectTo(m_server.port()));
        // The bracket is never closed. The server has to report a parse error and still send
        // exec_done, rather than wait for the rest of the matrix.
        client.send(request("exec", {{"cmd_id", "1"}}, "y = [1 2\n"));
        QList<Frame> frames = client.until("exec_done");
        QVERIFY2(bodies(frames, "raw_err").contains("parse error"), bodies(frames, "raw_err").constData());
        client.send(request("exec", {{"cmd_id", "2"}}, "error('no %s here', 'luck')\n"));
        frames = client.until("exec_done");
        QVERIFY(bodies(frames, "raw_err").contains("no luck here"));

        // Code that ends Octave: told so, and the next command has a new one.
        const QList<qint64> before = OctaveServerProcess::childrenOf(m_server.pid());
        // The process id is noted before the exit, so that afterwards this very Octave can be
        // shown to be gone while the server again has just one child.
        QCOMPARE(before.size(), 1);
        client.send(request("exec", {{"cmd_id", "3"}}, "exit\n"));
        frames = client.until("exec_done");
        QVERIFY2(bodies(frames, "raw_err").contains("the next command starts a new Octave"),
                 bodies(frames, "raw_err").constData());
        QCOMPARE(lastOf(frames, "exec_done").params.value("cmd_id"), QByteArray("3"));
        client.send(request("exec", {{"cmd_id", "4"}}, "disp(6 * 7)\n"));
        frames = client.until("exec_done");
        // An exact comparison: the new Octave must not add a greeting or a prompt to the output.
        QCOMPARE(bodies(frames, "raw_out"), QByteArray("42\n"));
        QTRY_VERIFY_WITH_TIMEOUT(OctaveServerProcess::isGone(before.first()), 30000);
        QCOMPARE(OctaveServerProcess::childrenOf(m_server.pid()).size(), 1);
    }

    void variablesOutliveTheConnection()
    {
        {
            // The block ends the first client, and its destructor closes the socket, before the
            // second one connects.
            Client first;
            QVERIFY(first.connectTo(m_server.port()));
            first.send(request("exec", {{"cmd_id", "0"}}, "kept = [1 2 3; 4 5 6];\n"));
            QCOMPARE(commands(first.until("exec_done")).last(), QByteArray("exec_done"));
        }
        Client second;
        QVERIFY(second.connectTo(m_server.port()));
        second.send(request("list_oct_vars"));
        const QList<Frame> list = second.until("oct_vars_list");
        QVERIFY(lastOf(list, "oct_vars_list").body.split('|').contains("kept"));
        second.send(request("get_oct_var", {{"name", "kept"}}));
        const Frame value = lastOf(second.until("oct_var"), "oct_var");
        QCOMPARE(value.params.value("dimension"), QByteArray("2x3"));
        // The body opens with a newline, then has one line per row with blanks between the values,
        // and the dimension is written as rows x columns.
        QCOMPARE(value.body, QByteArray("\n1 2 3\n4 5 6\n"));
    }

    void twoClientsShareOneOctave()
    {
        Client a;
        Client b;
        QVERIFY(a.connectTo(m_server.port()));
        QVERIFY(b.connectTo(m_server.port()));
        a.send(request("exec", {{"cmd_id", "0"}}, "shared = 5;\n"));
        // Waiting for the end of the assignment fixes the order. Requests on two connections have
        // none between them, so the other client might otherwise ask before the variable exists.
        a.until("exec_done");
        b.send(request("get_oct_var", {{"name", "shared"}}));
        QCOMPARE(lastOf(b.until("oct_var"), "oct_var").body, QByteArray("\n5\n"));
    }

    void variableReplies_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("dimension");
        QTest::addColumn<QByteArray>("complex");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("matrix") << QByteArray("m = [1.5 -2; 0.25 1e3];") << QByteArray("m") << QByteArray("double")
                                << QByteArray("2x2") << QByteArray("0") << QByteArray("\n1.5 -2\n0.25 1000\n");
        // 0.1 has no exact binary form; its 17 significant digits are 0.10000000000000001, enough
        // to get the same double back.
        QTest::newRow("full precision") << QByteArray("p = 0.1;") << QByteArray("p") << QByteArray("double")
                                        << QByteArray("1x1") << QByteArray("0")
                                        << QByteArray("\n0.10000000000000001\n");
        // Once a matrix is complex, a real element is written with its zero imaginary part, so 3
        // becomes 3+0i.
        QTest::newRow("complex") << QByteArray("z = [1+2i 3; 4 5-1i];") << QByteArray("z") << QByteArray("double")
                                 << QByteArray("2x2") << QByteArray("1") << QByteArray("\n1+2i 3+0i\n4+0i 5-1i\n");
        QTest::newRow("text rows") << QByteArray("c = ['ab'; 'cd'];") << QByteArray("c") << QByteArray("char")
                                   << QByteArray("2x2") << QByteArray("0") << QByteArray("\nab\ncd\n");
        QTest::newRow("logical") << QByteArray("b = [true false];") << QByteArray("b") << QByteArray("logical")
                                 << QByteArray("1x2") << QByteArray("0") << QByteArray("\n1 0\n");
        QTest::newRow("integer") << QByteArray("k = int32([7; -8]);") << QByteArray("k") << QByteArray("int32")
                                 << QByteArray("2x1") << QByteArray("0") << QByteArray("\n7\n-8\n");
        QTest::newRow("sparse") << QByteArray("s = sparse([1 0; 0 2]);") << QByteArray("s") << QByteArray("double")
                                << QByteArray("2x2") << QByteArray("0") << QByteArray("\n1 0\n0 2\n");
        // An existing variable without values to show has a body of two newlines and keeps its
        // class. A name that is refused or unknown has no class, 0x0 and a body of no bytes at
        // all.
        QTest::newRow("empty") << QByteArray("e = [];") << QByteArray("e") << QByteArray("double")
                               << QByteArray("0x0") << QByteArray("0") << QByteArray("\n\n");
        QTest::newRow("cell: no table") << QByteArray("q = {1, 'a'};") << QByteArray("q") << QByteArray("cell")
                                        << QByteArray("1x2") << QByteArray("0") << QByteArray("\n\n");
        // Only the first two of the three dimensions are reported, 2x2 for a 2x2x2 array, and no
        // values are sent.
        QTest::newRow("three dimensions: no table") << QByteArray("t = zeros(2, 2, 2);") << QByteArray("t")
                                                    << QByteArray("double") << QByteArray("2x2")
                                                    << QByteArray("0") << QByteArray("\n\n");
        QTest::newRow("unknown") << QByteArray() << QByteArray("nothere") << QByteArray() << QByteArray("0x0")
                                 << QByteArray("0") << QByteArray();
        QTest::newRow("keyword") << QByteArray() << QByteArray("end") << QByteArray() << QByteArray("0x0")
                                 << QByteArray("0") << QByteArray();
        // If the name were pasted between single quotes in a call, its first characters would
        // close the string and the call, the middle would create the marker file, and the % would
        // turn the remainder into a comment.
        QTest::newRow("code for a name")
            << QByteArray() << ("a'); fclose(fopen('" + marker().toUtf8() + "', 'w')); %")
            << QByteArray() << QByteArray("0x0") << QByteArray("0") << QByteArray();
        QTest::newRow("empty name") << QByteArray() << QByteArray() << QByteArray() << QByteArray("0x0")
                                    << QByteArray("0") << QByteArray();
    }
    // Assigns the variable where the row has code, asks for it and compares the single reply with
    // the row. The one Octave is shared, so the row "unknown" holds only while no test assigns
    // nothere.
    void variableReplies()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, name);
        Client client;
        QVERIFY(client.connectTo(m_server.port()));
        if (!code.isEmpty()) {
            client.send(request("exec", {{"cmd_id", "0"}}, code + '\n'));
            const QList<Frame> frames = client.until("exec_done");
            // An error in the assignment would otherwise show up later as a puzzling reply for an
            // unknown variable.
            QVERIFY2(bodies(frames, "raw_err").isEmpty(), bodies(frames, "raw_err").constData());
        }
        client.send(request("get_oct_var", {{"name", name}}));
        const QList<Frame> frames = client.until("oct_var");
        QCOMPARE(commands(frames), QList<QByteArray>{"oct_var"});
        const Frame value = frames.first();
        // The name comes back unchanged also when it is refused, so a client can tell which
        // request was answered.
        QCOMPARE(value.params.value("name"), name);
        // QTEST compares with the named column of the current row, so that column needs no QFETCH.
        QTEST(value.params.value("class"), "className");
        QTEST(value.params.value("dimension"), "dimension");
        QTEST(value.params.value("isComplex"), "complex");
        QTEST(value.body, "body");
        QVERIFY(!QFile::exists(marker()));
    }

    void hostileFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("byteByByte");
        QTest::addColumn<bool>("dropped");
        // What the bytes bring before the reply to the exec that follows them.
        QTest::addColumn<QList<QByteArray>>("before");
        const QByteArray exec = request("exec", {{"cmd_id", "9"}}, "disp(1)\n");
        QTest::newRow("negative header length") << lengths(-1, 0) << false << true << QList<QByteArray>{};
        QTest::newRow("negative body length") << lengths(4, -5) + "x?ab" << false << true << QList<QByteArray>{};
        QTest::newRow("header beyond 1 MiB") << lengths(1024 * 1024 + 1, 0) << false << true << QList<QByteArray>{};
        QTest::newRow("2 GiB body") << lengths(2, 0x7fffffff) + "x?" << false << true << QList<QByteArray>{};
        // The negative header length is complete after four bytes; the body length behind it is a
        // valid 3, so only the first number can be the reason for the close.
        QTest::newRow("lengths cut, then a bad one byte by byte")
            << lengths(-7, 3) << true << true << QList<QByteArray>{};
        // Twelve zero bytes are three header lengths of 0, and the connection must stay in step
        // for the frame that follows.
        QTest::newRow("zero header lengths skipped") << QByteArray(12, '\0') << false << false << QList<QByteArray>{};
        QTest::newRow("unknown command") << request("rm_rf", {{"path", "/"}}) << false << false << QList<QByteArray>{};
        // The size 8 is passed because the text contains a zero byte, at which a plain C string
        // would end.
        QTest::newRow("binary command") << ScriptedOctaveServer::frame(QByteArray("\xff\0exec?x", 8))
                                        << false << false << QList<QByteArray>{};
        QTest::newRow("header without question mark") << ScriptedOctaveServer::frame("list_oct_vars")
                                                      << false << false << QList<QByteArray>{"oct_vars_list"};
        // The undecodable name still gets its one oct_var reply; bad percent codes do not cost the
        // connection.
        QTest::newRow("broken percent codes") << ScriptedOctaveServer::frame("get_oct_var?name=%zz%&%%=1&=v&&")
                                              << false << false << QList<QByteArray>{"oct_var"};
        // Among the empty pieces cmd_id=5 is still found. The code prints nothing, so only the
        // echo and the end come back.
        QTest::newRow("empty pieces and keys") << ScriptedOctaveServer::frame("exec?&&=&cmd_id=5", "1;\n")
                                               << false << false << QList<QByteArray>{"exec_echo", "exec_done"};
        QTest::newRow("a frame cut at every byte") << exec << true << false
                                                   << QList<QByteArray>{"exec_echo", "raw_out", "exec_done"};
    }
    // Rows that must lose the connection wait for the close. The others send a normal exec
    // afterwards on the same connection and expect its three replies right behind those of the
    // row, which shows that the frame borders were kept.
    void hostileFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, byteByByte);
        QFETCH(bool, dropped);
        QFETCH(QList<QByteArray>, before);
        Client client;
        QVERIFY(client.connectTo(m_server.port()));
        if (byteByByte)
            client.sendByteByByte(bytes);
        else
            client.send(bytes);
        if (dropped) {
            QVERIFY(client.waitClosed());
        } else {
            client.send(request("exec", {{"cmd_id", "99"}}, "disp(1)\n"));
            QList<Frame> frames = client.until("exec_done");
            // until() returns at the first exec_done, which may belong to the row's own bytes,
            // such as the one numbered 5. Collecting goes on until the one numbered 99 has come.
            while (lastOf(frames, "exec_done").params.value("cmd_id") != "99") {
                const QList<Frame> more = client.until("exec_done");
                // An empty list means that the server closed or a minute passed without a frame;
                // without this check the loop could spin on a closed connection.
                QVERIFY(!more.isEmpty());
                frames += more;
            }
            const QList<QByteArray> reply{"exec_echo", "raw_out", "exec_done"};
            QCOMPARE(commands(frames), before + reply);
        }
        // A half-sent frame left behind harms nobody either.
        Client halfway;
        QVERIFY(halfway.connectTo(m_server.port()));
        // Eleven bytes are the two lengths and the first three letters of the header, so the
        // server is left waiting inside a frame when the client goes away.
        halfway.send(request("exec", {}, "disp(2)\n").left(11));
        halfway.close();

        // Whatever came, the server still serves a new connection.
        Client next;
        QVERIFY(next.connectTo(m_server.port()));
        next.send(request("list_oct_vars"));
        QCOMPARE(commands(next.until("oct_vars_list")), QList<QByteArray>{"oct_vars_list"});
        QVERIFY(m_server.isRunning());
    }

    // The same Python client runs twice: as nobody, where it must receive the refusal and nothing
    // more, and as the server's own user, where it must get the list. Becoming another user takes
    // root, so the test is skipped otherwise.
    void refusesAnotherUser()
    {
        if (::geteuid() != 0)
            QSKIP("Only root can run a client as another user here; the uid lookup is tested below.");
        if (!QFile::exists(QStringLiteral("/usr/bin/setpriv")))
            QSKIP("setpriv is missing");
        // Connects, asks for the variables and prints the first frame it gets; with "all" also
        // whatever follows until the server closes.
        const QString client = QStringLiteral(
            "import socket, struct, sys\n"
            "s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))\n"
            "s.sendall(bytes.fromhex(sys.argv[2]))\n"
            "s.settimeout(60)\n"
            "data = b''\n"
            "def whole():\n"
            "    if len(data) < 8:\n"
            "        return False\n"
            "    header, body = struct.unpack('<ii', data[:8])\n"
            "    return len(data) >= 8 + header + body\n"
            "while sys.argv[3] == 'all' or not whole():\n"
            "    chunk = s.recv(65536)\n"
            "    if not chunk:\n"
            "        break\n"
            "    data += chunk\n"
            "sys.stdout.write(data.hex())\n");
        const QString port = QString::number(m_server.port());
        // Frames contain zero bytes, which cannot stand in a command-line argument, so they travel
        // as hex both into the script and out of it.
        const QString ask = QString::fromLatin1(request("list_oct_vars").toHex());
        QProcess nobody;
        // setpriv changes user, group and supplementary groups of the child alone; the test
        // process stays root.
        nobody.start(QStringLiteral("/usr/bin/setpriv"),
                     {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                      QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                      QStringLiteral("-c"), client, port, ask, QStringLiteral("all")});
        // Longer than the script's own timeout of 60 seconds, so a silent server ends the script
        // with an error whose text the next check prints.
        QVERIFY(nobody.waitForFinished(90000));
        QVERIFY2(nobody.exitCode() == 0, nobody.readAllStandardError().constData());
        // Told why, then closed: nothing it asked for is answered.
        QCOMPARE(QByteArray::fromHex(nobody.readAllStandardOutput()),
                 request("raw_err", {}, OctaveServer::refusalText()));
        // The server's message comes through another pipe and may arrive after the client has
        // ended, so it is polled for. On Debian 65534 is the uid of nobody.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.errorOutput().contains("(uid 65534)"), 10000);

        // The same client as the server's own user is served.
        QProcess own;
        own.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), client, port, ask,
                                                       QStringLiteral("first")});
        QVERIFY(own.waitForFinished(90000));
        QVERIFY2(own.exitCode() == 0, own.readAllStandardError().constData());
        // Skips the eight length bytes and compares the next 14, the command with its question
        // mark. The list itself depends on which variables earlier tests left.
        QCOMPARE(QByteArray::fromHex(own.readAllStandardOutput()).mid(8, 14), QByteArray("oct_vars_list?"));
    }

    void uidOfAConnectionOfOurOwn_data()
    {
        QTest::addColumn<QString>("loopback");
        QTest::newRow("IPv4") << QStringLiteral("127.0.0.1");
        QTest::newRow("IPv6") << QStringLiteral("::1");
    }
    // Looks one connection up from both of its ends. The last check flips the lowest bit of the
    // peer's port, so 40000 would become 40001, and expects no owner for that neighbour.
    void uidOfAConnectionOfOurOwn()
    {
        QFETCH(QString, loopback);
        const QHostAddress address(loopback);
        QTcpServer listener;
        // A machine without IPv6 cannot listen on ::1; that row is then skipped instead of
        // failing.
        if (!listener.listen(address))
            QSKIP("no such loopback here");
        QTcpSocket client;
        client.connectToHost(address, listener.serverPort());
        QVERIFY(client.waitForConnected(10000));
        QVERIFY(listener.waitForNewConnection(10000));
        // Declared after the listener and therefore deleted before it. The socket removes itself
        // from its parent, so the listener does not delete it a second time.
        std::unique_ptr<QTcpSocket> accepted(listener.nextPendingConnection());
        // Starts at a value that is no user's id, so a lookup that returns true without setting
        // the uid is noticed.
        uint uid = uint(-1);
        QVERIFY(LoopbackPeerUid::lookup(accepted->localAddress(), accepted->localPort(),
                                        accepted->peerAddress(), accepted->peerPort(), uid));
        QCOMPARE(uid, uint(::geteuid()));
        // Seen from the client, the peer is the listener's socket: also ours.
        uid = uint(-1);
        QVERIFY(LoopbackPeerUid::lookup(client.localAddress(), client.localPort(), client.peerAddress(),
                                        client.peerPort(), uid));
        QCOMPARE(uid, uint(::geteuid()));
        // A port nobody uses has no owner.
        QVERIFY(!LoopbackPeerUid::lookup(accepted->localAddress(), accepted->localPort(),
                                         accepted->peerAddress(), quint16(accepted->peerPort() ^ 1), uid));
    }

    void socketTables_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<uint>("uid");
        // The peer 127.0.0.1:40000 (9C40) connected to us at 127.0.0.1:12521 (30E9).
        const QByteArray peer = "   1: 0100007F:9C40 0100007F:30E9 01 00000000:00000000 00:00000000 00000000  1000        0 4242 1 0 20 4 30 10 -1";
        const QByteArray ours = "   0: 0100007F:30E9 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        0 4243 1 0 20 4 30 10 -1";
        QTest::newRow("the peer's line, beside ours") << table({ours, peer}) << true << 1000u;
        // Taking the swapped line for a match would report our own uid, here 0, as the peer's.
        QTest::newRow("only our own end") << table({ours}) << false << 0u;
        // State 01 is an established connection. 06 is TIME_WAIT, where no live peer stands behind
        // the line.
        QTest::newRow("not established") << table({QByteArray(peer).replace(" 01 ", " 06 ")}) << false << 0u;
        // Inode 0 means that no process holds the socket any more, so the uid column names no
        // owner to rely on.
        QTest::newRow("no inode") << table({QByteArray(peer).replace(" 4242 ", " 0 ")}) << false << 0u;
        // The first 60 characters end in the timer column, before the uid, although both addresses
        // and the state are intact and would match.
        QTest::newRow("cut short") << table({peer.left(60)}) << false << 0u;
        QTest::newRow("bad hex") << table({QByteArray(peer).replace("0100007F:9C40", "01Z0007F:9C40")}) << false << 0u;
        // Cut down to 16 bits, 19C40 would be 9C40 and match the port, so a fifth digit has to
        // make the line invalid.
        QTest::newRow("long port") << table({QByteArray(peer).replace("0100007F:9C40", "0100007F:19C40")}) << false << 0u;
        QTest::newRow("uid not a number") << table({QByteArray(peer).replace(" 1000 ", " -1x ")}) << false << 0u;
        QTest::newRow("mapped IPv6")
            << table({"   0: 0000000000000000FFFF00000100007F:9C40 0000000000000000FFFF00000100007F:30E9 01 "
                      "00000000:00000000 00:00000000 00000000  1001        0 77 1 0"})
            << true << 1001u;
        QTest::newRow("junk") << QByteArray("\0\n\xff\xfe :: : \n\n", 12) << false << 0u;
        QTest::newRow("empty") << QByteArray() << false << 0u;
    }
    void socketTables()
    {
        QFETCH(QByteArray, text);
        // Rows without a match expect 0 here too, so the 1000 of a rejected line must not end up
        // in the result.
        uint uid = 0;
        QTEST(LoopbackPeerUid::findInTable(text, QHostAddress(QStringLiteral("127.0.0.1")), 12521,
                                           QHostAddress(QStringLiteral("127.0.0.1")), 40000, uid),
              "found");
        QTEST(uid, "uid");
    }

    // Uses its own server, because stopping the shared one would take it away from other tests.
    // NormalExit shows that the server ended by itself and was not killed.
    void endsItsOctaveWhenItEnds()
    {
        OctaveServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        // Has to be asked while the server lives; once it is gone, its former child can no longer
        // be found through it.
        const QList<qint64> octave = OctaveServerProcess::childrenOf(server.pid());
        QCOMPARE(octave.size(), 1);
        server.stop();
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        QVERIFY(OctaveServerProcess::isGone(server.pid()));
        // Octave may need a moment longer than the server to end, so this is polled, unlike the
        // check on the server itself.
        QTRY_VERIFY_WITH_TIMEOUT(OctaveServerProcess::isGone(octave.first()), 30000);
    }

    void startFailuresAreNamed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no octave-cli") << QStringList{QStringLiteral("--octave"), QStringLiteral("/nonexistent/octave-cli")}
                                       << QStringLiteral("install Octave with \"sudo apt-get install octave\"");
        QTest::newRow("not loopback") << QStringList{QStringLiteral("--address"), QStringLiteral("192.0.2.1")}
                                      << QStringLiteral("is not a loopback address");
        // 70000 lies above 65535, the highest port number, so it has to be refused rather than cut
        // to 16 bits.
        QTest::newRow("not a port") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")}
                                    << QStringLiteral("is not a port");
    }
    // A failed start must return false, leave no process running and keep a message that says what
    // is wrong. Only a part of the text is compared, so the wording around it may change.
    void startFailuresAreNamed()
    {
        QFETCH(QStringList, arguments);
        OctaveServerProcess server;
        QVERIFY(!server.start(arguments));
        QFETCH(QString, message);
        QVERIFY2(server.lastError().contains(message), qPrintable(server.lastError()));
        QVERIFY(!server.isRunning());
    }

private:
    // The variables in its Octave outlast single tests and are lost when a test makes Octave exit,
    // so a test should assign what it reads.
    OctaveServerProcess m_server;
};

LUMENHALL_TEST_MAIN(TestOctaveServer)
#include "tst_octaveserver.moc"
