/*
 * Follows tile requests from the moment they are asked for to the moment the view port is told,
 * under the conditions the network, the disk and the map can put them in. The typical test calls
 * request(), gets a tile that is still empty, attaches the view port to it and runs the event loop
 * until the notice arrives. The outcome is then read from the HEAD and GET counts of the fake
 * service, the file in the cache folder and the tile's picture. The cache and the server settings
 * are shared by the whole process, so init() clears them and builds a new pipeline for each test,
 * and cleanup() takes it down again.
 */
#include "faketileservice.h"
#include "httpserver.h"
#include "mapsserversettings.h"
#include "messagecapture.h"
#include "recordingtileviewport.h"
#include "testhome.h"
#include "tilecache.h"
#include "tileloader.h"
#include "tileloaderthread.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace OSMaps;

// The loader entry, the loader, the real tile server and the real cache in the test home,
// against the fake tile service; a recording receiver stands where the view port goes.
class TestTileLoader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newTileArrivesAndIsCached();
    void secondRequestInFlightGetsTheSameTile();
    void tileOnDiskComesAtOnceWithoutNetwork();
    void headWithoutDateStillFetchesTheTile();
    void currentCopyOnDiskFinishesTheTile();
    void tileStoredBeforeItsTurnComesFromDisk();
    void readyEventDrawsAndTellsTheViewPort();
    void viewPortMayDropTheTileWhileTold();
    void newerServerCopyIsFetched();
    void failedTileShowsTheErrorPictureAndIsAskedAgain();
    void retryAfterOneServerErrorDelivers_data();
    void retryAfterOneServerErrorDelivers();
    void mapHiddenDuringAFailedRequestSendsNoRetry_data();
    void mapHiddenDuringAFailedRequestSendsNoRetry();
    void brokenCachedFileIsFetchedAgain();
    void viewPortGoneBeforeTheNotice();
    void setErrorImageTakesOnly256Squares_data();
    void setErrorImageTakesOnly256Squares();
    void withoutLoaderOrServerNothingIsAsked();
    void unusableServerUrlGivesErrorTilesAndNoFolder_data();
    void unusableServerUrlGivesErrorTilesAndNoFolder();

private:
    void makePipeline();
    // Takes x, y, zoom, while the fake service's helpers take zoom, x, y: request(5, 2, 3) is
    // counted under heads(3, 5, 2).
    TilePtr request(qint64 x, qint64 y, int zoom) { return m_thread->requestTile(x, y, zoom); }
    // Where the cache keeps a tile of the current fake server. The name ends in .jpg whatever the
    // data is; the tests find PNG bytes in these files.
    QString jpgPath(qint64 x, qint64 y, int zoom) const
    {
        return TileCache::instance()->tilePath(x, y, zoom, m_tiles->serverName(),
                                               QStringLiteral(".jpg"));
    }

    // The fixture owns all five. The thread gets the loader, and the loader the view port, as raw
    // pointers, so whoever replaces or drops one of these must first drop its users.
    std::unique_ptr<FakeTileService> m_tiles;
    QSharedPointer<BaseServer> m_server;
    std::unique_ptr<TileLoader> m_loader;
    std::unique_ptr<TileLoaderThread> m_thread;
    std::unique_ptr<RecordingTileViewPort> m_viewPort;
};

void TestTileLoader::init()
{
    // A tile left on disk by an earlier test would be served without any request and spoil the
    // HEAD and GET counts. This deletes the folder under the current home for good, so the home
    // has to be the test home by now.
    QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).removeRecursively();
    // Clears what the cache singleton still holds in memory; removing the files alone would leave
    // those tiles to be found.
    TileCache::instance()->reset();
    m_tiles = std::make_unique<FakeTileService>();
    QVERIFY(m_tiles->listen());
    MapsServerSettings settings;
    // Read after listen(), since the address includes the port the service listens on.
    settings.tileServerUrl = m_tiles->baseUrl();
    settings.transferTimeoutMs = 10000;
    // Has to come before makePipeline(), so that the HttpServer built there works from this
    // address. The test of unusable URLs changes the settings later and therefore calls
    // makePipeline() a second time.
    MapsServerSettings::setCurrent(settings);
    makePipeline();
}

