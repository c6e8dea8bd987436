#pragma once

#include "browserparams.h"

#include <QList>
#include <QString>

#include <functional>

class ILinkSelector;
class IWebSearchEngine;
class QObject;

namespace QBrows {

// The web link selectors register the maker of the selector for addresses chosen in the
// built-in browser; until then none is made and the hosts offer only their other selectors.
using BrowserLinkSelectorMaker = std::function<ILinkSelector *(
    const QString &iconPath, const BrowserParams &params,
    const QList<IWebSearchEngine *> &customPages, QObject *parent)>;

inline BrowserLinkSelectorMaker &registeredBrowserLinkSelectorMaker()
{
    static BrowserLinkSelectorMaker maker;
    return maker;
}

inline void registerBrowserLinkSelectorMaker(BrowserLinkSelectorMaker maker)
{
    registeredBrowserLinkSelectorMaker() = std::move(maker);
}

// A new selector parented to `parent`, or null while no maker is registered.
inline ILinkSelector *makeBrowserLinkSelector(const QString &iconPath, const BrowserParams &params,
                                              const QList<IWebSearchEngine *> &customPages,
                                              QObject *parent)
{
    const BrowserLinkSelectorMaker &maker = registeredBrowserLinkSelectorMaker();
    return maker ? maker(iconPath, params, customPages, parent) : nullptr;
}

} // namespace QBrows
