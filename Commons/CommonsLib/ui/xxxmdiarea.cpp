/*
 * Tiles the shown sub-windows over a grid that fills the viewport. tileSubWindows() first collects
 * the windows and their largest minimum size, then derives rows and columns from the count, and
 * last walks the cells row by row.
 */
#include "xxxmdiarea.h"

#include <QMdiSubWindow>
#include <QStyle>
#include <QtMath>

XXXMdiArea::XXXMdiArea(QWidget *parent)
    : QMdiArea(parent)
{
}

XXXMdiArea::~XXXMdiArea() = default;

void XXXMdiArea::tileSubWindows()
{
    QSize minimum(-1, -1);
    QList<QMdiSubWindow *> tiles;
    const QList<QMdiSubWindow *> windows = subWindowList(activationOrder());
    for (QMdiSubWindow *window : windows) {
        if (!window->isVisible())
            continue;
        if (window->isMinimized() && !window->isShaded())
            continue;
        if (window->isMaximized() || window->isShaded())
            window->showNormal();
        minimum = minimum.expandedTo(window->minimumSize().expandedTo(window->minimumSizeHint()));
        tiles.append(window);
    }

    const int n = tiles.size();
    if (n == 0)
        return;
    minimum = minimum.expandedTo(QSize(0, 0));

    // Five windows give 3 columns and 2 rows with one cell to spare, so special is 1: the first
    // window covers column 0 of both rows and the other four fill the rest.
    const int columns = qMax(1, int(std::ceil(std::sqrt(double(n)))));
    const int rows = qMax(1, n / columns + (n % columns ? 1 : 0));
    const int width = qMax(columns * minimum.width(), viewport()->width());
    const int height = qMax(rows * minimum.height(), viewport()->height());
    // The first `special` windows of row 0 also take the cell below them, so that the last
    // row has no empty cells at its end.
    const int special = n % columns == 0 ? 0 : columns - n % columns;
    const int dx = width / columns;
    const int dy = height / rows;

    viewport()->resize(width, height);
    const QRect domain = viewport()->rect();

    int next = 0;
    for (int row = 0; row < rows && next < n; ++row) {
        const int y1 = row * (dy + 1);
        for (int column = 0; column < columns && next < n; ++column) {
            if (row == 1 && column < special)
                continue;
            // Both edges are inclusive, so cells start dx + 1 apart: at a width of 300, three
            // columns run 0-100, 101-201 and 202-299, the last one cut at the edge.
            const int x1 = column * (dx + 1);
            int x2 = x1 + dx;
            int y2 = y1 + dy;
            // In a grid of more than two rows the tall cell ends at 2 * dy + 1, where the cells of
            // row 1 end too.
            if (row == 0 && column < special)
                y2 = rows == 2 ? domain.bottom() : 2 * y2 + 1;
            if (column == columns - 1)
                x2 = domain.right();
            if (row == rows - 1)
                y2 = domain.bottom();
            QMdiSubWindow *tile = tiles.at(next++);
            const QRect cell(QPoint(x1, y1), QPoint(x2, y2));
            tile->setGeometry(QStyle::visualRect(tile->layoutDirection(), domain, cell));
        }
    }
}
