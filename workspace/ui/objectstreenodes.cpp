/*
 * Keeps a tree of categories, documents and files apart from the widget's rows and turns it into
 * rows on request. A placement puts a document or file node at one spot, in a category or under a
 * document placement, and is also listed by its node. Filtering settles flags from the leaves
 * upward, buildItems then creates rows for what is visible, and highlighting restyles existing
 * rows in place. The nodes reach the filter, row constructor and comparators through a context.
 * Deleting a row makes Qt delete the rows below it, so the pointers to them are cleared along with
 * it.
 */
#include "objectstreenodes.h"

#include "iobjectfilter.h"
#include "iobjectitemconstructor.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

// The plain fallback row: both arguments are ignored, and the row belongs to the caller until it
// is added to a parent.
QTreeWidgetItem *IObjectItemConstructor::newDocumentItem(ObjectsTreeDocumentNode *, bool)
{
    return new QTreeWidgetItem(0);
}

namespace {

// The new element goes in front of the first element that does not order before it, so
// that it stands before its equals. The lists are kept in that order, so the first such
// element is found by binary search instead of a scan: a large category fills in n log n.
template <class Node, class Less>
void insertOrdered(QList<Node *> &list, Node *element, Less less)
{
    // Without a comparator the newest element comes first: adding A, B and C gives C, B, A.
    if (!less) {
        list.prepend(element);
        return;
    }
    // With keys 1, 2, 2, 3 a new 2 lands at index 1. The list must already be ordered by this same
    // comparator, or the search ends at an arbitrary place.
    const auto at = std::lower_bound(list.begin(), list.end(), element,
                                     [less](Node *existing, Node *added) {
                                         return less(existing->descr, added->descr);
                                     });
    list.insert(at, element);
}

// Takes the element out of its list and tells where it was (-1: not there). In an ordered
// list it is looked for among its equals; a list that left its order (a descriptor changed in
// place) is searched whole.
template <class Node, class Less>
int removeOrdered(QList<Node *> &list, Node *element, Less less)
{
    // With keys 1, 2, 2, 3, removing the second 2 narrows the search to indexes 1 and 2, and
    // comparing pointers then picks index 2. The comparator alone cannot tell equals apart.
    if (less) {
        const auto range = std::equal_range(list.begin(), list.end(), element,
                                            [less](Node *a, Node *b) {
                                                return less(a->descr, b->descr);
                                            });
        const auto found = std::find(range.first, range.second, element);
        if (found != range.second) {
            // The index is taken before the erase, which invalidates the iterator.
            const int at = int(found - list.begin());
            list.erase(found);
            return at;
        }
    }
    const int at = list.indexOf(element);
    if (at >= 0)
        list.removeAt(at);
    return at;
}

// Equal elements keep their present order, so sorting again does not shuffle them. A null
// comparator leaves the list as it stands.
template <class Node, class Less>
void sortStably(QList<Node *> &list, Less less)
{
    if (!less)
        return;
    std::stable_sort(list.begin(), list.end(),
                     [less](Node *a, Node *b) { return less(a->descr, b->descr); });
}

// Takes the list over so that the elements deleted next find no container to leave.
template <class Node>
QList<Node *> takeAll(QList<Node *> &list)
{
    // After the swap the member list is empty while the caller walks its own copy, so a destructor
    // that removes itself from the member list cannot disturb the loop.
    QList<Node *> taken;
    taken.swap(list);
    return taken;
}

// A document node and a file node own their placements alike: the node deletes them, and a
// placement moves to a new node with that node's descriptor.
template <class Node>
void deletePlacements(Node *node)
{
    for (auto *placement : takeAll(node->placements)) {
        // With the link cleared, the placement's destructor does not go back to the node that is
        // being destroyed.
        placement->node = nullptr;
        delete placement;
    }
}

// Only the link to the node and the descriptor change. The placement keeps its category, parent
// and row, and no list is sorted again here, even if the new descriptor orders differently.
template <class Node, class Placement>
void movePlacement(Node *node, Placement *placement)
{
    if (!placement || placement->node == node)
        return;
    if (placement->node)
        placement->node->placements.removeOne(placement);
    node->placements.append(placement);
    placement->node = node;
    placement->descr = node->descr;
}

} // namespace

// ---- category node -------------------------------------------------------------------------

ObjectsTreeCategoryNode::ObjectsTreeCategoryNode(ObjectsTreeNodeContext *context,
                                                 BaseCategoryDescr *descr)
    : descr(descr), context(context)
{
}

