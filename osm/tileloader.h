#pragma once

#include "baseserver.h"
#include "itileloader.h"
#include "itileviewport.h"
#include "tilecache.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

namespace OSMaps {

// Keeps the tiles in flight, drives the server through a HEAD and a GET per tile, stores what
// arrives and finishes every tile: with its picture, the copy on disk, or the error picture.
class TileLoader final : public QObject, public ITileLoader
{
    Q_OBJECT
public:
    explicit TileLoader(QObject *parent = nullptr);

    void setServer(QSharedPointer<BaseServer> server);
    QSharedPointer<BaseServer> server() const { return m_server; }
    // Told when the queue runs empty; held weakly.
    void setViewPort(ITileViewPort *viewPort);
    // Only a 256 x 256 picture replaces the error picture.
    void setErrorImage(const QImage &image);
    QImage errorImage() const { return m_errorImage; }

    QList<TilePtr> queue() const { return m_queue; }

    // Posts a LoadTileEvent for the tile; until it is handled the tile counts as in flight,
    // so that a second request for it gets the same object.
    void post(const TilePtr &tile);

    void tileLoaded(TilePtr tile, const QImage &image) override;
    void tileDownloaded(TilePtr tile, const QImage &image, const QByteArray &bytes,
                        const QDateTime &serverTime) override;
    void tileChecked(TilePtr tile, const QDateTime &serverTime) override;
    void tileCheckedWithoutDate(TilePtr tile) override;
    void tileLoadFailed(TilePtr tile) override;
    TilePtr findLoadingTile(const QString &serverName, qint64 x, qint64 y, int zoom) override;
    bool wantsTile(TilePtr tile) override;

    bool event(QEvent *event) override;

private:
    void requestTile(const TilePtr &tile);
    void finishTile(const TilePtr &tile, const QImage &image);
    bool usesCache() const { return m_server && m_server->usesCache(); }
    // The map shows its tiles: without a view port, always.
    bool viewShowsTiles() const;
    // Lets the tile go unfinished, for the view to ask again when it is shown.
    void dropTile(const TilePtr &tile);
    // Finishes the tile with the copy on disk; false when there is no usable one.
    bool finishFromDisk(const TilePtr &tile);

    QSharedPointer<BaseServer> m_server;
    TileCache *m_cache;
    QList<TilePtr> m_queue;
    QList<TilePtr> m_posted;
    QImage m_errorImage;
    ITileViewPort *m_viewPort = nullptr;
    QPointer<QObject> m_viewPortObject;
};

} // namespace OSMaps
