/*
 * Checks the geometry that two custom Qt layouts compute: one puts widgets at given rectangles,
 * the other wraps them into rows. Qt Test runs a slot once per row of the function with the same
 * name plus _data, and QFETCH reads that row's columns by name. A test fills a layout, asks for
 * its size hints or calls setGeometry, then reads the result from the widgets or from itemRects().
 * Where placement is left to Qt, the window is shown and exposed first, because a hidden window
 * need not have been laid out.
 */
#include "autorowslayout.h"
#include "fixedpositionslayout.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

#include <memory>

// Test table columns go through Qt's meta-type system, so these column types are declared at file
// scope, ahead of the first addColumn and QFETCH that name them.
Q_DECLARE_METATYPE(QList<QRect>)
Q_DECLARE_METATYPE(QMargins)

// The fixed-position and auto-rows layouts with real widgets in an offscreen window.
class TestRowLayouts : public QObject
{
    Q_OBJECT
private slots:
    void fixedPositionsPlaceAndSize_data();
    void fixedPositionsPlaceAndSize();
    void fixedPositionsKeepSizesWhenTheWidgetGrows();
    void fixedPositionsMoveAWidgetAlreadyLaidOut();
    void fixedPositionsTakeAtAndItemAtOutOfRange();
    void autoRowsFlow_data();
    void autoRowsFlow();
    void autoRowsSizesFollowTheItems();
    void emptyAutoRowsLayout();
    void autoRowsInsertAndTake();
    void autoRowsRepeatedInvalidationIsStable();
    void autoRowsThatDoNotFitAskOnceForMoreHeight();
};

namespace {

// A plain QWidget has no size hint of its own. Fixing minimum and maximum to one size makes the
// layout item's hint exactly that size. The parent owns the result, so callers do not delete it.
QWidget *fixedWidget(QWidget *parent, const QSize &size)
{
    auto *widget = new QWidget(parent);
    widget->setFixedSize(size);
    return widget;
}

// Rectangles come back in the order of the list, relative to each widget's parent, so they can be
// compared directly with an expected list.
QList<QRect> geometries(const QList<QWidget *> &widgets)
{
    QList<QRect> rects;
    for (QWidget *widget : widgets)
        rects.append(widget->geometry());
    return rects;
}

} // namespace

