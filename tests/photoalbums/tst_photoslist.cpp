/*
 * Checks the PhotosList tile grid: how it fills from its provider, how it lays out its tiles, and
 * how it answers opening, copying, editing, deleting and adding. Most tests build it with the
 * list() helper over a RecordingPhotosProvider, change the provider's photoList or answers to set
 * the scene, act through synthetic mouse events, and read the provider's calls log to see what was
 * asked of it. Dialogs are answered by a DialogAnswerer that must be loaded before the action, and
 * results that may arrive through the event loop are awaited with the QTRY macros. The last test
 * checks the properties dialog by itself.
 */
#include "albumparams.h"
#include "dialoganswerer.h"
#include "imageviewwidget.h"
#include "photopropertiesdialog.h"
#include "photoslist.h"
#include "photoviewfull.h"
#include "photowidget.h"
#include "photowithtitlewidget.h"
#include "picturefixtures.h"
#include "recordingphotosprovider.h"
#include "testhome.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace PhotoAlbums;

namespace {

// Titles come in tile order and the add tile reads "<ADD>", so one comparison covers the content,
// the order and the presence of the add tile.
QStringList titlesOf(const PhotosList &list)
{
    QStringList out;
    for (PhotoWithTitleWidget *tile : list.tiles())
        out << tile->title();
    return out;
}

// The pointer enters the tile: its buttons show.
void hover(PhotoWidget *photo)
{
    QEvent enter(QEvent::Enter);
    // sendEvent delivers before it returns, so the buttons can be checked straight away.
    QApplication::sendEvent(photo, &enter);
}

// The hover has to come first, because the buttons are hidden until the pointer enters the tile. A
// failed QVERIFY leaves only this helper: the failure is recorded, but the calling test carries
// on.
void clickButton(PhotoWidget *photo, QToolButton *button)
{
    hover(photo);
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestPhotosList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void addTile_data();
    void addTile();
    void tilesFollowTheProvider();
    void tilesKeepOnlyTheirPicture();
    void thousandPhotos();
    void columnsFollowTheWidth();
    void tileButtonsFollowTheFlags_data();
    void tileButtonsFollowTheFlags();
    void clickOpensTheFullViewAtThePhoto();
    void releaseElsewhereOpensNothing();
    void linkInTheFullViewReachesTheList();
    void copyPutsThePhotoOnTheClipboard();
    void failedCopyKeepsTheClipboard();
    void deleteAsksAndRemovesTheTile();
    void failedDeleteKeepsTheTile();
    void withoutAnAlbumNothingIsDeletedOrAdded();
    void propertiesAreEditedAndStored();
    void failedPropertiesAreReported();
    void addingFilesSkipsTheBadOnesAndSaysSo();
    void secondSelectionDuringALoadWaitsItsTurn();
    void listDeletedDuringALoad();
    void propertiesDialog_data();
    void propertiesDialog();

private:
    // Replaced by each call of list(), so a list made earlier must be gone by then, as its
    // parameters point to the old provider.
    std::unique_ptr<RecordingPhotosProvider> m_provider;
    // A member because PhotosList is given its address; it has to outlive the list that list()
    // returns.
    AlbumParams m_params;

    // With an album the add tile takes index 0, so photo 1 is tile 1. With an empty album id there
    // is no add tile and photo 1 is tile 0. The indexes used in the tests below depend on which of
    // the two was asked for.
    std::unique_ptr<PhotosList> list(int count, const QString &album = QStringLiteral("a"),
                                     int flags = 0)
    {
        m_provider = std::make_unique<RecordingPhotosProvider>();
        m_provider->photoList = RecordingPhotosProvider::numbered(count);
        m_params = AlbumParams();
        m_params.dataProvider = m_provider.get();
        m_params.flags = flags;
        auto out = std::make_unique<PhotosList>(&m_params);
        out->resize(600, 400);
        // The list must be shown, since a child button counts as visible only when its parents
        // are.
        out->show();
        // The first load happens here. A test that changes photoList afterwards has to call
        // albumSelected again to get new tiles.
        out->albumSelected(album);
        return out;
    }
};

void TestPhotosList::init()
{
    // A known text lets the copy tests tell an untouched clipboard from a replaced one.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
}

void TestPhotosList::addTile_data()
{
    QTest::addColumn<QString>("album");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("no album: no add tile") << "" << false << QStringList{};
    QTest::newRow("album: the add tile first") << "a" << false << QStringList{"<ADD>"};
    QTest::newRow("album, add tile hidden") << "a" << true << QStringList{};
}

// Builds the list by hand, because the spies must be connected and hideAddTile set before the
// first albumSelected. The wait signals are expected once each even when the load brings no
// photos.
void TestPhotosList::addTile()
{
    QFETCH(QString, album);
    QFETCH(bool, hide);
    QFETCH(QStringList, titles);
    RecordingPhotosProvider provider;
    AlbumParams params;
    params.dataProvider = &provider;
    params.hideAddTile = hide;
    PhotosList list(&params);
    QSignalSpy start(&list, &PhotosList::startWait);
    QSignalSpy stop(&list, &PhotosList::stopWait);
    list.albumSelected(album);
    QCOMPARE(titlesOf(list), titles);
    QCOMPARE(start.count(), 1);
    QCOMPARE(stop.count(), 1);
}

void TestPhotosList::tilesFollowTheProvider()
{
    m_provider.reset();
    auto photos = list(0, QString());
    // The list was loaded empty; the photos are put in place now and picked up by the second
    // albumSelected.
    m_provider->photoList = RecordingPhotosProvider::numbered(3);
    m_provider->photoList[1].picture = QPixmap(); // no preview: the placeholder
    m_provider->photoList.append(m_provider->photoList.at(0)); // the same picture twice
    photos->albumSelected(QString());
    QCOMPARE(titlesOf(*photos), (QStringList{"photo 1", "photo 2", "photo 3", "photo 1"}));
    // The repeated picture keeps its own tile with the same id, so an id does not identify one
    // tile.
    QCOMPARE(photos->tiles().at(3)->photoId(), QStringLiteral("1"));
    QCOMPARE(photos->tiles().at(0)->toolTip(), QStringLiteral("photo 1"));
    QCOMPARE(photos->tiles().at(0)->size(), QSize(140, 180));
    // The placeholder is drawn where the preview is missing: not a black tile.
    const QImage placeholder = photos->tiles().at(1)->photoWidget()->pixmap().toImage();
    QVERIFY(placeholder.pixelColor(64, 64) != QColor(Qt::black)
            || placeholder.pixelColor(30, 40) != QColor(Qt::black));
    // No preview answer is relied on.
    m_provider->answers["preview"] = false;
    // The answer for the photo list is false too, and the reload must still show the four tiles.
    m_provider->answers["photos"] = false;
    photos->albumSelected(QString());
    QCOMPARE(photos->tiles().size(), 4);
}

void TestPhotosList::tilesKeepOnlyTheirPicture()
{
    auto photos = list(0, QString());
    // 1920 x 1080 scaled by 1/15 gives 128 x 72, which leaves (128 - 72) / 2 = 28 black rows above
    // and below. Row 10 is therefore black and row 64 lies in the picture.
    m_provider->photoList = RecordingPhotosProvider::numbered(2, QSize(1920, 1080));
    photos->albumSelected(QString());
    const QImage tile = photos->tiles().at(0)->photoWidget()->pixmap().toImage();
    QCOMPARE(tile.size(), QSize(128, 128));
    // Fitted keeping proportions on black: 128 x 72 in the middle.
    QCOMPARE(tile.pixelColor(64, 10), QColor(Qt::black));
    QCOMPARE(tile.pixelColor(64, 64),
             m_provider->photoList.at(0).picture.toImage().pixelColor(0, 0));
}

void TestPhotosList::thousandPhotos()
{
    auto photos = list(1000, QString());
    QCOMPARE(photos->tiles().size(), 1000);
    // One preview request per photo: a load must not ask for the same one again.
    QCOMPARE(m_provider->countStartingWith("preview:"), 1000);
    QCOMPARE(photos->tiles().last()->title(), QStringLiteral("photo 1000"));
}

void TestPhotosList::columnsFollowTheWidth()
{
    auto photos = list(12, QString());
    photos->resize(900, 400);
    // Lets the layout that follows the resize run before columns() is read.
    QApplication::processEvents();
    // A tile column takes 152 pixels, and the division rounds down. With a scroll bar 14 pixels
    // wide this is (900 - 14 - 6 - 20) / 152 = 860 / 152 = 5 columns, so tile 5 is the first one
    // of the second row. Twelve photos are enough for that row to exist.
    const int expected = (900 - photos->verticalScrollBar()->width() - 6 - 20) / 152;
    QCOMPARE(photos->columns(), expected);
    QCOMPARE(photos->tiles().at(expected)->y() > photos->tiles().at(0)->y(), true);
    // Too narrow for even one column by the same sum, yet the count must not fall to 0.
    photos->resize(100, 400);
    QApplication::processEvents();
    QCOMPARE(photos->columns(), 1);
    QCOMPARE(photos->sizeHint(), QSize(420, 360));
    QCOMPARE(photos->minimumSizeHint(), QSize(280, 360));
}

// The flags are bits: 2 brings the edit and delete buttons together, 4 the check box, and 6 is
// both.
void TestPhotosList::tileButtonsFollowTheFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("check");
    QTest::newRow("0: copy only") << 0 << false << false;
    QTest::newRow("2: edit and delete") << 2 << true << false;
    QTest::newRow("4: check box") << 4 << false << true;
    QTest::newRow("6: all") << 6 << true << true;
}

