/*
 * Drives the full screen photo view, its fading buttons and its slide show settings dialog against
 * a recording provider that serves numbered photos and logs what is loaded. A test first calls
 * provider(), adjusts the photo list or the answers, and then builds the view, because the
 * constructor already loads the start photo. Tests that need a visible view pass their steps to
 * execWith, which runs them inside the modal loop. The others call the view's methods directly, so
 * slide show ticks come without waiting for the timer. Results are read from titles, indexes,
 * grabbed pixels and the provider's call log.
 */
#include "albumparams.h"
#include "dialoganswerer.h"
#include "imageviewwidget.h"
#include "photoviewfull.h"
#include "recordingphotosprovider.h"
#include "slideshowbtn.h"
#include "slideshowconfigwidget.h"
#include "testhome.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <limits>
#include <memory>

using namespace PhotoAlbums;

namespace {

// Builds one clickable area in picture coordinates at 100 %. The title is what the tool tip shows,
// the link is what a press reports.
ImageLink area(const QRect &rect, const QString &link, const QString &title = QString())
{
    ImageLink out;
    out.rect = rect;
    out.link = link;
    out.title = title;
    return out;
}

// Gives the view just titles and ids, in list order. Pictures and link areas stay with the
// provider, so a test sees in its call log when the view asks for them.
PhotoViewFull::Photos pairsOf(const RecordingPhotosProvider &provider)
{
    PhotoViewFull::Photos out;
    for (const RecordingPhotosProvider::Photo &photo : provider.photoList)
        out.append(qMakePair(photo.title, photo.id));
    return out;
}

// Runs fn once the view's modal loop runs, then closes the view if fn left it open.
int execWith(PhotoViewFull &view, const std::function<void()> &fn)
{
    // The guard turns null if the view is destroyed while fn runs, so the lines after fn do not
    // touch a dead object.
    QPointer<PhotoViewFull> guard(&view);
    // The timer fires once exec() has started its loop. A QVERIFY that fails inside fn returns
    // from fn alone, so the lines after it still run, close the view and let exec() end.
    QTimer::singleShot(0, &view, [guard, fn] {
        fn();
        // A view that fn has closed keeps its result. Rejected therefore means that fn left the
        // view open, and the tests that expect Accepted rely on this.
        if (guard && guard->isVisible())
            guard->reject();
    });
    return view.exec();
}

// A pointer move as the window system delivers it to the widget under the pointer.
void moveTo(QWidget *widget, const QPoint &point)
{
    // The point is in the widget's own coordinates, so at 200 % a caller passes zoomed pixels. No
    // button is held, which makes this a hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the widget has handled the move when this returns.
    QApplication::sendEvent(widget, &move);
}

// Renders the widget into an image, which works for a hidden widget too. The point is taken as an
// image pixel, so it matches widget coordinates at a device pixel ratio of 1.
QColor pixelOf(QWidget *widget, const QPoint &point)
{
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

// Slots ending in _data supply the rows for the test of the same name, which runs once per row and
// fetches the columns by name.
class TestPhotoViewFull : public QObject
{
    Q_OBJECT
private slots:
    void buttonsAtTheEnds_data();
    void buttonsAtTheEnds();
    void startOutsideTheListOpensNothing_data();
    void startOutsideTheListOpensNothing();
    void keysStepThroughThePhotos();
    void fadingButtonsStep();
    void stepsLoadOnePhotoAhead();
    void ctrlArrowsScroll();
    void zoomPaintsTheLoadedPicture();
    void linkAreasAreDrawnByTheirZoomedSize();
    void pressOnALinkClosesAndTellsItOnce();
    void toolTipIsTheTitleOfTheAreaUnderThePointer();
    void hostileLinkAreas();
    void linkAreasNearTheIntLimits_data();
    void linkAreasNearTheIntLimits();
    void nullPicturesShowThePlaceholder();
    void consecutivelyStopsAtTheLast();
    void repeatStartsAgain();
    void randomChoosesAmongTheOthersAndFollows();
    void singlePhotoSlideShowKeepsThePhoto_data();
    void singlePhotoSlideShowKeepsThePhoto();
    void spaceRunsTheSlideShow();
    void settingsDialog_data();
    void settingsDialog();
    void settingsReachTheTimer();
    void tickDuringAStepIsDropped();
    void viewDeletedDuringAStep();
    void fadingButton();
    void mouseReleaseOnTheViewCloses();

private:
    std::unique_ptr<RecordingPhotosProvider> m_provider;
    // Holds a plain pointer to m_provider, and the views get the address of this member. Both must
    // outlive the view, which holds because each view is gone before the next provider() call.
    AlbumParams m_params;

    // Replaces the provider and resets the parameters, so nothing recorded by an earlier test or
    // row remains. Photos have ids and titles counted from 1: index 0 is "photo 1" with the id 1.
    // Call it before the view is built, since it destroys the provider an older view would still
    // use.
    RecordingPhotosProvider &provider(int count, const QSize &size = QSize(40, 30))
    {
        m_provider = std::make_unique<RecordingPhotosProvider>();
        m_provider->photoList = RecordingPhotosProvider::numbered(count, size);
        m_params = AlbumParams();
        m_params.dataProvider = m_provider.get();
        return *m_provider;
    }
};

void TestPhotoViewFull::buttonsAtTheEnds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    QTest::newRow("first") << 3 << 0 << false << true;
    QTest::newRow("middle") << 3 << 1 << true << true;
    QTest::newRow("last") << 3 << 2 << true << false;
    // With one photo the start is both the first and the last, so both buttons are off.
    QTest::newRow("single") << 1 << 0 << false << false;
}

// The view is not shown here: button states and title must be right as soon as the constructor
// returns.
void TestPhotoViewFull::buttonsAtTheEnds()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    provider(count);
    PhotoViewFull view(pairsOf(*m_provider), start, "album", &m_params);
    QCOMPARE(view.prevButton()->isButtonEnabled(), prev);
    QCOMPARE(view.nextButton()->isButtonEnabled(), next);
    QCOMPARE(view.titleText(), QStringLiteral("photo %1").arg(start + 1));
}

