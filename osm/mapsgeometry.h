#pragma once

#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <cmath>
#include <limits>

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
    bool operator!=(const GPixelPoint &other) const { return !(*this == other); }

    qint64 x = 0;
    qint64 y = 0;
};

// A size in world pixels; never negative when made from a QSize.
struct GPixelSize
{
    GPixelSize() = default;
    GPixelSize(qint64 width, qint64 height) : width(width), height(height) {}
    explicit GPixelSize(const QSize &size)
        : width(qMax(0, size.width())), height(qMax(0, size.height()))
    {
    }

    QSize toQSize() const { return QSize(int(width), int(height)); }
    QRect toQRect() const { return QRect(0, 0, int(width), int(height)); }
    bool operator==(const GPixelSize &other) const
    {
        return width == other.width && height == other.height;
    }
    bool operator!=(const GPixelSize &other) const { return !(*this == other); }

    qint64 width = 0;
    qint64 height = 0;
};

// World pixels from left to right and top to bottom, both ends inclusive.
struct GPixelRect
{
    GPixelRect() = default;
    GPixelRect(qint64 x, qint64 y, qint64 width, qint64 height)
        : left(x), top(y), right(x + width - 1), bottom(y + height - 1)
    {
    }

    GPixelPoint topLeft() const { return {left, top}; }
    GPixelPoint bottomRight() const { return {right, bottom}; }
    qint64 width() const { return right - left + 1; }
    qint64 height() const { return bottom - top + 1; }
    bool operator==(const GPixelRect &other) const
    {
        return left == other.left && top == other.top && right == other.right
               && bottom == other.bottom;
    }

    qint64 left = 0;
    qint64 top = 0;
    qint64 right = 0;
    qint64 bottom = 0;
};

// Longitude and latitude in degrees, east and north positive.
struct GRealPoint
{
    GRealPoint() = default;
    GRealPoint(double longitude, double latitude) : longitude(longitude), latitude(latitude) {}

    double longitude = 0;
    double latitude = 0;
};

// A geographic point with the zoom it is to be shown at.
struct GRealPointZ
{
    GRealPointZ() = default;
    GRealPointZ(double longitude, double latitude, int zoom)
        : longitude(longitude), latitude(latitude), zoom(zoom)
    {
    }
    GRealPointZ(const GRealPoint &point, int zoom)
        : longitude(point.longitude), latitude(point.latitude), zoom(zoom)
    {
    }

    double longitude = 0;
    double latitude = 0;
    int zoom = 0;
};

// A geographic rectangle, min <= max on both axes whichever corners it was made from.
struct GRealRect
{
    GRealRect() = default;
    GRealRect(double longitude1, double latitude1, double longitude2, double latitude2)
        : minLongitude(qMin(longitude1, longitude2)), minLatitude(qMin(latitude1, latitude2)),
          maxLongitude(qMax(longitude1, longitude2)), maxLatitude(qMax(latitude1, latitude2))
    {
    }
    GRealRect(const GRealPoint &corner1, const GRealPoint &corner2)
        : GRealRect(corner1.longitude, corner1.latitude, corner2.longitude, corner2.latitude)
    {
    }

    // Strictly inside: a point on the border is outside.
    bool contains(double longitude, double latitude) const
    {
        return minLongitude < longitude && longitude < maxLongitude && minLatitude < latitude
               && latitude < maxLatitude;
    }
    bool contains(const GRealPoint &point) const
    {
        return contains(point.longitude, point.latitude);
    }

    double minLongitude = 0;
    double minLatitude = 0;
    double maxLongitude = 0;
    double maxLatitude = 0;
};

// Zooms beyond this make worlds whose pixel sums no longer fit a qint64; the mathematics
// below counts them, and negative zooms, as the nearest zoom it can represent.
constexpr int maxWorldZoom = 54;

inline int representableZoom(int zoom)
{
    return qBound(0, zoom, maxWorldZoom);
}

// Width and height of the world in pixels at the zoom: 256 * 2^zoom.
inline qint64 worldSize(int zoom)
{
    return (qint64(1) << representableZoom(zoom)) << 8;
}

inline GRealPoint pixelToLonLat(const GPixelPoint &p, int zoom)
{
    constexpr double pi = 3.141592653589793;
    const double n = std::ldexp(1.0, representableZoom(zoom));
    const double longitude = ((double(p.x) * 0.00390625) / n) * 360.0 - 180.0;
    const double latitude =
        std::atan(std::sinh((1.0 - (double(p.y) * 0.00390625 * 2.0) / n) * pi)) * 180.0 / pi;
    return GRealPoint(longitude, latitude);
}

namespace detail {

// Truncates towards zero; what a qint64 cannot hold (NaN, infinities, far beyond the world)
// goes to the world's nearer edge instead of an undefined conversion.
inline qint64 pixelFromDouble(double value, qint64 world)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 4611686018427387904.0;   // 2^62
    if (value <= -limit)
        return 0;
    if (value >= limit)
        return world;
    return qint64(value);
}

} // namespace detail

inline GPixelPoint lonLatToPixel(double longitude, double latitude, int zoom)
{
    constexpr double pi = 3.141592653589793;
    const int z = representableZoom(zoom);
    const qint64 world = worldSize(z);
    const double size = std::ldexp(256.0, z);
    const qint64 x = std::isinf(longitude)
                         ? (longitude < 0 ? 0 : world)
                         : detail::pixelFromDouble((longitude + 180.0) / 360.0 * size, world);
    qint64 y;
    // The poles lie infinitely far north and south: they are the world's top and bottom edge.
    if (std::isnan(latitude))
        y = 0;
    else if (latitude >= 90.0)
        y = 0;
    else if (latitude <= -90.0)
        y = world;
    else {
        const double phi = latitude * pi / 180.0;
        y = detail::pixelFromDouble(
            (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / pi) * 0.5 * size, world);
    }
    return GPixelPoint(x, y);
}

// The pixel mathematics as a map source offers it.
class ITileMath
{
public:
    virtual ~ITileMath() = default;
    virtual GRealPoint pixelToLonLat(GPixelPoint p, int zoom) = 0;
    virtual GPixelPoint lonLatToPixel(GRealPointZ p) = 0;
    virtual GPixelPoint lonLatToPixel(GRealPoint p, int zoom) = 0;
};

} // namespace OSMaps

Q_DECLARE_METATYPE(OSMaps::GPixelPoint)
Q_DECLARE_METATYPE(OSMaps::GPixelSize)
Q_DECLARE_METATYPE(OSMaps::GRealPoint)
Q_DECLARE_METATYPE(OSMaps::GRealPointZ)
