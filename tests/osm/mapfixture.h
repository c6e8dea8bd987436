#pragma once

#include "imapwidgets.h"
#include "istaticmapserver.h"
#include "markiconscache.h"
#include "marksmemorystorage.h"
#include "recordingtileserver.h"
#include "tileloader.h"
#include "tileloaderthread.h"
#include "trackscachedatabase.h"
#include "tracksdatabase.h"
#include "viewport.h"
#include "viewportshell.h"

#include <QList>
#include <QPair>
#include <QRect>

#include <memory>

// Stands where the map widgets go: records what the view port asks of them.
class RecordingMapWidgets final : public OSMaps::IMapWidgets
{
public:
    void updateAll() override { ++updateAlls; }
    void updateRect(const QRect &rect) override { rects.append(rect); }
    void previewTile(OSMaps::Tile *tile, int x, int y) override
    {
        previews.append({tile, QPoint(x, y)});
    }
    void onZoomChanged(uint oldZoom, uint newZoom) override { zooms.append({oldZoom, newZoom}); }

    int updateAlls = 0;
    QList<QRect> rects;
    QList<QPair<OSMaps::Tile *, QPoint>> previews;
    QList<QPair<uint, uint>> zooms;
};

// A static-map service that records the pictures asked for; the test answers them.
class RecordingStaticServer final : public OSMaps::IStaticMapServer
{
public:
    struct Request
    {
        OSMaps::GRealPoint centre;
        uint zoom;
        int width;
        int height;
    };
    void requestMap(OSMaps::GRealPoint centre, uint zoom, int width, int height) override
    {
        requests.append({centre, zoom, width, height});
    }
    void cancel() override { ++cancels; }
    void answer(const QImage &image, uint zoom = 2)
    {
        emit staticMapLoaded(OSMaps::GRealPoint(), zoom, image);
    }

    QList<Request> requests;
    int cancels = 0;
};

// One map instance without widgets: marks store, track cache over its own database, tile
// loader with a recording tile server, the view port and its shell.
struct MapFixture
{
    explicit MapFixture(int maxZoom = 17, const QString &serverName = QStringLiteral("recording.tiles"))
        : marks(&icons), tracks(&tracksDatabase, nullptr), view(&tracks, &marks)
    {
        server = QSharedPointer<RecordingTileServer>::create(serverName, maxZoom);
        loader.setServer(server);
        loader.setViewPort(&view);
        thread.setLoader(&loader);
        thread.setServer(server);
        view.setTileLoaderThread(&thread);
        shell.setViewPort(&view);
    }
    // The tile server on the view port (which refreshes at once).
    void useTiles() { view.setTileServer(server); }

    OSMaps::MarkIconsCache icons;
    OSMaps::MarksMemoryStorage marks;
    OSMaps::TracksDatabase tracksDatabase;
    OSMaps::TracksCacheDatabase tracks;
    QSharedPointer<RecordingTileServer> server;
    OSMaps::TileLoader loader;
    OSMaps::TileLoaderThread thread;
    OSMaps::ViewPort view;
    OSMaps::ViewPortShell shell;
};
