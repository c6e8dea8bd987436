/*
 * Holds what one map view shows, a centre pixel, a size and a zoom, and draws it with its marks
 * and tracks. A change of view recomputes the view rectangle; refreshTiles then requests tiles or
 * one static picture, reloads marks and tracks and has the widgets redrawn. A tile server and a
 * static server exclude each other, and setting one drops the other. While no widget is shown,
 * requests are put off and remembered in m_refreshPending. World pixels minus the view's top left
 * corner and the pan offset give widget coordinates.
 */
#include "viewport.h"

#include "imarksstorage.h"
#include "tileloaderthread.h"
#include "trackscachedatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPainter>

namespace OSMaps {

namespace {

bool debugTracesAsked()
{
    return QCoreApplication::instance()
           && QCoreApplication::arguments().contains(QStringLiteral("-gOSM"));
}

QDebug operator<<(QDebug debug, const GPixelPoint &p)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << '(' << p.x << ", " << p.y << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const GPixelSize &s)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << s.width << 'x' << s.height;
    return debug;
}

} // namespace

ViewPort::ViewPort(TracksCacheDatabase *tracks, IMarksStorage *marks, QObject *parent)
    : QObject(parent), m_marksStorage(marks), m_tracksDatabase(tracks),
      m_placeholder(tileSize, tileSize, QImage::Format_ARGB32), m_debugTraces(debugTracesAsked())
{
    m_placeholder.fill(0xFFCCCCCC);
    // The view's signals travel to queued receivers under these names.
    qRegisterMetaType<GPixelPoint>("OSMaps::GPixelPoint");
    qRegisterMetaType<GPixelSize>("OSMaps::GPixelSize");
    qRegisterMetaType<GRealPoint>("OSMaps::GRealPoint");
}

void ViewPort::setWidgetController(IMapWidgets *widgets)
{
    m_widgets = widgets;
    // The cast crosses from the interface to the QObject side of the same object, and gives null
    // for an implementation that is no QObject.
    m_widgetsObject = dynamic_cast<QObject *>(widgets);
    m_widgetsIsObject = m_widgetsObject != nullptr;
}

void ViewPort::setTileServer(QSharedPointer<BaseServer> server)
{
    if (m_staticServer) {
        disconnect(m_staticServer.data(), nullptr, this, nullptr);
        m_staticServer.reset();
    }
    m_tileServer = server;
    // A view deeper than the new server reaches shows the same place at the server's limit.
    const uint limit = maxZoom();
    if (m_zoom > limit) {
        // Each zoom level doubles the world's pixels, so a right shift finds the same place: x
        // 4096 at zoom 5 with a limit of 3 becomes 4096 >> 2 = 1024.
        const uint shift = m_zoom - limit;
        m_center = clampedToWorld(GPixelPoint(m_center.x >> shift, m_center.y >> shift));
        m_zoom = limit;
        m_panOffset = GPixelPoint();
        recomputeViewRect();
    }
    refreshTiles(false);
}

void ViewPort::setStaticServer(QSharedPointer<IStaticMapServer> server)
{
    m_tileServer.reset();
    m_tiles.clear();
    if (m_staticServer)
        disconnect(m_staticServer.data(), nullptr, this, nullptr);
    m_staticServer = server;
    if (m_staticServer)
        connect(m_staticServer.data(), &IStaticMapServer::staticMapLoaded, this,
                &ViewPort::onStaticMapLoaded);
    refreshTiles(false);
}

uint ViewPort::maxZoom() const
{
    if (!m_tileServer)
        return maxViewZoom;
    // The server's limit is held within 0 and maxViewZoom, so shifts and tile counts based on the
    // zoom stay in range.
    return uint(qBound(0, m_tileServer->maxZoom(), int(maxViewZoom)));
}

