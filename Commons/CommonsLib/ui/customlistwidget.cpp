/*
 * Arranges tiles row by row in a grid inside a scroll area and turns mouse events on them into
 * selection, signals and drags. A tile built with a list joins it through registerItem and leaves
 * through unregisterItem when destroyed. m_items holds the order, and a tile's cell follows from
 * its index there and m_columns. Tiles added while the container is visible wait in m_pendingShow
 * until a queued showPendingItems shows them together. The tiles receive the mouse events and call
 * back into the list, which keeps the one current tile.
 */
#include "customlistwidget.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QVBoxLayout>

ScrollBackgroundWidget::ScrollBackgroundWidget(QWidget *parent) : QWidget(parent) {}

// A plain QWidget subclass does not draw its style sheet background by itself; drawing PE_Widget
// through the style does it.
void ScrollBackgroundWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

CustomListWidget::CustomListWidget(QWidget *parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_container = new ScrollBackgroundWidget;
    m_grid = new QGridLayout(m_container);
    // Tiles keep their fixed size at the top left instead of spreading over a wide list.
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The container follows the viewport's width and the grid's height, so adding a tile
    // costs one deferred layout pass, not a resize per tile.
    setWidgetResizable(true);
    setWidget(m_container);
    m_container->installEventFilter(this);
}

// The tiles must go while the list's members still exist. Left to QObject's deletion of children,
// their destructors would call unregisterItem on lists already destroyed.
CustomListWidget::~CustomListWidget()
{
    clear();
}

// A list 500 wide with a bar of 16, spacing 6 and tiles of 100 leaves 500 - 16 - 6 - 20 = 458; a
// cell takes 112, so 4 columns fit. At a width of 100 the division gives 0, which is raised to 1,
// so m_columns can serve as a divisor in placeItem.
int CustomListWidget::columnsForWidth(int listWidth, int scrollBarWidth, int spacing, int itemWidth)
{
    // The grid reports a negative spacing when the style has no uniform one; it counts as 0.
    spacing = qMax(0, spacing);
    const int available = qMax(0, listWidth - scrollBarWidth - spacing - 20);
    const int cell = 2 * spacing + itemWidth;
    return cell > 0 ? qMax(1, available / cell) : 1;
}

int CustomListWidget::fittingColumns() const
{
    // The bar's own width even while it is hidden, so the columns do not jump when it shows.
    const int scrollBarWidth =
        verticalScrollBar()->isVisible() ? verticalScrollBar()->width()
                                         : verticalScrollBar()->sizeHint().width();
    return columnsForWidth(width(), scrollBarWidth, m_grid->horizontalSpacing(), m_itemSize.width());
}

// takeAt hands over the layout item and the delete frees only that; the tile itself stays a child
// of the container.
void CustomListWidget::emptyGrid()
{
    // From the end, so that each removal is cheap.
    for (int i = m_grid->count() - 1; i >= 0; --i)
        delete m_grid->takeAt(i);
}

void CustomListWidget::placeItem(int index)
{
    // The index gives the cell: with 4 columns, index 9 goes to row 2, column 1.
    CustomListWidgetItem *item = m_items.at(index);
    // Under a hidden container, show() only marks the tile to appear together with its parent, so
    // it need not wait.
    if (!m_container->isVisible()) {
        m_grid->addWidget(item, index / m_columns, index % m_columns);
        item->show();
        return;
    }
    // A tile shown in a visible list is laid out and then moved, and each move of a visible
    // tile costs a pass over all its siblings. New tiles therefore wait hidden (keeping their
    // cells) until the grid has placed them, and are shown together.
    if (item->isVisible() || m_pendingShow.contains(item)) {
        m_grid->addWidget(item, index / m_columns, index % m_columns);
        return;
    }
    // The explicit hide also keeps the layout from showing the tile on its own, which it does for
    // new children of a visible parent.
    item->hide();
    m_grid->addWidget(item, index / m_columns, index % m_columns);
    m_pendingShow.append(item);
    // Only the first waiting tile queues the call; those added before it runs join the same batch.
    if (m_pendingShow.size() == 1)
        QMetaObject::invokeMethod(this, &CustomListWidget::showPendingItems, Qt::QueuedConnection);
}

