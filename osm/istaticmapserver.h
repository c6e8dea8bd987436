#pragma once

#include "mapsgeometry.h"

#include <QImage>
#include <QObject>

namespace OSMaps {

// A source of one picture per view: the map around a centre at a zoom and size.
class IStaticMapServer : public QObject
{
    Q_OBJECT
public:
    explicit IStaticMapServer(QObject *parent = nullptr) : QObject(parent) {}

    // Asks for the picture; a request still in flight is cancelled and answers nothing.
    virtual void requestMap(GRealPoint centre, uint zoom, int width, int height) = 0;
    virtual void cancel() = 0;

signals:
    // The picture, or a null picture when it could not be had.
    void staticMapLoaded(OSMaps::GRealPoint pt, uint zoom, QImage img);
};

} // namespace OSMaps