// The row goes first, while the lists are still whole, because forgetItems walks them to clear the
// pointers below. Each child then loses its back link before it is deleted, so its destructor does
// not search this node's lists. Placements are deleted with the category; their document and file
// nodes are not.
ObjectsTreeCategoryNode::~ObjectsTreeCategoryNode()
{
    deleteItem();
    if (parent)
        parent->children.removeOne(this);
    for (ObjectsTreeCategoryNode *child : takeAll(children)) {
        child->parent = nullptr;
        delete child;
    }
    for (ObjectsTreeDocumentPlacement *placement : takeAll(documents)) {
        placement->category = nullptr;
        delete placement;
    }
    for (ObjectsTreeFilePlacement *placement : takeAll(files)) {
        placement->category = nullptr;
        delete placement;
    }
}

// The walk starts at the parent, so a node is not its own ancestor, and a null node gives false.
bool ObjectsTreeCategoryNode::isAncestorOf(const ObjectsTreeCategoryNode *node) const
{
    for (const ObjectsTreeCategoryNode *up = node ? node->parent : nullptr; up; up = up->parent) {
        if (up == this)
            return true;
    }
    return false;
}

void ObjectsTreeCategoryNode::addChildCategory(ObjectsTreeCategoryNode *node,
                                               ObjectsSort::DescrLessThan less)
{
    // Refusing a node that is an ancestor of this one keeps the tree free of loops: with A above
    // B, adding A to B does nothing. A loop would make the recursive passes and the upward walk
    // endless.
    if (!node || node == this || node->parent == this || node->isAncestorOf(this))
        return;
    if (node->parent)
        node->parent->removeChildCategory(node);
    node->parent = this;
    insertOrdered(children, node, less);
}

// Puts the node last without comparing. A later addChildCategory with a comparator relies on the
// order built here, so either append in that order or run sortChildren first.
void ObjectsTreeCategoryNode::appendChildCategory(ObjectsTreeCategoryNode *node)
{
    if (!node || node == this || node->parent == this || node->isAncestorOf(this))
        return;
    if (node->parent)
        node->parent->removeChildCategory(node);
    node->parent = this;
    children.append(node);
}

void ObjectsTreeCategoryNode::addDocumentPlacement(ObjectsTreeDocumentPlacement *placement,
                                                   ObjectsSort::DocumentsLessThan less)
{
    if (!placement || placement->category == this)
        return;
    // Detaching clears both the category and the parent placement, so a placement has one holder
    // at a time. Its row is deleted too, and the next buildItems makes a new one.
    placement->detach();
    placement->category = this;
    insertOrdered(documents, placement, less);
}

void ObjectsTreeCategoryNode::addFilePlacement(ObjectsTreeFilePlacement *placement,
                                               ObjectsSort::DescrLessThan less)
{
    if (!placement || placement->category == this)
        return;
    // As with documents, the old holder and the row are given up before the new category is
    // recorded; detach would otherwise clear the new link.
    placement->detach();
    placement->category = this;
    insertOrdered(files, placement, less);
}

// The node itself stays alive with its own subtree; only its link to this parent and its rows go.
// Whoever removes it must place it again or delete it.
void ObjectsTreeCategoryNode::removeChildCategory(ObjectsTreeCategoryNode *node)
{
    if (!node)
        return;
    children.removeOne(node);
    if (node->parent == this)
        node->parent = nullptr;
    node->deleteItem();
}

void ObjectsTreeCategoryNode::deleteItem()
{
    // forgetItems clears the member, so the row is held in a local until it is deleted. Deleting
    // it also takes it out of its parent row and deletes the rows below, whose pointers have been
    // cleared by then.
    QTreeWidgetItem *old = item;
    if (!old)
        return;
    forgetItems();
    delete old;
}

