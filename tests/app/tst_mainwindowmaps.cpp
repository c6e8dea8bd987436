/*
 * Drives the real main window and its maps against HTTP services faked on loopback, and checks
 * what a user would see: tile pixels, marks, dialogs, menus and stored positions. Before a test,
 * init() rebuilds the temporary home, the tile server and the dialog answerer, and the test then
 * builds its own window through buildWithNewUser(). Dialogs and menus are answered from a queue,
 * so a test puts its answers in before the click or call that raises them. The picked point
 * travels from the picker through the properties form to storage, and from there to a mark on the
 * map. cleanup() fails the test if a dialog appeared that nobody had queued an answer for.
 */
#include "alienmaintoolbar.h"
#include "alienobjectscontroller.h"
#include "applicationcontext.h"
#include "authdialog.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "documentpropertiesdialog.h"
#include "editorcontroller.h"
#include "editortoolbar.h"
#include "editorwidget.h"
#include "inetbookmarkpropertiesdialog.h"
#include "inetbookmarkscontroller.h"
#include "knowledgedbviewer.h"
#include "fakehttpreply.h"
#include "fakehttpservice.h"
#include "faketileservice.h"
#include "fakexmlservice.h"
#include "modeswitchtoolbar.h"
#include "zadeeditorsettings.h"
#include "idocumentsstoragemanager.h"
#include "mainwindow.h"
#include "imarksstorage.h"
#include "mainwindowhome.h"
#include "mapscontroller.h"
#include "mapscontrollermaker.h"
#include "mapsserversettings.h"
#include "mapswidget.h"
#include "mapswidgetcontroller.h"
#include "newdocumentanswers.h"
#include "mapscontrolwidget.h"
#include "osmapsiconchangingbutton.h"
#include "windowlanguage.h"
#include "newobjectdialog.h"
#include "objectslistcontroller.h"
#include "selectposdialog.h"
#include "selfmaintoolbar.h"
#include "storiescontroller.h"
#include "storyeditor.h"
#include "storypropertieseditor.h"
#include "tilecache.h"
#include "tileloader.h"
#include "viewport.h"
#include "webenginetestmain.h"
#include "zadestoragesfactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Answers the position picker as a user does: the aim button, then a click on the map a third
// of the way in; the clicked point's degrees and zoom are kept.
DialogAnswerer::Handler pickOnTheMap(OSMaps::GRealPoint &clicked, uint &zoom)
{
    // Both results are captured by reference and written only when the picker is answered, so the
    // caller's variables must live until then. The callers declare them before queueing the
    // handler and read them after the picker has closed.
    return [&clicked, &zoom](QDialog *dialog) {
        auto *picker = qobject_cast<OSMaps::SelectPosDialog *>(dialog);
        QVERIFY(picker);
        auto *map = picker->findChild<OSMaps::MapsWidget *>();
        QVERIFY(map);
        // The click point is computed from the map's size, so the map must have been laid out
        // first; on a map without a size a third of the way would be the corner.
        QTRY_VERIFY(map->width() > 30 && map->height() > 30);
        QTest::mouseClick(picker->aimButton(), Qt::LeftButton);
        QVERIFY(picker->aimButton()->isChecked());
        // A third of the way in keeps the point away from the map's middle, so a picker that
        // merely returned its centre would give other degrees. On a 600 by 400 map the click lands
        // at (200, 133).
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 3, map->height() / 3));
        QCOMPARE(picker->result(), int(QDialog::Accepted));
        clicked = OSMaps::GRealPoint(picker->longitude(), picker->latitude());
        zoom = picker->zoom();
        if (picker->isVisible())
            picker->reject();
    };
}

// The tool button that shows an action of a tool bar inside parent.
QAbstractButton *buttonOf(QWidget *parent, QAction *action)
{
    // The search goes through tool bars at any depth below parent. A bar without the action yields
    // null from widgetForAction(), the cast keeps it null, and the loop goes on to the next bar.
    for (QToolBar *bar : parent->findChildren<QToolBar *>()) {
        if (auto *button = qobject_cast<QAbstractButton *>(bar->widgetForAction(action)))
            return button;
    }
    // Null means no tool bar shows the action, or that it is shown by a widget that is not a
    // button; callers check for it before clicking.
    return nullptr;
}

} // namespace

