// The continuous sensor storage beside plain system calls over the same bytes, in the same run
// and the same folder (set LUMENHALL_BENCH_DIR to measure another disk; the default is the
// system's temporary folder):
// - appending N f32_sv_gt values without and with the time index, and N values of a packet
//   sensor (f32_pv_gt, 1 to 3 packets), beside one write() per record (two with the index), as
//   acknowledging each value needs: target 0.7x of its speed. One write() of the whole data
//   file is printed as the disk's bandwidth, which per-record acknowledgement cannot reach;
// - findByGlobalTime at N entries: the median of 1,000,000 random searches, each timed alone,
//   at most 2 us and within 2x of std::upper_bound on a flat vector of the same times;
// - reopening the N-value storages (fixed with index; chained) beside reading the same files
//   with read() in 1 MiB pieces: within 2x; the heap the open holds at its peak is printed.
// - readSamples of 1,000 consecutive values at random places of the N-value fixed storage
//   beside one pread() of the same bytes: the median of 2,000 reads each, within 5x; the heap
//   blocks a read takes are printed per value. The same through a session of a session
//   storage of N / 10 values.
// N is 10,000,000 (LUMENHALL_BENCH_VALUES for another). Run: bench_iotstorage
#include "continuousstorage.h"
#include "fsstoragesdatabase.h"
#include "heapwatch.h"
#include "sessionstorage.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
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

// The static is set on the first call, so the benchmarks and the closing table use the same N.
// Text that is no number makes toULongLong() give 0, and readSamplesBench aborts on a storage of
// fewer than 1,000 values.
quint64 valueCount()
{
    static const quint64 n = qEnvironmentVariableIsSet("LUMENHALL_BENCH_VALUES")
        ? qEnvironmentVariable("LUMENHALL_BENCH_VALUES").toULongLong()
        : 10000000;
    return n;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// QTemporaryDir replaces the XXXXXX with random characters and deletes the folder when the static
// is destroyed at exit. main calls this before the database is first used, so the folder is
// constructed earlier than the database static and outlives it.
QTemporaryDir &benchDir()
{
    static QTemporaryDir dir(qEnvironmentVariableIsSet("LUMENHALL_BENCH_DIR")
                                 ? qEnvironmentVariable("LUMENHALL_BENCH_DIR") + "/bench_iotstorage-XXXXXX"
                                 : QDir::tempPath() + "/bench_iotstorage-XXXXXX");
    return dir;
}

// One line of the closing table. Both figures are costs in the same unit, so smaller is better and
// the speed is baseline / ours: 120 ms against a baseline of 90 ms is 0.75x, which meets a target
// of 0.7.
struct Row
{
    std::string what;
    double ours;
    std::string baselineName;
    double baseline;
    double target;       // ours may take at most baseline / target
    std::string unit;
};

// The benchmarks append here outside their timed sections, and main prints both lists after the
// run.
std::vector<Row> rows;
std::vector<std::string> notes;

// Shared by the storages of this run; later benchmarks find what earlier ones wrote by this id and
// the sensor name.
const QUuid deviceId("{b0000000-0000-0000-0000-00000000000b}");

SensorDef sensorOf(const char *name, const char *type)
{
    SensorDef sensor;
    sensor.name = name;
    sensor.type.fromString(type);
    return sensor;
}

// A pool of values whose time stamps the run sets, so that making values costs nothing.
std::vector<std::unique_ptr<SensorValue>> valuePool(const char *type, int packetsMax)
{
    std::vector<std::unique_ptr<SensorValue>> pool;
    SensorDef::Type t;
    t.fromString(type);
    for (int i = 0; i < 1024; ++i) {
        std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(t));
        // The leading "0" stands in the time stamp's place; the append loops overwrite it with
        // setTimestamp().
        QByteArrayList args{"0"};
        // With packetsMax 3 the entries get 1, 2, 3, 1, ... packets, about 2 on average; with 1
        // every entry has one. packetsMax must be at least 1, as it is the divisor.
        for (int p = 0; p < 1 + i % packetsMax; ++p)
            args << QByteArray::number(i) + ".25";
        if (!value->parseMsgArgs(args))
            std::abort();
        pool.push_back(std::move(value));
    }
    return pool;
}

