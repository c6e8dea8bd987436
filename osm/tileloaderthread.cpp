#include "tileloaderthread.h"

namespace OSMaps {

TileLoaderThread::TileLoaderThread(QObject *parent)
    : QThread(parent), m_cache(TileCache::instance())
{
}

TilePtr TileLoaderThread::requestTile(qint64 x, qint64 y, int zoom)
{
    if (!m_loader || !m_server)
        return TilePtr();
    const QString serverName = m_server->name();
    // A tile on disk is used as it is and never compared with the server again.
    if (m_server->usesCache()) {
        if (TilePtr tile = m_cache->cachedTile(x, y, zoom, serverName))
            return tile;
    }
    if (TilePtr tile = m_loader->findLoadingTile(serverName, x, y, zoom))
        return tile;
    TilePtr tile = Tile::create(x, y, zoom, serverName);
    m_loader->post(tile);
    return tile;
}

} // namespace OSMaps