// The real main window with the maps module's maker, its tiles served on loopback: the map page
// behind the "Map" button, a new document's position picked on the map, its mark, and the mark's
// menu reaching the document.
class TestMainWindowMaps : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mapPageShowsTilesAndTheMapButtonsStand();
    void noTileIsAskedForUntilAMapIsShown();
    void pickedPositionBecomesAMarkThatOpensTheDocument();
    void publicDocumentsShowTheirMarks();
    void mapPageStandsBesideTheKnowledgeDatabases();
    void bookmarkTakesItsPositionFromThePanesMap();
    void storyEditorPicksThePositionOnTheStoriesMap();
    void mapPageFollowsTheLanguageOfTheSettingsPage();

private:
    StoryEditor *waitForStoryEditor(MainWindow *window, qint64 id);
    BaseDocumentDescr stored(MainWindow *window, qint64 id);
    std::unique_ptr<MainWindow> buildWithNewUser();

    // These four are rebuilt or released around each test, so no server, folder or queued answer
    // carries over into the next one.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<FakeTileService> m_tiles;
    // Set only by the test of public documents and null in the others, which cleanup() allows for
    // since resetting an empty pointer does nothing.
    std::unique_ptr<FakeHttpService> m_public;
    // The window gets the address of this member, not a copy of its own from the test, so it has
    // to stay in place for as long as a window exists.
    ApplicationContext m_context;
};

// Qt Test calls this before each test function. Tiles left by an earlier test are dropped here, so
// that the tests which wait for a request or a tile colour depend on this test's server alone.
void TestMainWindowMaps::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).removeRecursively();
    OSMaps::TileCache::instance()->reset();
    m_tiles = std::make_unique<FakeTileService>();
    QVERIFY(m_tiles->listen());
    // The current settings are read, changed in one field and put back, which leaves the other map
    // settings as they were. It has to happen before a window is built, so that its maps start out
    // with the loopback address.
    OSMaps::MapsServerSettings maps = OSMaps::MapsServerSettings::current();
    maps.tileServerUrl = m_tiles->baseUrl();
    OSMaps::MapsServerSettings::setCurrent(maps);
    m_answers = std::make_unique<DialogAnswerer>();
}

// Qt Test calls this after each test function. The window is a local of the test and is already
// destroyed by now, while the servers and the home folder it used still exist; they go only below.
void TestMainWindowMaps::cleanup()
{
    // The details are printed before the count is compared, because a failing QCOMPARE returns at
    // once and would leave only a bare number to go by.
    for (const DialogAnswerer::Seen &seen : m_answers->seen()) {
        if (!seen.expected)
            qWarning() << "unexpected" << seen.className << seen.title << seen.text << seen.entries;
    }
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    // The maker is registered for the whole process, not for one window, so an empty one is put in
    // its place between tests.
    OSMaps::registerMapsControllerMaker({});
    resetWindowHome();
    m_public.reset();
    m_tiles.reset();
    // The folder goes last, after the window home set up in it has been reset and the servers are
    // gone.
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindowMaps::buildWithNewUser()
{
    // The answer is queued before the constructor runs, so it is ready for a user dialog raised
    // while the window is still being built. Queued afterwards it would come too late for a modal
    // one.
    m_answers->handle(createLocalUser(QStringLiteral("dora"), QStringLiteral("secret12")));
    return std::make_unique<MainWindow>(&m_context);
}

void TestMainWindowMaps::mapPageShowsTilesAndTheMapButtonsStand()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The window hands out its maps through an interface; the cast to the concrete controller
    // proves that the real maps module stands behind it and gives the test access to view port and
    // marks.
    auto *maps = qobject_cast<OSMaps::MapsController *>(window->paneMaps()->object());
    QVERIFY(maps);
    QVERIFY(qobject_cast<OSMaps::MapsController *>(window->alienObjects()->mapsController()->object()));
    QVERIFY(!window->alienMainToolbar()->mapButton()->isHidden());

    QWidget *button = window->selfMainToolbar()->pageButton(SelfMainToolbar::Map);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), window->mapPage());
    OSMaps::MapsWidget *map = maps->widgetController()->mapsWidget(QStringLiteral("objlist"));
    QVERIFY(map);
    QTRY_VERIFY(map->isVisible() && map->width() > 100);

    // At zoom 3 the world is 8 tiles of 256 pixels a side, 2048 in all, so (1024, 1024) is its
    // very middle and a point where four tiles meet.
    maps->goTo(OSMaps::GPixelPoint(1024, 1024), 3u);
    // The view rectangle is used below to turn widget pixels into world pixels, so the view port
    // must first have taken over the widget's size.
    QTRY_COMPARE(maps->viewPort()->size().toQSize(), map->size());
    // Thirty pixels off the middle keeps the probe away from the tile corner there. With the view
    // centred on 1024, the probe lies at world pixel 1054 both ways, and 1054 / 256 gives tile 4,
    // 4 of zoom 3.
    const QPoint probe(map->width() / 2 + 30, map->height() / 2 + 30);
    const OSMaps::GPixelRect view = maps->viewPort()->viewRect();
    const QRgb expected =
        FakeTileService::tileColour(3, (view.left + probe.x()) / 256, (view.top + probe.y()) / 256).rgb();
    // Tiles arrive over HTTP, so the pixel is polled until the colour fits. Setting the top byte
    // on both sides takes alpha out of the comparison.
    QTRY_COMPARE_WITH_TIMEOUT(map->picture().pixel(probe) | 0xFF000000, expected | 0xFF000000, 30000);
    // A drag moves the map.
    const OSMaps::GPixelPoint before = maps->centerPixel();
    // The drag covers 60 by 50 pixels in two moves. Only a change of the centre is checked, not
    // its size or direction.
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(map, QPoint(240, 230));
    QTest::mouseMove(map, QPoint(260, 250));
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(260, 250));
    QVERIFY(maps->centerPixel() != before);

    // "Create object" on the map background offers a new document at that place.
    bool offered = false;
    // Two answers are needed in this order, the menu entry and then the dialog it opens. The
    // dialog is rejected after its type has been noted, so no document is created.
    m_answers->chooseMenuEntry(QStringLiteral("Create object"));
    m_answers->handle([&offered](QDialog *dialog) {
        offered = qobject_cast<NewObjectDialog *>(dialog) != nullptr;
        dialog->reject();
    });
    const QPoint at(120, 120);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, map->mapToGlobal(at));
    QApplication::sendEvent(map, &menu);
    QVERIFY(m_answers->waitUntilAnswered());
    QVERIFY(offered);
}

