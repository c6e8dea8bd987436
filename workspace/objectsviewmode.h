#pragma once

#include <QMetaType>

// How the objects list lays out the objects; the application settings keep it by name.
// The enumerators carry a View suffix so that they never hide the ObjectsTree class.
enum ObjectsViewMode {
    ObjectsListView = 0,
    ObjectsTreeView = 1,
    Objects2PanelView = 2,
    ObjectsSimpleListView = 3,
    ObjectsSimpleTreeView = 4,
    ObjectsSimple2PanelView = 5
};

Q_DECLARE_METATYPE(ObjectsViewMode)
