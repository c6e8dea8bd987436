/*
 * Checks the static map client over real HTTP against a fake service inside the test process, and
 * the URL builder on its own. Before each test a fresh service gets a route that draws a JPEG of
 * the requested size, and its address goes into the shared MapsServerSettings. Tests that change
 * those settings do so before they construct HttpStaticMapServer, then watch staticMapLoaded
 * through a spy. Its arguments are the point, the zoom and the image, and a null image is how
 * failure is reported.
 */
#include "fakehttpservice.h"
#include "httpstaticmapserver.h"
#include "mapqueststaticurlbuilder.h"
#include "mapsserversettings.h"
#include "messagecapture.h"
#include "testhome.h"

#include <QApplication>
#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace OSMaps;

namespace {

const QString key = QStringLiteral("0123456789abcdefABCDEF0123456789");
const QString mapPath = QStringLiteral("/staticmap/v4/getmap");

QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

class TestStaticMapServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void urlCarriesLatitudeFirst();
    void defaultIsHttpsAndKeyIsOneQueryValue();
    void pictureArrives();
    void secondRequestCancelsTheFirst();
    void withoutHostOrKeyAnswersNullAtOnce_data();
    void withoutHostOrKeyAnswersNullAtOnce();
    void failuresAnswerNullAndLogNoKey_data();
    void failuresAnswerNullAndLogNoKey();

private:
    // Defaults suit tests that expect an answer; the long timeout keeps a slow reply from counting
    // as a failure.
    void useService(const QString &keyValue = key, int timeoutMs = 10000);

    std::unique_ptr<FakeHttpService> m_service;
};

// Runs before each test and each data row, so recorded requests, latency and routes never carry
// over. The route reads "size=400,300" back into a 400 by 300 picture, which lets a test tell from
// the image size which request was answered. A missing or malformed number becomes 0.
void TestStaticMapServer::init()
{
    m_service = std::make_unique<FakeHttpService>();
    QVERIFY(m_service->listen());
    m_service->route("GET", mapPath, [](const FakeHttpRequest &request) {
        const QStringList size = request.query.queryItemValue(QStringLiteral("size")).split(',');
        FakeHttpReply reply;
        reply.body = jpeg(size.value(0).toInt(), size.value(1).toInt());
        reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/jpeg")));
        return reply;
    });
    useService();
}

void TestStaticMapServer::cleanup()
{
    // The settings outlive the test object's service, so they are reset first and no longer name a
    // server that is gone.
    MapsServerSettings::reset();
    m_service.reset();
}

// Replaces the whole settings object, so values set earlier in a test fall back to their defaults.
// Needs m_service to exist already.
void TestStaticMapServer::useService(const QString &keyValue, int timeoutMs)
{
    MapsServerSettings settings;
    QString base = m_service->baseUrl().toString();
    base.chop(1);
    settings.staticMapUrl = base;
    settings.staticMapKey = keyValue;
    settings.transferTimeoutMs = timeoutMs;
    MapsServerSettings::setCurrent(settings);
}

// Arguments go in longitude first, but the query must hold latitude first: (37.6173, 55.7558)
// becomes center=55.7558,37.6173. In the last check the ampersand after 37.6173 proves that the
// longitude 37.61734567 was cut there and not merely begins that way.
void TestStaticMapServer::urlCarriesLatitudeFirst()
{
    MapQuestStaticUrlBuilder builder(QStringLiteral("https://static.example"), key);
    const QUrl url = builder.buildUrl(37.6173, 55.7558, 12, 400, 300);
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.host(), QStringLiteral("static.example"));
    QCOMPARE(url.path(), mapPath);
    QCOMPARE(url.query(),
             QStringLiteral("key=%1&center=55.7558,37.6173&zoom=12&size=400,300&type=map&imagetype=jpg")
                 .arg(key));
    // Six significant digits, as the service reads them.
    QVERIFY(builder.buildUrl(37.61734567, -55.75581234, 3, 1, 1).query().contains(
        QLatin1String("center=-55.7558,37.6173&")));
}

void TestStaticMapServer::defaultIsHttpsAndKeyIsOneQueryValue()
{
    QVERIFY(MapsServerSettings().staticMapUrl.isEmpty());
    QVERIFY(MapsServerSettings().staticMapKey.isEmpty());
    // Unescaped, the ampersand in this key would start a second zoom parameter and the # would
    // turn the rest of the URL into a fragment. The zoom list must therefore hold just the 3
    // passed to buildUrl.
    MapQuestStaticUrlBuilder builder(QStringLiteral("https://static.example"),
                                     QStringLiteral("ab&zoom=1#x"));
    const QUrlQuery query(builder.buildUrl(1, 2, 3, 4, 5));
    QCOMPARE(query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded),
             QStringLiteral("ab&zoom=1#x"));
    QCOMPARE(query.allQueryItemValues(QStringLiteral("zoom")), QStringList{QStringLiteral("3")});
}

