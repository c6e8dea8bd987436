/*
 * Checks the mark and track stores, their hit tests and their drawing by comparing exact values
 * and single pixels. Most tests build their objects as locals: an icon cache under a mark store,
 * or a track database and a tile math object under a pixel cache. Objects handed over by address
 * are declared first, so they outlive their user. Test tracks start as world pixels, become
 * geographic positions, and return to pixels through the cache before they are hit-tested or
 * drawn. Drawing goes to a small white image, where pure red stands for the track and dark non-red
 * pixels for text.
 */
#include "markiconscache.h"
#include "marksmemorystorage.h"
#include "testhome.h"
#include "trackscachedatabase.h"
#include "tracksdatabase.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

using namespace OSMaps;

namespace {

// Opaque white. Tests compare pixels with it for exact equality, alpha included, so even a faintly
// blended pixel counts as painted.
constexpr QRgb background = 0xFFFFFFFF;

// Lets the pixel cache use the free conversion functions through the ITileMath interface. It holds
// no state, but the caches receive its address, so each test declares it before the cache.
class FreeMath : public ITileMath
{
public:
    GRealPoint pixelToLonLat(GPixelPoint p, int zoom) override
    {
        // The OSMaps:: qualifier is essential: an unqualified call would find this member first
        // and recurse without end.
        return OSMaps::pixelToLonLat(p, zoom);
    }
    GPixelPoint lonLatToPixel(GRealPointZ p) override
    {
        // The qualifier is needed here too, because the class's own two overloads hide the free
        // function that takes three arguments.
        return OSMaps::lonLatToPixel(p.longitude, p.latitude, p.zoom);
    }
    GPixelPoint lonLatToPixel(GRealPoint p, int zoom) override
    {
        return OSMaps::lonLatToPixel(p.longitude, p.latitude, zoom);
    }
};

// The geographic position in the middle of a world pixel at zoom, so that its zoom-40 pixel
// shifts back to exactly that pixel.
GRealPoint place(qint64 x, qint64 y, int zoom)
{
    // The number of zoom levels up to 40, each of which doubles the coordinates. For x = 1000 at
    // zoom 15 the shift is 25, so the pixel covers 2^25 zoom-40 pixels starting at 1000 * 2^25.
    const int shift = 40 - zoom;
    // Half a pixel's width in zoom-40 units, 2^24 at zoom 15. It leaves room for rounding on the
    // way through floating-point degrees; a position on the pixel's edge could come back as its
    // neighbour. At zoom 40 there is nothing to halve, and a shift by -1 would be undefined.
    const qint64 half = shift > 0 ? (qint64(1) << (shift - 1)) : 0;
    return pixelToLonLat(GPixelPoint((x << shift) + half, (y << shift) + half), 40);
}

// Builds a point whose label is switched on exactly when it has text, so points made without a
// label draw none.
TrackPoint point(int id, const GRealPoint &position, const QString &label = QString())
{
    TrackPoint p;
    p.id = id;
    p.position = position;
    p.label = label;
    p.showLabel = !label.isEmpty();
    return p;
}

// A track through world pixels at zoom, one tag per point.
Track trackThrough(const QList<QPoint> &pixels, int zoom)
{
    Track t;
    // Ids start at 100 so that they cannot be mistaken for list indexes. Tests rely on this: the
    // first point is 100, the second 101.
    int id = 100;
    for (const QPoint &p : pixels) {
        t.points.append(point(id++, place(p.x(), p.y(), zoom)));
        // Drawing stops at the end of the shortest of the points, tags and cached pixels, so a
        // track without tags would not show its line.
        t.pointTags.append(0);
    }
    return t;
}

QImage canvas(int w = 120, int h = 80)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

// Accepts pure red only; a line pixel blended with the background does not count. Alpha is not
// looked at.
bool isTrackRed(QRgb c)
{
    return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0;
}

// Counts text-like pixels in an area. Pure red has a qGray of 255 * 11 / 32 = 87, below the limit
// of 128, so without the exclusion the track line itself would pass for label text.
int darkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    // Keeps the loops within the image. If the area misses it altogether, the intersection is
    // empty, the loops do not run and the count is 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128 && !isTrackRed(image.pixel(x, y)))
                ++n;
    return n;
}

int changedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                ++n;
    return n;
}

// An 8 x 8 icon whose left half is transparent and right half opaque blue.
QImage halfIcon()
{
    QImage icon(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so the transparent half has to be filled explicitly.
    // Columns 0 to 3 stay transparent and 4 to 7 turn blue.
    icon.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            icon.setPixel(x, y, 0xFF0000FF);
    return icon;
}

} // namespace