// Appends N values; the time of value i is 1,000,000 + 10 i.
double appendValues(ISensorStorage *storage, std::vector<std::unique_ptr<SensorValue>> &pool)
{
    const auto start = Clock::now();
    for (quint64 i = 0; i < valueCount(); ++i) {
        // The pool is cycled, so value 1,024 is pool[0] again, now with the time 1,010,240. Only
        // the time differs between two rounds, and nothing is allocated here for a new value.
        SensorValue *value = pool[i % pool.size()].get();
        value->setTimestamp(1000000 + qint64(i) * 10);
        if (!storage->writeSample(value)) {
            std::fprintf(stderr, "write %llu failed\n", i);
            std::abort();
        }
    }
    // The storage is neither closed nor reopened within this time, which matches rawWrites, whose
    // clock stops before its close().
    return msSince(start);
}

// The same records with one write() each (a second file for the index entries when asked).
double rawWrites(const QString &name, std::vector<std::unique_ptr<SensorValue>> &pool,
                 bool chained, bool index)
{
    const QString data = benchDir().filePath(name + ".raw");
    const QString entries = benchDir().filePath(name + ".rawindex");
    // A failed open leaves -1 in fd or ifd, and the first write() on it then fails and aborts the
    // run.
    const int fd = ::open(QFile::encodeName(data).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int ifd = index ? ::open(QFile::encodeName(entries).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    // The records are built before the clock starts, so the timed loop only patches the time and
    // calls write(). A record is an optional 4-byte length, the 8-byte time and the raw data, with
    // the numbers in little-endian order.
    std::vector<QByteArray> records;
    for (auto &value : pool) {
        QByteArray record(8, '\0');
        record += value->rawData();
        if (chained) {
            QByteArray length(4, '\0');
            // Taken before the prepend, so the length covers the time and the raw data but not its
            // own 4 bytes.
            qToLittleEndian<quint32>(quint32(record.size()), length.data());
            record.prepend(length);
        }
        records.push_back(record);
    }
    const auto start = Clock::now();
    for (quint64 i = 0; i < valueCount(); ++i) {
        QByteArray &record = records[i % records.size()];
        const qint64 time = 1000000 + qint64(i) * 10;
        // The time is patched in place through the reference, behind the length if there is one:
        // at offset 4 for chained records, at 0 for fixed ones.
        qToLittleEndian<qint64>(time, record.data() + (chained ? 4 : 0));
        // A short write counts as a failure as well, since the record would be incomplete.
        if (::write(fd, record.constData(), size_t(record.size())) != record.size())
            std::abort();
        if (index) {
            char entry[16];
            // An index entry is 16 bytes: the time, then the number of the value, not its byte
            // offset in the data file.
            qToLittleEndian<qint64>(time, entry);
            qToLittleEndian<quint64>(i, entry + 8);
            if (::write(ifd, entry, 16) != 16)
                std::abort();
        }
    }
    const double ms = msSince(start);
    ::close(fd);
    if (ifd >= 0)
        ::close(ifd);
    // The raw files are removed before the storage is measured, so the two copies do not fill the
    // disk together. Without an index the second remove finds no file and its result is ignored.
    QFile::remove(data);
    QFile::remove(entries);
    return ms;
}

double bulkWriteMiBs(qint64 bytes)
{
    const QString path = benchDir().filePath("bulk.raw");
    // Allocated and filled before the clock starts, so that touching the memory for the first time
    // is not part of the measured time.
    std::vector<char> buffer(size_t(bytes), 'b');
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = Clock::now();
    qint64 done = 0;
    // write() may take less than it is offered, and Linux caps one call at just under 2 GiB, so
    // larger sizes need several rounds.
    while (done < bytes) {
        const ssize_t put = ::write(fd, buffer.data() + done, size_t(bytes - done));
        if (put <= 0)
            std::abort();
        done += put;
    }
    const double ms = msSince(start);
    ::close(fd);
    QFile::remove(path);
    // Bytes to MiB and milliseconds to seconds: 120,000,000 bytes in 100 ms are 114.4 MiB in 0.1
    // s, about 1,144 MiB/s.
    return double(bytes) / (1024.0 * 1024.0) / (ms / 1000.0);
}

// Reads the files one after another through a single reused buffer, so its memory use does not
// grow with their size.
double readInPieces(const QStringList &files)
{
    std::vector<char> buffer(1024 * 1024);
    const auto start = Clock::now();
    quint64 total = 0;
    for (const QString &file : files) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        ssize_t got;
        // read() gives 0 at the end of the file, which ends the loop; the first byte of each piece
        // goes into the total so that the data read is used.
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
            total += quint64(got) + quint64(uchar(buffer[0]));
        ::close(fd);
    }
    benchmark::DoNotOptimize(total);
    return msSince(start);
}

// The second field of statm is the number of resident pages, so 2,560 pages of 4,096 bytes give 10
// MiB. It includes resident pages of mapped files, which a heap count does not see. The result is
// 0 where the file cannot be opened.
long long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// Opened on first use in the temporary folder and kept for the whole run. The benchmarks must
// share this one instance, because the reading ones look up storages that the appending ones
// created.
FSStoragesDatabase &database()
{
    static FSStoragesDatabase db;
    if (!db.isOpened() && !db.open(benchDir().path()))
        std::abort();
    return db;
}

// The cast is unchecked, so the storage passed in must derive from BaseFSSensorStorage.
QString folderOf(ISensorStorage *storage)
{
    return static_cast<BaseFSSensorStorage *>(storage)->folderPath();
}

// Measures the raw writes first and the storage second, with the same pool of values. The filled
// storage stays in the database under the given name for the read, search and reopen benchmarks.
void appendBench(benchmark::State &state, const char *name, const char *type, bool index,
                 int packetsMax)
{
    for (auto _ : state) {
        auto pool = valuePool(type, packetsMax);
        ISensorStorage *storage = database().createStorage(deviceId, "bench", 1, sensorOf(name, type), 1, 0, index);
        if (!storage)
            std::abort();
        // More than one possible packet makes the records vary in length, so the raw side then
        // writes a length prefix too.
        const double raw = rawWrites(name, pool, packetsMax > 1, index);
        const double ours = appendValues(storage, pool);
        rows.push_back({std::string("append ") + name, ours, index ? "write() x2 per value" : "write() per value",
                        raw, 0.7, "ms"});
        // Integer division rounds down: ten million 12-byte records are 120,000,000 bytes, which
        // count as 114 MiB.
        const qint64 bytes = QFileInfo(folderOf(storage) + "/data.db").size();
        notes.push_back(std::string(name) + ": data.db " + std::to_string(bytes / 1024 / 1024) + " MiB");
        if (std::string(name) == "fixed")
            notes.push_back("disk bandwidth, one write() of data.db's size: "
                            + std::to_string(int(bulkWriteMiBs(bytes))) + " MiB/s");
    }
}

// The names given here are the keys by which the later benchmarks look the storages up, so a
// rename must be made in both places.
void BM_AppendFixed(benchmark::State &state) { appendBench(state, "fixed", "f32_sv_gt", false, 1); }
void BM_AppendFixedIndexed(benchmark::State &state) { appendBench(state, "fixedIndexed", "f32_sv_gt", true, 1); }
void BM_AppendChained(benchmark::State &state) { appendBench(state, "chained", "f32_pv_gt", false, 3); }

// Needs the storage that BM_AppendFixedIndexed fills, so that benchmark has to run earlier in the
// same process; without the storage or its time index this one aborts.
void BM_FindByGlobalTime(benchmark::State &state)
{
    for (auto _ : state) {
        ISensorStorage *storage = database().storage({deviceId, "fixedIndexed"});
        if (!storage || !storage->hasGlobalTimeIndex())
            std::abort();
        const quint64 n = valueCount();
        // The times are computed rather than read back, so the formula must stay equal to the one
        // in appendValues.
        std::vector<qint64> times(n);
        for (quint64 i = 0; i < n; ++i)
            times[i] = 1000000 + qint64(i) * 10;
        QRandomGenerator random(0x5eed);
        std::vector<qint64> queries(1000000);
        // Queries run from 999,995, five before the first time, to 14 past the last one, so both
        // ends and the gaps between entries are hit. The fixed seed repeats the same queries in
        // every run.
        for (qint64 &q : queries)
            q = 1000000 - 5 + qint64(random.generate64() % (quint64(n) * 10 + 10));
        std::vector<double> ours(queries.size());
        std::vector<double> flat(queries.size());
        quint64 check = 0;
        for (size_t k = 0; k < queries.size(); ++k) {
            const auto start = Clock::now();
            const quint64 found = storage->findByGlobalTime(queries[k]);
            ours[k] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            const auto flatStart = Clock::now();
            const auto it = std::upper_bound(times.begin(), times.end(), queries[k]);
            // upper_bound finds the first later time, so the entry before it is the last one at or
            // before the query. For 1,000,025 it stops at entry 3 (1,000,030) and the answer is 2;
            // a query before the first time gives 0.
            const quint64 expected = it == times.begin() ? 0 : quint64(it - times.begin() - 1);
            flat[k] = std::chrono::duration<double, std::micro>(Clock::now() - flatStart).count();
            if (found != expected) {
                std::fprintf(stderr, "search %lld gave %llu, not %llu\n", queries[k], found, expected);
                std::abort();
            }
            check += found;
        }
        benchmark::DoNotOptimize(check);
        // nth_element puts the median in the middle without a full sort. It reorders the vectors,
        // so ours[k] no longer belongs to queries[k] afterwards.
        std::nth_element(ours.begin(), ours.begin() + ours.size() / 2, ours.end());
        std::nth_element(flat.begin(), flat.begin() + flat.size() / 2, flat.end());
        const double ourMedian = ours[ours.size() / 2];
        rows.push_back({"findByGlobalTime median", ourMedian, "std::upper_bound median", flat[flat.size() / 2], 0.5, "us"});
        // The absolute limit is written as a baseline of 2 us with target 1.0: the speed 2 / ours
        // reaches 1 exactly when the median is at most 2 us.
        rows.push_back({"findByGlobalTime median", ourMedian, "limit 2 us", 2.0, 1.0, "us"});
    }
}

// readSamples of 1,000 consecutive values at random places of a storage whose data.db (in
// folder) holds its values as 12-byte fixed blocks, beside one pread() of the same bytes.
void readSamplesBench(ISensorStorage *storage, const QString &folder, const std::string &label)
{
    constexpr quint64 run = 1000;
    constexpr int trials = 2000;
    const quint64 n = storage->sampleCount();
    // Guards the unsigned n - run + 1 below, which would wrap around for a storage shorter than
    // one run.
    if (n < run)
        std::abort();
    const QString file = folder + "/data.db";
    const quint64 blockSize = 12;
    // Whatever precedes the blocks is taken as the header: file size minus n * 12. This holds only
    // if data.db ends with its last block and n counts the blocks in it.
    const quint64 header = quint64(QFileInfo(file).size()) - n * blockSize;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    std::vector<char> buffer(run * blockSize);
    QRandomGenerator random(0x5eed);
    std::vector<double> ours(trials);
    std::vector<double> raw(trials);
    long long blocks = 0;
    for (int k = 0; k < trials; ++k) {
        // The start lies between 0 and n - run inclusive, so the last possible run ends exactly at
        // the last value: up to 9,999,000 for ten million.
        const quint64 first = random.generate64() % (n - run + 1);
        // pread() goes first, so readSamples then reads a range whose bytes were just fetched.
        const auto rawStart = Clock::now();
        if (::pread(fd, buffer.data(), buffer.size(), off_t(header + first * blockSize))
            != ssize_t(buffer.size()))
            std::abort();
        raw[k] = std::chrono::duration<double, std::micro>(Clock::now() - rawStart).count();
        // A fresh array for each trial, made before the allocation count and the clock are read
        // and destroyed after both, so neither its creation nor the release of its values is
        // measured.
        auto out = std::make_unique<PagedPointerArray<SensorValue>>();
        const long long before = HeapWatch::allocations();
        const auto start = Clock::now();
        if (!storage->readSamples(first, run, 1, *out) || out->count() != run)
            std::abort();
        ours[k] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        blocks += HeapWatch::allocations() - before;
        // The values are what the file holds.
        if (out->at(0)->timestamp() != 1000000 + qint64(first) * 10)
            std::abort();
    }
    ::close(fd);
    std::nth_element(ours.begin(), ours.begin() + trials / 2, ours.end());
    std::nth_element(raw.begin(), raw.begin() + trials / 2, raw.end());
    rows.push_back({label + " 1,000 median", ours[trials / 2], "pread() of 12,000 bytes", raw[trials / 2],
                    0.2, "us"});
    char note[160];
    // Averaged over 2,000 * 1,000 = 2,000,000 values, so 4,000,000 allocations would print as
    // 2.000.
    std::snprintf(note, sizeof note, "%s of 1,000: %.3f heap blocks per value", label.c_str(),
                  double(blocks) / double(trials) / double(run));
    notes.push_back(note);
}

void BM_ReadSamples(benchmark::State &state)
{
    for (auto _ : state) {
        ISensorStorage *storage = database().storage({deviceId, "fixed"});
        // BM_AppendFixed must have filled this storage before; it is opened here only if it is not
        // open already.
        if (!storage || (!storage->isOpened() && !storage->open()))
            std::abort();
        readSamplesBench(storage, folderOf(storage), "readSamples");
    }
}

// The same through a session of a session storage, with a tenth of the values.
void BM_ReadSessionSamples(benchmark::State &state)
{
    for (auto _ : state) {
        // The dynamic_cast gives null both for a failed creation and for another storage class, so
        // the single check below covers both.
        auto *storage = dynamic_cast<SessionStorage *>(database().createStorage(
            deviceId, "bench", SensorStorageTypes::MANUAL_SESSIONS, sensorOf("session", "f32_sv_gt"), 1, 0,
            false));
        QUuid id;
        if (!storage || !storage->createSession("bench", id) || !storage->startSession(id))
            std::abort();
        auto pool = valuePool("f32_sv_gt", 1);
        // At least 1,000 values, because readSamplesBench aborts on fewer than one run.
        const quint64 n = std::max<quint64>(valueCount() / 10, 1000);
        for (quint64 i = 0; i < n; ++i) {
            SensorValue *value = pool[i % pool.size()].get();
            value->setTimestamp(1000000 + qint64(i) * 10);
            if (!storage->writeSample(value))
                std::abort();
        }
        // Writing ends before the same session is chosen for reading, so the sample count and the
        // reads that follow refer to what was just written.
        if (!storage->stopSession() || !storage->setReadSession(id))
            std::abort();
        readSamplesBench(storage, storage->folderPath() + "/sessions/" + id.toString(), "session readSamples");
    }
}

void reopenBench(benchmark::State &state, const char *name)
{
    for (auto _ : state) {
        ISensorStorage *storage = database().storage({deviceId, name});
        if (!storage)
            std::abort();
        // The count is taken before close(), to be compared with what the reopened storage
        // reports.
        const quint64 n = storage->sampleCount();
        storage->close();
        const QString folder = folderOf(storage);
        QStringList files{folder + "/data.db"};
        if (QFileInfo::exists(folder + "/index.db"))
            files << folder + "/index.db";
        readInPieces(files);   // both start from the page cache
        const double base = readInPieces(files);
        // The peak is reset right before the open and the heap already in use is subtracted later,
        // so the note shows only what the open added at its highest point.
        HeapWatch::resetPeak();
        const long long before = HeapWatch::current();
        const long long residentBefore = residentBytes();
        const auto start = Clock::now();
        if (!storage->open() || storage->sampleCount() != n)
            std::abort();
        const double ours = msSince(start);
        const long long peak = HeapWatch::peak() - before;
        const long long resident = residentBytes() - residentBefore;
        rows.push_back({std::string("reopen ") + name, ours, "read() in 1 MiB pieces", base, 0.5, "ms"});
        notes.push_back(std::string("reopen ") + name + ": peak heap " + std::to_string(peak / 1024 / 1024)
                        + " MiB, resident growth " + std::to_string(resident / 1024 / 1024)
                        + " MiB (mapped pages included) for "
                        + std::to_string(n) + " values");
    }
}

void BM_ReopenFixedIndexed(benchmark::State &state) { reopenBench(state, "fixedIndexed"); }
void BM_ReopenChained(benchmark::State &state) { reopenBench(state, "chained"); }

} // namespace

