/*
 * Shows one dashboard item as a bordered frame, with a title bar when the item has a visible title
 * and a content widget chosen by the item's kind. Frames nest like the items: a group's frame
 * lists its child frames in m_children and places them through m_groupLayout, which rebuildLayout
 * creates for the group's current layout. The frames read and write the item data through m_item
 * but do not delete it. A drag first changes the item's pos, then the parent frame places the
 * child again, then contentChanged is emitted.
 */
#include "iotdocumenteditoritem.h"

#include "autorowslayout.h"
#include "devicecommandwidget.h"
#include "devicecontrolwidget.h"
#include "deviceusercommandwidget.h"
#include "fixedpositionslayout.h"
#include "groupwidget.h"
#include "iotdocumentdata.h"
#include "iotdocumenteditoritemtoolbar.h"
#include "iotdocumenttexteditor.h"
#include "sensorstorage.h" // before the view, whose guarded storage pointer needs the class
#include "sensordataview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The selector names the frame class, so the labels, buttons and browsers inside a frame do not
// get this border.
const QString blackBorder = QStringLiteral("IotDocumentEditorItem{border: 1px solid black;}");
const QString redBorder = QStringLiteral("IotDocumentEditorItem{border: 1px solid red;}");
constexpr int minimumItemSide = 20;
// The area of a fixed group that has neither a background picture nor a usable size of its own.
const QSize defaultGroupArea(300, 200);

// Sets all three colour groups, so the widget stays white when its window is inactive or disabled.
// The colour fills the widget only while its autoFillBackground is on.
void paintWhite(QWidget *widget)
{
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

QScrollArea *makeScrollArea(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->viewport()->setAutoFillBackground(false);
    // The area stretches its widget to the viewport and scrolls only when the widget's minimum
    // size does not fit.
    area->setWidgetResizable(true);
    return area;
}

} // namespace

// The order of the last steps matters. The frame joins its parent first, because the title bar
// asks isInFixedGroup whether it can be dragged; the bar comes before the content, because a text
// item puts its edit button into it.
IotDocumentEditorItem::IotDocumentEditorItem(IotDevicesController *controller,
                                             IotDocumentDataItemBase *item,
                                             IotDocumentEditorItem *parentItem)
    : QFrame(nullptr)
    , m_controller(controller)
    , m_item(item)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    setStyleSheet(blackBorder);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change over an edge before the press.
    setMouseTracking(true);
    m_frameLayout = new QVBoxLayout(this);
    // The margin leaves a strip that no inner widget covers. There the frame itself gets the
    // mouse, which is what makes its edges available for resizing.
    m_frameLayout->setContentsMargins(2, 2, 2, 2);
    if (parentItem)
        parentItem->addChild(this);
    if (!m_item->title.isEmpty() && m_item->showTitle)
        createTitleBar();
    createContent();
}

// Deletes the child frames, then takes this frame off its parent's list, so the parent is not left
// with a dangling pointer.
IotDocumentEditorItem::~IotDocumentEditorItem()
{
    // Each child's destructor removes itself from m_children, so the list is emptied first and the
    // deletion walks over a separate copy.
    const QList<IotDocumentEditorItem *> children = m_children;
    m_children.clear();
    qDeleteAll(children);
    if (m_parentItem)
        m_parentItem->m_children.removeAll(this);
}

IotDocumentDataItemGroup *IotDocumentEditorItem::group() const
{
    return m_item->asGroup();
}

// False for the root frame, which has no parent and therefore no position to drag.
bool IotDocumentEditorItem::isInFixedGroup() const
{
    return m_parentItem && m_parentItem->group()
           && m_parentItem->group()->layout == IotDocumentDataItemGroup::FIXED;
}

bool IotDocumentEditorItem::canResize() const
{
    if (!isInFixedGroup())
        return false;
    // A fixed group with a background picture is as large as the picture.
    const IotDocumentDataItemGroup *own = group();
    return !(own && own->layout == IotDocumentDataItemGroup::FIXED && !own->bgImage.isNull());
}

