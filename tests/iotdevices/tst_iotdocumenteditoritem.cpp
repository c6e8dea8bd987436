// The item frames of the dashboard editor over real documents, offscreen: moves by the title
// bar and resizes by borders and corners with real mouse events through the window, the
// placement of each group layout read after the layout ran, the scroll area of a nested group
// coming and going with the fixed layout, text items edited through their "e" button, links,
// snapshots, the selection canvas, and a reload that deletes the frames while a layout is
// rebuilt.
#include "dialoganswerer.h"
#include "groupwidget.h"
#include "iotdocumentdata.h"
#include "iotdocumenteditoritem.h"
#include "iotdocumenteditoritemtoolbar.h"
#include "iotdocumenttexteditor.h"
#include "lxmlhtmldocument.h"
#include "lxmlhtmlnode.h"
#include "rectselectwidget.h"
#include "testhome.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Mouse input as the window system hands it in: through the top-level window, so the widget
// under the pointer, the implicit grab of a press and enter and leave all take part.
class WindowMouse
{
public:
    // The top-level window is looked up once, here, so the widget must already sit in its final
    // window. The events go through windowHandle(), which a top-level widget gets only when its
    // native window exists, so the tests show the window before they send mouse input.
    explicit WindowMouse(QWidget *anyWidget)
        : m_top(anyWidget->window())
    {
    }
    // The result is in window coordinates and stays put when the widget moves. A drag that shifts
    // a frame under the pointer therefore still travels by exactly the given delta.
    QPoint at(QWidget *widget, QPoint local) const { return widget->mapTo(m_top, local); }
    void move(QPoint windowPos) { QTest::mouseMove(m_top->windowHandle(), windowPos); }
    void press(QPoint windowPos)
    {
        QTest::mousePress(m_top->windowHandle(), Qt::LeftButton, {}, windowPos);
    }
    void release(QPoint windowPos)
    {
        QTest::mouseRelease(m_top->windowHandle(), Qt::LeftButton, {}, windowPos);
    }
    // Press at start, move past the start-drag distance in a few steps to start + delta,
    // release there.
    void drag(QPoint start, QPoint delta)
    {
        // The pointer arrives before the button goes down, because the frames pick their resize
        // edges on hover. A press with no move before it would find no edge chosen.
        move(start);
        press(start);
        // QPoint divides with rounding, so a delta of (50, 30) gives offsets (13, 8), (25, 15),
        // (38, 23) and (50, 30). The last step is exactly start + delta, the same point as the
        // release.
        for (int step = 1; step <= 4; ++step)
            move(start + delta * step / 4);
        release(start + delta);
    }

private:
    // Not owned. The window has to outlive this object, also when a click deletes the frames
    // inside it.
    QWidget *m_top;
};

// The returned pointer is for reading pos back and for finding the frame with frameOf(). The label
// belongs to its group from here on and the tests do not delete it.
IotDocumentDataItemLabel *addLabel(IotDocumentDataItemGroup &group, const QString &title,
                                   const QRect &pos)
{
    auto *label = new IotDocumentDataItemLabel;
    label->title = title;
    label->pos = pos;
    group.addItem(label);
    return label;
}

// The frames of a whole group tree, built the way the editor builds them.
IotDocumentEditorItem *buildFrames(IotDocumentDataItemBase *item, IotDocumentEditorItem *parent)
{
    // The frame exists before its children are built, because each child is handed its parent
    // frame. The results of the recursive calls can be dropped: a child is reachable through its
    // parent's children(), in the order of the document's items.
    auto *frame = new IotDocumentEditorItem(nullptr, item, parent);
    if (IotDocumentDataItemGroup *group = item->asGroup())
        for (IotDocumentDataItemBase *child : group->children())
            buildFrames(child, frame);
    return frame;
}

// Depth-first search by item address, so two items with equal titles or rectangles are still told
// apart. The root must not be null; an item without a frame gives nullptr.
IotDocumentEditorItem *frameOf(IotDocumentEditorItem *root, const IotDocumentDataItemBase *item)
{
    if (root->item() == item)
        return root;
    for (IotDocumentEditorItem *child : root->children())
        if (IotDocumentEditorItem *found = frameOf(child, item))
            return found;
    return nullptr;
}

// RGB32 has no transparency, so a pixel read back from a snapshot can be compared with the fill
// colour exactly.
QImage filledImage(const QSize &size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A dashboard in a window: the document, its frames and the window that holds the root frame
// as the editor's layout area does, so that a reload can delete the frames and leave the window.
struct Dashboard
{
    // The order of these three members matters, since they are destroyed from the last to the
    // first. The root frame goes first and takes itself out of its parent widget, so host does not
    // delete it a second time. The document goes last, because the frames point at its items.
    IotDocumentData document;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<IotDocumentEditorItem> root;

    // Makes frames for the items the document holds at this moment, so the document has to be
    // filled first. It is separate from show() for tests that must prepare the frames before the
    // first layout run.
    void build()
    {
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The frame gets no parent here. addWidget() on the next line makes it a child of host,
        // while the unique_ptr stays the one that deletes it.
        root.reset(buildFrames(&document.root, nullptr));
        layout->addWidget(root.get());
    }
    // Returns nullptr when the window does not get exposed in time, so QVERIFY(dashboard.show())
    // ends a test before it reads geometry that was not laid out. Frames built earlier with
    // build() are kept.
    IotDocumentEditorItem *show(const QSize &size = QSize(640, 480))
    {
        if (!host)
            build();
        host->resize(size);
        host->show();
        if (!QTest::qWaitForWindowExposed(host.get()))
            return nullptr;
        return root.get();
    }
    // Searches the tree afresh on each call and needs a root frame, so it can be used only between
    // build() and a reset of root.
    IotDocumentEditorItem *frame(const IotDocumentDataItemBase *item) const
    {
        return frameOf(root.get(), item);
    }
};

// The point is in the coordinates of the title label, not of the frame, so it has to be mapped
// from that label. The frame must have a title bar.
QPoint titleCentre(IotDocumentEditorItem *frame)
{
    return frame->titleBar()->label()->rect().center();
}

} // namespace

// QtTest runs the private slots in the order of their declaration, and a slot named with _data
// supplies the rows for the slot of the same name. Each test sets up its own document or canvas,
// so a failed one leaves no frames behind for the next.
class TestIotDocumentEditorItem : public QObject
{
    Q_OBJECT
private slots:
    void moveByTitleBar_data();
    void moveByTitleBar();
    void clickWithoutMovingMarksChanged();
    void resizeByBorder_data();
    void resizeByBorder();
    void noMoveOrResizeOutsideFixedGroups_data();
    void noMoveOrResizeOutsideFixedGroups();
    void fixedGroupWithBackgroundKeepsItsSize();
    void leaveResetsResizeCursor();
    void layoutsPlaceChildren_data();
    void layoutsPlaceChildren();
    void gridCellsFromRectangles();
    void autoRowsWrap();
    void nestedGroupScrollAreaFollowsFixedLayout();
    void rootKeepsItsScrollArea();
    void treeOperations();
    void frameMovedIntoFixedGroupDrags();
    void reloadDuringRebuildDeletesFrames_data();
    void reloadDuringRebuildDeletesFrames();
    void titlesArePlainText();
    void titleBarComesAndGoes();
    void selection();
    void editTextWithPicture();
    void editTextCancelledOrUnchanged();
    void editDialogOutlivesFrame();
    void linkClickOnlyAsks_data();
    void linkClickOnlyAsks();
    void snapshots();
    void rectSelectCanvas_data();
    void rectSelectCanvas();
    void rectSelectLooks();

private:
    // Holds the picture file that editTextWithPicture() writes. The directory is removed together
    // with the test object.
    QTemporaryDir m_dir;
};

