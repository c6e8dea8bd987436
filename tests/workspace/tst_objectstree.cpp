#include "objectstreerowdelegate.h"
#include "testhome.h"
#include "treefixture.h"
#include "typeobjectfilter.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>
#include <random>

namespace {

std::unique_ptr<ObjectsTree> makeTree(TreeFixture &fx, QTreeWidget *documents,
                                      ObjectsTreeSettings settings,
                                      ObjectsViewMode mode = ObjectsSimpleTreeView,
                                      IObjectFilter *filter = nullptr)
{
    std::unique_ptr<ObjectsTree> tree(new ObjectsTree(filter, &fx.sort, settings));
    tree->setTreeWidgets(nullptr, documents);
    tree->setViewMode(mode);
    tree->rebuild();
    return tree;
}

std::unique_ptr<ObjectsTree> makeTree(TreeFixture &fx, QTreeWidget *documents,
                                      ObjectsViewMode mode = ObjectsSimpleTreeView)
{
    return makeTree(fx, documents, fx.settings(), mode);
}

// Depth of the deepest item below the given one.
int depthBelow(const QTreeWidgetItem *item)
{
    int depth = 0;
    while (item->childCount() > 0) {
        item = item->child(0);
        ++depth;
    }
    return depth;
}

// Rows as the user sees them: a rich row by the title it draws, "*" after an expanded row.
QString shownItem(QTreeWidgetItem *item)
{
    const QVariant title = item->data(0, ObjectsTreeRowDelegate::TitleRole);
    QString text = title.isValid() ? title.toString() : item->text(0);
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << shownItem(item->child(i));
        text += (item->isExpanded() ? QStringLiteral("*[") : QStringLiteral("["))
            + children.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return text;
}

QString shown(const QTreeWidget &tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << shownItem(tree.topLevelItem(i));
    return top.join(QLatin1Char(','));
}

// One tree over both widgets of its mode, looking at the given category.
std::unique_ptr<ObjectsTree> makePane(TreeFixture &fx, QTreeWidget *categories,
                                      QTreeWidget *documents, ObjectsViewMode mode,
                                      IObjectFilter *filter, qint64 current)
{
    std::unique_ptr<ObjectsTree> tree(new ObjectsTree(filter, &fx.sort, fx.settings()));
    tree->setTreeWidgets(categories, documents);
    tree->setViewMode(mode);
    tree->rebuild();
    tree->setCurrentCategory(current);
    return tree;
}

} // namespace

class TestObjectsTree : public QObject
{
    Q_OBJECT
private slots:
    void defaultTypeSetsTakeNothing();
    void virtualCategoriesPassAFilter();
    void documentCategories_data();
    void documentCategories();
    void childDocumentsAndFiles();
    void knowledgeDatabaseCategoriesAreTopLevel();
    void categoryParentsNotShownGoToTopLevel();
    void categoryCyclesEndAtTopLevel();
    void categoryCyclesThroughSlots();
    void documentCyclesEnd();
    void deepChainsAreBuilt();
    void managerSignalsDriveTheTree();
    void signalsForUnknownIdsAreIgnored();
    void signalsWhileBusyAreAppliedAfterwards();
    void destroyedWidgetStopsRefreshes();
    void destroyedCategoriesPanelStopsRefreshes();
    void lastOpened_data();
    void lastOpened();
    void lastOpenedShowsLoadedDocumentsInSortOrder();
    void dragPayload();
    void dragPayloadReading_data();
    void dragPayloadReading();
    void mouseDragCarriesSelectedDocuments();
    void richRowsShowMarkupAsText();
    void richRowsReadTheirPictureWhenFirstDrawn();
    void addedRowsKeepTheirOrderBesideHiddenOnes();
    void removedRowsLeaveTheRestInOrder();
    void documentsArePublishedForTheMap();
    void noticesMatchAFreshTree_data();
    void noticesMatchAFreshTree();
    void richRowsAreDrawnWithoutWidgets();
    void richRowToolTips_data();
    void richRowToolTips();
};

void TestObjectsTree::defaultTypeSetsTakeNothing()
{
    TreeFixture fx;
    QVERIFY(fx.f.isReady());
    fx.addCategory("category");
    fx.addDocument("document");
    fx.addFile("loose");
    ObjectsTreeSettings settings = fx.settings();
    settings.documentTypes.clear();
    settings.categoryTypes.clear();
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget, settings);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[Files[loose]]"));
}

void TestObjectsTree::virtualCategoriesPassAFilter()
{
    TreeFixture fx;
    TypeObjectFilter filter;
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget, fx.settings(), ObjectsSimpleTreeView, &filter);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[Files,Last opened]"));
    filter.setCategoryType(-1);   // not even the virtual ones
    tree->refilter(true);
    QCOMPARE(dump(widget), QString());
}

