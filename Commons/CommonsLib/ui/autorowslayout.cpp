/*
 * Places items in wrapping rows and reports a height that depends on the width. rowsPass() does
 * the arithmetic for real placement as well as for size questions, which hand it a scratch list.
 * m_items and m_rects run in parallel, and each change to them ends in invalidate(), which
 * recomputes the stored sizes and places the items again.
 */
#include "autorowslayout.h"

#include <QWidget>

AutoRowsLayout::AutoRowsLayout(QWidget *parent) : QLayout(parent)
{
    computeSizes();
}

AutoRowsLayout::~AutoRowsLayout()
{
    // Deletes the layout items only; a QWidgetItem does not own its widget.
    qDeleteAll(m_items);
}

void AutoRowsLayout::addItem(QLayoutItem *item)
{
    if (!item)
        return;
    m_items.append(item);
    m_rects.append(QRect());
    invalidate();
}

void AutoRowsLayout::insertWidget(int index, QWidget *widget)
{
    if (!widget)
        return;
    // An index out of range means append.
    if (index < 0 || index > m_items.size())
        index = m_items.size();
    m_items.insert(index, new QWidgetItem(widget));
    m_rects.insert(index, QRect());
    invalidate();
}

QLayoutItem *AutoRowsLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *AutoRowsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The item passes to the caller, who must delete it; its rectangle goes too, to keep the lists
    // aligned.
    QLayoutItem *item = m_items.takeAt(index);
    m_rects.removeAt(index);
    invalidate();
    return item;
}

QSize AutoRowsLayout::maximumSize() const
{
    return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

int AutoRowsLayout::rowsPass(const QRect &rect, QList<QRect> &rects) const
{
    // QLayout may report a negative spacing, which would make items overlap.
    const int spacing = qMax(0, this->spacing());
    const QMargins margins = contentsMargins();
    // Wide sums: a huge item must not wrap the running position around.
    const qint64 left = qint64(rect.left()) + margins.left();
    const qint64 top = qint64(rect.top()) + margins.top();
    const qint64 right = qint64(rect.left()) + rect.width() - margins.right();
    qint64 x = left;
    qint64 y = top;
    qint64 rowHeight = 0;
    rects.clear();
    rects.reserve(m_items.size());
    for (QLayoutItem *item : m_items) {
        const QSize size = item->sizeHint().expandedTo(QSize(0, 0));
        // With a width of 100, spacing 5, no margins and items of 40x20, 40x30 and 40x10, the
        // first two stand at x 0 and 45. The third would end at 130, so it wraps to x 0, y 35, and
        // the rows are 45 high.
        if (x + size.width() > right) {
            // An item too wide for the line wraps even at the start of a row; the test keeps it
            // from leaving an empty row above.
            if (rowHeight != 0) {
                y += spacing + rowHeight;
                rowHeight = 0;
            }
            x = left;
        }
        rects.append(QRect(int(qMin<qint64>(x, QWIDGETSIZE_MAX)), int(qMin<qint64>(y, QWIDGETSIZE_MAX)),
                           size.width(), size.height()));
        x += size.width() + spacing;
        rowHeight = qMax<qint64>(rowHeight, size.height());
    }
    return int(qMin<qint64>(y - top + rowHeight, QWIDGETSIZE_MAX));
}

QList<QSize> AutoRowsLayout::itemHints() const
{
    QList<QSize> hints;
    hints.reserve(m_items.size());
    for (QLayoutItem *item : m_items)
        hints.append(item->sizeHint());
    return hints;
}

void AutoRowsLayout::computeSizes()
{
    QSize size(-1, -1);
    for (QLayoutItem *item : qAsConst(m_items))
        size = size.expandedTo(item->minimumSize());
    // An empty layout is as large as its margins, not one pixel less.
    size = size.expandedTo(QSize(0, 0));
    const QMargins margins = contentsMargins();
    m_minSize = QSize(qMin(QWIDGETSIZE_MAX, size.width() + margins.left() + margins.right()),
                      qMin(QWIDGETSIZE_MAX, size.height() + margins.top() + margins.bottom()));
    QList<QRect> scratch;
    // The hint is taken at the smallest width, that of the widest item plus margins, where the
    // rows wrap most.
    m_hintSize = QSize(m_minSize.width(), rowsPass(QRect(0, 0, m_minSize.width(), 0), scratch));
}

void AutoRowsLayout::applyRects()
{
    for (int i = 0; i < m_items.size() && i < m_rects.size(); ++i)
        m_items.at(i)->setGeometry(m_rects.at(i));
}

int AutoRowsLayout::heightForWidth(int width) const
{
    QList<QRect> scratch;
    return rowsPass(QRect(0, 0, width, 0), scratch);
}

int AutoRowsLayout::minimumHeightForWidth(int width) const
{
    return heightForWidth(width);
}

void AutoRowsLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    m_layoutGeometry = rect;
    const int rowsHeight = rowsPass(rect, m_rects);
    applyRects();
    if (rowsHeight <= rect.height())
        return;
    const QList<QSize> hints = itemHints();
    if (rect.width() == m_requestedWidth && hints == m_requestedHints)
        return;
    // Recorded before invalidate(), so that a further pass with the same width and hints stops at
    // the test above.
    m_requestedWidth = rect.width();
    m_requestedHints = hints;
    ++m_heightRequests;
    invalidate();
}

void AutoRowsLayout::invalidate()
{
    // The size getters return stored values, so these must be fresh before the base class passes
    // the invalidation on.
    computeSizes();
    rowsPass(m_layoutGeometry, m_rects);
    applyRects();
    QLayout::invalidate();
}
