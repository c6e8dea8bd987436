/*
 * Sends real requests from the HTTP tile server to a local fake service and checks which outcome
 * reaches the tile loader: downloaded, loaded, checked, checked without a date, or failed. A test
 * first prepares the service's reply, then gets a server from makeServer, asks it for a tile and
 * lets the event loop run until the recorded calls match. The service's own request counts then
 * show how many attempts were made. Settings are shared by the process and must be set before
 * makeServer, since the server picks up its URL and name when it is created.
 */
#include "faketileservice.h"
#include "httpserver.h"
#include "itileloader.h"
#include "mapsserversettings.h"
#include "messagecapture.h"
#include "testhome.h"

#include <QApplication>
#include <QTest>

using namespace OSMaps;

namespace {

// Records what the server reports, in order.
class RecordingTileLoader final : public ITileLoader
{
public:
    // The outcome of a GET whose reply carried no readable date; neither bytes nor a time come
    // with it.
    void tileLoaded(TilePtr tile, const QImage &image) override
    {
        calls << QStringLiteral("loaded");
        tiles << tile;
        images << image;
    }
    void tileDownloaded(TilePtr tile, const QImage &image, const QByteArray &bytes,
                        const QDateTime &serverTime) override
    {
        calls << QStringLiteral("downloaded");
        tiles << tile;
        images << image;
        // The parameter hides the member of the same name, hence this->.
        this->bytes << bytes;
        times << serverTime;
    }
    void tileChecked(TilePtr tile, const QDateTime &serverTime) override
    {
        calls << QStringLiteral("checked");
        tiles << tile;
        times << serverTime;
    }
    void tileCheckedWithoutDate(TilePtr tile) override
    {
        calls << QStringLiteral("checkedWithoutDate");
        tiles << tile;
    }
    // Reported once for a tile, after the last attempt; a first failure that is retried does not
    // show up here.
    void tileLoadFailed(TilePtr tile) override
    {
        calls << QStringLiteral("failed");
        tiles << tile;
    }
    // Answers that no tile is being loaded; this loader keeps no such list.
    TilePtr findLoadingTile(const QString &, qint64, qint64, int) override { return TilePtr(); }
    // The server asks this before a retry, not before the first attempt: with false, a failing
    // request is sent once instead of twice, but still reported as failed.
    bool wantsTile(TilePtr) override { return wanted; }

    bool wanted = true;

    // calls and tiles grow with each report, the other lists only with reports that carry such a
    // value. Index 1 in times therefore need not belong to index 1 in calls; the tests read
    // first() after a single report.
    QStringList calls;
    QList<TilePtr> tiles;
    QList<QImage> images;
    QList<QByteArray> bytes;
    QList<QDateTime> times;
};

// Lets the tests offer a picture of any claimed size without building one: a reader learns width
// and height from this header before it needs any pixels.
QByteArray pngOfSize(int width, int height)
{
    // A PNG header that claims the size; no picture data follows.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // Chunk type first, then its data; the length that precedes both is added further down.
    QByteArray ihdr("IHDR");
    // Width, then height, most significant byte first as PNG demands: 100000 becomes 00 01 86 a0.
    for (quint32 v : {quint32(width), quint32(height)}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((v >> shift) & 0xff));
    }
    // The length is passed explicitly because the literal contains zero bytes, at which a plain C
    // string would end.
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    // The chunk length 0x0d = 13 counts the data only: 4 bytes of width, 4 of height and the 5
    // above, without the 4 of the type.
    png.append(QByteArray("\x00\x00\x00\x0d", 4)).append(ihdr);
    const quint32 crc = 0;   // the size is read before the checksum matters
    for (int shift = 24; shift >= 0; shift -= 8)
        png.append(char((crc >> shift) & 0xff));
    return png;
}

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, and a function
// ending in _data supplies the rows for its namesake. One object of this class serves them all, so
// what a test changes in a member lasts until init replaces it.
class TestHttpServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tileUrlAndServerName();
    void headReadsTheDate_data();
    void headReadsTheDate();
    void getReportsPictureBytesAndDate();
    void getWithoutDateReportsLoaded();
    void failedRequestIsRetriedOnce_data();
    void failedRequestIsRetriedOnce();
    void oneFailureThenSuccessReportsSuccessOnly_data();
    void oneFailureThenSuccessReportsSuccessOnly();
    void failedTileIsFetchedAgainWhenAskedAgain();
    void badBodiesFailAfterTheRetry_data();
    void badBodiesFailAfterTheRetry();
    void bodiesAtTheLimitPass_data();
    void bodiesAtTheLimitPass();
    void hugeRepliesAreAbandonedEarly_data();
    void hugeRepliesAreAbandonedEarly();
    void silentPeerFailsByTheTransferTimeOut();
    void tileOfAnotherServerIsIgnored();
    void unusableServerUrlSendsNothing_data();
    void unusableServerUrlSendsNothing();

