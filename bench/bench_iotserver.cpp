// The IoT server client over loopback TLS against the fake server, which runs in a thread of
// its own. An "exec_command" round trip through the connection beside the same request line
// echoed over a bare QSslSocket link to the same server (target: at most 1.5x), and the cost per
// record of a "list_identified" listing at 10,000 records against that at 100 (target: within
// 1.5x; the time of the large listing is printed beside the call's 20 s limit), and a server
// reporting 100,000 devices: from the log-in until every device is identified and ready
// (target: within 10 s; LUMENHALL_BENCH_DEVICES for another number), then, with them all kept
// alive, the share of the client thread's time their keep-alive takes while nothing else runs
// (target: at most 5 %) and the exec_command round trip beside the same on a link without
// devices (target: at most 1.5x).
// Run: bench_iotserver
#include "fakeiotserver.h"
#include "iotserverbenchkit.h"
#include "iotservercommands.h"
#include "iotserverconnection.h"
#include "iotserverdevices.h"
#include "iottiming.h"
#include "testcertificateauthority.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using IotServerBench::best;
using IotServerBench::dropDebug;
using IotServerBench::waitFor;

constexpr int roundTrips = 2000;
const QByteArray deviceId = "{11111111-2222-3333-4444-555555555555}";

// Microseconds per round trip through the connection.
double throughConnection(IotServerConnection &connection)
{
    QElapsedTimer timer;
    timer.start();
    QByteArrayList ret;
    for (int i = 0; i < roundTrips; ++i) {
        if (!connection.execCommand("exec_command", {deviceId, "blink", QByteArray::number(i)}, ret)) {
            std::fprintf(stderr, "exec_command failed: %s\n", ret.join(' ').constData());
            return 1e300;
        }
    }
    return timer.nsecsElapsed() / 1e3 / roundTrips;
}

// Microseconds per round trip of the same request line over a bare TLS socket.
double bareEcho(QSslSocket &socket)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray buffer;
    for (int i = 0; i < roundTrips; ++i) {
        const QByteArray n = QByteArray::number(i);
        socket.write(Message("exec_command", {"b" + n, deviceId, "blink", n}).dump());
        socket.flush();
        while (buffer.indexOf('\n') < 0) {
            if (!socket.waitForReadyRead(10000)) {
                std::fprintf(stderr, "echo lost\n");
                return 1e300;
            }
            buffer += socket.readAll();
        }
        buffer.remove(0, buffer.indexOf('\n') + 1);
    }
    return timer.nsecsElapsed() / 1e3 / roundTrips;
}

// Microseconds per record of listings of n records, repeated to about 100,000 records in all.
double listing(IotServerConnection &connection, IotServerCommands &commands, FakeIotServer *server,
               int n, double *wholeMs)
{
    QMetaObject::invokeMethod(server, [server, n] { server->makeIdentifiedDevices(n); },
                              Qt::BlockingQueuedConnection);
    const int rounds = std::max(1, 100000 / n);
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rounds; ++r) {
        QList<IotServerIdentifiedDeviceDescr> list;
        if (!commands.devices()->listIdentified(list) || list.size() != n) {
            std::fprintf(stderr, "listing of %d failed\n", n);
            return 1e300;
        }
    }
    Q_UNUSED(connection)
    const double ms = timer.nsecsElapsed() / 1e6;
    if (wholeMs)
        *wholeMs = ms / rounds;
    return ms * 1e3 / (double(rounds) * n);
}

