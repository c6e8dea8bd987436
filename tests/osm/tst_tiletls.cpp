/*
 * Loads a row of three tiles over TLS, once from a server whose certificate authority is trusted
 * and once from one whose authority is not. fetchRow() builds a loader pipeline for the given
 * service, waits until all three tiles are reported and marks those that show the error picture.
 * Each test then checks these marks, the requests that reached the service and the files in the
 * cache.
 */
#include "faketileservice.h"
#include "httpserver.h"
#include "mapsserversettings.h"
#include "recordingtileviewport.h"
#include "testcertificateauthority.h"
#include "testhome.h"
#include "tilecache.h"
#include "tileloader.h"
#include "tileloaderthread.h"

#include <QApplication>
#include <QDir>
#include <QSslSocket>
#include <QTest>

#include <memory>

using namespace OSMaps;

// Tiles over https from a loopback server whose certificate a test CA signed. Verification
// stays on: the CA is trusted through the default SSL configuration, and a server signed by
// another CA is refused.
class TestTileTls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tilesArriveFromTheTrustedServer();
    void serverOfAnotherCaGivesErrorTilesAndWritesNothing();

private:
    void fetchRow(FakeTileService &tiles, QList<TilePtr> &out);

    TestCertificateAuthority m_trusted;
    TestCertificateAuthority m_stranger;
    std::unique_ptr<RecordingTileViewPort> m_viewPort;
};

void TestTileTls::initTestCase()
{
    // Skipping in initTestCase() skips the whole class, as no test here can work without TLS.
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS support in this Qt");
    QVERIFY2(m_trusted.create(), qPrintable(m_trusted.errorString()));
    QVERIFY2(m_stranger.create(), qPrintable(m_stranger.errorString()));
    // Changes the default for the process, so it is done once, before any connection is made. The
    // second authority is left out on purpose.
    m_trusted.trustByDefault();
}

void TestTileTls::init()
{
    QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).removeRecursively();
    TileCache::instance()->reset();
    m_viewPort = std::make_unique<RecordingTileViewPort>();
}

void TestTileTls::cleanup()
{
    m_viewPort.reset();
    MapsServerSettings::reset();
}

// The service must be listening already, because its address goes into the settings before the
// server object is made.
void TestTileTls::fetchRow(FakeTileService &tiles, QList<TilePtr> &out)
{
    MapsServerSettings settings;
    settings.tileServerUrl = tiles.baseUrl();
    settings.transferTimeoutMs = 5000;
    MapsServerSettings::setCurrent(settings);
    QSharedPointer<BaseServer> server(new HttpServer(WikimediaSchema));
    // Loader and thread live only for this call, so everything that needs them must be finished
    // before it returns.
    TileLoader loader;
    loader.setServer(server);
    loader.setViewPort(m_viewPort.get());
    TileLoaderThread thread;
    thread.setLoader(&loader);
    thread.setServer(server);
    for (int x = 0; x < 3; ++x) {
        out << thread.requestTile(x, 1, 2);
        out.last()->setViewPort(m_viewPort.get());
    }
    // A refused handshake ends in a notice as well, with the error picture, so both tests can wait
    // for three. The 15 seconds leave room for retries.
    QTRY_COMPARE_WITH_TIMEOUT(m_viewPort->loaded.size(), 3, 15000);
    // The view is asked to update once for the whole row, not once per tile.
    QCOMPARE(m_viewPort->updates, 1);
    for (const TilePtr &tile : qAsConst(out))
        QVERIFY(!tile->image().isNull());
    for (const TilePtr &tile : qAsConst(out))
        tile->setProperty("error", tile->image() == loader.errorImage());
}

void TestTileTls::tilesArriveFromTheTrustedServer()
{
    FakeTileService tiles;
    QVERIFY(tiles.service().listenTls(m_trusted.serverKey(), m_trusted.serverChain()));
    QVERIFY(tiles.baseUrl().startsWith(QLatin1String("https://127.0.0.1:")));
    QList<TilePtr> got;
    fetchRow(tiles, got);
    for (const TilePtr &tile : qAsConst(got)) {
        QVERIFY(!tile->property("error").toBool());
        QCOMPARE(tile->image().pixelColor(5, 5), FakeTileService::tileColour(2, tile->x(), 1));
        QVERIFY(QFile::exists(TileCache::instance()->tilePath(tile->x(), 1, 2, tiles.serverName(),
                                                              QStringLiteral(".jpg"))));
    }
    // One HEAD and one GET for each of the three tiles, so no request was repeated.
    QCOMPARE(tiles.count("HEAD"), 3);
    QCOMPARE(tiles.count("GET"), 3);
}

void TestTileTls::serverOfAnotherCaGivesErrorTilesAndWritesNothing()
{
    FakeTileService tiles;
    QVERIFY(tiles.service().listenTls(m_stranger.serverKey(), m_stranger.serverChain()));
    QList<TilePtr> got;
    fetchRow(tiles, got);
    for (const TilePtr &tile : qAsConst(got))
        QVERIFY(tile->property("error").toBool());
    // No request got through the refused handshakes, and nothing was written.
    QVERIFY(tiles.service().requests().isEmpty());
    QVERIFY(QDir(TileCache::instance()->rootPath())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                .isEmpty());
}

LUMENHALL_TEST_MAIN(TestTileTls)
#include "tst_tiletls.moc"
