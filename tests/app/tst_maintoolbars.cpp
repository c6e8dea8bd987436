// The three main toolbars offscreen over the real ZADEAuth: their buttons, group selection,
// tool tips and retranslation, and the buttons that follow the login and online state.

#include "../auth/authuifixture.h"
#include "alienmaintoolbar.h"
#include "mainmoduleresources.h"
#include "manualshowinglayoutitem.h"
#include "modeswitchtoolbar.h"
#include "selfmaintoolbar.h"
#include "testhome.h"
#include "userselectwidget.h"
#include "zadeeditortranslator.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Checked = QList<bool>;

// The result keeps the order of the input list, so a row of expected states is compared position
// by position and must list its buttons in the same order.
Checked checkedStates(const QList<QAbstractButton *> &buttons)
{
    Checked states;
    for (QAbstractButton *button : buttons)
        states << button->isChecked();
    return states;
}

// QIcon::pixmap() is called without a mode or state, so it yields the Normal, Off picture even for
// a checked button. A "_checked" picture is seen here only if the icon itself delivers it for Off.
QImage pictureOf(const QAbstractButton *button)
{
    return button->icon().pixmap(button->iconSize()).toImage();
}

// QImage equality takes the pixel format into account, so the file is brought to the same
// premultiplied format that the callers convert the button picture to. A wrong name gives a null
// image, which differs from a real picture.
QImage fileImage(const QString &name)
{
    return QImage(QStringLiteral(":/velmeditor/style/main_toolbar/") + name)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Qt Test runs the private slots as tests in declaration order, feeding each one the rows of its
// _data partner. init() and cleanup() run around each row, so a row starts with a new fixture and
// can't rely on a login made by an earlier one.
class TestMainToolbars : public QObject
{
    Q_OBJECT
private:
    // Rebuilt by init() and dropped by cleanup(). The toolbars are locals of the test functions,
    // so they are destroyed before the ZADEAuth they follow goes away.
    std::unique_ptr<AuthUiFixture> m_fx;

    // Settings, help, browser, map.
    static QList<QAbstractButton *> alienGroup(const AlienMainToolbar &bar)
    {
        // The info button is left out because it takes no part in the selection: clicking it
        // leaves the checked button as it was.
        return {bar.settingsButton(), bar.helpButton(), bar.browserButton(), bar.mapButton()};
    }
    // Settings and help take positions 0 and 1, and the pages follow in enum order, so a page sits
    // at 2 + its enum value. selfSelectors() computes its expected list from this layout. The
    // "meteo" button that selfButton() can return is not in the group.
    static QList<QAbstractButton *> selfGroup(const SelfMainToolbar &bar)
    {
        QList<QAbstractButton *> group{bar.settingsButton(), bar.helpButton()};
        for (int page = SelfMainToolbar::Desktop; page <= SelfMainToolbar::IotDevices; ++page)
            group << bar.pageButton(SelfMainToolbar::PageButton(page));
        return group;
    }
    // Falls through to the map button for a name it doesn't know, so a misspelled name in a data
    // row would quietly test the map button.
    static QAbstractButton *alienButton(const AlienMainToolbar &bar, const QString &name)
    {
        if (name == "info") return bar.infoButton();
        if (name == "settings") return bar.settingsButton();
        if (name == "help") return bar.helpButton();
        if (name == "browser") return bar.browserButton();
        return bar.mapButton();
    }
    // Page names are looked up first and the rest one by one; a name that matches nothing ends at
    // the online button.
    static QAbstractButton *selfButton(const SelfMainToolbar &bar, const QString &name)
    {
        // The position in this list is cast straight to PageButton, so the names must stay in enum
        // order: "quotes" is at index 3 and becomes PageButton(3). Inserting a page in the enum
        // means inserting its name at the same place here.
        static const QStringList pages{"desktop", "browser", "calendar", "quotes", "map",
                                       "notebook", "editors", "iot", "meteo"};
        if (pages.contains(name))
            return bar.pageButton(SelfMainToolbar::PageButton(pages.indexOf(name)));
        if (name == "info") return bar.infoButton();
        if (name == "settings") return bar.settingsButton();
        if (name == "help") return bar.helpButton();
        if (name == "sync") return bar.syncButton();
        if (name == "auth") return bar.authButton();
        return bar.onlineButton();
    }

private slots:
    void initTestCase()
    {
        // Runs once before the first init(), so the resources are registered before a toolbar
        // loads its icons or fileImage() reads a picture to compare with.
        registerMainModuleResources();
    }
    void init()
    {
        m_fx = std::make_unique<AuthUiFixture>();
        // The width source and the translator are process-wide, not part of a toolbar, so each row
        // puts them back to their defaults. The tool tip tests expect the English texts and would
        // fail under a locale left by retranslation().
        SelfMainToolbar::setScreenWidthSource(nullptr);
        ZADEEditorTranslator::instance()->reset();
    }
    // Called even when a failed check has returned from the test early, so a replaced screen width
    // or a Russian locale can't leak into the next row. The fixture goes last.
    void cleanup()
    {
        SelfMainToolbar::setScreenWidthSource(nullptr);
        ZADEEditorTranslator::instance()->reset();
        m_fx.reset();
    }

    void alienButtons_data();
    void alienButtons();
    void alienClicks_data();
    void alienClicks();
    void alienHiddenBrowserIsSkipped();

    void selfButtons_data();
    void selfButtons();
    void selfPageClicksOnlyReport_data();
    void selfPageClicksOnlyReport();
    void selfSelectors_data();
    void selfSelectors();
    void selfSettingsAndHelp();
    void selfHiddenPageButtonTakesNoRoom();
    void userPickerFollowsScreenWidth_data();
    void userPickerFollowsScreenWidth();
    void localUserHidesOnlineAndSync();
    void networkUserShowsThemAndOnlineFollows();
    void accountButtonDisabledDuringChange();

    void modeSwitch_data();
    void modeSwitch();
    void modeSwitchSelectorsAreSilent();

    void retranslation_data();
    void retranslation();
};

// The checked column does double duty: it is the expected initial state and it also selects which
// picture file the button must show.
void TestMainToolbars::alienButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("info") << "info" << "About" << false << false << "";
    QTest::newRow("settings") << "settings" << "Settings" << true << false << "";
    QTest::newRow("help") << "help" << "Help" << false << false << "";
    QTest::newRow("browser") << "browser" << "Web browser" << true << false << "MainToolbarButton";
    // Map is the one button checked in a new bar, which is why the click rows below start from a
    // checked map.
    QTest::newRow("map") << "map" << "Map" << true << true << "MainToolbarButton";
}