void IotDocumentEditorItem::followGroupLayout()
{
    // A frame moved in from a group of another layout drags by its title exactly when its
    // new group places it at fixed positions.
    if (m_titleBar)
        m_titleBar->setMovable(isInFixedGroup());
}

void IotDocumentEditorItem::createTitleBar()
{
    m_titleBar = new IotDocumentEditorItemToolbar(isInFixedGroup(), this);
    m_titleBar->setText(m_item->title);
    connect(m_titleBar, &IotDocumentEditorItemToolbar::moveBy, this, &IotDocumentEditorItem::onMoveBy);
    connect(m_titleBar, &IotDocumentEditorItemToolbar::resizeBy, this, &IotDocumentEditorItem::resizeBy);
    connect(m_titleBar, &IotDocumentEditorItemToolbar::labelClicked, this,
            &IotDocumentEditorItem::onLabelClicked);
    connect(m_titleBar, &IotDocumentEditorItemToolbar::labelDClicked, this,
            &IotDocumentEditorItem::onLabelDClicked);
    if (!m_parentItem)
        m_titleBar->setHeading(true);
    // Index 0 keeps the bar above the content also when updateTitle creates it later, with the
    // content already in place.
    m_frameLayout->insertWidget(0, m_titleBar);
}

void IotDocumentEditorItem::createContent()
{
    if (m_item->isText()) {
        m_textBrowser = new QTextBrowser(this);
        m_textBrowser->setReadOnly(true);
        // The browser must not navigate by itself: a click only arrives as anchorClicked and is
        // passed on through openLink.
        m_textBrowser->setOpenLinks(false);
        m_textBrowser->setOpenExternalLinks(false);
        m_textBrowser->setHtml(QString::fromUtf8(m_item->asText()->text));
        m_contentWidget = m_textBrowser;
        m_frameLayout->addWidget(m_textBrowser, 1);
        if (m_titleBar) {
            // The button is a child of the title bar and dies with it, which is why updateTitle
            // clears m_editButton together with m_titleBar.
            m_editButton = new QPushButton(QStringLiteral("e"), m_titleBar);
            m_editButton->setToolTip(tr("edit"));
            m_editButton->setFixedSize(20, 20);
            m_titleBar->addWidget(m_editButton);
            connect(m_editButton, &QPushButton::clicked, this,
                    &IotDocumentEditorItem::onEditElementClicked);
        }
        connect(m_textBrowser, &QTextBrowser::anchorClicked, this,
                &IotDocumentEditorItem::onAnchorClicked);
    } else if (m_item->isGroup()) {
        // The root group has a scroll area whatever its layout is. A nested group gets one from
        // rebuildLayout, and only while its layout is fixed.
        if (!m_parentItem) {
            m_scrollArea = makeScrollArea(this);
            m_groupWidget = new GroupWidget(QPixmap::fromImage(group()->bgImage));
            m_groupWidget->setAutoFillBackground(true);
            paintWhite(m_groupWidget);
            m_scrollArea->setWidget(m_groupWidget);
            m_frameLayout->addWidget(m_scrollArea, 1);
        } else {
            m_groupWidget = new GroupWidget(QPixmap(), this);
            paintWhite(m_groupWidget);
            m_frameLayout->addWidget(m_groupWidget, 1);
        }
        m_contentWidget = m_groupWidget;
        // Also makes the first layout; until then m_groupLayout is null and addChild only records
        // a child.
        rebuildLayout();
    } else if (!m_item->isLabel()) {
        createDeviceContent();
    }
}

