#pragma once

#include "editorsimplecontrollersettings.h"
#include "statepixmaps.h"
#include "storagesset.h"

#include <QVector>

// What the main window gives the quotes page; the page keeps a copy.
struct DocFragmentsControllerSettings
{
    enum Icon { EditIcon = 0, DeleteIcon = 1, InsertKeepIcon = 2, InsertRemoveIcon = 3 };

    StoragesSet storages;
    EditorSimpleControllerSettings editorSettings;
    // Empty sets get the module's own pictures.
    QVector<StatePixmaps> icons = QVector<StatePixmaps>(4);
    // False: the page starts empty and is filled by reload (the window's page loads once its
    // user is known).
    bool loadsAtStart = true;
};