// Builds server, view port, loader and thread, and wires them together. The loader and the thread
// must share one server: withoutLoaderOrServerNothingIsAsked() shows that a request is dropped
// when the loader has none.
void TestTileLoader::makePipeline()
{
    // Does nothing on the first call of a test. On a second call the old thread goes before the
    // old loader it points to, and the loader before its view port is replaced below.
    m_thread.reset();
    m_loader.reset();
    m_server = QSharedPointer<BaseServer>(new HttpServer(WikimediaSchema));
    m_viewPort = std::make_unique<RecordingTileViewPort>();
    m_loader = std::make_unique<TileLoader>();
    m_loader->setServer(m_server);
    m_loader->setViewPort(m_viewPort.get());
    m_thread = std::make_unique<TileLoaderThread>();
    m_thread->setLoader(m_loader.get());
    m_thread->setServer(m_server);
}

void TestTileLoader::cleanup()
{
    // Users go before what they use: the thread, then the loader, then the server and the view
    // port, and the service that answers them last.
    m_thread.reset();
    m_loader.reset();
    m_server.reset();
    m_viewPort.reset();
    m_tiles.reset();
    MapsServerSettings::reset();
    // Objects released with deleteLater() wait for an event loop. Flushing them here ends them
    // within their own test, not somewhere in the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The plain path: nothing in memory or on disk, so one HEAD and one GET, then the picture, the
// notice and the stored file.
void TestTileLoader::newTileArrivesAndIsCached()
{
    const TilePtr tile = request(5, 2, 3);
    QVERIFY(tile);
    QVERIFY(tile->image().isNull());
    // Attaching the view port after the request is in time, because the picture and the notice
    // need the event loop, which has not run yet.
    tile->setViewPort(m_viewPort.get());
    QTRY_VERIFY(m_viewPort->wasTold(tile.data()));
    QCOMPARE(m_tiles->heads(3, 5, 2), 1);
    QCOMPARE(m_tiles->gets(3, 5, 2), 1);
    // Takes the picture from the recorded notice, not from the tile, to show it was already in
    // place when the view port was told.
    QCOMPARE(m_viewPort->loaded.first().image.pixelColor(10, 10),
             FakeTileService::tileColour(3, 5, 2));
    QCOMPARE(m_viewPort->updates, 1);
    QVERIFY(m_loader->queue().isEmpty());
    // A date in 1994 can't come from the local clock: the tile takes its time from the server's
    // answer. Later tests rely on this date being older or newer than a stored copy.
    QCOMPARE(tile->time(), QDateTime(QDate(1994, 11, 15), QTime(12, 45, 26), Qt::UTC));

    QFile jpg(jpgPath(5, 2, 3));
    QVERIFY(jpg.open(QIODevice::ReadOnly));
    // The file holds the reply's bytes unchanged; the picture is not encoded again on its way to
    // disk.
    QCOMPARE(jpg.readAll(), FakeTileService::tilePng(3, 5, 2));
    QCOMPARE(TileCache::instance()->storedTime(5, 2, 3, m_tiles->serverName()), tile->time());

    // Asked again: from memory, the same object, nothing more on the network.
    QCOMPARE(request(5, 2, 3), tile);
    // An unwanted request would go out from the event loop, so the loop gets 50 ms to show one
    // before the total is compared. The total stays 2: the HEAD and the GET from above.
    QTest::qWait(50);
    QCOMPARE(m_tiles->service().requests().size(), 2);
}

// Asks three times for one tile, twice before the loader has had a turn and once after, with the
// reply held back 100 ms so that the tile is still loading. All three must share one object, or
// the map would load and hold the same square more than once.
void TestTileLoader::secondRequestInFlightGetsTheSameTile()
{
    m_tiles->service().setLatency(100);
    const TilePtr first = request(1, 1, 4);
    const TilePtr second = request(1, 1, 4);
    QCOMPARE(second, first);
    QCoreApplication::processEvents();
    QCOMPARE(request(1, 1, 4), first);
    first->setViewPort(m_viewPort.get());
    QTRY_VERIFY(!first->image().isNull());
    // The picture is set before the notice, which travels as a posted event, so the notice needs
    // its own wait.
    QTRY_COMPARE(m_viewPort->loaded.size(), 1);
    QCOMPARE(m_tiles->heads(4, 1, 1), 1);
    QCOMPARE(m_tiles->gets(4, 1, 1), 1);
}

void TestTileLoader::tileOnDiskComesAtOnceWithoutNetwork()
{
    // Years old and never compared with the server again.
    TilePtr old = Tile::create(9, 9, 9, m_tiles->serverName());
    old->setTime(QDateTime(QDate(1975, 1, 1), QTime(0, 0), Qt::UTC));
    // Writes the file as an earlier run would have left it, with the time from 1975 that must come
    // back with the tile.
    TileCache::instance()->save(old, FakeTileService::tilePng(9, 9, 9));
    // Empties the memory side, so that request() has to read the file.
    TileCache::instance()->reset();

    const TilePtr tile = request(9, 9, 9);
    QVERIFY(tile);
    // Checked with no event loop in between: a tile found on disk has its picture when request()
    // returns, and no notice is awaited.
    QCOMPARE(tile->image().pixelColor(0, 0), FakeTileService::tileColour(9, 9, 9));
    QCOMPARE(tile->time(), old->time());
    QTest::qWait(50);
    QVERIFY(m_tiles->service().requests().isEmpty());
}

void TestTileLoader::headWithoutDateStillFetchesTheTile()
{
    // With both dates gone the HEAD gives no time to compare with. The loader must then go on to
    // the GET and not count the missing date as a failure.
    m_tiles->lastModified.clear();
    m_tiles->date.clear();
    const TilePtr tile = request(3, 3, 5);
    tile->setViewPort(m_viewPort.get());
    QTRY_VERIFY(m_viewPort->wasTold(tile.data()));
    QCOMPARE(m_tiles->heads(5, 3, 3), 1);
    QCOMPARE(m_tiles->gets(5, 3, 3), 1);
    QCOMPARE(tile->image().pixelColor(1, 1), FakeTileService::tileColour(5, 3, 3));
    // The colour alone could match by chance; this rules out that the error picture was delivered.
    QVERIFY(tile->image() != m_loader->errorImage());
}

void TestTileLoader::currentCopyOnDiskFinishesTheTile()
{
    // Another map stores the tile while this one's HEAD is on its way.
    m_tiles->service().setLatency(150);
    const TilePtr tile = request(7, 7, 7);
    tile->setViewPort(m_viewPort.get());
    QCoreApplication::processEvents();
    // Shows that the loader has taken the request and is waiting for the HEAD, which takes 150 ms.
    // Storing the copy any sooner would test tileStoredBeforeItsTurnComesFromDisk() instead.
    QCOMPARE(m_loader->queue().size(), 1);
    TilePtr stored = Tile::create(7, 7, 7, m_tiles->serverName());
    // Newer than the server's 1994 date, so the HEAD finds the stored copy current: the tile takes
    // its picture from there and the GET count stays 0.
    stored->setTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
    stored->setImage(QImage::fromData(FakeTileService::tilePng(7, 7, 7)));
    TileCache::instance()->save(stored, FakeTileService::tilePng(7, 7, 7));

    QTRY_VERIFY(m_viewPort->wasTold(tile.data()));
    QCOMPARE(tile->image().pixelColor(2, 2), FakeTileService::tileColour(7, 7, 7));
    QCOMPARE(m_tiles->gets(7, 7, 7), 0);
    QVERIFY(m_loader->queue().isEmpty());
    QCOMPARE(m_viewPort->updates, 1);
}

// The copy appears between request() and the loader's first turn, so no event may be processed
// before it is saved. The loader looks in the cache once more when it takes up the request, and
// not even a HEAD goes out.
void TestTileLoader::tileStoredBeforeItsTurnComesFromDisk()
{
    const TilePtr tile = request(11, 12, 13);
    tile->setViewPort(m_viewPort.get());
    // Stored by another map before this loader handled the request.
    TilePtr stored = Tile::create(11, 12, 13, m_tiles->serverName());
    stored->setTime(QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC));
    TileCache::instance()->save(stored, FakeTileService::tilePng(13, 11, 12));
    // Leaves the file as the one place where the copy can be found.
    TileCache::instance()->reset();
    QTRY_VERIFY(m_viewPort->wasTold(tile.data()));
    QCOMPARE(tile->image().pixelColor(0, 0), FakeTileService::tileColour(13, 11, 12));
    QCOMPARE(tile->time(), stored->time());
    QVERIFY(m_tiles->service().requests().isEmpty());
    QVERIFY(m_loader->queue().isEmpty());
}