// Reads the item's pos according to the layout. In a grid it holds cells: left 1, top 2, width 3,
// height 1 means row 2, column 1, one row high and three columns wide. In a fixed group it is a
// rectangle in the group's area. The other layouts ignore pos and append the child, so a caller
// that needs a certain index uses insertChild.
void IotDocumentEditorItem::placeInGroupLayout(IotDocumentEditorItem *child)
{
    const QRect &rect = child->m_item->pos;
    switch (group()->layout) {
    case IotDocumentDataItemGroup::GRID:
        static_cast<QGridLayout *>(m_groupLayout)
            ->addWidget(child, rect.top(), rect.left(), rect.height(), rect.width());
        break;
    case IotDocumentDataItemGroup::FIXED:
        static_cast<FixedPositionsLayout *>(m_groupLayout)->addWidget(child, rect);
        break;
    default:
        m_groupLayout->addWidget(child);
        break;
    }
}

// Appends the child to the list and, once there is a layout, shows it in the group. Without a
// layout only the list and the parent pointer change, and rebuildLayout does the rest from the
// list.
void IotDocumentEditorItem::addChild(IotDocumentEditorItem *child)
{
    m_children.append(child);
    child->m_parentItem = this;
    if (!group() || !m_groupLayout)
        return;
    child->setParent(m_groupWidget);
    placeInGroupLayout(child);
    m_groupLayout->invalidate();
    child->followGroupLayout();
    child->show();
}

// Puts a frame at a given place among the children, for instance one released by takeChild. An
// index equal to the number of children appends; one outside that range changes nothing, and the
// frame stays with the caller.
void IotDocumentEditorItem::insertChild(int index, IotDocumentEditorItem *child)
{
    if (index < 0 || index > m_children.size())
        return;
    m_children.insert(index, child);
    child->m_parentItem = this;
    if (group() && m_groupLayout) {
        child->setParent(m_groupWidget);
        // Box and automatic layouts order their widgets by index, so list and layout must get the
        // same one. In the other layouts pos decides the place, and the index counts only for the
        // list.
        switch (group()->layout) {
        case IotDocumentDataItemGroup::VERT:
        case IotDocumentDataItemGroup::HORIZ:
            static_cast<QBoxLayout *>(m_groupLayout)->insertWidget(index, child);
            break;
        case IotDocumentDataItemGroup::AUTO:
            static_cast<AutoRowsLayout *>(m_groupLayout)->insertWidget(index, child);
            break;
        default:
            placeInGroupLayout(child);
            break;
        }
    }
    child->followGroupLayout();
    child->show();
}

// Releases a child without deleting it; from then on the caller is responsible for the frame.
// Returns false and changes nothing if this is not a group or the frame is not its child.
bool IotDocumentEditorItem::takeChild(IotDocumentEditorItem *child)
{
    if (!group() || !m_children.contains(child))
        return false;
    if (m_groupLayout)
        m_groupLayout->removeWidget(child);
    child->m_parentItem = nullptr;
    // A widget without a parent is a window of its own, so the frame stays hidden until addChild
    // or insertChild shows it in its new group.
    child->setParent(nullptr);
    child->hide();
    m_children.removeAll(child);
    return true;
}

// A frame that is not a direct child is left alone, not deleted.
void IotDocumentEditorItem::deleteChild(IotDocumentEditorItem *child)
{
    if (!m_children.removeAll(child))
        return;
    delete child;
}

void IotDocumentEditorItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setStyleSheet(selected ? redBorder : blackBorder);
}

// Works down the whole subtree, so a call on the root frame clears the marks of the entire
// dashboard.
void IotDocumentEditorItem::clearSelectionMarks()
{
    setSelected(false);
    for (IotDocumentEditorItem *child : qAsConst(m_children))
        child->clearSelectionMarks();
}

// Keeps the rule that a title bar exists exactly when the title is not empty and showTitle is set.
// Call it after either of them changes.
void IotDocumentEditorItem::updateTitle()
{
    if (!m_item->title.isEmpty() && m_item->showTitle) {
        if (m_titleBar)
            m_titleBar->setText(m_item->title);
        else
            createTitleBar();
    } else if (m_titleBar) {
        delete m_titleBar;
        m_titleBar = nullptr;
        m_editButton = nullptr;
    }
}

