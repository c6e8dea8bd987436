/*
 * Joins two roles in one object: coordinate maths for the map's own parts, and the control calls
 * hosts use. The work is done by the parts behind the pointers, and the signals pass on what those
 * parts report. At most one of the two source pointers is set at a time, and m_tileServer being
 * null is what marks static-map mode.
 */
#pragma once

#include "baseserver.h"
#include "imapscontroller.h"
#include "istaticmapserver.h"
#include "mapsgeometry.h"
#include "mapsserver.h"
#include "mapssettings.h"

#include <QAction>
#include <QObject>
#include <QPixmap>
#include <QSharedPointer>

namespace OSMaps {

class IMarksStorage;
class MapsControlWidgetController;
class MapsWidgetController;
class MarkIconsCache;
class TileLoader;
class TileLoaderThread;
class TracksCacheDatabase;
class TracksDatabase;
class ViewPort;
class ViewPortShell;

// One map instance: its tile pipeline and map source, marks and tracks, view port, map
// widgets and control panels. Hosts reach a map only through it.
class MapsController final : public QObject, public ITileMath, public IMapsController
{
    Q_OBJECT
public:
    // The settings are copied, but the search engines in them are plain pointers, so the copy does
    // not keep the engines alive.
    MapsController(MapsServer server, const MapsSettings &settings, QObject *parent = nullptr);
    ~MapsController() override;

    QWidget *mapWidget(const QString &id) override;
    QWidget *controlWidget(const QString &id) override;
    void addMarks(QList<Mark> &marks) override;
    void removeMarks(int type) override;
    int newMarkType() override;
    void addMarkIcon(const QString &name, const QImage &image);
    void addMapMenuAction(QAction *action) override;
    void addMarkMenuAction(int markType, QAction *action) override;
    // 17 for the tile server; the static-map source has none, but hosts place marks with it.
    int maxZoom() override;
    uint zoom() const;
    GPixelPoint centerPixel() const;
    // The same point as centerPixel(), in degrees and with the zoom it was read at, so it stays
    // meaningful after the zoom changes.
    GRealPointZ center() const;
    void setErrorTileImage(const QImage &image);
    // Null while the view port has no size; marks are left out of the picture.
    QPixmap mapScreenshot();

    // ITileMath
    GRealPoint pixelToLonLat(GPixelPoint p, int zoom) override;
    GPixelPoint lonLatToPixel(GRealPointZ p) override;
    GPixelPoint lonLatToPixel(GRealPoint p, int zoom) override;

    // IMapsController
    QObject *object() override { return this; }
    void goTo(double longitude, double latitude) override;
    bool canPickPosition() const override { return true; }
    std::unique_ptr<IPositionPicker> createPositionPicker(QWidget *parent) override;
    // This and the next method differ from the ITileMath pair only in taking the point by const
    // reference. A direct call on a MapsController is therefore ambiguous; call through one of the
    // two interfaces.
    GPixelPoint lonLatToPixel(const GRealPoint &point, int zoom) override;
    GRealPoint pixelToLonLat(const GPixelPoint &point, int zoom) override;
    ViewPosition viewPosition() override;
    void goToPosition(const ViewPosition &position) override;
    QPixmap viewScreenshot() override { return mapScreenshot(); }
    void setErrorTile(const QImage &image) override { setErrorTileImage(image); }

    // The parts, for the hosts' tests and the position picker.
    QSharedPointer<BaseServer> tileServer() const { return m_tileServer; }
    QSharedPointer<IStaticMapServer> staticServer() const { return m_staticServer; }
    ViewPort *viewPort() const { return m_viewPort; }
    MapsWidgetController *widgetController() const { return m_widgetController; }
    MapsControlWidgetController *controlController() const { return m_controlController; }
    TileLoader *tileLoader() const { return m_tileLoader; }
    IMarksStorage *marks() const { return m_marks; }
    const MapsSettings &settings() const { return m_settings; }
    // False in static-map mode, where there are no tiles to collect.
    bool canCollectTiles() const { return !m_tileServer.isNull(); }

signals:
    void zoomChanged(uint zoom);
    void centerMoved(OSMaps::GPixelPoint pt);
    void sizeChanged(OSMaps::GPixelSize size);
    // One click emits both forms, the pixel one first, with the same zoom.
    void mapClicked(OSMaps::GPixelPoint point, uint zoom);
    void mapClicked(OSMaps::GRealPoint point, uint zoom);
    void markClicked(qint64 id, int type);
    void trackClicked(qint64 id, int ptId);
    void mapMenuActionTriggered(QAction *action, OSMaps::GPixelPoint pt, uint zoom);
    void markMenuActionTriggered(QAction *action, qint64 id);
    void trackMenuActionTriggered(QAction *action, qint64 id, int ptId);
    // The same map menu entry for the hosts that connect by the seam's signature.
    void mapMenuActionTriggered(QAction *action, OSMaps::GPixelPoint pt, int zoom);

public slots:
    // The forms with a zoom argument go to that zoom, and GRealPointZ brings its own; the others
    // keep the present one.
    void goTo(OSMaps::GRealPoint point, uint zoom);
    void goTo(OSMaps::GPixelPoint point, uint zoom);
    void goTo(OSMaps::GRealPoint point);
    void goTo(OSMaps::GRealPointZ point);
    void goTo(OSMaps::GPixelPoint point);
    void zoomUp();
    void zoomDown();
    void setZoom(uint zoom);
    void setMapServer(OSMaps::MapsServer webServer);
    void setServer(OSMaps::BaseServer *srv);
    void setShowMarks(bool show);
    void setAimCursor(bool on);
    void onCenterMoved(OSMaps::GPixelPoint pt);
    void onCollectTiles();
    void onMapClicked(OSMaps::GPixelPoint point, uint zoom);

private:
    // Has to follow a change of either source pointer, since the loader, its thread and the view
    // port learn of the new source only through it.
    void applyServer();
    void updateCollectButtons();

    MapsSettings m_settings;
    TileLoader *m_tileLoader;
    TileLoaderThread *m_loaderThread;
    // Shared because the loader, its thread and the view port are handed it too, and a running
    // collect dialog holds it as well.
    QSharedPointer<BaseServer> m_tileServer;
    QSharedPointer<IStaticMapServer> m_staticServer;
    MarkIconsCache *m_markIcons;
    // Owned by the process-wide factory and possibly used by other maps, so it is not deleted
    // here.
    TracksDatabase *m_tracksDatabase;
    // This map's own layer over the shared database; the view port gets its tracks through it.
    TracksCacheDatabase *m_tracks;
    IMarksStorage *m_marks;
    ViewPort *m_viewPort;
    MapsWidgetController *m_widgetController;
    ViewPortShell *m_shell;
    MapsControlWidgetController *m_controlController;
    QPixmap m_aimPixmap;
    // The type newMarkType() handed out last; 0 means none so far.
    int m_markTypeCounter = 0;
};

// Makes the maps controller the one every host of the program gets.
void registerMapsController();

} // namespace OSMaps
