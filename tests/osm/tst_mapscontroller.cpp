/*
 * Drives a MapsController against fake HTTP services and checks what its widgets draw, which
 * requests go out and which signals come back. Before each test, init() starts one service for
 * tiles and one for static pictures and makes their addresses the current server settings, so a
 * controller must be made after that. Most tests then put the map into a window with showMap(),
 * move it with goTo() and poll the picture or the request log, because replies arrive through the
 * event loop. Dialogs and menus are answered by a DialogAnswerer, except in the picker tests,
 * which drop it and press the buttons themselves. cleanup() takes the shared state down again, so
 * no test depends on an earlier one.
 */
#include "dialoganswerer.h"
#include "osmapsiconchangingbutton.h"
#include "faketileservice.h"
#include "mapscontrolwidget.h"
#include "mapscontrolwidgetcontroller.h"
#include "mapscontroller.h"
#include "mapscontrollermaker.h"
#include "mapsserversettings.h"
#include "mapswidget.h"
#include "mapswidgetcontroller.h"
#include "osmapstranslator.h"
#include "selectposdialog.h"
#include "testhome.h"
#include "tilecache.h"
#include "tileloader.h"
#include "viewport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace OSMaps;

namespace {

// Solid opaque magenta, 256 pixels in all, so that a drawn mark can be found in a picture by
// counting pixels of that colour.
QImage markIcon()
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgb(255, 0, 255));
    return icon;
}

int magentaPixels(const QImage &image)
{
    // The mask drops the alpha byte, so the count is the same for picture formats with and without
    // alpha. An image of zero size gives 0.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                ++n;
    return n;
}

} // namespace

// The real maps controller over the fake tile service: its widgets, marks, menus, map sources,
// screenshot and the position picker driven with QTest.
class TestMapsController : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newControllerHasItsDefaults();
    void mapWidgetShowsTheTilesAndMarks();
    void clickGivesPixelThenDegrees();
    void mapMenuReachesSeamConnections();
    void screenshotLeavesTheMarksOut();
    void panelsMoveAndZoomTheMap();
    void staticMapModeCollectsNothing();
    void switchingBackMakesANewTileServer();
    void errorTileTakesOnlySquares();
    void deletedWidgetsAreMadeAgain();
    void manyControllersWhileTilesAreInFlight();
    void hiddenMapAsksForNothing_data();
    void hiddenMapAsksForNothing();
    void mapHiddenWhileCheckingFetchesNoPicture();
    void makerMakesTheRealController();

    void pickerIgnoresClicksBeforeAiming();
    void pickerTakesTheClickedPoint();
    void pickerAimsByDraggingTheButton();
    void pickerCancelEndsAiming();
    void twoPickersInARow();
    void pickerSpeaksRussian();

private:
    // Builds a controller from the settings that are current at the time of the call, so a test
    // that changes them has to do it first.
    std::unique_ptr<MapsController> makeController(MapsServer server = WikimediaSchema);
    MapsWidget *showMap(MapsController &maps, const QString &id, QWidget &window);

    // Both services are made anew for each test, so their request logs start empty.
    std::unique_ptr<FakeTileService> m_tiles;
    std::unique_ptr<FakeHttpService> m_static;
    // Null in the picker tests, which reset it at their start; cleanup() allows for that.
    std::unique_ptr<DialogAnswerer> m_answers;
    MapsSettings m_settings;
};