// Every map controller of the window, with nothing left in flight or about to be sent.
static bool mapsAreIdle(MainWindow *window)
{
    // Work that a map has posted to itself is delivered first; otherwise a request still waiting
    // in the event queue would be missed and the map would look idle.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QList<OSMaps::MapsController *> maps = window->findChildren<OSMaps::MapsController *>();
    for (OSMaps::MapsController *map : maps) {
        if (!map->tileLoader()->queue().isEmpty())
            return false;
    }
    // A window without a map controller counts as not idle, so the check cannot pass merely
    // because it found nothing to look at.
    return !maps.isEmpty();
}

// The window makes several maps at start-up and keeps them in pages nobody looks at yet: none
// of them may reach the tile server before it is shown, and a map that is hidden again stops.
void TestMainWindowMaps::noTileIsAskedForUntilAMapIsShown()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->contentStack()->currentWidget() != window->mapPage());
    QVERIFY(mapsAreIdle(window.get()));
    // Empty queues alone would not show that a tile had been asked for and already delivered; the
    // server's own log does.
    QCOMPARE(m_tiles->service().requests().size(), 0);

    auto *maps = qobject_cast<OSMaps::MapsController *>(window->paneMaps()->object());
    QVERIFY(maps);
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    OSMaps::MapsWidget *map = maps->widgetController()->mapsWidget(QStringLiteral("objlist"));
    QVERIFY(map);
    QTRY_VERIFY(map->isVisible());
    // The first request is awaited before the idle state. The other way round, the idle check
    // could pass in the moment before the map has asked for anything.
    QTRY_VERIFY_WITH_TIMEOUT(m_tiles->count("GET") > 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(mapsAreIdle(window.get()), 30000);

    // Another page hides the map: moving it asks for nothing.
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Desktop),
                      Qt::LeftButton);
    QTRY_VERIFY(!map->isVisible());
    // Cleared only once the map is hidden and its loading is finished, so a request found in the
    // log from here on can only come from the move below.
    m_tiles->service().clearLog();
    maps->goTo(OSMaps::GPixelPoint(5000, 3000), 6u);
    QVERIFY(mapsAreIdle(window.get()));
    QCOMPARE(m_tiles->service().requests().size(), 0);
    // Shown again, it fetches the place it was moved to.
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    // World pixel (5000, 3000) lies in tile 19, 11, since 5000 / 256 is 19 and 3000 / 256 is 11.
    // This place was not shown before, so its tile has to come from the server.
    QTRY_VERIFY_WITH_TIMEOUT(m_tiles->gets(6, 5000 / 256, 3000 / 256) == 1, 30000);
}

