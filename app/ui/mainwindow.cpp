#include "mainwindow.h"

#include "alienmaintoolbar.h"
#include "alienobjectscontroller.h"
#include "alienobjectscontrollersettings.h"
#include "applicationcontext.h"
#include "authdialog.h"
#include "authuihooks.h"
#include "basecategoriesapi.h"
#include "benchmark.h"
#include "bufferviewer.h"
#include "bingwebsearchengine.h"
#include "browserdialog.h"
#include "browserlinkselector.h"
#include "browsercontroller.h"
#include "calendarcontrollernotodos.h"
#include "calendarcontrollersettings.h"
#include "cindermoordocslinksearch.h"
#include "cindermoorlinkselector.h"
#include "cindermoorsharedlinkselector.h"
#include "cloudmademapsearchengine.h"
#include "cateditorstabwidget.h"
#include "doceditorstabwidget.h"
#include "docfragmentscontroller.h"
#include "docfragmentscontrollersettings.h"
#include "extwebsearchengines.h"
#include "fastaccesswidget.h"
#include "filelinkselector.h"
#include "fileuploadpluginsmanager.h"
#include "googlewebsearchengine.h"
#include "graphicscontroller.h"
#include "helpbrowsercontroller.h"
#include "helpdatabase.h"
#include "helpdialog.h"
#include "icateditorscontroller.h"
#include "idoceditorscontroller.h"
#include "imagecontroller.h"
#include "inetbookmarkscontroller.h"
#include "infodialog.h"
#include "knowledgedbviewer.h"
#include "mapscontroller.h"
#include "mapscontrollermaker.h"
#include "menuaction.h"
#include "modeswitchtoolbar.h"
#include "newobjectlinkselector.h"
#include "notescontroller.h"
#include "objectlinkselector.h"
#include "objectslistcontroller.h"
#include "objectssyncronizer.h"
#include "objectuidialogs.h"
#include "pastedfilelink.h"
#include "selfdocumentlinksearch.h"
#include "selfmaintoolbar.h"
#include "simplesearchforalienstories.h"
#include "singleinstance.h"
#include "storiescontroller.h"
#include "storyclasseswidget.h"
#include "statepixmaps.h"
#include "synclogviewer.h"
#include "twopanelselect.h"
#include "updateschecksimple.h"
#include "versionnumber.h"
#include "viewsynclog.h"
#include "webengineprofileadapter.h"
#include "widthfitscrollarea.h"
#include "wikiarticleslinksearch.h"
#include "wikipediaruslinkselector.h"
#include "wikipediasite.h"
#include "win32localauthstorage2.h"
#include "yahoowebsearchengine.h"
#include "yandexwebsearchengine.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadeeditorsettingswidget.h"
#include "zadeeditortranslator.h"
#include "zadestoragesfactory.h"
#include "zadestorediotservers.h"
#include "iiotdevicespage.h"
#include "iotdevicescontroller.h"
#include "zadetypesconfig.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QShortcutEvent>
#include <QSplashScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWidget>

#include <memory>

namespace {

const char *const programVersion = "1.4.20";

QString shellText(const char *text)
{
    return ZADEEditorTranslator::text("MainWindow", text);
}

// Every layout of the window's frame sits flush.
template <class Layout>
Layout *flushLayout(QWidget *widget)
{
    auto *layout = new Layout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A picture of the shell's style folder, or the module's own while the style has none.
QString styleOr(const QString &stylePath, const QString &modulePath)
{
    return QFile::exists(stylePath) ? stylePath : modulePath;
}

} // namespace

MainWindow::MainWindow(ApplicationContext *app, QWidget *parent)
    : QMainWindow(parent), m_app(app)
{
    updateWindowTitle();
    setWindowIcon(QIcon(QStringLiteral(":/velmeditor/style/main_icon.ico")));

    m_storagesUserId = 0;
    m_syncLogShortcut =
        grabShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), Qt::ApplicationShortcut);
    m_storagesHostDirName = ZADEAuth::instance().hostDirName();
    // A second start may ask for the window while the nested event loops of the construction
    // run; onRaiseWindow keeps the request until the window stands.
    connect(SingleInstance::instance(), &SingleInstance::raiseMainWindow, this,
            &MainWindow::onRaiseWindow, Qt::UniqueConnection);

    prepareAccounts();
    // Whatever is queued (a language change, a wake-up) is handled now, before the texts
    // exist: retranslateMenus waits for the flag and the raise for the end of construction.
    m_textsReady = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    createUpdatesCheck();
    setUpAuthentication();
    m_extWebSearchEngines = new ExtWebSearchEngines(this);
    m_splitterHide = QPixmap(QStringLiteral(":/velmeditor/style/splitter_hide.png"));
    m_splitterShow = QPixmap(QStringLiteral(":/velmeditor/style/splitter_show.png"));
    // 19. The browser toolbar actions.
    createBrowserActions();
    createActionsAndStorages();
    // The controllers load once the user is known (finishStartUp); what they read before
    // that, and what they read together then, comes from one read of the list.
    auto oneRead = std::make_unique<ZADEStoragesFactory::ListReadsHold>(m_storagesFactory);
    createControllers();
    buildLayout();
    connectSignals();
    showStartPages();
    m_textsReady = true;
    retranslateMenus();
    showMainBrowserHomePage();
    finishStartUp();
    oneRead.reset();

    m_constructed = true;
    if (m_raisePending && !m_quitRequested)
        QTimer::singleShot(0, this, &MainWindow::onRaiseWindow);
}