void TestObjectsTree::documentCategories_data()
{
    // -100 and -200 stand for the two categories "A" and "B".
    QTest::addColumn<QList<qint64>>("categories");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two categories") << QList<qint64>{-100, -200} << "Unsorted[A[doc],B[doc]]";
    QTest::newRow("unsorted") << QList<qint64>{-1} << "Unsorted[A,B,doc]";
    QTest::newRow("no categories") << QList<qint64>{} << "Unsorted[A,B,doc]";
    QTest::newRow("absent and virtual only") << QList<qint64>{9999, -1001, -1002, -1000}
                                             << "Unsorted[A,B,doc]";
    QTest::newRow("listed twice") << QList<qint64>{-100, -100} << "Unsorted[A[doc,doc],B]";
    QTest::newRow("unsorted and A") << QList<qint64>{-1, -100} << "Unsorted[A[doc],B,doc]";
    QTest::newRow("unknown and B") << QList<qint64>{4242, -200} << "Unsorted[A,B[doc]]";
}

void TestObjectsTree::documentCategories()
{
    QFETCH(QList<qint64>, categories);
    QFETCH(QString, shown);
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 b = fx.addCategory("B");
    for (qint64 &id : categories) {
        if (id == -100)
            id = a;
        else if (id == -200)
            id = b;
    }
    fx.addDocument("doc", categories);
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget);
    QCOMPARE(dump(widget), shown);
}

void TestObjectsTree::childDocumentsAndFiles()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 b = fx.addCategory("B");
    const qint64 parent = fx.addDocument("P", {a, b});
    fx.addDocument("C", {b}, parent);      // below every placement of P, never in B itself
    fx.addDocument("orphan", {a}, 9999);   // its parent is not loaded: nowhere
    fx.addFile("f", parent);
    fx.addFile("lost", 9999);              // its document is not loaded: nowhere
    fx.addFile("loose");
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[A[P[C,f]],B[P[C,f]],Files[loose]]"));
}

void TestObjectsTree::knowledgeDatabaseCategoriesAreTopLevel()
{
    TreeFixture fx;
    const qint64 top = fx.addCategory("top", 500);
    fx.addCategory("sub", top);
    fx.addDocument("doc", {500});
    QTreeWidget widget;
    std::unique_ptr<ObjectsTree> tree(new ObjectsTree(nullptr, &fx.sort, fx.settings()));
    tree->setTreeWidgets(nullptr, &widget);
    tree->setViewMode(ObjectsSimpleTreeView);
    tree->setStorages(fx.settings().storages, 500);
    QCOMPARE(tree->knowDbId(), qint64(500));
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[top[sub],doc]"));
}

void TestObjectsTree::categoryParentsNotShownGoToTopLevel()
{
    TreeFixture fx;
    const qint64 quotes = fx.addCategory("quotes", -1, 3);   // a type the tree does not take
    fx.addCategory("child", quotes);
    fx.addCategory("orphan", 9999);
    fx.addCategory("virtual parent", -1001);
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[child,orphan,virtual parent]"));
}

void TestObjectsTree::categoryCyclesEndAtTopLevel()
{
    TreeFixture fx;
    const qint64 a = fx.addCategory("A");
    const qint64 b = fx.addCategory("B");
    const qint64 c = fx.addCategory("C");
    const qint64 s = fx.addCategory("S");
    // A storage keeps whatever parents it is given: A -> C -> B -> A, and S its own parent.
    for (auto link : {qMakePair(a, c), qMakePair(b, a), qMakePair(c, b), qMakePair(s, s)}) {
        BaseCategoryDescr d = fx.category(link.first);
        d.parentId = link.second;
        QVERIFY(fx.f.categories.setObjectDescr(d));
    }
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[B[C[A]],S]"));
    QCOMPARE(tree->breadcrumbHtml(), QStringLiteral("<a href=\"cat://-1\">/</a> "));
    tree->setCurrentCategory(a);
    QCOMPARE(tree->breadcrumbHtml(),
             QStringLiteral("<a href=\"cat://-1\">/</a> <a href=\"cat://%1\">B</a> / "
                            "<a href=\"cat://%2\">C</a> / <a href=\"cat://%3\">A</a>")
                 .arg(b)
                 .arg(c)
                 .arg(a));
}

void TestObjectsTree::categoryCyclesThroughSlots()
{
    TreeFixture fx;
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget);
    BaseCategoryDescr a, b;
    a.id = 101;
    a.title = "A";
    a.parentId = 102;   // not there yet: top level
    b.id = 102;
    b.title = "B";
    b.parentId = 101;
    tree->addCategory(a);
    tree->addCategory(b);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[A[B]]"));
    // A below B would close the loop A -> B -> A: A stays at the top level.
    tree->categoryChanged(a);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[A[B]]"));
    a.parentId = 101;   // its own parent
    tree->categoryChanged(a);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[A[B]]"));
    b.parentId = -1;
    tree->categoryChanged(b);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[A,B]"));
    // Deleting a parent lifts its children to the top level.
    b.parentId = 101;
    tree->categoryChanged(b);
    tree->delCategory(101);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[B]"));
}

