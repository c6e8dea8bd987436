/*
 * Checks how four small Qt helpers react to changes of size and content: a tree that divides its
 * width among columns, a scroll area that takes its width limits from its widget, an event filter
 * that reports resizes, and a box layout that accepts insertions. The tests change a real widget,
 * let Qt deliver the events and then read the resulting widths, positions or signal counts.
 * Exposure is awaited wherever a result depends on the shown size, and expected widths are worked
 * out from the actual viewport, so they hold for any style.
 */
#include "fixedwidthscrollarea.h"
#include "insertallowvboxlayout.h"
#include "resizeeventfilter.h"
#include "testhome.h"
#include "widthadjustingtreewidget.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Gives the test the viewport size the tree shares out.
class TreePeer : public WidthAdjustingTreeWidget
{
public:
    using WidthAdjustingTreeWidget::maximumViewportSize;
};

// The scroll area of fixed width, the resize watcher, the insertable box and the tree that
// shares its width, with real widgets in an offscreen window.
class TestSmallLayoutClasses : public QObject
{
    Q_OBJECT
private slots:
    void treeSharesTheFreeWidth_data();
    void treeSharesTheFreeWidth();
    void unfixingAColumnThatIsNotFixedChangesNothing();
    void treeFollowsItsResizes();
    void scrollAreaFollowsTheWidgetsWidths();
    void replacedWidgetIsNoLongerWatched();
    void scrollAreaWithoutWidget();
    void resizeFilterReportsResizes();
    void insertBoxPutsRowsOnTop();
};

void TestSmallLayoutClasses::treeSharesTheFreeWidth_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("fixed");   // column, width pairs
    QTest::addColumn<int>("treeWidth");
    QTest::newRow("one fixed, one sharing") << 2 << QList<int>{0, 40} << 300;
    QTest::newRow("nothing fixed") << 3 << QList<int>{} << 300;
    // The fixed 400 leaves less than nothing of 300, so the sharing column falls back to the
    // minimum of 10.
    QTest::newRow("sharing below the minimum") << 2 << QList<int>{0, 400} << 300;
    QTest::newRow("fixed twice, last width wins") << 2 << QList<int>{1, 10, 1, 60} << 300;
    // No column is left to share, so the number of sharing columns is 0. The test then never
    // reaches the division, and both widths must stay as given.
    QTest::newRow("all fixed") << 2 << QList<int>{0, 30, 1, 50} << 300;
}