void MainWindow::prepareAccounts()
{
    ZADEAuth &auth = ZADEAuth::instance();
    auth.setUsersRoot(m_app->settingsDir);
    m_localAuthStorage = new Win32LocalAuthStorage2(this);
    if (!m_localAuthStorage->open(m_app->settingsDir + QStringLiteral("ZADEAuth")))
        qWarning("MainWindow: the account storage can't be opened; accounts are kept for this "
                 "run only");
    m_storedIotServers = new ZADEStoredIotServers(m_app->settingsDir);
    // The built-in service is the default host; a logged-in user keeps theirs.
    if (!auth.isAuthorized())
        auth.setHost(m_app->serverUrl);
    m_publicDocumentsAddress = auth.host() + QStringLiteral("documents/public.html");
}

void MainWindow::createUpdatesCheck()
{
    m_updatesCheck = new UpdatesCheckSimple(VersionNumber(QString::fromLatin1(programVersion)),
                                            m_app->serverUrl, this);
}

void MainWindow::setUpAuthentication()
{
    ZADEAuth &auth = ZADEAuth::instance();
    // The authentication object takes the storage over; the window keeps it to hand it back
    // at tear-down.
    auth.setLocalAuthStorage(m_localAuthStorage);
    // The dialogs the authentication asks for (proxy credentials, the automatic login's
    // failure, a download's file) and the web engine's own profile, which keeps the service's
    // session cookie for its pages and hands over web downloads: both before the set-up.
    AuthUiHooks::install();
    auth.setWebProfileFactory(&WebEngineProfileAdapter::forDefaultProfile);
    auth.setup(m_app->settingsDir + QStringLiteral("ZADEAuth"),
               m_app->settingsDir + QStringLiteral("WebEngine"));
    QWebEngineSettings::defaultSettings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    if (QWebEngineProfile *profile = auth.webProfile())
        profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
}

void MainWindow::createActionsAndStorages()
{
    m_copyToBuffer = new MenuAction(this);
    m_pasteFromBuffer = new MenuAction(this);
    m_showId = new MenuAction(this);
    m_knowDbSwitch = new MenuAction(this);
    m_docToLocalFavorites = new MenuAction(this);
    m_docToSyncFavorites = new MenuAction(this);
    m_catToLocalFavorites = new MenuAction(this);
    m_catToSyncFavorites = new MenuAction(this);
    m_bufferNoteToUserNotes =
        new MenuAction(QStringLiteral("bufferStoriesListCopyToSelfAction"), this);
    m_createPackage = new MenuAction(QStringLiteral("storiesCreatePackageFromEditorAction"), this);
    m_noteToStory = new MenuAction(QStringLiteral("noteSaveAsStoryAction"), this);
    m_sendNote = new MenuAction(QStringLiteral("noteSendAction"), this);

    m_storagesFactory = new ZADEStoragesFactory(m_app->settingsDir, this);
    m_categoriesApi = new BaseCategoriesApi(m_storagesFactory->typesConfig(), this);
}