// Qt Test calls the private slots in declaration order. A slot ending in _data is not a test
// itself; it supplies the rows for the slot of the same name, which then runs once per row.
class TestMarksAndTracks : public QObject
{
    Q_OBJECT
private slots:
    void builtInIconsHaveTransparentSurroundings_data();
    void builtInIconsHaveTransparentSurroundings();
    void iconCacheByName();
    void markIdsRestartOnlyAfterRemovingAll();
    void storeActsOnTheMarkOfTheIdAfterRemovals();
    void marksStrictlyInsideTheRect_data();
    void marksStrictlyInsideTheRect();
    void storeResolvesIcons();
    void positionsBeyondTheWorldSaturate_data();
    void positionsBeyondTheWorldSaturate();
    void markHitTestReadsAlpha_data();
    void markHitTestReadsAlpha();
    void markDrawsIconAndTitle_data();
    void markDrawsIconAndTitle();
    void trackDatabaseIdsAndArea();
    void trackDatabaseIgnoresUnknownIds();
    void databasesAreSharedByName();
    void cacheKeepsZoom40PixelsAndTagsTracks();
    void trackHitTest_data();
    void trackHitTest();
    void trackLineWidthFollowsZoom_data();
    void trackLineWidthFollowsZoom();
    void trackColourAlphaAndVisibility();
    void selectedPointHasARing();
    void drawingIsBoundedByTheShortestList_data();
    void drawingIsBoundedByTheShortestList();
    void oddTracksAreDrawnOrSkipped_data();
    void oddTracksAreDrawnOrSkipped();
    void labelWithoutDirectionGoesBelowThePoint_data();
    void labelWithoutDirectionGoesBelowThePoint();
    void labelLeansAwayAlongTheTrack();
    void redrawAfterClearFollowsNewPoints();
};

