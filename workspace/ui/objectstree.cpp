/*
 * Turns the descriptors read from the storage managers into a graph of category, document and file
 * nodes, and lays that graph out as rows in one or two QTreeWidgets. rebuild copies the
 * descriptors, then makes category nodes, document nodes and file nodes in that order, because
 * each step looks up nodes of the step before; refresh then fills the widgets by view mode. Nodes
 * point both at the copies and at the widget items, so widgets are cleared and items forgotten
 * before nodes and copies are deleted. While m_busy marks a refill, changes to the graph are
 * queued through deferWhileBusy and started later by runPending.
 */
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

ObjectsTree::ObjectsTree(IObjectFilter *filter, ObjectsSort *sort,
                         const ObjectsTreeSettings &settings, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_filter(filter),
      m_sort(sort),
      m_rootDescr(new RootCatDescr),
      m_backDescr(new BackCatDescr),
      m_filesDescr(new FilesCatDescr),
      m_lastOpenedDescr(new LastOpenedCatDescr)
{
    // Signal arguments of this list type can only be stored for a queued connection once the type
    // is registered.
    qRegisterMetaType<QList<BaseDocumentDescr *>>();
    // trimLastOpened relies on a limit of 0 or more. With -1 its loop would go on once the list is
    // empty, since 0 > -1, and removeLast needs a non-empty list.
    if (m_settings.maxLastOpened < 0)
        m_settings.maxLastOpened = 0;
    trimLastOpened();
    // Without a sorter the three comparators stay null and are handed to the nodes that way.
    if (m_sort) {
        m_nodeLess = m_sort->nodesLessThan();
        m_documentLess = m_sort->documentsLessThan();
        m_fileLess = m_sort->categoriesLessThan();
    }
    m_context.documentLess = m_documentLess;
    m_context.fileLess = m_fileLess;
    m_context.filter = m_filter;
    m_context.itemConstructor = this;
    m_context.categoryIcon = m_settings.categoryIcon;
    // The back node is made once and is not entered in m_categoryNodes, so clearGraph leaves it
    // alone and forgetAllItems has to reset its item separately.
    m_backNode.reset(new ObjectsTreeCategoryNode(&m_context, m_backDescr.get()));
    createVirtualNodes(true);
}

ObjectsTree::~ObjectsTree()
{
    // The connections go first, so that emptying the widgets below sends no selection change into
    // an object that is being destroyed.
    for (QTreeWidget *tree : {m_documentsTree.data(), m_categoriesTree.data()})
        disconnectWidget(tree);
    clearWidgets();
    clearGraph();
    delete m_root;
}

// Two ids, 7 and 9, give 20 bytes: 4 for the count of 2, then 8 for each id. The fixed-width casts
// keep this layout the same on every platform.
QByteArray ObjectsTree::documentsDragPayload(const QList<qint64> &ids)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << qint32(ids.size());
    for (qint64 id : ids)
        stream << id;
    return payload;
}

QList<qint64> ObjectsTree::documentsFromDragPayload(const QByteArray &payload)
{
    QList<qint64> ids;
    QDataStream stream(payload);
    qint32 count = 0;
    stream >> count;
    // The count comes from the data and is only an upper bound. A payload that announces 3 ids but
    // carries 16 bytes of them yields 2, and a negative count or an empty payload yields an empty
    // list.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint64 id = -1;
        stream >> id;
        // Checked again after the read, so that an id cut off by the end of the data is not added.
        if (stream.status() != QDataStream::Ok)
            break;
        ids << id;
    }
    return ids;
}

// ---- graph ---------------------------------------------------------------------------------

bool ObjectsTree::deferWhileBusy(std::function<void()> call)
{
    // A return of true means the call was queued and the caller must return at once. The callers
    // capture their arguments by value, because the queued call runs after their own frame is
    // gone.
    if (!m_busy)
        return false;
    // A host that reacts to a signal of a refresh by changing the storage would otherwise
    // change the graph under the items being built.
    m_pending.append(std::move(call));
    return true;
}

// Each call is taken off the list before it runs. It may itself refresh and so come back here; the
// nested run then continues with the next call instead of repeating this one, and the loop tests
// both conditions afresh afterwards.
void ObjectsTree::runPending()
{
    while (!m_busy && !m_pending.isEmpty())
        m_pending.takeFirst()();
}

