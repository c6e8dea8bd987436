// The tiles of one 1920 x 1080 view (its range with the view's margins: 13 x 10 = 130 tiles)
// through the map's tile entry, beside baselines measured in the same run:
// - disk hits (on disk, memory cold) against reading and decoding the same files with QFile
//   and QImage; target within 1.2x;
// - memory hits with 1024 tiles cached against the same 130 with only those cached; target
//   within 1.5x (the least-recently-used order is kept without scanning the list);
// - ten refreshes of 130 new tiles from the fake tile service at 50 ms per request: exactly
//   130 HEAD and 130 GET each, all ready within 1.3x of the ideal rounds for six connections;
// - resident memory after 1024 distinct tiles, against 1024 x 256 KiB; target within 1.15x.
// Prints Google Benchmark's table, then one "met / missed" line per target.
// Run: bench_tilepipeline
#include "faketileservice.h"
#include "httpserver.h"
#include "mapsserversettings.h"
#include "recordingtileviewport.h"
#include "testhome.h"
#include "tilecache.h"
#include "tileloader.h"
#include "tileloaderthread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

using namespace OSMaps;

namespace {

constexpr int viewZoom = 12;
constexpr int columns = 13;
constexpr int rows = 10;
constexpr int viewTiles = columns * rows;
constexpr qint64 firstColumn = 1000;
constexpr qint64 firstRow = 1400;
const QString diskServer = QStringLiteral("bench.tiles.example");

std::map<std::string, double> secondsPerPass;   // Google Benchmark's mean, by run name

void countTiles(benchmark::State &state)
{
    state.counters["tiles"] = viewTiles;
}

// A tile entry over a server that only names the cache folder: every miss would be a bug here.
class OfflineServer final : public BaseServer
{
public:
    void checkTile(TilePtr) override { ++misses; }
    void loadTile(TilePtr) override { ++misses; }
    QString name() override { return diskServer; }
    int maxZoom() override { return 17; }
    QString tileFormat() override { return QStringLiteral("png"); }
    bool isAvailable() override { return true; }
    qint64 worldWidth(int zoom) override { return worldSize(zoom); }
    qint64 worldHeight(int zoom) override { return worldSize(zoom); }
    int misses = 0;
};

struct Entry
{
    Entry()
    {
        server = QSharedPointer<OfflineServer>::create();
        loader.setServer(server);
        thread.setLoader(&loader);
        thread.setServer(server);
    }
    QSharedPointer<OfflineServer> server;
    TileLoader loader;
    TileLoaderThread thread;
};

Entry &entry()
{
    static Entry e;
    return e;
}

void writeTileFile(qint64 x, qint64 y, int zoom)
{
    const QString path = TileCache::instance()->tilePath(x, y, zoom, diskServer,
                                                         QStringLiteral(".jpg"));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(FakeTileService::tilePng(zoom, x, y));
    QFile dt(TileCache::instance()->tilePath(x, y, zoom, diskServer, QStringLiteral(".dt")));
    if (dt.open(QIODevice::WriteOnly))
        dt.write("\x00\x00\x00\x60", 4);
}

void prepareViewFiles()
{
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            writeTileFile(firstColumn + c, firstRow + r, viewZoom);
    }
}

int requestView()
{
    int pictures = 0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const TilePtr tile = entry().thread.requestTile(firstColumn + c, firstRow + r, viewZoom);
            pictures += tile && !tile->image().isNull() ? 1 : 0;
        }
    }
    return pictures;
}

void diskHits(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TileCache::instance()->reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (requestView() != viewTiles || entry().server->misses) {
            state.SkipWithError("a tile of the view did not come from disk");
            return;
        }
    }
    countTiles(state);
}

void diskBaseline(benchmark::State &state)
{
    QStringList paths;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            paths << TileCache::instance()->tilePath(firstColumn + c, firstRow + r, viewZoom,
                                                     diskServer, QStringLiteral(".jpg"));
    }
    for (auto _ : state) {
        int pictures = 0;
        for (const QString &path : qAsConst(paths)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QImage image = QImage::fromData(file.readAll());
            pictures += image.isNull() ? 0 : 1;
        }
        if (pictures != viewTiles) {
            state.SkipWithError("a file did not decode");
            return;
        }
    }
    countTiles(state);
}

// The memory list holds `others` tiles besides the 130 of the view, which are the least
// recently used of them all when the timing starts.
void fillMemory(int others)
{
    TileCache *cache = TileCache::instance();
    cache->reset();
    requestView();
    for (int i = 0; i < others; ++i) {
        const qint64 x = 5000 + i % 64;
        const qint64 y = 5000 + i / 64;
        if (!QFile::exists(cache->tilePath(x, y, viewZoom, diskServer, QStringLiteral(".jpg"))))
            writeTileFile(x, y, viewZoom);
        cache->cachedTile(x, y, viewZoom, diskServer);
    }
}

void memoryHits(benchmark::State &state)
{
    const int others = int(state.range(0));
    fillMemory(others);
    if (TileCache::instance()->memoryCount() != viewTiles + others) {
        state.SkipWithError("the memory list is not filled");
        return;
    }
    for (auto _ : state) {
        if (requestView() != viewTiles) {
            state.SkipWithError("a tile of the view was not in memory");
            return;
        }
    }
    countTiles(state);
}

