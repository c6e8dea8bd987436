#pragma once

#include "geoobject.h"
#include "mapsgeometry.h"
#include "mapsserver.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace OSMaps {

class ISearchEngine;
class MapsControlWidget;
struct MapsSettings;

// The control panels of one map instance by name: forwards their requests as its own signals,
// keeps every panel on the current zoom and centre, and runs the place searches they start.
class MapsControlWidgetController final : public QObject
{
    Q_OBJECT
public:
    explicit MapsControlWidgetController(const MapsSettings *settings, QObject *parent = nullptr);
    ~MapsControlWidgetController() override;

    // The panel under the name, created on first request (parentless: the caller places it).
    QWidget *controlWidget(const QString &name);
    void createWidget(const QString &name);
    MapsControlWidget *panel(const QString &name) const { return m_panels.value(name).data(); }
    void addSearchEngine(ISearchEngine *engine);
    QList<MapsControlWidget *> panels() const { return livePanels(); }

signals:
    void zoomUp();
    void zoomDown();
    void setZoom(uint zoom);
    void setMapServer(OSMaps::MapsServer server);
    void goToReal(OSMaps::GRealPoint point);
    void collectTiles();

public slots:
    void updateCoords(OSMaps::GRealPoint rp);
    void updateZoom(uint z);
    void onSearchWithEngine(OSMaps::ISearchEngine *engine);
    void onObjectSelectedFromDialog(OSMaps::GeoObject obj);

private:
    QList<MapsControlWidget *> livePanels() const;

    QMap<QString, QPointer<MapsControlWidget>> m_panels;
    const MapsSettings *m_settings;
    GRealPoint m_coords;
    uint m_zoom = 0;
    QList<QPointer<ISearchEngine>> m_searchEngines;
};

} // namespace OSMaps
