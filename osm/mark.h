#pragma once

#include "mapsgeometry.h"

#include <QString>

class QImage;
class QPainter;

namespace OSMaps {

// A picture with an optional title at a point of the map, put there by a host. The position
// is kept at zoom 40 so that it reads back at any zoom by a shift.
struct Mark
{
    static constexpr int storageZoom = 40;

    Mark() = default;
    Mark(const GPixelPoint &pos, int zoom, const QString &iconName, const QString &title)
        : iconName(iconName), title(title)
    {
        setPos(pos, zoom);
    }
    Mark(const GPixelPoint &pos, int zoom, qint64 id, const QString &iconName,
         const QString &title)
        : Mark(pos, zoom, iconName, title)
    {
        this->id = id;
    }

    void setId(qint64 value) { id = value; }
    void setType(int value) { type = value; }
    // A point far beyond the world saturates instead of overflowing at zoom 40.
    void setPos(const GPixelPoint &pos, int zoom)
    {
        const int shift = shiftTo(zoom);
        position = GPixelPoint(shiftedUp(pos.x, shift), shiftedUp(pos.y, shift));
    }
    GPixelPoint pos(int zoom) const
    {
        const int shift = shiftTo(zoom);
        return GPixelPoint(position.x >> shift, position.y >> shift);
    }
    GPixelPoint pos40() const { return position; }

    // Strictly inside: a mark on the rectangle's border is not in it.
    bool isInRect(const GPixelRect &rect, int zoom) const
    {
        const GPixelPoint p = pos(zoom);
        return rect.left < p.x && p.x < rect.right && rect.top < p.y && p.y < rect.bottom;
    }
    // (x, y) is a pixel of the world at zoom; only the icon's opaque pixels hit.
    bool hitTest(qint64 x, qint64 y, int zoom) const;
    // (x, y) is the mark's point on the screen: the icon centred on it, the title under it.
    void draw(QPainter *painter, int x, int y) const;

    static int shiftTo(int zoom) { return storageZoom - qBound(0, zoom, storageZoom); }
    static qint64 shiftedUp(qint64 value, int shift)
    {
        const qint64 limit = std::numeric_limits<qint64>::max() >> shift;
        return qBound(-limit, value, limit) * (qint64(1) << shift);
    }

    qint64 id = -1;
    GPixelPoint position;
    QString iconName;
    QString title;
    int type = 0;
    const QImage *icon = nullptr;   // resolved by the marks store, not owned
};

} // namespace OSMaps