// Replaces the group's layout by one for its current layout kind and places the children again in
// list order. Returns false if this frame was deleted while pending events ran; the caller must
// then not touch it any more. A frame that is no group has nothing to rebuild and returns true.
bool IotDocumentEditorItem::rebuildLayout()
{
    IotDocumentDataItemGroup *group = this->group();
    if (!group)
        return true;
    // Pending events run twice below, and a reload of the document in one of them deletes
    // this frame: every step after such a point first makes sure the frame is still there.
    QPointer<IotDocumentEditorItem> self(this);
    // A widget accepts a new layout only after the old one is gone. Deleting a layout leaves its
    // widgets alive. While m_groupLayout is null, addChild and updateChildGeometry called from the
    // events below do no layout work.
    delete m_groupLayout;
    m_groupLayout = nullptr;
    if (m_groupWidget->minimumSize() == QSize(0, 0))
        m_groupWidget->resize(1, 1);
    QCoreApplication::processEvents();
    if (!self)
        return false;

    const bool fixed = group->layout == IotDocumentDataItemGroup::FIXED;
    if (fixed) {
        if (!m_scrollArea) {
            m_scrollArea = makeScrollArea(this);
            // The group widget leaves the frame's layout before the scroll area takes it over as
            // its own child.
            m_frameLayout->removeWidget(m_groupWidget);
            m_frameLayout->addWidget(m_scrollArea, 0);
            m_scrollArea->setWidget(m_groupWidget);
            m_groupWidget->setAutoFillBackground(true);
        }
        m_groupLayout = new FixedPositionsLayout;
        m_groupWidget->setBackground(QPixmap::fromImage(group->bgImage));
        // A size counts as empty when either side is zero or less, so a stored 400 by 0 gives the
        // default 300 by 200.
        m_groupWidget->setFixedLayoutSize(group->fixedLayoutSize.isEmpty() ? defaultGroupArea
                                                                           : group->fixedLayoutSize);
    } else {
        if (m_parentItem && m_scrollArea) {
            // The scroll area owns its widget and would delete it too, so the group widget is
            // taken out first. Giving it a new parent hides it, hence the show below.
            m_scrollArea->takeWidget();
            delete m_scrollArea;
            m_scrollArea = nullptr;
            m_groupWidget->setParent(this);
            m_frameLayout->addWidget(m_groupWidget, 0);
            m_groupWidget->setAutoFillBackground(false);
            m_groupWidget->show();
        }
        switch (group->layout) {
        case IotDocumentDataItemGroup::HORIZ:
            m_groupLayout = new QHBoxLayout;
            break;
        case IotDocumentDataItemGroup::GRID:
            m_groupLayout = new QGridLayout;
            break;
        case IotDocumentDataItemGroup::AUTO:
            m_groupLayout = new AutoRowsLayout;
            break;
        default:
            m_groupLayout = new QVBoxLayout;
            break;
        }
        // Picture and fixed size apply only to the fixed layout, so a group that had them stops
        // showing them here. The item's own data keeps both.
        m_groupWidget->setBackground(QPixmap());
        m_groupWidget->setFixedLayoutSize(QSize());
    }

    for (IotDocumentEditorItem *child : qAsConst(m_children))
        if (child->m_titleBar)
            child->m_titleBar->setMovable(fixed);

    m_groupLayout->setContentsMargins(0, 0, 0, 0);
    m_groupLayout->setSpacing(0);
    m_groupWidget->setLayout(m_groupLayout);
    for (IotDocumentEditorItem *child : qAsConst(m_children)) {
        child->m_parentItem = this;
        // A child added while there was no layout does not have the group widget as its parent
        // yet.
        if (child->parentWidget() != m_groupWidget)
            child->setParent(m_groupWidget);
        placeInGroupLayout(child);
        child->show();
    }
    m_groupWidget->adjustSize();
    QCoreApplication::processEvents();
    // Asks the guarded pointer and no member, because the events just run may have deleted this
    // frame.
    return !self.isNull();
}

