#pragma once

#include "itileviewport.h"
#include "tile.h"

#include <QList>
#include <QObject>

// Stands where the map view port will receive finished tiles: records every tile it is told
// of (with the picture it had then) and every "queue empty" call.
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
};