void ObjectsTreeCategoryNode::buildItems(QTreeWidgetItem *parentItem, bool withSubcategories,
                                         bool withObjects, bool simple)
{
    // The old row goes even when no new one follows, which is how a rebuild removes a category
    // that has become hidden.
    deleteItem();
    if (!visible || !parentItem)
        return;
    // The item is filled and given its children before it joins its parent: a detached item
    // reports no change to a view, so a large subtree enters the widget as one row.
    item = new QTreeWidgetItem(0);
    if (context->itemConstructor) {
        context->itemConstructor->initCategoryItem(this, item);
        context->itemConstructor->updateCategoryItem(this, item, highlighted);
    }
    if (context->showCategoryIcons)
        item->setIcon(0, context->categoryIcon);
    // Subcategory rows come first, then documents, then files.
    // ObjectsTreeDocumentPlacement::detach counts on this order when it works out a row number.
    if (withSubcategories) {
        for (ObjectsTreeCategoryNode *child : qAsConst(children))
            child->buildItems(item, true, withObjects, simple);
    }
    if (withObjects)
        buildObjectItems(item, simple);
    parentItem->addChild(item);
}

// Fills a given row with this category's content and makes no row for the category itself.
// Subcategories appear as bare rows, without their own subcategories or objects, whereas the
// documents here bring their nested rows.
void ObjectsTreeCategoryNode::buildContentItems(QTreeWidgetItem *parentItem, bool simple)
{
    for (ObjectsTreeCategoryNode *child : qAsConst(children))
        child->buildItems(parentItem, false, false, simple);
    buildObjectItems(parentItem, simple);
}

void ObjectsTreeCategoryNode::buildObjectItems(QTreeWidgetItem *parentItem, bool simple)
{
    for (ObjectsTreeDocumentPlacement *placement : qAsConst(documents))
        placement->buildItems(parentItem, simple);
    for (ObjectsTreeFilePlacement *placement : qAsConst(files))
        placement->buildItem(parentItem);
}

// Clears pointers and deletes nothing. It belongs with the deletion of the topmost row, after
// which the pointers below would dangle.
void ObjectsTreeCategoryNode::forgetItems()
{
    item = nullptr;
    for (ObjectsTreeCategoryNode *child : qAsConst(children))
        child->forgetItems();
    forgetDocumentItems();
}

// Clears the document and file rows of the whole subtree but leaves the category row pointers
// alone, so it also suits the case where the category rows stay.
void ObjectsTreeCategoryNode::forgetDocumentItems()
{
    for (ObjectsTreeDocumentPlacement *placement : qAsConst(documents))
        placement->forgetItems();
    for (ObjectsTreeFilePlacement *placement : qAsConst(files))
        placement->item = nullptr;
    for (ObjectsTreeCategoryNode *child : qAsConst(children))
        child->forgetDocumentItems();
}

namespace {

// Reads the stored flags of the direct children only, so those must be settled first. A category
// that fails the filter still shows if it holds one passing file, and its own parent then shows
// because of it. Files have no visible flag, since nothing below them could keep them shown.
bool categoryVisible(const ObjectsTreeCategoryNode *node)
{
    if (node->passes)
        return true;
    for (const ObjectsTreeCategoryNode *child : node->children) {
        if (child->visible)
            return true;
    }
    for (const ObjectsTreeDocumentPlacement *placement : node->documents) {
        if (placement->visible)
            return true;
    }
    for (const ObjectsTreeFilePlacement *placement : node->files) {
        if (placement->passes)
            return true;
    }
    return false;
}

// The same rule for nested documents: a document that fails the filter stays as the path to a
// visible child or a passing file.
bool placementVisible(const ObjectsTreeDocumentPlacement *placement)
{
    if (placement->passes)
        return true;
    for (const ObjectsTreeDocumentPlacement *child : placement->children) {
        if (child->visible)
            return true;
    }
    for (const ObjectsTreeFilePlacement *file : placement->files) {
        if (file->passes)
            return true;
    }
    return false;
}

} // namespace

// Changes flags only. Rows keep their present state until buildItems runs, and the nodes below are
// filtered before this node's visibility is worked out.
void ObjectsTreeCategoryNode::applyFilter()
{
    IObjectFilter *filter = context->filter;
    if (filter && descr)
        passes = filter->acceptsCategory(*descr);
    for (ObjectsTreeDocumentPlacement *placement : qAsConst(documents))
        placement->applyFilter();
    for (ObjectsTreeFilePlacement *placement : qAsConst(files))
        placement->applyFilter();
    for (ObjectsTreeCategoryNode *child : qAsConst(children))
        child->applyFilter();
    // The children's own passes have just settled their visibility: walking the subtree
    // once more would make the pass quadratic in the depth.
    visible = categoryVisible(this);
}