void TestPhotoViewFull::startOutsideTheListOpensNothing_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::newRow("empty list") << 0 << 0;
    // Index 2 of two photos is the first one past the end, the closest wrong value above the
    // range.
    QTest::newRow("beyond the end") << 2 << 2;
    QTest::newRow("negative") << 2 << -1;
}

void TestPhotoViewFull::startOutsideTheListOpensNothing()
{
    QFETCH(int, count);
    QFETCH(int, start);
    provider(count);
    PhotoViewFull view(pairsOf(*m_provider), start, "album", &m_params);
    QVERIFY(!view.hasPhoto());
    // exec() is called directly because no modal loop may start. If one did, nothing here would
    // close the view and the test would hang.
    QCOMPARE(view.exec(), int(QDialog::Rejected));
    QVERIFY(!view.isVisible());
    QCOMPARE(m_provider->countStartingWith("photo:"), 0);
    QCOMPARE(m_provider->countStartingWith("links:"), 0);
    // Steps, ticks and zooming must do nothing without a photo. An index computed from the wrong
    // start would reach outside the list here.
    view.showNextManually();
    view.onTimer();
    view.zoomUp();
    QCOMPARE(view.titleText(), QString());
}

// Walks index 0, 1, 2, then 2 again at the end, back to 1, and stays at 1 while the show runs.
// Titles are collected inside the loop and compared after it.
void TestPhotoViewFull::keysStepThroughThePhotos()
{
    provider(3);
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    QStringList titles;
    bool stillOpen = false;
    const int result = execWith(view, [&] {
        QVERIFY(view.isFullScreen());
        // Modal although it was shown before its loop ran.
        QCOMPARE(QApplication::activeModalWidget(), &view);
        // The keys go to the scroll area, which would scroll on arrow keys by itself. The view has
        // to take them first.
        QTest::keyClick(view.scrollArea(), Qt::Key_Right);
        titles << view.titleText();
        QTest::keyClick(view.scrollArea(), Qt::Key_Right);
        titles << view.titleText();
        QTest::keyClick(view.scrollArea(), Qt::Key_Right); // at the last: stays
        titles << view.titleText();
        QTest::keyClick(&view, Qt::Key_Left);
        titles << view.titleText();
        QTest::keyClick(view.scrollArea(), Qt::Key_Space);
        QVERIFY(view.isSlideShowRunning());
        QTest::keyClick(view.scrollArea(), Qt::Key_Left); // not while the show runs
        titles << view.titleText();
        QTest::keyClick(view.scrollArea(), Qt::Key_Space);
        QVERIFY(!view.isSlideShowRunning());
        stillOpen = view.isVisible();
        // Escape must end with Accepted, where a plain QDialog would reject. This also tells it
        // apart from the reject() in execWith.
        QTest::keyClick(view.scrollArea(), Qt::Key_Escape);
    });
    QCOMPARE(titles, (QStringList{"photo 2", "photo 3", "photo 3", "photo 2", "photo 2"}));
    QVERIFY(stillOpen);
    QCOMPARE(result, int(QDialog::Accepted));
}

// Starts in the middle so that both directions are open: 1 to 2 with one click, then 2 to 0 with
// two. The clicks go to the button widgets, so this covers their connection to the view as well.
void TestPhotoViewFull::fadingButtonsStep()
{
    provider(3);
    PhotoViewFull view(pairsOf(*m_provider), 1, "album", &m_params);
    execWith(view, [&] {
        QTest::mouseClick(view.nextButton(), Qt::LeftButton);
        QCOMPARE(view.currentIndex(), 2);
        QVERIFY(!view.nextButton()->isButtonEnabled());
        QTest::mouseClick(view.nextButton(), Qt::LeftButton); // disabled: no click
        QCOMPARE(view.currentIndex(), 2);
        QTest::mouseClick(view.prevButton(), Qt::LeftButton);
        QTest::mouseClick(view.prevButton(), Qt::LeftButton);
        QCOMPARE(view.currentIndex(), 0);
        QVERIFY(!view.prevButton()->isButtonEnabled());
        // At index 0 the next button would be on. That it is off here comes from the running show,
        // and stopping the show must bring it back.
        QTest::mouseClick(view.timerButton(), Qt::LeftButton);
        QVERIFY(view.isSlideShowRunning());
        QVERIFY(!view.nextButton()->isButtonEnabled());
        QTest::mouseClick(view.timerButton(), Qt::LeftButton);
        QVERIFY(!view.isSlideShowRunning());
        QVERIFY(view.nextButton()->isButtonEnabled());
    });
    // The bar floats centred over the top edge.
    QCOMPARE(view.buttonBar()->y(), 0);
    QCOMPARE(view.buttonBar()->x(), (view.width() - view.buttonBar()->width()) / 2);
}