private:
    std::unique_ptr<HttpServer> makeServer();
    // Takes zoom, x, y in the order of the URL path, while Tile::create wants x, y, zoom. Without
    // a name the tile belongs to the fake service, which it must for the server to accept it.
    TilePtr tile(int zoom, qint64 x, qint64 y, const QString &serverName = QString())
    {
        return Tile::create(x, y, zoom, serverName.isNull() ? m_tiles->serverName() : serverName);
    }

    std::unique_ptr<FakeTileService> m_tiles;
    // A member rather than a local, as the servers made in the tests hold a pointer to it and must
    // not outlive it.
    RecordingTileLoader m_loader;
};

void TestHttpServer::init()
{
    m_tiles = std::make_unique<FakeTileService>();
    QVERIFY(m_tiles->listen());
    MapsServerSettings settings;
    settings.tileServerUrl = m_tiles->baseUrl();
    // Long enough not to end a normal request; the test of the silent peer lowers it.
    settings.transferTimeoutMs = 10000;
    MapsServerSettings::setCurrent(settings);
    // A fresh object empties the lists and sets wanted back to true.
    m_loader = RecordingTileLoader();
}

void TestHttpServer::cleanup()
{
    MapsServerSettings::reset();
    m_tiles.reset();
}

// Call it once the settings are final: a later setCurrent does not belong to this server's setup.
// The caller owns the server and thereby ends it before cleanup takes the service away.
std::unique_ptr<HttpServer> TestHttpServer::makeServer()
{
    auto server = std::make_unique<HttpServer>(WikimediaSchema);
    server->setTileLoader(&m_loader);
    return server;
}

void TestHttpServer::tileUrlAndServerName()
{
    auto server = makeServer();
    QCOMPARE(server->name(), m_tiles->serverName());
    // Zoom 3, x 5, y 2 becomes /osm-intl/3/5/2.png.
    server->loadTile(tile(3, 5, 2));
    QTRY_COMPARE(m_loader.calls.size(), 1);
    QCOMPARE(m_tiles->gets(3, 5, 2), 1);
    const FakeHttpRequest request = m_tiles->service().lastRequest();
    QCOMPARE(request.path, QStringLiteral("/osm-intl/3/5/2.png"));
    QCOMPARE(request.header("User-Agent"), QByteArray("Lumenhall/" LUMENHALL_VERSION));

    // The default base URL is https, and its host names the cache folder.
    MapsServerSettings::reset();
    // Built without makeServer, since only its name is read and no tile is requested.
    HttpServer standard(WikimediaSchema);
    QVERIFY(MapsServerSettings::defaultTileServerUrl().startsWith(QLatin1String("https://")));
    QCOMPARE(standard.name(), QUrl(MapsServerSettings::defaultTileServerUrl()).host());
}

