/*
 * Clicks through the collection dialog and compares its counters, texts and result with the
 * requests that the fake service logged. A test builds the dialog with makeDialog, then
 * startAndAnswer arms the reply to the question and presses Start; from there the dialog hands
 * tiles to the server and closes itself when they are through. The tile cache, the current
 * settings and the translator are shared by the whole process, so init builds a fresh state and
 * the settings must be in force before the server is created.
 */
#include "collecttileswidget.h"
#include "dialoganswerer.h"
#include "faketileservice.h"
#include "httpserver.h"
#include "mapsserversettings.h"
#include "osmapstranslator.h"
#include "testhome.h"
#include "tilecache.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace OSMaps;

// Lets a QVariant hold the rectangle, which a QTest data column and QFETCH need.
Q_DECLARE_METATYPE(OSMaps::GPixelRect)

// The tile collection over the real tile server and cache, against the fake tile service;
// its question is answered by the dialog answerer.
class TestCollectTiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void countsTheTilesInsideTheWorld_data();
    void countsTheTilesInsideTheWorld();
    void answeringNoLeavesItIdle();
    void asksInRussian();
    void nothingToCollectStaysOpen();
    void collectsIntoTheCacheFiveAtATime();
    void currentTilesAreNotFetchedAgain();
    void cancelDuringARunClosesAfterTheNextTile();
    void failingServerStillFinishes();
    void closedDialogNoLongerGetsResults();

private:
    // The area is x, y, width and height in pixels at the given zoom, with tiles of 256 pixels;
    // depth is the number of further zoom levels to collect as well.
    std::unique_ptr<CollectTilesWidget> makeDialog(GPixelRect area, int zoom, int depth);
    void startAndAnswer(CollectTilesWidget &dialog, QMessageBox::StandardButton answer);

    // Built by init in this order and dropped by cleanup in reverse, so the service outlives the
    // server that talks to it.
    std::unique_ptr<FakeTileService> m_tiles;
    QSharedPointer<BaseServer> m_server;
    std::unique_ptr<DialogAnswerer> m_answers;
};

void TestCollectTiles::init()
{
    // The request counts below hold only when no tile from an earlier test is left on disk or in
    // memory.
    QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).removeRecursively();
    TileCache::instance()->reset();
    m_tiles = std::make_unique<FakeTileService>();
    QVERIFY(m_tiles->listen());
    MapsServerSettings settings;
    settings.tileServerUrl = m_tiles->baseUrl();
    settings.transferTimeoutMs = 10000;
    MapsServerSettings::setCurrent(settings);
    // Created after setCurrent, because the server takes its URL and name from the settings in
    // force at that moment.
    m_server = QSharedPointer<HttpServer>::create(WikimediaSchema);
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestCollectTiles::cleanup()
{
    // Read before the answerer is destroyed on the next line.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    m_server.reset();
    m_tiles.reset();
    MapsServerSettings::reset();
}

std::unique_ptr<CollectTilesWidget> TestCollectTiles::makeDialog(GPixelRect area, int zoom,
                                                                 int depth)
{
    auto dialog = std::make_unique<CollectTilesWidget>(m_server, area, zoom);
    dialog->depthSpin()->setValue(depth);
    // Shown because the tests take isVisible() turning false as the sign that the dialog has
    // closed.
    dialog->show();
    return dialog;
}

void TestCollectTiles::startAndAnswer(CollectTilesWidget &dialog,
                                      QMessageBox::StandardButton answer)
{
    // Armed before the click: a question that runs its own event loop inside the click would
    // otherwise wait with nobody to answer it.
    m_answers->pressButton(answer);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    QVERIFY(m_answers->waitUntilAnswered());
}

void TestCollectTiles::countsTheTilesInsideTheWorld_data()
{
    QTest::addColumn<GPixelRect>("area");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("depth");
    QTest::addColumn<qint64>("queued");
    // 512 / 256 gives 2 x 2 tiles. One level deeper the same area is 4 x 4 tiles, so depth 1 asks
    // for 4 + 16 = 20.
    QTest::newRow("zoom 3, depth 0") << GPixelRect(0, 0, 512, 512) << 3 << 0 << qint64(4);
    QTest::newRow("zoom 3, depth 1") << GPixelRect(0, 0, 512, 512) << 3 << 1 << qint64(20);
    // At zoom 0 the world is a single tile, so an area from -300 to 900 is cut down to it. Each
    // deeper level has four times as many tiles, up to 32 x 32 = 1024 at zoom 5.
    QTest::newRow("past the edge") << GPixelRect(-300, -300, 1200, 1200) << 0 << 0 << qint64(1);
    QTest::newRow("past the edge, depth 5")
        << GPixelRect(-300, -300, 1200, 1200) << 0 << 5 << qint64(1 + 4 + 16 + 64 + 256 + 1024);
    // Depth 5 would reach zoom 34, but only zooms 29 and 30 are counted: 1 + 4.
    QTest::newRow("beyond the deepest zoom")
        << GPixelRect(0, 0, 256, 256) << 29 << 5 << qint64(1 + 4);
}