void TestMainToolbars::alienButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, toolTip);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(QString, objectName);
    AlienMainToolbar bar;
    QCOMPARE(bar.objectName(), QStringLiteral("MainToolbar"));
    // A QWidget subclass paints its style sheet background only with this attribute set, so
    // without it the toolbar's own background rule could have no effect.
    QVERIFY(bar.testAttribute(Qt::WA_StyledBackground));
    QAbstractButton *b = alienButton(bar, button);
    QCOMPARE(b->toolTip(), toolTip);
    QCOMPARE(b->isCheckable(), checkable);
    QCOMPARE(b->isChecked(), checked);
    QCOMPARE(b->objectName(), objectName);
    // The file name is built from the row: map with checked true gives "map_checked.png", settings
    // with checked false gives "settings.png".
    QCOMPARE(pictureOf(b).convertToFormat(QImage::Format_ARGB32_Premultiplied),
             fileImage(button + (checked ? "_checked.png" : ".png")));
}

// Each row holds the clicks in order, the one signal to count and the group's state after the last
// click. SIGNAL() adds the prefix that the string constructor of QSignalSpy needs, so a bare
// signature would not do.
void TestMainToolbars::alienClicks_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<Checked>("checked");   // settings, help, browser, map
    // Map is already checked in a new bar, so settings is clicked first to move the selection
    // away; only then does the map click have something to change.
    QTest::newRow("map") << QStringList{"settings", "map"} << QByteArray(SIGNAL(showMap()))
                         << Checked{false, false, false, true};
    QTest::newRow("browser") << QStringList{"browser"} << QByteArray(SIGNAL(openWebBrowser()))
                             << Checked{false, false, true, false};
    QTest::newRow("settings") << QStringList{"settings"} << QByteArray(SIGNAL(openSettings()))
                              << Checked{true, false, false, false};
    // The settings click turns {false, false, false, true} into {true, false, false, false}; the
    // help click then clears that too, and since help isn't checkable here nothing remains
    // checked.
    QTest::newRow("help unchecks all, stays unchecked")
        << QStringList{"settings", "help"} << QByteArray(SIGNAL(openHelp()))
        << Checked{false, false, false, false};
    // Info only reports: the initial map selection is still there afterwards.
    QTest::newRow("info") << QStringList{"info"} << QByteArray(SIGNAL(showAbout()))
                          << Checked{false, false, false, true};
}

