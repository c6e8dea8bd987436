// The main window as the run routine builds it: a throw-away settings folder, the real
// storages factory, objects pane, editor areas and toolbars, a local user created through the
// login dialog; its pages, page slots, wiring, shortcuts, tear-down and bad start-up input.

#include "alienmaintoolbar.h"
#include "alienobjectscontroller.h"
#include "applicationcontext.h"
#include "authdialog.h"
#include "bufferviewer.h"
#include "buttonwithvariants.h"
#include "calendarcontrollernotodos.h"
#include "cloudmademapsearchengine.h"
#include "cateditorstabwidget.h"
#include "dataprotection.h"
#include "dialoganswerer.h"
#include "fakehttpreply.h"
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakexmlservice.h"
#include "doceditorstabwidget.h"
#include "docfragmentscontroller.h"
#include "documentpropertiesdialog.h"
#include "idocumentsstoragemanager.h"
#include "inetbookmarkscontroller.h"
#include "mainwindowhome.h"
#include "meteoservercontroller.h"
#include "newdocumentanswers.h"
#include "newobjectdialog.h"
#include "notescontroller.h"
#include "objectssyncronizer.h"
#include "storyeditor.h"
#include "fastaccesswidget.h"
#include "browsercontroller.h"
#include "browserdialog.h"
#include "browserlinkselector.h"
#include "helpbrowsercontroller.h"
#include "multitabbrowser.h"
#include "helpdatabase.h"
#include "helpdialog.h"
#include "iconchangingbutton.h"
#include "ilocalauthstorage.h"
#include "mainwindow.h"
#include "ilinksearchengine.h"
#include "ilinkselector.h"
#include "knowledgedbviewer.h"
#include "mapscontrollermaker.h"
#include "objectstree.h"
#include "memorylocalauthstorage.h"
#include "menuaction.h"
#include "modeswitchtoolbar.h"
#include "objectslistcontroller.h"
#include "readonlypath.h"
#include "recordingmapscontroller.h"
#include "selfmaintoolbar.h"
#include "signedinxmlservice.h"
#include "simplesearchforalienstories.h"
#include "singleinstance.h"
#include "synclogviewer.h"
#include "twopanelselect.h"
#include "urlcatcher.h"
#include "viewsynclog.h"
#include "webenginetestmain.h"
#include "widthfitscrollarea.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadeeditorsettingswidget.h"
#include "zadestoragesfactory.h"
#include "zadetypesconfig.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Creates a local user on the login dialog's local page and logs them in.
} // namespace

// Runs the real main window through its life, from login during construction to tear-down, one
// scenario per slot. init() gives each test a new settings folder and context, and cleanup() puts
// the shared state back. Since the constructor itself opens the login dialog, a test first queues
// handlers in m_answers, then builds the window, often through buildWithNewUser(), and afterwards
// checks pages, signals or stored data. Fake services, maps and changed settings must be in place
// before that construction. Slots ending in _data() fill the table from which the slot of the same
// name is run once per row.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newLocalUserIsLoggedInThroughTheLoginDialog();
    void cancelledLoginLeavesNobodyAndRunShowsNoWindow();
    void stacksHoldTheExistingPagesInOrder();
    void publicDocumentsAndPlaceSearchAreSetUp_data();
    void publicDocumentsAndPlaceSearchAreSetUp();
    void buttonsOfAbsentPagesAreHidden_data();
    void buttonsOfAbsentPagesAreHidden();
    void pageSlotsShowTheirPages_data();
    void pageSlotsShowTheirPages();
    void wiredRowsReachTheirReceivers();
    void documentCreatedInThePaneOpensInAStoryEditor();
    void publicDocumentIsSavedIntoTheUsersDocuments();
    void menuActionsGetTheirTextsAndMasks();
    void linkSelectorsReachTheTypesTables();
    void syncLogShortcutOpensTheViewerAndKeepsThePage();
    void helpIsOfferedAtTheFirstShowOnly();
    void helpKeepsItsFlagsInTheSettingsFolder();
    void raiseAndLanguageChangeDuringConstructionWait();
    void tearDownHandsTheAccountsBackAndKeepsTheHistory();
    void rememberedUserIsLoggedInWithoutTheDialog();
    void notesAndCalendarShowTheLoggedInUsersDocuments();
    void raisedWindowIsMaximised();

    void networkUserStartsOnlineAndMayUpdate_data();
    void networkUserStartsOnlineAndMayUpdate();
    void startsWithBadInput_data();
    void startsWithBadInput();
    void unwritableSettingsFolderStillStarts_data();
    void unwritableSettingsFolderStillStarts();

private:
    // Maps from the recording fake instead of none, until cleanup.
    void registerRecordingMaps();
    // A public documents service with an empty first page, at the address the public
    // documents search of windows built later uses.
    void servePublicDocuments();
    // Returns a fully constructed but unshown window with a new local user logged in. The caller
    // owns it; held in a local variable it is destroyed when the test slot returns, which is
    // before cleanup() takes the settings folder away.
    std::unique_ptr<MainWindow> buildWithNewUser(const QString &login = QStringLiteral("dora"));

    // Holds the files of one test. It is created first in init() and released last in cleanup(),
    // because deleting a QTemporaryDir also deletes the folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Handlers wait here in a queue and are used up one per dialog, so they have to be queued in
    // the order in which the dialogs open.
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<UrlCatcher> m_urls;
    // Stays null unless the test calls servePublicDocuments(), so its request counts can be asked
    // for only after that call.
    std::unique_ptr<FakeHttpService> m_public;
    // Windows get the address of this member, not a copy made by the test. A test that needs
    // another server or settings folder changes it here before it builds the window.
    ApplicationContext m_context;
};

// The order matters for the first two steps: the folder must exist before prepareWindowHome() can
// build a context on it. The answerer and the catcher are new for each test as well, so counts and
// opened addresses start from nothing.
void TestMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
    m_urls = std::make_unique<UrlCatcher>();
}

void TestMainWindow::cleanup()
{
    // Checks on behalf of each test that no dialog came up without a queued handler. A test that
    // expects no dialog therefore needs no check of its own: it just queues nothing.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    m_urls.reset();
    // The registered maker does not belong to the test object, so without this call recording maps
    // would carry over into the next test. An empty maker is registered in each case, also after
    // tests that never set one.
    OSMaps::registerMapsControllerMaker({});
    resetWindowHome();
    // The service and the folder go after the window home has been reset, the folder at the very
    // end because the settings and the user's files lie in it.
    m_public.reset();
    m_dir.reset();
}

void TestMainWindow::registerRecordingMaps()
{
    // The lambda captures nothing, so it can be kept and called long after this method has
    // returned. It has to be registered before the window is built, since the maps are made while
    // the window sets up its pages.
    OSMaps::registerMapsControllerMaker(
        [](int, const OSMaps::MapsSettings &settings, QObject *parent) -> OSMaps::IMapsController * {
            // The new controller goes to the parent it is asked for, so the Qt object tree frees
            // it and the test must not delete it. It also takes over the name from the settings
            // record.
            auto *maps = new RecordingMapsController;
            maps->setParent(parent);
            maps->setObjectName(settings.name);
            return maps;
        });
}

// Builds a one-document list by hand and serves it under the path of the public list. Must be
// called before the window is built, as the address reaches the window through a setting.
void TestMainWindow::servePublicDocuments()
{
    m_public = std::make_unique<FakeHttpService>();
    // A failed check here leaves this helper but not the test that called it. Listening comes
    // before baseUrl() is read below, because the address written into the setting must be the one
    // in use.
    QVERIFY(m_public->listen());
    // The service's own XML interface lies elsewhere; it only makes the document's element.
    FakeXmlService xml(m_public.get(), QStringLiteral("/unused/"));
    const qint64 id = xml.add(FakeXmlService::Documents, {{"title", "public one"}, {"types", "0"}});
    const QByteArray one = FakeXmlService::objectXml(QStringLiteral("document"),
                                                     xml.fields(FakeXmlService::Documents, id));
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<documents type=\"array\">\n"
        + one.mid(one.indexOf("<document")) + "</documents>\n";
    // The body is captured by value, because the handler runs when a request arrives and the local
    // variable is gone by then. The header says page 1 of 1 with 1 entry in total, so there is no
    // further page to ask for.
    m_public->route("GET", QStringLiteral("/documents/public.xml"), [body](const FakeHttpRequest &) {
        return FakeHttpReply::xml(body).withHeader(
            "X-Pagination", "{\"current_page\":1,\"total\":1,\"total_pages\":1}");
    });
    // Stored as a setting and not in the context, so that the public documents search gets this
    // address while the rest of the window keeps the server address of the context.
    ZADEEditorSettings::instance()->setValue(QStringLiteral("publicDocumentsUrl"),
                                             m_public->baseUrl().toString());
}

// Queues the answer and then constructs, in that order: the login dialog runs inside the
// MainWindow constructor, and with nothing queued it would count as unexpected.
std::unique_ptr<MainWindow> TestMainWindow::buildWithNewUser(const QString &login)
{
    m_answers->handle(createLocalUser(login, QStringLiteral("secret12")));
    auto window = std::make_unique<MainWindow>(&m_context);
    return window;
}

