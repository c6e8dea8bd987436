/*
 * Checks the photo album rules with QTest: the arithmetic for zoom, link areas and grid columns,
 * keyword text, random choice, picture files, bundled pictures and translated texts. A slot ending
 * in _data fills a table, and the slot of the same name without the ending runs once for each row
 * and compares the answer with the expected columns. The arithmetic tests need nothing but their
 * numbers. The picture file test works on files made in a temporary directory before its rows are
 * added. The translator test changes the locale of a shared object and resets it at both ends.
 */
#include "photoalbumrules.h"
#include "photoalbumsresources.h"
#include "photoalbumstranslator.h"
#include "picturefixtures.h"
#include "testhome.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace PhotoAlbums;

// QTest finds the private slots through the metaobject and runs the tests in declaration order.
// One object serves the whole run, so the members keep their values between slots.
class TestPhotoAlbumRules : public QObject
{
    Q_OBJECT
private slots:
    void zoomPercents();
    void zoomedSizes_data();
    void zoomedSizes();
    void zoomedAreas_data();
    void zoomedAreas();
    void linkAreasOnThePicture_data();
    void linkAreasOnThePicture();
    void linkMarks_data();
    void linkMarks();
    void columns_data();
    void columns();
    void keywords_data();
    void keywords();
    void randomOtherIsEvenAndNeverTheSame();
    void randomOtherWithOnePhoto();
    void pictureFiles_data();
    void pictureFiles();
    void modulePictures_data();
    void modulePictures();
    void translatorFollowsItsLocale();

private:
    // Deletes its directory when the test object is destroyed. The table rows hold paths into it,
    // so it has to outlive the slot that fills them.
    QTemporaryDir m_dir;
    PictureFixtures::Files m_files;
    bool m_made = false;
};

void TestPhotoAlbumRules::zoomPercents()
{
    // The values equal 100 * 2^(step / 3) with the fraction dropped: step 1 is 125.99 and gives
    // 125, step 5 is 317.48 and gives 317. Rounding to nearest would give 126 for step 1.
    const QList<int> expected = {25, 31, 39, 50, 62, 79, 100, 125, 158, 200, 251, 317, 400};
    QList<int> got;
    for (int step = -6; step <= 6; ++step)
        got << zoomPercent(step);
    QCOMPARE(got, expected);
}

void TestPhotoAlbumRules::zoomedSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("step");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("step 0 keeps") << QSize(41, 27) << 0 << QSize(41, 27);
    QTest::newRow("400 %") << QSize(4096, 2160) << 6 << QSize(16384, 8640);
    QTest::newRow("25 %") << QSize(4096, 2160) << -6 << QSize(1024, 540);
    // Width and height round separately to the nearest pixel: at 125 %, 3 becomes 3.75 and so 4,
    // while 5 becomes 6.25 and so 6.
    QTest::newRow("rounded each way") << QSize(3, 5) << 1 << QSize(4, 6);
    QTest::newRow("empty stays empty") << QSize(0, 0) << 3 << QSize(0, 0);
}

void TestPhotoAlbumRules::zoomedSizes()
{
    QFETCH(QSize, size);
    QFETCH(int, step);
    QFETCH(QSize, expected);
    QCOMPARE(zoomedSize(size, step), expected);
}

void TestPhotoAlbumRules::zoomedAreas_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("100 %") << QRect(10, 10, 10, 10) << 100 << QRect(10, 10, 10, 10);
    // Both corner pixels are scaled as points. The last pixel of 10 + 10 is 19, and 19 * 4 is 76,
    // so the result is 37 pixels wide, not 40.
    QTest::newRow("400 %") << QRect(10, 10, 10, 10) << 400 << QRect(QPoint(40, 40), QPoint(76, 76));
    // -5 at 50 % is -2.5 and has to give -3; cutting off the fraction would give -2.
    QTest::newRow("negative corner") << QRect(-5, -5, 4, 4) << 50 << QRect(QPoint(-3, -3), QPoint(-1, -1));
    // An empty QRect at 3 has its right edge at 2. Scaled, these become 6 and 4, so the area stays
    // empty.
    QTest::newRow("empty area") << QRect(3, 3, 0, 0) << 200 << QRect(QPoint(6, 6), QPoint(4, 4));
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    const int far = maxZoomedCoordinate;
    // Built from corners because the width of this area does not fit an int. Corners beyond
    // maxZoomedCoordinate are held at that bound, with their sign kept.
    QTest::newRow("int limits at 400 %") << QRect(QPoint(least, least), QPoint(most, most)) << 400
                                         << QRect(QPoint(-far, -far), QPoint(far, far));
    QTest::newRow("int limits at 25 %") << QRect(QPoint(least, least), QPoint(most, most)) << 25
                                        << QRect(QPoint(-far, -far), QPoint(far, far));
    // Each coordinate is held by itself: 7 and 9 pass unchanged beside the held ones. The swapped
    // left and right stay swapped, as zoomedRect does not reorder corners.
    QTest::newRow("held only where far") << QRect(QPoint(most, 7), QPoint(least, 9)) << 100
                                         << QRect(QPoint(far, 7), QPoint(-far, 9));
}

