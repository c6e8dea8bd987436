/*
 * Moves, zooms and resizes a view port, directly or through its shell, and compares what it holds,
 * asks for, announces and paints with values worked out by hand. The arithmetic rests on two
 * rules: the world at zoom z is 256 * 2^z pixels wide and high, and widget (0, 0) shows the
 * top-left of viewRect(), which is the centre less half the view's size. Arriving tiles are
 * announced through the event loop, so the tests call processEvents() before they look at the
 * result. Where the state before an answer matters, answerAtOnce is set to false and the test
 * releases the answers itself.
 */
#include "mapfixture.h"
#include "testhome.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace OSMaps;

namespace {

// The colour of a tile whose picture has not come yet. It is opaque, which
// paintCoversOnlyWithOpaqueTiles() depends on.
constexpr QRgb grey = 0xFFCCCCCC;

// Narrows to int, which is enough for the low zooms it is used at; at zoom 40 tile numbers no
// longer fit.
QList<QPoint> columnsAndRows(const QList<TilePtr> &tiles)
{
    QList<QPoint> result;
    for (const TilePtr &t : tiles)
        result.append(QPoint(int(t->x()), int(t->y())));
    return result;
}

// Paints the whole view onto a known colour, so that a pixel the view leaves alone can be told
// from a painted one: it keeps the value of under, opaque black by default.
QImage paintView(ViewPort &view, QRgb under = 0xFF000000)
{
    QImage image(view.size().toQSize(), QImage::Format_ARGB32);
    image.fill(under);
    QPainter painter(&image);
    view.paint(image.rect(), &painter);
    return image;
}

// A picture that is opaque in its middle 8 x 8 only, so that hits are easy to aim.
QImage squareIcon(QRgb colour)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            icon.setPixel(x, y, colour);
    return icon;
}

// Longitude comes first, as in GRealPoint.
TrackPoint trackPoint(int id, double longitude, double latitude)
{
    TrackPoint p;
    p.id = id;
    p.position = GRealPoint(longitude, latitude);
    return p;
}

} // namespace

// The view port and its shell over a recording tile server and the real tile loader, with a
// recording stand-in for the widgets: what is requested, drawn and announced.
class TestViewPort : public QObject
{
    Q_OBJECT
private slots:
    void viewRectAndTileRangeAtZoom2();
    void sameViewDoesNothing();
    void centreIsClampedToTheWorld_data();
    void centreIsClampedToTheWorld();
    void shellSteps_data();
    void shellSteps();
    void shellWithoutViewPortIsSilent();
    void tileServerLimitsTheZoom();
    void deepZoomRangesStayAroundTheView_data();
    void deepZoomRangesStayAroundTheView();
    void placeholderThenTileColours();
    void arrivedTileRedrawsOnlyItsSquare();
    void tileOfAnotherServerOrZoomIsNotDrawn();
    void previewAsksTheWidgetsOnlyAfterAMove();
    void panOffsetShiftsTheDrawingWithoutRequests();
    void paintCoversOnlyWithOpaqueTiles();
    void withoutMarksNothingHitsOrIsDrawn();
    void marksAndTracksAreHitInWidgetCoordinates();
    void oddMarksAndTracksAreDrawnOrSkipped();
    void farTrackPointsAtDeepZoomsStayOnTheirLine();
    void staticPicturesAreShownAsTheyArrive();
    void clickEmitsTheClampedWorldPixel();
    void emptyAndTinyViews_data();
    void emptyAndTinyViews();
};

void TestViewPort::viewRectAndTileRangeAtZoom2()
{
    MapFixture map;
    map.useTiles();
    map.server->requested.clear();
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    // The world is 1024 pixels wide here. Left is 512 - 400 = 112 and top is 512 - 300 = 212; the
    // last pixel is 112 + 800 - 1 = 911 across and 212 + 600 - 1 = 811 down.
    QCOMPARE(map.view.viewRect(), GPixelRect(112, 212, 800, 600));
    QCOMPARE(map.view.viewRect().bottomRight(), GPixelPoint(911, 811));
    QList<QPoint> expected;
    // The view touches columns 0 to 3, as 112 / 256 = 0 and 911 / 256 = 3. The margins around it
    // would reach beyond the world and are cut to 0 to 3, so the result is all 16 tiles, column by
    // column with y running fastest.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            expected.append(QPoint(x, y));
    QCOMPARE(columnsAndRows(map.view.tiles()), expected);
}

void TestViewPort::sameViewDoesNothing()
{
    MapFixture map;
    RecordingMapWidgets widgets;
    map.view.setWidgetController(&widgets);
    map.useTiles();
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    // Lets the redraws caused by arriving tiles happen before the counts are taken; otherwise they
    // would be blamed on the second, identical call.
    QCoreApplication::processEvents();
    const int requested = map.server->requested.size();
    const int redraws = widgets.updateAlls;
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    QCOMPARE(map.server->requested.size(), requested);
    QCOMPARE(widgets.updateAlls, redraws);
}