// Follows a first login to its visible results: the authorised user, the title, the storages, the
// start pages and the tree settings.
void TestMainWindow::newLocalUserIsLoggedInThroughTheLoginDialog()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    // Zero pending handlers proves that the login dialog really opened. Without this check a user
    // logged in by some other way would look the same.
    QCOMPARE(m_answers->pending(), 0);
    ZADEAuth &auth = ZADEAuth::instance();
    QVERIFY(auth.isLocalUserAuthorized());
    QCOMPARE(auth.login(), QStringLiteral("dora"));
    QVERIFY(window->isConstructed());
    QVERIFY(!window->isQuitRequested());
    // The title is made of a fixed text, the host and the login, so the user "dora" must end up as
    // ": dora" at its end. Row 1 of the wiring test relies on the same ending.
    QCOMPARE(window->windowTitle(),
             QStringLiteral("LumenhallTest main window ") + auth.host() + QStringLiteral(": dora"));
    // The storages now point at the user's folders.
    QCOMPARE(window->storagesUserId(), qint64(auth.userId()));
    QVERIFY(window->storagesUserId() != 0);
    QVERIFY(window->storagesFactory()->documentsManager() != nullptr);
    QVERIFY(QDir(auth.userDir()).exists());
    // The objects pane on the left, the home page on the right, the personal toolbar on top.
    QCOMPARE(window->leftStack()->currentWidget(), window->objectsPane());
    // A new window starts on the home page, and the Desktop button below must agree with it. The
    // page slot table builds on this: rows that expect "home" as checked button rely on the button
    // being checked from the start.
    QCOMPARE(window->contentStack()->currentWidget(), window->fastAccessWidget());
    QCOMPARE(window->toolbarsStack()->currentWidget(), window->selfMainToolbar());
    QVERIFY(window->selfMainToolbar()->pageButton(SelfMainToolbar::Desktop)->isChecked());
    // The user's own tree over the current storages.
    QCOMPARE(window->objectsList()->settings().treeSettings.rootTitle, QStringLiteral("Userspace"));
    QVERIFY(window->objectsList()->settings().treeSettings.documentTypes.contains(16));
    QVERIFY(window->objectsList()->settings().treeSettings.categoryFonts.value(2).bold());
    window->showMaximized();
    // isVisible() is false for children of an unshown window, so the visibility checks below need
    // the window on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->objectsPane()->isVisible());
    QVERIFY(window->fastAccessWidget()->isVisible());
    window->onSelfMainTbrShowDocEditors();
    QVERIFY(window->docEditors()->isVisible());
}

// Tries a refused login twice, once on a window built by the test and once through the context's
// run routine. The inner block ends the first window before the second is built, so the final look
// at the top-level windows isn't mixed up with it.
void TestMainWindow::cancelledLoginLeavesNobodyAndRunShowsNoWindow()
{
    {
        m_answers->handle([](QDialog *dialog) { dialog->reject(); });
        MainWindow window(&m_context);
        QVERIFY(!ZADEAuth::instance().isAuthorized());
        // A cancelled login still leaves a completely constructed window. What tells it apart is
        // that nobody is authorised, the storages have user id 0 and the window is not shown.
        QVERIFY(window.isConstructed());
        // No per-user step ran.
        QCOMPARE(window.storagesUserId(), qint64(0));
        QVERIFY(!window.isVisible());
    }
    // The run routine builds the window and ends without showing it.
    m_answers->handle([](QDialog *dialog) { dialog->close(); });
    // The handler queued just above answers the login dialog of the window that run() builds for
    // itself. The call must come back with 0 and not stay in an event loop.
    QCOMPARE(m_context.run(), 0);
    // The list also holds hidden top-level widgets, so each is asked for its visibility. On
    // failure the message names the class of the widget that was left on screen.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        QVERIFY2(!window->isVisible(), window->metaObject()->className());
}

// Fixes the order of the pages in the three stacks and checks that pages made by controllers are
// the controllers' own widgets. A new page needs an entry at its place in the lists here, or the
// counts no longer match.
void TestMainWindow::stacksHoldTheExistingPagesInOrder()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(window->contentStack()->objectName(), QStringLiteral("AllContent"));
    QVERIFY(window->notesPage() && window->calendarPage());
    QVERIFY(window->alienContentPage() && window->alienListPage());
    // Comparing pointers shows that the window puts the controller's widget itself into the stack
    // and not a second widget of the same kind.
    QCOMPARE(window->notesPage(), window->notesController()->widget());
    QCOMPARE(window->calendarPage(), window->calendarController()->widget());
    QCOMPARE(window->alienContentPage(), window->alienObjects()->contentWidget());
    QCOMPARE(window->alienListPage(), window->alienObjects()->resultsWidget());
    const QList<QWidget *> content = {window->docEditors(),      window->fastAccessWidget(),
                                      window->syncLogView(),     window->helpPage(),
                                      window->webBrowserPage(),  window->fileBrowserPage(),
                                      window->iotDevicesPage(),  window->settingsPage(),    window->alienContentPage(),
                                      window->notesPage(),       window->meteoServers()->widget(),
                                      window->calendarPage(),    window->quotesPage(),
                                      window->mapPage()};
    // The count is compared before the loop, so that a surplus page at the end is noticed too. By
    // index, the editors are 0, the home page 1, the settings 7 and the map 13, which makes 14
    // pages.
    QCOMPARE(window->contentStack()->count(), content.size());
    for (int i = 0; i < content.size(); ++i)
        QCOMPARE(window->contentStack()->widget(i), content.at(i));
    const QList<QWidget *> left = {window->bufferViewer(), window->alienListPage(),
                                   window->objectsPane(), window->knowledgeDbViewer()};
    QCOMPARE(window->leftStack()->count(), left.size());
    for (int i = 0; i < left.size(); ++i)
        QCOMPARE(window->leftStack()->widget(i), left.at(i));
    QCOMPARE(window->toolbarsStack()->count(), 2);
    QCOMPARE(window->toolbarsStack()->widget(0), window->selfMainToolbar());
    QCOMPARE(window->toolbarsStack()->widget(1), window->alienMainToolbar());
    // The settings page is a frame around the settings widget: the stack holds the outer one, and
    // widget() gives the inner one.
    QCOMPARE(window->settingsPage()->widget(), window->settingsWidget());
    // The category editors area stands apart.
    QVERIFY(window->catEditors()->parent() == nullptr);
    // These parts have no accessor and are found by object name, so renaming them breaks this
    // test. The styling properties checked below are dynamic ones, read by name as well.
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("LeftSideWidget")));
    QWidget *right = window->findChild<QWidget *>(QStringLiteral("RightSideWidget"));
    QVERIFY(right && right->property("styleTransparentWidget").toBool());
    QVERIFY(window->centralWidget()->property("styleCommonWidget").toBool());
}

void TestMainWindow::publicDocumentsAndPlaceSearchAreSetUp_data()
{
    QTest::addColumn<QString>("setting");   // the public documents' address setting
    QTest::addColumn<QString>("expected");  // empty: the service's address
    QTest::newRow("unset") << "" << "";
    QTest::newRow("own address") << "http://127.0.0.1:1/public/" << "http://127.0.0.1:1/public/";
    QTest::newRow("slash added") << "http://127.0.0.1:1/p" << "http://127.0.0.1:1/p/";
}

// Checks the address of the public search and the maps record that the window hands on to its
// parts. The setting is written before the build, since the search gets its address while the
// window is constructed.
void TestMainWindow::publicDocumentsAndPlaceSearchAreSetUp()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    if (!setting.isEmpty())
        ZADEEditorSettings::instance()->setValue(QStringLiteral("publicDocumentsUrl"), setting);
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QVERIFY(window->alienSearch());
    QCOMPARE(window->alienSearch()->baseUrl(), expected.isEmpty() ? m_context.serverUrl : expected);
    QCOMPARE(window->alienSearch()->pane(), window->alienObjects());
    // One place search by name in the record every map of the window is made from.
    const OSMaps::MapsSettings &maps = window->mapsSettings();
    // The size is checked first, because first() must not be called on an empty list. The engine
    // has the window as parent and so lives as long as the window does.
    QCOMPARE(maps.searchEngines.size(), 1);
    QVERIFY(qobject_cast<CloudmadeMapSearchEngine *>(maps.searchEngines.first()));
    QCOMPARE(maps.searchEngines.first()->parent(), window.get());
    // The pane's settings hold the same engine pointers, not engines of their own. One search
    // engine therefore serves both places, and neither may delete it.
    QCOMPARE(window->objectsList()->settings().mapsSettings.searchEngines, maps.searchEngines);
    QCOMPARE(maps.panelMargins, QMargins(0, 0, 0, 5));
    QCOMPARE(maps.goIconPath, QStringLiteral(":/velmeditor/style/osmaps/go.png"));
    // The controllers of the pages are there for the dispatcher and the window's slots.
    QVERIFY(window->notesController() && window->calendarController());
    QVERIFY(window->bookmarksController());
}

