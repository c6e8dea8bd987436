/*
 * Drives a real FSBrowser widget over a temporary folder with keys, mouse clicks, menus and direct
 * slot calls, then checks the list, the disk, the clipboard and the stored attributes. Dialogs and
 * popup menus hold up the call that opens them, so their answers are queued beforehand, with
 * DialogAnswerer for dialogs and onNextPopup() for menus. The clipboard, the URL handler, the
 * translator and DiskStorageManager are shared by the whole process, so a test that changes them
 * relies on init(), cleanup() or its own last lines to put them back.
 */
#include "dialoganswerer.h"
#include "diskstoragemanager.h"
#include "fileattributeswidget.h"
#include "fsbrowser.h"
#include "fsitemoperations.h"
#include "qbrowsfilesystemtemplate.h"
#include "qbrowstranslator.h"
#include "simpleelementhistory.h"
#include "testhome.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using QBrows::FSBrowser;

namespace {

// Opening with WriteOnly empties an existing file first. A failed QVERIFY in a helper returns from
// the helper alone: the test is marked as failed, but its next statement still runs.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps the browser's own order and includes the ".." entry, so a folder with one file yields two
// names.
QStringList names(const FSBrowser &browser)
{
    QStringList result;
    for (const QBrows::FSEntry &entry : browser.entries())
        result.append(entry.name);
    return result;
}

// Takes the list by value, so the caller's copy keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Selects in the order of `wanted`, which matters to the callers: group renaming numbers the files
// and custom actions receive them in that order.
void selectNames(FSBrowser &browser, const QStringList &wanted)
{
    QListWidget *list = browser.listWidget();
    list->clearSelection();
    for (const QString &name : wanted) {
        const auto found = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        found.first()->setSelected(true);
    }
}

// Catches what the desktop would be asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Found by its name, given as the string "open" to QDesktopServices::setUrlHandler(), so it
    // has to stay a slot taking one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// Stands for the host application's own file action.
class RecordingReceiver : public QObject
{
    Q_OBJECT
public:
    QList<QStringList> calls;
public slots:
    // Reached through the string "addFiles" passed to CustomAction; renaming the slot means
    // changing those strings as well.
    void addFiles(const QStringList &files) { calls.append(files); }
};

// Runs `inspect` on the next popup menu once it is shown, which must close it.
void onNextPopup(std::function<void(QMenu *)> inspect)
{
    // Call this before the action that opens the menu. A menu run with exec() does not return
    // until it closes, and this timer fires inside its event loop.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // No popup is up yet, so the timer keeps polling every 20 ms.
        if (!menu)
            return;
        // Stopped before `inspect` runs, because sending keys or closing the menu may process
        // events and the same popup must not be inspected twice. Deletion is deferred since this
        // code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        inspect(menu);
    });
    timer->start();
}

// Chooses the entry as a person would, with the keyboard, so that exec() returns it.
void choose(QMenu *popup, QAction *action)
{
    // Return activates the action that is current in the menu, so the action has to be made
    // current first.
    popup->setActiveAction(action);
    QTest::keyClick(popup, Qt::Key_Return);
}

void choose(QMenu *popup, const QString &text)
{
    for (QAction *action : popup->actions()) {
        if (action->text() == text)
            return choose(popup, action);
    }
    // No entry has this text. Closing the menu lets the waiting exec() return with no action, so
    // the test fails on its later checks and does not hang.
    popup->close();
}

// Shows the browser and gives it the keyboard, so its shortcuts answer.
void showActive(QWidget &widget)
{
    // Shortcuts are delivered to the active window, and activation arrives from the window system
    // some time after show(), hence the wait.
    widget.show();
    QApplication::setActiveWindow(&widget);
    QVERIFY(QTest::qWaitForWindowActive(&widget));
}

// A key on the list as a person gives it: the window active, the list focused (a closed
// dialog may have taken either along).
void keyOnList(FSBrowser &browser, const QKeySequence &keys)
{
    QApplication::setActiveWindow(&browser);
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    browser.listWidget()->setFocus();
    QTest::keySequence(browser.listWidget(), keys);
}

// A submenu is reported as "menu:" plus its title, so the Create submenu reads "menu:Create" and
// cannot be mistaken for a plain entry named "Create".
QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->menu() ? "menu:" + action->menu()->title() : action->text());
    return texts;
}

} // namespace

// Qt Test calls the private slots in the order declared, with init() and cleanup() around each
// test and around each row of the data-driven ones. A slot ending in _data supplies the rows for
// the slot of the same name without that ending.
class TestFSBrowser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Listing and navigation.
    void listsFoldersThenFiles();
    void rootHasNoParentEntry();
    void fileSchemeAndBarePathAgree();
    void missingFolderLeavesBrowserWhereItIs();
    void showHiddenListsDotFilesAtOnce();
    void viewModes();
    void doubleClickEntersFolderAndOpensFile();
    void searchPages_data();
    void searchPages();
    void searchTypedInTheEditAndBack();
    void searchFindsAttributesOfStoragesWalked();
    void storagePanelAndLabel();
    void shownFolderDeletedGoesToParent();
    void unreadableFolderListsParentOnly();
    void burstOfFilesIsListedAFewTimes();
    void devicesPutRootFirst();
    void deviceMenuOpensAVolume();
    void newTabShowsSameFolder();
    void textsFollowTheLanguage();

    // Commands on items.
    void groupRename();
    void invalidNames_data();
    void invalidNames();
    void renameNeverReplaces();
    void copyPasteWithKeys();
    void pasteFolderIntoItselfIsRefused();
    void cutPasteMovesAttributes();
    void cutAcrossFileSystems();
    void foreignClipboard();
    void copyTreeKeepsLinksAndSkipsSpecialFiles();
    void abortedCopyKeepsWholeFilesOnly();
    void removeTreeStaysInside();
    void partlyRemovedTreeKeepsTheRest();
    void mkDir();
    void nameNotValidUtf8();
    void contextMenu_data();
    void contextMenu();
    void customActionGetsFilesAndSkipsDeletedReceiver();
    void createFromTemplate();
    void attributePanelEditsSelectedItem();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // The folder of the running test. It is replaced in init() and deleted with its contents in
    // cleanup(), after the test's local browser is gone.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestFSBrowser::init()
{
    // Qt replaces the XXXXXX with random characters, so each test works in a folder of its own
    // under the home path.
    m_dir.reset(new QTemporaryDir(QDir::homePath() + "/fsb-XXXXXX"));
    QVERIFY(m_dir->isValid());
    // URLs left by an earlier test would put "Paste" into context menus and change what a paste
    // does.
    QApplication::clipboard()->clear();
}

void TestFSBrowser::cleanup()
{
    // Dropped before m_dir.reset() deletes the folders its storages lie in, and so that the next
    // test starts with no storages listed.
    DiskStorageManager::resetInstance();
    // The handler is a UrlCatcher local to one test and already destroyed here; left registered,
    // it would have later file URLs sent to it.
    QDesktopServices::unsetUrlHandler("file");
    m_dir.reset();
}