void TestIotDocumentEditorItem::moveByTitleBar_data()
{
    QTest::addColumn<QSize>("fixedSize");
    QTest::addColumn<QSize>("background");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QPoint>("expected");
    // An empty size stands for "not set" in both columns. With neither set, the area measures the
    // default 300 x 200, which the expected values below build on.
    const QSize none(0, 0);
    QTest::newRow("inside") << none << none << QRect(10, 10, 100, 60) << QPoint(50, 30) << QPoint(60, 40);
    // Without a limit in the way, the item moves by the full delta: 10 + 50 = 60 and 10 + 30 = 40.
    QTest::newRow("far right stops at the edge") << none << none << QRect(10, 10, 100, 60)
                                                 << QPoint(500, 0) << QPoint(200, 10);
    QTest::newRow("far up left stops at the origin") << none << none << QRect(50, 50, 100, 60)
                                                     << QPoint(-500, -400) << QPoint(0, 0);
    // The lowest position is the area's height less the item's height: 200 - 60 = 140. In the row
    // before, the same rule gives 300 - 100 = 200 for x.
    QTest::newRow("far down") << none << none << QRect(10, 10, 100, 60) << QPoint(0, 900)
                              << QPoint(10, 140);
    // With a width of 400 in an area of 300 the upper limit for x would be -100, so zero has to
    // win over it. The other axis still moves freely, from 10 to 30.
    QTest::newRow("wider than the area") << none << none << QRect(0, 10, 400, 50)
                                         << QPoint(60, 20) << QPoint(0, 30);
    QTest::newRow("taller than the area") << none << none << QRect(10, 0, 50, 260)
                                          << QPoint(20, 60) << QPoint(30, 0);
    QTest::newRow("fixed size") << QSize(500, 400) << none << QRect(10, 10, 100, 60)
                                << QPoint(900, 900) << QPoint(400, 340);
    // The picture's 320 x 240 replaces the fixed size as the area, so the item stops at 320 - 100
    // = 220 and 240 - 60 = 180. With the fixed size it would have stopped at 400 and 340.
    QTest::newRow("background size wins") << QSize(500, 400) << QSize(320, 240)
                                          << QRect(10, 10, 100, 60) << QPoint(900, 900)
                                          << QPoint(220, 180);
    // An explicit size of zero must count as the default area. Taken literally, it would pin the
    // item to the origin instead of (200, 140).
    QTest::newRow("group of size zero") << QSize(0, 0) << none << QRect(10, 10, 100, 60)
                                        << QPoint(900, 900) << QPoint(200, 140);
}

void TestIotDocumentEditorItem::moveByTitleBar()
{
    QFETCH(QSize, fixedSize);
    QFETCH(QSize, background);
    QFETCH(QRect, start);
    QFETCH(QPoint, delta);
    QFETCH(QPoint, expected);
    Dashboard dashboard;
    // Layout, size and picture are set before show(), because the frames and their layout are
    // built from the document there.
    dashboard.document.root.layout = IotDocumentDataItemGroup::FIXED;
    dashboard.document.root.fixedLayoutSize = fixedSize;
    if (!background.isEmpty())
        dashboard.document.root.bgImage = filledImage(background, Qt::yellow);
    IotDocumentDataItemLabel *label = addLabel(dashboard.document.root, QStringLiteral("drag me"), start);
    // The window is larger than the largest area of the rows, 500 x 400, so the title to be
    // dragged is in view and not scrolled away.
    QVERIFY(dashboard.show(QSize(900, 700)));
    IotDocumentEditorItem *frame = dashboard.frame(label);
    QVERIFY(frame->titleBar());
    QVERIFY(frame->titleBar()->isMovable());
    QCOMPARE(frame->titleBar()->label()->cursor().shape(), Qt::SizeAllCursor);
    QSignalSpy changed(frame, &IotDocumentEditorItem::contentChanged);

    WindowMouse mouse(frame);
    mouse.drag(mouse.at(frame->titleBar()->label(), titleCentre(frame)), delta);
    QCOMPARE(label->pos.topLeft(), expected);
    // A move may change the corner only. An item wider or taller than the area keeps its size too
    // and is not cut down to fit.
    QCOMPARE(label->pos.size(), start.size());
    // The number of signals may depend on how many steps the drag takes, so only the fact that the
    // document was marked as changed is checked.
    QVERIFY(changed.count() >= 1);
    // The item's rectangle is already right after the release, but the frame follows when the
    // layout has run, hence the waiting compare. Only the corner is compared, since the layout may
    // give a frame more room than its item asks for.
    QTRY_COMPARE(frame->geometry().topLeft(), expected);
}

void TestIotDocumentEditorItem::clickWithoutMovingMarksChanged()
{
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::FIXED;
    IotDocumentDataItemLabel *label = addLabel(dashboard.document.root, QStringLiteral("click"),
                                               QRect(30, 40, 100, 60));
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(label);
    QSignalSpy changed(frame, &IotDocumentEditorItem::contentChanged);
    QSignalSpy selectMe(frame, &IotDocumentEditorItem::selectMe);
    // The spy on the title bar shows when the move is reported: nothing during the jitter, then a
    // single moveBy on release.
    QSignalSpy moved(frame->titleBar(), &IotDocumentEditorItemToolbar::moveBy);
    WindowMouse mouse(frame);
    const QPoint at = mouse.at(frame->titleBar()->label(), titleCentre(frame));
    mouse.move(at);
    mouse.press(at);
    // A jitter within the start-drag distance starts no drag.
    mouse.move(at + QPoint(1, 0));
    QCOMPARE(moved.count(), 0);
    mouse.release(at);
    QCOMPARE(label->pos, QRect(30, 40, 100, 60));
    // A plain click goes the same way as a finished drag: moveBy with (0, 0) reaches the frame,
    // which leaves the rectangle as it was but still emits contentChanged once. Code that reacts
    // to contentChanged must therefore expect it without any difference in the item.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().first().toPoint(), QPoint(0, 0));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(selectMe.count(), 1);
    QCOMPARE(selectMe.first().first().toBool(), true);
}