// The same expectations are run twice, with the default maps maker and with the recording one, so
// they may not depend on which of the two provides the map.
void TestMainWindow::buttonsOfAbsentPagesAreHidden_data()
{
    QTest::addColumn<bool>("recordingMaps");   // a test's maker instead of the maps module's
    QTest::newRow("maps module") << false;
    QTest::newRow("recording maps") << true;
}

void TestMainWindow::buttonsOfAbsentPagesAreHidden()
{
    QFETCH(bool, recordingMaps);
    // Has to happen before the build: the window asks the maker for its maps while it is being
    // constructed.
    if (recordingMaps)
        registerRecordingMaps();
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    // Until the window is shown, isVisible() is false for each button, so the comparisons below
    // would fail for pages that do exist.
    window->show();
    SelfMainToolbar *toolbar = window->selfMainToolbar();
    const QList<QPair<SelfMainToolbar::PageButton, bool>> shown = {
        {SelfMainToolbar::Desktop, true},   {SelfMainToolbar::WebBrowser, true},
        {SelfMainToolbar::Calendar, true},  {SelfMainToolbar::Quotes, true},
        {SelfMainToolbar::Map, true},       {SelfMainToolbar::Notebook, true},
        {SelfMainToolbar::DocEditors, true}, {SelfMainToolbar::IotDevices, true}};
    // Compares with the expected flag, so a row set to false would check that a button is hidden.
    // The failure message gives the enumerator's number, as the loop alone would not tell which
    // button it was.
    for (const auto &page : shown)
        QVERIFY2(toolbar->pageButton(page.first)->isVisible() == page.second,
                 qPrintable(QString::number(page.first)));
    QVERIFY(toolbar->settingsButton()->isVisible());
    QVERIFY(toolbar->helpButton()->isVisible());
    QVERIFY(window->modeSwitchToolbar()->personalButton()->isVisible());
    QVERIFY(window->modeSwitchToolbar()->serviceButton()->isVisible());
    QVERIFY(window->modeSwitchToolbar()->bufferButton()->isVisible());
    // The public toolbar is not the current page of its stack, so its buttons are not visible even
    // when they are meant to be there. isHidden() is asked instead: it tells whether the button
    // itself was hidden, whatever its parents do.
    QVERIFY(!window->alienMainToolbar()->browserButton()->isHidden());
    // The public documents' map button stands only beside a map.
    QVERIFY(window->alienObjects()->mapsController());
    QVERIFY(!window->alienMainToolbar()->mapButton()->isHidden());
}

// One row per page slot, with the state expected after the call. The texts in the content, left
// and checked columns are keys into the maps of the test slot, so a new word here needs an entry
// there.
void TestMainWindow::pageSlotsShowTheirPages_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("fromBuffer");   // the left side shows the buffer before
    QTest::addColumn<QString>("content");   // "editors", "home", "settings", "help"
    QTest::addColumn<QString>("left");      // "objects", "buffer", "knowdb"
    QTest::addColumn<QString>("checked");   // the main toolbar's checked page button
    QTest::addColumn<QString>("mode");      // the mode switch's checked button, "" untouched
    QTest::newRow("self content") << "onModeSwitchTbrShowSelfContent" << true << "editors" << "objects" << "editors" << "";
    QTest::newRow("buffer") << "onModeSwitchTbrShowBuffer" << false << "editors" << "buffer" << "editors" << "";
    QTest::newRow("knowledge databases") << "onModeSwitchTbrShowKnowDb" << false << "editors" << "knowdb" << "editors" << "";
    QTest::newRow("quotes") << "onSelfMainTbrShowDocFragments" << false << "quotes" << "objects" << "quotes" << "";
    // This row and the next two call the same slot with a different left side. From the objects
    // pane the mode switch goes to "personal", from the buffer to "buffer", and from the knowledge
    // databases it is left alone; the left page stays in each case.
    QTest::newRow("doc editors") << "onSelfMainTbrShowDocEditors" << false << "editors" << "objects" << "editors" << "personal";
    QTest::newRow("doc editors from buffer") << "onSelfMainTbrShowDocEditors" << true << "editors" << "buffer" << "editors" << "buffer";
    QTest::newRow("doc editors from knowledge databases") << "onSelfMainTbrShowDocEditors" << false << "editors" << "knowdb" << "editors" << "";
    QTest::newRow("home") << "onSelfMainTbrShowFastAccessWidget" << false << "home" << "objects" << "home" << "";
    // The settings have no page button of their own, so the home button that was checked at the
    // start is expected to stay checked. The help row and the two rows for public search and map
    // expect "home" for the same reason.
    QTest::newRow("settings") << "onShowSettings" << false << "settings" << "objects" << "home" << "";
    QTest::newRow("help") << "onShowHelp" << true << "help" << "buffer" << "home" << "";
    // "service" is no key of the buttons map. It makes the test start from the personal toolbar,
    // expect the public one, and expect exactly one read of the public documents.
    QTest::newRow("service content") << "onModeSwitchTbrShowAlienContent" << false << "public" << "public list" << "service" << "";
    QTest::newRow("calendar") << "onSelfMainTbrShowCalendar" << false << "calendar" << "objects" << "calendar" << "personal";
    QTest::newRow("calendar from knowledge databases") << "onSelfMainTbrShowCalendar" << false << "calendar" << "knowdb" << "calendar" << "";
    QTest::newRow("notebook") << "onSelfMainTbrShowNotebook" << false << "notes" << "objects" << "notebook" << "personal";
    QTest::newRow("notebook from knowledge databases") << "onSelfMainTbrShowNotebook" << false << "notes" << "knowdb" << "notebook" << "";
    QTest::newRow("public search") << "onAlienControlTbrShowSearch" << false << "public" << "public list" << "home" << "";
    QTest::newRow("public map") << "onAlienMainToolbarShowMap" << false << "public" << "public list" << "home" << "";
    QTest::newRow("map") << "onSelfMainTbrShowMap" << false << "map" << "objects" << "map" << "personal";
    QTest::newRow("map from knowledge databases") << "onSelfMainTbrShowMap" << false << "map" << "knowdb" << "map" << "";
    // A geographic note link checks the map button and leaves the page as it is.
    QTest::newRow("geo note link") << "onGeoNoteLinkOpened" << false << "log" << "objects" << "map" << "personal";
    QTest::newRow("geo note link from knowledge databases") << "onGeoNoteLinkOpened" << false << "log" << "knowdb" << "map" << "";
}