void TestMainToolbars::alienClicks()
{
    QFETCH(QStringList, clicks);
    QFETCH(QByteArray, signal);
    QFETCH(Checked, checked);
    AlienMainToolbar bar;
    bar.show();
    // Only the row's own signal is spied on, so the openSettings() from the preparatory settings
    // click in the "map" row doesn't add to the count of 1.
    QSignalSpy spy(&bar, signal.constData());
    for (const QString &name : clicks)
        QTest::mouseClick(alienButton(bar, name), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(checkedStates(alienGroup(bar)), checked);
}

void TestMainToolbars::alienHiddenBrowserIsSkipped()
{
    AlienMainToolbar bar;
    bar.resize(600, 50);
    bar.setBrowserButtonHidden(true);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(!bar.browserButton()->isVisible());
    // Selecting the hidden browser button still clears the previous selection: map was checked
    // from the start and is unchecked now, while browser itself stays unchecked.
    bar.selectBrowser();
    // The extra parentheses are needed because the preprocessor doesn't treat braces as grouping
    // and would split the list at its commas into several macro arguments.
    QCOMPARE(checkedStates(alienGroup(bar)), (Checked{false, false, false, false}));
    bar.selectMap();
    QCOMPARE(checkedStates(alienGroup(bar)), (Checked{false, false, false, true}));
}

// There is no checked column, unlike the alien rows, because a new self toolbar has nothing
// selected. The picture has its own column since file names don't follow the button names: desktop
// uses "home.png" and quotes "doc_fragments.png".
void TestMainToolbars::selfButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("desktop") << "desktop" << "Desktop" << "home.png" << true;
    QTest::newRow("browser") << "browser" << "Web browser" << "browser.png" << true;
    QTest::newRow("calendar") << "calendar" << "Calendar" << "calendar.png" << true;
    QTest::newRow("quotes") << "quotes" << "Quotes" << "doc_fragments.png" << true;
    QTest::newRow("map") << "map" << "Map" << "map.png" << true;
    QTest::newRow("notebook") << "notebook" << "" << "note_book.png" << true;
    QTest::newRow("editors") << "editors" << "Document editors" << "editor.png" << true;
    QTest::newRow("iot") << "iot" << "IoT devices" << "iot.png" << true;
    QTest::newRow("info") << "info" << "About" << "info.png" << false;
    QTest::newRow("settings") << "settings" << "Settings" << "settings.png" << true;
    // Help is checkable in this toolbar but not in the alien one, so here it can hold the
    // selection after a click; selfSettingsAndHelp() relies on that.
    QTest::newRow("help") << "help" << "Help" << "help.png" << true;
    QTest::newRow("sync") << "sync" << "Total synchronization app<>server" << "sync.png" << false;
    QTest::newRow("auth") << "auth" << "Change/create account" << "auth.png" << false;
    // No one is logged in when the toolbar is built, so the offline picture is the expected one.
    QTest::newRow("online") << "online" << "On/off \"Online mode\"" << "offline.png" << false;
}

void TestMainToolbars::selfButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, toolTip);
    QFETCH(QString, picture);
    QFETCH(bool, checkable);
    SelfMainToolbar bar;
    QCOMPARE(bar.objectName(), QStringLiteral("MainToolbar"));
    QAbstractButton *b = selfButton(bar, button);
    QCOMPARE(b->toolTip(), toolTip);
    QCOMPARE(b->isCheckable(), checkable);
    QVERIFY(!b->isChecked());
    QCOMPARE(pictureOf(b).convertToFormat(QImage::Format_ARGB32_Premultiplied), fileImage(picture));
    // Buttons parented directly to the toolbar skip these two checks; the style name and the fixed
    // size are expected only of those sitting in another widget inside it.
    if (b->parentWidget() != &bar) {
        QCOMPARE(b->objectName(), QStringLiteral("MainToolbarButton"));
        // The button is 8 pixels larger than its picture in each direction, so a 32x32 picture
        // would call for a 40x40 button.
        QCOMPARE(b->size(), QImage(fileImage(picture)).size() + QSize(8, 8));
    }
}