void TestCollectTiles::countsTheTilesInsideTheWorld()
{
    QFETCH(GPixelRect, area);
    QFETCH(int, zoom);
    QFETCH(int, depth);
    QFETCH(qint64, queued);
    auto dialog = makeDialog(area, zoom, depth);
    startAndAnswer(*dialog, QMessageBox::No);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Collect?"));
    // The size is estimated at 5 Kb a tile, so 20 tiles read as "near 100 Kb".
    QCOMPARE(m_answers->lastSeen().text,
             QStringLiteral("Collect %1 tiles (near %2 Kb)?").arg(queued).arg(queued * 5));
    // Counting and asking alone must not touch the network.
    QCOMPARE(m_tiles->service().requests().size(), 0);
}

void TestCollectTiles::answeringNoLeavesItIdle()
{
    auto dialog = makeDialog(GPixelRect(0, 0, 512, 512), 3, 0);
    startAndAnswer(*dialog, QMessageBox::No);
    QCOMPARE(dialog->queued(), 0);
    QVERIFY(dialog->isVisible());
    // Idle: Cancel closes at once.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void TestCollectTiles::asksInRussian()
{
    // Used as a scope guard: a shared_ptr runs its deleter even for a null pointer, so English
    // comes back also when a failed QCOMPARE returns early.
    const std::shared_ptr<void> english(nullptr, [](void *) {
        OSMapsTranslator::instance()->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    });
    // Switched before makeDialog, so that texts set while the dialog is built are Russian too.
    OSMapsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    auto dialog = makeDialog(GPixelRect(0, 0, 512, 512), 3, 0);
    QCOMPARE(dialog->startButton()->text(), QStringLiteral("Начать"));
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Отмена"));
    QCOMPARE(dialog->depthSpin()->parentWidget()->findChild<QLabel *>()->text(),
             QStringLiteral("Глубина"));
    startAndAnswer(*dialog, QMessageBox::No);
    // The question's text goes through the toolkit's translation, which has no translator.
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Собрать?"));
}

void TestCollectTiles::nothingToCollectStaysOpen()
{
    // The area ends at -1900 both ways, wholly outside the world, so even Yes finds no tile to
    // hand out.
    auto dialog = makeDialog(GPixelRect(-2000, -2000, 100, 100), 2, 0);
    startAndAnswer(*dialog, QMessageBox::Yes);
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Collect 0 tiles (near 0 Kb)?"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->queued(), dialog->done());
}

void TestCollectTiles::collectsIntoTheCacheFiveAtATime()
{
    // The delay makes requests overlap; with instant replies the in-flight maximum would say
    // little about the dialog.
    m_tiles->service().setLatency(20);
    auto dialog = makeDialog(GPixelRect(0, 0, 512, 512), 3, 1);
    startAndAnswer(*dialog, QMessageBox::Yes);
    QCOMPARE(dialog->queued(), 20);
    QCOMPARE(dialog->progress()->maximum(), 20);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->done(), 20);
    QCOMPARE(dialog->progress()->value(), 20);
    QVERIFY(m_tiles->service().maxInFlight() <= 5);
    // The lower bound shows that requests do run side by side; reaching exactly five depends on
    // timing and is not demanded.
    QVERIFY(m_tiles->service().maxInFlight() >= 2);
    // The deeper level is 4 x 4 tiles, each fetched once. With 20 GETs in total that leaves 4 for
    // zoom 3.
    for (qint64 x = 0; x < 4; ++x) {
        for (qint64 y = 0; y < 4; ++y) {
            QVERIFY(TileCache::instance()->exists(x, y, 4, m_tiles->serverName()));
            QCOMPARE(m_tiles->gets(4, x, y), 1);
        }
    }
    QVERIFY(TileCache::instance()->exists(1, 1, 3, m_tiles->serverName()));
    QCOMPARE(m_tiles->count("GET"), 20);
}