// Puts the window into a state that differs from the expected one, calls one slot by name and
// compares stacks, buttons, panels and server requests. Because the start is different, a slot
// that did nothing would not pass in the page and panel checks.
void TestMainWindow::pageSlotsShowTheirPages()
{
    QFETCH(QString, slot);
    QFETCH(bool, fromBuffer);
    QFETCH(QString, content);
    QFETCH(QString, left);
    QFETCH(QString, checked);
    QFETCH(QString, mode);
    // Called for each row, also for those that need no public documents, because the request count
    // is checked in each of them and expected to be 0 outside the service mode.
    servePublicDocuments();
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    // The start on the knowledge databases has no column of its own; it is derived from the
    // expected left page. Starting from the buffer has one, since slots may either keep the buffer
    // or leave it.
    const bool fromKnowDb = left == QLatin1String("knowdb");
    // Start from elsewhere: the sync log page, the other mode's toolbar, the mode switch on
    // the service, the right side hidden; the home button is checked from the start.
    window->contentStack()->setCurrentWidget(window->syncLogView());
    // Takes the opposite of the toolbar the row expects: the personal one for "service", the
    // public one otherwise. The cast gives both branches the common type QWidget pointer, which
    // the conditional operator needs here.
    window->toolbarsStack()->setCurrentWidget(checked == QLatin1String("service")
                                                  ? static_cast<QWidget *>(window->selfMainToolbar())
                                                  : window->alienMainToolbar());
    if (fromBuffer)
        window->leftStack()->setCurrentWidget(window->bufferViewer());
    if (fromKnowDb)
        window->leftStack()->setCurrentWidget(window->knowledgeDbViewer());
    // The service button is checked beforehand as a marker. If it is still checked at the end, the
    // slot did not touch the mode switch, which is what an empty mode column stands for.
    ModeSwitchToolbar *modes = window->modeSwitchToolbar();
    modes->serviceButton()->setChecked(true);
    modes->personalButton()->setChecked(false);
    modes->bufferButton()->setChecked(false);
    // Hides the right side, so the later check of isRightShown() can tell slots that bring it back
    // from those that leave the panels alone.
    window->twoPanelSelect()->showLeftSideOnly();
    // The slot is looked up by its name at run time. invokeMethod() returns false when there is no
    // such slot without arguments, so a misspelt or renamed slot fails here and doesn't pass
    // unnoticed.
    QVERIFY(QMetaObject::invokeMethod(window.get(), qPrintable(slot)));
    // value() returns a null pointer for an unknown key, which never equals the current page. A
    // wrong word in the table therefore shows up as a failure in the comparisons below.
    const QMap<QString, QWidget *> pages = {{"editors", window->docEditors()},
                                            {"home", window->fastAccessWidget()},
                                            {"settings", window->settingsPage()},
                                            {"help", window->helpPage()},
                                            {"objects", window->objectsPane()},
                                            {"buffer", window->bufferViewer()},
                                            {"knowdb", window->knowledgeDbViewer()},
                                            {"quotes", window->quotesPage()},
                                            {"log", window->syncLogView()},
                                            {"calendar", window->calendarPage()},
                                            {"notes", window->notesPage()},
                                            {"public", window->alienContentPage()},
                                            {"public list", window->alienListPage()},
                                            {"map", window->mapPage()}};
    QCOMPARE(window->contentStack()->currentWidget(), pages.value(content));
    QCOMPARE(window->leftStack()->currentWidget(), pages.value(left));
    const QMap<QString, SelfMainToolbar::PageButton> buttons = {
        {"editors", SelfMainToolbar::DocEditors}, {"home", SelfMainToolbar::Desktop},
        {"quotes", SelfMainToolbar::Quotes}, {"calendar", SelfMainToolbar::Calendar},
        {"notebook", SelfMainToolbar::Notebook}, {"map", SelfMainToolbar::Map}};
    // "service" is not in the map and is not empty either, so neither branch runs for it and no
    // page button is checked. Its toolbar is compared further down.
    if (buttons.contains(checked)) {
        QVERIFY(window->selfMainToolbar()->pageButton(buttons.value(checked))->isChecked());
    } else if (checked.isEmpty()) {
        for (IconChangingButton *button : window->selfMainToolbar()->findChildren<IconChangingButton *>())
            QVERIFY(!button->isChecked());
    }
    if (checked == QLatin1String("editors"))
        QCOMPARE(window->toolbarsStack()->currentWidget(), window->selfMainToolbar());
    // Only the pages of the personal toolbar's own buttons bring the right side back.
    const QStringList bothPanels = {"onSelfMainTbrShowDocEditors", "onSelfMainTbrShowCalendar",
                                    "onSelfMainTbrShowNotebook", "onSelfMainTbrShowMap"};
    // Compares in both directions: the four slots of the list must show the right side again, and
    // the others must leave it hidden. The settings and the help, for example, change the page
    // without opening the panel.
    QCOMPARE(window->twoPanelSelect()->isRightShown(), bothPanels.contains(slot));
    // The service mode reads the latest public documents once.
    const bool service = checked == QLatin1String("service");
    if (service)
        QCOMPARE(window->toolbarsStack()->currentWidget(), window->alienMainToolbar());
    // Looks at what the service was really asked for. Public search and public map show the same
    // two pages as the service mode but must not read the list, so they expect 0.
    QCOMPARE(m_public->count("GET", QStringLiteral("/documents/public.xml")), service ? 1 : 0);
    if (service) {
        // The one served document gives one top-level item. The slot is then called a second time
        // and the count must still be 1: going back to the service mode does not read the list
        // again.
        QCOMPARE(window->alienObjects()->tree()->topLevelItemCount(), 1);
        QVERIFY(QMetaObject::invokeMethod(window.get(), qPrintable(slot)));
        QCOMPARE(m_public->count("GET", QStringLiteral("/documents/public.xml")), 1);
    }
    if (mode == QLatin1String("personal"))
        QVERIFY(modes->personalButton()->isChecked() && !modes->bufferButton()->isChecked());
    else if (mode == QLatin1String("buffer"))
        QVERIFY(modes->bufferButton()->isChecked() && !modes->personalButton()->isChecked());
    else
        QVERIFY(modes->serviceButton()->isChecked());
}

