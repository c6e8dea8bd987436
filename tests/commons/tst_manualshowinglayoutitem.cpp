// Layout items that shrink their widget to nothing and cut it off from input, the event filter
// behind them, and the scroll area that only scrolls vertically.

#include "blockalleventsfilter.h"
#include "manualshowinglayoutitem.h"
#include "testhome.h"
#include "verticalonlyscrollarea.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Remembers the type of every event that reaches it.
class RecordingWidget : public QWidget
{
public:
    using QWidget::QWidget;
    // Holds event types in arrival order, repeats included. Tests clear it just before the step
    // they measure, so events from construction, showing or resizing don't count.
    QList<QEvent::Type> received;
    bool got(QEvent::Type type) const { return received.contains(type); }

protected:
    // Qt runs event filters before it calls event(), so a type that a filter swallows never
    // reaches this list. That is what lets a missing type prove that the event was blocked.
    bool event(QEvent *event) override
    {
        received.append(event->type());
        return QWidget::event(event);
    }
    // Stops the timer at its first tick. A zero-interval timer would otherwise fire on every pass
    // of the event loop and keep filling the list.
    void timerEvent(QTimerEvent *event) override { killTimer(event->timerId()); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name without that ending.
class TestManualShowingLayoutItem : public QObject
{
    Q_OBJECT
private slots:
    void blockedTypes_data();
    void blockedTypes();
    void filterLeavesOtherObjectsAlone();
    void newItemIsShrunkAndDeaf();
    void hiddenWidgetGetsNoInputOrPaint();
    void showingRestoresSizes();
    void showingTwiceChangesNothing();
    void hidingTwiceKeepsTheFirstSizes();
    void hiddenItemTakesNoRoom();
    void widgetWithoutParentStaysHidden();

    void contentFollowsViewportWidth();
    void contentOutsideItsWidthLimitsKeepsItsSize_data();
    void contentOutsideItsWidthLimitsKeepsItsSize();
    void scrollAreaSizeHint();
};

// Turns the ranges below into one row per swallowed type, then adds the numbers just outside each
// range, so that a limit moved by one in either direction fails a row.
void TestManualShowingLayoutItem::blockedTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("blocked");
    // Both ends are inclusive, and a single type is written with equal ends, as in {31, 31}.
    const QList<QPair<int, int>> ranges = {
        {2, 14}, {17, 19}, {23, 27}, {31, 31}, {33, 34}, {51, 51}, {60, 63}, {77, 78},
        {82, 83}, {87, 87}, {92, 93}, {96, 96}, {101, 101}, {103, 105}, {109, 112},
        {117, 118}, {123, 129}, {173, 176}, {178, 178}, {183, 183}, {186, 189}, {194, 196},
        {198, 200}, {202, 202}, {212, 212},
    };
    QSet<int> blocked;
    for (const auto &range : ranges) {
        for (int t = range.first; t <= range.second; ++t) {
            blocked.insert(t);
            QTest::addRow("type %d swallowed", t) << t << true;
        }
    }
    // Neighbours are collected once each. {31, 31} gives 30 and 32, {33, 34} gives 32 and 35, so
    // the second 32 is skipped and no row name appears twice. The check against blocked matters as
    // soon as two ranges touch, because the neighbour of one would then lie inside the other.
    QSet<int> outside;
    for (const auto &range : ranges) {
        for (int t : {range.first - 1, range.second + 1}) {
            if (!blocked.contains(t) && !outside.contains(t)) {
                outside.insert(t);
                QTest::addRow("type %d passed on", t) << t << false;
            }
        }
    }
    QTest::newRow("timer passed on") << int(QEvent::Timer) << false;
    QTest::newRow("user type passed on") << int(QEvent::User) << false;
}

void TestManualShowingLayoutItem::blockedTypes()
{
    QFETCH(int, type);
    QFETCH(bool, blocked);
    QObject target;
    // The filter is called directly instead of being installed, so the return value itself is
    // tested: true swallows the event, false passes it on. It is declared after its target and so
    // is destroyed before it.
    BlockAllEventsFilter filter(&target);
    QEvent event{static_cast<QEvent::Type>(type)};
    QCOMPARE(filter.eventFilter(&target, &event), blocked);
    // With blocking off, the types that were swallowed a moment ago must pass too, so this check
    // holds for every row of the table.
    filter.setBlocking(false);
    QVERIFY(!filter.eventFilter(&target, &event));
}

void TestManualShowingLayoutItem::filterLeavesOtherObjectsAlone()
{
    QObject target;
    QObject other;
    BlockAllEventsFilter filter(&target);
    // A mouse press is type 2, which the table lists as swallowed. Only the receiver differs here,
    // so a false result must come from the filter comparing the object with its target.
    QEvent event(QEvent::MouseButtonPress);
    QVERIFY(!filter.eventFilter(&other, &event));
}

void TestManualShowingLayoutItem::newItemIsShrunkAndDeaf()
{
    QWidget window;
    auto *widget = new RecordingWidget(&window);
    widget->setGeometry(10, 10, 50, 40);
    // Construction alone must do all the shrinking, since setVisible is not called in this test.
    // The position goes as well: the geometry drops from (10, 10, 50, 40) to (0, 0, 0, 0).
    ManualShowingLayoutItem item(widget);
    QVERIFY(!item.isShown());
    QCOMPARE(widget->minimumSize(), QSize(0, 0));
    QCOMPARE(widget->maximumSize(), QSize(0, 0));
    QCOMPARE(widget->geometry(), QRect(0, 0, 0, 0));
    QCOMPARE(item.sizeHint(), QSize(0, 0));
    // Shrunk and deaf, but not hidden or disabled yet.
    QVERIFY(widget->isEnabled());
    widget->received.clear();
    QTest::keyClick(widget, Qt::Key_A);
    QVERIFY(!widget->got(QEvent::KeyPress));
}

void TestManualShowingLayoutItem::hiddenWidgetGetsNoInputOrPaint()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *widget = new RecordingWidget(&window);
    widget->setMinimumSize(40, 30);
    widget->setFocusPolicy(Qt::StrongFocus);
    auto *item = new ManualShowingLayoutItem(widget);
    // The layout takes ownership of the item, so the item is created with new and not deleted
    // here. In the tests that keep their item on the stack, it is never added to a layout.
    layout->addItem(item);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A new item leaves its widget enabled, so it is shown and hidden once to reach the state in
    // which the widget is also hidden and disabled.
    item->setVisible(true);
    item->setVisible(false);
    QVERIFY(widget->isHidden());
    QVERIFY(!widget->isEnabled());
    widget->received.clear();

    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::keyClick(widget, Qt::Key_A);
    // Qt sends no paint events to a hidden widget by itself. Sending one by hand leaves the filter
    // as the thing that has to stop it.
    QPaintEvent paint(QRect(0, 0, 10, 10));
    QApplication::sendEvent(widget, &paint);
    // Posted events wait in the queue and are delivered by the event loop, a different path from
    // the direct sends above. The queue owns them, hence new without delete.
    QApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1),
                                                    Qt::LeftButton, Qt::LeftButton,
                                                    Qt::NoModifier));
    QApplication::postEvent(widget, new QEvent(QEvent::Enter));
    // The timer is a marker of an unblocked type. Once it arrives, the event loop has run and the
    // widget is known to hear what the filter lets through; without it the checks below could pass
    // merely because the posted events were still waiting.
    widget->startTimer(0);
    QTRY_VERIFY(widget->got(QEvent::Timer));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::KeyPress, QEvent::KeyRelease, QEvent::Paint, QEvent::Enter})
        QVERIFY2(!widget->got(type), qPrintable(QString::number(int(type))));

    // Shown again, it hears everything.
    item->setVisible(true);
    // Showing and enabling the widget bring events of their own, which must not be mistaken for
    // the key press.
    widget->received.clear();
    QTest::keyClick(widget, Qt::Key_A);
    QVERIFY(widget->got(QEvent::KeyPress));
}