// Tests a tile on its own, without loader or network: first where it draws, then how its event
// reaches the view port.
void TestTileLoader::readyEventDrawsAndTellsTheViewPort()
{
    const TilePtr tile = Tile::create(1, 2, 3, QStringLiteral("any"));
    QImage canvas(300, 300, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        tile->draw(&painter, 10, 10);   // no picture: draws nothing
    }
    QCOMPARE(canvas.pixelColor(20, 20), QColor(Qt::white));
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    tile->setImage(picture);
    {
        QPainter painter(&canvas);
        tile->draw(&painter, 10, 10);
    }
    // A 256 pixel square drawn at (10, 10) covers 10 to 265 on both axes, so 9 and 266 are the
    // nearest pixels that must stay white.
    QCOMPARE(canvas.pixelColor(9, 9), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(10, 10), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(265, 265), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(266, 266), QColor(Qt::white));

    // Event 1002 reaches the view port; without one it is accepted all the same.
    QCoreApplication::postEvent(tile.data(), new QEvent(QEvent::Type(1002)));
    QCoreApplication::processEvents();
    QVERIFY(m_viewPort->loaded.isEmpty());
    tile->setViewPort(m_viewPort.get());
    // QEvent::User is 1000, so this is the same type 1002 as above, spelled the other way.
    QCoreApplication::postEvent(tile.data(), new QEvent(QEvent::Type(QEvent::User + 2)));
    QCoreApplication::processEvents();
    QCOMPARE(m_viewPort->loaded.size(), 1);
    QCOMPARE(m_viewPort->loaded.first().tile, tile.data());
}

