/*
 * Holds a tile's picture and passes the news of its arrival to the view port. The ready event,
 * handled by the tile itself, calls onTileLoaded, during which the last shared reference may be
 * dropped; m_notifying tells the deleter to postpone the deletion in that case.
 */
#include "tile.h"

#include <QPainter>

namespace OSMaps {

Tile::Tile(qint64 x, qint64 y, int zoom, const QString &serverName)
    : m_x(x), m_y(y), m_zoom(zoom), m_serverName(serverName)
{
}

QSharedPointer<Tile> Tile::create(qint64 x, qint64 y, int zoom, const QString &serverName)
{
    // The custom deleter is what makes the postponed deletion work; a tile put into a plain shared
    // pointer would go without it.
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
    // This guarded pointer becomes null when the object dies, and viewPort() checks it before
    // giving out the raw pointer.
    m_viewPortObject = viewPort ? viewPort->object() : nullptr;
}

bool Tile::isOpaque() const
{
    if (m_image.isNull() || m_image.size() != QSize(256, 256))
        return false;
    // The cache key changes with the picture, so a scan's answer holds until another image is set.
    if (m_image.cacheKey() == m_opaqueKey)
        return m_opaque;
    bool opaque = true;
    if (m_image.hasAlphaChannel()) {
        // Both formats store 32-bit pixels with alpha in the same place, so one QRgb scan serves
        // them; it stops at the first pixel below 255.
        if (m_image.format() == QImage::Format_ARGB32
            || m_image.format() == QImage::Format_ARGB32_Premultiplied) {
            for (int y = 0; y < m_image.height() && opaque; ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
                for (int x = 0; x < m_image.width(); ++x) {
                    if (qAlpha(line[x]) != 255) {
                        opaque = false;
                        break;
                    }
                }
            }
        } else {
            opaque = false;   // other formats with alpha are not worth scanning
        }
    }
    m_opaqueKey = m_image.cacheKey();
    m_opaque = opaque;
    return opaque;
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
        // Set around the call only, so that this object still exists when the flag is cleared and
        // the event accepted.
        m_notifying = true;
        receiver->onTileLoaded(this);
        m_notifying = false;
    }
    event->accept();
    return true;
}

} // namespace OSMaps