// Makes the three nodes that exist even without a storage and enters them under their fixed ids,
// so that lookups by id find them like stored categories. The root is the owner of last resort for
// whatever finds no better place, so it has to exist before any other node is added.
void ObjectsTree::createVirtualNodes(bool sortLastOpened)
{
    m_root = new ObjectsTreeCategoryNode(&m_context, m_rootDescr.get());
    m_categoryNodes.insert(RootCatDescr::Id, m_root);
    m_filesNode = new ObjectsTreeCategoryNode(&m_context, m_filesDescr.get());
    m_root->addChildCategory(m_filesNode, m_nodeLess);
    m_filesNode->passes = false;
    m_categoryNodes.insert(FilesCatDescr::Id, m_filesNode);
    m_lastOpenedNode = new ObjectsTreeCategoryNode(&m_context, m_lastOpenedDescr.get());
    // The constructor inserts by the comparator, while clear appends, which leaves this node
    // behind the files node.
    if (sortLastOpened)
        m_root->addChildCategory(m_lastOpenedNode, m_nodeLess);
    else
        m_root->appendChildCategory(m_lastOpenedNode);
    m_lastOpenedNode->passes = false;
    m_categoryNodes.insert(LastOpenedCatDescr::Id, m_lastOpenedNode);
}

void ObjectsTree::forgetAllItems()
{
    if (m_root)
        m_root->forgetItems();
    m_backNode->item = nullptr;
}

// QTreeWidget::clear deletes its items, so the item pointers kept in the nodes must be dropped
// straight afterwards. This also works with no widgets set, as then only the pointers are reset.
void ObjectsTree::clearWidgets()
{
    if (m_documentsTree)
        m_documentsTree->clear();
    if (m_categoriesTree)
        m_categoriesTree->clear();
    forgetAllItems();
}

// Deletes from the outside in: nodes before the descriptor copies they point to, and the list last
// given to the map before the documents it shares pointers with. It leaves m_root null, so
// createVirtualNodes must follow before the graph is used again.
void ObjectsTree::clearGraph()
{
    delete m_root;
    m_root = m_filesNode = m_lastOpenedNode = nullptr;
    m_categoryNodes.clear();
    qDeleteAll(m_documentNodes);
    m_documentNodes.clear();
    qDeleteAll(m_fileNodes);
    m_fileNodes.clear();
    m_mapDocuments.clear();
    qDeleteAll(m_documents);
    m_documents.clear();
    m_childDocuments.clear();
    m_documentFiles.clear();
    qDeleteAll(m_categories);
    m_categories.clear();
    qDeleteAll(m_files);
    m_files.clear();
}

void ObjectsTree::clear()
{
    if (deferWhileBusy([this] { clear(); }))
        return;
    clearWidgets();
    clearGraph();
    createVirtualNodes(false);
    // Stored categories are gone, so the root becomes current. The signal is sent even if it was
    // current already.
    m_currentCategory = -1;
    emit currentCategoryChanged();
}

void ObjectsTree::setStorages(const StoragesSet &storages, qint64 knowDbId)
{
    if (deferWhileBusy([this, storages, knowDbId] { setStorages(storages, knowDbId); }))
        return;
    // rebuild returns early when one of its three required storages is null, so this call is what
    // empties the tree in that case.
    clear();
    m_settings.storages = storages;
    // Must be set before rebuild, since hasOwnParent and placeDocument compare ids with it to
    // recognise the top level.
    m_knowDbId = knowDbId;
    rebuild();
}

