/*
 * Exercises TileCache, a single shared instance that keeps recently used tiles in memory and
 * stores them on disk under .OSMaps/Cache in the home folder. Saving a tile puts it in memory and
 * writes two files, the picture bytes as .jpg and the time as .dt. Reading looks in memory first
 * and then on disk. Because the instance and its folder outlive a single test, both are cleared
 * before each one, and tests call reset() themselves when a read has to come from disk.
 */
#include "faketileservice.h"
#include "tilecache.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QtEndian>

#include <unistd.h>

using namespace OSMaps;

namespace {

const QString server = QStringLiteral("tiles.example:8443");

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Tile and cache calls take x, y, zoom, whereas FakeTileService::tilePng takes zoom, x, y;
// swapping them still compiles.
TilePtr tileWithTime(qint64 x, qint64 y, int zoom, qint64 seconds)
{
    TilePtr tile = Tile::create(x, y, zoom, server);
    tile->setTime(at(seconds));
    return tile;
}

// A missing or unreadable file gives an empty array, the same as an empty file, so compare the
// result with non-empty bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folders first, since none exist for a server after init(). A failed QVERIFY here
// leaves only this helper; the calling test is marked failed but runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestTileCache : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void rootIsUnderTheHome();
    void saveWritesBytesAndLittleEndianTime();
    void saveReplacesWholeFiles();
    void timeBeyondFourBytesIsNotWritten();
    void diskTileComesWithItsPictureAndTime();
    void diskTileWithoutTimeHasAnInvalidTime();
    void brokenFilesCountAsAbsent_data();
    void brokenFilesCountAsAbsent();
    void unusableServerNamesTouchNothing_data();
    void unusableServerNamesTouchNothing();
    void leastRecentlyUsedIsDroppedFirst();
    void savingATileInMemoryReplacesIt();

private:
    TileCache *cache() { return TileCache::instance(); }
};

void TestTileCache::init()
{
    // Deletes the folder under whatever home the process sees, so the tests must run with a home
    // whose tile cache may be lost.
    QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).removeRecursively();
    cache()->reset();
}

void TestTileCache::rootIsUnderTheHome()
{
    QCOMPARE(cache()->rootPath(), QDir::homePath() + QStringLiteral("/.OSMaps/Cache"));
    QVERIFY(QFileInfo(cache()->rootPath()).isDir());
    // On disk the order is zoom, x, y: tile x=5, y=2 at zoom 3 becomes 3/5/2.jpg. The port stays
    // in the server's folder name, keeping two ports of one host apart.
    QCOMPARE(cache()->tilePath(5, 2, 3, server, QStringLiteral(".jpg")),
             cache()->rootPath() + QStringLiteral("/tiles.example:8443/3/5/2.jpg"));
}

void TestTileCache::saveWritesBytesAndLittleEndianTime()
{
    const QByteArray png = FakeTileService::tilePng(3, 5, 2);
    cache()->save(tileWithTime(5, 2, 3, 0x01020304), png);
    // The bytes are PNG although the name ends in .jpg: they are stored unchanged, so a reader has
    // to go by content and not by suffix.
    QCOMPARE(readFile(cache()->tilePath(5, 2, 3, server, QStringLiteral(".jpg"))), png);
    QCOMPARE(readFile(cache()->tilePath(5, 2, 3, server, QStringLiteral(".dt"))),
             QByteArray("\x04\x03\x02\x01", 4));
    QVERIFY(cache()->exists(5, 2, 3, server));
    QVERIFY(!cache()->exists(5, 3, 3, server));

    // A time past 2038 still fits the unsigned four bytes.
    cache()->save(tileWithTime(6, 2, 3, 0xF0000000u), png);
    // 0xF0000000 is 4026531840, in the year 2097; read as a signed number it would be negative and
    // land before 1970.
    QCOMPARE(cache()->storedTime(6, 2, 3, server), at(0xF0000000u));
}

void TestTileCache::saveReplacesWholeFiles()
{
    const QString jpg = cache()->tilePath(1, 1, 1, server, QStringLiteral(".jpg"));
    // Filler that a shorter picture would leave visible at the end if the file were overwritten
    // without being truncated.
    writeFile(jpg, QByteArray(100000, 'o'));
    const QByteArray png = FakeTileService::tilePng(1, 1, 1);
    cache()->save(tileWithTime(1, 1, 1, 1000), png);
    QCOMPARE(readFile(jpg), png);
    // Nothing but the two files is left in the folder: no temporary file behind.
    QCOMPARE(QDir(QFileInfo(jpg).path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("1.dt"), QStringLiteral("1.jpg")}));
}