// Existing rows are updated in place, without a rebuild. The flag is stored for hidden nodes as
// well, so buildItems can pass it on when their row is made later.
void ObjectsTreeCategoryNode::applyHighlight()
{
    IObjectFilter *filter = context->filter;
    if (filter && descr)
        highlighted = filter->highlightCategory(*descr);
    if (item && context->itemConstructor)
        context->itemConstructor->updateCategoryItem(this, item, highlighted);
    for (ObjectsTreeCategoryNode *child : qAsConst(children))
        child->applyHighlight();
    for (ObjectsTreeDocumentPlacement *placement : qAsConst(documents))
        placement->applyHighlight();
    for (ObjectsTreeFilePlacement *placement : qAsConst(files))
        placement->applyHighlight();
}

// Works out visibility again from the stored passes flags without asking the filter, for use after
// the structure has changed. Children go first because the result here depends on theirs.
void ObjectsTreeCategoryNode::updateVisibility()
{
    for (ObjectsTreeCategoryNode *child : qAsConst(children))
        child->updateVisibility();
    for (ObjectsTreeDocumentPlacement *placement : qAsConst(documents))
        placement->updateVisibility();
    visible = categoryVisible(this);
}

// Looks no deeper than the direct children's flags. The result tells whether the flag changed, so
// a caller going up the tree can stop at the first ancestor that reports false.
bool ObjectsTreeCategoryNode::updateOwnVisibility()
{
    const bool was = visible;
    visible = categoryVisible(this);
    return visible != was;
}

// Sorts the lists throughout the subtree but moves no rows; rows take the new order when they are
// built again.
void ObjectsTreeCategoryNode::sortChildren(ObjectsSort::DocumentsLessThan documentLess,
                                           ObjectsSort::DescrLessThan categoryLess,
                                           ObjectsSort::DescrLessThan fileLess)
{
    sortStably(children, categoryLess);
    sortStably(documents, documentLess);
    sortStably(files, fileLess);
    for (ObjectsTreeCategoryNode *child : qAsConst(children))
        child->sortChildren(documentLess, categoryLess, fileLess);
    for (ObjectsTreeDocumentPlacement *placement : qAsConst(documents))
        placement->sortChildren(documentLess, fileLess);
}

// Direct children are checked before any deeper level, so a direct child wins over a deeper
// category with the same id. The node itself is not considered, and nullptr means that nothing
// matched.
ObjectsTreeCategoryNode *ObjectsTreeCategoryNode::findSubcategory(qint64 id) const
{
    for (ObjectsTreeCategoryNode *child : children) {
        if (child->descr && child->descr->id == id)
            return child;
    }
    for (ObjectsTreeCategoryNode *child : children) {
        if (ObjectsTreeCategoryNode *found = child->findSubcategory(id))
            return found;
    }
    return nullptr;
}

// ---- document node and placement -----------------------------------------------------------

ObjectsTreeDocumentNode::~ObjectsTreeDocumentNode()
{
    deletePlacements(this);
}

void ObjectsTreeDocumentNode::addPlacement(ObjectsTreeDocumentPlacement *placement)
{
    movePlacement(this, placement);
}

ObjectsTreeDocumentPlacement::ObjectsTreeDocumentPlacement(ObjectsTreeNodeContext *context,
                                                           ObjectsTreeDocumentNode *node)
    : context(context)
{
    // This also sets the descriptor. The placement has no holder yet, so it joins the tree only
    // through addDocumentPlacement or addChildPlacement.
    if (node)
        node->addPlacement(this);
}

ObjectsTreeDocumentPlacement::~ObjectsTreeDocumentPlacement()
{
    // Out of the holder's lists first, which takes the row (with the rows below it) out at
    // its known place.
    detach();
    // Nested placements go with this one, but the nodes they stand for live on. Clearing the
    // parent link keeps their detach from searching a list that is already emptied.
    for (ObjectsTreeDocumentPlacement *child : takeAll(children)) {
        child->parent = nullptr;
        delete child;
    }
    for (ObjectsTreeFilePlacement *file : takeAll(files)) {
        file->parent = nullptr;
        delete file;
    }
    if (node)
        node->placements.removeOne(this);
}

