/*
 * Drives an ObjectsTree with mouse events, focus changes and direct calls, then compares the rows
 * it puts into two QTreeWidgets, its current category, its panel top and its signals. Each test
 * fills a TreeFixture with categories, documents and files and then builds a Host, whose
 * constructor shows the window, attaches the widgets, sets the view mode and rebuilds. Data
 * therefore goes in before the Host, and a signal spy made after it does not count what the first
 * build emitted. The breadcrumb test needs no widgets and uses a bare ObjectsTree. Throughout,
 * category id -1 stands for the root.
 */
#include "testhome.h"
#include "treefixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// A host window with the two panels, shown so that clicks and focus are real.
struct Host
{
    // Without a settings pointer the fixture's own settings are used. On return the rows already
    // exist, so a test can look up titles at once.
    explicit Host(TreeFixture &fx, ObjectsViewMode mode,
                  const ObjectsTreeSettings *settings = nullptr)
    {
        auto *layout = new QVBoxLayout(&window);
        // Adding a widget to the window's layout makes the window its parent, so these raw
        // pointers need no delete.
        layout->addWidget(categories = new QTreeWidget);
        layout->addWidget(documents = new QTreeWidget);
        documents->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // QTreeWidget selects a single row by default; tests that combine a document with a
        // category need several selected rows.
        categories->setSelectionMode(QAbstractItemView::ExtendedSelection);
        window.resize(400, 600);
        window.show();
        QApplication::setActiveWindow(&window);
        exposed = QTest::qWaitForWindowExposed(&window);
        tree.reset(new ObjectsTree(nullptr, &fx.sort, settings ? *settings : fx.settings()));
        tree->setTreeWidgets(categories, documents);
        tree->setViewMode(mode);
        // Rebuild comes last because rows depend on both the attached widgets and the view mode.
        tree->rebuild();
    }

    // A missing title records a failure and returns from this helper only; the calling test goes
    // on with its next line.
    void doubleClick(QTreeWidget *widget, const QString &title)
    {
        QTreeWidgetItem *item = findItem(*widget, title);
        QVERIFY2(item, qPrintable(title));
        // visualItemRect is in viewport coordinates, so the row must be scrolled into view first
        // or the click would land outside the visible area. Item views take mouse input on the
        // viewport, not on the widget itself.
        widget->scrollToItem(item);
        const QPoint at = widget->visualItemRect(item).center();
        // A real double click: the view answers it only after a press on the same row.
        QTest::mousePress(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    void click(QTreeWidget *widget, const QString &title, int skip = 0,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTreeWidgetItem *item = findItem(*widget, title, skip);
        QVERIFY2(item, qPrintable(title));
        widget->scrollToItem(item);
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, modifiers,
                          widget->visualItemRect(item).center());
    }

    // Members are destroyed in reverse order: the tree goes first, while the window and the two
    // widgets it owns still exist. Keep the tree declared after the window.
    QWidget window;
    bool exposed = false;
    QTreeWidget *categories;
    QTreeWidget *documents;
    std::unique_ptr<ObjectsTree> tree;
};

} // namespace

// Qt Test runs each private slot as a test of its own. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestObjectsTreeNavigation : public QObject
{
    Q_OBJECT
private slots:
    void listModeNavigatesWithBackRow();
    void twoPanelBackRowMovesPanelTop();
    void treeModeSelectsCategoryFirst();
    void breadcrumb_data();
    void breadcrumb();
    void contextMenuMask_data();
    void contextMenuMask();
    void realContextMenuShowsOfferedActions();
    void documentInTwoCategoriesSelectedOnce();
    void twoPanelQueriesFollowFocus();
    void showDocumentInPlace();
    void vanishedCurrentAndPanelTopFallBack();
    void expandAndCollapse();
};