// Call this after a child's pos has changed. A grid cannot move a widget between cells, so the
// child is removed and added again; a fixed layout just takes the new rectangle. In the other
// layouts pos has no effect.
void IotDocumentEditorItem::updateChildGeometry(IotDocumentEditorItem *child)
{
    if (!group() || !m_groupLayout || !m_children.contains(child))
        return;
    switch (group()->layout) {
    case IotDocumentDataItemGroup::GRID:
        m_groupLayout->removeWidget(child);
        placeInGroupLayout(child);
        break;
    case IotDocumentDataItemGroup::FIXED:
        static_cast<FixedPositionsLayout *>(m_groupLayout)->setWidgetRect(child, child->m_item->pos);
        break;
    default:
        break;
    }
}

// The area that limits moving and resizing of the children. A picture wins over a stored size:
// with a picture of 640 by 480 and a stored 300 by 300 the result is 640 by 480. Returns an
// invalid size if the item is no group.
QSize IotDocumentEditorItem::groupAreaSize() const
{
    const IotDocumentDataItemGroup *group = this->group();
    if (!group)
        return QSize();
    if (!group->bgImage.isNull())
        return group->bgImage.size();
    if (!group->fixedLayoutSize.isEmpty())
        return group->fixedLayoutSize;
    return defaultGroupArea;
}

// Draws the child frames over the background picture in the picture's own size, or over white in
// the widget's current size. The result is null for an item that is no group and for an empty
// widget.
QPixmap IotDocumentEditorItem::snapshot() const
{
    const IotDocumentDataItemGroup *group = this->group();
    if (!group)
        return QPixmap();
    QPixmap pixmap;
    if (!group->bgImage.isNull()) {
        pixmap = QPixmap::fromImage(group->bgImage);
    } else {
        pixmap = QPixmap(m_groupWidget->size());
        pixmap.fill(Qt::white);
    }
    if (!pixmap.isNull())
        m_groupWidget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

void IotDocumentEditorItem::showBackground()
{
    if (group())
        m_groupWidget->setBackground(QPixmap::fromImage(group()->bgImage));
}

void IotDocumentEditorItem::showFixedSize()
{
    if (group())
        m_groupWidget->setFixedLayoutSize(group()->fixedLayoutSize);
}

void IotDocumentEditorItem::onEditElementClicked()
{
    if (!m_item->isText())
        return;
    QPointer<IotDocumentEditorItem> self(this);
    // The dialog has no parent on purpose of lifetime: as a child of this frame it would be
    // deleted with it, although it lives on the stack.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *editor = new IotDocumentTextEditor(&dialog);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(editor, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    editor->setHtml(m_item->asText()->text);
    const int result = dialog.exec();
    // A reload of the document while the dialog ran deleted this frame and its item.
    if (!self || result != QDialog::Accepted)
        return;
    const QByteArray html = editor->html();
    // Accepting without a change emits nothing, so the document does not count as edited.
    if (html == m_item->asText()->text)
        return;
    m_item->asText()->text = html;
    m_textBrowser->setHtml(QString::fromUtf8(html));
    emit contentChanged();
}

void IotDocumentEditorItem::onAnchorClicked(QUrl u)
{
    emit openLink(u.toString());
}

// Moves the item while keeping it inside the group's area. In an area 300 wide, an item 40 wide at
// left 250 moved by 30 stops at 260, because 300 - 40 is less than 280. An item larger than the
// area ends at 0, since the lower limit is applied last. m_inMove stops a second move that starts
// while the child is being placed.
void IotDocumentEditorItem::onMoveBy(QPoint p)
{
    if (!m_parentItem || m_inMove)
        return;
    m_inMove = true;
    m_resizeEdges = 0;
    const QSize area = m_parentItem->groupAreaSize();
    QRect &rect = m_item->pos;
    const int x = std::max(0, std::min(area.width() - rect.width(), rect.left() + p.x()));
    const int y = std::max(0, std::min(area.height() - rect.height(), rect.top() + p.y()));
    rect.moveTo(x, y);
    m_parentItem->updateChildGeometry(this);
    m_inMove = false;
    emit contentChanged();
}

void IotDocumentEditorItem::onLabelClicked()
{
    // Only asks for the change; the red border appears when setSelected is called.
    emit selectMe(!m_selected);
}

void IotDocumentEditorItem::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_resizeEdges != 0 && canResize()) {
        m_resizing = true;
        // Global coordinates are used because dragging the left or top edge moves the frame
        // itself, which would shift positions measured inside it.
        m_lastGlobalPos = event->globalPos();
    }
    // The base class leaves the event ignored, and it would go on to the enclosing group's frame,
    // which could start resizing itself.
    event->accept();
}