void ObjectsTreeDocumentPlacement::detach()
{
    // The row stands below its parent row at its place in the holder's lists, after the rows
    // before them (as ObjectsTree::rowOf places it): taken out there, Qt need not look for it
    // among all the parent's rows.
    QTreeWidgetItem *parentItem = nullptr;
    // A top-level row has no parent item, so the widget's invisible root stands in. A row outside
    // any widget leaves parentItem null, and deleteItem handles it at the end.
    if (item)
        parentItem = item->parent() ? item->parent()
                                    : (item->treeWidget() ? item->treeWidget()->invisibleRootItem()
                                                          : nullptr);
    // The holder's own entries are the last rows, so the rest stand before them. With 7 rows, 3
    // documents and 2 files, 2 subcategory rows come first, and the document at list index 1 is
    // row 3. This has to be counted before the removal below shortens the lists.
    int before = 0;
    if (parentItem && (parent || category)) {
        before = parentItem->childCount()
            - (parent ? parent->children.size() + parent->files.size()
                      : category->documents.size() + category->files.size());
    }
    // This should be the comparator that orders the list; if the search with it misses,
    // removeOrdered scans the list. Without a context or comparator it scans straight away.
    const auto less = context ? context->documentLess : nullptr;
    int listed = -1;
    if (category)
        listed = removeOrdered(category->documents, this, less);
    category = nullptr;
    if (parent)
        listed = removeOrdered(parent->children, this, less);
    parent = nullptr;
    const int row = listed + before;
    // The computed row is only a guess: hidden siblings are listed but have no row, which shifts
    // the count. The row is taken only if it really is this item; otherwise deleteItem lets Qt
    // find it.
    if (parentItem && listed >= 0 && row < parentItem->childCount()
        && parentItem->child(row) == item) {
        forgetItems();
        delete parentItem->takeChild(row);
        return;
    }
    deleteItem();
}

void ObjectsTreeDocumentPlacement::addChildPlacement(ObjectsTreeDocumentPlacement *placement,
                                                     ObjectsSort::DocumentsLessThan less)
{
    if (!placement || placement == this || placement->parent == this)
        return;
    // A placement never holds one of the placements that hold it.
    for (const ObjectsTreeDocumentPlacement *up = parent; up; up = up->parent) {
        if (up == placement)
            return;
    }
    // Leaves the old holder, be it a category or another placement, before the new parent is set,
    // since detach clears both links.
    placement->detach();
    placement->parent = this;
    insertOrdered(children, placement, less);
}

void ObjectsTreeDocumentPlacement::addFilePlacement(ObjectsTreeFilePlacement *placement,
                                                    ObjectsSort::DescrLessThan less)
{
    // No check for loops is needed here, because a file placement holds nothing.
    if (!placement || placement->parent == this)
        return;
    placement->detach();
    placement->parent = this;
    insertOrdered(files, placement, less);
}

void ObjectsTreeDocumentPlacement::deleteItem()
{
    QTreeWidgetItem *old = item;
    if (!old)
        return;
    forgetItems();
    delete old;
}

void ObjectsTreeDocumentPlacement::buildItems(QTreeWidgetItem *parentItem, bool simple, int row)
{
    // The old row leaves first, so a row number passed in must be counted without it.
    deleteItem();
    if (!visible || !parentItem)
        return;
    IObjectItemConstructor *constructor = context->itemConstructor;
    item = constructor ? constructor->newDocumentItem(node, simple) : new QTreeWidgetItem(0);
    // The init call depends on the simple flag, while the update call follows in both cases and
    // applies the stored highlight to the new row.
    if (constructor) {
        if (simple)
            constructor->initSimpleDocumentItem(this, node, item);
        else
            constructor->initDocumentItem(this, node, item);
        constructor->updateDocumentItem(this, node, item, highlighted);
    }
    // Child documents come before files, the order in which detach expects the rows below a
    // document.
    for (ObjectsTreeDocumentPlacement *child : qAsConst(children))
        child->buildItems(item, simple);
    for (ObjectsTreeFilePlacement *file : qAsConst(files))
        file->buildItem(item);
    // With 4 rows present, 0 to 4 insert at that place, while -1 or 5 appends. The row joins its
    // parent only now, already filled with its children.
    if (row < 0 || row > parentItem->childCount())
        parentItem->addChild(item);
    else
        parentItem->insertChild(row, item);
}

// Clears the pointers of this row and everything below it, without deleting any row.
void ObjectsTreeDocumentPlacement::forgetItems()
{
    item = nullptr;
    for (ObjectsTreeDocumentPlacement *child : qAsConst(children))
        child->forgetItems();
    for (ObjectsTreeFilePlacement *file : qAsConst(files))
        file->item = nullptr;
}