void TestViewPort::centreIsClampedToTheWorld_data()
{
    QTest::addColumn<bool>("tileServer");
    QTest::addColumn<GPixelPoint>("asked");
    QTest::addColumn<uint>("zoom");
    QTest::addColumn<GPixelPoint>("centre");
    // The last valid pixel is the world's size less one: 1023 at zoom 2 and 2047 at zoom 3. The
    // centre itself is held inside the world, while the view around it may reach beyond.
    QTest::newRow("no server, left and below") << false << GPixelPoint(-5, 2000) << 2u
                                               << GPixelPoint(0, 1023);
    QTest::newRow("tile server, right and above") << true << GPixelPoint(5000, -1) << 3u
                                                  << GPixelPoint(2047, 0);
    // The extremes of 64 bits check that the clamping comes before any arithmetic that could
    // overflow.
    QTest::newRow("far outside at zoom 40") << false
                                            << GPixelPoint(std::numeric_limits<qint64>::max(),
                                                           std::numeric_limits<qint64>::min())
                                            << 40u << GPixelPoint(worldSize(40) - 1, 0);
}

void TestViewPort::centreIsClampedToTheWorld()
{
    QFETCH(bool, tileServer);
    QFETCH(GPixelPoint, asked);
    QFETCH(uint, zoom);
    QFETCH(GPixelPoint, centre);
    MapFixture map;
    if (tileServer)
        map.useTiles();
    map.view.updateViewPort(asked, GPixelSize(100, 100), zoom);
    QCOMPARE(map.view.center(), centre);
    QCOMPARE(map.view.zoom(), zoom);
}

// Each row: the view before (centre, zoom), the step, the view after and the signals.
void TestViewPort::shellSteps_data()
{
    QTest::addColumn<GPixelPoint>("startCentre");
    QTest::addColumn<uint>("startZoom");
    QTest::addColumn<QString>("step");
    QTest::addColumn<GPixelPoint>("centre");
    QTest::addColumn<uint>("zoom");
    QTest::addColumn<QStringList>("signalsSent");
    // The order counts, since the received list is compared as a whole: the move is announced
    // before the zoom.
    const QStringList moveAndZoom{QStringLiteral("mapMoved"), QStringLiteral("zoomChanged")};
    // Integer halves: 1001 / 2 = 500 and 7 / 2 = 3.
    QTest::newRow("zoomDown halves") << GPixelPoint(1001, 7) << 3u << "zoomDown"
                                     << GPixelPoint(500, 3) << 2u << moveAndZoom;
    QTest::newRow("zoomUp doubles") << GPixelPoint(1001, 7) << 3u << "zoomUp"
                                    << GPixelPoint(2002, 14) << 4u << moveAndZoom;
    // At either end of the zoom range a step changes nothing and sends nothing.
    QTest::newRow("zoomUp at 40") << GPixelPoint(5, 5) << 40u << "zoomUp" << GPixelPoint(5, 5)
                                  << 40u << QStringList();
    QTest::newRow("zoomDown at 0") << GPixelPoint(5, 5) << 0u << "zoomDown" << GPixelPoint(5, 5)
                                   << 0u << QStringList();
    // Unlike zoomUp at the limit, setZoom with a zoom out of range still sends both signals, with
    // the centre and zoom that were kept.
    QTest::newRow("setZoom 41 announces the old view")
        << GPixelPoint(600, 700) << 2u << "setZoom41" << GPixelPoint(600, 700) << 2u
        << moveAndZoom;
    // Three levels up is a shift by 3: 600 * 8 = 4800 and 700 * 8 = 5600.
    QTest::newRow("setZoom 5 shifts up") << GPixelPoint(600, 700) << 2u << "setZoom5"
                                         << GPixelPoint(4800, 5600) << 5u << moveAndZoom;
    // Two levels down is a shift by 2 that drops the remainder: 601 / 4 = 150 and 701 / 4 = 175.
    QTest::newRow("setZoom 1 shifts down") << GPixelPoint(601, 701) << 3u << "setZoom1"
                                           << GPixelPoint(150, 175) << 1u << moveAndZoom;
    QTest::newRow("moveBy") << GPixelPoint(600, 700) << 2u << "moveBy" << GPixelPoint(610, 680)
                            << 2u << QStringList{QStringLiteral("mapMoved")};
    // A step that would become 0 if it passed through 32 bits. The world is 2^48 pixels wide at
    // this zoom, so nothing is clamped.
    QTest::newRow("moveBy 2^32 at zoom 40")
        << GPixelPoint(1LL << 40, 1LL << 40) << 40u << "moveBy2^32"
        << GPixelPoint((1LL << 40) + (1LL << 32), 1LL << 40) << 40u
        << QStringList{QStringLiteral("mapMoved")};
    // Clamped to the world of zoom 2, 0 to 1023. goTo sends both signals although the zoom stays
    // at 2.
    QTest::newRow("goTo far outside") << GPixelPoint(600, 700) << 2u << "goToFar"
                                      << GPixelPoint(1023, 0) << 2u << moveAndZoom;
    // Longitude 0 and latitude 0 lie in the middle of the 1024 pixel world.
    QTest::newRow("goTo longitude and latitude")
        << GPixelPoint(600, 700) << 2u << "goToLonLat" << GPixelPoint(512, 512) << 2u
        << moveAndZoom;
    // A new size keeps the centre and sends neither of the other two signals.
    QTest::newRow("resize") << GPixelPoint(600, 700) << 2u << "resize" << GPixelPoint(600, 700)
                            << 2u << QStringList{QStringLiteral("resized")};
}

