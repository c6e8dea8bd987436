// The main browser widget, its address line and the controller over them: the panel's buttons
// after the record's flags with the host's actions at their positions, state pictures, the
// suggestion popup driven by keys, typed addresses remembered, and the controller's pages.

#include "browsercontroller.h"
#include "browserparams.h"
#include "fastaccesstoolbars.h"
#include "mainbrowserwidget.h"
#include "multitabbrowser.h"
#include "qbrowsbuttons.h"
#include "tabelement.h"
#include "urlhistory.h"
#include "urlhistorywidget.h"
#include "webenginetestmain.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QtTest>

using namespace QBrows;

namespace {

// The barest set of parameters, with the optional buttons, the loading animation and the address
// popup turned off. Tests start from it so that they can compare the exact content of the panel.
BrowserParams bareParams()
{
    BrowserParams params;
    params.showBookmarksButtons = params.showSettingsButton = params.showHomeButton = false;
    params.showDownloadsButton = params.showFilesButton = params.showLoadingAnimation = false;
    params.showAddressPopup = false;
    return params;
}

// Lists the panel's items in layout order by object name, or by class name where no object name is
// set. An item that isn't a widget, such as a spacer, appears as "?" and so still counts in a
// comparison.
QStringList panelNames(MainBrowserWidget *widget)
{
    QStringList names;
    for (int i = 0; i < widget->panelLayout()->count(); ++i) {
        QWidget *item = widget->panelLayout()->itemAt(i)->widget();
        names << (item ? (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                       : item->objectName())
                       : QStringLiteral("?"));
    }
    return names;
}

} // namespace

class TestMainBrowserWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void everyFlagOffLeavesTheNavigation();
    void tabsComeAfterThePanelInTheirPlace();
    void hostActionsStandAtTheirPositions();
    void buttonPicturesFollowTheirState();
    void popupFollowsTheKeys();
    void withoutPopupTheKeysAreTheEdit();
    void controllerRemembersAndSuggests();
    void controllerOpensItsPages();
    void homeComesFromTheSettingsFile_data();
    void homeComesFromTheSettingsFile();
};

// The history is shared by everything in the process and kept in a file, so both are dropped
// before each test; otherwise addresses from one test would turn up in the next one's entries and
// suggestions. The file goes last, so anything written while the instance is dropped is removed
// too.
void TestMainBrowserWidget::init()
{
    UrlHistory::resetInstance();
    QFile::remove(UrlHistory::defaultPath());
}

void TestMainBrowserWidget::everyFlagOffLeavesTheNavigation()
{
    // The parameters are declared before the controller, here and in the other tests, so they
    // outlive it.
    BrowserParams params = bareParams();
    BrowserController controller(params);
    MainBrowserWidget *widget = controller.widget();
    // The whole list is compared, so an extra button or a changed order fails as well as a missing
    // one.
    QCOMPARE(panelNames(widget),
             (QStringList{"QBrowsBackBtn", "QBrowsForwardBtn", "QBrowsStopBtn", "QBrowsGoBtn",
                          "QBrowsAddTabBtn", "QBrowsUrlHistory", "QBrowsZoomInBtn",
                          "QBrowsZoomOutBtn"}));
    QVERIFY(!widget->addressLine()->showHideButton());
    // Stop is available only between beginLoading() and endLoading(), so it must be off before the
    // first load too.
    QVERIFY(!widget->stopButton()->isEnabled());
    widget->beginLoading();
    QVERIFY(widget->stopButton()->isEnabled());
    widget->endLoading();
    QVERIFY(!widget->stopButton()->isEnabled());
}

void TestMainBrowserWidget::tabsComeAfterThePanelInTheirPlace()
{
    // The panel is on screen before the tabs, which then take the place kept for them:
    // nothing of the panel moves when they come.
    BrowserParams params = bareParams();
    params.startAddress = QStringLiteral("settings://");
    BrowserController controller(params);
    MainBrowserWidget *widget = controller.widget();
    widget->resize(900, 600);
    widget->show();
    // No events have been processed since show(), so this catches the state in which the panel is
    // shown and the tabs are still waiting.
    QVERIFY(!controller.tabs()->isVisible());
    const QRect panel = widget->panel()->geometry();
    // Taken while the tabs are hidden: the layout must already have given them their rectangle, or
    // the comparison after they appear would fail.
    const QRect kept = controller.tabs()->geometry();
    QVERIFY(kept.top() > panel.bottom());
    // Bottom edges are inclusive in QRect, so for a widget 600 pixels high both values are 599 and
    // the tabs reach the last row.
    QCOMPARE(kept.bottom(), widget->rect().bottom());
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QTRY_VERIFY(controller.tabs()->isVisible());
    QCOMPARE(widget->panel()->geometry(), panel);
    QCOMPARE(controller.tabs()->geometry(), kept);
    // Only the first showing waits; the tabs leave the layout when hidden, as before.
    QVERIFY(!controller.tabs()->sizePolicy().retainSizeWhenHidden());
    // On the second showing the tabs must be visible at once, which is why this is checked without
    // waiting for events.
    widget->hide();
    widget->show();
    QVERIFY(controller.tabs()->isVisible());
}