void TestStaticMapServer::pictureArrives()
{
    HttpStaticMapServer server(MapquestSchema);
    QSignalSpy spy(&server, &IStaticMapServer::staticMapLoaded);
    server.requestMap(GRealPoint(37.6173, 55.7558), 12, 400, 300);
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(1).toUInt(), 12u);
    // JPEG is lossy, so the size is compared and not the pixels.
    QCOMPARE(spy.first().at(2).value<QImage>().size(), QSize(400, 300));
    QCOMPARE(spy.first().at(0).value<GRealPoint>().latitude, 55.7558);
    const FakeHttpRequest request = m_service->lastRequest();
    QCOMPARE(request.query.queryItemValue(QStringLiteral("center")),
             QStringLiteral("55.7558,37.6173"));
    QCOMPARE(request.query.queryItemValue(QStringLiteral("key")), key);
    QCOMPARE(request.header("User-Agent"), QByteArray("Lumenhall/" LUMENHALL_VERSION));
}

void TestStaticMapServer::secondRequestCancelsTheFirst()
{
    m_service->setLatency(200);
    HttpStaticMapServer server(MapquestSchema);
    QSignalSpy spy(&server, &IStaticMapServer::staticMapLoaded);
    server.requestMap(GRealPoint(10, 10), 5, 100, 100);
    // Waits until the first request has reached the service; otherwise the second could replace it
    // before it was ever sent.
    QTRY_COMPARE(m_service->requests().size(), 1);
    server.requestMap(GRealPoint(20, 20), 6, 120, 80);
    QTRY_COMPARE(spy.size(), 1);
    // Longer than the 200 ms latency, so a late answer to the first request would show up as a
    // second signal.
    QTest::qWait(300);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(1).toUInt(), 6u);
    QCOMPARE(spy.first().at(2).value<QImage>().size(), QSize(120, 80));
}

void TestStaticMapServer::withoutHostOrKeyAnswersNullAtOnce_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("keyValue");
    QTest::newRow("no URL") << QString() << key;
    QTest::newRow("no host") << QStringLiteral("https://") << key;
    QTest::newRow("not http") << QStringLiteral("ftp://127.0.0.1") << key;
    // "service" is a marker, not an address: the test then keeps the fake service's URL, leaving
    // the empty key as the only reason to refuse.
    QTest::newRow("no key") << QStringLiteral("service") << QString();
}

void TestStaticMapServer::withoutHostOrKeyAnswersNullAtOnce()
{
    QFETCH(QString, url);
    QFETCH(QString, keyValue);
    useService(keyValue);
    if (url != QLatin1String("service")) {
        MapsServerSettings settings = MapsServerSettings::current();
        settings.staticMapUrl = url;
        MapsServerSettings::setCurrent(settings);
    }
    HttpStaticMapServer server(MapquestSchema);
    QSignalSpy spy(&server, &IStaticMapServer::staticMapLoaded);
    server.requestMap(GRealPoint(1, 2), 3, 100, 100);
    // A plain compare, not QTRY_COMPARE: the event loop has not run since requestMap, so the
    // signal must have been emitted inside that call.
    QCOMPARE(spy.size(), 1);
    QVERIFY(spy.first().at(2).value<QImage>().isNull());
    QTest::qWait(50);
    QVERIFY(m_service->requests().isEmpty());
}

void TestStaticMapServer::failuresAnswerNullAndLogNoKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("server error") << QStringLiteral("500");
    QTest::newRow("no picture") << QStringLiteral("html");
    QTest::newRow("huge picture") << QStringLiteral("huge");
    QTest::newRow("silent peer") << QStringLiteral("silent");
}

void TestStaticMapServer::failuresAnswerNullAndLogNoKey()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("500"))
        m_service->injectStatus("GET", mapPath, 500, -1);
    else if (kind == QLatin1String("silent")) {
        m_service->setSilent(true);
        // The 300 ms timeout has to end well within the 5000 ms wait below; the default of 10000
        // ms would not.
        useService(key, 300);
    }
    else
        m_service->route("GET", mapPath, [kind](const FakeHttpRequest &) {
            FakeHttpReply reply;
            // The 9000 by 10 picture is a valid JPEG of 90,000 pixels, fewer than the 120,000 that
            // pictureArrives accepts, so a fixed limit on area that allows that one would not stop
            // this one.
            reply.body = kind == QLatin1String("html") ? QByteArray("<html>quota</html>")
                                                       : jpeg(9000, 10);
            return reply;
        });
    // Must exist before the request is made, or messages logged on the way are missed.
    MessageCapture capture;
    HttpStaticMapServer server(MapquestSchema);
    QSignalSpy spy(&server, &IStaticMapServer::staticMapLoaded);
    server.requestMap(GRealPoint(1, 2), 3, 100, 100);
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 5000);
    QVERIFY(spy.first().at(2).value<QImage>().isNull());
    // Without this check an empty log would pass the next one. The masked form below shows that
    // the key parameter was logged with its value hidden.
    QVERIFY(!capture.all().isEmpty());
    QVERIFY2(!capture.all().contains(key), qPrintable(capture.all()));
    QVERIFY(capture.all().contains(QLatin1String("key=***")));
}

LUMENHALL_TEST_MAIN(TestStaticMapServer)
#include "tst_staticmapserver.moc"
