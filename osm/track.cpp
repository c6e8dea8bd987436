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

GPixelPoint screenPoint(const GPixelPoint &pixel40, const GPixelPoint &origin, int zoom)
{
    const int shift = Mark::shiftTo(zoom);
    const GPixelPoint s(pixel40.x >> shift, pixel40.y >> shift);
    return s - origin;
}

// Screen points this far from the painted area's corner are drawn as they stand; beyond it
// (a long track at a deep zoom) they would not fit the painter's int coordinates.
constexpr qint64 screenReach = qint64(1) << 20;

bool withinReach(const GPixelPoint &p)
{
    return -screenReach < p.x && p.x < screenReach && -screenReach < p.y && p.y < screenReach;
}

// Cuts the segment to the square of screenReach around the corner; false when nothing of it
// is inside.
bool clipToReach(const GPixelPoint &from, const GPixelPoint &to, QLineF *line)
{
    const double lo = -double(screenReach);
    const double hi = double(screenReach);
    const double x0 = double(from.x);
    const double y0 = double(from.y);
    const double dx = double(to.x) - x0;
    const double dy = double(to.y) - y0;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo, hi - x0, y0 - lo, hi - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = qMax(t0, t);
        else
            t1 = qMin(t1, t);
        if (t0 > t1)
            return false;
    }
    *line = QLineF(x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
    return true;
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
    GPixelPoint previous;
    for (int i = 0; i < count; ++i) {
        const GPixelPoint at = screenPoint(pixels.at(i), origin, zoom);
        const bool near = withinReach(at);
        const QPoint s = at.toQPoint();
        const TrackPoint &p = points.at(i);
        if (near && p.showLabel) {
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
        if (near && p.id == selectedPointId)
            painter->drawArc(QRect(s.x() - 3, s.y() - 3, 7, 7), 0, 5760);
        if (i > 0 && at != previous) {
            if (near && withinReach(previous)) {
                // An arriving tile redraws one square: the segments outside it are not drawn.
                const QPoint from = previous.toQPoint();
                if (!clipped || QRect(from, s).normalized().intersects(bounds))
                    painter->drawLine(from, s);
            } else {
                QLineF line;
                if (clipToReach(previous, at, &line)
                    && (!clipped || QRectF(line.p1(), line.p2()).normalized().intersects(bounds)))
                    painter->drawLine(line);
            }
        }
        previous = at;
    }

    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
}

} // namespace OSMaps
