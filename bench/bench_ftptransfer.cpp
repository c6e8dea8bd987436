// The FTP client against Debian's pyftpdlib serving from a tmpfs, one run each: a 512 MiB
// download to a file on the tmpfs, the same upload, and a 100,000-entry listing; beside each,
// in the same run, curl doing the same transfer (or, without curl, a plain blocking socket
// that speaks just enough FTP). The table gives throughput and the ratio to the baseline.
// Targets: transfers at least 0.8x the baseline's throughput; the listing within 2x its time.
// Run: bench_ftptransfer
#include "pyftpdserver.h"
#include "qftp.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Has to stay a multiple of the 1 MiB block in makeTransferFile, which writes whole blocks only;
// otherwise the file would come out larger and every size check against this constant would fail.
constexpr qint64 transferSize = 512LL * 1024 * 1024;
constexpr int listingEntries = 100000;
const QString user = QStringLiteral("bench");
const QString password = QStringLiteral("bench-only");

// The defaults stand for a run that failed or never took place: ok is false, and printTable tests
// seconds before dividing by it.
struct Measured
{
    double seconds = 0;
    bool ok = false;
};

// State shared by all benchmarks, filled once by prepare(). The folder sits behind a pointer
// because its place is known only after the tmpfs check, and because main() deletes it explicitly,
// after stopping the server.
struct Setup
{
    std::unique_ptr<QTemporaryDir> root;
    PyFtpdServer server;
    bool tmpfs = false;
    bool curl = false;
    QString netrc;
    QString failure;
};

// Built on the first call, which prepare() makes once the application object exists. As a static
// it outlives main()'s locals, which is why main() stops the server and drops the folder itself.
Setup &setup()
{
    static Setup s;
    return s;
}

// Valid only between the creation of the folder in prepare() and its reset at the end of main(),
// since the pointer is not tested here.
QString rootPath(const QString &name)
{
    return setup().root->filePath(name);
}