void ObjectsTreeDocumentPlacement::applyFilter()
{
    if (context->filter && descr)
        passes = context->filter->acceptsDocument(*descr);
    for (ObjectsTreeDocumentPlacement *child : qAsConst(children))
        child->applyFilter();
    for (ObjectsTreeFilePlacement *file : qAsConst(files))
        file->applyFilter();
    // Comes last because it reads the flags that the children and files have just set.
    visible = placementVisible(this);
}

// A placement without a row still records its flag, which buildItems hands to the row constructor
// later.
void ObjectsTreeDocumentPlacement::applyHighlight()
{
    if (context->filter && descr)
        highlighted = context->filter->highlightDocument(*descr);
    if (item && context->itemConstructor)
        context->itemConstructor->updateDocumentItem(this, node, item, highlighted);
    for (ObjectsTreeDocumentPlacement *child : qAsConst(children))
        child->applyHighlight();
    for (ObjectsTreeFilePlacement *file : qAsConst(files))
        file->applyHighlight();
}

// Files need no step of their own here, as placementVisible reads their passes flag directly.
void ObjectsTreeDocumentPlacement::updateVisibility()
{
    for (ObjectsTreeDocumentPlacement *child : qAsConst(children))
        child->updateVisibility();
    visible = placementVisible(this);
}

bool ObjectsTreeDocumentPlacement::updateOwnVisibility()
{
    const bool was = visible;
    visible = placementVisible(this);
    return visible != was;
}

// Orders nested documents and files at every depth; as with categories, existing rows stay where
// they are.
void ObjectsTreeDocumentPlacement::sortChildren(ObjectsSort::DocumentsLessThan documentLess,
                                                ObjectsSort::DescrLessThan fileLess)
{
    sortStably(children, documentLess);
    sortStably(files, fileLess);
    for (ObjectsTreeDocumentPlacement *child : qAsConst(children))
        child->sortChildren(documentLess, fileLess);
}

// ---- file node and placement ---------------------------------------------------------------

ObjectsTreeFileNode::~ObjectsTreeFileNode()
{
    deletePlacements(this);
}

void ObjectsTreeFileNode::addPlacement(ObjectsTreeFilePlacement *placement)
{
    movePlacement(this, placement);
}

ObjectsTreeFilePlacement::ObjectsTreeFilePlacement(ObjectsTreeNodeContext *context,
                                                   ObjectsTreeFileNode *node)
    : context(context)
{
    if (node)
        node->addPlacement(this);
}

ObjectsTreeFilePlacement::~ObjectsTreeFilePlacement()
{
    // Must come before the links are gone: detach needs the category or parent to find the list
    // that still holds this placement.
    detach();
    if (node)
        node->placements.removeOne(this);
}

// Simpler than the document version: the index is not used, and deleting the item makes Qt take it
// out of its parent row. The list entry is removed before each link is cleared, since the link
// leads to the list.
void ObjectsTreeFilePlacement::detach()
{
    if (category)
        removeOrdered(category->files, this, context ? context->fileLess : nullptr);
    category = nullptr;
    if (parent)
        removeOrdered(parent->files, this, context ? context->fileLess : nullptr);
    parent = nullptr;
    deleteItem();
}

// Deleting a null item does nothing, so this can be called at any time, and a file row has no
// tracked rows below it to forget.
void ObjectsTreeFilePlacement::deleteItem()
{
    delete item;
    item = nullptr;
}

void ObjectsTreeFilePlacement::buildItem(QTreeWidgetItem *parentItem)
{
    // Called before the test, so a file that no longer passes loses its old row.
    deleteItem();
    if (!passes || !parentItem)
        return;
    item = new QTreeWidgetItem(0);
    if (IObjectItemConstructor *constructor = context->itemConstructor) {
        constructor->initFileItem(this, item);
        constructor->updateFileItem(this, item, highlighted);
    }
    parentItem->addChild(item);
}

void ObjectsTreeFilePlacement::applyFilter()
{
    // Without a filter or a descriptor the file passes.
    passes = context->filter && descr ? context->filter->acceptsFile(*descr) : true;
}

// Refreshes the row only if there is one; buildItem applies the stored flag to a row made later.
void ObjectsTreeFilePlacement::applyHighlight()
{
    if (context->filter && descr)
        highlighted = context->filter->highlightFile(*descr);
    if (item && context->itemConstructor)
        context->itemConstructor->updateFileItem(this, item, highlighted);
}
