#pragma once

#include <QRect>

namespace OSMaps {

class Tile;

// The map widgets that show one view port, as the view port reaches them: the widget controller
// implements it, so the view port itself needs no widget code.
class IMapWidgets
{
public:
    virtual ~IMapWidgets() = default;

    // Every widget redraws its whole picture and schedules a repaint.
    virtual void updateAll() = 0;
    // Every widget that the rectangle touches redraws that part and schedules its repaint.
    virtual void updateRect(const QRect &rect) = 0;
    // Copies the widgets' current picture, from (x, y) on, into the tile's image.
    virtual void previewTile(Tile *tile, int x, int y) = 0;
    // Every widget rescales its picture for the zoom step, until the new tiles arrive.
    virtual void onZoomChanged(uint oldZoom, uint newZoom) = 0;
    // Whether any of the widgets is on the screen; the map fetches nothing for widgets nobody
    // sees.
    virtual bool anyShown() const { return true; }
};

} // namespace OSMaps