// Follows the loads by id, which is the index plus one. The view holds the shown photo and its
// neighbours, and a step fetches the one that comes next in the direction of the step.
void TestPhotoViewFull::stepsLoadOnePhotoAhead()
{
    provider(5);
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    QCOMPARE(m_provider->calls.filter("photo:"), QStringList{"photo:1"});
    execWith(view, [&] {
        // The constructor loaded photo 1. Opening the view added photo 2 before this function ran.
        QCOMPARE(m_provider->calls.filter("photo:"), (QStringList{"photo:1", "photo:2"}));
        m_provider->calls.clear();
        view.showNextManually();
        view.showNextManually();
        // Steps to index 1 and 2. Photos 2 and 3 are already there when they are shown, so the
        // loads are for the photos after them.
        QCOMPARE(m_provider->calls.filter("photo:"), (QStringList{"photo:3", "photo:4"}));
        m_provider->calls.clear();
        view.showPrevManually();
        // Going back from index 2 to 1 shows photo 2 from memory and fetches photo 1, which had
        // been dropped. A "photo:2" in the list would mean that the kept neighbour was not used.
        QCOMPARE(m_provider->calls.filter("photo:"), QStringList{"photo:1"});
        QCOMPARE(view.currentIndex(), 1);
        QCOMPARE(view.currentPicture().toImage(), m_provider->photoList.at(1).picture.toImage());
        // Link areas are asked for when a photo is shown, not when it is loaded ahead.
        QCOMPARE(m_provider->calls.filter("links:"), QStringList{"links:2"});
    });
}

