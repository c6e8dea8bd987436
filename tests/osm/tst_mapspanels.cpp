/*
 * Drives the map side panel, the button with state-dependent icons and the place search dialog
 * with synthetic keys and clicks, then reads back widget values and recorded signals. QtTest runs
 * init() before and cleanup() after each test or data row, so every row gets a fresh
 * DialogAnswerer and fails if an unplanned dialog turned up. Tests that expect a message box, menu
 * or modal dialog queue their answer in that object first and then trigger the action. A scripted
 * search engine stands in for a real one, so queries, results and failures are chosen by plain
 * fields. The panels share one settings object that belongs to the test class.
 */
#include "dialoganswerer.h"
#include "geoobjectselectdialog.h"
#include "osmapsiconchangingbutton.h"
#include "isearchengine.h"
#include "mapscontrolwidget.h"
#include "mapscontrolwidgetcontroller.h"
#include "mapssettings.h"
#include "osmapstranslator.h"
#include "testhome.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace OSMaps;


namespace {

// Each call makes a new icon with its own cache key, while copies of one icon share that key. The
// button test relies on this to tell which of four icons is in use without comparing pixels.
QIcon colourIcon(Qt::GlobalColor colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A place search engine with a scripted answer.
class FakeSearchEngine final : public ISearchEngine
{
public:
    explicit FakeSearchEngine(const QString &name) : m_name(name) {}

    // The query text is filled in even when giveQuery is false, so a caller has to go by the
    // return value and not by whether the text is empty.
    bool getQuery(QWidget *, SearchQuery &query) override
    {
        ++queries;
        query.text = QStringLiteral("Nevsky");
        return giveQuery;
    }
    // Results are handed over even when succeed is false. The failing-search row uses this: a
    // caller that looked at the list instead of the return value would open a dialog with one
    // place in it.
    bool search(const SearchQuery &query, QList<GeoObject> &out) override
    {
        asked.append(query.text);
        out = results;
        return succeed;
    }
    void breakSearch() override {}
    QString name() override { return m_name; }
    QString description() override { return m_name + QStringLiteral(" places"); }
    // A null pixmap, so the menu entries for this engine have to work without a picture.
    QPixmap icon() override { return QPixmap(); }

    // The fields below are the script and the record: giveQuery, succeed and results decide the
    // answers, while queries and asked show how far a search got. A query that was given up raises
    // queries but adds nothing to asked.
    bool giveQuery = true;
    bool succeed = true;
    int queries = 0;
    QStringList asked;
    QList<GeoObject> results;

private:
    QString m_name;
};

// Longitude comes first, as in GRealPoint; swapped arguments would still compile, since both are
// plain doubles.
GeoObject place(const QString &title, double longitude, double latitude)
{
    GeoObject object;
    object.title = title;
    object.position = GRealPoint(longitude, latitude);
    return object;
}

} // namespace

// The hover-icon button, the control panel and its controller, and the place search dialog,
// driven through their widgets.
class TestMapsPanels : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buttonShowsTheIconOfItsState();
    void zoomPresetFollowsTheZoom_data();
    void zoomPresetFollowsTheZoom();
    void coordinatesAreShownWithSixDigits();
    void choicesAskForZoomAndSource();
    void zoomButtonsMoveTheSlider();
    void sliderJumpBeyondSeventeenAsksForSeventeen();
    void goToTakesTheTypedPlace_data();
    void goToTakesTheTypedPlace();
    void saveMapAsksForCollection();
    void panelsByNameFollowTheMap();
    void deletedPanelIsMadeAgain();
    void searchEngineAddedTwiceHasOneEntry();
    void searchResultsMoveTheMap();
    void searchWithoutAnswerDoesNothing_data();
    void searchWithoutAnswerDoesNothing();
    void searchWithoutResultsOnlyCancels();
    void oddResultsAreListedAndStayInTheWorld();
    void selectDialogDrivenByTheUser();
    void panelAndResultsSpeakRussian();

private:
    // Panels and controllers get a pointer to this object, so it lives in the test class and
    // outlasts the ones each test creates on its stack.
    MapsSettings m_settings;
    std::unique_ptr<DialogAnswerer> m_answers;
};