int reportedDevices()
{
    return qEnvironmentVariableIsSet("LUMENHALL_BENCH_DEVICES")
        ? qEnvironmentVariableIntValue("LUMENHALL_BENCH_DEVICES")
        : 100000;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct WithDevices
{
    double connectMs = -1;     // from the log-in until the devices are all identified
    double idleCpuShare = -1;  // of this thread's time over two sync periods with nothing to do
    double callUs = -1;        // exec_command round trip with the devices kept alive
};

// A new client logs in to the server's n devices, then lives with them; connectMs is negative
// when they were not all identified.
WithDevices connectWithDevices(FakeIotServer *server, quint16 port, int n)
{
    WithDevices result;
    QMetaObject::invokeMethod(server, [server, n] { server->makeIdentifiedDevices(n); },
                              Qt::BlockingQueuedConnection);
    IotServerConnection connection;
    auto *commands = new IotServerCommands(&connection);
    auto *devices = new IotServerDevices(&connection, commands);
    QSignalSpy needAuth(&connection, &IotServerConnection::needAuthentication);
    connection.startConnectNet("127.0.0.1", port);
    if (!waitFor([&] { return needAuth.count() > 0; }))
        return result;
    QElapsedTimer timer;
    timer.start();
    if (!connection.authenticate("bench", "bench"))
        return result;
    const bool all = waitFor([&] {
        const QList<QUuid> ids = devices->identifiedDevices();
        if (ids.size() != n)
            return false;
        for (const QUuid &id : ids) {
            if (!devices->device(id)->isReady())
                return false;
        }
        return true;
    }, 120000);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!all) {
        std::fprintf(stderr, "%d of %d devices identified\n", devices->identifiedDevices().size(), n);
        return result;
    }
    result.connectMs = ms;
    // The listing's own work settles first; then two sync periods of nothing but keep-alive,
    // in an event loop that sleeps between events.
    const auto idle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle(IotTiming::syncPeriod());
    const int idleMs = 2 * IotTiming::syncPeriod();
    const double cpuBefore = threadCpuMs();
    idle(idleMs);
    result.idleCpuShare = (threadCpuMs() - cpuBefore) / idleMs;
    result.callUs = best([&] { return throughConnection(connection); });
    for (const QUuid &id : devices->identifiedDevices()) {
        if (!devices->device(id)->isConnected()) {
            std::fprintf(stderr, "a device was dropped while kept alive\n");
            result.callUs = result.idleCpuShare = -1;
            break;
        }
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(dropDebug);
    QCoreApplication app(argc, argv);
    TestCertificateAuthority ca;
    if (!ca.create()) {
        std::fprintf(stderr, "%s\n", qPrintable(ca.errorString()));
        return 1;
    }
    IotServerConnection::setExtraTrustedCertificates({ca.caCertificate()});

    QThread serverThread;
    serverThread.start();
    FakeIotServer *server = nullptr;
    QObject inServerThread;
    inServerThread.moveToThread(&serverThread);
    QMetaObject::invokeMethod(&inServerThread, [&] {
        server = new FakeIotServer(ca.serverKey(), ca.serverChain());
        server->users.insert("bench", {"bench", "1"});
        server->setSyncPeriod(2000);
        server->start();
    }, Qt::BlockingQueuedConnection);
    const quint16 port = server->port();

    IotServerConnection connection;
    IotServerCommands commands(&connection);
    QSignalSpy needAuth(&connection, &IotServerConnection::needAuthentication);
    connection.startConnectNet("127.0.0.1", port);
    if (!waitFor([&] { return needAuth.count() > 0; }) || !connection.authenticate("bench", "bench")) {
        std::fprintf(stderr, "no link to the fake server\n");
        return 1;
    }

    QSslSocket bare;
    QSslConfiguration configuration = bare.sslConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() << ca.caCertificate());
    bare.setSslConfiguration(configuration);
    bare.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    bare.connectToHostEncrypted("127.0.0.1", port);
    if (!bare.waitForEncrypted(30000)) {
        std::fprintf(stderr, "bare link failed: %s\n", qPrintable(bare.errorString()));
        return 1;
    }

    const double ours = best([&] { return throughConnection(connection); });
    const double base = best([&] { return bareEcho(bare); });
    double smallMs = 0;
    double largeMs = 0;
    const double perRecordSmall = best([&] { return listing(connection, commands, server, 100, &smallMs); });
    const double perRecordLarge = best([&] { return listing(connection, commands, server, 10000, &largeMs); });

    const int n = reportedDevices();
    const WithDevices withDevices = connectWithDevices(server, port, n);
    const double devicesMs = withDevices.connectMs;

    std::printf("%-44s %12s %12s %8s %8s\n", "measure", "client", "baseline", "ratio", "target");
    std::printf("%-44s %9.1f us %9.1f us %7.2fx %7.1fx  %s\n", "exec_command round trip vs bare echo", ours,
                base, ours / base, 1.5, ours / base <= 1.5 ? "met" : "missed");
    std::printf("%-44s %9.2f us %9.2f us %7.2fx %7.1fx  %s\n", "list_identified per record, 10,000 vs 100",
                perRecordLarge, perRecordSmall, perRecordLarge / perRecordSmall, 1.5,
                perRecordLarge / perRecordSmall <= 1.5 ? "met" : "missed");
    std::printf("%-44s %9.1f ms %9.1f ms (limit 20000 ms)\n", "one listing of 10,000 / of 100", largeMs, smallMs);
    std::printf("%-44s %9.0f ms %12s %8s %5s ms  %s\n",
                qPrintable(QString("connected with %1 devices identified").arg(n)), devicesMs, "-", "-", "10000",
                devicesMs >= 0 && devicesMs <= 10000 ? "met" : "missed");
    std::printf("%-44s %9.1f %% %12s %8s %6.1f %%  %s\n",
                qPrintable(QString("keep-alive of %1 devices, share of idle time").arg(n)),
                withDevices.idleCpuShare * 100, "-", "-", 5.0,
                withDevices.idleCpuShare >= 0 && withDevices.idleCpuShare <= 0.05 ? "met" : "missed");
    const double callRatio = withDevices.callUs / ours;
    std::printf("%-44s %9.1f us %9.1f us %7.2fx %7.1fx  %s\n",
                qPrintable(QString("exec_command with %1 devices vs none").arg(n)), withDevices.callUs, ours,
                callRatio, 1.5, withDevices.callUs >= 0 && callRatio <= 1.5 ? "met" : "missed");

    bare.disconnectFromHost();
    connection.disconnectFromServer();
    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(&inServerThread, [&] { inServerThread.moveToThread(app.thread()); },
                              Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
