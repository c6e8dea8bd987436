// Grid tiling of the editor area with real sub-windows, and activation by focus.

#include "mdisubwindowwithautoactivation.h"
#include "testhome.h"
#include "xxxmdiarea.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An area whose viewport is exactly 601 x 401, so the cells have whole-number borders.
struct Area
{
    explicit Area(int count, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        // Without a frame the viewport is as large as the area itself, so the size set below is
        // the size being tiled.
        area.setFrameShape(QFrame::NoFrame);
        area.setLayoutDirection(direction);
        area.resize(601, 401);
        area.show();
        for (int i = 0; i < count; ++i)
            add();
    }
    // Adds a window holding a line edit and records it. The default QSize() is invalid and means
    // no minimum size.
    MdiSubWindowWithAutoActivation *add(const QSize &minimum = QSize())
    {
        auto *window = new MdiSubWindowWithAutoActivation;
        auto *editor = new QLineEdit;
        window->setWidget(editor);
        if (minimum.isValid())
            window->setMinimumSize(minimum);
        // The area takes ownership here; the list of windows only refers to them.
        area.addSubWindow(window);
        // The windows all start at one place that matches no expected cell, so a window that
        // tiling missed shows up. With a minimum size set, Qt enlarges the 120 x 90 to at least
        // that minimum.
        window->setGeometry(5, 5, 120, 90);
        window->show();
        // The list keeps the order of adding, which is the order of the expected cells in grid().
        windows.append(window);
        return window;
    }
    XXXMdiArea area;
    QList<MdiSubWindowWithAutoActivation *> windows;
};

} // namespace

// Each test builds its own Area, tiles or activates, and reads the result back from the
// sub-windows. The expected rectangles hold for a 601 x 401 viewport.
class TestXXXMdiArea : public QObject
{
    Q_OBJECT
private slots:
    void grid_data();
    void grid();
    void noSubWindowsDoesNothing();
    void minimisedWindowsStayPut();
    void maximisedAndShadedAreTiledNormally();
    void largeMinimumSizesGrowTheViewport();

    void clickIntoEditorActivatesItsWindow();
    void activateAnnouncesAndSelects();
    void activateOutsideAnAreaOnlyAnnounces();
};

void TestXXXMdiArea::grid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QList<QRect>>("cells");
    QTest::newRow("one fills the viewport") << 1 << false << QList<QRect>{QRect(0, 0, 601, 401)};
    // Two columns of 300: the first covers pixels 0 to 300, which is 301 wide, and the second 301
    // to 600, which is 300 wide. The shared border pixel goes to the left cell, and rows are split
    // the same way.
    QTest::newRow("two side by side") << 2 << false
                                      << QList<QRect>{QRect(0, 0, 301, 401), QRect(301, 0, 300, 401)};
    // Two columns by two rows make four cells for three windows, so the first window takes the
    // spare one below it.
    QTest::newRow("three, first spans two rows")
        << 3 << false
        << QList<QRect>{QRect(0, 0, 301, 401), QRect(301, 0, 300, 201), QRect(301, 201, 300, 200)};
    QTest::newRow("four in two rows")
        << 4 << false
        << QList<QRect>{QRect(0, 0, 301, 201), QRect(301, 0, 300, 201), QRect(0, 201, 301, 200),
                        QRect(301, 201, 300, 200)};
    // 3 columns of 200, 2 rows of 200: the top left window takes both rows.
    QTest::newRow("five, one double-height")
        << 5 << false
        << QList<QRect>{QRect(0, 0, 201, 401), QRect(201, 0, 201, 201), QRect(402, 0, 199, 201),
                        QRect(201, 201, 201, 200), QRect(402, 201, 199, 200)};
    // The layout for three windows mirrored, with x becoming 601 - x - width: the first window
    // goes from 0 to 601 - 0 - 301 = 300, the others from 301 to 0.
    QTest::newRow("three right to left")
        << 3 << true
        << QList<QRect>{QRect(300, 0, 301, 401), QRect(0, 0, 300, 201), QRect(0, 201, 300, 200)};
}