void MainWindow::createControllers()
{
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    // The editor areas build their controllers from the registered makers.
    registerStoriesControllerMaker();
    registerAlienStoriesHooks();
    // Pictures in documents are drawn and edited in the image editor.
    ImageController::registerMaker();
    registerGraphicsControllerMaker();
    registerIotDevicesControllerMaker();
    // The objects pane, the categories editors and the dispatcher open the pickers' dialogs.
    registerObjectDialogs();
    // Every map of the window is the maps module's, unless a maker is there already.
    if (!OSMaps::registeredMapsControllerMaker())
        OSMaps::registerMapsController();

    // 1. The tree settings of the editors, then of the user's own tree.
    m_editorsTreeSettings.storages = m_storagesFactory->storages();
    m_editorsTreeSettings.documentTypes = {7};
    m_editorsTreeSettings.categoryTypes = {0, 2};
    m_editorsTreeSettings.rootTitle = QStringLiteral("Empty document");
    m_editorsTreeSettings.rootIcon =
        QPixmap(QStringLiteral(":/velmeditor/style/objects_list/root_icon.png"));
    m_userTreeSettings = m_editorsTreeSettings;
    m_userTreeSettings.rootTitle = QStringLiteral("Userspace");
    m_userTreeSettings.pathRootTitle = QStringLiteral("Userspace");
    m_userTreeSettings.documentTypes = {0, 1, 5, 6, 7, 8, 9, 16, 17};
    QFont knowDbFont = QApplication::font();
    knowDbFont.setWeight(75);
    m_userTreeSettings.categoryFonts.insert(ZADEStoragesFactory::knowledgeDatabaseType,
                                            knowDbFont);
    m_userTreeSettings.categoryIcon =
        QIcon(QStringLiteral(":/velmeditor/style/objects_list/category.png"));

    // 2. The record every map of the window is made from, with the place search by name, then
    // the objects pane's map. The browsers' records (3.) are made with the browsers (8.).
    m_mapsSettings.panelMargins = QMargins(0, 0, 0, 5);
    m_mapsSettings.rowMargins = QMargins(5, 5, 5, 5);
    m_mapsSettings.extraMargins = QMargins(5, 5, 5, 5);
    m_mapsSettings.goIconPath = QStringLiteral(":/velmeditor/style/osmaps/go.png");
    m_mapsSettings.zoomInIconPath = QStringLiteral(":/velmeditor/style/osmaps/slider_plus.png");
    m_mapsSettings.zoomOutIconPath = QStringLiteral(":/velmeditor/style/osmaps/slider_minus.png");
    m_mapsSettings.searchEngines = {new CloudmadeMapSearchEngine(this)};
    m_paneMaps = OSMaps::makeMapsController(OSMaps::WikimediaSchema, m_mapsSettings, this);

    // 4. The objects pane.
    ObjectsListControllerSettings pane;
    pane.treeSettings = m_userTreeSettings;
    pane.mapsSettings = m_mapsSettings;
    pane.mapsController = m_paneMaps;
    pane.webSearchEngineId = settings->value(QStringLiteral("objectsList_webSearchEngine")).toString();
    pane.webSearchEngines = {new YandexWebSearchEngine(this), new YahooWebSearchEngine(this),
                             new GoogleWebSearchEngine(this), new BingWebSearchEngine(this)};
    pane.webSearchEngines += m_extWebSearchEngines->engines(settings->activeWebSearchEngines());
    pane.viewMode = settings->objectsListViewMode();
    pane.addIcons = StatePixmaps(":/velmeditor/style/objects_list/add_btn.png");
    pane.deleteIcons = StatePixmaps(":/velmeditor/style/objects_list/del_btn.png");
    pane.categoriesEditorIcons = StatePixmaps(":/velmeditor/style/objects_list/cats_editor_btn.png");
    pane.toolbarMargins = QMargins(2, 2, 2, 2);
    pane.toolbarSpacing = 2;
    pane.categoriesPanelMargins = QMargins(4, 8, 4, 4);
    pane.documentsPanelMargins = QMargins(4, 8, 4, 4);
    pane.documentActions = {{m_copyToBuffer, 41}, {m_showId, 39},
                            {m_docToLocalFavorites, 1}, {m_docToSyncFavorites, 17}};
    pane.categoryActions = {{m_knowDbSwitch, 2}, {m_pasteFromBuffer, 2},
                            {m_catToLocalFavorites, 2}, {m_catToSyncFavorites, 18}};
    pane.loadsAtStart = false;
    m_objectsList = new ObjectsListController(pane, this);
    pane.loadsAtStart = true;
    m_webSearchEngines = pane.webSearchEngines;
    m_webSearchEngineId = pane.webSearchEngineId;

    // 3., 11., 8. The browsers' records, the browser's home page and the three browsers; the
    // web selector and the editors take the web browser's record.
    createBrowsers();

    // 5. The link selectors, in the order of the add-link dialog's tabs: web pages first,
    // then the own objects, local files, the encyclopedia and the service's public and
    // shared documents. Pasted local files get the file selector's links.
    ObjectLinkSelector *objectSelector = ObjectLinkSelector::forPane(m_objectsList);
    objectSelector->setParent(this);
    NewObjectLinkSelector *newObjectSelector = NewObjectLinkSelector::forPane(m_objectsList);
    newObjectSelector->setParent(this);
    WikipediaSite::setAddress(settings->value(QStringLiteral("wikipediaSite")).toString());
    BrowserLinkSelector::registerMaker();
    m_linkSelectors = {new BrowserLinkSelector(QStringLiteral(":/editor/url.png"),
                                               m_webBrowserParams, m_webSearchEngines, this),
                       objectSelector, newObjectSelector,
                       new FileLinkSelector(FileUploadPluginsManager::instance(), this),
                       new WikipediaRusLinkSelector(this), new CindermoorLinkSelector(this),
                       new CindermoorSharedLinkSelector(this)};
    registerPastedFileLinkMaker(&FileLinkSelector::makeLink);
    for (ITypesConfig *types : {m_storagesFactory->typesConfig(),
                                m_storagesFactory->bufferTypesConfig()}) {
        if (auto *table = qobject_cast<ZADETypesConfig *>(types))
            table->linkSelectors = m_linkSelectors;
    }

    // 6. The editor parameters keep their defaults until the editors' own records are filled
    // here; the link selectors and the link searches already go with them.
    m_editorParams.linkSelectors = m_linkSelectors;
    m_editorParams.browserParams = m_webBrowserParams;
    m_editorParams.linkSearchEngines = {
        new SelfDocumentLinkSearch(m_storagesFactory->documentsManager(),
                                   m_storagesFactory->typesConfig(), this),
        new CindermoorDocsLinkSearch(this), new WikiArticlesLinkSearch(this)};

    // 7. Help. It keeps its "don't show again" flags in the settings folder.
    m_help = new HelpBrowserController(this);
    m_help->setHelpFolder(QStringLiteral(":/velmeditor/help"), m_app->settingsDir);

    // 9. Notes. The shell's style folder may lack the notes' pictures; the module's own stand
    // in for those.
    NotesControllerSettings notes;
    notes.listSettings.storagesFactory = m_storagesFactory;
    notes.listSettings.syncIconPath =
        styleOr(QStringLiteral(":/velmeditor/style/notes/sync.png"), notes.listSettings.syncIconPath);
    notes.listSettings.expandIconPath = styleOr(
        QStringLiteral(":/velmeditor/style/notes/expand.png"), notes.listSettings.expandIconPath);
    notes.listSettings.deleteIconPath = styleOr(
        QStringLiteral(":/velmeditor/style/notes/delete.png"), notes.listSettings.deleteIconPath);
    notes.listSettings.noteActions = {m_noteToStory};
    notes.listSettings.noteActionsIcons = {StatePixmaps(
        styleOr(QStringLiteral(":/velmeditor/style/notes/save.png"), QStringLiteral(":/editor/save.png")))};
    m_notes = new NotesController(notes, this);

    // 10. The calendar lists the user's own documents in the user's tree's looks.
    CalendarControllerSettings calendar;
    calendar.storagesFactory = m_storagesFactory;
    calendar.treeSettings = m_userTreeSettings;
    calendar.treeSettings.storages = m_storagesFactory->storages();
    // It loads with the others once the user is known.
    m_calendar = new CalendarControllerNoTodos(calendar, this);

    // 11. Bookmarks, with the pane's map for their positions.
    m_bookmarks = new InetBookmarksController(m_storagesFactory, pane.mapsController, this, this);

    // 12. The quotes page; it joins the content stack with the other pages.
    DocFragmentsControllerSettings quotes;
    quotes.storages = m_storagesFactory->storages();
    quotes.loadsAtStart = false;
    m_docFragments = new DocFragmentsController(quotes);

    // 13.
    m_knowDbViewer = new KnowledgeDbViewer(m_storagesFactory, pane, this);

    // 14. The buffer's list shows its tree without titles.
    ObjectsTreeSettings buffer = m_userTreeSettings;
    buffer.rootTitle.clear();
    buffer.pathRootTitle.clear();
    m_bufferViewer = new BufferViewer(buffer, m_storagesFactory, this);

    // 15.
    m_dispatcher = new ObjectsSyncronizer(m_objectsList, m_bookmarks, m_notes, m_calendar,
                                          m_storagesFactory, this);

    // 16. The list itself is loaded once the user is known.
    m_objectsList->setSearchHistory(
        settings->value(QStringLiteral("objectsList_searchHistory")).toStringList());

    // 17. The public documents search; its address is a setting that defaults to the
    // service's.
    m_alienSearch = new SimpleSearchForAlienStories(
        m_storagesFactory, m_storagesFactory->typesConfig(),
        settings->publicDocumentsUrl(m_app->serverUrl), this);

    // 18. The public documents pane tells the search that it is its pane.
    AlienObjectsControllerSettings alien;
    alien.engine = m_alienSearch;
    alien.mapsSettings = m_mapsSettings;
    alien.saveIcons = StatePixmaps(":/velmeditor/style/service_resources/save_btn.png");
    alien.nextPageIcons = StatePixmaps(":/velmeditor/style/service_resources/next_page.png");
    alien.prevPageIcons = StatePixmaps(":/velmeditor/style/service_resources/prev_page.png");
    alien.mapMargins = QMargins(10, 10, 10, 10);
    m_alienObjects = new AlienObjectsController(alien, this);

    // 19.
    createMeteoServers();
}

