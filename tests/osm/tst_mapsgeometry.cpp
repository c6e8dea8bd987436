/*
 * Checks the conversion between degrees and world pixels, the small geometry types and the names
 * under which they are registered with Qt. The conversion tests are driven by tables: a _data()
 * function fills the rows and the function of the same name fetches and checks them. A world is
 * 256 pixels wide at zoom 0 and doubles with each zoom step, with pixel (0, 0) in the north-west.
 * The tests need no network and share no state.
 */
#include "httpserver.h"
#include "mapsgeometry.h"
#include "mapsserversettings.h"
#include "testhome.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <limits>

using namespace OSMaps;

class TestMapsGeometry : public QObject
{
    Q_OBJECT
private slots:
    void lonLatToPixel_data();
    void lonLatToPixel();
    void pixelToLonLat_data();
    void pixelToLonLat();
    void roundTripLandsOnOrBeforeThePixel();
    void worldSize_data();
    void worldSize();
    void hostileDegreesGoToTheWorldsEdge_data();
    void hostileDegreesGoToTheWorldsEdge();
    void valueTypes();
    void realRectIsNormalisedAndStrict();
    void serverMathIsTheFreeFunctions();
    void metaTypeNames();
};

void TestMapsGeometry::lonLatToPixel_data()
{
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");
    QTest::newRow("origin zoom 0") << 0.0 << 0.0 << 0 << qint64(128) << qint64(128);
    QTest::newRow("origin zoom 1") << 0.0 << 0.0 << 1 << qint64(256) << qint64(256);
    // At zoom 10 the exact x is about 0.00007 below 131072; the fraction is cut off, not rounded,
    // which gives 131071.
    QTest::newRow("just west of 0 truncates towards zero")
        << -0.0000001 << 0.0 << 10 << qint64(131071) << qint64(131072);
    QTest::newRow("north-west corner") << -180.0 << 85.05112877980659 << 0 << qint64(0)
                                       << qint64(0);
    // (540 + 180) / 360 is 2 worlds, so x is 512: finite longitudes may lie outside the world,
    // here by a whole turn.
    QTest::newRow("beyond 180 is not clamped") << 540.0 << 0.0 << 0 << qint64(512) << qint64(128);
    // 128 shifted by 40 is 2 to the power of 47, far beyond 32 bits, so this row also guards the
    // use of 64-bit pixels.
    QTest::newRow("storage zoom 40") << 0.0 << 0.0 << 40 << (qint64(128) << 40)
                                     << (qint64(128) << 40);
}

void TestMapsGeometry::lonLatToPixel()
{
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(int, zoom);
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    // The namespace is needed: the test function has the same name and would hide the free
    // function.
    const GPixelPoint p = OSMaps::lonLatToPixel(longitude, latitude, zoom);
    QCOMPARE(p.x, x);
    QCOMPARE(p.y, y);
}

void TestMapsGeometry::pixelToLonLat_data()
{
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::newRow("north-west") << qint64(0) << qint64(0) << 0 << -180.0 << 85.05112877980659;
    QTest::newRow("south-east") << qint64(256) << qint64(256) << 0 << 180.0 << -85.05112877980659;
    QTest::newRow("centre zoom 1") << qint64(256) << qint64(256) << 1 << 0.0 << 0.0;
    QTest::newRow("outside the world") << qint64(512) << qint64(128) << 0 << 540.0 << 0.0;
}

void TestMapsGeometry::pixelToLonLat()
{
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    QFETCH(int, zoom);
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    const GRealPoint p = OSMaps::pixelToLonLat(GPixelPoint(x, y), zoom);
    // An absolute tolerance is used because QCOMPARE compares doubles relatively, which does not
    // suit the rows that expect 0.
    QVERIFY(std::abs(p.longitude - longitude) < 1e-9);
    QVERIFY(std::abs(p.latitude - latitude) < 1e-9);
}

void TestMapsGeometry::roundTripLandsOnOrBeforeThePixel()
{
    for (int zoom : {3, 12, 17, 40}) {
        for (qint64 step : {1, 7, 1000}) {
            // At zoom 3 and step 1 this is (682 + 1, 409 + 1) = (683, 410). The way back may give
            // 683 or 682 for x, because lonLatToPixel() cuts off the fraction and a tiny error
            // below a whole number costs one pixel. More than one is a failure.
            const GPixelPoint start(OSMaps::worldSize(zoom) / 3 + step, OSMaps::worldSize(zoom) / 5 + step);
            const GRealPoint geo = OSMaps::pixelToLonLat(start, zoom);
            const GPixelPoint back = OSMaps::lonLatToPixel(geo.longitude, geo.latitude, zoom);
            QVERIFY2(back.x == start.x || back.x == start.x - 1, qPrintable(QString::number(zoom)));
            QVERIFY2(back.y == start.y || back.y == start.y - 1, qPrintable(QString::number(zoom)));
        }
    }
}