namespace {

// Holds one tile and lets it go when told of it, as a map drops tiles it no longer shows.
class DroppingViewPort final : public QObject, public ITileViewPort
{
public:
    QObject *object() override { return this; }
    // Gives up the last strong reference while the tile is still inside its own event handler.
    // Deleting it on the spot would destroy the object whose code is running.
    void onTileLoaded(Tile *) override { held.reset(); }
    void update() override {}
    TilePtr held;
};

} // namespace

// The tile's shared pointer has to put off the deletion when the last reference goes during the
// notice, yet delete at once in the ordinary case.
void TestTileLoader::viewPortMayDropTheTileWhileTold()
{
    DroppingViewPort viewPort;
    viewPort.held = Tile::create(1, 1, 1, QStringLiteral("any"));
    // A QPointer doesn't keep the tile alive and turns null when it is destroyed, so it tells when
    // the deletion happens.
    QPointer<Tile> watch(viewPort.held.data());
    viewPort.held->setViewPort(&viewPort);
    QCoreApplication::postEvent(viewPort.held.data(), new QEvent(Tile::ReadyEventType));
    QCoreApplication::processEvents();
    QVERIFY(!viewPort.held);
    // Delivers the pending deletion by hand, as the test does not return to an event loop here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);

    // Dropped anywhere else, a tile goes at once.
    TilePtr other = Tile::create(2, 2, 2, QStringLiteral("any"));
    QPointer<Tile> otherWatch(other.data());
    other.reset();
    // No events were run since reset(), so the deletion was immediate.
    QVERIFY(!otherWatch);
}