void TestIotDocumentEditorItem::resizeByBorder_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QPoint>("delta");
    // The edges are bits: 1 for top, 2 for bottom, 4 for left and 8 for right. A corner is the sum
    // of two, so bottom right is 2 + 8 = 10 and top left is 1 + 4 = 5.
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QRect>("expected");
    // The item starts at (50, 50) with 100 x 80, in the default 300 x 200 area.
    QTest::newRow("bottom right grows") << "bottomRight" << QPoint(30, 20) << 10
                                        << int(Qt::SizeFDiagCursor) << QRect(50, 50, 130, 100);
    // Both sides would become negative (100 - 200 and 80 - 200) and are held at the minimum of 20.
    // The opposite corner at (50, 50) does not move.
    QTest::newRow("bottom right never below 20") << "bottomRight" << QPoint(-200, -200) << 10
                                                 << int(Qt::SizeFDiagCursor) << QRect(50, 50, 20, 20);
    // Dragging the left edge by 95 would leave a width of 5. The minimum of 20 applies, and x is
    // worked out from the right edge, 150 - 20 = 130. If x simply followed the pointer to 145, the
    // right edge would be pushed along.
    QTest::newRow("top left to width 5 keeps the right edge") << "topLeft" << QPoint(95, 0) << 5
                                                              << int(Qt::SizeFDiagCursor)
                                                              << QRect(130, 50, 20, 80);
    // The corner can travel only the 50 pixels to the origin, and the size grows by that distance
    // and not by the 90 of the pointer: 100 + 50 = 150 and 80 + 50 = 130.
    QTest::newRow("top left past the origin") << "topLeft" << QPoint(-90, -90) << 5
                                              << int(Qt::SizeFDiagCursor) << QRect(0, 0, 150, 130);
    QTest::newRow("left edge past the origin") << "left" << QPoint(-100, 0) << 4
                                               << int(Qt::SizeHorCursor) << QRect(0, 50, 150, 80);
    // The right edge stops at the end of the area, so the width is 300 - 50 = 250 while x stays.
    QTest::newRow("right edge past the area") << "right" << QPoint(500, 0) << 8
                                              << int(Qt::SizeHorCursor) << QRect(50, 50, 250, 80);
    QTest::newRow("right edge below 20") << "right" << QPoint(-500, 0) << 8
                                         << int(Qt::SizeHorCursor) << QRect(50, 50, 20, 80);
    // The height would be 80 - 100 = -20 and is held at 20. The bottom stays at 130, which puts
    // the top at 130 - 20 = 110.
    QTest::newRow("top edge below 20 keeps the bottom") << "top" << QPoint(0, 100) << 1
                                                        << int(Qt::SizeVerCursor)
                                                        << QRect(50, 110, 100, 20);
    QTest::newRow("bottom edge past the area") << "bottom" << QPoint(0, 500) << 2
                                               << int(Qt::SizeVerCursor) << QRect(50, 50, 100, 150);
    // Each axis is limited by itself: the left edge moves its full 10 pixels to 40, while the
    // bottom stops at the area's end with a height of 200 - 50 = 150.
    QTest::newRow("bottom left") << "bottomLeft" << QPoint(-10, 500) << 6
                                 << int(Qt::SizeBDiagCursor) << QRect(40, 50, 110, 150);
    QTest::newRow("bottom left below 20") << "bottomLeft" << QPoint(300, -300) << 6
                                          << int(Qt::SizeBDiagCursor) << QRect(130, 50, 20, 20);
    QTest::newRow("top right") << "topRight" << QPoint(10, -500) << 9 << int(Qt::SizeBDiagCursor)
                               << QRect(50, 0, 110, 130);
    // Both minimums at once, each measured from the edge that is not dragged: the left stays at
    // 50, and the bottom at 130 gives a top of 110.
    QTest::newRow("top right below 20") << "topRight" << QPoint(-300, 300) << 9
                                        << int(Qt::SizeBDiagCursor) << QRect(50, 110, 20, 20);
}

void TestIotDocumentEditorItem::resizeByBorder()
{
    QFETCH(QString, where);
    QFETCH(QPoint, delta);
    QFETCH(int, edges);
    QFETCH(int, cursor);
    QFETCH(QRect, expected);
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::FIXED;
    IotDocumentDataItemLabel *label = addLabel(dashboard.document.root, QStringLiteral("size me"),
                                               QRect(50, 50, 100, 80));
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(label);
    // The points below are taken from the frame's real size, so the layout has to be finished
    // before width and height are read.
    QTRY_COMPARE(frame->geometry(), QRect(50, 50, 100, 80));
    const int w = frame->width(), h = frame->height();
    // The last pixel inside the frame is at w - 1 and h - 1. A point at w or h would already
    // belong to the widget behind it and set no edge.
    const QMap<QString, QPoint> points{
        {"topLeft", {0, 0}}, {"bottomLeft", {0, h - 1}}, {"topRight", {w - 1, 0}},
        {"bottomRight", {w - 1, h - 1}}, {"left", {0, h / 2}}, {"right", {w - 1, h / 2}},
        {"top", {w / 2, 0}}, {"bottom", {w / 2, h - 1}}};
    QSignalSpy changed(frame, &IotDocumentEditorItem::contentChanged);

    WindowMouse mouse(frame);
    const QPoint start = mouse.at(frame, points.value(where));
    // The pointer comes from inside the frame, as a user's does.
    mouse.move(mouse.at(frame, QPoint(w / 2, h / 2)));
    // The centre must select no edge. This also proves that the value checked after the next move
    // comes from that move and is not left over.
    QCOMPARE(frame->resizeEdges(), 0);
    mouse.move(start);
    QCOMPARE(frame->resizeEdges(), edges);
    QCOMPARE(int(frame->cursor().shape()), cursor);
    // drag() starts with another move to the same border point, so the edges found by hovering are
    // still set when the button goes down.
    mouse.drag(start, delta);
    QCOMPARE(label->pos, expected);
    QVERIFY(changed.count() >= 1);
    // The layout gives the frame at least the item's rectangle.
    QTRY_COMPARE(frame->geometry().topLeft(), expected.topLeft());
}

void TestIotDocumentEditorItem::noMoveOrResizeOutsideFixedGroups_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("vertical") << int(IotDocumentDataItemGroup::VERT);
    QTest::newRow("horizontal") << int(IotDocumentDataItemGroup::HORIZ);
    QTest::newRow("grid") << int(IotDocumentDataItemGroup::GRID);
    QTest::newRow("auto") << int(IotDocumentDataItemGroup::AUTO);
}

void TestIotDocumentEditorItem::noMoveOrResizeOutsideFixedGroups()
{
    QFETCH(int, layout);
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::Layout(layout);
    // Outside a fixed group the rectangle is no position in pixels; a grid reads it as cell and
    // span. A stray move or resize would corrupt the item's place, so it has to come back
    // unchanged.
    IotDocumentDataItemLabel *label = addLabel(dashboard.document.root, QStringLiteral("stay"),
                                               QRect(0, 0, 1, 1));
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(label);
    QVERIFY(!frame->titleBar()->isMovable());
    QCOMPARE(frame->titleBar()->label()->cursor().shape(), Qt::ArrowCursor);
    QSignalSpy changed(frame, &IotDocumentEditorItem::contentChanged);
    WindowMouse mouse(frame);
    // Unlike in a fixed group, press and release on this title emit no contentChanged at all, as
    // the count at the end shows.
    mouse.drag(mouse.at(frame->titleBar()->label(), titleCentre(frame)), QPoint(60, 40));
    mouse.move(mouse.at(frame, QPoint(frame->width() / 2, frame->height() / 2)));
    mouse.move(mouse.at(frame, QPoint(frame->width() - 1, frame->height() - 1)));
    QCOMPARE(frame->resizeEdges(), 0);
    // The same for the corner: with no edge selected, a drag there must not start a resize.
    mouse.drag(mouse.at(frame, QPoint(frame->width() - 1, frame->height() - 1)), QPoint(40, 40));
    QCOMPARE(label->pos, QRect(0, 0, 1, 1));
    QCOMPARE(changed.count(), 0);
}

void TestIotDocumentEditorItem::fixedGroupWithBackgroundKeepsItsSize()
{
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::FIXED;
    dashboard.document.root.fixedLayoutSize = QSize(600, 400);
    auto *inner = new IotDocumentDataItemGroup;
    inner->title = QStringLiteral("picture");
    inner->layout = IotDocumentDataItemGroup::FIXED;
    inner->bgImage = filledImage(QSize(160, 120), QColor(10, 120, 200));
    // Deliberately larger than the picture. The item's rectangle sizes the frame, while the area
    // inside follows the picture's 160 x 120.
    inner->pos = QRect(20, 20, 300, 300);
    dashboard.document.root.addItem(inner);
    addLabel(*inner, QStringLiteral("on the picture"), QRect(5, 5, 60, 40));
    QVERIFY(dashboard.show(QSize(800, 600)));
    IotDocumentEditorItem *frame = dashboard.frame(inner);
    QVERIFY(frame->scrollArea());
    QCOMPARE(frame->groupWidget()->size(), QSize(160, 120));
    QCOMPARE(frame->groupAreaSize(), QSize(160, 120));

    WindowMouse mouse(frame);
    mouse.move(mouse.at(frame, QPoint(frame->width() / 2, frame->height() / 2)));
    mouse.move(mouse.at(frame, QPoint(frame->width() - 1, frame->height() - 1)));
    // The parent is a fixed group, which would normally allow resizing at this corner. The group's
    // own background picture is what turns it off.
    QCOMPARE(frame->resizeEdges(), 0);
    mouse.drag(mouse.at(frame, QPoint(frame->width() - 1, frame->height() - 1)), QPoint(-100, -100));
    QCOMPARE(inner->pos, QRect(20, 20, 300, 300));
    // Still movable by its title.
    mouse.drag(mouse.at(frame->titleBar()->label(), titleCentre(frame)), QPoint(30, 0));
    QCOMPARE(inner->pos.topLeft(), QPoint(50, 20));
    // Its own items move inside the picture's area.
    IotDocumentEditorItem *child = frame->children().first();
    // The limit for a child comes from the picture, not from the 300 x 300 of the frame: 160 - 60
    // = 100 and 120 - 40 = 80.
    mouse.drag(mouse.at(child->titleBar()->label(), titleCentre(child)), QPoint(500, 500));
    QCOMPARE(child->item()->pos, QRect(100, 80, 60, 40));
}