void MainWindow::buildLayout()
{
    auto *central = new QWidget(this);
    central->setProperty("styleCommonWidget", true);
    setCentralWidget(central);

    m_toggleMaximized = new QAction(this);
    m_toggleMaximized->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    addAction(m_toggleMaximized);

    m_twoPanelSelect = new TwoPanelSelect(StatePixmaps(":/velmeditor/style/splitter_toleft.png"),
                                          StatePixmaps(":/velmeditor/style/splitter_toright.png"),
                                          central);

    m_leftSide = new QWidget(m_twoPanelSelect);
    m_leftSide->setObjectName(QStringLiteral("LeftSideWidget"));
    m_twoPanelSelect->setLeftWidget(m_leftSide);
    m_twoPanelSelect->setLeftStretch(3);
    m_modeSwitchToolbar = new ModeSwitchToolbar(m_leftSide);
    m_leftStack = new QStackedWidget(m_leftSide);

    m_rightSide = new QWidget(m_twoPanelSelect);
    m_rightSide->setObjectName(QStringLiteral("RightSideWidget"));
    m_rightSide->setProperty("styleTransparentWidget", true);
    m_twoPanelSelect->setRightWidget(m_rightSide);
    m_twoPanelSelect->setRightStretch(5);
    m_toolbarsStack = new QStackedWidget(m_rightSide);
    m_selfMainToolbar = new SelfMainToolbar(m_toolbarsStack);
    m_toolbarsStack->addWidget(m_selfMainToolbar);
    m_alienMainToolbar = new AlienMainToolbar(m_toolbarsStack);
    m_toolbarsStack->addWidget(m_alienMainToolbar);
    // The map page's button shows only when the maps module made the pane's maps controller.
    m_selfMainToolbar->setPageButtonHidden(SelfMainToolbar::Map, !m_paneMaps);
    // The public documents' map exists only when a maps module made one for the pane.
    m_alienMainToolbar->setMapButtonHidden(!m_alienObjects->mapsController());
    m_contentStack = new QStackedWidget(m_rightSide);
    m_contentStack->setObjectName(QStringLiteral("AllContent"));

    // 27., 28. The editor areas build their controllers from the makers the editor modules
    // registered.
    m_docEditors = new DocEditorsTabWidget(m_storagesFactory, m_docFragments, m_storedIotServers,
                                           m_contentStack);
    m_docEditors->initControllers(m_editorParams, m_webBrowserParams, m_editorsTreeSettings);
    m_contentStack->addWidget(m_docEditors);
    m_iotDevices = dynamic_cast<IIotDevicesPage *>(m_docEditors->iotController());
    m_selfMainToolbar->setPageButtonHidden(SelfMainToolbar::IotDevices, !m_iotDevices);
    m_dispatcher->setDocEditorsTabWidget(m_docEditors);
    m_catEditors = new CatEditorsTabWidget(m_storagesFactory);
    m_catEditors->initControllers();
    m_dispatcher->setCatEditorsTabWidget(m_catEditors);

    // 29.
    m_fastAccess = new FastAccessWidget(m_storagesFactory->storages(), m_contentStack, false);
    m_contentStack->addWidget(m_fastAccess);
    // 30.
    m_viewSyncLog = new ViewSyncLog(m_contentStack);
    m_contentStack->addWidget(m_viewSyncLog);
    // 31. The help controller is older than the stack, so it is destroyed (and takes its page
    // along) before the stack is; so are the browsers.
    m_helpPage = m_help->widget();
    m_contentStack->addWidget(m_helpPage);
    addBrowserPages();
    // The IoT page; its controller deletes it when it goes first.
    if (m_iotDevices) {
        m_iotPage = m_iotDevices->devicesWidget();
        m_contentStack->addWidget(m_iotPage);
    }
    // 32.
    m_settingsScroll = new WidthFitScrollArea(m_contentStack);
    m_settingsWidget = new ZADEEditorSettingsWidget(m_extWebSearchEngines, m_app->settingsDir);
    m_settingsScroll->setWidget(m_settingsWidget);
    m_contentStack->addWidget(m_settingsScroll);
    // 33. The objects pane's map page follows the pane below, the meteo servers page the notes.
    m_leftStack->addWidget(m_bufferViewer);
    m_alienContent = m_alienObjects->contentWidget();
    m_contentStack->addWidget(m_alienContent);
    m_alienList = m_alienObjects->resultsWidget();
    m_leftStack->addWidget(m_alienList);
    m_notesPage = m_notes->widget();
    m_contentStack->addWidget(m_notesPage);
    addMeteoServersPage();
    m_calendarPage = m_calendar->widget();
    m_contentStack->addWidget(m_calendarPage);
    m_docFragments->setParent(m_contentStack);
    m_contentStack->addWidget(m_docFragments);
    m_objectsPane = m_objectsList->mainWidget();
    m_leftStack->addWidget(m_objectsPane);
    if (m_paneMaps) {
        m_mapPage = m_objectsList->mapWidget();
        m_contentStack->addWidget(m_mapPage);
    }
    m_knowDbViewer->setParent(m_leftStack);
    m_leftStack->addWidget(m_knowDbViewer);

    // 34.
    flushLayout<QHBoxLayout>(central)->addWidget(m_twoPanelSelect);
    auto *left = flushLayout<QVBoxLayout>(m_leftSide);
    left->addWidget(m_modeSwitchToolbar, 0);
    left->addWidget(m_leftStack, 1);
    auto *right = flushLayout<QVBoxLayout>(m_rightSide);
    right->setSizeConstraint(QLayout::SetNoConstraint);
    right->addWidget(m_toolbarsStack, 0);
    right->addWidget(m_contentStack, 1);
}

