/*
 * Keeps items and their rectangles in two parallel lists and places each item at its rectangle,
 * shifted by the layout's origin. Changes end in invalidate(), which recomputes the bounding size
 * and places the items at once instead of waiting for a layout pass. That bounding size serves as
 * hint, minimum and maximum alike.
 */
#include "fixedpositionslayout.h"

#include <QWidget>

namespace {

// Rectangles come from stored documents: sums are taken wide and kept within what a widget
// may be, so that a huge rectangle cannot wrap around.
int boundedSum(qint64 a, qint64 b)
{
    // Two values of 2000000000 give QWIDGETSIZE_MAX here, where an int sum would overflow.
    return int(qBound<qint64>(-QWIDGETSIZE_MAX, a + b, QWIDGETSIZE_MAX));
}

} // namespace

FixedPositionsLayout::FixedPositionsLayout(QWidget *parent) : QLayout(parent) {}

FixedPositionsLayout::~FixedPositionsLayout()
{
    qDeleteAll(m_items);
}

int FixedPositionsLayout::indexOfWidget(QWidget *widget) const
{
    // Items that hold no widget return null from widget(), so a null argument could match one of
    // them.
    if (!widget)
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->widget() == widget)
            return i;
    }
    return -1;
}

void FixedPositionsLayout::addWidget(QWidget *widget, const QRect &rect)
{
    const int index = indexOfWidget(widget);
    if (index >= 0) {
        m_rects[index] = rect;
        invalidate();
        return;
    }
    // QLayout::addWidget passes only an item to addItem, so the rectangle travels in this member.
    // It is reset afterwards, and an item added by another route gets an empty rectangle.
    m_pendingRect = rect;
    QLayout::addWidget(widget);
    m_pendingRect = QRect();
}

void FixedPositionsLayout::setWidgetRect(QWidget *widget, const QRect &rect)
{
    const int index = indexOfWidget(widget);
    if (index < 0)
        return;
    m_rects[index] = rect;
    invalidate();
}

QRect FixedPositionsLayout::widgetRect(QWidget *widget) const
{
    const int index = indexOfWidget(widget);
    return index < 0 ? QRect() : m_rects.at(index);
}

void FixedPositionsLayout::addItem(QLayoutItem *item)
{
    if (!item)
        return;
    // A rectangle 30 wide starting at -10 ends at 19, so it becomes 20 wide from 0. One 30 wide
    // starting at -50 ends at -21; moving its left edge to 0 gives a width of -20, which is then
    // set to 0.
    QRect rect = m_pendingRect;
    // Negative edges move to 0 and the far edges stay, so the rectangle shrinks; one that
    // lies wholly before the origin keeps no size at all.
    if (rect.left() < 0)
        rect.setLeft(0);
    if (rect.top() < 0)
        rect.setTop(0);
    if (rect.width() < 0)
        rect.setWidth(0);
    if (rect.height() < 0)
        rect.setHeight(0);
    // Both lists must grow before invalidate(), because placeItems reads them by the same index.
    m_items.append(item);
    m_rects.append(rect);
    invalidate();
}

QLayoutItem *FixedPositionsLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FixedPositionsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    m_rects.removeAt(index);
    invalidate();
    return item;
}

void FixedPositionsLayout::computeBounding()
{
    qint64 right = m_minimalSize.width();
    qint64 bottom = m_minimalSize.height();
    qint64 left = 0;
    qint64 top = 0;
    for (const QRect &rect : qAsConst(m_rects)) {
        // Left out only when neither side has a size; a rectangle of width 0 and height 10 still
        // counts.
        if (rect.width() <= 0 && rect.height() <= 0)
            continue;
        // Negative edges do occur here, since setWidgetRect stores rectangles unclipped.
        left = qMin<qint64>(left, rect.left());
        top = qMin<qint64>(top, rect.top());
        right = qMax<qint64>(right, qint64(rect.left()) + qMax(0, rect.width()));
        bottom = qMax<qint64>(bottom, qint64(rect.top()) + qMax(0, rect.height()));
    }
    // The size spans both edges: left -10 and right 50 make a width of 60.
    m_bounding = QRect(int(left), int(top), boundedSum(right, -left), boundedSum(bottom, -top));
}

void FixedPositionsLayout::placeItems()
{
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect &rect = m_rects.at(i);
        m_items.at(i)->setGeometry(QRect(boundedSum(m_layoutGeometry.left(), rect.left()),
                                         boundedSum(m_layoutGeometry.top(), rect.top()),
                                         qMax(0, rect.width()), qMax(0, rect.height())));
    }
}

QSize FixedPositionsLayout::sizeHint() const
{
    return m_bounding.size();
}

QSize FixedPositionsLayout::minimumSize() const
{
    return m_bounding.size();
}

QSize FixedPositionsLayout::maximumSize() const
{
    return m_bounding.size();
}

Qt::Orientations FixedPositionsLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

void FixedPositionsLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // The origin has to be stored before placeItems, which adds it to each rectangle.
    m_layoutGeometry = rect;
    computeBounding();
    placeItems();
}

void FixedPositionsLayout::invalidate()
{
    QLayout::invalidate();
    computeBounding();
    placeItems();
}
