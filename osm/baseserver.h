#pragma once

#include "itileloader.h"
#include "tile.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace OSMaps {

// A source of 256 x 256 tiles addressed by zoom, column and row. Its results go to the tile
// loader last given to it.
class BaseServer : public QObject
{
    Q_OBJECT
public:
    explicit BaseServer(QObject *parent = nullptr);

    void setTileLoader(ITileLoader *loader) { m_tileLoader = loader; }
    ITileLoader *tileLoader() const { return m_tileLoader; }

    // Starts the HEAD request for a tile (learns the server copy's date).
    virtual void checkTile(TilePtr tile) = 0;
    // Starts the GET request for a tile.
    virtual void loadTile(TilePtr tile) = 0;
    virtual bool usesCache() { return true; }
    // Also the name of the tile cache folder.
    virtual QString name() = 0;
    virtual int maxZoom() = 0;
    virtual QString tileFormat() = 0;
    virtual QImage image() { return m_image; }
    virtual bool isAvailable() = 0;
    virtual qint64 worldWidth(int zoom) = 0;
    virtual qint64 worldHeight(int zoom) = 0;

protected:
    // Each passes the result on to the tile loader, when one is set.
    void tileLoaded(TilePtr tile, const QImage &image);
    void tileDownloaded(TilePtr tile, const QImage &image, const QByteArray &bytes,
                        const QDateTime &serverTime);
    void tileChecked(TilePtr tile, const QDateTime &serverTime);
    void tileCheckedWithoutDate(TilePtr tile);
    void tileLoadFailed(TilePtr tile);
    // False without a tile loader: nobody would receive the answer.
    bool tileWanted(TilePtr tile);

private:
    QImage m_image;
    ITileLoader *m_tileLoader = nullptr;
};

} // namespace OSMaps
