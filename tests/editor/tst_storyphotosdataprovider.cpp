/*
 * Tests the provider that shows the images of a document as a photo album, reading from an
 * ImagesDatabase. Before each test a fresh database in a temporary folder receives two images,
 * whose ids the tests place in the provider's imageIds or pass as photo ids in text form. Reading
 * follows that id list and the stored files and attributes. Calls that would change the album must
 * return false and leave the arguments, the id list and the storage alone.
 */
#include "imagelink.h"
#include "imagesdatabase.h"
#include "storyphotosdataprovider.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A plain coloured pixmap; the tests recognise the stored pictures by their sizes.
QPixmap picture(const QSize &size, const QColor &colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

class TestStoryPhotosDataProvider : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void documentWithoutImagesGivesAnEmptyAlbum();
    void photosFollowTheDocumentOrder();
    void previewAndFullPhoto();
    void missingFileGivesANullPhoto();
    void photoIdThatIsNotANumberIsImageZero();
    void linksOfAPhoto();
    void changesAreRefusedAndIgnored();

private:
    // Declared before the database, so that even without cleanup the database is destroyed first
    // and its folder after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ImagesDatabase> m_images;
    qint64 m_first = -1;
    qint64 m_second = -1;
};

// Qt Test calls this before every test function, so a test may delete files or set attributes
// without affecting the next one.
void TestStoryPhotosDataProvider::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_images = std::make_unique<ImagesDatabase>();
    m_images->open(m_dir->filePath(QStringLiteral("images")), true);
    QVERIFY2(m_images->addImage(m_first, picture(QSize(64, 48), Qt::red), QPixmap()),
             qPrintable(m_images->lastError()));
    // The preview is deliberately unlike the picture, 8x8 against 32x32, so a mix-up of the two
    // shows. The first image was added with a null preview instead.
    QVERIFY2(m_images->addImage(m_second, picture(QSize(32, 32), Qt::blue),
                                picture(QSize(8, 8), Qt::green)),
             qPrintable(m_images->lastError()));
}

void TestStoryPhotosDataProvider::cleanup()
{
    // The database goes before the folder that holds its files, so it no longer uses them when
    // they are deleted.
    m_images.reset();
    m_dir.reset();
}

void TestStoryPhotosDataProvider::documentWithoutImagesGivesAnEmptyAlbum()
{
    StoryPhotosDataProvider provider(m_images.get());
    // The entry left in the list proves that the call replaces the contents and does not append to
    // them.
    QList<QPair<QString, QString>> photos{{"stale", "9"}};
    QVERIFY(provider.photos(QString(), photos));
    QVERIFY(photos.isEmpty());
}

void TestStoryPhotosDataProvider::photosFollowTheDocumentOrder()
{
    StoryPhotosDataProvider provider(m_images.get());
    // One id appears twice on purpose: an image used twice in the document is two photos, and
    // sorting or removing duplicates would break the comparison. The album name plays no part.
    provider.imageIds = {m_second, m_first, m_second};
    QList<QPair<QString, QString>> photos;
    QVERIFY(provider.photos(QStringLiteral("any album"), photos));
    const QList<QPair<QString, QString>> expected{
        {QString(), QString::number(m_second)},
        {QString(), QString::number(m_first)},
        {QString(), QString::number(m_second)}};
    QCOMPARE(photos, expected);
}

void TestStoryPhotosDataProvider::previewAndFullPhoto()
{
    StoryPhotosDataProvider provider(m_images.get());
    QPixmap pixmap;
    QVERIFY(provider.photo(QString(), QString::number(m_first), pixmap));
    QCOMPARE(pixmap.size(), QSize(64, 48));
    QVERIFY(provider.preview(QString(), QString::number(m_second), pixmap));
    // 8x8 is the preview stored in init; 32x32 here would mean that the full picture was returned.
    QCOMPARE(pixmap.size(), QSize(8, 8));
}

void TestStoryPhotosDataProvider::missingFileGivesANullPhoto()
{
    QVERIFY(QFile::remove(m_images->imagePath(m_first)));
    // QFile::remove fails for a file that does not exist, so this also shows that the image added
    // with a null preview still got a preview file.
    QVERIFY(QFile::remove(m_images->previewPath(m_first)));
    StoryPhotosDataProvider provider(m_images.get());
    // Starting from a filled pixmap shows that a failed read clears it, so the caller cannot go on
    // showing the photo before.
    QPixmap pixmap = picture(QSize(3, 3), Qt::black);
    QVERIFY(!provider.photo(QString(), QString::number(m_first), pixmap));
    QVERIFY(pixmap.isNull());
    pixmap = picture(QSize(3, 3), Qt::black);
    // Unlike photo, preview reports success for a missing file; a caller has to look at the pixmap
    // to notice that there is none.
    QVERIFY(provider.preview(QString(), QString::number(m_first), pixmap));
    QVERIFY(pixmap.isNull());
}