void TestRowLayouts::fixedPositionsPlaceAndSize_data()
{
    QTest::addColumn<QList<QRect>>("given");
    QTest::addColumn<QList<QRect>>("placed");
    QTest::addColumn<QSize>("hint");
    // The hint reaches from the origin to the furthest right and bottom edges: 100 + 30 = 130
    // across, and 10 + 20 and 0 + 30 both give 30 down.
    QTest::newRow("two rectangles")
        << QList<QRect>{{10, 10, 50, 20}, {100, 0, 30, 30}}
        << QList<QRect>{{10, 10, 50, 20}, {100, 0, 30, 30}} << QSize(130, 30);
    // The part left of the origin is cut off, not shifted into view: 100 wide from -10 leaves 90
    // at x = 0, so the right edge stays at 90.
    QTest::newRow("negative left edge shrinks")
        << QList<QRect>{{-10, 5, 100, 10}} << QList<QRect>{{0, 5, 90, 10}} << QSize(90, 15);
    QTest::newRow("negative top edge shrinks")
        << QList<QRect>{{5, -20, 10, 50}} << QList<QRect>{{5, 0, 10, 30}} << QSize(15, 30);
    // The right edge would be -50 + 20 = -30, so nothing is left of it. The widget gets an empty
    // rectangle at the origin and the hint falls to its floor of 1 x 1.
    QTest::newRow("wholly before the origin")
        << QList<QRect>{{-50, -50, 20, 20}} << QList<QRect>{{0, 0, 0, 0}} << QSize(1, 1);
    // An empty rectangle keeps its position but does not count towards the hint, which stays 1 x 1
    // instead of reaching out to 40.
    QTest::newRow("zero size")
        << QList<QRect>{{40, 40, 0, 0}} << QList<QRect>{{40, 40, 0, 0}} << QSize(1, 1);
    QTest::newRow("no rectangles") << QList<QRect>{} << QList<QRect>{} << QSize(1, 1);
    // The edges add up to 2000000000, which still fits an int but is beyond the largest widget
    // size, so the hint is capped there. The empty list of placed rectangles makes the test skip
    // the geometry check for this row.
    QTest::newRow("huge")
        << QList<QRect>{{1000000000, 1000000000, 1000000000, 1000000000}}
        << QList<QRect>{} << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TestRowLayouts::fixedPositionsPlaceAndSize()
{
    QFETCH(QList<QRect>, given);
    QFETCH(QList<QRect>, placed);
    QFETCH(QSize, hint);
    QWidget window;
    auto *layout = new FixedPositionsLayout(&window);
    QList<QWidget *> widgets;
    for (const QRect &rect : given) {
        // Created without a parent on purpose: addWidget has to hand it to the window, which then
        // also deletes it.
        auto *widget = new QWidget;
        layout->addWidget(widget, rect);
        QCOMPARE(widget->parentWidget(), &window);
        widgets << widget;
    }
    QCOMPARE(layout->sizeHint(), hint);
    QCOMPARE(layout->minimumSize(), hint);
    QCOMPARE(layout->maximumSize(), hint);
    QCOMPARE(layout->expandingDirections(), Qt::Horizontal | Qt::Vertical);
    QCOMPARE(layout->isEmpty(), given.isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Carries out a layout pass that may still be pending, so the geometries read next are the
    // final ones.
    layout->activate();
    if (!placed.isEmpty())
        QCOMPARE(geometries(widgets), placed);
}

void TestRowLayouts::fixedPositionsKeepSizesWhenTheWidgetGrows()
{
    QWidget window;
    auto *layout = new FixedPositionsLayout(&window);
    auto *a = new QWidget;
    auto *b = new QWidget;
    layout->addWidget(a, QRect(10, 10, 50, 20));
    layout->addWidget(b, QRect(100, 0, 30, 30));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The layout's own corner is added to each rectangle, for example 10 + 5 and 10 + 7 for the
    // first widget. The spare room up to 600 x 400 stretches nothing.
    layout->setGeometry(QRect(5, 7, 600, 400));
    QCOMPARE(geometries({a, b}), (QList<QRect>{{15, 17, 50, 20}, {105, 7, 30, 30}}));
    QCOMPARE(layout->geometry(), QRect(5, 7, 600, 400));
}

void TestRowLayouts::fixedPositionsMoveAWidgetAlreadyLaidOut()
{
    QWidget window;
    auto *layout = new FixedPositionsLayout(&window);
    auto *a = new QWidget;
    layout->addWidget(a, QRect(0, 0, 10, 10));
    // Adding the same widget again replaces its rectangle instead of making a second item, so the
    // count stays 1 and the hint is 20 + 40 by 30 + 50.
    layout->addWidget(a, QRect(20, 30, 40, 50));
    QCOMPARE(layout->count(), 1);
    QCOMPARE(layout->sizeHint(), QSize(60, 80));
    layout->setWidgetRect(a, QRect(1, 2, 3, 4));
    QCOMPARE(layout->widgetRect(a), QRect(1, 2, 3, 4));
    // A widget that was not added must be ignored. If its rectangle were taken in, the hint would
    // jump from 4 x 6 to 500 x 500.
    QWidget stranger;
    layout->setWidgetRect(&stranger, QRect(0, 0, 500, 500));
    QCOMPARE(layout->count(), 1);
    QCOMPARE(layout->sizeHint(), QSize(4, 6));
    layout->setWidgetRect(nullptr, QRect(0, 0, 500, 500));
    QCOMPARE(layout->sizeHint(), QSize(4, 6));
}

void TestRowLayouts::fixedPositionsTakeAtAndItemAtOutOfRange()
{
    QWidget window;
    auto *layout = new FixedPositionsLayout(&window);
    auto *a = new QWidget;
    layout->addWidget(a, QRect(0, 0, 200, 100));
    // With one item the valid index is 0, so 1 is the first one past the end. These calls must
    // also remove nothing, as the take of index 0 below still finds the widget.
    for (int index : {-1, 1, 1000}) {
        QCOMPARE(layout->itemAt(index), nullptr);
        QCOMPARE(layout->takeAt(index), nullptr);
    }
    // takeAt passes ownership of the item to the caller. Deleting the item leaves the widget
    // itself alone; it remains a child of the window.
    std::unique_ptr<QLayoutItem> taken(layout->takeAt(0));
    QCOMPARE(taken->widget(), a);
    QCOMPARE(layout->count(), 0);
    QCOMPARE(layout->sizeHint(), QSize(1, 1));
}

void TestRowLayouts::autoRowsFlow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<int>("rowsHeight");
    // The test sets a spacing of 10. Two items need 80 + 10 + 80 = 170 of 200, a third would need
    // 260 and wraps to y = 20 + 10. The rows are 20 + 10 + 20 = 50 high.
    QTest::newRow("three in two rows") << 200 << QMargins()
        << QList<QSize>{{80, 20}, {80, 20}, {80, 20}}
        << QList<QRect>{{0, 0, 80, 20}, {90, 0, 80, 20}, {0, 30, 80, 20}} << 50;
    // The margins shift the rectangles and narrow the room to 190, but the rows' height leaves
    // them out and is 50 again.
    QTest::newRow("with margins") << 200 << QMargins(5, 7, 5, 3)
        << QList<QSize>{{80, 20}, {80, 20}, {80, 20}}
        << QList<QRect>{{5, 7, 80, 20}, {95, 7, 80, 20}, {5, 37, 80, 20}} << 50;
    // The third item would end at 110 + 10 + 150 = 270 and wraps below the 40 high item, at y =
    // 50. The lower item in the first row stays at the top.
    QTest::newRow("tallest item sets the row") << 200 << QMargins()
        << QList<QSize>{{50, 10}, {50, 40}, {150, 5}}
        << QList<QRect>{{0, 0, 50, 10}, {60, 0, 50, 40}, {0, 50, 150, 5}} << 55;
    // An item wider than the 92 available gets a row to itself and keeps its width of 500; the
    // next item starts another row.
    QTest::newRow("wider than the whole width") << 100 << QMargins(4, 0, 4, 0)
        << QList<QSize>{{30, 10}, {500, 10}, {30, 10}}
        << QList<QRect>{{4, 0, 30, 10}, {4, 20, 500, 10}, {4, 40, 30, 10}} << 50;
    // No empty row may be left above a first item that does not fit: the height is 10, with no
    // spacing added.
    QTest::newRow("first item too wide") << 100 << QMargins()
        << QList<QSize>{{500, 10}}  << QList<QRect>{{0, 0, 500, 10}} << 10;
    QTest::newRow("zero width") << 0 << QMargins()
        << QList<QSize>{{10, 10}, {10, 10}}
        << QList<QRect>{{0, 0, 10, 10}, {0, 20, 10, 10}} << 30;
    // The rectangles are not capped, although their rows would add up to 20000010; just the
    // reported height is.
    QTest::newRow("huge items") << 200 << QMargins()
        << QList<QSize>{{10000000, 10000000}, {10000000, 10000000}}
        << QList<QRect>{{0, 0, 10000000, 10000000}, {0, 10000010, 10000000, 10000000}}
        << QWIDGETSIZE_MAX;   // the rows' height, kept within what a widget may be
}

void TestRowLayouts::autoRowsFlow()
{
    QFETCH(int, width);
    QFETCH(QMargins, margins);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<QRect>, rects);
    QFETCH(int, rowsHeight);
    QWidget window;
    auto *layout = new AutoRowsLayout(&window);
    layout->setContentsMargins(margins);
    layout->setSpacing(10);
    QList<QWidget *> widgets;
    for (const QSize &size : sizes) {
        auto *widget = new QWidget(&window);
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(size);
        widget->resize(size);
        // The flow uses size hints; a fixed size makes the hint the given size.
        widget->setFixedSize(size);
        layout->addWidget(widget);
        widgets << widget;
    }
    QCOMPARE(layout->heightForWidth(width), rowsHeight);
    QCOMPARE(layout->minimumHeightForWidth(width), rowsHeight);
    layout->setGeometry(QRect(0, 0, width, QWIDGETSIZE_MAX));
    QCOMPARE(layout->itemRects(), rects);
    // In this table the huge case alone reaches 1000, so there itemRects() is the one geometry
    // check.
    if (rowsHeight < 1000)
        QCOMPARE(geometries(widgets), rects);
}

