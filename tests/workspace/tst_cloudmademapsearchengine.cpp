/*
 * Exercises the map search engine against a fake HTTP service on the loopback address, so no
 * request leaves the machine. The route set up before a test answers with whatever m_body holds
 * when the request arrives; a test fills it from the property-list helpers and then starts a
 * search, which blocks until a reply, the time-out or breakSearch ends it. Host, key and time-out
 * live in singletons that outlast a test, so init writes them again before each one, after the
 * service has begun listening and its port is known.
 */
#include "cloudmademapsearchengine.h"
#include "dialoganswerer.h"
#include "fakehttpservice.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(QList<OSMaps::GeoObject>)

namespace {

// findPath repeats this text as its first segment, so the two have to change together.
const char key[] = "0123456789abcdef0123456789abcdef";
const QString findPath = QStringLiteral("/0123456789abcdef0123456789abcdef/geocoding/v2/find.plist");

// Mirrors the reply's shape, where the centroid's one entry "lat" is itself a dict holding both
// lat and lon: four children, two keys and two strings.
QByteArray centroid(const QByteArray &lat, const QByteArray &lon)
{
    return "<key>centroid</key><dict><key>lat</key><dict><key>lat</key><string>" + lat
           + "</string><key>lon</key><string>" + lon + "</string></dict></dict>";
}

QByteArray properties(const QByteArray &pairs)
{
    return "<key>properties</key><dict>" + pairs + "</dict>";
}

// A null id leaves the key out, while an empty but non-null one would write an empty string. With
// a null id, a row can supply an id element of its own through rest.
QByteArray place(const QByteArray &id, const QByteArray &rest)
{
    return "<dict>" + (id.isNull() ? QByteArray() : "<key>id</key><string>" + id + "</string>")
           + rest + "</dict>";
}

QByteArray plist(const QByteArray &places)
{
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><array><array>" + places
           + "</array></array></plist>";
}

} // namespace

// The place search: the query dialog, the request (scheme, host and key from the settings),
// the reading of the property-list reply, and the ways a wait ends.
class TestCloudmadeMapSearchEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void getQuery_data();
    void getQuery();
    void requestCarriesQueryAndKey();
    void replies_data();
    void replies();
    void otherKindGivesFalse();
    void httpErrorGivesFalse();
    void breakSearchEndsTheWait();
    void silentPeerEndsByTimeOut();
    void missingHostGivesFalse();
    void keyIsNeverLogged();

private:
    bool searchFor(const QString &text, QList<OSMaps::GeoObject> &places);

    std::unique_ptr<FakeHttpService> m_http;
    QByteArray m_body;
    int m_route = 0;
};

void TestCloudmadeMapSearchEngine::init()
{
    m_http.reset(new FakeHttpService);
    QVERIFY(m_http->listen());
    m_body = plist(QByteArray());
    m_route = m_http->route("GET", findPath,
                            [this](const FakeHttpRequest &) { return FakeHttpReply::xml(m_body); });
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    settings->setValue(QStringLiteral("geocodingScheme"), QStringLiteral("http"));
    settings->setValue(QStringLiteral("geocodingHost"),
                       QStringLiteral("127.0.0.1:%1").arg(m_http->port()));
    settings->setValue(QStringLiteral("geocodingKey"), QString::fromLatin1(key));
    ZADEAuth::instance().setTransferTimeout(1000);
}

void TestCloudmadeMapSearchEngine::cleanup()
{
    m_http.reset();
}

bool TestCloudmadeMapSearchEngine::searchFor(const QString &text, QList<OSMaps::GeoObject> &places)
{
    CloudmadeMapSearchEngine engine;
    OSMaps::SearchQuery query;
    query.text = text;
    return engine.search(query, places);
}

void TestCloudmadeMapSearchEngine::getQuery_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("expected");
    QTest::newRow("confirmed, kept untrimmed") << " Baker Street " << true << true;
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow("cancelled") << "Paris" << false << false;
}

void TestCloudmadeMapSearchEngine::getQuery()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(bool, expected);

    QWidget parent;
    DialogAnswerer answerer;
    // The answer is arranged first because getQuery blocks in its dialog until something answers
    // it.
    answerer.enterText(typed, accept);
    CloudmadeMapSearchEngine engine;
    OSMaps::SearchQuery query;
    // Preset to 7 so that the later comparison with TextQuery shows getQuery writing the kind
    // itself.
    query.kind = 7;
    QCOMPARE(engine.getQuery(&parent, query), expected);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Enter search query"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("query"));
    QCOMPARE(answerer.lastSeen().parent.data(), &parent);
    if (expected) {
        QCOMPARE(query.kind, int(OSMaps::SearchQuery::TextQuery));
        QCOMPARE(query.text, typed);
    }
    QCOMPARE(m_http->requests().size(), 0);
}