// QTest runs this before each test function and also before each data row, so both rows of
// hiddenMapAsksForNothing start with fresh services and an emptied cache.
void TestMapsController::init()
{
    // The cache is a single instance for the whole process. A tile kept from an earlier test could
    // be drawn without a request, and the tests that count requests would then see too few.
    QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).removeRecursively();
    TileCache::instance()->reset();
    m_tiles = std::make_unique<FakeTileService>();
    QVERIFY(m_tiles->listen());
    m_static = std::make_unique<FakeHttpService>();
    QVERIFY(m_static->listen());
    // Any GET gets the same tile picture as its body, whatever its path and query, so a test on
    // static pictures looks at the request itself to learn what was asked for.
    m_static->routeRegex("GET", QRegularExpression(QStringLiteral(".*")),
                         [](const FakeHttpRequest &) {
                             FakeHttpReply reply;
                             reply.body = FakeTileService::tilePng(0, 0, 0);
                             return reply;
                         });
    MapsServerSettings settings;
    settings.tileServerUrl = m_tiles->baseUrl();
    settings.staticMapUrl = m_static->baseUrl().toString();
    settings.transferTimeoutMs = 10000;
    // The settings are global. They have to be in place before a test makes its controller, and
    // cleanup() resets them.
    MapsServerSettings::setCurrent(settings);
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestMapsController::cleanup()
{
    // The pointer is null after a picker test. In the other tests a dialog or menu that nobody
    // announced makes the test fail here.
    if (m_answers)
        QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    // An empty maker undoes registerMapsController(), which makerMakesTheRealController calls.
    // That test also relies on no maker being registered when it starts.
    registerMapsControllerMaker({});
    m_static.reset();
    m_tiles.reset();
    MapsServerSettings::reset();
}

std::unique_ptr<MapsController> TestMapsController::makeController(MapsServer server)
{
    return std::make_unique<MapsController>(server, m_settings);
}

// Puts the map into the window without margins, so that it fills the 300 by 300 area, and waits
// until the window is on screen. mapWidget() makes the widget under the id, and the widget
// controller then finds it as a MapsWidget by the same id. Returns null if the window is not
// exposed in time, so callers check the result. Callers declare the window after the controller,
// so the window and the map inside it are destroyed first.
MapsWidget *TestMapsController::showMap(MapsController &maps, const QString &id, QWidget &window)
{
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(maps.mapWidget(id));
    window.resize(300, 300);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    return maps.widgetController()->mapsWidget(id);
}

void TestMapsController::newControllerHasItsDefaults()
{
    auto maps = makeController();
    QCOMPARE(maps->settings().name, QStringLiteral("OSMaps"));
    // Each call hands out the next number, so two callers on one controller do not share a mark
    // type.
    QCOMPARE(maps->newMarkType(), 1);
    QCOMPARE(maps->newMarkType(), 2);
    QCOMPARE(maps->maxZoom(), 17);
    QVERIFY(maps->tileServer());
    // Only one kind of server exists at a time: a tile server here, a static one in
    // staticMapModeCollectsNothing.
    QVERIFY(!maps->staticServer());
    QVERIFY(maps->canPickPosition());
    QVERIFY(maps->object() == maps.get());
}