void TestPhotosList::tileButtonsFollowTheFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, edit);
    QFETCH(bool, check);
    auto photos = list(1, QStringLiteral("a"), flags);
    PhotoWidget *add = photos->tiles().at(0)->photoWidget();
    PhotoWidget *photo = photos->tiles().at(1)->photoWidget();
    QVERIFY(add->isAddTile() && !add->copyButton() && !add->editButton());
    QVERIFY(photo->copyButton());
    // Buttons are 36 pixels square along the bottom of the 128-pixel picture: 128 - 36 = 92 from
    // the top, and (128 - 36) / 2 = 46 from the left for the middle one. Edit sits at the left
    // edge and delete at 92, the right one.
    QCOMPARE(photo->copyButton()->geometry(), QRect(46, 92, 36, 36));
    QCOMPARE(photo->copyButton()->toolTip(), QStringLiteral("Copy to clipboard"));
    // A button that the flags leave out is not created at all: its pointer is null, rather than
    // the button being hidden.
    QCOMPARE(bool(photo->editButton()), edit);
    QCOMPARE(bool(photo->deleteButton()), edit);
    QCOMPARE(bool(photo->checkBox()), check);
    if (edit) {
        QCOMPARE(photo->editButton()->geometry().topLeft(), QPoint(0, 92));
        QCOMPARE(photo->deleteButton()->geometry().topLeft(), QPoint(92, 92));
    }
    // Hidden until the pointer comes, hidden again when it leaves.
    QVERIFY(!photo->copyButton()->isVisible());
    hover(photo);
    QVERIFY(photo->copyButton()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(photo, &leave);
    QVERIFY(!photo->copyButton()->isVisible());
}