void TestFSBrowser::listsFoldersThenFiles()
{
    // Files and folders are created in turn and out of alphabetical order, so a listing in
    // creation order would not pass.
    writeFile(path("b.txt"));
    QDir().mkdir(path("zdir"));
    writeFile(path("a.txt"));
    QDir().mkdir(path("adir"));
    FSBrowser browser({}, m_dir->path());
    const QStringList listed = names(browser);
    QCOMPARE(listed.size(), 5);
    QCOMPARE(listed.first(), QString(".."));
    // Index 0 is "..", 1 and 2 are the folders, 3 and 4 the files. Each group is sorted before
    // comparing, so the test fixes the grouping but not the order within a group.
    QCOMPARE(sorted(listed.mid(1, 2)), (QStringList{"adir", "zdir"}));
    QCOMPARE(sorted(listed.mid(3)), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(browser.listWidget()->count(), 5);
    // Row n of the widget stands for entry n, with ".." as row 0 in both.
    QCOMPARE(browser.listWidget()->item(1)->toolTip(), listed.at(1));
    QCOMPARE(browser.address(), "file://" + QDir(m_dir->path()).absolutePath());
    QCOMPARE(browser.title(), QDir(m_dir->path()).absolutePath());
    QVERIFY(browser.folderMode());
}

void TestFSBrowser::rootHasNoParentEntry()
{
    FSBrowser browser({}, "/");
    QVERIFY(!names(browser).contains(".."));
    QCOMPARE(browser.address(), QString("file:///"));
    browser.goToAddress("/tmp");
    QCOMPARE(names(browser).first(), QString(".."));
}

void TestFSBrowser::fileSchemeAndBarePathAgree()
{
    QDir().mkdir(path("sub"));
    writeFile(path("sub/f"));
    FSBrowser one({}, "/");
    FSBrowser two({}, "/");
    // Attached after construction, so the spy counts the one goToAddress() call and not the
    // opening of "/".
    QSignalSpy urls(&one, &FSBrowser::urlChanged);
    one.goToAddress("file://" + path("sub"));
    two.goToAddress(path("sub"));
    QCOMPARE(one.address(), two.address());
    QCOMPARE(names(one), names(two));
    QCOMPARE(urls.size(), 1);
    QCOMPARE(urls.first().first().toString(), "file://" + path("sub"));
}

void TestFSBrowser::missingFolderLeavesBrowserWhereItIs()
{
    FSBrowser browser({}, m_dir->path());
    const QString before = browser.address();
    // Three ways to name a missing folder are tried: bare path, file URL and setDirectory(), which
    // reports the refusal by returning false.
    browser.goToAddress(path("nothing"));
    browser.goToAddress("file://" + path("nothing"));
    QVERIFY(!browser.setDirectory(QDir(path("nothing"))));
    QCOMPARE(browser.address(), before);
    QVERIFY(browser.folderMode());
}

void TestFSBrowser::showHiddenListsDotFilesAtOnce()
{
    writeFile(path(".hidden"));
    writeFile(path("plain"));
    FSBrowser browser({}, m_dir->path());
    browser.show();
    QVERIFY(!names(browser).contains(".hidden"));
    QTest::mouseClick(browser.showHiddenBox(), Qt::LeftButton, {},
                      browser.showHiddenBox()->rect().center());
    // Checked straight after the click with no waiting, so the list has to be read again within
    // the click itself and not on some later event.
    QVERIFY(names(browser).contains(".hidden"));
    QCOMPARE(browser.address(), "file://" + m_dir->path());
}

void TestFSBrowser::viewModes()
{
    FSBrowser browser({}, m_dir->path());
    QVERIFY(browser.listViewRadio()->isChecked());
    QCOMPARE(browser.listWidget()->viewMode(), QListView::ListMode);
    QCOMPARE(browser.listWidget()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(browser.listWidget()->selectionMode(), QAbstractItemView::ExtendedSelection);
    browser.iconsViewRadio()->click();
    QCOMPARE(browser.listWidget()->viewMode(), QListView::IconMode);
    QCOMPARE(browser.listWidget()->gridSize(), QSize(64, 64));
    browser.listViewRadio()->click();
    QCOMPARE(browser.listWidget()->viewMode(), QListView::ListMode);
    // An invalid QSize means no grid in QListView. If the 64 by 64 grid stayed set, the rows of
    // the list mode would still be laid out in icon cells.
    QCOMPARE(browser.listWidget()->gridSize(), QSize());
    QVERIFY(browser.newTabButton()->property("styleExButton").toBool());
    QVERIFY(browser.storageLabel()->property("styleExLabel").toBool());
    QCOMPARE(browser.findButton()->text(), QString("Find"));
}

void TestFSBrowser::doubleClickEntersFolderAndOpensFile()
{
    QDir().mkdir(path("inner"));
    writeFile(path("inner/doc.txt"));
    UrlCatcher catcher;
    // From here QDesktopServices::openUrl() hands file URLs to the catcher, so no desktop program
    // is started by the test.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    FSBrowser browser({}, m_dir->path());
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    auto doubleClick = [&](const QString &name) {
        QListWidget *list = browser.listWidget();
        // The item is looked up on each call, because entering a folder fills the list with other
        // items and an older pointer would no longer be valid.
        QListWidgetItem *item = list->findItems(name, Qt::MatchExactly).value(0);
        QVERIFY(item);
        const QPoint at = list->visualItemRect(item).center();
        // A single click comes first, then the double click at the same point. Both go to the
        // viewport, since that is the widget which receives an item view's mouse events.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick("inner");
    QCOMPARE(browser.currentDir().absolutePath(), path("inner"));
    doubleClick("doc.txt");
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(path("inner/doc.txt"))}));

    QSignalSpy opened(&browser, &FSBrowser::openFile);
    // With external opening off, the file is announced by the openFile signal instead, and the
    // catcher's count stays at 1.
    browser.setOpenExternally(false);
    doubleClick("doc.txt");
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toString(), path("inner/doc.txt"));
    QCOMPARE(catcher.urls.size(), 1);
    doubleClick("..");
    QCOMPARE(browser.currentDir().absolutePath(), m_dir->path());
}

// In every row %1 stands for the test folder, which searchPages() fills in percent-encoded. The
// `found` lists are in sorted order because the test sorts the browser's names before comparing.
void TestFSBrowser::searchPages_data()
{
    QTest::addColumn<QString>("query");     // the address after "filesearch://?"
    QTest::addColumn<bool>("searched");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("no query") << "dir=%1" << false << QStringList();
    QTest::newRow("empty query") << "query=&dir=%1" << false << QStringList();
    QTest::newRow("plain") << "query=report&dir=%1" << true
                           << QStringList{"deep/report-2.txt", "report-1.txt"};
    // The folder "gone" does not exist, so the search runs in the browser's current folder. That
    // is the test folder, which is why the result equals the plain row's.
    QTest::newRow("dir missing searches current")
        << "query=report&dir=%1/gone" << true << QStringList{"deep/report-2.txt", "report-1.txt"};
    // A path to a file cannot serve as a search base either, and again the current folder is
    // searched.
    QTest::newRow("dir names a file") << "query=report&dir=%1/report-1.txt" << true
                                      << QStringList{"deep/report-2.txt", "report-1.txt"};
    QTest::newRow("no dir") << "query=report&other=%1" << true
                            << QStringList{"deep/report-2.txt", "report-1.txt"};
    // The escapes are the UTF-8 bytes of the expected name without ".txt", two bytes for each
    // letter: %D0%BE is the first one.
    QTest::newRow("encoded utf-8") << "query=%D0%BE%D1%82%D1%87%D1%91%D1%82&dir=%1" << true
                                   << QStringList{QString::fromUtf8("отчёт.txt")};
    // %3F decodes to '?', giving the pattern "report-?.*", where '?' takes the digit and '*' the
    // extension.
    QTest::newRow("wildcards") << "query=report-%3F.*&dir=%1" << true
                               << QStringList{"deep/report-2.txt", "report-1.txt"};
}