void TestMapsController::mapWidgetShowsTheTilesAndMarks()
{
    auto maps = makeController();
    maps->addMarkIcon(QStringLiteral("probe"), markIcon());
    QWidget window;
    MapsWidget *map = showMap(*maps, QStringLiteral("page"), window);
    QVERIFY(map);
    // At zoom 3 the world is 256 * 8 = 2048 pixels wide, so (1024, 1024) is its centre, at 0
    // degrees longitude and latitude. The panel's text is checked against this further down.
    maps->goTo(GPixelPoint(1024, 1024), 3u);
    QCOMPARE(maps->zoom(), 3u);
    // Every visible tile arrives from the fake service and is drawn where it belongs.
    const QPoint probe(map->width() / 2 + 40, map->height() / 2 + 40);
    // The probe lies 40 pixels off the centre because four tiles meet exactly at 1024 = 4 * 256,
    // and the 16 pixel mark will sit there too. With a view 300 wide starting at 874, the probe is
    // at 190, and (874 + 190) / 256 gives tile 4.
    const GPixelRect view = maps->viewPort()->viewRect();
    const qint64 tx = (view.left + probe.x()) / 256, ty = (view.top + probe.y()) / 256;
    const QRgb expected = FakeTileService::tileColour(3, tx, ty).rgb();
    // The alpha byte is forced on both sides so that only the colour counts. The comparison is
    // retried because the tile arrives after goTo() has returned.
    QTRY_COMPARE_WITH_TIMEOUT(map->picture().pixel(probe) | 0xFF000000, expected | 0xFF000000, 30000);

    QList<Mark> marks;
    Mark mark;
    mark.iconName = QStringLiteral("probe");
    mark.type = maps->newMarkType();
    mark.setPos(GPixelPoint(1024, 1024), 3);
    marks.append(mark);
    maps->addMarks(marks);
    // addMarks() writes the ids into the caller's list, which is why it is handed a variable and
    // not a temporary.
    QVERIFY(marks.first().id >= 0);
    // More than 50 of the icon's 256 pixels is enough to prove the mark is drawn, without fixing
    // how it is anchored or blended at its edges.
    QTRY_VERIFY_WITH_TIMEOUT(magentaPixels(map->picture()) > 50, 10000);
    // The mark carries the type from newMarkType(), yet -1 removes it as well, so -1 is not
    // matched against the type.
    maps->removeMarks(-1);
    QTRY_COMPARE_WITH_TIMEOUT(magentaPixels(map->picture()), 0, 10000);
    // The panel shows where the map is.
    auto *panel = static_cast<MapsControlWidget *>(maps->controlWidget(QStringLiteral("page")));
    QCOMPARE(panel->longitudeEdit()->text(), QStringLiteral("0"));
    // The panel was never put into a window or layout, so the test deletes it itself, while the
    // controller still exists.
    delete panel;
}

void TestMapsController::clickGivesPixelThenDegrees()
{
    auto maps = makeController();
    QWidget window;
    MapsWidget *map = showMap(*maps, QStringLiteral("page"), window);
    QVERIFY(map);
    maps->goTo(GPixelPoint(1024, 1024), 3u);
    // Both handlers append to this one list, so the positions in it show which signal came first:
    // pixels, then degrees.
    QStringList order;
    // mapClicked is overloaded, and the argument types tell the compiler which of the two signals
    // to connect.
    connect(maps.get(), QOverload<GPixelPoint, uint>::of(&MapsController::mapClicked), this,
            [&order](GPixelPoint pt, uint zoom) {
                order.append(QStringLiteral("pixel %1 %2 %3").arg(pt.x).arg(pt.y).arg(zoom));
            });
    connect(maps.get(), QOverload<GRealPoint, uint>::of(&MapsController::mapClicked), this,
            [&order](GRealPoint pt, uint zoom) {
                order.append(QStringLiteral("degrees %1 %2 %3")
                                 .arg(pt.longitude, 0, 'f', 3)
                                 .arg(pt.latitude, 0, 'f', 3)
                                 .arg(zoom));
            });
    const GPixelRect view = maps->viewPort()->viewRect();
    const QPoint at(map->width() / 2, map->height() / 2);
    QTest::mouseClick(map, Qt::LeftButton, {}, at);
    QCOMPARE(order.size(), 2);
    QVERIFY(order.at(0).startsWith(QStringLiteral("pixel ")));
    QVERIFY(order.at(1).startsWith(QStringLiteral("degrees ")));
    // A widget position becomes a world pixel by adding the view's top left corner. Its degrees
    // are then compared as text with three decimals, in the same format the handler used.
    const GPixelPoint clicked(view.left + at.x(), view.top + at.y());
    const GRealPoint degrees = pixelToLonLat(clicked, 3);
    QCOMPARE(order.at(1), QStringLiteral("degrees %1 %2 3")
                              .arg(degrees.longitude, 0, 'f', 3)
                              .arg(degrees.latitude, 0, 'f', 3));
}