void TestMainWindowMaps::pickedPositionBecomesAMarkThatOpensTheDocument()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *maps = qobject_cast<OSMaps::MapsController *>(window->paneMaps()->object());
    QVERIFY(maps);
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    maps->goTo(OSMaps::GPixelPoint(1024, 1024), 3u);

    OSMaps::GRealPoint clicked;
    uint clickedZoom = 0;
    QString positionText;
    // Three answers for three dialogs in the order they appear: type, properties, picker. The
    // picker opens from the click inside the properties handler, so the third answer is used while
    // the second handler is still running.
    m_answers->handle(chooseDocumentType(0));
    m_answers->handle([&positionText](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        QVERIFY(properties);
        properties->form()->titleEdit()->setText(QStringLiteral("placed story"));
        QPushButton *fromMap = properties->form()->mapButton();
        QVERIFY(fromMap && fromMap->isVisibleTo(properties));
        QTest::mouseClick(fromMap, Qt::LeftButton);   // the picker runs, answered below
        // The click above returns only after the picker has closed, so the form already holds the
        // position. It is read before accept() ends the dialog.
        positionText = properties->form()->geoPos().isSet ? QStringLiteral("set") : QString();
        dialog->accept();
    });
    m_answers->handle([&clicked, &clickedZoom](QDialog *dialog) {
        auto *picker = qobject_cast<OSMaps::SelectPosDialog *>(dialog);
        QVERIFY(picker);
        auto *map = picker->findChild<OSMaps::MapsWidget *>();
        QVERIFY(map);
        QTest::mouseClick(picker->aimButton(), Qt::LeftButton);
        QVERIFY(picker->aimButton()->isChecked());
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 3, map->height() / 3));
        QCOMPARE(picker->result(), int(QDialog::Accepted));
        clicked = OSMaps::GRealPoint(picker->longitude(), picker->latitude());
        clickedZoom = picker->zoom();
        if (picker->isVisible())
            picker->reject();
    });
    qint64 id = 0;
    ObjectType objectType = 0;
    window->objectsList()->createObject(id, objectType, OfferDocumentTypes);
    // Nothing may be left in the queue as soon as createObject() returns: each of the three
    // dialogs has appeared and been answered within that call.
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(id > 0);
    QCOMPARE(positionText, QStringLiteral("set"));

    // Stored with the clicked point's degrees and zoom.
    BaseDocumentDescr stored;
    // This variable has the same name as the method stored() and hides it in this function, so the
    // lookup is written out here.
    stored.id = id;
    QVERIFY(window->storagesFactory()->documentsManager()->getObjectDescr(stored));
    QVERIFY(stored.geoPos.isSet);
    // In the stored position x is the longitude and y the latitude; swapping them would break the
    // match with the map.
    QCOMPARE(stored.geoPos.x, clicked.longitude);
    QCOMPARE(stored.geoPos.y, clicked.latitude);
    QCOMPARE(stored.geoPos.zoom, quint32(clickedZoom));

    // Its "info" mark stands on the map page at that place.
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), window->mapPage());
    OSMaps::MapsWidget *map = maps->widgetController()->mapsWidget(QStringLiteral("objlist"));
    QTRY_VERIFY(map->isVisible());
    // Zoom 3 is used here instead of the picked zoom because the mark's position and the tile
    // colour below are worked out for zoom 3. Going to the clicked point brings the mark into
    // view.
    maps->goTo(clicked, 3u);
    QTRY_COMPARE(maps->viewPort()->size().toQSize(), map->size());
    QTRY_VERIFY_WITH_TIMEOUT(!maps->viewPort()->marks().isEmpty(), 10000);
    const OSMaps::Mark mark = maps->viewPort()->marks().first();
    QCOMPARE(mark.title, QStringLiteral("placed story"));
    QCOMPARE(mark.iconName, QStringLiteral("info"));
    const OSMaps::GPixelRect view = maps->viewPort()->viewRect();
    const OSMaps::GPixelPoint at = mark.pos(3);
    // World pixels become widget pixels by taking off the view's top left corner: with view.left
    // at 700, a mark at x 1100 stands 400 pixels into the widget.
    const QPoint onScreen(int(at.x - view.left), int(at.y - view.top));
    QVERIFY(map->rect().contains(onScreen));
    const QRgb tile = FakeTileService::tileColour(3, at.x / 256, at.y / 256).rgb();
    QTRY_VERIFY_WITH_TIMEOUT((map->picture().pixel(onScreen) | 0xFF000000) != (tile | 0xFF000000), 10000);

    // Its menu opens the document.
    m_answers->chooseMenuEntry(QStringLiteral("Open"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, onScreen, map->mapToGlobal(onScreen));
    QApplication::sendEvent(map, &menu);
    QVERIFY(m_answers->waitUntilAnswered());
    // The whole list is compared, so an added, missing or reordered menu entry fails the test as
    // well.
    QCOMPARE(m_answers->lastSeen().entries,
             (QStringList{QStringLiteral("Open"), QStringLiteral("Remove"),
                          QStringLiteral("Edit properties")}));
    QCOMPARE(window->contentStack()->currentWidget(), window->docEditors());
    QTRY_COMPARE(window->docEditors()->subWindowOfEditor().size(), 1);
}