void TestMarksAndTracks::builtInIconsHaveTransparentSurroundings_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"add", "flag", "info", "calendar", "chat", "tag", "clock", "hazard",
                             "heart", "home", "lamp", "phone", "picture", "stop", "warning",
                             "zoom"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMarksAndTracks::builtInIconsHaveTransparentSurroundings()
{
    QFETCH(QString, name);
    MarkIconsCache cache;
    const QImage *icon = cache.icon(name);
    QVERIFY(icon);
    QVERIFY(!icon->isNull());
    QCOMPARE(icon->size(), QSize(32, 32));
    for (const QPoint &corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(qAlpha(icon->pixel(corner)), 0);
    // Pixel (16, 18), near the middle, is opaque in each built-in icon. The drawing test relies on
    // this when it looks for the icon's colour.
    QCOMPARE(qAlpha(icon->pixel(16, 18)), 255);
}

void TestMarksAndTracks::iconCacheByName()
{
    MarkIconsCache cache;
    // This count holds only before setIcon adds a name, so it comes first.
    QCOMPARE(cache.names().size(), 16);
    QVERIFY(!cache.icon(QStringLiteral("no such icon")));
    QVERIFY(!cache.icon(QString()));
    // The 8 x 8 size tells this picture from the 32 x 32 built-in ones, which makes the
    // replacement of "flag" below visible.
    cache.setIcon(QStringLiteral("half"), halfIcon());
    QVERIFY(cache.icon(QStringLiteral("half")));
    QCOMPARE(cache.icon(QStringLiteral("half"))->size(), QSize(8, 8));
    // A host's picture replaces a built-in one under its name.
    cache.setIcon(QStringLiteral("flag"), halfIcon());
    QCOMPARE(cache.icon(QStringLiteral("flag"))->size(), QSize(8, 8));
}

// Ids count upwards and are not reused while marks remain; removing everything starts them at 0
// again.
void TestMarksAndTracks::markIdsRestartOnlyAfterRemovingAll()
{
    MarkIconsCache icons;
    MarksMemoryStorage store(&icons);
    QCOMPARE(store.addMark(GPixelPoint(1, 1), 10, "flag", "a", 1), qint64(0));
    QCOMPARE(store.addMark(GPixelPoint(2, 2), 10, "flag", "b", 2), qint64(1));
    // The argument is a mark type, not an id. It removes "a" and leaves "b", so the next id is 2
    // and not the freed 0.
    store.removeMarks(1);
    QCOMPARE(store.addMark(GPixelPoint(3, 3), 10, "flag", "c", 1), qint64(2));
    // Type -1 stands for all types. After this a lookup returns a mark with id -1, the sign for
    // "not found".
    store.removeMarks(-1);
    QCOMPARE(store.mark(1).id, qint64(-1));
    QCOMPARE(store.addMark(GPixelPoint(4, 4), 10, "flag", "d", 1), qint64(0));
    QList<Mark> list{Mark(GPixelPoint(5, 5), 10, "info", "e"),
                     Mark(GPixelPoint(6, 6), 10, "x", "f")};
    // The ids are written back into the caller's list, in list order. The second mark gets one as
    // well, although "x" is not an icon name.
    QCOMPARE(store.addMarks(list), 2);
    QCOMPARE(list.at(0).id, qint64(1));
    QCOMPARE(list.at(1).id, qint64(2));
}

// Ids and list positions drift apart after a removal. With ids 0 and 2 gone, id 1 sits at position
// 0, so code that used an id as an index would reach the wrong mark or run past the end.
void TestMarksAndTracks::storeActsOnTheMarkOfTheIdAfterRemovals()
{
    MarkIconsCache icons;
    MarksMemoryStorage store(&icons);
    store.addMark(GPixelPoint(10, 10), 12, "flag", "zero", 1);
    store.addMark(GPixelPoint(20, 20), 12, "flag", "one", 2);
    store.addMark(GPixelPoint(30, 30), 12, "flag", "two", 1);
    store.removeMarks(1);
    // Only id 1 survives, now first in the store.
    QCOMPARE(store.mark(0).id, qint64(-1));
    QCOMPARE(store.mark(1).title, QStringLiteral("one"));
    QCOMPARE(store.mark(1).pos(12), GPixelPoint(20, 20));
    store.setMarkType(1, 7);
    QCOMPARE(store.mark(1).type, 7);
    store.setMarkType(2, 9);   // gone: nothing changes
    QCOMPARE(store.mark(1).type, 7);
    // Id 0 no longer exists, so nothing may happen. Taken as a position, 0 would delete the mark
    // with id 1.
    store.removeMark(0);
    QCOMPARE(store.mark(1).title, QStringLiteral("one"));
    store.removeMark(1);
    QCOMPARE(store.mark(1).id, qint64(-1));
}

void TestMarksAndTracks::marksStrictlyInsideTheRect_data()
{
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");
    QTest::addColumn<int>("markZoom");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("inside");
    // The rect is (100, 100) .. (199, 199) at the asked zoom.
    QTest::newRow("inside") << qint64(150) << qint64(150) << 10 << 10 << true;
    QTest::newRow("left edge") << qint64(100) << qint64(150) << 10 << 10 << false;
    QTest::newRow("top edge") << qint64(150) << qint64(100) << 10 << 10 << false;
    QTest::newRow("right edge") << qint64(199) << qint64(150) << 10 << 10 << false;
    QTest::newRow("bottom edge") << qint64(150) << qint64(199) << 10 << 10 << false;
    QTest::newRow("just inside corner") << qint64(101) << qint64(198) << 10 << 10 << true;
    // 300 at zoom 11 is 300 / 2 = 150 at zoom 10, inside the rect.
    QTest::newRow("finer zoom halves") << qint64(300) << qint64(300) << 11 << 10 << true;
    // 150 at zoom 9 is 300 at zoom 10, past the right edge at 199.
    QTest::newRow("coarser zoom doubles") << qint64(150) << qint64(150) << 9 << 10 << false;
    QTest::newRow("zoom 40 mark") << (qint64(150) << 30) << (qint64(150) << 30) << 40 << 10
                                  << true;
    QTest::newRow("zoom 0 mark beyond the world")
        << qint64(1) << qint64(1) << 0 << 7 << true;   // (1,1) at zoom 0 is (128,128) at 7
    // Bringing 2^50 from zoom 10 to zoom 40 would need 2^80, more than 64 bits hold. The position
    // must not wrap around into the rect.
    QTest::newRow("far beyond the world")
        << (qint64(1) << 50) << qint64(150) << 10 << 10 << false;
    QTest::newRow("negative") << qint64(-150) << qint64(150) << 10 << 10 << false;
}

void TestMarksAndTracks::marksStrictlyInsideTheRect()
{
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    QFETCH(int, markZoom);
    QFETCH(int, zoom);
    QFETCH(bool, inside);
    MarkIconsCache icons;
    MarksMemoryStorage store(&icons);
    store.addMark(GPixelPoint(x, y), markZoom, "flag", QString(), 0);
    // Position 100 and size 100 end at 199. Both borders are excluded, so 101 and 198 are the
    // outermost coordinates that count as inside.
    const GPixelRect rect(100, 100, 100, 100);
    // The store's search and the mark's own test must agree, since both answer the same question.
    QCOMPARE(store.marks(rect, zoom).size(), inside ? 1 : 0);
    QCOMPARE(store.mark(0).isInRect(rect, zoom), inside);
}

void TestMarksAndTracks::storeResolvesIcons()
{
    MarkIconsCache icons;
    MarksMemoryStorage store(&icons);
    QList<Mark> list{Mark(GPixelPoint(5, 5), 10, "info", "known"),
                     Mark(GPixelPoint(6, 6), 10, "nonsense", "unknown")};
    store.addMarks(list);
    // The pointers are compared, not the pictures: the mark refers to the cache's own image, so
    // the cache must outlive it. An unknown name leaves the pointer null.
    QCOMPARE(list.at(0).icon, icons.icon("info"));
    QVERIFY(!list.at(1).icon);

    // This is a copy, so the edits reach the store only through updateMark. That call looks the
    // icon up again by the new name, which is why the null pointer set below does no harm.
    Mark changed = store.mark(list.at(1).id);
    changed.iconName = QStringLiteral("home");
    changed.title = QStringLiteral("now home");
    changed.icon = nullptr;
    store.updateMark(changed);
    QCOMPARE(store.mark(list.at(1).id).icon, icons.icon("home"));
    QCOMPARE(store.mark(list.at(1).id).title, QStringLiteral("now home"));

    Mark stranger(GPixelPoint(1, 1), 10, 99, "home", "stranger");
    // Updating an id the store does not hold must not insert it. The count below confirms that
    // just the two original marks remain.
    store.updateMark(stranger);
    QCOMPARE(store.mark(99).id, qint64(-1));
    QCOMPARE(store.marks(GPixelRect(0, 0, 100, 100), 10).size(), 2);
}

void TestMarksAndTracks::positionsBeyondTheWorldSaturate_data()
{
    QTest::addColumn<qint64>("x");
    QTest::addColumn<int>("zoom");
    // Going from zoom 0 to zoom 40 multiplies by 2^40, which would overflow at either limit of
    // qint64.
    QTest::newRow("zoom 0 far east") << std::numeric_limits<qint64>::max() << 0;
    QTest::newRow("zoom 0 far west") << std::numeric_limits<qint64>::min() << 0;
    QTest::newRow("zoom 10 beyond") << (qint64(1) << 40) << 10;
    QTest::newRow("zoom 40 max") << std::numeric_limits<qint64>::max() << 40;
    // Zooms above 40 and below 0 turn the usual shift of 40 - zoom into -5 and 42 here, neither of
    // which plain shifting within 0 to 40 covers.
    QTest::newRow("zoom beyond 40") << qint64(12345) << 45;
    QTest::newRow("negative zoom") << qint64(3) << -2;
}

void TestMarksAndTracks::positionsBeyondTheWorldSaturate()
{
    QFETCH(qint64, x);
    QFETCH(int, zoom);
    Mark m(GPixelPoint(x, 7), zoom, "flag", "far");
    // The sign survives and the position reads back at every zoom without wrapping.
    QCOMPARE(m.pos40().x < 0, x < 0);
    for (int z = 0; z <= 40; ++z)
        QCOMPARE(m.pos(z).x < 0, x < 0);
    // Among the rows only x = 3 meets the second condition, so it alone may land inside. The
    // others must be outside at zoom 0: 12345 at zoom 45, for instance, shrinks to 0, which is on
    // the excluded edge.
    QVERIFY(!m.isInRect(GPixelRect(0, 0, 256, 256), 0) || (x > 0 && x < 256));
}

void TestMarksAndTracks::markHitTestReadsAlpha_data()
{
    QTest::addColumn<qint64>("dx");
    QTest::addColumn<qint64>("dy");
    QTest::addColumn<bool>("hit");
    // The 8 x 8 icon is centred on the mark: icon pixel (u, v) is at mark + (u - 4, v - 4).
    QTest::newRow("centre, opaque") << qint64(0) << qint64(0) << true;
    // Offset (3, 3) is icon pixel (7, 7), the last one. An offset of 4 gives column 8, already
    // outside.
    QTest::newRow("right edge, opaque") << qint64(3) << qint64(3) << true;
    // Offset -1 is column 3, the last transparent one, so the click falls through although it is
    // inside the icon's square.
    QTest::newRow("left half, transparent") << qint64(-1) << qint64(0) << false;
    QTest::newRow("top-left corner, transparent") << qint64(-4) << qint64(-4) << false;
    QTest::newRow("just right of the icon") << qint64(4) << qint64(0) << false;
    QTest::newRow("just below the icon") << qint64(2) << qint64(4) << false;
    QTest::newRow("just above the icon") << qint64(2) << qint64(-5) << false;
    QTest::newRow("top row, opaque") << qint64(2) << qint64(-4) << true;
}

void TestMarksAndTracks::markHitTestReadsAlpha()
{
    QFETCH(qint64, dx);
    QFETCH(qint64, dy);
    QFETCH(bool, hit);
    MarkIconsCache icons;
    // The icon is registered before the mark is added, so its name can be resolved to a picture.
    icons.setIcon("half", halfIcon());
    MarksMemoryStorage store(&icons);
    const qint64 id = store.addMark(GPixelPoint(5000, 7000), 14, "half", "t", 0);
    const Mark m = store.mark(id);
    QCOMPARE(m.hitTest(5000 + dx, 7000 + dy, 14), hit);
    // The same place one zoom finer is twice as far from the world's corner.
    QCOMPARE(m.hitTest(10000 + dx, 14000 + dy, 15), hit);

    // A missing icon and an icon without pixels must both give no hit, as there is no alpha to
    // read in either case.
    Mark iconless = m;
    iconless.icon = nullptr;
    QVERIFY(!iconless.hitTest(5000, 7000, 14));
    const QImage null;
    iconless.icon = &null;
    QVERIFY(!iconless.hitTest(5000, 7000, 14));
}

void TestMarksAndTracks::markDrawsIconAndTitle_data()
{
    QTest::addColumn<QString>("iconName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("iconDrawn");
    QTest::newRow("icon and title") << "flag" << "Home" << true;
    QTest::newRow("icon, empty title") << "flag" << QString() << true;
    QTest::newRow("unknown icon") << "nonsense" << "Lost" << false;
    // The title is far wider than the 120-pixel image; some of it must still show below the icon.
    QTest::newRow("very long title") << "info" << QString(5000, QLatin1Char('W')) << true;
}

void TestMarksAndTracks::markDrawsIconAndTitle()
{
    QFETCH(QString, iconName);
    QFETCH(QString, title);
    QFETCH(bool, iconDrawn);
    MarkIconsCache icons;
    MarksMemoryStorage store(&icons);
    const Mark m = store.mark(store.addMark(GPixelPoint(1, 1), 5, iconName, title, 0));
    QImage image = canvas(120, 90);
    {
        QPainter painter(&image);
        // The point to draw at is given in image coordinates. The mark's own world position, (1,
        // 1), plays no part here.
        m.draw(&painter, 60, 30);
    }
    if (!iconDrawn) {
        QCOMPARE(changedPixels(image), 0);   // no picture, no title either
        return;
    }
    const QImage *icon = icons.icon(iconName);
    // The icon's opaque centre lies on the mark's point; its transparent corner leaves the
    // background as it was.
    QCOMPARE(image.pixel(60, 32), icon->pixel(16, 18));
    // The 32 x 32 icon starts 16 pixels left of and above (60, 30), so its corner is at (44, 14),
    // and icon pixel (16, 18) falls on (60, 32).
    QCOMPARE(image.pixel(44, 14), background);
    // The icon covers rows 14 to 45, so row 46 is the first that can hold nothing but the title.
    // The area runs to the last row, 89.
    const QRect underIcon(0, 46, 120, 44);
    if (title.isEmpty())
        QCOMPARE(darkPixels(image, underIcon), 0);
    else
        QVERIFY(darkPixels(image, underIcon) > 0);
    QCOMPARE(darkPixels(image, QRect(0, 0, 120, 13)), 0);
}

void TestMarksAndTracks::trackDatabaseIdsAndArea()
{
    TracksDatabase db;
    Track a = trackThrough({QPoint(10, 10), QPoint(20, 10)}, 3);
    Track b = trackThrough({QPoint(1000, 1000)}, 3);
    db.addTrack(a);
    // The track without points also takes an id, 2.
    QList<Track> more{b, Track()};
    QCOMPARE(db.addTracks(more), 2);
    QCOMPARE(a.id, qint64(0));
    QCOMPARE(more.at(0).id, qint64(1));
    QCOMPARE(more.at(1).id, qint64(2));
    QCOMPARE(db.newTrackId(), qint64(3));
    QCOMPARE(db.track(1).points.size(), 1);
    QCOMPARE(db.track(42).id, qint64(-1));

    // The areas below reach 1 degree or less from this first point. The second point is 10 pixels
    // east at zoom 3, about 1.76 degrees with 256-pixel tiles, so one point inside is enough to
    // find the track.
    const GRealPoint p = a.points.at(0).position;
    QCOMPARE(db.tracks(GRealRect(p.longitude - 1, p.latitude - 1, p.longitude + 1,
                                 p.latitude + 1)).size(), 1);
    // A point on the area's border is outside.
    QCOMPARE(db.tracks(GRealRect(p.longitude, p.latitude - 1, p.longitude + 1e-9,
                                 p.latitude + 1)).size(), 0);
    QCOMPARE(db.tracks(GRealRect(-180, -85, 180, 85)).size(), 2);   // the empty one has no point

    db.removeTrack(0);
    QCOMPARE(db.track(0).id, qint64(-1));
    // Clearing also restarts the ids, as the last check shows.
    db.clear();
    QCOMPARE(db.tracks(GRealRect(-180, -85, 180, 85)).size(), 0);
    QCOMPARE(db.newTrackId(), qint64(0));
}

void TestMarksAndTracks::trackDatabaseIgnoresUnknownIds()
{
    TracksDatabase db;
    Track t = trackThrough({QPoint(1, 1)}, 3);
    db.addTrack(t);
    db.setTrackAlpha(0, 40);
    db.setSelectedPoint(0, 100);
    QCOMPARE(db.track(0).alpha, quint8(40));
    QCOMPARE(db.track(0).selectedPointId, 100);
    // Ids -1 and 5 lie on either side of the only valid one, 0. The setters must ignore both, and
    // the update must not add a track with id 5.
    db.setTrackAlpha(-1, 9);
    db.setTrackAlpha(5, 9);
    db.setSelectedPoint(-1, 7);
    db.setSelectedPoint(5, 7);
    Track stranger;
    stranger.id = 5;
    stranger.title = QStringLiteral("stranger");
    db.updateTrack(stranger);
    QCOMPARE(db.track(0).alpha, quint8(40));
    QCOMPARE(db.track(0).selectedPointId, 100);
    QCOMPARE(db.track(5).id, qint64(-1));
    t.title = QStringLiteral("renamed");
    db.updateTrack(t);
    QCOMPARE(db.track(0).title, QStringLiteral("renamed"));
}

// One name leads to one database, so tracks added through one pixel cache are visible through
// another. Each cache puts its own address into the tracks it hands out, so a track asks the cache
// it came from for pixels.
void TestMarksAndTracks::databasesAreSharedByName()
{
    TracksDatabaseFactory *factory = TracksDatabaseFactory::instance();
    QCOMPARE(TracksDatabaseFactory::instance(), factory);
    TracksDatabase *maps = factory->database("OSMaps");
    QCOMPARE(factory->database("OSMaps"), maps);
    QVERIFY(factory->database("osm_exec") != maps);
    FreeMath math;
    TracksCacheDatabase first(maps, &math);
    TracksCacheDatabase second(factory->database("OSMaps"), &math);
    Track t = trackThrough({QPoint(3, 4)}, 5);
    first.addTrack(t);
    QCOMPARE(second.track(t.id).points.size(), 1);
    QCOMPARE(second.track(t.id).cache, &second);
    // The factory's database is not local to this test, so the added track is removed by hand.
    maps->clear();
}

void TestMarksAndTracks::cacheKeepsZoom40PixelsAndTagsTracks()
{
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    Track t = trackThrough({QPoint(300, 400), QPoint(310, 400)}, 12);
    cache.addTrack(t);
    const QVector<GPixelPoint> pixels = cache.pixels(t.id);
    QCOMPARE(pixels.size(), 2);
    // Cached pixels are kept at zoom 40; shifting by 40 - 12 = 28 brings them back to the zoom the
    // track was made at.
    QCOMPARE(pixels.at(0).x >> 28, qint64(300));
    QCOMPARE(pixels.at(0).y >> 28, qint64(400));
    QCOMPARE(pixels.at(1).x >> 28, qint64(310));
    QCOMPARE(cache.pixels(77).size(), 0);
    QCOMPARE(cache.track(t.id).cache, &cache);

    // The area is given in world pixels at zoom 12 and covers columns 290 to 319 and rows 390 to
    // 409, which contain both points.
    QList<Track> seen = cache.tracks(GPixelRect(290, 390, 30, 20), 12);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).cache, &cache);
    QCOMPARE(cache.tracks(GPixelRect(0, 0, 100, 100), 12).size(), 0);

    // An update drops the kept pixels, so the moved points are converted again.
    Track moved = cache.track(t.id);
    moved.points[1].position = place(320, 400, 12);
    cache.updateTrack(moved);
    QCOMPARE(cache.pixels(t.id).at(1).x >> 28, qint64(320));
    cache.removeTrack(t.id);
    QCOMPARE(cache.pixels(t.id).size(), 0);

    // A cache without a database answers every query here with an empty list.
    TracksCacheDatabase orphan(nullptr, &math);
    QCOMPARE(orphan.tracks(GRealRect(-180, -85, 180, 85)).size(), 0);
    QCOMPARE(orphan.pixels(0).size(), 0);
}

