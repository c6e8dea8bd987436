// The tabs and their history chain across element kinds, on real folders and the internal
// pages: a change of kind pushes the element's history and Back recreates it where the person
// was; a new address of the same kind keeps the element; Back inside an element leaves the
// chain alone; a new branch drops the forward entries; titles are cut; a known address
// selects its tab; the last tab closed leaves a blank one; an unknown scheme is refused.

#include "browserparams.h"
#include "browserpages.h"
#include "dialoganswerer.h"
#include "elementhistorychain.h"
#include "fsbrowser.h"
#include "icustomwidget.h"
#include "multitabbrowser.h"
#include "simpleelementhistory.h"
#include "tabelement.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace QBrows;

// Each test builds its own BrowserParams and MultiTabBrowser on the stack. The params are declared
// first because the browser is given their address, and locals are destroyed in reverse order, so
// the params outlive it.
class TestMultiTabBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void changeOfKindIsCrossedByBackAndForward();
    void sameKindKeepsTheElement();
    void backInsideTheElementLeavesTheChain();
    void newBranchDropsTheForwardEntries();
    void tabTexts_data();
    void tabTexts();
    void knownAddressSelectsItsTab();
    void lastTabClosedLeavesABlankOne();
    void unknownSchemeKeepsThePage();
    void internalPagesOpenNewTabs();
    void recordCopiesShareOneFtpClient();

private:
    // Replaced before each test; m_a and m_b are paths inside it and are stale once it is
    // replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_a;
    QString m_b;
};

void TestMultiTabBrowser::initTestCase()
{
    // Runs once, ahead of the tests that open bookmarks and settings addresses.
    registerBuiltInPages();
}

void TestMultiTabBrowser::init()
{
    // Assigning the new directory destroys the previous one, which removes its folders from disk,
    // so no test sees files left by another.
    m_dir = std::make_unique<QTemporaryDir>();
    m_a = m_dir->filePath(QStringLiteral("a"));
    m_b = m_dir->filePath(QStringLiteral("b"));
    QVERIFY(QDir().mkpath(m_a));
    QVERIFY(QDir().mkpath(m_b));
}

void TestMultiTabBrowser::changeOfKindIsCrossedByBackAndForward()
{
    BrowserParams params;
    MultiTabBrowser tabs(&params);
    TabElement *tab = tabs.currentTab();
    tab->goToAddress(m_a);
    QCOMPARE(tab->elementType(), FileSystem);
    // Leaving the blank tab for a folder records no step, so the first real address has nothing
    // behind it.
    QVERIFY(!tab->canGoBack());
    tab->goToAddress(QStringLiteral("bookmarks:///"));
    QCOMPARE(tab->elementType(), Custom);
    QCOMPARE(tab->chain().backEntries().size(), 1);
    // The entry keeps the kind of the element that was left, which Back needs to recreate a file
    // browser rather than a page.
    QCOMPARE(tab->chain().backEntries().first().kind, FileSystem);
    QVERIFY(tab->canGoBack());
    QVERIFY(!tab->canGoForward());

    // QPointer turns null when the widget is destroyed, so the test can watch the page go without
    // touching a dead object.
    QPointer<QWidget> page = tab->element();
    tab->goBack();
    QCOMPARE(tab->elementType(), FileSystem);
    auto *files = qobject_cast<FSBrowser *>(tab->element());
    QVERIFY(files);
    // Both sides pass through QDir so that the two paths have the same form before they are
    // compared.
    QCOMPARE(files->currentDir().absolutePath(), QDir(m_a).absolutePath());
    QVERIFY(tab->address().contains(QDir(m_a).absolutePath()));
    QVERIFY(tab->canGoForward());
    QTRY_VERIFY(page.isNull());   // the replaced page goes after the current event

    tab->goForward();
    QCOMPARE(tab->elementType(), Custom);
    QCOMPARE(tab->chain().currentAddress(), QStringLiteral("bookmarks"));
    QVERIFY(!tab->canGoForward());
}

void TestMultiTabBrowser::sameKindKeepsTheElement()
{
    BrowserParams params;
    MultiTabBrowser tabs(&params);
    TabElement *tab = tabs.currentTab();
    tab->goToAddress(m_a);
    QWidget *element = tab->element();
    tab->goToAddress(m_b);
    // Comparing pointers shows that the widget itself was reused, not replaced by another one of
    // the same kind.
    QCOMPARE(tab->element(), element);
    QVERIFY(tab->chain().backEntries().isEmpty());
    auto *history = qobject_cast<SimpleElementHistory *>(tab->chain().current());
    QVERIFY(history);
    // The step from a to b is recorded in the element's own history, one entry for a, while the
    // chain above stays empty.
    QCOMPARE(history->backList().size(), 1);
}

void TestMultiTabBrowser::backInsideTheElementLeavesTheChain()
{
    BrowserParams params;
    MultiTabBrowser tabs(&params);
    TabElement *tab = tabs.currentTab();
    tab->goToAddress(QStringLiteral("settings://"));
    tab->goToAddress(m_a);
    tab->goToAddress(m_b);
    // Settings to a changes the kind and pushes one entry; a to b stays within the file browser
    // and adds none to the chain.
    QCOMPARE(tab->chain().backEntries().size(), 1);
    QWidget *element = tab->element();
    // The element's own history answers first: b goes back to a, and the chain keeps its single
    // entry.
    tab->goBack();
    QCOMPARE(tab->element(), element);
    QCOMPARE(qobject_cast<FSBrowser *>(element)->currentDir().absolutePath(),
             QDir(m_a).absolutePath());
    QCOMPARE(tab->chain().backEntries().size(), 1);
    // The element has no folder left to go back to, so this Back crosses the chain to the settings
    // page.
    tab->goBack();
    QCOMPARE(tab->elementType(), Custom);
}

