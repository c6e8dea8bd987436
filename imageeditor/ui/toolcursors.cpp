/*
 * Paints small pixmaps on a transparent ground to serve as cursors that show a tool's width and,
 * where given, its colour.
 */
#include "toolcursors.h"

#include <QPainter>

namespace ToolCursors {

QPixmap disc(int width, const QColor &color)
{
    // The outline runs from 0 to width inclusive, hence one pixel more: width 10 needs 11.
    QPixmap pixmap(width + 1, width + 1);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawEllipse(0, 0, width, width);
    return pixmap;
}

QPixmap rectangleMark(int width, const QColor &color, int cornerType)
{
    QPixmap pixmap(width + 2, width + 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color);
    if (cornerType == 1) {
        // Integer halves: width 10 gives centre (6,6) and radii 5 and 2.
        const QPointF centre(width / 2 + 1, width / 2 + 1);
        painter.drawEllipse(centre, width / 2, width / 2);
        painter.drawEllipse(centre, width / 4, width / 4);
    } else {
        painter.setBrush(color);
        painter.drawRect(1, 1, width, width);
    }
    return pixmap;
}

QPixmap ring(int width)
{
    QPixmap pixmap(width + 1, width + 1);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The painter's default black pen and empty brush leave the middle clear.
    painter.drawEllipse(0, 0, width, width);
    return pixmap;
}

} // namespace ToolCursors
