// The last-N and session storages beside their baselines, in the same run and folder (set
// LUMENHALL_BENCH_DIR to measure another disk; the default is the system's temporary folder):
// - 100,000 values written as fast as they go into a last-N ring of N = 1,000, of fixed blocks
//   (f32_sv_nt) and of slot files (f32_pv_gt), beside as many replacements of "db.index" alone
//   (written beside and renamed over): each within 3x of that baseline and above 1,000 values
//   a second;
// - appending values into a started session (f32_sv_gt with the time index) beside the
//   continuous storage over the same values: within 1.2x. 1,000,000 values
//   (LUMENHALL_BENCH_VALUES for another).
// Run: bench_ringstorage
#include "continuousstorage.h"
#include "fsstoragesdatabase.h"
#include "lastnvaluesstorage.h"
#include "sessionstorage.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// Shared by the ring writes and the index replacements, so their two times cover the same number
// of operations and can be divided directly.
constexpr int ringWrites = 100000;
// Far below ringWrites, so the ring is gone round 100 times and most of the timed writes fall on
// slots that are already used.
constexpr int ringSize = 1000;

// The static reads the environment once, so the baseline, the session run and the row's count all
// use the same number.
quint64 sessionValues()
{
    static const quint64 n = qEnvironmentVariableIsSet("LUMENHALL_BENCH_VALUES")
        ? qEnvironmentVariable("LUMENHALL_BENCH_VALUES").toULongLong()
        : 1000000;
    return n;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The folder is made on the first call and removed at exit. main calls this before any benchmark
// opens the database, so the folder is constructed first and, statics being destroyed in reverse
// order, outlives the database.
QTemporaryDir &benchDir()
{
    static QTemporaryDir dir(qEnvironmentVariableIsSet("LUMENHALL_BENCH_DIR")
                                 ? qEnvironmentVariable("LUMENHALL_BENCH_DIR") + "/bench_ringstorage-XXXXXX"
                                 : QDir::tempPath() + "/bench_ringstorage-XXXXXX");
    return dir;
}

// One database serves every benchmark. It is opened on the first call; later calls find it open
// and go straight to the return.
FSStoragesDatabase &database()
{
    static FSStoragesDatabase db;
    if (!db.isOpened() && !db.open(benchDir().path()))
        std::abort();
    return db;
}

const QUuid deviceId("{0000beec-0000-0000-0000-000000000001}");

SensorDef sensorOf(const char *name, const char *type)
{
    SensorDef sensor;
    sensor.name = name;
    sensor.type.fromString(type);
    return sensor;
}

// Builds 1,024 parsed values ahead of the timing, so that writeAll measures storing and not
// parsing. A value that does not parse ends the program, so the pool has no gaps.
std::vector<std::unique_ptr<SensorValue>> valuePool(const char *type, int packetsMax)
{
    const SensorDef sensor = sensorOf("x", type);
    std::vector<std::unique_ptr<SensorValue>> pool;
    for (int i = 0; i < 1024; ++i) {
        std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(sensor.type));
        QByteArrayList args;
        // The time, where the type has one, is the first argument, ahead of the packets.
        if (sensor.type.hasTimestamp())
            args << QByteArray::number(1000 + i);
        // Value i gets 1 + i % packetsMax packets, so lengths vary when packetsMax is above 1:
        // with 3, value 5 gets 5.25, 6.25 and 7.25, and value 6 only 6.25. With 1 each value has
        // one packet.
        for (int p = 0; p <= i % packetsMax; ++p)
            args << QByteArray::number(i + p) + ".25";
        if (!value->parseMsgArgs(args))
            std::abort();
        pool.push_back(std::move(value));
    }
    return pool;
}

// One line of the closing table. Both times are milliseconds for the same count of operations, so
// baseline / ours is a speed ratio where more is better.
struct Row
{
    std::string what;
    double ours;
    std::string baselineName;
    double baseline;
    double target;   // baseline / ours at least this
    int count;
};
std::vector<Row> rows;
// Measured by whichever ring benchmark runs first and reused by the other; 0 means not measured
// yet.
double indexReplaceMs = 0;

// What replacing "db.index" costs alone: write a file beside it, rename it over.
double indexReplaces(int count)
{
    const QByteArray dir = QFile::encodeName(benchDir().path());
    const QByteArray path = dir + "/db.index";
    // In the same folder as the target, because rename works only within one file system.
    const QByteArray temp = path + ".new";
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const QByteArray text = QByteArray::number(i % ringSize);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The order matters: the text is written in full and the file closed before the rename
        // puts it in place. A short write counts as a failure. There is no fsync, so the baseline
        // does not wait for the disk.
        if (fd < 0 || ::write(fd, text.constData(), size_t(text.size())) != text.size() || ::close(fd) != 0
            || std::rename(temp.constData(), path.constData()) != 0)
            std::abort();
    }
    // Taken before the unlink, so the clean-up is not counted.
    const double ms = msSince(start);
    ::unlink(path.constData());
    return ms;
}