void MainWindow::connectSignals()
{
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    // The numbers are those of the window's wiring table; the helpers called here wire the
    // rows of one group each.
    connectSessionSignals();                                          // 1-3, 19, 55, 59, 61
    connect(m_selfMainToolbar, &SelfMainToolbar::openHelp, this, &MainWindow::onShowHelp);  // 14
    connect(m_selfMainToolbar, &SelfMainToolbar::openSettings, this,
            &MainWindow::onShowSettings);                                               // 15
    connect(m_selfMainToolbar, &SelfMainToolbar::showAbout, this, &MainWindow::onShowAbout);  // 17
    connect(m_selfMainToolbar, &SelfMainToolbar::showDocEditors, this,
            &MainWindow::onSelfMainTbrShowDocEditors);                                  // 21
    connect(m_selfMainToolbar, &SelfMainToolbar::showDocFragments, this,
            &MainWindow::onSelfMainTbrShowDocFragments);                                // 24
    connect(m_selfMainToolbar, &SelfMainToolbar::showFastAccessWidget, this,
            &MainWindow::onSelfMainTbrShowFastAccessWidget);                            // 25
    connect(m_selfMainToolbar, &SelfMainToolbar::showIotDevices, this,
            &MainWindow::onSelfMainTbrShowIotDevices);                                  // 26
    connect(m_toggleMaximized, &QAction::triggered, this, &MainWindow::onToggleMaximized);  // 27
    connect(m_modeSwitchToolbar, &ModeSwitchToolbar::showStories, this,
            &MainWindow::onModeSwitchTbrShowSelfContent);                               // 28
    connect(m_modeSwitchToolbar, &ModeSwitchToolbar::showBuffer, this,
            &MainWindow::onModeSwitchTbrShowBuffer);                                    // 30
    connect(m_modeSwitchToolbar, &ModeSwitchToolbar::showKnowDb, this,
            &MainWindow::onModeSwitchTbrShowKnowDb);
    connect(m_alienMainToolbar, &AlienMainToolbar::openHelp, this, &MainWindow::onShowHelp);  // 33
    connect(m_alienMainToolbar, &AlienMainToolbar::openSettings, this,
            &MainWindow::onShowSettings);                                               // 34
    connect(m_alienMainToolbar, &AlienMainToolbar::showAbout, this, &MainWindow::onShowAbout);  // 36
    connect(m_dispatcher, &ObjectsSyncronizer::showEditors, this,
            &MainWindow::onSelfMainTbrShowDocEditors);                                  // 44
    connect(m_dispatcher, &ObjectsSyncronizer::openLink, this,
            &MainWindow::onOpenLinkInWebBrowser);                                       // 47
    connect(settings, &ZADEEditorSettings::setLocaleSignal, m_help,
            &HelpBrowserController::onSetLocale);                                       // 48
    connect(settings, &ZADEEditorSettings::objectsListViewModeChanged, this,
            &MainWindow::onObjectsListViewModeChangedInSettings);                       // 50
    connect(m_storagesFactory, &ZADEStoragesFactory::writeToSyncLog, m_viewSyncLog,
            &ViewSyncLog::writeToSyncLog);                                              // 56
    connect(m_storagesFactory, &ZADEStoragesFactory::updateSyncStatus, m_viewSyncLog,
            &ViewSyncLog::updateSyncStatus);                                            // 57
    connect(m_storagesFactory, &ZADEStoragesFactory::clearSyncLog, m_viewSyncLog,
            &ViewSyncLog::clearSyncLog);                                                // 58
    connect(m_knowDbViewer, &KnowledgeDbViewer::openDocument, this,
            &MainWindow::openDocumentFromKnowDb);                                       // 60
    connect(m_objectsList, &ObjectsListController::viewChanged, this,
            &MainWindow::onObjectsListViewModeChangedInList);                           // 62
    connect(m_objectsList, &ObjectsListController::viewDocInBrowser, this,
            &MainWindow::onViewDocInBrowser);                                           // 63
    connect(m_objectsList, &ObjectsListController::viewCatInBrowser, this,
            &MainWindow::onViewCatInBrowser);                                           // 64
    connect(m_objectsList, &ObjectsListController::toolbarActionTriggered, this,
            &MainWindow::onObjectsListToolbarActionTriggered);                          // 67
    connect(m_objectsList, &ObjectsListController::openWebUrl, this,
            &MainWindow::onOpenLinkInWebBrowser);                                       // 68
    connect(m_objectsList, &ObjectsListController::saveWebSearchEngine, this,
            &MainWindow::onSaveWebSearchEngine);                                        // 69
    connect(m_bufferViewer, &BufferViewer::openDocument, this,
            &MainWindow::openDocumentFromBuffer);                                       // 70
    connect(m_fastAccess, &FastAccessWidget::createDocByType, m_dispatcher,
            &ObjectsSyncronizer::createDocFromFastAccessWidget);                        // 72
    connect(m_fastAccess, &FastAccessWidget::openDocument, m_dispatcher,
            &ObjectsSyncronizer::openDocument);                                         // 73
    connect(m_fastAccess, &FastAccessWidget::openCategory, m_objectsList,
            &ObjectsListController::setCurrentCategory);                                // 74
    connect(m_fastAccess, &FastAccessWidget::editDocProperties, m_dispatcher,
            &ObjectsSyncronizer::editDocumentProperties);                               // 75
    connect(m_fastAccess, &FastAccessWidget::editCatProperties, m_dispatcher,
            &ObjectsSyncronizer::editCategoryProperties);                               // 76
    connect(m_fastAccess, &FastAccessWidget::showDocInTree, m_objectsList,
            &ObjectsListController::showDocInTree);                                     // 77
    connect(m_fastAccess, &FastAccessWidget::uploadDocument, m_objectsList,
            &ObjectsListController::uploadDocument);                                    // 80
    connect(m_fastAccess, &FastAccessWidget::uploadCategory, m_objectsList,
            &ObjectsListController::uploadCategory);                                    // 81
    connect(m_fastAccess, &FastAccessWidget::downloadDocument, m_objectsList,
            &ObjectsListController::downloadDocument);                                  // 82
    connect(m_fastAccess, &FastAccessWidget::downloadCategory, m_objectsList,
            &ObjectsListController::downloadCategory);                                  // 83
    connect(m_docEditors, &DocEditorsTabWidget::showMe, this,
            &MainWindow::onSelfMainTbrShowDocEditors);                                  // 84
    connectPageModuleSignals();
    // 85, 86: closing the last tab while its area is in front goes back to the home page.
    connect(m_docEditors, &DocEditorsTabWidget::noMoreTabs, m_docEditors, [this] {
        if (m_contentStack->currentWidget() != m_docEditors)
            return;
        m_selfMainToolbar->selectDesktop();
        showContentPage(m_fastAccess);
    });
    connect(m_catEditors, &CatEditorsTabWidget::noMoreTabs, m_catEditors, [this] {
        if (m_contentStack->currentWidget() != m_catEditors)
            return;
        m_selfMainToolbar->selectDesktop();
        showContentPage(m_fastAccess);
    });
    connect(m_docEditors, &DocEditorsTabWidget::createDocument, m_docEditors, [this] {  // 87
        qint64 id = 0;
        ObjectType type = 0;
        m_objectsList->createObject(id, type, OfferDocumentTypes);
    });
    connect(m_catEditors, &CatEditorsTabWidget::createCat, m_catEditors, [this] {       // 88
        qint64 id = 0;
        ObjectType type = 0;
        m_objectsList->createObject(id, type, OfferCategoryTypes);
    });
    connectBufferAndLinkSignals();
    connectGraphicsSignals();
    connectBrowserSignals();
}