void TestViewPort::shellSteps()
{
    QFETCH(GPixelPoint, startCentre);
    QFETCH(uint, startZoom);
    QFETCH(QString, step);
    QFETCH(GPixelPoint, centre);
    QFETCH(uint, zoom);
    QFETCH(QStringList, signalsSent);
    MapFixture map;   // no tile server: the view goes to 40
    map.view.updateViewPort(startCentre, GPixelSize(200, 100), startZoom);

    // Connected after the starting view is set, so that only the step itself is recorded.
    QStringList sent;
    // The value sent must already be the final, clamped one. A failed QCOMPARE leaves just this
    // lambda, but is still recorded as a failure of the test.
    connect(&map.shell, &ViewPortShell::mapMoved, this,
            [&](GPixelPoint p) { sent << QStringLiteral("mapMoved"); QCOMPARE(p, centre); });
    connect(&map.shell, &ViewPortShell::zoomChanged, this,
            [&](uint z) { sent << QStringLiteral("zoomChanged"); QCOMPARE(z, zoom); });
    connect(&map.shell, &ViewPortShell::resized, this,
            [&](GPixelSize) { sent << QStringLiteral("resized"); });
    if (step == QLatin1String("zoomDown"))
        map.shell.zoomDown();
    else if (step == QLatin1String("zoomUp"))
        map.shell.zoomUp();
    else if (step == QLatin1String("setZoom41"))
        map.shell.setZoom(41);
    else if (step == QLatin1String("setZoom5"))
        map.shell.setZoom(5);
    else if (step == QLatin1String("setZoom1"))
        map.shell.setZoom(1);
    else if (step == QLatin1String("moveBy"))
        map.shell.moveBy(GPixelPoint(10, -20));
    else if (step == QLatin1String("moveBy2^32"))
        map.shell.moveBy(GPixelPoint(1LL << 32, 0));
    else if (step == QLatin1String("goToFar"))
        map.shell.goTo(GPixelPoint(1LL << 50, -(1LL << 50)), 2);
    else if (step == QLatin1String("goToLonLat"))
        map.shell.goTo(GRealPointZ(0, 0, 2));
    else if (step == QLatin1String("resize"))
        map.shell.resize(GPixelSize(300, 50));
    QCOMPARE(sent, signalsSent);
    QCOMPARE(map.view.center(), centre);
    QCOMPARE(map.view.zoom(), zoom);
}

// Every call must do nothing at all. setZoom(41) is the telling one, since with a view port it
// sends signals even though it is refused.
void TestViewPort::shellWithoutViewPortIsSilent()
{
    ViewPortShell shell;
    QSignalSpy moved(&shell, &ViewPortShell::mapMoved);
    QSignalSpy zoomed(&shell, &ViewPortShell::zoomChanged);
    QSignalSpy resized(&shell, &ViewPortShell::resized);
    shell.goTo(GPixelPoint(1, 1), 3);
    shell.setZoom(41);
    shell.zoomUp();
    shell.zoomDown();
    shell.moveBy(GPixelPoint(1, 1));
    shell.resize(GPixelSize(5, 5));
    shell.setPanOffset(GPixelPoint(1, 1));
    QCOMPARE(moved.count() + zoomed.count() + resized.count(), 0);
}

