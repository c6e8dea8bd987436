#pragma once

#include <QMetaType>

namespace OSMaps {

// Where a map gets its pictures: tiles from the tile server, or one static picture per view.
// Any value but MapquestSchema means the tile server.
enum MapsServer {
    WikimediaSchema = 0,
    MapquestSchema = 1,
};

} // namespace OSMaps

Q_DECLARE_METATYPE(OSMaps::MapsServer)