// Reads everything anew from the storages and replaces the whole graph, then refills the widgets.
// The files manager is optional; without it the graph has no file nodes.
void ObjectsTree::rebuild()
{
    const StoragesSet &storages = m_settings.storages;
    if (!storages.documentsManager || !storages.categoriesManager || !storages.typesConfig)
        return;
    if (deferWhileBusy([this] { rebuild(); }))
        return;
    clear();

    QList<BaseDocumentDescr> documents;
    QList<BaseCategoryDescr> categories;
    QList<BaseFileDescr> files;
    storages.documentsManager->getObjects(documents);
    storages.categoriesManager->getObjects(categories);
    if (storages.filesManager)
        storages.filesManager->getObjects(files);

    // Ids of -1 and below are the tree's own; a stored object never takes their place.
    for (const BaseDocumentDescr &descr : qAsConst(documents)) {
        // If a storage returns the same id twice, the later descriptor wins and the earlier copy
        // is freed. For a new id value() gives null, and deleting null does nothing.
        if (descr.id >= 0 && m_settings.documentTypes.contains(descr.type))
            delete m_documents.value(descr.id), m_documents.insert(descr.id, new BaseDocumentDescr(descr));
    }
    for (const BaseCategoryDescr &descr : qAsConst(categories)) {
        if (descr.id >= 0 && m_settings.categoryTypes.contains(descr.type))
            delete m_categories.value(descr.id), m_categories.insert(descr.id, new BaseCategoryDescr(descr));
    }
    for (const BaseFileDescr &descr : qAsConst(files)) {
        if (descr.id >= 0)
            delete m_files.value(descr.id), m_files.insert(descr.id, new BaseFileDescr(descr));
    }

    for (const BaseDocumentDescr *descr : qAsConst(m_documents))
        indexDocument(descr);
    for (const BaseFileDescr *descr : qAsConst(m_files))
        indexFile(descr);

    QSet<qint64> inProgress;
    // Map order says nothing about parents, so a child may come up first. addCategoryNode then
    // builds its missing ancestors as well, and later calls for those return at once because their
    // nodes exist.
    for (BaseCategoryDescr *descr : qAsConst(m_categories))
        addCategoryNode(descr, inProgress);
    inProgress.clear();
    for (BaseDocumentDescr *descr : qAsConst(m_documents))
        addDocumentNode(descr, inProgress);
    for (BaseFileDescr *descr : qAsConst(m_files))
        addFileNode(descr);

    // Needs the document nodes, because the stored ids are resolved through m_documentNodes.
    rebuildLastOpened();
    m_root->applyFilter();
    refresh(true, false);
}

// Both -1 and the id of the knowledge base itself as parent mean that the category stands at the
// top level.
bool ObjectsTree::hasOwnParent(const BaseCategoryDescr *descr) const
{
    return descr->parentId != -1 && descr->parentId != m_knowDbId;
}

void ObjectsTree::indexDocument(const BaseDocumentDescr *descr)
{
    if (descr->parentId != -1)
        m_childDocuments[descr->parentId].insert(descr->id);
}

// Looks the entry up by the descriptor's present parentId, so it must be called before that field
// is changed. Sets that become empty are removed, so a key in the index always has at least one
// child. For a parentId of -1 nothing is found, as indexDocument stores none.
void ObjectsTree::unindexDocument(const BaseDocumentDescr *descr)
{
    const auto it = m_childDocuments.find(descr->parentId);
    if (it == m_childDocuments.end())
        return;
    it->remove(descr->id);
    if (it->isEmpty())
        m_childDocuments.erase(it);
}

void ObjectsTree::indexFile(const BaseFileDescr *descr)
{
    if (descr->documentId != -1)
        m_documentFiles[descr->documentId].insert(descr->id);
}

// Like unindexDocument, this must see the documentId under which the file was indexed, so it has
// to run before the descriptor is overwritten.
void ObjectsTree::unindexFile(const BaseFileDescr *descr)
{
    const auto it = m_documentFiles.find(descr->documentId);
    if (it == m_documentFiles.end())
        return;
    it->remove(descr->id);
    if (it->isEmpty())
        m_documentFiles.erase(it);
}

void ObjectsTree::addCategoryNode(BaseCategoryDescr *descr, QSet<qint64> &inProgress)
{
    if (!descr || inProgress.contains(descr->id) || m_categoryNodes.contains(descr->id))
        return;
    // The parents that have no node yet are built first, from the outermost one down. The
    // chain is walked in a loop, so a long chain of parents needs no deep call stack, and it
    // stops at the first id already on it, so a loop of parents ends at the top level.
    QList<BaseCategoryDescr *> chain{descr};
    inProgress.insert(descr->id);
    ObjectsTreeCategoryNode *top = m_root;
    for (BaseCategoryDescr *current = descr; hasOwnParent(current);) {
        if (ObjectsTreeCategoryNode *parentNode = m_categoryNodes.value(current->parentId)) {
            // A virtual category never holds stored ones.
            if (!isVirtualId(current->parentId))
                top = parentNode;
            break;
        }
        BaseCategoryDescr *parent = m_categories.value(current->parentId);
        if (!parent || inProgress.contains(parent->id))
            break;
        inProgress.insert(parent->id);
        chain.append(parent);
        current = parent;
    }
    ObjectsTreeCategoryNode *parentNode = top;
    // Built from the end of the chain, so each parent node exists before its child. For 3 below 2
    // below 1 the chain is {3, 2, 1} and the nodes are made as 1, 2, 3. If 3 and 2 name each other
    // as parent, the chain stops at {3, 2}: 2 goes into the root and 3 below it.
    for (int i = chain.size() - 1; i >= 0; --i) {
        BaseCategoryDescr *category = chain.at(i);
        auto *node = new ObjectsTreeCategoryNode(&m_context, category);
        parentNode->addChildCategory(node, m_nodeLess);
        node->applyFilter();
        node->applyHighlight();
        m_categoryNodes.insert(category->id, node);
        node->passes = m_filter ? m_filter->acceptsCategory(*category) : true;
        inProgress.remove(category->id);
        parentNode = node;
    }
}