void TestTileCache::timeBeyondFourBytesIsNotWritten()
{
    const QByteArray png = FakeTileService::tilePng(1, 2, 2);
    const QString dt = cache()->tilePath(2, 2, 1, server, QStringLiteral(".dt"));
    // This first save creates the .dt file whose removal is checked below.
    cache()->save(tileWithTime(2, 2, 1, 5000), png);
    QVERIFY(QFile::exists(dt));
    TilePtr later = Tile::create(2, 2, 1, server);
    // The year 2200 is 7258118400 seconds, above the four-byte limit of 4294967295. Cut to four
    // bytes it would become 2963151104 and read back as a time in 2063.
    later->setTime(QDateTime(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC));
    cache()->save(later, png);
    // No wrapped time, and no older one left to claim the new picture current.
    QVERIFY(!QFile::exists(dt));
    QVERIFY(!cache()->storedTime(2, 2, 1, server).isValid());
}

void TestTileCache::diskTileComesWithItsPictureAndTime()
{
    const QByteArray png = FakeTileService::tilePng(7, 70, 71);
    cache()->save(tileWithTime(70, 71, 7, 86400), png);
    // Empties memory but keeps the files, so the next read has to decode from disk.
    cache()->reset();
    QCOMPARE(cache()->memoryCount(), 0);
    const TilePtr tile = cache()->cachedTile(70, 71, 7, server);
    QVERIFY(tile);
    QCOMPARE(tile->image().format(), QImage::Format_ARGB32);
    QCOMPARE(tile->image().pixelColor(3, 3), FakeTileService::tileColour(7, 70, 71));
    QCOMPARE(tile->time(), at(86400));
    QCOMPARE(cache()->memoryCount(), 1);
    // The second read must return the very same object, now from memory.
    QCOMPARE(cache()->cachedTile(70, 71, 7, server), tile);
}

void TestTileCache::diskTileWithoutTimeHasAnInvalidTime()
{
    writeFile(cache()->tilePath(1, 0, 2, server, QStringLiteral(".jpg")),
              FakeTileService::tilePng(2, 1, 0));
    // Two bytes instead of four: a short time file costs the tile its time, not its picture.
    writeFile(cache()->tilePath(1, 0, 2, server, QStringLiteral(".dt")), QByteArray("\x01\x02", 2));
    const TilePtr tile = cache()->cachedTile(1, 0, 2, server);
    QVERIFY(tile);
    QVERIFY(!tile->time().isValid());
    QVERIFY(!cache()->readTime(tile));
}

void TestTileCache::brokenFilesCountAsAbsent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asFolder");
    const QByteArray png = FakeTileService::tilePng(4, 4, 4);
    QTest::newRow("empty") << QByteArray() << false;
    // A PNG ends with a 12-byte IEND chunk, so losing 20 bytes removes that and damages the end of
    // the chunk before it, while the header stays intact.
    QTest::newRow("cut") << png.left(png.size() - 20) << false;
    QTest::newRow("foreign text") << QByteArray("these are not the tiles you are looking for\n")
                                  << false;
    // This PNG is well formed; only its 300 by 300 size makes it unacceptable as a tile.
    QTest::newRow("huge picture header") << [] {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }() << false;
    QTest::newRow("unreadable: a folder in its place") << QByteArray() << true;
    QTest::newRow("unreadable: no read permission") << png << false;
}

void TestTileCache::brokenFilesCountAsAbsent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asFolder);
    const QString jpg = cache()->tilePath(4, 4, 4, server, QStringLiteral(".jpg"));
    if (asFolder)
        QVERIFY(QDir().mkpath(jpg));
    else
        writeFile(jpg, bytes);
    // This row's bytes are a good picture, so only its name tells it apart; keep the word
    // "permission" in it.
    const bool unreadable = QByteArray(QTest::currentDataTag()).contains("permission");
    if (unreadable) {
        // Permission bits do not stop root from reading, so the row would prove nothing there.
        if (::geteuid() == 0)
            QSKIP("root reads any file");
        QFile::setPermissions(jpg, QFileDevice::WriteOwner);
    }
    // Four 0xFF bytes are a valid time, the largest that fits, so a time file alone must not make
    // the tile count as present.
    writeFile(cache()->tilePath(4, 4, 4, server, QStringLiteral(".dt")), QByteArray(4, '\xff'));
    QVERIFY(!cache()->cachedTile(4, 4, 4, server));
    QVERIFY(!cache()->exists(4, 4, 4, server));
    QCOMPARE(cache()->memoryCount(), 0);

    if (asFolder)
        return;
    // A fetched tile replaces the broken file and is found again.
    const QByteArray png = FakeTileService::tilePng(4, 4, 4);
    cache()->save(tileWithTime(4, 4, 4, 10), png);
    QVERIFY(cache()->exists(4, 4, 4, server));
    // Without this the tile just saved would be found in memory and the repaired file never read.
    cache()->reset();
    QVERIFY(cache()->cachedTile(4, 4, 4, server));
}