void TestTileLoader::newerServerCopyIsFetched()
{
    m_tiles->service().setLatency(100);
    const TilePtr tile = request(8, 8, 8);
    tile->setViewPort(m_viewPort.get());
    QCoreApplication::processEvents();
    TilePtr stored = Tile::create(8, 8, 8, m_tiles->serverName());
    // Older than the server's 1994 date, the reverse of currentCopyOnDiskFinishesTheTile(): the
    // HEAD shows a newer copy and one GET follows.
    stored->setTime(QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC));
    // A plain red picture stands for the outdated copy, so that its use would show in the tile's
    // colour.
    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray redPng;
    QBuffer buffer(&redPng);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    TileCache::instance()->save(stored, redPng);

    QTRY_VERIFY(m_viewPort->wasTold(tile.data()));
    QCOMPARE(m_tiles->gets(8, 8, 8), 1);
    QCOMPARE(tile->image().pixelColor(2, 2), FakeTileService::tileColour(8, 8, 8));
    QFile jpg(jpgPath(8, 8, 8));
    QVERIFY(jpg.open(QIODevice::ReadOnly));
    // The new data has replaced the red file, so the outdated copy can't come back with the next
    // request.
    QCOMPARE(jpg.readAll(), FakeTileService::tilePng(8, 8, 8));
}

void TestTileLoader::failedTileShowsTheErrorPictureAndIsAskedAgain()
{
    QVERIFY(!m_loader->errorImage().isNull());
    QCOMPARE(m_loader->errorImage().size(), QSize(256, 256));
    // Fails two GETs: the first try and its single retry. After the second failure the loader
    // gives up, and the third GET, made by the later request, succeeds.
    m_tiles->service().injectStatus("GET", FakeTileService::tilePath(2, 0, 1), 500, 2);
    const TilePtr tile = request(0, 1, 2);
    tile->setViewPort(m_viewPort.get());
    QTRY_VERIFY(m_viewPort->wasTold(tile.data()));
    QCOMPARE(tile->image(), m_loader->errorImage());
    // The error picture must stay out of the cache, or the failure would outlast the server's
    // trouble.
    QVERIFY(!QFile::exists(jpgPath(0, 1, 2)));
    QCOMPARE(m_tiles->gets(2, 0, 1), 2);

    // Not stored, so the next request starts from the network again, and this time succeeds.
    const TilePtr again = request(0, 1, 2);
    // The first tile is still held here, so a different pointer proves a new object: the failed
    // tile was not kept in the cache's memory either.
    QVERIFY(again != tile);
    again->setViewPort(m_viewPort.get());
    QTRY_VERIFY(m_viewPort->wasTold(again.data()));
    QCOMPARE(again->image().pixelColor(0, 0), FakeTileService::tileColour(2, 0, 1));
    QCOMPARE(m_tiles->gets(2, 0, 1), 3);
}

void TestTileLoader::retryAfterOneServerErrorDelivers_data()
{
    // A retry repeats the step that failed and not the whole exchange. A failed HEAD gives HEAD,
    // HEAD, GET, so 2 and 1; a failed GET gives HEAD, GET, GET, so 1 and 2.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("heads");
    QTest::addColumn<int>("gets");
    QTest::newRow("HEAD") << QByteArray("HEAD") << 2 << 1;
    QTest::newRow("GET") << QByteArray("GET") << 1 << 2;
}

void TestTileLoader::retryAfterOneServerErrorDelivers()
{
    QFETCH(QByteArray, method);
    QFETCH(int, heads);
    QFETCH(int, gets);
    // One failure only, so the retry gets a normal answer and the error picture must not appear.
    m_tiles->service().injectStatus(method, FakeTileService::tilePath(6, 4, 4), 500, 1);
    const TilePtr tile = request(4, 4, 6);
    tile->setViewPort(m_viewPort.get());
    QTRY_VERIFY(m_viewPort->wasTold(tile.data()));
    QCOMPARE(m_tiles->heads(6, 4, 4), heads);
    QCOMPARE(m_tiles->gets(6, 4, 4), gets);
    QCOMPARE(tile->image().pixelColor(0, 0), FakeTileService::tileColour(6, 4, 4));
    QVERIFY(QFile::exists(jpgPath(4, 4, 6)));
}