// Walks root, A, S, back to A, back to the root, then into A again to open the document. In this
// mode the documents widget alone shows the current level.
void TestObjectsTreeNavigation::listModeNavigatesWithBackRow()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    fx.addCategory("S", a);
    fx.addDocument("doc", {a});
    Host host(fx, ObjectsSimpleListView);
    QCOMPARE(dump(*host.documents), QStringLiteral("A"));
    QSignalSpy changed(host.tree.get(), &ObjectsTree::currentCategoryChanged);
    host.doubleClick(host.documents, "A");
    QCOMPARE(host.tree->currentCategoryId(), a);
    QCOMPARE(changed.count(), 1);
    // The back row comes first, then subcategories, then documents.
    QCOMPARE(dump(*host.documents), QStringLiteral("..,S,doc"));
    QCOMPARE(host.tree->currentCategoryTitle(), QStringLiteral("A"));
    host.doubleClick(host.documents, "S");
    // S is empty, yet the back row is still there, so an empty category can be left again.
    QCOMPARE(dump(*host.documents), QStringLiteral(".."));
    host.doubleClick(host.documents, "..");
    QCOMPARE(host.tree->currentCategoryId(), a);
    host.doubleClick(host.documents, "..");
    QCOMPARE(host.tree->currentCategoryId(), qint64(-1));
    // The root has no parent, so its list has no back row.
    QCOMPARE(dump(*host.documents), QStringLiteral("A"));
    host.doubleClick(host.documents, "A");
    QSignalSpy opened(host.tree.get(), &ObjectsTree::documentOpened);
    // A double click on a category navigates, while one on a document leaves the list alone and
    // emits documentOpened once.
    host.doubleClick(host.documents, "doc");
    QCOMPARE(opened.count(), 1);
}

void TestObjectsTreeNavigation::twoPanelBackRowMovesPanelTop()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 b = fx.addCategory("B", a);
    fx.addCategory("C", b);
    fx.addDocument("doc", {a});
    Host host(fx, ObjectsSimple2PanelView);
    // In a dump, brackets hold the children of a row and commas separate siblings. The bullet is
    // part of the row text, so clicks must name "A" with it, while B and C carry none.
    QCOMPARE(dump(*host.categories), QString::fromUtf8("\u25CF Unsorted[\u25CF A[B[C]]]"));
    QSignalSpy opened(host.tree.get(), &ObjectsTree::categoryOpened);
    host.doubleClick(host.categories, QString::fromUtf8("\u25CF A"));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.last().at(0).toLongLong(), a);
    QCOMPARE(host.tree->panelTopCategoryId(), a);
    // With A as panel top, the Unsorted row gives way to a back row that stands beside A, not
    // above it as a parent.
    QCOMPARE(dump(*host.categories), QString::fromUtf8("\u25CF ..,\u25CF A[B[C]]"));

    QSignalSpy changed(host.tree.get(), &ObjectsTree::currentCategoryChanged);
    // Clears the signal from opening A, so that the next count covers the back row alone.
    opened.clear();
    host.doubleClick(host.categories, QString::fromUtf8("\u25CF .."));
    // The back row moves the panel top from A to its parent, here the root, and does not count as
    // opening a category.
    QCOMPARE(host.tree->panelTopCategoryId(), qint64(-1));
    QCOMPARE(opened.count(), 0);
    QCOMPARE(dump(*host.categories), QString::fromUtf8("\u25CF Unsorted[\u25CF A[B[C]]]"));

    // Selecting a category shows its content in the documents panel.
    host.click(host.categories, QString::fromUtf8("\u25CF A"));
    QCOMPARE(host.tree->currentCategoryId(), a);
    QCOMPARE(dump(*host.documents), QStringLiteral("doc"));
}

void TestObjectsTreeNavigation::treeModeSelectsCategoryFirst()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 doc = fx.addDocument("doc", {a});
    Host host(fx, ObjectsSimpleTreeView);
    QSignalSpy selection(host.tree.get(), &ObjectsTree::selectionChanged);
    QSignalSpy changed(host.tree.get(), &ObjectsTree::currentCategoryChanged);
    QSignalSpy selected(host.tree.get(), &ObjectsTree::documentSelected);
    // The current category is still the root here. The first click on the document only makes its
    // category A current: one selectionChanged, one currentCategoryChanged, but no
    // documentSelected.
    host.click(host.documents, "doc");
    QCOMPARE(host.tree->currentCategoryId(), a);
    QCOMPARE(selection.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(selected.count(), 0);
    host.click(host.documents, "A");
    host.click(host.documents, "doc");
    // A is current by now, so this click reports the document. The count covers all clicks since
    // the spy was made, which shows that the click on the category row emitted nothing here
    // either.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(0).toLongLong(), doc);
    QCOMPARE(host.tree->selectedDocumentId(), doc);
}