void TestHttpServer::headReadsTheDate_data()
{
    // The header's name is a column of its own, so that one row can send it in lower case; HTTP
    // header names are case-insensitive.
    QTest::addColumn<QByteArray>("lastModifiedName");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QDateTime>("expected");   // invalid: no date
    const QByteArray lm = "Tue, 15 Nov 1994 12:45:26 GMT";
    const QByteArray d = "Wed, 16 Nov 1994 08:12:31 GMT";
    const QDateTime lmTime(QDate(1994, 11, 15), QTime(12, 45, 26), Qt::UTC);
    const QDateTime dTime(QDate(1994, 11, 16), QTime(8, 12, 31), Qt::UTC);
    QTest::newRow("both: Last-Modified wins") << QByteArray("Last-Modified") << lm << d << lmTime;
    QTest::newRow("only Date") << QByteArray("Last-Modified") << QByteArray() << d << dTime;
    QTest::newRow("neither") << QByteArray("Last-Modified") << QByteArray() << QByteArray()
                             << QDateTime();
    QTest::newRow("lower-case name") << QByteArray("last-modified") << lm << QByteArray()
                                     << lmTime;
    // Only the form "Tue, 15 Nov 1994 12:45:26 GMT" is read. An ISO date, the older RFC 850 form
    // and impossible values such as 31 February or hour 25 all count as no date.
    QTest::newRow("not the HTTP form") << QByteArray("Last-Modified") << QByteArray("1994-11-15")
                                       << QByteArray() << QDateTime();
    QTest::newRow("RFC 850 form") << QByteArray("Last-Modified")
                                  << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << QByteArray()
                                  << QDateTime();
    QTest::newRow("bad month") << QByteArray("Last-Modified")
                               << QByteArray("Tue, 15 Foo 1994 12:45:26 GMT") << QByteArray()
                               << QDateTime();
    QTest::newRow("31 February") << QByteArray("Last-Modified")
                                 << QByteArray("Tue, 31 Feb 1994 12:45:26 GMT") << QByteArray()
                                 << QDateTime();
    QTest::newRow("hour 25") << QByteArray("Last-Modified")
                             << QByteArray("Tue, 15 Nov 1994 25:45:26 GMT") << QByteArray()
                             << QDateTime();
    // An unsigned 32-bit count of seconds since 1970 ends in February 2106. A time in 2107 lies
    // beyond that range and one in 1969 before it, and both count as no date.
    QTest::newRow("year past 2106") << QByteArray("Last-Modified")
                                    << QByteArray("Tue, 15 Nov 2107 12:45:26 GMT")
                                    << QByteArray() << QDateTime();
    QTest::newRow("before 1970") << QByteArray("Last-Modified")
                                 << QByteArray("Tue, 15 Nov 1969 12:45:26 GMT") << QByteArray()
                                 << QDateTime();
    // Last-Modified wins only if it can be read; otherwise Date is used, here 16 Nov 08:12:31.
    QTest::newRow("unreadable Last-Modified, readable Date")
        << QByteArray("Last-Modified") << QByteArray("yesterday") << d << dTime;
}

void TestHttpServer::headReadsTheDate()
{
    QFETCH(QByteArray, lastModifiedName);
    QFETCH(QByteArray, lastModified);
    QFETCH(QByteArray, date);
    QFETCH(QDateTime, expected);
    m_tiles->lastModifiedName = lastModifiedName;
    m_tiles->lastModified = lastModified;
    m_tiles->date = date;
    auto server = makeServer();
    server->checkTile(tile(4, 1, 2));
    QTRY_COMPARE(m_loader.calls.size(), 1);
    // One request in each row: a reply with a missing or unreadable date is still an answer, so it
    // is neither retried nor reported as failed.
    QCOMPARE(m_tiles->heads(4, 1, 2), 1);
    // An invalid expected time selects the other outcome, in which no time is recorded at all.
    if (expected.isValid()) {
        QCOMPARE(m_loader.calls.first(), QStringLiteral("checked"));
        QCOMPARE(m_loader.times.first(), expected);
    } else {
        QCOMPARE(m_loader.calls.first(), QStringLiteral("checkedWithoutDate"));
    }
}