void TestFSBrowser::searchPages()
{
    QFETCH(QString, query);
    QFETCH(bool, searched);
    QFETCH(QStringList, found);
    writeFile(path("report-1.txt"));
    QDir().mkdir(path("deep"));
    writeFile(path("deep/report-2.txt"));
    writeFile(path(QString::fromUtf8("отчёт.txt")));
    FSBrowser browser({}, m_dir->path());
    const QString folderAddress = browser.address();
    // Both spies are attached after the browser has opened its folder, so the counts below belong
    // to the search alone.
    QSignalSpy begin(&browser, &FSBrowser::beginLoading);
    QSignalSpy end(&browser, &FSBrowser::endLoading);
    // A single arg() call replaces just the lowest-numbered marker, %1. Escapes such as %82 or the
    // %3 in %3F also look like markers, and a second arg() would overwrite them. The "/" argument
    // keeps slashes unescaped.
    const QString address = "filesearch://?" + query.arg(QString(QUrl::toPercentEncoding(m_dir->path(), "/")));
    browser.goToAddress(address);
    // An absent or empty query leaves the browser on its folder, and loading is not even
    // announced.
    if (!searched) {
        QCOMPARE(browser.address(), folderAddress);
        QVERIFY(browser.folderMode());
        QCOMPARE(begin.size(), 0);
        return;
    }
    QCOMPARE(browser.address(), address);
    QCOMPARE(browser.title(), address);
    QVERIFY(!browser.folderMode());
    QVERIFY(!browser.storagePanelOn());
    QCOMPARE(browser.storageLabel()->text(), QString("No current storage"));
    QCOMPARE(sorted(names(browser)), found);
    QCOMPARE(begin.size(), 1);
    QCOMPARE(end.size(), 1);
    // A search page does not move the browser: the current folder stays the one shown before.
    QCOMPARE(browser.currentDir().absolutePath(), m_dir->path());
}

void TestFSBrowser::searchTypedInTheEditAndBack()
{
    QDir().mkdir(path("a"));
    writeFile(path("a/needle.txt"));
    FSBrowser browser({}, m_dir->path());
    // Gives the history two folders, the test folder and "a", which the steps back and forward
    // below depend on.
    browser.goToAddress(path("a"));
    browser.show();
    browser.searchEdit()->setFocus();
    QTest::keyClicks(browser.searchEdit(), "need");
    QTest::keyClick(browser.searchEdit(), Qt::Key_Return);
    QVERIFY(!browser.folderMode());
    QCOMPARE(names(browser), QStringList{"needle.txt"});
    QVERIFY(browser.address().startsWith("filesearch://?query=need&dir="));
    // Compared in decoded form, because the raw address may hold escapes in the folder part.
    QCOMPARE(QUrl(browser.address()).query(QUrl::FullyDecoded),
             "query=need&dir=" + path("a"));
    // Characters that mean something in a query, and letters beyond ASCII, come back as typed.
    writeFile(path(QString::fromUtf8("a/x&y ü+%=z.txt")));
    // Unescaped, '&' would end the query value early, '+' could be read as a blank and '%' would
    // begin an escape. Finding the file shows that the text survives the trip through the address.
    browser.searchEdit()->setText(QString::fromUtf8("&y ü+%="));
    browser.findButton()->click();
    QCOMPARE(names(browser), QStringList{QString::fromUtf8("x&y ü+%=z.txt")});
    // One step back leaves both searches behind and lands on "a" with nothing ahead, so search
    // pages take no place in the history. The next step back reaches the test folder, and only
    // then is there a way forward.
    browser.goBack();
    QVERIFY(browser.folderMode());
    QCOMPARE(browser.address(), "file://" + path("a"));
    QVERIFY(!browser.history()->canGoForward());
    browser.goBack();
    QCOMPARE(browser.address(), "file://" + m_dir->path());
    QVERIFY(browser.history()->canGoForward());
    browser.goForward();
    QCOMPARE(browser.address(), "file://" + path("a"));
}

void TestFSBrowser::searchFindsAttributesOfStoragesWalked()
{
    QDir().mkpath(path("store/sub"));
    writeFile(path("store/sub/photo.bin"));
    writeFile(path("needle.txt"));
    writeFile(path(".needle-hidden"));
    // The link leads back to the folder being searched. If it were followed, "needle.txt" would be
    // met again below "store/loop" and the walk would have no natural end.
    QVERIFY(QFile::link(m_dir->path(), path("store/loop")));
    QVERIFY(DiskStorageManager::instance()->createStorage(path("store")));
    // The name "photo.bin" does not contain the search text, so the file can be found only through
    // this attribute. The storage lies below the searched folder and is reached while walking.
    DiskStorageManager::instance()->setAttribute(path("store/sub/photo.bin"), "descr",
                                                 "a needle in the hay");
    FSBrowser browser({}, m_dir->path());
    browser.searchEdit()->setText("needle");
    browser.findButton()->click();
    QCOMPARE(names(browser), (QStringList{"needle.txt", "store/sub/photo.bin"}));
}

void TestFSBrowser::storagePanelAndLabel()
{
    QDir().mkdir(path("store"));
    QDir().mkdir(path("store/sub"));
    QDir().mkdir(path("plain"));
    QVERIFY(DiskStorageManager::instance()->createStorage(path("store")));
    FSBrowser browser({}, path("plain"));
    browser.show();
    QVERIFY(!browser.storagePanelOn());
    QVERIFY(!browser.attributesWidget()->isVisible());
    QCOMPARE(browser.storageLabel()->text(), QString("No current storage"));
    // A folder anywhere below a storage's root counts as inside the storage, not just the root
    // itself.
    browser.goToAddress(path("store/sub"));
    QVERIFY(browser.storagePanelOn());
    QVERIFY(browser.attributesWidget()->isVisible());
    QVERIFY(browser.storageLabel()->text().startsWith("Current storage: " + path("store")));

    // Queued before the click on the storage button, which opens the menu. The one storage created
    // above is the one entry expected.
    onNextPopup([](QMenu *menu) {
        QCOMPARE(menu->actions().size(), 1);
        choose(menu, menu->actions().first());
    });
    // Leaves the storage first, so that the address and the panel checked below can only come from
    // choosing the entry.
    browser.goToAddress(path("plain"));
    QTest::mouseClick(browser.storageButton(), Qt::LeftButton);
    QVERIFY(browser.address().startsWith("file://" + path("store")));
    QVERIFY(browser.storagePanelOn());
}