void TestTileLoader::mapHiddenDuringAFailedRequestSendsNoRetry_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("HEAD") << QByteArray("HEAD");
    QTest::newRow("GET") << QByteArray("GET");
}

// The map is hidden while a request that fails is on its way: the failure is not tried again
// and shows no error picture; the tile is let go for the map to ask again when shown.
void TestTileLoader::mapHiddenDuringAFailedRequestSendsNoRetry()
{
    QFETCH(QByteArray, method);
    const QString path = FakeTileService::tilePath(3, 2, 2);
    const int failing = m_tiles->service().route(method, path, [this, method](const FakeHttpRequest &r) {
        // A HEAD before the failing GET comes here too: it is answered as the tile server does.
        if (r.method != method)
            return FakeHttpReply().withHeader("Last-Modified", m_tiles->lastModified);
        // Hides the map from inside the reply, so the request was sent while the map was shown and
        // its failure arrives when it is hidden.
        m_viewPort->shown = false;
        return FakeHttpReply::text(500, "busy");
    });
    const TilePtr tile = request(2, 2, 3);
    tile->setViewPort(m_viewPort.get());
    // For a hidden map the end of a request is reported as dropped, not as loaded, so this is the
    // event to wait for.
    QTRY_VERIFY(m_viewPort->dropped.contains(tile.data()));
    QVERIFY(m_loader->queue().isEmpty());
    QVERIFY(tile->image().isNull());
    QVERIFY(!m_viewPort->wasTold(tile.data()));

    // Gives the path back to the service's normal answer before the map is shown again.
    m_tiles->service().removeRoute(failing);
    m_viewPort->shown = true;
    const TilePtr again = request(2, 2, 3);
    again->setViewPort(m_viewPort.get());
    QTRY_VERIFY(m_viewPort->wasTold(again.data()));
    QCOMPARE(again->image().pixelColor(0, 0), FakeTileService::tileColour(3, 2, 2));
    // The failed attempt and the one made when shown again; none between them.
    QCOMPARE(m_tiles->service().count(method, path), 2);
}

void TestTileLoader::brokenCachedFileIsFetchedAgain()
{
    // What a crash in the middle of a write left in older versions: a cut file.
    const QByteArray png = FakeTileService::tilePng(3, 2, 1);
    // Nothing has been stored in this test yet, so the folder for the file has to be made first.
    QDir().mkpath(QFileInfo(jpgPath(2, 1, 3)).path());
    QFile cut(jpgPath(2, 1, 3));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // A third of the file can't be decoded as a whole picture.
    cut.write(png.left(png.size() / 3));
    cut.close();

    const TilePtr tile = request(2, 1, 3);
    QVERIFY(tile);
    // The cut file counts as not stored: the tile comes back empty and is loaded like a new one.
    QVERIFY(tile->image().isNull());
    tile->setViewPort(m_viewPort.get());
    QTRY_VERIFY(m_viewPort->wasTold(tile.data()));
    QCOMPARE(tile->image().pixelColor(0, 0), FakeTileService::tileColour(3, 2, 1));
    QVERIFY(cut.open(QIODevice::ReadOnly));
    // The complete data has replaced the cut file, so the next read from disk works.
    QCOMPARE(cut.readAll(), png);
}

void TestTileLoader::viewPortGoneBeforeTheNotice()
{
    const TilePtr tile = request(6, 6, 6);
    tile->setViewPort(m_viewPort.get());
    // The host drops its map while the tile is on its way; the tile lives on in the cache.
    m_viewPort.reset();
    // The tile must notice that its view port is gone; a plain pointer would dangle when the
    // notice is sent.
    QVERIFY(!tile->viewPort());
    QTRY_VERIFY(!tile->image().isNull());
    // The notice is posted after the picture is set. These 20 ms let it arrive with nobody to
    // tell.
    QTest::qWait(20);
    QCOMPARE(TileCache::instance()->memoryTile(6, 6, 6, m_tiles->serverName()), tile);
}

