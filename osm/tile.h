#pragma once

#include "itileviewport.h"

#include <QDateTime>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class QPainter;

namespace OSMaps {

// One 256 x 256 square of the world at a zoom, from one tile server. Always held through a
// QSharedPointer; the view port, the loader and the cache may share it.
class Tile final : public QObject
{
    Q_OBJECT
public:
    // Posted to a tile when its picture is there; the tile tells its view port.
    static constexpr QEvent::Type ReadyEventType = QEvent::Type(QEvent::User + 2);

    Tile(qint64 x, qint64 y, int zoom, const QString &serverName);
    // A new tile held by a shared pointer. A holder that drops the last reference while the
    // tile tells its view port (inside the tile's own event handling) has it deleted later.
    static QSharedPointer<Tile> create(qint64 x, qint64 y, int zoom, const QString &serverName);

    QImage image() const { return m_image; }
    qint64 x() const { return m_x; }
    qint64 y() const { return m_y; }
    int zoom() const { return m_zoom; }
    QString serverName() const { return m_serverName; }
    QDateTime time() const { return m_time; }
    // Null until set, and again once the view port is gone.
    ITileViewPort *viewPort() const { return m_viewPortObject ? m_viewPort : nullptr; }

    void setImage(const QImage &image) { m_image = image; }
    void setTime(const QDateTime &time) { m_time = time; }
    void setViewPort(ITileViewPort *viewPort);

    // Same server, column, row and zoom.
    bool isSame(const QString &serverName, qint64 x, qint64 y, int zoom) const
    {
        return m_serverName == serverName && m_x == x && m_y == y && m_zoom == zoom;
    }
    bool isSame(const Tile &other) const
    {
        return isSame(other.m_serverName, other.m_x, other.m_y, other.m_zoom);
    }

    // A 256 x 256 picture without a see-through pixel: nothing under it shows. Learnt once
    // per picture.
    bool isOpaque() const;
    // Draws the picture with its top-left corner at (x, y), when there is one.
    void draw(QPainter *painter, int x, int y) const;

    bool event(QEvent *event) override;

private:
    static void destroy(Tile *tile);

    QImage m_image;
    qint64 m_x;
    qint64 m_y;
    int m_zoom;
    QString m_serverName;
    QDateTime m_time;
    ITileViewPort *m_viewPort = nullptr;
    QPointer<QObject> m_viewPortObject;
    bool m_notifying = false;
    mutable qint64 m_opaqueKey = 0;
    mutable bool m_opaque = false;
};

// Travels in QVariants as "QSharedPointer<OSMaps::Tile>", which Qt registers by itself.
using TilePtr = QSharedPointer<Tile>;

} // namespace OSMaps