void TestFSBrowser::shownFolderDeletedGoesToParent()
{
    QDir().mkpath(path("a/b/c"));
    FSBrowser browser({}, path("a/b/c"));
    // Removes "b" together with the shown "c". The direct parent is gone too, so the browser has
    // to climb to "a", the nearest folder left.
    QDir(path("a/b")).removeRecursively();
    // The change is noticed through events, so the check is repeated while the event loop runs.
    QTRY_COMPARE(browser.currentDir().absolutePath(), path("a"));
    QCOMPARE(names(browser), QStringList{".."});
}

void TestFSBrowser::unreadableFolderListsParentOnly()
{
    // The permission bits do not stop root from reading a folder, so the listing would not be
    // empty for that user.
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    QDir().mkdir(path("locked"));
    // Written before the folder's mode is set to 0; afterwards nothing could be created in it.
    writeFile(path("locked/secret"));
    ::chmod(QFile::encodeName(path("locked")).constData(), 0);
    // The browser still enters a folder it cannot read and offers ".." as the way out.
    FSBrowser browser({}, path("locked"));
    QCOMPARE(names(browser), QStringList{".."});
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
}

void TestFSBrowser::burstOfFilesIsListedAFewTimes()
{
    FSBrowser browser({}, m_dir->path());
    // The first listing is already counted here, so only the difference from this value is judged.
    const int before = browser.listingCount();
    for (int i = 0; i < 1000; ++i)
        writeFile(path(QString("burst-%1").arg(i)));
    // 1000 files plus "..". The files are written without returning to the event loop, so the
    // browser gets to handle the changes while this line waits.
    QTRY_COMPARE(browser.entries().size(), 1001);
    // Gives delayed listings time to happen, so that they are counted as well.
    QTest::qWait(300);
    // One listing per file would add about 1000. At most 5 are accepted, which requires notices
    // close together to be merged.
    QVERIFY2(browser.listingCount() - before <= 5, qPrintable(QString::number(browser.listingCount() - before)));
}

void TestFSBrowser::devicesPutRootFirst()
{
    // Each pair holds a mount path first and the text shown for it in the device menu second.
    const auto devices = FSBrowser::devices();
    QVERIFY(!devices.isEmpty());
    QCOMPARE(devices.first().first, QString("/"));
    for (const auto &device : devices)
        QVERIFY2(!device.first.startsWith("/proc") && !device.first.startsWith("/sys"),
                 qPrintable(device.first));
}

void TestFSBrowser::deviceMenuOpensAVolume()
{
    FSBrowser browser({}, m_dir->path());
    browser.show();
    // Filled by the callback while the click below is still waiting on the menu, so it is complete
    // when mouseClick() returns.
    QStringList shown;
    onNextPopup([&shown](QMenu *menu) {
        shown = actionTexts(menu);
        choose(menu, menu->actions().first());
    });
    QTest::mouseClick(browser.deviceButton(), Qt::LeftButton);
    QCOMPARE(shown.size(), FSBrowser::devices().size());
    QCOMPARE(shown.first(), FSBrowser::devices().first().second);
    QCOMPARE(browser.address(), QString("file:///"));
    QVERIFY(!names(browser).contains(".."));
}

void TestFSBrowser::newTabShowsSameFolder()
{
    FSBrowser browser({}, m_dir->path());
    QSignalSpy spy(&browser, &FSBrowser::newFSBrowserInstance);
    browser.newTabButton()->click();
    QCOMPARE(spy.size(), 1);
    // The browser travels in the signal with no parent, so whoever receives it has to own it. Here
    // the scoped pointer deletes it, even when a later check ends the test.
    QScopedPointer<FSBrowser> made(spy.first().first().value<FSBrowser *>());
    QVERIFY(made);
    QCOMPARE(made->address(), browser.address());
    QVERIFY(!made->parent());
}

void TestFSBrowser::textsFollowTheLanguage()
{
    FSBrowser browser({}, m_dir->path());
    // The translator is shared by the process, so the language has to be set back below or later
    // tests would compare English texts with Russian ones.
    QBrows::QBrowsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the change at once, so the texts can be compared on the next line.
    QApplication::sendEvent(&browser, &change);
    QCOMPARE(browser.showHiddenBox()->text(), QString::fromUtf8("Показывать скрытые"));
    QCOMPARE(browser.renameAction()->text(), QString::fromUtf8("Переименовать"));
    QCOMPARE(browser.createMenu()->title(), QString::fromUtf8("Создать"));
    QCOMPARE(browser.storageLabel()->text(), QString::fromUtf8("Нет текущего хранилища"));
    // "Find" is the same in both languages, unlike the other texts.
    QCOMPARE(browser.findButton()->text(), QString("Find"));
    QBrows::QBrowsTranslator::instance()->setLocale(QLocale(QLocale::English));
    QApplication::sendEvent(&browser, &change);
    QCOMPARE(browser.showHiddenBox()->text(), QString("Show hidden"));
    QCOMPARE(browser.deviceButton()->text(), QString("Open device"));
}

void TestFSBrowser::groupRename()
{
    // Each file holds its own name as content, which later tells which file became which.
    for (const char *name : {"c", "a", "b"})
        writeFile(path(name), name);
    FSBrowser browser({}, m_dir->path());
    showActive(browser);
    // ".." is selected as well but must be left out: three files are renamed, not four.
    selectNames(browser, {"c", "a", "b", ".."});
    DialogAnswerer answers;
    // Three files cannot share the name "x", so the name dialog is followed by a warning box. The
    // two answers are queued in that order.
    answers.enterText("x");
    answers.pressButton(QMessageBox::Ok);
    browser.listWidget()->setFocus();
    keyOnList(browser, QKeySequence(Qt::Key_F2));
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.lastSeen().text,
             QString("Can't rename group of files to one, enter '#' character when renaming"));
    QVERIFY(QFile::exists(path("a")));

    // The '#' becomes the file's position in the selection, from 0: "c", "a", "b" turn into
    // img_0.jpg, img_1.jpg and img_2.jpg. That is why img_0.jpg holds "c".
    answers.enterText("img_#.jpg");
    keyOnList(browser, QKeySequence(Qt::Key_F2));
    QVERIFY(answers.waitUntilAnswered());
    // Dialogs are counted from 0 over the whole test: 0 is the first name dialog, 1 the warning
    // and 2 this second name dialog.
    QCOMPARE(answers.seen().at(2).title, QString("Enter item(s) name"));
    QCOMPARE(answers.unexpectedCount(), 0);
    QFile first(path("img_0.jpg"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), QByteArray("c"));
    QVERIFY(QFile::exists(path("img_1.jpg")));
    QVERIFY(QFile::exists(path("img_2.jpg")));
    QTRY_VERIFY(names(browser).contains("img_2.jpg"));

    selectNames(browser, {"img_1.jpg"});
    // With one file selected the '#' is an ordinary character and stays in the name.
    answers.enterText("a#b");
    keyOnList(browser, QKeySequence(Qt::Key_F2));
    QVERIFY(answers.waitUntilAnswered());
    QVERIFY(QFile::exists(path("a#b")));
}