void TestMapsGeometry::worldSize_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<qint64>("size");
    QTest::newRow("0") << 0 << qint64(256);
    QTest::newRow("2") << 2 << qint64(1024);
    QTest::newRow("40") << 40 << (qint64(256) << 40);
    // 256 shifted by 54 is 2 to the power of 62. One more step would not fit a signed 64-bit
    // number, so larger zooms count as 54, and negative ones as 0.
    QTest::newRow("54 is the largest") << 54 << (qint64(256) << 54);
    QTest::newRow("63 counts as 54") << 63 << (qint64(256) << 54);
    QTest::newRow("1000 counts as 54") << 1000 << (qint64(256) << 54);
    QTest::newRow("negative counts as 0") << -5 << qint64(256);
}

void TestMapsGeometry::worldSize()
{
    QFETCH(int, zoom);
    QFETCH(qint64, size);
    QCOMPARE(OSMaps::worldSize(zoom), size);
}

void TestMapsGeometry::hostileDegreesGoToTheWorldsEdge_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");   // -1: the south edge, worldSize(zoom)
    // NaN has no place on the map and goes to 0 on both axes, the north-west corner.
    QTest::newRow("NaN both") << nan << nan << 10 << qint64(0) << qint64(0);
    QTest::newRow("+inf longitude") << inf << 0.0 << 10 << OSMaps::worldSize(10)
                                    << OSMaps::worldSize(10) / 2;
    QTest::newRow("-inf longitude") << -inf << 0.0 << 10 << qint64(0) << OSMaps::worldSize(10) / 2;
    // The projection grows without bound towards the poles, so latitudes beyond about 85.05
    // degrees are held at the north edge, 0, or the south edge, worldSize(zoom).
    QTest::newRow("north pole") << 0.0 << 90.0 << 10 << OSMaps::worldSize(10) / 2 << qint64(0);
    QTest::newRow("south pole") << 0.0 << -90.0 << 10 << OSMaps::worldSize(10) / 2 << qint64(-1);
    QTest::newRow("+inf latitude") << 0.0 << inf << 3 << OSMaps::worldSize(3) / 2 << qint64(0);
    QTest::newRow("-inf latitude") << 0.0 << -inf << 3 << OSMaps::worldSize(3) / 2 << qint64(-1);
    QTest::newRow("past the pole") << 0.0 << 120.0 << 3 << OSMaps::worldSize(3) / 2 << qint64(0);
    // Unlike 540 degrees in the table above, a longitude whose pixel would not fit 64 bits ends at
    // the east edge.
    QTest::newRow("huge longitude") << 1e300 << 0.0 << 20 << OSMaps::worldSize(20)
                                    << OSMaps::worldSize(20) / 2;
    QTest::newRow("zoom 63") << 180.0 << -90.0 << 63 << OSMaps::worldSize(63) << qint64(-1);
    QTest::newRow("zoom 200") << -180.0 << 90.0 << 200 << qint64(0) << qint64(0);
}

void TestMapsGeometry::hostileDegreesGoToTheWorldsEdge()
{
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(int, zoom);
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    const GPixelPoint p = OSMaps::lonLatToPixel(longitude, latitude, zoom);
    QCOMPARE(p.x, x);
    // No row expects a negative y, so -1 is free to mean the south edge, which depends on the
    // row's zoom.
    QCOMPARE(p.y, y < 0 ? OSMaps::worldSize(zoom) : y);
    // The way back stays finite at any zoom.
    const GRealPoint back = OSMaps::pixelToLonLat(p, zoom);
    QVERIFY(std::isfinite(back.longitude));
    QVERIFY(std::isfinite(back.latitude));
}