void TestIotDocumentEditorItem::leaveResetsResizeCursor()
{
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::FIXED;
    IotDocumentDataItemLabel *label = addLabel(dashboard.document.root, QStringLiteral("leave"),
                                               QRect(50, 50, 100, 80));
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(label);
    QTRY_COMPARE(frame->geometry(), QRect(50, 50, 100, 80));
    WindowMouse mouse(frame);
    mouse.move(mouse.at(frame, QPoint(50, 40)));
    // The frame is 100 wide, so x = 99 is its last column and selects the right edge.
    mouse.move(mouse.at(frame, QPoint(99, 40)));
    QCOMPARE(frame->resizeEdges(), 8);
    // Thirty pixels beyond the frame but still inside the window. The frame gets no further move
    // events here, so the reset has to come from the pointer leaving it. Without that the resize
    // cursor and the chosen edge would stick.
    mouse.move(mouse.at(frame, QPoint(130, 40)));
    QTRY_COMPARE(frame->resizeEdges(), 0);
    QCOMPARE(frame->cursor().shape(), Qt::ArrowCursor);
}

void TestIotDocumentEditorItem::layoutsPlaceChildren_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("vertical") << int(IotDocumentDataItemGroup::VERT);
    QTest::newRow("horizontal") << int(IotDocumentDataItemGroup::HORIZ);
    QTest::newRow("fixed") << int(IotDocumentDataItemGroup::FIXED);
}

void TestIotDocumentEditorItem::layoutsPlaceChildren()
{
    QFETCH(int, layout);
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::Layout(layout);
    QList<IotDocumentDataItemLabel *> labels;
    // The rectangles start at (200, 10), (110, 60) and (20, 110), so x falls while y rises. In the
    // fixed layout the frames thus run from right to left, an order that a row or a column could
    // not produce by accident.
    for (int i = 0; i < 3; ++i)
        labels << addLabel(dashboard.document.root, QStringLiteral("item %1").arg(i),
                           QRect(200 - 90 * i, 10 + 50 * i, 80, 40));
    QVERIFY(dashboard.show());
    QList<IotDocumentEditorItem *> frames;
    for (IotDocumentDataItemLabel *label : labels)
        frames << dashboard.frame(label);
    for (IotDocumentEditorItem *frame : frames) {
        // The frames are children of the group widget and not of the group's frame, because the
        // group widget can move into and out of a scroll area with everything in it.
        QCOMPARE(frame->parentWidget(), dashboard.root->groupWidget());
        QVERIFY(frame->isVisible());
    }
    switch (layout) {
    case IotDocumentDataItemGroup::VERT:
        // QRect::bottom() is the last row inside the rectangle, so frames that touch pass this
        // check. Only the first compare waits; once it holds, the layout has run and the others
        // can be read at once.
        QTRY_VERIFY(frames[1]->geometry().top() >= frames[0]->geometry().bottom());
        QVERIFY(frames[2]->geometry().top() >= frames[1]->geometry().bottom());
        QCOMPARE(frames[1]->geometry().left(), frames[0]->geometry().left());
        break;
    case IotDocumentDataItemGroup::HORIZ:
        QTRY_VERIFY(frames[1]->geometry().left() >= frames[0]->geometry().right());
        QVERIFY(frames[2]->geometry().left() >= frames[1]->geometry().right());
        QCOMPARE(frames[1]->geometry().top(), frames[0]->geometry().top());
        break;
    default:
        for (int i = 0; i < 3; ++i)
            QTRY_COMPARE(frames[i]->geometry(), labels[i]->pos);
        // No fixedLayoutSize was set, so the area has its default size even though the window
        // offers more room.
        QCOMPARE(dashboard.root->groupWidget()->size(), QSize(300, 200));
        break;
    }
}

void TestIotDocumentEditorItem::gridCellsFromRectangles()
{
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::GRID;
    // left = column, top = row, width = column span, height = row span.
    IotDocumentDataItemLabel *a = addLabel(dashboard.document.root, "a", QRect(0, 0, 1, 1));
    IotDocumentDataItemLabel *b = addLabel(dashboard.document.root, "b", QRect(1, 0, 1, 1));
    IotDocumentDataItemLabel *c = addLabel(dashboard.document.root, "c", QRect(0, 1, 2, 1));
    QVERIFY(dashboard.show());
    auto *grid = qobject_cast<QGridLayout *>(dashboard.root->groupLayout());
    QVERIFY(grid);
    // getItemPosition() reports row before column, while an item's rectangle holds the column in x
    // and the row in y. The lambda swaps them so that the result compares directly with pos. The
    // widget must be in the grid, since for an index of -1 nothing is written to the four numbers.
    auto cell = [grid](QWidget *w) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
        return QRect(column, row, columnSpan, rowSpan);
    };
    QCOMPARE(cell(dashboard.frame(a)), QRect(0, 0, 1, 1));
    QCOMPARE(cell(dashboard.frame(b)), QRect(1, 0, 1, 1));
    QCOMPARE(cell(dashboard.frame(c)), QRect(0, 1, 2, 1));
    QTRY_VERIFY(dashboard.frame(b)->geometry().left() >= dashboard.frame(a)->geometry().right());
    QVERIFY(dashboard.frame(c)->geometry().top() >= dashboard.frame(a)->geometry().bottom());
    // The third frame spans both columns and so has to be about twice as wide as the first. The
    // two pixels of slack allow for columns that share an odd width unevenly.
    QVERIFY(dashboard.frame(c)->geometry().width() >= dashboard.frame(a)->geometry().width() * 2 - 2);

    // A changed rectangle moves the frame to its new cell.
    b->pos = QRect(1, 2, 1, 1);
    // Changing pos alone does not move anything; the parent frame has to be told to put the child
    // into its new cell. Row 2 lies below the spanning frame in row 1.
    dashboard.root->updateChildGeometry(dashboard.frame(b));
    QCOMPARE(cell(dashboard.frame(b)), QRect(1, 2, 1, 1));
    QTRY_VERIFY(dashboard.frame(b)->geometry().top() >= dashboard.frame(c)->geometry().bottom());
}