void TestPhotosList::clickOpensTheFullViewAtThePhoto()
{
    auto photos = list(3);
    DialogAnswerer answerer;
    int index = -1;
    QString title;
    // Starts as true so that the check for a disabled list fails if the handler never ran.
    bool listEnabled = true;
    answerer.handle([&](QDialog *dialog) {
        auto *view = qobject_cast<PhotoViewFull *>(dialog);
        QVERIFY(view);
        index = view->currentIndex();
        title = view->titleText();
        listEnabled = photos->isEnabled();
        QVERIFY(view->isModal());
        QTest::keyClick(view->scrollArea(), Qt::Key_Escape);
    });
    // Tile 2 is photo 2 because of the add tile, and the view must open at index 1: its indexes
    // count photos, not tiles. The point is above the button row, which starts at y 92.
    QTest::mouseClick(photos->tiles().at(2)->photoWidget(), Qt::LeftButton, {}, QPoint(60, 30));
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(index, 1);
    QCOMPARE(title, QStringLiteral("photo 2"));
    QVERIFY(!listEnabled);
    // The list is disabled while the view is open and must come back once it has closed.
    QTRY_VERIFY(photos->isEnabled());
    QCOMPARE(answerer.unexpectedCount(), 0);
}

void TestPhotosList::releaseElsewhereOpensNothing()
{
    auto photos = list(2, QString());
    DialogAnswerer answerer;
    PhotoWidget *photo = photos->tiles().at(0)->photoWidget();
    QTest::mousePress(photo, Qt::LeftButton, {}, QPoint(50, 50));
    // One pixel away from the press is enough to make it no click. The right button does not count
    // either.
    QTest::mouseRelease(photo, Qt::LeftButton, {}, QPoint(51, 50));
    QTest::mouseClick(photo, Qt::RightButton, {}, QPoint(50, 50));
    QTest::qWait(50);
    QCOMPARE(answerer.seen().size(), 0);
    // The full picture must not even be fetched, which a check for dialogs alone would not show.
    QCOMPARE(m_provider->countStartingWith("photo:"), 0);
}