ObjectsTreeDocumentPlacement *ObjectsTree::newDocumentPlacement(ObjectsTreeDocumentNode *node)
{
    return new ObjectsTreeDocumentPlacement(&m_context, node);
}

ObjectsTreeFilePlacement *ObjectsTree::newFilePlacement(ObjectsTreeFileNode *node)
{
    return new ObjectsTreeFilePlacement(&m_context, node);
}

QList<ObjectsTreeDocumentPlacement *>
ObjectsTree::holdingPlacements(ObjectsTreeDocumentNode *node) const
{
    // The entries of "Last opened" hold no child documents and no files.
    QList<ObjectsTreeDocumentPlacement *> result;
    // Callers pass the result of a map lookup directly, so a missing node counts as one without
    // placements.
    if (!node)
        return result;
    for (ObjectsTreeDocumentPlacement *placement : qAsConst(node->placements)) {
        if (!placement->category || placement->category != m_lastOpenedNode)
            result << placement;
    }
    return result;
}

void ObjectsTree::addDocumentNode(BaseDocumentDescr *descr, QSet<qint64> &inProgress)
{
    if (!descr || m_documentNodes.contains(descr->id) || inProgress.contains(descr->id))
        return;
    // The parent documents without a node get theirs first, walking up in a loop; each node
    // exists before its parent is looked at, so a loop of parents ends at a node that has no
    // placement yet, and that document goes into the root.
    QList<ObjectsTreeDocumentNode *> chain;
    for (BaseDocumentDescr *current = descr;;) {
        inProgress.insert(current->id);
        auto *node = new ObjectsTreeDocumentNode(current);
        m_documentNodes.insert(current->id, node);
        chain.append(node);
        if (current->parentId == -1)
            break;
        BaseDocumentDescr *parent = m_documents.value(current->parentId);
        if (!parent || m_documentNodes.contains(parent->id) || inProgress.contains(parent->id))
            break;
        current = parent;
    }
    // Parents are placed before their children, since a child gets one placement below each
    // placement of its parent. If A and B name each other as parent and A is added first, the
    // chain is {A, B}: B finds that A has no placements and goes into the root, then A goes below
    // B.
    for (int i = chain.size() - 1; i >= 0; --i) {
        placeDocument(chain.at(i));
        inProgress.remove(chain.at(i)->descr->id);
    }
}

// Creates the placements of one document. With a loaded parent that has a node, only the parent
// decides and the document's own categories are ignored; otherwise it gets a placement in each of
// its known categories, or in the root if there are none.
void ObjectsTree::placeDocument(ObjectsTreeDocumentNode *node)
{
    const BaseDocumentDescr *descr = node->descr;
    auto place = [this, node](ObjectsTreeCategoryNode *category) {
        ObjectsTreeDocumentPlacement *placement = newDocumentPlacement(node);
        category->addDocumentPlacement(placement, m_documentLess);
        placement->applyFilter();
        placement->applyHighlight();
    };
    if (descr->parentId != -1) {
        if (!m_documents.contains(descr->parentId))
            return;   // its parent is not loaded: not shown
        if (ObjectsTreeDocumentNode *parentNode = m_documentNodes.value(descr->parentId)) {
            const QList<ObjectsTreeDocumentPlacement *> holders = holdingPlacements(parentNode);
            for (ObjectsTreeDocumentPlacement *holder : holders) {
                ObjectsTreeDocumentPlacement *placement = newDocumentPlacement(node);
                holder->addChildPlacement(placement, m_documentLess);
                placement->applyFilter();
                placement->applyHighlight();
            }
            // The parent has a node but is not shown itself, for instance because its own parent
            // is not loaded. The child is then shown in the root.
            if (holders.isEmpty())
                place(m_root);
            return;
        }
    }
    bool placed = false;
    for (qint64 categoryId : descr->categories) {
        // With categories {m_knowDbId, 12, 99}, where 99 is unknown, the document is placed in the
        // root and in 12. Virtual ids and unknown ids add nothing.
        if (categoryId == -1 || categoryId == m_knowDbId) {
            place(m_root);
            placed = true;
        } else if (!isVirtualId(categoryId)) {
            if (ObjectsTreeCategoryNode *category = m_categoryNodes.value(categoryId)) {
                place(category);
                placed = true;
            }
        }
    }
    // Reached with an empty category list, or one with only virtual or unknown ids. Without this
    // the document would have a node but no row anywhere.
    if (!placed)
        place(m_root);
}