void TestMainToolbars::selfPageClicksOnlyReport_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("desktop") << "desktop" << QByteArray(SIGNAL(showFastAccessWidget()));
    QTest::newRow("browser") << "browser" << QByteArray(SIGNAL(openWebBrowser()));
    QTest::newRow("calendar") << "calendar" << QByteArray(SIGNAL(showCalendar()));
    QTest::newRow("quotes") << "quotes" << QByteArray(SIGNAL(showDocFragments()));
    QTest::newRow("map") << "map" << QByteArray(SIGNAL(showMap()));
    QTest::newRow("notebook") << "notebook" << QByteArray(SIGNAL(showNotebook()));
    QTest::newRow("editors") << "editors" << QByteArray(SIGNAL(showDocEditors()));
    QTest::newRow("iot") << "iot" << QByteArray(SIGNAL(showIotDevices()));
    QTest::newRow("info") << "info" << QByteArray(SIGNAL(showAbout()));
}

void TestMainToolbars::selfPageClicksOnlyReport()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);
    SelfMainToolbar bar;
    bar.show();
    // Gives the group a known selection first. The clicked button is then usually an unchecked one
    // that must not take over, and in the map row it is the checked one, which must not lose its
    // mark.
    bar.selectMap();
    const Checked before = checkedStates(selfGroup(bar));
    QSignalSpy spy(&bar, signal.constData());
    QTest::mouseClick(selfButton(bar, button), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // The window marks the page it shows; the click itself changes nothing.
    QCOMPARE(checkedStates(selfGroup(bar)), before);
}

void TestMainToolbars::selfSelectors_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("desktop") << int(SelfMainToolbar::Desktop);
    QTest::newRow("browser") << int(SelfMainToolbar::WebBrowser);
    QTest::newRow("calendar") << int(SelfMainToolbar::Calendar);
    QTest::newRow("quotes") << int(SelfMainToolbar::Quotes);
    QTest::newRow("map") << int(SelfMainToolbar::Map);
    QTest::newRow("notebook") << int(SelfMainToolbar::Notebook);
    QTest::newRow("editors") << int(SelfMainToolbar::DocEditors);
    QTest::newRow("iot") << int(SelfMainToolbar::IotDevices);
}

// The row's page is used twice: as index into the selector list and as offset into the expected
// states.
void TestMainToolbars::selfSelectors()
{
    QFETCH(int, page);
    SelfMainToolbar bar;
    QVERIFY(!checkedStates(selfGroup(bar)).contains(true));
    // Checks a button outside the pages, so the selector has to clear it as well as set its own.
    bar.settingsButton()->click();
    // Indexed by the PageButton value, so the order must be that of the enum. A swapped pair would
    // check the wrong button and fail both of their rows.
    const QList<void (SelfMainToolbar::*)()> selectors{
        &SelfMainToolbar::selectDesktop, &SelfMainToolbar::selectBrowser,
        &SelfMainToolbar::selectCalendar, &SelfMainToolbar::selectDocFragments,
        &SelfMainToolbar::selectMap, &SelfMainToolbar::selectNotebook,
        &SelfMainToolbar::selectDocEditors, &SelfMainToolbar::selectIotDevices};
    // Created after the settings click above, so that click's own signal isn't counted and the
    // final 0 speaks for the selector alone.
    QSignalSpy anything(&bar, &SelfMainToolbar::openSettings);
    (bar.*selectors.at(page))();
    Checked expected;
    // Ten entries: settings and help plus the eight pages of selfGroup(). Another page in that
    // range needs this number raised.
    for (int i = 0; i < 10; ++i)
        expected << false;
    // Skips settings and help: page 0 marks entry 2, and page 7 marks entry 9, the last.
    expected[2 + page] = true;
    QCOMPARE(checkedStates(selfGroup(bar)), expected);
    QCOMPARE(anything.count(), 0);
}

