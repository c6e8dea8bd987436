#pragma once

#include "baseserver.h"
#include "mapsgeometry.h"

#include <QColor>
#include <QImage>
#include <QList>

// A tile server that records what it is asked for and answers each tile with a picture of one
// colour, at once or when the test says. It keeps no cache, so every tile comes through it.
class RecordingTileServer final : public OSMaps::BaseServer
{
public:
    explicit RecordingTileServer(const QString &name = QStringLiteral("recording.tiles"),
                                 int maxZoom = 17)
        : m_name(name), m_maxZoom(maxZoom)
    {
    }

    static QColor tileColour(int zoom, qint64 x, qint64 y)
    {
        return QColor::fromRgb(int((x * 37 + zoom * 11) % 256), int((y * 53 + zoom * 7) % 256),
                               int((x * 13 + y * 29 + 101) % 256));
    }
    static QImage tileImage(int zoom, qint64 x, qint64 y)
    {
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(tileColour(zoom, x, y));
        return image;
    }

    // The picture sent for a tile: see-through in its left half when seeThrough is set.
    QImage answerFor(const OSMaps::TilePtr &tile) const
    {
        QImage image = tileImage(tile->zoom(), tile->x(), tile->y());
        if (seeThrough) {
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 128; ++x)
                    image.setPixel(x, y, 0x00000000);
        }
        return image;
    }

    void checkTile(OSMaps::TilePtr tile) override { loadTile(tile); }
    void loadTile(OSMaps::TilePtr tile) override
    {
        requested.append(tile);
        if (answerAtOnce)
            tileLoaded(tile, answerFor(tile));
        else
            pending.append(tile);
    }
    bool usesCache() override { return false; }
    QString name() override { return m_name; }
    int maxZoom() override { return m_maxZoom; }
    QString tileFormat() override { return QStringLiteral("png"); }
    bool isAvailable() override { return true; }
    qint64 worldWidth(int zoom) override { return OSMaps::worldSize(zoom); }
    qint64 worldHeight(int zoom) override { return OSMaps::worldSize(zoom); }

    // Answers every tile still waiting, in request order.
    void answerAll()
    {
        const QList<OSMaps::TilePtr> waiting = pending;
        pending.clear();
        for (const OSMaps::TilePtr &tile : waiting)
            tileLoaded(tile, answerFor(tile));
    }
    // Answers one waiting tile; false when it is not waiting.
    bool answer(qint64 x, qint64 y, int zoom)
    {
        for (int i = 0; i < pending.size(); ++i) {
            const OSMaps::TilePtr tile = pending.at(i);
            if (tile->x() == x && tile->y() == y && tile->zoom() == zoom) {
                pending.removeAt(i);
                tileLoaded(tile, answerFor(tile));
                return true;
            }
        }
        return false;
    }
    bool wasRequested(qint64 x, qint64 y, int zoom) const
    {
        for (const OSMaps::TilePtr &tile : requested) {
            if (tile->x() == x && tile->y() == y && tile->zoom() == zoom)
                return true;
        }
        return false;
    }

    bool answerAtOnce = true;
    bool seeThrough = false;
    QList<OSMaps::TilePtr> requested;
    QList<OSMaps::TilePtr> pending;

private:
    QString m_name;
    int m_maxZoom;
};