// A file without a document goes into the files category, and so does one whose document has no
// placement that can hold it. A file that names a document which is not loaded gets a node but no
// placement, so it is not shown.
void ObjectsTree::addFileNode(BaseFileDescr *descr)
{
    if (!descr || m_fileNodes.contains(descr->id))
        return;
    auto *node = new ObjectsTreeFileNode(descr);
    m_fileNodes.insert(descr->id, node);
    QList<ObjectsTreeFilePlacement *> made;
    auto intoFiles = [this, node, &made] {
        ObjectsTreeFilePlacement *placement = newFilePlacement(node);
        m_filesNode->addFilePlacement(placement, m_fileLess);
        made << placement;
    };
    if (descr->documentId == -1) {
        intoFiles();
    } else if (BaseDocumentDescr *document = m_documents.value(descr->documentId)) {
        // The file's placements hang below those of its document, so the document node has to be
        // built first if it is still missing.
        if (!m_documentNodes.contains(document->id)) {
            QSet<qint64> inProgress;
            addDocumentNode(document, inProgress);
        }
        const QList<ObjectsTreeDocumentPlacement *> holders =
            holdingPlacements(m_documentNodes.value(document->id));
        for (ObjectsTreeDocumentPlacement *holder : holders) {
            ObjectsTreeFilePlacement *placement = newFilePlacement(node);
            holder->addFilePlacement(placement, m_fileLess);
            made << placement;
        }
        if (holders.isEmpty())
            intoFiles();
    }
    for (ObjectsTreeFilePlacement *placement : qAsConst(made)) {
        placement->applyFilter();
        placement->applyHighlight();
    }
}

// Cuts from the back, where the ids that were opened longest ago stand, since addToLastOpened puts
// new ones in front.
void ObjectsTree::trimLastOpened()
{
    while (m_settings.lastOpened.size() > m_settings.maxLastOpened)
        m_settings.lastOpened.removeLast();
}

void ObjectsTree::addToLastOpened(qint64 id)
{
    if (deferWhileBusy([this, id] { addToLastOpened(id); }))
        return;
    // Removing the id first makes a reopened document move to the front instead of appearing
    // twice. With a limit of 3 and the list 4, 5, 6, opening 5 gives 5, 4, 6, and opening 7 after
    // that gives 7, 5, 4. With a limit of 0 the list ends up empty again.
    m_settings.lastOpened.removeAll(id);
    m_settings.lastOpened.prepend(id);
    trimLastOpened();
    rebuildLastOpened();
}

void ObjectsTree::setLastOpenedDocuments(const QList<qint64> &ids)
{
    if (deferWhileBusy([this, ids] { setLastOpenedDocuments(ids); }))
        return;
    m_settings.lastOpened = ids;
    trimLastOpened();
    rebuildLastOpened();
}

void ObjectsTree::rebuildLastOpened()
{
    // Works on a copy of the list, so the loop that deletes the placements does not depend on what
    // their deletion does to the node's own list.
    const QList<ObjectsTreeDocumentPlacement *> old = m_lastOpenedNode->documents;
    qDeleteAll(old);
    for (qint64 id : qAsConst(m_settings.lastOpened)) {
        // Ids without a document node are skipped but stay in the settings, so they show up again
        // if a later rebuild loads their documents.
        if (ObjectsTreeDocumentNode *node = m_documentNodes.value(id)) {
            ObjectsTreeDocumentPlacement *placement = newDocumentPlacement(node);
            m_lastOpenedNode->addDocumentPlacement(placement, m_documentLess);
            placement->applyFilter();
            placement->applyHighlight();
        }
    }
    m_root->applyFilter();
    if (m_currentCategory == LastOpenedCatDescr::Id)
        refresh(true, false);
}

void ObjectsTree::refilter(bool refresh)
{
    if (deferWhileBusy([this, refresh] { refilter(refresh); }))
        return;
    m_root->applyFilter();
    // The parameter hides the method of the same name, hence the explicit this.
    if (refresh)
        this->refresh(true, false);
}