void TestHttpServer::getReportsPictureBytesAndDate()
{
    // Without Last-Modified the time must come from the service's Date header, which is the value
    // compared at the end.
    m_tiles->lastModified.clear();
    auto server = makeServer();
    const TilePtr t = tile(6, 10, 20);
    server->loadTile(t);
    QTRY_COMPARE(m_loader.calls, QStringList{QStringLiteral("downloaded")});
    // The very tile object that was asked for comes back, not an equal copy; shared pointers
    // compare by address.
    QCOMPARE(m_loader.tiles.first(), t);
    // The bytes are the body as it was sent, while the image beside them is already decoded and in
    // ARGB32.
    QCOMPARE(m_loader.bytes.first(), FakeTileService::tilePng(6, 10, 20));
    QCOMPARE(m_loader.images.first().format(), QImage::Format_ARGB32);
    QCOMPARE(m_loader.images.first().pixelColor(100, 100), FakeTileService::tileColour(6, 10, 20));
    QCOMPARE(m_loader.times.first(), QDateTime(QDate(1994, 11, 16), QTime(8, 12, 31), Qt::UTC));
}

void TestHttpServer::getWithoutDateReportsLoaded()
{
    // With both headers gone the picture still arrives, but as "loaded" instead of "downloaded".
    m_tiles->lastModified.clear();
    m_tiles->date.clear();
    auto server = makeServer();
    server->loadTile(tile(6, 1, 1));
    QTRY_COMPARE(m_loader.calls, QStringList{QStringLiteral("loaded")});
    QVERIFY(!m_loader.images.first().isNull());
}

void TestHttpServer::failedRequestIsRetriedOnce_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("wanted");
    // Attempts expected at the service: the first one, plus one retry if the loader still wants
    // the tile. A 404 is retried like a 5xx status.
    QTest::addColumn<int>("sent");
    QTest::newRow("HEAD, server error") << QByteArray("HEAD") << 500 << true << 2;
    QTest::newRow("GET, server error") << QByteArray("GET") << 500 << true << 2;
    QTest::newRow("GET, unavailable") << QByteArray("GET") << 503 << true << 2;
    QTest::newRow("GET, not found") << QByteArray("GET") << 404 << true << 2;
    // The map was hidden meanwhile: it asks for nothing, a retry neither.
    QTest::newRow("HEAD, tile no longer wanted") << QByteArray("HEAD") << 500 << false << 1;
    QTest::newRow("GET, tile no longer wanted") << QByteArray("GET") << 500 << false << 1;
}

// A request that keeps failing is sent twice and reported failed once.
void TestHttpServer::failedRequestIsRetriedOnce()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(bool, wanted);
    QFETCH(int, sent);
    // With -1 the failure does not wear off, unlike the counts 1 and 2 in the tests below, so the
    // retry fails as well.
    m_tiles->service().injectStatus(method, FakeTileService::tilePath(2, 1, 1), status, -1);
    m_loader.wanted = wanted;
    auto server = makeServer();
    // Picks the request kind by the row's method, so HEAD and GET go through the same checks.
    const auto ask = [&](const TilePtr &t) {
        if (method == "HEAD")
            server->checkTile(t);
        else
            server->loadTile(t);
    };
    ask(tile(2, 1, 1));
    QTRY_COMPARE(m_loader.calls, QStringList{QStringLiteral("failed")});
    // A second tile asked after the failure has its answer only after any further attempt
    // for the first would have gone out.
    ask(tile(2, 0, 0));
    QTRY_COMPARE(m_loader.calls.size(), 2);
    // Counted only after the second tile is through; straight after the first report a surplus
    // attempt might not have arrived yet.
    QCOMPARE(m_tiles->service().count(method, FakeTileService::tilePath(2, 1, 1)), sent);
    QCOMPARE(m_loader.calls.first(), QStringLiteral("failed"));
}