void TestCloudmadeMapSearchEngine::requestCarriesQueryAndKey()
{
    QList<OSMaps::GeoObject> places;
    // Spaces, &, + and # all have a meaning in URLs: left unescaped, & would end the value after
    // "Rue de Rivoli " and # would start the fragment.
    QVERIFY(searchFor(QStringLiteral("Rue de Rivoli & 5+6 #1"), places));
    QCOMPARE(m_http->requests().size(), 1);
    const FakeHttpRequest request = m_http->lastRequest();
    QCOMPARE(request.path, findPath);
    QCOMPARE(request.query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded),
             QStringLiteral("Rue de Rivoli & 5+6 #1"));
    QVERIFY(!request.hasHeader("Authorization"));
}

void TestCloudmadeMapSearchEngine::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("titles");   // "id|title|lon|lat"

    // The title is the name, then a colon, then is_in, street and house number joined by commas,
    // whatever their order in the reply: N, S, 5, T become "N: T, S, 5".
    const QByteArray full = properties(
        "<key>name</key><string>N</string><key>addr:street</key><string>S</string>"
        "<key>addr:housenumber</key><string>5</string><key>is_in</key><string>T</string>");
    QTest::newRow("full address")
        << plist(place("7", centroid("51.5", "-0.12") + full)) << true
        << QStringList{"7|N: T, S, 5|-0.12|51.5"};
    // A house number is used just together with a street, so 5 is left out and the title ends at
    // T. A missing centroid leaves both coordinates at 0.
    QTest::newRow("house number without street")
        << plist(place("1", properties("<key>name</key><string>N</string>"
                                       "<key>addr:housenumber</key><string>5</string>"
                                       "<key>is_in</key><string>T</string>")))
        << true << QStringList{"1|N: T|0|0"};
    QTest::newRow("bare name")
        << plist(place("1", properties("<key>name</key><string>N</string>"))) << true
        << QStringList{"1|N|0|0"};
    QTest::newRow("street without is_in")
        << plist(place("1", properties("<key>name</key><string>N</string>"
                                       "<key>addr:street</key><string>S</string>")))
        << true << QStringList{"1|N: S|0|0"};
    QTest::newRow("no id dropped, order kept")
        << plist(place("2", properties("<key>name</key><string>A</string>"))
                 + place(QByteArray(), properties("<key>name</key><string>B</string>"))
                 + place("3", properties("<key>name</key><string>C</string>")))
        << true << QStringList{"2|A|0|0", "3|C|0|0"};
    QTest::newRow("no name dropped")
        << plist(place("2", properties("<key>is_in</key><string>T</string>"))) << true
        << QStringList{};
    QTest::newRow("name not a string ignored")
        << plist(place("2", properties("<key>name</key><integer>4</integer>"))) << true
        << QStringList{};
    // The inner dict has a key, a string and a key with no value. Reading of the place stops
    // there, before properties, so it never gets a name and is dropped while the search still
    // succeeds.
    QTest::newRow("three-child centroid stops the place")
        << plist(place("2", "<key>centroid</key><dict><key>lat</key><dict><key>lat</key>"
                            "<string>1</string><key>lon</key></dict></dict>"
                            + properties("<key>name</key><string>A</string>")))
        << true << QStringList{};
    QTest::newRow("centroid without lat key")
        << plist(place("2", "<key>centroid</key><dict><key>x</key><dict/></dict>"
                            + properties("<key>name</key><string>A</string>")))
        << true << QStringList{};
    // Qt's text conversion accepts "nan" as a double, so a check for failed conversion alone would
    // let NaN into the position.
    QTest::newRow("coordinates no numbers give 0")
        << plist(place("2", centroid("north", "nan") + properties("<key>name</key><string>A</string>")))
        << true << QStringList{"2|A|0|0"};
    QTest::newRow("id not a string stops the place")
        << plist(place(QByteArray(), "<key>id</key><integer>2</integer>"
                                     + properties("<key>name</key><string>A</string>")))
        << true << QStringList{};
    QTest::newRow("properties not a dict")
        << plist(place("2", "<key>properties</key><string>A</string>")) << true << QStringList{};
    QTest::newRow("non-dict children skipped")
        << plist("<string>x</string>" + place("2", properties("<key>name</key><string>A</string>")))
        << true << QStringList{"2|A|0|0"};
    // An empty list is a success with no places; from the next row on the document itself is
    // malformed, and search must return false.
    QTest::newRow("empty list") << plist(QByteArray()) << true << QStringList{};
    QTest::newRow("not a plist root")
        << QByteArray("<dict><array><array/></array></dict>") << false << QStringList{};
    QTest::newRow("one array only")
        << QByteArray("<plist><array><dict/></array></plist>") << false << QStringList{};
    QTest::newRow("no arrays") << QByteArray("<plist/>") << false << QStringList{};
    QTest::newRow("not xml") << QByteArray("{\"places\": []}") << false << QStringList{};
    // The XML header line, the plist tag and the two array tags take 22 + 21 + 14 = 57 bytes, so
    // 60 ends the text three bytes into the place's dict tag.
    QTest::newRow("cut short") << plist(place("2", "<key>properties")).left(60) << false
                               << QStringList{};
    QTest::newRow("empty body") << QByteArray() << false << QStringList{};
}

