/*
 * Ties the main widget, the tabs, the toolbars, the downloads and the typed-address history into
 * one object that a host can drive. User actions arrive as signals of the main widget and are
 * passed on to the tabs; tab signals flow back to the address line and the back and forward
 * buttons. The widgets are built by the first widget() or setAddress() call and may be destroyed
 * by the host, so m_tabs may be used only while m_mainWidget is not null.
 */
#include "browsercontroller.h"

#include "addurltobookmarksdialog.h"
#include "browserpages.h"
#include "downloadmanager.h"
#include "fastaccesstoolbars.h"
#include "mainbrowserwidget.h"
#include "multitabbrowser.h"
#include "settingswidget.h"
#include "tabelement.h"
#include "urlhistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace QBrows {

namespace {

// Controllers alive now; the typed-address history is written when the last one goes and
// when the program ends.
int &liveControllers()
{
    static int count = 0;
    return count;
}

// The flag stays unset while there is no application object, so a controller made later tries
// again; once connected, further calls do nothing.
void saveHistoryOnQuit()
{
    static bool connected = false;
    if (connected || !QCoreApplication::instance())
        return;
    connected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { UrlHistory::instance().save(); });
}

} // namespace

BrowserController::BrowserController(const BrowserParams &params, QObject *parent)
    : QObject(parent), m_params(params), m_downloads(new DownloadManager(this))
{
    // m_params is this controller's own copy, so the owner must be its address and not that of the
    // caller's record.
    m_params.customWidgets.setOwner(&m_params);
    UrlHistory::instance();
    // A static initializer runs once per process, so the pages are registered by the first
    // controller only.
    static const bool pagesRegistered = [] {
        registerBuiltInPages();
        return true;
    }();
    Q_UNUSED(pagesRegistered)
    m_params.customWidgets.setDownloadManager(m_downloads);
    ++liveControllers();
    saveHistoryOnQuit();
}

// The widgets hold pointers to m_params and its toolbars provider, so they are deleted here,
// before the members go; if the host has already destroyed them, the pointer is null and the
// delete does nothing. With two controllers alive, the first destructor brings the count to 1 and
// saves nothing, the second reaches 0 and saves.
BrowserController::~BrowserController()
{
    delete m_mainWidget.data();
    if (--liveControllers() == 0)
        UrlHistory::instance().save();
}

// Read from disk settings at each call; a "home" entry that is present but empty is returned
// empty.
QString BrowserController::homeAddress()
{
    QSettings settings(QDir::homePath() + QStringLiteral("/.QBrows/settings.ini"),
                       QSettings::IniFormat);
    return settings.value(QStringLiteral("home"), QStringLiteral("about:blank")).toString();
}

MainBrowserWidget *BrowserController::widget()
{
    if (!m_mainWidget)
        build();
    return m_mainWidget;
}

void BrowserController::build()
{
    m_tabs = new MultiTabBrowser(&m_params);
    m_toolbars = new FastAccessToolbars(m_params.toolbarsProvider.get());
    // m_mainWidget must be set before setAddress() below: that calls widget(), which would start
    // build() again while the pointer is null.
    m_mainWidget = new MainBrowserWidget(&m_params, m_tabs, m_toolbars);
    MainBrowserWidget *main = m_mainWidget;
    connect(main, &MainBrowserWidget::goClicked, this, &BrowserController::onGoBtnClicked);
    connect(main, &MainBrowserWidget::stopClicked, this, &BrowserController::onStopClicked);
    connect(main, &MainBrowserWidget::backClicked, this, &BrowserController::onBackBtnClicked);
    connect(main, &MainBrowserWidget::forwardClicked, this, &BrowserController::onForwardBtnClicked);
    connect(main, &MainBrowserWidget::bookmarksClicked, this, &BrowserController::onBookmarksClicked);
    connect(main, &MainBrowserWidget::settingsClicked, this, &BrowserController::onSettingsClicked);
    connect(main, &MainBrowserWidget::addressEdited, this, &BrowserController::onAddressEdited);
    connect(main, &MainBrowserWidget::addBookmarkClicked, this,
            &BrowserController::onAddBookmarkClicked);
    connect(main, &MainBrowserWidget::downloadsClicked, this, &BrowserController::onDownloadsClicked);
    connect(main, &MainBrowserWidget::filesClicked, this, &BrowserController::onFilesClicked);
    connect(main, &MainBrowserWidget::homeClicked, this, &BrowserController::onHomeClicked);
    connect(main, &MainBrowserWidget::addTabClicked, m_tabs, &MultiTabBrowser::addEmptyTab);
    connect(main, &MainBrowserWidget::zoomUp, m_tabs, &MultiTabBrowser::zoomUp);
    connect(main, &MainBrowserWidget::zoomDown, m_tabs, &MultiTabBrowser::zoomDown);
    connect(m_tabs, &MultiTabBrowser::currentTabChanged, this, &BrowserController::onTabChanged);
    connect(m_tabs, &MultiTabBrowser::urlChanged, this, &BrowserController::onUrlChanged);
    connect(m_tabs, &MultiTabBrowser::beginLoading, main, &MainBrowserWidget::beginLoading);
    connect(m_tabs, &MultiTabBrowser::endLoading, main, &MainBrowserWidget::endLoading);
    connect(m_toolbars, &FastAccessToolbars::goToUrl, this, &BrowserController::setAddress);
    // Called here as well because setAddress() returns at once when the start address is empty.
    updateButtons();
    setAddress(m_params.startAddress);
}

