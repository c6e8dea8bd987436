/*
 * Runs the map widget with its real controller, view port and shell against a recording tile
 * server, and checks both the signals sent and the pixels drawn. WidgetMap wires these parts
 * together, and a test shows a named widget, moves the map with goTo() and then sends mouse or
 * wheel input. Most expected values follow from one sum: world position = centre - half the widget
 * size + widget position. Tiles arrive through the event loop, so pixels that depend on them are
 * awaited with QTRY_COMPARE, while results of input are checked directly. The last test replaces
 * the recording server with the HTTP one and a local tile service.
 */
#include "dialoganswerer.h"
#include "faketileservice.h"
#include "httpserver.h"
#include "mapfixture.h"
#include "mapssettings.h"
#include "mapsserversettings.h"
#include "mapswidget.h"
#include "mapswidgetcontroller.h"
#include "testhome.h"
#include "tilecache.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>


using namespace OSMaps;

namespace {

// The placeholder colour where no tile has been drawn, fully opaque so that it can be compared
// with a picture's pixel directly.
constexpr QRgb grey = 0xFFCCCCCC;

// The opaque square covers pixels 4 to 11 in both directions, leaving a transparent margin 4
// pixels wide. Hit tests use that margin to tell the drawn part of an icon from its bounding box.
QImage squareIcon(QRgb colour)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            icon.setPixel(x, y, colour);
    return icon;
}

// Builds one wheel event with no buttons and an angle delta only; 120 is one notch, positive for
// zooming in. The event is delivered at once, so the new zoom can be checked on the next line.
void wheel(QWidget *widget, int delta, QPoint at = QPoint(10, 10))
{
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The colour at (x, y) when its 3 x 3 neighbourhood has that colour only, else 0.
QRgb uniformAt(const QImage &image, int x, int y)
{
    // The point must lie at least one pixel inside the image, because its neighbours are read
    // without a bounds check. The return value 0 is free to mean \"mixed\", since an opaque colour
    // is never 0.
    const QRgb c = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(x + dx, y + dy) != c)
                return 0;
    return c;
}

// Counts pure red pixels from top to bottom. Where a level track crosses the column this is the
// thickness of its line, as long as nothing else red is there.
int redInColumn(const QImage &image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb c = image.pixel(x, y);
        n += qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0 ? 1 : 0;
    }
    return n;
}

} // namespace

// One map instance with its widgets, as the maps controller puts it together.
struct WidgetMap
{
    // The links go both ways: the controller needs the view port and the shell to act on input,
    // and the view port needs the controller to reach the widgets.
    explicit WidgetMap(int maxZoom = 17) : map(maxZoom), controller(&settings)
    {
        controller.setViewPort(&map.view);
        controller.setViewPortShell(&map.shell);
        map.view.setWidgetController(&controller);
    }
    // A shown background widget named `name` whose map widget is size.
    MapsWidget *show(const QString &name, QSize size = QSize(400, 300))
    {
        QWidget *background = controller.widget(name);
        // The size is set before the window is shown, so the view port has its final size when a
        // test calls goTo() and the widget positions can be worked out by hand.
        background->resize(size);
        background->show();
        // Returns null when the window does not appear in time. Callers check the pointer before
        // using it, so the test fails there and does not crash.
        if (!QTest::qWaitForWindowExposed(background))
            return nullptr;
        return controller.mapsWidget(name);
    }

    MapFixture map;
    // Must stay above the controller: members are built in declaration order, and the controller's
    // constructor is given the address of this one.
    MapsSettings settings;
    MapsWidgetController controller;   // deleted first: it deletes its widgets
};

// The map widgets driven by QTest through the real controller, shell, view port and tile
// pipeline: drags, clicks, hits, zoom steps, context menus and what the pictures show.
class TestMapsWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void widgetsByName();
    void clickAndDrag();
    void dragShowsTheShiftedPicture();
    void seeThroughTilesShowGreyUnderThem();
    void arrivingTileRedrawsItsSquare();
    void pressOnMarkOrTrackReportsIt();
    void oddInputOrders();
    void wheelAndDoubleClickZoom();
    void contextMenus_data();
    void contextMenus();
    void zoomInShowsTheMiddleMagnified();
    void zoomOutShowsThePictureShrunk();
    void deepZoomJumpLeavesAGreyPicture();
    void pressedWidgetGoneReturnsToIdle_data();
    void pressedWidgetGoneReturnsToIdle();
    void pressesOnTwoWidgetsOfOneMap();
    void partsGoInAnyOrder();
    void tinyWidgets_data();
    void tinyWidgets();
    void trackLinesFollowTheZoom();
    void tilesArriveFromTheTileServer();
};

void TestMapsWidget::init()
{
    // Clears the directory on disk and the shared cache, so a test does not start with what an
    // earlier one left in either. Several tests expect grey until a tile is answered, which a tile
    // left in the cache would spoil.
    QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).removeRecursively();
    TileCache::instance()->reset();
}