void TestMarksAndTracks::trackHitTest_data()
{
    QTest::addColumn<qint64>("dx");
    QTest::addColumn<qint64>("dy");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<int>("pointId");
    // Points at (1000, 1000) and (1020, 1000) at zoom 15, ids 100 and 101.
    QTest::newRow("on the first") << qint64(0) << qint64(0) << true << 100;
    // The row names say where the track point lies as seen from the probe. The reach is 3 pixels,
    // counted as |dx| + |dy|: 3 + 0 and 1 + 2 hit, while 2 + 2 = 4 misses although its straight
    // distance, 2.83, is shorter than 3.
    QTest::newRow("3 right") << qint64(-3) << qint64(0) << true << 100;
    QTest::newRow("2 right 2 down") << qint64(-2) << qint64(-2) << false << -1;
    QTest::newRow("1 left 2 up of the second") << qint64(21) << qint64(2) << true << 101;
    QTest::newRow("between them") << qint64(10) << qint64(0) << false << -1;
}

void TestMarksAndTracks::trackHitTest()
{
    QFETCH(qint64, dx);
    QFETCH(qint64, dy);
    QFETCH(bool, hit);
    QFETCH(int, pointId);
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    Track t = trackThrough({QPoint(1000, 1000), QPoint(1020, 1000)}, 15);
    cache.addTrack(t);
    const Track held = cache.track(t.id);
    int found = -1;
    QCOMPARE(held.hitTest(GPixelPoint(1000 + dx, 1000 + dy), 15, &found), hit);
    QCOMPARE(found, pointId);
    // One zoom coarser the points are half as far from the corner.
    found = -1;
    // At zoom 14 the first point is at 1000 / 2 = 500. found was reset so that an earlier result
    // cannot pass for this one.
    QCOMPARE(held.hitTest(GPixelPoint(500, 500), 14, &found), true);
    QCOMPARE(found, 100);

    Track uncached = t;
    // The hit test takes its pixels from the cache the track points to; without one nothing can be
    // hit.
    uncached.cache = nullptr;
    QVERIFY(!uncached.hitTest(GPixelPoint(1000, 1000), 15, &found));
    Track longer = held;   // more points than the database's track: lengths differ
    longer.points.append(point(7, place(1000, 1000, 15)));
    // Three points face two cached pixels. The test declines altogether instead of pairing points
    // with pixels that may not belong to them, so even an exact position misses.
    QVERIFY(!longer.hitTest(GPixelPoint(1000, 1000), 15, &found));
}

