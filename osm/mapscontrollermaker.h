#pragma once

#include "imapscontroller.h"
#include "mapsserver.h"
#include "mapssettings.h"

#include <functional>

class QObject;

namespace OSMaps {

// Hosts that need a map of their own make it here. Until the maps module registers its
// maker, none is made and callers take their "no map" path.
using MapsControllerMaker =
    std::function<IMapsController *(MapsServer server, const MapsSettings &settings, QObject *parent)>;

inline MapsControllerMaker &registeredMapsControllerMaker()
{
    static MapsControllerMaker maker;
    return maker;
}

inline void registerMapsControllerMaker(MapsControllerMaker maker)
{
    registeredMapsControllerMaker() = std::move(maker);
}

// A new controller owned by `parent`, or null while no maps module is there.
inline IMapsController *makeMapsController(MapsServer server, const MapsSettings &settings,
                                           QObject *parent)
{
    const MapsControllerMaker &maker = registeredMapsControllerMaker();
    return maker ? maker(server, settings, parent) : nullptr;
}

} // namespace OSMaps
