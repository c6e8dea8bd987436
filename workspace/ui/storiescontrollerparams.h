#pragma once

#include "browserparams.h"
#include "editorcontrollerparams.h"
#include "objectstreesettings.h"
#include "statepixmaps.h"
#include "storagesset.h"

#include <QVector>

// What the document editors area gives each stories controller; the controller keeps a copy.
struct StoriesControllerParams
{
    enum Icon { PropertiesIcon = 0, QuotesIcon = 1, FilesIcon = 2, FilesHighlightedIcon = 3,
                IconCount = 4 };

    StoragesSet storages;
    EditorControllerParams editorParams;
    QBrows::BrowserParams browserParams;
    ObjectsTreeSettings treeSettings;
    QVector<StatePixmaps> icons = QVector<StatePixmaps>(IconCount);
};
