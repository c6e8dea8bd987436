#pragma once

#include <QMetaType>
#include <QPoint>
#include <QtGlobal>

namespace OSMaps {

// A pixel of the square world of 256-pixel tiles at some zoom; 64-bit so that positions can
// be kept at zoom 40.
struct GPixelPoint
{
    GPixelPoint() = default;
    GPixelPoint(qint64 x, qint64 y) : x(x), y(y) {}
    explicit GPixelPoint(const QPoint &point) : x(point.x()), y(point.y()) {}

    QPoint toQPoint() const { return QPoint(int(x), int(y)); }
    GPixelPoint operator+(const GPixelPoint &other) const { return {x + other.x, y + other.y}; }
    GPixelPoint operator-(const GPixelPoint &other) const { return {x - other.x, y - other.y}; }
    GPixelPoint operator+(const QPoint &other) const { return {x + other.x(), y + other.y()}; }
    bool operator==(const GPixelPoint &other) const { return x == other.x && y == other.y; }

    qint64 x = 0;
    qint64 y = 0;
};

// Longitude and latitude in degrees, east and north positive.
struct GRealPoint
{
    GRealPoint() = default;
    GRealPoint(double longitude, double latitude) : longitude(longitude), latitude(latitude) {}

    double longitude = 0;
    double latitude = 0;
};

} // namespace OSMaps

Q_DECLARE_METATYPE(OSMaps::GPixelPoint)
Q_DECLARE_METATYPE(OSMaps::GRealPoint)
