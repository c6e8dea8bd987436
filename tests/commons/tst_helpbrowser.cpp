// The help dialog and the help tree over folders built by the test, in the real web view.

#include "commonstranslator.h"
#include "helpbrowsercontroller.h"
#include "helpdatabase.h"
#include "helpdialog.h"
#include "helpfolder.h"
#include "testhome.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

using namespace HelpFolder;

namespace {

// Call this right after the action that starts the load, before the event loop runs again, or the
// signal may have passed before the spy exists. It gives false both when 15 seconds go by and when
// the page reports a failed load.
bool waitLoaded(QWebEngineView *view)
{
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    return loaded.wait(15000) && loaded.first().first().toBool();
}

// The page answers through a callback, so the event loop is run in steps of 10 ms until it has
// come. After 10 seconds without an answer the result is an invalid QVariant, which the callers
// convert to an empty string or 0.
QVariant runJs(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &v) { result = v; done = true; });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000)
        QTest::qWait(10);
    return result;
}

// A 2x2 PNG, so a page can show that its relative picture was found.
QByteArray tinyPng()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==");
}

// Counts all descendants but not the item itself, so passing the tree's invisible root gives the
// number of pages in the tree.
int countItems(QTreeWidgetItem *item)
{
    int n = item->childCount();
    for (int i = 0; i < item->childCount(); ++i)
        n += countItems(item->child(i));
    return n;
}

} // namespace

class TestHelpBrowser : public QObject
{
    Q_OBJECT
private:
    // One temporary directory serves all tests; init() clears its two sub folders before each of
    // them.
    QTemporaryDir m_dir;
    QString folder() const { return m_dir.filePath("help"); }
    QString settings() const { return m_dir.filePath("settings"); }

private slots:
    void init()
    {
        QDir(folder()).removeRecursively();
        QDir(settings()).removeRecursively();
    }

    void baseUrl_data();
    void baseUrl();
    void treeSelectsAndShowsTheFirstPage();
    void pathologicalTreesEnd_data();
    void pathologicalTreesEnd();
    void relativePictureOnDiskIsFound();
    void unknownPageShowsNotFound();
    void dontShowAgainIsStored();
    void dontShowAgainWithoutSettingsUnchecks();
    void localeAndLanguageChangeShowAgain();
    void clickingAnItemShowsItsPage();
    void languageChangeRetranslatesAndShowsAgain();
};

void TestHelpBrowser::baseUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QUrl>("url");
    // A path in Qt's resources needs the "qrc:" scheme to work as a URL, while a path on disk
    // becomes a file URL.
    QTest::newRow("resource") << ":/velmeditor/help/main.html" << QUrl("qrc:/velmeditor/help/main.html");
    QTest::newRow("disk") << "/srv/help/a b.html" << QUrl::fromLocalFile("/srv/help/a b.html");
    // An empty path gives an empty URL rather than one pointing at some folder.
    QTest::newRow("none") << "" << QUrl();
}

void TestHelpBrowser::baseUrl()
{
    QFETCH(QString, path);
    QFETCH(QUrl, url);
    QCOMPARE(HelpDialog::baseUrlFor(path), url);
}