void TestObjectsTree::documentCyclesEnd()
{
    TreeFixture fx;
    const qint64 d1 = fx.addDocument("D1");
    const qint64 d2 = fx.addDocument("D2");
    const qint64 d3 = fx.addDocument("D3");
    for (auto link : {qMakePair(d1, d2), qMakePair(d2, d1), qMakePair(d3, d3)}) {
        BaseDocumentDescr d = fx.document(link.first);
        d.parentId = link.second;
        QVERIFY(fx.f.documents.setObjectDescr(d));
    }
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[D2[D1],D3]"));
    tree->documentChanged(fx.document(d1));
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[D2[D1[D2]],D3]"));
    tree->documentChanged(fx.document(d3));
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[D2[D1[D2]],D3]"));
}

void TestObjectsTree::deepChainsAreBuilt()
{
    // Each object's parent has a higher id, so the builder meets the deepest one first and
    // has to place the whole chain above it.
    const int depth = 1500;
    TreeFixture fx;
    QList<qint64> categories, documents;
    for (int i = 0; i < depth; ++i) {
        BaseCategoryDescr c;
        c.title = QStringLiteral("c%1").arg(i);
        QVERIFY(fx.f.categoriesSql.addObject(c));
        categories << c.id;
        BaseDocumentDescr d;
        d.title = QStringLiteral("d%1").arg(i);
        d.type = 1;
        d.categories = {-1};
        QVERIFY(fx.f.documentsSql.addObject(d));
        documents << d.id;
    }
    for (int i = 0; i + 1 < depth; ++i) {
        BaseCategoryDescr c;
        c.id = categories.at(i);
        QVERIFY(fx.f.categoriesSql.getObjectDescr(c));
        c.parentId = categories.at(i + 1);
        QVERIFY(fx.f.categoriesSql.setObjectDescr(c));
        BaseDocumentDescr d;
        d.id = documents.at(i);
        QVERIFY(fx.f.documentsSql.getObjectDescr(d));
        d.parentId = documents.at(i + 1);
        QVERIFY(fx.f.documentsSql.setObjectDescr(d));
    }
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget, ObjectsSimpleListView);
    QVERIFY(tree->categoryNode(categories.first()));
    int categoryDepth = 0;
    for (auto *node = tree->categoryNode(categories.first()); node->parent; node = node->parent)
        ++categoryDepth;
    QCOMPARE(categoryDepth, depth);   // below the root
    int documentDepth = 0;
    auto *placement = tree->documentNode(documents.first())->placements.first();
    for (; placement->parent; placement = placement->parent)
        ++documentDepth;
    QCOMPARE(documentDepth, depth - 1);
    QCOMPARE(placement->category, tree->categoryNode(-1));

    tree->setViewMode(ObjectsSimpleTreeView);
    QCOMPARE(depthBelow(widget.topLevelItem(0)), depth);
}

void TestObjectsTree::managerSignalsDriveTheTree()
{
    TreeFixture fx;
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget);
    fx.connect(tree.get());
    const qint64 cat = fx.addCategory("cat");
    const qint64 sub = fx.addCategory("sub", cat);
    const qint64 doc = fx.addDocument("doc", {cat});
    const qint64 file = fx.addFile("file.txt", doc);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[cat[sub,doc[file.txt]]]"));

    BaseDocumentDescr renamed = fx.document(doc);
    renamed.title = "renamed";
    QVERIFY(fx.f.documents.setObjectDescr(renamed));
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[cat[sub,renamed[file.txt]]]"));

    QVERIFY(fx.f.files.deleteObject(file));
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[cat[sub,renamed]]"));

    // The document stood only in the deleted category: shown again after a rebuild.
    QVERIFY(fx.f.categories.deleteObject(cat));
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[sub]"));
    tree->rebuild();
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[sub,renamed]"));
    QVERIFY(fx.f.documents.deleteObject(doc));
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[sub]"));
    Q_UNUSED(sub)
}

