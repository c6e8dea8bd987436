#include "iobjectitemconstructor.h"
#include "objectstreeitem.h"
#include "objectstreenodes.h"
#include "testhome.h"
#include "typeobjectfilter.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Orders by type, so that two descriptors of one type are equal keys.
bool byType(const BaseDescr *a, const BaseDescr *b) { return a->type < b->type; }
bool documentsByType(const BaseDocumentDescr *a, const BaseDocumentDescr *b)
{
    return a->type < b->type;
}
bool never(const BaseDescr *, const BaseDescr *) { return false; }

// Gives every item its descriptor's title.
class TitleItems : public IObjectItemConstructor
{
public:
    void initCategoryItem(ObjectsTreeCategoryNode *node, QTreeWidgetItem *item) override
    {
        item->setText(0, node->descr->title);
    }
    void initDocumentItem(ObjectsTreeDocumentPlacement *p, ObjectsTreeDocumentNode *,
                          QTreeWidgetItem *item) override
    {
        item->setText(0, p->descr->title);
    }
    void initSimpleDocumentItem(ObjectsTreeDocumentPlacement *p, ObjectsTreeDocumentNode *,
                                QTreeWidgetItem *item) override
    {
        item->setText(0, p->descr->title);
    }
    void initFileItem(ObjectsTreeFilePlacement *p, QTreeWidgetItem *item) override
    {
        item->setText(0, p->descr->title);
    }
    void updateCategoryItem(ObjectsTreeCategoryNode *, QTreeWidgetItem *, bool) override {}
    void updateDocumentItem(ObjectsTreeDocumentPlacement *, ObjectsTreeDocumentNode *,
                            QTreeWidgetItem *, bool) override {}
    void updateFileItem(ObjectsTreeFilePlacement *, QTreeWidgetItem *, bool) override {}
};

// Passes the objects whose title starts with "+".
class PlusFilter : public IObjectFilter
{
public:
    bool acceptsCategory(const BaseCategoryDescr &d) override { return d.title.startsWith('+'); }
    bool acceptsDocument(const BaseDocumentDescr &d) override { return d.title.startsWith('+'); }
    bool acceptsFile(const BaseFileDescr &d) override { return d.title.startsWith('+'); }
};

template <class D>
std::unique_ptr<D> descr(qint64 id, const QString &title, qint64 type = 0)
{
    std::unique_ptr<D> d(new D);
    d->id = id;
    d->title = title;
    d->type = type;
    return d;
}

} // namespace

class TestObjectsTreeNodes : public QObject
{
    Q_OBJECT
private slots:
    void laterEqualKeyStandsInFront();
    void neverLessInsertsAtFrontAndSortKeepsOrder();
    void linkingToItselfOrAnAncestorIsIgnored();
    void failingCategoryWithPassingDocumentIsVisible();
    void failingDocumentWithPassingFileIsVisible();
    void typeFilter_data();
    void typeFilter();
    void findSubcategoryLooksAtDirectChildrenFirst();
    void deletingNodesUnlinksPlacements();
    void itemShowsMarkupAsPlainText();
    void itemHasFixedRowHeight();
};