void TestHttpServer::oneFailureThenSuccessReportsSuccessOnly_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("expected");
    QTest::newRow("HEAD") << QByteArray("HEAD") << QStringLiteral("checked");
    QTest::newRow("GET") << QByteArray("GET") << QStringLiteral("downloaded");
}

void TestHttpServer::oneFailureThenSuccessReportsSuccessOnly()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, expected);
    const QString path = FakeTileService::tilePath(2, 3, 1);
    // Only the first request gets the 503; the retry finds the normal tile.
    m_tiles->service().injectStatus(method, path, 503, 1);
    auto server = makeServer();
    if (method == "HEAD")
        server->checkTile(tile(2, 3, 1));
    else
        server->loadTile(tile(2, 3, 1));
    // The list has to match as a whole, so a "failed" for the first attempt would show up here.
    QTRY_COMPARE(m_loader.calls, QStringList{expected});
    QCOMPARE(m_tiles->service().count(method, path), 2);
    // The retry goes to the address of the first attempt.
    const QList<FakeHttpRequest> requests = m_tiles->service().requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).target, requests.at(0).target);
}

// A tile that failed for good is not remembered: asked again, it goes to the network again.
void TestHttpServer::failedTileIsFetchedAgainWhenAskedAgain()
{
    // Two failures use up both attempts of the first loadTile. The third GET, made by the second
    // loadTile, succeeds, hence the counts 2 and then 3.
    m_tiles->service().injectStatus("GET", FakeTileService::tilePath(2, 3, 1), 503, 2);
    auto server = makeServer();
    server->loadTile(tile(2, 3, 1));
    QTRY_COMPARE(m_loader.calls, QStringList{QStringLiteral("failed")});
    QCOMPARE(m_tiles->gets(2, 3, 1), 2);
    server->loadTile(tile(2, 3, 1));
    QTRY_COMPARE(m_loader.calls, (QStringList{QStringLiteral("failed"), QStringLiteral("downloaded")}));
    QCOMPARE(m_tiles->gets(2, 3, 1), 3);
}