void TestPhotosList::linkInTheFullViewReachesTheList()
{
    auto photos = list(2, QString());
    ImageLink area;
    area.rect = QRect(0, 0, 20, 20);
    area.link = QStringLiteral("https://example.org/a");
    // Set after the tiles were loaded, so the view has to get its links when it opens, not from
    // the earlier load.
    m_provider->photoList[1].links = {area};
    QSignalSpy links(photos.get(), &PhotosList::linkClicked);
    DialogAnswerer answerer;
    answerer.handle([&](QDialog *dialog) {
        auto *view = qobject_cast<PhotoViewFull *>(dialog);
        QVERIFY(view);
        // Inside the 20 x 20 area in the corner. The press alone is enough: the view closes and
        // the list passes the link on.
        QTest::mousePress(view->pictureWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    QTest::mouseClick(photos->tiles().at(1)->photoWidget(), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QTRY_COMPARE(links.count(), 1);
    QCOMPARE(links.at(0).at(0).toString(), area.link);
}

void TestPhotosList::copyPutsThePhotoOnTheClipboard()
{
    auto photos = list(2, QString());
    PhotoWidget *photo = photos->tiles().at(1)->photoWidget();
    clickButton(photo, photo->copyButton());
    // The clipboard held text from init(), so an image can only come from this copy.
    QTRY_VERIFY(QApplication::clipboard()->mimeData()->hasImage());
    // Both sides are brought to one format, since images with the same pixels can compare unequal
    // when their formats differ.
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             m_provider->photoList.at(1).picture.toImage().convertToFormat(QImage::Format_RGB32));
}

void TestPhotosList::failedCopyKeepsTheClipboard()
{
    auto photos = list(2, QString());
    // The key names one photo: only the request for photo 2 fails.
    m_provider->answers["photo:2"] = false;
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    PhotoWidget *photo = photos->tiles().at(1)->photoWidget();
    clickButton(photo, photo->copyButton());
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().text.contains(QStringLiteral("nothing was copied")));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

void TestPhotosList::deleteAsksAndRemovesTheTile()
{
    auto photos = list(3, QStringLiteral("a"), AlbumParams::EditButtons);
    DialogAnswerer answerer;
    // The first click is answered No and must leave the provider alone; the second is answered
    // Yes.
    answerer.pressButton(QMessageBox::No).pressButton(QMessageBox::Yes);
    PhotoWidget *second = photos->tiles().at(2)->photoWidget();
    clickButton(second, second->deleteButton());
    // One answer left means that the first question has been dealt with and the Yes is still
    // waiting.
    QTRY_COMPARE(answerer.pending(), 1);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Wairning"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Delete photo?"));
    QCOMPARE(m_provider->countStartingWith("delete:"), 0);
    // The tile is looked up again instead of trusting a pointer from before the dialog.
    second = photos->tiles().at(2)->photoWidget();
    clickButton(second, second->deleteButton());
    QTRY_COMPARE(answerer.pending(), 0);
    // The whole list is compared, so a second delete or a wrong id would fail as well.
    QCOMPARE(m_provider->calls.filter("delete:"), QStringList{"delete:2"});
    QCOMPARE(titlesOf(*photos), (QStringList{"<ADD>", "photo 1", "photo 3"}));
    QCOMPARE(answerer.unexpectedCount(), 0);
}

void TestPhotosList::failedDeleteKeepsTheTile()
{
    auto photos = list(2, QStringLiteral("a"), AlbumParams::EditButtons);
    m_provider->answers["deletePhoto"] = false;
    DialogAnswerer answerer;
    // Yes answers the question, Ok the message that the photo could not be deleted.
    answerer.pressButton(QMessageBox::Yes).pressButton(QMessageBox::Ok);
    PhotoWidget *first = photos->tiles().at(1)->photoWidget();
    clickButton(first, first->deleteButton());
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().text.contains(QStringLiteral("could not be deleted")));
    QCOMPARE(titlesOf(*photos), (QStringList{"<ADD>", "photo 1", "photo 2"}));
}