void TestObjectsTreeNodes::laterEqualKeyStandsInFront()
{
    ObjectsTreeNodeContext context;
    auto rootDescr = descr<BaseCategoryDescr>(-1, "root");
    ObjectsTreeCategoryNode root(&context, rootDescr.get());
    auto first = descr<BaseCategoryDescr>(1, "first five", 5);
    auto three = descr<BaseCategoryDescr>(2, "three", 3);
    auto second = descr<BaseCategoryDescr>(3, "second five", 5);
    for (BaseCategoryDescr *d : {first.get(), three.get(), second.get()})
        root.addChildCategory(new ObjectsTreeCategoryNode(&context, d), byType);
    QStringList titles;
    for (ObjectsTreeCategoryNode *child : qAsConst(root.children))
        titles << child->descr->title;
    QCOMPARE(titles, QStringList({"three", "second five", "first five"}));

    // The same rule for document placements.
    ObjectsTreeDocumentNode a(descr<BaseDocumentDescr>(10, "a", 5).release());
    ObjectsTreeDocumentNode b(descr<BaseDocumentDescr>(11, "b", 3).release());
    ObjectsTreeDocumentNode c(descr<BaseDocumentDescr>(12, "c", 5).release());
    for (ObjectsTreeDocumentNode *node : {&a, &b, &c})
        root.addDocumentPlacement(new ObjectsTreeDocumentPlacement(&context, node),
                                  documentsByType);
    titles.clear();
    for (ObjectsTreeDocumentPlacement *p : qAsConst(root.documents))
        titles << p->descr->title;
    QCOMPARE(titles, QStringList({"b", "c", "a"}));
    qDeleteAll(QList<ObjectsTreeDocumentPlacement *>(root.documents));
    for (ObjectsTreeDocumentNode *node : {&a, &b, &c})
        delete node->descr;
}

void TestObjectsTreeNodes::neverLessInsertsAtFrontAndSortKeepsOrder()
{
    ObjectsTreeNodeContext context;
    auto rootDescr = descr<BaseCategoryDescr>(-1, "root");
    ObjectsTreeCategoryNode root(&context, rootDescr.get());
    auto a = descr<BaseCategoryDescr>(1, "a");
    auto b = descr<BaseCategoryDescr>(2, "b");
    auto c = descr<BaseCategoryDescr>(3, "c");
    for (BaseCategoryDescr *d : {a.get(), b.get(), c.get()})
        root.addChildCategory(new ObjectsTreeCategoryNode(&context, d), never);
    auto titles = [&root] {
        QStringList t;
        for (ObjectsTreeCategoryNode *child : qAsConst(root.children))
            t << child->descr->title;
        return t;
    };
    QCOMPARE(titles(), QStringList({"c", "b", "a"}));
    root.sortChildren(nullptr, never, never);
    QCOMPARE(titles(), QStringList({"c", "b", "a"}));
}

void TestObjectsTreeNodes::linkingToItselfOrAnAncestorIsIgnored()
{
    ObjectsTreeNodeContext context;
    auto d1 = descr<BaseCategoryDescr>(1, "one");
    auto d2 = descr<BaseCategoryDescr>(2, "two");
    ObjectsTreeCategoryNode one(&context, d1.get());
    auto *two = new ObjectsTreeCategoryNode(&context, d2.get());
    one.addChildCategory(two, byType);
    one.addChildCategory(&one, byType);
    two->addChildCategory(&one, byType);   // would close a loop
    one.addChildCategory(two, byType);     // already a child
    QCOMPARE(one.children.size(), 1);
    QVERIFY(!one.parent);
    QVERIFY(two->children.isEmpty());
}

void TestObjectsTreeNodes::failingCategoryWithPassingDocumentIsVisible()
{
    QTreeWidget tree;   // outlives the nodes that point at its items
    PlusFilter filter;
    TitleItems items;
    ObjectsTreeNodeContext context;
    context.filter = &filter;
    context.itemConstructor = &items;
    auto rootDescr = descr<BaseCategoryDescr>(-1, "+root");
    auto catDescr = descr<BaseCategoryDescr>(1, "hidden");
    auto emptyDescr = descr<BaseCategoryDescr>(2, "empty");
    ObjectsTreeCategoryNode root(&context, rootDescr.get());
    auto *category = new ObjectsTreeCategoryNode(&context, catDescr.get());
    root.addChildCategory(category, byType);
    root.addChildCategory(new ObjectsTreeCategoryNode(&context, emptyDescr.get()), byType);
    auto passing = descr<BaseDocumentDescr>(5, "+shown");
    auto failing = descr<BaseDocumentDescr>(6, "left out");
    ObjectsTreeDocumentNode passingNode(passing.get()), failingNode(failing.get());
    category->addDocumentPlacement(new ObjectsTreeDocumentPlacement(&context, &passingNode),
                                   documentsByType);
    category->addDocumentPlacement(new ObjectsTreeDocumentPlacement(&context, &failingNode),
                                   documentsByType);
    root.applyFilter();
    QVERIFY(!category->passes);
    QVERIFY(category->visible);

    root.buildItems(tree.invisibleRootItem(), true, true, true);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *top = tree.topLevelItem(0);
    QCOMPARE(top->childCount(), 1);   // "empty" neither passes nor holds anything
    QCOMPARE(top->child(0)->text(0), QStringLiteral("hidden"));
    QCOMPARE(top->child(0)->childCount(), 1);
    QCOMPARE(top->child(0)->child(0)->text(0), QStringLiteral("+shown"));
}

