#pragma once

#include "mapsgeometry.h"

#include <QObject>

namespace OSMaps {

class ViewPort;

// The navigation of a view port (go to, move, zoom, resize); every result is announced, so
// that the panels and the map's users follow the view.
class ViewPortShell final : public QObject
{
    Q_OBJECT
public:
    explicit ViewPortShell(QObject *parent = nullptr);

    void setViewPort(ViewPort *viewPort) { m_viewPort = viewPort; }
    ViewPort *viewPort() const { return m_viewPort; }

    // Each does nothing and announces nothing while no view port is set.
    void goTo(GPixelPoint point, uint zoom);
    void goTo(GRealPoint point, uint zoom);
    void goTo(GRealPointZ point);
    void moveBy(GPixelPoint delta);
    void setPanOffset(GPixelPoint offset);
    void resize(GPixelSize size);
    void setZoom(uint zoom);
    void zoomUp();
    void zoomDown();

signals:
    void zoomChanged(uint zoom);
    void mapMoved(OSMaps::GPixelPoint pt);
    void resized(OSMaps::GPixelSize size);

private:
    void announceView();

    ViewPort *m_viewPort = nullptr;
};

} // namespace OSMaps