// The tile server stops at 17: the view does too, showing the same place.
void TestViewPort::tileServerLimitsTheZoom()
{
    MapFixture map(17);
    map.useTiles();
    QSignalSpy moved(&map.shell, &ViewPortShell::mapMoved);
    QSignalSpy zoomed(&map.shell, &ViewPortShell::zoomChanged);

    // Asked for zoom 20 and held at 17, the centre goes down three levels: 8000 / 8 = 1000 and
    // 16000 / 8 = 2000.
    map.shell.goTo(GPixelPoint(1000LL << 3, 2000LL << 3), 20);
    QCOMPARE(map.view.zoom(), 17u);
    QCOMPARE(map.view.center(), GPixelPoint(1000, 2000));
    QCOMPARE(zoomed.takeLast().at(0).toUInt(), 17u);
    // Drops the signals of goTo, so that the counts below belong to zoomUp alone.
    moved.clear();

    map.shell.zoomUp();
    QCOMPARE(map.view.zoom(), 17u);
    QCOMPARE(moved.count() + zoomed.count(), 0);

    // The centre must be left as it was. Scaling it for 30 while the zoom stays at 17 would move
    // the map elsewhere.
    map.shell.setZoom(30);
    QCOMPARE(map.view.zoom(), 17u);
    QCOMPARE(map.view.center(), GPixelPoint(1000, 2000));

    // Every tile asked for is one the server has.
    for (const TilePtr &t : map.server->requested)
        QVERIFY(t->zoom() <= 17);

    // A static-map server has no such limit.
    auto staticServer = QSharedPointer<RecordingStaticServer>::create();
    map.view.setStaticServer(staticServer);
    map.shell.setZoom(30);
    QCOMPARE(map.view.zoom(), 30u);
    QCOMPARE(map.view.maxZoom(), 40u);

    // Back to tiles: the view comes up to the server's limit again.
    map.view.setTileServer(map.server);
    // Zoom 30 to 17 is 13 levels, the same 13 the centre was scaled by on the way there, so it
    // returns to (1000, 2000) exactly.
    QCOMPARE(map.view.zoom(), 17u);
    QCOMPARE(map.view.center(), GPixelPoint(1000, 2000));
}

// A server that goes deep: the tile count per axis is counted in 64 bits, so the tiles asked
// for lie around the view, never wrapped to the world's corner.
void TestViewPort::deepZoomRangesStayAroundTheView_data()
{
    QTest::addColumn<uint>("zoom");
    QTest::newRow("31") << 31u;
    QTest::newRow("32") << 32u;
    QTest::newRow("33") << 33u;
    QTest::newRow("40") << 40u;
}

void TestViewPort::deepZoomRangesStayAroundTheView()
{
    QFETCH(uint, zoom);
    MapFixture map(40);
    map.useTiles();
    // A third and a fifth of the world lie far from its edges, so no margin is cut and the
    // formulas below hold as they stand.
    const GPixelPoint centre(worldSize(int(zoom)) / 3, worldSize(int(zoom)) / 5);
    map.view.updateViewPort(centre, GPixelSize(512, 512), zoom);
    const QList<TilePtr> tiles = map.view.tiles();
    const GPixelRect r = map.view.viewRect();
    // Two tiles of margin before the view, three after it.
    const qint64 columns = (r.right / 256 + 3) - (r.left / 256 - 2) + 1;
    const qint64 rows = (r.bottom / 256 + 3) - (r.top / 256 - 2) + 1;
    // A view of 512 pixels touches two or three columns. With five more from the margins that
    // makes 7 or 8 columns, and the rows follow the same rule.
    QCOMPARE(qint64(tiles.size()), columns * rows);
    // Tiles are listed column by column, so the first and the last entry are opposite corners of
    // the range. A wrapped range would start near 0 instead.
    QCOMPARE(tiles.first()->x(), r.left / 256 - 2);
    QCOMPARE(tiles.first()->y(), r.top / 256 - 2);
    QCOMPARE(tiles.last()->x(), r.right / 256 + 3);
    QCOMPARE(tiles.last()->y(), r.bottom / 256 + 3);
}

void TestViewPort::placeholderThenTileColours()
{
    MapFixture map;
    // Holds the answers back, so that the first painting shows placeholders only.
    map.server->answerAtOnce = false;
    map.useTiles();
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    QImage before = paintView(map.view);
    QCOMPARE(before.pixel(10, 10), grey);
    QCOMPARE(before.pixel(790, 590), grey);

    QCoreApplication::processEvents();   // the loader takes its requests
    map.server->answerAll();
    // The pictures are set by now, but the view learns of them through the tiles' events.
    QCoreApplication::processEvents();
    const QImage after = paintView(map.view);
    // viewRect starts at (112, 212): widget (10, 10) is world (122, 222), tile (0, 0);
    // widget (400, 100) is world (512, 312), tile (2, 1).
    QCOMPARE(after.pixel(10, 10), RecordingTileServer::tileColour(2, 0, 0).rgb());
    QCOMPARE(after.pixel(400, 100), RecordingTileServer::tileColour(2, 2, 1).rgb());
    // Both sides of a tile corner: widget (143, 43) is world (255, 255), the last pixel of tile
    // (0, 0), and (144, 44) is world (256, 256), the first of tile (1, 1).
    QCOMPARE(after.pixel(143, 43), RecordingTileServer::tileColour(2, 0, 0).rgb());
    QCOMPARE(after.pixel(144, 44), RecordingTileServer::tileColour(2, 1, 1).rgb());
}