void TestPhotoAlbumRules::zoomedAreas()
{
    QFETCH(QRect, rect);
    QFETCH(int, percent);
    QFETCH(QRect, expected);
    QCOMPARE(zoomedRect(rect, percent), expected);
}

void TestPhotoAlbumRules::linkAreasOnThePicture_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("onPicture");
    QTest::addColumn<QRect>("expected");
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    const QSize picture(100, 80);
    QTest::newRow("inside") << QRect(10, 10, 20, 20) << picture << true << QRect(10, 10, 20, 20);
    QTest::newRow("the whole picture") << QRect(0, 0, 100, 80) << picture << true << QRect(0, 0, 100, 80);
    // The picture's last pixel is (99, 79), so an area reaching to 119 and 99 is cut there.
    QTest::newRow("over the far edges") << QRect(90, 70, 30, 30) << picture << true
                                        << QRect(QPoint(90, 70), QPoint(99, 79));
    QTest::newRow("over the near edges") << QRect(-40, -40, 50, 50) << picture << true
                                         << QRect(QPoint(0, 0), QPoint(9, 9));
    QTest::newRow("corners swapped") << QRect(QPoint(30, 30), QPoint(20, 20)) << picture << true
                                     << QRect(QPoint(20, 20), QPoint(30, 30));
    QTest::newRow("beside the picture") << QRect(100, 10, 10, 10) << picture << false << QRect();
    QTest::newRow("above the picture") << QRect(10, -20, 10, 20) << picture << false << QRect();
    // The right edge is 9, one less than the left. That means empty, not swapped corners;
    // reordering it would turn it into a real area from 9 to 10.
    QTest::newRow("empty") << QRect(10, 10, 0, 0) << picture << false << QRect();
    QTest::newRow("one pixel") << QRect(99, 79, 1, 1) << picture << true << QRect(99, 79, 1, 1);
    QTest::newRow("no picture") << QRect(0, 0, 10, 10) << QSize() << false << QRect();
    QTest::newRow("whole int range") << QRect(QPoint(least, least), QPoint(most, most)) << picture
                                     << true << QRect(0, 0, 100, 80);
    QTest::newRow("whole range swapped") << QRect(QPoint(most, most), QPoint(least, least))
                                         << picture << true << QRect(0, 0, 100, 80);
    QTest::newRow("at the top corner") << QRect(QPoint(most - 5, most - 5), QPoint(most, most))
                                       << picture << false << QRect();
    QTest::newRow("at the bottom corner") << QRect(QPoint(least, least), QPoint(least + 5, least + 5))
                                          << picture << false << QRect();
    // The corners are swapped in both directions. Put in order, x starts at 1412565503, far right
    // of column 99, so nothing is left although the y range covers the picture.
    QTest::newRow("document data near the limits")
        << QRect(QPoint(1869440265, 1768173834), QPoint(1412565503, -1)) << picture << false
        << QRect();
    QTest::newRow("a picture as wide as int")
        << QRect(QPoint(least, least), QPoint(most, most)) << QSize(most, 1) << true
        << QRect(QPoint(0, 0), QPoint(most - 1, 0));
}

void TestPhotoAlbumRules::linkAreasOnThePicture()
{
    QFETCH(QRect, area);
    QFETCH(QSize, picture);
    QFETCH(bool, onPicture);
    QFETCH(QRect, expected);
    // Starts with a value no row expects, so the rows answering false also prove that the area is
    // overwritten with an empty one.
    QRect out(1, 2, 3, 4);
    QCOMPARE(linkAreaOnPicture(area, picture, out), onPicture);
    QCOMPARE(out, expected);
}

