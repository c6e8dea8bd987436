// The FTP client against a scripted server: the command queue and its signals, reply
// assembly, passive replies, hostile replies, aborts and the transfer time-out.
#include "fakeftpserver.h"
#include "messagecapture.h"
#include "qftp.h"
#include "testhome.h"

#include <QApplication>
#include <QBuffer>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every signal of a client as one line of text, in the order they came.
class Recorder : public QObject
{
public:
    // The connections are made here, so a recorder has to exist before the commands it should hear
    // about. Its own address is the context object: the tests declare it after the client, so it
    // goes first and takes its connections with it.
    explicit Recorder(QFtp *ftp)
    {
        connect(ftp, &QFtp::commandStarted, this,
                [this](int id) { events << QStringLiteral("started %1").arg(id); });
        // The flag is printed as a number, so a failed command 7 reads "finished 7 1" and a
        // successful one "finished 7 0".
        connect(ftp, &QFtp::commandFinished, this, [this](int id, bool failed) {
            events << QStringLiteral("finished %1 %2").arg(id).arg(failed);
        });
        connect(ftp, &QFtp::stateChanged, this,
                [this](int state) { events << QStringLiteral("state %1").arg(state); });
        // An entry is kept twice: its name goes into events to fix its place among the other
        // signals, and the whole record into entries for checks on size and type.
        connect(ftp, &QFtp::listInfo, this, [this](const QUrlInfo &info) {
            events << QStringLiteral("entry %1").arg(info.name());
            entries << info;
        });
        connect(ftp, &QFtp::done, this,
                [this](bool failed) { events << QStringLiteral("done %1").arg(failed); });
        // Progress stays out of events. How many of these signals come depends on how the data is
        // cut up, and that would upset tests comparing the exact event list.
        connect(ftp, &QFtp::dataTransferProgress, this,
                [this](qint64 done, qint64 total) { progress << qMakePair(done, total); });
    }
    QStringList events;
    QList<QUrlInfo> entries;
    QList<QPair<qint64, qint64>> progress;
};

// Waits for the next done signal, which ends a whole run of queued commands and not a single one.
// The spy is made inside the call, so a done emitted earlier is not seen: call this after queueing
// and before anything else runs the event loop.
bool waitForDone(QFtp &ftp, int ms = 5000)
{
    QSignalSpy spy(&ftp, &QFtp::done);
    return spy.wait(ms);
}

const QByteArray greeting("220 test server ready\r\n");
// The braces are places for the port of the data listener, written as high and low byte in the
// manner of PASV: port 50000 would be 195,80, since 195 * 256 + 80 = 50000.
const QByteArray pasvReply("227 Entering Passive Mode (127,0,0,1,{p1},{p2})\r\n");