// The ids are known only once the categories exist, so the expected text holds the words OUTER and
// INNER, which the test replaces.
void TestObjectsTreeNavigation::breadcrumb_data()
{
    QTest::addColumn<QString>("rootTitle");
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("depth");   // 0 root, 1 outer, 2 inner
    QTest::addColumn<QString>("html");
    // An empty root title is shown as a slash. The root link always ends with a space, even when
    // nothing follows.
    QTest::newRow("root") << "" << "A" << "B" << 0 << "<a href=\"cat://-1\">/</a> ";
    QTest::newRow("root titled") << "Home" << "A" << "B" << 0
                                 << "<a href=\"cat://-1\">Home</a> ";
    // No separator follows the slash root, since the slash already serves as one; between A and B
    // there is one.
    QTest::newRow("nested") << "" << "A" << "B" << 2
                            << "<a href=\"cat://-1\">/</a> <a href=\"cat://OUTER\">A</a> / "
                               "<a href=\"cat://INNER\">B</a>";
    // The two spaces are intended: one ends the root link, the other starts the " / " separator
    // that a titled root needs.
    QTest::newRow("nested titled") << "Home" << "A" << "B" << 1
                                   << "<a href=\"cat://-1\">Home</a>  / "
                                      "<a href=\"cat://OUTER\">A</a>";
    // The inner title is itself a complete link. Unescaped, it would show up as a working link to
    // category 5 instead of as plain text.
    QTest::newRow("markup escaped")
        << "" << "R&D <x>" << "<a href=\"cat://5\">trap</a>" << 2
        << "<a href=\"cat://-1\">/</a> <a href=\"cat://OUTER\">R&amp;D &lt;x&gt;</a> / "
           "<a href=\"cat://INNER\">&lt;a href=&quot;cat://5&quot;&gt;trap&lt;/a&gt;</a>";
}

void TestObjectsTreeNavigation::breadcrumb()
{
    QFETCH(QString, rootTitle);
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    QFETCH(int, depth);
    QFETCH(QString, html);
    TreeFixture fx;
    const qint64 outerId = fx.addCategory(outer);
    const qint64 innerId = fx.addCategory(inner, outerId);
    ObjectsTreeSettings settings = fx.settings();
    settings.pathRootTitle = rootTitle;
    ObjectsTree tree(nullptr, &fx.sort, settings);
    tree.rebuild();
    tree.setCurrentCategory(depth == 0 ? -1 : depth == 1 ? outerId : innerId);
    html.replace("OUTER", QString::number(outerId)).replace("INNER", QString::number(innerId));
    QCOMPARE(tree.breadcrumbHtml(), html);
    tree.setCurrentCategory(4711);   // no such category: stays
    QCOMPARE(tree.breadcrumbHtml(), html);
}

// Masks are sums of bits. For a document plus a category, 3 = 1 + 2 is refused and 11 = 1 + 2 + 8
// is offered, so bit 8 decides there. 17 = 16 + 1 is offered for the same document only while
// server actions are visible. An empty selection gets nothing, even with 15.
void TestObjectsTreeNavigation::contextMenuMask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("offered");
    QTest::newRow("1, one document") << 1 << QStringList{"doc"} << false << true;
    QTest::newRow("1, document and category") << 1 << QStringList{"doc", "A"} << false << false;
    QTest::newRow("11, document and category") << 11 << QStringList{"doc", "A"} << false << true;
    QTest::newRow("3, document and category") << 3 << QStringList{"doc", "A"} << false << false;
    QTest::newRow("2, one document") << 2 << QStringList{"doc"} << false << false;
    QTest::newRow("4, file") << 4 << QStringList{"f"} << false << true;
    QTest::newRow("17, server hidden") << 17 << QStringList{"doc"} << false << false;
    QTest::newRow("17, server shown") << 17 << QStringList{"doc"} << true << true;
    QTest::newRow("nothing selected") << 15 << QStringList{} << false << false;
}