void TestTileCache::unusableServerNamesTouchNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot-dot") << QStringLiteral("..");
    QTest::newRow("slash") << QStringLiteral("a/../../b");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
}

// The server name becomes a folder name, so it could lead out of the cache. Joined unchecked, ".."
// would put the tile in .OSMaps/1/1, which the second listing would reveal, while an empty name or
// "." would put it directly in the root, which the first would.
void TestTileCache::unusableServerNamesTouchNothing()
{
    QFETCH(QString, name);
    TilePtr tile = Tile::create(1, 1, 1, name);
    tile->setTime(at(100));
    cache()->save(tile, FakeTileService::tilePng(1, 1, 1));
    QVERIFY(QDir(cache()->rootPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
            == QStringList{QStringLiteral("Cache")});
    QVERIFY(!cache()->exists(1, 1, 1, name));
    QVERIFY(!cache()->cachedTile(1, 1, 1, name));
}

void TestTileCache::leastRecentlyUsedIsDroppedFirst()
{
    const QByteArray png = FakeTileService::tilePng(10, 0, 0);
    QList<TilePtr> tiles;
    for (int i = 0; i < TileCache::memoryCapacity; ++i) {
        tiles << tileWithTime(i, 0, 10, 100);
        cache()->save(tiles.last(), png);
    }
    QCOMPARE(cache()->memoryCount(), TileCache::memoryCapacity);
    // Reading the oldest moves it to the front; the second oldest is then the one to go.
    QCOMPARE(cache()->cachedTile(0, 0, 10, server), tiles.first());
    QCOMPARE(cache()->memoryTiles().first(), tiles.first());
    // Here x only has to differ from those in the loop; it lies outside the 0 to 1023 that zoom 10
    // has.
    const TilePtr extra = tileWithTime(5000, 0, 10, 100);
    cache()->save(extra, png);
    QCOMPARE(cache()->memoryCount(), TileCache::memoryCapacity);
    QCOMPARE(cache()->memoryTiles().first(), extra);
    QVERIFY(!cache()->memoryTile(1, 0, 10, server));
    QCOMPARE(cache()->memoryTile(0, 0, 10, server), tiles.first());
    // This lookup also counts as a use and moves tile 2 to the front. Reloading tile 1 below
    // therefore pushes out tile 3, which the last check relies on; adding or removing a
    // memoryTile() call changes which tile goes.
    QCOMPARE(cache()->memoryTile(2, 0, 10, server), tiles.at(2));
    // Gone from memory, still on disk: read again as a new object.
    const TilePtr again = cache()->cachedTile(1, 0, 10, server);
    QVERIFY(again);
    QVERIFY(again != tiles.at(1));
    QVERIFY(!cache()->memoryTile(3, 0, 10, server));
}

void TestTileCache::savingATileInMemoryReplacesIt()
{
    const QByteArray png = FakeTileService::tilePng(3, 0, 0);
    for (int i = 0; i < TileCache::memoryCapacity; ++i)
        cache()->save(tileWithTime(i, 0, 3, 100), png);
    // Relies on memoryCapacity being above 500, so that x=500 is already held. With a smaller
    // capacity this would be a new tile and push out tile 0.
    const TilePtr replacement = tileWithTime(500, 0, 3, 200);
    cache()->save(replacement, png);
    QCOMPARE(cache()->memoryCount(), TileCache::memoryCapacity);
    // Nothing else was dropped: the least recently used is still there.
    QVERIFY(cache()->memoryTile(0, 0, 3, server));
    QCOMPARE(cache()->memoryTile(500, 0, 3, server), replacement);
    // Counts entries directly, because a lookup returns one tile and would not show a stale
    // duplicate behind it.
    int copies = 0;
    for (const TilePtr &t : cache()->memoryTiles())
        copies += t->isSame(server, 500, 0, 3) ? 1 : 0;
    QCOMPARE(copies, 1);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
LUMENHALL_TEST_MAIN(TestTileCache)
#include "tst_tilecache.moc"