void TestMapsController::mapMenuReachesSeamConnections()
{
    auto maps = makeController();
    QWidget window;
    MapsWidget *map = showMap(*maps, QStringLiteral("page"), window);
    QVERIFY(map);
    maps->goTo(GPixelPoint(1024, 1024), 3u);
    QAction create(QStringLiteral("Create object"));
    maps->addMapMenuAction(&create);
    // Two signals share this name and differ only in the last parameter, int or uint. The string
    // form picks one by its exact signature, and isValid() below catches a signature that does not
    // exist. One menu choice has to emit both once.
    QSignalSpy seam(maps.get(), SIGNAL(mapMenuActionTriggered(QAction *, OSMaps::GPixelPoint, int)));
    QSignalSpy own(maps.get(), SIGNAL(mapMenuActionTriggered(QAction *, OSMaps::GPixelPoint, uint)));
    QVERIFY(seam.isValid() && own.isValid());
    // The answer is arranged before the event is sent, since the event is what opens the menu.
    m_answers->chooseMenuEntry(QStringLiteral("Create object"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 100), map->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(map, &menu);
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(seam.count(), 1);
    QCOMPARE(own.count(), 1);
    QCOMPARE(seam.at(0).at(2).toInt(), 3);
}

void TestMapsController::screenshotLeavesTheMarksOut()
{
    auto maps = makeController();
    maps->addMarkIcon(QStringLiteral("probe"), markIcon());
    QWidget window;
    MapsWidget *map = showMap(*maps, QStringLiteral("page"), window);
    QVERIFY(map);
    maps->goTo(GPixelPoint(1024, 1024), 3u);
    QList<Mark> marks;
    Mark mark;
    mark.iconName = QStringLiteral("probe");
    mark.setPos(GPixelPoint(1024, 1024), 3);
    marks.append(mark);
    maps->addMarks(marks);
    // The mark must be on the map first; otherwise finding no magenta in the screenshot would
    // prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(magentaPixels(map->picture()) > 50, 10000);
    const QPixmap shot = maps->viewScreenshot();
    QCOMPARE(shot.size(), maps->viewPort()->size().toQSize());
    QCOMPARE(magentaPixels(shot.toImage()), 0);
    // Taking the picture must leave the view port's own setting as it was, or the marks would stay
    // off the map afterwards.
    QVERIFY(maps->viewPort()->showMarks());
}

void TestMapsController::panelsMoveAndZoomTheMap()
{
    auto maps = makeController();
    QWidget window;
    QVERIFY(showMap(*maps, QStringLiteral("page"), window));
    auto *panel = static_cast<MapsControlWidget *>(maps->controlWidget(QStringLiteral("page")));
    // Owns the panel, which has no parent. Being declared after the controller, it deletes the
    // panel first.
    std::unique_ptr<QWidget> owner(panel);
    panel->show();
    QSignalSpy zooms(maps.get(), &MapsController::zoomChanged);
    panel->longitudeEdit()->setText(QStringLiteral("30.3"));
    panel->latitudeEdit()->setText(QStringLiteral("59.9"));
    QTest::mouseClick(panel->goButton(), Qt::LeftButton);
    const GRealPointZ centre = maps->center();
    // The centre comes back from whole pixels, so it is not exactly what was typed. At zoom 3, for
    // example, one pixel spans 360 / 2048, about 0.18 degrees of longitude.
    QVERIFY(qAbs(centre.longitude - 30.3) < 0.5);
    QVERIFY(qAbs(centre.latitude - 59.9) < 0.5);
    const uint before = maps->zoom();
    QTest::mouseClick(panel->zoomInButton(), Qt::LeftButton);
    QCOMPARE(maps->zoom(), before + 1);
    QVERIFY(!zooms.isEmpty());
    // A jump past 17 ends at 17 while a panel is there.
    maps->goTo(GRealPoint(30.3, 59.9), 20u);
    QCOMPARE(maps->zoom(), 17u);
    QCOMPARE(panel->presetCombo()->currentText(), QStringLiteral("Street"));
}

void TestMapsController::staticMapModeCollectsNothing()
{
    auto maps = makeController(MapquestSchema);
    QVERIFY(!maps->tileServer());
    QVERIFY(maps->staticServer());
    QCOMPARE(maps->maxZoom(), 17);
    auto *panel = static_cast<MapsControlWidget *>(maps->controlWidget(QStringLiteral("page")));
    std::unique_ptr<QWidget> owner(panel);
    QVERIFY(!panel->saveMapButton()->isEnabled());
    // Asked all the same, it opens nothing and does not crash.
    maps->onCollectTiles();
    QCOMPARE(m_answers->seen().size(), 0);
    // The panel made in static mode is kept across the switch, so this checks that an existing
    // panel follows the controller and is not just set up once.
    maps->setMapServer(WikimediaSchema);
    QVERIFY(panel->saveMapButton()->isEnabled());
}

void TestMapsController::switchingBackMakesANewTileServer()
{
    auto maps = makeController();
    // A QPointer does not keep the server alive, so its turning null after the switch shows that
    // nothing else still holds the old server.
    QPointer<BaseServer> first = maps->tileServer().data();
    maps->setMapServer(MapquestSchema);
    QVERIFY(!first);
    QPointer<QObject> staticServer = maps->staticServer().data();
    QVERIFY(staticServer);
    maps->setMapServer(WikimediaSchema);
    QVERIFY(!staticServer);
    QVERIFY(maps->tileServer());
    // The loader has to be given the new server as well, since the one it had before the first
    // switch is gone.
    QCOMPARE(maps->tileLoader()->server(), maps->tileServer());
}

void TestMapsController::errorTileTakesOnlySquares()
{
    auto maps = makeController();
    const QImage before = maps->tileLoader()->errorImage();
    // The sides of this image are equal, yet it is refused: what is accepted below is 256 by 256,
    // the size of a tile. The refusal goes through setErrorTile() and the acceptance through
    // setErrorTileImage().
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::red);
    maps->setErrorTile(small);
    QCOMPARE(maps->tileLoader()->errorImage(), before);
    QImage square(256, 256, QImage::Format_RGB32);
    square.fill(Qt::red);
    maps->setErrorTileImage(square);
    QCOMPARE(maps->tileLoader()->errorImage().pixel(5, 5), QColor(Qt::red).rgb());
}