void TestMapsWidget::cleanup()
{
    // The server settings are global; tilesArriveFromTheTileServer() replaces them, and they are
    // put back here even if it fails.
    MapsServerSettings::reset();
    // Objects released with deleteLater() would otherwise wait for an event loop and could die in
    // the middle of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMapsWidget::widgetsByName()
{
    WidgetMap m;
    // Set before the first widget is requested, since its layout takes the margins from here.
    m.settings.extraMargins = QMargins(3, 4, 5, 6);
    QWidget *first = m.controller.widget(QStringLiteral("osm_exec"));
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("OSMapsMapBGWidget"));
    QCOMPARE(first->layout()->contentsMargins(), QMargins(3, 4, 5, 6));
    QCOMPARE(m.controller.widget(QStringLiteral("osm_exec")), first);
    MapsWidget *map = m.controller.mapsWidget(QStringLiteral("osm_exec"));
    QVERIFY(map && map->parentWidget() == first);
    QCOMPARE(map->contextMenuPolicy(), Qt::CustomContextMenu);

    QSignalSpy hiding(&m.controller, &MapsWidgetController::hiding);
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    first->hide();
    QCOMPARE(hiding.count(), 1);
    m.controller.setCursor(Qt::CrossCursor);
    QCOMPARE(map->cursor().shape(), Qt::CrossCursor);

    // Deleting the background takes the map widget, its child, along. The controller must notice:
    // it reports no map widget for the name and makes a new pair on the next request. Comparing
    // the new pointer with the old one would prove nothing, as memory may be reused.
    delete first;
    QVERIFY(!m.controller.mapsWidget(QStringLiteral("osm_exec")));
    QWidget *second = m.controller.widget(QStringLiteral("osm_exec"));
    QVERIFY(second);
    QVERIFY(m.controller.mapsWidget(QStringLiteral("osm_exec")));
    QVERIFY(m.controller.widget(QStringLiteral("other")) != second);
}

void TestMapsWidget::clickAndDrag()
{
    WidgetMap m;
    m.map.useTiles();
    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    QCOMPARE(w->picture().size(), QSize(400, 300));
    QCOMPARE(m.map.view.size(), GPixelSize(400, 300));
    m.map.shell.goTo(GPixelPoint(512, 512), 2);
    // Created after goTo(), so the move made by the test itself is not counted.
    QSignalSpy clicked(&m.map.view, &ViewPort::mapClicked);
    QSignalSpy moved(&m.map.shell, &ViewPortShell::mapMoved);

    // The view starts at (312, 362); a click near the world's left edge is clamped.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 50));
    // Press and release at the same point make a click. With the view starting at (312, 362),
    // widget (100, 50) is world (412, 412).
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(100, 50));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<GPixelPoint>(), GPixelPoint(412, 412));
    QCOMPARE(clicked.at(0).at(1).toUInt(), 2u);
    QCOMPARE(moved.count(), 0);

    // One move of any length makes a drag: the centre follows the whole drag at the release.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(w, QPoint(101, 50));
    QTest::mouseMove(w, QPoint(150, 90));
    // The drag went from (100, 50) to (150, 90), so the map follows the pointer by (50, 40) and
    // the centre moves the other way, from (512, 512) to (462, 472). The offset is folded into the
    // centre and returns to zero, with a single mapMoved.
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(150, 90));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(m.map.view.center(), GPixelPoint(462, 472));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(m.map.view.panOffset(), GPixelPoint());
    QCOMPARE(m.controller.pressState(), int(MapsWidgetController::Idle));
}

void TestMapsWidget::dragShowsTheShiftedPicture()
{
    WidgetMap m;
    m.map.useTiles();
    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(512, 512), 2);
    // Waits for the tiles. Widget (10, 10) is world (322, 372), inside tile (1, 1); tileColour()
    // takes the zoom first, then column and row.
    QTRY_COMPARE(w->picture().pixel(10, 10), RecordingTileServer::tileColour(2, 1, 1).rgb());
    // World (256, 362) is widget (-56, 0): tile (1, 1) begins at widget x = -56.
    const QImage before = w->picture();
    const int requested = m.map.server->requested.size();

    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(w, QPoint(170, 140));
    // The offset is the press point minus the current point: (200, 150) - (170, 140) = (30, 10).
    // It is positive when the view moves right and down over the map.
    QCOMPARE(m.map.view.panOffset(), GPixelPoint(30, 10));
    QCOMPARE(m.map.server->requested.size(), requested);   // a drag asks for nothing
    const QImage dragged = w->picture();
    // Widget point p now shows what was at p + (30, 10), so (100, 100) must equal the old (130,
    // 110). Both sample points are chosen so that their source lies inside the old picture.
    QCOMPARE(dragged.pixel(100, 100), before.pixel(130, 110));
    QCOMPARE(dragged.pixel(170, 120), before.pixel(200, 130));

    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(170, 140));
    // The release turns the offset into a new centre without changing what is seen. The shifted
    // view covers world x 342 to 741 and y 372 to 671, still columns 1 to 2 and rows 1 to 2, so
    // the dragged picture was already complete.
    QTRY_COMPARE(w->picture(), dragged);
}