void CustomListWidget::showPendingItems()
{
    // The tiles may have been removed or cleared between the queueing and this call.
    if (m_pendingShow.isEmpty())
        return;
    // Places the waiting tiles now, while they are hidden, so they appear in their final cells.
    m_grid->activate();
    // The member is emptied before anything is shown, so a tile added meanwhile starts a new batch
    // with its own queued call.
    const QList<CustomListWidgetItem *> pending = m_pendingShow;
    m_pendingShow.clear();
    // Showing a child lays out its parent at once; with the grid switched off for the moment
    // it is laid out once afterwards instead of once per tile.
    const bool wasEnabled = m_grid->isEnabled();
    m_grid->setEnabled(false);
    for (CustomListWidgetItem *item : pending)
        item->show();
    m_grid->setEnabled(wasEnabled);
}

// m_columns has to be set first, because placeItem derives the cells from it. Tiles already
// visible or waiting are only put into their new cells and are not hidden again.
void CustomListWidget::rebuildGrid()
{
    m_columns = fittingColumns();
    emptyGrid();
    for (int i = 0; i < m_items.size(); ++i)
        placeItem(i);
    m_container->updateGeometry();
}

// The tile has to be in m_items before placeItem looks it up by index. It takes the cell after the
// last one, so no other tile moves.
void CustomListWidget::registerItem(CustomListWidgetItem *item)
{
    m_items.append(item);
    item->setFixedSize(m_itemSize);
    placeItem(m_items.size() - 1);
}

// Runs from the tile's destructor, so every pointer to it must go: one left in m_pendingShow would
// be shown after its deletion. The tiles behind it move up a cell, hence the full rebuild. No
// signal tells of the lost current tile.
void CustomListWidget::unregisterItem(CustomListWidgetItem *item)
{
    m_items.removeOne(item);
    m_pendingShow.removeOne(item);
    if (m_current == item)
        m_current = nullptr;
    m_grid->removeWidget(item);
    rebuildGrid();
}

void CustomListWidget::clear()
{
    const QList<CustomListWidgetItem *> items = m_items;
    m_items.clear();
    m_pendingShow.clear();
    m_current = nullptr;
    emptyGrid();
    for (CustomListWidgetItem *item : items) {
        // Without its list the tile's destructor skips unregisterItem, which would otherwise
        // rebuild the grid once per tile.
        item->m_list = nullptr;
        delete item;
    }
}

// childAt returns the deepest child, often a tile's picture or caption label, so the search climbs
// through the parents until it meets a tile or reaches the container.
CustomListWidgetItem *CustomListWidget::itemAt(const QPoint &position) const
{
    QWidget *widget = m_container->childAt(m_container->mapFrom(this, position));
    for (; widget && widget != m_container; widget = widget->parentWidget()) {
        if (qstrcmp(widget->metaObject()->className(), "CustomListWidgetItem") == 0)
            return static_cast<CustomListWidgetItem *>(widget);
    }
    return nullptr;
}

QSize CustomListWidget::sizeHint() const
{
    return m_itemSize * 2;
}

QSize CustomListWidget::minimumSizeHint() const
{
    return m_itemSize * 2;
}

// Tiles accept their own presses, so a press that arrives at the container hit the bare background
// and clears the selection. No signal is emitted, and the event still goes on to the base class.
bool CustomListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if ((mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) && m_current) {
            m_current->setSelected(false);
            m_current = nullptr;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void CustomListWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Most width changes leave the number of columns alone, and then the grid can stay as it is.
    if (fittingColumns() != m_columns)
        rebuildGrid();
}

// Pressing the current tile again emits nothing. m_current changes before the signal, so a
// receiver of itemClicked already finds the new tile in currentItem().
void CustomListWidget::itemPressed(CustomListWidgetItem *item)
{
    if (item == m_current)
        return;
    if (m_current)
        m_current->setSelected(false);
    m_current = item;
    item->setSelected(true);
    emit itemClicked(item);
}

void CustomListWidget::itemDoubleClicked(CustomListWidgetItem *item)
{
    emit itemDClicked(item);
}

QByteArray CustomListWidget::encodeItemData(int row, const QString &text, const QVariant &data)
{
    QMap<int, QVariant> roles;
    roles.insert(Qt::DisplayRole, text);
    roles.insert(Qt::UserRole, data);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Row and column must be written as 32-bit ints, as the readers of this format expect; the
    // literal 0 is one.
    stream << row << 0 << roles;
    return bytes;
}

QMimeData *CustomListWidget::mimeDataFor(CustomListWidgetItem *item) const
{
    auto *mime = new QMimeData;
    mime->setData(itemsMimeType(), encodeItemData(m_items.indexOf(item), item->text(), item->data()));
    return mime;
}