void TestMainWindowMaps::publicDocumentsShowTheirMarks()
{
    // One public document with a position, served where the window looks for them.
    m_public = std::make_unique<FakeHttpService>();
    QVERIFY(m_public->listen());
    // Used only to build the document's XML. The list that the window asks for is answered by the
    // separate route below.
    FakeXmlService xml(m_public.get(), QStringLiteral("/unused/"));
    const qint64 id = xml.add(FakeXmlService::Documents,
                              {{"title", "public one"}, {"types", "0"}, {"longitude", "30.3"},
                               {"latitude", "59.9"}, {"zoom", "9"}});
    const QByteArray one = FakeXmlService::objectXml(QStringLiteral("document"),
                                                     xml.fields(FakeXmlService::Documents, id));
    // The text before the document element is cut off, because the list brings its own XML
    // declaration and a second one inside it would make the reply malformed.
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<documents type=\"array\">\n"
        + one.mid(one.indexOf("<document")) + "</documents>\n";
    // The server lives until cleanup(), longer than this function, so the handler keeps its own
    // copy of the body. The header announces one page with one entry, so there is no further page
    // to fetch.
    m_public->route("GET", QStringLiteral("/documents/public.xml"), [body](const FakeHttpRequest &) {
        return FakeHttpReply::xml(body).withHeader(
            "X-Pagination", "{\"current_page\":1,\"total\":1,\"total_pages\":1}");
    });
    // Written before the window is built, so the address is in place when the window first looks
    // for public documents.
    ZADEEditorSettings::instance()->setValue(QStringLiteral("publicDocumentsUrl"),
                                             m_public->baseUrl().toString());

    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *maps = qobject_cast<OSMaps::MapsController *>(window->alienObjects()->mapsController()->object());
    QVERIFY(maps);
    QCOMPARE(maps->settings().name, QStringLiteral("YTAAlienStories"));
    QTest::mouseClick(window->modeSwitchToolbar()->serviceButton(), Qt::LeftButton);
    // At zoom 12 the world is 4096 tiles of 256 pixels a side, which is 1 << 20, so the rectangle
    // spans all of it and the mark is found wherever it stands.
    QTRY_VERIFY_WITH_TIMEOUT(!maps->marks()->marks(OSMaps::GPixelRect(0, 0, 1 << 20, 1 << 20), 12).isEmpty(), 30000);
    QTest::mouseClick(window->alienMainToolbar()->mapButton(), Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), window->alienContentPage());
    OSMaps::MapsWidget *map = maps->widgetController()->mapsWidget(QString());
    QVERIFY(map);
    QTRY_VERIFY(map->isVisible());
    // The longitude comes first, as in the document served above, and the zoom is the document's
    // own.
    maps->goTo(OSMaps::GRealPoint(30.3, 59.9), 9u);
    QTRY_COMPARE(maps->viewPort()->size().toQSize(), map->size());
    QTRY_VERIFY_WITH_TIMEOUT(!maps->viewPort()->marks().isEmpty(), 10000);
    QCOMPARE(maps->viewPort()->marks().first().title, QStringLiteral("public one"));
}