void TestRowLayouts::autoRowsSizesFollowTheItems()
{
    QWidget window;
    auto *layout = new AutoRowsLayout(&window);
    layout->setContentsMargins(2, 3, 4, 5);
    layout->setSpacing(10);
    layout->addWidget(fixedWidget(&window, QSize(80, 20)));
    layout->addWidget(fixedWidget(&window, QSize(30, 40)));
    // Widest and tallest minimum, plus the margins; the hint stacks the rows at that width.
    QCOMPARE(layout->minimumSize(), QSize(80 + 2 + 4, 20 + 10 + 40));
    // At a width of 86 the margins leave 80, which the first item fills, so the second wraps: 20 +
    // 10 + 40 = 70. The top and bottom margins, 3 and 5, are not part of that height.
    QCOMPARE(layout->sizeHint().width(), 86);
    QCOMPARE(layout->sizeHint().height(), layout->heightForWidth(86));
    QCOMPARE(layout->heightForWidth(86), 20 + 10 + 40);
    QCOMPARE(layout->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(layout->expandingDirections(), Qt::Vertical);
    QVERIFY(layout->hasHeightForWidth());
}

void TestRowLayouts::emptyAutoRowsLayout()
{
    QWidget window;
    auto *layout = new AutoRowsLayout(&window);
    layout->setContentsMargins(3, 4, 5, 6);
    layout->invalidate();
    QVERIFY(layout->isEmpty());
    QCOMPARE(layout->count(), 0);
    // Only the side margins count, 3 + 5 = 8. A height of 0 therefore already fits, and the
    // setGeometry below gives no cause to ask for more.
    QCOMPARE(layout->sizeHint(), QSize(8, 0));
    QCOMPARE(layout->heightForWidth(100), 0);
    layout->setGeometry(QRect(0, 0, 100, 0));
    QCOMPARE(layout->heightRequests(), 0);
    QCOMPARE(layout->itemAt(0), nullptr);
    QCOMPARE(layout->takeAt(0), nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TestRowLayouts::autoRowsInsertAndTake()
{
    QWidget window;
    auto *layout = new AutoRowsLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *a = fixedWidget(&window, QSize(10, 10));
    QWidget *b = fixedWidget(&window, QSize(20, 10));
    QWidget *c = fixedWidget(&window, QSize(30, 10));
    layout->addWidget(a);
    layout->insertWidget(0, b);
    layout->insertWidget(99, c);   // past the end: appended
    layout->insertWidget(0, nullptr);
    QCOMPARE(layout->count(), 3);
    QCOMPARE(layout->itemAt(0)->widget(), b);
    QCOMPARE(layout->itemAt(2)->widget(), c);
    layout->setGeometry(QRect(0, 0, 1000, 100));
    // The order is now b, a, c, and all 60 pixels fit one row: 0 to 20, 20 to 30, 30 to 60.
    QCOMPARE(layout->itemRects(), (QList<QRect>{{0, 0, 20, 10}, {20, 0, 10, 10}, {30, 0, 30, 10}}));
    for (int index : {-1, 3, 1000}) {
        QCOMPARE(layout->itemAt(index), nullptr);
        QCOMPARE(layout->takeAt(index), nullptr);
    }
    std::unique_ptr<QLayoutItem> taken(layout->takeAt(0));
    QCOMPARE(taken->widget(), b);
    // No setGeometry call comes between the take and this check, so the layout itself has to move
    // the remaining items up.
    QCOMPARE(layout->itemRects(), (QList<QRect>{{0, 0, 10, 10}, {10, 0, 30, 10}}));
}

void TestRowLayouts::autoRowsRepeatedInvalidationIsStable()
{
    QWidget window;
    auto *layout = new AutoRowsLayout(&window);
    layout->addWidget(fixedWidget(&window, QSize(80, 20)));
    layout->addWidget(fixedWidget(&window, QSize(60, 30)));
    // Compared with its own earlier value, not a fixed number, because margins and spacing are
    // left at the style's defaults here.
    const QSize minimum = layout->minimumSize();
    for (int i = 0; i < 5; ++i)
        layout->invalidate();
    QCOMPARE(layout->minimumSize(), minimum);
}

void TestRowLayouts::autoRowsThatDoNotFitAskOnceForMoreHeight()
{
    // A parent that cannot give more height: a window of fixed size.
    QWidget window;
    window.setFixedSize(100, 30);
    auto *layout = new AutoRowsLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QWidget *> widgets;
    for (int i = 0; i < 6; ++i) {
        widgets << fixedWidget(&window, QSize(60, 20));
        layout->addWidget(widgets.last());
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Twenty rounds let a request and whatever it posts in turn be handled. If each pass asked
    // again, the count would climb here.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const int afterShow = layout->heightRequests();
    QVERIFY2(afterShow <= 1, qPrintable(QString::number(afterShow)));
    QTest::qWait(50);
    QCOMPARE(layout->heightRequests(), afterShow);
    // Two 60 wide items do not fit 100, so there is one per row. The sixth lands at 5 * 20 = 100,
    // below the window's 30, and is still placed.
    QCOMPARE(widgets.last()->geometry(), QRect(0, 100, 60, 20));

    // A new item is a reason to ask again, once.
    layout->addWidget(fixedWidget(&window, QSize(60, 20)));
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    QVERIFY(layout->heightRequests() <= afterShow + 1);
    const int afterAdd = layout->heightRequests();
    QTest::qWait(50);
    QCOMPARE(layout->heightRequests(), afterAdd);
}

LUMENHALL_TEST_MAIN(TestRowLayouts)
#include "tst_rowlayouts.moc"
