#pragma once

#include "mapsgeometry.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QPainter;

namespace OSMaps {

class TracksCacheDatabase;

// One point of a track; the map uses the id, position, label and showLabel and carries the rest.
struct TrackPoint
{
    int id = 0;
    GRealPoint position;
    double value = 0;
    QString label;
    QString text2;
    QString text3;
    QDateTime time;
    bool showLabel = false;
    bool flag2 = false;
};

// A polyline of geographic points with labels. Its pixels come from the cache that handed it
// out, where the points are kept at zoom 40 once per track.
struct Track
{
    void setId(qint64 value) { id = value; }
    void setCache(TracksCacheDatabase *value) { cache = value; }
    void setAlpha(quint8 value) { alpha = value; }
    void setSelectedPoint(int pointId) { selectedPointId = pointId; }

    // point is a pixel of the world at zoom; a point closer than 4 pixels (x plus y) hits.
    bool hitTest(const GPixelPoint &point, int zoom, int *pointId) const;
    // origin is the world pixel at the painted area's top-left corner.
    void draw(QPainter *painter, const GPixelPoint &origin, int zoom) const;

    QList<TrackPoint> points;
    QList<int> pointTags;
    qint64 userData = 0;
    qint64 id = -1;
    QString title;
    TracksCacheDatabase *cache = nullptr;
    bool visible = true;
    quint8 alpha = 255;
    int selectedPointId = -1;
};

} // namespace OSMaps