void TestFSBrowser::invalidNames_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("warned");
    QTest::newRow("dot") << "." << true;
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("slash") << "a/b" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("line feed") << "a\nb" << true;
    // 300 characters exceed the 255-byte limit for a name on common Linux file systems. No warning
    // box is expected: the operation simply has no effect.
    QTest::newRow("too long") << QString(300, 'n') << false;
    // An empty answer changes nothing and brings up no warning, unlike the blanks above.
    QTest::newRow("empty") << "" << false;
}

void TestFSBrowser::invalidNames()
{
    QFETCH(QString, answer);
    QFETCH(bool, warned);
    writeFile(path("keep"));
    writeFile(path("other"));
    FSBrowser browser({}, m_dir->path());
    selectNames(browser, {"keep"});
    // A snapshot of the folder; whatever the answer, both rounds have to leave exactly these
    // names.
    const QStringList before = sorted(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries));
    // Round 0 gives the answer to a rename and round 1 to creating a folder, so both commands are
    // held to the same rules for names.
    for (int round = 0; round < 2; ++round) {
        DialogAnswerer answers;
        answers.enterText(answer);
        // Queued only where a warning is expected, since waitUntilAnswered() below waits for the
        // queued answers to be used.
        if (warned)
            answers.pressButton(QMessageBox::Ok);
        if (round == 0)
            browser.onRenameTriggered();
        else
            browser.onMkDirClicked();
        QVERIFY(answers.waitUntilAnswered());
        QCOMPARE(answers.unexpectedCount(), 0);
        if (warned)
            QCOMPARE(answers.lastSeen().text, QString("Invalid file name"));
        QCOMPARE(sorted(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)),
                 before);
    }
}