void TestPhotoAlbumRules::linkMarks_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("outlined");
    QTest::addColumn<QRect>("zoomed");
    QTest::addColumn<QRect>("inset");
    QTest::addColumn<QPoint>("centre");
    constexpr int most = std::numeric_limits<int>::max();
    const int far = maxZoomedCoordinate;
    // The inset lies 2 pixels inside each edge, 22 to 27 here. The centre is the halved sum of the
    // edges without its fraction: (20 + 29) / 2 gives 24.
    QTest::newRow("10 x 10 at 100 %") << QRect(20, 20, 10, 10) << 100 << false
                                      << QRect(20, 20, 10, 10) << QRect(22, 22, 6, 6) << QPoint(24, 24);
    // The same area is outlined once zoomed: 20 * 2.51 is 50.2 and gives 50, 29 * 2.51 is 72.79
    // and gives 73, so it is now 24 pixels wide.
    QTest::newRow("10 x 10 at 251 %") << QRect(20, 20, 10, 10) << 251 << true
                                      << QRect(QPoint(50, 50), QPoint(73, 73))
                                      << QRect(QPoint(52, 52), QPoint(71, 71)) << QPoint(61, 61);
    // One long side is enough for an outline. Across the narrow side the inset turns inside out,
    // from 2 to -1, and is expected to stay so.
    QTest::newRow("tall and narrow") << QRect(0, 0, 2, 30) << 100 << true << QRect(0, 0, 2, 30)
                                     << QRect(QPoint(2, 2), QPoint(-1, 27)) << QPoint(0, 14);
    QTest::newRow("an int-wide picture at 400 %")
        << QRect(QPoint(0, 0), QPoint(most - 1, 0)) << 400 << true
        << QRect(QPoint(0, 0), QPoint(far, 0)) << QRect(QPoint(2, 2), QPoint(far - 2, -2))
        << QPoint(far / 2, 0);
    // Both x values are held at the same bound, and the bottom stays above the top. Such an area
    // gets no outline, and the inset's far + 2 must still fit an int.
    QTest::newRow("document data near the limits")
        << QRect(QPoint(1869440265, 1768173834), QPoint(1412565503, -1)) << 100 << false
        << QRect(QPoint(far, far), QPoint(far, -1)) << QRect(QPoint(far + 2, far + 2), QPoint(far - 2, -3))
        << QPoint(far, (far - 1) / 2);
}

void TestPhotoAlbumRules::linkMarks()
{
    QFETCH(QRect, area);
    QFETCH(int, percent);
    QFETCH(bool, outlined);
    QFETCH(QRect, zoomed);
    QFETCH(QRect, inset);
    QFETCH(QPoint, centre);
    const LinkMark mark = linkMark(area, percent);
    QCOMPARE(mark.outlined, outlined);
    QCOMPARE(mark.area, zoomed);
    QCOMPARE(mark.inset, inset);
    QCOMPARE(mark.centre, centre);
}

void TestPhotoAlbumRules::columns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // Taking off the same 42 pixels as in the last row leaves 858: room for five tiles of 152,
    // which need 760, but not for six, which need 912.
    QTest::newRow("900 pixels: 5") << 900 << 5;
    QTest::newRow("narrower than a tile: 1") << 100 << 1;
    QTest::newRow("nothing: 1") << 0 << 1;
    QTest::newRow("exactly two") << 16 + 6 + 20 + 2 * 152 << 2;
}

void TestPhotoAlbumRules::columns()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QCOMPARE(gridColumns(width, 16, 6), columns);
}

void TestPhotoAlbumRules::keywords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QString>("shown");
    // Commas separate, blanks around a word are trimmed and empty parts are dropped. Joining then
    // writes one comma and one space, whatever was typed.
    QTest::newRow("spaces and empty parts") << "sea,  beach ,,sun" << QStringList{"sea", "beach", "sun"}
                                            << "sea, beach, sun";
    QTest::newRow("only commas") << ",,, " << QStringList{} << "";
    QTest::newRow("blanks") << "   \t " << QStringList{} << "";
    const QString longWord(10000, QLatin1Char('k'));
    QTest::newRow("10,000 characters") << longWord << QStringList{longWord} << longWord;
}

void TestPhotoAlbumRules::keywords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keywords);
    QFETCH(QString, shown);
    QCOMPARE(parseKeywords(text), keywords);
    QCOMPARE(joinKeywords(parseKeywords(text)), shown);
}

void TestPhotoAlbumRules::randomOtherIsEvenAndNeverTheSame()
{
    // Every answer of the random source once: each other photo comes up exactly once.
    for (int count : {2, 3, 7}) {
        for (int index = 0; index < count; ++index) {
            QVector<int> hits(count, 0);
            for (int r = 0; r < count - 1; ++r) {
                // The source answers r only below the bound it is given, otherwise -1. Too small a
                // bound therefore shows up as a wrong index or a wrong count of hits.
                const int other = randomOtherIndex(index, count, [r](int bound) {
                    return r < bound ? r : -1;
                });
                // Has to come before the count, since other is used as an index into hits.
                QVERIFY(other >= 0 && other < count);
                ++hits[other];
            }
            for (int i = 0; i < count; ++i)
                QCOMPARE(hits.at(i), i == index ? 0 : 1);
        }
    }
}