void TestTileLoader::setErrorImageTakesOnly256Squares_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("taken");
    QTest::newRow("256 x 256") << QSize(256, 256) << true;
    QTest::newRow("255 x 256") << QSize(255, 256) << false;
    QTest::newRow("256 x 257") << QSize(256, 257) << false;
    // A default QSize is -1 x -1 and so not valid, which makes the test pass a null image.
    QTest::newRow("null") << QSize() << false;
}

void TestTileLoader::setErrorImageTakesOnly256Squares()
{
    QFETCH(QSize, size);
    QFETCH(bool, taken);
    const QImage before = m_loader->errorImage();
    QImage image;
    if (size.isValid()) {
        image = QImage(size, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
    }
    m_loader->setErrorImage(image);
    // Both comparisons are needed: a refused picture must leave the earlier one in place, not just
    // fail to appear.
    QCOMPARE(m_loader->errorImage() == image, taken);
    QCOMPARE(m_loader->errorImage() == before, !taken);
}

// Adds the parts one at a time. Without a loader, or without a server in the thread, request gives
// null; with both it gives a tile, even if the loader then drops the request.
void TestTileLoader::withoutLoaderOrServerNothingIsAsked()
{
    TileLoaderThread thread;
    QVERIFY(!thread.requestTile(1, 1, 1));
    thread.setLoader(m_loader.get());
    QVERIFY(!thread.requestTile(1, 1, 1));
    thread.setServer(m_server);
    m_loader->setServer(QSharedPointer<BaseServer>());
    // The loader has no server: the request is dropped, not remembered.
    const TilePtr tile = thread.requestTile(1, 1, 1);
    QVERIFY(tile);
    QCoreApplication::processEvents();
    QVERIFY(m_loader->queue().isEmpty());
    // Were the dropped tile still listed as loading, later requests for it would be given a tile
    // that no one fills.
    QVERIFY(!m_loader->findLoadingTile(m_tiles->serverName(), 1, 1, 1));
    QTest::qWait(20);
    QVERIFY(m_tiles->service().requests().isEmpty());
}

void TestTileLoader::unusableServerUrlGivesErrorTilesAndNoFolder_data()
{
    QTest::addColumn<QString>("url");
    // The rows cover a wrong scheme, a missing host, a host made of dots and an address with
    // nothing after the scheme.
    QTest::newRow("not http") << QStringLiteral("gopher://127.0.0.1:70");
    QTest::newRow("no host") << QStringLiteral("http:///osm");
    QTest::newRow("dot-dot") << QStringLiteral("https://..");
    QTest::newRow("slash") << QStringLiteral("https:/");
}

void TestTileLoader::unusableServerUrlGivesErrorTilesAndNoFolder()
{
    QFETCH(QString, url);
    MapsServerSettings settings = MapsServerSettings::current();
    settings.tileServerUrl = url;
    MapsServerSettings::setCurrent(settings);
    // Starts before the pipeline is rebuilt, so a message written while the server is set up is
    // counted too. Three failing tiles must give one line, not three.
    MessageCapture capture;
    makePipeline();
    QList<TilePtr> tiles;
    for (int x = 0; x < 3; ++x) {
        tiles << request(x, 0, 2);
        tiles.last()->setViewPort(m_viewPort.get());
    }
    QTRY_COMPARE(m_viewPort->loaded.size(), 3);
    for (const TilePtr &tile : qAsConst(tiles))
        QCOMPARE(tile->image(), m_loader->errorImage());
    QCOMPARE(capture.lines().size(), 1);
    QVERIFY(m_tiles->service().requests().isEmpty());
    // The server's name is part of the path of a stored tile, so a name such as \"..\" must not
    // lead to any folder being made.
    QVERIFY(QDir(TileCache::instance()->rootPath())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                .isEmpty());
}

LUMENHALL_TEST_MAIN(TestTileLoader)
#include "tst_tileloader.moc"
