// The Octave connection on loopback, until the last action has been taken on the GUI thread:
// one "oct_var" with a 10 MB body, and 100,000 small "raw_out" frames. Baselines in the same
// run: the same bytes read by a bare QTcpSocket on loopback, and for the small frames that read
// plus a minimal length-prefix splitter in one thread. Targets: the body within 1.5x, the small
// frames within 3x of their baselines.
// Run: bench_octaveconnection
#include "octaveiodevicereader.h"
#include "octaveserverconnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr int repeats = 5;

QByteArray frame(const QByteArray &header, const QByteArray &body)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(header.size(), bytes.data());
    qToLittleEndian<qint32>(body.size(), bytes.data() + 4);
    return bytes + header + body;
}

// A loopback server that writes the bytes to its first client and closes.
class OneShotServer
{
public:
    explicit OneShotServer(const QByteArray &bytes) : m_bytes(bytes)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_fd, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            const char *data = m_bytes.constData();
            qint64 left = m_bytes.size();
            while (left > 0) {
                const ssize_t n = ::write(client, data, size_t(left));
                if (n <= 0)
                    break;
                data += n;
                left -= n;
            }
            // The client ends the run; closing early would race its last reads.
            char sink[64];
            while (::read(client, sink, sizeof sink) > 0) {
            }
            ::close(client);
        });
    }
    ~OneShotServer()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    QByteArray m_bytes;
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// Through the connection: its threads cut the actions, the GUI thread takes each one.
double throughConnection(const QByteArray &bytes, int actions)
{
    OneShotServer server(bytes);
    QElapsedTimer timer;
    timer.start();
    OctaveServerConnection connection(QHostAddress::LocalHost, server.port());
    QEventLoop loop;
    int taken = 0;
    qint64 bodyBytes = 0;
    OctaveIODeviceReader *reader = connection.reader();
    QObject::connect(reader, &OctaveIODeviceReader::newPendingAction, &loop, [&] {
        bodyBytes += reader->takeAction().body.size();
        if (++taken == actions)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    connection.connectToServer();
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (taken != actions)
        std::fprintf(stderr, "took %d of %d actions\n", taken, actions);
    connection.disconnectFromServer();
    return ms;
}

// The same bytes read by a bare socket, optionally split at their length prefixes.
double bareSocket(const QByteArray &bytes, bool split, int actions)
{
    OneShotServer server(bytes);
    QElapsedTimer timer;
    timer.start();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QByteArray buffer;
    int frames = 0;
    qint64 received = 0;
    while (received < bytes.size() && socket.waitForReadyRead(10000)) {
        const QByteArray chunk = socket.readAll();
        received += chunk.size();
        if (!split)
            continue;
        buffer += chunk;
        int pos = 0;
        while (buffer.size() - pos >= 8) {
            const qint32 header = qFromLittleEndian<qint32>(buffer.constData() + pos);
            const qint32 body = qFromLittleEndian<qint32>(buffer.constData() + pos + 4);
            if (buffer.size() - pos < 8 + header + body)
                break;
            const QByteArray action = buffer.mid(pos + 8, header + body);
            Q_UNUSED(action)
            pos += 8 + header + body;
            ++frames;
        }
        buffer.remove(0, pos);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (split && frames != actions)
        std::fprintf(stderr, "split %d of %d frames\n", frames, actions);
    socket.disconnectFromHost();
    return ms;
}

double best(const std::function<double()> &run)
{
    double fastest = 1e300;
    for (int i = 0; i < repeats; ++i)
        fastest = std::min(fastest, run());
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray big = frame("oct_var?class=double&dimension=1000x1000&name=m",
                                 QByteArray(10 * 1000 * 1000, '7'));
    QByteArray small;
    for (int i = 0; i < 100000; ++i)
        small += frame("raw_out?", "ans = " + QByteArray::number(i) + "\n");

    const double bigOurs = best([&] { return throughConnection(big, 1); });
    const double bigBase = best([&] { return bareSocket(big, false, 1); });
    const double smallOurs = best([&] { return throughConnection(small, 100000); });
    const double smallBase = best([&] { return bareSocket(small, true, 100000); });

    std::printf("%-34s %12s %12s %8s %8s\n", "measure", "connection", "baseline", "ratio", "target");
    std::printf("%-34s %9.1f ms %9.1f ms %7.2fx %7.1fx  %s\n", "one 10 MB oct_var", bigOurs, bigBase,
                bigOurs / bigBase, 1.5, bigOurs / bigBase <= 1.5 ? "met" : "missed");
    std::printf("%-34s %9.1f ms %9.1f ms %7.2fx %7.1fx  %s\n", "100,000 raw_out frames", smallOurs,
                smallBase, smallOurs / smallBase, 3.0, smallOurs / smallBase <= 3.0 ? "met" : "missed");
    return 0;
}