void TestObjectsTreeNavigation::contextMenuMask()
{
    QFETCH(int, mask);
    QFETCH(QStringList, selection);
    QFETCH(bool, server);
    QFETCH(bool, offered);
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    // The file hangs under the document, which lies in A, so one tree holds a row for each title
    // the table selects.
    fx.addFile("f", fx.addDocument("doc", {a}));
    // Declared before the host, so the action outlives the tree that is given its address.
    QAction action("act");
    ObjectsTreeSettings settings = fx.settings();
    settings.menuActions << qMakePair(&action, mask);
    Host host(fx, ObjectsSimpleTreeView, &settings);
    host.tree->setServerActionsVisible(server);
    // Starts from no selection, so that only the titles from the table count.
    host.documents->clearSelection();
    for (const QString &title : selection)
        findItem(*host.documents, title)->setSelected(true);
    QList<QAction *> expected;
    if (offered)
        expected << &action;
    QCOMPARE(host.tree->contextMenuActions(), expected);

    // In a knowledge database only entries with bit 32 are offered.
    host.tree->setStorages(fx.settings().storages, 9000);
    // The selection is made afresh by title after the switch, so the check does not rest on rows
    // or selections from before it. The masks in the table go up to 17 and none contains 32, so
    // the result must be empty for each row.
    host.documents->clearSelection();
    for (const QString &title : selection)
        findItem(*host.documents, title)->setSelected(true);
    QVERIFY(host.tree->contextMenuActions().isEmpty());
}

void TestObjectsTreeNavigation::realContextMenuShowsOfferedActions()
{
    TreeFixture fx;
    fx.addDocument("doc");
    QAction offered("offered"), hidden("hidden");
    ObjectsTreeSettings settings = fx.settings();
    settings.menuActions << qMakePair(&hidden, 2) << qMakePair(&offered, 1);
    Host host(fx, ObjectsSimpleTreeView, &settings);
    findItem(*host.documents, "doc")->setSelected(true);
    QStringList shown;
    // The menu runs its own event loop and blocks the emit below until it closes. The timer must
    // therefore be started first; it fires inside that loop, reads the entries and closes the
    // menu.
    QTimer::singleShot(50, [&shown] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                shown << action->text();
            menu->close();
        }
    });
    emit host.documents->customContextMenuRequested(QPoint(5, 5));
    // Only a document is selected, so the action with mask 1 appears and the one with mask 2 does
    // not.
    QCOMPARE(shown, QStringList({"offered"}));

    // The same with the stand-in, which also sees where the menu opens.
    QPoint at;
    host.tree->setMenuExec([&at](QMenu *, const QPoint &global) { at = global; });
    emit host.documents->customContextMenuRequested(QPoint(5, 5));
    // The requested point is relative to the viewport. Mapping it through the widget instead would
    // be off by the frame and any visible header.
    QCOMPARE(at, host.documents->viewport()->mapToGlobal(QPoint(5, 5)));
}

void TestObjectsTreeNavigation::documentInTwoCategoriesSelectedOnce()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 b = fx.addCategory("B");
    const qint64 doc = fx.addDocument("doc", {a, b});
    Host host(fx, ObjectsTreeView);
    QTreeWidgetItem *root = host.documents->topLevelItem(0);
    // The document lies in both categories and so has two rows, one under each. Selecting both
    // must still yield its id once.
    QCOMPARE(root->childCount(), 2);
    root->child(0)->child(0)->setSelected(true);
    root->child(1)->child(0)->setSelected(true);
    QList<qint64> ids;
    host.tree->selectedDocumentIds(ids);
    QCOMPARE(ids, QList<qint64>({doc}));
}

void TestObjectsTreeNavigation::twoPanelQueriesFollowFocus()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 doc = fx.addDocument("doc", {a});
    Host host(fx, ObjectsSimple2PanelView);
    // A widget gets keyboard focus only in an active window, so the focus checks below depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.click(host.categories, QString::fromUtf8("\u25CF A"));
    QCOMPARE(host.tree->currentCategoryId(), a);
    host.click(host.documents, "doc");
    QTRY_VERIFY(host.documents->hasFocus());
    QCOMPARE(host.tree->selectedDocumentId(), doc);
    // The category row clicked earlier does not count, because the documents panel has the focus
    // now.
    QCOMPARE(host.tree->selectedCategoryId(), qint64(-1));

    // Moves the focus without a click, so both selections stay as they were and any change in the
    // answers comes from the focus alone.
    host.categories->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(host.categories->hasFocus());
    QCOMPARE(host.tree->selectedDocumentId(), qint64(-1));
    // The document row is still selected, although the query above reports none.
    QVERIFY(!host.documents->selectedItems().isEmpty());
    QCOMPARE(host.tree->selectedCategoryId(), a);
    QList<qint64> ids;
    host.tree->selectedDocumentIds(ids);
    QVERIFY(ids.isEmpty());
    host.tree->selectedCategoryIds(ids);
    QCOMPARE(ids, QList<qint64>({a}));
}

