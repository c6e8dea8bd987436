#pragma once

#include "mapsgeometry.h"
#include "mark.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <memory>

class QAction;
class QObject;
class QWidget;

namespace OSMaps {

// A modal position picker over a map: the user points at a place and accepts it.
class IPositionPicker
{
public:
    virtual ~IPositionPicker() = default;

    virtual void resize(int width, int height) = 0;
    // Runs modally; true when the user accepted a position.
    virtual bool exec() = 0;
    // Valid after exec() returned true.
    virtual double longitude() const = 0;
    virtual double latitude() const = 0;
    virtual int zoom() const = 0;
};

// One map instance as its hosts reach it: moving it, picking a position, its tile mathematics,
// the marks hosts put on it, its menus and its widgets. The maps module registers the
// implementation; while none is registered callers hold a null pointer.
//
// The implementation is a QObject (see object()) that emits, by these signatures:
//   markClicked(qint64 markId, int markType)
//   mapMenuActionTriggered(QAction *action, OSMaps::GPixelPoint point, int zoom)
//   markMenuActionTriggered(QAction *action, qint64 markId)
class IMapsController
{
public:
    virtual ~IMapsController() = default;

    // The emitter of the signals above, for string-based connections.
    virtual QObject *object() = 0;

    // Centres the map on the position and keeps its zoom.
    virtual void goTo(double longitude, double latitude) = 0;
    // False while no picker can be made (then callers offer no map picking).
    virtual bool canPickPosition() const = 0;
    // A new picker over this controller with `parent` as its parent widget, or null.
    virtual std::unique_ptr<IPositionPicker> createPositionPicker(QWidget *parent) = 0;

    // The tile server's maximum zoom.
    virtual int maxZoom() = 0;
    // The Web Mercator mathematics of 256-pixel tiles.
    virtual GPixelPoint lonLatToPixel(const GRealPoint &point, int zoom) = 0;
    virtual GRealPoint pixelToLonLat(const GPixelPoint &point, int zoom) = 0;

    // A fresh mark type number for one host's marks (1, 2, ...).
    virtual int newMarkType() = 0;
    // Stores the marks, writing each one's new id into the list.
    virtual void addMarks(QList<Mark> &marks) = 0;
    // Removes the marks of the type, -1: every mark.
    virtual void removeMarks(int type) = 0;
    // An entry of the context menu of marks of the type (-1: of every type); not owned.
    virtual void addMarkMenuAction(int markType, QAction *action) = 0;
    // An entry of the map background's context menu; not owned.
    virtual void addMapMenuAction(QAction *action) = 0;

    // The map view and its control panel registered under the id, made on first request.
    virtual QWidget *mapWidget(const QString &id) = 0;
    virtual QWidget *controlWidget(const QString &id) = 0;

    // Where the view is: its centre and zoom.
    struct ViewPosition
    {
        double longitude = 0;
        double latitude = 0;
        int zoom = 0;
    };
    virtual ViewPosition viewPosition() { return ViewPosition(); }
    // Centres the view on the position at the zoom.
    virtual void goToPosition(const ViewPosition &position)
    {
        goTo(position.longitude, position.latitude);
    }
    // The current view rendered into a picture of the view's size; null without a view.
    virtual QPixmap viewScreenshot() { return QPixmap(); }
    // Drawn where a tile cannot be had; other sizes than 256 x 256 are ignored.
    virtual void setErrorTile(const QImage &) {}
};

} // namespace OSMaps
