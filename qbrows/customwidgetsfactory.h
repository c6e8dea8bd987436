#pragma once

#include "elementtype.h"

#include <QMap>
#include <QString>

#include <functional>

class QWidget;

namespace QBrows {

struct BrowserParams;
class ICustomWidget;
class IDownloadsPageSource;

// The internal pages a browser can show, by scheme name, and the sorting of addresses into
// element kinds. The built-in pages ("settings", "bookmarks") are registered by every
// registry; their widgets come from the browser's widget library once it has registered its
// makers (registerBuiltInPage), so the records that carry a registry link without widgets.
class CustomWidgetsFactory
{
public:
    using PageMaker = std::function<ICustomWidget *(BrowserParams *owner, QWidget *parent)>;

    CustomWidgetsFactory();

    // A new page (or the downloads manager's single page) for `name`, or null.
    ICustomWidget *createWidget(const QString &name, QWidget *parent) const;
    bool hasPage(const QString &name) const { return m_pages.contains(name); }
    QStringList pageNames() const { return m_pages.keys(); }
    void registerPage(const QString &name, PageMaker maker) { m_pages.insert(name, std::move(maker)); }

    void setDownloadManager(IDownloadsPageSource *manager) { m_downloadManager = manager; }
    IDownloadsPageSource *downloadManager() const { return m_downloadManager; }
    void setOwner(BrowserParams *owner) { m_owner = owner; }
    BrowserParams *owner() const { return m_owner; }

    // Sorts `address` into an element kind; `address` and `scheme` are rewritten on the way
    // (a bare host gets "http://", a local file URL becomes its path).
    ElementType classifyAddress(QString &address, QString &scheme) const;

    // Process-wide makers of the built-in pages, set by the browser's widget library.
    static void registerBuiltInPage(const QString &name, PageMaker maker);
    static PageMaker builtInPage(const QString &name);

private:
    BrowserParams *m_owner = nullptr;
    QMap<QString, PageMaker> m_pages;
    IDownloadsPageSource *m_downloadManager = nullptr;   // not owned
};

} // namespace QBrows