void TestObjectsTree::signalsForUnknownIdsAreIgnored()
{
    TreeFixture fx;
    const qint64 cat = fx.addCategory("cat");
    fx.addDocument("doc", {cat});
    fx.addFile("loose");
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget);
    const QString before = dump(widget);
    QCOMPARE(before, QStringLiteral("Unsorted[cat[doc],Files[loose]]"));

    BaseDocumentDescr nullDocument;
    BaseCategoryDescr nullCategory;
    BaseFileDescr nullFile;
    BaseDocumentDescr unknown;
    unknown.id = 777;
    unknown.type = 1;
    tree->addDocument(nullDocument);
    tree->documentChanged(nullDocument);
    tree->documentChanged(unknown);   // never taken: not added either
    tree->delDocument(-1);
    tree->delDocument(777);
    tree->addCategory(nullCategory);
    tree->categoryChanged(nullCategory);
    tree->delCategory(-1);
    tree->delCategory(-1001);   // the tree's own categories stay
    tree->delCategory(-1002);
    tree->delCategory(888);
    tree->addFile(nullFile);
    tree->fileChanged(nullFile);
    tree->delFile(-1);
    tree->delFile(999);
    BaseCategoryDescr virtualCategory;
    virtualCategory.id = -1001;
    tree->addCategory(virtualCategory);
    tree->categoryChanged(virtualCategory);
    tree->refresh(true, false);
    QCOMPARE(dump(widget), before);
    QVERIFY(tree->categoryNode(-1001));
    QVERIFY(tree->documentDescr(777).isNull());
    QVERIFY(tree->categoryDescr(888).isNull());
}

void TestObjectsTree::signalsWhileBusyAreAppliedAfterwards()
{
    TreeFixture fx;
    const qint64 cat = fx.addCategory("cat");
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget, ObjectsSimpleListView);
    fx.connect(tree.get());
    tree->setCurrentCategory(cat);
    QCOMPARE(dump(widget), QStringLiteral(".."));

    // A host that answers the change of the current category by adding a document: the
    // storage's signal arrives while the tree lays out its items.
    bool added = false;
    connect(tree.get(), &ObjectsTree::currentCategoryChanged, this, [&] {
        if (!added && tree->currentCategoryId() == -1) {
            added = true;
            fx.addDocument("late");
        }
    });
    QVERIFY(fx.f.categories.deleteObject(cat));
    QVERIFY(added);
    QCOMPARE(tree->currentCategoryId(), qint64(-1));
    QCOMPARE(dump(widget), QStringLiteral("late"));
}

void TestObjectsTree::destroyedWidgetStopsRefreshes()
{
    TreeFixture fx;
    auto *widget = new QTreeWidget;
    auto tree = makeTree(fx, widget);
    fx.connect(tree.get());
    fx.addDocument("first");
    delete widget;
    fx.addDocument("second");
    fx.addCategory("cat");
    tree->refresh(true, true);
    tree->setViewMode(ObjectsTreeView);
    QTreeWidget other;
    tree->setTreeWidgets(nullptr, &other);
    tree->setViewMode(ObjectsSimpleTreeView);
    QCOMPARE(dump(other), QStringLiteral("Unsorted[cat,first,second]"));
}

void TestObjectsTree::destroyedCategoriesPanelStopsRefreshes()
{
    TreeFixture fx;
    const qint64 cat = fx.addCategory("cat");
    fx.addDocument("doc", {cat});
    auto *categories = new QTreeWidget;
    QTreeWidget documents;
    std::unique_ptr<ObjectsTree> tree(new ObjectsTree(nullptr, &fx.sort, fx.settings()));
    tree->setTreeWidgets(categories, &documents);
    tree->setViewMode(ObjectsSimple2PanelView);
    tree->rebuild();
    fx.connect(tree.get());
    tree->setCurrentCategory(cat);
    QCOMPARE(dump(documents), QStringLiteral("doc"));
    delete categories;
    fx.addDocument("later", {cat});
    tree->setCurrentCategory(-1);
    // The surviving widget is left alone: it keeps what it showed and no longer reports.
    QCOMPARE(dump(documents), QStringLiteral("doc"));
    documents.clear();
    QCOMPARE(tree->selectedDocumentId(), qint64(-1));
    tree->setTreeWidgets(nullptr, &documents);
    tree->setViewMode(ObjectsSimpleListView);
    tree->setCurrentCategory(cat);
    QCOMPARE(dump(documents), QStringLiteral("..,doc,later"));
}

void TestObjectsTree::lastOpened_data()
{
    QTest::addColumn<QList<qint64>>("initial");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::newRow("moved to front") << QList<qint64>{3, 9, 3} << 10 << QList<qint64>{9, 3, 3};
    QTest::newRow("trimmed") << QList<qint64>{3, 9, 3} << 2 << QList<qint64>{9, 3};
    QTest::newRow("negative maximum") << QList<qint64>{3} << -5 << QList<qint64>{};
}

void TestObjectsTree::lastOpened()
{
    QFETCH(QList<qint64>, initial);
    QFETCH(int, maximum);
    QFETCH(QList<qint64>, expected);
    TreeFixture fx;
    ObjectsTreeSettings settings = fx.settings();
    settings.maxLastOpened = maximum;
    ObjectsTree tree(nullptr, &fx.sort, settings);
    QCOMPARE(tree.settings().maxLastOpened, qMax(0, maximum));
    tree.setLastOpenedDocuments(initial);
    if (maximum >= 3)
        QCOMPARE(tree.lastOpenedDocuments(), initial);
    tree.addToLastOpened(9);
    QCOMPARE(tree.lastOpenedDocuments(), expected);
}

