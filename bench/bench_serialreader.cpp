// The serial reader under a measurement stream: the scripted firmware sends 1,000 "meas" lines
// a second for 30 s over a socat pty pair to a SerialDevice, and the same stream over a second
// pair to a bare poll()/read() loop in its own thread, in the same run. Each line carries the
// firmware's CLOCK_MONOTONIC time of writing; the table gives the time from that write to
// newMessageFromDevice (to the line's read for the bare loop) and the CPU time of the reading
// thread. Targets: every message within 120 ms (the 100 ms hand-over window plus 20), reader
// CPU within 2x of the bare loop's.
// Run: bench_serialreader [seconds] [lines per second]
#include "commreader.h"
#include "iottiming.h"
#include "ptyfirmware.h"
#include "serialdevice.h"
#include "serialdriver.h"
#include "threadcputime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

qint64 monotonicNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Latencies
{
    std::vector<qint64> ns;
    void add(const QByteArray &stamp) { ns.push_back(monotonicNs() - stamp.toLongLong()); }
    qint64 percentile(double p)
    {
        if (ns.empty())
            return 0;
        std::sort(ns.begin(), ns.end());
        return ns[std::min(ns.size() - 1, size_t(p * double(ns.size())))];
    }
    double meanMs() const
    {
        double sum = 0;
        for (qint64 v : ns)
            sum += double(v);
        return ns.empty() ? 0 : sum / double(ns.size()) / 1e6;
    }
};

// The baseline: poll() without a time-out and read() whatever is there, cutting lines.
struct BareLoop
{
    Latencies latencies;
    std::atomic<bool> done{false};
    std::atomic<qint64> cpuNs{0};
    int fd = -1;
    std::thread thread;

    void start(const QString &portName)
    {
        fd = ::open(QByteArray("/dev/" + portName.toUtf8()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        thread = std::thread([this] { run(); });
    }
    void run()
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        const qint64 cpuBefore = threadCpuTimeNs(self);
        QByteArray line;
        char buffer[4096];
        while (!done) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != '\n') {
                    line.append(buffer[i]);
                    continue;
                }
                const QList<QByteArray> fields = line.split('|');
                if (fields.value(0) == "meas")
                    latencies.add(fields.value(3));
                else if (fields.value(0) == "info")
                    done = true;
                line.clear();
            }
        }
        cpuNs = threadCpuTimeNs(self) - cpuBefore;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 30;
    const int rate = argc > 2 ? atoi(argv[2]) : 1000;
    QTemporaryDir deviceFolder;
    QTemporaryDir bareFolder;
    QJsonObject config = PtyFirmware::deviceConfig("{7f000001-0000-4000-8000-00000000be0c}", "bench");
    config.insert("measSensor", "t");
    PtyFirmware deviceFirmware(deviceFolder.path());
    PtyFirmware bareFirmware(bareFolder.path());
    if (!deviceFirmware.start(config) || !bareFirmware.start(config)) {
        fprintf(stderr, "no pty firmware: %s %s\n", qPrintable(deviceFirmware.errorString()),
                qPrintable(bareFirmware.errorString()));
        return 1;
    }

    SerialDevice device(deviceFirmware.portName());
    if (!device.tryOpen()) {
        fprintf(stderr, "the device did not identify\n");
        return 1;
    }
    Latencies deviceLatencies;
    bool deviceDone = false;
    QObject::connect(&device, &RealDevice::newMessageFromDevice, [&](const Message &m) {
        if (m.title == "meas")
            deviceLatencies.add(m.args.value(2));
        else if (m.title == "info")
            deviceDone = true;
    });
    BareLoop bare;
    bare.start(bareFirmware.portName());

    const Qt::HANDLE reader = device.driver()->reader()->threadHandle();
    const qint64 readerBefore = threadCpuTimeNs(reader);
    const QByteArray command = "meas " + QByteArray::number(rate) + ' ' + QByteArray::number(seconds);
    deviceFirmware.command(command);
    bareFirmware.command(command);
    QElapsedTimer clock;
    clock.start();
    while ((!deviceDone || !bare.done) && clock.elapsed() < (seconds + 30) * 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 readerNs = threadCpuTimeNs(reader) - readerBefore;
    bare.done = true;
    bare.thread.join();
    ::close(bare.fd);

    const qint64 expected = qint64(seconds) * rate;
    const double deviceMaxMs = deviceLatencies.percentile(1.0) / 1e6;
    const double bareCpuMs = bare.cpuNs / 1e6;
    printf("\n%d s of %d \"meas\" lines a second over a pty pair\n\n", seconds, rate);
    printf("%-22s %9s %9s %9s %9s %9s %10s\n", "reader", "messages", "mean ms", "p99 ms", "max ms",
           "CPU ms", "CPU ratio");
    printf("%-22s %9zu %9.2f %9.2f %9.2f %9.1f %10.2f\n", "SerialDevice", deviceLatencies.ns.size(),
           deviceLatencies.meanMs(), deviceLatencies.percentile(0.99) / 1e6, deviceMaxMs, readerNs / 1e6,
           bareCpuMs > 0 ? readerNs / 1e6 / bareCpuMs : 0.0);
    printf("%-22s %9zu %9.2f %9.2f %9.2f %9.1f %10.2f\n", "bare poll()/read()", bare.latencies.ns.size(),
           bare.latencies.meanMs(), bare.latencies.percentile(0.99) / 1e6,
           bare.latencies.percentile(1.0) / 1e6, bareCpuMs, 1.0);
    const bool allArrived = qint64(deviceLatencies.ns.size()) == expected;
    const bool latencyMet = deviceMaxMs <= 120.0;
    const bool cpuMet = bareCpuMs > 0 && readerNs / 1e6 <= 2 * bareCpuMs;
    printf("\ntargets: all %lld messages %s, max latency <= 120 ms %s, reader CPU <= 2x bare %s\n",
           static_cast<long long>(expected), allArrived ? "met" : "MISSED", latencyMet ? "met" : "MISSED",
           cpuMet ? "met" : "MISSED");
    return 0;
}
