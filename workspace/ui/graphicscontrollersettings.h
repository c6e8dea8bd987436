#pragma once

#include "browserparams.h"
#include "editorcontrollerparams.h"
#include "mapssettings.h"
#include "statepixmaps.h"
#include "storagesset.h"

#include <QHostAddress>

class ITypesConfig;

// What the document editors area gives the graphics controller of one storage.
struct GraphicsControllerSettings
{
    ITypesConfig *typesConfig = nullptr;
    StoragesSet storages;
    // The map of the document properties dialog is made from this record.
    OSMaps::MapsSettings maps;
    QBrows::BrowserParams browserParams;
    EditorControllerParams editorParams;
    QHostAddress octaveServerHost = QHostAddress(QHostAddress::LocalHost);
    quint16 octaveServerPort = 12521;
    // Whether a math editor that finds nothing listening at a loopback Octave address starts
    // the server that ships with the program. Off unless the application settings turn it
    // on, which they do by default.
    bool octaveServerAutoStart = false;
    // The largest body an Octave server's frame may announce; the math editors' connections
    // refuse larger ones (OctaveServerConnection::setMaxBodyBytes).
    qint32 octaveMaxBodyBytes = 256 * 1024 * 1024;
    StatePixmaps zoomInIcon;
    StatePixmaps zoomOutIcon;
};
