#pragma once

#include "mapsgeometry.h"

#include <QString>

namespace OSMaps {

// A place found by a search engine.
struct GeoObject
{
    QString id;      // the search service's identifier of the place
    QString title;   // shown to the user
    GRealPoint position;
};

} // namespace OSMaps