// The edit flag gives the tiles a delete button even without an album, so the click does reach the
// list, which has to ignore it. There is no add tile to click, so onNewPhoto is called directly.
// Neither a question nor the file chooser may appear.
void TestPhotosList::withoutAnAlbumNothingIsDeletedOrAdded()
{
    auto photos = list(2, QString(), AlbumParams::EditButtons);
    DialogAnswerer answerer;
    int chooserCalls = 0;
    photos->setFileChooser([&](QWidget *, const QString &, const QString &) {
        ++chooserCalls;
        return QStringList();
    });
    PhotoWidget *first = photos->tiles().at(0)->photoWidget();
    clickButton(first, first->deleteButton());
    photos->onNewPhoto();
    QTest::qWait(50);
    QCOMPARE(answerer.seen().size(), 0);
    QCOMPARE(chooserCalls, 0);
    QCOMPARE(m_provider->countStartingWith("delete:"), 0);
    QCOMPARE(photos->tiles().size(), 2);
}

void TestPhotosList::propertiesAreEditedAndStored()
{
    auto photos = list(2, QStringLiteral("a"), AlbumParams::EditButtons);
    // Changed after the load: the dialog must ask the provider for the properties when it opens.
    m_provider->photoList[0].properties.comment = QStringLiteral("old comment");
    // The list asks for a place through a signal with reference arguments. The slot writes into
    // them, which works only because it is called directly, before the signal returns; a queued
    // connection would not do.
    connect(photos.get(), &PhotosList::mapClicked, this, [](double &x, double &y, bool &set) {
        x = 37.6173;
        y = 55.7558;
        set = true;
    });
    DialogAnswerer answerer;
    QString placeBefore;
    QString placeAfter;
    answerer.handle([&](QDialog *dialog) {
        auto *properties = qobject_cast<PhotoPropertiesDialog *>(dialog);
        QVERIFY(properties);
        QCOMPARE(properties->windowTitle(), QStringLiteral("Properties"));
        QCOMPARE(properties->commentEdit()->toPlainText(), QStringLiteral("old comment"));
        placeBefore = properties->placeLabel()->text();
        QTest::mouseClick(properties->mapButton(), Qt::LeftButton);
        placeAfter = properties->placeLabel()->text();
        // Keywords are split at the commas, trimmed, and empty ones dropped, which leaves sea,
        // beach and sun.
        properties->keywordsEdit()->setText(QStringLiteral("sea,  beach ,,sun"));
        properties->commentEdit()->setPlainText(QStringLiteral("new comment"));
        properties->accept();
    });
    PhotoWidget *first = photos->tiles().at(1)->photoWidget();
    clickButton(first, first->editButton());
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(placeBefore, QStringLiteral("Map: not set"));
    // Shown to three significant digits, with y as N and x as E: 55.7558 becomes 55.8 and 37.6173
    // becomes 37.6. The stored values checked below keep their digits.
    QCOMPARE(placeAfter, QStringLiteral("Map: (N 55.8, E 37.6)"));
    // The filter leaves out the first letter so that it matches both "properties:" and
    // "setProperties:", which shows one read followed by one write.
    QCOMPARE(m_provider->calls.filter("roperties:"),
             (QStringList{"properties:1", "setProperties:1"}));
    const PhotoProperties stored = m_provider->storedProperties;
    QCOMPARE(stored.keywords, (QStringList{"sea", "beach", "sun"}));
    QCOMPARE(stored.comment, QStringLiteral("new comment"));
    QVERIFY(stored.isSet);
    QCOMPARE(stored.xPos, 37.6173);
    QCOMPARE(stored.yPos, 55.7558);

    // Cancelled: nothing is stored.
    answerer.handle([](QDialog *dialog) { dialog->reject(); });
    first = photos->tiles().at(1)->photoWidget();
    clickButton(first, first->editButton());
    QTRY_COMPARE(answerer.pending(), 0);
    // Still the single write from the accepted dialog above.
    QCOMPARE(m_provider->countStartingWith("setProperties:"), 1);
}