void TestObjectsTree::lastOpenedShowsLoadedDocumentsInSortOrder()
{
    TreeFixture fx;
    const qint64 b = fx.addDocument("b");
    const qint64 a = fx.addDocument("a");
    QTreeWidget widget;
    ObjectsTreeSettings settings = fx.settings();
    settings.lastOpened = {b, 4444, a};   // 4444 was deleted meanwhile
    auto tree = makeTree(fx, &widget, settings);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[Last opened[a,b],a,b]"));
    fx.connect(tree.get());
    QVERIFY(fx.f.documents.deleteObject(a));
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[Last opened[b],b]"));
    QCOMPARE(tree->lastOpenedDocuments(), QList<qint64>({b, 4444, a}));
    // The entries go with their items; the emptied category stays until the next refresh.
    tree->setLastOpenedDocuments({});
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[Last opened,b]"));
    tree->refresh(true, false);
    QCOMPARE(dump(widget), QStringLiteral("Unsorted[b]"));
}

void TestObjectsTree::dragPayload()
{
    const QByteArray payload = ObjectsTree::documentsDragPayload({7, 12});
    QCOMPARE(payload.toHex(), QByteArray("00000002"
                                         "0000000000000007"
                                         "000000000000000c"));
}

void TestObjectsTree::dragPayloadReading_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("two") << QByteArray::fromHex("00000002000000000000000700000000000000"
                                                "0c")
                         << QList<qint64>{7, 12};
    QTest::newRow("empty") << QByteArray() << QList<qint64>{};
    QTest::newRow("count cut") << QByteArray::fromHex("0000") << QList<qint64>{};
    QTest::newRow("fewer than counted")
        << QByteArray::fromHex("000000030000000000000007000000") << QList<qint64>{7};
    QTest::newRow("negative count")
        << QByteArray::fromHex("ffffffff0000000000000007") << QList<qint64>{};
}

void TestObjectsTree::dragPayloadReading()
{
    QFETCH(QByteArray, payload);
    QFETCH(QList<qint64>, ids);
    QCOMPARE(ObjectsTree::documentsFromDragPayload(payload), ids);
}

