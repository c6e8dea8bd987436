/*
 * Drives the settings page, the downloads page with its rows, and the manual-showing layout item
 * through real widgets, then reads the outcome from widget texts, signal counts, layout positions
 * and the settings file on disk. The settings file and the translator are shared by the whole
 * process, so init() clears both before every case. Download rows are made by adding a null item
 * to a DownloadManager, which builds the row and its state without a transfer. Where deletion or
 * showing is finished by the event loop, the checks poll with QTRY_VERIFY instead of looking once.
 */
#include "downloadmanager.h"
#include "downloadmanagerwidget.h"
#include "filedownloadinstance.h"
#include "qbrowsmanualshowinglayoutitem.h"
#include "qbrowstranslator.h"
#include "settingswidget.h"
#include "simpleelementhistory.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using namespace QBrows;

// The internal pages: the settings page with its file, the downloads page and its rows without
// a live download, and the manual-showing item the rows use.
class TestPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void settingsDefaultsToBlank();
    void settingsOkStoresHome_data();
    void settingsOkStoresHome();
    void settingsCancelWritesNothing();
    void settingsFileBroken_data();
    void settingsFileBroken();
    void settingsFailedWriteBreaksNothing();
    void settingsTextsAreTranslated();
    void downloadsPageReportsItsAddress();
    void progressFitsIntoInt_data();
    void progressFitsIntoInt();
    void rowWhoseItemIsGone();
    void rowsAppearInArrivalOrder();
    void hiddenWidgetIsStillDeleted();
    void hiddenWidgetTakesNoRoom();
};

// Qt Test calls this before each test function and each data row, so neither a stored home address
// nor a chosen language reaches the next case. It deletes .QBrows below whatever QDir::homePath()
// returns, so the process must be running with a throwaway home by then.
void TestPages::init()
{
    QDir(QDir::homePath() + "/.QBrows").removeRecursively();
    QBrowsTranslator::instance()->reset();
}

void TestPages::settingsDefaultsToBlank()
{
    SettingsWidget page("settings");
    QCOMPARE(page.homeEdit()->text(), QString("about:blank"));
    QCOMPARE(page.address(), QString("settings://main"));
    QCOMPARE(page.title(), QString("Settings"));
    QVERIFY(page.property("styleExDialog").toBool());
    QVERIFY(page.okButton()->property("styleExButton").toBool());
    // Each goToAddress() must answer with urlChanged, whether the request has the settings scheme
    // or not. The signal carries the page's own address instead of the requested one, and no
    // history entry is made, so there is nothing to go back to.
    QSignalSpy urls(&page, &ICustomWidget::urlChanged);
    page.goToAddress("settings://other");
    page.goToAddress("http://127.0.0.1/");
    QCOMPARE(urls.count(), 2);
    QCOMPARE(urls.last().first().toString(), QString("settings://main"));
    QCOMPARE(page.address(), QString("settings://main"));
    QVERIFY(!page.history()->canGoBack());
}

void TestPages::settingsOkStoresHome_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("address") << "http://127.0.0.1/home" << "http://127.0.0.1/home";
    // An emptied field is stored as about:blank, so a later start never reads an empty home
    // address.
    QTest::newRow("emptied") << "" << "about:blank";
}

void TestPages::settingsOkStoresHome()
{
    QFETCH(QString, typed);
    SettingsWidget page("settings");
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy closing(&page, &ICustomWidget::closeRequest);
    // The field starts out with about:blank, and simulated typing adds to what is there. Without
    // clear() the first row would not hold the typed address alone.
    page.homeEdit()->clear();
    QTest::keyClicks(page.homeEdit(), typed);
    QTest::mouseClick(page.okButton(), Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    QFETCH(QString, stored);
    // The value is read three ways: the raw "home" key in the ini file, the static accessor, and a
    // newly built page. A change to the key or the format that only the page itself understands
    // fails on the first.
    QSettings settings(SettingsWidget::settingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value("home").toString(), stored);
    QCOMPARE(SettingsWidget::homeAddress(), stored);
    SettingsWidget again("settings");
    QCOMPARE(again.homeEdit()->text(), stored);
}

void TestPages::settingsCancelWritesNothing()
{
    SettingsWidget page("settings");
    QSignalSpy closing(&page, &ICustomWidget::closeRequest);
    page.homeEdit()->setText("http://127.0.0.1/x");
    QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    // init() removed the whole folder, so this also fails if Cancel, or merely building the page,
    // creates an empty settings file.
    QVERIFY(!QFile::exists(SettingsWidget::settingsFile()));
}

void TestPages::settingsFileBroken_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("junk") << "junk";
    QTest::newRow("folder") << "folder";
    QTest::newRow("unreadable") << "unreadable";
    QTest::newRow("list value") << "list";
}