// Polls until the document's editor exists and its page is shown, for up to a minute. Returns null
// if that does not happen in time, or if the document's editor is not a story editor.
StoryEditor *TestMainWindowMaps::waitForStoryEditor(MainWindow *window, qint64 id)
{
    StoryEditor *story = nullptr;
    const auto find = [&] {
        for (IDocEditor *editor : window->docEditors()->subWindowOfEditor().keys()) {
            if (editor->docId() == id)
                story = qobject_cast<StoryEditor *>(editor);
        }
        return story && story->editorController()->editorWidget()->isDocumentShown();
    };
    QElapsedTimer timer;
    timer.start();
    // qWait() keeps the event loop running, without which the page could not finish loading. The
    // last look after the loop decides the result, so an editor found but not yet showing its
    // document still counts as a failure.
    while (!find() && timer.elapsed() < 60000)
        QTest::qWait(50);
    return find() ? story : nullptr;
}

// Reads the document afresh from storage, not from an open form, so callers can poll it for a save
// to arrive. A failed lookup is marked by id -1.
BaseDocumentDescr TestMainWindowMaps::stored(MainWindow *window, qint64 id)
{
    BaseDocumentDescr descr;
    descr.id = id;
    if (!window->storagesFactory()->documentsManager()->getObjectDescr(descr))
        descr.id = -1;
    return descr;
}

void TestMainWindowMaps::mapPageStandsBesideTheKnowledgeDatabases()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *maps = qobject_cast<OSMaps::MapsController *>(window->paneMaps()->object());
    QVERIFY(maps);

    // The knowledge databases stay on the left while the pane's map fills the right.
    QTest::mouseClick(window->modeSwitchToolbar()->knowDbButton(), Qt::LeftButton);
    QCOMPARE(window->leftStack()->currentWidget(), window->knowledgeDbViewer());
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), window->mapPage());
    QCOMPARE(window->leftStack()->currentWidget(), window->knowledgeDbViewer());
    QVERIFY(window->knowledgeDbViewer()->isVisible());
    OSMaps::MapsWidget *map = maps->widgetController()->mapsWidget(QStringLiteral("objlist"));
    QVERIFY(map);
    QTRY_VERIFY(map->isVisible() && map->width() > 100);
    maps->goTo(OSMaps::GPixelPoint(2048, 1024), 4u);
    QTRY_COMPARE(maps->viewPort()->size().toQSize(), map->size());
    // The point (2048, 1024) is again a tile corner, so the probe steps aside. With the view
    // centred there it lies at (2008, 1044), which is tile 7, 4 of zoom 4.
    const QPoint probe(map->width() / 2 - 40, map->height() / 2 + 20);
    const OSMaps::GPixelRect view = maps->viewPort()->viewRect();
    const QRgb expected =
        FakeTileService::tileColour(4, (view.left + probe.x()) / 256, (view.top + probe.y()) / 256).rgb();
    QTRY_COMPARE_WITH_TIMEOUT(map->picture().pixel(probe) | 0xFF000000, expected | 0xFF000000, 30000);

    // The personal resources bring the pane back beside the same map.
    QTest::mouseClick(window->modeSwitchToolbar()->personalButton(), Qt::LeftButton);
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), window->mapPage());
    QVERIFY(window->leftStack()->currentWidget() != window->knowledgeDbViewer());
    // This is the widget fetched before the switch, so the check shows that the pane's map was
    // kept and not replaced by a new one.
    QVERIFY(map->isVisible());
}