// Fills one 1 MiB block with 262,144 pseudo-random 32-bit values and writes it 512 times. The
// fixed seed makes the content the same on every run. A short write gives false, so a full disk
// ends the preparation.
bool makeTransferFile(const QString &path)
{
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(512);
    generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 written = 0; written < transferSize; written += block.size()) {
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// Makes empty files with the index padded to six digits, such as "entry 000042.txt". The names are
// equally long for every index up to 999,999, and the space in them makes the client cope with
// names of more than one word.
bool makeListingFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    for (int i = 0; i < listingEntries; ++i) {
        QFile file(QStringLiteral("%1/entry %2.txt").arg(path).arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// Brings up everything the benchmarks rely on, in order: folder, files, server, choice of
// baseline, netrc. On false, failure holds the text that main() prints.
bool prepare()
{
    Setup &s = setup();
    if (!PyFtpdServer::available()) {
        s.failure = QStringLiteral("Debian's python3-pyftpdlib is missing");
        return false;
    }
    const QString shm = QStringLiteral("/dev/shm");
    s.tmpfs = QStorageInfo(shm).fileSystemType() == "tmpfs";
    const QString base = s.tmpfs ? shm : QDir::tempPath();
    s.root = std::make_unique<QTemporaryDir>(base + QStringLiteral("/lumenhall-ftp-bench-XXXXXX"));
    // The order of the tests matters: the folder has to be valid before rootPath() is used to put
    // files into it.
    if (!s.root->isValid() || !makeTransferFile(rootPath(QStringLiteral("big.bin")))
        || !makeListingFolder(rootPath(QStringLiteral("many")))) {
        s.failure = QStringLiteral("cannot fill the server folder");
        return false;
    }
    if (!s.server.start(s.root->path(), user, password)) {
        s.failure = s.server.lastError();
        return false;
    }
    // Decided once for the whole run, so the three baselines and the table's caption agree on the
    // tool.
    s.curl = !QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty();
    // curl reads the password from a netrc file, so that it shows in no process list.
    s.netrc = rootPath(QStringLiteral("netrc"));
    // The machine name has to equal the host that url() writes, or curl finds no login for it.
    QFile netrc(s.netrc);
    if (netrc.open(QIODevice::WriteOnly))
        netrc.write(QStringLiteral("machine 127.0.0.1 login %1 password %2\n")
                        .arg(user, password).toLatin1());
    return true;
}

// The path counts from the folder the server was started on, so the same name works here, in the
// client and in rootPath().
QString url(const QString &path)
{
    return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(setup().server.port()).arg(path);
}

// The time covers the whole process, from its start through login to its exit. The limit is
// 600,000 ms, ten minutes; a curl that cannot start or runs past it gives ok = false, and the exit
// code is read only after a finish in time.
Measured runCurl(const QStringList &arguments)
{
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"),
               QStringList{QStringLiteral("-s"), QStringLiteral("-S"),
                           QStringLiteral("--netrc-file"), setup().netrc} + arguments);
    const bool finished = curl.waitForFinished(600000);
    return {timer.elapsed() / 1000.0, finished && curl.exitCode() == 0};
}

// The baseline without curl: a blocking socket that logs in, opens a passive data connection
// and moves the bytes, nothing more.
class RawFtp
{
public:
    // Each step runs only if the one before was accepted: a 2xx greeting, 3xx for the user name,
    // 2xx for the password, 2xx for binary mode. A timeout makes reply() return an empty array,
    // which matches none of these.
    bool open()
    {
        m_control.connectToHost(QStringLiteral("127.0.0.1"), setup().server.port());
        return m_control.waitForConnected(10000) && reply().startsWith('2')
               && command("USER " + user.toLatin1()).startsWith('3')
               && command("PASS " + password.toLatin1()).startsWith('2')
               && command("TYPE I").startsWith('2');
    }
    // Has to come before each transfer command, as the server needs the data connection to answer
    // with 1xx.
    bool openData()
    {
        const QByteArray pasv = command("PASV");
        // The closing bracket ties the match to the last two numbers of the reply, the high and
        // low byte of the port: "195,80)" gives 195 * 256 + 80 = 50000. The host numbers before
        // them are ignored, as the server is local.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("(\\d+),(\\d+)\\)")).match(QString::fromLatin1(pasv));
        if (!match.hasMatch())
            return false;
        m_data.connectToHost(QStringLiteral("127.0.0.1"),
                             quint16(match.captured(1).toInt() * 256 + match.captured(2).toInt()));
        return m_data.waitForConnected(10000);
    }
    bool download(const QString &remote, const QString &local)
    {
        QFile file(local);
        if (!openData() || !file.open(QIODevice::WriteOnly)
            || !command("RETR " + remote.toLatin1()).startsWith('1'))
            return false;
        // Bytes can still be buffered after the server has closed, so the loop ends only when the
        // connection is gone and the buffer is empty.
        while (m_data.state() == QAbstractSocket::ConnectedState || m_data.bytesAvailable()) {
            // False here means a close as well as 30 seconds of silence; the final reply and the
            // caller's size check tell a full download from a broken one.
            if (!m_data.bytesAvailable() && !m_data.waitForReadyRead(30000))
                break;
            file.write(m_data.readAll());
        }
        // The second reply to RETR, sent once the server has finished with the data; the 1xx
        // before it only announced the transfer.
        return reply().startsWith('2');
    }
    bool upload(const QString &local, const QString &remote)
    {
        QFile file(local);
        if (!openData() || !file.open(QIODevice::ReadOnly)
            || !command("STOR " + remote.toLatin1()).startsWith('1'))
            return false;
        QByteArray block;
        while (!(block = file.read(256 * 1024)).isEmpty()) {
            m_data.write(block);
            // write() only queues, so without this wait the whole 512 MiB could pile up in the
            // socket's buffer. At most about 1 MiB stays pending before the next 256 KiB block is
            // read.
            while (m_data.bytesToWrite() > 1024 * 1024)
                m_data.waitForBytesWritten(30000);
        }
        // Closing the data connection is how the server learns that the file has ended, so it must
        // come before the final reply is awaited. The socket first sends what is still queued,
        // hence the wait for the disconnect.
        m_data.disconnectFromHost();
        if (m_data.state() != QAbstractSocket::UnconnectedState)
            m_data.waitForDisconnected(30000);
        return reply().startsWith('2');
    }
    // Counts the lines of the listing, one for each entry, without parsing them. Returns -1 if the
    // command or its final reply fails, which can never equal an expected count.
    qint64 listing(const QString &remote)
    {
        if (!openData() || !command("LIST " + remote.toLatin1()).startsWith('1'))
            return -1;
        qint64 lines = 0;
        while (m_data.state() == QAbstractSocket::ConnectedState || m_data.bytesAvailable()) {
            // Waits only when no full line is buffered. An unfinished last line after the close
            // ends the loop here, uncounted.
            if (!m_data.canReadLine() && !m_data.waitForReadyRead(30000))
                break;
            while (m_data.canReadLine()) {
                m_data.readLine();
                ++lines;
            }
        }
        return reply().startsWith('2') ? lines : -1;
    }

private:
    // Sends one command and blocks for its reply, so replies never have to be matched to commands.
    // Transfer commands leave a second reply for the caller to fetch.
    QByteArray command(const QByteArray &line)
    {
        m_control.write(line + "\r\n");
        return reply();
    }
    // Returns the last line of a reply: after "230-Welcome" it reads on until a line without a
    // hyphen in fourth place, such as "230 Ready". Callers look at the first digit only.
    QByteArray reply()
    {
        while (!m_control.canReadLine()) {
            if (!m_control.waitForReadyRead(60000))
                return QByteArray();
        }
        QByteArray line = m_control.readLine();
        while (line.size() >= 4 && line.at(3) == '-') {
            while (!m_control.canReadLine())
                m_control.waitForReadyRead(60000);
            line = m_control.readLine();
        }
        return line;
    }
    QTcpSocket m_control;
    QTcpSocket m_data;
};

// One client command from its start to the end of the queue.
Measured runClient(const std::function<void(QFtp &)> &queue, qint64 *entries = nullptr)
{
    QFtp ftp;
    QEventLoop loop;
    // Starts as true so that only a done() signal without error counts as success. The same slot
    // serves both loops below: the login first, then the measured commands.
    bool failed = true;
    QObject::connect(&ftp, &QFtp::done, &loop, [&](bool error) {
        failed = error;
        loop.quit();
    });
    ftp.connectToHost(QStringLiteral("127.0.0.1"), setup().server.port());
    ftp.login(user, password);
    // The commands above are only queued; they run inside this loop, until done() reports the
    // queue empty. Login is thereby finished before the timer starts.
    loop.exec();
    if (failed)
        return {};
    if (entries)
        QObject::connect(&ftp, &QFtp::listInfo, &ftp, [entries](const QUrlInfo &) { ++*entries; });
    QElapsedTimer timer;
    timer.start();
    // Has to queue at least one command, since done() is the only thing that ends the next loop.
    queue(ftp);
    loop.exec();
    const double seconds = timer.elapsed() / 1000.0;
    if (failed)
        std::fprintf(stderr, "client: %s\n", qPrintable(ftp.errorString()));
    return {seconds, !failed};
}

// Keys are the operation and the side, such as "upload client". printTable() puts the same strings
// together, so a key changed in one place only would show up as a failed row.
std::map<std::string, Measured> &results()
{
    static std::map<std::string, Measured> r;
    return r;
}

// Keeps the result for printTable() and hands the time to the library, which expects it in every
// pass because main() asks for manual time. A repeated benchmark overwrites its earlier result.
void record(benchmark::State &state, const std::string &name, const Measured &m)
{
    results()[name] = m;
    state.SetIterationTime(m.seconds);
    if (!m.ok)
        state.SkipWithError("the transfer failed");
}

void BM_ClientDownload(benchmark::State &state)
{
    for (auto _ : state) {
        QFile target(rootPath(QStringLiteral("down-client.bin")));
        target.open(QIODevice::WriteOnly);
        const Measured m = runClient([&](QFtp &ftp) { ftp.get(QStringLiteral("big.bin"), &target); });
        // Closing flushes what QFile still buffers, so the size compared below is the full one.
        // The close itself is not timed.
        target.close();
        record(state, "download client",
               {m.seconds, m.ok && target.size() == transferSize});
        // Gives the 512 MiB back before the next benchmark; on a tmpfs they take up memory.
        target.remove();
    }
    state.SetBytesProcessed(transferSize);
}

void BM_BaselineDownload(benchmark::State &state)
{
    for (auto _ : state) {
        const QString local = rootPath(QStringLiteral("down-baseline.bin"));
        Measured m;
        if (setup().curl) {
            m = runCurl({QStringLiteral("-o"), local, url(QStringLiteral("big.bin"))});
        } else {
            // Connection and login fall inside this time, as they do with curl.
            QElapsedTimer timer;
            RawFtp raw;
            timer.start();
            m.ok = raw.open() && raw.download(QStringLiteral("big.bin"), local);
            m.seconds = timer.elapsed() / 1000.0;
        }
        // Success needs the exact size too, whichever of the two tools ran.
        m.ok = m.ok && QFileInfo(local).size() == transferSize;
        record(state, "download baseline", m);
        QFile::remove(local);
    }
    state.SetBytesProcessed(transferSize);
}

void BM_ClientUpload(benchmark::State &state)
{
    for (auto _ : state) {
        QFile source(rootPath(QStringLiteral("big.bin")));
        const Measured m =
            runClient([&](QFtp &ftp) { ftp.put(&source, QStringLiteral("up-client.bin")); });
        // The server stores into a local folder, so the result can be checked and removed through
        // the file system, without a further FTP command.
        const QString stored = rootPath(QStringLiteral("up-client.bin"));
        record(state, "upload client", {m.seconds, m.ok && QFileInfo(stored).size() == transferSize});
        QFile::remove(stored);
    }
    state.SetBytesProcessed(transferSize);
}

void BM_BaselineUpload(benchmark::State &state)
{
    for (auto _ : state) {
        Measured m;
        const QString source = rootPath(QStringLiteral("big.bin"));
        if (setup().curl) {
            m = runCurl({QStringLiteral("-T"), source, url(QStringLiteral("up-baseline.bin"))});
        } else {
            QElapsedTimer timer;
            RawFtp raw;
            timer.start();
            m.ok = raw.open() && raw.upload(source, QStringLiteral("up-baseline.bin"));
            m.seconds = timer.elapsed() / 1000.0;
        }
        const QString stored = rootPath(QStringLiteral("up-baseline.bin"));
        m.ok = m.ok && QFileInfo(stored).size() == transferSize;
        record(state, "upload baseline", m);
        QFile::remove(stored);
    }
    state.SetBytesProcessed(transferSize);
}

void BM_ClientListing(benchmark::State &state)
{
    for (auto _ : state) {
        qint64 entries = 0;
        // listInfo arrives once per entry, so the count shows whether all 100,000 lines were
        // understood, not merely received.
        const Measured m = runClient([](QFtp &ftp) { ftp.list(QStringLiteral("many")); }, &entries);
        record(state, "listing client", {m.seconds, m.ok && entries == listingEntries});
    }
    state.SetItemsProcessed(listingEntries);
}

void BM_BaselineListing(benchmark::State &state)
{
    for (auto _ : state) {
        Measured m;
        const QString local = rootPath(QStringLiteral("listing.txt"));
        if (setup().curl) {
            // The trailing slash makes curl list the folder instead of fetching a file of that
            // name. The lines are counted afterwards, outside the measured time.
            m = runCurl({QStringLiteral("-o"), local, url(QStringLiteral("many/"))});
            QFile out(local);
            qint64 lines = 0;
            if (out.open(QIODevice::ReadOnly))
                lines = out.readAll().count('\n');
            m.ok = m.ok && lines == listingEntries;
        } else {
            QElapsedTimer timer;
            RawFtp raw;
            timer.start();
            m.ok = raw.open() && raw.listing(QStringLiteral("many")) == listingEntries;
            m.seconds = timer.elapsed() / 1000.0;
        }
        record(state, "listing baseline", m);
        QFile::remove(local);
    }
    state.SetItemsProcessed(listingEntries);
}

// An operation without a result, for example one left out by a benchmark filter, gets the default
// Measured and so prints "NO".
void printTable()
{
    const auto &r = results();
    const char *baseline = setup().curl ? "curl" : "raw socket";
    std::printf("\nFTP against pyftpdlib on %s; baseline: %s\n",
                setup().tmpfs ? "a tmpfs" : "the temporary folder (no tmpfs found)", baseline);
    std::printf("%-10s %12s %12s %12s %12s %8s %10s %6s\n", "operation", "size", "client s",
                "baseline s", "client MB/s", "ratio", "target", "met");
    const double mib = transferSize / (1024.0 * 1024.0);
    for (const char *op : {"download", "upload"}) {
        const Measured c = r.count(std::string(op) + " client") ? r.at(std::string(op) + " client")
                                                                 : Measured{};
        const Measured b = r.count(std::string(op) + " baseline")
                               ? r.at(std::string(op) + " baseline") : Measured{};
        // Both sides move the same bytes, so the throughput ratio is the inverse of the time
        // ratio: a baseline of 0.45 s against a client of 0.50 s gives 0.90x, which meets the
        // target.
        const double ratio = c.seconds > 0 ? b.seconds / c.seconds : 0;   // throughput ratio
        std::printf("%-10s %9.0f MiB %12.2f %12.2f %12.0f %7.2fx %10s %6s\n", op, mib, c.seconds,
                    b.seconds, c.seconds > 0 ? mib / c.seconds : 0, ratio, ">= 0.80x",
                    c.ok && b.ok && ratio >= 0.8 ? "yes" : "NO");
    }
    const Measured c = r.count("listing client") ? r.at("listing client") : Measured{};
    const Measured b = r.count("listing baseline") ? r.at("listing baseline") : Measured{};
    // The other way round from the transfers: here a smaller value is better, and 1.5 s against
    // 1.0 s gives 1.50x, within the limit of 2.
    const double ratio = b.seconds > 0 ? c.seconds / b.seconds : 0;   // time ratio
    std::printf("%-10s %8d ent %12.2f %12.2f %12s %7.2fx %10s %6s\n", "listing", listingEntries,
                c.seconds, b.seconds, "-", ratio, "<= 2.00x time",
                c.ok && b.ok && ratio <= 2.0 ? "yes" : "NO");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepare()) {
        std::fprintf(stderr, "bench_ftptransfer: %s\n", qPrintable(setup().failure));
        return 1;
    }
    // One iteration each, because a pass is long and stores a single result. Manual time makes the
    // library report the seconds given to record(), without the checks and the clean-up around the
    // transfer.
    for (auto *b : {benchmark::RegisterBenchmark("ftp/download/client", BM_ClientDownload),
                    benchmark::RegisterBenchmark("ftp/download/baseline", BM_BaselineDownload),
                    benchmark::RegisterBenchmark("ftp/upload/client", BM_ClientUpload),
                    benchmark::RegisterBenchmark("ftp/upload/baseline", BM_BaselineUpload),
                    benchmark::RegisterBenchmark("ftp/listing/client", BM_ClientListing),
                    benchmark::RegisterBenchmark("ftp/listing/baseline", BM_BaselineListing)})
        b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    // The server goes first, so that it no longer serves the folder while that is deleted.
    setup().server.stop();
    setup().root.reset();
    return 0;
}