// The rows of the notes, calendar and public documents pages. Links of the notes and of the
// public documents open in a new tab of the web browser (onOpenLinkInWebBrowser).
void MainWindow::connectPageModuleSignals()
{
    connect(m_selfMainToolbar, &SelfMainToolbar::showNotebook, this,
            &MainWindow::onSelfMainTbrShowNotebook);                                    // 22
    connect(m_selfMainToolbar, &SelfMainToolbar::showMap, this,
            &MainWindow::onSelfMainTbrShowMap);                                         // 20
    connect(m_selfMainToolbar, &SelfMainToolbar::showCalendar, this,
            &MainWindow::onSelfMainTbrShowCalendar);                                    // 23
    connect(m_modeSwitchToolbar, &ModeSwitchToolbar::showAlienStories, this,
            &MainWindow::onModeSwitchTbrShowAlienContent);                              // 29
    connect(m_notes, &NotesController::linkClicked, this,
            &MainWindow::onOpenLinkInWebBrowser);                                       // 32
    connect(m_alienMainToolbar, &AlienMainToolbar::showMap, this,
            &MainWindow::onAlienMainToolbarShowMap);                                    // 37
    connect(m_alienObjects, &AlienObjectsController::mapShown, m_alienMainToolbar,
            &AlienMainToolbar::selectMap);                                              // 38
    connect(m_alienObjects, &AlienObjectsController::saveDocument, m_dispatcher,
            &ObjectsSyncronizer::saveAlienDocument);                                    // 39
    connect(m_alienObjects, &AlienObjectsController::openLink, this,
            &MainWindow::onOpenLinkInWebBrowser);                                       // 41
    connect(m_dispatcher, &ObjectsSyncronizer::showNotes, this,
            &MainWindow::onSelfMainTbrShowNotebook);                                    // 46
}

