#include "tile.h"

#include <QPainter>

namespace OSMaps {

Tile::Tile(qint64 x, qint64 y, int zoom, const QString &serverName)
    : m_x(x), m_y(y), m_zoom(zoom), m_serverName(serverName)
{
}

QSharedPointer<Tile> Tile::create(qint64 x, qint64 y, int zoom, const QString &serverName)
{
    return QSharedPointer<Tile>(new Tile(x, y, zoom, serverName), &Tile::destroy);
}

void Tile::destroy(Tile *tile)
{
    if (tile->m_notifying)
        tile->deleteLater();
    else
        delete tile;
}

void Tile::setViewPort(ITileViewPort *viewPort)
{
    m_viewPort = viewPort;
    m_viewPortObject = viewPort ? viewPort->object() : nullptr;
}

void Tile::draw(QPainter *painter, int x, int y) const
{
    if (!m_image.isNull())
        painter->drawImage(x, y, m_image);
}

bool Tile::event(QEvent *event)
{
    if (event->type() != ReadyEventType)
        return QObject::event(event);
    // The tile lives on in the process-wide cache; its map may have been dropped since.
    if (ITileViewPort *receiver = viewPort()) {
        m_notifying = true;
        receiver->onTileLoaded(this);
        m_notifying = false;
    }
    event->accept();
    return true;
}

} // namespace OSMaps
