#pragma once

#include "baseserver.h"
#include "imapwidgets.h"
#include "istaticmapserver.h"
#include "itileviewport.h"
#include "mapsgeometry.h"
#include "mark.h"
#include "tile.h"
#include "track.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

class QPainter;

namespace OSMaps {

class IMarksStorage;
class TileLoaderThread;
class TracksCacheDatabase;

// What one map instance shows: a centre, a size and a zoom, the tiles covering that view (or one
// static picture of it) and the marks and tracks inside it. Every map widget of the instance
// draws it.
class ViewPort final : public QObject, public ITileViewPort
{
    Q_OBJECT
public:
    static constexpr uint maxViewZoom = 40;
    static constexpr int tileSize = 256;

    ViewPort(TracksCacheDatabase *tracks, IMarksStorage *marks, QObject *parent = nullptr);

    void setTileServer(QSharedPointer<BaseServer> server);
    void setStaticServer(QSharedPointer<IStaticMapServer> server);
    QSharedPointer<BaseServer> tileServer() const { return m_tileServer; }
    QSharedPointer<IStaticMapServer> staticServer() const { return m_staticServer; }
    void setTileLoaderThread(TileLoaderThread *thread) { m_loaderThread = thread; }
    // Held weakly when it is a QObject, so a controller that goes first is not called.
    void setWidgetController(IMapWidgets *widgets);

    // The one operation that changes the view. With a tile server the zoom stops at the
    // server's deepest zoom; a centre given deeper is brought up to it, so the same place shows.
    void updateViewPort(GPixelPoint center, GPixelSize size, uint zoom);

    GPixelPoint center() const { return m_center; }
    GPixelSize size() const { return m_size; }
    uint zoom() const { return m_zoom; }
    GPixelRect viewRect() const { return m_viewRect; }
    GPixelPoint panOffset() const { return m_panOffset; }
    // 40, or the tile server's deepest zoom when that is lower.
    uint maxZoom() const;
    bool showMarks() const { return m_showMarks; }
    void setShowMarks(bool show);
    // Everything is drawn shifted by minus the offset; nothing is requested.
    void setPanOffset(GPixelPoint offset);

    // Asks for the tiles (or the picture) of the view. While the map has widgets and none of
    // them is shown nothing is asked for: the refresh waits for a widget to be shown.
    void refreshTiles(bool previewNew);
    void reloadMarksAndTracks();
    // True without widgets (the bare view), else while one of them is shown.
    bool isShown() const;
    // A widget of the map was shown or hidden.
    void onWidgetsShownChanged();
    bool refreshPending() const { return m_refreshPending; }
    void paint(const QRect &exposed, QPainter *painter);
    // True when paint covers every pixel of the rectangle with opaque colour, so a widget need
    // not clear it first: a static picture's grey, or opaque tiles edge to edge.
    bool paintCovers(const QRect &rect) const;

    // (x, y) are widget coordinates.
    bool hitMark(int x, int y, qint64 &id, int &type);
    bool hitTrack(int x, int y, qint64 &id, int &pointId);
    void click(int x, int y);
    QPoint tileWidgetPos(const Tile &tile) const;

    QList<TilePtr> tiles() const { return m_tiles; }
    QList<Mark> marks() const { return m_marks; }
    QList<Track> tracks() const { return m_tracks; }
    QImage placeholder() const { return m_placeholder; }
    QImage staticImage() const { return m_staticImage; }

    QObject *object() override { return this; }
    void onTileLoaded(Tile *tile) override;
    void update() override;
    bool showsTiles() override { return isShown(); }
    void onTileDropped(Tile *tile) override;

signals:
    void mapClicked(OSMaps::GPixelPoint point, uint zoom);

public slots:
    void onStaticMapLoaded(OSMaps::GRealPoint pt, uint zoom, QImage img);

private:
    GPixelPoint clampedToWorld(GPixelPoint point) const;
    void recomputeViewRect();
    void updateAllWidgets();

    GPixelPoint m_center{512, 512};
    GPixelPoint m_panOffset;
    GPixelSize m_size;
    GPixelRect m_viewRect;
    uint m_zoom = 2;
    QList<Mark> m_marks;
    QList<Track> m_tracks;
    QSharedPointer<BaseServer> m_tileServer;
    QSharedPointer<IStaticMapServer> m_staticServer;
    TileLoaderThread *m_loaderThread = nullptr;
    IMapWidgets *widgets() const { return m_widgetsObject || !m_widgetsIsObject ? m_widgets : nullptr; }

    IMapWidgets *m_widgets = nullptr;
    QPointer<QObject> m_widgetsObject;
    bool m_widgetsIsObject = false;
    IMarksStorage *m_marksStorage;
    TracksCacheDatabase *m_tracksDatabase;
    bool m_showMarks = true;
    QList<TilePtr> m_tiles;
    QImage m_placeholder;
    QImage m_staticImage;
    bool m_debugTraces;
    bool m_refreshPending = false;
    bool m_staticAwaited = false;   // a picture was asked for and has not arrived
};

} // namespace OSMaps
