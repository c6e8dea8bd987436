// The FTP client against a real server: Debian's pyftpdlib on a loopback address over a
// temporary root.
#include "pyftpdserver.h"
#include "qftp.h"
#include "testhome.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// QFtp commands are queued and run from the event loop, so the spy may be created after they are
// issued and still catch done(). Call this before control returns to the event loop, because a
// done() emitted earlier is not seen and the wait runs to its timeout. True means only that the
// queue ended, with or without an error, so callers check error() as well.
bool waitForDone(QFtp &ftp, int ms = 60000)
{
    QSignalSpy spy(&ftp, &QFtp::done);
    return spy.wait(ms);
}

// The fixed seed gives the same bytes on every run. fillRange writes whole 32-bit words, so size
// must be a multiple of 4 or the last bytes stay uninitialized: 10485760 bytes are filled as
// 2621440 words.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(55);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, so comparing with non-empty content fails
// in that case too.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString user = QStringLiteral("tester");
const QString password = QStringLiteral("pw-for-tests");

} // namespace

// The test functions share one server and one root directory, and files left by one remain for the
// next. Each therefore uses its own file names and its own QFtp object.
class TestQFtpPyftpd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyCommand();
    void largeTransfers();
    void bigListing();
    void abortDownload();
    void abortUpload();
    void wrongPassword();
    void anonymousReadsOnly();
    void extendedPassiveOnIpv6();

private:
    void login(QFtp &ftp, const QString &name = user, const QString &secret = password);

    // Declared before the server so that it is destroyed after it: the server object goes first,
    // then the directory it serves is removed.
    QTemporaryDir m_root;
    PyFtpdServer m_server;
};

void TestQFtpPyftpd::initTestCase()
{
    // A skip in initTestCase() skips every test function, so none of them has to check for the
    // server itself.
    if (!PyFtpdServer::available())
        QSKIP("Debian's python3-pyftpdlib is not installed (scripts/install-deps.sh)");
    QVERIFY(m_root.isValid());
    QVERIFY2(m_server.start(m_root.path(), user, password), qPrintable(m_server.lastError()));
}

// Only queues the two commands and returns before either has run. A failed connection or login
// shows up after the caller's waitForDone().
void TestQFtpPyftpd::login(QFtp &ftp, const QString &name, const QString &secret)
{
    ftp.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
    ftp.login(name, secret);
}

// Queues a whole session at once and waits for a single done(). Commands run in the order issued,
// so the listing already contains the directory made just before it.
void TestQFtpPyftpd::everyCommand()
{
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("start")));
    QVERIFY(writeFile(m_root.filePath(QStringLiteral("start/readme.txt")), "line one\r\n"));

    QFtp ftp;
    QList<QUrlInfo> entries;
    connect(&ftp, &QFtp::listInfo, &ftp, [&](const QUrlInfo &info) { entries << info; });
    QList<int> states;
    // Connected before login() so that the first state change is recorded too.
    connect(&ftp, &QFtp::stateChanged, &ftp, [&](int state) { states << state; });
    login(ftp);
    ftp.cd(QStringLiteral("start"));
    ftp.mkdir(QStringLiteral("made here"));
    ftp.list();
    // Left closed, since setData() has no effect on an open buffer; put() opens it.
    QBuffer upload;
    upload.setData("uploaded bytes");
    ftp.put(&upload, QStringLiteral("made here/up.txt"));
    QBuffer download;
    download.open(QIODevice::WriteOnly);
    ftp.get(QStringLiteral("readme.txt"), &download, QFtp::Ascii);
    ftp.close();
    QVERIFY(waitForDone(ftp));
    // Compared before the error code so that a failure prints the server's message. "Unknown
    // error" is the text QFtp holds when nothing has gone wrong.
    QCOMPARE(ftp.errorString(), QStringLiteral("Unknown error"));
    QCOMPARE(ftp.error(), QFtp::NoError);
    // Host lookup, connecting, connected, logged in, closing and back to unconnected, each
    // reported once.
    QCOMPARE(states, (QList<int>{1, 2, 3, 4, 5, 0}));

    QStringList names;
    for (const QUrlInfo &info : qAsConst(entries))
        names << info.name();
    // The order of a listing is up to the server.
    names.sort();
    QCOMPARE(names, (QStringList{"made here", "readme.txt"}));
    for (const QUrlInfo &info : qAsConst(entries)) {
        // Only the file's size is checked: "line one" is 8 bytes and CR LF adds 2, giving 10.
        if (info.name() == QLatin1String("made here"))
            QVERIFY(info.isDir());
        else
            QCOMPARE(info.size(), qint64(10));
        QVERIFY(info.lastModified().isValid());
    }
    // Read straight from the server's directory, so the upload is checked without relying on the
    // client's own download.
    QCOMPARE(readFile(m_root.filePath(QStringLiteral("start/made here/up.txt"))),
             QByteArray("uploaded bytes"));
    QCOMPARE(download.data(), QByteArray("line one\r\n"));
}