void TestMarksAndTracks::trackLineWidthFollowsZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("width");
    QTest::newRow("zoom 15") << 15 << 3;
    QTest::newRow("zoom 14") << 14 << 1;
    QTest::newRow("zoom 40") << 40 << 3;
    QTest::newRow("zoom 0") << 0 << 1;
}

void TestMarksAndTracks::trackLineWidthFollowsZoom()
{
    QFETCH(int, zoom);
    QFETCH(int, width);
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    // World pixels (10, 40) .. (100, 40) at the zoom, drawn with the origin at (0, 0).
    Track t = trackThrough({QPoint(10, 40), QPoint(100, 40)}, zoom);
    cache.addTrack(t);
    QImage image = canvas();
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        cache.track(t.id).draw(&painter, GPixelPoint(0, 0), zoom);
        QCOMPARE(painter.pen().color(), QColor(Qt::black));   // the painter's pen is restored
    }
    QVERIFY(isTrackRed(image.pixel(50, 40)));
    // A 3-pixel line at row 40 covers rows 39 to 41. Rows 38 and 42 must stay pure white, which
    // also rules out a soft edge there.
    QCOMPARE(isTrackRed(image.pixel(50, 39)), width == 3);
    QCOMPARE(isTrackRed(image.pixel(50, 41)), width == 3);
    QCOMPARE(image.pixel(50, 38), background);
    QCOMPARE(image.pixel(50, 42), background);
}