void TestFSBrowser::renameNeverReplaces()
{
    writeFile(path("img_0.jpg"), "old");
    writeFile(path("new"), "new");
    QVERIFY(DiskStorageManager::instance()->createStorage(m_dir->path()));
    DiskStorageManager::instance()->setAttribute(path("img_0.jpg"), "descr", "old one");
    DiskStorageManager::instance()->setAttribute(path("new"), "descr", "new one");
    FSBrowser browser({}, m_dir->path());
    selectNames(browser, {"new"});
    DialogAnswerer answers;
    answers.enterText("img_0.jpg");
    // The wanted name is taken, so both files must keep their names and contents, and both must
    // keep their attributes too.
    browser.onRenameTriggered();
    QVERIFY(answers.waitUntilAnswered());
    QFile kept(path("img_0.jpg"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
    QVERIFY(QFile::exists(path("new")));
    // With the instance dropped, the values compared below have to come from what was stored and
    // not from its memory.
    DiskStorageManager::resetInstance();
    QCOMPARE(DiskStorageManager::instance()->attribute(path("img_0.jpg"), "descr"), QString("old one"));
    QCOMPARE(DiskStorageManager::instance()->attribute(path("new"), "descr"), QString("new one"));
    QVERIFY(QDir().mkdir(path("emptydir")));
    // A folder counts as a taken name even when it is empty, and the refusal is reported as false.
    QVERIFY(!QBrows::FSItemOperations::renameNoReplace(path("new"), path("emptydir")));
}

void TestFSBrowser::copyPasteWithKeys()
{
    QDir().mkdir(path("from"));
    QDir().mkdir(path("to"));
    writeFile(path("from/one"), "1");
    QVERIFY(DiskStorageManager::instance()->createStorage(m_dir->path()));
    DiskStorageManager::instance()->setAttribute(path("from/one"), "descr", "first");
    FSBrowser browser({}, path("from"));
    showActive(browser);
    selectNames(browser, {"one"});
    browser.listWidget()->setFocus();
    // The copy puts file URLs on the system clipboard, which is how other programs can take part
    // in it. Unlike a cut, it leaves nothing pending.
    keyOnList(browser, QKeySequence(QKeySequence::Copy));
    QVERIFY(QApplication::clipboard()->mimeData());
    QCOMPARE(QApplication::clipboard()->mimeData()->urls(),
             QList<QUrl>{QUrl::fromLocalFile(path("from/one"))});
    QVERIFY(!browser.cutPending());
    // Into the same folder: the target exists, nothing changes.
    DiskStorageManager::instance()->setAttribute(path("from/one"), "keywords", "k");
    // Source and target are the same path here. The existing file is left alone and no second copy
    // appears under another name.
    keyOnList(browser, QKeySequence(QKeySequence::Paste));
    QCOMPARE(QDir(path("from")).entryList(QDir::Files), QStringList{"one"});

    browser.goToAddress(path("to"));
    browser.listWidget()->setFocus();
    keyOnList(browser, QKeySequence(QKeySequence::Paste));
    QVERIFY(QFile::exists(path("to/one")));
    QVERIFY(QFile::exists(path("from/one")));
    // Attributes are stored by path, so a copy has to write them again for the new path; the
    // source keeps its own.
    QCOMPARE(DiskStorageManager::instance()->attribute(path("to/one"), "descr"), QString("first"));
    QVERIFY(names(browser).contains("one"));
}

void TestFSBrowser::pasteFolderIntoItselfIsRefused()
{
    QDir().mkpath(path("tree/below"));
    writeFile(path("tree/f"));
    FSBrowser browser({}, m_dir->path());
    selectNames(browser, {"tree"});
    browser.onCopyTriggered();
    // Tries the copied folder itself and a folder deeper inside it. In both cases the target would
    // become part of its own source while the copy was running.
    for (const QString &into : {path("tree"), path("tree/below")}) {
        browser.goToAddress(into);
        DialogAnswerer answers;
        answers.pressButton(QMessageBox::Ok);
        browser.onPasteTriggered();
        QVERIFY(answers.waitUntilAnswered());
        QCOMPARE(answers.lastSeen().text, QString("Can't copy a folder into itself"));
    }
    // The refusal comes before anything is created, so not even an empty "tree" is left behind.
    QVERIFY(!QFileInfo::exists(path("tree/tree")));
    QVERIFY(!QFileInfo::exists(path("tree/below/tree")));
}

void TestFSBrowser::cutPasteMovesAttributes()
{
    QDir().mkpath(path("src/dir"));
    QDir().mkdir(path("dst"));
    writeFile(path("src/file"));
    writeFile(path("src/dir/inner"));
    // Takes the name "file" in the target folder before the paste, so one of the two cut items
    // cannot be moved.
    writeFile(path("dst/file"), "there");
    QVERIFY(DiskStorageManager::instance()->createStorage(m_dir->path()));
    DiskStorageManager *storages = DiskStorageManager::instance();
    storages->setAttribute(path("src/file"), "descr", "the file");
    storages->setAttribute(path("src/dir/inner"), "descr", "inner");
    FSBrowser browser({}, path("src"));
    // One paste therefore has two outcomes: "dir" moves while "file" stays. A name that is taken
    // does not stop the other item.
    selectNames(browser, {"dir", "file"});
    browser.onCutTriggered();
    QVERIFY(browser.cutPending());
    browser.goToAddress(path("dst"));
    browser.onPasteTriggered();
    QVERIFY(QFileInfo(path("dst/dir/inner")).isFile());
    QVERIFY(!QFileInfo::exists(path("src/dir")));
    // The target file existed: the move is skipped and both stay with their attributes.
    QVERIFY(QFile::exists(path("src/file")));
    QCOMPARE(storages->attribute(path("src/file"), "descr"), QString("the file"));
    // Only "dir" was selected, yet the attributes of the file inside it have to follow to the new
    // path.
    QCOMPARE(storages->attribute(path("dst/dir/inner"), "descr"), QString("inner"));
    // A second paste finds the sources gone.
    browser.onPasteTriggered();
    QVERIFY(QFileInfo(path("dst/dir/inner")).isFile());
    // Another program's clipboard change ends the pending cut.
    QApplication::clipboard()->setText("elsewhere");
    // A cut stays pending only while the clipboard holds what the cut put there. Otherwise a later
    // paste could move files the user no longer means.
    QVERIFY(!browser.cutPending());
}

void TestFSBrowser::cutAcrossFileSystems()
{
    // /dev/shm is usually a memory file system, apart from the one holding the home folder. A
    // plain rename() cannot cross between two, so the move has to copy the tree and then remove
    // the source.
    QTemporaryDir shm("/dev/shm/fsb-XXXXXX");
    if (!shm.isValid())
        QSKIP("no /dev/shm");
    struct stat a, b;
    ::stat(QFile::encodeName(shm.path()).constData(), &a);
    ::stat(QFile::encodeName(m_dir->path()).constData(), &b);
    // Equal device numbers mean one file system, where a rename would do and the copying path
    // would not be tested.
    if (a.st_dev == b.st_dev)
        QSKIP("/dev/shm is on the same file system");
    QDir().mkpath(shm.path() + "/moved/sub");
    writeFile(shm.path() + "/moved/sub/f", "data");
    FSBrowser browser({}, shm.path());
    selectNames(browser, {"moved"});
    browser.onCutTriggered();
    browser.goToAddress(m_dir->path());
    browser.onPasteTriggered();
    QVERIFY(QFileInfo(path("moved/sub/f")).isFile());
    // The source goes once the data has arrived; if it stayed, the cut would have turned into a
    // copy.
    QVERIFY(!QFileInfo::exists(shm.path() + "/moved"));
}

void TestFSBrowser::foreignClipboard()
{
    writeFile(path("gone"));
    FSBrowser browser({}, m_dir->path());
    auto *data = new QMimeData;
    // Mixes a URL that is not a local file with one whose file is about to be deleted and 3000
    // that never existed.
    QList<QUrl> urls{QUrl("http://127.0.0.1/file.txt"), QUrl::fromLocalFile(path("gone"))};
    for (int i = 0; i < 3000; ++i)
        urls.append(QUrl::fromLocalFile(path(QString("missing-%1").arg(i))));
    data->setUrls(urls);
    // The clipboard takes ownership of the data object, so the test does not delete it.
    QApplication::clipboard()->setMimeData(data);
    QFile::remove(path("gone"));
    QDir().mkdir(path("target"));
    browser.goToAddress(path("target"));
    // No dialog answers are queued, so unusable URLs have to be passed over without asking about
    // each.
    browser.onPasteTriggered();
    QVERIFY(QDir(path("target")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestFSBrowser::copyTreeKeepsLinksAndSkipsSpecialFiles()
{
    QTemporaryDir outside;
    writeFile(outside.filePath("precious"));
    QDir().mkdir(path("tree"));
    writeFile(path("tree/file"));
    QVERIFY(QFile::link(outside.path(), path("tree/outlink")));
    // A link to the tree itself. Copying what it points to would descend into the same folder over
    // and over, so links are recreated as links.
    QVERIFY(QFile::link(path("tree"), path("tree/loop")));
    QVERIFY(QFile::link(path("tree/nothing"), path("tree/dangling")));
    // Opening a fifo for reading waits until some process writes to it, so a copy that treated it
    // as a file would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(path("tree/fifo")).constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(path("tree/sock"));
    // sun_path is a short fixed array, 108 bytes on Linux. With a longer temporary path the socket
    // is left out and the rest of the test still holds.
    if (sockPath.size() < int(sizeof(address.sun_path))) {
        qstrncpy(address.sun_path, sockPath.constData(), sizeof(address.sun_path));
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    }
    QBrows::FSItemOperations::PathPairs produced;
    QVERIFY(QBrows::FSItemOperations::copyTree(path("tree"), path("copy"), &produced));
    ::close(sock);
    QVERIFY(QFileInfo(path("copy/file")).isFile());
    // The copied link points at the same outside folder, so the files there are neither copied nor
    // touched.
    QCOMPARE(QFileInfo(path("copy/outlink")).symLinkTarget(), outside.path());
    QVERIFY(QFileInfo(path("copy/loop")).isSymLink());
    QVERIFY(QFileInfo(path("copy/dangling")).isSymLink());
    QVERIFY(!QFileInfo::exists(path("copy/fifo")));
    QVERIFY(!QFileInfo::exists(path("copy/sock")));
    // A folder is reported after its contents, so the pair for the root of the tree comes last.
    QCOMPARE(produced.last(), qMakePair(path("tree"), path("copy")));
    // The file, the three links and the folder itself make five. The fifo and the socket were
    // skipped and are not reported, and skipping them does not make the copy fail.
    QCOMPARE(produced.size(), 5);
}

void TestFSBrowser::abortedCopyKeepsWholeFilesOnly()
{
    using namespace QBrows::FSItemOperations;
    QDir().mkdir(path("big"));
    // One block is 1 MiB. Four files of eight blocks give the 32 MiB checked below, enough for the
    // copy to be interrupted halfway.
    const QByteArray block(1 << 20, 'b');
    for (int i = 0; i < 4; ++i) {
        QFile file(path(QString("big/f%1").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int j = 0; j < 8; ++j)
            file.write(block);
    }
    QCOMPARE(treeSize(path("big")), qint64(32) << 20);

    // With the flag set before the start, the copy reports failure and leaves no empty target
    // file.
    CopyProgress before;
    before.aborted = true;
    QVERIFY(!copyItem(path("big/f0"), path("f0"), &before));
    QVERIFY(!QFileInfo::exists(path("f0")));

    // Abort from another thread once part of the second file is written.
    CopyProgress progress;
    PathPairs produced;
    bool whole = true;
    // The copy runs in a second thread while this one watches `progress`: the worker adds to
    // `bytes` and this thread sets `aborted`.
    QThread *worker = QThread::create([&] {
        whole = copyTree(path("big"), path("copy"), &produced, &progress);
    });
    worker->start();
    while (!worker->isFinished()) {
        // The first file is complete at 8 MiB, so passing 10 MiB means the copy is at least 2 MiB
        // into the second one.
        if (progress.bytes > (qint64(10) << 20))
            progress.aborted = true;
        QThread::usleep(200);
    }
    // `whole` and `produced` are written by the worker and must not be read before it has
    // finished.
    worker->wait();
    delete worker;
    QVERIFY(!whole);
    const QStringList left = QDir(path("copy")).entryList(QDir::Files | QDir::Hidden);
    // `produced` names exactly the files that are left. The target folder is not among the pairs,
    // as it was not copied in full.
    QCOMPARE(left.size(), produced.size());
    // Each remaining file has its full 8 MiB, so the one cut short was deleted again.
    for (const QString &name : left)
        QCOMPARE(QFileInfo(path("copy/" + name)).size(), qint64(8) << 20);
}

void TestFSBrowser::removeTreeStaysInside()
{
    QTemporaryDir outside;
    writeFile(outside.filePath("precious"));
    QDir().mkpath(path("store/tree/sub"));
    writeFile(path("store/tree/sub/f"));
    writeFile(path("store/tree/.dot"));
    writeFile(path("store/lone"));
    // Removing the tree may delete this link, but what it points to lies outside and has to stay.
    QVERIFY(QFile::link(outside.path(), path("store/tree/outlink")));
    // Followed, this link would lead the removal up to the storage folder and so to everything in
    // it.
    QVERIFY(QFile::link(path("store"), path("store/tree/loop")));
    // Selected directly rather than met inside a tree, so the removal of a single item also has to
    // take the link and not its target.
    QVERIFY(QFile::link(outside.path(), path("store/dirlink")));
    QVERIFY(DiskStorageManager::instance()->createStorage(path("store")));
    DiskStorageManager *storages = DiskStorageManager::instance();
    storages->setAttribute(path("store/tree/sub/f"), "descr", "f");
    storages->setAttribute(path("store/lone"), "descr", "lone");
    FSBrowser browser({}, path("store"));
    showActive(browser);
    selectNames(browser, {"tree", "lone", "dirlink"});
    DialogAnswerer answers;
    // The first round answers No and nothing may be deleted; the second repeats the key and
    // answers Yes.
    answers.pressButton(QMessageBox::No);
    browser.listWidget()->setFocus();
    keyOnList(browser, QKeySequence(QKeySequence::Delete));
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.lastSeen().title, QString("Delete files/dirs?"));
    QCOMPARE(answers.lastSeen().text, QString("Are you sure to delete 3 items"));
    QVERIFY(QFileInfo::exists(path("store/tree/sub/f")));
    answers.pressButton(QMessageBox::Yes);
    keyOnList(browser, QKeySequence(QKeySequence::Delete));
    QVERIFY(answers.waitUntilAnswered());
    QVERIFY(!QFileInfo::exists(path("store/tree")));
    QVERIFY(!QFileInfo::exists(path("store/lone")));
    // Asks about the link itself. QFileInfo::exists() follows links and so would report on the
    // target.
    QVERIFY(!QFileInfo(path("store/dirlink")).isSymLink());
    QVERIFY(QFileInfo::exists(outside.filePath("precious")));
    QVERIFY(QFileInfo::exists(path("store")));
    QCOMPARE(storages->attribute(path("store/lone"), "descr"), QString());
    writeFile(path("store/tree"));
    // The attributes of files deep in the removed tree are gone as well, not just those of the
    // selected items.
    QCOMPARE(storages->attribute(path("store/tree/sub/f"), "descr"), QString());
}

void TestFSBrowser::nameNotValidUtf8()
{
    QDir().mkdir(path("in"));
    QDir().mkdir(path("out"));
    writeFile(path("in/good"), "good");
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so the name does not survive
    // conversion to QString and back. The file is created with open() because QFile would encode a
    // different name.
    const QByteArray raw = QFile::encodeName(path("in")) + "/bad\xff\xfe.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    FSBrowser browser({}, path("in"));
    // "..", "good" and the badly named file: it is listed although its shown name does not lead
    // back to it.
    QCOMPARE(browser.entries().size(), 3);
    QString shown;
    for (const QString &name : names(browser)) {
        // The shown name has substitutes for the two bytes, so it is recognised by its beginning.
        if (name.startsWith("bad"))
            shown = name;
    }
    QVERIFY(!shown.isEmpty());
    selectNames(browser, {shown});
    DialogAnswerer answers;
    // Rename, remove and copy are tried in turn. The path built from the shown name matches no
    // file, so each has to end without an effect and without an extra message.
    answers.enterText("renamed");
    browser.onRenameTriggered();
    QVERIFY(answers.waitUntilAnswered());
    answers.pressButton(QMessageBox::Yes);
    browser.onRemoveTriggered();
    QVERIFY(answers.waitUntilAnswered());
    browser.onCopyTriggered();
    browser.goToAddress(path("out"));
    browser.onPasteTriggered();
    QCOMPARE(answers.unexpectedCount(), 0);
    struct stat st;
    // Looks the file up by its raw bytes, as QFileInfo could not express the name.
    QCOMPARE(::stat(raw.constData(), &st), 0);
    QVERIFY(!QFileInfo::exists(path("in/renamed")));
    QVERIFY(QFileInfo::exists(path("in/good")));
    QVERIFY(QDir(path("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    ::unlink(raw.constData());
}

void TestFSBrowser::partlyRemovedTreeKeepsTheRest()
{
    QDir().mkpath(path("tree/sub"));
    writeFile(path("tree/sub/locked"));
    writeFile(path("tree/free"));
    // Setting the immutable flag needs privileges and support from the file system. A missing
    // program also gives a value other than 0, and the test is skipped.
    if (QProcess::execute("chattr", {"+i", path("tree/sub/locked")}) != 0)
        QSKIP("no immutable files here");
    QVERIFY(DiskStorageManager::instance()->createStorage(m_dir->path()));
    DiskStorageManager *storages = DiskStorageManager::instance();
    storages->setAttribute(path("tree/sub/locked"), "descr", "locked");
    storages->setAttribute(path("tree/free"), "descr", "free");
    FSBrowser browser({}, m_dir->path());
    selectNames(browser, {"tree"});
    DialogAnswerer answers;
    answers.pressButton(QMessageBox::Yes);
    browser.onRemoveTriggered();
    QVERIFY(answers.waitUntilAnswered());
    // Noted first, then the flag is cleared, and only then checked. A failing check returns at
    // once, and with the flag still set the temporary folder could not be deleted.
    const bool lockedLeft = QFileInfo::exists(path("tree/sub/locked"));
    QProcess::execute("chattr", {"-i", path("tree/sub/locked")});
    QVERIFY(lockedLeft);
    QVERIFY(!QFileInfo::exists(path("tree/free")));
    // Attributes follow the outcome for each file: the one that could not be deleted keeps its
    // own, the deleted one loses them.
    QCOMPARE(storages->attribute(path("tree/sub/locked"), "descr"), QString("locked"));
    QCOMPARE(storages->attribute(path("tree/free"), "descr"), QString());
}

void TestFSBrowser::mkDir()
{
    FSBrowser browser({}, m_dir->path());
    browser.show();
    DialogAnswerer answers;
    // Queued before the click, because the button opens the dialog and the click does not return
    // until it is answered.
    answers.enterText("made");
    QTest::mouseClick(browser.mkDirButton(), Qt::LeftButton);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.lastSeen().title, QString("Enter item(s) name"));
    QVERIFY(QFileInfo(path("made")).isDir());
    QVERIFY(names(browser).contains("made"));
}

void TestFSBrowser::contextMenu_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<bool>("clipboardUrls");
    QTest::addColumn<QStringList>("menu");
    const QString create = "menu:Create";
    QTest::newRow("nothing") << QStringList() << false << QStringList{create};
    // "Paste" depends on URLs in the clipboard and not on the selection.
    QTest::newRow("nothing, urls") << QStringList() << true << QStringList{create, "Paste"};
    // ".." is not an item to work on, so selecting it alone gives the same menu as selecting
    // nothing.
    QTest::newRow("parent only") << QStringList{".."} << false << QStringList{create};
    // The custom action is missing here because it takes files and only a folder is selected. One
    // file in the selection is enough to bring it back, as the last row shows.
    QTest::newRow("folder") << QStringList{"dir"} << false
                            << QStringList{create, "Rename", "Remove", "Cut", "Copy"};
    QTest::newRow("file, urls") << QStringList{"file"} << true
                                << QStringList{create, "Rename", "Remove", "Cut", "Copy", "Paste",
                                               "Add file(s)"};
    QTest::newRow("folder and file") << QStringList{"dir", "file"} << false
                                     << QStringList{create, "Rename", "Remove", "Cut", "Copy",
                                                    "Add file(s)"};
}

void TestFSBrowser::contextMenu()
{
    QFETCH(QStringList, selection);
    QFETCH(bool, clipboardUrls);
    QFETCH(QStringList, menu);
    QDir().mkdir(path("dir"));
    writeFile(path("file"));
    RecordingReceiver receiver;
    FSBrowser browser({QBrows::CustomAction(&receiver, "addFiles", "Add file(s)")}, m_dir->path());
    browser.show();
    if (clipboardUrls) {
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path("file"))});
        QApplication::clipboard()->setMimeData(data);
    } else {
        // Text without URLs has to count as nothing to paste, though the clipboard is not empty.
        QApplication::clipboard()->setText("no urls");
    }
    selectNames(browser, selection);
    QStringList shown;
    onNextPopup([&shown](QMenu *popup) {
        shown = actionTexts(popup);
        popup->close();
    });
    browser.onFilesContextMenuRequested(QPoint(5, 5));
    QCOMPARE(shown, menu);
    // The menu was closed without a choice, so building and showing it must not run the action.
    QVERIFY(receiver.calls.isEmpty());
}

void TestFSBrowser::customActionGetsFilesAndSkipsDeletedReceiver()
{
    QDir().mkdir(path("dir"));
    writeFile(path("one"));
    writeFile(path("two"));
    auto *receiver = new RecordingReceiver;
    FSBrowser browser({QBrows::CustomAction(receiver, "addFiles", "Add file(s)")}, m_dir->path());
    browser.show();
    selectNames(browser, {"two", "dir", "one"});
    onNextPopup([](QMenu *popup) {
        choose(popup, QString("Add file(s)"));
    });
    browser.onFilesContextMenuRequested(QPoint(5, 5));
    // The folder is dropped and the files arrive as full paths in one call, in the order they were
    // selected.
    QCOMPARE(receiver->calls, (QList<QStringList>{{path("two"), path("one")}}));

    QPointer<RecordingReceiver> gone(receiver);
    onNextPopup([receiver](QMenu *popup) {
        // The receiver disappears between showing the menu and choosing the entry. The browser
        // must notice at that moment; a check made while building the menu would be too early.
        delete receiver;
        choose(popup, QString("Add file(s)"));
    });
    browser.onFilesContextMenuRequested(QPoint(5, 5));
    QVERIFY(!gone);
}

void TestFSBrowser::createFromTemplate()
{
    QTemporaryDir templates;
    // The template has the same name as a file in the browsed folder but other content, so the two
    // can be told apart below.
    writeFile(templates.filePath("Text File.txt"), "template bytes");
    writeFile(path("Text File.txt"), "mine");
    FSBrowser browser({}, m_dir->path());
    browser.setTemplates(QBrows::createQBrowsFileSystemTemplate(templates.path()));
    browser.show();
    const auto pick = [](QMenu *popup) {
        // Create is the first entry of the menu whether or not something is selected.
        QAction *create = popup->actions().first();
        QVERIFY(create->menu());
        QVERIFY(!create->menu()->actions().isEmpty());
        // The template's action is triggered directly, without opening the submenu. The popup then
        // still has to be closed so that the browser's call can return.
        create->menu()->actions().first()->trigger();
        popup->close();
    };
    // Over an existing file: nothing is written.
    DialogAnswerer answers;
    // The name dialog comes up once the template is picked, so its answer must be waiting before
    // the menu is requested.
    answers.enterText("Text File.txt");
    onNextPopup(pick);
    browser.onFilesContextMenuRequested(QPoint(5, 5));
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.lastSeen().title, QString("Enter item(s) name"));
    QFile mine(path("Text File.txt"));
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("mine"));

    answers.enterText("notes.txt");
    onNextPopup(pick);
    browser.onFilesContextMenuRequested(QPoint(5, 5));
    QVERIFY(answers.waitUntilAnswered());
    QFile made(path("notes.txt"));
    QVERIFY(made.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll(), QByteArray("template bytes"));
    QVERIFY(names(browser).contains("notes.txt"));
}

void TestFSBrowser::attributePanelEditsSelectedItem()
{
    writeFile(path("item"));
    QVERIFY(DiskStorageManager::instance()->createStorage(m_dir->path()));
    DiskStorageManager::instance()->setAttribute(path("item"), "keywords", "a,,b");
    DiskStorageManager::instance()->setAttribute(path("item"), "descr", "about");
    FSBrowser browser({}, m_dir->path());
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    QListWidget *list = browser.listWidget();
    QListWidgetItem *item = list->findItems("item", Qt::MatchExactly).value(0);
    QVERIFY(item);
    // A real click is used instead of setSelected(), so the panel is filled the way it is for a
    // user.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    // The stored "a,,b" is split at the commas and its empty middle part dropped.
    QCOMPARE(browser.attributesWidget()->keywords(), (QStringList{"a", "b"}));
    QCOMPARE(browser.attributesWidget()->description(), QString("about"));
    // The keywords are joined with a comma and keep their blanks: "x " and " y" are stored as "x ,
    // y".
    browser.attributesWidget()->setAttributes({"x ", " y"}, "new text");
    browser.attributesWidget()->saveButton()->click();
    // Reading through a new instance shows that the button really stored the values and did not
    // just change them in memory.
    DiskStorageManager::resetInstance();
    QCOMPARE(DiskStorageManager::instance()->attribute(path("item"), "keywords"), QString("x , y"));
    QCOMPARE(DiskStorageManager::instance()->attribute(path("item"), "descr"), QString("new text"));
}

LUMENHALL_TEST_MAIN(TestFSBrowser)
#include "tst_fsbrowser.moc"