void ObjectsTree::resort()
{
    if (deferWhileBusy([this] { resort(); }))
        return;
    // The comparators are fetched again because the sorter may hand out different ones after its
    // order was changed.
    if (m_sort) {
        m_nodeLess = m_sort->nodesLessThan();
        m_documentLess = m_sort->documentsLessThan();
        m_fileLess = m_sort->categoriesLessThan();
    }
    // Items are rebuilt from the sorted lists; the old ones would point into a stale order.
    clearWidgets();
    m_root->sortChildren(m_documentLess, m_nodeLess, m_fileLess);
    // The context keeps its own copies of the comparators, so they must follow the members, or
    // later insertions through it would use the former order.
    m_context.documentLess = m_documentLess;
    m_context.fileLess = m_fileLess;
    refresh(true, false);
}

// The reference points into the tree's own copy and is valid only until that copy is deleted, as
// clear and rebuild do. An unknown id gives a shared empty descriptor, so callers need no null
// check.
const BaseDocumentDescr &ObjectsTree::documentDescr(qint64 id) const
{
    const BaseDocumentDescr *descr = m_documents.value(id);
    return descr ? *descr : m_emptyDocument;
}

const BaseCategoryDescr &ObjectsTree::categoryDescr(qint64 id) const
{
    const BaseCategoryDescr *descr = m_categories.value(id);
    return descr ? *descr : m_emptyCategory;
}

// ---- widgets and layout ----------------------------------------------------------------------

void ObjectsTree::disconnectWidget(QTreeWidget *tree)
{
    // Callers loop over both widget pointers, either of which may be null.
    if (!tree)
        return;
    disconnect(tree, nullptr, this, nullptr);
    tree->removeEventFilter(this);
    tree->viewport()->removeEventFilter(this);
}

void ObjectsTree::setTreeWidgets(QTreeWidget *categoriesTree, QTreeWidget *documentsTree)
{
    // Disconnected before it is emptied, so that losing its rows does not reach the tree as a
    // change of selection.
    for (QTreeWidget *tree : {m_documentsTree.data(), m_categoriesTree.data()}) {
        disconnectWidget(tree);
        if (tree)
            tree->clear();
    }
    forgetAllItems();
    m_documentsViewport = nullptr;
    m_documentsTree = documentsTree;
    // One widget cannot be both panels.
    m_categoriesTree = documentsTree && categoriesTree != documentsTree ? categoriesTree : nullptr;
    m_documentsTreeObject = m_documentsTree.data();
    m_categoriesTreeObject = m_categoriesTree.data();
    if (m_documentsTree) {
        // Focus and a half-started drag belong to the former widget and mean nothing for the new
        // one.
        m_categoriesFocused = false;
        m_pressPos = QPoint();
        m_dragArmed = false;
        m_documentsTree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_documentsTree, &QObject::destroyed, this, &ObjectsTree::onTreeDestroying);
        connect(m_documentsTree, &QTreeWidget::itemDoubleClicked, this,
                &ObjectsTree::onDocumentsTreeItemDClicked);
        connect(m_documentsTree, &QTreeWidget::itemSelectionChanged, this,
                &ObjectsTree::onDocumentsTreeSelectionChanged);
        connect(m_documentsTree, &QWidget::customContextMenuRequested, this,
                &ObjectsTree::onTreeContextMenuRequested);
        m_documentsTree->installEventFilter(this);
        // Rich rows are drawn from their data, with no widget of their own. The delegate
        // belongs to the widget and holds nothing of the tree, so the widget may outlive it.
        if (!qobject_cast<ObjectsTreeRowDelegate *>(m_documentsTree->itemDelegate()))
            m_documentsTree->setItemDelegate(new ObjectsTreeRowDelegate(m_documentsTree));
        m_documentsViewport = m_documentsTree->viewport();
        // Mouse events of a scroll area arrive at its viewport, not at the widget itself, so
        // watching the widget alone would miss them.
        m_documentsViewport->installEventFilter(this);
    }
    if (m_categoriesTree) {
        m_categoriesTree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_categoriesTree, &QObject::destroyed, this, &ObjectsTree::onTreeDestroying);
        connect(m_categoriesTree, &QTreeWidget::itemSelectionChanged, this,
                &ObjectsTree::onCategoriesTreeSelectionChanged);
        connect(m_categoriesTree, &QTreeWidget::itemDoubleClicked, this,
                &ObjectsTree::onCategoriesTreeItemDClicked);
        connect(m_categoriesTree, &QWidget::customContextMenuRequested, this,
                &ObjectsTree::onTreeContextMenuRequested);
        m_categoriesTree->installEventFilter(this);
    }
    refresh(true, false);
}