void TestMarksAndTracks::trackColourAlphaAndVisibility()
{
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    Track t = trackThrough({QPoint(1010, 2040), QPoint(1100, 2040)}, 15);
    cache.addTrack(t);
    // Drawing subtracts this from the world pixels: (1010, 2040) lands on (10, 40), and the line
    // runs along row 40 to column 100.
    const GPixelPoint origin(1000, 2000);   // the widget's top-left in the world

    QImage image = canvas();
    cache.track(t.id).draw(nullptr, origin, 15);   // no painter: nothing, no crash
    {
        QPainter painter(&image);
        cache.track(t.id).draw(&painter, origin, 15);
    }
    QVERIFY(isTrackRed(image.pixel(50, 40)));

    cache.setTrackAlpha(t.id, 0);
    image = canvas();
    {
        QPainter painter(&image);
        cache.track(t.id).draw(&painter, origin, 15);
    }
    QCOMPARE(changedPixels(image), 0);

    // Alpha goes back to full first, so that the empty picture below can only come from the
    // visible flag.
    cache.setTrackAlpha(t.id, 255);
    Track hidden = cache.track(t.id);
    hidden.visible = false;
    image = canvas();
    {
        QPainter painter(&image);
        hidden.draw(&painter, origin, 15);
    }
    QCOMPARE(changedPixels(image), 0);
}