void TestPhotoViewFull::ctrlArrowsScroll()
{
    // Large enough to overflow the window once zoomed: at step 6, which is 400 %, it measures 4800
    // x 3600.
    provider(2, QSize(1200, 900));
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    execWith(view, [&] {
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(view.scrollArea(), Qt::Key_Up);
        QCOMPARE(view.zoomStep(), 6);
        // The scroll bars get their new ranges from the layout. Without running the pending events
        // their maximum could still be the old one.
        QApplication::processEvents();
        QScrollBar *h = view.scrollArea()->horizontalScrollBar();
        QScrollBar *v = view.scrollArea()->verticalScrollBar();
        QVERIFY(h->maximum() > 0 && v->maximum() > 0);
        QTest::keyClick(view.scrollArea(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(view.scrollArea(), Qt::Key_Down, Qt::ControlModifier);
        // One key press moves by one single step from 0. The test compares with the bar's own
        // value, so it does not depend on the style.
        QCOMPARE(h->value(), h->singleStep());
        QCOMPARE(v->value(), v->singleStep());
        QCOMPARE(view.currentIndex(), 0); // Ctrl+Right scrolls, it does not step
        QTest::keyClick(view.scrollArea(), Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(view.scrollArea(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(h->value(), 0);
        QCOMPARE(v->value(), 0);
        // Without Ctrl, Up zooms. The unchanged step shows that Ctrl+Up and Ctrl+Down did not zoom
        // as well.
        QCOMPARE(view.zoomStep(), 6);
    });
}

// Zooming changes how the picture is painted, not the picture itself. The 64 x 48 picture becomes
// 256 x 192 at step 6 and 16 x 12 at step -6.
void TestPhotoViewFull::zoomPaintsTheLoadedPicture()
{
    provider(3, QSize(64, 48));
    m_provider->photoList[1].links = {area(QRect(8, 8, 16, 16), "a")};
    PhotoViewFull view(pairsOf(*m_provider), 1, "album", &m_params);
    execWith(view, [&] {
        // Drops the loads made by the constructor and by opening, so the count below covers
        // zooming alone.
        m_provider->calls.clear();
        for (int i = 0; i < 8; ++i)
            view.zoomUp();
        // Eight calls end at 6, the upper limit. The two surplus calls must leave both step and
        // size as they are.
        QCOMPARE(view.zoomStep(), 6);
        QCOMPARE(view.pictureWidget()->zoom(), 400);
        QCOMPARE(view.pictureWidget()->size(), QSize(256, 192));
        // No scaled copy: the shown picture keeps its loaded size, and nothing is loaded again.
        QCOMPARE(view.currentPicture().size(), QSize(64, 48));
        QCOMPARE(m_provider->countStartingWith("photo:"), 0);
        // Painted four times as large: the picture's colour reaches the far corner.
        const QColor colour = m_provider->photoList.at(1).picture.toImage().pixelColor(0, 0);
        // At 400 % the point (250, 190) shows picture point (62, 47), one column from the last
        // pixel. It is well outside the marked area, which ends at 95 in the zoomed picture.
        QCOMPARE(pixelOf(view.pictureWidget(), QPoint(250, 190)), colour);
        // Stepping at 400 % keeps the zoom.
        view.showNextManually();
        QCOMPARE(view.pictureWidget()->size(), QSize(256, 192));
        for (int i = 0; i < 20; ++i)
            view.zoomDown();
        // Twelve calls lead from 6 to -6. The other eight run against the lower limit.
        QCOMPARE(view.zoomStep(), -6);
        QCOMPARE(view.pictureWidget()->size(), QSize(16, 12));
    });
}

// The mark depends on the size of the area on screen, not in the picture: 10 pixels give a circle,
// 25 pixels a rectangle.
void TestPhotoViewFull::linkAreasAreDrawnByTheirZoomedSize()
{
    provider(1, QSize(100, 100));
    // On a white picture a pixel of another colour must belong to a mark. The fill comes before
    // the view is built, since the view takes its picture while it is constructed.
    m_provider->photoList[0].picture.fill(Qt::white);
    m_provider->photoList[0].links = {area(QRect(20, 20, 10, 10), "small")};
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    view.resize(800, 600);
    ImageViewWidget *picture = view.pictureWidget();
    // 100 %: a circle of radius 10 around the area; its rim lies outside the area.
    QImage shot = picture->grab().toImage();
    // The area covers rows 20 to 29. Row 32 is past its edge but within the circle, and row 40 is
    // beyond both. The corner (20, 20) would be light grey if the outline of a rectangle were
    // drawn there.
    QVERIFY(shot.pixelColor(24, 32) != QColor(Qt::white));
    QCOMPARE(shot.pixelColor(24, 40), QColor(Qt::white));
    QVERIFY(shot.pixelColor(20, 20) != QColor(Qt::lightGray));
    // 251 %: the area is 25 pixels wide, drawn as an outlined rectangle.
    for (int i = 0; i < 4; ++i)
        view.zoomUp();
    QCOMPARE(picture->zoom(), 251);
    shot = picture->grab().toImage();
    // The corners are 20 and 29 times 2.51, rounded: 50 and 73. The second probe is at (61, 81),
    // eight rows below the rectangle, where the picture must show unmarked.
    const QRect zoomed(QPoint(50, 50), QPoint(73, 73));
    QCOMPARE(shot.pixelColor(zoomed.topLeft()), QColor(Qt::lightGray));
    QCOMPARE(shot.pixelColor(zoomed.center() + QPoint(0, 20)), QColor(Qt::white));
}

// The same point (120, 80) is pressed on both photos. On the first it hits nothing, on the second
// it lies in the area from (100, 60) to (139, 99), so the answer must come from the photo shown at
// that moment.
void TestPhotoViewFull::pressOnALinkClosesAndTellsItOnce()
{
    provider(2, QSize(200, 150));
    m_provider->photoList[1].links = {area(QRect(10, 10, 50, 40), "https://example.org/one", "One"),
                                      area(QRect(100, 60, 40, 40), "https://example.org/two", "Two")};
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    QSignalSpy links(&view, &PhotoViewFull::linkClicked);
    const int result = execWith(view, [&] {
        // The first photo has no areas: a press there keeps the view open.
        QTest::mousePress(view.pictureWidget(), Qt::LeftButton, {}, QPoint(120, 80));
        QVERIFY(view.isVisible());
        QTest::keyClick(view.scrollArea(), Qt::Key_Right);
        QTest::mousePress(view.pictureWidget(), Qt::LeftButton, {}, QPoint(120, 80));
    });
    // Accepted shows that the press closed the view, because execWith would have left Rejected.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(links.count(), 1);
    QCOMPARE(links.at(0).at(0).toString(), QStringLiteral("https://example.org/two"));
}

// The areas span (10, 10) to (59, 49) and (30, 30) to (79, 69), so they share the part from (30,
// 30) to (59, 49). Where areas overlap, the order of the list decides.
void TestPhotoViewFull::toolTipIsTheTitleOfTheAreaUnderThePointer()
{
    provider(1, QSize(200, 150));
    m_provider->photoList[0].links = {area(QRect(10, 10, 50, 40), "a", "First area"),
                                      area(QRect(30, 30, 50, 40), "b", "Second area")};
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    view.resize(800, 600);
    ImageViewWidget *picture = view.pictureWidget();
    moveTo(picture, QPoint(40, 40)); // in both: the first one wins
    QTRY_COMPARE(picture->toolTip(), QStringLiteral("First area"));
    moveTo(picture, QPoint(70, 60));
    QTRY_COMPARE(picture->toolTip(), QStringLiteral("Second area"));
    view.zoomUp();
    view.zoomUp();
    view.zoomUp(); // 200 %: (70, 70) is picture point (35, 35)
    // Halved, (71, 71) becomes (35, 35), inside both areas. Taken without the zoom it would lie
    // below both, as they end at rows 49 and 69, and the tip would be empty.
    moveTo(picture, QPoint(71, 71));
    QTRY_COMPARE(picture->toolTip(), QStringLiteral("First area"));
    moveTo(picture, QPoint(190, 190));
    // Leaving the areas must clear the tip. (190, 190) is picture point (95, 95), past the end of
    // both.
    QTRY_COMPARE(picture->toolTip(), QString());
}

// Areas that are off the picture, empty or inverted must neither disturb painting at any step from
// 0 to 6 nor catch a press.
void TestPhotoViewFull::hostileLinkAreas()
{
    provider(1, QSize(60, 60));
    m_provider->photoList[0].links = {area(QRect(-40, -40, 10, 10), "negative"),
                                      area(QRect(5000, 5000, 30, 30), "outside"),
                                      area(QRect(10, 10, 0, 0), "empty"),
                                      area(QRect(QPoint(30, 30), QPoint(20, 20)), "inverted")};
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    // Listens to the picture widget and not to the view, so a link is noticed where the press is
    // handled.
    QSignalSpy links(view.pictureWidget(), &ImageViewWidget::linkClicked);
    for (int step = 0; step < 6; ++step) {
        view.pictureWidget()->grab();
        view.zoomUp();
    }
    view.pictureWidget()->grab();
    // Picture points (10, 10) and (0, 0): in none of the areas.
    QTest::mousePress(view.pictureWidget(), Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mousePress(view.pictureWidget(), Qt::LeftButton, {}, QPoint(1, 1));
    // value() returns a default when the list is empty, so the message can be formed when no link
    // was reported.
    QVERIFY2(links.isEmpty(), qPrintable(links.value(0).value(0).toString()));
}

// The rows hold areas with corners at or near the ends of the int range, where plain int
// arithmetic overflows. For example, the width of an area from the lowest to the highest int does
// not fit into an int.
void TestPhotoViewFull::linkAreasNearTheIntLimits_data()
{
    // The picture is 60 x 60; the press is at a point of the widget at 100 %.
    QTest::addColumn<QByteArray>("attribute");   // the picture links attribute as stored
    QTest::addColumn<QList<QRect>>("kept");      // the areas the view keeps, cut to the picture
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QString>("followed");       // the link the press follows, if any
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    // Passes the area through its stored form, so these rows take the same way through
    // imageLinksFromData as the row given in bytes.
    const auto stored = [](const QRect &rect) {
        return imageLinksToData({area(rect, QStringLiteral("x"))});
    };
    // One area whose corners lie past 1.4e9, its width and height below zero: their sum
    // overflowed when the mark was centred.
    QTest::newRow("document data near the limits")
        << QByteArray::fromHex("32303620 6f6e6509 6964310a 543209ff ffffffff ffffffff ffffffff ff")
        << QList<QRect>{} << QPoint(30, 30) << QString();
    QTest::newRow("whole int range") << stored(QRect(QPoint(least, least), QPoint(most, most)))
                                     << QList<QRect>{QRect(0, 0, 60, 60)} << QPoint(59, 59)
                                     << QStringLiteral("x");
    // Swapped corners describe the same area as the row before, so the view must put them in order
    // before it cuts. Otherwise the area would count as empty and be lost.
    QTest::newRow("whole range, corners swapped")
        << stored(QRect(QPoint(most, most), QPoint(least, least)))
        << QList<QRect>{QRect(0, 0, 60, 60)} << QPoint(0, 0) << QStringLiteral("x");
    QTest::newRow("at the top corner") << stored(QRect(QPoint(most - 5, most - 5), QPoint(most, most)))
                                       << QList<QRect>{} << QPoint(59, 59) << QString();
    QTest::newRow("at the bottom corner")
        << stored(QRect(QPoint(least, least), QPoint(least + 5, least + 5))) << QList<QRect>{}
        << QPoint(0, 0) << QString();
    // The left edge is far below 0 and the bottom edge far above 59. Cut to the picture this
    // leaves columns 0 to 20 and rows 10 to 59, and the press at (5, 50) is inside.
    QTest::newRow("from below to inside") << stored(QRect(QPoint(least, 10), QPoint(20, most)))
                                          << QList<QRect>{QRect(QPoint(0, 10), QPoint(20, 59))}
                                          << QPoint(5, 50) << QStringLiteral("x");
}

void TestPhotoViewFull::linkAreasNearTheIntLimits()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QList<QRect>, kept);
    QFETCH(QPoint, press);
    QFETCH(QString, followed);
    provider(1, QSize(60, 60));
    m_provider->photoList[0].links = imageLinksFromData(attribute);
    // Makes sure that the bytes were read as an area at all. Without this, the rows that expect no
    // kept area would pass on an empty list.
    QVERIFY(!m_provider->photoList[0].links.isEmpty());
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    ImageViewWidget *picture = view.pictureWidget();
    // Painted and hovered at every zoom step, from the smallest to the largest.
    for (int i = 0; i < 6; ++i)
        view.zoomDown();
    // Thirteen passes, one per step from -6 to 6. The last zoomUp is at the limit and changes
    // nothing, so six steps down lead back to 0.
    for (int step = -6; step <= 6; ++step) {
        picture->grab();
        // The two moves touch the last and the first pixel at the current size, so hit testing
        // runs at both ends of the picture.
        moveTo(picture, QPoint(picture->width() - 1, picture->height() - 1));
        moveTo(picture, QPoint(0, 0));
        view.zoomUp();
    }
    for (int i = 0; i < 6; ++i)
        view.zoomDown();
    // The press points of the rows are given for 100 %. At another zoom they would mean other
    // picture points.
    QCOMPARE(picture->zoom(), 100);
    QList<QRect> areas;
    for (const ImageLink &link : picture->links())
        areas << link.rect;
    // The widget's list must hold the cut areas, with those outside the picture removed. Later
    // drawing and hit testing then work with coordinates from 0 to 59.
    QCOMPARE(areas, kept);
    QSignalSpy links(picture, &ImageViewWidget::linkClicked);
    QTest::mousePress(picture, Qt::LeftButton, {}, press);
    QCOMPARE(links.count(), followed.isEmpty() ? 0 : 1);
    if (!followed.isEmpty())
        QCOMPARE(links.at(0).at(0).toString(), followed);
}

// Covers two ways to end up without a picture: a load that succeeds with a null picture, and a
// load that fails. Both must show the placeholder, and the failing one must not stop the step.
void TestPhotoViewFull::nullPicturesShowThePlaceholder()
{
    provider(2);
    m_provider->photoList[0].picture = QPixmap();
    m_provider->answers["photo"] = true;
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    const QImage placeholder = QPixmap(QStringLiteral(":/photoalbums/no_preview.png")).toImage();
    // A missing resource would give a null image, and the comparison below could then pass with
    // two null images.
    QVERIFY(!placeholder.isNull());
    QCOMPARE(view.currentPicture().toImage(), placeholder);
    // The view has not been opened, so photo 2 is not loaded ahead. The step has to load it and
    // gets this answer.
    m_provider->answers["photo"] = false; // and a failing load the same
    view.showNextManually();
    QCOMPARE(view.currentPicture().size(), placeholder.size());
    QCOMPARE(view.titleText(), QStringLiteral("photo 2"));
}

// Two ticks lead from index 0 to 2. Arriving at the last photo ends the show at once, without
// waiting for another tick.
void TestPhotoViewFull::consecutivelyStopsAtTheLast()
{
    provider(3);
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    view.onStartTimerClicked();
    QVERIFY(!view.nextButton()->isButtonEnabled());
    view.onTimer();
    QCOMPARE(view.currentIndex(), 1);
    QVERIFY(view.isSlideShowRunning());
    view.onTimer();
    QCOMPARE(view.currentIndex(), 2);
    QVERIFY(!view.isSlideShowRunning());
    // With the show over, the buttons follow the position again: back is possible, forward is not.
    QVERIFY(view.prevButton()->isButtonEnabled());
    QVERIFY(!view.nextButton()->isButtonEnabled());
    // A late tick at the last photo must not wrap around or leave the list.
    view.onTimer();
    QCOMPARE(view.currentIndex(), 2);
}

// From index 1 the ticks give 2, then wrap to 0 and go on. The picture is compared as well,
// because after a wrap the neighbour to load is at the other end of the list.
void TestPhotoViewFull::repeatStartsAgain()
{
    provider(3);
    PhotoViewFull view(pairsOf(*m_provider), 1, "album", &m_params);
    SlideShowConfig config;
    config.mode = SlideShowConfig::Repeat;
    view.setConfiguration(config);
    QList<int> shown;
    for (int i = 0; i < 5; ++i) {
        view.onTimer();
        shown << view.currentIndex();
        QCOMPARE(view.currentPicture().toImage(),
                 m_provider->photoList.at(view.currentIndex()).picture.toImage());
    }
    QCOMPARE(shown, (QList<int>{2, 0, 1, 2, 0}));
}

// The source is asked for a number below the count of the other photos, here 3. Answers from the
// current index upwards are raised by one to skip it: at index 0 the answer 0 gives 1, at 1 the
// answer 2 gives 3, at 3 the answer 1 stays 1.
void TestPhotoViewFull::randomChoosesAmongTheOthersAndFollows()
{
    provider(4);
    // Just the last photo has an area. The shown photos switch between 1 and 3, so areas left over
    // from the photo before would be noticed.
    m_provider->photoList[3].links = {area(QRect(0, 0, 10, 10), "fourth")};
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    SlideShowConfig config;
    config.mode = SlideShowConfig::Random;
    view.setConfiguration(config);
    // The source answers 0, 2, 1, 2: another photo than the current one each time.
    QList<int> answers = {0, 2, 1, 2};
    QList<int> bounds;
    view.setRandomSource([&](int bound) {
        bounds << bound;
        // There are four answers for four ticks. The source must be asked once per tick, which the
        // list of bounds confirms.
        return answers.takeFirst();
    });
    QList<int> shown;
    for (int i = 0; i < 4; ++i) {
        const int before = view.currentIndex();
        view.onTimer();
        QVERIFY(view.currentIndex() != before);
        shown << view.currentIndex();
        // Title, picture and link areas are those of the photo shown.
        const RecordingPhotosProvider::Photo &photo = m_provider->photoList.at(view.currentIndex());
        // A jump from 1 to 3 passes over the photo loaded ahead. Title, picture and areas must all
        // come from index 3, not from that neighbour.
        QCOMPARE(view.titleText(), photo.title);
        QCOMPARE(view.currentPicture().toImage(), photo.picture.toImage());
        QCOMPARE(view.pictureWidget()->links(), photo.links);
    }
    QCOMPARE(bounds, (QList<int>{3, 3, 3, 3}));
    QCOMPARE(shown, (QList<int>{1, 3, 1, 3}));
}

void TestPhotoViewFull::singlePhotoSlideShowKeepsThePhoto_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("consecutively") << int(SlideShowConfig::Consecutively);
    QTest::newRow("random") << int(SlideShowConfig::Random);
    QTest::newRow("repeat") << int(SlideShowConfig::Repeat);
}

// With a single photo there are no others to choose from, so the number of candidates is 0. The
// view must stay on the photo and must not ask the source for a number below 0 candidates.
void TestPhotoViewFull::singlePhotoSlideShowKeepsThePhoto()
{
    QFETCH(int, mode);
    provider(1);
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    SlideShowConfig config;
    config.mode = mode;
    view.setConfiguration(config);
    view.setRandomSource([](int bound) {
        // QVERIFY2 returns without a value on failure, which a lambda returning int does not
        // allow. The inner lambda returns nothing, so the check can stand there.
        [bound] { QVERIFY2(bound > 0, "asked for a number below 0"); }();
        return 0;
    });
    for (int i = 0; i < 3; ++i)
        view.onTimer();
    QCOMPARE(view.currentIndex(), 0);
    QCOMPARE(view.currentPicture().toImage(), m_provider->photoList.at(0).picture.toImage());
}

// Runs the real timer, started by the key, with 100 ms per photo. The show must go from index 0 to
// 2 and stop by itself. The 20 seconds are an upper limit: the wait ends as soon as the index is
// 2.
void TestPhotoViewFull::spaceRunsTheSlideShow()
{
    provider(3);
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    SlideShowConfig config;
    config.delay = 100;
    view.setConfiguration(config);
    execWith(view, [&] {
        QTest::keyClick(view.scrollArea(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(view.currentIndex(), 2, 20000);
        QTRY_VERIFY(!view.isSlideShowRunning());
    });
}

// seconds is what is typed into the box, delay is the result in milliseconds. modeItem is a row of
// the combo box and mode the constant it must yield; -1 leaves the row as the dialog chose it.
void TestPhotoViewFull::settingsDialog_data()
{
    QTest::addColumn<int>("startDelay");
    QTest::addColumn<int>("startMode");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("modeItem");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("mode");
    QTest::newRow("0.25 s, repeat") << 2000 << 0 << 0.25 << 1 << 300 << int(SlideShowConfig::Repeat);
    QTest::newRow("0.1 s is the least") << 2000 << 1 << 0.01 << 2 << 100 << int(SlideShowConfig::Random);
    // The input is cut to 100,000 s. That is 100,000,000 ms, which still fits into an int.
    QTest::newRow("100,000 s is the most") << 500 << 2 << 1e9 << 0 << 100000000
                                          << int(SlideShowConfig::Consecutively);
    QTest::newRow("unknown mode starts at the first item") << 1500 << 7 << 1.5 << -1 << 1500
                                                           << int(SlideShowConfig::Consecutively);
}

void TestPhotoViewFull::settingsDialog()
{
    QFETCH(int, startDelay);
    QFETCH(int, startMode);
    QFETCH(double, seconds);
    QFETCH(int, modeItem);
    QFETCH(int, delay);
    QFETCH(int, mode);
    SlideShowConfig start;
    start.delay = startDelay;
    start.mode = startMode;
    start.zoomMax = 3;
    SlideShowConfigWidget dialog(start);
    // Dividing by 1000.0 keeps the fraction: 1500 ms must appear as 1.5 and not as 1.
    QCOMPARE(dialog.delayBox()->value(), startDelay / 1000.0);
    QCOMPARE(dialog.modeBox()->count(), 3);
    QCOMPARE(dialog.modeBox()->itemText(1), QStringLiteral("Repeat"));
    if (startMode < 0 || startMode > 2)
        QCOMPARE(dialog.modeBox()->currentIndex(), 0);
    dialog.delayBox()->setValue(seconds);
    if (modeItem >= 0)
        dialog.modeBox()->setCurrentIndex(modeItem);
    // The dialog is not executed. OK still has to set the result and take over what the boxes
    // hold.
    dialog.onOkClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // One decimal is kept: 0.25 s is entered as 0.3 s.
    QCOMPARE(dialog.configuration().delay, delay);
    QCOMPARE(dialog.configuration().mode, mode);
    // The test changes delay and mode. The rest of the given configuration must come back
    // untouched, or confirming the dialog would lose it.
    QCOMPARE(dialog.configuration().zoomMax, 3);
}

// The dialog is opened twice. The first time 0.5 s is confirmed and becomes 500 ms; the second
// time 9 s is entered but rejected, and 500 must remain.
void TestPhotoViewFull::settingsReachTheTimer()
{
    provider(2);
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    DialogAnswerer answerer;
    // The answers are set up before the click, because the dialog waits for its user while it is
    // open. They are used in the order given here.
    answerer.handle([](QDialog *dialog) {
        auto *settings = qobject_cast<SlideShowConfigWidget *>(dialog);
        QVERIFY(settings);
        settings->delayBox()->setValue(0.5);
        settings->onOkClicked();
    });
    answerer.handle([](QDialog *dialog) {
        auto *settings = qobject_cast<SlideShowConfigWidget *>(dialog);
        QVERIFY(settings);
        settings->delayBox()->setValue(9);
        settings->reject();
    });
    QTest::mouseClick(view.settingsButton(), Qt::LeftButton);
    QCOMPARE(view.configuration().delay, 500);
    view.onSettingsClicked();
    QCOMPARE(view.configuration().delay, 500);
    QCOMPARE(answerer.unexpectedCount(), 0);
    view.onStartTimerClicked();
    QVERIFY(view.isSlideShowRunning());
    // The timer is looked up among the view's children by its interval. It must be active with the
    // confirmed 500 ms, which shows that the setting reached more than the stored configuration.
    const auto timers = view.findChildren<QTimer *>();
    bool found = false;
    for (QTimer *timer : timers)
        found = found || (timer->isActive() && timer->interval() == 500);
    QVERIFY(found);
}

// A step can be interrupted by its own load or by the events it lets run. Steps that arrive in
// between must be dropped, not queued or nested, or one key press could move by several photos.
void TestPhotoViewFull::tickDuringAStepIsDropped()
{
    provider(5);
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    int nested = 0;
    // A slide show tick and a manual step arrive while a step loads its next photo.
    m_provider->beforeLoad = [&](const QString &) {
        ++nested;
        view.onTimer();
        view.showNextManually();
    };
    view.showNextManually();
    QCOMPARE(view.currentIndex(), 1);
    // Shows that the hook did run during the step. Otherwise the index would prove nothing.
    QVERIFY(nested > 0);
    m_provider->beforeLoad = nullptr;
    // Ticks posted to run during the next step's pending events are dropped as well.
    for (int i = 0; i < 3; ++i)
        QTimer::singleShot(0, &view, &PhotoViewFull::onTimer);
    view.showNextManually();
    QCOMPARE(view.currentIndex(), 2);
}

// The step runs pending events, and the posted timer deletes the view among them. The step must
// notice this and return without using its members.
void TestPhotoViewFull::viewDeletedDuringAStep()
{
    provider(3);
    // Created on the heap because the timer deletes it. The QPointer turns null at that moment,
    // which the test reads afterwards.
    QPointer<PhotoViewFull> view = new PhotoViewFull(pairsOf(*m_provider), 0, "album", &m_params);
    QTimer::singleShot(0, [view] { delete view.data(); });
    view->showNextManually();
    QVERIFY(view.isNull());
    // The one load is that of the constructor. A second would mean that the step went on after the
    // deletion.
    QCOMPARE(m_provider->countStartingWith("photo:"), 1); // no load after it went
}

// fade() runs from 0.0, fully drawn, to 1.0, fully transparent: pixel alpha 255 and 0. Showing the
// button starts it at 0.0, and it then fades out by itself.
void TestPhotoViewFull::fadingButton()
{
    SlideShowBtn button;
    button.setImage(QImage());
    // Without an image the button falls back to 32 x 32, so it does not shrink to nothing.
    QCOMPARE(button.size(), QSize(32, 32));
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    button.setImage(red);
    QCOMPARE(button.size(), QSize(20, 10));
    QCOMPARE(button.fade(), 1.0);
    QCOMPARE(qAlpha(button.renderedImage().pixel(5, 5)), 0);
    button.show();
    QCOMPARE(button.fade(), 0.0);
    QCOMPARE(qAlpha(button.renderedImage().pixel(5, 5)), 255);
    QTRY_COMPARE_WITH_TIMEOUT(button.fade(), 1.0, 20000);
    QVERIFY(!button.isFading());
    // The pointer at the centre brings it back whole; halfway to the edge half.
    moveTo(&button, QPoint(10, 5));
    QTRY_VERIFY(button.fade() < 0.2);
    QVERIFY(button.isFading());
    // Hiding must stop the fade in progress, so no animation goes on for a button that cannot be
    // seen.
    button.hide();
    QVERIFY(!button.isFading());
    button.setEnabled(false);
    const QRgb grey = button.renderedImage().pixel(5, 5);
    // Equal red, green and blue mean a grey pixel, so a disabled button drops the colour of its
    // red image.
    QCOMPARE(qRed(grey), qGreen(grey));
    QCOMPARE(qGreen(grey), qBlue(grey));
    button.setDisabled(false);
    QVERIFY(button.isButtonEnabled());
    QSignalSpy clicks(&button, &SlideShowBtn::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The right button must not count, which leaves one click out of two.
    QTest::mouseClick(&button, Qt::RightButton);
    QCOMPARE(clicks.count(), 1);
    button.setDisabled(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

// The click goes to the view itself, near the lower left corner and away from the bar at the top.
// Accepted again shows that the click closed the view and not execWith.
void TestPhotoViewFull::mouseReleaseOnTheViewCloses()
{
    provider(2);
    PhotoViewFull view(pairsOf(*m_provider), 0, "album", &m_params);
    const int result = execWith(view, [&] {
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(2, view.height() - 2));
    });
    QCOMPARE(result, int(QDialog::Accepted));
}

// Supplies main(). The include after it brings in the meta object code, which is needed here
// because the Q_OBJECT class is defined in a source file.
LUMENHALL_TEST_MAIN(TestPhotoViewFull)
#include "tst_photoviewfull.moc"