QString BrowserController::currentAddress() const
{
    return m_mainWidget ? m_mainWidget->address() : QString();
}

void BrowserController::updateButtons()
{
    if (!m_mainWidget)
        return;
    m_mainWidget->setBackEnabled(m_tabs->canGoBack());
    m_mainWidget->setForwardEnabled(m_tabs->canGoForward());
}

// Builds the widgets if needed. On a first call with "b" and a start address "a", build() goes to
// "a" and records it, then "b" follows, so both enter the history and m_address ends as "b".
void BrowserController::setAddress(const QString &address)
{
    if (address.isEmpty())
        return;
    widget();
    UrlHistory::instance().add(address);
    m_address = address;
    m_mainWidget->setAddress(address);
    m_tabs->goToAddress(address);
    updateButtons();
}

// Unlike setAddress(), this builds no widgets and leaves the history and m_address alone.
void BrowserController::addTab(const QString &address)
{
    if (!m_mainWidget)
        return;
    m_tabs->addTab(address);
    updateButtons();
}

void BrowserController::goBack()
{
    if (!m_mainWidget)
        return;
    m_tabs->goBack();
    updateButtons();
}

void BrowserController::goForward()
{
    if (!m_mainWidget)
        return;
    m_tabs->goForward();
    updateButtons();
}

void BrowserController::closeTab()
{
    if (m_mainWidget)
        m_tabs->closeTab();
}

void BrowserController::openFileBrowser()
{
    if (m_mainWidget)
        m_tabs->openFileBrowser();
}

void BrowserController::onGoBtnClicked()
{
    if (!m_mainWidget)
        return;
    const QString address = m_mainWidget->address();
    if (!address.isEmpty())
        setAddress(address);
}

void BrowserController::onStopClicked()
{
    if (m_mainWidget)
        m_tabs->stop();
}

void BrowserController::onBackBtnClicked()
{
    goBack();
}

void BrowserController::onForwardBtnClicked()
{
    goForward();
}

// Writes the address line directly: going through setAddress() would navigate again and record
// addresses nobody typed.
void BrowserController::onUrlChanged(const QString &address)
{
    updateButtons();
    if (m_mainWidget)
        m_mainWidget->setAddress(address);
    emit urlChanged(address);
}

// The address line and the loading display are shared by all tabs, so both are set again from the
// tab now current.
void BrowserController::onTabChanged()
{
    if (!m_mainWidget)
        return;
    m_mainWidget->setAddress(m_tabs->currentAddress());
    if (m_tabs->isLoading())
        m_mainWidget->beginLoading();
    else
        m_mainWidget->endLoading();
    updateButtons();
}

void BrowserController::onBookmarksClicked()
{
    addTab(QStringLiteral("bookmarks:///"));
}

void BrowserController::onSettingsClicked()
{
    addTab(QStringLiteral("settings://"));
}

void BrowserController::onDownloadsClicked()
{
    addTab(QStringLiteral("downloads://"));
}

void BrowserController::onFilesClicked()
{
    addTab(QDir::homePath());
}

void BrowserController::onHomeClicked()
{
    addTab(homeAddress());
}

void BrowserController::onAddressEdited(const QString &text)
{
    if (m_mainWidget)
        m_mainWidget->showSuggestions(UrlHistory::instance().suggestions(text));
}

void BrowserController::onAddBookmarkClicked()
{
    if (!m_mainWidget || m_mainWidget->address().isEmpty())
        return;
    AddUrlToBookmarksDialog dialog(m_mainWidget->address(), m_mainWidget);
    dialog.exec();
}

// Without widgets addTab() does nothing, but the download is still kept and gets its row when the
// page is built.
void BrowserController::addDownload(QWebEngineDownloadItem *item)
{
    m_downloads->addDownload(item);
    addTab(QStringLiteral("downloads://"));
}

} // namespace QBrows
