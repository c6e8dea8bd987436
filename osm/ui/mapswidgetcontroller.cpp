/*
 * Keeps named pairs of a background widget and a map widget, and turns the input of those maps
 * into calls on the view port and its shell. A press is classified once, as on a mark, a track or
 * bare map, and that state decides what later moves and the release do. Drags shift the shell's
 * pan offset and end in moveBy on release; clicks go to the view port or out as signals. Redraws
 * travel the other way, from the view to the live widgets. The view port and shell pointers may be
 * null, so they are checked before use.
 */
#include "mapswidgetcontroller.h"

#include "mapssettings.h"
#include "mapswidget.h"
#include "tile.h"
#include "viewport.h"
#include "viewportshell.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QVBoxLayout>

namespace OSMaps {

MapsWidgetController::MapsWidgetController(const MapsSettings *settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    // The menu signals travel to queued receivers too.
    qRegisterMetaType<QAction *>();
}

MapsWidgetController::~MapsWidgetController()
{
    // The shell and the view port may be gone already; the widgets' ends reach neither.
    m_shell = nullptr;
    m_viewPort = nullptr;
    // The loop walks a copy, so a change to m_widgets during the deletions cannot disturb it. The
    // entries hold QPointers: a background destroyed elsewhere reads as null, and deleting null
    // does nothing.
    const QMap<QString, Entry> entries = m_widgets;
    for (const Entry &entry : entries)
        delete entry.background.data();
}

QWidget *MapsWidgetController::widget(const QString &name)
{
    createWidget(name);
    return m_widgets.value(name).background.data();
}

void MapsWidgetController::createWidget(const QString &name)
{
    // An entry outlives its widgets with null pointers, so finding the name is not enough. A dead
    // background gets a fresh pair, and the insert at the end replaces the old entry.
    const auto it = m_widgets.constFind(name);
    if (it != m_widgets.constEnd() && it->background)
        return;
    auto *background = new QWidget;
    background->setObjectName(QStringLiteral("OSMapsMapBGWidget"));
    auto *layout = new QVBoxLayout(background);
    layout->setContentsMargins(m_settings ? m_settings->extraMargins : QMargins());
    auto *map = new MapsWidget(this, background);
    layout->addWidget(map);
    map->resize(256, 256);
    map->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(map, &QWidget::customContextMenuRequested, this,
            &MapsWidgetController::onContextMenuRequested);
    // Adding a map ends a press in progress; a drag's pan offset goes back to zero.
    becomeIdle();
    m_widgets.insert(name, Entry{background, map});
}

MapsWidget *MapsWidgetController::mapsWidget(const QString &name) const
{
    const Entry entry = m_widgets.value(name);
    return entry.background ? entry.map.data() : nullptr;
}

void MapsWidgetController::setCursor(const QCursor &cursor)
{
    for (MapsWidget *map : liveWidgets())
        map->setCursor(cursor);
}

QList<MapsWidget *> MapsWidgetController::liveWidgets() const
{
    QList<MapsWidget *> live;
    for (const Entry &entry : m_widgets) {
        // A widget under destruction can still have a non-null QPointer, hence the separate test
        // against m_dyingWidget.
        if (entry.background && entry.map && entry.map != m_dyingWidget)
            live.append(entry.map.data());
    }
    return live;
}

void MapsWidgetController::updateAll()
{
    for (MapsWidget *map : liveWidgets()) {
        map->redraw();
        map->update();
    }
}

void MapsWidgetController::updateRect(const QRect &rect)
{
    for (MapsWidget *map : liveWidgets()) {
        // The rectangle is in widget coordinates and is clipped per map, as the maps may differ in
        // size. A 256 x 256 square at (200, 200) on a 256 x 256 map leaves 56 x 56 pixels to
        // redraw.
        const QRect part = rect & map->rect();
        if (part.isEmpty())
            continue;
        map->redrawRect(part);
        map->update(part);
    }
}

void MapsWidgetController::previewTile(Tile *tile, int x, int y)
{
    if (!tile)
        return;
    QImage image = tile->image();
    if (image.isNull())
        return;
    for (MapsWidget *map : liveWidgets())
        map->paintInto(image, x, y);
    tile->setImage(image);
}

void MapsWidgetController::onZoomChanged(uint oldZoom, uint newZoom)
{
    for (MapsWidget *map : liveWidgets())
        map->rescale(oldZoom, newZoom);
}

void MapsWidgetController::render(const QRect &rect, QPainter *painter)
{
    if (m_viewPort)
        m_viewPort->paint(rect, painter);
}

bool MapsWidgetController::renderCovers(const QRect &rect) const
{
    return m_viewPort && m_viewPort->paintCovers(rect);
}

bool MapsWidgetController::pressLost() const
{
    // The QPointer turns null when its widget is destroyed, while m_pressHadWidget still tells
    // that there was one. A press that came without a widget is therefore not taken for lost.
    return m_pressState != Idle && m_pressHadWidget && !m_pressedWidget;
}

void MapsWidgetController::becomeIdle()
{
    // A drag that cannot end any more leaves the map where it was, not shifted.
    if (m_pressState == Dragging && m_shell)
        m_shell->setPanOffset(GPixelPoint());
    m_pressState = Idle;
    m_pressedWidget.clear();
    m_pressHadWidget = false;
}

void MapsWidgetController::onWidgetHidden(MapsWidget *widget)
{
    // Hiding another map leaves the press alone; only the widget that holds it ends it.
    if (m_pressState != Idle && m_pressHadWidget && m_pressedWidget == widget)
        becomeIdle();
    if (m_viewPort)
        m_viewPort->onWidgetsShownChanged();
}

void MapsWidgetController::onWidgetShown(MapsWidget *widget)
{
    Q_UNUSED(widget)
    if (m_viewPort)
        m_viewPort->onWidgetsShownChanged();
}

bool MapsWidgetController::anyShown() const
{
    for (MapsWidget *map : liveWidgets()) {
        if (map->isVisible())
            return true;
    }
    return false;
}

void MapsWidgetController::onWidgetDying(MapsWidget *widget)
{
    // The dying widget is left out of the redraws its end may cause.
    m_dyingWidget = widget;
    // While m_dyingWidget is set, anyShown skips the widget too, so the view port counts only the
    // remaining ones.
    onWidgetHidden(widget);
    m_dyingWidget = nullptr;
}

void MapsWidgetController::onPress(int x, int y, MapsWidget *from)
{
    // Without this a press whose widget died would keep the state from Idle, and the next check
    // would refuse every new press.
    if (pressLost())
        becomeIdle();
    if (m_pressState != Idle)
        return;
    m_pressedWidget = from;
    m_pressHadWidget = from != nullptr;
    qint64 id = -1;
    int detail = 0;
    // Marks are tried before tracks, so a mark lying on a track wins. Only a press on bare map
    // stores the press point, because only that state can become a drag.
    if (m_viewPort && m_viewPort->hitMark(x, y, id, detail)) {
        m_pressState = PressedOnMark;
        m_pressedMarkId = id;
        m_pressedMarkType = detail;
    } else if (m_viewPort && m_viewPort->hitTrack(x, y, id, detail)) {
        m_pressState = PressedOnTrack;
        m_pressedTrackId = id;
        m_pressedTrackPoint = detail;
    } else {
        m_pressPoint = QPoint(x, y);
        m_pressState = PressedOnMap;
    }
}

void MapsWidgetController::onMove(int x, int y, MapsWidget *from)
{
    if (pressLost()) {
        becomeIdle();
        return;
    }
    if (from && m_pressedWidget && from != m_pressedWidget)
        return;
    // The first move makes a drag, with no minimum distance, and the release then no longer counts
    // as a click.
    if (m_pressState == PressedOnMap)
        m_pressState = Dragging;
    // The offset is how far the view moves, not the picture: a press at (100, 80) dragged to (70,
    // 90) gives (30, -10), and the map follows the mouse 30 pixels left and 10 down.
    if (m_pressState == Dragging && m_shell)
        m_shell->setPanOffset(GPixelPoint(m_pressPoint - QPoint(x, y)));
}

void MapsWidgetController::onRelease(int x, int y, MapsWidget *from)
{
    if (pressLost()) {
        becomeIdle();
        return;
    }
    if (from && m_pressedWidget && from != m_pressedWidget)
        return;
    // The state is cleared before the outcome is handled, so code called from the cases below that
    // comes back into this object finds it idle.
    const int state = m_pressState;
    m_pressState = Idle;
    m_pressedWidget.clear();
    m_pressHadWidget = false;
    switch (state) {
    case PressedOnMap:
        if (m_viewPort)
            m_viewPort->click(x, y);
        break;
    case Dragging:
        if (m_shell)
            m_shell->moveBy(GPixelPoint(m_pressPoint - QPoint(x, y)));
        break;
    case PressedOnMark:
        emit markClicked(m_pressedMarkId, m_pressedMarkType);
        break;
    case PressedOnTrack:
        emit trackClicked(m_pressedTrackId, m_pressedTrackPoint);
        break;
    default:
        break;
    }
}

void MapsWidgetController::onDoubleClick()
{
    // The release that follows a double click then finds Idle and does nothing.
    becomeIdle();
    if (m_shell)
        m_shell->zoomUp();
}

void MapsWidgetController::onWheelUp()
{
    // A zoom step during a press is ignored, as the press point and the pan offset are counted at
    // the current zoom.
    if (m_pressState == Idle && m_shell)
        m_shell->zoomUp();
}

void MapsWidgetController::onWheelDown()
{
    if (m_pressState == Idle && m_shell)
        m_shell->zoomDown();
}

void MapsWidgetController::onResize(QSize size)
{
    becomeIdle();
    if (m_shell)
        m_shell->resize(GPixelSize(size));
}

void MapsWidgetController::onContextMenuRequested(QPoint pt)
{
    auto *map = qobject_cast<MapsWidget *>(sender());
    if (!m_viewPort || !map)
        return;
    qint64 id = -1;
    int detail = 0;
    if (m_viewPort->hitMark(pt.x(), pt.y(), id, detail)) {
        // Actions for the mark's own type come first, then those registered under -1. A mark of
        // type -1 gets that list once, not twice.
        QList<QAction *> actions = m_markActions.value(detail);
        if (detail != -1)
            actions += m_markActions.value(-1);
        if (QAction *chosen = showMenu(map, actions, pt))
            emit markMenuActionTriggered(chosen, id);
        return;
    }
    if (m_viewPort->hitTrack(pt.x(), pt.y(), id, detail)) {
        if (QAction *chosen = showMenu(map, m_trackActions, pt))
            emit trackMenuActionTriggered(chosen, id, detail);
        return;
    }
    if (m_mapActions.isEmpty())
        return;
    // Place and zoom are read before the menu opens, because the view may change while the menu's
    // event loop runs.
    const GPixelPoint at = m_viewPort->viewRect().topLeft() + pt;
    const uint zoom = m_viewPort->zoom();
    if (QAction *chosen = showMenu(map, m_mapActions, pt))
        emit mapMenuActionTriggered(chosen, at, zoom);
}

// A null result can also mean that this object was destroyed while the menu was open, so callers
// must touch no member after it.
QAction *MapsWidgetController::showMenu(MapsWidget *widget, const QList<QAction *> &actions,
                                        QPoint pt)
{
    if (actions.isEmpty())
        return nullptr;
    const QPointer<MapsWidgetController> alive(this);
    QMenu menu;
    menu.addActions(actions);
    QAction *chosen = menu.exec(widget->mapToGlobal(pt));
    // The menu's own event loop may have seen the map go; a choice then reaches nobody.
    if (!alive)
        return nullptr;
    return chosen;
}

} // namespace OSMaps