// Checks connections by emitting the sender's signal and looking at what the receiver did. Each
// row brings the window into a state where the effect is not there yet, emits, and then tests for
// the effect.
void TestMainWindow::wiredRowsReachTheirReceivers()
{
    registerRecordingMaps();
    servePublicDocuments();
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    // The lambdas capture this plain pointer by value, as the unique_ptr can't be copied. The
    // window is destroyed after the rows, which are declared later, so the pointer holds for as
    // long as they can run.
    MainWindow *w = window.get();
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    // These small helpers are copied into the rows by their captures. The two "away" helpers pick
    // a page other than the one the row waits for; otherwise the row would pass without its signal
    // doing anything.
    const auto showing = [w](QWidget *page) { return w->contentStack()->currentWidget() == page; };
    const auto awayFromEditors = [w] { w->contentStack()->setCurrentWidget(w->syncLogView()); };
    const auto awayFromSettings = [w] { w->contentStack()->setCurrentWidget(w->docEditors()); };
    // A link that reaches the main web browser opens there in a tab, which is shown.
    const auto inBrowser = [w](const QString &end) {
        // The address is compared by its end, so the scheme may be left out of the rows. The
        // browser page must be in front as well: a tab opened behind another page is not enough.
        return w->contentStack()->currentWidget() == w->webBrowserPage()
            && w->webBrowser()->tabs()->currentAddress().endsWith(end);
    };

    // A service page opens in a maximised browser dialog, which "Close" ends.
    const auto servicePage = std::make_shared<QString>();
    // The string is shared between this handler and the rows that read it afterwards, and the
    // shared pointer keeps it alive for both. The handler itself is stored in the answerer until
    // the dialog opens.
    const DialogAnswerer::Handler recordServicePage = [servicePage](QDialog *dialog) {
        auto *browser = qobject_cast<BrowserDialog *>(dialog);
        // Emptied first, so that the path left by row 63 can't make row 64 pass. A dialog of
        // another kind, or one that isn't maximised, is dismissed with the string still empty, and
        // the row then fails.
        servicePage->clear();
        if (!browser || !(browser->windowState() & Qt::WindowMaximized))
            return dialog->reject();
        *servicePage = QUrl(browser->browserController()->lastAddress()).path();
        // The button is found by its text among the dialog's buttons and clicked as a user would
        // do it, so closing through that button is tried too.
        for (QPushButton *button : browser->buttonsWidget()->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Close"))
                QTest::mouseClick(button, Qt::LeftButton);
        // A fallback for the case that the click did not close the dialog. Without it the modal
        // dialog would keep its loop running and the signal would never return.
        if (browser->isVisible())
            dialog->reject();
    };

    // One connection to try. The number serves the failure message and may occur twice, as 85 does
    // for its two cases; the three functions are run in the order in which they stand here.
    struct Row
    {
        int number;
        std::function<void()> before;
        std::function<void()> emitSignal;
        std::function<bool()> effect;
    };
    // The rows share one window and run in list order, so each begins with what earlier rows left.
    // Row 35 sets no left page itself and starts with the one that rows 37 and 38 leave. The two
    // rows numbered 85 belong together: with no tabs left, the window goes to the home page if the
    // editors are in front, but stays on the settings page.
    const QList<Row> rows = {
        {1, [] {}, [] { emit ZADEAuth::instance().authChanged(); },
         [w] { return w->windowTitle().endsWith(QStringLiteral(": dora")); }},
        {2, [w] { w->objectsList()->reloadObjectsList(); },
         [] { emit ZADEAuth::instance().preAuthChanging(); },
         [w] {
             // Adds up the top-level items of all trees found in the pane, so no tree may keep
             // entries once the user is about to change. The list is reloaded before the signal
             // for that reason.
             int items = 0;
             for (QTreeWidget *tree : w->objectsPane()->findChildren<QTreeWidget *>())
                 items += tree->topLevelItemCount();
             return items == 0;
         }},
        {14, awayFromSettings, [w] { emit w->selfMainToolbar()->openHelp(); },
         [=] { return showing(w->helpPage()); }},
        {15, awayFromSettings, [w] { emit w->selfMainToolbar()->openSettings(); },
         [=] { return showing(w->settingsPage()); }},
        {16, awayFromEditors, [w] { emit w->selfMainToolbar()->openWebBrowser(); },
         [=] { return showing(w->webBrowserPage())
                      && w->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser)->isChecked(); }},
        {17, [this] { m_answers->handle([](QDialog *d) { d->reject(); }); },
         [w] { emit w->selfMainToolbar()->showAbout(); },
         [this] { return m_answers->lastSeen().className == QLatin1String("InfoDialog"); }},
        {21, awayFromEditors, [w] { emit w->selfMainToolbar()->showDocEditors(); },
         [=] { return showing(w->docEditors()); }},
        {22, awayFromEditors, [w] { emit w->selfMainToolbar()->showNotebook(); },
         [=] { return showing(w->notesPage()); }},
        {23, awayFromEditors, [w] { emit w->selfMainToolbar()->showCalendar(); },
         [=] { return showing(w->calendarPage()); }},
        {24, awayFromEditors, [w] { emit w->selfMainToolbar()->showDocFragments(); },
         [=] { return showing(w->quotesPage()); }},
        {25, awayFromEditors, [w] { emit w->selfMainToolbar()->showFastAccessWidget(); },
         [=] { return showing(w->fastAccessWidget()); }},
        {27, [w] { w->showNormal(); }, [w] { w->toggleMaximizedAction()->trigger(); },
         [w] { return w->isMaximized(); }},
        {28, awayFromEditors, [w] { emit w->modeSwitchToolbar()->showStories(); },
         [=] { return showing(w->docEditors()); }},
        {29, awayFromEditors, [w] { emit w->modeSwitchToolbar()->showAlienStories(); },
         [=] { return showing(w->alienContentPage())
                      && w->leftStack()->currentWidget() == w->alienListPage()
                      && w->toolbarsStack()->currentWidget() == w->alienMainToolbar(); }},
        {30, [w] { w->leftStack()->setCurrentWidget(w->objectsPane()); },
         [w] { emit w->modeSwitchToolbar()->showBuffer(); },
         [w] { return w->leftStack()->currentWidget() == w->bufferViewer(); }},
        {32, awayFromEditors,
         [w] { emit w->notesController()->linkClicked(QStringLiteral("http://127.0.0.1:9/n")); },
         [=] { return inBrowser(QStringLiteral("127.0.0.1:9/n")); }},
        {33, awayFromSettings, [w] { emit w->alienMainToolbar()->openHelp(); },
         [=] { return showing(w->helpPage()); }},
        {34, awayFromSettings, [w] { emit w->alienMainToolbar()->openSettings(); },
         [=] { return showing(w->settingsPage()); }},
        {36, [this] { m_answers->handle([](QDialog *d) { d->reject(); }); },
         [w] { emit w->alienMainToolbar()->showAbout(); },
         [this] { return m_answers->lastSeen().className == QLatin1String("InfoDialog"); }},
        {37, [=] { awayFromEditors(); w->leftStack()->setCurrentWidget(w->objectsPane()); },
         [w] { emit w->alienMainToolbar()->showMap(); },
         [=] { return showing(w->alienContentPage())
                      && w->leftStack()->currentWidget() == w->alienListPage(); }},
        {38, [w] { w->alienMainToolbar()->selectBrowser(); },
         [w] { emit w->alienObjects()->mapShown(); },
         [w] { return w->alienMainToolbar()->mapButton()->isChecked(); }},
        // 39 needs a signed-in user: publicDocumentIsSavedIntoTheUsersDocuments.
        {35, awayFromEditors, [w] { emit w->alienMainToolbar()->openWebBrowser(); },
         [=] { return showing(w->webBrowserPage())
                      && w->leftStack()->currentWidget() == w->alienListPage(); }},
        {41, awayFromEditors,
         [w] { emit w->alienObjects()->openLink(QStringLiteral("http://127.0.0.1:9/p")); },
         [=] { return inBrowser(QStringLiteral("127.0.0.1:9/p")); }},
        {44, awayFromEditors, [w] { emit w->dispatcher()->showEditors(); },
         [=] { return showing(w->docEditors()); }},
        {46, awayFromEditors, [w] { emit w->dispatcher()->showNotes(); },
         [=] { return showing(w->notesPage()); }},
        {45, awayFromEditors, [w] { emit w->dispatcher()->showBrowser(); },
         [=] { return showing(w->webBrowserPage()); }},
        {47, awayFromEditors,
         [w] { emit w->dispatcher()->openLink(QStringLiteral("http://127.0.0.1:9/b")); },
         [=] { return inBrowser(QStringLiteral("127.0.0.1:9/b")); }},
        {48, [] {}, [settings] { emit settings->setLocaleSignal(QLocale(QLocale::Russian)); },
         [w] { return w->helpController()->database()->language() == QLatin1String("rus")
                      || !w->helpController()->database()->languages().contains("rus"); }},
        {50, [w] { w->objectsList()->setViewMode(Objects2PanelView); },
         [settings] { settings->setObjectsListViewMode(ObjectsTreeView); },
         [w] { return w->objectsList()->tree()->viewMode() == ObjectsTreeView; }},
        {55, [w] { w->storagesFactory()->syncAll(); },
         [w] { emit w->syncLogView()->stopSync(); },
         [w] { return w->storagesFactory()->isStopRequested(); }},
        // 56 and 58 reach the running log, which is only shown with the log switch.
        {57, [] {}, [w] { emit w->storagesFactory()->updateSyncStatus(QStringLiteral("row 57")); },
         [w] {
             // The status has no accessor here, so the text is searched for among the labels of
             // the log page. It is a text used nowhere else in this test, which keeps another
             // label from matching.
             for (QLabel *label : w->syncLogView()->findChildren<QLabel *>()) {
                 if (label->text() == QLatin1String("row 57"))
                     return true;
             }
             return false;
         }},
        {62, [] {}, [w] { emit w->objectsList()->viewChanged(ObjectsTreeView); },
         [settings] { return settings->objectsListViewMode() == ObjectsTreeView; }},
        {63, [=] { awayFromEditors(); m_answers->handle(recordServicePage); },
         [w] { emit w->objectsList()->viewDocInBrowser(12); },
         [=] { return *servicePage == QLatin1String("/documents/12.html") && !showing(w->webBrowserPage()); }},
        {64, [=] { awayFromEditors(); m_answers->handle(recordServicePage); },
         [w] { emit w->objectsList()->viewCatInBrowser(5); },
         [=] { return *servicePage == QLatin1String("/categories/5.html") && !showing(w->webBrowserPage()); }},
        {68, awayFromEditors,
         [w] { emit w->objectsList()->openWebUrl(QStringLiteral("http://127.0.0.1:9/a")); },
         [=] { return inBrowser(QStringLiteral("127.0.0.1:9/a")); }},
        {69, [] {}, [w] { emit w->objectsList()->saveWebSearchEngine(QStringLiteral("Bing")); },
         [settings] { return settings->value("objectsList_webSearchEngine").toString() == "Bing"; }},
        {84, awayFromEditors, [w] { emit w->docEditors()->showMe(); },
         [=] { return showing(w->docEditors()); }},
        {85, [w] { w->contentStack()->setCurrentWidget(w->docEditors()); },
         [w] { emit w->docEditors()->noMoreTabs(); },
         [=] { return showing(w->fastAccessWidget()); }},
        {85, [w] { w->contentStack()->setCurrentWidget(w->settingsPage()); },
         [w] { emit w->docEditors()->noMoreTabs(); },
         [=] { return showing(w->settingsPage()); }},
        {86, [w] { w->contentStack()->setCurrentWidget(w->docEditors()); },
         [w] { emit w->catEditors()->noMoreTabs(); },
         [=] { return showing(w->docEditors()); }},
    };
    // The effect is asked for directly after the emit, without waiting. Receivers therefore have
    // to finish their work before the signal returns; a connection that is delivered later would
    // fail its row.
    for (const Row &row : rows) {
        row.before();
        row.emitSignal();
        QVERIFY2(row.effect(), qPrintable(QStringLiteral("row %1").arg(row.number)));
    }
    // An address that is no web page goes nowhere, whoever asks.
    const int tabs = w->webBrowser()->tabs()->count();
    // Earlier rows may have opened addresses, so the record is emptied and the number of tabs
    // noted before the refused links are sent.
    m_urls->opened.clear();
    // Sends links with the schemes file, javascript, storagefile and settings through the objects
    // pane, the notes and the public documents. Both ways out are then checked: nothing may reach
    // the URL catcher, and the browser may not get a new tab.
    emit w->objectsList()->openWebUrl(QStringLiteral("file:///etc/passwd"));
    emit w->objectsList()->openWebUrl(QStringLiteral("javascript:alert(1)"));
    emit w->notesController()->linkClicked(QStringLiteral("file:///etc/passwd"));
    emit w->alienObjects()->openLink(QStringLiteral("storagefile:1/a.txt"));
    emit w->alienObjects()->openLink(QStringLiteral("settings://"));
    QVERIFY(m_urls->opened.isEmpty());
    QCOMPARE(w->webBrowser()->tabs()->count(), tabs);
}

// Follows a new document from the pane's two dialogs through the storage to an open editor tab,
// which needs the pane, the dispatcher and the stories controller to work together.
void TestMainWindow::documentCreatedInThePaneOpensInAStoryEditor()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->dispatcher());
    QVERIFY(window->docEditors()->storiesController());

    // The user picks a text document in the pane's new-object dialog, then names it in its
    // properties dialog.
    m_answers->handle(chooseDocumentType(0));
    // Queued second, since the properties dialog opens after the type has been chosen. Swapping
    // the two would give each handler the wrong dialog.
    m_answers->handle(nameNewDocument(QStringLiteral("first story")));
    qint64 id = 0;
    ObjectType objectType = 0;
    // Both variables are filled in by the call: the id goes from 0 to the stored document's id,
    // the type from 0 to the type that was chosen. The call returns after both dialogs have been
    // answered.
    window->objectsList()->createObject(id, objectType, OfferDocumentTypes);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(objectType, ObjectType(1));
    QVERIFY(id > 0);
    BaseDocumentDescr descr;
    descr.id = id;

    // Stored in the user's documents and open in a story editor tab, the editors in front.
    BaseDocumentDescr stored;
    // Only the id is set before the lookup. The title compared below therefore comes from the
    // storage and not from values left over in the test.
    stored.id = descr.id;
    QVERIFY(window->storagesFactory()->documentsManager()->getObjectDescr(stored));
    QCOMPARE(stored.title, QStringLiteral("first story"));
    QCOMPARE(window->contentStack()->currentWidget(), window->docEditors());
    // Waits for the tab with the event loop running, since it need not be there as soon as
    // createObject() returns. The map is known to have one entry when first() is called below.
    QTRY_COMPARE(window->docEditors()->subWindowOfEditor().size(), 1);
    auto *editor =
        qobject_cast<StoryEditor *>(window->docEditors()->subWindowOfEditor().keys().first());
    QVERIFY(editor);
    QCOMPARE(editor->docId(), descr.id);
}