void ObjectsTree::onTreeDestroying()
{
    // Holds back any change that arrives while the pointers below are half reset.
    m_busy = true;
    forgetAllItems();
    m_categoriesFocused = false;
    // The surviving widget no longer talks to the tree either. The dying one is told apart by
    // address: reading its QPointer would cast it to a QTreeWidget it no longer is.
    const QObject *dying = sender();
    if (m_documentsTreeObject != dying && m_documentsTree)
        disconnectWidget(m_documentsTree.data());
    if (m_categoriesTreeObject != dying && m_categoriesTree)
        disconnectWidget(m_categoriesTree.data());
    m_documentsTree = nullptr;
    m_categoriesTree = nullptr;
    m_documentsTreeObject = nullptr;
    m_categoriesTreeObject = nullptr;
    m_documentsViewport = nullptr;
    m_busy = false;
    // Both widget pointers are null by now, so a queued call still updates the graph, while
    // refresh returns at its first test.
    runPending();
}

void ObjectsTree::setViewMode(ObjectsViewMode mode)
{
    if (deferWhileBusy([this, mode] { setViewMode(mode); }))
        return;
    m_viewMode = mode;
    // Set before the refresh because the nodes reach this flag through the shared context.
    m_context.showCategoryIcons = mode != Objects2PanelView && mode != ObjectsSimple2PanelView;
    refresh(true, false);
}

bool ObjectsTree::isTwoPanelMode() const
{
    return m_viewMode == Objects2PanelView || m_viewMode == ObjectsSimple2PanelView;
}

bool ObjectsTree::isTreeMode() const
{
    return m_viewMode == ObjectsTreeView || m_viewMode == ObjectsSimpleTreeView;
}

// Refills the widgets for the present view mode. It returns without effect when there is no
// documents tree or a refill is already running, so a nested call is dropped and not queued; the
// methods that must not be lost go through deferWhileBusy first.
void ObjectsTree::refresh(bool rebuildCategoriesPanel, bool keepScrollPositions)
{
    if (!m_documentsTree || m_busy)
        return;
    m_busy = true;
    // Without updates the widgets queue no repaint for each row that comes and goes.
    const QPointer<QTreeWidget> documentsTree = m_documentsTree;
    const QPointer<QTreeWidget> categoriesTree = m_categoriesTree;
    // The former state is remembered and restored, so a host that had switched updates off itself
    // finds them still off.
    const bool documentsUpdates = documentsTree->updatesEnabled();
    const bool categoriesUpdates = categoriesTree && categoriesTree->updatesEnabled();
    documentsTree->setUpdatesEnabled(false);
    if (categoriesTree)
        categoriesTree->setUpdatesEnabled(false);
    const int documentsScroll = m_documentsTree->verticalScrollBar()->value();
    const int categoriesScroll =
        m_categoriesTree ? m_categoriesTree->verticalScrollBar()->value() : 0;

    switch (m_viewMode) {
    case ObjectsListView:
        fillList(false);
        break;
    case ObjectsTreeView:
        fillTree(false);
        break;
    case Objects2PanelView:
        fillTwoPanels(rebuildCategoriesPanel, false);
        break;
    case ObjectsSimpleTreeView:
        fillTree(true);
        break;
    case ObjectsSimple2PanelView:
        fillTwoPanels(rebuildCategoriesPanel, true);
        break;
    default:
        fillList(true);
        break;
    }
    // Filling emits signals, and a host may destroy a widget in answer. The guarded pointers are
    // therefore tested again.
    if (documentsTree)
        documentsTree->setUpdatesEnabled(documentsUpdates);
    if (categoriesTree)
        categoriesTree->setUpdatesEnabled(categoriesUpdates);

    // Reset before the map signal, so that a host reacting to it can change the tree directly.
    m_busy = false;
    publishDocumentsForMap();
    if (keepScrollPositions) {
        if (m_categoriesTree)
            m_categoriesTree->verticalScrollBar()->setValue(categoriesScroll);
        if (m_documentsTree)
            m_documentsTree->verticalScrollBar()->setValue(documentsScroll);
    }
    // The root has an item only if the layout just built gave it one.
    if (m_root && m_root->item) {
        if (!m_settings.rootIcon.isNull())
            m_root->item->setIcon(0, QIcon(m_settings.rootIcon));
        if (!m_settings.rootTitle.isEmpty())
            m_root->item->setText(0, m_settings.rootTitle);
    }
    // Comes last because a queued call may replace the graph and the rows that the lines above
    // still use.
    runPending();
}

