#pragma once

#include "applicationcontext.h"
#include "dataprotection.h"
#include "mapsserversettings.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"

#include <QTemporaryDir>
#include <QWidget>

// What every window test starts from: nobody logged in, account keys and settings in the
// throw-away folder dir, no help offered, and no service that answers.
inline ApplicationContext prepareWindowHome(const QTemporaryDir &dir)
{
    ZADEAuth::resetInstance();
    DataProtection::reset();
    DataProtection::setEntropy("TestEntropy4Accounts0123456");
    DataProtection::setKeyFolder(dir.filePath(QStringLiteral("keys")));
    ApplicationContext context;
    context.applicationName = QStringLiteral("LumenhallTest");
    context.setSettingsDir(dir.filePath(QStringLiteral(".LumenhallApp")));
    // The window must not wait for a service.
    context.serverUrl = QStringLiteral("http://127.0.0.1:9/");
    ZADEEditorSettings::instance()->load(context.settingsDir);
    ZADEEditorSettings::instance()->setShowHelp(false);
    // Every map of the window asks loopback only; a test that wants tiles serves them there.
    OSMaps::MapsServerSettings maps;
    maps.tileServerUrl = QStringLiteral("http://127.0.0.1:9");
    maps.staticMapUrl = QStringLiteral("http://127.0.0.1:9/staticmap");
    OSMaps::MapsServerSettings::setCurrent(maps);
    return context;
}

// Undoes prepareWindowHome once the window is gone.
inline void resetWindowHome()
{
    ZADEAuth::resetInstance();
    ZADEEditorSettings::instance()->reset();
    DataProtection::reset();
    OSMaps::MapsServerSettings::reset();
}

template <class T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}
