/*
 * Turns navigation requests into ViewPort::updateViewPort calls, taking from the view port
 * whichever of centre, size and zoom the request leaves alone. Signals go out after the update and
 * carry values read back from the view port, because it may have limited the zoom and rescaled the
 * centre.
 */
#include "viewportshell.h"

#include "viewport.h"

namespace OSMaps {

ViewPortShell::ViewPortShell(QObject *parent) : QObject(parent)
{
}

void ViewPortShell::goTo(GPixelPoint point, uint zoom)
{
    if (!m_viewPort)
        return;
    m_viewPort->updateViewPort(point, m_viewPort->size(), zoom);
    announceView();
}

void ViewPortShell::goTo(GRealPoint point, uint zoom)
{
    if (!m_viewPort)
        return;
    // Beyond the deepest view zoom the pixel would not fit; the view port brings it up anyway.
    const uint z = qMin(zoom, ViewPort::maxViewZoom);
    // A pixel position has meaning only at the zoom it was computed for, so the same z goes with
    // it.
    goTo(lonLatToPixel(point.longitude, point.latitude, int(z)), z);
}

void ViewPortShell::goTo(GRealPointZ point)
{
    // Negative zooms become 0 before the cast; as a uint, -1 would be huge and end up at the
    // deepest zoom.
    goTo(GRealPoint(point.longitude, point.latitude), uint(qMax(0, point.zoom)));
}

void ViewPortShell::moveBy(GPixelPoint delta)
{
    if (!m_viewPort)
        return;
    m_viewPort->updateViewPort(m_viewPort->center() + delta, m_viewPort->size(),
                               m_viewPort->zoom());
    emit mapMoved(m_viewPort->center());
}

void ViewPortShell::setPanOffset(GPixelPoint offset)
{
    if (m_viewPort)
        m_viewPort->setPanOffset(offset);
}

void ViewPortShell::resize(GPixelSize size)
{
    if (!m_viewPort)
        return;
    m_viewPort->updateViewPort(m_viewPort->center(), size, m_viewPort->zoom());
    emit resized(m_viewPort->size());
}

void ViewPortShell::setZoom(uint zoom)
{
    if (!m_viewPort)
        return;
    // This also bounds the shifts below. A zoom beyond it leaves the view alone, yet the current
    // values are still announced.
    if (zoom <= ViewPort::maxViewZoom) {
        const uint current = m_viewPort->zoom();
        const GPixelPoint c = m_viewPort->center();
        // Pixel coordinates double with each level: from zoom 3 to 5 an x of 100 becomes 400, and
        // from 5 to 3 it returns to 100.
        const GPixelPoint center = zoom >= current
                                       ? GPixelPoint(c.x << (zoom - current), c.y << (zoom - current))
                                       : GPixelPoint(c.x >> (current - zoom), c.y >> (current - zoom));
        m_viewPort->updateViewPort(center, m_viewPort->size(), zoom);
    }
    announceView();
}

void ViewPortShell::zoomUp()
{
    if (!m_viewPort || m_viewPort->zoom() >= m_viewPort->maxZoom())
        return;
    const GPixelPoint c = m_viewPort->center();
    m_viewPort->updateViewPort(GPixelPoint(c.x * 2, c.y * 2), m_viewPort->size(),
                               m_viewPort->zoom() + 1);
    announceView();
}

void ViewPortShell::zoomDown()
{
    if (!m_viewPort || m_viewPort->zoom() == 0)
        return;
    const GPixelPoint c = m_viewPort->center();
    // Halving drops the remainder, so 101 becomes 50 and zooming up again gives 100.
    m_viewPort->updateViewPort(GPixelPoint(c.x / 2, c.y / 2), m_viewPort->size(),
                               m_viewPort->zoom() - 1);
    announceView();
}

void ViewPortShell::announceView()
{
    emit mapMoved(m_viewPort->center());
    emit zoomChanged(m_viewPort->zoom());
}

} // namespace OSMaps