// Saves a public document of a network service as the user's own. The service is declared before
// the window and so outlives it, which keeps it reachable while the window is being destroyed.
void TestMainWindow::publicDocumentIsSavedIntoTheUsersDocuments()
{
    SignedInXmlService service({"ann@example.org"}, "secret");
    QVERIFY(service.ready);
    // Answers the version request with "1.4.20", which the update test lists as no newer version.
    // No update question comes up then, and the login handler is the one answer needed for the
    // construction.
    service.http.route("GET", QStringLiteral("/clients/version.txt"),
                       [](const FakeHttpRequest &) { return FakeHttpReply::text(200, "1.4.20"); });
    // The document has access 1 on the service, while the stored copy is expected to have 0 at the
    // end. The difference is deliberate: it shows that the access value is not simply taken over.
    const qint64 serverId = service.xml.add(
        FakeXmlService::Documents, {{"title", "public garden"}, {"types", "0"}, {"access", "1"}});
    service.xml.setContent(serverId, "<html><body>public garden</body></html>");
    // Must be set before the window is built, since login and version check already happen in the
    // constructor and need the address of the fake service.
    m_context.serverUrl = service.http.baseUrl().toString();
    const QString host = service.signIn.hostUrl().toString();
    // Fills in the network page of the login dialog, which is tab 0, and presses the login button.
    // The host is captured by value, so the stored handler doesn't depend on a local variable.
    m_answers->handle([host](QDialog *dialog) {
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(0);
        child<QComboBox>(dialog, "hostSelect")->setEditText(host);
        child<QComboBox>(dialog, "networkLoginSelect")->setEditText(QStringLiteral("ann@example.org"));
        child<QLineEdit>(dialog, "networkPasswordEdit")->setText(QStringLiteral("secret"));
        child<QPushButton>(dialog, "loginBtn")->click();
    });
    MainWindow window(&m_context);
    QVERIFY(ZADEAuth::instance().isNetworkUserAuthorized());

    // "Save local copy" in the public documents pane: the dispatcher reads the document from
    // the service and the stories controller asks for its properties before keeping it.
    m_answers->handle([](QDialog *dialog) {
        QVERIFY(qobject_cast<DocumentPropertiesDialog *>(dialog));
        dialog->accept();
    });
    // The dialog is answered inside this emit, so when it returns the document has been read,
    // confirmed and stored, and can be checked without waiting.
    emit window.alienObjects()->saveDocument(serverId);
    QCOMPARE(m_answers->pending(), 0);
    QList<BaseDocumentDescr> stored;
    QVERIFY(window.storagesFactory()->documentsManager()->getObjects(stored));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().title, QStringLiteral("public garden"));
    QCOMPARE(stored.first().access, 0);
}

// Checks the action texts by position and then uses the same positions to check which actions the
// objects pane got and with which numbers.
void TestMainWindow::menuActionsGetTheirTextsAndMasks()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    const QList<MenuAction *> actions = window->menuActions();
    QCOMPARE(actions.size(), 12);
    const QStringList texts = {"Copy to local buffer", "Paste from local buffer", "Show id",
                               "Common category to/from knowledge database",
                               "Add document to local favorites",
                               "Add document to synchronized favorites",
                               "Add category to local favorites",
                               "Add category to synchronized favorites",
                               "Copy note to user notes", "Create package",
                               "noteSaveAsStoryAction", "noteSendAction"};
    // The order of this list is what the indexes below refer to. An action inserted in the middle
    // moves all later ones, so the pairs further down have to be changed along with it.
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(actions.at(i)->text(), texts.at(i));
    // The last two actions have identifiers as their texts, so the wording for the user is checked
    // in their tool tips.
    QCOMPARE(actions.at(10)->toolTip(), QStringLiteral("Save as a story"));
    QCOMPARE(actions.at(11)->toolTip(), QStringLiteral("Send with communicator"));
    const ObjectsListControllerSettings &pane = window->objectsList()->settings();
    // The lists are compared with their order: for categories action 3 stands before action 1.
    // Actions 8 to 11 are in neither list, so they must not turn up in the pane's document or
    // category actions.
    const QList<QPair<MenuAction *, int>> documents = {
        {actions.at(0), 41}, {actions.at(2), 39}, {actions.at(4), 1}, {actions.at(5), 17}};
    const QList<QPair<MenuAction *, int>> categories = {
        {actions.at(3), 2}, {actions.at(1), 2}, {actions.at(6), 2}, {actions.at(7), 18}};
    QCOMPARE(pane.documentActions, documents);
    QCOMPARE(pane.categoryActions, categories);
}

// Checks that one set of link selectors is made and then shared by the editors and both types
// tables, so a selector added in one place is offered in all of them.
void TestMainWindow::linkSelectorsReachTheTypesTables()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    const QList<ILinkSelector *> selectors = window->linkSelectors();
    const QStringList classes = {"BrowserLinkSelector", "ObjectLinkSelector",
                                 "NewObjectLinkSelector", "FileLinkSelector",
                                 "WikipediaRusLinkSelector", "CindermoorLinkSelector",
                                 "CindermoorSharedLinkSelector"};
    // Compared before the loop, so at() stays in range and an extra selector at the end is
    // noticed.
    QCOMPARE(selectors.size(), classes.size());
    for (int i = 0; i < classes.size(); ++i)
        QCOMPARE(QString::fromLatin1(selectors.at(i)->metaObject()->className()), classes.at(i));
    // The lists hold pointers, so this compares the objects themselves and their order. Selectors
    // of the same classes made a second time would not be equal.
    QCOMPARE(window->editorParams().linkSelectors, selectors);
    // The web tab browses with the web browser's record and starts from the pane's engines.
    auto *web = qobject_cast<BrowserLinkSelector *>(selectors.first());
    QVERIFY(web);
    // The same profile pointer means that the selector's browser and the main one share their web
    // data. The panel actions are not shared: the selector's record must have none.
    QCOMPARE(web->browserParams().webProfile, window->webBrowserParams().webProfile);
    QVERIFY(web->browserParams().panelActions.isEmpty());
    QCOMPARE(web->engines(), window->objectsList()->settings().webSearchEngines);
    QCOMPARE(window->editorParams().browserParams.webProfile, window->webBrowserParams().webProfile);
    QStringList searches;
    for (ILinkSearchEngine *engine : window->editorParams().linkSearchEngines)
        searches << QString::fromLatin1(engine->metaObject()->className());
    QCOMPARE(searches, (QStringList{"SelfDocumentLinkSearch", "CindermoorDocsLinkSearch",
                                    "WikiArticlesLinkSearch"}));
    // The article table is only read: without one no file appears beside the program.
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + "/wikiarticles.sqlite"));
    // The loop covers the user's storages and the local buffer, which have separate tables.
    // Leaving out one of them would go unnoticed if only the other were looked at.
    for (ITypesConfig *types : {window->storagesFactory()->typesConfig(),
                                window->storagesFactory()->bufferTypesConfig()}) {
        auto *table = qobject_cast<ZADETypesConfig *>(types);
        QVERIFY(table);
        QCOMPARE(table->linkSelectors, selectors);
    }
}

// Opens the log viewer by its shortcut while no synchronisation is running, and checks that the
// dialog is maximised and the page behind it doesn't change.
void TestMainWindow::syncLogShortcutOpensTheViewerAndKeepsThePage()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QVERIFY(window->syncLogShortcutId() != 0);
    window->contentStack()->setCurrentWidget(window->docEditors());
    bool maximised = false;
    // Captures by reference, which works because the dialog opens and closes inside sendEvent()
    // below, while the local variable still exists. The state is read before reject(), as the
    // dialog is done with after that.
    m_answers->handle([&](QDialog *dialog) {
        QVERIFY(qobject_cast<SyncLogViewer *>(dialog));
        maximised = dialog->windowState() & Qt::WindowMaximized;
        dialog->reject();
    });
    // The event is made by hand with the window's own shortcut id and sent directly. Real key
    // presses would need the window to be active, which a test run can't count on.
    QShortcutEvent event(QKeySequence(QStringLiteral("Ctrl+Shift+L")), window->syncLogShortcutId());
    QApplication::sendEvent(window.get(), &event);
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(maximised);
    // No run is going: the live pane with its stop button does not come up.
    QCOMPARE(window->contentStack()->currentWidget(), window->docEditors());
}

