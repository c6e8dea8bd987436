/*
 * Runs PhotoAlbumViewer over a temporary images store with three plain pictures and checks the
 * album dialog, the full view behind a tile and the slide show. Handlers are queued on a
 * DialogAnswerer before showAlbum or startSlideShow is called; they copy what they see into
 * locals, which are compared once the call has returned. init() fills the store and m_ids afresh
 * before a test, provider() hands both to the viewer, and cleanup() drops the registered maker,
 * then the store, then its directory.
 */
#include "dialoganswerer.h"
#include "imageviewwidget.h"
#include "imagelink.h"
#include "imagesdatabase.h"
#include "iphotoalbumviewer.h"
#include "photoalbumviewer.h"
#include "photoslist.h"
#include "photoviewfull.h"
#include "photowidget.h"
#include "photowithtitlewidget.h"
#include "storyphotosdataprovider.h"
#include "testhome.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace PhotoAlbums;

namespace {

QPixmap picture(const QSize &size, const QColor &colour)
{
    QPixmap pixmap(size);
    // A new QPixmap has undefined pixels until it is filled.
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

// The viewer the shell registers, over the editor's provider and a real images store: what a
// person sees of a story's pictures.
class TestPhotoAlbumViewer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registeredViewerIsMade();
    void albumOfThreePicturesAndItsFullView();
    void slideShowStartsAtThePicture();
    void slideShowOutsideThePicturesOpensNothing_data();
    void slideShowOutsideThePicturesOpensNothing();

private:
    // Declared before m_images so that the store is destroyed first and the directory it was
    // opened in last. cleanup() keeps the same order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ImagesDatabase> m_images;
    // Ids in the order of adding: red, green, blue. Index 1 is the picture that carries the link
    // area.
    QList<qint64> m_ids;
    // Parent of the dialogs the viewer opens. It lives as long as the test object and is shared by
    // the tests.
    QWidget m_host;

    // The caller owns the result, but it is built on the raw m_images pointer, so it has to go
    // before cleanup() resets the store. A local in the test does.
    std::unique_ptr<StoryPhotosDataProvider> provider()
    {
        auto out = std::make_unique<StoryPhotosDataProvider>(m_images.get());
        out->imageIds = m_ids;
        return out;
    }
};

void TestPhotoAlbumViewer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_images = std::make_unique<ImagesDatabase>();
    m_images->open(m_dir->filePath(QStringLiteral("images")), true);
    m_ids.clear();
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
    for (const QColor &colour : colours) {
        qint64 id = -1;
        // addImage hands the new id back through its first argument. A failure here leaves init()
        // at once, and Qt Test then does not run the test function.
        QVERIFY2(m_images->addImage(id, picture(QSize(300, 200), colour), QPixmap()),
                 qPrintable(m_images->lastError()));
        m_ids << id;
    }
    // The second picture has a link area, stored as the image editor stores it.
    ImageLink area;
    // Covers x 50 to 149 and y 50 to 109, so the press at (100, 80) in the album test falls inside
    // it.
    area.rect = QRect(50, 50, 100, 60);
    area.link = QStringLiteral("https://example.org/second");
    area.title = QStringLiteral("Second's link");
    QVERIFY(m_images->setImageAttr(m_ids.at(1), ImagesDatabase::linksAttribute,
                                   imageLinksToData({area})));
    m_host.resize(800, 600);
    m_host.show();
}

void TestPhotoAlbumViewer::cleanup()
{
    // The maker is set through a free function and would otherwise stay registered for the next
    // test.
    setPhotoAlbumViewerMaker(nullptr);
    m_images.reset();
    m_dir.reset();
}

void TestPhotoAlbumViewer::registeredViewerIsMade()
{
    // Starts from no maker, so that the change seen below can only come from
    // registerPhotoAlbumViewer().
    setPhotoAlbumViewerMaker(nullptr);
    QVERIFY(!hasPhotoAlbumViewer());
    registerPhotoAlbumViewer();
    QVERIFY(hasPhotoAlbumViewer());
    std::unique_ptr<IPhotoAlbumViewer> viewer(makePhotoAlbumViewer());
    QVERIFY(dynamic_cast<PhotoAlbumViewer *>(viewer.get()));
}