void TestMainBrowserWidget::hostActionsStandAtTheirPositions()
{
    BrowserParams params;
    // The actions are created before the controller and destroyed after it, so the buttons don't
    // outlive the actions they stand for.
    QAction first(QIcon(QStringLiteral(":/qbrows/go.png")), QStringLiteral("First"));
    QAction second(QStringLiteral("Second"));
    // Entries are inserted one after another in list order. First goes in at 2, behind two panel
    // buttons; Second then goes in at 0 and pushes everything on by one, so First ends up at 3.
    params.panelActions = {{2, &first}, {0, &second}};
    BrowserController controller(params);
    MainBrowserWidget *widget = controller.widget();
    QCOMPARE(widget->panelLayout()->itemAt(0)->widget()->toolTip(), QStringLiteral("Second"));
    // The first entry went in at 2 before the second moved it one place on.
    auto *button = qobject_cast<QBrowsActionButton *>(widget->panelLayout()->itemAt(3)->widget());
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("First"));
    QSignalSpy triggered(&first, &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    // The button has to follow its action: once the action is disabled, a click must not trigger
    // it and the count stays at 1.
    first.setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    // A loading label and the record's full panel are there too.
    QVERIFY(widget->loadingLabel());
    QVERIFY(widget->homeButton() && widget->bookmarksButton() && widget->settingsButton());
}

void TestMainBrowserWidget::buttonPicturesFollowTheirState()
{
    QBrowsIconChangingButton button;
    button.setExtraSize(QSize(4, 4));
    button.setIconPath(QStringLiteral(":/qbrows/back.png"));
    const QPixmap normal(QStringLiteral(":/qbrows/back.png"));
    // The button takes the picture's size plus the extra size, so here it is 4 pixels wider and
    // higher than back.png.
    QCOMPARE(button.size(), normal.size() + QSize(4, 4));
    QVERIFY(button.isFlat());
    QVERIFY(!button.pixmaps().hover.isNull());
    // A missing picture gives a plain button of free size.
    QBrowsIconChangingButton plain;
    plain.setIconPath(QStringLiteral(":/qbrows/no-such.png"));
    QVERIFY(!plain.isFlat());
    // QWIDGETSIZE_MAX is Qt's default maximum, so this shows that no fixed size was left on the
    // button.
    QCOMPARE(plain.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// Drives the popup by keys sent to the edit, which keeps the typing focus while the list's current
// row moves and its text is copied into the edit.
void TestMainBrowserWidget::popupFollowsTheKeys()
{
    BrowserParams params;
    UrlHistoryWidget line(&params);
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    line.addItems({"http://one/", "http://two/", "http://three/"});
    QLineEdit *edit = line.edit();
    QSignalSpy selected(&line, &UrlHistoryWidget::urlSelected);
    // Ctrl+Space opens the list without choosing a row, so the first Down lands on the first
    // address and not the second.
    QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(line.popup()->isVisible());
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("http://one/"));
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("http://two/"));
    // Two more presses with only one row left: the selection stays on the last row and doesn't
    // wrap round to the first.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("http://three/"));
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("http://two/"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!line.popup()->isVisible());
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("http://two/"));
    // A double click takes the row and goes.
    line.showPopup();
    line.popup()->setCurrentRow(0);
    // Calls the handler directly instead of sending mouse events; the row set just above is the
    // one it takes.
    line.onListItemDoubleClicked();
    QCOMPARE(selected.last().first().toString(), QStringLiteral("http://one/"));
    QVERIFY(!line.popup()->isVisible());
}