void CustomListWidget::startDrag(CustomListWidgetItem *item)
{
    auto *drag = new QDrag(this);
    // The drag takes ownership of the MIME data.
    drag->setMimeData(mimeDataFor(item));
    if (!item->image().isNull()) {
        QPixmap picture(item->image().size());
        // Transparent parts of the picture show white under the cursor.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, item->image());
        painter.end();
        drag->setPixmap(picture);
    }
    drag->exec(Qt::CopyAction);
}

// Registration comes last, since it sizes and places the tile, whose labels and size policy must
// be ready by then.
CustomListWidgetItem::CustomListWidgetItem(CustomListWidget *list)
    : QWidget(list ? list->container() : nullptr), m_list(list)
{
    m_imageLabel = new QLabel(this);
    m_imageLabel->setFixedSize(m_imageSize);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_textLabel = new QLabel(this);
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    layout->addWidget(m_imageLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_textLabel, 1);
    redrawImage();
    // A tile waiting to be shown keeps its cell, so the grid can place it while hidden.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    if (m_list)
        m_list->registerItem(this);
}

CustomListWidgetItem::~CustomListWidgetItem()
{
    if (m_list)
        m_list->unregisterItem(this);
}

QString CustomListWidgetItem::text() const
{
    return m_textLabel->text();
}

void CustomListWidgetItem::setText(QString text)
{
    m_textLabel->setText(text);
}

void CustomListWidgetItem::setImage(QPixmap img)
{
    m_image = img;
    redrawImage();
}

void CustomListWidgetItem::setImageSize(QSize sz)
{
    // Negative sides become 0: a size of -5 by 40 turns into 0 by 40, which redrawImage treats as
    // empty and shows no picture.
    m_imageSize = sz.expandedTo(QSize(0, 0));
    m_imageLabel->setFixedSize(m_imageSize);
    redrawImage();
}

void CustomListWidgetItem::setBackground(const QColor &color)
{
    m_background = color;
    redrawImage();
}

// Draws the picture centred on a canvas of m_imageSize filled with the background. Larger pictures
// are scaled down in proportion and smaller ones keep their size: 128 x 64 on a 64 x 64 canvas
// becomes 64 x 32, drawn at (0, 16).
void CustomListWidgetItem::redrawImage()
{
    if (m_imageSize.isEmpty()) {
        m_imageLabel->setPixmap(QPixmap());
        return;
    }
    QPixmap canvas(m_imageSize);
    canvas.fill(m_background);
    if (!m_image.isNull()) {
        QPixmap picture = m_image;
        if (picture.width() > m_imageSize.width() || picture.height() > m_imageSize.height())
            picture = picture.scaled(m_imageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&canvas);
        painter.drawPixmap((m_imageSize.width() - picture.width()) / 2,
                           (m_imageSize.height() - picture.height()) / 2, picture);
    }
    m_imageLabel->setPixmap(canvas);
}

// Changes only the tile's look; the list's m_current is set by its callers in the list.
void CustomListWidgetItem::setSelected(bool on)
{
    m_selected = on;
    repaint();
}

void CustomListWidgetItem::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the press from the container, whose event filter would clear the selection
    // just made.
    event->accept();
    if (m_list && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        m_list->itemPressed(this);
    // Armed only when the left button is the sole one held.
    m_dragArmed = event->buttons() == Qt::LeftButton;
    if (m_dragArmed) {
        m_pressX = event->pos().x();
        m_pressY = event->pos().y();
    }
}

void CustomListWidgetItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_dragArmed = false;
}

void CustomListWidgetItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (m_list && event->button() == Qt::LeftButton)
        m_list->itemDoubleClicked(this);
}

void CustomListWidgetItem::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragArmed)
        return;
    // With a start distance of 10, a move by (6, 5) adds up to 11 and starts the drag, while (5,
    // 5) does not.
    if ((event->pos() - QPoint(m_pressX, m_pressY)).manhattanLength()
        <= QApplication::startDragDistance())
        return;
    // Disarmed before the drag runs, so one press starts at most one.
    m_dragArmed = false;
    if (m_list && m_list->dragEnabled())
        m_list->startDrag(this);
}

void CustomListWidgetItem::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    // The state is set anew, so hover and focus found by initFrom do not reach the style; only
    // enabled and selected do.
    option.state = QStyle::State_Enabled;
    if (m_selected)
        option.state |= QStyle::State_Selected;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