// The help dialog is offered at the first show, not at the construction, and not again when the
// same window is minimised, restored, hidden or shown once more.
void TestMainWindow::helpIsOfferedAtTheFirstShowOnly()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    // Switched on before the first show, the moment at which the offer is made. If the help
    // database has no start page to offer, the test is skipped and not failed.
    ZADEEditorSettings::instance()->setShowHelp(true);
    if (!window->helpController()->database()->isShowPage(QStringLiteral("main")))
        QSKIP("the help folder offers no start page");
    QString shownPage;
    m_answers->handle([&](QDialog *dialog) {
        auto *help = qobject_cast<HelpDialog *>(dialog);
        QVERIFY(help);
        shownPage = help->page().id;
        dialog->reject();
    });
    window->show();
    // The dialog may come up after show() has returned, so the test lets events run until the
    // handler has been used.
    QTRY_COMPARE(m_answers->pending(), 0);
    QCOMPARE(shownPage, QStringLiteral("main"));
    // Minimised and restored: no second offer (the answerer would count it as unexpected).
    window->showMinimized();
    window->showNormal();
    window->hide();
    window->show();
    // Gives a late second offer time to appear before the count is taken. The expected 2 are the
    // login dialog of the build and the one help dialog.
    QTest::qWait(100);
    QCOMPARE(m_answers->seen().size(), 2);
}

// Sets a help flag in one window, destroys that window and reads the flag in a second one. The
// first must be gone before the second is built, so that the value can only have come from the
// settings folder.
void TestMainWindow::helpKeepsItsFlagsInTheSettingsFolder()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    HelpDatabase *help = window->helpController()->database();
    QCOMPARE(help->settingsFolder(), m_context.settingsDir);
    help->setShowPage(false, QStringLiteral("main"));
    QVERIFY(!help->isShowPage(QStringLiteral("main")));
    window.reset();
    // A later window of the same settings folder still knows "don't show again".
    m_answers->handle([](QDialog *dialog) { dialog->reject(); });
    // Drops the login state held in memory, so the second window starts as a new program run
    // would. The handler queued above just dismisses a login dialog should one open; whether it
    // does is not checked here.
    ZADEAuth::resetInstance();
    MainWindow again(&m_context);
    QVERIFY(!again.helpController()->database()->isShowPage(QStringLiteral("main")));
}

// Sends a raise request and language changes while the constructor is still waiting in the login
// dialog. The window has to put the raise off until it is complete.
void TestMainWindow::raiseAndLanguageChangeDuringConstructionWait()
{
    // The third argument runs while the login dialog is being handled, which is inside the
    // MainWindow constructor. That is the one moment at which these events can meet a half-built
    // window.
    m_answers->handle(createLocalUser(QStringLiteral("rita"), QStringLiteral("secret12"), [] {
        emit SingleInstance::instance()->raiseMainWindow();
        // The list includes the window under construction. A new event is made for each widget,
        // because postEvent() takes ownership and deletes the event after delivery;
        // processEvents() then has them delivered while the dialog is still open.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            QCoreApplication::postEvent(window, new QEvent(QEvent::LanguageChange));
        QCoreApplication::processEvents();
    }));
    MainWindow window(&m_context);
    QVERIFY(ZADEAuth::instance().isAuthorized());
    // Nothing was raised while the window was half-built; it is raised once it stands.
    QVERIFY(!window.isVisible());
    // The raise that was put off comes through the event loop, so it is waited for. The check just
    // before shows that it did not happen inside the constructor.
    QTRY_VERIFY(window.isVisible());
    QVERIFY(window.isMaximized());
    // Shows that the language change during the construction did not leave the actions without
    // their texts.
    QCOMPARE(window.menuActions().first()->text(), QStringLiteral("Copy to local buffer"));
}

// Keeps guarded pointers to the controllers and pages, destroys the window and checks that the
// objects are gone, the account storage has been replaced and the search history is written.
void TestMainWindow::tearDownHandsTheAccountsBackAndKeepsTheHistory()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->objectsList()->setSearchHistory({QStringLiteral("alpha"), QStringLiteral("beta")});
    QVERIFY(ZADEAuth::instance().localAuthStorage() != nullptr);
    // A QPointer turns null when its object is deleted, so it can be asked after the window is
    // gone, which a plain pointer would not allow.
    QPointer<DocEditorsTabWidget> docEditors = window->docEditors();
    QPointer<CatEditorsTabWidget> catEditors = window->catEditors();
    QPointer<ObjectsListController> objectsList = window->objectsList();
    // The pages go with their controllers or with the stacks, each once.
    QPointer<NotesController> notes = window->notesController();
    QPointer<CalendarControllerNoTodos> calendar = window->calendarController();
    QPointer<InetBookmarksController> bookmarks = window->bookmarksController();
    QPointer<AlienObjectsController> alien = window->alienObjects();
    QPointer<QWidget> notesPage = window->notesPage();
    QPointer<QWidget> calendarPage = window->calendarPage();
    QPointer<QWidget> alienList = window->alienListPage();
    window.reset();
    QVERIFY(docEditors.isNull());
    // The category editors area has no parent widget, so the object tree does not delete it. It is
    // gone only if the window's tear-down deletes it explicitly.
    QVERIFY(catEditors.isNull());
    QVERIFY(objectsList.isNull());
    // The pointers are turned into QPointer<QObject> so that objects of different classes fit into
    // one list. A deleted object stays null through this conversion.
    for (const QPointer<QObject> &gone :
         {QPointer<QObject>(notes), QPointer<QObject>(calendar), QPointer<QObject>(bookmarks),
          QPointer<QObject>(alien), QPointer<QObject>(notesPage), QPointer<QObject>(calendarPage),
          QPointer<QObject>(alienList)})
        QVERIFY(gone.isNull());
    // The storage is known here by its interface, so dynamic_cast first gets to the QObject part
    // and qobject_cast then to the class. Either cast gives null for a wrong type, and that fails
    // the check.
    QVERIFY(qobject_cast<MemoryLocalAuthStorage *>(
        dynamic_cast<QObject *>(ZADEAuth::instance().localAuthStorage())));
    QCOMPARE(ZADEEditorSettings::instance()->value("objectsList_searchHistory").toStringList(),
             (QStringList{"alpha", "beta"}));
}

// A user created in one window must be logged in by the next window without a dialog. No handler
// is queued for it, so a dialog would be counted and fail in cleanup().
void TestMainWindow::rememberedUserIsLoggedInWithoutTheDialog()
{
    // The window is built and destroyed at once; what matters is what it leaves in the settings
    // folder. Resetting the login instance then drops the user from memory, so the second window
    // can know "sam" from that folder only.
    buildWithNewUser(QStringLiteral("sam")).reset();
    ZADEAuth::resetInstance();
    // The automatic login of the remembered user: no dialog is queued, none may appear.
    MainWindow window(&m_context);
    QVERIFY(ZADEAuth::instance().isLocalUserAuthorized());
    QCOMPARE(ZADEAuth::instance().login(), QStringLiteral("sam"));
    QVERIFY(window.storagesUserId() != 0);
}

// Writes a note in one window and reads it in a second one, where the user is logged in
// automatically. This covers loading the pages during construction, and clearing them before the
// user changes.
void TestMainWindow::notesAndCalendarShowTheLoggedInUsersDocuments()
{
    BaseDocumentDescr note;
    note.type = NotesController::noteType;
    {
        std::unique_ptr<MainWindow> window = buildWithNewUser(QStringLiteral("sam"));
        // The call fills in note.id, which identifies the note in the second window. The inner
        // block ends the first window, so the text has to come from the stored documents.
        window->notesController()->createNote(note, QStringLiteral("buy seeds"));
        QVERIFY(note.id > 0);
    }
    ZADEAuth::resetInstance();
    // The remembered user is logged in while the window is built: the pages read their
    // documents once the storages point at that user's.
    MainWindow window(&m_context);
    QVERIFY(ZADEAuth::instance().isLocalUserAuthorized());
    NotesController *notes = window.notesController();
    QCOMPARE(notes->notes().size(), 1);
    QCOMPARE(notes->notes().first().id, note.id);
    QCOMPARE(notes->noteText(note.id), QStringLiteral("buy seeds"));
    // The calendar has its own document list and must hold the same note. Finding the note on the
    // notes page alone would not show that the calendar was loaded as well.
    QVERIFY(window.calendarController()->documents().contains(note.id));
    // Leaving the user clears the notes page.
    window.onPreAuthChanged();
    // Called directly as the slot that runs before a user change. Afterwards no page of the old
    // user may be left on the notes page, although the login itself is unchanged here.
    QVERIFY(notes->pages().isEmpty());
}

// Raising a window that has never been shown must show it maximised; toggling after that brings it
// back from the maximised state.
void TestMainWindow::raisedWindowIsMaximised()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->onRaiseWindow();
    QVERIFY(window->isVisible());
    QVERIFY(window->isMaximized());
    window->onToggleMaximized();
    QVERIFY(!window->isMaximized());
}