void TestManualShowingLayoutItem::showingRestoresSizes()
{
    QWidget window;
    auto *widget = new QLabel(QStringLiteral("content"), &window);
    widget->setMinimumSize(20, 10);
    widget->setMaximumSize(200, 100);
    widget->setGeometry(5, 6, 70, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The item is made after the limits and geometry are set, because it has to remember them
    // before shrinking the widget. No layout is involved, so the geometry checked below can only
    // come from the item.
    ManualShowingLayoutItem item(widget);
    item.setVisible(true);
    QVERIFY(item.isShown());
    QCOMPARE(widget->minimumSize(), QSize(20, 10));
    QCOMPARE(widget->maximumSize(), QSize(200, 100));
    QCOMPARE(widget->geometry(), QRect(5, 6, 70, 30));
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
    QCOMPARE(item.sizeHint(), widget->sizeHint());
    QVERIFY(!item.isEmpty());
    QCOMPARE(item.expandingDirections(), Qt::Horizontal | Qt::Vertical);
}

void TestManualShowingLayoutItem::showingTwiceChangesNothing()
{
    QWidget window;
    auto *widget = new QLabel(QStringLiteral("content"), &window);
    widget->setMinimumSize(20, 10);
    window.show();
    ManualShowingLayoutItem item(widget);
    item.setVisible(true);
    widget->setMinimumSize(33, 22);   // the caller's change after showing stays
    // If a repeated show restored the remembered sizes again, the minimum would fall back from
    // 33x22 to 20x10.
    item.setVisible(true);
    QCOMPARE(widget->minimumSize(), QSize(33, 22));
    QVERIFY(widget->isVisible());
}

void TestManualShowingLayoutItem::hidingTwiceKeepsTheFirstSizes()
{
    QWidget window;
    auto *widget = new QLabel(QStringLiteral("content"), &window);
    window.show();
    ManualShowingLayoutItem item(widget);
    item.setVisible(true);
    widget->setMinimumSize(40, 20);
    widget->setMaximumSize(300, 90);
    item.setVisible(false);
    QCOMPARE(widget->maximumSize(), QSize(0, 0));
    // Hiding remembers the current limits before setting them to zero. A second hide that did so
    // again would remember 0x0 in place of 40x20 and 300x90, and the widget would stay shrunk when
    // shown.
    item.setVisible(false);
    item.setVisible(true);
    QCOMPARE(widget->minimumSize(), QSize(40, 20));
    QCOMPARE(widget->maximumSize(), QSize(300, 90));
}

void TestManualShowingLayoutItem::hiddenItemTakesNoRoom()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLabel(QStringLiteral("first"), &window);
    auto *second = new QLabel(QStringLiteral("second"), &window);
    auto *firstItem = new ManualShowingLayoutItem(first);
    layout->addItem(firstItem);
    layout->addWidget(second);
    firstItem->setVisible(true);
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(first->height() > 0);

    firstItem->setVisible(false);
    // The item must report zero at once, before the layout runs again; otherwise the layout would
    // still reserve room for it.
    QCOMPARE(firstItem->sizeHint(), QSize(0, 0));
    QCOMPARE(firstItem->minimumSize(), QSize(0, 0));
    QCOMPARE(firstItem->maximumSize(), QSize(0, 0));
    QCOMPARE(firstItem->geometry(), QRect(0, 0, 0, 0));
    QVERIFY(firstItem->isEmpty());
    // Forces the new arrangement now instead of waiting for the event loop, so the sizes can be
    // checked on the next lines.
    layout->activate();
    QVERIFY(first->isHidden());
    QCOMPARE(first->size(), QSize(0, 0));
    QVERIFY(second->isVisible());

    firstItem->setVisible(true);
    layout->activate();
    QVERIFY(first->isVisible());
    QVERIFY(first->height() > 0);
}