void ObjectsTree::fillList(bool simple)
{
    clearWidgets();
    QTreeWidgetItem *top = m_documentsTree->invisibleRootItem();
    ObjectsTreeCategoryNode *node = m_categoryNodes.value(m_currentCategory);
    if (!node) {
        m_currentCategory = -1;
        emit currentCategoryChanged();
        node = m_root;
    }
    // Checked after the fallback: the root has no way back.
    if (m_currentCategory != -1)
        m_backNode->buildItems(top, false, false, simple);
    // The widget is tested and its root item fetched again, since the signal above runs host code.
    if (m_documentsTree && node)
        node->buildContentItems(m_documentsTree->invisibleRootItem(), simple);
}

void ObjectsTree::fillTree(bool simple)
{
    clearWidgets();
    m_root->buildItems(m_documentsTree->invisibleRootItem(), true, true, simple);
    expandParents(m_documentsTree->invisibleRootItem());
    // All rows with rows below them have just been expanded, which is the state this flag records.
    m_leavesExpanded = true;
    selectCurrentCategoryItem();
}

void ObjectsTree::fillTwoPanels(bool rebuildCategories, bool simple)
{
    if (!m_categoriesTree)
        return;
    // A current category that is gone falls back to the root before the panel top is
    // checked against it, so that the panel never stays on a vanished id.
    if (!m_categoryNodes.contains(m_currentCategory)) {
        m_currentCategory = -1;
        emit currentCategoryChanged();
    }
    if (!m_categoryNodes.contains(m_panelTop))
        m_panelTop = -1;
    // With the panel at 10 and its subcategory 11 current, nothing changes. If 20, which is not
    // below 10, becomes current, the panel moves to 20 and must be rebuilt even if the caller did
    // not ask for it, because 20 has no row in it.
    if (m_panelTop != -1 && m_panelTop != m_currentCategory
        && !m_categoryNodes.value(m_panelTop)->findSubcategory(m_currentCategory)) {
        m_panelTop = m_currentCategory;
        rebuildCategories = true;
    }
    if (rebuildCategories) {
        clearWidgets();
        QTreeWidgetItem *top = m_categoriesTree->invisibleRootItem();
        if (m_panelTop != -1)
            m_backNode->buildItems(top, false, false, simple);
        ObjectsTreeCategoryNode *panelNode = m_categoryNodes.value(m_panelTop, m_root);
        panelNode->buildItems(top, true, false, simple);
        if (panelNode->item)
            panelNode->item->setExpanded(true);
        selectCurrentCategoryItem();
    } else {
        // The category rows stay as they are, with their expansion. Only the document rows are
        // deleted, so only the pointers to those are forgotten.
        m_documentsTree->clear();
        selectCurrentCategoryItem();
        m_root->forgetDocumentItems();
    }
    // Selecting a row emits signals of the widget, so either pointer may have been reset by now.
    if (!m_documentsTree || !m_categoriesTree)
        return;
    ObjectsTreeCategoryNode *current = m_categoryNodes.value(m_currentCategory, m_root);
    current->buildObjectItems(m_documentsTree->invisibleRootItem(), simple);
    m_documentsTree->viewport()->adjustSize();
}

void ObjectsTree::selectCurrentCategoryItem()
{
    ObjectsTreeCategoryNode *node = m_categoryNodes.value(m_currentCategory);
    if (node && node->item && node->item->treeWidget()) {
        node->item->treeWidget()->setCurrentItem(node->item);
        // Whether setCurrentItem also selects the row depends on the selection mode of the widget,
        // so this is made sure of here.
        if (!node->item->isSelected())
            node->item->setSelected(true);
        return;
    }
    // The current category has no row in this layout, so the root takes its place. fillTwoPanels
    // reads the id only after this call and then shows the root's objects.
    m_currentCategory = -1;
    emit currentCategoryChanged();
}

// Gathers the documents that have a node and pass the filter, in id order because the node map is
// sorted by id. The list holds pointers to the tree's own copies, so a receiver must not use them
// after the next clear or rebuild.
void ObjectsTree::publishDocumentsForMap()
{
    m_mapDocuments.clear();
    for (auto it = m_documentNodes.cbegin(); it != m_documentNodes.cend(); ++it) {
        BaseDocumentDescr *descr = m_documents.value(it.key());
        if (descr && (!m_filter || m_filter->acceptsDocument(*descr)))
            m_mapDocuments << descr;
    }
    emit showDocsOnMap(m_mapDocuments);
}
