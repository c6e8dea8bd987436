#pragma once

#include <QMetaType>

// How the objects list lays out the objects; the application settings keep it by name.
enum ObjectsViewMode {
    ObjectsList = 0,
    ObjectsTree = 1,
    Objects2Panel = 2,
    ObjectsSimpleList = 3,
    ObjectsSimpleTree = 4,
    ObjectsSimple2Panel = 5
};

Q_DECLARE_METATYPE(ObjectsViewMode)
