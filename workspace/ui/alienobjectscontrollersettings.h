#pragma once

#include "mapssettings.h"
#include "statepixmaps.h"

#include <QList>
#include <QMargins>

class IAlienStoriesSearchEngine;
class MenuAction;

// What the shell tells the public documents pane; the pane keeps a copy.
struct AlienObjectsControllerSettings
{
    IAlienStoriesSearchEngine *engine = nullptr;
    OSMaps::MapsSettings mapsSettings;
    StatePixmaps saveIcons;
    StatePixmaps nextPageIcons;
    StatePixmaps prevPageIcons;
    QList<MenuAction *> menuActions;   // entries of the results' context menu; not owned
    QMargins mapMargins = QMargins(10, 10, 10, 10);
};
