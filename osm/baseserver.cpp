/*
 * Hands a subclass's results to the tile loader and drops them when none is set, so a subclass can
 * report without checking.
 */
#include "baseserver.h"

namespace OSMaps {

BaseServer::BaseServer(QObject *parent) : QObject(parent)
{
}

void BaseServer::tileLoaded(TilePtr tile, const QImage &image)
{
    // A plain pointer that is never deleted here: the loader must stay alive while it is set.
    if (m_tileLoader)
        m_tileLoader->tileLoaded(tile, image);
}

void BaseServer::tileDownloaded(TilePtr tile, const QImage &image, const QByteArray &bytes,
                                const QDateTime &serverTime)
{
    if (m_tileLoader)
        m_tileLoader->tileDownloaded(tile, image, bytes, serverTime);
}

void BaseServer::tileChecked(TilePtr tile, const QDateTime &serverTime)
{
    if (m_tileLoader)
        m_tileLoader->tileChecked(tile, serverTime);
}

void BaseServer::tileCheckedWithoutDate(TilePtr tile)
{
    if (m_tileLoader)
        m_tileLoader->tileCheckedWithoutDate(tile);
}

void BaseServer::tileLoadFailed(TilePtr tile)
{
    if (m_tileLoader)
        m_tileLoader->tileLoadFailed(tile);
}

// HttpServer asks this before a second attempt, so without a loader a failed request is not
// repeated.
bool BaseServer::tileWanted(TilePtr tile)
{
    return m_tileLoader && m_tileLoader->wantsTile(tile);
}

} // namespace OSMaps