void TestViewPort::arrivedTileRedrawsOnlyItsSquare()
{
    MapFixture map;
    RecordingMapWidgets widgets;
    map.view.setWidgetController(&widgets);
    map.server->answerAtOnce = false;
    map.useTiles();
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    QCoreApplication::processEvents();
    // Forgets the redraws from setting up the view, so that the list holds just those of the one
    // tile.
    widgets.rects.clear();
    QVERIFY(map.server->answer(1, 2, 2));
    QVERIFY(widgets.rects.isEmpty());   // told through the tile's event
    QCoreApplication::processEvents();
    // Tile (1, 2) starts at world (256, 512), which is widget (144, 300) with the view's corner at
    // (112, 212).
    QCOMPARE(widgets.rects, QList<QRect>{QRect(256 - 112, 512 - 212, 256, 256)});
}

void TestViewPort::tileOfAnotherServerOrZoomIsNotDrawn()
{
    MapFixture map;
    RecordingMapWidgets widgets;
    map.view.setWidgetController(&widgets);
    map.server->answerAtOnce = false;
    map.useTiles();
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    QCoreApplication::processEvents();
    const TilePtr oldTile = map.view.tiles().first();

    // Switched to another server before the old one answers.
    auto other = QSharedPointer<RecordingTileServer>::create(QStringLiteral("other.tiles"));
    other->answerAtOnce = false;
    // Loader and thread change first, because the view port asks for its new tiles as soon as
    // setTileServer() is called.
    map.loader.setServer(other);
    map.thread.setServer(other);
    map.view.setTileServer(other);
    QCoreApplication::processEvents();
    widgets.rects.clear();
    // Calls the view directly with a late tile of the old server. Its column and row exist in the
    // new view too, so only the server's name tells them apart.
    map.view.onTileLoaded(oldTile.data());
    QVERIFY(widgets.rects.isEmpty());

    // A tile of this server but of a zoom the view has left.
    const TilePtr shallow = Tile::create(0, 0, 1, other->name());
    map.view.onTileLoaded(shallow.data());
    QVERIFY(widgets.rects.isEmpty());
    // And of no server at all.
    map.view.setStaticServer(QSharedPointer<RecordingStaticServer>::create());
    map.view.onTileLoaded(map.view.tiles().isEmpty() ? oldTile.data() : nullptr);
    QVERIFY(widgets.rects.isEmpty());
}

void TestViewPort::previewAsksTheWidgetsOnlyAfterAMove()
{
    MapFixture map;
    RecordingMapWidgets widgets;
    map.view.setWidgetController(&widgets);
    map.server->answerAtOnce = false;
    // The view is set before the source, so that useTiles() below changes the source and nothing
    // else.
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    map.useTiles();   // a change of source: placeholders, no preview
    QVERIFY(widgets.previews.isEmpty());
    QVERIFY(!map.view.tiles().isEmpty());
    for (const TilePtr &t : map.view.tiles())
        QCOMPARE(t->image().pixel(0, 0), grey);

    map.shell.zoomUp();
    // The widgets are told the zoom before and after the step, from 2 to 3.
    QCOMPARE(widgets.zooms, (QList<QPair<uint, uint>>{{2u, 3u}}));
    QVERIFY(!widgets.previews.isEmpty());
    // Finds the view's own tile with the same column and row and requires the preview at exactly
    // that tile's place. Anywhere else, the picture would jump when the real tile replaces it.
    for (const auto &p : widgets.previews) {
        const TilePtr t = map.view.tiles().at(
            columnsAndRows(map.view.tiles()).indexOf(QPoint(int(p.first->x()), int(p.first->y()))));
        QCOMPARE(p.second, map.view.tileWidgetPos(*t));
    }
}

void TestViewPort::panOffsetShiftsTheDrawingWithoutRequests()
{
    MapFixture map;
    RecordingMapWidgets widgets;
    map.view.setWidgetController(&widgets);
    map.useTiles();
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    QCoreApplication::processEvents();
    const int requested = map.server->requested.size();
    const int redraws = widgets.updateAlls;
    map.shell.setPanOffset(GPixelPoint(100, 50));
    // One full redraw and no request: during a drag the tiles at hand are just drawn elsewhere.
    QCOMPARE(widgets.updateAlls, redraws + 1);
    QCOMPARE(map.server->requested.size(), requested);
    // Widget (44, 0) shows world (256, 262) shifted by the offset: tile (1, 1).
    const QImage shifted = paintView(map.view);
    QCOMPARE(shifted.pixel(44, 0), RecordingTileServer::tileColour(2, 1, 1).rgb());
    // One pixel to the left is world x 43 + 100 + 112 = 255, still in column 0.
    QCOMPARE(shifted.pixel(43, 0), RecordingTileServer::tileColour(2, 0, 1).rgb());

    // The release moves the centre; the offset is gone with the same step.
    map.shell.moveBy(GPixelPoint(100, 50));
    // Were the offset kept after the centre has moved, the drag would count twice.
    QCOMPARE(map.view.panOffset(), GPixelPoint());
    QCoreApplication::processEvents();   // this server keeps no cache: the tiles come again
    // With the centre at (612, 562) the view's corner is (212, 262), the same place the offset
    // showed, so the two pictures match pixel for pixel.
    QCOMPARE(paintView(map.view), shifted);
}