// Puts something unusable at the settings path before the page is built, and expects the page to
// come up with a home address that is not empty. Except for the list row, that address has to be
// about:blank.
void TestPages::settingsFileBroken()
{
    QFETCH(QString, kind);
    const QString path = SettingsWidget::settingsFile();
    QDir().mkpath(QFileInfo(path).path());
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The junk begins with a zero byte, so its length is passed explicitly; measured as a C
        // string it would be 0 and the file would stay empty. The 14 bytes are 13 written
        // characters plus the literal's closing zero. In the list row, QSettings reads the
        // unquoted commas as a string list, and toString() on a list of three gives an empty
        // string.
        if (kind == "junk")
            file.write(QByteArray("\x00\xff[[[=\n\x01home\n", 14));
        else if (kind == "list")
            file.write("[General]\nhome=a, b, c\n");
        else
            file.write("[General]\nhome=http://127.0.0.1/secret\n");
        file.close();
        if (kind == "unreadable")
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    }
    SettingsWidget page("settings");
    const QString shown = page.homeEdit()->text();
    // The list row only asks for some text, leaving open how the list is turned into one. A user
    // such as root can read the file in spite of its permissions; the stored address would then
    // rightly be shown, so that row is skipped.
    if (kind == "list")
        QVERIFY(!shown.isEmpty());
    else if (kind == "unreadable" && QFile(path).open(QIODevice::ReadOnly))
        QSKIP("running as a user that reads every file");
    else
        QCOMPARE(shown, QString("about:blank"));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestPages::settingsFailedWriteBreaksNothing()
{
    // With a folder at that path the ini file can't be written. OK must still send closeRequest
    // once, leave the folder alone, and let the next page open with a usable address.
    QVERIFY(QDir().mkpath(SettingsWidget::settingsFile()));   // a folder in the file's place
    SettingsWidget page("settings");
    QSignalSpy closing(&page, &ICustomWidget::closeRequest);
    page.homeEdit()->setText("http://127.0.0.1/home");
    QTest::mouseClick(page.okButton(), Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    QVERIFY(QFileInfo(SettingsWidget::settingsFile()).isDir());
    SettingsWidget again("settings");
    QVERIFY(!again.homeEdit()->text().isEmpty());
}

void TestPages::settingsTextsAreTranslated()
{
    QBrowsTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    SettingsWidget page("settings");
    QCOMPARE(page.okButton()->text(), QString::fromUtf8("Ок"));
    QCOMPARE(page.cancelButton()->text(), QString::fromUtf8("Отмена"));
    QBrowsTranslator::instance()->setLocale(QLocale(QLocale::German));
    // The event is sent by hand and handled before sendEvent() returns, so the open page has to
    // take up the new language without being rebuilt. For German the expected texts are the
    // English ones.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&page, &change);
    QCOMPARE(page.okButton()->text(), QString("Ok"));
    QCOMPARE(page.cancelButton()->text(), QString("Cancel"));
}

void TestPages::downloadsPageReportsItsAddress()
{
    DownloadManagerWidget page;
    QSignalSpy begin(&page, &ICustomWidget::beginLoading);
    QSignalSpy end(&page, &ICustomWidget::endLoading);
    QSignalSpy urls(&page, &ICustomWidget::urlChanged);
    QSignalSpy titles(&page, &ICustomWidget::titleChanged);
    page.goToAddress("anything");
    // The counts are read without running the event loop, so goToAddress() must emit all four
    // signals before it returns. The requested text plays no part in what is reported.
    QCOMPARE(begin.count(), 1);
    QCOMPARE(end.count(), 1);
    QCOMPARE(urls.first().first().toString(), QString("downloads://"));
    QCOMPARE(titles.first().first().toString(), QString("Downloads"));
}

void TestPages::progressFitsIntoInt_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    // 2 GiB is 2147483648, one more than the largest 32-bit int, so from the second row on the
    // totals or the received bytes no longer fit unscaled. 5 GiB cut to its low 32 bits would pass
    // for 1 GiB, which is not negative but gives the wrong share.
    const qint64 gib = qint64(1) << 30;
    QTest::newRow("small") << qint64(10) << qint64(100);
    QTest::newRow("3 GiB") << 2 * gib << 3 * gib;
    QTest::newRow("past 4 GiB") << 5 * gib << 6 * gib;
    QTest::newRow("huge") << std::numeric_limits<qint64>::max() / 2
                          << std::numeric_limits<qint64>::max();
    QTest::newRow("unknown total") << 5 * gib << qint64(-1);
    QTest::newRow("negative received") << qint64(-5) << 3 * gib;
}

