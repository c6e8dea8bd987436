/*
 * Keeps a set of named panels in step with one map. Panel requests are passed on signal to signal,
 * while zoom, coordinates and search engines are remembered here and pushed to the existing
 * panels, so that one created later starts from the same state. A search runs start to finish
 * inside onSearchWithEngine: query, search, choice in a modal dialog, then goToReal. Panels and
 * engines are held through QPointer because others may destroy them at any time.
 */
#include "mapscontrolwidgetcontroller.h"

#include "geoobjectselectdialog.h"
#include "isearchengine.h"
#include "mapscontrolwidget.h"

#include <cmath>

namespace OSMaps {

namespace {

const double mercatorLimit = 85.0511287798066;

// Search services may answer places without a usable position; they stay inside the world.
GRealPoint insideWorld(GRealPoint point)
{
    // Must come before the bounds, which cannot repair a NaN. An infinite value also becomes 0
    // rather than the edge: (NaN, 89) ends as (0, about 85.05).
    if (!std::isfinite(point.longitude))
        point.longitude = 0;
    if (!std::isfinite(point.latitude))
        point.latitude = 0;
    point.longitude = qBound(-180.0, point.longitude, 180.0);
    point.latitude = qBound(-mercatorLimit, point.latitude, mercatorLimit);
    return point;
}

} // namespace

// The settings are borrowed and handed to each panel when it is created, so they must stay valid
// as long as createWidget may be called.
MapsControlWidgetController::MapsControlWidgetController(const MapsSettings *settings,
                                                         QObject *parent)
    : QObject(parent), m_settings(settings)
{
    // Lets GeoObject travel as an argument of queued signals, which need a registered type.
    qRegisterMetaType<OSMaps::GeoObject>();
}

// Deletes the remaining panels even if they were placed in another parent; Qt then removes them
// from that parent.
MapsControlWidgetController::~MapsControlWidgetController()
{
    const QList<MapsControlWidget *> panels = livePanels();
    for (MapsControlWidget *panel : panels)
        delete panel;
}

// A panel destroyed elsewhere leaves a null entry under its name, which is skipped here.
QList<MapsControlWidget *> MapsControlWidgetController::livePanels() const
{
    QList<MapsControlWidget *> live;
    for (const QPointer<MapsControlWidget> &panel : m_panels) {
        if (panel)
            live.append(panel.data());
    }
    return live;
}

QWidget *MapsControlWidgetController::controlWidget(const QString &name)
{
    createWidget(name);
    return m_panels.value(name).data();
}

void MapsControlWidgetController::createWidget(const QString &name)
{
    // An unknown name and a destroyed panel both give null, so a lost panel is created anew and
    // the insert below replaces its stale entry.
    if (m_panels.value(name))
        return;
    auto *panel = new MapsControlWidget(m_settings);
    connect(panel, &MapsControlWidget::setZoom, this, &MapsControlWidgetController::setZoom);
    connect(panel, &MapsControlWidget::zoomUp, this, &MapsControlWidgetController::zoomUp);
    connect(panel, &MapsControlWidget::zoomDown, this, &MapsControlWidgetController::zoomDown);
    connect(panel, &MapsControlWidget::setMapServer, this,
            &MapsControlWidgetController::setMapServer);
    connect(panel, &MapsControlWidget::goToReal, this, &MapsControlWidgetController::goToReal);
    connect(panel, &MapsControlWidget::collectTiles, this,
            &MapsControlWidgetController::collectTiles);
    connect(panel, &MapsControlWidget::searchWithEngine, this,
            &MapsControlWidgetController::onSearchWithEngine);
    panel->updateCoords(m_coords);
    // A new slider stands at 0, so a stored zoom of 5 moves it and, being connected already, sends
    // setZoom(5) out through this controller.
    panel->updateZoom(m_zoom);
    for (const QPointer<ISearchEngine> &engine : qAsConst(m_searchEngines)) {
        if (engine)
            panel->addSearchEngine(engine.data());
    }
    m_panels.insert(name, panel);
}

void MapsControlWidgetController::addSearchEngine(ISearchEngine *engine)
{
    if (!engine)
        return;
    // The panels do not check for repeats, so a second registration must stop here or each menu
    // would list the engine twice.
    for (const QPointer<ISearchEngine> &known : qAsConst(m_searchEngines)) {
        if (known == engine)
            return;
    }
    m_searchEngines.append(engine);
    for (MapsControlWidget *panel : livePanels())
        panel->addSearchEngine(engine);
}

void MapsControlWidgetController::updateCoords(GRealPoint rp)
{
    // Stored even without panels, for createWidget to hand on.
    m_coords = rp;
    for (MapsControlWidget *panel : livePanels())
        panel->updateCoords(rp);
}

void MapsControlWidgetController::updateZoom(uint z)
{
    m_zoom = z;
    for (MapsControlWidget *panel : livePanels())
        panel->updateZoom(z);
}

void MapsControlWidgetController::onSearchWithEngine(ISearchEngine *engine)
{
    // Only engines this map still knows are asked: a menu entry may outlive its engine.
    QPointer<ISearchEngine> live;
    for (const QPointer<ISearchEngine> &known : qAsConst(m_searchEngines)) {
        // Compares addresses alone; the passed pointer is not dereferenced, as its engine may be
        // gone.
        if (known && known == engine)
            live = known;
    }
    if (!live)
        return;
    // The panel that emitted the signal becomes the dialogs' parent. In a direct call sender() is
    // null, and so is the parent.
    QWidget *parent = qobject_cast<QWidget *>(sender());
    SearchQuery query;
    // live is tested again after getQuery because the engine may be destroyed while the query is
    // being filled in.
    if (!live->getQuery(parent, query) || !live)
        return;
    QList<GeoObject> results;
    // A failed search ends here without a message from this method.
    if (!live->search(query, results))
        return;
    GeoObjectSelectDialog dialog(results, parent);
    connect(&dialog, &GeoObjectSelectDialog::objectSelected, this,
            &MapsControlWidgetController::onObjectSelectedFromDialog);
    // Accepting sends the final selection; an objectSelected signal during exec() has its own path
    // to goToReal through the slot connected above.
    if (dialog.exec() == QDialog::Accepted)
        emit goToReal(insideWorld(dialog.selectedObject().position));
}

void MapsControlWidgetController::onObjectSelectedFromDialog(GeoObject obj)
{
    emit goToReal(insideWorld(obj.position));
}

} // namespace OSMaps
