// The objects tree's rows: building them from the nodes, and keeping them in step with the
// storages' signals.

#include "objectstree.h"
#include "objectstree_p.h"

#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "iobjectfilter.h"
#include "itypesconfig.h"
#include "objectstreerowdelegate.h"
#include "virtualcategorydescrs.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <tuple>

using namespace ObjectsTreeRows;

namespace {

// A rich row of a document. Its picture and excerpt come from the document's node, read the
// first time the row is drawn or asked for: building the rows of thousands of documents reads
// no file. The node is looked up by the document's id, so a row outliving its node or its tree
// just has neither.
class RichDocumentItem : public QTreeWidgetItem
{
public:
    RichDocumentItem(ObjectsTree *tree, qint64 documentId)
        : QTreeWidgetItem(0), m_tree(tree), m_documentId(documentId)
    {
    }

    // Two roles of column 0 are answered from the document's node, which is filled on the first
    // request; the rest goes to the base class. Without a tree or a node the base class answers
    // those two as well, with whatever the item itself stores.
    QVariant data(int column, int role) const override
    {
        if (column == 0
            && (role == ObjectsTreeRowDelegate::PreviewRole
                || role == ObjectsTreeRowDelegate::TextRole)
            && m_tree) {
            if (ObjectsTreeDocumentNode *node = m_tree->documentNode(m_documentId)) {
                m_tree->fillDocumentCache(node);
                if (role == ObjectsTreeRowDelegate::PreviewRole)
                    return QVariant::fromValue(node->preview);
                return node->text;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    // Turns null when the tree is destroyed, which data() checks before the lookup.
    QPointer<ObjectsTree> m_tree;
    // An id and not a node pointer: documentChanged() deletes the node and makes another under the
    // same id, so a stored pointer could dangle.
    qint64 m_documentId;
};

} // namespace

// ---- item builder --------------------------------------------------------------------------

void ObjectsTree::initCategoryItem(ObjectsTreeCategoryNode *node, QTreeWidgetItem *item)
{
    const BaseCategoryDescr *descr = node->descr;
    if (m_settings.categoryFonts.contains(descr->type))
        item->setFont(0, m_settings.categoryFonts.value(descr->type));
    QString text = descr->title;
    // In two-panel mode a category whose parentId is -1 gets a filled circle in front of its
    // title. The descriptor's title itself stays unchanged.
    if (isTwoPanelMode() && descr->parentId == -1)
        text = QChar(0x25CF) + QStringLiteral(" ") + text;
    item->setText(0, text);
    item->setBackground(0, QBrush(QColor(QStringLiteral("#e8e8e8"))));
    item->setToolTip(0, ObjectsTreeRowDelegate::plainToolTip(descr->description));
    item->setData(0, KindRole, int(CategoryItem));
    // The cast to void* drops the type, and KindRole is what tells categoryOf(), documentOf() and
    // fileOf() which type to cast back to. The two roles must be set as a matching pair, here and
    // in the other init methods.
    item->setData(0, NodeRole, QVariant::fromValue(static_cast<void *>(node)));
    // A fully transparent background means that the category has no colour of its own, and the
    // grey set above stays.
    if (descr->background.alpha() != 0) {
        item->setBackground(0, QBrush(descr->background));
        // value() is the largest of the red, green and blue parts. A background of (100, 40, 40)
        // has value 100 and gets the light text; (200, 0, 0) has 200 and keeps the default text
        // colour.
        if (descr->background.value() < 127)
            item->setForeground(0, QBrush(QColor(252, 252, 252, 255)));
    }
}

void ObjectsTree::initDocumentItem(ObjectsTreeDocumentPlacement *placement,
                                   ObjectsTreeDocumentNode *node, QTreeWidgetItem *item)
{
    item->setData(0, KindRole, int(DocumentItem));
    // A document's row points at its placement, not at its node: one document can have rows in
    // several places, and a row has to know which of them it is.
    item->setData(0, NodeRole, QVariant::fromValue(static_cast<void *>(placement)));
    const BaseDocumentDescr &descr = *node->descr;
    item->setData(0, ObjectsTreeRowDelegate::TitleRole, descr.title);
    // A row made elsewhere holds its picture and excerpt itself (RichDocumentItem reads them
    // when asked).
    if (!dynamic_cast<RichDocumentItem *>(item)) {
        fillDocumentCache(node);
        item->setData(0, ObjectsTreeRowDelegate::TextRole, node->text);
        item->setData(0, ObjectsTreeRowDelegate::PreviewRole, node->preview);
    }
    item->setToolTip(0, ObjectsTreeRowDelegate::plainToolTip(descr.description));
}

// Loads the picture and the excerpt of a document at most once per node. The picture is the
// storage's preview or else the icon of the document's type; the excerpt is the description or
// else the storage's pretext. Both fallbacks need their manager to be set.
void ObjectsTree::fillDocumentCache(ObjectsTreeDocumentNode *node)
{
    if (node->cacheFilled)
        return;
    const BaseDocumentDescr &descr = *node->descr;
    IDocumentsStorageManager *documents = m_settings.storages.documentsManager;
    if (documents)
        node->preview = documents->getPreview(descr);
    if (node->preview.isNull() && m_settings.storages.typesConfig)
        node->preview = m_settings.storages.typesConfig->documentTypeIcon(descr.type);
    node->text = descr.description;
    if (node->text.isEmpty() && documents)
        node->text = documents->getPretext(descr);
    // Set even when nothing was found, so that a document without a picture or a text is not asked
    // for again each time its row is drawn.
    node->cacheFilled = true;
}

// Chooses how a row gets its contents. A simple row is the base class's and is given its text by
// initSimpleDocumentItem(); a rich one is a RichDocumentItem, which initDocumentItem() recognises
// by its type and leaves to load its picture and excerpt later.
QTreeWidgetItem *ObjectsTree::newDocumentItem(ObjectsTreeDocumentNode *node, bool simple)
{
    if (simple)
        return IObjectItemConstructor::newDocumentItem(node, simple);
    return new RichDocumentItem(this, node->descr->id);
}

void ObjectsTree::initSimpleDocumentItem(ObjectsTreeDocumentPlacement *placement,
                                         ObjectsTreeDocumentNode *node, QTreeWidgetItem *item)
{
    item->setData(0, KindRole, int(DocumentItem));
    item->setData(0, NodeRole, QVariant::fromValue(static_cast<void *>(placement)));
    // A simple row shows its title as ordinary item text, not through the delegate's TitleRole,
    // and does not touch the document's cache.
    item->setText(0, node->descr->title);
    item->setToolTip(0, ObjectsTreeRowDelegate::plainToolTip(node->descr->description));
}

void ObjectsTree::initFileItem(ObjectsTreeFilePlacement *placement, QTreeWidgetItem *item)
{
    item->setData(0, KindRole, int(FileItem));
    item->setData(0, NodeRole, QVariant::fromValue(static_cast<void *>(placement)));
    item->setText(0, placement->descr->title);
}

// ---- storage slots -------------------------------------------------------------------------

void ObjectsTree::addCategory(const BaseCategoryDescr &descr)
{
    // Ignores the tree's own negative ids, types the tree is not set up to show, and a category
    // already known, whose changes come through categoryChanged().
    if (descr.id < 0 || !m_settings.categoryTypes.contains(descr.type)
        || m_categories.contains(descr.id))
        return;
    if (deferWhileBusy([this, descr] { addCategory(descr); }))
        return;
    // Rows keep raw pointers to category nodes, so the widgets are cleared before the graph of
    // nodes is altered.
    clearWidgets();
    // The tree keeps its own copy, held by m_categories and deleted in delCategory(); the signal's
    // descriptor need not outlive the call.
    auto *copy = new BaseCategoryDescr(descr);
    m_categories.insert(copy->id, copy);
    QSet<qint64> inProgress;
    addCategoryNode(copy, inProgress);
    m_root->applyFilter();
    refresh(true, false);
    refresh(true, true);
}

void ObjectsTree::categoryChanged(const BaseCategoryDescr &descr)
{
    if (descr.id < 0)
        return;
    if (deferWhileBusy([this, descr] { categoryChanged(descr); }))
        return;
    clearWidgets();
    BaseCategoryDescr *copy = m_categories.value(descr.id);
    ObjectsTreeCategoryNode *node = m_categoryNodes.value(descr.id);
    if (copy && node) {
        *copy = descr;
        // The parent the category should have now, with -1 standing for the top level. The node is
        // moved just when this differs from the parent it has.
        const qint64 newParent = hasOwnParent(copy) ? copy->parentId : -1;
        if (newParent != categoryIdOf(node->parent)) {
            // For example, category 5 contains 8 and a change makes 8 the parent of 5. The node of
            // 5 is an ancestor of the target then, so 5 goes to the root and 8 stays below it.
            ObjectsTreeCategoryNode *target =
                isVirtualId(newParent) ? nullptr : m_categoryNodes.value(newParent);
            // A parent inside its own subtree would close a loop: such a category stands at
            // the top level, as it would after a rebuild.
            if (!target || target == node || node->isAncestorOf(target))
                target = m_root;
            // The fallback to the root can give the parent the node already has; taking it out and
            // adding it again would be pointless then.
            if (node->parent != target) {
                if (node->parent)
                    node->parent->removeChildCategory(node);
                target->addChildCategory(node, m_nodeLess);
            }
        }
    }
    refresh(true, true);
}

void ObjectsTree::delCategory(qint64 id)
{
    // The root and the virtual categories are the tree's own.
    if (id < 0)
        return;
    if (deferWhileBusy([this, id] { delCategory(id); }))
        return;
    clearWidgets();
    // Taken out of the map first, so that lookups by id no longer find a node about to be deleted.
    if (ObjectsTreeCategoryNode *node = m_categoryNodes.take(id)) {
        // The list is copied because the children get a new parent inside the loop, which may
        // change the list being walked. They move to the root before the node is deleted: deleting
        // a category does not delete its subcategories.
        const QList<ObjectsTreeCategoryNode *> children = node->children;
        for (ObjectsTreeCategoryNode *child : children)
            m_root->addChildCategory(child, m_nodeLess);
        delete node;
    }
    // The descriptor goes after the node that was built from it. For an unknown id take() gives
    // null, and deleting that does nothing.
    delete m_categories.take(id);
    refresh(true, true);
}

void ObjectsTree::addDocument(const BaseDocumentDescr &descr)
{
    if (descr.id < 0 || !m_settings.documentTypes.contains(descr.type))
        return;
    if (deferWhileBusy([this, descr] { addDocument(descr); }))
        return;
    if (BaseDocumentDescr *copy = m_documents.value(descr.id)) {
        // The index entries were made from the old values, so they are removed before the copy is
        // overwritten and made again after it. Swapping the steps would leave entries behind under
        // the old values.
        unindexDocument(copy);
        *copy = descr;
        indexDocument(copy);
    } else {
        auto *added = new BaseDocumentDescr(descr);
        m_documents.insert(added->id, added);
        indexDocument(added);
        // Counted to learn whether addDocumentNode() made more than the one node. With 10 nodes
        // before, 11 after allow the quick path; 12 mean that a parent got its node as well, and
        // everything is refilled.
        const int nodesBefore = m_documentNodes.size();
        QSet<qint64> inProgress;
        addDocumentNode(added, inProgress);
        // Parents that had no node yet came with it: their children are spread over the
        // graph, and only a refill shows them all.
        ObjectsTreeDocumentNode *node = m_documentNodes.value(added->id);
        if (node && m_documentNodes.size() == nodesBefore + 1
            && updateRowsInPlace(added->id, node->placements, {}))
            return;
    }
    m_root->applyFilter();
    refresh(true, false);
    refresh(false, true);
}

void ObjectsTree::documentChanged(const BaseDocumentDescr &descr)
{
    // A change of an unknown document is ignored; it is not treated as an addition.
    BaseDocumentDescr *copy = descr.id < 0 ? nullptr : m_documents.value(descr.id);
    if (!copy)
        return;
    if (deferWhileBusy([this, descr] { documentChanged(descr); }))
        return;
    // The old placements leave their lists while the copy still holds the values they were
    // ordered by.
    QList<RowsHolder> formerHolders;
    // Also notes where the old placements stood. updateRowsInPlace() needs those places later,
    // when the placements themselves are gone.
    deleteDocumentNode(descr.id, formerHolders);
    unindexDocument(copy);
    *copy = descr;
    indexDocument(copy);
    QSet<qint64> inProgress;
    addDocumentNode(copy, inProgress);
    ObjectsTreeDocumentNode *node = m_documentNodes.value(descr.id);
    const QList<ObjectsTreeDocumentPlacement *> holders = holdingPlacements(node);
    // A set has no fixed order; sorting the ids makes the placements come about in the same order
    // each time.
    QList<qint64> childIds = m_childDocuments.value(descr.id).values();
    std::sort(childIds.begin(), childIds.end());
    for (qint64 childId : qAsConst(childIds)) {
        ObjectsTreeDocumentNode *child = m_documentNodes.value(childId);
        // Skips a child that has no node, and a document listed as its own child, which would
        // otherwise be placed below itself.
        if (!child || child == node)
            continue;
        // The old placements are gone, so the new ones need their children again: one placement
        // per child and holder. Two children and three holders make six.
        for (ObjectsTreeDocumentPlacement *holder : holders) {
            ObjectsTreeDocumentPlacement *placement = newDocumentPlacement(child);
            holder->addChildPlacement(placement, m_documentLess);
            placement->applyFilter();
            placement->applyHighlight();
        }
    }
    // The files of the document are placed again in the same way, one placement per file and
    // holder.
    QList<qint64> fileIds = m_documentFiles.value(descr.id).values();
    std::sort(fileIds.begin(), fileIds.end());
    for (qint64 fileId : qAsConst(fileIds)) {
        ObjectsTreeFileNode *file = m_fileNodes.value(fileId);
        if (!file)
            continue;
        for (ObjectsTreeDocumentPlacement *holder : holders) {
            ObjectsTreeFilePlacement *placement = newFilePlacement(file);
            holder->addFilePlacement(placement, m_fileLess);
            placement->applyFilter();
            placement->applyHighlight();
        }
    }
    // The new placements got their own visibility before their children and files joined.
    if (node) {
        for (ObjectsTreeDocumentPlacement *placement : qAsConst(node->placements))
            placement->updateVisibility();
    }
    // The quick path touches just this document's rows. If it refuses, or the document got no
    // node, the rows are refilled.
    if (!node || !updateRowsInPlace(descr.id, node->placements, formerHolders))
        refresh(false, true);
    if (m_settings.lastOpened.contains(descr.id))
        rebuildLastOpened();
}

void ObjectsTree::delDocument(qint64 id)
{
    if (id < 0)
        return;
    if (deferWhileBusy([this, id] { delDocument(id); }))
        return;
    // The places are noted first, as the emptied holders may have to change their visibility
    // afterwards.
    QList<RowsHolder> formerHolders;
    deleteDocumentNode(id, formerHolders);
    // Deleted once the published list no longer holds it.
    std::unique_ptr<BaseDocumentDescr> descr(m_documents.take(id));
    if (descr)
        unindexDocument(descr.get());
    // The document is already out of m_documents, so publishDocumentForMap() finds no descriptor
    // and just removes the entry. Its search reads ids through the pointers in the published list,
    // which is why the descriptor has to be alive until this call is over.
    if (updateRowsInPlace(id, {}, formerHolders))
        return;
    m_root->applyFilter();
    refresh(true, false);
}

bool ObjectsTree::simpleRows() const
{
    // The list, tree and two-panel modes have rich rows; other modes get simple ones.
    return m_viewMode != ObjectsListView && m_viewMode != ObjectsTreeView
        && m_viewMode != Objects2PanelView;
}

// Notes for each placement the category and the document it stands in, so that this survives the
// deletion of the placements. A null node gives an empty list.
QList<ObjectsTree::RowsHolder> ObjectsTree::holdersOf(const ObjectsTreeDocumentNode *node) const
{
    QList<RowsHolder> result;
    if (!node)
        return result;
    for (const ObjectsTreeDocumentPlacement *placement : node->placements) {
        RowsHolder holder;
        holder.category = placement->category;
        holder.placement = placement->parent;
        result << holder;
    }
    return result;
}

// For an unknown id formerHolders is left as the caller passed it, so callers start with an empty
// list.
void ObjectsTree::deleteDocumentNode(qint64 id, QList<RowsHolder> &formerHolders)
{
    ObjectsTreeDocumentNode *node = m_documentNodes.take(id);
    if (!node)
        return;
    formerHolders = holdersOf(node);
    // With m_busy set, the selection slots ignore signals raised while the node and its rows go
    // away. The former value is put back instead of false, so a caller that was already busy stays
    // so.
    const bool busy = m_busy;
    m_busy = true;
    delete node;
    m_busy = busy;
}

// Finds the item below which the placement's row belongs, or null if the widget shows no such
// place at present. Null is an ordinary answer: updateRowsInPlace() then makes no row.
QTreeWidgetItem *ObjectsTree::rowsParent(const ObjectsTreeDocumentPlacement *placement) const
{
    if (!m_documentsTree)
        return nullptr;
    if (placement->parent) {
        QTreeWidgetItem *item = placement->parent->item;
        // The holder's item is used just when it is in the documents tree; a holder without a row
        // cannot show one below it.
        return item && item->treeWidget() == m_documentsTree ? item : nullptr;
    }
    ObjectsTreeCategoryNode *category = placement->category;
    if (!category)
        return nullptr;
    if (isTreeMode())
        return category->item && category->item->treeWidget() == m_documentsTree ? category->item
                                                                                 : nullptr;
    // The list and the documents panel show the objects of the current category alone.
    if (isTwoPanelMode() && !m_categoriesTree)
        return nullptr;
    // Placements directly in the current category are top rows, hence the invisible root. An
    // unknown current id counts as the root category here.
    return category == m_categoryNodes.value(m_currentCategory, m_root)
        ? m_documentsTree->invisibleRootItem()
        : nullptr;
}

// Returns the row in front of which a new item goes, or -1 when no later sibling has a row to go
// in front of. The placement must already be in its holder's list, while its own row does not
// exist yet.
int ObjectsTree::rowOf(const ObjectsTreeDocumentPlacement *placement,
                       QTreeWidgetItem *parentItem) const
{
    // Rows follow the holder's lists: documents in order, then files; the new row goes in
    // front of the row of the next sibling that has one.
    const QList<ObjectsTreeDocumentPlacement *> &documents =
        placement->parent ? placement->parent->children : placement->category->documents;
    const QList<ObjectsTreeFilePlacement *> &files =
        placement->parent ? placement->parent->files : placement->category->files;
    // The lists are sorted: the placement is looked for among its equals only.
    auto from = documents.cbegin();
    auto to = documents.cend();
    // The documents of m_lastOpenedNode are not searched by m_documentLess: a binary search needs
    // a list sorted by that same comparison. There, or without a comparison, the whole list is
    // searched.
    if (m_documentLess && placement->category != m_lastOpenedNode) {
        const auto less = [this](const ObjectsTreeDocumentPlacement *a,
                                 const ObjectsTreeDocumentPlacement *b) {
            return m_documentLess(a->descr, b->descr);
        };
        // Narrows the search to the documents that compare equal to this one, so a long list costs
        // few comparisons; the exact placement is then found by its address.
        std::tie(from, to) = std::equal_range(from, to, placement, less);
    }
    const auto found = std::find(from, to, placement);
    // If it is not in the narrowed range, the whole list is searched. A placement missing from
    // that too gives -1.
    const int at = found == to ? documents.indexOf(const_cast<ObjectsTreeDocumentPlacement *>(placement))
                               : int(found - documents.cbegin());
    // Where every row below the holder is shown, a sibling's row is its place in the lists
    // after the rows before them (subcategories): tried first, as looking a row up walks the
    // whole holder.
    const int before = parentItem->childCount() - documents.size() - files.size();
    const auto rowOfItem = [parentItem, before](QTreeWidgetItem *item, int listed) {
        const int count = parentItem->childCount();
        // The neighbours of the guess are tried too, as the missing row of the new document can
        // shift the count by one. A guess counts just if the item is really there; otherwise
        // indexOfChild() searches the whole holder.
        for (const int guess : {listed + before, listed + before + 1, listed + before - 1}) {
            if (guess >= 0 && guess < count && parentItem->child(guess) == item)
                return guess;
        }
        return parentItem->indexOfChild(item);
    };
    // Siblings without a row, such as filtered ones, are skipped. The test i > 0 covers at being
    // -1: i starts at 0 then, and the search goes on with the files.
    for (int i = at + 1; i > 0 && i < documents.size(); ++i) {
        if (QTreeWidgetItem *item = documents.at(i)->item) {
            const int row = rowOfItem(item, i);
            if (row >= 0)
                return row;
        }
    }
    for (int i = 0; i < files.size(); ++i) {
        if (QTreeWidgetItem *item = files.at(i)->item) {
            // Files follow the documents, so their place in the joint list is offset by the number
            // of documents.
            const int row = rowOfItem(item, documents.size() + i);
            if (row >= 0)
                return row;
        }
    }
    return -1;
}

// Works out the visibility of a holder and of what encloses it, from the inside outwards, and
// tells whether something changed. It climbs the documents first, takes the category of the
// outermost one, and then climbs the categories.
bool ObjectsTree::settleHolder(const RowsHolder &holder)
{
    bool changed = false;
    ObjectsTreeCategoryNode *category = holder.category;
    for (ObjectsTreeDocumentPlacement *placement = holder.placement; placement;
         placement = placement->parent) {
        // The |= evaluates the call in each round. Written with ||, it would skip the remaining
        // updates after the first change.
        changed |= placement->updateOwnVisibility();
        if (!placement->parent)
            category = placement->category;
    }
    for (; category; category = category->parent)
        changed |= category->updateOwnVisibility();
    return changed;
}

// Replaces a refill after a change to one document. True means that the rows are in step and the
// map list is published; false means that the caller has to refresh, although the visibility of
// the holders is already up to date.
bool ObjectsTree::updateRowsInPlace(qint64 documentId,
                                    const QList<ObjectsTreeDocumentPlacement *> &added,
                                    const QList<RowsHolder> &formerHolders)
{
    bool holdersChanged = false;
    for (const RowsHolder &holder : formerHolders)
        holdersChanged |= settleHolder(holder);
    for (const ObjectsTreeDocumentPlacement *placement : added) {
        RowsHolder holder;
        // For a nested placement the category is left null: settleHolder() finds it while climbing
        // from the holding document.
        holder.category = placement->parent ? nullptr : placement->category;
        holder.placement = placement->parent;
        holdersChanged |= settleHolder(holder);
    }
    if (!m_documentsTree) {
        publishDocumentForMap(documentId);
        return true;
    }
    // A holder that appears or goes away changes rows outside the document's own.
    if (holdersChanged)
        return false;
    // The selection slots stay quiet while rows are added. The public slots postpone themselves
    // when the tree is busy, so the flag can simply be cleared at the end.
    m_busy = true;
    const bool simple = simpleRows();
    for (ObjectsTreeDocumentPlacement *placement : added) {
        // A placement that is filtered out, or whose place is not on show, gets no row but is
        // still part of the graph.
        QTreeWidgetItem *parentItem = placement->visible ? rowsParent(placement) : nullptr;
        if (!parentItem)
            continue;
        // Has to be read before buildItems() adds the row, as the parent has at least one child
        // afterwards.
        const bool parentWasLeaf = parentItem->childCount() == 0;
        placement->buildItems(parentItem, simple, rowOf(placement, parentItem));
        if (isTreeMode() && placement->item) {
            expandParents(placement->item);
            // The tree expands every row, a leaf too: one that gets its first row below it
            // shows it, as after a refill, unless the user collapsed everything since.
            if (parentWasLeaf && m_leavesExpanded
                && parentItem != m_documentsTree->invisibleRootItem())
                parentItem->setExpanded(true);
        }
    }
    // Cleared before runPending(), since calls that find the tree busy would be postponed once
    // more.
    m_busy = false;
    publishDocumentForMap(documentId);
    runPending();
    return true;
}

// Brings one document's entry in the map list up to date. The list is sorted by id, which both the
// search and the insertion rely on.
void ObjectsTree::publishDocumentForMap(qint64 id)
{
    auto at = std::lower_bound(m_mapDocuments.begin(), m_mapDocuments.end(), id,
                               [](const BaseDocumentDescr *descr, qint64 key) {
                                   return descr->id < key;
                               });
    // erase() returns the position after the removed entry, which is where an entry with the same
    // id belongs. In 2, 5, 9 the id 5 is removed and goes back in front of 9; an id of 7 would go
    // in front of 9 directly.
    if (at != m_mapDocuments.end() && (*at)->id == id)
        at = m_mapDocuments.erase(at);
    BaseDocumentDescr *descr = m_documents.value(id);
    // A document is listed if it is known, has a node and passes the filter, where no filter
    // accepts it. One that stops passing was erased above and stays out.
    if (descr && m_documentNodes.contains(id) && (!m_filter || m_filter->acceptsDocument(*descr)))
        m_mapDocuments.insert(at, descr);
    // Without a widget nothing is shown, and nothing was published either.
    if (m_documentsTree)
        emit showDocsOnMap(m_mapDocuments);
}

void ObjectsTree::addFile(const BaseFileDescr &descr)
{
    // Without a files manager the tree has no files, and the three file slots do nothing.
    if (!m_settings.storages.filesManager || descr.id < 0)
        return;
    if (deferWhileBusy([this, descr] { addFile(descr); }))
        return;
    if (BaseFileDescr *copy = m_files.value(descr.id)) {
        // As with documents, the index is cleared by the old values and made again from the new
        // ones, around the overwriting of the copy.
        unindexFile(copy);
        *copy = descr;
        indexFile(copy);
    } else {
        auto *added = new BaseFileDescr(descr);
        m_files.insert(added->id, added);
        indexFile(added);
        addFileNode(added);
    }
    refresh(false, true);
}

void ObjectsTree::fileChanged(const BaseFileDescr &descr)
{
    BaseFileDescr *copy = descr.id < 0 ? nullptr : m_files.value(descr.id);
    if (!m_settings.storages.filesManager || !copy)
        return;
    if (deferWhileBusy([this, descr] { fileChanged(descr); }))
        return;
    // The node goes while the copy still holds the old values, and addFileNode() then makes one
    // from the new values, so a file that changed its place is put where it belongs now.
    delete m_fileNodes.take(descr.id);
    unindexFile(copy);
    *copy = descr;
    indexFile(copy);
    addFileNode(copy);
    refresh(false, true);
}

void ObjectsTree::delFile(qint64 id)
{
    if (!m_settings.storages.filesManager || id < 0)
        return;
    if (deferWhileBusy([this, id] { delFile(id); }))
        return;
    // The node is deleted before the descriptor, because the file's placements point at that
    // descriptor.
    delete m_fileNodes.take(id);
    if (BaseFileDescr *copy = m_files.take(id)) {
        // unindexFile() reads the descriptor, so it has to come before the deletion.
        unindexFile(copy);
        delete copy;
    }
}