void TestPages::progressFitsIntoInt()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    // Both start at -1 so that a scaleToInt() that leaves either one unset fails the checks below.
    int value = -1;
    int maximum = -1;
    FileDownloadInstance::scaleToInt(received, total, value, maximum);
    QVERIFY(value >= 0);
    QVERIFY(maximum >= 0);
    // Only the share has to survive the scaling, to within 0.01: 2 of 3 GiB may become any pair
    // near 0.667. A maximum of 0 fails as well, because 0/0 is NaN and compares false. With an
    // unknown total or a negative count there is no share, so only the signs are checked.
    if (total > 0 && received >= 0) {
        QVERIFY(value <= maximum);
        QVERIFY(qAbs(double(value) / maximum - double(received) / total) < 0.01);
    }
}

void TestPages::rowWhoseItemIsGone()
{
    DownloadManager manager;
    manager.addDownload(nullptr);
    FileDownloadInstance *download = manager.downloads().first();
    QWidget *page = manager.widget();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QVERIFY(download->existingRow());
    QCOMPARE(download->actionButton()->text(), QString("Stop"));
    // Stop on a row without its item: the row turns cancelled, nothing breaks.
    QTest::mouseClick(download->actionButton(), Qt::LeftButton);
    QCOMPARE(download->state(), int(FileDownloadInstance::Cancelled));
    QVERIFY(!download->isActionShown());
    QCOMPARE(download->progressBar()->value(), 0);
    // A second press and a late progress report reach a row that is already cancelled. No value is
    // checked afterwards; the point is that neither call touches the missing item.
    download->onActionBtnClicked();
    download->onDownloadProgress(5, 10);
    // Closing destroys both the row and the download, so they are watched through QPointer, which
    // turns null on deletion. The manager's list must be empty at once, while the object itself
    // may go later from the event loop.
    QPointer<QWidget> row = download->existingRow();
    QPointer<FileDownloadInstance> guard = download;
    QTest::mouseClick(download->closeButton(), Qt::LeftButton);
    QVERIFY(manager.downloads().isEmpty());
    QTRY_VERIFY(!guard);
    QVERIFY(!row);
}

void TestPages::rowsAppearInArrivalOrder()
{
    DownloadManager manager;
    manager.addDownload(nullptr);
    manager.addDownload(nullptr);
    QWidget *page = manager.widget();
    QCOMPARE(manager.widget(), page);
    QList<FileDownloadInstance *> downloads = manager.downloads();
    QCOMPARE(downloads.size(), 2);
    // The rows share one parent whose layout order is the arrival order, so a row's layout index
    // equals its position in downloads().
    QWidget *list = downloads.first()->existingRow()->parentWidget();
    QVERIFY(list);
    QCOMPARE(list->layout()->indexOf(downloads.at(0)->existingRow()), 0);
    QCOMPARE(list->layout()->indexOf(downloads.at(1)->existingRow()), 1);
    manager.addDownload(nullptr);
    QCOMPARE(list->layout()->indexOf(manager.downloads().at(2)->existingRow()), 2);
    // Deleting the page takes the row widgets with it but not the downloads. existingRow() must
    // then give null instead of a dangling pointer, and the next widget() call builds a row again
    // for each of the three.
    delete page;
    QVERIFY(!manager.downloads().first()->existingRow());
    QWidget *rebuilt = manager.widget();
    QVERIFY(rebuilt != nullptr);
    QCOMPARE(manager.downloads().size(), 3);
    for (FileDownloadInstance *download : manager.downloads())
        QVERIFY(download->existingRow());
}

void TestPages::hiddenWidgetIsStillDeleted()
{
    // The item's filter swallows input and paint, never the deferred delete of its widget.
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    QPointer<QPushButton> button = new QPushButton("b", &host);
    auto *item = new QBrowsManualShowingLayoutItem(button);
    layout->addItem(item);
    QVERIFY(!item->isShown());
    // deleteLater() works through an event sent to the button, so an event filter that swallowed
    // everything while the item is hidden would keep the button alive.
    button->deleteLater();
    QTRY_VERIFY(!button);
}

void TestPages::hiddenWidgetTakesNoRoom()
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *button = new QPushButton("button", &host);
    button->setMinimumSize(40, 20);
    auto *item = new QBrowsManualShowingLayoutItem(button);
    layout->addItem(item);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // While hidden, the item asks for no space and a click on its button is lost. After
    // setVisible(true) the 40 by 20 minimum set before wrapping must be in force again, and the
    // same click counts once.
    QCOMPARE(item->sizeHint(), QSize(0, 0));
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);
    item->setVisible(true);
    QCOMPARE(button->minimumSize(), QSize(40, 20));
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

LUMENHALL_TEST_MAIN(TestPages)
#include "tst_pages.moc"