void TestViewPort::paintCoversOnlyWithOpaqueTiles()
{
    MapFixture map;
    const QRect all(0, 0, 800, 600);
    QVERIFY(!map.view.paintCovers(all));   // no source: nothing is drawn
    map.useTiles();
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    QVERIFY(map.view.paintCovers(all));   // placeholders, opaque grey
    QCoreApplication::processEvents();
    QVERIFY(map.view.paintCovers(all));
    // The world ends at widget x = 911 - 112: beyond it nothing is drawn.
    map.view.updateViewPort(GPixelPoint(900, 512), GPixelSize(800, 600), 2);
    // This view starts at world x 900 - 400 = 500, so the world's last pixel, 1023, is at widget x
    // 523 and the columns after it stay unpainted. The rectangle of 100 x 100 in the corner lies
    // wholly inside.
    QVERIFY(!map.view.paintCovers(all));
    QVERIFY(map.view.paintCovers(QRect(0, 0, 100, 100)));

    MapFixture clear;
    clear.server->seeThrough = true;
    clear.useTiles();
    clear.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(800, 600), 2);
    QCoreApplication::processEvents();
    // The tiles have arrived but can be seen through, so what lies under them still has to be
    // drawn by someone else.
    QVERIFY(!clear.view.paintCovers(all));

    clear.view.setStaticServer(QSharedPointer<RecordingStaticServer>::create());
    QVERIFY(clear.view.paintCovers(all));   // light grey under the picture
}

void TestViewPort::withoutMarksNothingHitsOrIsDrawn()
{
    MapFixture map;
    map.icons.setIcon(QStringLiteral("sq"), squareIcon(0xFF0000FF));
    map.marks.addMark(GPixelPoint(512, 512), 2, QStringLiteral("sq"), QString(), 3);
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(200, 200), 2);
    qint64 id = -1;
    int type = -1;
    // The mark sits at the view's centre, and the view is 200 wide, so it is hit at (100, 100).
    // The type returned is the 3 given to addMark().
    QVERIFY(map.view.hitMark(100, 100, id, type));
    QCOMPARE(type, 3);
    QCOMPARE(paintView(map.view).pixel(100, 100), 0xFF0000FFu);

    map.view.setShowMarks(false);
    QVERIFY(!map.view.hitMark(100, 100, id, type));
    int pointId = -1;
    QVERIFY(!map.view.hitTrack(100, 100, id, pointId));
    // Black is what paintView() puts under the view. With no map source and the marks switched
    // off, nothing is painted over it.
    QCOMPARE(paintView(map.view).pixel(100, 100), 0xFF000000u);
}

void TestViewPort::marksAndTracksAreHitInWidgetCoordinates()
{
    MapFixture map;
    map.icons.setIcon(QStringLiteral("sq"), squareIcon(0xFF00FF00));
    const qint64 markId =
        map.marks.addMark(GPixelPoint(3000, 3000), 4, QStringLiteral("sq"), QStringLiteral("A"), 7);
    Track track;
    // Tracks keep their points in degrees, so the wanted world pixels are converted first. Point
    // 11 at (2950, 3050) shows at widget (150, 200), and point 12 at (250, 200).
    track.points = {trackPoint(11, pixelToLonLat(GPixelPoint(2950, 3050), 4).longitude,
                               pixelToLonLat(GPixelPoint(2950, 3050), 4).latitude),
                    trackPoint(12, pixelToLonLat(GPixelPoint(3050, 3050), 4).longitude,
                               pixelToLonLat(GPixelPoint(3050, 3050), 4).latitude)};
    track.pointTags = {0, 0};
    map.tracks.addTrack(track);
    map.view.updateViewPort(GPixelPoint(3000, 3000), GPixelSize(400, 300), 4);
    // viewRect's top-left is (2800, 2850).
    qint64 id = -1;
    // Serves both calls: the mark's type from hitMark(), the id of the track point from
    // hitTrack().
    int detail = -1;
    QVERIFY(map.view.hitMark(200, 150, id, detail));
    QCOMPARE(id, markId);
    QCOMPARE(detail, 7);
    QVERIFY(!map.view.hitMark(194, 150, id, detail));   // the icon's transparent edge
    QVERIFY(map.view.hitTrack(150, 200, id, detail));
    QCOMPARE(id, track.id);
    QCOMPARE(detail, 11);
    // World (3000, 2970), 80 pixels above the line between the two points.
    QVERIFY(!map.view.hitTrack(200, 120, id, detail));
    // A pan offset does not move what is hit (the drag is not over yet).
    map.view.setPanOffset(GPixelPoint(30, 30));
    QVERIFY(map.view.hitMark(200, 150, id, detail));
}

