#include "tilecache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>
#include <QtEndian>

#include <cstdio>

namespace OSMaps {

namespace {

QImage decodeFile(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A tile is 256 x 256; the size is read from the header before any pixel is allocated.
    if (reader.size() != QSize(256, 256))
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Replaces the file whole or not at all: the bytes go to a temporary file beside it, which is
// then renamed over it, so a crash never leaves a cut file under the tile's name. Unlike a
// QSaveFile it does not flush the disk: the cache only holds copies that can be fetched again,
// and a flush per file would stall the GUI thread for every tile that arrives. What a power
// loss may still cut is caught when the file is read (it does not decode, so it is absent).
bool replaceFile(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return false;
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(path).constData())
        != 0)
        return false;
    temporary.setAutoRemove(false);
    return true;
}

} // namespace

TileCache::TileCache()
{
    reset();
}

TileCache *TileCache::instance()
{
    static TileCache cache;
    return &cache;
}

void TileCache::reset()
{
    m_order.clear();
    m_hash.clear();
    m_broken.clear();
    m_root = QDir(QDir::homePath() + QStringLiteral("/.OSMaps/Cache")).absolutePath();
    QDir().mkpath(m_root);
}

bool TileCache::isUsableServerName(const QString &serverName)
{
    return !serverName.isEmpty() && serverName != QLatin1String(".")
           && serverName != QLatin1String("..") && !serverName.contains(QLatin1Char('/'))
           && !serverName.contains(QLatin1Char('\\')) && !serverName.contains(QChar(0));
}

QString TileCache::tilePath(qint64 x, qint64 y, int zoom, const QString &serverName,
                            const QString &suffix) const
{
    return m_root + QLatin1Char('/') + serverName + QLatin1Char('/') + QString::number(zoom)
           + QLatin1Char('/') + QString::number(x) + QLatin1Char('/') + QString::number(y)
           + suffix;
}

bool TileCache::exists(qint64 x, qint64 y, int zoom, const QString &serverName) const
{
    if (!isUsableServerName(serverName))
        return false;
    const QString path = tilePath(x, y, zoom, serverName, QStringLiteral(".jpg"));
    if (m_broken.contains(path))
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

TilePtr TileCache::memoryTile(qint64 x, qint64 y, int zoom, const QString &serverName)
{
    const auto it = m_hash.constFind(Key{serverName, x, y, zoom});
    if (it == m_hash.cend())
        return TilePtr();
    const Order::iterator position = it.value();
    // Moving a node keeps every iterator valid.
    m_order.splice(m_order.begin(), m_order, position);
    return *position;
}

TilePtr TileCache::cachedTile(qint64 x, qint64 y, int zoom, const QString &serverName)
{
    if (TilePtr tile = memoryTile(x, y, zoom, serverName))
        return tile;
    if (!isUsableServerName(serverName))
        return TilePtr();
    const QString path = tilePath(x, y, zoom, serverName, QStringLiteral(".jpg"));
    if (m_broken.contains(path))
        return TilePtr();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            m_broken.insert(path);   // there, but not ours to read
        return TilePtr();
    }
    const QImage image = decodeFile(file.readAll());
    if (image.isNull()) {
        // Unreadable, cut or foreign: absent until a fetched tile replaces it.
        m_broken.insert(path);
        return TilePtr();
    }
    TilePtr tile = Tile::create(x, y, zoom, serverName);
    tile->setImage(image);
    readTime(tile);
    remember(tile);
    return tile;
}

bool TileCache::readTime(const TilePtr &tile) const
{
    const QDateTime time = storedTime(tile->x(), tile->y(), tile->zoom(), tile->serverName());
    if (!time.isValid())
        return false;
    tile->setTime(time);
    return true;
}

QDateTime TileCache::storedTime(qint64 x, qint64 y, int zoom, const QString &serverName) const
{
    if (!isUsableServerName(serverName))
        return QDateTime();
    QFile file(tilePath(x, y, zoom, serverName, QStringLiteral(".dt")));
    if (!file.open(QIODevice::ReadOnly))
        return QDateTime();
    const QByteArray bytes = file.read(5);
    if (bytes.size() != 4)
        return QDateTime();
    const quint32 seconds = qFromLittleEndian<quint32>(bytes.constData());
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
}

void TileCache::save(const TilePtr &tile, const QByteArray &bytes)
{
    const QString serverName = tile->serverName();
    if (!isUsableServerName(serverName))
        return;
    const QString folder = m_root + QLatin1Char('/') + serverName + QLatin1Char('/')
                           + QString::number(tile->zoom()) + QLatin1Char('/')
                           + QString::number(tile->x());
    QDir().mkpath(folder);
    const QString jpg = tilePath(tile->x(), tile->y(), tile->zoom(), serverName,
                                 QStringLiteral(".jpg"));
    if (replaceFile(jpg, bytes)) {
        m_broken.remove(jpg);
        const QString dtPath = tilePath(tile->x(), tile->y(), tile->zoom(), serverName,
                                        QStringLiteral(".dt"));
        const QDateTime time = tile->time();
        const qint64 seconds = time.isValid() ? time.toSecsSinceEpoch() : -1;
        if (seconds >= 0 && seconds <= qint64(0xFFFFFFFFu)) {
            char raw[4];
            qToLittleEndian<quint32>(quint32(seconds), raw);
            replaceFile(dtPath, QByteArray(raw, 4));
        } else {
            // No time to keep: an older one beside the new picture would claim it current.
            QFile::remove(dtPath);
        }
    }
    remember(tile);
}

void TileCache::remember(const TilePtr &tile)
{
    const Key key{tile->serverName(), tile->x(), tile->y(), tile->zoom()};
    const auto it = m_hash.find(key);
    if (it != m_hash.end()) {
        m_order.erase(it.value());
        m_hash.erase(it);
    } else if (m_hash.size() >= memoryCapacity) {
        const TilePtr &last = m_order.back();
        m_hash.remove(Key{last->serverName(), last->x(), last->y(), last->zoom()});
        m_order.pop_back();
    }
    m_order.push_front(tile);
    m_hash.insert(key, m_order.begin());
}

QList<TilePtr> TileCache::memoryTiles() const
{
    QList<TilePtr> list;
    list.reserve(int(m_order.size()));
    for (const TilePtr &tile : m_order)
        list.append(tile);
    return list;
}

} // namespace OSMaps