void TestCollectTiles::currentTilesAreNotFetchedAgain()
{
    {
        // The first dialog lives in its own scope, so it is gone before the second one takes its
        // place at the shared server.
        auto dialog = makeDialog(GPixelRect(0, 0, 512, 512), 3, 0);
        startAndAnswer(*dialog, QMessageBox::Yes);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
    }
    QCOMPARE(m_tiles->count("GET"), 4);
    auto dialog = makeDialog(GPixelRect(0, 0, 512, 512), 3, 0);
    startAndAnswer(*dialog, QMessageBox::Yes);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->done(), 4);
    QCOMPARE(m_tiles->count("GET"), 4);
    // Both runs check each of the 4 tiles with a HEAD; only the first run follows up with GETs, as
    // the second finds the cached copies current.
    QCOMPARE(m_tiles->count("HEAD"), 8);
}

void TestCollectTiles::cancelDuringARunClosesAfterTheNextTile()
{
    m_tiles->service().setLatency(50);
    // 4 x 4 + 8 x 8 + 16 x 16 = 336 tiles; at five at a time and 50 ms each the run lasts long
    // enough for the click to land in its middle.
    auto dialog = makeDialog(GPixelRect(0, 0, 1024, 1024), 4, 2);
    startAndAnswer(*dialog, QMessageBox::Yes);
    QVERIFY(dialog->queued() > 20);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->done() >= 1, 30000);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(dialog->done() < dialog->queued());
    // At most five tiles are out at a time, so the number handed out cannot run further ahead of
    // the number done.
    QVERIFY(dialog->requested() <= dialog->done() + 5);
    // Start is ignored during a run; after closing the dialog hands nothing more out.
    const qint64 requested = dialog->requested();
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    QCOMPARE(dialog->requested(), requested);
}

void TestCollectTiles::failingServerStillFinishes()
{
    // Declared before the dialog, so it is destroyed after it.
    FakeHttpService failing;
    QVERIFY(failing.listen());
    failing.routeRegex("GET", QRegularExpression(QStringLiteral(".*")),
                       [](const FakeHttpRequest &) { return FakeHttpReply::text(500, "down"); });
    MapsServerSettings settings;
    QString base = failing.baseUrl().toString();
    base.chop(1);
    settings.tileServerUrl = base;
    settings.transferTimeoutMs = 10000;
    MapsServerSettings::setCurrent(settings);
    // Replaces the server from init, which still points at the working service.
    m_server = QSharedPointer<HttpServer>::create(WikimediaSchema);
    auto dialog = makeDialog(GPixelRect(0, 0, 512, 512), 3, 0);
    startAndAnswer(*dialog, QMessageBox::Yes);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
    // A failed tile counts as done, so the run reaches its end and is accepted even though no tile
    // was stored.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->done(), 4);
    QVERIFY(!TileCache::instance()->exists(0, 0, 3, QStringLiteral("127.0.0.1:%1").arg(failing.port())));
}

void TestCollectTiles::closedDialogNoLongerGetsResults()
{
    m_tiles->service().setLatency(50);
    {
        auto dialog = makeDialog(GPixelRect(0, 0, 512, 512), 3, 0);
        startAndAnswer(*dialog, QMessageBox::Yes);
        // The open dialog is the server's tile loader. The cast gives both sides of QCOMPARE the
        // same type.
        QCOMPARE(m_server->tileLoader(), static_cast<ITileLoader *>(dialog.get()));
    }
    // Destroying the dialog in mid-run must clear the server's pointer, or the late replies would
    // reach a dead object.
    QCOMPARE(m_server->tileLoader(), static_cast<ITileLoader *>(nullptr));
    // The replies in flight end without a loader and without a crash; a fresh request after
    // them is still answered.
    QTRY_VERIFY_WITH_TIMEOUT(m_tiles->count("HEAD") >= 4, 30000);
    m_tiles->service().setLatency(0);
    // Zoom 0 was not part of the run, so its HEAD cannot be mistaken for one of the four at zoom
    // 3.
    auto tile = TilePtr::create(0, 0, 0, m_server->name());
    m_server->checkTile(tile);
    QTRY_VERIFY_WITH_TIMEOUT(m_tiles->heads(0, 0, 0) == 1, 30000);
}

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
LUMENHALL_TEST_MAIN(TestCollectTiles)
#include "tst_collecttiles.moc"
