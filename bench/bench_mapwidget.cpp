// A 1920 x 1080 map widget at zoom 12 with every tile of its range in the memory cache, beside
// a baseline measured in the same run that draws the same tile images at the same places into
// a picture of that size with QPainter:
// - a drag step (the shell's setPanOffset, the picture redrawn, the widget painted): target
//   within 1.3x of the baseline;
// - a release (the view moved, the tile list rebuilt from the cache, redrawn, painted): 2x;
// - a repaint with 1,000 marks and a 100,000-point track in view: 1.5x of the baseline plus
//   drawing the same icons and drawLines of the same segments.
// Prints Google Benchmark's table, then one "met / missed" line per target. The machine is
// shared, so the verdicts come from a second measurement that alternates each step with its
// baseline and compares the medians.
// Run: bench_mapwidget
#include "offscreenbenchapp.h"

#include "baseserver.h"
#include "mapssettings.h"
#include "mapswidget.h"
#include "mapswidgetcontroller.h"
#include "markiconscache.h"
#include "marksmemorystorage.h"
#include "tilecache.h"
#include "tileloader.h"
#include "tileloaderthread.h"
#include "trackscachedatabase.h"
#include "tracksdatabase.h"
#include "viewport.h"
#include "viewportshell.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QElapsedTimer>
#include <QVector>

#include <algorithm>
#include <functional>
#include <vector>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

using namespace OSMaps;

namespace {

constexpr int viewZoom = 12;
constexpr int width = 1920;
constexpr int height = 1080;
constexpr int markCount = 1000;
constexpr int trackPoints = 100000;
const GPixelPoint viewCentre(1200 * 256 + 17, 1500 * 256 + 91);
const QString serverName = QStringLiteral("bench.map.tiles");

// Names the cache folder only: every request that reaches it would be a miss, counted.
class CachedOnlyServer final : public BaseServer
{
public:
    void checkTile(TilePtr) override { ++misses; }
    void loadTile(TilePtr) override { ++misses; }
    QString name() override { return serverName; }
    int maxZoom() override { return 17; }
    QString tileFormat() override { return QStringLiteral("png"); }
    bool isAvailable() override { return true; }
    qint64 worldWidth(int zoom) override { return worldSize(zoom); }
    qint64 worldHeight(int zoom) override { return worldSize(zoom); }
    int misses = 0;
};

// One map instance with one shown 1920 x 1080 widget, its tiles in the memory cache.
struct BenchMap
{
    BenchMap()
        : marks(&icons), tracks(&tracksDatabase, nullptr), view(&tracks, &marks),
          controller(&settings)
    {
        server = QSharedPointer<CachedOnlyServer>::create();
        fillCache();
        loader.setServer(server);
        loader.setViewPort(&view);
        thread.setLoader(&loader);
        thread.setServer(server);
        view.setTileLoaderThread(&thread);
        view.setWidgetController(&controller);
        view.setTileServer(server);
        shell.setViewPort(&view);
        controller.setViewPort(&view);
        controller.setViewPortShell(&shell);
        QWidget *background = controller.widget(QStringLiteral("bench"));
        background->resize(width, height);
        background->show();
        if (!QTest::qWaitForWindowExposed(background))
            std::fprintf(stderr, "the map widget was never shown\n");
        widget = controller.mapsWidget(QStringLiteral("bench"));
        shell.goTo(viewCentre, viewZoom);
        QCoreApplication::processEvents();
        server->misses = 0;   // the first view, at zoom 2, was not in the cache
    }

    // The view's range and a drag's width around it, as the tile server would have sent it.
    void fillCache()
    {
        const qint64 column = viewCentre.x / 256;
        const qint64 row = viewCentre.y / 256;
        for (qint64 x = column - 9; x <= column + 9; ++x) {
            for (qint64 y = row - 7; y <= row + 7; ++y) {
                QImage image(256, 256, QImage::Format_RGB32);
                image.fill(QColor::fromRgb(int(x * 37 % 256), int(y * 53 % 256), int((x + y) % 256)));
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                const TilePtr tile = Tile::create(x, y, viewZoom, serverName);
                tile->setImage(image.convertToFormat(QImage::Format_ARGB32));
                tile->setTime(QDateTime::currentDateTimeUtc());
                TileCache::instance()->save(tile, bytes);
            }
        }
    }