// A sequential source that hands out its bytes in pieces from the event loop.
class TrickleDevice : public QIODevice
{
public:
    explicit TrickleDevice(QList<QByteArray> pieces) : m_pieces(std::move(pieces)) {}
    // Being sequential, the device has no total size to announce, which is what the upload test
    // relies on.
    bool isSequential() const override { return true; }
    // The clock starts when the device is opened, not when it is built. The first piece comes 10
    // ms later, so a reader that tries at once finds nothing and has to wait for readyRead.
    bool open(OpenMode mode) override
    {
        QIODevice::open(mode);
        QTimer::singleShot(10, this, [this] { next(); });
        return true;
    }
    // The base class may already have moved bytes into its own buffer, so its count has to be
    // added to what is still held here.
    qint64 bytesAvailable() const override { return m_ready.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // 0 means nothing at the moment, -1 means the end. After the last piece has been taken
        // there are about 10 ms in which m_pieces is empty but m_finished is not yet set;
        // answering -1 then would announce the end before readChannelFinished.
        if (m_ready.isEmpty())
            return m_pieces.isEmpty() && m_finished ? -1 : 0;
        const qint64 n = qMin<qint64>(max, m_ready.size());
        memcpy(data, m_ready.constData(), size_t(n));
        m_ready.remove(0, int(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // One step of the timer chain, which rearms itself until the pieces run out. With three pieces
    // they come at about 10, 20 and 30 ms after opening and the end at about 40 ms.
    void next()
    {
        if (m_pieces.isEmpty()) {
            // Set before the signal, so that a slot reading from inside it already gets -1.
            m_finished = true;
            emit readChannelFinished();
            return;
        }
        // The bytes are in place before readyRead goes out, because a connected slot may read at
        // once. A piece not read yet is kept and the next one is joined to it.
        m_ready += m_pieces.takeFirst();
        emit readyRead();
        QTimer::singleShot(10, this, [this] { next(); });
    }
    QList<QByteArray> m_pieces;
    QByteArray m_ready;
    // Tells "no bytes yet" from "no more bytes" in readData.
    bool m_finished = false;
};

// A download target that takes nothing.
class FullDisk : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    // The error text is set before the failure is returned, because getIntoRefusingDevice expects
    // it at the end of the client's own message.
    qint64 writeData(const char *, qint64) override
    {
        setErrorString(QStringLiteral("disk full"));
        return -1;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once per row of the _data
// slot of the same name. The tests build their own client and, where needed, their own scripted
// server, so no connection is carried from one to the next.
class TestQFtp : public QObject
{
    Q_OBJECT
private slots:
    void connectLoginList();
    void acceptedUserNeedsNoPassword();
    void loginRefused();
    void replyAssembly_data();
    void replyAssembly();
    void multiLineText();
    void passiveReplies_data();
    void passiveReplies();
    void sizeReplies_data();
    void sizeReplies();
    void injectedArguments_data();
    void injectedArguments();
    void serverHangsUpMidCommand();
    void closeWaitsForTheHangUp();
    void closeWithoutGoodbye();
    void abortIdleDoesNothing();
    void abortDropsQueuedCommands();
    void abortListingEndsIt();
    void abortDownloadWhileConnecting();
    void abortUpload_data();
    void abortUpload();
    void timeouts_data();
    void timeouts();
    void overlongLineClosesConnection();
    void strayReplyWhileIdle();
    void passwordNeverLogged();
    void putOfUnopenableFileSendsNothing();
    void getIntoRefusingDevice();
    void getWithoutDevice();
    void putFromSequentialDevice();
    void putOfEmptyFile();
    void identifiersNeverRepeat();
    void missingFolderInListing();
    void overlongListingLineIsDropped();
    void extendedPassiveFallsBack();
    void destroyedMidCommand();

private:
    void connectTo(FakeFtpServer &server, QFtp &ftp);
};

// Queues the connection as the client's first command and drops its identifier; a test that needs
// the identifier calls connectToHost itself. Listening comes first because the port is asked of
// the server afterwards.
void TestQFtp::connectTo(FakeFtpServer &server, QFtp &ftp)
{
    QVERIFY(server.listen());
    ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port());
}

// Walks one session from connecting to a listing and pins the full order of signals. The 226
// arrives 50 ms before the second entry, so the listing may end only when both the reply and the
// close of the data connection have come.
void TestQFtp::connectLoginList()
{
    FakeFtpServer server;
    server.greet(greeting)
        .on("USER anna").reply("331 password please\r\n")
        .on("PASS secret").reply("230 logged in\r\n")
        .on("TYPE A").reply("200 ok\r\n")
        .on("PASV").reply(pasvReply)
        .on("LIST").reply("150 here it comes\r\n")
        .sendData("-rw-r--r-- 1 ftp ftp 10 Aug 10  2004 one\r\n")
        // The end of the transfer comes before the data close: no line may be lost.
        .reply("226 done\r\n").pause(50)
        .sendData("drwxr-xr-x 1 ftp ftp 0 Aug 10  2004 two\r\n").closeData();
    QVERIFY(server.listen());
    QFtp ftp;
    Recorder recorder(&ftp);
    const int c = ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    const int l = ftp.login(QStringLiteral("anna"), QStringLiteral("secret"));
    const int s = ftp.list();
    // No event loop has run yet, and the first queued command already counts as the current one.
    QCOMPARE(ftp.currentCommand(), QFtp::ConnectToHost);
    QVERIFY(waitForDone(ftp));
    // A state change comes before the finished signal of the command that caused it: state 4,
    // which is LoggedIn, precedes the end of login. The single done follows the last command, not
    // each of the three.
    const QStringList expected{
        QStringLiteral("started %1").arg(c), "state 1", "state 2", "state 3",
        QStringLiteral("finished %1 0").arg(c), QStringLiteral("started %1").arg(l), "state 4",
        QStringLiteral("finished %1 0").arg(l), QStringLiteral("started %1").arg(s),
        "entry one", "entry two", QStringLiteral("finished %1 0").arg(s), "done 0"};
    QCOMPARE(recorder.events, expected);
    QCOMPARE(ftp.state(), QFtp::LoggedIn);
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(recorder.entries.at(0).size(), qint64(10));
    QVERIFY(recorder.entries.at(1).isDir());
    QVERIFY(server.unexpectedLines().isEmpty());
    QCOMPARE(ftp.currentCommand(), QFtp::None);
}

// A 230 straight after USER completes the login, so PASS must not be sent. Called without
// arguments, login() uses the name "anonymous".
void TestQFtp::acceptedUserNeedsNoPassword()
{
    FakeFtpServer server;
    server.greet(greeting).on("USER anonymous").reply("230 welcome\r\n")
        .on("CWD pub").reply("250 ok\r\n");
    QFtp ftp;
    connectTo(server, ftp);
    ftp.login();
    ftp.cd(QStringLiteral("pub"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QVERIFY(server.unexpectedLines().isEmpty());
    // The lines are joined so that one search covers everything the server received.
    QVERIFY(!server.receivedLines().join('\n').contains("PASS"));
}

// A failed command takes the rest of the queue with it: the listing is never started, and done
// reports the failure. The error text is a fixed heading, a line feed and the reply without its
// code, so "530 Login incorrect." gives "Login incorrect.".
void TestQFtp::loginRefused()
{
    FakeFtpServer server;
    server.greet(greeting).on("USER anna").reply("331 password\r\n")
        .on("PASS wrong").reply("530 Login incorrect.\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    const int l = ftp.login(QStringLiteral("anna"), QStringLiteral("wrong"));
    const int s = ftp.list();
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 1").arg(l)));
    QVERIFY(!recorder.events.join(' ').contains(QStringLiteral("started %1").arg(s)));
    QCOMPARE(recorder.events.last(), QStringLiteral("done 1"));
    QCOMPARE(ftp.error(), QFtp::UnknownError);
    QCOMPARE(ftp.errorString(), QStringLiteral("Login failed:\nLogin incorrect."));
}

void TestQFtp::replyAssembly_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::newRow("one line") << QList<QByteArray>{"220 hi\r\n"};
    // The hyphen after 220 opens a reply that ends only at a line with the same code followed by a
    // space. Neither "220-second" nor the line without a code ends it.
    QTest::newRow("multi-line") << QList<QByteArray>{"220-first\r\n220-second\r\nplain\r\n220 end\r\n"};
    // The cuts fall inside the code, inside the text and between CR and LF, so no reading may
    // assume that a segment holds a whole line.
    QTest::newRow("split across segments") << QList<QByteArray>{"22", "0 h", "i\r", "\n"};
    QTest::newRow("bare line feeds") << QList<QByteArray>{"220-a\n220 b\n"};
    // None of the first four lines can start a reply: one has no digits, one has too few, one
    // begins with 6 and one has a letter in its code. They are passed over until the real
    // greeting.
    QTest::newRow("junk lines before, same segment")
        << QList<QByteArray>{"x\r\n99\r\n600 bad\r\n2a0 bad\r\n220 ok\r\n"};
    // A 1xx reply is only an interim one, so connecting goes on waiting for the 220.
    QTest::newRow("preliminary greeting") << QList<QByteArray>{"120 wait\r\n", "220 ok\r\n"};
    // The 211 is a complete reply that no command asked for and comes in the same read as the
    // greeting. The session still has to get through the CWD that follows.
    QTest::newRow("greeting and next reply in one")
        << QList<QByteArray>{"220 hi\r\n211 extra\r\n"};
}

// Each row is a greeting in pieces, followed by a CWD that shows the session still works once the
// greeting has been put together.
void TestQFtp::replyAssembly()
{
    QFETCH(QList<QByteArray>, pieces);
    FakeFtpServer server;
    // The pause makes the pieces arrive as separate reads; sent back to back they could be merged
    // into one and the row would test nothing.
    for (const QByteArray &piece : qAsConst(pieces))
        server.greet(piece).pause(20);
    server.on("CWD x").reply("250 ok\r\n");
    QFtp ftp;
    connectTo(server, ftp);
    ftp.cd(QStringLiteral("x"));
    QVERIFY(waitForDone(ftp));
    // The text is compared before the code so that a failure prints what went wrong. "Unknown
    // error" is what the client reports when there has been no error.
    QCOMPARE(ftp.errorString(), QStringLiteral("Unknown error"));
    QCOMPARE(ftp.error(), QFtp::NoError);
}

// The code and its separator are removed from each line of the reply, the inner line breaks stay
// as CR LF, and the last line has none: "550-no such" becomes "no such".
void TestQFtp::multiLineText()
{
    FakeFtpServer server;
    server.greet(greeting).on("CWD x").reply("550-no such\r\n550-folder\r\n550 here\r\n");
    QFtp ftp;
    connectTo(server, ftp);
    ftp.cd(QStringLiteral("x"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.errorString(), QStringLiteral("Changing directory failed:\nno such\r\nfolder\r\nhere"));
}

void TestQFtp::passiveReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("works");
    // The data listener is on 127.0.0.1 only: a client that went to the address named in the
    // reply would be refused there.
    QTest::newRow("227 naming another address")
        << QByteArray("227 Entering Passive Mode (127,0,0,2,{p1},{p2})") << true;
    QTest::newRow("227 naming a private address")
        << QByteArray("227 Entering Passive Mode (192,168,1,2,{p1},{p2})") << true;
    // The parentheses are optional in a 227, where the six numbers are enough. A 229 does need its
    // parenthesis, as a row further down shows.
    QTest::newRow("227 without parentheses")
        << QByteArray("227 Entering Passive Mode 127,0,0,1,{p1},{p2}") << true;
    QTest::newRow("227 number above 255") << QByteArray("227 ok (127,0,0,1,300,1)") << false;
    // The numbers are in range, but the port works out as 0 * 256 + 0 = 0, which cannot be
    // connected to.
    QTest::newRow("227 port 0") << QByteArray("227 ok (127,0,0,1,0,0)") << false;
    QTest::newRow("227 numbers missing") << QByteArray("227 ok (127,0,0,1,4)") << false;
    QTest::newRow("229") << QByteArray("229 Extended Passive Mode (|||{port}|)") << true;
    // In a 229 the first character after the parenthesis is the delimiter, whatever it is, and the
    // port stands between the third and the fourth one.
    QTest::newRow("229 other delimiter") << QByteArray("229 ok (!!!{port}!)") << true;
    QTest::newRow("229 without parenthesis") << QByteArray("229 ok |||{port}|") << false;
    QTest::newRow("229 too few parts") << QByteArray("229 ok (|{port}|)") << false;
    QTest::newRow("229 port no number") << QByteArray("229 ok (|||abc|)") << false;
    QTest::newRow("229 port above 65535") << QByteArray("229 ok (|||70000|)") << false;
    // Nothing follows the parenthesis, so the delimiter itself is missing and must not be read
    // past the end.
    QTest::newRow("229 empty") << QByteArray("229 ok (") << false;
}

// The client asks with PASV in every row, also where the answer is a 229, so the reply has to be
// read by its own code and not by the command that was sent.
void TestQFtp::passiveReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, works);
    FakeFtpServer server;
    server.greet(greeting).on("TYPE A").reply("200 ok\r\n").on("PASV").reply(reply + "\r\n")
        .on("LIST").reply("150 go\r\n").sendData("-rw-r--r-- 1 u g 1 Aug 10  2004 f\r\n")
        .closeData().reply("226 done\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    ftp.list();
    QVERIFY(waitForDone(ftp));
    QCOMPARE(recorder.events.last(), works ? QStringLiteral("done 0") : QStringLiteral("done 1"));
    if (works) {
        QCOMPARE(recorder.entries.size(), 1);
        // The peer is the client's end of the data connection as the server saw it.
        QCOMPARE(server.lastDataPeer(), QHostAddress(QHostAddress::LocalHost));
    } else {
        // The transfer line never goes out without its data connection.
        QVERIFY(!server.receivedLines().contains("LIST"));
        QCOMPARE(ftp.error(), QFtp::UnknownError);
        QVERIFY(ftp.errorString().startsWith(QStringLiteral("Listing directory failed:\n")));
    }
}

// A total of 0 stands for an unknown size. It also covers a negative number and one with more
// digits than a qint64 can hold, and a refused SIZE does not fail the download.
void TestQFtp::sizeReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("total");
    QTest::newRow("number") << QByteArray("213 5") << qint64(5);
    QTest::newRow("spaces") << QByteArray("213   5  ") << qint64(5);
    QTest::newRow("no number") << QByteArray("213 five") << qint64(0);
    QTest::newRow("negative") << QByteArray("213 -5") << qint64(0);
    QTest::newRow("too large") << QByteArray("213 99999999999999999999999") << qint64(0);
    QTest::newRow("SIZE refused") << QByteArray("550 no size here") << qint64(0);
}

void TestQFtp::sizeReplies()
{
    QFETCH(QByteArray, reply);
    FakeFtpServer server;
    server.greet(greeting).on("TYPE I").reply("200 ok\r\n").on("SIZE f").reply(reply + "\r\n")
        .on("PASV").reply(pasvReply).on("RETR f").reply("150 go\r\n").sendData("hello")
        .closeData().reply("226 done\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    ftp.get(QStringLiteral("f"), &target);
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(target.data(), QByteArray("hello"));
    QVERIFY(!recorder.progress.isEmpty());
    // The bytes done are counted from the data itself, so they reach 5 for "hello" even where the
    // total is unknown.
    QCOMPARE(recorder.progress.last().first, qint64(5));
    QTEST(recorder.progress.last().second, "total");
}

// A line end inside an argument would split the command in two: "a\r\nDELE b" given to cd would
// reach the server as a CWD and a DELE. The rows cover CR, LF, both together and NUL, in different
// commands.
void TestQFtp::injectedArguments_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("text");
    QTest::newRow("cd with CR LF") << int(QFtp::Cd) << "a\r\nDELE b" << "Changing directory failed:\n";
    QTest::newRow("get with LF") << int(QFtp::Get) << "a\nDELE b" << "Downloading file failed:\n";
    QTest::newRow("put with CR") << int(QFtp::Put) << "a\rDELE b" << "Uploading file failed:\n";
    // The length is given because the text would otherwise end at the NUL and arrive as a harmless
    // "a".
    QTest::newRow("list with NUL") << int(QFtp::List) << QString::fromUtf8("a\0b", 3)
                                   << "Listing directory failed:\n";
    QTest::newRow("mkdir with LF") << int(QFtp::Mkdir) << "a\nb" << "Creating directory failed:\n";
    QTest::newRow("password with CR LF") << int(QFtp::Login) << "pw\r\nDELE b" << "Login failed:\n";
}

// The argument has to be refused before anything is sent. For a login this covers the whole
// command: the bad part is the password, yet USER must not go out either.
void TestQFtp::injectedArguments()
{
    QFETCH(int, kind);
    QFETCH(QString, argument);
    QFETCH(QString, text);
    FakeFtpServer server;
    server.greet(greeting);
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    QBuffer buffer;
    buffer.setData("data");
    int id = 0;
    switch (kind) {
    case QFtp::Cd: id = ftp.cd(argument); break;
    case QFtp::Get: id = ftp.get(argument, &buffer); break;
    case QFtp::Put: id = ftp.put(&buffer, argument); break;
    case QFtp::List: id = ftp.list(argument); break;
    case QFtp::Mkdir: id = ftp.mkdir(argument); break;
    // Login is the one kind left among the rows. Its user name is valid, so the failure can come
    // only from the password.
    default: id = ftp.login(QStringLiteral("user"), argument); break;
    }
    const int after = ftp.cd(QStringLiteral("never"));
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 1").arg(id)));
    QVERIFY(!recorder.events.join(' ').contains(QStringLiteral("started %1").arg(after)));
    QCOMPARE(ftp.error(), QFtp::UnknownError);
    QCOMPARE(ftp.errorString(), text + QStringLiteral("invalid argument"));
    // Gives a line that was sent after all the time to arrive; without the wait the empty list
    // would prove little.
    QTest::qWait(50);
    QVERIFY(server.receivedLines().isEmpty());
}

// Losing the connection in the middle of a command fails that command with NotConnected and drops
// the one queued behind it.
void TestQFtp::serverHangsUpMidCommand()
{
    FakeFtpServer server;
    server.greet(greeting).on("CWD x").pause(20).hangUp();
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    const int cd = ftp.cd(QStringLiteral("x"));
    const int after = ftp.mkdir(QStringLiteral("y"));
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 1").arg(cd)));
    QVERIFY(!recorder.events.join(' ').contains(QStringLiteral("started %1").arg(after)));
    QCOMPARE(ftp.error(), QFtp::NotConnected);
    QCOMPARE(ftp.errorString(), QStringLiteral("Changing directory failed:\nNot connected"));
    QCOMPARE(ftp.state(), QFtp::Unconnected);

    // A command given to the closed client fails at once instead of waiting.
    ftp.cd(QStringLiteral("z"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NotConnected);
}

// The 221 alone does not end close(). The server keeps the connection for another 100 ms, and
// finished may come only after state 0, the state of a closed connection.
void TestQFtp::closeWaitsForTheHangUp()
{
    FakeFtpServer server;
    server.greet(greeting).on("QUIT").reply("221 bye\r\n").pause(100).hangUp();
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    const int c = ftp.close();
    QVERIFY(waitForDone(ftp));
    const int started = recorder.events.indexOf(QStringLiteral("started %1").arg(c));
    // Cuts off the events of the connecting, so the comparison starts at close itself.
    QCOMPARE(recorder.events.mid(started),
             (QStringList{QStringLiteral("started %1").arg(c), "state 5", "state 0",
                          QStringLiteral("finished %1 0").arg(c), "done 0"}));
}

// A hang-up in place of the 221 still counts as success, because the closed connection is what was
// asked for. In serverHangsUpMidCommand the same event is an error.
void TestQFtp::closeWithoutGoodbye()
{
    FakeFtpServer server;
    server.greet(greeting).on("QUIT").hangUp();
    QFtp ftp;
    connectTo(server, ftp);
    ftp.close();
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(ftp.state(), QFtp::Unconnected);
}

// With no command running, abort() sends no signal at all, not even done. The short wait would
// catch one delivered later through the event loop.
void TestQFtp::abortIdleDoesNothing()
{
    QFtp ftp;
    Recorder recorder(&ftp);
    ftp.abort();
    QTest::qWait(20);
    QVERIFY(recorder.events.isEmpty());
}

void TestQFtp::abortDropsQueuedCommands()
{
    FakeFtpServer server;
    server.greet(greeting).on("CWD a").pause(50).reply("250 ok\r\n").on("CWD d")
        .reply("250 ok\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    // Finishes connecting first, so that the next commandStarted can only belong to the first cd.
    QVERIFY(waitForDone(ftp));
    const int a = ftp.cd(QStringLiteral("a"));
    const int b = ftp.cd(QStringLiteral("b"));
    const int c = ftp.cd(QStringLiteral("c"));
    // Made after the three calls, this spy still sees the start, because the queue is worked off
    // from the event loop and not from within cd().
    QSignalSpy started(&ftp, &QFtp::commandStarted);
    QVERIFY(started.wait());
    // Command a is running and its reply is up to 50 ms away. It ends as failed, while b and c
    // vanish without any signal of their own.
    ftp.abort();
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 1").arg(a)));
    for (int id : {b, c})
        QVERIFY(!recorder.events.join(' ').contains(QStringLiteral("started %1").arg(id)));
    // The queue goes on after the aborted command.
    ftp.cd(QStringLiteral("d"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QVERIFY(server.unexpectedLines().isEmpty());
}

// Twenty entries arrive together, and the first one triggers the abort from inside the signal that
// reports it, so the client has to cope with being stopped while it works through the listing. The
// script knows no ABOR, so one being sent would show among the unexpected lines.
void TestQFtp::abortListingEndsIt()
{
    QByteArray lines;
    for (int i = 0; i < 20; ++i)
        lines += "-rw-r--r-- 1 u g 1 Aug 10  2004 f" + QByteArray::number(i) + "\r\n";
    FakeFtpServer server;
    server.greet(greeting).on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 go\r\n").sendData(lines).pause(200)
        .reply("426 Connection closed; transfer aborted\r\n")
        .on("CWD next").reply("250 ok\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    const int l = ftp.list();
    connect(&ftp, &QFtp::listInfo, &ftp, &QFtp::abort);
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 1").arg(l)));
    // The text is the client's own and not that of the 426, which arrives 200 ms later.
    QCOMPARE(ftp.errorString(), QStringLiteral("Listing directory failed:\nTransfer aborted"));
    // Shows that the late 426 was counted to the listing: taken as the answer to this CWD, it
    // would make it fail.
    const int cd = ftp.cd(QStringLiteral("next"));
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 0").arg(cd)));
    QVERIFY(server.unexpectedLines().isEmpty());
}

void TestQFtp::abortDownloadWhileConnecting()
{
    // Aborted while its data connection is being opened: no reply is outstanding, so the
    // command ends without one.
    FakeFtpServer server;
    QVERIFY(server.useUnreachableDataPort());
    server.greet(greeting).on("TYPE I").reply("200 ok\r\n").on("SIZE f").reply("213 3\r\n")
        .on("PASV").reply(pasvReply).on("CWD next").reply("250 ok\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    const int g = ftp.get(QStringLiteral("f"), &target);
    // The first wait makes sure PASV was sent, the second lets its reply come back, so that the
    // abort falls into the connection attempt to the unreachable port.
    QTRY_VERIFY(server.receivedLines().contains("PASV"));
    QTest::qWait(50);
    ftp.abort();
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 1").arg(g)));
    ftp.cd(QStringLiteral("next"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
}

void TestQFtp::abortUpload_data()
{
    QTest::addColumn<QByteArray>("answer");
    // An aborted upload may be answered with two replies, one for STOR and one for ABOR. They come
    // in one piece here, 50 ms apart in the next row, and as a single 225 in the last, so the
    // client cannot simply count on two.
    QTest::newRow("transfer reply, then the abort's") << QByteArray("426 aborted\r\n226 ABOR ok\r\n");
    QTest::newRow("split") << QByteArray("426 aborted\r\n");
    QTest::newRow("the abort's reply alone") << QByteArray("225 ABOR ok; data channel closed\r\n");
}

void TestQFtp::abortUpload()
{
    QFETCH(QByteArray, answer);
    FakeFtpServer server;
    server.greet(greeting).on("TYPE I").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("ALLO 8388608").reply("202 not needed\r\n").on("STOR f").reply("150 go\r\n")
        .on("ABOR").closeData().pause(20).reply(answer);
    // True only for the row "split", whose first answer holds neither 225 nor 226. The reply to
    // ABOR then follows separately.
    if (!answer.contains("225") && !answer.contains("226"))
        server.pause(50).reply("226 ABOR ok\r\n");
    server.on("CWD next").reply("250 ok\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    QBuffer source;
    // 8 * 1024 * 1024 is the 8388608 announced by ALLO in the script. The size leaves plenty
    // unsent when the first progress comes in.
    source.setData(QByteArray(8 * 1024 * 1024, 'u'));
    const int put = ftp.put(&source, QStringLiteral("f"));
    bool aborted = false;
    connect(&ftp, &QFtp::dataTransferProgress, &ftp, [&](qint64 done, qint64) {
        // A progress signal with 0 bytes can come before any data has moved, so the abort waits
        // for a positive count. The flag keeps later signals from aborting again.
        if (!aborted && done > 0) {
            aborted = true;
            ftp.abort();
        }
    });
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 1").arg(put)));
    // Whatever the server answered, nothing of the abort is left for the next command.
    const int cd = ftp.cd(QStringLiteral("next"));
    QVERIFY(waitForDone(ftp));
    QVERIFY(recorder.events.contains(QStringLiteral("finished %1 0").arg(cd)));
    QVERIFY(server.unexpectedLines().isEmpty());
}

void TestQFtp::timeouts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::newRow("silent greeting") << "greeting" << "Connecting to host failed:\n";
    QTest::newRow("silent reply") << "cd" << "Changing directory failed:\n";
    QTest::newRow("multi-line reply never ended") << "multiline" << "Changing directory failed:\n";
    // The 226 alone must not end the download: with the data connection open, more bytes could
    // still follow, so the command runs into the time-out.
    QTest::newRow("226 without the data close") << "noclose" << "Downloading file failed:\n";
    QTest::newRow("data connection never connects") << "noconnect" << "Downloading file failed:\n";
}

// The first column picks what the server leaves out, and the script is put together to match. In
// every row the client has to give up by itself, well before the 5 seconds the test waits.
void TestQFtp::timeouts()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    FakeFtpServer server;
    if (script == QLatin1String("noconnect"))
        QVERIFY(server.useUnreachableDataPort());
    if (script != QLatin1String("greeting"))
        server.greet(greeting);
    if (script == QLatin1String("multiline"))
        server.on("CWD x").reply("250-begun\r\n");
    else if (script == QLatin1String("cd"))
        server.on("CWD x");   // and nothing more
    server.on("TYPE I").reply("200 ok\r\n").on("SIZE f").reply("213 5\r\n")
        .on("PASV").reply(pasvReply);
    if (script == QLatin1String("noclose"))
        server.on("RETR f").reply("150 go\r\n").sendData("hello").reply("226 done\r\n");

    QFtp ftp;
    // Set before connecting, since the silent greeting has to run into it as well.
    ftp.setTransferTimeout(300);
    QCOMPARE(ftp.transferTimeout(), 300);
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    if (script == QLatin1String("cd") || script == QLatin1String("multiline"))
        ftp.cd(QStringLiteral("x"));
    else if (script != QLatin1String("greeting"))
        ftp.get(QStringLiteral("f"), &target);
    QVERIFY(waitForDone(ftp, 5000));
    QCOMPARE(recorder.events.last(), QStringLiteral("done 1"));
    QCOMPARE(int(ftp.error()), 3);
    QCOMPARE(ftp.errorString(), text + QStringLiteral("Connection timed out to host 127.0.0.1"));
    // The connection is closed, so a late reply can never be read as another command's.
    QCOMPARE(ftp.state(), QFtp::Unconnected);
    // The server notices the close in its own time, so the check is repeated until it holds.
    QTRY_VERIFY(!server.controlConnected());
}

// The line has no end and runs to 70 * 1024 characters after its code. The client must give up on
// it instead of collecting more, and the code 250 at its start must not count as success.
void TestQFtp::overlongLineClosesConnection()
{
    FakeFtpServer server;
    server.greet(greeting).on("CWD x").reply("250 " + QByteArray(70 * 1024, 'a'));
    QFtp ftp;
    connectTo(server, ftp);
    ftp.cd(QStringLiteral("x"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::UnknownError);
    QVERIFY(ftp.errorString().startsWith(QStringLiteral("Changing directory failed:\n")));
    QCOMPARE(ftp.state(), QFtp::Unconnected);
    QTRY_VERIFY(!server.controlConnected());
}

// The 211 comes 100 ms after the greeting, and the 250 ms wait lets it arrive while no command is
// running. Kept and used as the answer to the next CWD, it would hide the 550.
void TestQFtp::strayReplyWhileIdle()
{
    FakeFtpServer server;
    server.greet(greeting).pause(100).reply("211 nobody asked\r\n").on("CWD x")
        .reply("550 not here\r\n");
    QFtp ftp;
    connectTo(server, ftp);
    QVERIFY(waitForDone(ftp));
    QTest::qWait(250);
    ftp.cd(QStringLiteral("x"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.errorString(), QStringLiteral("Changing directory failed:\nnot here"));
}

void TestQFtp::passwordNeverLogged()
{
    // Turns the client's debug messages on; without them there would be nothing to search.
    QLoggingCategory::setFilterRules(QStringLiteral("lumenhall.ftp.debug=true"));
    MessageCapture capture;
    FakeFtpServer server;
    server.greet(greeting).on("USER anna").reply("331 password\r\n")
        .on("PASS s3cret-word").reply("230 ok\r\n");
    QFtp ftp;
    connectTo(server, ftp);
    ftp.login(QStringLiteral("anna"), QStringLiteral("s3cret-word"));
    QVERIFY(waitForDone(ftp));
    // The rules apply to the whole process, so they are reset before the checks below, any of
    // which may leave the function.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(ftp.error(), QFtp::NoError);
    // Shows that the conversation really was logged. Without this, the next check would also pass
    // on an empty log.
    QVERIFY(capture.all().contains(QStringLiteral("USER anna")));
    QVERIFY(!capture.all().contains(QStringLiteral("s3cret-word")));
}

// The folder of the file does not exist, so opening it fails. That must be found out before the
// first line of the upload, and so the server receives nothing, not even TYPE.
void TestQFtp::putOfUnopenableFileSendsNothing()
{
    FakeFtpServer server;
    server.greet(greeting);
    QFtp ftp;
    connectTo(server, ftp);
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("missing/file.bin")));
    ftp.put(&missing, QStringLiteral("file.bin"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::UnknownError);
    QVERIFY(ftp.errorString().startsWith(QStringLiteral("Uploading file failed:\n")));
    QTest::qWait(50);
    QVERIFY(server.receivedLines().isEmpty());
}

// The write error has to win over the server's own failure: the 426 comes 100 ms later, and its
// "connection lost" must not replace the reason given by the device.
void TestQFtp::getIntoRefusingDevice()
{
    FakeFtpServer server;
    server.greet(greeting).on("TYPE I").reply("200 ok\r\n").on("SIZE f").reply("213 5\r\n")
        .on("PASV").reply(pasvReply).on("RETR f").reply("150 go\r\n").sendData("hello")
        .pause(100).reply("426 connection lost\r\n");
    QFtp ftp;
    // Shorter than the 5 seconds of waitForDone, so a client that hangs here ends with a time-out
    // message that can be compared.
    ftp.setTransferTimeout(2000);
    connectTo(server, ftp);
    FullDisk full;
    // QIODevice refuses a write to a closed device by itself, and writeData with its error text
    // would never be reached.
    full.open(QIODevice::WriteOnly);
    ftp.get(QStringLiteral("f"), &full);
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::UnknownError);
    QCOMPARE(ftp.errorString(),
             QStringLiteral("Downloading file failed:\nCannot write the downloaded data: disk full"));
}

// Without a target device the data stays in the client, is announced by readyRead and is fetched
// with readAll.
void TestQFtp::getWithoutDevice()
{
    FakeFtpServer server;
    server.greet(greeting).on("TYPE A").reply("200 ok\r\n").on("SIZE f").reply("213 11\r\n")
        .on("PASV").reply(pasvReply).on("RETR f").reply("150 go\r\n").sendData("hello world")
        .closeData().reply("226 done\r\n");
    QFtp ftp;
    connectTo(server, ftp);
    QByteArray received;
    connect(&ftp, &QFtp::readyRead, &ftp, [&] { received += ftp.readAll(); });
    ftp.get(QStringLiteral("f"), nullptr, QFtp::Ascii);
    QVERIFY(waitForDone(ftp));
    // Picks up what came without a further readyRead. readAll hands out bytes once, so nothing is
    // added twice.
    received += ftp.readAll();
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(received, QByteArray("hello world"));
}

// The source has nothing to read when the upload begins and delivers in three pieces. An empty
// read must be taken as a pause, and only the end of the channel may close the data connection.
void TestQFtp::putFromSequentialDevice()
{
    FakeFtpServer server;
    server.greet(greeting).on("TYPE I").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("STOR f").reply("150 go\r\n").receiveData().reply("226 stored\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    TrickleDevice source({"one ", "two ", "three"});
    ftp.put(&source, QStringLiteral("f"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(server.receivedData(), QByteArray("one two three"));
    QVERIFY(server.unexpectedLines().isEmpty());   // no ALLO for a source of unknown size
    // 13 bytes is the sum of the pieces, 4 + 4 + 5; the total stays 0 because the size was never
    // known.
    QCOMPARE(recorder.progress.last(), qMakePair(qint64(13), qint64(0)));
}

// An empty file still needs its data connection, because closing it is what tells the server that
// the file is complete. Its size is known, so ALLO is sent with 0, unlike for a sequential source.
void TestQFtp::putOfEmptyFile()
{
    FakeFtpServer server;
    server.greet(greeting).on("TYPE I").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("ALLO 0").reply("202 not needed\r\n")
        .on("STOR f").reply("150 go\r\n").receiveData().reply("226 stored\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    QBuffer empty;
    ftp.put(&empty, QStringLiteral("f"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(server.dataConnections(), 1);
    QCOMPARE(recorder.progress, (QList<QPair<qint64, qint64>>{{0, 0}, {0, 0}}));
}

// Numbers are given out in one sequence for all clients: the calls alternate between two of them,
// and each number is above the one before. They are assigned in the call itself, since no event
// loop runs here.
void TestQFtp::identifiersNeverRepeat()
{
    QFtp first;
    QFtp second;
    const int a = first.cd(QStringLiteral("a"));
    const int b = second.cd(QStringLiteral("b"));
    const int c = first.mkdir(QStringLiteral("c"));
    QVERIFY(a < b);
    QVERIFY(b < c);
}

// The server reports success with 226 and states the failure only as text in the listing. The
// client has to recognise that line, fail the command and pass the line on with its CR LF.
void TestQFtp::missingFolderInListing()
{
    FakeFtpServer server;
    server.greet(greeting).on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST gone").reply("150 go\r\n")
        .sendData("ls: gone: No such file or directory\r\n").closeData().reply("226 done\r\n");
    QFtp ftp;
    connectTo(server, ftp);
    ftp.list(QStringLiteral("gone"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::UnknownError);
    QCOMPARE(ftp.errorString(), QStringLiteral(
        "Listing directory failed:\nls: gone: No such file or directory\r\n"));
}

// The x block, the y block and the text up to "tail" form one line, as no line end comes before
// it. Dropping must go on until that line end: stopping earlier would leave a remainder that looks
// like a proper entry for "tail". The empty line after it adds nothing, so "ok" is the one entry.
void TestQFtp::overlongListingLineIsDropped()
{
    FakeFtpServer server;
    server.greet(greeting).on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 go\r\n").sendData(QByteArray(100 * 1024, 'x')).pause(50)
        .sendData(QByteArray(100 * 1024, 'y')).pause(50)
        .sendData("-rw-r--r-- 1 u g 1 Aug 10  2004 tail\r\n\r\n-rw-r--r-- 1 u g 1 Aug 10  2004 ok\r\n")
        .closeData().reply("226 done\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    connectTo(server, ftp);
    ftp.list();
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(recorder.entries.size(), 1);
    QCOMPARE(recorder.entries.first().name(), QStringLiteral("ok"));
}

void TestQFtp::extendedPassiveFallsBack()
{
    FakeFtpServer server;
    // Listens by itself because connectTo uses the IPv4 address. A machine without IPv6 skips the
    // test instead of failing it.
    if (!server.listen(QHostAddress(QHostAddress::LocalHostIPv6)))
        QSKIP("this machine cannot listen on ::1");
    // Over IPv6 the client asks for extended passive first; a server that refuses it is
    // asked once more with PASV, whose address part is ignored.
    server.greet(greeting).on("TYPE A").reply("200 ok\r\n").on("EPSV")
        .reply("500 not understood\r\n").on("PASV").reply(pasvReply).on("LIST")
        .reply("150 go\r\n").sendData("-rw-r--r-- 1 u g 1 Aug 10  2004 f\r\n").closeData()
        .reply("226 done\r\n");
    QFtp ftp;
    Recorder recorder(&ftp);
    ftp.connectToHost(QStringLiteral("::1"), server.port());
    ftp.list();
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.errorString(), QStringLiteral("Unknown error"));
    QCOMPARE(recorder.entries.size(), 1);
    QVERIFY(server.unexpectedLines().isEmpty());
}

// The client is on the heap so that it can be deleted with one command unanswered and another
// still queued.
void TestQFtp::destroyedMidCommand()
{
    FakeFtpServer server;
    server.greet(greeting).on("CWD x");
    auto *ftp = new QFtp;
    connectTo(server, *ftp);
    QVERIFY(waitForDone(*ftp));
    ftp->cd(QStringLiteral("x"));
    ftp->mkdir(QStringLiteral("y"));
    // Waits until the command has reached the server, so a reply is really outstanding when the
    // client is deleted.
    QTRY_VERIFY(server.receivedLines().contains("CWD x"));
    delete ftp;
    // Deleting the client has to close its control connection too; the server outlives it and can
    // confirm that.
    QTRY_VERIFY(!server.controlConnected());
}

// The generated file is included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
LUMENHALL_TEST_MAIN(TestQFtp)
#include "tst_qftp.moc"