// Rows for the version check at a network login. "9.9.9" counts as newer and leads to a question,
// "1.4.20" does not, and an empty version stands for a server that stays silent. The accept column
// matters only where the question is asked.
void TestMainWindow::networkUserStartsOnlineAndMayUpdate_data()
{
    QTest::addColumn<QString>("version");   // empty: the version server never answers
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("quits");
    QTest::newRow("update declined") << "9.9.9" << false << false;
    QTest::newRow("no newer version") << "1.4.20" << false << false;
    QTest::newRow("silent version server") << "" << false << false;
    QTest::newRow("update accepted") << "9.9.9" << true << true;
}

// Logs in a network user against a fake service and follows the version check that is part of the
// construction. Only an accepted update may ask for the program to quit; a refusal or a silent
// server must leave a normal online window.
void TestMainWindow::networkUserStartsOnlineAndMayUpdate()
{
    QFETCH(QString, version);
    QFETCH(bool, accept);
    QFETCH(bool, quits);
    FakeHttpService http;
    QVERIFY(http.listen());
    FakeSignInService signIn(&http, QStringLiteral("/api/"));
    signIn.addUser(QStringLiteral("ann@example.org"), QStringLiteral("secret"), 17);
    // The route's number is kept so that its delay can be set afterwards. The version is captured
    // by value for the later requests.
    const int versionRoute = http.route("GET", QStringLiteral("/clients/version.txt"),
                                        [version](const FakeHttpRequest &) {
                                            return FakeHttpReply::text(200, version.toUtf8());
                                        });
    // The delay of 60000 is far above the check's timeout of 700 set below. The check must give up
    // by itself, so construction goes on long before an answer could come.
    if (version.isEmpty())
        http.setRouteLatency(versionRoute, 60000);
    m_context.serverUrl = http.baseUrl().toString();
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    settings->setValue(QStringLiteral("updateInstallerPath"), QStringLiteral("clients/LumenhallApp.exe"));
    // Shortened before the window is built, as the check runs in the constructor. It keeps the row
    // with the silent server from holding up the test run.
    settings->setValue(QStringLiteral("updateCheckTimeoutMs"), 700);
    const QString host = signIn.hostUrl().toString();
    m_answers->handle([host](QDialog *dialog) {
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(0);
        child<QComboBox>(dialog, "hostSelect")->setEditText(host);
        child<QComboBox>(dialog, "networkLoginSelect")->setEditText(QStringLiteral("ann@example.org"));
        child<QLineEdit>(dialog, "networkPasswordEdit")->setText(QStringLiteral("secret"));
        child<QPushButton>(dialog, "loginBtn")->click();
    });
    // Queued behind the login handler and only in the rows with the newer version. In the other
    // rows no question comes up, and an unused answer would make the check for zero pending
    // handlers fail.
    if (version == QLatin1String("9.9.9"))
        m_answers->pressButton(accept ? QMessageBox::Yes : QMessageBox::No);
    MainWindow window(&m_context);
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(ZADEAuth::instance().isNetworkUserAuthorized());
    QVERIFY(ZADEAuth::instance().isOnline());
    QVERIFY(window.storagesFactory()->isOnline());
    // Exactly one request is expected in each row. For the silent server this also shows that the
    // version was asked for and not skipped.
    QCOMPARE(http.count("GET", QStringLiteral("/clients/version.txt")), 1);
    QCOMPARE(window.isQuitRequested(), quits);
    // Accepting the update opens one address and asks for the quit; in the other rows neither may
    // happen. Both are compared with the same flag, so they can't come apart.
    QCOMPARE(m_urls->opened.size(), quits ? 1 : 0);
    QVERIFY(!window.isVisible());
    // The per-user storages are checked only when the program is to go on. These rows return here,
    // since without a quit request there is nothing to take back from the event loop.
    if (!quits) {
        QCOMPARE(window.storagesUserId(), qint64(ZADEAuth::instance().userId()));
        return;
    }
    // The quit asked for before any event loop ran makes every later loop return at once;
    // one run of the application's own loop takes the request back for the next tests.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Each row names one kind of damage done to the files of a remembered user between two runs. The
// test slot picks its branch by this word.
void TestMainWindow::startsWithBadInput_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("damaged accounts config") << "config";
    QTest::newRow("unreadable accounts config") << "unreadable";
    QTest::newRow("remembered user's folder deleted") << "folder";
    QTest::newRow("damaged account storage") << "accounts";
}

// Creates a remembered user, damages the files and builds a new window on them. The outcome is
// left open on purpose: either the old user is logged in or the queued handler creates "wendy",
// but somebody must be logged in and have a folder.
void TestMainWindow::startsWithBadInput()
{
    QFETCH(QString, damage);
    buildWithNewUser(QStringLiteral("vic")).reset();
    const QString userDir = m_context.settingsDir;
    // Done before the damage, so that the next window has to read the damaged files and can't go
    // on with accounts still in memory.
    ZADEAuth::resetInstance();
    const QString authFolder = m_context.settingsDir + QStringLiteral("ZADEAuth/");
    std::unique_ptr<ReadOnlyPath> locked;
    if (damage == "config") {
        QFile file(authFolder + QStringLiteral("config.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The length is given because the data begins with a zero byte. The form of write()
        // without a length stops at the first one and would leave the file empty instead of
        // damaged.
        file.write("\x00\xff[[[=\n\x01garbage", 16);
    } else if (damage == "unreadable") {
        QFile file(authFolder + QStringLiteral("config.ini"));
        QVERIFY(file.exists());
        // Takes away each permission, which keeps a normal user from reading the file. The
        // superuser is not bound by permission bits, hence the second way below for that case.
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        if (::geteuid() == 0)
            QVERIFY(file.remove() && QDir().mkpath(file.fileName()));   // a folder: unreadable for all
    } else if (damage == "folder") {
        QVERIFY(QDir(m_context.settingsDir + QStringLiteral("hosts")).removeRecursively());
    } else if (damage == "accounts") {
        QFile file(authFolder + QStringLiteral("accounts.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not an account file");
    }
    Q_UNUSED(userDir)
    // Whether the remembered user survives the damage or not, the window stands and either
    // logs somebody in or asks.
    m_answers->handle(createLocalUser(QStringLiteral("wendy"), QStringLiteral("secret12")));
    MainWindow window(&m_context);
    QVERIFY(window.isConstructed());
    QVERIFY(ZADEAuth::instance().isAuthorized());
    // Compares the storages with whichever user was logged in, so the check holds for both
    // outcomes. The folder must exist as well, also in the row where the hosts folder had been
    // deleted.
    QCOMPARE(window.storagesUserId(), qint64(ZADEAuth::instance().userId()));
    QVERIFY(QDir(ZADEAuth::instance().userDir()).exists());
    // The login dialog was only needed when the remembered user was lost.
    if (m_answers->pending() == 1)
        m_answers.reset(new DialogAnswerer);
    window.show();
    QCOMPARE(window.leftStack()->currentWidget(), window.objectsPane());
}

// Two ways in which settings can't be written: the folder exists but is read-only, or it can't be
// created at all.
void TestMainWindow::unwritableSettingsFolderStillStarts_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("folder can't be created") << "under a file";
}

// Starts on a settings folder that takes no files and refuses the login. The window must still be
// complete, must not ask to quit and must show its usual start pages.
void TestMainWindow::unwritableSettingsFolderStillStarts()
{
    QFETCH(QString, fault);
    std::unique_ptr<ReadOnlyPath> locked;
    if (fault == QLatin1String("read-only")) {
        // The folder is created before it is locked, because the lock needs something that exists.
        // The lock object is declared outside the branch and before the window, so it lives until
        // after the window has been destroyed.
        QVERIFY(QDir().mkpath(m_context.settingsDir));
        locked = std::make_unique<ReadOnlyPath>(m_context.settingsDir);
        if (!locked->isActive())
            QSKIP("the folder can't be made read-only here");
    } else {
        // A plain file stands where the folder's parent should be.
        QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
        // Opening for writing creates the empty file. A path that goes through a plain file can't
        // be made into a folder by anyone, so this row works whatever rights the test runs with.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The new path is "blocker/.LumenhallApp" inside the temporary folder, with "blocker"
        // being a file. The settings object was set up for the old folder, so it is loaded again
        // from the new path; the check after it makes sure that loading created nothing.
        m_context.setSettingsDir(blocker.fileName() + QStringLiteral("/.LumenhallApp"));
        ZADEEditorSettings::instance()->load(m_context.settingsDir);
        QVERIFY(!QDir(m_context.settingsDir).exists());
    }
    m_answers->handle([](QDialog *dialog) { dialog->reject(); });
    MainWindow window(&m_context);
    QVERIFY(window.isConstructed());
    QVERIFY(!window.isQuitRequested());
    // The same start pages as after a normal login are expected, although nobody is logged in and
    // nothing could be saved.
    QCOMPARE(window.leftStack()->currentWidget(), window.objectsPane());
    QCOMPARE(window.contentStack()->currentWidget(), window.fastAccessWidget());
}

// The test class is declared in this source file and not in a header, so its generated moc code is
// included after it. Without that include the class would lack its meta-object and Qt Test could
// not find the slots.
LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
