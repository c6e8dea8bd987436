// The window's three browsers: the main web browser (its page, the service actions of its
// panel and the links, downloads and pages the other modules send it), the detached web
// browser, and the file browser with its "Add file(s) to Cindermoor".

#include "mainwindow.h"

#include "alienmaintoolbar.h"
#include "browsercontroller.h"
#include "iwebsearchengine.h"
#include "mainbrowserwidget.h"
#include "objectssyncronizer.h"
#include "selfmaintoolbar.h"
#include "twopanelselect.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadeeditortranslator.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QSettings>
#include <QStackedWidget>
#include <QUrl>
#include <QWebEngineDownloadItem>

namespace {

QString browserText(const char *text)
{
    return ZADEEditorTranslator::text("MainWindow", text);
}

QString browserSettingsFile()
{
    return QDir::homePath() + QStringLiteral("/.QBrows/settings.ini");
}

const QString blankPage = QStringLiteral("about:blank");

// The shell's browser pictures; the record's own stand in for one the style lacks.
QString browserPicture(const char *name, const QString &fallback)
{
    const QString path = QStringLiteral(":/velmeditor/style/qbrows/") + QLatin1String(name);
    return QFile::exists(path) ? path : fallback;
}

} // namespace

QString MainWindow::browserStartPage() const
{
    const QString configured =
        ZADEEditorSettings::instance()->value(QStringLiteral("browserStartPage")).toString();
    if (!configured.isEmpty())
        return configured;
    // The main address of the objects pane's current web search engine.
    IWebSearchEngine *chosen = nullptr;
    for (IWebSearchEngine *engine : m_webSearchEngines) {
        if (!chosen)
            chosen = engine;
        if (engine->id() == m_webSearchEngineId) {
            chosen = engine;
            break;
        }
    }
    return chosen ? chosen->mainUrl() : blankPage;
}

void MainWindow::prepareBrowserHomePage()
{
    QSettings settings(browserSettingsFile(), QSettings::IniFormat);
    const QString home = settings.value(QStringLiteral("home")).toString();
    if (home.isEmpty() || home == blankPage) {
        settings.setValue(QStringLiteral("home"), browserStartPage());
        settings.sync();
    }
}

void MainWindow::createBrowserActions()
{
    auto make = [this](const QString &picture) { return new QAction(QIcon(picture), QString(), this); };
    m_saveLinkAction = make(QStringLiteral(":/velmeditor/style/qbrows/cm_savelink.png"));
    m_serviceSiteAction = make(QStringLiteral(":/velmeditor/style/qbrows/cindermoor.png"));
    m_showDetachedAction = make(QStringLiteral(":/velmeditor/style/qbrows/show_detached.png"));
    m_showInSystemBrowserAction =
        make(QStringLiteral(":/velmeditor/style/qbrows/show_in_system_browser.png"));
    // The file browser is reached from the web browser's panel; nothing else opens it.
    m_localFilesAction = make(QStringLiteral(":/qbrows/file.png"));
}

void MainWindow::createBrowsers()
{
    // 3. The web browser's record, shared with the editors, then the file browser's.
    QBrows::BrowserParams &web = m_webBrowserParams;
    web.webProfile = ZADEAuth::instance().webProfile();
    web.loadingIconPath = browserPicture("loading.gif", web.loadingIconPath);
    web.goIconPath = browserPicture("reload.png", web.goIconPath);
    web.backIconPath = browserPicture("back.png", web.backIconPath);
    web.forwardIconPath = browserPicture("forward.png", web.forwardIconPath);
    web.stopIconPath = browserPicture("stop.png", web.stopIconPath);
    web.closeIconPath = browserPicture("close.png", web.closeIconPath);
    web.addTabIconPath = browserPicture("add.png", web.addTabIconPath);
    web.bookmarksIconPath = browserPicture("fav.png", web.bookmarksIconPath);
    web.addBookmarkIconPath = browserPicture("add_fav.png", web.addBookmarkIconPath);
    web.settingsIconPath = browserPicture("settings.png", web.settingsIconPath);
    web.homeIconPath = browserPicture("home.png", web.homeIconPath);
    web.downloadsIconPath = browserPicture("downloads.png", web.downloadsIconPath);
    web.editIconPath = browserPicture("edit.png", web.editIconPath);
    web.popupIconPath = browserPicture("show_hide_history.png", web.popupIconPath);
    web.buttonPadding = QSize(16, 16);
    web.showBookmarksButtons = false;
    web.showSettingsButton = false;
    web.showFilesButton = false;

    m_fileBrowserParams = web;
    m_fileBrowserParams.webProfile = nullptr;
    m_fileBrowserParams.showHomeButton = false;
    m_fileBrowserParams.showDownloadsButton = false;
    m_fileBrowserParams.showLoadingAnimation = false;
    m_fileBrowserParams.showAddressPopup = false;
    m_fileBrowserParams.startAddress = QStringLiteral("file:///");
    m_fileBrowserParams.customActions = {QBrows::CustomAction(
        this, "onFileBrowserAddFilesToCindermoor", QStringLiteral("Add file(s) to Cindermoor"))};

    // 8. The main web browser carries the service actions at 7 to 10 and "Local files" after
    // them; the detached one is built from the record without them.
    prepareBrowserHomePage();
    QBrows::BrowserParams main = web;
    main.panelActions = {{7, m_serviceSiteAction}, {8, m_saveLinkAction},
                         {9, m_showDetachedAction}, {10, m_showInSystemBrowserAction},
                         {11, m_localFilesAction}};
    m_webBrowser = new QBrows::BrowserController(main, this);
    m_detachedBrowser = new QBrows::BrowserController(web, this);
    m_fileBrowser = new QBrows::BrowserController(m_fileBrowserParams, this);
}