void TestPhotosList::failedPropertiesAreReported()
{
    auto photos = list(1, QStringLiteral("a"), AlbumParams::EditButtons);
    // Saving fails after the dialog is accepted, and this is what the message answered with Ok
    // reports. The failed read only means that the dialog opens with empty keywords and no place.
    m_provider->answers["setPhotoProperties"] = false;
    m_provider->answers["photoProperties"] = false; // and the defaults are shown
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        auto *properties = qobject_cast<PhotoPropertiesDialog *>(dialog);
        QVERIFY(properties);
        QCOMPARE(properties->placeLabel()->text(), QStringLiteral("Map: not set"));
        QVERIFY(properties->keywordsEdit()->text().isEmpty());
        properties->accept();
    });
    answerer.pressButton(QMessageBox::Ok);
    PhotoWidget *first = photos->tiles().at(1)->photoWidget();
    clickButton(first, first->editButton());
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().text.contains(QStringLiteral("could not be saved")));
}

void TestPhotosList::addingFilesSkipsTheBadOnesAndSaysSo()
{
    QTemporaryDir dir;
    PictureFixtures::Files files;
    QVERIFY2(PictureFixtures::make(QDir(dir.path()), files), "convert failed");
    auto photos = list(1);
    // The key is matched by title. The refused file still appears in the calls log, because the
    // provider was asked.
    m_provider->answers["addPhoto:grey"] = false; // the album refuses the gif
    QString caption;
    QString filter;
    // Stands in for the file dialog, so that the test can choose the files and see the caption and
    // filter it was offered.
    photos->setFileChooser([&](QWidget *, const QString &c, const QString &f) {
        caption = c;
        filter = f;
        // Eight files with good and bad ones mixed, so a bad file must not stop those after it.
        // The png, jpg and bmp become tiles in this order; the other five do not.
        return QStringList{files.png, files.cutJpg, files.jpg, files.empty, files.bmp,
                           files.nameless, files.gif, files.huge};
    });
    QSignalSpy start(photos.get(), &PhotosList::startWait);
    QSignalSpy stop(photos.get(), &PhotosList::stopWait);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    QTest::mouseClick(photos->tiles().at(0)->photoWidget(), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(caption, QStringLiteral("Choose image"));
    QCOMPARE(filter, QStringLiteral("Image files (*.png *.jpg *.bmp *.gif)"));
    QCOMPARE(titlesOf(*photos), (QStringList{"<ADD>", "photo 1", "red", "blue", "green"}));
    // Only four of the eight reach the provider. The cut, empty, nameless and huge files are
    // dropped before it is asked, and the gif is refused by the provider itself.
    QCOMPARE(m_provider->calls.filter("add:"),
             (QStringList{"add:red", "add:blue", "add:green", "add:grey"}));
    // The spies were made after the first load, so this is one wait for the whole batch, not one
    // per file.
    QCOMPARE(start.count(), 1);
    QCOMPARE(stop.count(), 1);
    // One message names every file that was not added.
    QCOMPARE(answerer.seen().size(), 1);
    const QString text = answerer.lastSeen().text;
    for (const char *name : {"cut.jpg", "empty.png", ".png:", "huge.png", "grey.gif"})
        QVERIFY2(text.contains(QLatin1String(name)), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("red.png")));
    // The new tiles open like the others.
    QCOMPARE(photos->tiles().at(2)->photoId(), QStringLiteral("1000"));
}

