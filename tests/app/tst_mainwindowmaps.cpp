#include "alienmaintoolbar.h"
#include "alienobjectscontroller.h"
#include "applicationcontext.h"
#include "authdialog.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "documentpropertiesdialog.h"
#include "faketileservice.h"
#include "idocumentsstoragemanager.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "mapscontroller.h"
#include "mapscontrollermaker.h"
#include "mapsserversettings.h"
#include "mapswidget.h"
#include "mapswidgetcontroller.h"
#include "newobjectdialog.h"
#include "objectslistcontroller.h"
#include "selectposdialog.h"
#include "selfmaintoolbar.h"
#include "tilecache.h"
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

#include <memory>

namespace {

DialogAnswerer::Handler createLocalUser(const QString &login, const QString &password)
{
    return [=](QDialog *dialog) {
        QVERIFY(qobject_cast<AuthDialog *>(dialog));
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
        child<QComboBox>(dialog, "localLoginSelect")->setEditText(login);
        child<QLineEdit>(dialog, "localPasswordEdit")->setText(password);
        child<QCheckBox>(dialog, "localAutoLoginCheck")->setChecked(true);
        child<QPushButton>(dialog, "createLocalUserBtn")->click();
    };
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
    void pickedPositionBecomesAMarkThatOpensTheDocument();

private:
    std::unique_ptr<MainWindow> buildWithNewUser();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<FakeTileService> m_tiles;
    ApplicationContext m_context;
};

void TestMainWindowMaps::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    QDir(QDir::homePath() + QStringLiteral("/.OSMaps")).removeRecursively();
    OSMaps::TileCache::instance()->reset();
    m_tiles = std::make_unique<FakeTileService>();
    QVERIFY(m_tiles->listen());
    OSMaps::MapsServerSettings maps = OSMaps::MapsServerSettings::current();
    maps.tileServerUrl = m_tiles->baseUrl();
    OSMaps::MapsServerSettings::setCurrent(maps);
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestMainWindowMaps::cleanup()
{
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    OSMaps::registerMapsControllerMaker({});
    resetWindowHome();
    m_tiles.reset();
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindowMaps::buildWithNewUser()
{
    m_answers->handle(createLocalUser(QStringLiteral("dora"), QStringLiteral("secret12")));
    return std::make_unique<MainWindow>(&m_context);
}

void TestMainWindowMaps::mapPageShowsTilesAndTheMapButtonsStand()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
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

    maps->goTo(OSMaps::GPixelPoint(1024, 1024), 3u);
    QTRY_COMPARE(maps->viewPort()->size().toQSize(), map->size());
    const QPoint probe(map->width() / 2 + 30, map->height() / 2 + 30);
    const OSMaps::GPixelRect view = maps->viewPort()->viewRect();
    const QRgb expected =
        FakeTileService::tileColour(3, (view.left + probe.x()) / 256, (view.top + probe.y()) / 256).rgb();
    QTRY_COMPARE_WITH_TIMEOUT(map->picture().pixel(probe) | 0xFF000000, expected | 0xFF000000, 30000);
    // A drag moves the map.
    const OSMaps::GPixelPoint before = maps->centerPixel();
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(map, QPoint(240, 230));
    QTest::mouseMove(map, QPoint(260, 250));
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(260, 250));
    QVERIFY(maps->centerPixel() != before);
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
    m_answers->handle([](QDialog *dialog) {
        auto *newObject = qobject_cast<NewObjectDialog *>(dialog);
        QVERIFY(newObject && newObject->documentsBox());
        for (QPushButton *button : newObject->documentsBox()->findChildren<QPushButton *>()) {
            if (button->property("typeId").toLongLong() == 0) {
                button->click();
                return;
            }
        }
        dialog->reject();
    });
    m_answers->handle([&positionText](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        QVERIFY(properties);
        properties->form()->titleEdit()->setText(QStringLiteral("placed story"));
        QPushButton *fromMap = properties->form()->mapButton();
        QVERIFY(fromMap && fromMap->isVisibleTo(properties));
        QTest::mouseClick(fromMap, Qt::LeftButton);   // the picker runs, answered below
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
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(id > 0);
    QCOMPARE(positionText, QStringLiteral("set"));

    // Stored with the clicked point's degrees and zoom.
    BaseDocumentDescr stored;
    stored.id = id;
    QVERIFY(window->storagesFactory()->documentsManager()->getObjectDescr(stored));
    QVERIFY(stored.geoPos.isSet);
    QCOMPARE(stored.geoPos.x, clicked.longitude);
    QCOMPARE(stored.geoPos.y, clicked.latitude);
    QCOMPARE(stored.geoPos.zoom, quint32(clickedZoom));

    // Its "info" mark stands on the map page at that place.
    QTest::mouseClick(window->selfMainToolbar()->pageButton(SelfMainToolbar::Map), Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), window->mapPage());
    OSMaps::MapsWidget *map = maps->widgetController()->mapsWidget(QStringLiteral("objlist"));
    QTRY_VERIFY(map->isVisible());
    maps->goTo(clicked, 3u);
    QTRY_COMPARE(maps->viewPort()->size().toQSize(), map->size());
    QTRY_VERIFY_WITH_TIMEOUT(!maps->viewPort()->marks().isEmpty(), 10000);
    const OSMaps::Mark mark = maps->viewPort()->marks().first();
    QCOMPARE(mark.title, QStringLiteral("placed story"));
    QCOMPARE(mark.iconName, QStringLiteral("info"));
    const OSMaps::GPixelRect view = maps->viewPort()->viewRect();
    const OSMaps::GPixelPoint at = mark.pos(3);
    const QPoint onScreen(int(at.x - view.left), int(at.y - view.top));
    QVERIFY(map->rect().contains(onScreen));
    const QRgb tile = FakeTileService::tileColour(3, at.x / 256, at.y / 256).rgb();
    QTRY_VERIFY_WITH_TIMEOUT((map->picture().pixel(onScreen) | 0xFF000000) != (tile | 0xFF000000), 10000);

    // Its menu opens the document.
    m_answers->chooseMenuEntry(QStringLiteral("Open"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, onScreen, map->mapToGlobal(onScreen));
    QApplication::sendEvent(map, &menu);
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(m_answers->lastSeen().entries,
             (QStringList{QStringLiteral("Open"), QStringLiteral("Remove"),
                          QStringLiteral("Edit properties")}));
    QCOMPARE(window->contentStack()->currentWidget(), window->docEditors());
    QTRY_COMPARE(window->docEditors()->subWindowOfEditor().size(), 1);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowMaps)
#include "tst_mainwindowmaps.moc"