void TestHelpBrowser::treeSelectsAndShowsTheFirstPage()
{
    page(folder(), "a", "a", "", "A", "<p>page a</p>");
    page(folder(), "b", "b", "a", "B", "<p>page b</p>");
    HelpBrowserController controller;
    QCOMPARE(controller.tree()->topLevelItemCount(), 0);
    controller.setHelpFolder(folder(), QString());
    QCOMPARE(controller.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem *a = controller.tree()->topLevelItem(0);
    QCOMPARE(a->text(0), QStringLiteral("A"));
    // Each item carries its page id under Qt::UserRole; the visible text is the page title.
    QCOMPARE(a->data(0, Qt::UserRole).toString(), QStringLiteral("a"));
    QVERIFY(!a->icon(0).isNull());
    QCOMPARE(a->childCount(), 1);
    QCOMPARE(a->child(0)->text(0), QStringLiteral("B"));
    // Setting the folder is enough to select the first page and show it, without any click.
    QVERIFY(a->isSelected());
    QCOMPARE(controller.dialog()->page().id, QStringLiteral("a"));
    QVERIFY(controller.tree()->isHeaderHidden());
    // Inside the controller the dialog is an embedded widget, so the window flag must not be set
    // on it.
    QCOMPARE(controller.dialog()->windowFlags() & Qt::Window, Qt::WindowFlags());
    QVERIFY(waitLoaded(controller.dialog()->view()));
    QCOMPARE(runJs(controller.dialog()->view(), "document.body.innerText").toString().trimmed(),
             QStringLiteral("page a"));
}

void TestHelpBrowser::pathologicalTreesEnd_data()
{
    QTest::addColumn<QList<QStringList>>("pages");   // id (null: none), parent (null: none)
    QTest::addColumn<int>("topLevel");
    QTest::addColumn<int>("items");
    // A page without an id is still listed at the top level, as it names no parent.
    QTest::newRow("page without id and parent")
        << QList<QStringList>{{QString(), QString()}, {"x", ""}} << 2 << 2;
    // Both pages "d" are kept, and "c" appears under each of them: 2 at the top plus 2 children
    // makes 4.
    QTest::newRow("duplicate ids")
        << QList<QStringList>{{"d", ""}, {"d", ""}, {"c", "d"}} << 2 << 4;
    // "s" names itself as parent, so it is not a top page and cannot be reached from one; only "t"
    // remains.
    QTest::newRow("own parent") << QList<QStringList>{{"s", "s"}, {"t", ""}} << 1 << 1;
    // "p" and "q" name each other and hang below no top page, so neither is listed. That leaves
    // "r" with its child "p2".
    QTest::newRow("cycle under a top page")
        << QList<QStringList>{{"r", ""}, {"p", "q"}, {"q", "p"}, {"p2", "r"}} << 1 << 2;
    // The second "m" goes under the first, but is not expanded again, although by its id it would
    // be its own child. The tree ends after 2 items.
    QTest::newRow("duplicate child id") << QList<QStringList>{{"m", ""}, {"m", "m"}} << 1 << 2;
}

void TestHelpBrowser::pathologicalTreesEnd()
{
    QFETCH(QList<QStringList>, pages);
    QFETCH(int, topLevel);
    QFETCH(int, items);
    // The files are numbered, so pages with the same id do not overwrite each other on disk.
    for (int i = 0; i < pages.size(); ++i)
        write(folder(), QStringLiteral("p%1.pagecfg").arg(i),
              pageFile(pages[i][0], pages[i][1], QStringLiteral("T%1").arg(i)));
    HelpBrowserController controller;
    // Returning from this call is part of the test: following the parent links without a stop
    // would never end for some of these rows.
    controller.setHelpFolder(folder(), QString());
    QCOMPARE(controller.tree()->topLevelItemCount(), topLevel);
    QCOMPARE(countItems(controller.tree()->invisibleRootItem()), items);
}

void TestHelpBrowser::relativePictureOnDiskIsFound()
{
    write(folder(), "pic.png", tinyPng());
    page(folder(), "a", "a", "", "A", "<img id=\"p\" src=\"pic.png\">");
    // Declared before the dialog that gets its address, and therefore destroyed after it.
    HelpDatabase db;
    db.setFolder(folder(), QString());
    HelpDialog dialog(&db);
    dialog.showPage("a");
    // The base URL is the page file itself, so "pic.png" resolves to the folder the page lies in.
    QCOMPARE(dialog.shownBaseUrl(), QUrl::fromLocalFile(folder() + "/a.html"));
    QVERIFY(waitLoaded(dialog.view()));
    // naturalWidth is 0 as long as the picture is not decoded and also when it was not found, so
    // only 2 proves success. The value is polled, because the script may run before the picture is
    // ready.
    QTRY_COMPARE_WITH_TIMEOUT(runJs(dialog.view(), "document.getElementById('p').naturalWidth").toInt(), 2, 10000);
}

void TestHelpBrowser::unknownPageShowsNotFound()
{
    HelpDatabase db;
    // Nothing was written for this test, so the folder does not even exist; the database has to
    // accept that.
    db.setFolder(folder(), QString());
    HelpDialog dialog(&db);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Help"));
    QCOMPARE(dialog.dontShowBox()->text(), QStringLiteral("Don't show again"));
    dialog.showPage("nowhere");
    // The dialog keeps the requested id even for an unknown page; the empty title shows that no
    // page data was found.
    QCOMPARE(dialog.page().id, QStringLiteral("nowhere"));
    QVERIFY(dialog.page().title.isEmpty());
    QVERIFY(waitLoaded(dialog.view()));
    QCOMPARE(runJs(dialog.view(), "document.body.innerText").toString().trimmed(),
             QStringLiteral("Page not found"));
    QCOMPARE(runJs(dialog.view(), "document.querySelector('font').color").toString(),
             QStringLiteral("red"));
}

void TestHelpBrowser::dontShowAgainIsStored()
{
    page(folder(), "a", "a", "", "A", "<p>a</p>");
    HelpDatabase db;
    db.setFolder(folder(), settings());
    HelpDialog dialog(&db);
    dialog.show();
    dialog.showPage("a");
    QVERIFY(!dialog.dontShowBox()->isChecked());
    // The click goes near the left edge at half height, onto the check mark: the widget can be
    // wider than its box and label, and a click beyond them has no effect.
    QTest::mouseClick(dialog.dontShowBox(), Qt::LeftButton, {}, QPoint(4, dialog.dontShowBox()->height() / 2));
    QVERIFY(dialog.dontShowBox()->isChecked());
    // Box and flag have opposite senses: a checked box is stored as "show page" false, under the
    // page id as the key.
    QVERIFY(!db.isShowPage("a"));
    QSettings file(db.flagsFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value("a").toBool(), false);
    QTest::mouseClick(dialog.dontShowBox(), Qt::LeftButton, {}, QPoint(4, dialog.dontShowBox()->height() / 2));
    QVERIFY(!dialog.dontShowBox()->isChecked());
    QVERIFY(db.isShowPage("a"));

    // A later dialog shows the stored choice.
    db.setShowPage(false, "a");
    // The flag was changed in the database and not through the first dialog, so the new dialog can
    // know of it only by asking the database in showPage().
    HelpDialog later(&db);
    later.showPage("a");
    QVERIFY(later.dontShowBox()->isChecked());
}

// Without a settings folder the choice has nowhere to be stored. The box therefore drops back to
// unchecked after the click, and does not promise something that would not hold.
void TestHelpBrowser::dontShowAgainWithoutSettingsUnchecks()
{
    page(folder(), "a", "a", "", "A", "<p>a</p>");
    HelpDatabase db;
    db.setFolder(folder(), QString());
    HelpDialog dialog(&db);
    dialog.show();
    dialog.showPage("a");
    QTest::mouseClick(dialog.dontShowBox(), Qt::LeftButton, {}, QPoint(4, dialog.dontShowBox()->height() / 2));
    QVERIFY(!dialog.dontShowBox()->isChecked());
    QVERIFY(db.isShowPage("a"));
}

void TestHelpBrowser::localeAndLanguageChangeShowAgain()
{
    write(folder(), "config.cfg", configFile("ru_RU"));
    page(folder(), "a", "a", "", "A", "<p>default</p>");
    // The translated text lies beside the default one, with the locale's name added to the file
    // name: "a.html" and "a-ru_RU.html".
    write(folder(), "a-ru_RU.html", "<p>russian</p>");
    HelpBrowserController controller;
    controller.setHelpFolder(folder(), QString());
    QVERIFY(controller.dialog()->shownBaseUrl().path().endsWith("/a.html"));
    // Changing the locale through the controller is enough to show the current page again, now
    // from the other file.
    controller.onSetLocale(QLocale(QLocale::Russian, QLocale::Russia));
    QVERIFY(controller.dialog()->shownBaseUrl().path().endsWith("/a-ru_RU.html"));
    QVERIFY(waitLoaded(controller.dialog()->view()));
    QCOMPARE(runJs(controller.dialog()->view(), "document.body.innerText").toString().trimmed(),
             QStringLiteral("russian"));

    // There is no text for French, so the page falls back to "a.html". Here the database gets the
    // locale directly, and the controller gets the LanguageChange event, after which the dialog
    // must show the default page.
    controller.database()->onSetLocale(QLocale(QLocale::French, QLocale::France));
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the base URL can be checked at once.
    QApplication::sendEvent(&controller, &change);
    QVERIFY(controller.dialog()->shownBaseUrl().path().endsWith("/a.html"));
}

void TestHelpBrowser::clickingAnItemShowsItsPage()
{
    page(folder(), "a", "a", "", "A", "<p>a</p>");
    page(folder(), "b", "b", "a", "B", "<p>b</p>");
    HelpBrowserController controller;
    controller.setHelpFolder(folder(), QString());
    controller.widget()->resize(600, 400);
    controller.widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(controller.widget()));
    QTreeWidgetItem *b = controller.tree()->topLevelItem(0)->child(0);
    // "B" is a child item, and visualItemRect() gives an empty rectangle for an item under a
    // collapsed parent, so the tree is expanded before the rectangle is read.
    controller.tree()->expandAll();
    const QRect rect = controller.tree()->visualItemRect(b);
    // visualItemRect() uses viewport coordinates, so the click must go to the viewport and not to
    // the tree widget.
    QTest::mouseClick(controller.tree()->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(controller.dialog()->page().id, QStringLiteral("b"));
    // A null item is ignored and the shown page stays as it was.
    controller.onItemClick(nullptr);
    QCOMPARE(controller.dialog()->page().id, QStringLiteral("b"));
}

void TestHelpBrowser::languageChangeRetranslatesAndShowsAgain()
{
    page(folder(), "a", "a", "", "A", "<p>a</p>");
    HelpDatabase db;
    db.setFolder(folder(), QString());
    HelpDialog dialog(&db);
    dialog.showPage("a");
    // The first load must be over before the language changes; otherwise the wait at the end could
    // be answered by this load instead of the repeated one.
    QVERIFY(waitLoaded(dialog.view()));
    CommonsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&dialog, &change);
    // The translator is shared by the whole process. The text is copied and the translator reset
    // before any check, since a failing QCOMPARE returns at once and would leave the later tests
    // in Russian.
    const QString box = dialog.dontShowBox()->text();
    CommonsTranslator::instance()->reset();
    QCOMPARE(box, QStringLiteral("Больше не показывать"));
    QCOMPARE(dialog.page().id, QStringLiteral("a"));
    // A second finished load shows that the page was rendered again and not only the label of the
    // box translated.
    QVERIFY(waitLoaded(dialog.view()));
}

int main(int argc, char **argv)
{
    // The web engine needs these before the application object exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking");
    // Chromium refuses to start as root while its sandbox is on, so it is switched off for that
    // user only.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt reads this attribute when the application object is created, so setting it later would
    // have no effect.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Created before the application and destroyed after it, so it is in place for the
    // application's whole life.
    TestHome home;
    QApplication app(argc, argv);
    TestHelpBrowser test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helpbrowser.moc"
