#pragma once

#include "browserparams.h"
#include "editortoolbarsettings.h"

#include <QList>

class ILinkSelector;
class IWebSearchEngine;

// What the host gives a simple editor; copied by value.
struct EditorSimpleControllerSettings
{
    bool readOnly = false;
    QList<ILinkSelector *> linkSelectors;            // not owned
    QList<IWebSearchEngine *> browserCustomPages;    // not owned, handed to the browser selector
    QBrows::BrowserParams browserParams;
    EditorToolbarSettings toolbarSettings;
};
