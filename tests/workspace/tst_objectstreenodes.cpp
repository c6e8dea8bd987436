/*
 * Builds small object trees by hand to check how nodes are ordered, linked, filtered, searched and
 * deleted, then draws single rows and measures their pixels. Descriptors carry the data, nodes
 * wrap them, and placements let one document or file node stand under several holders. Nodes reach
 * the filter and the item constructor through a context, which is declared before them so that it
 * outlives them. The delegate tests that look at pixels go through drawnRow, which paints a row
 * into an image, and inkBox, which finds the coloured area.
 */
#include "iobjectitemconstructor.h"
#include "objectstreerowdelegate.h"
#include "objectstreenodes.h"
#include "testhome.h"
#include "typeobjectfilter.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Orders by type, so that two descriptors of one type are equal keys.
bool byType(const BaseDescr *a, const BaseDescr *b) { return a->type < b->type; }
bool documentsByType(const BaseDocumentDescr *a, const BaseDocumentDescr *b)
{
    return a->type < b->type;
}
// Treats every pair as equal, so nothing but the insertion rule, or the stability of a sort,
// decides where an item lands.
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

// One rich row of the given data, drawn by the delegate into a white picture.
QImage drawnRow(const QString &title, const QString &text, const QPixmap &preview,
                int width = 400, QStyle::State state = QStyle::State_Enabled,
                const QPalette &palette = QApplication::palette())
{
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(title, ObjectsTreeRowDelegate::TitleRole);
    item->setData(text, ObjectsTreeRowDelegate::TextRole);
    item->setData(preview, ObjectsTreeRowDelegate::PreviewRole);
    model.appendRow(item);
    ObjectsTreeRowDelegate delegate;
    QStyleOptionViewItem option;
    // Starts at 0, 0 and is as large as the picture, so the pixel positions in the tests are the
    // row's own coordinates.
    option.rect = QRect(0, 0, width, ObjectsTreeRowDelegate::richRowHeight());
    option.state = state;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.palette = palette;
    option.direction = Qt::LeftToRight;
    // As the tree view draws its rows: selected across the whole row.
    option.showDecorationSelected = true;
    // RGB32 has no transparency: pixel() gives opaque values that compare directly with qRgb().
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

// The smallest box around the pixels of the picture, within the area, that are ink.
QRect inkBox(const QImage &image, const std::function<bool(QRgb)> &isInk,
             const QRect &area = QRect())
{
    // A null area means the whole picture. Any other is cut to the picture, as pixel() must not be
    // asked for a position outside it; if nothing is left, the loops don't run and the box stays
    // null.
    const QRect within = area.isNull() ? image.rect() : area.intersected(image.rect());
    QRect box;
    // bottom() and right() are the last row and column inside, hence <=. Uniting a null box with a
    // pixel gives that pixel's box, so the first hit needs no special case: ink at (3, 4) and (7,
    // 6) gives QRect(3, 4, 5, 3).
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (isInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Passes the objects whose title starts with "+".
class PlusFilter : public IObjectFilter
{
public:
    bool acceptsCategory(const BaseCategoryDescr &d) override { return d.title.startsWith('+'); }
    bool acceptsDocument(const BaseDocumentDescr &d) override { return d.title.startsWith('+'); }
    bool acceptsFile(const BaseFileDescr &d) override { return d.title.startsWith('+'); }
};

// The caller owns the descriptor; nodes get the bare pointer and don't delete it. With the default
// type 0, descriptors are equal under byType.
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
    // QTest calls the slot ending in _data first, then runs its partner once per row; the column
    // names must match the QFETCH names.
    void typeFilter_data();
    void typeFilter();
    void findSubcategoryLooksAtDirectChildrenFirst();
    void deletingNodesUnlinksPlacements();
    void richRowPreviewIsCentredAtTopAndCut_data();
    void richRowPreviewIsCentredAtTopAndCut();
    void richRowTextsStayInTheirBoxes();
    void richRowDrawsMarkupAsText_data();
    void richRowDrawsMarkupAsText();
    void richRowDividerShowsOnSelection();
    void richRowHeightIsFixed();
};

// A new child goes before the first one that isn't less than it. Types 5, 3, 5 arrive: 3 goes
// before the 5, then the second 5 passes 3 and stops at the first 5, giving three, second five,
// first five.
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
    // Loops over a copy: a placement takes itself out of its holder's documents when deleted,
    // which would change the list under the loop.
    qDeleteAll(QList<ObjectsTreeDocumentPlacement *>(root.documents));
    // release() took these descriptors from their unique_ptr and the nodes don't own them, so they
    // are deleted by hand, after the placements whose descr points at them.
    for (ObjectsTreeDocumentNode *node : {&a, &b, &c})
        delete node->descr;
}

// With no key to go by, each new child stops at index 0: a, then b a, then c b a.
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
    // All children are equal here, so an unstable sort would be free to shuffle them; the
    // unchanged order shows that equal children keep their places.
    root.sortChildren(nullptr, never, never);
    QCOMPARE(titles(), QStringList({"c", "b", "a"}));
}