void TestQFtpPyftpd::largeTransfers()
{
    const QByteArray content = randomBytes(10 * 1024 * 1024);
    const QString source = m_root.filePath(QStringLiteral("ten.bin"));
    QVERIFY(writeFile(source, content));

    QTemporaryDir local;
    QFile target(local.filePath(QStringLiteral("ten.bin")));
    QVERIFY(target.open(QIODevice::WriteOnly));
    QFile upload(source);   // opened by the client
    QFtp ftp;
    qint64 lastDone = 0;
    // Starts at -1 so that a total that was never reported cannot pass for a real one.
    qint64 lastTotal = -1;
    connect(&ftp, &QFtp::dataTransferProgress, &ftp, [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    login(ftp);
    ftp.get(QStringLiteral("ten.bin"), &target);
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(lastDone, qint64(content.size()));
    QCOMPARE(lastTotal, qint64(content.size()));
    // QFile buffers writes, so the target must be closed before it is read back through a second
    // handle.
    target.close();
    QVERIFY(readFile(target.fileName()) == content);

    ftp.put(&upload, QStringLiteral("ten-back.bin"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(lastDone, qint64(content.size()));
    QVERIFY(readFile(m_root.filePath(QStringLiteral("ten-back.bin"))) == content);
    ftp.close();
    QVERIFY(waitForDone(ftp));
}

void TestQFtpPyftpd::bigListing()
{
    const QString folder = m_root.filePath(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(folder));
    QSet<QString> expected;
    for (int i = 0; i < 1000; ++i) {
        // The spaces, including the one before the extension as in "entry number 7 .txt", must
        // survive the parsing of the listing line.
        const QString name = QStringLiteral("entry number %1 .txt").arg(i);
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, QByteArray::number(i)));
        expected.insert(name);
    }
    QFtp ftp;
    QSet<QString> names;
    connect(&ftp, &QFtp::listInfo, &ftp, [&](const QUrlInfo &info) {
        // A failed QVERIFY here leaves only the lambda, but the failure is still recorded and the
        // name is missing from the final comparison.
        QVERIFY(info.isFile());
        names.insert(info.name());
    });
    login(ftp);
    ftp.list(QStringLiteral("many"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(names, expected);
}

void TestQFtpPyftpd::abortDownload()
{
    const QString source = m_root.filePath(QStringLiteral("hundred.bin"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Extends the empty file to 100 MiB without writing data. The enclosing block closes it
        // before the server opens it.
        QVERIFY(file.resize(100 * 1024 * 1024));
    }
    QTemporaryDir local;
    QFile target(local.filePath(QStringLiteral("part.bin")));
    QVERIFY(target.open(QIODevice::WriteOnly));
    QFtp ftp;
    login(ftp);
    // Finishing the login first means that the commandFinished spy and the next done() concern the
    // download alone.
    QVERIFY(waitForDone(ftp));
    const int get = ftp.get(QStringLiteral("hundred.bin"), &target);
    bool aborted = false;
    connect(&ftp, &QFtp::dataTransferProgress, &ftp, [&](qint64 done, qint64) {
        // Past 1 MiB the transfer is certainly under way, with most of the 100 MiB still to come.
        // The flag keeps later progress signals from aborting again.
        if (!aborted && done > 1024 * 1024) {
            aborted = true;
            ftp.abort();
        }
    });
    QSignalSpy finished(&ftp, &QFtp::commandFinished);
    QVERIFY(waitForDone(ftp));
    QVERIFY(aborted);
    // The aborted command must finish exactly once, under its own id and with the error flag set.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toInt(), get);
    QVERIFY(finished.first().at(1).toBool());
    QVERIFY(target.size() < 100 * 1024 * 1024);

    // The connection still serves the next command.
    ftp.cd(QStringLiteral("/"));
    QVERIFY(waitForDone(ftp));
    // The abort's error must not linger, and its replies must not be taken for the reply to cd.
    QCOMPARE(ftp.error(), QFtp::NoError);
    ftp.close();
    QVERIFY(waitForDone(ftp));
}

void TestQFtpPyftpd::abortUpload()
{
    // The source lies outside the server's root, so what the server receives goes to a separate
    // file.
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("hundred.bin"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(100 * 1024 * 1024));
    }
    QFile upload(source);
    QFtp ftp;
    login(ftp);
    QVERIFY(waitForDone(ftp));
    const int put = ftp.put(&upload, QStringLiteral("cut.bin"));
    bool aborted = false;
    connect(&ftp, &QFtp::dataTransferProgress, &ftp, [&](qint64 done, qint64) {
        if (!aborted && done > 1024 * 1024) {
            aborted = true;
            ftp.abort();
        }
    });
    QSignalSpy finished(&ftp, &QFtp::commandFinished);
    QVERIFY(waitForDone(ftp));
    QVERIFY(aborted);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toInt(), put);
    // An aborted upload is never reported as stored.
    QVERIFY(finished.first().at(1).toBool());

    ftp.cd(QStringLiteral("/"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
}

void TestQFtpPyftpd::wrongPassword()
{
    QFtp ftp;
    login(ftp, user, QStringLiteral("not the password"));
    // Queued behind a login that will fail. The failure must drop it from the queue, so its id may
    // never appear in commandStarted.
    const int after = ftp.list();
    QSignalSpy started(&ftp, &QFtp::commandStarted);
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::UnknownError);
    // The first line is the client's own text and the second is the server's reply.
    QCOMPARE(ftp.errorString(), QStringLiteral("Login failed:\nAuthentication failed."));
    for (const QList<QVariant> &signal : qAsConst(started))
        QVERIFY(signal.at(0).toInt() != after);
}

void TestQFtpPyftpd::anonymousReadsOnly()
{
    QVERIFY(writeFile(m_root.filePath(QStringLiteral("public.txt")), "for everyone"));
    QFtp ftp;
    ftp.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
    // Without arguments QFtp logs in as the anonymous user.
    ftp.login();
    QBuffer download;
    download.open(QIODevice::WriteOnly);
    ftp.get(QStringLiteral("public.txt"), &download);
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::NoError);
    QCOMPARE(download.data(), QByteArray("for everyone"));

    QBuffer upload;
    upload.setData("not allowed");
    ftp.put(&upload, QStringLiteral("anonymous.txt"));
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.error(), QFtp::UnknownError);
    // Only the client's prefix is compared; the rest is the server's wording.
    QVERIFY(ftp.errorString().startsWith(QStringLiteral("Uploading file failed:\n")));
    // The refusal must come before the server creates the file, so not even an empty one may
    // exist.
    QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("anonymous.txt"))));
}

