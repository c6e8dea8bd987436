#pragma once

#include "tile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <list>

namespace OSMaps {

// The tiles of every map of the process: the 1024 most recently used in memory, and all that
// ever arrived with a date on disk under ~/.OSMaps/Cache/<server>/<zoom>/<x>/<y>.jpg, with the
// date of the server's copy beside it in <y>.dt (4 bytes, seconds since 1970, little-endian).
// The .jpg holds the bytes as the server sent them, whatever their picture format.
class TileCache final : public QObject
{
    Q_OBJECT
public:
    static constexpr int memoryCapacity = 1024;

    static TileCache *instance();

    // Forgets the memory list and the files known to be broken and takes the root from the
    // current home folder again (tests point HOME into a temporary folder).
    void reset();

    QString rootPath() const { return m_root; }
    // True when a usable .jpg is on disk: present, not empty, and not found broken before.
    bool exists(qint64 x, qint64 y, int zoom, const QString &serverName) const;
    // From memory, else from disk, else null. A file that does not decode as a tile counts as
    // absent from then on, so the tile is fetched again and the file replaced.
    TilePtr cachedTile(qint64 x, qint64 y, int zoom, const QString &serverName);
    // Only from memory.
    TilePtr memoryTile(qint64 x, qint64 y, int zoom, const QString &serverName);
    // Writes the bytes and the tile's time beside them, each file replaced whole or not at
    // all (the time only when the picture was written), and puts the tile at the front of
    // the memory list.
    void save(const TilePtr &tile, const QByteArray &bytes);
    // Reads the tile's .dt into its time; false when there is no readable one.
    bool readTime(const TilePtr &tile) const;
    // The time in the .dt of that tile; invalid when there is no readable one.
    QDateTime storedTime(qint64 x, qint64 y, int zoom, const QString &serverName) const;

    // Most recently used first.
    QList<TilePtr> memoryTiles() const;
    int memoryCount() const { return int(m_hash.size()); }

    QString tilePath(qint64 x, qint64 y, int zoom, const QString &serverName,
                     const QString &suffix) const;
    // A server name that is one folder name below the root.
    static bool isUsableServerName(const QString &serverName);

private:
    struct Key
    {
        QString serverName;
        qint64 x;
        qint64 y;
        int zoom;
        bool operator==(const Key &other) const
        {
            return serverName == other.serverName && x == other.x && y == other.y
                   && zoom == other.zoom;
        }
    };
    friend uint qHash(const Key &key, uint seed)
    {
        return qHash(key.serverName, seed) ^ qHash(key.x, seed * 31 + 1)
               ^ qHash(key.y, seed * 17 + 3) ^ uint(key.zoom);
    }
    using Order = std::list<TilePtr>;

    TileCache();
    void remember(const TilePtr &tile);   // to the front; drops the least recently used

    QString m_root;
    Order m_order;   // most recently used first
    QHash<Key, Order::iterator> m_hash;
    QSet<QString> m_broken;
};

} // namespace OSMaps