void TestPhotosList::secondSelectionDuringALoadWaitsItsTurn()
{
    auto photos = list(0, QString());
    m_provider->photoList = RecordingPhotosProvider::numbered(3);
    int depth = 0;
    int deepest = 0;
    bool asked = false;
    // Runs inside the provider's load and selects album b while a is still loading. depth would
    // reach 2 if that started a nested load. The asked flag keeps the load of b from selecting b
    // again without end. The hook captures locals by reference, so the provider must not load
    // again after this test.
    m_provider->beforeLoad = [&](const QString &) {
        ++depth;
        deepest = qMax(deepest, depth);
        if (!asked) {
            asked = true;
            photos->albumSelected(QStringLiteral("b"));
        }
        --depth;
    };
    // Drops the entry of the load done by list(), leaving only the two loads compared below.
    m_provider->calls.clear();
    // By the time this returns, both loads are done: a has been replaced by b, and the three
    // photos appear once, not twice.
    photos->albumSelected(QStringLiteral("a"));
    QCOMPARE(deepest, 1);
    QCOMPARE(m_provider->calls.filter("photos:"), (QStringList{"photos:a", "photos:b"}));
    QCOMPARE(photos->albumId(), QStringLiteral("b"));
    QCOMPARE(titlesOf(*photos), (QStringList{"<ADD>", "photo 1", "photo 2", "photo 3"}));
}

void TestPhotosList::listDeletedDuringALoad()
{
    m_provider = std::make_unique<RecordingPhotosProvider>();
    m_provider->photoList = RecordingPhotosProvider::numbered(3);
    AlbumParams params;
    params.dataProvider = m_provider.get();
    // Held by a QPointer, not by a unique_ptr, because the timer deletes the list and an owner
    // would delete it a second time.
    QPointer<PhotosList> photos = new PhotosList(&params);
    // A zero timer fires as soon as events are processed. No event loop runs here, so it can only
    // fire while albumSelected is at work.
    QTimer::singleShot(0, [photos] { delete photos.data(); });
    // The list is gone before this call returns, so after processing events it must not touch its
    // own members. Having no preview requests shows that the load stopped there.
    photos->albumSelected(QStringLiteral("a"));
    QVERIFY(photos.isNull());
    QCOMPARE(m_provider->countStartingWith("preview:"), 0);
}

void TestPhotosList::propertiesDialog_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("shownKeywords");
    QTest::newRow("defaults") << -1.0 << -1.0 << false << QStringList{} << "Map: not set" << "";
    QTest::newRow("place, three digits") << 37.6173 << 55.7558 << true << QStringList{"sea", "sun"}
                                         << "Map: (N 55.8, E 37.6)" << "sea, sun";
    // Three significant digits again: -89.99 rounds to -90 and -0.000123456 to -0.000123. A
    // negative value keeps N or E with a minus sign.
    QTest::newRow("negative and small") << -0.000123456 << -89.99 << true << QStringList{"x"}
                                        << "Map: (N -90, E -0.000123)" << "x";
}

// Puts properties into the dialog and reads them back without editing. The label is rounded but
// the values must not be: -0.000123456 has to come back as it went in, so it cannot be parsed from
// the text shown.
void TestPhotosList::propertiesDialog()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, set);
    QFETCH(QStringList, keywords);
    QFETCH(QString, place);
    QFETCH(QString, shownKeywords);
    PhotoProperties properties;
    properties.xPos = x;
    properties.yPos = y;
    properties.isSet = set;
    properties.keywords = keywords;
    PhotoPropertiesDialog dialog(properties);
    QCOMPARE(dialog.placeLabel()->text(), place);
    QCOMPARE(dialog.keywordsEdit()->text(), shownKeywords);
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    const PhotoProperties back = dialog.properties();
    QCOMPARE(back.keywords, keywords);
    QCOMPARE(back.isSet, set);
    QCOMPARE(back.xPos, x);
    QCOMPARE(back.yPos, y);
}

LUMENHALL_TEST_MAIN(TestPhotosList)
#include "tst_photoslist.moc"