void TestHttpServer::badBodiesFailAfterTheRetry_data()
{
    QTest::addColumn<QByteArray>("body");
    // 2 where another attempt might bring a better body, 1 where the reply was refused for its
    // length.
    QTest::addColumn<int>("sent");
    const QByteArray png = FakeTileService::tilePng(5, 5, 5);
    QTest::newRow("empty") << QByteArray() << 2;
    QTest::newRow("HTML error page") << QByteArray("<html><body>Too many requests</body></html>")
                                     << 2;
    // The header survives the cut and still claims a proper size; the missing picture data must
    // make it fail.
    QTest::newRow("cut PNG") << png.left(png.size() / 2) << 2;
    QTest::newRow("0 x 0 picture") << pngOfSize(0, 0) << 2;
    // Decoded at 4 bytes a pixel, this would take about 40 GB.
    QTest::newRow("100,000 x 100,000 picture") << pngOfSize(100000, 100000) << 2;
    // A complete, valid PNG that is wrong only in being one column narrower than a 256 x 256 tile.
    // The lambda is called on the spot to yield its bytes.
    QTest::newRow("255 x 256 picture") << [] {
        QImage image(255, 256, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }() << 2;
    // Refused for its size: another attempt would only bring the same body again.
    QTest::newRow("beyond the body limit") << QByteArray(5 * 1024 * 1024, 'x') << 1;
}

void TestHttpServer::badBodiesFailAfterTheRetry()
{
    QFETCH(QByteArray, body);
    QFETCH(int, sent);
    // The body is captured by value because the hook stays in m_tiles until cleanup, after the
    // locals of this function are gone.
    m_tiles->bodyHook = [body](int, qint64, qint64, QByteArray &out) {
        out = body;
        return true;
    };
    auto server = makeServer();
    server->loadTile(tile(5, 5, 5));
    QTRY_COMPARE_WITH_TIMEOUT(m_loader.calls, QStringList{QStringLiteral("failed")}, 10000);
    QCOMPARE(m_tiles->gets(5, 5, 5), sent);
}

void TestHttpServer::bodiesAtTheLimitPass_data()
{
    // Without an announced length the body ends when the connection closes, so the server can only
    // notice the excess by counting what arrives.
    QTest::addColumn<bool>("announced");
    QTest::addColumn<int>("beyond");   // bytes past the limit
    QTest::addColumn<QString>("expected");
    QTest::newRow("at the limit, with Content-Length") << true << 0 << "downloaded";
    QTest::newRow("one byte over, with Content-Length") << true << 1 << "failed";
    QTest::newRow("at the limit, ended by the close") << false << 0 << "downloaded";
    QTest::newRow("one byte over, ended by the close") << false << 1 << "failed";
}

// The limit is a tile's whole body, whether the reply says its length or not; a reply refused
// for it is not tried again.
void TestHttpServer::bodiesAtTheLimitPass()
{
    QFETCH(bool, announced);
    QFETCH(int, beyond);
    QFETCH(QString, expected);
    const qint64 limit = 200 * 1024;
    // Starts from the current settings to keep the fake service's URL, and is put in force before
    // makeServer.
    MapsServerSettings settings = MapsServerSettings::current();
    settings.maxTileBytes = limit;
    MapsServerSettings::setCurrent(settings);
    const QByteArray png = FakeTileService::tilePng(5, 2, 2);
    m_tiles->service().route("GET", FakeTileService::tilePath(5, 2, 2), [&](const FakeHttpRequest &) {
        // A picture followed by bytes that its decoder does not read.
        FakeHttpReply reply;
        reply.body = png;
        // Picture and filler together make limit + beyond bytes: 204800 for the rows at the limit,
        // 204801 for those one byte over.
        reply.streamBytes = limit - png.size() + beyond;
        reply.streamLength = announced;
        // This route builds its own reply; without a date the passing rows would report "loaded"
        // instead of "downloaded".
        reply.headers.append(qMakePair(QByteArray("Date"), QByteArray("Wed, 16 Nov 1994 08:12:31 GMT")));
        return reply;
    });
    auto server = makeServer();
    server->loadTile(tile(5, 2, 2));
    QTRY_COMPARE_WITH_TIMEOUT(m_loader.calls, QStringList{expected}, 10000);
    // One GET in each row: the passing ones need no more, and the refused ones get no second try.
    QCOMPARE(m_tiles->gets(5, 2, 2), 1);
    // The bytes handed over include the filler that the decoder skipped, so their size is the
    // whole limit.
    if (expected == QLatin1String("downloaded"))
        QCOMPARE(m_loader.bytes.first().size(), int(limit));
}

void TestHttpServer::hugeRepliesAreAbandonedEarly_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("1 GiB with Content-Length") << true;
    QTest::newRow("1 GiB ended by the close") << false;
}

// A reply far beyond the limit is given up early: by its Content-Length before the body, or
// once the limit has arrived; the server never gets to send the most of it.
void TestHttpServer::hugeRepliesAreAbandonedEarly()
{
    QFETCH(bool, announced);
    // Widened to 64 bits before the shift, in the type of streamBytes.
    const qint64 huge = qint64(1) << 30;
    m_tiles->service().route("GET", FakeTileService::tilePath(5, 3, 3), [&](const FakeHttpRequest &) {
        FakeHttpReply reply;
        reply.body = FakeTileService::tilePng(5, 3, 3);
        reply.streamBytes = huge;
        reply.streamLength = announced;
        return reply;
    });
    auto server = makeServer();
    server->loadTile(tile(5, 3, 3));
    QTRY_COMPARE_WITH_TIMEOUT(m_loader.calls, QStringList{QStringLiteral("failed")}, 30000);
    // Refused for its length, so there is no retry that would start the stream again.
    QCOMPARE(m_tiles->gets(5, 3, 3), 1);
    // Waits until the connection is closed; before that, the number of streamed bytes could still
    // grow.
    QTRY_COMPARE_WITH_TIMEOUT(m_tiles->service().openConnections(), 0, 30000);
    const qint64 sent = m_tiles->service().streamedBytes();
    // Socket buffers let the service send somewhat more than the client takes. 32 MiB leaves room
    // for that and is still only about 3% of the 1 GiB on offer.
    QVERIFY2(sent < 32 * 1024 * 1024, qPrintable(QString::number(sent)));
}