void TestMainWindowMaps::bookmarkTakesItsPositionFromThePanesMap()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *maps = qobject_cast<OSMaps::MapsController *>(window->paneMaps()->object());
    QVERIFY(maps);
    maps->goTo(OSMaps::GPixelPoint(1024, 1024), 3u);

    OSMaps::GRealPoint clicked;
    uint clickedZoom = 0;
    bool positioned = false;
    m_answers->handle(chooseDocumentType(5));
    m_answers->handle([&positioned](QDialog *dialog) {
        auto *properties = qobject_cast<InetBookmarkPropertiesDialog *>(dialog);
        QVERIFY(properties);
        properties->form()->titleEdit()->setText(QStringLiteral("harbour bookmark"));
        QPushButton *fromMap = properties->form()->mapButton();
        QVERIFY(fromMap && fromMap->isVisibleTo(properties));
        QTest::mouseClick(fromMap, Qt::LeftButton);
        positioned = properties->form()->geoPos().isSet;
        dialog->accept();
    });
    // Used from inside the properties handler above, whose click on the map button opens the
    // picker.
    m_answers->handle(pickOnTheMap(clicked, clickedZoom));
    qint64 id = 0;
    ObjectType objectType = 0;
    window->objectsList()->createObject(id, objectType, OfferDocumentTypes);
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(positioned);

    // Stored as a bookmark with the clicked point.
    QList<BaseDocumentDescr> all;
    window->storagesFactory()->documentsManager()->getObjects(all);
    BaseDocumentDescr bookmark;
    // The bookmark is found by its title among all stored documents, and its id serves to read it
    // again after the edit.
    for (const BaseDocumentDescr &descr : qAsConst(all)) {
        if (descr.title == QLatin1String("harbour bookmark"))
            bookmark = descr;
    }
    QCOMPARE(bookmark.type, qint64(5));
    QVERIFY(bookmark.geoPos.isSet);
    QCOMPARE(bookmark.geoPos.x, clicked.longitude);
    QCOMPARE(bookmark.geoPos.y, clicked.latitude);
    QCOMPARE(bookmark.geoPos.zoom, quint32(clickedZoom));

    // Its mark on the map page; "Edit properties" there opens the bookmark's own dialog with
    // the same map, whose picker moves it.
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    OSMaps::MapsWidget *map = maps->widgetController()->mapsWidget(QStringLiteral("objlist"));
    QTRY_VERIFY(map->isVisible());
    maps->goTo(clicked, 3u);
    QTRY_COMPARE(maps->viewPort()->size().toQSize(), map->size());
    QTRY_VERIFY_WITH_TIMEOUT(!maps->viewPort()->marks().isEmpty(), 10000);
    const OSMaps::Mark mark = maps->viewPort()->marks().first();
    QCOMPARE(mark.title, QStringLiteral("harbour bookmark"));
    const OSMaps::GPixelRect view = maps->viewPort()->viewRect();
    const OSMaps::GPixelPoint at = mark.pos(3);
    const QPoint onScreen(int(at.x - view.left), int(at.y - view.top));
    QVERIFY(map->rect().contains(onScreen));

    OSMaps::GRealPoint moved;
    uint movedZoom = 0;
    bool edited = false;
    // Menu entry, properties dialog, picker: all three are queued before the event is sent, since
    // the menu and the dialogs may run within that one sendEvent() call.
    m_answers->chooseMenuEntry(QStringLiteral("Edit properties"));
    m_answers->handle([&edited](QDialog *dialog) {
        auto *properties = qobject_cast<InetBookmarkPropertiesDialog *>(dialog);
        QVERIFY(properties);
        QCOMPARE(properties->form()->titleEdit()->text(), QStringLiteral("harbour bookmark"));
        QTest::mouseClick(properties->form()->mapButton(), Qt::LeftButton);
        // Reached only if the dialog was the bookmark's own and its title was right, because a
        // failed check leaves the handler earlier and the flag stays false.
        edited = true;
        dialog->accept();
    });
    m_answers->handle(pickOnTheMap(moved, movedZoom));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, onScreen, map->mapToGlobal(onScreen));
    QApplication::sendEvent(map, &menu);
    QTRY_COMPARE_WITH_TIMEOUT(m_answers->pending(), 0, 30000);
    QVERIFY(edited);
    const BaseDocumentDescr after = stored(window.get(), bookmark.id);
    QCOMPARE(after.type, qint64(5));
    QCOMPARE(after.geoPos.x, moved.longitude);
    QCOMPARE(after.geoPos.y, moved.latitude);
}

