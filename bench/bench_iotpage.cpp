// A device sending 1,000 values a second into one storage while the IoT page's storages list
// and message log are shown: the GUI-thread time per value with the log connected against the
// same run without it, and how late the event loop gets to a 10 ms probe timer meanwhile.

#include "datacollectionunit.h"
#include "fsstoragesdatabase.h"
#include "logcoalescer.h"
#include "logview.h"
#include "offscreenbenchapp.h"
#include "scripteddevice.h"
#include "storedsensorslist.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>

#include <algorithm>
#include <cstdio>

namespace {

const QUuid deviceId("{b0b0b0b0-0000-4000-8000-000000000001}");

// The GUI thread's own time, whatever runs in it: the values, the timers, the log's layout.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Run
{
    double usPerValue = 0;
    qint64 maxProbeDelayMs = 0;
    int values = 0;
};

Run runOnce(bool withLog, int values, int ratePerSecond)
{
    QTemporaryDir dir;
    FSStoragesDatabase db;
    db.open(dir.path());
    SensorDef sensor;
    sensor.name = "temp";
    sensor.type.fromString("s64_d2");
    ISensorStorage *storage = db.createStorage(deviceId, "lamp", SensorStorageTypes::CONTINUOUS,
                                               sensor, SensorStorageTypes::DONT_TOUCH, 1, false);
    ScriptedDevice device;
    device.resetIdentification(deviceId, "lamp");
    DataCollectionUnit unit(&device, storage);

    QWidget page;
    auto *layout = new QHBoxLayout(&page);
    auto *list = new StoredSensorsList(&db, nullptr, nullptr, nullptr, &page);
    auto *log = new LogView(&page);
    layout->addWidget(list);
    layout->addWidget(log);
    page.resize(1200, 700);
    page.show();
    // The page's own route of the collection's lines into its log.
    LogCoalescer coalescer(log);
    if (withLog)
        QObject::connect(&unit, &DataCollectionUnit::infoMessage, &coalescer, &LogCoalescer::addInfo);

    Run run;
    const qint64 cpuStart = threadCpuNs();
    int sent = 0;
    QElapsedTimer probeClock;
    probeClock.start();
    qint64 lastProbe = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = probeClock.elapsed();
        run.maxProbeDelayMs = std::max(run.maxProbeDelayMs, now - lastProbe - 10);
        lastProbe = now;
    });
    QEventLoop loop;
    QElapsedTimer wall;
    wall.start();
    QTimer sender;
    sender.setTimerType(Qt::PreciseTimer);
    sender.setInterval(1);
    const int perTick = std::max(1, ratePerSecond / 1000);
    QObject::connect(&sender, &QTimer::timeout, [&] {
        // Catch up with the rate when a tick came late.
        const qint64 due = wall.elapsed() * ratePerSecond / 1000;
        int batch = int(std::min<qint64>(due - sent, values - sent));
        batch = std::max(batch, std::min(perTick, values - sent));
        for (int i = 0; i < batch; ++i, ++sent)
            device.inject(Message("meas", {"temp", QByteArray::number(sent), "2"}));
        if (sent >= values)
            loop.quit();
    });
    lastProbe = probeClock.elapsed();
    probe.start();
    sender.start();
    loop.exec();
    // The last lines still waiting for the log are part of the run.
    coalescer.flush();
    QCoreApplication::processEvents();
    run.values = sent;
    run.usPerValue = double(threadCpuNs() - cpuStart) / 1000.0 / std::max(1, sent);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    const int values = 3000;
    runOnce(false, 200, 1000);   // warm-up
    const Run without = runOnce(false, values, 1000);
    const Run with = runOnce(true, values, 1000);
    const double ratio = with.usPerValue / std::max(0.001, without.usPerValue);
    std::printf("%-28s %12s %18s\n", "run", "GUI us/value", "max probe delay ms");
    std::printf("%-28s %12.2f %18lld\n", "page shown, no log", without.usPerValue,
                static_cast<long long>(without.maxProbeDelayMs));
    std::printf("%-28s %12.2f %18lld\n", "page shown, log connected", with.usPerValue,
                static_cast<long long>(with.maxProbeDelayMs));
    std::printf("log / no log: %.2fx (target <= 1.5x); event-loop delay target < 50 ms\n", ratio);
    return 0;
}
