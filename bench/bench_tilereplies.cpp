// Tile replies beyond the 4 MiB limit through the tile server, against one ordinary tile in the
// same run: replies of 64 MiB and 1 GiB, each with its Content-Length and ended only by the
// close, served by the fake tile service a piece at a time (it never holds the body). For each:
// the heap's peak above what it held before the request, the bytes the service got to send,
// the time until the tile failed, and the GETs it took.
// Targets: the peak within 2 x the limit (the body is refused at the limit, and the network
// layer holds no more than its small read buffer of it); one GET per failed tile.
// Run: bench_tilereplies
#include "faketileservice.h"
#include "heapwatch.h"
#include "httpserver.h"
#include "itileloader.h"
#include "mapsserversettings.h"
#include "testhome.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace OSMaps;

namespace {

// Counts what the server reports.
class CountingLoader final : public ITileLoader
{
public:
    void tileLoaded(TilePtr, const QImage &) override { ++done; }
    void tileDownloaded(TilePtr, const QImage &, const QByteArray &, const QDateTime &) override
    {
        ++done;
    }
    void tileChecked(TilePtr, const QDateTime &) override {}
    void tileCheckedWithoutDate(TilePtr) override {}
    void tileLoadFailed(TilePtr) override
    {
        ++done;
        ++failed;
    }
    TilePtr findLoadingTile(const QString &, qint64, qint64, int) override { return TilePtr(); }

    int done = 0;
    int failed = 0;
};

struct Round
{
    long long peakBytes = 0;
    qint64 sentBytes = 0;
    double ms = 0;
    int gets = 0;
    bool failed = false;
};

// One GET of tile 5/x/1, answered with a picture and `extra` further bytes.
Round fetch(FakeTileService &tiles, int x, qint64 extra, bool announced)
{
    tiles.service().route("GET", FakeTileService::tilePath(5, x, 1),
                          [x, extra, announced](const FakeHttpRequest &) {
                              FakeHttpReply reply;
                              reply.body = FakeTileService::tilePng(5, x, 1);
                              reply.streamBytes = extra;
                              reply.streamLength = announced;
                              return reply;
                          });
    CountingLoader loader;
    HttpServer server(WikimediaSchema);
    server.setTileLoader(&loader);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 sentBefore = tiles.service().streamedBytes();
    const long long heapBefore = HeapWatch::current();
    HeapWatch::resetPeak();
    QElapsedTimer timer;
    timer.start();
    server.loadTile(Tile::create(x, 1, 5, tiles.serverName()));
    while (loader.done == 0 && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    Round round;
    round.ms = timer.nsecsElapsed() / 1e6;
    round.peakBytes = HeapWatch::peak() - heapBefore;
    // The service stops sending when the peer is gone.
    QElapsedTimer settle;
    settle.start();
    while (tiles.service().openConnections() > 0 && settle.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    round.sentBytes = tiles.service().streamedBytes() - sentBefore;
    round.gets = tiles.gets(5, x, 1);
    round.failed = loader.failed > 0;
    return round;
}

int missed = 0;

void row(const char *reply, const Round &round, double peakLimitMiB, bool mustFail)
{
    const double peakMiB = round.peakBytes / 1048576.0;
    const bool ok = peakMiB <= peakLimitMiB && round.gets == 1 && round.failed == mustFail;
    missed += ok ? 0 : 1;
    std::printf("%-34s %10.1f %10.1f %10.1f %8.0f %5d %-7s %s\n", reply, peakMiB, peakLimitMiB,
                round.sentBytes / 1048576.0, round.ms, round.gets,
                round.failed ? "failed" : "tile", ok ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    TestHome home;
    QCoreApplication app(argc, argv);
    FakeTileService tiles;
    if (!tiles.listen()) {
        std::fprintf(stderr, "the fake tile service does not listen\n");
        return 1;
    }
    MapsServerSettings settings;
    settings.tileServerUrl = tiles.baseUrl();
    MapsServerSettings::setCurrent(settings);
    const double limitMiB = settings.maxTileBytes / 1048576.0;

    std::printf("%-34s %10s %10s %10s %8s %5s %-7s %s\n", "reply", "peak MiB", "target",
                "sent MiB", "ms", "GETs", "result", "verdict");
    // The network layer's first request sets it up; that is no part of any reply.
    fetch(tiles, 9, 0, true);
    // The baseline: an ordinary tile of a few KiB.
    const Round tile = fetch(tiles, 0, 0, true);
    row("one tile (baseline)", tile, 2 * limitMiB, false);
    const qint64 mib = 1024 * 1024;
    row("64 MiB with Content-Length", fetch(tiles, 1, 64 * mib, true), 2 * limitMiB, true);
    row("64 MiB ended by the close", fetch(tiles, 2, 64 * mib, false), 2 * limitMiB, true);
    row("1 GiB with Content-Length", fetch(tiles, 3, 1024 * mib, true), 2 * limitMiB, true);
    row("1 GiB ended by the close", fetch(tiles, 4, 1024 * mib, false), 2 * limitMiB, true);
    std::printf("%s\n", missed == 0 ? "all targets met" : "targets missed");
    MapsServerSettings::reset();
    return 0;
}
