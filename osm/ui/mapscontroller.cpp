/*
 * Builds one map from its parts, links them, and passes the hosts' calls on to them. Movement and
 * zoom go to the shell, marks to their storage, and what the parts report comes back out as this
 * controller's own signals. The map source is either a tile server or a static picture server;
 * both setters end in applyServer(), which hands the change to the loader, its thread and the view
 * port. The constructor creates the parts before linking them and picks the source last, because
 * that step already uses them.
 */
#include "mapscontroller.h"

#include "collecttileswidget.h"
#include "httpserver.h"
#include "httpstaticmapserver.h"
#include "mapscontrolwidget.h"
#include "mapscontrolwidgetcontroller.h"
#include "mapscontrollermaker.h"
#include "mapswidgetcontroller.h"
#include "markiconscache.h"
#include "marksmemorystorage.h"
#include "selectposdialog.h"
#include "tileloader.h"
#include "tileloaderthread.h"
#include "trackscachedatabase.h"
#include "tracksdatabase.h"
#include "viewport.h"
#include "viewportshell.h"

#include <QCursor>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used within one.
static void initOsmResources()
{
    Q_INIT_RESOURCE(osm);
}

namespace OSMaps {

namespace {

// The picker the hosts get: the position dialog over this controller.
class PositionPicker final : public IPositionPicker
{
public:
    PositionPicker(MapsController *maps, QWidget *parent) : m_dialog(maps, parent) {}