void TestMapsController::deletedWidgetsAreMadeAgain()
{
    auto maps = makeController();
    QPointer<QWidget> map = maps->mapWidget(QStringLiteral("host"));
    QPointer<QWidget> panel = maps->controlWidget(QStringLiteral("host"));
    // While the widget lives, the same id gives the same widget.
    QCOMPARE(maps->mapWidget(QStringLiteral("host")), map.data());
    delete map.data();
    delete panel.data();
    // After the deletion the id must give a new widget and not the dead pointer. The addresses are
    // not compared, because a new widget may land where the old one was.
    QWidget *again = maps->mapWidget(QStringLiteral("host"));
    QWidget *panelAgain = maps->controlWidget(QStringLiteral("host"));
    QVERIFY(again && panelAgain);
    maps->goTo(GRealPoint(10, 10), 5u);
    // This widget was never given a parent by the test, so its end along with the controller shows
    // that the controller deletes what it made.
    QPointer<QWidget> held = again;
    maps.reset();
    QVERIFY(!held);
}

void TestMapsController::manyControllersWhileTilesAreInFlight()
{
    // The delay keeps replies under way while each round of the loop destroys its window and
    // controller.
    m_tiles->service().setLatency(30);
    for (int i = 0; i < 12; ++i) {
        auto maps = makeController();
        QWidget window;
        QVERIFY(showMap(*maps, QStringLiteral("tab"), window));
        // The zoom runs through 3, 4, 5 and 6; round 5, for example, goes to 10 - 5 = 5 degrees at
        // 3 + 5 % 4 = 4.
        maps->goTo(GRealPoint(i, i), uint(3 + i % 4));
        QApplication::processEvents();
    }
    // The answers to the requests of the dead controllers land nowhere.
    QTRY_VERIFY_WITH_TIMEOUT(m_tiles->service().requests().size() >= 12, 30000);
    // A new controller in the same process, sharing the tile cache with the dead ones, must still
    // load and draw its tiles.
    auto maps = makeController();
    QWidget window;
    MapsWidget *map = showMap(*maps, QStringLiteral("last"), window);
    QVERIFY(map);
    maps->goTo(GPixelPoint(1024, 1024), 3u);
    const QPoint probe(map->width() / 2, map->height() / 2);
    const GPixelRect view = maps->viewPort()->viewRect();
    const QRgb expected = FakeTileService::tileColour(3, (view.left + probe.x()) / 256,
                                                      (view.top + probe.y()) / 256).rgb();
    QTRY_COMPARE_WITH_TIMEOUT(map->picture().pixel(probe) | 0xFF000000, expected | 0xFF000000, 30000);
}