void TestStoryPhotosDataProvider::photoIdThatIsNotANumberIsImageZero()
{
    StoryPhotosDataProvider provider(m_images.get());
    QPixmap pixmap;
    // Qt's number conversion gives 0 for text that it cannot read, so "x" ends up like "0", an id
    // under which nothing is stored here.
    for (const QString &id : {QStringLiteral("x"), QStringLiteral(""), QStringLiteral("0")}) {
        QVERIFY(!provider.photo(QString(), id, pixmap));
        QVERIFY(pixmap.isNull());
        QVERIFY(provider.preview(QString(), id, pixmap));
        // Links differ from pixmaps on failure: the list passed in keeps its entry.
        QList<ImageLink> links{ImageLink{QRect(1, 1, 1, 1), "kept", "", false}};
        QVERIFY(!provider.photoLinks(QString(), id, links));
        QCOMPARE(links.size(), 1);
    }
}

void TestStoryPhotosDataProvider::linksOfAPhoto()
{
    const QList<ImageLink> stored{ImageLink{QRect(1, 2, 30, 40), "https://example.org/", "site", true},
                                  ImageLink{QRect(5, 5, 5, 5), "cat://12", "", false}};
    // The links are stored as one attribute of the image in serialised form. The comparison below
    // covers their order and every field that ImageLink's equality looks at.
    QVERIFY(m_images->setImageAttr(m_second, ImagesDatabase::linksAttribute,
                                   imageLinksToData(stored)));
    StoryPhotosDataProvider provider(m_images.get());

    QList<ImageLink> links;
    QVERIFY(provider.photoLinks(QString(), QString::number(m_second), links));
    QCOMPARE(links, stored);

    // Without the attribute: no links, and the caller's list is left as it was.
    const QList<ImageLink> callers{ImageLink{QRect(0, 0, 2, 2), "mine", "", false}};
    // The list still holds the links of the second photo, so it is set to a known value before the
    // failing call.
    links = callers;
    QVERIFY(!provider.photoLinks(QString(), QString::number(m_first), links));
    QCOMPARE(links, callers);
}

void TestStoryPhotosDataProvider::changesAreRefusedAndIgnored()
{
    StoryPhotosDataProvider provider(m_images.get());
    provider.imageIds = {m_first, m_second};
    const QString first = QString::number(m_first);

    QString newId = QStringLiteral("unchanged");
    // A read-only provider: the album must not show a change that never happened.
    QVERIFY(!provider.addPhoto(QString(), picture(QSize(4, 4), Qt::white), "t", newId));
    QCOMPARE(newId, QStringLiteral("unchanged"));
    QVERIFY(!provider.deletePhoto(QString(), first));
    QVERIFY(!provider.setPhotoTitle(QString(), first, "title"));
    QVERIFY(!provider.setPhotoLinks(QString(), first, {}));
    QVERIFY(!provider.movePhoto(QString(), first, "other"));
    PhotoProperties properties;
    properties.comment = QStringLiteral("caller's");
    QVERIFY(!provider.setPhotoProperties(QString(), first, properties));
    // Reading the properties succeeds, but the comment stays the caller's own. The return value
    // therefore does not mean that a comment was found.
    QVERIFY(provider.photoProperties(QString(), first, properties));
    QCOMPARE(properties.comment, QStringLiteral("caller's"));

    // The document and the storage keep the image.
    QCOMPARE(provider.imageIds, (QList<qint64>{m_first, m_second}));
    // The return value of hasImage tells whether the query worked, and the answer comes through
    // the argument. It starts as the opposite of what is expected, as hasLinks does below, so an
    // argument left unset fails the test.
    bool exists = false;
    QVERIFY(m_images->hasImage(m_first, exists));
    QVERIFY(exists);
    QVERIFY(QFile::exists(m_images->imagePath(m_first)));
    bool hasLinks = true;
    // The refused setPhotoLinks call passed an empty list; storing even that would have created
    // the attribute.
    QVERIFY(m_images->hasImageAttr(m_first, ImagesDatabase::linksAttribute, hasLinks));
    QVERIFY(!hasLinks);
}

LUMENHALL_TEST_MAIN(TestStoryPhotosDataProvider)
#include "tst_storyphotosdataprovider.moc"