void IotDocumentEditorItem::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    if (m_resizing) {
        // Each step applies only the distance since the last event, so the reference point moves
        // along.
        resizeBy(event->globalPos() - m_lastGlobalPos);
        m_lastGlobalPos = event->globalPos();
    } else if (canResize()) {
        updateResizeCursor(event->pos());
    }
    event->accept();
}

void IotDocumentEditorItem::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (m_resizing && event->button() == Qt::LeftButton) {
        resizeBy(event->globalPos() - m_lastGlobalPos);
        m_lastGlobalPos = event->globalPos();
        m_resizing = false;
        updateResizeCursor(event->pos());
    }
    event->accept();
}

void IotDocumentEditorItem::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    // During a drag the pointer may leave the frame, and the edges must stay known until the
    // button is released.
    if (m_resizeEdges != 0 && !m_resizing) {
        m_resizeEdges = 0;
        setCursor(Qt::ArrowCursor);
    }
}

// Finds the edge or corner under the pointer. The edges are bits: 1 top, 2 bottom, 4 left, 8
// right, and a corner is a sum, such as 5 for top left or 10 for bottom right. Corners are tested
// first, because a point in a corner also passes an edge test.
void IotDocumentEditorItem::updateResizeCursor(const QPoint &pos)
{
    const int x = pos.x(), y = pos.y(), w = width(), h = height();
    int edges = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (pos.manhattanLength() <= 1) {
        edges = 5;
        shape = Qt::SizeFDiagCursor;
    } else if (QPoint(-x, h - y).manhattanLength() <= 2) {
        edges = 6;
        shape = Qt::SizeBDiagCursor;
    } else if (QPoint(w - x, -y).manhattanLength() <= 2) {
        edges = 9;
        shape = Qt::SizeBDiagCursor;
    } else if (QPoint(w - x, h - y).manhattanLength() <= 3) {
        edges = 10;
        shape = Qt::SizeFDiagCursor;
    } else if (x <= 1) {
        edges = 4;
        shape = Qt::SizeHorCursor;
    } else if (x >= w - 2) {
        edges = 8;
        shape = Qt::SizeHorCursor;
    } else if (y <= 1) {
        edges = 1;
        shape = Qt::SizeVerCursor;
    } else if (y >= h - 2) {
        edges = 2;
        shape = Qt::SizeVerCursor;
    }
    if (edges == m_resizeEdges)
        return;
    m_resizeEdges = edges;
    setCursor(shape);
}