void TestMainToolbars::selfSettingsAndHelp()
{
    SelfMainToolbar bar;
    bar.show();
    QSignalSpy help(&bar, &SelfMainToolbar::openHelp);
    QSignalSpy settings(&bar, &SelfMainToolbar::openSettings);
    QTest::mouseClick(bar.helpButton(), Qt::LeftButton);
    QVERIFY(bar.helpButton()->isChecked());
    QTest::mouseClick(bar.settingsButton(), Qt::LeftButton);
    QVERIFY(bar.settingsButton()->isChecked());
    QVERIFY(!bar.helpButton()->isChecked());
    // Counted before the repeated settings click below, so the totals cover one click on each
    // button.
    QCOMPARE(help.count(), 1);
    QCOMPARE(settings.count(), 1);
    // A second click on the checked settings button keeps it checked.
    QTest::mouseClick(bar.settingsButton(), Qt::LeftButton);
    QVERIFY(bar.settingsButton()->isChecked());
}

void TestMainToolbars::selfHiddenPageButtonTakesNoRoom()
{
    SelfMainToolbar bar;
    bar.resize(1200, 60);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Taken once the window is exposed and laid out; it is the baseline for seeing the later
    // buttons move left.
    const int editorsX = bar.pageButton(SelfMainToolbar::DocEditors)->x();
    bar.setPageButtonHidden(SelfMainToolbar::Desktop, true);
    // Hiding a button only requests a new layout, which is done when events are processed, so the
    // position has to be polled rather than read at once.
    QTRY_VERIFY(bar.pageButton(SelfMainToolbar::DocEditors)->x() < editorsX);
    QVERIFY(!bar.pageButton(SelfMainToolbar::Desktop)->isVisible());
    // Selecting a hidden page checks nothing; the same call after the button is shown again does
    // check it, so the hidden state is not a lasting one.
    bar.selectDesktop();
    QVERIFY(!checkedStates(selfGroup(bar)).contains(true));
    bar.setPageButtonHidden(SelfMainToolbar::Desktop, false);
    bar.selectDesktop();
    QVERIFY(bar.pageButton(SelfMainToolbar::Desktop)->isChecked());
}

// The two rows lie on either side of the switch: the picker is absent on a 1600 wide screen and
// present on a 1920 wide one. Widths between them are not pinned down.
void TestMainToolbars::userPickerFollowsScreenWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1600") << 1600 << false;
    QTest::newRow("1920") << 1920 << true;
}

void TestMainToolbars::userPickerFollowsScreenWidth()
{
    QFETCH(int, width);
    QFETCH(bool, shown);
    // Set before the toolbar is built, so it is in force from the constructor on. The lambda
    // copies width because the source stays installed until cleanup(), after this function's
    // locals are gone.
    SelfMainToolbar::setScreenWidthSource([width] { return width; });
    SelfMainToolbar bar;
    // The toolbar is equally wide in both rows, so a difference in the picker can only come from
    // the reported screen width.
    bar.resize(1400, 60);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.isUserSelectShown(), shown);
    // Ties the flag to the real geometry: a picker that isn't shown must have width 0, not merely
    // be reported as hidden.
    QCOMPARE(bar.userSelect()->width() > 0, shown);
    QCOMPARE(bar.userSelect()->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
}

void TestMainToolbars::localUserHidesOnlineAndSync()
{
    quint64 uid = 0;
    QVERIFY(m_fx->store()->addLocalUser("dan", "danpass1", uid, true));
    SelfMainToolbar bar;
    bar.resize(1200, 60);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Both are already hidden with nobody logged in, and the local login below must leave them so.
    QVERIFY(!bar.isOnlineSwitchShown());
    QVERIFY(!bar.isSyncButtonShown());
    QVERIFY(m_fx->auth().loginLocalUser("dan", "danpass1", false, true));
    QVERIFY(!bar.isOnlineSwitchShown());
    QVERIFY(!bar.isSyncButtonShown());
    // The flags change at once, but the widths follow with the layout, hence the polling. When the
    // online button has reached 0, the sync button is read directly.
    QTRY_COMPARE(bar.onlineButton()->width(), 0);
    QCOMPARE(bar.syncButton()->width(), 0);
}