void TestIotDocumentEditorItem::autoRowsWrap()
{
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::AUTO;
    QList<IotDocumentDataItemLabel *> labels;
    for (int i = 0; i < 3; ++i)
        labels << addLabel(dashboard.document.root, QStringLiteral("auto %1").arg(i), QRect());
    // The frames are needed before the window is shown, so that their fixed size already counts in
    // the first layout run.
    dashboard.build();
    for (IotDocumentDataItemLabel *label : labels)
        dashboard.frame(label)->setFixedSize(120, 40);
    QVERIFY(dashboard.show(QSize(300, 400)));
    // Two frames of 120 fit into a width of 300, a third would need 360 and wraps to the next row
    // at y = 40. The exact coordinates also show that the rows have neither margins nor spacing.
    QTRY_COMPARE(dashboard.frame(labels[1])->geometry().topLeft(), QPoint(120, 0));
    QCOMPARE(dashboard.frame(labels[0])->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(dashboard.frame(labels[2])->geometry().topLeft(), QPoint(0, 40));

    // Inserting at the front pushes the others along the rows.
    auto *first = new IotDocumentDataItemLabel;
    first->title = QStringLiteral("first");
    // The item goes into the document and its frame into the root frame at the same index. The two
    // orders are kept in step by the caller; insertChild() is given only the frame.
    dashboard.document.root.insertItem(0, first);
    auto *frame = new IotDocumentEditorItem(nullptr, first, nullptr);
    frame->setFixedSize(120, 40);
    dashboard.root->insertChild(0, frame);
    QCOMPARE(dashboard.root->children().first(), frame);
    QTRY_COMPARE(frame->geometry().topLeft(), QPoint(0, 0));
    // The order is now first, 0, 1, 2, two to a row, so the former second frame is third and opens
    // the second row.
    QTRY_COMPARE(dashboard.frame(labels[1])->geometry().topLeft(), QPoint(0, 40));
}

void TestIotDocumentEditorItem::nestedGroupScrollAreaFollowsFixedLayout()
{
    Dashboard dashboard;
    auto *inner = new IotDocumentDataItemGroup;
    inner->title = QStringLiteral("inner");
    inner->layout = IotDocumentDataItemGroup::FIXED;
    dashboard.document.root.addItem(inner);
    IotDocumentDataItemLabel *label = addLabel(*inner, QStringLiteral("child"), QRect(40, 30, 90, 50));
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(inner);
    IotDocumentEditorItem *child = dashboard.frame(label);
    QVERIFY(frame->scrollArea());
    QCOMPARE(frame->scrollArea()->widget(), frame->groupWidget());
    QCOMPARE(frame->groupWidget()->size(), QSize(300, 200));
    QVERIFY(child->titleBar()->isMovable());
    QTRY_COMPARE(child->geometry(), QRect(40, 30, 90, 50));

    inner->layout = IotDocumentDataItemGroup::VERT;
    // The result tells whether the frame still exists after the rebuild. It is true here because
    // nothing deletes the tree meanwhile.
    QVERIFY(frame->rebuildLayout());
    QVERIFY(!frame->scrollArea());
    // Asking the widget tree as well makes sure the old scroll area was really deleted and not
    // just forgotten by the frame.
    QVERIFY(!frame->findChild<QScrollArea *>());
    QCOMPARE(frame->groupWidget()->parentWidget(), frame);
    // Qt hides a widget when its parent changes, so the group widget has to be shown again after
    // it leaves the scroll area. Otherwise the whole group would vanish.
    QVERIFY(frame->groupWidget()->isVisible());
    QCOMPARE(child->parentWidget(), frame->groupWidget());
    QVERIFY(child->isVisible());
    QVERIFY(!child->titleBar()->isMovable());
    QVERIFY(qobject_cast<QVBoxLayout *>(frame->groupLayout()));
    // The fixed layout had pinned the size to 300 x 200. Unless that limit is lifted again, a
    // vertical group could not grow with its frame.
    QCOMPARE(frame->groupWidget()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    inner->layout = IotDocumentDataItemGroup::FIXED;
    inner->fixedLayoutSize = QSize(250, 150);
    frame->rebuildLayout();
    QVERIFY(frame->scrollArea());
    QCOMPARE(frame->scrollArea()->widget(), frame->groupWidget());
    QCOMPARE(frame->groupWidget()->size(), QSize(250, 150));
    QVERIFY(child->titleBar()->isMovable());
    // The rectangle in the document was untouched while the group was vertical, so the child
    // returns to its old place.
    QTRY_COMPARE(child->geometry(), QRect(40, 30, 90, 50));
    // Exactly two are expected, the root's and the nested group's. A third would be left over from
    // before the switch.
    QCOMPARE(dashboard.root->findChildren<QScrollArea *>().size(), 2);
}

void TestIotDocumentEditorItem::rootKeepsItsScrollArea()
{
    Dashboard dashboard;
    addLabel(dashboard.document.root, QStringLiteral("x"), QRect(10, 10, 50, 50));
    QVERIFY(dashboard.show());
    QScrollArea *area = dashboard.root->scrollArea();
    QVERIFY(area);
    // Fixed comes first and vertical last, so the root goes through both the entry into a fixed
    // layout and the way out of it, where a nested group would lose its scroll area.
    for (auto layout : {IotDocumentDataItemGroup::FIXED, IotDocumentDataItemGroup::HORIZ,
                        IotDocumentDataItemGroup::GRID, IotDocumentDataItemGroup::AUTO,
                        IotDocumentDataItemGroup::VERT}) {
        dashboard.document.root.layout = layout;
        dashboard.root->rebuildLayout();
        // The pointers are compared, so an area that was deleted and made anew would fail even if
        // it looked the same.
        QCOMPARE(dashboard.root->scrollArea(), area);
        QCOMPARE(area->widget(), dashboard.root->groupWidget());
        QCOMPARE(dashboard.root->children().first()->parentWidget(), dashboard.root->groupWidget());
    }
}

void TestIotDocumentEditorItem::treeOperations()
{
    Dashboard dashboard;
    IotDocumentDataItemLabel *a = addLabel(dashboard.document.root, "a", QRect());
    IotDocumentDataItemLabel *b = addLabel(dashboard.document.root, "b", QRect());
    QVERIFY(dashboard.show());
    // QPointer turns null when the frame is deleted, which lets the test see the deletions below
    // without touching freed memory.
    QPointer<IotDocumentEditorItem> frameA = dashboard.frame(a);
    QPointer<IotDocumentEditorItem> frameB = dashboard.frame(b);

    // Taking a frame out leaves it alive, hidden and without a parent, and the caller is
    // responsible for it until it is inserted again. A second attempt finds no such child and
    // returns false.
    QVERIFY(dashboard.root->takeChild(frameA));
    QVERIFY(!dashboard.root->takeChild(frameA));
    QVERIFY(!frameA->parentItem());
    QVERIFY(!frameA->parentWidget());
    QVERIFY(!frameA->isVisible());
    QCOMPARE(dashboard.root->children(), QList<IotDocumentEditorItem *>{frameB});
    // Out of range: nothing happens.
    dashboard.root->insertChild(5, frameA);
    dashboard.root->insertChild(-1, frameA);
    QCOMPARE(dashboard.root->children().size(), 1);
    // One child is left, so valid positions are 0 and 1, and the position equal to the count
    // appends.
    dashboard.root->insertChild(1, frameA);
    QCOMPARE(dashboard.root->children(), (QList<IotDocumentEditorItem *>{frameB, frameA}));
    QTRY_VERIFY(frameA->isVisible());
    QTRY_VERIFY(frameA->geometry().top() >= frameB->geometry().bottom());
    // A label frame has no children to take.
    QVERIFY(!frameB->takeChild(frameA));

    dashboard.root->deleteChild(frameA);
    // deleteChild() deletes at once. The pointer is null before the event loop has run again.
    QVERIFY(frameA.isNull());
    QCOMPARE(dashboard.root->children().size(), 1);
    // Deleting a child frame directly takes it off its parent's list too.
    delete frameB.data();
    QVERIFY(dashboard.root->children().isEmpty());
}

void TestIotDocumentEditorItem::frameMovedIntoFixedGroupDrags()
{
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::FIXED;
    auto *column = new IotDocumentDataItemGroup;
    column->pos = QRect(150, 0, 140, 190);
    dashboard.document.root.addItem(column);
    // In the vertical column this rectangle has no effect on the place of the frame. It becomes
    // the position in pixels once the frame is in the fixed root.
    IotDocumentDataItemLabel *label = addLabel(*column, QStringLiteral("moving"), QRect(10, 10, 100, 50));
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(label);
    QVERIFY(!frame->titleBar()->isMovable());

    // Moved from the vertical group into the fixed root, as the editor moves items.
    QVERIFY(dashboard.frame(column)->takeChild(frame));
    // The item leaves the column without being deleted, as it is inserted into the root on the
    // next line. The document is changed before the frame is inserted, so the root frame lays out
    // an item that already belongs to its group.
    QVERIFY(column->removeItem(label));
    dashboard.document.root.insertItem(0, label);
    dashboard.root->insertChild(0, frame);
    // Whether a title can be dragged is decided anew by the group the frame is inserted into.
    QVERIFY(frame->titleBar()->isMovable());
    QTRY_COMPARE(frame->geometry(), QRect(10, 10, 100, 50));
    WindowMouse mouse(frame);
    mouse.drag(mouse.at(frame->titleBar()->label(), titleCentre(frame)), QPoint(20, 30));
    QCOMPARE(label->pos, QRect(30, 40, 100, 50));

    // And back: no longer dragged.
    QVERIFY(dashboard.root->takeChild(frame));
    // Only the frame goes back; the item stays in the document's root group. That the title is no
    // longer movable therefore follows from the parent frame alone.
    dashboard.frame(column)->insertChild(0, frame);
    QVERIFY(!frame->titleBar()->isMovable());
}

// rebuildLayout() handles events while it works, so a reload can delete the frame in the middle of
// its own method. The rows hit two such moments: the first events handled, and the layout request
// for the group widget.
void TestIotDocumentEditorItem::reloadDuringRebuildDeletesFrames_data()
{
    QTest::addColumn<bool>("atLayoutRequest");
    QTest::newRow("first pending events") << false;
    QTest::newRow("layout request of the new layout") << true;
}

// An event filter that stands for the editor's reload: when the armed event reaches the
// watched widget, the whole frame tree is deleted.
class ReloadOnEvent : public QObject
{
public:
    // The tree is held by reference to the owner's unique_ptr, so the deletion goes through the
    // owner, who then sees an empty pointer and does not delete again.
    ReloadOnEvent(std::unique_ptr<IotDocumentEditorItem> &root, QEvent::Type type)
        : m_root(root)
        , m_type(type)
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The empty pointer also disarms the filter: after the first hit, later events of the same
        // type pass through.
        if (event->type() != m_type || !m_root)
            return false;
        m_root.reset();
        // The widget that was about to get the event is gone by now. Returning true ends the
        // delivery; with false Qt would go on to hand the event to a deleted object.
        return true;
    }

private:
    std::unique_ptr<IotDocumentEditorItem> &m_root;
    QEvent::Type m_type;
};

void TestIotDocumentEditorItem::reloadDuringRebuildDeletesFrames()
{
    QFETCH(bool, atLayoutRequest);
    Dashboard dashboard;
    auto *inner = new IotDocumentDataItemGroup;
    inner->title = QStringLiteral("inner");
    inner->layout = IotDocumentDataItemGroup::FIXED;
    dashboard.document.root.addItem(inner);
    addLabel(*inner, QStringLiteral("child"), QRect(10, 10, 50, 50));
    QVERIFY(dashboard.show());
    QPointer<IotDocumentEditorItem> frame = dashboard.frame(inner);
    // Layout requests still waiting from show() are used up here. Otherwise the filter could be
    // set off by one of them and not by the layout that the rebuild creates.
    QCoreApplication::processEvents();

    ReloadOnEvent reload(dashboard.root, QEvent::LayoutRequest);
    if (atLayoutRequest)
        frame->groupWidget()->installEventFilter(&reload);
    else
        QTimer::singleShot(0, [&dashboard] { dashboard.root.reset(); });
    inner->layout = IotDocumentDataItemGroup::VERT;
    // The result goes into a local variable of the test, because the frame may no longer exist
    // when the call returns. false is the only sign a caller gets that it must not use the frame
    // or its group widget any more.
    const bool stillThere = frame->rebuildLayout();
    QVERIFY(!stillThere);
    QVERIFY(frame.isNull());
    QVERIFY(!dashboard.root);
}

void TestIotDocumentEditorItem::titlesArePlainText()
{
    Dashboard dashboard;
    dashboard.document.root.title = QStringLiteral("<b>root</b>");
    IotDocumentDataItemLabel *label = addLabel(dashboard.document.root,
                                               QStringLiteral("<img src=\"/etc/x.png\"><a href=\"file:///\">x</a>"),
                                               QRect());
    QVERIFY(dashboard.show());
    // A QLabel left to guess the format would take these titles for rich text and render the tags.
    // As plain text the tags stay visible characters, and text() gives the title back character
    // for character.
    QCOMPARE(dashboard.root->titleBar()->label()->textFormat(), Qt::PlainText);
    QCOMPARE(dashboard.root->titleBar()->text(), QStringLiteral("<b>root</b>"));
    QCOMPARE(dashboard.frame(label)->titleBar()->label()->textFormat(), Qt::PlainText);
    QCOMPARE(dashboard.frame(label)->titleBar()->text(), label->title);
    // The root's title is a heading.
    QCOMPARE(dashboard.root->titleBar()->label()->font().weight(), int(QFont::Bold));
    QVERIFY(dashboard.frame(label)->titleBar()->label()->font().weight() < int(QFont::Bold));
}

void TestIotDocumentEditorItem::titleBarComesAndGoes()
{
    Dashboard dashboard;
    auto *text = new IotDocumentDataItemText;
    text->showTitle = false;
    text->title = QStringLiteral("notes");
    text->text = "<p>hello</p>";
    dashboard.document.root.addItem(text);
    auto *withTitle = new IotDocumentDataItemText;
    withTitle->title = QStringLiteral("titled");
    dashboard.document.root.addItem(withTitle);
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(text);
    QVERIFY(!frame->titleBar());
    QVERIFY(!frame->editButton());
    // The text is shown without a title bar too; only the way to edit it is missing, since the
    // button belongs to the bar.
    QCOMPARE(frame->textBrowser()->toPlainText(), QStringLiteral("hello"));
    QVERIFY(frame->textBrowser()->isReadOnly());

    text->showTitle = true;
    frame->updateTitle();
    // updateTitle() follows showTitle in both directions and, when the bar is already there, only
    // renews its text, as the renaming below shows.
    QVERIFY(frame->titleBar());
    QCOMPARE(frame->titleBar()->text(), QStringLiteral("notes"));
    QVERIFY(!frame->editButton());
    text->title = QStringLiteral("renamed");
    frame->updateTitle();
    QCOMPARE(frame->titleBar()->text(), QStringLiteral("renamed"));

    IotDocumentEditorItem *titled = dashboard.frame(withTitle);
    QPointer<QPushButton> button = titled->editButton();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("e"));
    QCOMPARE(button->toolTip(), QStringLiteral("edit"));
    QCOMPARE(button->size(), QSize(20, 20));
    withTitle->showTitle = false;
    titled->updateTitle();
    QVERIFY(!titled->titleBar());
    QVERIFY(!titled->editButton());
    // The button is deleted together with the bar and at once, so a pointer to it must not be kept
    // across updateTitle().
    QVERIFY(button.isNull());
}

