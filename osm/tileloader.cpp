/*
 * Takes each tile from a posted event to its final picture. Unless it is settled at once, the tile
 * moves from m_posted to m_queue and stays there while the server checks its date and then loads
 * it; without a cache the check is skipped. The server answers through the tileChecked, tileLoaded
 * and tileLoadFailed callbacks, which finish the tile, start the load or drop it.
 */
#include "tileloader.h"

#include "loadtileevent.h"

#include <QCoreApplication>

// Kept outside the namespace: Q_INIT_RESOURCE declares an external function, and inside OSMaps it
// would name one that does not exist and fail to link.
static void initOsmPictures()
{
    Q_INIT_RESOURCE(osm);
}

namespace OSMaps {

TileLoader::TileLoader(QObject *parent) : QObject(parent), m_cache(TileCache::instance())
{
    static const bool registered = (initOsmPictures(), true);
    Q_UNUSED(registered)
    m_errorImage = QImage(QStringLiteral(":/osm/error.png"))
                       .convertToFormat(QImage::Format_ARGB32);
}

void TileLoader::setServer(QSharedPointer<BaseServer> server)
{
    m_server = server;
    if (m_server)
        m_server->setTileLoader(this);
}

void TileLoader::setViewPort(ITileViewPort *viewPort)
{
    m_viewPort = viewPort;
    // Turns null when the view port's object is destroyed, so it is tested before each use of the
    // raw m_viewPort, which would then dangle.
    m_viewPortObject = viewPort ? viewPort->object() : nullptr;
}

void TileLoader::setErrorImage(const QImage &image)
{
    if (image.size() == QSize(256, 256))
        m_errorImage = image;
}

void TileLoader::post(const TilePtr &tile)
{
    m_posted.append(tile);
    QCoreApplication::postEvent(this, new LoadTileEvent(tile));
}

bool TileLoader::event(QEvent *event)
{
    if (event->type() != LoadTileEvent::eventType())
        return QObject::event(event);
    const TilePtr tile = static_cast<LoadTileEvent *>(event)->tile();
    // Must come before requestTile: findLoadingTile also searches m_posted, so the tile would find
    // itself there, count as already loading and never reach the server.
    m_posted.removeOne(tile);
    requestTile(tile);
    event->accept();
    return true;
}

bool TileLoader::viewShowsTiles() const
{
    return !m_viewPortObject || m_viewPort->showsTiles();
}

void TileLoader::dropTile(const TilePtr &tile)
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i)->isSame(*tile)) {
            m_queue.removeAt(i);
            break;
        }
    }
    if (m_viewPortObject)
        m_viewPort->onTileDropped(tile.data());
}

void TileLoader::requestTile(const TilePtr &tile)
{
    if (!tile)
        return;
    if (findLoadingTile(tile->serverName(), tile->x(), tile->y(), tile->zoom()))
        return;
    if (!m_server)
        return;
    // Hidden since it was asked for: nothing is sent for a map nobody sees.
    if (!viewShowsTiles()) {
        dropTile(tile);
        return;
    }
    if (m_server->usesCache()) {
        // Stored since it was asked for: this request, too, is answered from the cache.
        if (m_cache->exists(tile->x(), tile->y(), tile->zoom(), tile->serverName())
            && finishFromDisk(tile))
            return;
        // Queued before the server is called, so that an answer given inside that call finds the
        // tile here and can remove it.
        m_queue.append(tile);
        m_server->checkTile(tile);
        return;
    }
    m_queue.append(tile);
    m_server->loadTile(tile);
}

void TileLoader::finishTile(const TilePtr &tile, const QImage &image)
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i)->isSame(*tile)) {
            m_queue.removeAt(i);
            break;
        }
    }
    tile->setImage(image);
    // Posted, not sent: the tile's handlers run later from the event loop, when the picture is
    // already set. The view port is updated only once m_queue is empty; tiles still in m_posted do
    // not hold that back.
    QCoreApplication::postEvent(tile.data(), new QEvent(Tile::ReadyEventType));
    if (m_queue.isEmpty() && m_viewPortObject)
        m_viewPort->update();
}

bool TileLoader::finishFromDisk(const TilePtr &tile)
{
    if (!usesCache())
        return false;
    const TilePtr cached = m_cache->cachedTile(tile->x(), tile->y(), tile->zoom(),
                                               tile->serverName());
    if (!cached)
        return false;
    if (cached != tile)
        tile->setTime(cached->time());
    finishTile(tile, cached->image());
    return true;
}

void TileLoader::tileLoaded(TilePtr tile, const QImage &image)
{
    finishTile(tile, image);
}

void TileLoader::tileDownloaded(TilePtr tile, const QImage &image, const QByteArray &bytes,
                                const QDateTime &serverTime)
{
    finishTile(tile, image);
    // Has to precede save, which writes the tile's own time into the .dt file; an invalid time
    // makes it remove that file.
    tile->setTime(serverTime);
    if (usesCache())
        m_cache->save(tile, bytes);
}

void TileLoader::tileChecked(TilePtr tile, const QDateTime &serverTime)
{
    bool current = false;
    if (usesCache() && m_cache->exists(tile->x(), tile->y(), tile->zoom(), tile->serverName())) {
        const QDateTime stored =
            m_cache->storedTime(tile->x(), tile->y(), tile->zoom(), tile->serverName());
        // Whole seconds are compared, as the .dt file holds no fractions: with 1000 stored, a
        // server time of 1000.9 s still counts as current, while 1001 leads to a new load.
        current = stored.isValid()
                  && quint32(stored.toSecsSinceEpoch()) >= quint32(serverTime.toSecsSinceEpoch());
    }
    // The copy on disk is as new as the server's: it is what the tile shows.
    if (current && finishFromDisk(tile)) {
        tile->setTime(serverTime);
        return;
    }
    tile->setTime(serverTime);
    if (!viewShowsTiles()) {
        dropTile(tile);
        return;
    }
    if (m_server)
        m_server->loadTile(tile);
}

void TileLoader::tileCheckedWithoutDate(TilePtr tile)
{
    if (finishFromDisk(tile))
        return;
    // Without a date nothing tells whether a copy is current, and there is none: fetch it.
    if (!m_server) {
        finishTile(tile, m_errorImage);
        return;
    }
    if (!viewShowsTiles()) {
        dropTile(tile);
        return;
    }
    m_server->loadTile(tile);
}

void TileLoader::tileLoadFailed(TilePtr tile)
{
    // After a failure a copy of whatever age will do; its date is not compared here.
    if (finishFromDisk(tile))
        return;
    // Hidden meanwhile: no error picture that nobody saw come; the tile is asked for again,
    // with its retry, once the map is shown.
    if (!viewShowsTiles()) {
        dropTile(tile);
        return;
    }
    finishTile(tile, m_errorImage);
}

bool TileLoader::wantsTile(TilePtr tile)
{
    Q_UNUSED(tile)
    return viewShowsTiles();
}

TilePtr TileLoader::findLoadingTile(const QString &serverName, qint64 x, qint64 y, int zoom)
{
    // Both lists count as in flight: m_posted covers the time until the event is handled, m_queue
    // the time after it.
    for (const QList<TilePtr> *list : {&m_queue, &m_posted}) {
        for (const TilePtr &tile : *list) {
            if (tile->isSame(serverName, x, y, zoom))
                return tile;
        }
    }
    return TilePtr();
}

} // namespace OSMaps
