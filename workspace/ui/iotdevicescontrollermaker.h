#pragma once

#include "storagesset.h"

#include <QList>
#include <functional>

class DocEditorsControllersFactory;
class IDocEditorsController;
class ILinkSelector;
class IStoredIotServers;
class QObject;
class QWidget;

// The IoT dashboards' controller (documents of type 16) is made here. Until the IoT devices
// module registers its maker none is made, and dashboards find no controller. The controller
// made emits saveMathDocument(GraphicData) when sensor data should become a graphic.
using IotDevicesControllerMaker = std::function<IDocEditorsController *(
    const StoragesSet &storages, DocEditorsControllersFactory *factory,
    const QList<ILinkSelector *> &linkSelectors, IStoredIotServers *storedServers,
    QWidget *dialogParent, QObject *parent)>;

inline IotDevicesControllerMaker &registeredIotDevicesControllerMaker()
{
    static IotDevicesControllerMaker maker;
    return maker;
}

inline void registerIotDevicesControllerMaker(IotDevicesControllerMaker maker)
{
    registeredIotDevicesControllerMaker() = std::move(maker);
}