BENCHMARK(diskHits)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(diskBaseline)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(memoryHits)->Arg(TileCache::memoryCapacity - viewTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(memoryHits)->Arg(0)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter
{
public:
    Reporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                secondsPerPass[run.benchmark_name().substr(0, run.benchmark_name().find("/min_time"))] = run.GetAdjustedRealTime()
                                                       / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
};

long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * sysconf(_SC_PAGESIZE);
}

// Resident memory that 1024 distinct tiles from disk add to the process.
double memoryPerTileRatio()
{
    TileCache *cache = TileCache::instance();
    cache->reset();
    for (int i = 0; i < TileCache::memoryCapacity; ++i)
        writeTileFile(9000 + i % 32, 9000 + i / 32, 14);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const long before = residentBytes();
    for (int i = 0; i < TileCache::memoryCapacity; ++i)
        cache->cachedTile(9000 + i % 32, 9000 + i / 32, 14, diskServer);
    const long after = residentBytes();
    const double ideal = double(TileCache::memoryCapacity) * 256 * 1024;
    std::printf("resident memory: %.1f MiB for %d tiles (%.1f MiB of pictures)\n",
                double(after - before) / 1048576.0, cache->memoryCount(), ideal / 1048576.0);
    cache->reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return double(after - before) / ideal;
}

struct RefreshResult
{
    double worstRatio = 0;
    double meanSeconds = 0;
    bool countsExact = true;
};

// Ten views of 130 tiles each that nobody asked for before, from the fake service.
RefreshResult refreshes()
{
    constexpr int latencyMs = 50;
    constexpr int connections = 6;   // Qt's connections per host
    FakeTileService tiles;
    tiles.listen();
    tiles.service().setLatency(latencyMs);
    MapsServerSettings settings;
    settings.tileServerUrl = tiles.baseUrl();
    MapsServerSettings::setCurrent(settings);
    QSharedPointer<BaseServer> server(new HttpServer(WikimediaSchema));
    TileLoader loader;
    loader.setServer(server);
    TileLoaderThread thread;
    thread.setLoader(&loader);
    thread.setServer(server);
    RecordingTileViewPort viewPort;
    loader.setViewPort(&viewPort);

    // Two requests of 50 ms per tile, six at a time.
    const double idealSeconds = std::ceil(2.0 * viewTiles / connections) * latencyMs / 1000.0;
    RefreshResult result;
    std::printf("%-10s %10s %8s %8s %10s\n", "refresh", "seconds", "HEAD", "GET", "x ideal");
    for (int round = 0; round < 10; ++round) {
        tiles.service().clearLog();
        viewPort.loaded.clear();
        QElapsedTimer clock;
        clock.start();
        QList<TilePtr> view;
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                view << thread.requestTile(firstColumn + round * columns + c, firstRow + r, viewZoom);
                view.last()->setViewPort(&viewPort);
            }
        }
        while (viewPort.loaded.size() < viewTiles && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const int heads = tiles.count("HEAD");
        const int gets = tiles.count("GET");
        int errors = 0;
        for (const TilePtr &tile : qAsConst(view))
            errors += tile->image() == loader.errorImage() ? 1 : 0;
        std::printf("%-10d %10.3f %8d %8d %10.2f\n", round + 1, seconds, heads, gets,
                    seconds / idealSeconds);
        result.countsExact = result.countsExact && heads == viewTiles && gets == viewTiles
                             && errors == 0 && viewPort.loaded.size() == viewTiles;
        result.worstRatio = qMax(result.worstRatio, seconds / idealSeconds);
        result.meanSeconds += seconds / 10;
    }
    std::printf("ideal per refresh: %.3f s\n", idealSeconds);
    MapsServerSettings::reset();
    return result;
}

void verdict(const char *what, double value, double target, const char *unit)
{
    std::printf("%-58s %7.2f%s (target <= %.2f%s): %s\n", what, value, unit, target, unit,
                value <= target ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    TestHome home;
    QCoreApplication app(argc, argv);
    TileCache::instance()->reset();

    const double memoryRatio = memoryPerTileRatio();
    prepareViewFiles();

    Reporter reporter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const RefreshResult refresh = refreshes();

    std::printf("\n");
    const double disk = secondsPerPass["diskHits"];
    const double diskBase = secondsPerPass["diskBaseline"];
    const double memFull =
        secondsPerPass["memoryHits/" + std::to_string(TileCache::memoryCapacity - viewTiles)];
    const double memAlone = secondsPerPass["memoryHits/0"];
    std::printf("disk hits: %.0f us per view, QFile + QImage: %.0f us\n", disk * 1e6, diskBase * 1e6);
    std::printf("memory hits: %.1f us per view with 1024 cached, %.1f us with 130\n",
                memFull * 1e6, memAlone * 1e6);
    verdict("disk hits against QFile + QImage", diskBase > 0 ? disk / diskBase : 99, 1.2, "x");
    verdict("memory hits, 1024 cached against 130", memAlone > 0 ? memFull / memAlone : 99, 1.5,
            "x");
    verdict("refresh of 130 new tiles against the ideal rounds (worst)", refresh.worstRatio, 1.3,
            "x");
    std::printf("%-58s %s\n", "exactly 130 HEAD and 130 GET per refresh, no error tile",
                refresh.countsExact ? "met" : "missed");
    verdict("resident memory against 1024 x 256 KiB", memoryRatio, 1.15, "x");
    benchmark::Shutdown();
    return 0;
}