void TestObjectsTree::mouseDragCarriesSelectedDocuments()
{
    TreeFixture fx;
    const qint64 first = fx.addDocument("first");
    const qint64 second = fx.addDocument("second");
    QTreeWidget widget;
    widget.setSelectionMode(QAbstractItemView::ExtendedSelection);
    widget.setDragEnabled(true);   // a press on a selected row keeps the selection
    widget.resize(300, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto tree = makeTree(fx, &widget);
    QList<qint64> dragged;
    QString format;
    tree->setDragExec([&](QDrag *drag) {
        format = drag->mimeData()->formats().value(0);
        dragged = ObjectsTree::documentsFromDragPayload(drag->mimeData()->data(format));
        QCOMPARE(drag->source(), &widget);
    });
    findItem(widget, "first")->setSelected(true);
    findItem(widget, "second")->setSelected(true);
    QWidget *viewport = widget.viewport();
    const QPoint start = widget.visualItemRect(findItem(widget, "second")).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent nudge(QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &nudge);
    QVERIFY(dragged.isEmpty());   // within the start distance
    QMouseEvent move(QEvent::MouseMove, start + QPoint(40, 40), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QVERIFY(QApplication::sendEvent(viewport, &move));   // consumed
    QCOMPARE(format, QStringLiteral("application/x-cindermoor-documents"));
    std::sort(dragged.begin(), dragged.end());
    QCOMPARE(dragged, QList<qint64>({first, second}));
}

void TestObjectsTree::richRowsShowMarkupAsText()
{
    TreeFixture fx;
    BaseDocumentDescr d;
    d.title = "<b>x";
    d.type = 1;
    d.categories = {-1};
    d.description = "<img src=\"local.png\">";
    QVERIFY(fx.f.documents.addObject(d));
    const qint64 plain = fx.addDocument("plain");
    fx.f.types.nextPretext = "first words";
    BaseDocumentDescr plainDescr = fx.document(plain);
    RawData data(QByteArray("content"));
    QVERIFY(fx.f.documents.setObjectData(plainDescr, &data));

    // Without a preview of its own a row shows its type's icon.
    QPixmap icon(16, 16);
    icon.fill(Qt::green);
    fx.f.types.documentIcons.insert(1, icon);

    QTreeWidget widget;
    auto tree = makeTree(fx, &widget, ObjectsTreeView);
    QTreeWidgetItem *root = widget.topLevelItem(0);
    QVERIFY(root);
    QCOMPARE(root->childCount(), 2);
    QStringList titles, texts;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem *row = root->child(i);
        titles << row->data(0, ObjectsTreeRowDelegate::TitleRole).toString();
        texts << row->data(0, ObjectsTreeRowDelegate::TextRole).toString();
        QVERIFY(!row->data(0, ObjectsTreeRowDelegate::PreviewRole).value<QPixmap>().isNull());
    }
    QCOMPARE(titles, QStringList({"<b>x", "plain"}));
    QCOMPARE(texts, QStringList({"<img src=\"local.png\">", "first words"}));
    QVERIFY(!root->child(0)->toolTip(0).contains(QStringLiteral("<img")));
}

void TestObjectsTree::richRowsReadTheirPictureWhenFirstDrawn()
{
    TreeFixture fx;
    QList<qint64> ids;
    for (int i = 0; i < 40; ++i)
        ids << fx.addDocument(QStringLiteral("document %1").arg(i, 2, 10, QLatin1Char('0')));
    QPixmap icon(16, 16);
    icon.fill(Qt::green);
    fx.f.types.documentIcons.insert(1, icon);

    QTreeWidget widget;
    widget.resize(400, 200);
    auto tree = makeTree(fx, &widget, ObjectsTreeView);
    QTreeWidgetItem *root = widget.topLevelItem(0);
    QVERIFY(root);
    QCOMPARE(root->childCount(), ids.size());
    // Building the rows read no picture and no excerpt.
    for (qint64 id : qAsConst(ids))
        QVERIFY(!tree->documentNode(id)->cacheFilled);

    // Asking for a row's picture reads its document's, and only that one.
    QTreeWidgetItem *last = root->child(root->childCount() - 1);
    const qint64 lastId = ids.last();
    QCOMPARE(last->data(0, ObjectsTreeRowDelegate::TitleRole).toString(), QStringLiteral("document 39"));
    QCOMPARE(last->data(0, ObjectsTreeRowDelegate::PreviewRole).value<QPixmap>().toImage(),
             icon.toImage());
    QVERIFY(tree->documentNode(lastId)->cacheFilled);
    QVERIFY(!tree->documentNode(ids.first())->cacheFilled);

    // Drawing the widget reads the rows in sight, not the ones scrolled away.
    widget.expandAll();
    widget.grab();
    QVERIFY(tree->documentNode(ids.first())->cacheFilled);
    QVERIFY(!tree->documentNode(ids.at(ids.size() - 2))->cacheFilled);
}

void TestObjectsTree::addedRowsKeepTheirOrderBesideHiddenOnes()
{
    // A category with a subcategory row first and documents the filter hides between the
    // shown ones: each added row must land in title order among the shown rows.
    TreeFixture fx;
    const qint64 cat = fx.addCategory("cat");
    const qint64 sub = fx.addCategory("sub", cat);
    fx.addDocument("in sub", {sub});
    TypeObjectFilter filter;
    filter.documentType = 1;
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget, fx.settings(), ObjectsSimpleTreeView, &filter);
    fx.connect(tree.get());
    QStringList shown;
    QRandomGenerator random(80);
    QList<int> order;
    for (int i = 0; i < 24; ++i)
        order << i;
    std::shuffle(order.begin(), order.end(), std::mt19937(80));
    for (int i : qAsConst(order)) {
        const QString title = QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
        const bool hidden = random.bounded(3) == 0;
        QVERIFY(fx.addDocument(title, {cat}, -1, hidden ? 7 : 1) != -1);
        if (!hidden)
            shown << title;
        shown.sort();
        QTreeWidgetItem *catItem = findItem(widget, QStringLiteral("cat"));
        QVERIFY(catItem);
        QStringList rows;
        for (int r = 0; r < catItem->childCount(); ++r)
            rows << catItem->child(r)->text(0);
        QCOMPARE(rows, QStringList{QStringLiteral("sub")} + shown);
    }
}