void TestMarksAndTracks::selectedPointHasARing()
{
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    // A vertical track, so the ring's left and right sides lie off the line.
    Track t = trackThrough({QPoint(60, 10), QPoint(60, 40), QPoint(60, 70)}, 12);
    cache.addTrack(t);
    QImage plain = canvas();
    {
        QPainter painter(&plain);
        cache.track(t.id).draw(&painter, GPixelPoint(0, 0), 12);
    }
    // Id 101 is the middle point, at (60, 40).
    cache.setSelectedPoint(t.id, 101);
    QImage ringed = canvas();
    {
        QPainter painter(&ringed);
        cache.track(t.id).draw(&painter, GPixelPoint(0, 0), 12);
    }
    QCOMPARE(plain.pixel(57, 40), background);
    QVERIFY(isTrackRed(ringed.pixel(57, 40)));
    // Rounding may put the ring's right side on either column, so both are accepted.
    QVERIFY(isTrackRed(ringed.pixel(63, 40)) || isTrackRed(ringed.pixel(64, 40)));
    QCOMPARE(ringed.pixel(57, 10), background);   // only the selected point
}

void TestMarksAndTracks::drawingIsBoundedByTheShortestList_data()
{
    QTest::addColumn<int>("tags");
    QTest::addColumn<int>("extraPoints");
    QTest::addColumn<bool>("secondSegment");
    // The database's track has three points (20, 40), (60, 40), (100, 40).
    QTest::newRow("one tag per point") << 3 << 0 << true;
    QTest::newRow("more tags than points") << 7 << 0 << true;
    // Two tags allow two points and therefore one segment; the second segment needs a third tag.
    QTest::newRow("fewer tags than points") << 2 << 0 << false;
    QTest::newRow("no tags") << 0 << 0 << false;
    // Seven points and nine tags face three cached pixels, so three points are drawn and both
    // segments show.
    QTest::newRow("more points than cached pixels") << 9 << 4 << true;
}

void TestMarksAndTracks::drawingIsBoundedByTheShortestList()
{
    QFETCH(int, tags);
    QFETCH(int, extraPoints);
    QFETCH(bool, secondSegment);
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    Track t = trackThrough({QPoint(20, 40), QPoint(60, 40), QPoint(100, 40)}, 13);
    cache.addTrack(t);
    // A copy of the stored track that still points to the cache, so its lists can be made longer
    // or shorter than the cached pixels.
    Track held = cache.track(t.id);
    held.pointTags = QList<int>();
    for (int i = 0; i < tags; ++i)
        held.pointTags.append(i);
    // Points the cache never converted (a host's copy that grew after it was handed out).
    for (int i = 0; i < extraPoints; ++i)
        held.points.append(point(200 + i, place(5, 5, 13), QStringLiteral("x")));
    QImage image = canvas();
    {
        QPainter painter(&image);
        held.draw(&painter, GPixelPoint(0, 0), 13);
    }
    QCOMPARE(isTrackRed(image.pixel(40, 40)), tags >= 2);
    QCOMPARE(isTrackRed(image.pixel(80, 40)), secondSegment);
    // The extra points all lie at (5, 5). A dot or label there would mean that points without a
    // cached pixel were drawn.
    QCOMPARE(image.pixel(5, 5), background);
}

void TestMarksAndTracks::oddTracksAreDrawnOrSkipped_data()
{
    QTest::addColumn<QList<QPointF>>("positions");   // longitude, latitude
    QTest::addColumn<bool>("drawsSomething");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("no points") << QList<QPointF>() << false;
    QTest::newRow("one point") << QList<QPointF>{{10, 10}} << true;
    QTest::newRow("equal neighbours") << QList<QPointF>{{10, 10}, {10, 10}, {10, 10}} << true;
    QTest::newRow("NaN longitude") << QList<QPointF>{{nan, 10}, {10, 10}} << true;
    // NaN positions still count as points: each gets some pixel, and the picture is centred on
    // whatever pixel that is.
    QTest::newRow("NaN everywhere") << QList<QPointF>{{nan, nan}, {nan, nan}, {nan, nan}} << true;
    QTest::newRow("infinite") << QList<QPointF>{{inf, -inf}, {10, 10}} << true;
    // Mercator's y has no finite value at the poles, and latitude 91 lies beyond them.
    QTest::newRow("poles") << QList<QPointF>{{0, 90}, {0, -90}, {0, 91}} << true;
}