void TestViewPort::oddMarksAndTracksAreDrawnOrSkipped()
{
    MapFixture map;
    map.icons.setIcon(QStringLiteral("sq"), squareIcon(0xFF0000FF));
    const QString longTitle(5000, QLatin1Char('W'));
    // The marks are odd in turn: left of the world, at the largest 64-bit x with a very long
    // title, on the last pixel of zoom 40, and with an icon that is not known. The last one is
    // ordinary and has to survive its company.
    map.marks.addMark(GPixelPoint(-100000, 5), 2, QStringLiteral("sq"), QString(), 0);
    map.marks.addMark(GPixelPoint(std::numeric_limits<qint64>::max(), 0), 0,
                      QStringLiteral("sq"), longTitle, 0);
    map.marks.addMark(GPixelPoint(worldSize(40) - 1, 1), 40, QStringLiteral("sq"), QString(), 0);
    map.marks.addMark(GPixelPoint(512, 512), 2, QStringLiteral("no such icon"), longTitle, 0);
    map.marks.addMark(GPixelPoint(560, 560), 2, QStringLiteral("sq"), QString(), 0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QList<Track> tracks;
    tracks.append(Track());   // no points
    Track one;
    one.points = {trackPoint(1, 0, 0)};
    one.points[0].label = QStringLiteral("one");
    one.points[0].showLabel = true;
    one.pointTags = {0};
    tracks.append(one);
    Track equal;
    equal.points = {trackPoint(1, 1, 1), trackPoint(2, 1, 1), trackPoint(3, 1, 1)};
    equal.points[1].label = QStringLiteral("same");
    equal.points[1].showLabel = true;
    equal.pointTags = {0, 0, 0, 0, 0};   // more tags than points
    tracks.append(equal);
    Track odd;
    // Two points each have one coordinate that is not a number; the third is valid. Such a value
    // must not upset the drawing of the track or the hit test.
    odd.points = {trackPoint(1, nan, 0), trackPoint(2, 1, nan), trackPoint(3, 2, 2)};
    odd.pointTags = {0, 0, 0};
    tracks.append(odd);
    map.tracks.addTracks(tracks);

    // Runs through both ends of the zoom range and two levels between. What is hit doesn't matter
    // here; painting and hit tests have to get through and leave a picture of the right size.
    for (uint zoom : {0u, 2u, 17u, 40u}) {
        map.shell.goTo(GRealPoint(0.5, 0.5), zoom);
        map.shell.resize(GPixelSize(300, 200));
        const QImage image = paintView(map.view);
        QCOMPARE(image.size(), QSize(300, 200));
        qint64 id;
        int detail;
        map.view.hitMark(150, 100, id, detail);
        map.view.hitTrack(150, 100, id, detail);
    }
    // At zoom 2 around (512, 512): the mark with a known icon is drawn, the unknown one not.
    map.shell.goTo(GPixelPoint(512, 512), 2);
    const QImage image = paintView(map.view);
    // The mark is 560 - 512 = 48 pixels right of and below the centre, which is at widget (150,
    // 100).
    QCOMPARE(image.pixel(150 + 48, 100 + 48), 0xFF0000FFu);
}

// At zoom 40 a track point a kilometre away lies billions of pixels off the view: the line
// still passes where it should, never wrapped around the painter's int coordinates.
void TestViewPort::farTrackPointsAtDeepZoomsStayOnTheirLine()
{
    MapFixture map;
    map.view.setStaticServer(QSharedPointer<RecordingStaticServer>::create());
    const GPixelPoint centre = lonLatToPixel(10.0, 50.0, 40);
    // More than 2147483647, the largest int, so narrowing the offset to 32 bits would wrap it. The
    // vertical offset is half as large, which gives the line its slope.
    const qint64 dx = 3000000000LL;
    const qint64 dy = 1500000000LL;
    Track track;
    // The middle point puts the track in the view; the others are far off on both sides.
    for (const GPixelPoint &p : {GPixelPoint(centre.x - dx, centre.y - dy),
                                 GPixelPoint(centre.x + 3, centre.y + 1),
                                 GPixelPoint(centre.x + dx, centre.y + dy)}) {
        track.points.append(trackPoint(int(track.points.size()), pixelToLonLat(p, 40).longitude,
                                       pixelToLonLat(p, 40).latitude));
        track.pointTags.append(0);
    }
    map.tracks.addTrack(track);
    map.shell.goTo(centre, 40);
    map.shell.resize(GPixelSize(200, 100));
    // An answer without a picture leaves a plain light grey ground, on which the red of the track
    // can't be mistaken.
    map.view.onStaticMapLoaded(GRealPoint(), 40, QImage());
    const QImage image = paintView(map.view);
    // Accepts two pixels up or down: the points go through degrees and back, and the middle one
    // lies slightly off the straight line.
    const auto red = [&image](int x, int y) {
        for (int v = y - 2; v <= y + 2; ++v) {
            if (image.pixel(x, v) == qRgb(255, 0, 0))
                return true;
        }
        return false;
    };
    // Through the middle with a slope of one half.
    QVERIFY(red(100, 50));
    // From the middle (100, 50), 40 pixels to the right go 20 down, to y 70; 60 to the left go 30
    // up, to y 20.
    QVERIFY(red(140, 70));
    QVERIFY(red(40, 20));
    // 30 pixels below and above the line, far outside the tolerance, so a wrapped or stray line
    // would be caught.
    QVERIFY(!red(100, 80));
    QVERIFY(!red(100, 20));
}

void TestViewPort::staticPicturesAreShownAsTheyArrive()
{
    MapFixture map;
    map.icons.setIcon(QStringLiteral("sq"), squareIcon(0xFF0000FF));
    map.marks.addMark(GPixelPoint(512, 512), 2, QStringLiteral("sq"), QString(), 0);
    RecordingMapWidgets widgets;
    map.view.setWidgetController(&widgets);
    auto server = QSharedPointer<RecordingStaticServer>::create();
    map.view.setStaticServer(server);
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(200, 100), 2);
    QCOMPARE(server->requests.size(), 2);   // the change of source, then the new view
    QCOMPARE(server->requests.last().width, 200);
    QCOMPARE(server->requests.last().height, 100);
    QCOMPARE(server->requests.last().zoom, 2u);
    // World x 512 is the middle of the 1024 pixel world, which is longitude 0.
    QCOMPARE(server->requests.last().centre.longitude, 0.0);

    // An answer for an earlier view is still shown when it comes.
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(0xFF336699);
    map.view.updateViewPort(GPixelPoint(600, 512), GPixelSize(200, 100), 2);
    map.view.setPanOffset(GPixelPoint(5, 5));
    const int redraws = widgets.updateAlls;
    server->answer(picture, 1);
    QCOMPARE(widgets.updateAlls, redraws + 1);
    // An arriving picture ends the pan offset and causes one full redraw.
    QCOMPARE(map.view.panOffset(), GPixelPoint());
    QCOMPARE(paintView(map.view).pixel(10, 10), 0xFF336699u);

    // A failed request: light grey, the marks over it.
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(200, 100), 2);
    // A null image is how a failed request is reported.
    server->answer(QImage());
    const QImage failed = paintView(map.view);
    QCOMPARE(failed.pixel(10, 10), QColor(Qt::lightGray).rgb());
    // The mark at (512, 512) is in the middle of the 200 x 100 view, and it is drawn even though
    // the map picture is missing.
    QCOMPARE(failed.pixel(100, 50), 0xFF0000FFu);
}