    void addMarksAndTrack()
    {
        icons.setIcon(QStringLiteral("flag"), *icons.icon(QStringLiteral("flag")));
        QRandomGenerator random(12);
        const GPixelRect r = view.viewRect();
        for (int i = 0; i < markCount; ++i) {
            marks.addMark(GPixelPoint(r.left + 20 + random.bounded(width - 40),
                                      r.top + 20 + random.bounded(height - 40)),
                          viewZoom, QStringLiteral("flag"), QString(), 0);
        }
        // A walk through the view at zoom 40, so that its pixels at zoom 12 move a little
        // at every step.
        Track track;
        qint64 x = (r.left + 100) << 28;
        qint64 y = (r.top + 100) << 28;
        for (int i = 0; i < trackPoints; ++i) {
            x += qint64(random.bounded(-3, 4)) << 27;
            y += qint64(random.bounded(-3, 4)) << 27;
            x = qBound((r.left + 10) << 28, x, (r.right - 10) << 28);
            y = qBound((r.top + 10) << 28, y, (r.bottom - 10) << 28);
            TrackPoint p;
            p.id = i;
            p.position = pixelToLonLat(GPixelPoint(x, y), 40);
            track.points.append(p);
            track.pointTags.append(0);
        }
        tracks.addTrack(track);
        view.reloadMarksAndTracks();
        QCoreApplication::processEvents();
    }

    MarkIconsCache icons;
    MarksMemoryStorage marks;
    TracksDatabase tracksDatabase;
    TracksCacheDatabase tracks;
    QSharedPointer<CachedOnlyServer> server;
    TileLoader loader;
    TileLoaderThread thread;
    ViewPort view;
    ViewPortShell shell;
    MapsSettings settings;
    MapsWidgetController controller;
    MapsWidget *widget = nullptr;
};

BenchMap *benchMap = nullptr;

// The baseline: the same tile images at the same places, plus (for the third target) the same
// icons and the track's segments in one drawLines.
void drawBaseline(QImage &picture, bool marksAndTrack)
{
    QPainter painter(&picture);
    for (const TilePtr &tile : benchMap->view.tiles()) {
        const QPoint at = benchMap->view.tileWidgetPos(*tile);
        if (at.x() > -256 && at.x() < width && at.y() > -256 && at.y() < height)
            painter.drawImage(at, tile->image());
    }
    if (!marksAndTrack)
        return;
    static QVector<QPoint> iconPlaces;
    static QVector<QLine> segments;
    const GPixelPoint origin = benchMap->view.viewRect().topLeft();
    if (iconPlaces.isEmpty()) {
        for (const Mark &m : benchMap->view.marks()) {
            const GPixelPoint p = m.pos(viewZoom) - origin;
            iconPlaces.append(QPoint(int(p.x) - m.icon->width() / 2, int(p.y) - m.icon->height() / 2));
        }
        const QList<Track> tracks = benchMap->view.tracks();
        const QVector<GPixelPoint> pixels = benchMap->tracks.pixels(tracks.first().id);
        QPoint previous;
        for (int i = 0; i < pixels.size(); ++i) {
            const QPoint s((GPixelPoint(pixels.at(i).x >> 28, pixels.at(i).y >> 28) - origin).toQPoint());
            if (i > 0 && s != previous)
                segments.append(QLine(previous, s));
            previous = s;
        }
    }
    const QImage *icon = benchMap->icons.icon(QStringLiteral("flag"));
    for (const QPoint &p : qAsConst(iconPlaces))
        painter.drawImage(p, *icon);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.drawLines(segments);
}

void baseline(benchmark::State &state)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        drawBaseline(picture, false);
        benchmark::DoNotOptimize(picture.bits());
    }
}