// addChildCategory ignores a link that would break the tree: a loop would give a walk down the
// children no end. The refused calls leave children and parent as they were.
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

// A category is visible if it passes or holds something visible. "hidden" fails but holds
// "+shown", so it stays as the path to it.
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
    // Sets passes and visible throughout the tree. It has to run before buildItems, which goes by
    // visible: "hidden" gets an item although its passes is false.
    root.applyFilter();
    QVERIFY(!category->passes);
    QVERIFY(category->visible);

    root.buildItems(tree.invisibleRootItem(), true, true, true);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *top = tree.topLevelItem(0);
    QCOMPARE(top->childCount(), 1);   // "empty" neither passes nor holds anything
    QCOMPARE(top->child(0)->text(0), QStringLiteral("hidden"));
    // "left out" hangs in the same category but gets no item.
    QCOMPARE(top->child(0)->childCount(), 1);
    QCOMPARE(top->child(0)->child(0)->text(0), QStringLiteral("+shown"));
}

// The same rule one level down: a failing document is kept for a passing file. The placement is
// filtered alone, without a category above it.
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
    // No category holds this placement, so the test deletes it. The file placement below goes with
    // it, and each leaves the list of its node.
    delete placement;
    QVERIFY(docNode.placements.isEmpty());
    QVERIFY(fileNode.placements.isEmpty());
}

// -3 lets any type through and -1 none; a value such as 4 must match exactly. The row with -1
// against -1 matters because a plain comparison for equality would let it pass.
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
    // The negative id makes no difference here: the category gets the same answer as the document
    // and the file.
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

// Id 9 occurs twice, below child 1 and directly under root. A depth-first search from root would
// enter child 1 and return the grandchild; the direct child has to win.
void TestObjectsTreeNodes::findSubcategoryLooksAtDirectChildrenFirst()
{
    ObjectsTreeNodeContext context;
    auto rootDescr = descr<BaseCategoryDescr>(-1, "root");
    auto child1 = descr<BaseCategoryDescr>(1, "child 1");
    auto grandchild = descr<BaseCategoryDescr>(9, "grandchild 9");
    auto child2 = descr<BaseCategoryDescr>(9, "child 2");
    ObjectsTreeCategoryNode root(&context, rootDescr.get());
    auto *one = new ObjectsTreeCategoryNode(&context, child1.get());
    // Linked by hand to keep child 1 in front. With equal types, addChildCategory would put the
    // later child 2 first, and a depth-first search would then find it too. Both children and
    // parent have to be set.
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

// One document stands in both root and category, each time with a child document and a file below
// it, so each of the three nodes starts with two placements. Deletion is checked from both ends:
// the holder first, then the shared node.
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
    // The category has left its parent's list, and each node is down from two placements to the
    // one under root.
    QCOMPARE(root.children.size(), 0);
    QCOMPARE(docNode->placements.size(), 1);
    QCOMPARE(childNode.placements.size(), 1);
    QCOMPARE(fileNode.placements.size(), 1);

    delete docNode;   // takes the rest
    // Deleting the node deleted its last placement too, and with it the child and file placements
    // below, though childNode and fileNode are still alive.
    QVERIFY(root.documents.isEmpty());
    QVERIFY(childNode.placements.isEmpty());
    QVERIFY(fileNode.placements.isEmpty());
    // The items went with their nodes: root's item remains, with nothing below it.
    QCOMPARE(tree.topLevelItem(0)->childCount(), 0);
}

// The preview cell is 48 by 48 with its corner at (10, 5). A width of 16 leaves 32 over, 16 on
// each side, so x is 10 + 16 = 26 while y stays 5. The 80 by 30 preview loses width only; scaled
// to fit, it would be 18 high, not 30.
void TestObjectsTreeNodes::richRowPreviewIsCentredAtTopAndCut_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("small, centred") << QSize(16, 16) << QRect(26, 5, 16, 16);
    QTest::newRow("exact") << QSize(48, 48) << QRect(10, 5, 48, 48);
    QTest::newRow("large, cut") << QSize(64, 64) << QRect(10, 5, 48, 48);
    QTest::newRow("wide and low") << QSize(80, 30) << QRect(10, 5, 48, 30);
}

void TestObjectsTreeNodes::richRowPreviewIsCentredAtTopAndCut()
{
    QFETCH(QSize, size);
    QFETCH(QRect, drawn);
    QPixmap preview(size);
    preview.fill(Qt::red);
    const QImage row = drawnRow(QStringLiteral("title"), QString(), preview);
    QCOMPARE(inkBox(row, [](QRgb c) { return c == qRgb(255, 0, 0); }), drawn);
}