    void resize(int width, int height) override { m_dialog.resize(width, height); }
    bool exec() override { return m_dialog.exec() == QDialog::Accepted; }
    double longitude() const override { return m_dialog.longitude(); }
    double latitude() const override { return m_dialog.latitude(); }
    int zoom() const override { return int(m_dialog.zoom()); }

private:
    // Held by value, so the chosen position can still be read after exec() has returned.
    SelectPosDialog m_dialog;
};

} // namespace

MapsController::MapsController(MapsServer server, const MapsSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    // 1.
    initOsmResources();
    m_aimPixmap = QPixmap(QStringLiteral(":/osm/aim.png"));

    // 2.
    m_markIcons = new MarkIconsCache(this);
    m_tileLoader = new TileLoader(this);
    m_loaderThread = new TileLoaderThread(this);
    // Maps whose settings carry the same name get the same database, so a track added through one
    // is there for the others. It belongs to the factory and outlives this controller.
    m_tracksDatabase = TracksDatabaseFactory::instance()->database(m_settings.name);
    // The first argument this serves as the tile maths, the second as the parent.
    m_tracks = new TracksCacheDatabase(m_tracksDatabase, this, this);
    m_marks = new MarksMemoryStorage(m_markIcons, this);
    m_viewPort = new ViewPort(m_tracks, m_marks, this);
    // Gets the address of m_settings, not a copy, so it has to be gone before that member is.
    m_widgetController = new MapsWidgetController(&m_settings, this);
    m_shell = new ViewPortShell(this);
    m_controlController = new MapsControlWidgetController(&m_settings, this);

    // 3.
    m_widgetController->setViewPort(m_viewPort);
    m_widgetController->setViewPortShell(m_shell);
    m_tileLoader->setViewPort(m_viewPort);
    m_loaderThread->setLoader(m_tileLoader);
    m_shell->setViewPort(m_viewPort);
    m_viewPort->setWidgetController(m_widgetController);
    m_viewPort->setTileLoaderThread(m_loaderThread);

    // 4.
    connect(m_shell, &ViewPortShell::mapMoved, this, &MapsController::onCenterMoved);
    connect(m_shell, &ViewPortShell::resized, this, &MapsController::sizeChanged);
    connect(m_shell, &ViewPortShell::zoomChanged, this, &MapsController::zoomChanged);
    connect(m_widgetController, &MapsWidgetController::markClicked, this,
            &MapsController::markClicked);
    connect(m_widgetController, &MapsWidgetController::trackClicked, this,
            &MapsController::trackClicked);
    // Goes through a slot of its own because one click is emitted in two forms, pixels and
    // degrees.
    connect(m_viewPort, &ViewPort::mapClicked, this, &MapsController::onMapClicked);
    connect(m_shell, &ViewPortShell::zoomChanged, m_controlController,
            &MapsControlWidgetController::updateZoom);
    // goTo has several overloads, so the one that takes a place without a zoom has to be named.
    connect(m_controlController, &MapsControlWidgetController::goToReal, this,
            QOverload<GRealPoint>::of(&MapsController::goTo));
    connect(m_controlController, &MapsControlWidgetController::setMapServer, this,
            &MapsController::setMapServer);
    connect(m_controlController, &MapsControlWidgetController::setZoom, this,
            &MapsController::setZoom);
    connect(m_controlController, &MapsControlWidgetController::zoomDown, this,
            &MapsController::zoomDown);
    connect(m_controlController, &MapsControlWidgetController::zoomUp, this,
            &MapsController::zoomUp);
    connect(m_controlController, &MapsControlWidgetController::collectTiles, this,
            &MapsController::onCollectTiles);
    // The two signals differ only in the type of zoom. A host should connect to one of them, as it
    // would be told twice through both.
    connect(m_widgetController, &MapsWidgetController::mapMenuActionTriggered, this,
            [this](QAction *action, GPixelPoint pt, uint zoom) {
                emit mapMenuActionTriggered(action, pt, zoom);
                emit mapMenuActionTriggered(action, pt, int(zoom));
            });
    connect(m_widgetController, &MapsWidgetController::markMenuActionTriggered, this,
            &MapsController::markMenuActionTriggered);
    connect(m_widgetController, &MapsWidgetController::trackMenuActionTriggered, this,
            &MapsController::trackMenuActionTriggered);

    // 5.
    m_controlController->updateZoom(m_viewPort->zoom());
    emit centerMoved(m_viewPort->center());

    // 6.
    for (ISearchEngine *engine : qAsConst(m_settings.searchEngines))
        m_controlController->addSearchEngine(engine);
    for (auto it = m_settings.markIcons.constBegin(); it != m_settings.markIcons.constEnd(); ++it)
        m_markIcons->setIcon(it.key(), it.value());

    // 7.
    setMapServer(server);
}

MapsController::~MapsController()
{
    // The widgets go first: they reach the view port while they die.
    delete m_controlController;
    m_controlController = nullptr;
    delete m_widgetController;
    m_widgetController = nullptr;
    // Replies still in flight must find no loader of this map.
    if (m_tileServer)
        m_tileServer->setTileLoader(nullptr);
}

QWidget *MapsController::mapWidget(const QString &id)
{
    QWidget *widget = m_widgetController->widget(id);
    m_viewPort->refreshTiles(true);
    return widget;
}

QWidget *MapsController::controlWidget(const QString &id)
{
    QWidget *widget = m_controlController->controlWidget(id);
    // applyServer() reached only the panels that existed when it ran, so a panel made by this call
    // needs its button set now.
    updateCollectButtons();
    return widget;
}

void MapsController::addMarks(QList<Mark> &marks)
{
    m_marks->addMarks(marks);
    m_viewPort->reloadMarksAndTracks();
}

void MapsController::removeMarks(int type)
{
    m_marks->removeMarks(type);
    m_viewPort->reloadMarksAndTracks();
}

int MapsController::newMarkType()
{
    // Types count up from 1, separately for each map, so 0 is not handed out.
    return ++m_markTypeCounter;
}

void MapsController::addMarkIcon(const QString &name, const QImage &image)
{
    m_markIcons->setIcon(name, image);
}

void MapsController::addMapMenuAction(QAction *action)
{
    m_widgetController->addMapMenuAction(action);
}

void MapsController::addMarkMenuAction(int markType, QAction *action)
{
    m_widgetController->addMarkMenuAction(markType, action);
}

int MapsController::maxZoom()
{
    // The tile server's own limit is used when there is one; the constant is for a map without it.
    return m_tileServer ? m_tileServer->maxZoom() : 17;
}

uint MapsController::zoom() const
{
    return m_viewPort->zoom();
}

GPixelPoint MapsController::centerPixel() const
{
    return m_viewPort->center();
}

GRealPointZ MapsController::center() const
{
    // A pixel position has a meaning only with its zoom: one level deeper the same place has twice
    // the pixel numbers. Both therefore come from the view port together.
    const GRealPoint point = OSMaps::pixelToLonLat(m_viewPort->center(), int(m_viewPort->zoom()));
    GRealPointZ result;
    result.longitude = point.longitude;
    result.latitude = point.latitude;
    result.zoom = int(m_viewPort->zoom());
    return result;
}

void MapsController::setErrorTileImage(const QImage &image)
{
    m_tileLoader->setErrorImage(image);
}

QPixmap MapsController::mapScreenshot()
{
    const QSize size = m_viewPort->size().toQSize();
    if (size.isEmpty())
        return QPixmap();
    QPixmap pixmap(size);
    // A new pixmap holds undefined pixels; white is what remains wherever paint() draws nothing.
    pixmap.fill(Qt::white);
    // Marks are kept out of the picture. The former setting is remembered rather than assumed, so
    // a map that already hid its marks goes on hiding them.
    const bool showMarks = m_viewPort->showMarks();
    m_viewPort->setShowMarks(false);
    {
        // The block ends the painter before the pixmap is returned.
        QPainter painter(&pixmap);
        m_viewPort->paint(QRect(0, 0, size.width(), size.height()), &painter);
    }
    m_viewPort->setShowMarks(showMarks);
    return pixmap;
}

GRealPoint MapsController::pixelToLonLat(GPixelPoint p, int zoom)
{
    // The qualifier picks the free function; the bare name would find this class's own overloads
    // instead.
    return OSMaps::pixelToLonLat(p, zoom);
}

GPixelPoint MapsController::lonLatToPixel(GRealPointZ p)
{
    return OSMaps::lonLatToPixel(p.longitude, p.latitude, p.zoom);
}

GPixelPoint MapsController::lonLatToPixel(GRealPoint p, int zoom)
{
    return OSMaps::lonLatToPixel(p.longitude, p.latitude, zoom);
}

GPixelPoint MapsController::lonLatToPixel(const GRealPoint &point, int zoom)
{
    return OSMaps::lonLatToPixel(point.longitude, point.latitude, zoom);
}

GRealPoint MapsController::pixelToLonLat(const GPixelPoint &point, int zoom)
{
    return OSMaps::pixelToLonLat(point, zoom);
}

void MapsController::goTo(double longitude, double latitude)
{
    goTo(GRealPoint(longitude, latitude));
}

std::unique_ptr<IPositionPicker> MapsController::createPositionPicker(QWidget *parent)
{
    return std::make_unique<PositionPicker>(this, parent);
}

IMapsController::ViewPosition MapsController::viewPosition()
{
    const GRealPointZ point = center();
    ViewPosition position;
    position.longitude = point.longitude;
    position.latitude = point.latitude;
    position.zoom = point.zoom;
    return position;
}

void MapsController::goToPosition(const ViewPosition &position)
{
    // A negative zoom is raised to 0 before the cast, since -1 as a 32-bit uint would be
    // 4294967295.
    goTo(GRealPoint(position.longitude, position.latitude), uint(qMax(0, position.zoom)));
}

void MapsController::goTo(GRealPoint point, uint zoom)
{
    m_shell->goTo(point, zoom);
}

void MapsController::goTo(GPixelPoint point, uint zoom)
{
    m_shell->goTo(point, zoom);
}

void MapsController::goTo(GRealPoint point)
{
    m_shell->goTo(point, m_viewPort->zoom());
}

void MapsController::goTo(GRealPointZ point)
{
    m_shell->goTo(point);
}

void MapsController::goTo(GPixelPoint point)
{
    m_shell->goTo(point, m_viewPort->zoom());
}

void MapsController::zoomUp()
{
    m_shell->zoomUp();
}

void MapsController::zoomDown()
{
    m_shell->zoomDown();
}

void MapsController::setZoom(uint zoom)
{
    m_shell->setZoom(zoom);
}

void MapsController::setMapServer(MapsServer webServer)
{
    // MapquestSchema is the one value served by static pictures; the others get a tile server. One
    // pointer is emptied when the other is filled, because the rest of the class tells the mode by
    // whether m_tileServer is null.
    if (webServer == MapquestSchema) {
        if (m_tileServer)
            m_tileServer->setTileLoader(nullptr);
        m_tileServer.reset();
        m_staticServer = QSharedPointer<HttpStaticMapServer>::create(webServer);
    } else {
        m_staticServer.reset();
        m_tileServer = QSharedPointer<HttpServer>::create(webServer);
    }
    applyServer();
}

// Takes ownership of srv: it is deleted when the last shared pointer lets go. The caller must not
// delete it, nor pass a server that is already held here, which would then have two separate
// owners.
void MapsController::setServer(BaseServer *srv)
{
    if (m_tileServer)
        m_tileServer->setTileLoader(nullptr);
    m_tileServer = QSharedPointer<BaseServer>(srv);
    m_staticServer.reset();
    applyServer();
}

void MapsController::applyServer()
{
    if (m_tileServer) {
        m_tileLoader->setServer(m_tileServer);
        m_viewPort->setTileServer(m_tileServer);
        m_loaderThread->setServer(m_tileServer);
    } else {
        // The loader and its thread get an empty pointer so that they do not keep the server used
        // before.
        m_tileLoader->setServer(QSharedPointer<BaseServer>());
        m_viewPort->setStaticServer(m_staticServer);
        m_loaderThread->setServer(QSharedPointer<BaseServer>());
    }
    // Comes after the branches so that the refresh already finds the new source in place.
    m_viewPort->refreshTiles(false);
    updateCollectButtons();
}

void MapsController::updateCollectButtons()
{
    // Static pictures cannot be collected: "Save map" waits for the tile server.
    if (!m_controlController)
        return;
    for (MapsControlWidget *panel : m_controlController->panels())
        panel->saveMapButton()->setEnabled(canCollectTiles());
}

void MapsController::setShowMarks(bool show)
{
    m_viewPort->setShowMarks(show);
}

void MapsController::setAimCursor(bool on)
{
    // The hot spot is the middle of the picture, so one of 32 by 32 pixels points with (16, 16).
    // If the picture could not be loaded, the arrow is used instead.
    if (on && !m_aimPixmap.isNull())
        m_widgetController->setCursor(
            QCursor(m_aimPixmap, m_aimPixmap.width() / 2, m_aimPixmap.height() / 2));
    else
        m_widgetController->setCursor(QCursor(Qt::ArrowCursor));
}

void MapsController::onCenterMoved(GPixelPoint pt)
{
    // pt is in pixels of the view port's present zoom. The panels get coordinates only from a tile
    // map, while centerMoved goes out in both modes.
    if (m_tileServer)
        m_controlController->updateCoords(OSMaps::pixelToLonLat(pt, int(m_viewPort->zoom())));
    emit centerMoved(pt);
}

void MapsController::onCollectTiles()
{
    if (!m_tileServer)
        return;
    // This copy keeps the server alive while exec() runs its own event loop, during which the
    // source may be switched.
    const QSharedPointer<BaseServer> server = m_tileServer;
    QWidget *parent = qobject_cast<QWidget *>(sender() ? sender()->parent() : nullptr);
    {
        // The dialog makes itself the server's loader and its destructor leaves the server with
        // none. The block ends the dialog before the map's own loader is put back below.
        CollectTilesWidget dialog(server, m_viewPort->viewRect(), int(m_viewPort->zoom()), parent);
        dialog.exec();
    }
    // The map may have switched its source while the dialog ran.
    if (server == m_tileServer)
        server->setTileLoader(m_tileLoader);
}

void MapsController::onMapClicked(GPixelPoint point, uint zoom)
{
    emit mapClicked(point, zoom);
    emit mapClicked(OSMaps::pixelToLonLat(point, int(zoom)), zoom);
}

void registerMapsController()
{
    registerMapsControllerMaker(
        [](MapsServer server, const MapsSettings &settings, QObject *parent) -> IMapsController * {
            // The parent owns the new map; without a parent, whoever receives it has to delete it.
            return new MapsController(server, settings, parent);
        });
}

} // namespace OSMaps