// Opaque tiles edge to edge are drawn without clearing the picture first; where a tile lets
// something through, it is the placeholder grey, never the picture before the drag.
void TestMapsWidget::seeThroughTilesShowGreyUnderThem()
{
    WidgetMap m;
    m.map.server->seeThrough = true;
    m.map.useTiles();
    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(512, 512), 2);   // view from (312, 362)
    // Widget (250, 100) is world (562, 462), in the left half of tile (2, 1); (350, 100) in
    // its right half.
    QTRY_COMPARE(w->picture().pixel(350, 100), RecordingTileServer::tileColour(2, 2, 1).rgb());
    QCOMPARE(w->picture().pixel(250, 100), grey);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(w, QPoint(80, 150));   // the right half moves under (250, 100)
    QCOMPARE(w->picture().pixel(250, 100), RecordingTileServer::tileColour(2, 2, 1).rgb());
    // Back at the press point the offset is zero and the see-through half is under (250, 100)
    // again. The tile colour drawn there a moment ago must be gone, so the grey has to be painted
    // afresh beneath such tiles.
    QTest::mouseMove(w, QPoint(200, 150));
    QCOMPARE(w->picture().pixel(250, 100), grey);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(200, 150));
}

void TestMapsWidget::arrivingTileRedrawsItsSquare()
{
    WidgetMap m;
    // Tiles are held back until the test answers them one by one, which makes it possible to look
    // at the picture before and after a single arrival.
    m.map.server->answerAtOnce = false;
    m.map.server->seeThrough = true;
    m.map.useTiles();
    // A track across the view at widget y = 50, from x = 38 on, through tile (2, 1).
    Track track;
    for (int i = 0; i < 3; ++i) {
        TrackPoint p;
        p.id = i;
        // World x is 350, 550 and 750 at y = 412, which puts the points at widget x 38, 238 and
        // 438 on row 50. Each point also gets an entry in pointTags, so the two lists stay equally
        // long.
        p.position = pixelToLonLat(GPixelPoint(350 + 200 * i, 412), 2);
        track.points.append(p);
        track.pointTags.append(0);
    }
    m.map.tracks.addTrack(track);
    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(512, 512), 2);   // view from (312, 362)
    // Here the order is column, row, zoom, unlike tileColour(), which takes the zoom first. Tile
    // (2, 1) covers widget x from 200 and y up to 149.
    QTRY_VERIFY(m.map.server->wasRequested(2, 1, 2));
    // The request is out but unanswered, so its square still shows the placeholder.
    QCOMPARE(w->picture().pixel(350, 100), grey);
    QVERIFY(m.map.server->answer(2, 1, 2));
    QTRY_COMPARE(w->picture().pixel(350, 100), RecordingTileServer::tileColour(2, 2, 1).rgb());
    QCOMPARE(w->picture().pixel(250, 100), grey);   // its see-through half
    QCOMPARE(w->picture().pixel(100, 100), grey);   // tile (1, 1) has not come yet
    QCOMPARE(w->picture().pixel(350, 200), grey);   // nor tile (2, 2)
    // The track is drawn again over the square, along its whole width.
    for (int x : {201, 300, 388, 399})
        QCOMPARE(w->picture().pixel(x, 50), qRgb(255, 0, 0));
}

void TestMapsWidget::pressOnMarkOrTrackReportsIt()
{
    WidgetMap m;
    m.map.icons.setIcon(QStringLiteral("sq"), squareIcon(0xFF0000FF));
    // The last argument is the mark's type, which comes back in the signal as the value 3. At zoom
    // 2 the mark sits at the centre of the view, widget (200, 150).
    const qint64 markId =
        m.map.marks.addMark(GPixelPoint(512, 512), 2, QStringLiteral("sq"), QString(), 3);
    Track track;
    for (int i = 0; i < 2; ++i) {
        TrackPoint p;
        p.id = 20 + i;
        p.position = pixelToLonLat(GPixelPoint(400 + 200 * i, 600) , 2);
        track.points.append(p);
        track.pointTags.append(0);
    }
    m.map.tracks.addTrack(track);
    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(512, 512), 2);   // view from (312, 362)
    QSignalSpy markClicks(&m.controller, &MapsWidgetController::markClicked);
    QSignalSpy trackClicks(&m.controller, &MapsWidgetController::trackClicked);
    QSignalSpy clicked(&m.map.view, &ViewPort::mapClicked);

    // The press decides what is hit. Starting on the mark, neither the move nor the release
    // somewhere else turns it into a drag or a map click; the mark is reported once and the centre
    // stays.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(w, QPoint(250, 200));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(300, 250));
    QCOMPARE(markClicks.count(), 1);
    QCOMPARE(markClicks.at(0).at(0).toLongLong(), markId);
    QCOMPARE(markClicks.at(0).at(1).toInt(), 3);
    QCOMPARE(m.map.view.center(), GPixelPoint(512, 512));   // no drag
    QCOMPARE(m.map.view.panOffset(), GPixelPoint());

    // The icon's transparent surroundings are the map.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(194, 144));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(markClicks.count(), 1);

    // The track's first point is at world (400, 600): widget (88, 238).
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(89, 238));
    QCOMPARE(trackClicks.count(), 1);
    QCOMPARE(trackClicks.at(0).at(0).toLongLong(), track.id);
    QCOMPARE(trackClicks.at(0).at(1).toInt(), 20);
    QCOMPARE(clicked.count(), 1);
}

