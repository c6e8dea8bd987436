#pragma once

class QObject;

namespace OSMaps {

class Tile;

// The receiver of finished tiles: the map view port. Tiles and the loader hold it weakly
// through its object(), so a notice that arrives after the map was dropped goes nowhere.
class ITileViewPort
{
public:
    virtual ~ITileViewPort() = default;

    // The QObject that is this view port; its destruction detaches every tile.
    virtual QObject *object() = 0;
    // A tile whose picture has arrived (or the error picture took its place).
    virtual void onTileLoaded(Tile *tile) = 0;
    // The loader has nothing more in flight: every map widget redraws.
    virtual void update() = 0;
    // False while nobody can see the map: the loader then sends nothing more for its tiles.
    virtual bool showsTiles() { return true; }
    // A tile the loader let go unfinished because the map was not shown; the view asks for it
    // again once it is.
    virtual void onTileDropped(Tile *tile) { (void)tile; }
};

} // namespace OSMaps
