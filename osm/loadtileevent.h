#pragma once

#include "tile.h"

#include <QEvent>

namespace OSMaps {

// Asks the tile loader, through its event queue, to fetch one tile.
class LoadTileEvent final : public QEvent
{
public:
    explicit LoadTileEvent(const TilePtr &tile) : QEvent(eventType()), m_tile(tile) {}

    TilePtr tile() const { return m_tile; }

    // Registered once, on first use.
    static QEvent::Type eventType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

private:
    TilePtr m_tile;
};

} // namespace OSMaps
