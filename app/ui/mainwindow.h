#pragma once

#include "browserparams.h"
#include "editorcontrollerparams.h"
#include "mapssettings.h"
#include "objectstreesettings.h"
#include "objectsviewmode.h"

#include <QPointer>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QString>

namespace OSMaps {
class IMapsController;
}
class AlienMainToolbar;
class MeteoServerController;
class MeteoServerServersStorage;
class BaseDocumentDescr;
class EditorController;
class AlienObjectsController;
class ApplicationContext;
class BaseCategoriesApi;
class BufferViewer;
class CalendarControllerNoTodos;
class CatEditorsTabWidget;
class DocEditorsTabWidget;
class DocFragmentsController;
class ExtWebSearchEngines;
class FastAccessWidget;
class HelpBrowserController;
class KnowledgeDbViewer;
class ILinkSelector;
class InetBookmarksController;
class MenuAction;
class ModeSwitchToolbar;
class NotesController;
class ObjectsListController;
class ObjectsSyncronizer;
class QAction;
class QStackedWidget;
class SelfMainToolbar;
class SimpleSearchForAlienStories;
class TwoPanelSelect;
class UpdatesCheckSimple;
class ViewSyncLog;
class Win32LocalAuthStorage2;
class WidthFitScrollArea;
class ZADEEditorSettingsWidget;
class ZADEStoragesFactory;
class ZADEStoredIotServers;
class IIotDevicesPage;
class IWebSearchEngine;
class QWebEngineDownloadItem;

namespace QBrows {
class BrowserController;
}

// The application's one window: it owns the module controllers, pages, toolbars and editor
// areas that are built into it, the storages factory and the local account storage. The run
// routine shows it maximised once a user is logged in.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(ApplicationContext *app, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Set when the window asked to end the application while it was being built (an
    // accepted update offer); the run routine then neither shows it nor runs the event loop.
    bool isQuitRequested() const { return m_quitRequested; }
    // False while the constructor runs.
    bool isConstructed() const { return m_constructed; }

    // The window's parts, for the run routine and tests.
    QStackedWidget *leftStack() const { return m_leftStack; }
    QStackedWidget *toolbarsStack() const { return m_toolbarsStack; }
    QStackedWidget *contentStack() const { return m_contentStack; }
    TwoPanelSelect *twoPanelSelect() const { return m_twoPanelSelect; }
    SelfMainToolbar *selfMainToolbar() const { return m_selfMainToolbar; }
    AlienMainToolbar *alienMainToolbar() const { return m_alienMainToolbar; }
    ModeSwitchToolbar *modeSwitchToolbar() const { return m_modeSwitchToolbar; }
    ObjectsListController *objectsList() const { return m_objectsList; }
    QWidget *objectsPane() const { return m_objectsPane; }
    DocEditorsTabWidget *docEditors() const { return m_docEditors; }
    ObjectsSyncronizer *dispatcher() const { return m_dispatcher; }
    FastAccessWidget *fastAccessWidget() const { return m_fastAccess; }
    BufferViewer *bufferViewer() const { return m_bufferViewer; }
    KnowledgeDbViewer *knowledgeDbViewer() const { return m_knowDbViewer; }
    DocFragmentsController *quotesPage() const { return m_docFragments; }
    QWidget *iotDevicesPage() const { return m_iotPage; }
    CatEditorsTabWidget *catEditors() const { return m_catEditors; }
    ViewSyncLog *syncLogView() const { return m_viewSyncLog; }
    QWidget *helpPage() const { return m_helpPage; }
    WidthFitScrollArea *settingsPage() const { return m_settingsScroll; }
    ZADEEditorSettingsWidget *settingsWidget() const { return m_settingsWidget; }
    HelpBrowserController *helpController() const { return m_help; }
    ZADEStoragesFactory *storagesFactory() const { return m_storagesFactory; }
    ZADEStoredIotServers *storedIotServers() const { return m_storedIotServers; }
    UpdatesCheckSimple *updatesCheck() const { return m_updatesCheck; }
    QList<ILinkSelector *> linkSelectors() const { return m_linkSelectors; }
    const EditorControllerParams &editorParams() const { return m_editorParams; }
    QList<MenuAction *> menuActions() const;
    QAction *toggleMaximizedAction() const { return m_toggleMaximized; }
    int syncLogShortcutId() const { return m_syncLogShortcut; }
    QString publicDocumentsAddress() const { return m_publicDocumentsAddress; }
    qint64 storagesUserId() const { return m_storagesUserId; }
    QString storagesHostDirName() const { return m_storagesHostDirName; }

    // --- Notes, calendar, bookmarks and public documents: their controllers and pages ---
    NotesController *notesController() const { return m_notes; }
    CalendarControllerNoTodos *calendarController() const { return m_calendar; }
    InetBookmarksController *bookmarksController() const { return m_bookmarks; }
    AlienObjectsController *alienObjects() const { return m_alienObjects; }
    MeteoServerController *meteoServers() const { return m_meteoServers; }
    MeteoServerServersStorage *meteoServersStorage() const { return m_meteoServersStorage; }
    SimpleSearchForAlienStories *alienSearch() const { return m_alienSearch; }
    QWidget *notesPage() const { return m_notesPage; }
    QWidget *calendarPage() const { return m_calendarPage; }
    // The objects pane's map page and its controller; null without a maps module.
    QWidget *mapPage() const { return m_mapPage; }
    OSMaps::IMapsController *paneMaps() const { return m_paneMaps; }
    QWidget *alienContentPage() const { return m_alienContent; }
    QWidget *alienListPage() const { return m_alienList; }
    // The record every map of the window is made from; it carries the place search engines.
    const OSMaps::MapsSettings &mapsSettings() const { return m_mapsSettings; }
    // --- end of notes, calendar, bookmarks and public documents ---

    // --- The browsers (mainwindow_browsers.cpp) ---
    QBrows::BrowserController *webBrowser() const { return m_webBrowser; }
    QBrows::BrowserController *detachedBrowser() const { return m_detachedBrowser; }
    QBrows::BrowserController *fileBrowser() const { return m_fileBrowser; }
    QWidget *webBrowserPage() const { return m_webBrowserPage; }
    QWidget *fileBrowserPage() const { return m_fileBrowserPage; }
    // The web browser's record as the editors get it: without the panel's service actions.
    const QBrows::BrowserParams &webBrowserParams() const { return m_webBrowserParams; }
    const QBrows::BrowserParams &fileBrowserParams() const { return m_fileBrowserParams; }
    // Save link, service site, show detached, show in system browser, local files.
    QList<QAction *> browserActions() const
    {
        return {m_saveLinkAction, m_serviceSiteAction, m_showDetachedAction,
                m_showInSystemBrowserAction, m_localFilesAction};
    }
    // The page the browser's home starts at: the setting "browserStartPage", by default the
    // main address of the objects pane's current web search engine.
    QString browserStartPage() const;