// One showAlbum call passes through three dialogs: the album, the full view, and the album again.
// The handlers are used in the order they are queued, so each one has to leave the viewer in the
// state the next expects. The link press in the second closes the full view, and Escape in the
// third lets showAlbum return.
void TestPhotoAlbumViewer::albumOfThreePicturesAndItsFullView()
{
    auto photos = provider();
    PhotoAlbumViewer viewer;
    QStringList links;
    DialogAnswerer answerer;
    QString title;
    bool styled = false;
    bool maximisable = false;
    QWidget *parent = nullptr;
    int tiles = -1;
    QStringList shown;
    bool cursorDuringView = false;
    // The album: three tiles; a click on the second opens it full screen.
    answerer.handle([&](QDialog *dialog) {
        title = dialog->windowTitle();
        styled = dialog->property("styleExDialog").toBool();
        maximisable = dialog->windowFlags() & Qt::WindowMaximizeButtonHint;
        parent = dialog->parentWidget();
        auto *list = dialog->findChild<PhotosList *>();
        QVERIFY(list);
        tiles = list->tiles().size();
        // There is no add tile here, so tile 1 is picture 1 and the full view starts at index 1.
        QTest::mouseClick(list->tiles().at(1)->photoWidget(), Qt::LeftButton);
    });
    // The full view: Right, Left, Space twice, then the link area.
    answerer.handle([&](QDialog *dialog) {
        auto *view = qobject_cast<PhotoViewFull *>(dialog);
        QVERIFY(view);
        // Read inside the view because an override cursor left from loading would show over the
        // picture; the check after the call would not notice one restored late.
        cursorDuringView = QApplication::overrideCursor() != nullptr;
        QWidget *keys = view->scrollArea();
        shown << QString::number(view->currentIndex());
        QTest::keyClick(keys, Qt::Key_Right);
        shown << QString::number(view->currentIndex());
        QTest::keyClick(keys, Qt::Key_Left);
        shown << QString::number(view->currentIndex());
        QTest::keyClick(keys, Qt::Key_Space);
        QVERIFY(view->isSlideShowRunning());
        QTest::keyClick(keys, Qt::Key_Space);
        QVERIFY(!view->isSlideShowRunning());
        // Only the second picture was given a link area, so one link here shows that the stored
        // attribute came back through the provider.
        QCOMPARE(view->pictureWidget()->links().size(), 1);
        QTest::mousePress(view->pictureWidget(), Qt::LeftButton, {}, QPoint(100, 80));
    });
    // Back in the album, which Escape closes.
    answerer.handle([&](QDialog *dialog) {
        QVERIFY(dialog->findChild<PhotosList *>());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    viewer.showAlbum(photos.get(), &m_host, [&links](const QString &link) { links << link; });
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(title, QStringLiteral("Document photo album"));
    QVERIFY(styled);
    QVERIFY(maximisable);
    QCOMPARE(parent, &m_host);
    QCOMPARE(tiles, 3);
    // Opened at 1, Right to 2, Left back to 1.
    QCOMPARE(shown, (QStringList{"1", "2", "1"}));
    QCOMPARE(links, QStringList{"https://example.org/second"});
    QVERIFY(!cursorDuringView);
    QVERIFY(!QApplication::overrideCursor());
}

void TestPhotoAlbumViewer::slideShowStartsAtThePicture()
{
    auto photos = provider();
    PhotoAlbumViewer viewer;
    DialogAnswerer answerer;
    // Stays -1 if the full view never comes up, which the comparison with 2 then catches.
    int index = -1;
    QSize pictureSize;
    bool fullScreen = false;
    answerer.handle([&](QDialog *dialog) {
        auto *view = qobject_cast<PhotoViewFull *>(dialog);
        // Some other dialog is rejected rather than left open, so that the call can return and the
        // test fails on the index instead of hanging.
        if (!view) {
            dialog->reject();
            return;
        }
        index = view->currentIndex();
        // The picture keeps its stored 300 x 200 although the window is full screen.
        pictureSize = view->currentPicture().size();
        fullScreen = view->windowState() & Qt::WindowFullScreen;
        QTest::keyClick(view->scrollArea(), Qt::Key_Escape);
    });
    int linkCalls = 0;
    viewer.startSlideShow(photos.get(), 2, &m_host, [&](const QString &) { ++linkCalls; });
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(index, 2);
    QCOMPARE(pictureSize, QSize(300, 200));
    QVERIFY(fullScreen);
    QCOMPARE(linkCalls, 0);
}

void TestPhotoAlbumViewer::slideShowOutsideThePicturesOpensNothing_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("start");
    QTest::newRow("no pictures") << 0 << 0;
    // With three pictures the valid starts are 0 to 2, so 3 is the first one past the end.
    QTest::newRow("start beyond") << 3 << 3;
    QTest::newRow("negative") << 3 << -2;
}

void TestPhotoAlbumViewer::slideShowOutsideThePicturesOpensNothing()
{
    QFETCH(int, pictures);
    QFETCH(int, start);
    auto photos = provider();
    // mid(0, 0) gives an empty list, mid(0, 3) the three ids.
    photos->imageIds = m_ids.mid(0, pictures);
    PhotoAlbumViewer viewer;
    DialogAnswerer answerer;
    viewer.startSlideShow(photos.get(), start, &m_host, nullptr);
    // A null provider must be turned away as well; both calls also pass no link callback.
    viewer.startSlideShow(nullptr, 0, &m_host, nullptr);
    // Gives a dialog opened late from the event loop time to appear before the count is taken.
    QTest::qWait(20);
    QCOMPARE(answerer.seen().size(), 0);
}

LUMENHALL_TEST_MAIN(TestPhotoAlbumViewer)
#include "tst_photoalbumviewer.moc"