// A PASV reply can carry only an IPv4 address, so a data connection over IPv6 needs the extended
// form, EPSV. This test starts a second server on ::1 over the same root.
void TestQFtpPyftpd::extendedPassiveOnIpv6()
{
    bool hasIpv6Loopback = false;
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        hasIpv6Loopback = hasIpv6Loopback || address == QHostAddress(QHostAddress::LocalHostIPv6);
    if (!hasIpv6Loopback)
        QSKIP("this machine has no ::1");
    PyFtpdServer server6;
    // The address can be present and still refuse a listener, which counts as a skip, not a
    // failure.
    if (!server6.start(m_root.path(), user, password, QStringLiteral("::1")))
        QSKIP(qPrintable(QStringLiteral("pyftpdlib cannot listen on ::1: ") + server6.lastError()));
    QVERIFY(writeFile(m_root.filePath(QStringLiteral("six.txt")), "over ipv6"));
    QFtp ftp;
    ftp.connectToHost(QStringLiteral("::1"), server6.port());
    ftp.login(user, password);
    QBuffer download;
    download.open(QIODevice::WriteOnly);
    ftp.get(QStringLiteral("six.txt"), &download);
    QVERIFY(waitForDone(ftp));
    QCOMPARE(ftp.errorString(), QStringLiteral("Unknown error"));
    QCOMPARE(download.data(), QByteArray("over ipv6"));
}

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file.
LUMENHALL_TEST_MAIN(TestQFtpPyftpd)
#include "tst_qftp_pyftpd.moc"
