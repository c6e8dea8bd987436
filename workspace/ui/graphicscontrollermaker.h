#pragma once

#include "graphicscontrollersettings.h"

#include <functional>

class DocEditorsControllersFactory;
class IDocEditorsController;
class QObject;
class QWidget;

// The graphics controller (documents of types 6, 8 and 9) is made here. Until the graphics
// module registers its maker none is made, and those documents find no controller.
using GraphicsControllerMaker = std::function<IDocEditorsController *(
    const GraphicsControllerSettings &settings, DocEditorsControllersFactory *factory,
    QWidget *dialogParent, QObject *parent)>;

inline GraphicsControllerMaker &registeredGraphicsControllerMaker()
{
    static GraphicsControllerMaker maker;
    return maker;
}

inline void registerGraphicsControllerMaker(GraphicsControllerMaker maker)
{
    registeredGraphicsControllerMaker() = std::move(maker);
}