public slots:
    void onSelfMainTbrShowWebBrowser();
    void onAlienMainToolbarShowBrowser();
    void onShowLocalFiles();
    void onBrowserToolbarActionTriggered();
    // Opens the address in a new tab of the main web browser and shows it.
    void showWebBrowser(const QString &address);
    void onDownloadOccured(QWebEngineDownloadItem *item);
    // --- end of the browsers ---

public slots:
    // A later start of the program asked for this window. While the window is being built
    // the request waits until construction has ended.
    void onRaiseWindow();
    void onToggleMaximized();
    void onShowAbout();
    void checkUpdates();

    void onModeSwitchTbrShowSelfContent();
    void onModeSwitchTbrShowBuffer();
    void onModeSwitchTbrShowKnowDb();
    void onSelfMainTbrShowDocFragments();
    void onSelfMainTbrShowIotDevices();
    void onSelfMainTbrShowFastAccessWidget();
    void onSelfMainTbrShowDocEditors();
    void onShowSettings();
    void onShowHelp();

    // --- Page slots of the notes, calendar and public documents pages ---
    void onModeSwitchTbrShowAlienContent();
    void onSelfMainTbrShowMap();
    void onSelfMainTbrShowCalendar();
    void onSelfMainTbrShowNotebook();
    void onAlienControlTbrShowSearch();
    void onAlienMainToolbarShowMap();
    void onGeoNoteLinkOpened();
    // --- end of page slots of the notes, calendar and public documents pages ---

    void onObjectsListViewModeChangedInList(ObjectsViewMode mode);
    void onObjectsListViewModeChangedInSettings();
    void onSaveWebSearchEngine(const QString &name);
    // Links of the notes, public documents, bookmarks and objects pane: a new tab of the main
    // web browser.
    void onOpenLinkInWebBrowser(const QString &url);
    void openDocumentFromBuffer(qint64 id);
    void openDocumentFromKnowDb(qint64 id, qint64 knowDbId);
    void onViewDocInBrowser(qint64 serverId);
    void onViewCatInBrowser(qint64 serverId);

    // --- Local buffer, favourites and knowledge databases (mainwindow_buffer.cpp) ---
    void onObjectsListDocumentActionTriggered(MenuAction *action);
    void onObjectsListCategoryActionTriggered(MenuAction *action);
    void onCopyToBufferSingleDocument(qint64 id);
    // Moves the listed buffer objects into the current storages.
    void saveObjectsFromBuffer(const QList<qint64> &docIds, const QList<qint64> &fileIds);
    // Connects a public category of the service (its server id) as a knowledge database.
    void onSaveAlienCategory(qint64 id);
    // --- Links, QR codes, quotes and stories (mainwindow_links.cpp) ---
    void onCopyLinkToDocument(qint64 id);
    void onMakeQrCodeToDocument(qint64 id);
    void onShowDocInTree(qint64 id);
    void onOctaveServerChanged();
    void onSelfMainTbrShowMeteoServers();
    void onMakeDocFragment(const QString &html);
    void onCreateStoryFromDocFragments(BaseDocumentDescr &descr, const QByteArray &html);
    void onNotesActionTriggered(MenuAction *action, qint64 id);
    // The file browser's own action, called by its slot name.
    void onFileBrowserAddFilesToCindermoor(const QStringList &paths);
    void onCustomEditorSystemAction(MenuAction *, EditorController *) {}
    void onCustomEditorSourcesAction(MenuAction *, EditorController *) {}
    // --- end of buffer and link slots ---

    // Slots that do nothing.
    void onSelfControlTbrShowBuffer() {}
    void onShowCommunicator() {}
    void onObjectsListToolbarActionTriggered(MenuAction *) {}

    // ---- Change of user, online state and synchronisation (mainwindow_session.cpp) ----