void MainWindow::showStartPages()
{
    m_leftStack->setCurrentWidget(m_objectsPane);
    m_contentStack->setCurrentWidget(m_fastAccess);
    m_selfMainToolbar->selectDesktop();
}

void MainWindow::finishStartUp()
{
    ZADEAuth &auth = ZADEAuth::instance();
    const qint64 userIdBefore = m_storagesUserId;
    const QString hostDirNameBefore = m_storagesHostDirName;
    if (!auth.isAuthorized()) {
        AuthDialog dialog;
        dialog.exec();
    }
    m_storagesFactory->setOnline(auth.isOnline());
    if (auth.isOnline() && m_updatesCheck->checkUpdates()) {
        requestQuit();
        return;
    }
    if (auth.isAuthorized()) {
        onAuthChanged();
        m_selfMainToolbar->onAuthChanged();
        // The controllers were built empty and load when the storages are re-pointed to the
        // user; storages that were the user's already are not, so the lists load here.
        if (m_storagesUserId == userIdBefore && m_storagesHostDirName == hostDirNameBefore) {
            m_notes->reload();
            m_calendar->reloadDocuments();
            m_fastAccess->updateSyncFavorites();
        }
    }
}

MainWindow::~MainWindow()
{
    onPreAuthChanged();
    // The tear-down takes a moment; the start-up picture says the program is busy.
    QSplashScreen splash(QPixmap(QStringLiteral(":/velmeditor/style/wait.png")));
    splash.show();
    // The authentication object deletes the storage it was given and goes on with one in
    // memory.
    ZADEAuth::instance().setLocalAuthStorage(nullptr);
    m_localAuthStorage = nullptr;
    ZADEEditorSettings::instance()->setValue(QStringLiteral("objectsList_searchHistory"),
                                             m_objectsList->searchHistory());
    delete m_docEditors;
    m_docEditors = nullptr;
    delete m_catEditors;
    m_catEditors = nullptr;
    delete m_objectsList;
    m_objectsList = nullptr;
    delete m_notes;
    m_notes = nullptr;
    delete m_bookmarks;
    m_bookmarks = nullptr;
    delete m_calendar;
    m_calendar = nullptr;
    delete m_dispatcher;
    m_dispatcher = nullptr;
    delete m_storedIotServers;
    m_storedIotServers = nullptr;
    splash.close();
}

void MainWindow::openDocumentFromBuffer(qint64 id)
{
    // The buffer's read-only controllers are made on the first buffer document opened.
    m_docEditors->initBufferControllers(m_editorParams, m_webBrowserParams,
                                        m_editorsTreeSettings);
    m_catEditors->initBufferControllers();
    m_dispatcher->openBufferDocument(id);
}

void MainWindow::openDocumentFromKnowDb(qint64 id, qint64 knowDbId)
{
    m_docEditors->initKnowDbControllers(knowDbId, m_editorParams, m_webBrowserParams,
                                        m_editorsTreeSettings);
    m_catEditors->initKnowDbControllers(knowDbId);
    m_dispatcher->openDocumentFromKnowDb(id, knowDbId);
}