void TestCloudmadeMapSearchEngine::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QStringList, titles);

    m_body = body;
    QList<OSMaps::GeoObject> places;
    // An entry from before the search sits at index 0; the loop below therefore starts at 1, and a
    // failed search must leave the entry alone as well.
    places.append(OSMaps::GeoObject{QStringLiteral("old"), QStringLiteral("kept"), {}});
    QCOMPARE(searchFor(QStringLiteral("x"), places), ok);
    QCOMPARE(places.first().id, QStringLiteral("old"));   // never cleared first
    QStringList got;
    for (int i = 1; i < places.size(); ++i) {
        const OSMaps::GeoObject &p = places.at(i);
        got.append(QStringLiteral("%1|%2|%3|%4")
                       .arg(p.id, p.title)
                       .arg(p.position.longitude)
                       .arg(p.position.latitude));
    }
    QCOMPARE(got, titles);
}

void TestCloudmadeMapSearchEngine::otherKindGivesFalse()
{
    CloudmadeMapSearchEngine engine;
    OSMaps::SearchQuery query;
    // The text is filled in, so the kind is what makes search refuse, and it must do so before
    // sending anything.
    query.kind = 2;
    query.text = QStringLiteral("Paris");
    QList<OSMaps::GeoObject> places;
    QVERIFY(!engine.search(query, places));
    QCOMPARE(m_http->requests().size(), 0);
}

void TestCloudmadeMapSearchEngine::httpErrorGivesFalse()
{
    m_http->injectStatus("GET", findPath, 403);
    m_body = plist(place("2", properties("<key>name</key><string>A</string>")));
    QList<OSMaps::GeoObject> places;
    QVERIFY(!searchFor(QStringLiteral("x"), places));
    QVERIFY(places.isEmpty());
}

void TestCloudmadeMapSearchEngine::breakSearchEndsTheWait()
{
    // The times are spread apart: the break comes at 150 ms, the reply at 3000 and the time-out at
    // 20000, so a return within 2500 ms is owed to the break.
    m_http->setRouteLatency(m_route, 3000);
    ZADEAuth::instance().setTransferTimeout(20000);
    m_body = plist(place("2", properties("<key>name</key><string>A</string>")));
    CloudmadeMapSearchEngine engine;
    // The call fires inside search, which has to keep events running while it waits; with the
    // engine as context, the shot is dropped if the engine is destroyed first.
    QTimer::singleShot(150, &engine, &CloudmadeMapSearchEngine::breakSearch);
    OSMaps::SearchQuery query;
    query.text = QStringLiteral("x");
    QList<OSMaps::GeoObject> places;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!engine.search(query, places));
    QVERIFY(clock.elapsed() < 2500);
    QVERIFY(places.isEmpty());
    // The late answer finds nobody waiting for it.
    QTest::qWait(100);
}

void TestCloudmadeMapSearchEngine::silentPeerEndsByTimeOut()
{
    m_http->setSilent(true);
    ZADEAuth::instance().setTransferTimeout(300);
    QList<OSMaps::GeoObject> places;
    QVERIFY(!searchFor(QStringLiteral("x"), places));
    QVERIFY(places.isEmpty());
}

void TestCloudmadeMapSearchEngine::missingHostGivesFalse()
{
    ZADEEditorSettings::instance()->setValue(QStringLiteral("geocodingHost"), QString());
    QList<OSMaps::GeoObject> places;
    QVERIFY(!searchFor(QStringLiteral("x"), places));
    QCOMPARE(m_http->requests().size(), 0);
}

namespace {
// A message handler is a plain function pointer and can't carry state, so the lines are collected
// in a file-level list.
QStringList capturedLog;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog.append(message);
}
} // namespace

// Three searches take three paths that may log: a normal reply, an HTTP 500 and a time-out. Their
// results are ignored, since the log is what counts.
void TestCloudmadeMapSearchEngine::keyIsNeverLogged()
{
    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    QList<OSMaps::GeoObject> places;
    searchFor(QStringLiteral("x"), places);
    m_http->injectStatus("GET", findPath, 500);
    searchFor(QStringLiteral("x"), places);
    m_http->setSilent(true);
    ZADEAuth::instance().setTransferTimeout(200);
    searchFor(QStringLiteral("x"), places);
    // Restored before the checks, because a failing QVERIFY returns at once and would leave the
    // capturing handler installed for the rest of the run.
    qInstallMessageHandler(previous);
    // Without a captured line the loop below would pass having checked nothing.
    QVERIFY(!capturedLog.isEmpty());
    for (const QString &line : qAsConst(capturedLog))
        QVERIFY2(!line.contains(QLatin1String(key)), qPrintable(line));
}

LUMENHALL_TEST_MAIN(TestCloudmadeMapSearchEngine)
#include "tst_cloudmademapsearchengine.moc"
