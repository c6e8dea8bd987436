/*
 * Tests a point against a mark's icon and paints the icon with its title. Both centre the icon
 * with the same halving, so the hit area matches the drawn picture.
 */
#include "mark.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace OSMaps {

bool Mark::hitTest(qint64 x, qint64 y, int zoom) const
{
    if (!icon || icon->isNull())
        return false;
    const GPixelPoint p = pos(zoom);
    const qint64 w = icon->width();
    const qint64 h = icon->height();
    // Icon coordinates: with a 32-pixel icon at 100, x = 84 gives column 0 and x = 116 gives 32,
    // just outside.
    const qint64 u = x + w / 2 - p.x;
    const qint64 v = y + h / 2 - p.y;
    if (u < 0 || v < 0 || u >= w || v >= h)
        return false;
    return qAlpha(icon->pixel(int(u), int(v))) != 0;
}

void Mark::draw(QPainter *painter, int x, int y) const
{
    if (!painter || !icon || icon->isNull())
        return;
    const int w = icon->width();
    const int h = icon->height();
    painter->drawImage(x - w / 2, y - h / 2, *icon);
    if (title.isEmpty())
        return;
    QRect box = painter->fontMetrics().boundingRect(title);
    box.setWidth(box.width() + 2);
    box.moveCenter(QPoint(x, y));
    // Moves only the vertical position; the horizontal centring stays.
    box.moveTop(y + h / 2);
    painter->drawText(QRectF(box), title, QTextOption());
}

} // namespace OSMaps