void TestMapsWidget::oddInputOrders()
{
    WidgetMap m;
    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(512, 512), 2);
    QSignalSpy clicked(&m.map.view, &ViewPort::mapClicked);
    QSignalSpy moved(&m.map.shell, &ViewPortShell::mapMoved);
    QSignalSpy zoomed(&m.map.shell, &ViewPortShell::zoomChanged);

    // A release without a press, and moves without a press, do nothing.
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(w, QPoint(30, 30));
    QCOMPARE(clicked.count() + moved.count(), 0);

    // Right-button presses, drags and releases neither drag nor click.
    QTest::mousePress(w, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseMove(w, QPoint(60, 60));
    QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(60, 60));
    QCOMPARE(clicked.count() + moved.count(), 0);
    QCOMPARE(m.map.view.panOffset(), GPixelPoint());

    // The wheel during a drag is ignored.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(w, QPoint(120, 100));
    // The button is still held. Zooming now would change the scale under a drag whose offset is
    // counted in pixels of the old zoom, so both notches must have no effect.
    wheel(w, 120);
    wheel(w, -120);
    QCOMPARE(zoomed.count(), 0);
    QCOMPARE(m.map.view.zoom(), 2u);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(120, 100));
    // The drag survived the wheel: 20 pixels to the right move the centre from 512 to 492.
    QCOMPARE(m.map.view.center(), GPixelPoint(492, 512));

    // A double click during a drag ends it and zooms in; the offset goes with the old zoom.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(w, QPoint(130, 100));
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(130, 100));
    QCOMPARE(m.map.view.zoom(), 3u);
    QCOMPARE(m.map.view.panOffset(), GPixelPoint());
    QCOMPARE(m.controller.pressState(), int(MapsWidgetController::Idle));
    // The unfinished drag of 30 pixels is dropped, not applied: the centre is twice the (492, 512)
    // from before it, giving (984, 1024) at zoom 3.
    QCOMPARE(m.map.view.center(), GPixelPoint(984, 1024));
}

void TestMapsWidget::wheelAndDoubleClickZoom()
{
    WidgetMap m;
    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(1001, 7), 3);
    QSignalSpy zoomed(&m.map.shell, &ViewPortShell::zoomChanged);
    wheel(w, -120);
    QCOMPARE(m.map.view.zoom(), 2u);
    // One zoom level down halves the position and rounds down: 1001 becomes 500 and 7 becomes 3.
    QCOMPARE(m.map.view.center(), GPixelPoint(500, 3));
    wheel(w, 120);
    QCOMPARE(m.map.view.zoom(), 3u);
    // The click point near the corner shows that a double click anywhere on the map zooms in. With
    // the two wheel steps this makes three zoom changes.
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m.map.view.zoom(), 4u);
    QCOMPARE(zoomed.count(), 3);
}

void TestMapsWidget::contextMenus_data()
{
    QTest::addColumn<QString>("under");      // "map", "mark3", "markNoActions", "track"
    QTest::addColumn<QString>("choice");     // entry chosen; empty: none
    QTest::addColumn<QStringList>("entries");   // the menu seen; empty: no menu
    QTest::addColumn<QString>("signalSent");
    QTest::newRow("map, chosen") << "map" << "Put a mark here" << QStringList{"Put a mark here", "Centre here"} << "map";
    QTest::newRow("map, none chosen") << "map" << "" << QStringList{"Put a mark here", "Centre here"} << "";
    // A mark's own type comes first in its menu, followed by the actions for every type. The
    // chosen entry is the second kind, so the signal must still carry the mark that was hit.
    QTest::newRow("mark of type 3") << "mark3" << "Any mark"
                                    << QStringList{"Edit type 3", "Any mark"} << "mark";
    // A mark with nothing to offer gives no menu at all; the menu of the map underneath must not
    // appear in its place.
    QTest::newRow("mark without actions") << "markNoActions" << "" << QStringList() << "";
    QTest::newRow("track") << "track" << "Track info" << QStringList{"Track info"} << "track";
}

