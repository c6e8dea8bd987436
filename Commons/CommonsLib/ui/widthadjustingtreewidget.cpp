/*
 * Shares the tree's width out among its columns after each resize and each change of a fixed
 * width. Two parallel lists hold the fixed columns and their widths, and adjustColumns() reads
 * them by the same index.
 */
#include "widthadjustingtreewidget.h"

#include <QHeaderView>

WidthAdjustingTreeWidget::WidthAdjustingTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    // Because the bar is shown all the time, maximumViewportSize() already leaves room for it, and
    // the shares stay put when the rows overflow.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The widths are shared out here; a stretching last section would undo the share.
    header()->setStretchLastSection(false);
    // The style's own minimum is wider than the narrowest share this tree hands out.
    header()->setMinimumSectionSize(m_minColumnWidth);
}

void WidthAdjustingTreeWidget::setColumnFixedWidth(int column, int width)
{
    const int index = m_fixedColumns.indexOf(column);
    if (width == -1) {
        if (index < 0)
            return;
        m_fixedColumns.removeAt(index);
        m_fixedWidths.removeAt(index);
    } else if (index >= 0) {
        m_fixedWidths[index] = width;
    } else {
        m_fixedColumns.append(column);
        m_fixedWidths.append(width);
    }
    adjustColumns();
}

void WidthAdjustingTreeWidget::adjustColumns()
{
    const int columns = columnCount();
    if (columns == 0)
        return;
    int freeWidth = maximumViewportSize().width() - 5;
    QList<int> sharing;
    for (int column = 0; column < columns; ++column) {
        const int index = m_fixedColumns.indexOf(column);
        if (index >= 0) {
            setColumnWidth(column, m_fixedWidths.at(index));
            freeWidth -= m_fixedWidths.at(index);
        } else {
            sharing.append(column);
        }
    }
    if (sharing.isEmpty())
        return;
    // With 305 pixels and three columns, one of them fixed at 100, 200 are left and the other two
    // get 100 each. Fixed widths above the total make freeWidth negative, and the minimum applies.
    const int share = qMax(m_minColumnWidth, freeWidth / sharing.size());
    for (int column : qAsConst(sharing))
        setColumnWidth(column, share);
}

void WidthAdjustingTreeWidget::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    adjustColumns();
}
