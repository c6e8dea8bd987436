#pragma once

#include "customaction.h"
#include "customwidgetsfactory.h"
#include "elementtype.h"

#include <QList>
#include <QMargins>
#include <QMetaType>
#include <QSize>
#include <QString>

#include <memory>

class QAction;
class QFtp;
class QWebEngineProfile;

namespace QBrows {

class IToolbarsDataProvider;

// A host's action shown as a button of the browser's top panel, at `position` of its row.
struct PanelAction
{
    int position = 0;
    QAction *action = nullptr;   // not owned
};

// Everything a host chooses about one browser: icons, which buttons to show, extra actions,
// the web profile and the start address. A value record copied into every controller; a copy
// gets its own page registry whose owner is the copy, and shares the toolbars provider.
struct BrowserParams
{
    BrowserParams();
    BrowserParams(const BrowserParams &other);
    BrowserParams &operator=(const BrowserParams &other);
    ~BrowserParams();

    // Sorts an address into an element kind through this record's page registry.
    ElementType classifyAddress(QString &address, QString &scheme) const
    {
        return customWidgets.classifyAddress(address, scheme);
    }

    QWebEngineProfile *webProfile = nullptr;   // not owned; null: the engine's default
    CustomWidgetsFactory customWidgets;
    // One FTP client shared by every copy of the record; the FTP pages use their own.
    std::shared_ptr<QFtp> ftp;
    std::shared_ptr<IToolbarsDataProvider> toolbarsProvider;
    QList<PanelAction> panelActions;
    QList<CustomAction> customActions;

    bool showBookmarksButtons = true;
    bool showSettingsButton = true;
    bool showHomeButton = true;
    bool showDownloadsButton = true;
    bool showFilesButton = true;
    bool showLoadingAnimation = true;
    bool showAddressPopup = true;

    QString loadingIconPath = QStringLiteral(":/qbrows/loading.gif");
    QString goIconPath = QStringLiteral(":/qbrows/go.png");
    QString backIconPath = QStringLiteral(":/qbrows/back.png");
    QString forwardIconPath = QStringLiteral(":/qbrows/forward.png");
    QString stopIconPath = QStringLiteral(":/qbrows/stop.png");
    QString closeIconPath = QStringLiteral(":/qbrows/close.png");
    QString addTabIconPath = QStringLiteral(":/qbrows/add.png");
    QString bookmarksIconPath = QStringLiteral(":/qbrows/bookmarks.png");
    QString addBookmarkIconPath = QStringLiteral(":/qbrows/addbookmark.png");
    QString settingsIconPath = QStringLiteral(":/qbrows/settings.png");
    QString homeIconPath;   // empty: a plain, unflat button
    QString downloadsIconPath = QStringLiteral(":/qbrows/downloads.png");
    QString editIconPath = QStringLiteral(":/qbrows/edit.png");
    QString popupIconPath = QStringLiteral(":/qbrows/popup.png");
    QString fileIconPath = QStringLiteral(":/qbrows/file.png");
    QString zoomInIconPath = QStringLiteral(":/qbrows/zoomin.png");
    QString zoomOutIconPath = QStringLiteral(":/qbrows/zoomout.png");

    QSize buttonPadding = QSize(4, 4);
    QMargins panelMargins = QMargins(3, 3, 3, 3);
    QString startAddress;
};

} // namespace QBrows

Q_DECLARE_METATYPE(QBrows::BrowserParams)