void TestMapsWidget::contextMenus()
{
    QFETCH(QString, under);
    QFETCH(QString, choice);
    QFETCH(QStringList, entries);
    QFETCH(QString, signalSent);
    WidgetMap m;
    m.map.icons.setIcon(QStringLiteral("sq"), squareIcon(0xFF0000FF));
    // With the view at (312, 362), this mark is at widget (200, 150), the type-5 mark at (288,
    // 150) and the track point at (88, 238). These are the click positions chosen further down.
    const qint64 mark3 = m.map.marks.addMark(GPixelPoint(512, 512), 2, QStringLiteral("sq"), QString(), 3);
    m.map.marks.addMark(GPixelPoint(600, 512), 2, QStringLiteral("sq"), QString(), 5);
    Track track;
    TrackPoint p;
    p.id = 7;
    p.position = pixelToLonLat(GPixelPoint(400, 600), 2);
    track.points = {p};
    track.pointTags = {0};
    m.map.tracks.addTrack(track);

    QAction putMark(QStringLiteral("Put a mark here"));
    QAction centre(QStringLiteral("Centre here"));
    QAction edit3(QStringLiteral("Edit type 3"));
    QAction anyMark(QStringLiteral("Any mark"));
    QAction trackInfo(QStringLiteral("Track info"));
    m.controller.addMapMenuAction(&putMark);
    m.controller.addMapMenuAction(&centre);
    m.controller.addMarkMenuAction(3, &edit3);
    m.controller.addTrackMenuAction(&trackInfo);
    // Without actions for every type, the type-5 mark has none at all.
    if (under != QLatin1String("markNoActions"))
        m.controller.addMarkMenuAction(-1, &anyMark);

    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(512, 512), 2);   // view from (312, 362)
    QSignalSpy mapChosen(&m.controller, &MapsWidgetController::mapMenuActionTriggered);
    QSignalSpy markChosen(&m.controller, &MapsWidgetController::markMenuActionTriggered);
    QSignalSpy trackChosen(&m.controller, &MapsWidgetController::trackMenuActionTriggered);

    // The default point is empty map, away from both marks and the track; it is world (332, 392),
    // the position the map signal must carry.
    QPoint at(20, 30);
    if (under == QLatin1String("mark3"))
        at = QPoint(200, 150);
    else if (under == QLatin1String("markNoActions"))
        at = QPoint(288, 150);
    else if (under == QLatin1String("track"))
        at = QPoint(88, 238);

    DialogAnswerer answerer;
    // Set up before the click, since an open menu runs its own event loop and would hold the test
    // there.
    answerer.watchMenus();
    if (!entries.isEmpty())
        answerer.chooseMenuEntry(choice);
    // Through the window, as a person's right click arrives.
    QWindow *window = w->window()->windowHandle();
    // The click goes to the window, so the point has to be in the window's coordinates. A mouse
    // event sent to the widget itself would not make Qt produce the context menu event that a
    // right click causes.
    const QPoint inWindow = w->mapTo(w->window(), at);
    if (entries.isEmpty()) {
        // A menu would be shown, and closed by the answerer, before the click returns.
        QTest::mouseClick(window, Qt::RightButton, {}, inWindow);
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(mapChosen.count() + markChosen.count() + trackChosen.count(), 0);
        return;
    }
    QTest::mouseClick(window, Qt::RightButton, {}, inWindow);
    QVERIFY(answerer.waitUntilAnswered(10000));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().entries, entries);
    // The three counts are added up, so a signal of the wrong kind fails as well as a missing one.
    // When nothing was chosen the sum must stay 0.
    QTRY_COMPARE(mapChosen.count() + markChosen.count() + trackChosen.count(),
                 signalSent.isEmpty() ? 0 : 1);
    if (signalSent == QLatin1String("map")) {
        QCOMPARE(mapChosen.at(0).at(0).value<QAction *>(), &putMark);
        QCOMPARE(mapChosen.at(0).at(1).value<GPixelPoint>(), GPixelPoint(332, 392));
        QCOMPARE(mapChosen.at(0).at(2).toUInt(), 2u);
    } else if (signalSent == QLatin1String("mark")) {
        QCOMPARE(markChosen.at(0).at(0).value<QAction *>(), &anyMark);
        QCOMPARE(markChosen.at(0).at(1).toLongLong(), mark3);
    } else if (signalSent == QLatin1String("track")) {
        QCOMPARE(trackChosen.at(0).at(0).value<QAction *>(), &trackInfo);
        QCOMPARE(trackChosen.at(0).at(1).toLongLong(), track.id);
        QCOMPARE(trackChosen.at(0).at(2).toInt(), 7);
    }
    // The press of the right button was no click.
    QCOMPARE(m.map.view.center(), GPixelPoint(512, 512));
}