void TestHttpServer::silentPeerFailsByTheTransferTimeOut()
{
    m_tiles->service().setSilent(true);
    MapsServerSettings settings = MapsServerSettings::current();
    // Two attempts of 300 ms end after roughly 0.6 s, well inside the 5 s allowed below.
    settings.transferTimeoutMs = 300;
    MapsServerSettings::setCurrent(settings);
    auto server = makeServer();
    server->checkTile(tile(1, 0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_loader.calls, QStringList{QStringLiteral("failed")}, 5000);
    // A time-out counts as a failure like any other, so it is retried once.
    QCOMPARE(m_tiles->heads(1, 0, 0), 2);
}

void TestHttpServer::tileOfAnotherServerIsIgnored()
{
    auto server = makeServer();
    server->checkTile(tile(1, 0, 0, QStringLiteral("tiles.elsewhere.example")));
    server->loadTile(tile(1, 0, 0, QStringLiteral("tiles.elsewhere.example")));
    // Nothing is expected to happen, so there is no event to wait for; the pause gives a wrong
    // request or report time to appear. Not even "failed" is reported for such a tile.
    QTest::qWait(100);
    QVERIFY(m_loader.calls.isEmpty());
    QVERIFY(m_tiles->service().requests().isEmpty());
}

void TestHttpServer::unusableServerUrlSendsNothing_data()
{
    // %1 stands for the fake service's port, so that a request sent in spite of the bad URL would
    // be seen there.
    QTest::addColumn<QString>("url");
    QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:%1");
    QTest::newRow("file") << QStringLiteral("file:///tmp/tiles");
    QTest::newRow("no host") << QStringLiteral("https://");
    QTest::newRow("path only") << QStringLiteral("/osm-intl");
    // The host names the cache folder, and ".." as a folder name would lead out to the parent.
    QTest::newRow("dot-dot host") << QStringLiteral("http://..:%1");
    QTest::newRow("empty") << QString();
}

void TestHttpServer::unusableServerUrlSendsNothing()
{
    QFETCH(QString, url);
    MapsServerSettings settings = MapsServerSettings::current();
    // arg() prints a warning when a string has no place marker, so URLs without %1 are left alone.
    settings.tileServerUrl = url.contains(QLatin1String("%1")) ? url.arg(m_tiles->service().port())
                                                               : url;
    MapsServerSettings::setCurrent(settings);
    // Starts before makeServer, because the one message about the URL comes while the server is
    // being created.
    MessageCapture capture;
    auto server = makeServer();
    QCOMPARE(capture.lines().size(), 1);
    QVERIFY(server->name().isEmpty());
    // The tiles carry the server's own name, empty as it is; under another name they would be
    // ignored instead of reported as failed.
    server->checkTile(Tile::create(0, 0, 1, server->name()));
    server->loadTile(Tile::create(1, 0, 1, server->name()));
    // Compared without waiting: with no usable URL the failure is reported within the call itself,
    // once for each request and with no retry.
    QCOMPARE(m_loader.calls, (QStringList{QStringLiteral("failed"), QStringLiteral("failed")}));
    QTest::qWait(50);
    QVERIFY(m_tiles->service().requests().isEmpty());
    // The two requests added no message of their own to the one from creation.
    QCOMPARE(capture.lines().size(), 1);
}

LUMENHALL_TEST_MAIN(TestHttpServer)
#include "tst_httpserver.moc"