void TestIotDocumentEditorItem::selection()
{
    Dashboard dashboard;
    auto *inner = new IotDocumentDataItemGroup;
    dashboard.document.root.addItem(inner);
    IotDocumentDataItemLabel *label = addLabel(*inner, "deep", QRect());
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *deep = dashboard.frame(label);
    deep->setSelected(true);
    dashboard.frame(inner)->setSelected(true);
    QVERIFY(deep->styleSheet().contains("red"));
    // Called on the root only, it has to reach the nested label through the group between them.
    dashboard.root->clearSelectionMarks();
    QVERIFY(!deep->isSelected());
    QVERIFY(!dashboard.frame(inner)->isSelected());
    // Compared in full because the plain black border is part of what snapshots() expects in its
    // pixels.
    QCOMPARE(deep->styleSheet(), QStringLiteral("IotDocumentEditorItem{border: 1px solid black;}"));
}

void TestIotDocumentEditorItem::editTextWithPicture()
{
    const QString picturePath = m_dir.filePath(QStringLiteral("photo.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    QVERIFY(picture.save(picturePath));
    // Replaces the file dialog, which a test could not answer. The chooser is static and applies
    // to every editor, so it is reset below, after the dialog has been dealt with.
    IotDocumentTextEditor::setImageFileChooser([picturePath](QWidget *, const QString &, const QString &) {
        return picturePath;
    });

    Dashboard dashboard;
    auto *text = new IotDocumentDataItemText;
    text->title = QStringLiteral("notes");
    text->text = "<p>plain words</p>";
    dashboard.document.root.addItem(text);
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(text);
    QSignalSpy changed(frame, &IotDocumentEditorItem::contentChanged);

    DialogAnswerer answerer;
    bool undoWasDisabled = false;
    answerer.handle([&undoWasDisabled](QDialog *dialog) {
        auto *editor = dialog->findChild<IotDocumentTextEditor *>();
        // Filling the editor with the stored text must not count as a step that can be undone,
        // otherwise undo would empty a text nobody had edited.
        undoWasDisabled = !editor->undoButton()->isEnabled();
        QTextBrowser *browser = editor->browser();
        browser->setFocus();
        QTextCursor cursor(browser->document());
        cursor.movePosition(QTextCursor::End);
        browser->setTextCursor(cursor);
        QTest::keyClicks(browser, QStringLiteral(" bold"));
        cursor = browser->textCursor();
        // Selects the word just typed, so that the bold button changes this word and not the ones
        // before it.
        cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
        browser->setTextCursor(cursor);
        // The editor has several places an action may sit. widgetForAction() gives null for a tool
        // bar without the action, so the click lands on the real button wherever it is.
        auto clickAction = [editor](QAction *action) {
            for (QToolBar *bar : editor->findChildren<QToolBar *>())
                if (QWidget *button = bar->widgetForAction(action))
                    QTest::mouseClick(button, Qt::LeftButton);
        };
        clickAction(editor->boldAction());
        // Moving the cursor drops the selection. With "bold" still selected, the inserted picture
        // would replace the word.
        browser->moveCursor(QTextCursor::End);
        clickAction(editor->addImageAction());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    QTest::mouseClick(frame->editButton(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered());
    IotDocumentTextEditor::setImageFileChooser({});
    QVERIFY(undoWasDisabled);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!text->text.contains("internal://"));
    QVERIFY(text->text.contains("font-weight:600"));
    // In plain text Qt puts one object replacement character where a picture stands, so this line
    // checks the words and the picture's place together.
    QCOMPARE(frame->textBrowser()->toPlainText().trimmed(),
             QString(QStringLiteral("plain words bold") + QChar(QChar::ObjectReplacementCharacter)));

    // Stored and read back, the picture is still there.
    QByteArray xml;
    QVERIFY(dashboard.document.toXml(xml));
    Dashboard reopened;
    QVERIFY(reopened.document.parseXml(xml));
    auto *readText = reopened.document.root.itemAt(0)->asText();
    QVERIFY(readText);
    QCOMPARE(readText->text, text->text);
    LXmlHtmlDocument html;
    QVERIFY(html.parse(readText->text));
    QList<LXmlHtmlNode *> images = html.findElements("img");
    QCOMPARE(images.size(), 1);
    const QByteArray source = images.first()->attr("src");
    // The nodes from findElements() are the caller's to delete, which is done only after the
    // attribute has been copied out.
    LXmlHtmlNode::deleteNodes(images);
    QVERIFY(source.startsWith("data:image/jpg;base64,"));
    // 22 is the length of the prefix checked above, "data:image/jpg;base64,", so only the encoded
    // picture reaches fromBase64().
    const QImage decoded = QImage::fromData(QByteArray::fromBase64(source.mid(22)), "JPG");
    QCOMPARE(decoded.size(), picture.size());
    const QRgb centre = decoded.pixel(20, 15);
    // JPEG does not keep colours exactly, so the channels may be off by up to 11. The pixel is the
    // centre of the 40 x 30 picture.
    QVERIFY(std::abs(qGreen(centre) - 160) < 12 && std::abs(qRed(centre) - 30) < 12);
    QVERIFY(reopened.show());
    QTextBrowser *shown = reopened.frame(readText)->textBrowser();
    // The document may keep the loaded picture as QImage or as QPixmap, and either one proves that
    // the embedded data was decoded for display.
    const QVariant resource = shown->document()->resource(QTextDocument::ImageResource,
                                                          QUrl(QString::fromUtf8(source)));
    QVERIFY(!resource.value<QImage>().isNull() || !resource.value<QPixmap>().isNull());
}

void TestIotDocumentEditorItem::editTextCancelledOrUnchanged()
{
    Dashboard dashboard;
    auto *text = new IotDocumentDataItemText;
    text->title = QStringLiteral("notes");
    // Neither source can be resolved: one file does not exist, and the internal name was not given
    // out by this editor. Both must survive editing instead of being dropped or replaced.
    text->text = "<p>keep<img src=\"/nonexistent/p.png\"><img src=\"internal://4.img\"></p>";
    dashboard.document.root.addItem(text);
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(text);
    QSignalSpy changed(frame, &IotDocumentEditorItem::contentChanged);

    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        auto *editor = dialog->findChild<IotDocumentTextEditor *>();
        QTest::keyClicks(editor->browser(), QStringLiteral("typed"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    QTest::mouseClick(frame->editButton(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(changed.count(), 0);
    // Cancel leaves the bytes as they were, not even normalised, although something was typed in
    // the dialog.
    QCOMPARE(text->text, QByteArray("<p>keep<img src=\"/nonexistent/p.png\"><img src=\"internal://4.img\"></p>"));

    // Accepted once, the text is in its normalised form; the foreign sources stay as they were.
    answerer.handle([](QDialog *dialog) { dialog->accept(); });
    QTest::mouseClick(frame->editButton(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered());
    // Nothing was typed this time, yet the editor's HTML differs from the hand-written paragraph,
    // and that difference counts as a change.
    QCOMPARE(changed.count(), 1);
    QVERIFY(text->text.contains("src=\"/nonexistent/p.png\""));
    QVERIFY(text->text.contains("src=\"internal://4.img\""));
    // Accepted again without a change, nothing is marked.
    const QByteArray normalised = text->text;
    answerer.handle([](QDialog *dialog) { dialog->accept(); });
    QTest::mouseClick(frame->editButton(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(text->text, normalised);
    // Normalising a text that is already normalised gives the same bytes, so the count stays at 1
    // from the accept before.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(answerer.unexpectedCount(), 0);
}

void TestIotDocumentEditorItem::editDialogOutlivesFrame()
{
    Dashboard dashboard;
    auto *text = new IotDocumentDataItemText;
    text->title = QStringLiteral("notes");
    text->text = "<p>x</p>";
    dashboard.document.root.addItem(text);
    QVERIFY(dashboard.show());
    QPointer<IotDocumentEditorItem> frame = dashboard.frame(text);
    DialogAnswerer answerer;
    // A reload while the dialog runs deletes the frames and the document's items.
    answerer.handle([&dashboard](QDialog *dialog) {
        // Frames first, then items, because the frames point at the items. The dialog is still
        // usable afterwards, so it cannot be owned by the frame that opened it.
        dashboard.root.reset();
        dashboard.document.root.clear();
        // Accepting sends the flow back into the code that opened the dialog, with its frame and
        // its text item both gone. That code has to notice this before it writes the result.
        dialog->accept();
    });
    // Clicked through the window, as the user does: the button goes with its frame.
    WindowMouse mouse(frame);
    const QPoint at = mouse.at(frame->editButton(), frame->editButton()->rect().center());
    mouse.move(at);
    mouse.press(at);
    // Only the frames are deleted by the handler. The host window stays, so the pointer that the
    // mouse helper holds remains valid.
    mouse.release(at);
    QVERIFY(answerer.waitUntilAnswered());
    QVERIFY(frame.isNull());
}

void TestIotDocumentEditorItem::linkClickOnlyAsks_data()
{
    QTest::addColumn<QString>("href");
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)");
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("web") << QStringLiteral("http://127.0.0.1:9/page");
}

void TestIotDocumentEditorItem::linkClickOnlyAsks()
{
    QFETCH(QString, href);
    Dashboard dashboard;
    auto *text = new IotDocumentDataItemText;
    text->text = "<p><a href=\"" + href.toUtf8() + "\">LINKLINKLINK</a></p>";
    dashboard.document.root.addItem(text);
    QVERIFY(dashboard.show());
    IotDocumentEditorItem *frame = dashboard.frame(text);
    QSignalSpy links(frame, &IotDocumentEditorItem::openLink);
    QTextBrowser *browser = frame->textBrowser();
    QTextCursor cursor(browser->document());
    // A position in the middle of the link's twelve letters, so the click does not depend on the
    // exact start or end of the anchor.
    cursor.setPosition(4);
    const QPoint at = browser->cursorRect(cursor).center();
    // cursorRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the browser widget.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(links.count(), 1);
    // The address arrives as written, with no change to its scheme, and what to do with it is left
    // to the receiver of the signal.
    QCOMPARE(links.first().first().toString(), href);
    // The browser itself went nowhere.
    QVERIFY(browser->source().isEmpty());
    QCOMPARE(browser->toPlainText(), QStringLiteral("LINKLINKLINK"));
}

void TestIotDocumentEditorItem::snapshots()
{
    Dashboard dashboard;
    dashboard.document.root.layout = IotDocumentDataItemGroup::FIXED;
    auto *pictured = new IotDocumentDataItemGroup;
    pictured->layout = IotDocumentDataItemGroup::FIXED;
    pictured->bgImage = filledImage(QSize(120, 90), QColor(0, 0, 255));
    pictured->pos = QRect(0, 0, 150, 150);
    dashboard.document.root.addItem(pictured);
    addLabel(*pictured, QStringLiteral("mark"), QRect(60, 40, 50, 40));
    IotDocumentDataItemLabel *plain = addLabel(dashboard.document.root, QStringLiteral("plain"),
                                               QRect(160, 10, 60, 40));
    QVERIFY(dashboard.show());
    QTRY_COMPARE(dashboard.frame(plain)->geometry(), QRect(160, 10, 60, 40));

    const QImage withPicture = dashboard.frame(pictured)->snapshot().toImage();
    // The snapshot covers the group's area, here the picture's 120 x 90, and not the 150 x 150 of
    // the frame with its title and border.
    QCOMPARE(withPicture.size(), QSize(120, 90));
    QCOMPARE(QColor(withPicture.pixel(10, 10)), QColor(0, 0, 255));
    // The child's black border is drawn over the picture.
    QCOMPARE(QColor(withPicture.pixel(60, 60)), QColor(Qt::black));

    const QImage root = dashboard.root->snapshot().toImage();
    QCOMPARE(root.size(), QSize(300, 200));
    // A spot that no item covers; the plain label ends at x = 220. An area without a picture comes
    // out white.
    QCOMPARE(QColor(root.pixel(290, 190)), QColor(Qt::white));
    // The left border of the plain label runs at x = 160 from y = 10 to 49, so this pixel lies on
    // it.
    QCOMPARE(QColor(root.pixel(160, 30)), QColor(Qt::black));
    // Only groups have an area to draw, so the frame of a label returns a null pixmap.
    QVERIFY(dashboard.frame(plain)->snapshot().isNull());
}

void TestIotDocumentEditorItem::rectSelectCanvas_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected");
    // The size is the distance between the two points, 60 - 10 = 50 and 50 - 20 = 30, without the
    // extra pixel that QRect adds when it is built from two corners.
    QTest::newRow("down right") << QPoint(10, 20) << QPoint(60, 50) << QRect(10, 20, 50, 30);
    QTest::newRow("up left") << QPoint(60, 50) << QPoint(10, 20) << QRect(10, 20, 50, 30);
    // The selection is cut at the canvas of 160 x 100, which leaves 160 - 100 = 60 by 100 - 60 =
    // 40.
    QTest::newRow("past the right and bottom") << QPoint(100, 60) << QPoint(400, 300)
                                               << QRect(100, 60, 60, 40);
    QTest::newRow("no movement") << QPoint(30, 30) << QPoint(30, 30) << QRect(30, 30, 0, 0);
}

void TestIotDocumentEditorItem::rectSelectCanvas()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);
    QWidget window;
    window.resize(500, 400);
    QPixmap pixmap(160, 100);
    pixmap.fill(Qt::darkGreen);
    // The canvas is a plain child without a layout, so it keeps the size of its pixmap and the far
    // end of the drag lies outside it but inside the window.
    auto *canvas = new RectSelectWidget(pixmap, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(canvas->size(), QSize(160, 100));
    WindowMouse mouse(canvas);
    const QPoint start = mouse.at(canvas, from);
    mouse.move(start);
    mouse.press(start);
    mouse.move(start + (to - from) / 2);
    mouse.move(start + (to - from));
    mouse.release(start + (to - from));
    // rect() of the canvas is the selection, not the widget's own rectangle as in QWidget. A press
    // without movement gives an empty one at the pressed point.
    QCOMPARE(canvas->rect(), expected);
}

void TestIotDocumentEditorItem::rectSelectLooks()
{
    QPixmap pixmap(100, 80);
    pixmap.fill(Qt::black);
    RectSelectWidget canvas(pixmap);
    const QCursor cursor = canvas.cursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QVERIFY(!cursor.pixmap().isNull());
    // The hot spot is the middle of the bitmap, so the selection starts where the centre of the
    // cursor points. Integer halves are compared, which also holds for an odd size.
    QCOMPARE(cursor.hotSpot(), QPoint(cursor.pixmap().width() / 2, cursor.pixmap().height() / 2));
    canvas.setRect(QRect(20, 20, 40, 30));
    QCOMPARE(canvas.rect(), QRect(20, 20, 40, 30));
    QImage red(canvas.size(), QImage::Format_RGB32);
    // render() paints the widget without showing it, so no window is needed here.
    canvas.render(&red);
    // The first pixel is on the top edge at y = 20, the second well inside the rectangle. Only the
    // outline is drawn, and the picture within it stays visible.
    QCOMPARE(QColor(red.pixel(40, 20)), QColor(Qt::red));
    QCOMPARE(QColor(red.pixel(40, 35)), QColor(Qt::black));
    // Changes the colour of the outline only. The selection set before is still there, so the same
    // pixel is now white.
    canvas.setWhite(true);
    QImage white(canvas.size(), QImage::Format_RGB32);
    canvas.render(&white);
    QCOMPARE(QColor(white.pixel(40, 20)), QColor(Qt::white));
}

// The .moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
LUMENHALL_TEST_MAIN(TestIotDocumentEditorItem)
#include "tst_iotdocumenteditoritem.moc"