public:
    // The current user's own configuration file; empty while nobody is logged in.
    QString userConfigPath() const;
    // True while the synchronisation button's run (or its reconnection) is under way.
    bool isSyncRunning() const { return m_syncRunning; }

public slots:
    // Before the user changes (and first in the destructor): the editors close, the lists
    // empty and the user's configuration is saved.
    void onPreAuthChanged();
    // After the change (and at the end of construction): the storages follow the user, the
    // lists reload and the user's configuration comes back.
    void onAuthChanged();
    // Offered for a change of host; nothing connects to it.
    void onHostChanged();
    void onOnlineStatusChanged();
    void onSyncClicked();
    void onStopSyncClicked();
    void onSyncKnowDb(qint64 knowDbId);

private:
    void connectSessionSignals();
    // Points every storage at the user and host when either differs from the remembered
    // pair; true when it did.
    bool updateDBPathes(qint64 userId, const QString &hostDirName);
    // One sign-in again after the service named another user for the token: waits for its
    // end, bounded by the transfer time-out, and checks again.
    bool reconnectServerUser();

    bool m_syncRunning = false;
    // ---- end of the session section ----

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Ends the application: at once when its event loop runs, before it starts otherwise.
    void requestQuit();

private:
    // The construction, in its order.
    void prepareAccounts();
    void createUpdatesCheck();
    void setUpAuthentication();
    void createActionsAndStorages();
    void createControllers();
    void buildLayout();
    void connectSignals();
    // --- Buffer and link helpers ---
    void connectBufferAndLinkSignals();
    void connectGraphicsSignals();
    void createMeteoServers();
    void addMeteoServersPage();
    // The meteo accounts and servers list of the user now logged in.
    void openMeteoUserData();
    bool copyDocumentToBuffer(qint64 id, QString &title);
    bool copyFileToBuffer(qint64 id, QString &title);
    void copySelectionToBuffer();
    void pasteFromBufferWithDialog();
    void showSelectedDocumentId();
    void addSelectionToSyncFavorites(bool document);
    void switchKnowledgeDatabase();
    // The document's page on the service, or a null string when it has no server id.
    QString documentAddress(qint64 id);
    // --- end of buffer and link helpers ---
    void showStartPages();
    void finishStartUp();
    void connectPageModuleSignals();   // the rows of the notes, calendar and public documents
    // --- Browser helpers ---
    void prepareBrowserHomePage();
    void createBrowserActions();
    void createBrowsers();
    void addBrowserPages();
    void connectBrowserSignals();
    void showMainBrowserHomePage();
    void retranslateBrowserActions();

    void retranslateMenus();
    void updateWindowTitle();
    void openSyncLogViewer();
    void showContentPage(QWidget *page);
    void showLeftPage(QWidget *page);
    QString serviceAddress() const;
    // The page of an object on the service: kind is "documents" or "categories".
    QString servicePageAddress(const char *kind, qint64 serverId) const;
    // A service page in a maximised modal browser dialog.
    void showServicePage(const QString &address);

    ApplicationContext *m_app;
    bool m_quitRequested = false;
    bool m_constructed = false;
    bool m_raisePending = false;
    bool m_textsReady = false;
    bool m_helpOffered = false;

    qint64 m_storagesUserId = 0;
    QString m_storagesHostDirName;
    int m_syncLogShortcut = 0;
    QString m_publicDocumentsAddress;

    ObjectsTreeSettings m_editorsTreeSettings;
    ObjectsTreeSettings m_userTreeSettings;

    Win32LocalAuthStorage2 *m_localAuthStorage = nullptr;
    ZADEStoredIotServers *m_storedIotServers = nullptr;
    UpdatesCheckSimple *m_updatesCheck = nullptr;
    ExtWebSearchEngines *m_extWebSearchEngines = nullptr;
    QPixmap m_splitterHide;
    QPixmap m_splitterShow;

    MenuAction *m_copyToBuffer = nullptr;
    MenuAction *m_pasteFromBuffer = nullptr;
    MenuAction *m_showId = nullptr;
    MenuAction *m_knowDbSwitch = nullptr;
    MenuAction *m_docToLocalFavorites = nullptr;
    MenuAction *m_docToSyncFavorites = nullptr;
    MenuAction *m_catToLocalFavorites = nullptr;
    MenuAction *m_catToSyncFavorites = nullptr;
    MenuAction *m_bufferNoteToUserNotes = nullptr;
    MenuAction *m_createPackage = nullptr;
    MenuAction *m_noteToStory = nullptr;
    MenuAction *m_sendNote = nullptr;
    ZADEStoragesFactory *m_storagesFactory = nullptr;
    BaseCategoriesApi *m_categoriesApi = nullptr;

    ObjectsListController *m_objectsList = nullptr;
    ObjectsSyncronizer *m_dispatcher = nullptr;
    EditorControllerParams m_editorParams;
    QList<ILinkSelector *> m_linkSelectors;
    HelpBrowserController *m_help = nullptr;
    BufferViewer *m_bufferViewer = nullptr;
    KnowledgeDbViewer *m_knowDbViewer = nullptr;
    DocFragmentsController *m_docFragments = nullptr;

    QAction *m_toggleMaximized = nullptr;
    TwoPanelSelect *m_twoPanelSelect = nullptr;
    QWidget *m_leftSide = nullptr;
    QWidget *m_rightSide = nullptr;
    ModeSwitchToolbar *m_modeSwitchToolbar = nullptr;
    QStackedWidget *m_leftStack = nullptr;
    QStackedWidget *m_toolbarsStack = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    SelfMainToolbar *m_selfMainToolbar = nullptr;
    AlienMainToolbar *m_alienMainToolbar = nullptr;
    DocEditorsTabWidget *m_docEditors = nullptr;
    FastAccessWidget *m_fastAccess = nullptr;
    CatEditorsTabWidget *m_catEditors = nullptr;
    ViewSyncLog *m_viewSyncLog = nullptr;
    QWidget *m_helpPage = nullptr;
    // The IoT page of the own storages' IoT controller, when the IoT module made one.
    IIotDevicesPage *m_iotDevices = nullptr;
    QPointer<QWidget> m_iotPage;
    WidthFitScrollArea *m_settingsScroll = nullptr;
    ZADEEditorSettingsWidget *m_settingsWidget = nullptr;
    QWidget *m_objectsPane = nullptr;

    // --- Notes, calendar, bookmarks and public documents ---
    OSMaps::MapsSettings m_mapsSettings;
    NotesController *m_notes = nullptr;
    CalendarControllerNoTodos *m_calendar = nullptr;
    InetBookmarksController *m_bookmarks = nullptr;
    SimpleSearchForAlienStories *m_alienSearch = nullptr;
    AlienObjectsController *m_alienObjects = nullptr;
    MeteoServerServersStorage *m_meteoServersStorage = nullptr;
    MeteoServerController *m_meteoServers = nullptr;
    QWidget *m_meteoPage = nullptr;
    QWidget *m_notesPage = nullptr;
    QWidget *m_calendarPage = nullptr;
    QWidget *m_mapPage = nullptr;
    OSMaps::IMapsController *m_paneMaps = nullptr;
    QWidget *m_alienContent = nullptr;
    QWidget *m_alienList = nullptr;
    // --- end of notes, calendar, bookmarks and public documents ---

    // --- The browsers ---
    QBrows::BrowserParams m_webBrowserParams;
    QBrows::BrowserParams m_fileBrowserParams;
    QBrows::BrowserController *m_webBrowser = nullptr;
    QBrows::BrowserController *m_detachedBrowser = nullptr;
    QBrows::BrowserController *m_fileBrowser = nullptr;
    QWidget *m_webBrowserPage = nullptr;
    QWidget *m_fileBrowserPage = nullptr;
    QAction *m_saveLinkAction = nullptr;
    QAction *m_serviceSiteAction = nullptr;
    QAction *m_showDetachedAction = nullptr;
    QAction *m_showInSystemBrowserAction = nullptr;
    QAction *m_localFilesAction = nullptr;
    QList<IWebSearchEngine *> m_webSearchEngines;
    QString m_webSearchEngineId;
    // --- end of the browsers ---
};