void TestMapsGeometry::valueTypes()
{
    const GPixelRect rect(10, 20, 5, 3);
    // Right and bottom are the last pixels inside: 10 + 5 - 1 = 14 and 20 + 3 - 1 = 22. Width and
    // height add the 1 back.
    QCOMPARE(rect.right, qint64(14));
    QCOMPARE(rect.bottom, qint64(22));
    QCOMPARE(rect.width(), qint64(5));
    QCOMPARE(rect.height(), qint64(3));
    QCOMPARE(rect.topLeft(), GPixelPoint(10, 20));
    QCOMPARE(rect.bottomRight(), GPixelPoint(14, 22));

    // A negative side, as in an invalid QSize, becomes 0.
    QCOMPARE(GPixelSize(QSize(-1, 7)), GPixelSize(0, 7));
    QCOMPARE(GPixelSize(40, 30).toQRect(), QRect(0, 0, 40, 30));
    // The narrowing keeps the low 32 bits and does not stop at the largest int: 2 to the power of
    // 33 plus 5 becomes 5. The point below behaves alike, for negative values too.
    QCOMPARE(GPixelSize(qint64(1) << 33 | 5, 2).toQSize(), QSize(5, 2));

    const GPixelPoint big((qint64(1) << 40) + 3, -((qint64(1) << 40) + 4));
    QCOMPARE(big.toQPoint(), QPoint(3, -4));
    QCOMPARE(GPixelPoint(QPoint(-2, 5)), GPixelPoint(-2, 5));
    QCOMPARE(big + QPoint(-3, 4), GPixelPoint(qint64(1) << 40, -(qint64(1) << 40)));
    QCOMPARE(GPixelPoint(5, 6) - GPixelPoint(7, 1), GPixelPoint(-2, 5));

    const GRealPointZ z(GRealPoint(1.5, -2.5), 12);
    QCOMPARE(z.longitude, 1.5);
    QCOMPARE(z.latitude, -2.5);
    QCOMPARE(z.zoom, 12);
}

void TestMapsGeometry::realRectIsNormalisedAndStrict()
{
    // The corners come in the wrong order, and the rectangle sorts each axis by itself. Points on
    // an edge are outside, and so is a NaN, since comparisons with it are false.
    const GRealRect rect(GRealPoint(10, 50), GRealPoint(5, 40));
    QCOMPARE(rect.minLongitude, 5.0);
    QCOMPARE(rect.minLatitude, 40.0);
    QCOMPARE(rect.maxLongitude, 10.0);
    QCOMPARE(rect.maxLatitude, 50.0);
    QVERIFY(rect.contains(7, 45));
    QVERIFY(!rect.contains(5, 45));
    QVERIFY(!rect.contains(7, 50));
    QVERIFY(!rect.contains(std::nan(""), 45));
}

void TestMapsGeometry::serverMathIsTheFreeFunctions()
{
    HttpServer server(WikimediaSchema);
    // Calling through the interface shows that a server agrees with the free functions, so pixels
    // from either can be mixed.
    ITileMath &math = server;
    const GPixelPoint p = math.lonLatToPixel(GRealPoint(37.6173, 55.7558), 12);
    QCOMPARE(p, OSMaps::lonLatToPixel(37.6173, 55.7558, 12));
    // This overload takes the zoom from the point itself.
    QCOMPARE(math.lonLatToPixel(GRealPointZ(37.6173, 55.7558, 12)), p);
    const GRealPoint back = math.pixelToLonLat(p, 12);
    QCOMPARE(back.longitude, OSMaps::pixelToLonLat(p, 12).longitude);
    QCOMPARE(server.worldWidth(5), OSMaps::worldSize(5));
    QCOMPARE(server.worldHeight(5), OSMaps::worldSize(5));
    QCOMPARE(server.maxZoom(), 17);
    QCOMPARE(server.tileFormat(), QStringLiteral("png"));
    QVERIFY(server.usesCache());
}

void TestMapsGeometry::metaTypeNames()
{
    // The names carry the namespace because string-based signal signatures are matched by text,
    // such as OSMaps::GPixelPoint in a SIGNAL() argument.
    QCOMPARE(QMetaType::typeName(qMetaTypeId<GPixelPoint>()), "OSMaps::GPixelPoint");
    QCOMPARE(QMetaType::typeName(qMetaTypeId<GPixelSize>()), "OSMaps::GPixelSize");
    QCOMPARE(QMetaType::typeName(qMetaTypeId<GRealPoint>()), "OSMaps::GRealPoint");
    QCOMPARE(QMetaType::typeName(qMetaTypeId<GRealPointZ>()), "OSMaps::GRealPointZ");
    QCOMPARE(QMetaType::typeName(qMetaTypeId<MapsServer>()), "OSMaps::MapsServer");
    // TilePtr is an alias, so the name is that of the shared pointer type behind it.
    QCOMPARE(QMetaType::typeName(qMetaTypeId<TilePtr>()), "QSharedPointer<OSMaps::Tile>");
}

LUMENHALL_TEST_MAIN(TestMapsGeometry)
#include "tst_mapsgeometry.moc"