void TestObjectsTreeNodes::failingDocumentWithPassingFileIsVisible()
{
    PlusFilter filter;
    ObjectsTreeNodeContext context;
    context.filter = &filter;
    auto doc = descr<BaseDocumentDescr>(1, "document");
    auto file = descr<BaseFileDescr>(2, "+file");
    ObjectsTreeDocumentNode docNode(doc.get());
    ObjectsTreeFileNode fileNode(file.get());
    auto *placement = new ObjectsTreeDocumentPlacement(&context, &docNode);
    placement->addFilePlacement(new ObjectsTreeFilePlacement(&context, &fileNode), byType);
    placement->applyFilter();
    QVERIFY(!placement->passes);
    QVERIFY(placement->visible);
    delete placement;
    QVERIFY(docNode.placements.isEmpty());
    QVERIFY(fileNode.placements.isEmpty());
}

void TestObjectsTreeNodes::typeFilter_data()
{
    QTest::addColumn<qint64>("field");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<bool>("passes");
    QTest::newRow("any type") << qint64(-3) << qint64(7) << true;
    QTest::newRow("any type, virtual") << qint64(-3) << qint64(0) << true;
    QTest::newRow("none") << qint64(-1) << qint64(0) << false;
    QTest::newRow("none, type -1") << qint64(-1) << qint64(-1) << false;
    QTest::newRow("exact") << qint64(4) << qint64(4) << true;
    QTest::newRow("other") << qint64(4) << qint64(5) << false;
}

void TestObjectsTreeNodes::typeFilter()
{
    QFETCH(qint64, field);
    QFETCH(qint64, type);
    QFETCH(bool, passes);
    TypeObjectFilter filter;
    QCOMPARE(filter.documentType, qint64(-3));
    QCOMPARE(filter.categoryType, qint64(-3));
    QCOMPARE(filter.fileType, qint64(-3));
    filter.setCategoryType(field);
    filter.setFileType(field);
    filter.documentType = field;
    BaseCategoryDescr category;
    category.type = type;
    category.id = -1001;
    BaseDocumentDescr document;
    document.type = type;
    BaseFileDescr file;
    file.type = type;
    QCOMPARE(filter.acceptsCategory(category), passes);
    QCOMPARE(filter.acceptsDocument(document), passes);
    QCOMPARE(filter.acceptsFile(file), passes);
    QVERIFY(!filter.highlightCategory(category));
}

void TestObjectsTreeNodes::findSubcategoryLooksAtDirectChildrenFirst()
{
    ObjectsTreeNodeContext context;
    auto rootDescr = descr<BaseCategoryDescr>(-1, "root");
    auto child1 = descr<BaseCategoryDescr>(1, "child 1");
    auto grandchild = descr<BaseCategoryDescr>(9, "grandchild 9");
    auto child2 = descr<BaseCategoryDescr>(9, "child 2");
    ObjectsTreeCategoryNode root(&context, rootDescr.get());
    auto *one = new ObjectsTreeCategoryNode(&context, child1.get());
    root.children << one;
    one->parent = &root;
    auto *nine = new ObjectsTreeCategoryNode(&context, grandchild.get());
    one->children << nine;
    nine->parent = one;
    auto *two = new ObjectsTreeCategoryNode(&context, child2.get());
    root.children << two;
    two->parent = &root;
    QCOMPARE(root.findSubcategory(9), two);
    QCOMPARE(one->findSubcategory(9), nine);
    QVERIFY(!root.findSubcategory(42));
}