void TestMarksAndTracks::oddTracksAreDrawnOrSkipped()
{
    QFETCH(QList<QPointF>, positions);
    QFETCH(bool, drawsSomething);
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    Track t;
    int id = 0;
    for (const QPointF &p : positions) {
        t.points.append(point(id++, GRealPoint(p.x(), p.y()), QStringLiteral("label")));
        t.pointTags.append(0);
    }
    t.selectedPointId = 0;
    cache.addTrack(t);
    const Track held = cache.track(t.id);
    // Each position gets a pixel, even one that is not finite; otherwise the lists would differ in
    // length and the pixels would no longer match their points.
    QCOMPARE(cache.pixels(t.id).size(), positions.size());
    int found = -1;
    // The result is not checked; the call just has to cope with such positions.
    held.hitTest(GPixelPoint(0, 0), 0, &found);
    // The two ends of the zoom range, and the two zooms between which the line width changes.
    for (int zoom : {0, 14, 15, 40}) {
        // The origin puts each track's first point in the middle of the picture.
        const QVector<GPixelPoint> pixels = cache.pixels(t.id);
        const int shift = 40 - zoom;
        // Subtracting 60 and 40 puts the first point at (60, 40), the centre of the 120 x 80
        // picture. An empty track has no first pixel to read, so it gets the default origin.
        const GPixelPoint origin = pixels.isEmpty()
                                       ? GPixelPoint()
                                       : GPixelPoint((pixels.at(0).x >> shift) - 60,
                                                     (pixels.at(0).y >> shift) - 40);
        QImage image = canvas();
        {
            QPainter painter(&image);
            held.draw(&painter, origin, zoom);
        }
        QCOMPARE(changedPixels(image) > 0, drawsSomething);
        if (drawsSomething)
            QVERIFY(isTrackRed(image.pixel(60, 40)));   // the first point's dot
    }
}

void TestMarksAndTracks::labelWithoutDirectionGoesBelowThePoint_data()
{
    QTest::addColumn<int>("points");
    QTest::newRow("single point") << 1;
    QTest::newRow("two equal points") << 2;
    QTest::newRow("three equal points") << 3;
}

// With one point, or several at the same place, no direction can be derived from neighbours. The
// label must then fall back to a fixed place under the dot.
void TestMarksAndTracks::labelWithoutDirectionGoesBelowThePoint()
{
    QFETCH(int, points);
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    Track t;
    for (int i = 0; i < points; ++i) {
        t.points.append(point(i, place(60, 30, 12), QStringLiteral("MMM")));
        t.pointTags.append(0);
    }
    cache.addTrack(t);
    QImage image = canvas();
    {
        QPainter painter(&image);
        cache.track(t.id).draw(&painter, GPixelPoint(0, 0), 12);
    }
    QVERIFY(isTrackRed(image.pixel(60, 30)));
    // The label's text lies under the dot, centred on it; nothing above or beside it.
    QVERIFY(darkPixels(image, QRect(40, 33, 41, 30)) > 0);
    QCOMPARE(darkPixels(image, QRect(0, 0, 120, 28)), 0);
    // Together with the next check this keeps the text within columns 35 to 85, roughly centred on
    // the dot at column 60.
    QCOMPARE(darkPixels(image, QRect(0, 0, 35, 80)), 0);
    QCOMPARE(darkPixels(image, QRect(86, 0, 34, 80)), 0);
}

void TestMarksAndTracks::labelLeansAwayAlongTheTrack()
{
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    // Eastwards: the first point's label leans west of it, the last point's east.
    Track t = trackThrough({QPoint(50, 40), QPoint(70, 40)}, 12);
    t.points[0].label = QStringLiteral("W");
    t.points[0].showLabel = true;
    t.points[1].label = QStringLiteral("E");
    t.points[1].showLabel = true;
    cache.addTrack(t);
    QImage image = canvas();
    {
        QPainter painter(&image);
        cache.track(t.id).draw(&painter, GPixelPoint(0, 0), 12);
    }
    QVERIFY(darkPixels(image, QRect(0, 20, 46, 40)) > 0);
    QVERIFY(darkPixels(image, QRect(75, 20, 45, 40)) > 0);
    // Columns 53 to 66 lie between the two points. The line crosses them, but darkPixels leaves
    // red out, so only a label leaning inwards would be counted.
    QCOMPARE(darkPixels(image, QRect(53, 0, 14, 80)), 0);
}

void TestMarksAndTracks::redrawAfterClearFollowsNewPoints()
{
    TracksDatabase db;
    FreeMath math;
    TracksCacheDatabase cache(&db, &math);
    Track old = trackThrough({QPoint(10, 20), QPoint(100, 20)}, 15);
    cache.addTrack(old);
    // Reading the pixels here matters: it fills the cache, so that outdated pixels could exist
    // when the database is cleared.
    QCOMPARE(cache.pixels(old.id).size(), 2);   // converted and kept
    cache.clear();
    Track fresh = trackThrough({QPoint(10, 60), QPoint(100, 60)}, 15);
    cache.addTrack(fresh);
    // Both tracks have the same id because clearing restarts the numbering. If the cache had kept
    // pixels under that id, the new track would be drawn along row 20 instead of row 60.
    QCOMPARE(fresh.id, old.id);
    QImage image = canvas();
    {
        QPainter painter(&image);
        cache.track(fresh.id).draw(&painter, GPixelPoint(0, 0), 15);
    }
    QVERIFY(isTrackRed(image.pixel(50, 60)));
    QCOMPARE(image.pixel(50, 20), background);
}

// The moc output is included after this because the Q_OBJECT class is declared in a source file,
// not a header; without it the class's meta-object would be undefined at link time.
LUMENHALL_TEST_MAIN(TestMarksAndTracks)
#include "tst_marksandtracks.moc"