void MainWindow::addBrowserPages()
{
    // 31. The main web browser and the file browser join the content stack; the detached one
    // is a window of its own that stays on top.
    m_webBrowserPage = m_webBrowser->widget();
    m_webBrowserPage->setParent(m_contentStack);
    m_contentStack->addWidget(m_webBrowserPage);
    m_fileBrowserPage = m_fileBrowser->widget();
    m_fileBrowserPage->setParent(m_contentStack);
    m_contentStack->addWidget(m_fileBrowserPage);
    QWidget *detached = m_detachedBrowser->widget();
    detached->setWindowFlags(detached->windowFlags() | Qt::WindowStaysOnTopHint);
}

void MainWindow::connectBrowserSignals()
{
    ZADEAuth &auth = ZADEAuth::instance();
    connect(&auth, &ZADEAuth::downloadOccured, this, &MainWindow::onDownloadOccured);     // 4
    connect(m_selfMainToolbar, &SelfMainToolbar::openWebBrowser, this,
            &MainWindow::onSelfMainTbrShowWebBrowser);                                  // 16
    connect(m_alienMainToolbar, &AlienMainToolbar::openWebBrowser, this,
            &MainWindow::onAlienMainToolbarShowBrowser);                                // 35
    connect(m_dispatcher, &ObjectsSyncronizer::showBrowser, this,
            &MainWindow::onSelfMainTbrShowWebBrowser);                                  // 45
    for (QAction *action : {m_saveLinkAction, m_serviceSiteAction, m_showDetachedAction,
                            m_showInSystemBrowserAction})
        connect(action, &QAction::triggered, this,
                &MainWindow::onBrowserToolbarActionTriggered);                          // 51-54
    connect(m_localFilesAction, &QAction::triggered, this, &MainWindow::onShowLocalFiles);
}

void MainWindow::showMainBrowserHomePage()
{
    // 37., 38.
    QSettings settings(browserSettingsFile(), QSettings::IniFormat);
    m_webBrowser->setAddress(
        settings.value(QStringLiteral("home"), m_publicDocumentsAddress).toString());
}

void MainWindow::retranslateBrowserActions()
{
    auto set = [](QAction *action, const char *text) {
        action->setText(browserText(text));
        action->setToolTip(browserText(text));
    };
    set(m_saveLinkAction, "Save link");
    set(m_serviceSiteAction, "Cindermoor site");
    set(m_showDetachedAction, "Show detached");
    set(m_showInSystemBrowserAction, "Show in system browser");
    set(m_localFilesAction, "Local files");
}

void MainWindow::onBrowserToolbarActionTriggered()
{
    QObject *action = sender();
    const QString current = m_webBrowser->currentAddress();
    if (action == m_saveLinkAction) {
        m_dispatcher->saveWebLink(current);
    } else if (action == m_serviceSiteAction) {
        m_webBrowser->addTab(m_publicDocumentsAddress);
    } else if (action == m_showDetachedAction) {
        QWidget *detached = m_detachedBrowser->widget();
        m_detachedBrowser->addTab(current);
        detached->show();
        detached->raise();
    } else if (action == m_showInSystemBrowserAction) {
        // Only web pages go to the system's browser: "httpx:" or a file is no business of it.
        const QUrl url(current, QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            QDesktopServices::openUrl(url);
    }
}

void MainWindow::onOpenLinkInWebBrowser(const QString &url)
{
    // Links come from documents, notes and the service's public pages: only web and FTP
    // addresses open, never a local file, an internal page or a script.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")
            && scheme != QLatin1String("ftp"))) {
        qDebug("MainWindow: a link that is no web or FTP address is not opened");
        return;
    }
    showWebBrowser(url);
}

void MainWindow::showWebBrowser(const QString &address)
{
    m_webBrowser->addTab(address);
    showContentPage(m_webBrowserPage);
    m_selfMainToolbar->selectBrowser();
    m_alienMainToolbar->selectBrowser();
}

void MainWindow::onDownloadOccured(QWebEngineDownloadItem *item)
{
    if (item)
        m_webBrowser->addDownload(item);
}

void MainWindow::onShowLocalFiles()
{
    m_fileBrowser->openFileBrowser();
    showContentPage(m_fileBrowserPage);
}

void MainWindow::onSelfMainTbrShowWebBrowser()
{
    m_twoPanelSelect->showRightSide();
    m_selfMainToolbar->selectBrowser();
    showContentPage(m_webBrowserPage);
}

void MainWindow::onAlienMainToolbarShowBrowser()
{
    showLeftPage(m_alienList);
    showContentPage(m_webBrowserPage);
}