void TestObjectsTreeNavigation::showDocumentInPlace()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 parent = fx.addDocument("parent", {a});
    const qint64 child = fx.addDocument("child", {-1}, parent);
    const qint64 file = fx.addFile("loose.txt");
    Host host(fx, ObjectsSimpleListView);
    QSignalSpy changed(host.tree.get(), &ObjectsTree::currentCategoryChanged);
    // The child is filed under -1 but belongs to a parent document in A. The tree goes to the
    // parent's category and selects the parent's row, since the child has no row of its own in
    // this list.
    host.tree->showDocumentInPlace(child);
    QCOMPARE(host.tree->currentCategoryId(), a);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(host.documents->selectedItems().size(), 1);
    QCOMPARE(host.documents->selectedItems().first()->text(0), QStringLiteral("parent"));
    host.tree->showDocumentInPlace(parent);   // already in the current category
    QCOMPARE(changed.count(), 1);
    host.tree->showFileInPlace(file);   // the file has no row in this list
    QCOMPARE(host.tree->currentCategoryId(), a);
    host.tree->setViewMode(ObjectsSimpleTreeView);
    host.tree->showFileInPlace(file);
    // The tree view does have a row for the loose file, so the same call now selects it.
    QCOMPARE(host.tree->selectedFileId(), file);
    QCOMPARE(host.documents->selectedItems().size(), 1);
    const qint64 current = host.tree->currentCategoryId();
    // Unknown ids leave the current category as it is.
    host.tree->showDocumentInPlace(4711);
    host.tree->showFileInPlace(4711);
    QCOMPARE(host.tree->currentCategoryId(), current);
}

void TestObjectsTreeNavigation::vanishedCurrentAndPanelTopFallBack()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 b = fx.addCategory("B", a);
    Host host(fx, ObjectsSimple2PanelView);
    // Links the fixture's data to the tree, so that the deletions below reach it without a rebuild
    // call from the test.
    fx.connect(host.tree.get());
    host.doubleClick(host.categories, QString::fromUtf8("\u25CF A"));
    QCOMPARE(host.tree->panelTopCategoryId(), a);
    host.click(host.categories, "B");
    QCOMPARE(host.tree->currentCategoryId(), b);
    QVERIFY(fx.f.categories.deleteObject(b));
    // The fallback is the root, not the deleted category's parent A, which still exists.
    QCOMPARE(host.tree->currentCategoryId(), qint64(-1));
    // The current category -1 lies outside the panel's subtree: the panel shows it.
    QCOMPARE(host.tree->panelTopCategoryId(), qint64(-1));
    // Makes A the panel top again, so that the next deletion hits the panel top itself and not
    // just the current category.
    host.doubleClick(host.categories, QString::fromUtf8("\u25CF A"));
    QVERIFY(fx.f.categories.deleteObject(a));
    QCOMPARE(host.tree->panelTopCategoryId(), qint64(-1));
    QCOMPARE(dump(*host.categories), QString::fromUtf8("\u25CF Unsorted"));
}

void TestObjectsTreeNavigation::expandAndCollapse()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    fx.addDocument("doc", {a});
    Host host(fx, ObjectsSimpleTreeView);
    QTreeWidgetItem *root = host.documents->topLevelItem(0);
    QVERIFY(root->child(0)->isExpanded());
    host.tree->collapseAll();
    // collapseAll leaves the root row open; otherwise the categories would vanish behind a single
    // row.
    QVERIFY(root->isExpanded());
    QVERIFY(!root->child(0)->isExpanded());
    host.tree->expandAll();
    QVERIFY(root->child(0)->isExpanded());
}

// The moc file must be included after the class, because a Q_OBJECT class defined in a .cpp has no
// header for moc's output to include.
LUMENHALL_TEST_MAIN(TestObjectsTreeNavigation)
#include "tst_objectstreenavigation.moc"
