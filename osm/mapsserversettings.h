#pragma once

#include <QString>
#include <QUrl>

namespace OSMaps {

// The network addresses of the map sources, handed to the maps module by the application at
// start-up; servers made afterwards use the values current when they are made.
struct MapsServerSettings
{
    // Base URL of the tile server; its host (with ":port" when given) names the cache folder.
    QString tileServerUrl = defaultTileServerUrl();
    // Base URL of the static-map service and its key; no service until both are set.
    QString staticMapUrl;
    QString staticMapKey;
    // A request that receives nothing for this long fails.
    int transferTimeoutMs = 120000;
    // A tile body beyond this is no tile: the transfer is abandoned as a failure.
    qint64 maxTileBytes = 4 * 1024 * 1024;

    static QString defaultTileServerUrl();

    static MapsServerSettings current();
    static void setCurrent(const MapsServerSettings &settings);
    // Back to the defaults (tests).
    static void reset();
};

// What every map request says of its sender: the program's name and version.
QByteArray mapsUserAgent();

// The URL as it may be written to the log: the value of a "key" query item is masked.
QString maskedUrl(const QUrl &url);

} // namespace OSMaps