void TestMultiTabBrowser::newBranchDropsTheForwardEntries()
{
    BrowserParams params;
    MultiTabBrowser tabs(&params);
    TabElement *tab = tabs.currentTab();
    tab->goToAddress(m_a);
    tab->goToAddress(QStringLiteral("settings://"));
    tab->goBack();
    // Back moved the settings page from the current place to the forward side.
    QCOMPARE(tab->chain().forwardEntries().size(), 1);
    // A new folder in the file-system browser starts a branch of its own.
    tab->goToAddress(m_b);
    QCOMPARE(tab->elementType(), FileSystem);
    QVERIFY(tab->chain().forwardEntries().isEmpty());
    QVERIFY(!tab->canGoForward());
}

void TestMultiTabBrowser::tabTexts_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString() << QStringLiteral("Empty tab");
    QTest::newRow("20 characters whole") << QString(20, 'x') << QString(20, 'x');
    // 17 characters plus three dots make 20, so a cut title is exactly as long as the longest one
    // shown whole.
    QTest::newRow("21 characters cut") << QString(21, 'y') << QString(17, 'y') + QStringLiteral("...");
}

void TestMultiTabBrowser::tabTexts()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QCOMPARE(MultiTabBrowser::tabText(title), text);
}

void TestMultiTabBrowser::knownAddressSelectsItsTab()
{
    BrowserParams params;
    MultiTabBrowser tabs(&params);
    tabs.goToAddress(QStringLiteral("settings://"));
    // Read back from the tab, so the lookup below gets the address as the browser reports it, not
    // as it was typed.
    const QString address = tabs.currentAddress();
    tabs.addTab(m_a);
    QCOMPARE(tabs.count(), 2);
    // Tab 0 already shows this address, so it is selected and the count stays at 2.
    tabs.addTab(address);
    QCOMPARE(tabs.count(), 2);
    QCOMPARE(tabs.currentIndex(), 0);
    // From the settings in tab 0 this moves to tab 1, which already shows a folder.
    tabs.openFileBrowser();
    QCOMPARE(tabs.currentIndex(), 1);
}

void TestMultiTabBrowser::lastTabClosedLeavesABlankOne()
{
    BrowserParams params;
    MultiTabBrowser tabs(&params);
    QSignalSpy closing(&tabs, &MultiTabBrowser::windowCloseRequest);
    tabs.goToAddress(m_a);
    QPointer<TabElement> first = tabs.currentTab();
    tabs.onTabCloseRequest(0);
    // Checked without running the event loop: the closed tab must be gone by the time the call
    // returns.
    QVERIFY(first.isNull());
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(closing.count(), 0);
    // Now the only tab is the blank one. Closing it keeps it in place and asks once for the window
    // to close, whereas closing the folder tab sent no such request.
    tabs.closeTab();
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(closing.count(), 1);
    QCOMPARE(tabs.tabText(0), QStringLiteral("Empty tab"));
}

void TestMultiTabBrowser::unknownSchemeKeepsThePage()
{
    BrowserParams params;
    MultiTabBrowser tabs(&params);
    TabElement *tab = tabs.currentTab();
    tab->goToAddress(m_a);
    const QString address = tab->address();
    QWidget *element = tab->element();
    DialogAnswerer answers;
    // The answer is prepared before the navigation that brings up the warning.
    answers.pressButton(QMessageBox::Ok);
    tab->goToAddress(QStringLiteral("nosuch://thing"));
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.lastSeen().title, QStringLiteral("Warning!"));
    QCOMPARE(answers.lastSeen().text, QStringLiteral("Scheme can't be recognised"));
    // The refusal must come before anything is replaced: both the widget and the address are the
    // ones from before the attempt.
    QCOMPARE(tab->element(), element);
    QCOMPARE(tab->address(), address);
}

void TestMultiTabBrowser::internalPagesOpenNewTabs()
{
    BrowserParams params;
    MultiTabBrowser tabs(&params);
    tabs.goToAddress(QStringLiteral("settings://"));
    auto *page = qobject_cast<ICustomWidget *>(tabs.currentTab()->element());
    QVERIFY(page);
    // The test sends the page's signal itself, standing in for a user action inside the page.
    emit page->openTab(m_a);
    QCOMPARE(tabs.count(), 2);
    QCOMPARE(tabs.currentTab()->elementType(), FileSystem);
    // The folder is already open in a tab, yet a third tab appears: a page's request does not
    // select the known tab as addTab does.
    emit page->openTab(m_a);
    QCOMPARE(tabs.count(), 3);
}

void TestMultiTabBrowser::recordCopiesShareOneFtpClient()
{
    BrowserParams first;
    BrowserParams copy = first;
    BrowserParams assigned;
    // A default record starts with its own client, so assignment has to replace that one, while
    // the line above covers copy construction.
    assigned = first;
    QVERIFY(first.ftp);
    QCOMPARE(copy.ftp, first.ftp);
    QCOMPARE(assigned.ftp, first.ftp);
    // The temporary lives until the end of the full expression, so both records exist while their
    // clients are compared and must differ.
    QVERIFY(BrowserParams().ftp != first.ftp);
}

LUMENHALL_TEST_MAIN(TestMultiTabBrowser)
#include "tst_multitabbrowser.moc"