namespace {

// Collects label texts first, then button texts, from children at any depth. Callers test for
// membership, so the order does not matter to them.
QStringList texts(const QWidget &parent)
{
    QStringList out;
    for (const QLabel *label : parent.findChildren<QLabel *>())
        out << label->text();
    for (const QPushButton *button : parent.findChildren<QPushButton *>())
        out << button->text();
    return out;
}

} // namespace

void TestMapsPanels::init()
{
    // QSignalSpy stores signal arguments as QVariant and needs these types known to the
    // meta-object system; the tests read them back with value<MapsServer>() and
    // value<GRealPoint>().
    qRegisterMetaType<OSMaps::MapsServer>();
    qRegisterMetaType<OSMaps::GRealPoint>();
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestMapsPanels::cleanup()
{
    // QtTest also runs this after a failed test. If the comparison itself fails, the macro returns
    // before the reset, and the next init() then replaces the answerer.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
}

void TestMapsPanels::buttonShowsTheIconOfItsState()
{
    IconChangingButton button;
    button.setCheckable(true);
    const QIcon normal = colourIcon(Qt::white), hover = colourIcon(Qt::blue),
                pressed = colourIcon(Qt::red), checked = colourIcon(Qt::green);
    button.setIcons(normal, hover, pressed, checked);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The key is compared because QIcon has no equality operator; it matches as long as the button
    // holds an unmodified copy of the icon it was given.
    QCOMPARE(button.icon().cacheKey(), normal.cacheKey());

    // The event is sent by hand, so the hover state does not depend on where the real mouse
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(button.icon().cacheKey(), hover.cacheKey());

    // From here the states overlap, which fixes their precedence: checked wins over hover, and
    // pressed wins over checked.
    button.setChecked(true);
    QCOMPARE(button.icon().cacheKey(), checked.cacheKey());
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(button.icon().cacheKey(), pressed.cacheKey());
    // The release toggles the button off; pressing again and releasing outside keeps it.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-5, -5));
    // The point (-5, -5) lies outside the button, so Qt does not count the release as a click and
    // the button stays checked.
    QCOMPARE(button.icon().cacheKey(), checked.cacheKey());

    // The button is still checked at this point, yet the normal icon is expected: being disabled
    // outranks the other states.
    button.setEnabled(false);
    button.updateButtonIcon();
    QCOMPARE(button.icon().cacheKey(), normal.cacheKey());
}

void TestMapsPanels::zoomPresetFollowsTheZoom_data()
{
    QTest::addColumn<uint>("zoom");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("slider");
    // The rows sit on both sides of each preset border: 7 is the last World zoom, 8 to 11 are
    // Region, 12 to 16 City and 17 onwards Street. Zoom 25 shows that the slider stops at 17 while
    // the preset still follows.
    QTest::newRow("7") << 7u << "World" << 7;
    QTest::newRow("8") << 8u << "Region" << 8;
    QTest::newRow("11") << 11u << "Region" << 11;
    QTest::newRow("12") << 12u << "City" << 12;
    QTest::newRow("16") << 16u << "City" << 16;
    QTest::newRow("17") << 17u << "Street" << 17;
    QTest::newRow("25") << 25u << "Street" << 17;
}

void TestMapsPanels::zoomPresetFollowsTheZoom()
{
    QFETCH(uint, zoom);
    QFETCH(QString, preset);
    QFETCH(int, slider);
    MapsControlWidget panel(&m_settings);
    panel.updateZoom(zoom);
    QCOMPARE(panel.presetCombo()->currentText(), preset);
    QCOMPARE(panel.zoomSlider()->value(), slider);
}

void TestMapsPanels::coordinatesAreShownWithSixDigits()
{
    MapsControlWidget panel(&m_settings);
    panel.updateCoords(GRealPoint(30.31234567, 59.9386));
    // Six digits means significant digits, not decimals: 30.31234567 is shortened to 30.3123, with
    // four digits after the point. A longitude above 100 would therefore show one decimal less.
    QCOMPARE(panel.longitudeEdit()->text(), QStringLiteral("30.3123"));
    QCOMPARE(panel.latitudeEdit()->text(), QStringLiteral("59.9386"));
}

void TestMapsPanels::choicesAskForZoomAndSource()
{
    MapsControlWidget panel(&m_settings);
    // Keyboard focus needs a visible window, so the panel is shown and exposed before any key is
    // sent to its combo boxes.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy zooms(&panel, &MapsControlWidget::setZoom);
    QSignalSpy servers(&panel, &MapsControlWidget::setMapServer);

    // The user picks "City" from the presets: activated, so the zoom is asked for.
    panel.presetCombo()->setFocus();
    QTest::keyClick(panel.presetCombo(), Qt::Key_Down);
    // The list starts at World, so the first key reaches Region and the second City. Both steps
    // may ask for a zoom, which is why the last signal is examined and the count is left open.
    QTest::keyClick(panel.presetCombo(), Qt::Key_Down);
    QCOMPARE(panel.presetCombo()->currentText(), QStringLiteral("City"));
    QVERIFY(!zooms.isEmpty());
    QCOMPARE(zooms.last().at(0).toUInt(), 12u);

    panel.serverCombo()->setFocus();
    QTest::keyClick(panel.serverCombo(), Qt::Key_Down);
    // A single step down is a single choice, so exactly one request is expected here.
    QCOMPARE(servers.count(), 1);
    QCOMPARE(servers.at(0).at(0).value<MapsServer>(), MapquestSchema);
}

void TestMapsPanels::zoomButtonsMoveTheSlider()
{
    MapsControlWidget panel(&m_settings);
    panel.show();
    QSignalSpy zooms(&panel, &MapsControlWidget::setZoom);
    QSignalSpy ups(&panel, &MapsControlWidget::zoomUp);
    panel.updateZoom(16);
    // Moving from the start value to 16 may itself report a zoom; the spy is emptied so the counts
    // below cover the clicks alone.
    zooms.clear();
    QTest::mouseClick(panel.zoomInButton(), Qt::LeftButton);
    QCOMPARE(panel.zoomSlider()->value(), 17);
    // The slider is already at its maximum of 17. Its value does not change, so this click adds no
    // signal, and three clicks give the two signals 17 and 16.
    QTest::mouseClick(panel.zoomInButton(), Qt::LeftButton);
    QCOMPARE(panel.zoomSlider()->value(), 17);
    QTest::mouseClick(panel.zoomOutButton(), Qt::LeftButton);
    QCOMPARE(panel.zoomSlider()->value(), 16);
    QCOMPARE(zooms.count(), 2);
    QCOMPARE(zooms.at(0).at(0).toUInt(), 17u);
    QCOMPARE(zooms.at(1).at(0).toUInt(), 16u);
    // The buttons work by moving the slider, which reports through setZoom. A zoomUp signal on top
    // of that would make one click zoom twice.
    QCOMPARE(ups.count(), 0);
    // Without pictures the buttons say what they do.
    QCOMPARE(panel.zoomInButton()->text(), QStringLiteral("+"));
    QCOMPARE(panel.goButton()->text(), QStringLiteral("Go to"));
}

void TestMapsPanels::sliderJumpBeyondSeventeenAsksForSeventeen()
{
    MapsControlWidget panel(&m_settings);
    panel.updateZoom(10);
    QSignalSpy zooms(&panel, &MapsControlWidget::setZoom);
    // The slider goes from 10 to its limit of 17, and that change is reported as a request for 17.
    panel.updateZoom(20);
    QCOMPARE(zooms.count(), 1);
    QCOMPARE(zooms.at(0).at(0).toUInt(), 17u);
    // The slider already stands at 17, so a further zoom of 21 changes nothing and the count stays
    // at one. Repeating the request here would pull the map back each time it went deeper.
    panel.updateZoom(21);
    QCOMPARE(zooms.count(), 1);
}

void TestMapsPanels::goToTakesTheTypedPlace_data()
{
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("goLongitude");
    QTest::addColumn<double>("goLatitude");
    // The latitude at which the square Web Mercator world ends; typed latitudes beyond it are
    // brought back to it.
    const double edge = 85.0511287798066;
    QTest::newRow("plain") << "30.3" << "59.9" << true << 30.3 << 59.9;
    QTest::newRow("spaces") << " 30.3 " << "59.9" << true << 30.3 << 59.9;
    QTest::newRow("word") << "30.3" << "north" << false << 0.0 << 0.0;
    QTest::newRow("empty") << "" << "" << false << 0.0 << 0.0;
    QTest::newRow("nan") << "nan" << "10" << false << 0.0 << 0.0;
    QTest::newRow("inf") << "10" << "inf" << false << 0.0 << 0.0;
    QTest::newRow("comma decimal") << "30,3" << "59.9" << false << 0.0 << 0.0;
    // Finite numbers out of range are accepted and clamped: 1e308 becomes longitude 180 and -1e308
    // the southern edge. The next row does the same with values just outside the map.
    QTest::newRow("huge") << "1e308" << "-1e308" << true << 180.0 << -edge;
    QTest::newRow("past mercator") << "-200" << "89.9" << true << -180.0 << edge;
}

void TestMapsPanels::goToTakesTheTypedPlace()
{
    QFETCH(QString, longitude);
    QFETCH(QString, latitude);
    QFETCH(bool, accepted);
    MapsControlWidget panel(&m_settings);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy goes(&panel, &MapsControlWidget::goToReal);
    // Typing inserts into what is already there, so the fields are emptied first. In the \"empty\"
    // row keyClicks() then sends nothing and both stay blank.
    panel.longitudeEdit()->clear();
    panel.latitudeEdit()->clear();
    QTest::keyClicks(panel.longitudeEdit(), longitude);
    QTest::keyClicks(panel.latitudeEdit(), latitude);
    // The answer is queued before the click, because a modal warning would keep the test inside
    // mouseClick() until someone closes it.
    if (!accepted)
        m_answers->pressButton(QMessageBox::Ok);
    QTest::mouseClick(panel.goButton(), Qt::LeftButton);
    if (!accepted) {
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Warning!"));
        QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Input values not numbers"));
        QCOMPARE(goes.count(), 0);
        return;
    }
    QFETCH(double, goLongitude);
    QFETCH(double, goLatitude);
    QCOMPARE(goes.count(), 1);
    const GRealPoint point = goes.at(0).at(0).value<GRealPoint>();
    // QCOMPARE compares doubles with a small relative tolerance, so the clamped values need not
    // match to the last bit.
    QCOMPARE(point.longitude, goLongitude);
    QCOMPARE(point.latitude, goLatitude);
}

void TestMapsPanels::saveMapAsksForCollection()
{
    MapsControlWidget panel(&m_settings);
    QSignalSpy collects(&panel, &MapsControlWidget::collectTiles);
    QTest::mouseClick(panel.saveMapButton(), Qt::LeftButton);
    QCOMPARE(collects.count(), 1);
}

void TestMapsPanels::panelsByNameFollowTheMap()
{
    MapsControlWidgetController controller(&m_settings);
    // Zoom and position are set before any panel exists. The controller has to remember them,
    // since the panel made two lines below is expected to open with City and 30.5.
    controller.updateZoom(12);
    controller.updateCoords(GRealPoint(30.5, 59.5));
    auto *first = qobject_cast<MapsControlWidget *>(controller.controlWidget("one"));
    QVERIFY(first);
    QCOMPARE(controller.controlWidget("one"), first);
    QCOMPARE(first->presetCombo()->currentText(), QStringLiteral("City"));
    QCOMPARE(first->longitudeEdit()->text(), QStringLiteral("30.5"));
    auto *second = qobject_cast<MapsControlWidget *>(controller.controlWidget("two"));
    QVERIFY(second && second != first);
    controller.updateZoom(3);
    QCOMPARE(first->zoomSlider()->value(), 3);
    QCOMPARE(second->zoomSlider()->value(), 3);

    // The spies are created after the updates above, so they count just the two clicks. The second
    // panel stands at 3, so its button asks for zoom 4.
    QSignalSpy zooms(&controller, &MapsControlWidgetController::setZoom);
    QSignalSpy collects(&controller, &MapsControlWidgetController::collectTiles);
    QTest::mouseClick(second->zoomInButton(), Qt::LeftButton);
    QTest::mouseClick(first->saveMapButton(), Qt::LeftButton);
    QCOMPARE(zooms.count(), 1);
    QCOMPARE(zooms.at(0).at(0).toUInt(), 4u);
    QCOMPARE(collects.count(), 1);
}

void TestMapsPanels::deletedPanelIsMadeAgain()
{
    MapsControlWidgetController controller(&m_settings);
    // QPointer becomes null when the widget is deleted, which lets the test observe the deletion
    // without touching freed memory.
    QPointer<QWidget> first = controller.controlWidget("host");
    delete first.data();
    QVERIFY(!first);
    // The controller must have dropped the deleted panel by now, or this call would reach a
    // dangling pointer. It also has to keep the 9 for the panel created next.
    controller.updateZoom(9);   // reaches only the living panels
    QWidget *again = controller.controlWidget("host");
    QVERIFY(again);
    QCOMPARE(static_cast<MapsControlWidget *>(again)->zoomSlider()->value(), 9);
    // The controller deletes its panels with itself; a host holding one sees it go.
    QPointer<QWidget> held = again;
    {
        MapsControlWidgetController other(&m_settings);
        held = other.controlWidget("x");
    }
    QVERIFY(!held);
}

void TestMapsPanels::searchEngineAddedTwiceHasOneEntry()
{
    // The engine is declared before the controller, which receives its address, so the controller
    // is destroyed first.
    FakeSearchEngine engine(QStringLiteral("Places"));
    MapsControlWidgetController controller(&m_settings);
    // One panel is made before the engine is added and one after it. Both must end with a single
    // entry, so a new engine has to reach existing panels and also be remembered for later ones.
    auto *before = static_cast<MapsControlWidget *>(controller.controlWidget("a"));
    controller.addSearchEngine(&engine);
    controller.addSearchEngine(&engine);
    auto *after = static_cast<MapsControlWidget *>(controller.controlWidget("b"));
    QCOMPARE(before->searchMenu()->actions().size(), 1);
    QCOMPARE(after->searchMenu()->actions().size(), 1);
    QCOMPARE(after->searchMenu()->actions().first()->text(), QStringLiteral("Places"));
    QCOMPARE(after->searchMenu()->actions().first()->toolTip(), QStringLiteral("Places places"));
}

void TestMapsPanels::searchResultsMoveTheMap()
{
    FakeSearchEngine engine(QStringLiteral("Places"));
    engine.results = {place("Nevsky prospect", 30.36, 59.93), place("Nevsky lavra", 30.39, 59.92)};
    MapsControlWidgetController controller(&m_settings);
    controller.addSearchEngine(&engine);
    auto *panel = static_cast<MapsControlWidget *>(controller.controlWidget("a"));
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QSignalSpy goes(&controller, &MapsControlWidgetController::goToReal);

    // Two answers are queued in the order they are needed: first the entry of the search menu,
    // then the results dialog that choosing it opens.
    m_answers->chooseMenuEntry(QStringLiteral("Places"));
    m_answers->handle([](QDialog *dialog) {
        auto *select = qobject_cast<GeoObjectSelectDialog *>(dialog);
        // A failing check returns from this lambda alone; the test function goes on and fails
        // again at the signal counts.
        QVERIFY(select);
        QCOMPARE(select->resultList()->count(), 2);
        // Selecting the second moves the map at once; OK keeps it.
        select->resultList()->setCurrentRow(1);
        QTest::mouseClick(select->findChildren<QPushButton *>().at(0), Qt::LeftButton);
    });
    QTest::mouseClick(panel->searchButton(), Qt::LeftButton);
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(engine.asked, QStringList{QStringLiteral("Nevsky")});
    // The second place is reported twice, once when its row is selected and once after OK, so both
    // signals carry longitude 30.39 and latitude 59.92.
    QCOMPARE(goes.count(), 2);
    QCOMPARE(goes.at(0).at(0).value<GRealPoint>().longitude, 30.39);
    QCOMPARE(goes.at(1).at(0).value<GRealPoint>().latitude, 59.92);
}

void TestMapsPanels::searchWithoutAnswerDoesNothing_data()
{
    QTest::addColumn<bool>("giveQuery");
    QTest::addColumn<bool>("succeed");
    QTest::newRow("no query") << false << true;
    QTest::newRow("failing search") << true << false;
}

void TestMapsPanels::searchWithoutAnswerDoesNothing()
{
    QFETCH(bool, giveQuery);
    QFETCH(bool, succeed);
    FakeSearchEngine engine(QStringLiteral("Places"));
    engine.giveQuery = giveQuery;
    engine.succeed = succeed;
    // A result is supplied on purpose, so that neither a missing query nor a failed search passes
    // merely because there was nothing to show.
    engine.results = {place("somewhere", 1, 2)};
    MapsControlWidgetController controller(&m_settings);
    controller.addSearchEngine(&engine);
    QSignalSpy goes(&controller, &MapsControlWidgetController::goToReal);
    controller.onSearchWithEngine(&engine);
    QCOMPARE(engine.queries, 1);
    QCOMPARE(goes.count(), 0);
    // No dialog may appear in either row, not even an empty list or an error message.
    QCOMPARE(m_answers->seen().size(), 0);
}

void TestMapsPanels::searchWithoutResultsOnlyCancels()
{
    FakeSearchEngine engine(QStringLiteral("Places"));
    MapsControlWidgetController controller(&m_settings);
    controller.addSearchEngine(&engine);
    QSignalSpy goes(&controller, &MapsControlWidgetController::goToReal);
    m_answers->handle([](QDialog *dialog) {
        auto *select = qobject_cast<GeoObjectSelectDialog *>(dialog);
        QVERIFY(select);
        QCOMPARE(select->resultList()->count(), 0);
        // The buttons are found by their position among the dialog's children: index 0 is OK and
        // index 1 is Cancel. Changing the order in which the dialog creates them breaks the tests
        // that use these indexes.
        const QList<QPushButton *> buttons = select->findChildren<QPushButton *>();
        QTest::mouseClick(buttons.at(0), Qt::LeftButton);   // Ok: nothing selected
        QVERIFY(select->isVisible());
        QTest::mouseClick(buttons.at(1), Qt::LeftButton);   // Cancel
    });
    controller.onSearchWithEngine(&engine);
    QCOMPARE(goes.count(), 0);
    // An engine the map does not know is not asked.
    FakeSearchEngine stranger(QStringLiteral("Other"));
    // This engine was never passed to addSearchEngine(), so the controller must turn it away
    // before asking it for a query.
    controller.onSearchWithEngine(&stranger);
    QCOMPARE(stranger.queries, 0);
}

void TestMapsPanels::oddResultsAreListedAndStayInTheWorld()
{
    FakeSearchEngine engine(QStringLiteral("Places"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first result has no title and no usable position, and the other 3000 lie outside the
    // world. All 3001 must be listed, while the positions sent to the map have to be finite and
    // clamped.
    engine.results.append(place(QString(), nan, nan));
    for (int i = 0; i < 3000; ++i)
        engine.results.append(place(QStringLiteral("place %1").arg(i), 500.0, -95.0));
    MapsControlWidgetController controller(&m_settings);
    controller.addSearchEngine(&engine);
    QSignalSpy goes(&controller, &MapsControlWidgetController::goToReal);
    m_answers->handle([](QDialog *dialog) {
        auto *select = qobject_cast<GeoObjectSelectDialog *>(dialog);
        QListWidget *list = select->resultList();
        // Values are read now and compared after the dialog is closed. A failing comparison
        // returns from the lambda, and doing that earlier would leave the modal dialog open.
        const int count = list->count();
        const QString title = list->item(0)->text();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(1)).center());
        if (select->isVisible())
            select->reject();
        QCOMPARE(count, 3001);
        QCOMPARE(title, QString());
    });
    controller.onSearchWithEngine(&engine);
    QVERIFY(m_answers->waitUntilAnswered());
    QVERIFY(goes.count() >= 1);
    // The spy is itself a list; qAsConst keeps the range loop from detaching and copying it.
    for (const QList<QVariant> &go : qAsConst(goes)) {
        const GRealPoint point = go.at(0).value<GRealPoint>();
        QVERIFY(std::isfinite(point.longitude) && std::isfinite(point.latitude));
        // The limit 85.06 leaves a little room above the map's edge near 85.0511, while the
        // unclamped 500 and -95 would fail.
        QVERIFY(std::abs(point.longitude) <= 180 && std::abs(point.latitude) <= 85.06);
    }
}

void TestMapsPanels::selectDialogDrivenByTheUser()
{
    const QList<GeoObject> objects = {place("one", 1, 1), place("two", 2, 2), place("three", 3, 3)};
    {
        GeoObjectSelectDialog dialog(objects);
        QSignalSpy selected(&dialog, &GeoObjectSelectDialog::objectSelected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Nothing has been clicked yet: the first row is selected from the start, so an immediate
        // OK would return \"one\".
        QCOMPARE(dialog.selectedObject().title, QStringLiteral("one"));
        QListWidget *list = dialog.resultList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<GeoObject>().title, QStringLiteral("three"));
        QTest::mouseClick(dialog.findChildren<QPushButton *>().at(0), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedObject().title, QStringLiteral("three"));
    }
    {
        GeoObjectSelectDialog dialog(objects);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *list = dialog.resultList();
        const QPoint at = list->visualItemRect(list->item(1)).center();
        // The single click selects row 1 and leaves the dialog open; the double click at the same
        // point accepts it, as OK would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedObject().title, QStringLiteral("two"));
    }
    {
        GeoObjectSelectDialog dialog(objects);
        dialog.show();
        QTest::mouseClick(dialog.findChildren<QPushButton *>().at(1), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

// The panel, its warning and the places dialog in Russian; the panel goes back to English on
// a language change.
void TestMapsPanels::panelAndResultsSpeakRussian()
{
    // Works as a scope guard. A shared_ptr built from nullptr and a deleter still calls that
    // deleter, so English is restored even when a failing check returns early and later tests
    // don't run in Russian. Being declared before the panel, it is destroyed after it.
    const std::shared_ptr<void> english(nullptr, [](void *) {
        OSMapsTranslator::instance()->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    });
    OSMapsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    MapsControlWidget panel(&m_settings);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QStringList presets;
    for (int i = 0; i < panel.presetCombo()->count(); ++i)
        presets << panel.presetCombo()->itemText(i);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(presets, (QStringList{"Мир", "Регион", "Город", "Улица"}));
    const QStringList shown = texts(panel);
    for (const char *expected : {"Масштаб", "Карты", "Сохранить карту", "Поиск"})
        QVERIFY2(shown.contains(QString::fromUtf8(expected)), expected);
    panel.longitudeEdit()->clear();
    QTest::keyClicks(panel.longitudeEdit(), QStringLiteral("east"));
    // The latitude is left as it was: one field that is not a number is enough for the warning.
    m_answers->pressButton(QMessageBox::Ok);
    QTest::mouseClick(panel.goButton(), Qt::LeftButton);
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Внимание!"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Введённые значения не являются числами"));

    GeoObjectSelectDialog results({});
    const QStringList dialogTexts = texts(results);
    for (const char *expected : {"Объекты", "ОК", "Отмена"})
        QVERIFY2(dialogTexts.contains(QString::fromUtf8(expected)), expected);

    OSMapsTranslator::instance()->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once, so the panel has already handled the language change when the
    // next line reads its texts.
    QApplication::sendEvent(&panel, &change);
    QCOMPARE(panel.presetCombo()->itemText(0), QStringLiteral("World"));
    QVERIFY(texts(panel).contains(QStringLiteral("Save map")));
}

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp and
// not in a header.
LUMENHALL_TEST_MAIN(TestMapsPanels)
#include "tst_mapspanels.moc"