// Goes round the pool until count values are written and returns the wall time. The pool must not
// be empty, as its size is the divisor. A refused write aborts, so no time is reported for a
// partial run.
double writeAll(ISensorStorage *storage, const std::vector<std::unique_ptr<SensorValue>> &pool,
                quint64 count)
{
    const Clock::time_point start = Clock::now();
    for (quint64 i = 0; i < count; ++i) {
        if (!storage->writeSample(pool[size_t(i % pool.size())].get()))
            std::abort();
    }
    return msSince(start);
}

void ringBench(benchmark::State &state, const char *name, const char *type, int packetsMax)
{
    for (auto _ : state) {
        if (indexReplaceMs == 0)
            indexReplaceMs = indexReplaces(ringWrites);
        const auto pool = valuePool(type, packetsMax);
        ISensorStorage *storage = database().createStorage(
            deviceId, "bench", SensorStorageTypes::LAST_N_VALUES, sensorOf(name, type), 1, ringSize, false);
        if (!storage)
            std::abort();
        // Only this call is timed for the table. The time Google Benchmark prints for the same
        // iteration also includes the pool, the storage's creation and, in the first ring
        // benchmark, the index replacements.
        const double ms = writeAll(storage, pool, ringWrites);
        // At most 3x slower means a ratio of at least 1/3: beside a baseline of 300 ms the ring
        // may take 900 ms.
        rows.push_back({std::string("last-N ") + name, ms, "db.index replaced", indexReplaceMs,
                        1.0 / 3.0, ringWrites});
    }
}

void BM_RingFixed(benchmark::State &state) { ringBench(state, "fixed", "f32_sv_nt", 1); }
void BM_RingFiles(benchmark::State &state) { ringBench(state, "files", "f32_pv_gt", 3); }

void BM_SessionAppend(benchmark::State &state)
{
    for (auto _ : state) {
        const auto pool = valuePool("f32_sv_gt", 1);
        ISensorStorage *continuous = database().createStorage(
            deviceId, "bench", SensorStorageTypes::CONTINUOUS, sensorOf("continuous", "f32_sv_gt"), 1, 0, true);
        // The cast gives null both for a failed creation and for a storage of another class, so
        // the one test below covers both.
        auto *sessions = dynamic_cast<SessionStorage *>(database().createStorage(
            deviceId, "bench", SensorStorageTypes::AUTO_SESSIONS, sensorOf("sessions", "f32_sv_gt"), 1, 0, true));
        QUuid id;
        // Evaluated left to right: the pointers are tested before use, and createSession sets the
        // id that startSession needs. The session has to be started before the values are written.
        if (!continuous || !sessions || !sessions->createSession("bench", id) || !sessions->startSession(id))
            std::abort();
        const double baseline = writeAll(continuous, pool, sessionValues());
        const double ours = writeAll(sessions, pool, sessionValues());
        rows.push_back({"session append", ours, "continuous append", baseline, 1.0 / 1.2,
                        int(sessionValues())});
    }
}

} // namespace

// One iteration each, since every pass through a benchmark's loop creates a storage and adds a row
// to the table.
BENCHMARK(BM_RingFixed)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingFiles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionAppend)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (!benchDir().isValid())
        return 1;
    // Fills rows as a side effect, so the table can only be printed after it.
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nin %s\n", qPrintable(benchDir().path()));
    std::printf("%-18s %10s %10s %-20s %10s %7s %7s\n", "ours", "values", "values/s", "baseline", "",
                "speed", "target");
    bool allMet = true;
    for (const Row &row : rows) {
        // A time of 0 gives a ratio of 0, and so a missed target, instead of a division by zero.
        const double speed = row.ours > 0 ? row.baseline / row.ours : 0;
        const double perSecond = row.ours > 0 ? row.count / (row.ours / 1000) : 0;
        // Both conditions apply to every row, the session one too. With 100,000 values in 2,000 ms
        // beside a baseline of 1,000 ms, the speed is 0.5x and the rate 50,000 a second, which
        // meets a ring's target.
        const bool met = speed >= row.target && perSecond > 1000;
        allMet = allMet && met;
        std::printf("%-18s %10d %10.0f %-20s %8.1f ms %6.2fx %6.2fx %s (ours %.1f ms)\n",
                    row.what.c_str(), row.count, perSecond, row.baselineName.c_str(), row.baseline,
                    speed, row.target, met ? "met" : "MISSED", row.ours);
    }
    std::printf("%s\n", allMet ? "all targets met" : "some targets missed");
    // A missed target shows only in the text; the exit code stays 0.
    return 0;
}
