#include "track.h"

#include "mark.h"
#include "trackscachedatabase.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace OSMaps {

namespace {

struct Direction
{
    double a = 0;
    double b = 0;
    double length() const { return std::hypot(a, b); }
    bool usable() const
    {
        const double l = length();
        return std::isfinite(l) && l > 0;
    }
};

Direction difference(const GRealPoint &to, const GRealPoint &from)
{
    return {to.longitude - from.longitude, to.latitude - from.latitude};
}

Direction unit(const Direction &d)
{
    const double l = d.length();
    if (!(l > 0) || !std::isfinite(l))
        return {};
    return {d.a / l, d.b / l};
}

// Where the label of point i leans away from the line through its neighbours. A track of one
// point, or coinciding or unusable neighbours, give no direction.
Direction labelDirection(const QList<TrackPoint> &points, int i, int count)
{
    if (count < 2)
        return {};
    if (i == 0)
        return difference(points.at(0).position, points.at(1).position);
    if (i == count - 1)
        return difference(points.at(i).position, points.at(i - 1).position);
    const Direction in = unit(difference(points.at(i).position, points.at(i - 1).position));
    const Direction out = unit(difference(points.at(i + 1).position, points.at(i).position));
    const Direction sum{in.a + out.a, in.b + out.b};
    if (sum.a == 0 && sum.b == 0)
        return {in.b, in.a};
    return sum;
}

QPoint screenPoint(const GPixelPoint &pixel40, const GPixelPoint &origin, int zoom)
{
    const int shift = Mark::shiftTo(zoom);
    const GPixelPoint s(pixel40.x >> shift, pixel40.y >> shift);
    return (s - origin).toQPoint();
}

} // namespace

bool Track::hitTest(const GPixelPoint &point, int zoom, int *pointId) const
{
    if (!cache)
        return false;
    const QVector<GPixelPoint> pixels = cache->pixels(id);
    if (pixels.size() != points.size() || points.isEmpty())
        return false;
    const int shift = Mark::shiftTo(zoom);
    for (int i = 0; i < points.size(); ++i) {
        const GPixelPoint q(pixels.at(i).x >> shift, pixels.at(i).y >> shift);
        if (qAbs(point.x - q.x) + qAbs(point.y - q.y) < 4) {
            if (pointId)
                *pointId = points.at(i).id;
            return true;
        }
    }
    return false;
}

void Track::draw(QPainter *painter, const GPixelPoint &origin, int zoom) const
{
    if (!painter || !cache || !visible)
        return;
    const QVector<GPixelPoint> pixels = cache->pixels(id);
    // A host may hand more tags than points; nothing past either list is read.
    const int count = qMin(pointTags.size(), qMin(points.size(), pixels.size()));
    if (count == 0)
        return;

    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    const QColor colour(255, 0, 0, alpha);
    const QPen trackPen(colour, zoom > 14 ? 3 : 1);
    painter->setPen(trackPen);
    painter->setBrush(QBrush(colour, Qt::SolidPattern));

    const bool clipped = painter->hasClipping();
    // Wide enough for the thickest pen and the selection ring.
    const QRect bounds =
        clipped ? painter->clipBoundingRect().toAlignedRect().adjusted(-6, -6, 6, 6) : QRect();
    QPoint previous;
    for (int i = 0; i < count; ++i) {
        const QPoint s = screenPoint(pixels.at(i), origin, zoom);
        const TrackPoint &p = points.at(i);
        if (p.showLabel) {
            painter->drawEllipse(QRect(s.x() - 2, s.y() - 2, 5, 5));
            if (!p.label.isEmpty()) {
                QRect box = painter->fontMetrics().boundingRect(p.label);
                box.moveCenter(s);
                const double d = std::hypot(double(box.height()), double(box.width()));
                const Direction dir = labelDirection(points, i, count);
                QPoint centre;
                if (dir.usable()) {
                    const double l = dir.length();
                    centre = QPoint(int(s.x() + (2.0 / 3.0) * d * dir.a / l),
                                    int(s.y() + (2.0 / 3.0) * d * dir.b / l));
                } else {
                    // Just below the point's dot.
                    centre = QPoint(s.x(), s.y() + 3 + box.height() / 2);
                }
                box.moveCenter(centre);
                painter->setPen(QPen(Qt::black));
                painter->drawText(QRectF(box), p.label, QTextOption());
                painter->setPen(trackPen);
            }
        }
        if (p.id == selectedPointId)
            painter->drawArc(QRect(s.x() - 3, s.y() - 3, 7, 7), 0, 5760);
        if (i > 0 && s != previous) {
            // An arriving tile redraws one square: the segments outside it are not drawn.
            if (!clipped || QRect(previous, s).normalized().intersects(bounds))
                painter->drawLine(previous, s);
        }
        previous = s;
    }

    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
}

} // namespace OSMaps
