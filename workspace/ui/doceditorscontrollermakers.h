#pragma once

#include "storiescontrollerparams.h"

#include <functional>

class DocEditorsControllersFactory;
class DocFragmentsController;
class IDocEditorsController;
class QObject;
class QWidget;

// The stories module registers how its controller is made, so that the editors area builds
// the controller sets without linking the module. Until it is registered, no set has a
// stories controller.
using StoriesControllerMaker = std::function<IDocEditorsController *(
    const StoriesControllerParams &params, DocEditorsControllersFactory *factory,
    QWidget *dialogParent, DocFragmentsController *docFragmentsController, QObject *parent)>;

inline StoriesControllerMaker &registeredStoriesControllerMaker()
{
    static StoriesControllerMaker maker;
    return maker;
}

inline void setStoriesControllerMaker(StoriesControllerMaker maker)
{
    registeredStoriesControllerMaker() = std::move(maker);
}