void dragStep(benchmark::State &state)
{
    int step = 0;
    for (auto _ : state) {
        step = (step + 7) % 200;
        benchMap->shell.setPanOffset(GPixelPoint(step - 100, (step % 50) - 25));
        benchMap->widget->repaint();
    }
    benchMap->shell.setPanOffset(GPixelPoint());
}

void paintOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchMap->widget->repaint();
}

void redrawOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchMap->widget->redraw();
}

void release(benchmark::State &state)
{
    int direction = 1;
    for (auto _ : state) {
        benchMap->shell.moveBy(GPixelPoint(direction * 300, direction * 130));
        benchMap->widget->repaint();
        direction = -direction;
    }
    if (direction < 0)
        benchMap->shell.moveBy(GPixelPoint(-300, -130));
    state.counters["misses"] = benchMap->server->misses;
}

void baselineWithMarks(benchmark::State &state)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        drawBaseline(picture, true);
        benchmark::DoNotOptimize(picture.bits());
    }
}

void repaintWithMarks(benchmark::State &state)
{
    for (auto _ : state) {
        benchMap->view.update();
        benchMap->widget->repaint();
    }
    state.counters["marks"] = benchMap->view.marks().size();
    state.counters["tracks"] = benchMap->view.tracks().size();
}

void dragOnce()
{
    static int step = 0;
    step = (step + 7) % 200;
    benchMap->shell.setPanOffset(GPixelPoint(step - 100, (step % 50) - 25));
    benchMap->widget->repaint();
}

void releaseOnce()
{
    static int direction = 1;
    benchMap->shell.moveBy(GPixelPoint(direction * 300, direction * 130));
    benchMap->widget->repaint();
    direction = -direction;
}

void repaintOnce()
{
    benchMap->view.update();
    benchMap->widget->repaint();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Medians in seconds of the step and of its baseline, run one after the other `rounds` times.
std::pair<double, double> alternate(const std::function<void()> &step,
                                    const std::function<void()> &base, int rounds)
{
    std::vector<double> stepTimes;
    std::vector<double> baseTimes;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        step();
        stepTimes.push_back(timer.nsecsElapsed() * 1e-9);
        timer.start();
        base();
        baseTimes.push_back(timer.nsecsElapsed() * 1e-9);
    }
    return {median(stepTimes), median(baseTimes)};
}

class Reporter : public benchmark::ConsoleReporter
{
public:
    Reporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
};

void verdict(const char *what, double value, double base, double target)
{
    const double ratio = base > 0 ? value / base : 0;
    std::printf("%-34s %8.2f ms against %8.2f ms: %.2fx (target %.1fx) %s\n", what, value * 1e3,
                base * 1e3, ratio, target, ratio <= target ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    TileCache::instance()->reset();
    auto map = std::make_unique<BenchMap>();
    benchMap = map.get();

    benchmark::RegisterBenchmark("baseline", baseline)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dragStep", dragStep)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("release", release)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("paintOnly", paintOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("redrawOnly", redrawOnly)->Unit(benchmark::kMillisecond);
    Reporter reporter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    map->addMarksAndTrack();
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("baselineWithMarks", baselineWithMarks)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("repaintWithMarks", repaintWithMarks)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%d tiles in view, %d tile requests that missed the cache\n",
                map->view.tiles().size(), map->server->misses);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    const auto tilesOnly = [&picture] { drawBaseline(picture, false); };
    const auto withMarks = [&picture] { drawBaseline(picture, true); };
    const auto repaint = alternate(repaintOnce, withMarks, 40);
    map->view.setShowMarks(false);
    const auto drag = alternate(dragOnce, tilesOnly, 400);
    benchMap->shell.setPanOffset(GPixelPoint());
    const auto moved = alternate(releaseOnce, tilesOnly, 400);
    std::printf("medians of alternating runs:\n");
    verdict("drag step", drag.first, drag.second, 1.3);
    verdict("release", moved.first, moved.second, 2.0);
    verdict("repaint with marks and track", repaint.first, repaint.second, 1.5);
    map.reset();
    return 0;
}