// Moves the edges held in m_resizeEdges by delta, then applies the least side and the group's
// area. It works on a copy, so the item's pos gets only the final rectangle. m_inResize stops a
// nested call while the child is being placed.
void IotDocumentEditorItem::resizeBy(const QPoint &delta)
{
    if (!m_parentItem || m_inResize)
        return;
    m_inResize = true;
    QRect rect = m_item->pos;
    const bool leftMoved = m_resizeEdges & 4;
    const bool topMoved = m_resizeEdges & 1;
    if (m_resizeEdges & 1)
        rect.setTop(rect.top() + delta.y());
    else if (m_resizeEdges & 2)
        rect.setBottom(rect.bottom() + delta.y());
    if (m_resizeEdges & 4)
        rect.setLeft(rect.left() + delta.x());
    else if (m_resizeEdges & 8)
        rect.setRight(rect.right() + delta.x());

    // The side that was not dragged stays in place. With left 10 and right 59, moving the left
    // edge by 40 gives a width of 10; left then becomes 59 - 20 + 1 = 40, and the width is 20
    // again.
    if (rect.width() < minimumItemSide) {
        if (leftMoved)
            rect.setLeft(rect.right() - minimumItemSide + 1);
        else
            rect.setWidth(minimumItemSide);
    }
    if (rect.height() < minimumItemSide) {
        if (topMoved)
            rect.setTop(rect.bottom() - minimumItemSide + 1);
        else
            rect.setHeight(minimumItemSide);
    }
    // The rectangle stays inside the group's area; where that cut it below the least side,
    // it grows back on the side that has room, so an item never becomes smaller than that.
    const QSize area = m_parentItem->groupAreaSize();
    rect.setLeft(std::max(0, rect.left()));
    rect.setTop(std::max(0, rect.top()));
    rect.setRight(std::min(area.width() - 1, rect.right()));
    rect.setBottom(std::min(area.height() - 1, rect.bottom()));
    // In an area 300 wide, an item from 290 to 309 is cut at 299 and is 10 wide; left moves back
    // to 280, which restores 20.
    if (rect.width() < minimumItemSide)
        rect.setLeft(std::max(0, rect.right() - minimumItemSide + 1));
    if (rect.height() < minimumItemSide)
        rect.setTop(std::max(0, rect.bottom() - minimumItemSide + 1));

    m_item->pos = rect;
    m_parentItem->updateChildGeometry(this);
    m_inResize = false;
    emit contentChanged();
}

// Device-bound contents.

void IotDocumentEditorItem::createDeviceContent()
{
    // Picks the widget by the first conversion that gives an item. Only the user command and the
    // view are kept in m_contentWidget, where refreshUserCommand and refreshView look for them.
    if (IotDocumentDataItemControl *control = m_item->asControl()) {
        m_frameLayout->addWidget(new DeviceControlWidget(m_controller, control, this), 1);
    } else if (IotDocumentDataItemCommand *command = m_item->asCommand()) {
        m_frameLayout->addWidget(new DeviceCommandWidget(m_controller, command, this), 1);
    } else if (IotDocumentDataItemUserCommand *userCommand = m_item->asUserCommand()) {
        m_contentWidget = new DeviceUserCommandWidget(m_controller, userCommand, this);
        m_frameLayout->addWidget(m_contentWidget, 1);
    } else if (IotDocumentDataItemView *view = m_item->asView()) {
        auto *sensorView = new SensorDataView(m_controller, view, this);
        connect(sensorView, &SensorDataView::saveMathDocument, this,
                &IotDocumentEditorItem::saveMathDocument);
        m_contentWidget = sensorView;
        m_frameLayout->addWidget(m_contentWidget, 1);
    }
}

void IotDocumentEditorItem::refreshUserCommand()
{
    // The cast gives null for other content and for no content, so the call is harmless on a frame
    // of another kind.
    if (auto *widget = qobject_cast<DeviceUserCommandWidget *>(m_contentWidget))
        widget->onDeviceIndentificationChanged();
}

void IotDocumentEditorItem::refreshView()
{
    if (auto *view = qobject_cast<SensorDataView *>(m_contentWidget))
        view->recreateView();
}

void IotDocumentEditorItem::onLabelDClicked()
{
    const IotDocumentDataItemView *view = m_item->asView();
    if (!view)
        return;
    // The sensor in its default presentation, over a copy the dialog outlives.
    std::unique_ptr<IotDocumentDataItemView> copy(static_cast<IotDocumentDataItemView *>(view->clone()));
    // Only the copy loses its configuration; the item in the document keeps its own.
    copy->config.clear();
    // Declared after the copy and so destroyed before it, which keeps the item valid as long as
    // the view in the dialog exists. Nothing after exec uses this frame, so a reload meanwhile
    // does not matter here.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *sensorView = new SensorDataView(m_controller, copy.get(), &dialog);
    layout->addWidget(sensorView);
    dialog.exec();
}
