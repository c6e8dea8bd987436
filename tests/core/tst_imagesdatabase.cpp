/*
 * Drives ImagesDatabase through adding, reading, linking to a service and removing pictures, and
 * checks both its answers and the files it leaves on disk. The global data row picks the record
 * store; init() then creates a temporary folder and reopen() opens a database in it, which tests
 * repeat to see what was really saved. The helpers at the top make pictures and PNG bytes with a
 * forged header. The last tests look into one record store's own files and skip the other store.
 */
#include "imagelink.h"
#include "imagesdatabase.h"
#include "readonlypath.h"
#include "testhome.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// The picture has two colours, a block in the top left corner over a plain ground, and no alpha
// channel.
QImage picture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(220, 180, 40));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The checksum that PNG chunks carry, computed bit by bit. The term 0u - (crc & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims the given size (with a valid checksum), over the pixels of a
// 1 x 1 picture.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // A PNG starts with 8 signature bytes, 4 of chunk length and 4 of chunk type, so the width is
    // at 16 and the height at 20. The checksum covers type and 13 data bytes, 17 from offset 12,
    // and is stored at 29. With a stale checksum the picture could be refused for that and not for
    // its size.
    QByteArray png = encoded(picture(QSize(1, 1)), "png");
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// Asks the image reader for the size, so the tests see what is in the file and not what the
// database reports. A file that cannot be read gives an invalid size.
QSize sizeOf(const QString &path)
{
    return QImageReader(path).size();
}

} // namespace