void TestPhotoAlbumRules::randomOtherWithOnePhoto()
{
    bool asked = false;
    const auto source = [&asked](int) {
        asked = true;
        return 0;
    };
    // With one photo there is no other to choose, so the index itself comes back; with none the
    // answer is 0 as well.
    QCOMPARE(randomOtherIndex(0, 1, source), 0);
    QCOMPARE(randomOtherIndex(0, 0, source), 0);
    QVERIFY(!asked); // no division by zero, nothing asked
}

void TestPhotoAlbumRules::pictureFiles_data()
{
    // The rows need the paths, so the files are made here and not in the test slot. The flag is
    // set only after success, so a failed attempt does not count as made.
    if (!m_made) {
        QVERIFY(m_dir.isValid());
        QVERIFY2(PictureFixtures::make(QDir(m_dir.path()), m_files), "convert failed");
        m_made = true;
    }
    QTest::addColumn<QString>("path");
    // The fault travels as int, which QTest can store and print without registering the enum.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << m_files.png << int(PictureFileFault::None) << QSize(40, 30);
    QTest::newRow("jpg") << m_files.jpg << int(PictureFileFault::None) << QSize(40, 30);
    QTest::newRow("bmp") << m_files.bmp << int(PictureFileFault::None) << QSize(40, 30);
    QTest::newRow("gif") << m_files.gif << int(PictureFileFault::None) << QSize(40, 30);
    QTest::newRow("cut jpg") << m_files.cutJpg << int(PictureFileFault::Undecodable) << QSize();
    QTest::newRow("empty") << m_files.empty << int(PictureFileFault::Empty) << QSize();
    // A copy of the good red.png, so only its name can cause the fault.
    QTest::newRow("named .png") << m_files.nameless << int(PictureFileFault::Nameless) << QSize();
    // The claim of 10,000,000,000 pixels has to be refused as too large, even though the file
    // holds no picture data that could be decoded.
    QTest::newRow("claims 100,000 x 100,000") << m_files.huge << int(PictureFileFault::TooLarge)
                                            << QSize();
    // A file that does not exist is reported like one without bytes.
    QTest::newRow("missing") << m_dir.filePath("none.png") << int(PictureFileFault::Empty) << QSize();
}

void TestPhotoAlbumRules::pictureFiles()
{
    QFETCH(QString, path);
    QFETCH(int, fault);
    QFETCH(QSize, size);
    QImage image;
    QCOMPARE(int(readPictureFile(path, image)), fault);
    // A null QImage has the size 0 x 0, while QSize() is -1 x -1, so null is mapped by hand. The
    // rows with a fault thereby check that no image is handed out.
    QCOMPARE(image.isNull() ? QSize() : image.size(), size);
}

void TestPhotoAlbumRules::modulePictures_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"add", "no_preview", "photo_edit", "photo_delete", "copy", "next_hrez",
                             "prev_hrez", "timer_hrez", "settings_hrez"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPhotoAlbumRules::modulePictures()
{
    QFETCH(QString, name);
    // The :/ path below resolves only once the resources are registered; otherwise the image would
    // be null.
    registerPhotoAlbumsResources();
    const QImage image(QStringLiteral(":/photoalbums/%1.png").arg(name));
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 32 && image.height() >= 32);
}

void TestPhotoAlbumRules::translatorFollowsItsLocale()
{
    PhotoAlbumsTranslator *translator = PhotoAlbumsTranslator::instance();
    // The translator is shared, so the test starts from a known state and resets it again at the
    // end.
    translator->reset();
    QCOMPARE(PhotoAlbumsTranslator::text("PhotosList", "Delete photo?"), QStringLiteral("Delete photo?"));
    translator->setLocale(QLocale(QLocale::Russian));
    QCOMPARE(PhotoAlbumsTranslator::text("PhotosList", "Delete photo?"),
             QStringLiteral("Удалить фотографию?"));
    QCOMPARE(PhotoAlbumsTranslator::text("SlideShowConfigWidget", "Repeat"), QStringLiteral("Повторять"));
    // Another class's context, or a text nobody translated, comes back as written.
    QCOMPARE(PhotoAlbumsTranslator::text("Elsewhere", "Delete photo?"), QStringLiteral("Delete photo?"));
    // Changing from Russian to German must drop the Russian texts, not keep the last ones found.
    translator->setLocale(QLocale(QLocale::German));
    QCOMPARE(PhotoAlbumsTranslator::text("PhotosList", "Delete photo?"), QStringLiteral("Delete photo?"));
    translator->reset();
}

// The Q_OBJECT class is defined in this .cpp, so its moc output is included after it; without that
// the metaobject would be missing when linking.
LUMENHALL_TEST_MAIN(TestPhotoAlbumRules)
#include "tst_photoalbumrules.moc"
