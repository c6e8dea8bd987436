/*
 * Drives the whole way from a tree row to a loaded page with simulated mouse input. A category and
 * a text document are stored first, then the objects pane, the dispatcher and the tab area are
 * wired together over the same storages. Double clicks open the category and then the document,
 * and the test waits for the tab and its page text. It also checks that a second double click adds
 * no tab and that closing the tab leaves none.
 */
#include "calendarcontrollernotodos.h"
#include "doceditorscontrollermakers.h"
#include "doceditorstabwidget.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "editorwidget.h"
#include "fixturestoragesfactory.h"
#include "inetbookmarkscontroller.h"
#include "managersfixture.h"
#include "notescontroller.h"
#include "objectslistcontroller.h"
#include "objectssyncronizer.h"
#include "storiescontroller.h"
#include "storyeditor.h"
#include "webenginetestmain.h"
#include "zadetypesconfig.h"

#include <QHBoxLayout>
#include <QTextBrowser>
#include <QSignalSpy>
#include <QTreeWidget>

// The main road from the objects pane to the page: a double click on a text document in the
// pane's tree opens it in a story editor tab, through the dispatcher and the documents area
// with the real stories controller over the program's own types table.
class TestMainRoad : public QObject
{
    Q_OBJECT

private slots:
    void doubleClickOpensAStoryTab();

private:
    static QTreeWidget *treeShowing(QWidget *pane, const QString &title)
    {
        // The pane can hold several trees, so only a visible one counts. The title must match
        // exactly, at any depth; null means no such row is showing.
        for (QTreeWidget *tree : pane->findChildren<QTreeWidget *>()) {
            if (tree->isVisible()
                && !tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive).isEmpty())
                return tree;
        }
        return nullptr;
    }
    // A real double click: the view answers it only after a press on the same row.
    static bool doubleClick(QWidget *pane, const QString &title)
    {
        QTreeWidget *tree = treeShowing(pane, title);
        if (!tree)
            return false;
        // The list cannot be empty here, because treeShowing() returns only a tree that has a
        // match.
        QTreeWidgetItem *item =
            tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive).first();
        // Scrolling comes before the rectangle is read, since its position is relative to the
        // visible part. The events go to the viewport, whose coordinates these are.
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
};

void TestMainRoad::doubleClickOpensAStoryTab()
{
    ZADETypesConfig table;
    // The types table must exist before the fixture that points to it, yet needs the fixture's
    // storages, so those are handed over in a second step.
    ManagersFixture f(&table);
    QVERIFY(f.isReady());
    table.setStorages(f.storages());
    FixtureStoragesFactory factory(&f);
    factory.shareImages();

    BaseCategoryDescr road;
    road.type = 0;
    road.title = QStringLiteral("Road");
    // The category is stored before the document is filled in, because the document refers to it
    // by id.
    QVERIFY(f.categories.addObject(road));
    BaseDocumentDescr story;
    story.type = 0;
    story.title = QStringLiteral("Travel notes");
    story.categories = {road.id};
    EditorDocument text("<p>along the main road</p>");
    QVERIFY(f.documents.addObject(story));
    QVERIFY(f.documents.setObjectData(story, &text));

    ObjectsListControllerSettings paneSettings;
    paneSettings.viewMode = ObjectsSimpleListView;
    paneSettings.treeSettings.storages = factory.storages();
    // The list must contain type 0, the type of the stored document; the same goes for the
    // category types below.
    paneSettings.treeSettings.documentTypes = {0, 1, 4, 5, 7, 17};
    paneSettings.treeSettings.categoryTypes = {0};
    ObjectsListController pane(paneSettings);
    InetBookmarksController bookmarks(&factory, nullptr, nullptr);
    NotesControllerSettings notesSettings;
    notesSettings.listSettings.storagesFactory = &factory;
    NotesController notes(notesSettings);
    CalendarControllerSettings calendarSettings;
    calendarSettings.storagesFactory = &factory;
    CalendarControllerNoTodos calendar(calendarSettings);
    ObjectsSyncronizer dispatcher(&pane, &bookmarks, &notes, &calendar, &factory);

    // Has to come before initControllers(), which is expected to leave the area with a stories
    // controller.
    registerStoriesControllerMaker();
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(pane.mainWidget(), 1);
    auto *area = new DocEditorsTabWidget(&factory, nullptr, nullptr, &window);
    layout->addWidget(area, 3);
    ObjectsTreeSettings tree;
    tree.storages = factory.storages();
    area->initControllers(EditorControllerParams(), QBrows::BrowserParams(), tree);
    QVERIFY(area->storiesController());
    dispatcher.setDocEditorsTabWidget(area);
    window.resize(1400, 900);
    window.show();
    // The clicks aim at row positions, which are reliable only once the window is laid out and on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(doubleClick(pane.mainWidget(), QStringLiteral("Road")));
    QTRY_VERIFY(treeShowing(pane.mainWidget(), QStringLiteral("Travel notes")));
    // Opening a category shows its documents but must not open an editor.
    QVERIFY(area->subWindowOfEditor().isEmpty());
    QVERIFY(doubleClick(pane.mainWidget(), QStringLiteral("Travel notes")));

    QTRY_COMPARE(area->subWindowOfEditor().size(), 1);
    auto *editor = qobject_cast<StoryEditor *>(area->subWindowOfEditor().keys().first());
    QVERIFY(editor);
    QCOMPARE(editor->descr().id, story.id);
    EditorWidget *page = editor->editorController()->editorWidget();
    const auto body = [page] {
        // A failed read gives a marker text, so it can never pass for the expected page.
        QByteArray out;
        return page->bodyHtml(out) ? out : QByteArray("<read failed>");
    };
    // The page loads asynchronously in the web engine, hence the long limit. isReady() is asked
    // first, so the body is not read before that.
    QTRY_VERIFY_WITH_TIMEOUT(page->isReady() && body().contains("along the main road"), 30000);
    // The default -1 makes an empty list fail the comparison instead of reading out of range.
    QCOMPARE(pane.lastOpenedDocuments().value(0, -1), story.id);

    // The same document again gives no second tab.
    QVERIFY(doubleClick(pane.mainWidget(), QStringLiteral("Travel notes")));
    // There is no change to wait for when nothing should happen, so pending events are run once
    // before counting.
    QCoreApplication::processEvents();
    QCOMPARE(area->subWindowOfEditor().size(), 1);

    area->onCloseTab(0);
    QCoreApplication::processEvents();
    QVERIFY(area->subWindowOfEditor().isEmpty());
    // The area is deleted before the maker is cleared. The maker is set through free functions and
    // would otherwise stay registered after this test.
    delete area;
    setStoriesControllerMaker(nullptr);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainRoad)

#include "tst_mainroad.moc"