void TestObjectsTreeNodes::deletingNodesUnlinksPlacements()
{
    QTreeWidget tree;
    ObjectsTreeNodeContext context;
    auto rootDescr = descr<BaseCategoryDescr>(-1, "root");
    auto catDescr = descr<BaseCategoryDescr>(1, "cat");
    auto doc = descr<BaseDocumentDescr>(2, "doc");
    auto child = descr<BaseDocumentDescr>(3, "child");
    auto file = descr<BaseFileDescr>(4, "file");
    ObjectsTreeCategoryNode root(&context, rootDescr.get());
    auto *category = new ObjectsTreeCategoryNode(&context, catDescr.get());
    root.addChildCategory(category, byType);
    auto *docNode = new ObjectsTreeDocumentNode(doc.get());
    ObjectsTreeDocumentNode childNode(child.get());
    ObjectsTreeFileNode fileNode(file.get());
    for (ObjectsTreeCategoryNode *holder : {&root, category}) {
        auto *placement = new ObjectsTreeDocumentPlacement(&context, docNode);
        holder->addDocumentPlacement(placement, documentsByType);
        placement->addChildPlacement(new ObjectsTreeDocumentPlacement(&context, &childNode),
                                     documentsByType);
        placement->addFilePlacement(new ObjectsTreeFilePlacement(&context, &fileNode), byType);
    }
    root.buildItems(tree.invisibleRootItem(), true, true, true);
    QCOMPARE(childNode.placements.size(), 2);

    delete category;   // takes one placement of each kind with it
    QCOMPARE(root.children.size(), 0);
    QCOMPARE(docNode->placements.size(), 1);
    QCOMPARE(childNode.placements.size(), 1);
    QCOMPARE(fileNode.placements.size(), 1);

    delete docNode;   // takes the rest
    QVERIFY(root.documents.isEmpty());
    QVERIFY(childNode.placements.isEmpty());
    QVERIFY(fileNode.placements.isEmpty());
    QCOMPARE(tree.topLevelItem(0)->childCount(), 0);
}

void TestObjectsTreeNodes::itemShowsMarkupAsPlainText()
{
    QPixmap preview(48, 48);
    preview.fill(Qt::red);
    ObjectsTreeItem item(QStringLiteral("<b>x"), QStringLiteral("<img src=\"x.png\">"),
                         preview);
    QCOMPARE(item.titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(item.textLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(item.titleLabel()->text(), QStringLiteral("<b>x"));
    QCOMPARE(item.textLabel()->text(), QStringLiteral("<img src=\"x.png\">"));
    QVERIFY(item.titleLabel()->font().bold());
    // A tool tip would guess as well; the markup stays text there too.
    QVERIFY(item.titleLabel()->toolTip().contains(QStringLiteral("&lt;b&gt;x")));
    QCOMPARE(ObjectsTreeItem::plainToolTip(QStringLiteral("a & b")), QStringLiteral("a & b"));
}

void TestObjectsTreeNodes::itemHasFixedRowHeight()
{
    QPixmap preview(48, 48);
    preview.fill(Qt::blue);
    ObjectsTreeItem item(QStringLiteral("title"), QString(), preview);
    QCOMPARE(item.previewLabel()->size(), QSize(48, 48));
    QVERIFY(!item.previewLabel()->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(item.sizeHint().height(), 111 + 5 + 5);
    QVERIFY(item.findChild<QWidget *>(QStringLiteral("ObjectsTreeItemDivWidget")));
}

LUMENHALL_TEST_MAIN(TestObjectsTreeNodes)
#include "tst_objectstreenodes.moc"