// Making a widget without a parent visible would open it as a separate window. The item therefore
// restores its limits and enables it, but leaves showing it to the caller.
void TestManualShowingLayoutItem::widgetWithoutParentStaysHidden()
{
    QLabel widget(QStringLiteral("alone"));
    widget.setMinimumSize(20, 10);
    {
        // The item lives only in this block while the widget lives on the stack outside it, so the
        // item must not delete the widget.
        ManualShowingLayoutItem item(&widget);
        item.setVisible(true);
        QVERIFY(!widget.isVisible());
        QVERIFY(widget.isEnabled());
        QCOMPARE(widget.minimumSize(), QSize(20, 10));
        item.setVisible(false);
        QVERIFY(!widget.isVisible());
        QVERIFY(!widget.isEnabled());
        // Ends in the shown state, so the widget keeps its limits and stays enabled once the item
        // is gone.
        item.setVisible(true);
    }
    // Without its item the widget hears its events again.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

void TestManualShowingLayoutItem::contentFollowsViewportWidth()
{
    VerticalOnlyScrollArea area;
    auto *content = new QWidget;
    content->resize(50, 600);
    area.setWidget(content);
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // The width is compared with the viewport, not with the area, so the room a scroll bar takes
    // doesn't matter. The 5 pixels are left free beside the content, and the height of 600 stays
    // although the area is only 200 high.
    QTRY_COMPARE(content->width(), area.viewport()->width() - 5);
    QCOMPARE(content->height(), 600);
    area.resize(400, 200);
    QTRY_COMPARE(content->width(), area.viewport()->width() - 5);
}

// In both rows the wanted width, the viewport less 5, lies outside the content's limits: a maximum
// of 100 is below it, and a minimum of 500 is above it for an area at most 320 wide.
void TestManualShowingLayoutItem::contentOutsideItsWidthLimitsKeepsItsSize_data()
{
    QTest::addColumn<int>("minimumWidth");
    QTest::addColumn<int>("maximumWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("narrower than the viewport") << 0 << 100 << 100;
    QTest::newRow("wider than the viewport") << 500 << QWIDGETSIZE_MAX << 500;
}

void TestManualShowingLayoutItem::contentOutsideItsWidthLimitsKeepsItsSize()
{
    QFETCH(int, minimumWidth);
    QFETCH(int, maximumWidth);
    QFETCH(int, width);
    VerticalOnlyScrollArea area;
    auto *content = new QWidget;
    content->setMinimumWidth(minimumWidth);
    content->setMaximumWidth(maximumWidth);
    content->resize(width, 300);
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.setWidget(content);
    area.resize(320, 220);
    // Nothing is expected to change, so a retrying comparison would succeed at once. The short
    // wait gives a late resize the chance to happen before the width is checked.
    QTest::qWait(20);
    QCOMPARE(content->width(), width);
}

void TestManualShowingLayoutItem::scrollAreaSizeHint()
{
    VerticalOnlyScrollArea area;
    QScrollArea plain;
    QCOMPARE(area.sizeHint(), plain.sizeHint());
    // Setting no widget must be harmless, and the area must still accept a real one afterwards.
    area.setWidget(nullptr);
    auto *content = new QLabel(QStringLiteral("some content"));
    area.setWidget(content);
    // The same 5 pixels that the content's width leaves free are added here, so at its hinted
    // width the content isn't squeezed.
    QCOMPARE(area.sizeHint(), content->sizeHint() + QSize(5, 0));
}

LUMENHALL_TEST_MAIN(TestManualShowingLayoutItem)
#include "tst_manualshowinglayoutitem.moc"