void TestObjectsTree::removedRowsLeaveTheRestInOrder()
{
    // Rows taken out among a subcategory row, hidden documents, a document with a child
    // document and a file below it, and the child itself.
    TreeFixture fx;
    const qint64 cat = fx.addCategory("cat");
    const qint64 sub = fx.addCategory("sub", cat);
    fx.addDocument("in sub", {sub});
    QMap<QString, qint64> ids;
    QStringList shown;
    QRandomGenerator random(81);
    for (int i = 0; i < 20; ++i) {
        const QString title = QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
        const bool hidden = random.bounded(3) == 0;
        ids.insert(title, fx.addDocument(title, {cat}, -1, hidden ? 7 : 1));
        if (!hidden)
            shown << title;
    }
    const qint64 holder = ids.value(shown.at(3));
    ids.insert(QStringLiteral("child"), fx.addDocument("child", {cat}, holder));
    fx.addFile("file", holder);
    TypeObjectFilter filter;
    filter.documentType = 1;
    QTreeWidget widget;
    auto tree = makeTree(fx, &widget, fx.settings(), ObjectsSimpleTreeView, &filter);
    fx.connect(tree.get());
    const auto rows = [&widget] {
        QStringList out;
        if (QTreeWidgetItem *catItem = findItem(widget, QStringLiteral("cat")))
            for (int r = 0; r < catItem->childCount(); ++r)
                out << dumpItem(catItem->child(r));
        return out;
    };
    const auto expected = [&shown, &ids, holder] {
        QStringList out{QStringLiteral("sub[in sub]")};
        for (const QString &title : shown) {
            if (ids.value(title) == holder && ids.contains(QStringLiteral("child")))
                out << title + QStringLiteral("[child,file]");
            else if (ids.value(title) == holder)
                out << title + QStringLiteral("[file]");
            else
                out << title;
        }
        return out;
    };
    QCOMPARE(rows(), expected());
    QVERIFY(fx.f.documents.deleteObject(ids.take(QStringLiteral("child"))));
    QCOMPARE(rows(), expected());
    QStringList order = ids.keys();
    std::shuffle(order.begin(), order.end(), std::mt19937(81));
    for (const QString &title : qAsConst(order)) {
        QVERIFY(fx.f.documents.deleteObject(ids.take(title)));
        shown.removeOne(title);
        QCOMPARE(rows(), expected());
    }
}

void TestObjectsTree::documentsArePublishedForTheMap()
{
    TreeFixture fx;
    const qint64 a = fx.addDocument("a");
    fx.addDocument("skipped", {-1}, -1, 7);
    const qint64 c = fx.addDocument("c");
    TypeObjectFilter filter;
    filter.documentType = 1;
    QTreeWidget widget;
    std::unique_ptr<ObjectsTree> tree(new ObjectsTree(&filter, &fx.sort, fx.settings()));
    tree->setTreeWidgets(nullptr, &widget);
    QSignalSpy spy(tree.get(), &ObjectsTree::showDocsOnMap);
    tree->rebuild();
    QVERIFY(!spy.isEmpty());
    const auto descrs = spy.last().at(0).value<QList<BaseDocumentDescr *>>();
    QList<qint64> ids;
    for (const BaseDocumentDescr *d : descrs)
        ids << d->id;
    QCOMPARE(ids, QList<qint64>({a, c}));
}

void TestObjectsTree::noticesMatchAFreshTree_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("inCategory");
    for (int mode = ObjectsListView; mode <= ObjectsSimple2PanelView; ++mode) {
        for (bool filtered : {false, true}) {
            for (bool inCategory : {false, true}) {
                QTest::addRow("mode %d%s%s", mode, filtered ? " filtered" : "",
                              inCategory ? " in A" : "")
                    << mode << filtered << inCategory;
            }
        }
    }
}

void TestObjectsTree::noticesMatchAFreshTree()
{
    QFETCH(int, mode);
    QFETCH(bool, filtered);
    QFETCH(bool, inCategory);
    TreeFixture fx;
    // Categories of type 0 do not pass the filter: they show only while they hold a document
    // of type 1, so that documents coming and going show and hide them.
    TypeObjectFilter filter;
    filter.documentType = 1;
    filter.categoryType = 2;
    IObjectFilter *usedFilter = filtered ? &filter : nullptr;
    const qint64 a = fx.addCategory("A", -1, 2);
    const qint64 b = fx.addCategory("B", a);
    const qint64 empty = fx.addCategory("E");
    const qint64 keep = fx.addDocument("keep", {a});
    const qint64 parent = fx.addDocument("p", {a, -1});
    const qint64 gone = fx.addDocument("g", {a, b});
    fx.addDocument("child of g", {-1}, gone);
    fx.addFile("file of g", gone);
    fx.addFile("file of p", parent);
    const qint64 moved = fx.addDocument("m", {-1});
    const qint64 current = inCategory ? a : -1;

    QTreeWidget categories, documents;
    auto tree = makePane(fx, &categories, &documents, ObjectsViewMode(mode), usedFilter, current);
    fx.connect(tree.get());
    QTreeWidgetItem *kept = nullptr;
    for (QTreeWidgetItemIterator it(&documents); *it && !kept; ++it) {
        if (shownItem(*it) == QLatin1String("keep"))
            kept = *it;
    }
    if (kept)
        kept->setSelected(true);
    QSignalSpy published(tree.get(), &ObjectsTree::showDocsOnMap);
    const auto publishedIds = [](const QSignalSpy &spy) {
        QList<qint64> ids;
        for (const BaseDocumentDescr *d : spy.last().at(0).value<QList<BaseDocumentDescr *>>())
            ids << d->id;
        return ids;
    };

    fx.addDocument("d", {a});
    fx.addDocument("a", {-1, b});
    fx.addDocument("d", {a});   // equal titles
    fx.addDocument("hidden", {a}, -1, 7);
    fx.addDocument("in E", {empty});
    fx.addDocument("second child", {-1}, parent);
    // A changed parent takes its child and its file along.
    BaseDocumentDescr renamed = fx.document(parent);
    renamed.title = "q";
    QVERIFY(fx.f.documents.setObjectDescr(renamed));
    BaseDocumentDescr change = fx.document(moved);
    change.title = "z";
    change.categories = {b};
    QVERIFY(fx.f.documents.setObjectDescr(change));
    QVERIFY(fx.f.documents.deleteObject(gone));
    const qint64 lonely = fx.addDocument("lonely", {b});
    QVERIFY(fx.f.documents.deleteObject(lonely));

    // In the tree the selected row sets the current category.
    QTreeWidget freshCategories, freshDocuments;
    auto fresh = makePane(fx, &freshCategories, &freshDocuments, ObjectsViewMode(mode),
                          usedFilter, tree->currentCategoryId());
    QSignalSpy freshPublished(fresh.get(), &ObjectsTree::showDocsOnMap);
    fresh->refresh(false, false);
    QVERIFY(!published.isEmpty() && !freshPublished.isEmpty());
    QCOMPARE(publishedIds(published), publishedIds(freshPublished));
    QCOMPARE(shown(documents), shown(freshDocuments));
    QCOMPARE(shown(categories), shown(freshCategories));
    QCOMPARE(tree->currentCategoryId(), fresh->currentCategoryId());
    if (kept && !filtered) {
        QList<qint64> selected;
        tree->selectedDocumentIds(selected);
        QCOMPARE(selected, QList<qint64>{keep});
    }
}