void TestMapsWidget::zoomInShowsTheMiddleMagnified()
{
    WidgetMap m;
    m.map.useTiles();
    MapsWidget *w = m.show(QStringLiteral("a"), QSize(400, 300));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(700, 600), 2);
    // The view starts at (500, 450), so the last pixel is world (899, 749) in tile (3, 2). Once it
    // has its colour, the picture is taken as the reference.
    QTRY_COMPARE(w->picture().pixel(399, 299),
                 RecordingTileServer::tileColour(2, 3, 2).rgb());
    const QImage before = w->picture();
    // Has to come before zoomUp(): with no new tiles, the picture after the zoom can only come
    // from the old one.
    m.map.server->answerAtOnce = false;
    m.map.shell.zoomUp();
    const QImage after = w->picture();
    QCOMPARE(after.size(), before.size());
    int compared = 0;
    for (int y = 4; y < 300; y += 13) {
        for (int x = 4; x < 400; x += 17) {
            // Zooming in doubles the scale around the centre, so widget x shows what was at 100 +
            // x / 2, and y what was at 75 + y / 2. Points near a tile border are skipped, because
            // rounding there may pick either neighbour.
            const QRgb old = uniformAt(before, 100 + x / 2, 75 + y / 2);
            if (!old || !uniformAt(after, x, y))
                continue;
            QCOMPARE(after.pixel(x, y), old);
            ++compared;
        }
    }
    // The grid has 24 by 23 = 552 points. Without this lower bound the loop could skip them all
    // and still pass.
    QVERIFY(compared > 200);
    // What is shown stays until the tiles come: the placeholders hold the magnified view.
    QCoreApplication::processEvents();
    QCOMPARE(w->picture(), after);
    m.map.server->answerAll();
    // The centre is now (1400, 1200), so the view starts at (1200, 1050) and its last pixel is
    // world (1599, 1349), in tile (6, 5) of zoom 3.
    QTRY_COMPARE(w->picture().pixel(399, 299), RecordingTileServer::tileColour(3, 6, 5).rgb());
}

void TestMapsWidget::zoomOutShowsThePictureShrunk()
{
    WidgetMap m;
    m.map.useTiles();
    MapsWidget *w = m.show(QStringLiteral("a"), QSize(400, 300));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(1400, 1200), 3);
    QTRY_COMPARE(w->picture().pixel(0, 0), RecordingTileServer::tileColour(3, 4, 4).rgb());
    const QImage before = w->picture();
    m.map.server->answerAtOnce = false;
    m.map.shell.zoomDown();
    const QImage after = w->picture();
    // The old view at half size in the middle, grey around it.
    QCOMPARE(after.pixel(5, 5), grey);
    QCOMPARE(after.pixel(395, 295), grey);
    // The old 400 x 300 view shrinks to 200 x 150 and covers widget x 100 to 299 and y 75 to 224.
    // This point is one pixel outside its corner.
    QCOMPARE(after.pixel(99, 74), grey);
    int compared = 0;
    for (int y = 76; y < 224; y += 7) {
        for (int x = 102; x < 298; x += 9) {
            // The reverse of the zoom-in sum: inside the shrunken picture, widget (102, 76) was at
            // (4, 2) before. The grid keeps clear of the borders, so uniformAt() stays inside both
            // images.
            const QRgb old = uniformAt(before, (x - 100) * 2, (y - 75) * 2);
            if (!old || !uniformAt(after, x, y))
                continue;
            QCOMPARE(after.pixel(x, y), old);
            ++compared;
        }
    }
    QVERIFY(compared > 100);
}

void TestMapsWidget::deepZoomJumpLeavesAGreyPicture()
{
    // The limit is raised from the default 17, which would not allow zoom 30.
    WidgetMap m(40);
    m.map.useTiles();
    MapsWidget *w = m.show(QStringLiteral("a"), QSize(400, 300));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(700, 600), 2);
    QTRY_COMPARE(w->picture().pixel(0, 0), RecordingTileServer::tileColour(2, 1, 1).rgb());
    m.map.server->answerAtOnce = false;
    // A jump of 28 levels magnifies by 2^28, so no usable part of the old picture is left. The
    // picture must keep its size and show the placeholder, without trying to build an image of
    // that scale.
    m.map.shell.setZoom(30);
    QCOMPARE(m.map.view.zoom(), 30u);
    QCOMPARE(w->picture().size(), QSize(400, 300));
    QCOMPARE(w->picture().pixel(0, 0), grey);
    QCOMPARE(w->picture().pixel(399, 299), grey);
    m.map.server->answerAll();
    // At zoom 30 the world is 256 * 2^30 = 2^38 pixels wide, so positions need 64 bits. The tile
    // under the corner is derived from the actual view and not written down as a constant.
    const qint64 column = m.map.view.viewRect().left / 256;
    const qint64 row = m.map.view.viewRect().top / 256;
    QTRY_COMPARE(w->picture().pixel(0, 0), RecordingTileServer::tileColour(30, column, row).rgb());
}

void TestMapsWidget::pressedWidgetGoneReturnsToIdle_data()
{
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("hidden") << false;
    QTest::newRow("deleted") << true;
}

