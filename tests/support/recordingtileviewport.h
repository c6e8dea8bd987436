#pragma once

#include "itileviewport.h"
#include "tile.h"

#include <QList>
#include <QObject>

// Stands where the map view port will receive finished tiles: records every tile it is told
// of (with the picture it had then), every "queue empty" call and every tile let go while it
// is not shown.
class RecordingTileViewPort final : public QObject, public OSMaps::ITileViewPort
{
public:
    struct Notice
    {
        OSMaps::Tile *tile;
        QImage image;
    };

    QObject *object() override { return this; }
    void onTileLoaded(OSMaps::Tile *tile) override { loaded.append({tile, tile->image()}); }
    void update() override { ++updates; }
    bool showsTiles() override { return shown; }
    void onTileDropped(OSMaps::Tile *tile) override { dropped.append(tile); }

    bool wasTold(const OSMaps::Tile *tile) const
    {
        for (const Notice &n : loaded) {
            if (n.tile == tile)
                return true;
        }
        return false;
    }

    QList<Notice> loaded;
    int updates = 0;
    bool shown = true;
    QList<OSMaps::Tile *> dropped;
};