// One suite for both record stores: every test runs once with "images.sqlite" and once with
// the ".object" files.
class TestImagesDatabase : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir so that it is destroyed first, while its folder still exists.
    std::unique_ptr<ImagesDatabase> m_db;
    bool m_useSql = true;

    QString root() const { return m_dir->filePath(QStringLiteral("Images")); }
    QString storage() const { return root() + QStringLiteral("/Storage"); }
    QStringList storedFiles() const
    {
        // Folders and hidden entries are listed too, so a leftover of either kind also fails the
        // tests that expect an empty storage.
        return QDir(storage()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void reopen()
    {
        // The assignment destroys the previous database before open() runs, so two of them never
        // have the folder open together here.
        m_db = std::make_unique<ImagesDatabase>();
        m_db->open(root(), m_useSql);
    }
    // Returns -1 when the picture is refused; tests check for an id above 0 where that matters.
    qint64 addPicture(const QSize &size = QSize(40, 30))
    {
        qint64 id = -1;
        if (!m_db->addImage(id, QPixmap::fromImage(picture(size)), QPixmap()))
            return -1;
        return id;
    }
    // A failed lookup counts as absent, so a negative answer does not tell an error from a missing
    // picture.
    bool exists(qint64 id)
    {
        bool found = false;
        return m_db->hasImage(id, found) && found;
    }

private slots:
    // Global data: QtTest repeats every test function for both rows, on top of the function's own
    // rows. The 6 rows of storedSizes() make 12 runs.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("useSql");
        QTest::newRow("sql") << true;
        QTest::newRow("folder") << false;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, useSql);
        // Kept in a member because the helpers and the skip conditions need it outside this
        // function.
        m_useSql = useSql;
        m_dir = std::make_unique<QTemporaryDir>();
        reopen();
    }

    void cleanup()
    {
        // The database has to let go of its files before the folder is deleted; some platforms
        // refuse to delete open files.
        m_db.reset();
        m_dir.reset();
    }

    void addedPictureIsFound()
    {
        const qint64 id = addPicture();
        QVERIFY(id > 0);
        QVERIFY(exists(id));
        // Both outputs start with values that differ from the expected ones, so a getter that
        // returns true without writing is noticed.
        qint64 serverId = 0;
        QString url = QStringLiteral("x");
        QVERIFY(m_db->getServerId(id, serverId));
        QCOMPARE(serverId, qint64(-1));
        QVERIFY(m_db->getServerUrl(id, url));
        QVERIFY(url.isEmpty());
        QCOMPARE(m_db->imagePath(id), storage() + QStringLiteral("/%1.png").arg(id));
        QCOMPARE(m_db->previewPath(id), storage() + QStringLiteral("/%1.preview.png").arg(id));
        QCOMPARE(QImageReader(m_db->imagePath(id)).format(), QByteArray("png"));
        QCOMPARE(m_db->idFromImagePath(m_db->imagePath(id)), id);
        // Preview and picture paths lead back to the same id.
        QCOMPARE(m_db->idFromImagePath(m_db->previewPath(id)), id);
        QVERIFY(!exists(id + 1));
    }

    void storedSizes_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("preview");   // invalid: none given
        QTest::addColumn<QSize>("storedImage");
        QTest::addColumn<QSize>("storedPreview");
        // The height is cut down, not rounded: 1000 * 4096 / 5000 = 819.2 gives 819. The preview
        // is made from the reduced picture, as 819 * 1920 / 4096 = 383.9 gives 383, while the
        // original would give 384.
        QTest::newRow("wide picture fits 4096 wide")
            << QSize(5000, 1000) << QSize() << QSize(4096, 819) << QSize(1920, 383);
        // For the preview, 2160 * 1920 / 4096 = 1012.5 gives 1012.
        QTest::newRow("largest picture unscaled")
            << QSize(4096, 2160) << QSize() << QSize(4096, 2160) << QSize(1920, 1012);
        QTest::newRow("preview limit width resampled")
            << QSize(1920, 1000) << QSize() << QSize(1920, 1000) << QSize(1920, 1000);
        QTest::newRow("small picture is its own preview")
            << QSize(1919, 1000) << QSize() << QSize(1919, 1000) << QSize(1919, 1000);
        // The given preview is wider than 1920 and is dropped, not scaled: scaling would give 1920
        // x 96, but the result has the picture's own size.
        QTest::newRow("oversized preview replaced")
            << QSize(800, 600) << QSize(2000, 100) << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("fitting preview kept")
            << QSize(800, 600) << QSize(100, 50) << QSize(800, 600) << QSize(100, 50);
    }

    void storedSizes()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, preview);
        QFETCH(QSize, storedImage);
        QFETCH(QSize, storedPreview);
        qint64 id = -1;
        QVERIFY(m_db->addImage(id, QPixmap::fromImage(picture(image)),
                               preview.isValid() ? QPixmap::fromImage(picture(preview)) : QPixmap()));
        QCOMPARE(sizeOf(m_db->imagePath(id)), storedImage);
        QCOMPARE(sizeOf(m_db->previewPath(id)), storedPreview);
    }

    // A valid preview does not make up for a missing picture. The id must stay as it was and no
    // file may appear.
    void nullPictureIsRefused()
    {
        qint64 id = -1;
        QVERIFY(!m_db->addImage(id, QPixmap(), QPixmap::fromImage(picture(QSize(5, 5)))));
        QCOMPARE(id, qint64(-1));
        QVERIFY(storedFiles().isEmpty());
    }

    void addImageFromData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const QByteArray png = encoded(picture(QSize(64, 48)), "png");
        QTest::newRow("png") << png << true;
        QTest::newRow("jpeg") << encoded(picture(QSize(64, 48)), "jpg") << true;
        QTest::newRow("not a picture") << QByteArray("<html>Not found</html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The header is intact here and only pixel data is missing, so reading the size alone is
        // not enough to accept a picture.
        QTest::newRow("truncated png") << png.left(png.size() / 2) << false;
        // 33 bytes are the signature (8) and the whole first chunk: length, type, 13 data bytes
        // and checksum (25).
        QTest::newRow("png header alone") << png.left(33) << false;
        QTest::newRow("0 x 0 pixels") << pngClaiming(0, 0) << false;
        // The claim amounts to 10,000,000,000 pixels, about 40 GB at 4 bytes each, and has to be
        // turned down without allocating that.
        QTest::newRow("100000 x 100000 pixels") << pngClaiming(100000, 100000) << false;
    }

    void addImageFromData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        qint64 id = -1;
        QCOMPARE(m_db->addImageFromData(id, bytes, QByteArray()), accepted);
        if (accepted) {
            QVERIFY(exists(id));
            QCOMPARE(sizeOf(m_db->imagePath(id)), QSize(64, 48));
            return;
        }
        // A refusal must set an error text and leave the id, the files and the records untouched.
        // Id 1 is the one the first picture would have received.
        QVERIFY(!m_db->lastError().isEmpty());
        QCOMPARE(id, qint64(-1));
        QVERIFY2(storedFiles().isEmpty(), qPrintable(storedFiles().join(' ')));
        QVERIFY(!exists(1));
    }

    void undecodablePreviewIsMadeFromThePicture()
    {
        qint64 id = -1;
        // Unlike a bad picture, a bad preview is no error: it is replaced by one made from the
        // picture, which at 64 wide keeps its size.
        QVERIFY(m_db->addImageFromData(id, encoded(picture(QSize(64, 48)), "png"), "junk"));
        QCOMPARE(sizeOf(m_db->previewPath(id)), QSize(64, 48));
    }

    void removeImageTakesItsFilesAndAttributes()
    {
        const qint64 id = addPicture();
        QVERIFY(m_db->setImageAttr(id, ImagesDatabase::linksAttribute, "links"));
        QVERIFY(m_db->setImageAttr(id, ImagesDatabase::geoPosAttribute, "30.5|59.9"));
        // A second picture with the same attribute name shows that removal goes by id and not by
        // name.
        const qint64 other = addPicture();
        QVERIFY(m_db->setImageAttr(other, ImagesDatabase::linksAttribute, "other's"));

        QVERIFY(m_db->removeImage(id));
        QVERIFY(!exists(id));
        // The dot belongs to the prefix: without it, id 1 would also match files of pictures 10 to
        // 19.
        for (const QString &name : storedFiles())
            QVERIFY2(!name.startsWith(QString::number(id) + '.'), qPrintable(name));
        QByteArray kept;
        QVERIFY(m_db->getImageAttr(other, ImagesDatabase::linksAttribute, kept));
        QCOMPARE(kept, QByteArray("other's"));
        QVERIFY(!m_db->removeImage(-1));
    }

    // The folder store hands the greatest id out again after a reopen: the new picture must not
    // inherit the links and position of the removed one.
    void reusedIdInheritsNothing()
    {
        // This picture stays, so the next one has the greatest id and its removal frees that id
        // for the folder store.
        addPicture();
        const qint64 id = addPicture();
        QVERIFY(m_db->setImageAttr(id, ImagesDatabase::linksAttribute, "old links"));
        QVERIFY(m_db->removeImage(id));
        reopen();
        const qint64 fresh = addPicture();
        QVERIFY(fresh > 0);
        // Only the folder store is held to reusing the id; for the SQL store any valid id will do.
        if (!m_useSql)
            QCOMPARE(fresh, id);
        bool has = true;
        QVERIFY(m_db->hasImageAttr(fresh, ImagesDatabase::linksAttribute, has));
        QVERIFY(!has);
    }

    // Files an older version left behind under the id a new picture gets.
    void staleFilesOfANewIdAreCleared()
    {
        QVERIFY(QDir().mkpath(storage()));
        for (const char *name : {"1.jpg", "1.preview.jpg", "1.image_links.attr"}) {
            QFile stale(storage() + '/' + name);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("stale");
        }
        QCOMPARE(addPicture(), qint64(1));
        // A .jpg left in place would win over the new .png in imagePath(), so these endings also
        // prove that the old files are gone.
        QVERIFY(m_db->imagePath(1).endsWith(QLatin1String("/1.png")));
        QVERIFY(m_db->previewPath(1).endsWith(QLatin1String("/1.preview.png")));
        bool has = true;
        QVERIFY(m_db->hasImageAttr(1, ImagesDatabase::linksAttribute, has));
        QVERIFY(!has);
    }

    void unwritablePictureLeavesNoRecord()
    {
        // The records are kept outside the storage folder, so a record could still be written
        // while the picture cannot; it must not remain. The lock ends with the function, before
        // cleanup() deletes the folder.
        ReadOnlyPath lock(storage());
        if (!lock.isActive())
            QSKIP("the storage folder cannot be made read-only here");
        qint64 id = -1;
        QVERIFY(!m_db->addImage(id, QPixmap::fromImage(picture(QSize(20, 20))), QPixmap()));
        QVERIFY(!m_db->lastError().isEmpty());
        QVERIFY(!exists(1));
        QVERIFY(storedFiles().isEmpty());
    }

    void unwritablePreviewTakesThePictureBack()
    {
        // A folder where the preview of picture 1 would go.
        QVERIFY(QDir(storage()).mkdir(QStringLiteral("1.preview.png")));
        qint64 id = -1;
        QVERIFY(!m_db->addImage(id, QPixmap::fromImage(picture(QSize(20, 20))), QPixmap()));
        QVERIFY(!exists(1));
        // The picture file was free to be written, so it has to be removed again when the preview
        // fails. The obstacle itself is not touched.
        QCOMPARE(storedFiles(), QStringList{QStringLiteral("1.preview.png")});
        QVERIFY(QDir(storage()).rmdir(QStringLiteral("1.preview.png")));
        // With the folder out of the way, the same database accepts a picture again.
        QVERIFY(addPicture() > 0);
    }

    void attributesRoundTrip()
    {
        const qint64 id = addPicture();
        bool has = true;
        QVERIFY(m_db->hasImageAttr(id, QStringLiteral("note"), has));
        QVERIFY(!has);
        QByteArray bytes;
        // A missing attribute is a failure for getImageAttr(), while hasImageAttr() succeeds and
        // reports false.
        QVERIFY(!m_db->getImageAttr(id, QStringLiteral("note"), bytes));
        // The length is passed explicitly because the value begins with a zero byte, at which a
        // plain C string would end. The 12 bytes include the literal's final zero.
        const QByteArray value("\x00\x01 binary \xff", 12);
        QVERIFY(m_db->setImageAttr(id, QStringLiteral("note"), value));
        QVERIFY(m_db->hasImageAttr(id, QStringLiteral("note"), has));
        QVERIFY(has);
        QVERIFY(m_db->getImageAttr(id, QStringLiteral("note"), bytes));
        QCOMPARE(bytes, value);
        // The new value is shorter than the old one, so a file that was not truncated would show a
        // leftover tail.
        QVERIFY(m_db->setImageAttr(id, QStringLiteral("note"), "shorter"));
        QVERIFY(m_db->getImageAttr(id, QStringLiteral("note"), bytes));
        QCOMPARE(bytes, QByteArray("shorter"));
    }

    void attributeNameNeverLeavesTheStorage()
    {
        const qint64 id = addPicture();
        QVERIFY(m_db->setImageAttr(id, QStringLiteral("../a\\b/c"), "x"));
        // Slashes and backslashes are dropped and dots kept: "../a\b/c" becomes "..abc", which
        // after the id and its dot gives "1...abc.attr" for picture 1.
        QVERIFY(QFile::exists(storage() + QStringLiteral("/%1...abc.attr").arg(id)));
        // This is where "../a" would lead from the storage folder.
        QVERIFY(!QFile::exists(root() + QStringLiteral("/a")));
    }

    void unknownPictureHasNoAttributes()
    {
        // An attribute needs an existing picture. Both calls must fail, and no file may be created
        // for an id that has no record.
        QVERIFY(!m_db->setImageAttr(77, QStringLiteral("note"), "x"));
        bool has = false;
        QVERIFY(!m_db->hasImageAttr(77, QStringLiteral("note"), has));
        QVERIFY(storedFiles().isEmpty());
    }

    // A service id or URL has at most one owner. Giving it to a second picture fails and changes
    // nothing, while setting it again on its owner succeeds.
    void serviceIdAndUrlBelongToOnePicture()
    {
        const qint64 a = addPicture();
        const qint64 b = addPicture();
        QVERIFY(m_db->setServerId(b, 900));
        QVERIFY(!m_db->setServerId(a, 900));
        QVERIFY(m_db->setServerId(b, 900));
        qint64 serverId = 0;
        QVERIFY(m_db->getServerId(a, serverId));
        QCOMPARE(serverId, qint64(-1));

        const QString url = QStringLiteral("/images/900_b.jpg");
        QVERIFY(m_db->setServerUrl(b, url));
        QVERIFY(!m_db->setServerUrl(a, url));
        qint64 found = -1;
        bool has = false;
        QVERIFY(m_db->findByServerUrl(url, found, has));
        QVERIFY(has);
        QCOMPARE(found, b);
        // No match is a successful search with has set to false, not an error.
        QVERIFY(m_db->findByServerUrl(QStringLiteral("/images/other.jpg"), found, has));
        QVERIFY(!has);
        // "None" is no one's: any number of pictures may go back to it.
        QVERIFY(m_db->setServerId(b, -1));
        QVERIFY(m_db->setServerId(a, -1));
        QVERIFY(!m_db->setServerId(-1, 5));
    }

    void serviceFieldsSurviveReopening()
    {
        const qint64 id = addPicture();
        QVERIFY(m_db->setServerId(id, 4711));
        QVERIFY(m_db->setServerUrl(id, QStringLiteral("https://h/images/4711_x.jpg")));
        // The values are read by a new database object, so they must come from the record and not
        // from memory.
        reopen();
        QVERIFY(exists(id));
        qint64 serverId = -1;
        QString url;
        QVERIFY(m_db->getServerId(id, serverId));
        QVERIFY(m_db->getServerUrl(id, url));
        QCOMPARE(serverId, qint64(4711));
        QCOMPARE(url, QStringLiteral("https://h/images/4711_x.jpg"));
    }


    void downloadedPictureComesWithItsServiceFields()
    {
        // Decoding is a static step that needs no open database; addDownloadedImage() then stores
        // the prepared result with its service fields in one call.
        const ImagesDatabase::PreparedPicture prepared =
            ImagesDatabase::preparePicture(encoded(picture(QSize(24, 16)), "png"), QByteArray());
        qint64 id = -1;
        const QString url = QStringLiteral("/images/31_x.jpg");
        QVERIFY2(m_db->addDownloadedImage(id, prepared, 31, url), qPrintable(m_db->lastError()));
        reopen();
        qint64 serverId = -1;
        QString storedUrl;
        QVERIFY(m_db->getServerId(id, serverId));
        QVERIFY(m_db->getServerUrl(id, storedUrl));
        QCOMPARE(serverId, qint64(31));
        QCOMPARE(storedUrl, url);
        QVERIFY(QFileInfo::exists(m_db->imagePath(id)));
    }

    void downloadedPictureTakesNoOnesServiceFields_data()
    {
        QTest::addColumn<qint64>("serverId");
        QTest::addColumn<QString>("url");
        // In each row one of the two fields clashes and the other is free, so both checks are
        // needed to pass.
        QTest::newRow("id taken") << qint64(40) << QStringLiteral("/images/41_y.jpg");
        QTest::newRow("URL taken") << qint64(41) << QStringLiteral("/images/40_x.jpg");
    }

    void downloadedPictureTakesNoOnesServiceFields()
    {
        QFETCH(qint64, serverId);
        QFETCH(QString, url);
        const qint64 owner = addPicture();
        QVERIFY(m_db->setServerId(owner, 40));
        QVERIFY(m_db->setServerUrl(owner, QStringLiteral("/images/40_x.jpg")));
        // Taken before the attempt, since the owner's own files are already there. The listing is
        // sorted by name and can be compared directly.
        const QStringList before = storedFiles();
        qint64 id = -1;
        QVERIFY(!m_db->addDownloadedImage(
            id, ImagesDatabase::preparePicture(encoded(picture(QSize(8, 8)), "png"), QByteArray()),
            serverId, url));
        // The error text has to contain the id of the picture that owns the field.
        QVERIFY(m_db->lastError().contains(QString::number(owner)));
        QCOMPARE(id, qint64(-1));
        QCOMPARE(storedFiles(), before);
        // The id that would have come next must have no record either.
        QVERIFY(!exists(owner + 1));
    }
    void idFromImagePath_data()
    {
        QTest::addColumn<QString>("path");   // "<s>" stands for the storage folder
        QTest::addColumn<qint64>("id");
        QTest::newRow("picture") << "<s>/15.png" << qint64(15);
        QTest::newRow("preview") << "<s>/15.preview.png" << qint64(15);
        QTest::newRow("jpeg") << "<s>/16.jpg" << qint64(16);
        QTest::newRow("jpeg preview") << "<s>/16.preview.jpg" << qint64(16);
        QTest::newRow("other format") << "<s>/15.gif" << qint64(-1);
        QTest::newRow("relative") << "Storage/15.png" << qint64(-1);
        QTest::newRow("other folder") << "/tmp/Storage/15.png" << qint64(-1);
        // Only files directly in the storage folder count, although this path starts with the
        // right folder.
        QTest::newRow("sub-folder") << "<s>/x/15.png" << qint64(-1);
        QTest::newRow("not a number") << "<s>/1a.png" << qint64(-1);
        // Twenty digits exceed the largest qint64, 9223372036854775807, and must be refused
        // instead of wrapping to some other id.
        QTest::newRow("too large") << "<s>/99999999999999999999.png" << qint64(-1);
    }

    void idFromImagePath()
    {
        QFETCH(QString, path);
        QFETCH(qint64, id);
        // QtTest runs the data function before init(), when this row's folder does not exist yet,
        // so the placeholder can only be filled in here.
        path.replace(QStringLiteral("<s>"), m_db->storagePath());
        QCOMPARE(m_db->idFromImagePath(path), id);
    }

    // Without a folder, paths are empty, ids are -1 and the other calls fail. Opening with a null
    // path must leave the database just as unusable as never opening it.
    void closedDatabaseAnswersNothing()
    {
        ImagesDatabase closed;
        QVERIFY(closed.imagePath(1).isEmpty());
        QVERIFY(closed.previewPath(1).isEmpty());
        QCOMPARE(closed.idFromImagePath(storage() + QStringLiteral("/1.png")), qint64(-1));
        bool has = false;
        QVERIFY(!closed.hasImage(1, has));
        qint64 id = -1;
        QVERIFY(!closed.addImage(id, QPixmap::fromImage(picture(QSize(4, 4))), QPixmap()));
        closed.open(QString(), m_useSql);
        QVERIFY(!closed.addImage(id, QPixmap::fromImage(picture(QSize(4, 4))), QPixmap()));
    }

    void jpegVariantIsPreferred()
    {
        const qint64 id = addPicture();
        QFile jpeg(storage() + QStringLiteral("/%1.jpg").arg(id));
        QVERIFY(jpeg.open(QIODevice::WriteOnly));
        jpeg.write(encoded(picture(QSize(8, 8)), "jpg"));
        // Closing writes out the buffered bytes before the database looks at the file.
        jpeg.close();
        QCOMPARE(m_db->imagePath(id), jpeg.fileName());
        // Removal has to take the files of both formats, not only the one that imagePath()
        // returns.
        QVERIFY(m_db->removeImage(id));
        QVERIFY(storedFiles().isEmpty());
    }

    void geoPosFromData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("latitude");
        QTest::newRow("position") << QByteArray("30.5|59.9") << true << 30.5 << 59.9;
        QTest::newRow("negative") << QByteArray("-0.12|-51") << true << -0.12 << -51.0;
        QTest::newRow("three parts") << QByteArray("1|2|3") << false << 0.0 << 0.0;
        QTest::newRow("one part") << QByteArray("30.5") << false << 0.0 << 0.0;
        QTest::newRow("longitude no number") << QByteArray("east|59.9") << false << 0.0 << 0.0;
        // The longitude is parsed and stored first, so it holds 30.5 even though the call fails.
        QTest::newRow("latitude no number") << QByteArray("30.5|north") << false << 30.5 << 0.0;
    }

    void geoPosFromData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(double, longitude);
        QFETCH(double, latitude);
        double lon = 0, lat = 0;
        // The leading colons are needed: inside the class the name means this test slot and hides
        // the free function.
        QCOMPARE(::geoPosFromData(lon, lat, bytes), ok);
        // Checked on failure as well, where the rows state what is left in it. The latitude is
        // compared only after success.
        QCOMPARE(lon, longitude);
        if (ok)
            QCOMPARE(lat, latitude);
    }

    // Covers a negative coordinate, an empty target and non-ASCII text. An empty list is still
    // written as a 4-byte count of zero, and reading no bytes at all gives an empty list too.
    void imageLinksRoundTrip()
    {
        const QList<ImageLink> links = {
            {QRect(1, 2, 30, 40), QStringLiteral("doc://15"), QStringLiteral("Kitchen"), true},
            {QRect(-5, 0, 1, 1), QString(), QStringLiteral("Ünïcode"), false}};
        QCOMPARE(imageLinksFromData(imageLinksToData(links)), links);
        QCOMPARE(imageLinksToData({}), QByteArray(4, '\0'));
        QVERIFY(imageLinksFromData(QByteArray()).isEmpty());
    }

    void hostileLinksStreamStopsCleanly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        const QByteArray two = imageLinksToData(
            {{QRect(1, 1, 2, 2), QStringLiteral("a"), QStringLiteral("t"), true},
             {QRect(3, 3, 4, 4), QStringLiteral("b"), QStringLiteral("u"), false}});
        QByteArray hugeCount = two;
        // The stream starts with a big-endian 32-bit element count, which is overwritten here with
        // the largest value. Reading has to stop at the end of the data with the 2 real elements.
        qToBigEndian(quint32(0xFFFFFFFFu), hugeCount.data());
        // Keeps the count (4 bytes) and the first rectangle (four 32-bit numbers, 16 bytes), then
        // claims a string of more than 2 billion bytes with nothing behind it.
        QByteArray hugeString = two.left(4 + 16);
        hugeString.append("\x7f\xff\xff\xfe", 4);
        QTest::newRow("count claims more") << hugeCount << 2;
        // Losing the last 3 bytes damages the second element only; the first is complete and is
        // kept.
        QTest::newRow("second element cut") << two.left(two.size() - 3) << 1;
        QTest::newRow("string length beyond the end") << hugeString << 0;
        QTest::newRow("count cut") << QByteArray("\x00\x00", 2) << 0;
    }

    void hostileLinksStreamStopsCleanly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QCOMPARE(imageLinksFromData(bytes).size(), count);
    }

    // Back-end files.

    void sqlMigrationAddsTheReferenceCountOnce()
    {
        if (!m_useSql)
            QSKIP("the SQL record store only");
        // The database must be closed before its file is replaced by one with the old table
        // layout.
        m_db.reset();
        QVERIFY(QFile::remove(root() + QStringLiteral("/images.sqlite")));
        {
            // The connection and the query live in an inner block because
            // QSqlDatabase::removeDatabase() expects no object to be using the connection any
            // more.
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "old");
            old.setDatabaseName(root() + QStringLiteral("/images.sqlite"));
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec("create table tblImages(id integer primary key autoincrement,"
                           "serverId,modified,modifiedAt,serverUrl);"));
            QVERIFY(q.exec("insert into tblImages (serverId,serverUrl) values (3,'/images/3_a.jpg');"));
            QVERIFY(q.exec("insert into tblImages (serverId,serverUrl) values (4,'');"));
            old.close();
        }
        QSqlDatabase::removeDatabase("old");
        // Returns the counts as found and only then sets the first to 7. A later open that ran the
        // migration again would put it back to 1.
        auto refCounts = [this] {
            QList<int> counts;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
                db.setDatabaseName(root() + QStringLiteral("/images.sqlite"));
                db.open();
                QSqlQuery q(db);
                q.exec("select refCount from tblImages order by id;");
                while (q.next())
                    counts << q.value(0).toInt();
                q.exec("update tblImages set refCount=7 where id=1;");
            }
            QSqlDatabase::removeDatabase("check");
            return counts;
        };
        reopen();
        m_db.reset();
        // Both old records get a count of 1 from the first open.
        QCOMPARE(refCounts(), (QList<int>{1, 1}));
        reopen();
        m_db.reset();
        // After the second open the 7 is still there, so the column was not added or filled anew.
        QCOMPARE(refCounts(), (QList<int>{7, 1}));
        reopen();
        qint64 serverId = -1;
        QVERIFY(m_db->getServerId(1, serverId));
        // The migration must also keep the data that was in the table before it.
        QCOMPARE(serverId, qint64(3));
    }

    void twoDatabasesOnOneSqlFolderKeepTheirConnections()
    {
        if (!m_useSql)
            QSKIP("the SQL record store only");
        const qint64 id = addPicture();
        {
            // Destroying the second database must not close or remove the connection of the first,
            // so the check after this block is the one that matters.
            ImagesDatabase second;
            second.open(root(), true);
            bool has = false;
            QVERIFY(second.hasImage(id, has) && has);
        }
        QVERIFY(exists(id));
    }

    void folderRecordsAreIniFiles()
    {
        if (m_useSql)
            QSKIP("the folder record store only");
        const qint64 id = addPicture();
        QVERIFY(m_db->setServerId(id, 12));
        const QString record = root() + QStringLiteral("/Database/%1.object").arg(id);
        QVERIFY(QFile::exists(record));
        QSettings ini(record, QSettings::IniFormat);
        QCOMPARE(ini.value("serverId").toLongLong(), qint64(12));
        QCOMPARE(ini.value("refs").toInt(), 0);
        QCOMPARE(ini.value("modified").toBool(), false);
        // The key is written even though no URL was ever set.
        QVERIFY(ini.contains("serverUrl"));
        QVERIFY(!QFile::exists(root() + "/images.sqlite"));
    }

    void folderStoreSkipsStrayNamesAndKeepsUnreadableIds()
    {
        if (m_useSql)
            QSKIP("the folder record store only");
        const QString database = root() + QStringLiteral("/Database");
        // The names contain numbers but are not exactly a number followed by ".object", so they
        // must neither count as records nor push the next id up.
        for (const char *name : {"copy of 40.object", "41.object.bak", "x.object"}) {
            QFile stray(database + '/' + name);
            QVERIFY(stray.open(QIODevice::WriteOnly));
            stray.write("serverId=5\n");
        }
        {
            // A record that cannot be read still holds its id.
            QFile broken(database + QStringLiteral("/7.object"));
            // The block closes the file before the folder is opened again.
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("[unterminated\n\"\xff\x00", 16);
        }
        reopen();
        // The expected 8 proves both rules: counting a stray name would give at least 41, and
        // overlooking the broken record would hand out an id below 8.
        QCOMPARE(addPicture(), qint64(8));
        QVERIFY(!exists(40));
        QVERIFY(!exists(41));
    }
};

LUMENHALL_TEST_MAIN(TestImagesDatabase)
#include "tst_imagesdatabase.moc"