// Both texts are 800 characters long, far more than the row can show, so they press against every
// edge of their boxes.
void TestObjectsTreeNodes::richRowTextsStayInTheirBoxes()
{
    const QString words = QStringLiteral("many words in a row ").repeated(40);
    const QImage row = drawnRow(words, words, QPixmap(), 300);
    const auto dark = [](QRgb c) { return qGray(c) < 128; };
    // Inside the row's margins, and above the gap at its bottom.
    const QRect texts = QRect(72, 5, 300 - 72 - 10, 96);
    // The union equals the box exactly when all ink lies inside it: x 72 to 289, y 5 to 100. A row
    // without ink would pass too, so the title and the excerpt are also checked for being there.
    QCOMPARE(inkBox(row, dark) | texts, texts);
    // The title on the first line, the excerpt wrapped below it down to the gap.
    const QRect title = inkBox(row, dark, QRect(0, 0, 300, 30));
    const QRect excerpt = inkBox(row, dark, QRect(0, 32, 300, 121 - 32));
    QVERIFY(!title.isEmpty() && title.top() < 10);
    QVERIFY(excerpt.top() < 40 && excerpt.bottom() > 90);
}

// As rich text these would shrink: "<b>x</b>" has 8 characters but would draw 1, and the three
// entities have 13 but would draw 3.
void TestObjectsTreeNodes::richRowDrawsMarkupAsText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("bold markup in the title") << "<b>x</b>" << "";
    QTest::newRow("picture in the excerpt") << "t" << "<img src=\"x.png\"> after";
    QTest::newRow("entity in the excerpt") << "t" << "&lt;&amp;&gt;";
}

void TestObjectsTreeNodes::richRowDrawsMarkupAsText()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    const QImage row = drawnRow(title, text, QPixmap());
    const auto dark = [](QRgb c) { return qGray(c) < 128; };
    // Drawn literally, in the bold title font and the plain excerpt font, the ink is as wide
    // as the characters themselves; markup taken as such would draw fewer of them.
    const QFont font = QApplication::font();
    const int titleWidth =
        QFontMetrics(ObjectsTreeRowDelegate::titleFont(font)).tightBoundingRect(title).width();
    const int titleInk = inkBox(row, dark, QRect(0, 0, 400, 28)).width();
    // The slack of 3 pixels allows for the pale edges of smoothed letters, which the threshold for
    // dark leaves out.
    QVERIFY2(qAbs(titleInk - titleWidth) <= 3,
             qPrintable(QStringLiteral("%1 against %2").arg(titleInk).arg(titleWidth)));
    if (!text.isEmpty()) {
        const int textWidth = QFontMetrics(font).tightBoundingRect(text).width();
        const int textInk = inkBox(row, dark, QRect(0, 32, 400, 60)).width();
        QVERIFY2(qAbs(textInk - textWidth) <= 3,
                 qPrintable(QStringLiteral("%1 against %2").arg(textInk).arg(textWidth)));
    }
}

// On a selected row the divider takes the Base colour. It covers x 64 and 65, between the preview
// cell, which ends at 57, and the texts, which begin at 72.
void TestObjectsTreeNodes::richRowDividerShowsOnSelection()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
    // 250 and not 255, so that the white the picture was filled with can't be taken for the
    // divider.
    palette.setColor(QPalette::Base, QColor(250, 250, 250));
    const QImage row = drawnRow(QString(), QString(), QPixmap(), 400,
                                QStyle::State_Enabled | QStyle::State_Selected, palette);
    const auto base = [](QRgb c) { return c == qRgb(250, 250, 250); };
    QCOMPARE(inkBox(row, base), QRect(64, 5, 2, 96));
    QCOMPARE(QColor(row.pixel(70, 60)), QColor(0, 0, 200));
}

// An empty excerpt and one of twenty lines give the same height, 111 + 5 + 5 = 121, whatever the
// height of option.rect.
void TestObjectsTreeNodes::richRowHeightIsFixed()
{
    QStandardItemModel model;
    for (const QString &text : {QString(), QStringLiteral("line\n").repeated(20)}) {
        auto *item = new QStandardItem;
        item->setData(QStringLiteral("title"), ObjectsTreeRowDelegate::TitleRole);
        item->setData(text, ObjectsTreeRowDelegate::TextRole);
        model.appendRow(item);
    }
    // Has display text but none of the delegate's own roles, so it isn't a rich row and keeps the
    // size the base delegate gives it.
    model.appendRow(new QStandardItem(QStringLiteral("plain")));
    ObjectsTreeRowDelegate delegate;
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = QRect(0, 0, 400, 20);
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)).height(), 111 + 5 + 5);
    QCOMPARE(delegate.sizeHint(option, model.index(1, 0)).height(), 111 + 5 + 5);
    QVERIFY(!ObjectsTreeRowDelegate::isRichRow(model.index(2, 0)));
    QCOMPARE(delegate.sizeHint(option, model.index(2, 0)),
             QStyledItemDelegate().sizeHint(option, model.index(2, 0)));
    // Text without tags comes back unchanged, since a plain tool tip would show "&amp;" as typed.
    // Text with a tag is escaped, so that it reads literally where Qt takes it for markup.
    QCOMPARE(ObjectsTreeRowDelegate::plainToolTip(QStringLiteral("a & b")),
             QStringLiteral("a & b"));
    QVERIFY(ObjectsTreeRowDelegate::plainToolTip(QStringLiteral("<b>x"))
                .contains(QStringLiteral("&lt;b&gt;x")));
}

LUMENHALL_TEST_MAIN(TestObjectsTreeNodes)
#include "tst_objectstreenodes.moc"