void TestMapsWidget::pressedWidgetGoneReturnsToIdle()
{
    QFETCH(bool, deleteIt);
    WidgetMap m;
    MapsWidget *a = m.show(QStringLiteral("a"));
    MapsWidget *b = m.show(QStringLiteral("b"));
    QVERIFY(a && b);
    m.map.shell.goTo(GPixelPoint(512, 512), 2);
    QSignalSpy clicked(&m.map.view, &ViewPort::mapClicked);

    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(a, QPoint(140, 120));
    QCOMPARE(m.map.view.panOffset(), GPixelPoint(-40, -20));
    // Either way the widget holding the press disappears before its release, which will therefore
    // never arrive. The controller has to end the press by itself, dropping the offset of (-40,
    // -20) and not moving the map.
    if (deleteIt)
        delete m.controller.widget(QStringLiteral("a"));
    else
        m.controller.widget(QStringLiteral("a"))->hide();
    QCOMPARE(m.controller.pressState(), int(MapsWidgetController::Idle));
    QCOMPARE(m.map.view.panOffset(), GPixelPoint());

    // The next press is a press of its own, and the map does not jump.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseMove(b, QPoint(55, 60));
    // The offset is counted from b's own press at (50, 60). Had the press on a lived on, the
    // distance would be measured from (100, 100) and the map would jump.
    QCOMPARE(m.map.view.panOffset(), GPixelPoint(-5, 0));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(55, 60));
    QCOMPARE(m.map.view.center(), GPixelPoint(507, 512));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(0, 0));
    // Neither the abandoned press nor b's drag counted as a click; the one recorded is the plain
    // click at the end.
    QCOMPARE(clicked.count(), 1);
}

void TestMapsWidget::pressesOnTwoWidgetsOfOneMap()
{
    WidgetMap m;
    MapsWidget *a = m.show(QStringLiteral("a"));
    MapsWidget *b = m.show(QStringLiteral("b"));
    QVERIFY(a && b);
    m.map.shell.goTo(GPixelPoint(512, 512), 2);
    QSignalSpy clicked(&m.map.view, &ViewPort::mapClicked);
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));   // ignored: a holds the press
    QTest::mouseMove(b, QPoint(60, 60));                        // not a's drag
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(m.map.view.panOffset(), GPixelPoint());
    // The press on a is untouched by what happened on b, so this release still completes a click
    // at world (312 + 100, 362 + 100) = (412, 462).
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<GPixelPoint>(), GPixelPoint(412, 462));
    // Both widgets show the same view.
    QCOMPARE(a->picture(), b->picture());
}

// The maps controller may drop the widget controller, the shell or the view port first,
// even in the middle of a drag.
void TestMapsWidget::partsGoInAnyOrder()
{
    MapFixture map;
    MapsSettings settings;
    // Created on the heap and wired by hand, since WidgetMap would fix the order in which the
    // parts are destroyed.
    auto *controller = new MapsWidgetController(&settings);
    controller->setViewPort(&map.view);
    controller->setViewPortShell(&map.shell);
    map.view.setWidgetController(controller);
    QWidget *background = controller->widget(QStringLiteral("a"));
    background->resize(200, 200);
    background->show();
    QVERIFY(QTest::qWaitForWindowExposed(background));
    MapsWidget *w = controller->mapsWidget(QStringLiteral("a"));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(w, QPoint(50, 50));
    delete controller;   // and its widget, mid-drag
    // The view port outlives its controller and must have forgotten it; both this move and the new
    // offset would otherwise be passed on to a deleted object.
    map.shell.goTo(GPixelPoint(100, 100), 3);
    map.view.setPanOffset(GPixelPoint(4, 4));
    QCOMPARE(map.view.zoom(), 3u);

    auto shell = std::make_unique<ViewPortShell>();
    shell->setViewPort(&map.view);
    MapsWidgetController second(&settings);
    second.setViewPort(&map.view);
    second.setViewPortShell(shell.get());
    map.view.setWidgetController(&second);
    QWidget *b = second.widget(QStringLiteral("b"));
    b->resize(200, 200);
    b->show();
    QVERIFY(QTest::qWaitForWindowExposed(b));
    MapsWidget *w2 = second.mapsWidget(QStringLiteral("b"));
    QTest::mousePress(w2, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(w2, QPoint(50, 50));
    // The controller is told before the shell is destroyed, so it does not keep a dangling
    // pointer. The release that follows has no shell to move the map through, but must still end
    // the press.
    second.setViewPortShell(nullptr);
    shell.reset();
    QTest::mouseRelease(w2, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(second.pressState(), int(MapsWidgetController::Idle));
}

void TestMapsWidget::tinyWidgets_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("0 x 0") << QSize(0, 0);
    QTest::newRow("1 x 1") << QSize(1, 1);
}

void TestMapsWidget::tinyWidgets()
{
    QFETCH(QSize, size);
    WidgetMap m;
    m.map.useTiles();
    m.map.icons.setIcon(QStringLiteral("sq"), squareIcon(0xFF0000FF));
    m.map.marks.addMark(GPixelPoint(512, 512), 2, QStringLiteral("sq"), QStringLiteral("t"), 0);
    QWidget *background = m.controller.widget(QStringLiteral("tiny"));
    background->show();
    MapsWidget *w = m.controller.mapsWidget(QStringLiteral("tiny"));
    // Deleting a layout does not delete the widgets it managed, so the map widget survives and can
    // be put back under the same parent. Changing the parent hides a widget, hence the second
    // show() below.
    w->setParent(nullptr);   // out of the layout, so the size is exactly the one asked for
    delete background->layout();
    w->setParent(background);
    w->resize(size);
    w->show();
    m.map.shell.goTo(GPixelPoint(512, 512), 2);
    QCoreApplication::processEvents();
    QCOMPARE(w->picture().size(), size);
    QCOMPARE(m.map.view.size(), GPixelSize(size));
    // Clicks and zoom steps run for the 0 x 0 widget too, where there is no pixel to scale or hit.
    // The wheel goes to zoom 3 and zoomDown() back to 2, so the tile expected below is again (2,
    // 2).
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(0, 0));
    wheel(w, 120);
    m.map.shell.zoomDown();
    QCOMPARE(w->picture().size(), size);
    // One pixel has no inside for the mark to be in: the tile under it shows.
    if (!size.isEmpty())
        QTRY_COMPARE(w->picture().pixel(0, 0), RecordingTileServer::tileColour(2, 2, 2).rgb());
}

