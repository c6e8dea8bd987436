#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QString>

namespace OSMaps {

class ISearchEngine;

// What a host tells its maps controller, which keeps a copy.
struct MapsSettings
{
    // Names the map instance's widgets, settings and shared track database.
    QString name = QStringLiteral("OSMaps");
    QList<ISearchEngine *> searchEngines;   // offered in the control panel; not owned
    QMap<QString, QImage> markIcons;        // additional mark pictures by icon name
    QString goIconPath;
    QString zoomInIconPath;
    QString zoomOutIconPath;
    QMargins panelMargins;
    QMargins rowMargins;
    QMargins extraMargins;
};

} // namespace OSMaps