void TestMainBrowserWidget::withoutPopupTheKeysAreTheEdit()
{
    BrowserParams params;
    params.showAddressPopup = false;
    UrlHistoryWidget line(&params);
    // With the popup turned off, neither the list nor its button is created, so callers have to
    // expect null from both.
    QVERIFY(!line.popup() && !line.showHideButton());
    QSignalSpy selected(&line, &UrlHistoryWidget::urlSelected);
    QTest::keyClicks(line.edit(), QStringLiteral("  typed as is "));
    // Ctrl+Space must neither open anything nor type a space. The text sent below still ends in a
    // single space, and its leading spaces are kept as well, so nothing is trimmed.
    QTest::keyClick(line.edit(), Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(line.edit(), Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("  typed as is "));
}

void TestMainBrowserWidget::controllerRemembersAndSuggests()
{
    BrowserParams params;
    BrowserController controller(params);
    // No widgets have been asked for yet, so there's no current address, and the call must cope
    // with that.
    QVERIFY(controller.currentAddress().isNull());
    MainBrowserWidget *widget = controller.widget();
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    controller.setAddress(QStringLiteral("settings://"));
    controller.setAddress(QStringLiteral("bookmarks:///"));
    controller.setAddress(QDir::homePath());
    // The newest address comes first. Only the first three entries are compared, so anything
    // remembered before them doesn't matter.
    QCOMPARE(UrlHistory::instance().entries().mid(0, 3),
             (QStringList{QDir::homePath(), "bookmarks:///", "settings://"}));
    QLineEdit *edit = widget->addressLine()->edit();
    edit->setFocus();
    // The whole text is selected so that typing replaces the current address instead of adding to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("BOOK"));
    QTRY_VERIFY(widget->addressLine()->popup()->isVisible());
    QCOMPARE(widget->addressLine()->popup()->count(), 1);
    // Typing what nothing matches hides the suggestions again.
    QTest::keyClicks(edit, QStringLiteral("zzz"));
    QVERIFY(!widget->addressLine()->popup()->isVisible());
    // Back and Forward follow the tab.
    QVERIFY(widget->backButton()->isEnabled());
    QVERIFY(!widget->forwardButton()->isEnabled());
    // The three addresses were opened in one tab, so Back goes from the home folder to the
    // bookmarks page, which is of type Custom, and makes Forward available.
    QTest::mouseClick(widget->backButton(), Qt::LeftButton);
    QCOMPARE(controller.tabs()->currentTab()->elementType(), Custom);
    QVERIFY(widget->forwardButton()->isEnabled());
    QVERIFY(widget->address().startsWith(QLatin1String("bookmarks:")));
}

void TestMainBrowserWidget::controllerOpensItsPages()
{
    BrowserParams params;
    params.showFilesButton = true;
    BrowserController controller(params);
    MainBrowserWidget *widget = controller.widget();
    QTest::mouseClick(widget->downloadsButton(), Qt::LeftButton);
    QCOMPARE(controller.tabs()->currentAddress(), QStringLiteral("downloads://"));
    const int tabs = controller.tabs()->count();
    // A second click must go to the downloads page that is already open, so the number of tabs
    // stays the same.
    QTest::mouseClick(widget->downloadsButton(), Qt::LeftButton);
    QCOMPARE(controller.tabs()->count(), tabs);
    QTest::mouseClick(widget->settingsButton(), Qt::LeftButton);
    QCOMPARE(controller.tabs()->currentTab()->elementType(), Custom);
    QTest::mouseClick(widget->filesButton(), Qt::LeftButton);
    QCOMPARE(controller.tabs()->currentTab()->elementType(), FileSystem);
    QTest::mouseClick(widget->bookmarksButton(), Qt::LeftButton);
    // Compares just the nine letters of "bookmarks", so the slashes that follow the scheme don't
    // matter.
    QCOMPARE(controller.tabs()->currentAddress().left(9), QStringLiteral("bookmarks"));
    // A host that destroys the widgets gets a new set on the next call.
    delete widget;
    QVERIFY(controller.currentAddress().isNull());
    QVERIFY(controller.widget());
    // The new set starts with a single tab; the ones opened before the widget was deleted don't
    // come back.
    QCOMPARE(controller.tabs()->count(), 1);
}

void TestMainBrowserWidget::homeComesFromTheSettingsFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("home");
    // Empty content means that no file is written at all.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("about:blank");
    QTest::newRow("set") << QByteArray("[General]\nhome=settings://\n") << QStringLiteral("settings://");
    // The word "folder" isn't file content but a sign to the test to create a folder named
    // settings.ini, which can't be read as a file. The home address must then be the same as with
    // no file.
    QTest::newRow("a folder instead") << QByteArray("folder") << QStringLiteral("about:blank");
}

void TestMainBrowserWidget::homeComesFromTheSettingsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, home);
    const QString file = QDir::homePath() + QStringLiteral("/.QBrows/settings.ini");
    // An earlier row may have left either a file or a folder under this name. Each of the two
    // calls removes one kind and does nothing for the other.
    QFile::remove(file);
    QDir(file).removeRecursively();
    QDir().mkpath(QDir::homePath() + QStringLiteral("/.QBrows"));
    if (content == "folder") {
        QVERIFY(QDir().mkpath(file));
    } else if (!content.isEmpty()) {
        // The file object ends with this block, which flushes and closes the file before
        // homeAddress() reads it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QCOMPARE(BrowserController::homeAddress(), home);
    QDir(file).removeRecursively();
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainBrowserWidget)
#include "tst_mainbrowserwidget.moc"