void TestMapsWidget::trackLinesFollowTheZoom()
{
    WidgetMap m;
    Track track;
    // Names the second point, whose id is 2; the ring is looked for there.
    track.selectedPointId = 2;
    const GPixelPoint centre(40000 << 2, 40000 << 2);   // zoom 15
    for (int i = 0; i < 2; ++i) {
        TrackPoint p;
        p.id = 1 + i;
        // The points lie 150 pixels left and right of the centre, at widget x 50 and 350 on row
        // 150. Column 200 is midway between them and crosses the line alone, clear of both points.
        p.position = pixelToLonLat(GPixelPoint(centre.x - 150 + 300 * i, centre.y), 15);
        track.points.append(p);
        track.pointTags.append(0);
    }
    m.map.tracks.addTrack(track);
    MapsWidget *w = m.show(QStringLiteral("a"));
    QVERIFY(w);
    m.map.shell.goTo(centre, 15);
    QCOMPARE(redInColumn(w->picture(), 200), 3);
    // The selected point, at widget (350, 150), has a ring.
    QCOMPARE(qRed(w->picture().pixel(350, 150 - 3)), 255);
    QCOMPARE(qRed(w->picture().pixel(350, 150 - 8)), 0xCC);
    m.map.shell.zoomDown();
    // One level down the points move to x 125 and 275, so column 200 still crosses the line. Its
    // thickness drops from 3 pixels at zoom 15 to 1 at zoom 14.
    QCOMPARE(redInColumn(w->picture(), 200), 1);
}

// End to end: the real tile server against the fake tile service, through the loader and the
// cache, into the widget's picture.
void TestMapsWidget::tilesArriveFromTheTileServer()
{
    // Declared before the map so that it is destroyed after it and is still there for requests
    // under way when the test ends.
    FakeTileService service;
    QVERIFY(service.listen());
    MapsServerSettings settings;
    settings.tileServerUrl = service.baseUrl();
    settings.transferTimeoutMs = 10000;
    // Made current before the server object is created, so requests go to the local service and
    // not to a public one.
    MapsServerSettings::setCurrent(settings);

    WidgetMap m;
    QSharedPointer<BaseServer> server(new HttpServer(WikimediaSchema));
    // Loader, thread and view port each keep a reference to the server, so the same object has to
    // be given to all three.
    m.map.loader.setServer(server);
    m.map.thread.setServer(server);
    m.map.view.setTileServer(server);
    MapsWidget *w = m.show(QStringLiteral("a"), QSize(300, 200));
    QVERIFY(w);
    m.map.shell.goTo(GPixelPoint(600, 600), 2);   // view from (450, 500): tiles (1, 1) ...
    QTRY_COMPARE_WITH_TIMEOUT(w->picture().pixel(10, 10),
                              FakeTileService::tileColour(2, 1, 1).rgb(), 20000);
    // The last pixel is world (749, 699), in tile (2, 2). The wait of 20 seconds is twice the
    // transfer timeout set above.
    QTRY_COMPARE_WITH_TIMEOUT(w->picture().pixel(299, 199),
                              FakeTileService::tileColour(2, 2, 2).rgb(), 20000);
    // The tile was fetched over the network once, although the widget drew it while its neighbours
    // were still arriving and each of them caused a redraw.
    QCOMPARE(service.gets(2, 1, 1), 1);
}

// As with the other test class, the moc output has to follow the class definition in the same
// .cpp.
LUMENHALL_TEST_MAIN(TestMapsWidget)
#include "tst_mapswidget.moc"