void TestObjectsTree::richRowsAreDrawnWithoutWidgets()
{
    TreeFixture fx;
    QTreeWidget widget;
    widget.resize(600, 800);
    widget.show();
    auto tree = makeTree(fx, &widget, ObjectsTreeView);
    fx.connect(tree.get());
    QList<qint64> ids;
    for (int i = 0; i < 20; ++i)
        ids << fx.addDocument(QStringLiteral("doc %1").arg(i));
    QTreeWidgetItem *root = widget.topLevelItem(0);
    QCOMPARE(root->childCount(), 20);
    QVERIFY(widget.viewport()->findChildren<QWidget *>().isEmpty());
    const int categoryHeight = widget.visualItemRect(root).height();
    for (int i = 0; i < root->childCount(); ++i) {
        QVERIFY(!widget.itemWidget(root->child(i), 0));
        // The rows keep the height of the preview and its margins.
        QCOMPARE(widget.visualItemRect(root->child(i)).height(), 121);
    }
    QVERIFY(categoryHeight < 121);
    for (qint64 id : qAsConst(ids))
        QVERIFY(fx.f.documents.deleteObject(id));
    QCOMPARE(shown(widget), QStringLiteral("Unsorted"));
}

void TestObjectsTree::richRowToolTips_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("overTitle");
    QTest::addColumn<QString>("tip");
    QTest::newRow("title") << "plain title" << "about it" << true << "plain title";
    QTest::newRow("description") << "plain title" << "about it" << false << "about it";
    QTest::newRow("title markup stays text")
        << "<b>x</b>" << "about it" << true
        << ObjectsTreeRowDelegate::plainToolTip(QStringLiteral("<b>x</b>"));
    QTest::newRow("description markup stays text")
        << "t" << "<img src=\"a.png\">" << false
        << ObjectsTreeRowDelegate::plainToolTip(QStringLiteral("<img src=\"a.png\">"));
}

void TestObjectsTree::richRowToolTips()
{
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(bool, overTitle);
    QFETCH(QString, tip);
    TreeFixture fx;
    BaseDocumentDescr d;
    d.title = title;
    d.description = description;
    d.type = 1;
    d.categories = {-1};
    QVERIFY(fx.f.documents.addObject(d));
    QTreeWidget widget;
    widget.resize(600, 400);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto tree = makeTree(fx, &widget, ObjectsTreeView);
    QTreeWidgetItem *row = widget.topLevelItem(0)->child(0);
    QVERIFY(row);
    const QRect cell = widget.visualItemRect(row);
    // Over the title's first letters, or low in the row, below the excerpt's first line.
    const QPoint at = overTitle ? cell.topLeft() + QPoint(80, 12) : cell.topLeft() + QPoint(80, 60);
    QHelpEvent help(QEvent::ToolTip, at, widget.viewport()->mapToGlobal(at));
    QApplication::sendEvent(widget.viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
}

LUMENHALL_TEST_MAIN(TestObjectsTree)
#include "tst_objectstree.moc"