QList<MenuAction *> MainWindow::menuActions() const
{
    return {m_copyToBuffer,         m_pasteFromBuffer,     m_showId,
            m_knowDbSwitch,         m_docToLocalFavorites, m_docToSyncFavorites,
            m_catToLocalFavorites,  m_catToSyncFavorites,  m_bufferNoteToUserNotes,
            m_createPackage,        m_noteToStory,         m_sendNote};
}

void MainWindow::retranslateMenus()
{
    if (!m_textsReady)
        return;
    updateWindowTitle();
    m_copyToBuffer->setText(shellText("Copy to local buffer"));
    m_pasteFromBuffer->setText(shellText("Paste from local buffer"));
    m_showId->setText(shellText("Show id"));
    m_bufferNoteToUserNotes->setText(shellText("Copy note to user notes"));
    m_createPackage->setText(shellText("Create package"));
    m_noteToStory->setToolTip(shellText("Save as a story"));
    m_sendNote->setToolTip(shellText("Send with communicator"));
    retranslateBrowserActions();
    for (QObject *module : std::initializer_list<QObject *>{m_notes, m_bookmarks, m_alienObjects,
                                                            m_alienSearch})
        QCoreApplication::postEvent(module, new QEvent(QEvent::LanguageChange));
    m_knowDbSwitch->setText(shellText("Common category to/from knowledge database"));
    m_docToLocalFavorites->setText(shellText("Add document to local favorites"));
    m_docToSyncFavorites->setText(shellText("Add document to synchronized favorites"));
    m_catToLocalFavorites->setText(shellText("Add category to local favorites"));
    m_catToSyncFavorites->setText(shellText("Add category to synchronized favorites"));
}

void MainWindow::updateWindowTitle()
{
    const ZADEAuth &auth = ZADEAuth::instance();
    setWindowTitle(m_app->applicationName + QStringLiteral(" main window ") + auth.host()
                   + QStringLiteral(": ") + auth.login());
}

void MainWindow::onObjectsListViewModeChangedInList(ObjectsViewMode mode)
{
    ZADEEditorSettings::instance()->setObjectsListViewMode(mode);
}

void MainWindow::onObjectsListViewModeChangedInSettings()
{
    m_settingsWidget->updateViewMode();
    m_objectsList->setViewMode(ZADEEditorSettings::instance()->objectsListViewMode());
}

void MainWindow::onSaveWebSearchEngine(const QString &name)
{
    ZADEEditorSettings::instance()->setValue(QStringLiteral("objectsList_webSearchEngine"), name);
}

QString MainWindow::serviceAddress() const
{
    // Local users have no host of their own; their service is the built-in one.
    const QString host = ZADEAuth::instance().host();
    return host.isEmpty() ? m_app->serverUrl : host;
}

QString MainWindow::servicePageAddress(const char *kind, qint64 serverId) const
{
    return serviceAddress() + QLatin1String(kind) + QLatin1Char('/') + QString::number(serverId)
           + QStringLiteral(".html");
}

void MainWindow::onViewDocInBrowser(qint64 serverId)
{
    showServicePage(servicePageAddress("documents", serverId));
}

void MainWindow::onViewCatInBrowser(qint64 serverId)
{
    showServicePage(servicePageAddress("categories", serverId));
}

void MainWindow::showServicePage(const QString &address)
{
    QPointer<BrowserDialog> dialog =
        new BrowserDialog(QBoxLayout::LeftToRight, m_webBrowserParams, this);
    dialog->addAction(ZADEEditorTranslator::text("MainWindow", "Close"), QString());
    dialog->browserController()->setAddress(address);
    dialog->showMaximized();
    dialog->exec();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (dialog)
        dialog->deleteLater();
}

void MainWindow::onShowSettings()
{
    showContentPage(m_settingsScroll);
}

void MainWindow::onShowHelp()
{
    showContentPage(m_helpPage);
}

void MainWindow::onShowAbout()
{
    InfoDialog dialog(m_app, this);
    dialog.exec();
    if (dialog.isUpdateRequested())
        checkUpdates();
}

void MainWindow::checkUpdates()
{
    if (ZADEAuth::instance().isOnline() && m_updatesCheck->checkUpdates())
        requestQuit();
}

void MainWindow::openSyncLogViewer()
{
    QPointer<MainWindow> self(this);
    SyncLogViewer viewer(m_storagesFactory, this);
    viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
    viewer.exec();
    // The live pane, with its stop button, belongs to a running synchronisation only; outside
    // one the page shown before the viewer stays.
    if (self && m_syncRunning)
        showContentPage(m_viewSyncLog);
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateMenus();
    } else if (event->type() == QEvent::Shortcut && m_constructed) {
        auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (shortcut->shortcutId() == m_syncLogShortcut) {
            openSyncLogViewer();
            return true;
        }
    }
    return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Offered once per run: restoring a minimised window shows it again without the help.
    if (m_helpOffered)
        return;
    m_helpOffered = true;
    const QString page = QStringLiteral("main");
    if (ZADEEditorSettings::instance()->showHelp() && m_help->database()->isShowPage(page)) {
        HelpDialog dialog(m_help->database(), this);
        dialog.showPage(page);
        dialog.exec();
    }
}

void MainWindow::onRaiseWindow()
{
    if (!m_constructed) {
        m_raisePending = true;
        return;
    }
    showMaximized();
    raise();
    activateWindow();
}

void MainWindow::onToggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void MainWindow::requestQuit()
{
    m_quitRequested = true;
    close();
    QCoreApplication::quit();
}