// Everything the maps asked for has gone out, and nothing is waiting to.
static bool settled(MapsController &maps)
{
    // Delivers queued calls and pending events first, so that work which is merely postponed gets
    // its chance to reach the queue or the network.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // An empty queue means that nothing waits to be sent. Requests already sent may still be
    // unanswered, which mapHiddenWhileCheckingFetchesNoPicture checks separately.
    return maps.tileLoader()->queue().isEmpty();
}

void TestMapsController::hiddenMapAsksForNothing_data()
{
    // The server kind travels as an int and is cast back where the controller is made.
    QTest::addColumn<int>("server");
    QTest::newRow("tiles") << int(WikimediaSchema);
    QTest::newRow("static picture") << int(MapquestSchema);
}

// A map made, placed and moved while nobody sees it reaches no server; shown, it fetches its
// view; hidden again, it stops, and shown once more it fetches where it was moved meanwhile.
void TestMapsController::hiddenMapAsksForNothing()
{
    QFETCH(int, server);
    MapsServerSettings settings = MapsServerSettings::current();
    settings.staticMapKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    MapsServerSettings::setCurrent(settings);
    // Each row watches only the service its kind of server talks to. The lambda below reads the
    // log anew at every call.
    FakeHttpService &peer = server == int(WikimediaSchema) ? m_tiles->service() : *m_static;
    const auto requests = [&peer] { return peer.requests().size(); };

    auto maps = makeController(MapsServer(server));
    QWidget window;
    // showMap() is not used here because it shows the window at once, and this map has to be moved
    // before anybody sees it.
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(maps->mapWidget(QStringLiteral("page")));
    window.resize(300, 300);
    maps->goTo(GPixelPoint(1024, 1024), 3u);
    // Without this, a count of 0 could just mean that the requests had not been sent yet.
    QVERIFY(settled(*maps));
    QCOMPARE(requests(), 0);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(requests() > 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(settled(*maps), 30000);
    if (server == int(MapquestSchema))
        QTRY_VERIFY_WITH_TIMEOUT(!maps->viewPort()->staticImage().isNull(), 30000);

    // Hidden and shown again where it was, with everything arrived: nothing is asked again.
    const int before = requests();
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(settled(*maps));
    QCOMPARE(requests(), before);

    window.hide();
    // With the log emptied, any request counted from here on was made after the map was hidden
    // again.
    peer.clearLog();
    maps->goTo(GPixelPoint(20000, 12000), 7u);
    // Going from zoom 7 to 8 doubles world pixels, so the centre (20000, 12000) becomes (40000,
    // 24000).
    maps->zoomUp();
    QVERIFY(settled(*maps));
    QCOMPARE(requests(), 0);

    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(requests() > 0, 30000);
    if (server == int(WikimediaSchema)) {
        // 40000 / 256 is 156 and 24000 / 256 is 93, so tile (156, 93) at zoom 8 must be fetched,
        // and just once.
        QTRY_COMPARE_WITH_TIMEOUT(m_tiles->gets(8, 40000 / 256, 24000 / 256), 1, 30000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(peer.lastRequest().target.contains("zoom=8"), 30000);
    }
}

// Hidden between the HEAD and the GET: the answers to the HEADs fetch nothing, and the tiles
// left waiting are asked for again when the map is shown.
void TestMapsController::mapHiddenWhileCheckingFetchesNoPicture()
{
    // A full second between request and reply leaves time to hide the window after the first HEAD
    // is logged and before it is answered.
    m_tiles->service().setLatency(1000);
    auto maps = makeController();
    QWidget window;
    QVERIFY(showMap(*maps, QStringLiteral("page"), window));
    QTRY_VERIFY_WITH_TIMEOUT(m_tiles->count("HEAD") > 0, 30000);
    window.hide();
    // Both conditions are needed: the queue must be empty and the replies under way must have come
    // in, since it is those replies that could start a GET.
    QTRY_VERIFY_WITH_TIMEOUT(settled(*maps) && m_tiles->service().inFlight() == 0, 30000);
    QCOMPARE(m_tiles->count("GET"), 0);

    m_tiles->service().setLatency(0);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(m_tiles->count("GET") > 0, 30000);
}

void TestMapsController::makerMakesTheRealController()
{
    // No maker is registered yet, so the result is null. The real maker takes effect with the next
    // call.
    QVERIFY(!makeMapsController(WikimediaSchema, m_settings, nullptr));
    registerMapsController();
    QObject owner;
    IMapsController *maps = makeMapsController(WikimediaSchema, m_settings, &owner);
    QVERIFY(qobject_cast<MapsController *>(maps->object()));
    QCOMPARE(maps->object()->parent(), &owner);
    // The position is given as longitude, latitude and zoom.
    maps->goToPosition({30.3, 59.9, 9});
    const IMapsController::ViewPosition position = maps->viewPosition();
    QCOMPARE(position.zoom, 9);
    // At zoom 9 the world is 131072 pixels wide, so one pixel is about 0.003 degrees of longitude
    // and 0.01 leaves room for rounding to pixels.
    QVERIFY(qAbs(position.longitude - 30.3) < 0.01);
    QVERIFY(qAbs(position.latitude - 59.9) < 0.01);
}

void TestMapsController::pickerIgnoresClicksBeforeAiming()
{
    // The picker is modal: this test drives it itself.
    m_answers.reset();
    auto maps = makeController();
    SelectPosDialog dialog(maps.get());
    dialog.resize(640, 480);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dialog's map is registered under this id, which is how the picker tests reach it through
    // the widget controller.
    MapsWidget *map = maps->widgetController()->mapsWidget(QStringLiteral("osm_exec"));
    QVERIFY(map && map->isVisible());
    QVERIFY(dialog.controlWidget()->isVisible());
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(50, 50));
    // Staying open is the real proof here. The result alone would not do, since a dialog that has
    // not finished also reports 0.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

void TestMapsController::pickerTakesTheClickedPoint()
{
    // The picker is modal: this test drives it itself.
    m_answers.reset();
    auto maps = makeController();
    maps->goTo(GPixelPoint(1024, 1024), 3u);
    std::unique_ptr<IPositionPicker> picker = maps->createPositionPicker(nullptr);
    picker->resize(640, 480);
    GRealPoint expected;
    // exec() blocks in its own event loop, so the clicks are queued beforehand and run inside it.
    // The locals captured by reference outlive that loop.
    QTimer::singleShot(0, this, [&]() {
        auto *dialog = qobject_cast<SelectPosDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->aimButton(), Qt::LeftButton);
        QVERIFY(dialog->aimButton()->isChecked());
        QCOMPARE(dialog->cursor().shape(), Qt::BitmapCursor);
        MapsWidget *map = maps->widgetController()->mapsWidget(QStringLiteral("osm_exec"));
        const GPixelRect view = maps->viewPort()->viewRect();
        const QPoint at(map->width() / 3, map->height() / 3);
        // Worked out before the click, because the click closes the dialog, and from the view as
        // the dialog has laid it out.
        expected = pixelToLonLat(GPixelPoint(view.left + at.x(), view.top + at.y()), 3);
        QTest::mouseClick(map, Qt::LeftButton, {}, at);
        // Should the click not reach the map, the dialog still closes.
        if (dialog->isVisible())
            dialog->reject();
    });
    QVERIFY(picker->exec());
    // The picker shows the controller's own view, so it reports the zoom set before it was made.
    QCOMPARE(picker->zoom(), 3);
    QCOMPARE(picker->longitude(), expected.longitude);
    QCOMPARE(picker->latitude(), expected.latitude);
}

void TestMapsController::pickerAimsByDraggingTheButton()
{
    // The picker is modal: this test drives it itself.
    m_answers.reset();
    auto maps = makeController();
    SelectPosDialog dialog(maps.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    AimButton *aim = dialog.aimButton();
    const QPoint start = aim->rect().center();
    QTest::mousePress(aim, Qt::LeftButton, {}, start);
    // The move events are built by hand so that they carry the left button as held. One pixel is
    // too short for a drag and must not start aiming; the second move exceeds the platform's drag
    // distance by 2.
    QMouseEvent small(QEvent::MouseMove, QPointF(start + QPoint(1, 0)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aim, &small);
    QVERIFY(!aim->isChecked());
    QMouseEvent far(QEvent::MouseMove,
                    QPointF(start + QPoint(QApplication::startDragDistance() + 2, 0)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aim, &far);
    QVERIFY(aim->isChecked());
    // A second click on the checked button ends aiming.
    QTest::mouseRelease(aim, Qt::LeftButton, {}, QPoint(-50, -50));
    // The release outside the button left aiming on. Had it ended aiming, this click would switch
    // it on again and the next check would fail.
    QTest::mouseClick(aim, Qt::LeftButton);
    QVERIFY(!aim->isChecked());
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
}

void TestMapsController::pickerCancelEndsAiming()
{
    // The picker is modal: this test drives it itself.
    m_answers.reset();
    auto maps = makeController();
    SelectPosDialog dialog(maps.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.aimButton(), Qt::LeftButton);
    QVERIFY(dialog.aimButton()->isChecked());
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancelling must also uncheck the button and restore the cursor, not just close the dialog.
    QVERIFY(!dialog.aimButton()->isChecked());
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
}

void TestMapsController::twoPickersInARow()
{
    // The picker is modal: this test drives it itself.
    m_answers.reset();
    auto maps = makeController();
    QPointer<QWidget> firstMap;
    {
        SelectPosDialog first(maps.get());
        firstMap = first.mapWidget();
        QVERIFY(firstMap);
    }
    QVERIFY(!firstMap);
    SelectPosDialog second(maps.get());
    QVERIFY(second.mapWidget());
    QVERIFY(second.controlWidget());
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QVERIFY(maps->widgetController()->mapsWidget(QStringLiteral("osm_exec"))->isVisible());
}

void TestMapsController::pickerSpeaksRussian()
{
    m_answers.reset();
    // Restores English when the test ends, even if a failed check returns early. A shared_ptr runs
    // its deleter for a null pointer too, which a unique_ptr would not. Declared first, it runs
    // after the dialog and controller are gone.
    const std::shared_ptr<void> english(nullptr, [](void *) {
        OSMapsTranslator::instance()->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    });
    // The language is set before the controller and dialog are made, so their texts are created in
    // it.
    OSMapsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    auto maps = makeController();
    SelectPosDialog dialog(maps.get());
    QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Отмена"));
    // Its panel too.
    auto *panel = dialog.controlWidget()->findChild<MapsControlWidget *>();
    if (!panel)
        panel = qobject_cast<MapsControlWidget *>(dialog.controlWidget());
    // findChild() looks only at descendants, so the control widget itself is tried as well before
    // the panel counts as absent.
    QVERIFY(panel);
    QStringList presets;
    for (int i = 0; i < panel->presetCombo()->count(); ++i)
        presets << panel->presetCombo()->itemText(i);
    QCOMPARE(presets, (QStringList{"Мир", "Регион", "Город", "Улица"}));
}

// The test class is declared in a .cpp file, so the moc output is included after it; the Q_OBJECT
// code needs the full class definition.
LUMENHALL_TEST_MAIN(TestMapsController)
#include "tst_mapscontroller.moc"