// Benchmarks run in the order of registration: the appends come first because the others use their
// storages. Iterations(1) keeps the library from choosing a higher count, which would create the
// same storage again.
BENCHMARK(BM_AppendFixed)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFixedIndexed)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendChained)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSamples)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSessionSamples)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByGlobalTime)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenFixedIndexed)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenChained)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (!benchDir().isValid())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%llu values in %s\n", valueCount(), qPrintable(benchDir().path()));
    std::printf("%-26s %10s %-26s %10s %7s %7s\n", "ours", "", "baseline", "", "speed", "target");
    bool allMet = true;
    for (const Row &row : rows) {
        // For example 40 ms against a baseline of 30 ms is 0.75x. A time of 0 gives speed 0
        // instead of a division by zero.
        const double speed = row.ours > 0 ? row.baseline / row.ours : 0;
        const bool met = speed >= row.target;
        allMet = allMet && met;
        std::printf("%-26s %8.3f %s %-26s %8.3f %s %6.2fx %6.2fx %s\n", row.what.c_str(), row.ours,
                    row.unit.c_str(), row.baselineName.c_str(), row.baseline, row.unit.c_str(), speed,
                    row.target, met ? "met" : "MISSED");
    }
    for (const std::string &note : notes)
        std::printf("%s\n", note.c_str());
    std::printf("%s\n", allMet ? "all targets met" : "some targets missed");
    // Missed targets show only in the text; the exit code is 1 only if the folder could not be
    // made, and a failed check aborts.
    return 0;
}