void TestSmallLayoutClasses::treeSharesTheFreeWidth()
{
    QFETCH(int, columns);
    QFETCH(QList<int>, fixed);
    QFETCH(int, treeWidth);
    TreePeer tree;
    tree.setColumnCount(columns);
    tree.resize(treeWidth, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QMap<int, int> fixedWidths;
    for (int i = 0; i + 1 < fixed.size(); i += 2) {
        tree.setColumnFixedWidth(fixed[i], fixed[i + 1]);
        // The map keeps one width per column, as the tree should: for the pairs 1, 10 and 1, 60
        // just the 60 is deducted.
        fixedWidths[fixed[i]] = fixed[i + 1];
    }
    // The tree keeps 5 pixels back before sharing. With column 0 fixed at 40, column 1 gets the
    // viewport's width less 45; with three free columns each gets a third of the width less 5,
    // rounded down.
    int freeWidth = tree.maximumViewportSize().width() - 5;
    for (int width : fixedWidths)
        freeWidth -= width;
    const int sharing = columns - fixedWidths.size();
    for (int column = 0; column < columns; ++column) {
        if (fixedWidths.contains(column))
            QCOMPARE(tree.columnWidth(column), fixedWidths[column]);
        else
            QCOMPARE(tree.columnWidth(column), qMax(10, freeWidth / sharing));
    }
    // With the bar always shown the viewport's width does not depend on the number of rows, so the
    // shares do not jump when rows are added.
    QCOMPARE(tree.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestSmallLayoutClasses::unfixingAColumnThatIsNotFixedChangesNothing()
{
    TreePeer tree;
    tree.setColumnCount(2);
    tree.resize(300, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.setColumnFixedWidth(0, 40);
    tree.setColumnWidth(1, 77);   // set by hand, not shared out
    // A width of -1 sets a column free. For one that is not fixed this must not even trigger a new
    // sharing, or the 77 would be overwritten.
    tree.setColumnFixedWidth(1, -1);
    QCOMPARE(tree.columnWidth(1), 77);
    // A fixed column set free shares again.
    tree.setColumnFixedWidth(0, -1);
    const int share = (tree.maximumViewportSize().width() - 5) / 2;
    // Now a sharing does take place, and it covers both columns: the 77 set by hand gives way to
    // the equal share.
    QCOMPARE(tree.columnWidth(0), share);
    QCOMPARE(tree.columnWidth(1), share);
}

void TestSmallLayoutClasses::treeFollowsItsResizes()
{
    TreePeer tree;
    tree.setColumnCount(2);
    tree.resize(300, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.setColumnFixedWidth(0, 40);
    tree.resize(500, 200);
    QApplication::processEvents();
    QCOMPARE(tree.columnWidth(1), tree.maximumViewportSize().width() - 5 - 40);
    TreePeer empty;
    // With no columns there is nothing to divide by and column 3 does not exist. Nothing is
    // compared; both calls just have to return.
    empty.setColumnCount(0);
    empty.adjustColumns();
    empty.setColumnFixedWidth(3, 20);
}

void TestSmallLayoutClasses::scrollAreaFollowsTheWidgetsWidths()
{
    FixedWidthScrollArea area;
    QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setFixedSize(150, 600);
    area.setWidget(content);
    area.resize(area.minimumWidth(), 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // Worked out again once the area is shown, because the room taken by frame and scroll bar is
    // final by then. The resize then follows the new minimum.
    area.adjustWidth();
    area.resize(area.minimumWidth(), 200);
    QApplication::processEvents();
    QCOMPARE(area.viewport()->width(), 150);
    QCOMPARE(area.minimumWidth(), area.maximumWidth());

    content->setMinimumWidth(100);
    content->setMaximumWidth(220);
    content->resize(180, 600);   // a resize of the widget brings the new widths
    // The part of the area that is not viewport, such as frame and scroll bar. It is added to the
    // widget's limits, so that the widget itself gets between 100 and 220.
    const int extra = area.width() - area.viewport()->width();
    QCOMPARE(area.minimumWidth(), extra + 100);
    QCOMPARE(area.maximumWidth(), extra + 220);

    content->setMaximumWidth(QWIDGETSIZE_MAX);
    content->resize(190, 600);
    // An unlimited width is passed on as it is; adding the extra would exceed the largest size Qt
    // allows.
    QCOMPARE(area.maximumWidth(), QWIDGETSIZE_MAX);
}

void TestSmallLayoutClasses::replacedWidgetIsNoLongerWatched()
{
    FixedWidthScrollArea area;
    auto *first = new QWidget;
    first->setFixedWidth(100);
    area.setWidget(first);
    // takeWidget hands the widget to the caller, hence the delete at the end. Leaving it in place
    // would let setWidget destroy it, and there would be nothing left to resize.
    QWidget *taken = area.takeWidget();
    auto *second = new QWidget;
    second->setFixedWidth(120);
    area.setWidget(second);
    const int minimum = area.minimumWidth();
    taken->setFixedWidth(300);
    taken->resize(300, 10);
    QCOMPARE(area.minimumWidth(), minimum);
    delete taken;
}

void TestSmallLayoutClasses::scrollAreaWithoutWidget()
{
    FixedWidthScrollArea area;
    // A minimum other than the default, so that the return to 0 can be seen.
    area.setMinimumWidth(50);
    area.setWidget(nullptr);
    QCOMPARE(area.minimumWidth(), 0);
    QCOMPARE(area.maximumWidth(), QWIDGETSIZE_MAX);
}

void TestSmallLayoutClasses::resizeFilterReportsResizes()
{
    QWidget a;
    QWidget b;
    ResizeEventFilter filter;
    a.installEventFilter(&filter);
    b.installEventFilter(&filter);
    QSignalSpy resized(&filter, &ResizeEventFilter::resized);
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    // Showing the widget brings resize events of its own; dropping them makes the count below
    // start from zero.
    resized.clear();
    a.resize(a.width() + 30, a.height());
    QApplication::processEvents();
    QCOMPARE(resized.count(), 1);
    b.resize(77, 66);   // a hidden widget gets its resize event when shown
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    // A lower limit, not an exact count, since showing the second widget may resize it more than
    // once.
    QVERIFY(resized.count() >= 2);
}

void TestSmallLayoutClasses::insertBoxPutsRowsOnTop()
{
    QWidget window;
    auto *layout = new InsertAllowVBoxLayout(&window);
    auto *older = new QLabel(QStringLiteral("older"));
    auto *newer = new QLabel(QStringLiteral("newer"));
    layout->insertWidget(0, older);
    // Inserting at 0 again pushes the earlier row down, so the newest is on top.
    layout->insertWidget(0, newer);
    QCOMPARE(layout->itemAt(0)->widget(), newer);
    QCOMPARE(layout->itemAt(1)->widget(), older);
    QVERIFY(qobject_cast<QVBoxLayout *>(layout));
}

LUMENHALL_TEST_MAIN(TestSmallLayoutClasses)
#include "tst_smalllayoutclasses.moc"