void TestViewPort::clickEmitsTheClampedWorldPixel()
{
    MapFixture map;
    // The view is wider than the space left of its centre, so its corner lies outside the world at
    // (-100, -100).
    map.view.updateViewPort(GPixelPoint(100, 100), GPixelSize(400, 400), 2);
    QSignalSpy clicked(&map.view, &ViewPort::mapClicked);
    map.view.click(150, 20);
    map.view.click(5, 390);
    QCOMPARE(clicked.count(), 2);
    // Widget (150, 20) is world (50, -80), and the negative y is raised to 0. Widget (5, 390) is
    // world (-95, 290), where x is raised instead.
    QCOMPARE(clicked.at(0).at(0).value<GPixelPoint>(), GPixelPoint(50, 0));
    QCOMPARE(clicked.at(1).at(0).value<GPixelPoint>(), GPixelPoint(0, 290));
    QCOMPARE(clicked.at(1).at(1).toUInt(), 2u);
}

void TestViewPort::emptyAndTinyViews_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("0 x 0") << QSize(0, 0);
    QTest::newRow("1 x 1") << QSize(1, 1);
}

void TestViewPort::emptyAndTinyViews()
{
    QFETCH(QSize, size);
    MapFixture map;
    map.useTiles();
    map.view.updateViewPort(GPixelPoint(512, 512), GPixelSize(size), 2);
    QCoreApplication::processEvents();
    // The margins still reach around the centre's tile, and only there.
    for (const TilePtr &t : map.view.tiles()) {
        // Zoom 2 has 4 columns and 4 rows, so 3 is the last valid number on either axis, even for
        // a view without any area.
        QVERIFY(t->x() <= 3);
        QVERIFY(t->y() <= 3);
    }
    // A view of 0 x 0 has no pixel to read. In the 1 x 1 view the only pixel is world (512, 512),
    // the first of tile (2, 2).
    if (!size.isEmpty())
        QCOMPARE(paintView(map.view).pixel(0, 0), RecordingTileServer::tileColour(2, 2, 2).rgb());
}

LUMENHALL_TEST_MAIN(TestViewPort)
#include "tst_viewport.moc"