void TestXXXMdiArea::grid()
{
    QFETCH(int, count);
    QFETCH(bool, rightToLeft);
    QFETCH(QList<QRect>, cells);
    Area a(count, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QVERIFY(QTest::qWaitForWindowExposed(&a.area));
    QCOMPARE(a.area.viewport()->size(), QSize(601, 401));
    a.area.tileSubWindows();
    QList<QRect> placed;
    for (auto *window : a.windows)
        placed.append(window->geometry());
    QCOMPARE(placed, cells);
}

void TestXXXMdiArea::noSubWindowsDoesNothing()
{
    Area a(0);
    a.area.tileSubWindows();
    QCOMPARE(a.area.viewport()->size(), QSize(601, 401));
}

void TestXXXMdiArea::minimisedWindowsStayPut()
{
    Area a(3);
    a.windows[1]->showMinimized();
    // Read after minimising, since that changes the geometry itself.
    const QRect minimised = a.windows[1]->geometry();
    a.area.tileSubWindows();
    QVERIFY(a.windows[1]->isMinimized());
    QCOMPARE(a.windows[1]->geometry(), minimised);
    QCOMPARE(a.windows[0]->geometry(), QRect(0, 0, 301, 401));
    // The two remaining windows get the cells of the "two side by side" row, so the minimised one
    // leaves no gap in the grid.
    QCOMPARE(a.windows[2]->geometry(), QRect(301, 0, 300, 401));

    // Now there is nothing left to tile, and the windows must all keep their places.
    for (auto *window : a.windows)
        window->showMinimized();
    QList<QRect> before;
    for (auto *window : a.windows)
        before.append(window->geometry());
    a.area.tileSubWindows();
    QList<QRect> after;
    for (auto *window : a.windows)
        after.append(window->geometry());
    QCOMPARE(after, before);
}

void TestXXXMdiArea::maximisedAndShadedAreTiledNormally()
{
    Area a(2);
    QVERIFY(QTest::qWaitForWindowExposed(&a.area));
    a.windows[1]->showShaded();
    a.windows[0]->showMaximized();
    // Makes sure that maximising the other window didn't already unshade this one; otherwise the
    // check after tiling would prove nothing.
    QVERIFY(a.windows[1]->isShaded());
    a.area.tileSubWindows();
    QVERIFY(!a.windows[0]->isMaximized());
    QVERIFY(!a.windows[1]->isShaded());
    QCOMPARE(a.windows[0]->geometry(), QRect(0, 0, 301, 401));
    QCOMPARE(a.windows[1]->geometry(), QRect(301, 0, 300, 401));
}

void TestXXXMdiArea::largeMinimumSizesGrowTheViewport()
{
    // Starts empty so that the two windows with minimum sizes are the whole grid: the width
    // becomes 2 x 500 and the height the larger of 300 and 500.
    Area a(0);
    a.add(QSize(500, 300));
    a.add(QSize(100, 500));
    a.area.tileSubWindows();
    // Two columns of the widest minimum, one row of the tallest.
    QCOMPARE(a.area.viewport()->size(), QSize(1000, 500));
    for (auto *window : a.windows) {
        QVERIFY(window->width() >= window->minimumWidth());
        QCOMPARE(window->height(), 500);
    }
    QCOMPARE(a.windows[0]->x(), 0);
    // right() is the last pixel inside the rectangle, so 999 is the edge of a viewport 1000 wide.
    QCOMPARE(a.windows[1]->geometry().right(), 999);
}

void TestXXXMdiArea::clickIntoEditorActivatesItsWindow()
{
    Area a(2);
    QVERIFY(QTest::qWaitForWindowExposed(&a.area));
    a.area.tileSubWindows();
    // The other window is made active first, so that the click has something to change.
    a.area.setActiveSubWindow(a.windows[1]);
    QCOMPARE(a.area.activeSubWindow(), a.windows[1]);
    auto *editor = a.windows[0]->widget();
    // The click goes to the line edit and not to its sub-window, so the activation has to follow
    // from the editor getting the focus.
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
    QTRY_COMPARE(a.area.activeSubWindow(), a.windows[0]);
}

void TestXXXMdiArea::activateAnnouncesAndSelects()
{
    Area a(2);
    QCOMPARE(a.area.activeSubWindow(), a.windows[1]);
    QSignalSpy announced(a.windows[0], &QMdiSubWindow::aboutToActivate);
    a.windows[0]->activate();
    // At least one, because the area may announce the activation too when it selects the window.
    QVERIFY(announced.count() >= 1);
    QCOMPARE(a.area.activeSubWindow(), a.windows[0]);
}

void TestXXXMdiArea::activateOutsideAnAreaOnlyAnnounces()
{
    MdiSubWindowWithAutoActivation window;
    QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QSignalSpy announced(&window, &QMdiSubWindow::aboutToActivate);
    window.activate();
    // With no area to take part, exactly one announcement is expected.
    QCOMPARE(announced.count(), 1);
}

LUMENHALL_TEST_MAIN(TestXXXMdiArea)
#include "tst_xxxmdiarea.moc"
