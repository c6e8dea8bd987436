#pragma once

#include "mapssettings.h"
#include "objectstreesettings.h"
#include "objectsviewmode.h"
#include "statepixmaps.h"

#include <QList>
#include <QMargins>
#include <QPair>
#include <QSize>
#include <QString>

class IWebSearchEngine;
class MenuAction;

namespace OSMaps {
class IMapsController;
}

// What the shell tells the objects pane; the pane keeps a copy.
struct ObjectsListControllerSettings
{
    ObjectsTreeSettings treeSettings;
    qint64 knowDbId = -1;   // -1: the user's own storage
    OSMaps::MapsSettings mapsSettings;
    OSMaps::IMapsController *mapsController = nullptr;   // null: no map
    QList<QPair<MenuAction *, int>> documentActions;     // module actions with kinds masks
    QList<QPair<MenuAction *, int>> categoryActions;
    QList<MenuAction *> toolbarActions;
    QList<IWebSearchEngine *> webSearchEngines;
    QString webSearchEngineId;
    ObjectsViewMode viewMode = Objects2PanelView;
    StatePixmaps addIcons;
    StatePixmaps deleteIcons;
    StatePixmaps addCategoryIcons;
    StatePixmaps deleteCategoryIcons;
    StatePixmaps editIcons;
    StatePixmaps categoriesEditorIcons;
    QMargins toolbarMargins;
    int toolbarSpacing = 0;
    QSize iconSize = QSize(48, 48);
    QSize buttonSize = QSize(0, 0);
    QMargins categoriesPanelMargins;
    QMargins documentsPanelMargins;
    // False: the pane starts empty and is filled by reloadObjectsList (the window's own pane
    // loads once its user is known).
    bool loadsAtStart = true;
};
