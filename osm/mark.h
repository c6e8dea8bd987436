#pragma once

#include "mapsgeometry.h"

#include <QString>

class QImage;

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
    void setPos(const GPixelPoint &pos, int zoom)
    {
        const int shift = storageZoom - zoom;
        position = GPixelPoint(pos.x * (qint64(1) << shift), pos.y * (qint64(1) << shift));
    }
    GPixelPoint pos(int zoom) const
    {
        const int shift = storageZoom - zoom;
        return GPixelPoint(position.x >> shift, position.y >> shift);
    }
    GPixelPoint pos40() const { return position; }

    qint64 id = -1;
    GPixelPoint position;
    QString iconName;
    QString title;
    int type = 0;
    const QImage *icon = nullptr;   // resolved by the marks store, not owned
};

} // namespace OSMaps