void TestMainToolbars::networkUserShowsThemAndOnlineFollows()
{
    SelfMainToolbar bar;
    bar.resize(1200, 60);
    bar.show();
    QVERIFY(m_fx->auth().loginNetworkUserChecked(m_fx->host, "ann@example.org", "secret", false, true));
    QVERIFY(bar.isOnlineSwitchShown());
    QVERIFY(bar.isSyncButtonShown());
    // Going online completes later through the event loop, so the state is polled, whereas going
    // offline by the click below is expected to take effect immediately.
    m_fx->auth().setOnline(true);
    QTRY_VERIFY(m_fx->auth().isOnline());
    QCOMPARE(pictureOf(bar.onlineButton()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
             fileImage("online.png"));
    QSignalSpy sync(&bar, &SelfMainToolbar::syncStories);
    QTest::mouseClick(bar.syncButton(), Qt::LeftButton);
    QCOMPARE(sync.count(), 1);

    QTest::mouseClick(bar.onlineButton(), Qt::LeftButton);
    QVERIFY(!m_fx->auth().isOnline());
    QCOMPARE(pictureOf(bar.onlineButton()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
             fileImage("offline.png"));
    // The tool tip names the switch, not its state, so it is the same offline as it was online.
    QCOMPARE(bar.onlineButton()->toolTip(), QStringLiteral("On/off \"Online mode\""));
    // A sign-in posted while the sign-out still waits for its reply would be dropped.
    QTRY_COMPARE(m_fx->http.count("DELETE", "/api/users/sign_out"), 1);
    // The count above shows that the request was made, not that its reply was handled; this pause
    // runs the event loop to let the reply in before signing in again.
    QTest::qWait(200);
    QTest::mouseClick(bar.onlineButton(), Qt::LeftButton);
    QTRY_VERIFY(m_fx->auth().isOnline());

    m_fx->auth().logout();
    QVERIFY(!bar.isOnlineSwitchShown());
    QVERIFY(!bar.isSyncButtonShown());
}

void TestMainToolbars::accountButtonDisabledDuringChange()
{
    quint64 uid = 0;
    QVERIFY(m_fx->store()->addLocalUser("dan", "danpass1", uid, true));
    // Logged in before the toolbar exists, so the network login below is a change from one account
    // to another.
    QVERIFY(m_fx->auth().loginLocalUser("dan", "danpass1", false, true));
    SelfMainToolbar bar;
    QList<bool> enabledWhileChanging;
    // Connected after the toolbar, so it sees the button as the toolbar left it.
    connect(&m_fx->auth(), &ZADEAuth::preAuthChanging, this,
            [&] { enabledWhileChanging << bar.authButton()->isEnabled(); });
    QVERIFY(m_fx->auth().loginNetworkUserChecked(m_fx->host, "ann@example.org", "secret", false, true));
    // Without this check the next one would pass on an empty list, that is, if preAuthChanging
    // were never emitted.
    QVERIFY(!enabledWhileChanging.isEmpty());
    QVERIFY(!enabledWhileChanging.contains(true));
    QVERIFY(bar.authButton()->isEnabled());
}

// emitted counts only the row's signal, while checked describes the state after all clicks.
void TestMainToolbars::modeSwitch_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<Checked>("checked");   // personal, service, buffer
    QTest::newRow("personal again") << QStringList{"personal"} << QByteArray(SIGNAL(showStories()))
                                    << 1 << Checked{true, false, false};
    QTest::newRow("service") << QStringList{"service"} << QByteArray(SIGNAL(showAlienStories()))
                             << 1 << Checked{false, true, false};
    // Clicking the button that is already checked reports again and doesn't uncheck it: two
    // clicks, two signals, buffer still selected.
    QTest::newRow("buffer twice") << QStringList{"buffer", "buffer"} << QByteArray(SIGNAL(showBuffer()))
                                  << 2 << Checked{false, false, true};
    QTest::newRow("service then personal")
        << QStringList{"service", "personal"} << QByteArray(SIGNAL(showStories())) << 1
        << Checked{true, false, false};
}

void TestMainToolbars::modeSwitch()
{
    QFETCH(QStringList, clicks);
    QFETCH(QByteArray, signal);
    QFETCH(int, emitted);
    QFETCH(Checked, checked);
    ModeSwitchToolbar bar;
    bar.show();
    const QList<QAbstractButton *> buttons{bar.personalButton(), bar.serviceButton(), bar.bufferButton()};
    for (QAbstractButton *b : buttons) {
        QCOMPARE(b->objectName(), QStringLiteral("ModeSwitchToolbarBtn"));
        QVERIFY(b->isCheckable());
        QVERIFY(b->minimumHeight() >= 30);
    }
    // The trailing space belongs to the text; the Russian string in retranslation_data() ends with
    // one too.
    QCOMPARE(bar.serviceButton()->text(), QStringLiteral("Service resources "));
    QSignalSpy spy(&bar, signal.constData());
    // The names are turned into positions in buttons, so both lists must have the same order.
    // Another name would give -1, which is no valid index for at().
    for (const QString &name : clicks)
        QTest::mouseClick(buttons.at(QStringList({"personal", "service", "buffer"}).indexOf(name)),
                          Qt::LeftButton);
    QCOMPARE(spy.count(), emitted);
    QCOMPARE(checkedStates(buttons), checked);
}

void TestMainToolbars::modeSwitchSelectorsAreSilent()
{
    ModeSwitchToolbar bar;
    QSignalSpy buffer(&bar, &ModeSwitchToolbar::showBuffer);
    QSignalSpy stories(&bar, &ModeSwitchToolbar::showStories);
    const QList<QAbstractButton *> buttons{bar.personalButton(), bar.serviceButton(), bar.bufferButton()};
    bar.selectBuffer();
    QCOMPARE(checkedStates(buttons), (Checked{false, false, true}));
    bar.selectPersonal();
    QCOMPARE(checkedStates(buttons), (Checked{true, false, false}));
    // Counts can't be negative, so a sum of 0 means that neither signal was emitted by the
    // selectors.
    QCOMPARE(buffer.count() + stories.count(), 0);
}

// For the alien and self rows the Russian text is a tool tip, for the mode rows it is the button's
// own text.
void TestMainToolbars::retranslation_data()
{
    QTest::addColumn<QString>("toolbar");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("russian");
    QTest::newRow("alien map") << "alien" << "map" << "Карта";
    // This tool tip has to remain English after the switch, unlike the others of its toolbar.
    QTest::newRow("alien about stays") << "alien" << "info" << "About";
    QTest::newRow("self editors") << "self" << "editors" << "Редакторы документов";
    QTest::newRow("self online") << "self" << "online" << "Вкл/выкл \"Онлайн-режим\"";
    QTest::newRow("self notebook none") << "self" << "notebook" << "";
    QTest::newRow("self meteo servers") << "self" << "meteo" << "Метеосерверы";
    QTest::newRow("mode buffer text") << "mode" << "buffer" << "Буфер";
    QTest::newRow("mode service text") << "mode" << "service" << "Ресурсы сервиса ";
}

void TestMainToolbars::retranslation()
{
    QFETCH(QString, toolbar);
    QFETCH(QString, button);
    QFETCH(QString, russian);
    // All three toolbars are built before the locale changes, so they start with English texts and
    // can show Russian only by setting them again on the event.
    AlienMainToolbar alien;
    SelfMainToolbar self;
    ModeSwitchToolbar mode;
    ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    for (QWidget *w : std::initializer_list<QWidget *>{&alien, &self, &mode}) {
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers before it returns, so the texts can be compared right after the
        // loop without waiting.
        QApplication::sendEvent(w, &change);
    }
    if (toolbar == "alien")
        QCOMPARE(alienButton(alien, button)->toolTip(), russian);
    else if (toolbar == "self")
        QCOMPARE(selfButton(self, button)->toolTip(), russian);
    else if (button == "buffer")
        QCOMPARE(mode.bufferButton()->text(), russian);
    else
        QCOMPARE(mode.serviceButton()->text(), russian);
}

// The class with Q_OBJECT is defined in this source file rather than a header, so its moc output
// has to be included here, after the definition.
LUMENHALL_TEST_MAIN(TestMainToolbars)
#include "tst_maintoolbars.moc"
