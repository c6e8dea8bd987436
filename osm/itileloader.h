#pragma once

#include "tile.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

namespace OSMaps {

// Where a tile server hands its results: the tile loader, or the tile collection.
class ITileLoader
{
public:
    virtual ~ITileLoader() = default;

    // A download succeeded but the answer carried no date.
    virtual void tileLoaded(TilePtr tile, const QImage &image) = 0;
    // A download succeeded with a date; the bytes are the body as sent.
    virtual void tileDownloaded(TilePtr tile, const QImage &image, const QByteArray &bytes,
                                const QDateTime &serverTime) = 0;
    // A HEAD request answered with a date.
    virtual void tileChecked(TilePtr tile, const QDateTime &serverTime) = 0;
    // A HEAD request answered without a usable date.
    virtual void tileCheckedWithoutDate(TilePtr tile) = 0;
    // A request failed for good, after its retry (or without one, when none was due).
    virtual void tileLoadFailed(TilePtr tile) = 0;
    // The tile in flight with that identity, or null.
    virtual TilePtr findLoadingTile(const QString &serverName, qint64 x, qint64 y, int zoom) = 0;
    // Whether a failed request for the tile is worth sending again: false while nobody would
    // see it arrive (a hidden map asks for nothing).
    virtual bool wantsTile(TilePtr tile)
    {
        (void)tile;
        return true;
    }
};

} // namespace OSMaps