void ViewPort::updateViewPort(GPixelPoint newCenter, GPixelSize newSize, uint newZoom)
{
    const uint limit = maxZoom();
    if (newZoom > limit) {
        const uint shift = newZoom - limit;
        newCenter = GPixelPoint(newCenter.x >> shift, newCenter.y >> shift);
        newZoom = limit;
    }
    if (m_debugTraces) {
        qDebug().nospace() << "OSMapsViewPort::updateViewPort: new centre " << newCenter
                           << " size " << newSize << " zoom " << newZoom << ", current centre "
                           << m_center << " size " << m_size << " zoom " << m_zoom;
    }
    // Compared in full: from zoom 24 on, centres that differ only above their low 32 bits
    // are different places.
    if (newCenter == m_center && newZoom == m_zoom && newSize == m_size)
        return;

    if (newZoom == m_zoom) {
        // With a static server the offset stays, keeping the old picture where it was dragged
        // until the new one arrives; onStaticMapLoaded clears it.
        if (!m_staticServer)
            m_panOffset = GPixelPoint();
        m_center = clampedToWorld(newCenter);
        m_size = newSize;
        recomputeViewRect();
        refreshTiles(true);
        return;
    }

    const uint oldZoom = m_zoom;
    // The widgets rescale before tiles are requested, because they also paint the previews of
    // tiles that have no picture yet.
    if (IMapWidgets *w = widgets())
        w->onZoomChanged(oldZoom, newZoom);
    // The zoom must be set before the centre is clamped, since clampedToWorld measures the world
    // at m_zoom.
    m_zoom = newZoom;
    // An offset counted at the old zoom means nothing at the new one.
    if (!m_staticServer)
        m_panOffset = GPixelPoint();
    m_center = clampedToWorld(newCenter);
    m_size = newSize;
    recomputeViewRect();
    refreshTiles(true);
    // Waiting events such as paints are handled at once, while user input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ViewPort::setShowMarks(bool show)
{
    m_showMarks = show;
    updateAllWidgets();
}

void ViewPort::setPanOffset(GPixelPoint offset)
{
    // Only the drawing shifts: m_viewRect stays and no tiles are requested, so a drag uncovers the
    // margin fetched around the view.
    m_panOffset = offset;
    updateAllWidgets();
}

bool ViewPort::isShown() const
{
    // A view without a controller counts as shown, so it fetches without waiting for a widget.
    if (!m_widgets)
        return true;
    IMapWidgets *w = widgets();
    return w && w->anyShown();
}

void ViewPort::onWidgetsShownChanged()
{
    if (isShown()) {
        // What the widget shows may be of another view: no preview from it.
        if (m_refreshPending)
            refreshTiles(false);
        return;
    }
    // A picture still on its way is not waited for; it is asked again when shown.
    if (m_staticServer && m_staticAwaited) {
        m_staticServer->cancel();
        m_staticAwaited = false;
        m_refreshPending = true;
    }
}

// Only marks the view as incomplete; the request goes out when a widget is next shown or the view
// is refreshed.
void ViewPort::onTileDropped(Tile *tile)
{
    Q_UNUSED(tile)
    m_refreshPending = true;
}

void ViewPort::refreshTiles(bool previewNew)
{
    if ((m_staticServer || (m_tileServer && m_loaderThread)) && !isShown()) {
        // Nobody sees the map: nothing goes to the network until a widget is shown.
        m_refreshPending = true;
        // Marks and tracks still follow the new view rectangle while the map is hidden.
        reloadMarksAndTracks();
        return;
    }
    if (m_staticServer || m_tileServer)
        m_refreshPending = false;
    if (m_staticServer) {
        m_staticAwaited = true;
        m_staticServer->requestMap(pixelToLonLat(m_center, int(m_zoom)), m_zoom,
                                   int(m_size.width), int(m_size.height));
        reloadMarksAndTracks();
        return;
    }
    if (m_tileServer && !m_loaderThread)
        return;
    if (!m_tileServer) {
        reloadMarksAndTracks();
        return;
    }

    m_tiles.clear();
    // Two tiles of margin before the view and three after it, within the world's tiles.
    const qint64 last = (qint64(1) << qMin(m_zoom, maxViewZoom)) - 1;
    // With 256 pixel tiles, a view from x 1000 to 1800 covers columns 3 to 7, and columns 1 to 10
    // are requested. At zoom 3 the last column is 7, so the range ends there.
    const qint64 firstColumn = qBound<qint64>(0, m_viewRect.left / tileSize - 2, last);
    const qint64 lastColumn = qBound<qint64>(0, m_viewRect.right / tileSize + 3, last);
    const qint64 firstRow = qBound<qint64>(0, m_viewRect.top / tileSize - 2, last);
    const qint64 lastRow = qBound<qint64>(0, m_viewRect.bottom / tileSize + 3, last);
    for (qint64 x = firstColumn; x <= lastColumn; ++x) {
        for (qint64 y = firstRow; y <= lastRow; ++y) {
            const TilePtr tile = m_loaderThread->requestTile(x, y, int(m_zoom));
            if (!tile)
                continue;
            tile->setViewPort(this);
            m_tiles.append(tile);
            if (!tile->image().isNull())
                continue;
            // The placeholder has to come before the preview: the widget controller's previewTile
            // returns at once for a null image.
            tile->setImage(m_placeholder);
            if (IMapWidgets *w = previewNew ? widgets() : nullptr) {
                const QPoint at = tileWidgetPos(*tile);
                w->previewTile(tile.data(), at.x(), at.y());
            }
        }
    }
    reloadMarksAndTracks();
}

void ViewPort::reloadMarksAndTracks()
{
    // Without a storage the list becomes empty, which also drops what an earlier view had loaded.
    m_marks = m_marksStorage ? m_marksStorage->marks(m_viewRect, int(m_zoom)) : QList<Mark>();
    m_tracks = m_tracksDatabase ? m_tracksDatabase->tracks(m_viewRect, int(m_zoom))
                                : QList<Track>();
    updateAllWidgets();
}

void ViewPort::paint(const QRect &exposed, QPainter *painter)
{
    if (!painter)
        return;
    if (m_debugTraces)
        qDebug() << "rendering rect: " << exposed;
    if (m_staticServer) {
        painter->fillRect(exposed, Qt::lightGray);
        if (!m_staticImage.isNull()) {
            const QPoint shift(int(-m_panOffset.x), int(-m_panOffset.y));
            painter->drawImage(exposed.translated(shift), m_staticImage);
        }
    } else {
        const QPainter::CompositionMode mode = painter->compositionMode();
        for (const TilePtr &tile : qAsConst(m_tiles)) {
            const QPoint at = tileWidgetPos(*tile);
            const int dx = at.x() - exposed.left();
            const int dy = at.y() - exposed.top();
            // dx and dy are the tile's corner relative to the exposed area. With 256 pixel tiles,
            // dx = -256 ends just left of it and is skipped, while -255 still shows one column.
            if (-tileSize < dx && dx < exposed.width() && -tileSize < dy && dy < exposed.height()) {
                // An opaque tile replaces what is under it: copied, not blended.
                const bool opaque = mode == QPainter::CompositionMode_SourceOver && tile->isOpaque();
                if (opaque)
                    painter->setCompositionMode(QPainter::CompositionMode_Source);
                tile->draw(painter, at.x(), at.y());
                if (opaque)
                    painter->setCompositionMode(mode);
            }
        }
    }
    if (!m_showMarks)
        return;
    // The pan offset is part of the origin, so marks and tracks move with the tiles during a drag.
    const GPixelPoint origin(m_viewRect.left + m_panOffset.x, m_viewRect.top + m_panOffset.y);
    for (const Mark &mark : qAsConst(m_marks)) {
        const GPixelPoint at = mark.pos(int(m_zoom)) - origin;
        mark.draw(painter, int(at.x), int(at.y));
    }
    // Tracks are read again at each paint, so the picture follows the database; hitTrack then
    // tests the same list.
    if (m_tracksDatabase)
        m_tracks = m_tracksDatabase->tracks(m_viewRect, int(m_zoom));
    for (const Track &track : qAsConst(m_tracks))
        track.draw(painter, origin, int(m_zoom));
}

bool ViewPort::paintCovers(const QRect &rect) const
{
    // For a static map, paint first fills the whole rectangle with grey, so it is covered even
    // before a picture has come.
    if (m_staticServer)
        return true;
    if (!m_tileServer || rect.isEmpty())
        return rect.isEmpty();
    // The columns and rows of the world under the rectangle; every one of those squares must
    // be there with an opaque picture.
    const qint64 originX = m_viewRect.left + m_panOffset.x;
    const qint64 originY = m_viewRect.top + m_panOffset.y;
    // Rounds down for negative pixels too, where plain division would round towards zero: with 256
    // pixel tiles, -1 gives -(256 / 256) = -1 and -257 gives -(512 / 256) = -2. Otherwise pixels
    // just outside the world would count as column 0.
    const auto cell = [](qint64 pixel) {
        return pixel >= 0 ? pixel / tileSize : -((-pixel + tileSize - 1) / tileSize);
    };
    const qint64 firstColumn = cell(originX + rect.left());
    const qint64 lastColumn = cell(originX + rect.right());
    const qint64 firstRow = cell(originY + rect.top());
    const qint64 lastRow = cell(originY + rect.bottom());
    const qint64 last = (qint64(1) << qMin(m_zoom, maxViewZoom)) - 1;
    if (firstColumn < 0 || firstRow < 0 || lastColumn > last || lastRow > last)
        return false;   // beyond the world's edge nothing is drawn
    // Counting is enough because refreshTiles adds each square at most once: columns 2 to 4 and
    // rows 1 to 2 need 3 * 2 = 6 tiles, and a missing one leaves found too small.
    const qint64 needed = (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
    qint64 found = 0;
    for (const TilePtr &tile : m_tiles) {
        if (tile->x() < firstColumn || tile->x() > lastColumn || tile->y() < firstRow
            || tile->y() > lastRow)
            continue;
        if (!tile->isOpaque())
            return false;
        ++found;
    }
    return found == needed;
}

bool ViewPort::hitMark(int x, int y, qint64 &id, int &type)
{
    // The same switch makes paint skip marks and tracks alike, so what is not drawn cannot be hit.
    if (!m_showMarks)
        return false;
    const GPixelPoint p = m_viewRect.topLeft() + QPoint(x, y);
    // The first match in list order wins; id and type keep the caller's values when nothing is
    // hit.
    for (const Mark &mark : qAsConst(m_marks)) {
        if (mark.hitTest(p.x, p.y, int(m_zoom))) {
            id = mark.id;
            type = mark.type;
            return true;
        }
    }
    return false;
}

bool ViewPort::hitTrack(int x, int y, qint64 &id, int &pointId)
{
    if (!m_showMarks)
        return false;
    const GPixelPoint p = m_viewRect.topLeft() + QPoint(x, y);
    for (const Track &track : qAsConst(m_tracks)) {
        int hitPoint = -1;
        if (track.hitTest(p, int(m_zoom), &hitPoint)) {
            id = track.id;
            pointId = hitPoint;
            return true;
        }
    }
    return false;
}

void ViewPort::click(int x, int y)
{
    // A click beyond the world's edge is reported as the nearest pixel inside it.
    emit mapClicked(clampedToWorld(m_viewRect.topLeft() + QPoint(x, y)), m_zoom);
}

QPoint ViewPort::tileWidgetPos(const Tile &tile) const
{
    // Column 5 of 256 pixel tiles starts at 1280; with the view's left edge at 1000 and an offset
    // of 30 it lands at widget x 250.
    return QPoint(int(tile.x() * tileSize - m_viewRect.left - m_panOffset.x),
                  int(tile.y() * tileSize - m_viewRect.top - m_panOffset.y));
}

void ViewPort::onTileLoaded(Tile *tile)
{
    // A tile of a server switched away, or of a zoom left since, has no place in this view.
    if (!tile || !m_tileServer || tile->serverName() != m_tileServer->name()
        || tile->zoom() != int(m_zoom))
        return;
    // Only this tile's square is redrawn, at the place it has under the current pan offset.
    if (IMapWidgets *w = widgets())
        w->updateRect(QRect(tileWidgetPos(*tile), QSize(tileSize, tileSize)));
}

void ViewPort::update()
{
    updateAllWidgets();
}

void ViewPort::onStaticMapLoaded(GRealPoint pt, uint zoom, QImage img)
{
    Q_UNUSED(pt)
    Q_UNUSED(zoom)
    qDebug("Repaint");
    m_staticAwaited = false;
    // The offset goes together with the old picture; kept any longer, it would shift the new one
    // too.
    m_panOffset = GPixelPoint();
    m_staticImage = img;
    updateAllWidgets();
}

GPixelPoint ViewPort::clampedToWorld(GPixelPoint point) const
{
    // Coordinates run from 0 to size - 1, so in a world of 1024 pixels 1024 becomes 1023. The
    // inner qMax keeps the upper bound from falling below the lower one if a size is 0.
    const qint64 width = m_tileServer ? m_tileServer->worldWidth(int(m_zoom)) : worldSize(int(m_zoom));
    const qint64 height =
        m_tileServer ? m_tileServer->worldHeight(int(m_zoom)) : worldSize(int(m_zoom));
    return GPixelPoint(qBound<qint64>(0, point.x, qMax<qint64>(0, width - 1)),
                       qBound<qint64>(0, point.y, qMax<qint64>(0, height - 1)));
}

void ViewPort::recomputeViewRect()
{
    // The corner may lie outside the world: a centre at x 100 in a view 800 wide gives left =
    // -300. The centre alone is clamped, so users of the rectangle must bound their tile ranges
    // themselves.
    m_viewRect = GPixelRect(m_center.x - m_size.width / 2, m_center.y - m_size.height / 2,
                            m_size.width, m_size.height);
}

void ViewPort::updateAllWidgets()
{
    if (IMapWidgets *w = widgets())
        w->updateAll();
}

} // namespace OSMaps