void TestMainWindowMaps::storyEditorPicksThePositionOnTheStoriesMap()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1100, 760);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *stories = qobject_cast<StoriesController *>(window->docEditors()->storiesController());
    QVERIFY(stories);
    auto *storiesMaps = qobject_cast<OSMaps::MapsController *>(stories->mapsController()->object());
    QVERIFY(storiesMaps);
    // The window holds several map controllers; the name in the settings tells the stories' own
    // one from the pane's.
    QCOMPARE(storiesMaps->settings().name, QStringLiteral("RededOdiravoEditor"));
    storiesMaps->goTo(OSMaps::GPixelPoint(1024, 1024), 3u);

    // A story made without a position opens in its editor.
    m_answers->handle(chooseDocumentType(0));
    m_answers->handle(nameNewDocument(QStringLiteral("travel notes")));
    qint64 id = 0;
    ObjectType objectType = 0;
    window->objectsList()->createObject(id, objectType, OfferDocumentTypes);
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(id > 0);
    // This is the starting point for the test: with no position stored at first, the one found
    // after saving must come from the panel.
    QVERIFY(!stored(window.get(), id).geoPos.isSet);
    StoryEditor *story = waitForStoryEditor(window.get(), id);
    QVERIFY(story);

    // Its properties panel, opened from the editor's tool bar, picks the position on the
    // stories' map; the save button stores it.
    EditorController *editor = story->editorController();
    QAbstractButton *panelButton = buttonOf(editor, story->propertiesPanel()->action());
    QVERIFY(panelButton);
    QTest::mouseClick(panelButton, Qt::LeftButton);
    DocumentPropertiesWidget *form = story->propertiesPanel()->form();
    QVERIFY(form);
    QTRY_VERIFY(form->isVisible());
    QPushButton *fromMap = form->mapButton();
    QVERIFY(fromMap && fromMap->isVisible());
    OSMaps::GRealPoint clicked;
    uint clickedZoom = 0;
    // Queued before the click, because the click on the map button does not return until the
    // picker is closed.
    m_answers->handle(pickOnTheMap(clicked, clickedZoom));
    QTest::mouseClick(fromMap, Qt::LeftButton);
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(form->geoPos().isSet);
    // Picking changes only the open form and marks the story as modified; storage still lacks the
    // position until the save button is pressed.
    QVERIFY(story->isModified());
    QTest::mouseClick(editor->toolbar()->saveButton(), Qt::LeftButton);
    // Saving may finish after the click has returned, so storage is read again and again until the
    // position is there.
    QTRY_VERIFY_WITH_TIMEOUT(stored(window.get(), id).geoPos.isSet, 30000);
    const BaseDocumentDescr after = stored(window.get(), id);
    QCOMPARE(after.geoPos.x, clicked.longitude);
    QCOMPARE(after.geoPos.y, clicked.latitude);
    QCOMPARE(after.geoPos.zoom, quint32(clickedZoom));
    QCOMPARE(after.title, QStringLiteral("travel notes"));
    // The picker opened where the stories' map stood: the point lies in its world.
    QVERIFY(qAbs(clicked.latitude) < 85.06 && qAbs(clicked.longitude) <= 180);
}

void TestMainWindowMaps::mapPageFollowsTheLanguageOfTheSettingsPage()
{
    // Declared before the window and therefore destroyed after it, so it is in force for the
    // window's whole life.
    TranslatorsFollowingSettings following;
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), window->mapPage());
    auto *panel = window->mapPage()->findChild<OSMaps::MapsControlWidget *>();
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    // The English text is checked first, so the Russian one found later proves a change and not
    // merely the language the window started with.
    QCOMPARE(panel->saveMapButton()->text(), QStringLiteral("Save map"));

    QVERIFY(chooseLanguageOnTheSettingsPage(window.get(), QStringLiteral("Русский")));

    // Back on the map page, its panel speaks Russian.
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), window->mapPage());
    // Only the first text is waited for; the others are expected to have changed along with it.
    // The panel pointer is the one from before, so the same widget must have been retranslated.
    QTRY_COMPARE_WITH_TIMEOUT(panel->saveMapButton()->text(), QStringLiteral("Сохранить карту"), 10000);
    QCOMPARE(panel->searchButton()->text(), QStringLiteral("Поиск"));
    QCOMPARE(panel->presetCombo()->itemText(0), QStringLiteral("Мир"));
    // A typed place that is no number is refused in Russian.
    typeInto(panel->longitudeEdit(), QStringLiteral("east"));
    // The button press is queued before the click that raises the message, since a modal box would
    // otherwise stand there with nobody to close it.
    m_answers->pressButton(QMessageBox::Ok);
    QTest::mouseClick(panel->goButton(), Qt::LeftButton);
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Введённые значения не являются числами"));
}

// The moc output included next is needed because the class with Q_OBJECT is declared in this
// source file and not in a header.
LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowMaps)
#include "tst_mainwindowmaps.moc"
