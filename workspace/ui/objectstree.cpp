#include "objectstree.h"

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

namespace {

constexpr int KindRole = Qt::UserRole;
constexpr int NodeRole = Qt::UserRole + 1;
enum ItemKind { CategoryItem = 0, DocumentItem = 1, FileItem = 2 };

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
    QPointer<ObjectsTree> m_tree;
    qint64 m_documentId;
};

int itemKind(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KindRole).toInt() : -1;
}

void *itemNode(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NodeRole).value<void *>() : nullptr;
}

ObjectsTreeCategoryNode *categoryOf(const QTreeWidgetItem *item)
{
    return itemKind(item) == CategoryItem ? static_cast<ObjectsTreeCategoryNode *>(itemNode(item))
                                          : nullptr;
}

ObjectsTreeDocumentPlacement *documentOf(const QTreeWidgetItem *item)
{
    return itemKind(item) == DocumentItem
        ? static_cast<ObjectsTreeDocumentPlacement *>(itemNode(item))
        : nullptr;
}

ObjectsTreeFilePlacement *fileOf(const QTreeWidgetItem *item)
{
    return itemKind(item) == FileItem ? static_cast<ObjectsTreeFilePlacement *>(itemNode(item))
                                      : nullptr;
}

qint64 categoryIdOf(const ObjectsTreeCategoryNode *node)
{
    return node && node->descr ? node->descr->id : -1;
}

// The placement of a document or file directly in the given category, if it has one there.
template <typename Placement>
const Placement *placementInCategory(const QList<Placement *> &placements, qint64 categoryId)
{
    for (const Placement *placement : placements) {
        if (placement->category && categoryIdOf(placement->category) == categoryId)
            return placement;
    }
    return nullptr;
}

} // namespace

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
    qRegisterMetaType<QList<BaseDocumentDescr *>>();
    if (m_settings.maxLastOpened < 0)
        m_settings.maxLastOpened = 0;
    trimLastOpened();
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
    m_backNode.reset(new ObjectsTreeCategoryNode(&m_context, m_backDescr.get()));
    createVirtualNodes(true);
}

ObjectsTree::~ObjectsTree()
{
    for (QTreeWidget *tree : {m_documentsTree.data(), m_categoriesTree.data()})
        disconnectWidget(tree);
    clearWidgets();
    clearGraph();
    delete m_root;
}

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
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint64 id = -1;
        stream >> id;
        if (stream.status() != QDataStream::Ok)
            break;
        ids << id;
    }
    return ids;
}

// ---- graph ---------------------------------------------------------------------------------

bool ObjectsTree::deferWhileBusy(std::function<void()> call)
{
    if (!m_busy)
        return false;
    // A host that reacts to a signal of a refresh by changing the storage would otherwise
    // change the graph under the items being built.
    m_pending.append(std::move(call));
    return true;
}

void ObjectsTree::runPending()
{
    while (!m_busy && !m_pending.isEmpty())
        m_pending.takeFirst()();
}

void ObjectsTree::createVirtualNodes(bool sortLastOpened)
{
    m_root = new ObjectsTreeCategoryNode(&m_context, m_rootDescr.get());
    m_categoryNodes.insert(RootCatDescr::Id, m_root);
    m_filesNode = new ObjectsTreeCategoryNode(&m_context, m_filesDescr.get());
    m_root->addChildCategory(m_filesNode, m_nodeLess);
    m_filesNode->passes = false;
    m_categoryNodes.insert(FilesCatDescr::Id, m_filesNode);
    m_lastOpenedNode = new ObjectsTreeCategoryNode(&m_context, m_lastOpenedDescr.get());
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

void ObjectsTree::clearWidgets()
{
    if (m_documentsTree)
        m_documentsTree->clear();
    if (m_categoriesTree)
        m_categoriesTree->clear();
    forgetAllItems();
}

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
    m_currentCategory = -1;
    emit currentCategoryChanged();
}

void ObjectsTree::setStorages(const StoragesSet &storages, qint64 knowDbId)
{
    if (deferWhileBusy([this, storages, knowDbId] { setStorages(storages, knowDbId); }))
        return;
    clear();
    m_settings.storages = storages;
    m_knowDbId = knowDbId;
    rebuild();
}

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
    for (BaseCategoryDescr *descr : qAsConst(m_categories))
        addCategoryNode(descr, inProgress);
    inProgress.clear();
    for (BaseDocumentDescr *descr : qAsConst(m_documents))
        addDocumentNode(descr, inProgress);
    for (BaseFileDescr *descr : qAsConst(m_files))
        addFileNode(descr);

    rebuildLastOpened();
    m_root->applyFilter();
    refresh(true, false);
}

bool ObjectsTree::hasOwnParent(const BaseCategoryDescr *descr) const
{
    return descr->parentId != -1 && descr->parentId != m_knowDbId;
}

void ObjectsTree::indexDocument(const BaseDocumentDescr *descr)
{
    if (descr->parentId != -1)
        m_childDocuments[descr->parentId].insert(descr->id);
}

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
    for (int i = chain.size() - 1; i >= 0; --i) {
        placeDocument(chain.at(i));
        inProgress.remove(chain.at(i)->descr->id);
    }
}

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
            if (holders.isEmpty())
                place(m_root);
            return;
        }
    }
    bool placed = false;
    for (qint64 categoryId : descr->categories) {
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
    if (!placed)
        place(m_root);
}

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

void ObjectsTree::trimLastOpened()
{
    while (m_settings.lastOpened.size() > m_settings.maxLastOpened)
        m_settings.lastOpened.removeLast();
}

void ObjectsTree::addToLastOpened(qint64 id)
{
    if (deferWhileBusy([this, id] { addToLastOpened(id); }))
        return;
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
    const QList<ObjectsTreeDocumentPlacement *> old = m_lastOpenedNode->documents;
    qDeleteAll(old);
    for (qint64 id : qAsConst(m_settings.lastOpened)) {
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
    if (refresh)
        this->refresh(true, false);
}

void ObjectsTree::resort()
{
    if (deferWhileBusy([this] { resort(); }))
        return;
    if (m_sort) {
        m_nodeLess = m_sort->nodesLessThan();
        m_documentLess = m_sort->documentsLessThan();
        m_fileLess = m_sort->categoriesLessThan();
    }
    // Items are rebuilt from the sorted lists; the old ones would point into a stale order.
    clearWidgets();
    m_root->sortChildren(m_documentLess, m_nodeLess, m_fileLess);
    m_context.documentLess = m_documentLess;
    m_context.fileLess = m_fileLess;
    refresh(true, false);
}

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
    if (!tree)
        return;
    disconnect(tree, nullptr, this, nullptr);
    tree->removeEventFilter(this);
    tree->viewport()->removeEventFilter(this);
}

void ObjectsTree::setTreeWidgets(QTreeWidget *categoriesTree, QTreeWidget *documentsTree)
{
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
    runPending();
}

void ObjectsTree::setViewMode(ObjectsViewMode mode)
{
    if (deferWhileBusy([this, mode] { setViewMode(mode); }))
        return;
    m_viewMode = mode;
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

void ObjectsTree::refresh(bool rebuildCategoriesPanel, bool keepScrollPositions)
{
    if (!m_documentsTree || m_busy)
        return;
    m_busy = true;
    // Without updates the widgets queue no repaint for each row that comes and goes.
    const QPointer<QTreeWidget> documentsTree = m_documentsTree;
    const QPointer<QTreeWidget> categoriesTree = m_categoriesTree;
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
    if (documentsTree)
        documentsTree->setUpdatesEnabled(documentsUpdates);
    if (categoriesTree)
        categoriesTree->setUpdatesEnabled(categoriesUpdates);

    m_busy = false;
    publishDocumentsForMap();
    if (keepScrollPositions) {
        if (m_categoriesTree)
            m_categoriesTree->verticalScrollBar()->setValue(categoriesScroll);
        if (m_documentsTree)
            m_documentsTree->verticalScrollBar()->setValue(documentsScroll);
    }
    if (m_root && m_root->item) {
        if (!m_settings.rootIcon.isNull())
            m_root->item->setIcon(0, QIcon(m_settings.rootIcon));
        if (!m_settings.rootTitle.isEmpty())
            m_root->item->setText(0, m_settings.rootTitle);
    }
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
    if (m_documentsTree && node)
        node->buildContentItems(m_documentsTree->invisibleRootItem(), simple);
}

void ObjectsTree::fillTree(bool simple)
{
    clearWidgets();
    m_root->buildItems(m_documentsTree->invisibleRootItem(), true, true, simple);
    expandParents(m_documentsTree->invisibleRootItem());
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
        m_documentsTree->clear();
        selectCurrentCategoryItem();
        m_root->forgetDocumentItems();
    }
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
        if (!node->item->isSelected())
            node->item->setSelected(true);
        return;
    }
    m_currentCategory = -1;
    emit currentCategoryChanged();
}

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

// ---- item builder --------------------------------------------------------------------------

void ObjectsTree::initCategoryItem(ObjectsTreeCategoryNode *node, QTreeWidgetItem *item)
{
    const BaseCategoryDescr *descr = node->descr;
    if (m_settings.categoryFonts.contains(descr->type))
        item->setFont(0, m_settings.categoryFonts.value(descr->type));
    QString text = descr->title;
    if (isTwoPanelMode() && descr->parentId == -1)
        text = QChar(0x25CF) + QStringLiteral(" ") + text;
    item->setText(0, text);
    item->setBackground(0, QBrush(QColor(QStringLiteral("#e8e8e8"))));
    item->setToolTip(0, ObjectsTreeRowDelegate::plainToolTip(descr->description));
    item->setData(0, KindRole, int(CategoryItem));
    item->setData(0, NodeRole, QVariant::fromValue(static_cast<void *>(node)));
    if (descr->background.alpha() != 0) {
        item->setBackground(0, QBrush(descr->background));
        if (descr->background.value() < 127)
            item->setForeground(0, QBrush(QColor(252, 252, 252, 255)));
    }
}

void ObjectsTree::initDocumentItem(ObjectsTreeDocumentPlacement *placement,
                                   ObjectsTreeDocumentNode *node, QTreeWidgetItem *item)
{
    item->setData(0, KindRole, int(DocumentItem));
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
    node->cacheFilled = true;
}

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
    if (descr.id < 0 || !m_settings.categoryTypes.contains(descr.type)
        || m_categories.contains(descr.id))
        return;
    if (deferWhileBusy([this, descr] { addCategory(descr); }))
        return;
    clearWidgets();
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
        const qint64 newParent = hasOwnParent(copy) ? copy->parentId : -1;
        if (newParent != categoryIdOf(node->parent)) {
            ObjectsTreeCategoryNode *target =
                isVirtualId(newParent) ? nullptr : m_categoryNodes.value(newParent);
            // A parent inside its own subtree would close a loop: such a category stands at
            // the top level, as it would after a rebuild.
            if (!target || target == node || node->isAncestorOf(target))
                target = m_root;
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
    if (ObjectsTreeCategoryNode *node = m_categoryNodes.take(id)) {
        const QList<ObjectsTreeCategoryNode *> children = node->children;
        for (ObjectsTreeCategoryNode *child : children)
            m_root->addChildCategory(child, m_nodeLess);
        delete node;
    }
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
        unindexDocument(copy);
        *copy = descr;
        indexDocument(copy);
    } else {
        auto *added = new BaseDocumentDescr(descr);
        m_documents.insert(added->id, added);
        indexDocument(added);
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
    BaseDocumentDescr *copy = descr.id < 0 ? nullptr : m_documents.value(descr.id);
    if (!copy)
        return;
    if (deferWhileBusy([this, descr] { documentChanged(descr); }))
        return;
    // The old placements leave their lists while the copy still holds the values they were
    // ordered by.
    QList<RowsHolder> formerHolders;
    deleteDocumentNode(descr.id, formerHolders);
    unindexDocument(copy);
    *copy = descr;
    indexDocument(copy);
    QSet<qint64> inProgress;
    addDocumentNode(copy, inProgress);
    ObjectsTreeDocumentNode *node = m_documentNodes.value(descr.id);
    const QList<ObjectsTreeDocumentPlacement *> holders = holdingPlacements(node);
    QList<qint64> childIds = m_childDocuments.value(descr.id).values();
    std::sort(childIds.begin(), childIds.end());
    for (qint64 childId : qAsConst(childIds)) {
        ObjectsTreeDocumentNode *child = m_documentNodes.value(childId);
        if (!child || child == node)
            continue;
        for (ObjectsTreeDocumentPlacement *holder : holders) {
            ObjectsTreeDocumentPlacement *placement = newDocumentPlacement(child);
            holder->addChildPlacement(placement, m_documentLess);
            placement->applyFilter();
            placement->applyHighlight();
        }
    }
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
    QList<RowsHolder> formerHolders;
    deleteDocumentNode(id, formerHolders);
    // Deleted once the published list no longer holds it.
    std::unique_ptr<BaseDocumentDescr> descr(m_documents.take(id));
    if (descr)
        unindexDocument(descr.get());
    if (updateRowsInPlace(id, {}, formerHolders))
        return;
    m_root->applyFilter();
    refresh(true, false);
}

bool ObjectsTree::simpleRows() const
{
    return m_viewMode != ObjectsListView && m_viewMode != ObjectsTreeView
        && m_viewMode != Objects2PanelView;
}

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

void ObjectsTree::deleteDocumentNode(qint64 id, QList<RowsHolder> &formerHolders)
{
    ObjectsTreeDocumentNode *node = m_documentNodes.take(id);
    if (!node)
        return;
    formerHolders = holdersOf(node);
    const bool busy = m_busy;
    m_busy = true;
    delete node;
    m_busy = busy;
}

QTreeWidgetItem *ObjectsTree::rowsParent(const ObjectsTreeDocumentPlacement *placement) const
{
    if (!m_documentsTree)
        return nullptr;
    if (placement->parent) {
        QTreeWidgetItem *item = placement->parent->item;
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
    return category == m_categoryNodes.value(m_currentCategory, m_root)
        ? m_documentsTree->invisibleRootItem()
        : nullptr;
}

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
    if (m_documentLess && placement->category != m_lastOpenedNode) {
        const auto less = [this](const ObjectsTreeDocumentPlacement *a,
                                 const ObjectsTreeDocumentPlacement *b) {
            return m_documentLess(a->descr, b->descr);
        };
        std::tie(from, to) = std::equal_range(from, to, placement, less);
    }
    const auto found = std::find(from, to, placement);
    const int at = found == to ? documents.indexOf(const_cast<ObjectsTreeDocumentPlacement *>(placement))
                               : int(found - documents.cbegin());
    // Where every row below the holder is shown, a sibling's row is its place in the lists
    // after the rows before them (subcategories): tried first, as looking a row up walks the
    // whole holder.
    const int before = parentItem->childCount() - documents.size() - files.size();
    const auto rowOfItem = [parentItem, before](QTreeWidgetItem *item, int listed) {
        const int count = parentItem->childCount();
        for (const int guess : {listed + before, listed + before + 1, listed + before - 1}) {
            if (guess >= 0 && guess < count && parentItem->child(guess) == item)
                return guess;
        }
        return parentItem->indexOfChild(item);
    };
    for (int i = at + 1; i > 0 && i < documents.size(); ++i) {
        if (QTreeWidgetItem *item = documents.at(i)->item) {
            const int row = rowOfItem(item, i);
            if (row >= 0)
                return row;
        }
    }
    for (int i = 0; i < files.size(); ++i) {
        if (QTreeWidgetItem *item = files.at(i)->item) {
            const int row = rowOfItem(item, documents.size() + i);
            if (row >= 0)
                return row;
        }
    }
    return -1;
}

bool ObjectsTree::settleHolder(const RowsHolder &holder)
{
    bool changed = false;
    ObjectsTreeCategoryNode *category = holder.category;
    for (ObjectsTreeDocumentPlacement *placement = holder.placement; placement;
         placement = placement->parent) {
        changed |= placement->updateOwnVisibility();
        if (!placement->parent)
            category = placement->category;
    }
    for (; category; category = category->parent)
        changed |= category->updateOwnVisibility();
    return changed;
}

bool ObjectsTree::updateRowsInPlace(qint64 documentId,
                                    const QList<ObjectsTreeDocumentPlacement *> &added,
                                    const QList<RowsHolder> &formerHolders)
{
    bool holdersChanged = false;
    for (const RowsHolder &holder : formerHolders)
        holdersChanged |= settleHolder(holder);
    for (const ObjectsTreeDocumentPlacement *placement : added) {
        RowsHolder holder;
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
    m_busy = true;
    const bool simple = simpleRows();
    for (ObjectsTreeDocumentPlacement *placement : added) {
        QTreeWidgetItem *parentItem = placement->visible ? rowsParent(placement) : nullptr;
        if (!parentItem)
            continue;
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
    m_busy = false;
    publishDocumentForMap(documentId);
    runPending();
    return true;
}

void ObjectsTree::publishDocumentForMap(qint64 id)
{
    auto at = std::lower_bound(m_mapDocuments.begin(), m_mapDocuments.end(), id,
                               [](const BaseDocumentDescr *descr, qint64 key) {
                                   return descr->id < key;
                               });
    if (at != m_mapDocuments.end() && (*at)->id == id)
        at = m_mapDocuments.erase(at);
    BaseDocumentDescr *descr = m_documents.value(id);
    if (descr && m_documentNodes.contains(id) && (!m_filter || m_filter->acceptsDocument(*descr)))
        m_mapDocuments.insert(at, descr);
    // Without a widget nothing is shown, and nothing was published either.
    if (m_documentsTree)
        emit showDocsOnMap(m_mapDocuments);
}

void ObjectsTree::addFile(const BaseFileDescr &descr)
{
    if (!m_settings.storages.filesManager || descr.id < 0)
        return;
    if (deferWhileBusy([this, descr] { addFile(descr); }))
        return;
    if (BaseFileDescr *copy = m_files.value(descr.id)) {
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
    delete m_fileNodes.take(id);
    if (BaseFileDescr *copy = m_files.take(id)) {
        unindexFile(copy);
        delete copy;
    }
}

// ---- navigation and selection --------------------------------------------------------------

QString ObjectsTree::currentCategoryTitle() const
{
    const ObjectsTreeCategoryNode *node = m_categoryNodes.value(m_currentCategory);
    return node && node->descr ? node->descr->title : QString();
}

QString ObjectsTree::breadcrumbHtml() const
{
    const ObjectsTreeCategoryNode *node = m_categoryNodes.value(m_currentCategory);
    QString text;
    // Titles come from other users and services: escaped, they cannot break the label or
    // plant a link of their own.
    for (; node && node != m_root; node = node->parent) {
        text.prepend(QStringLiteral(" / <a href=\"cat://%1\">%2</a>")
                         .arg(node->descr->id)
                         .arg(node->descr->title.toHtmlEscaped()));
    }
    if (!m_settings.pathRootTitle.isEmpty()) {
        text.prepend(QStringLiteral("<a href=\"cat://-1\">") + m_settings.pathRootTitle
                     + QStringLiteral("</a> "));
    } else {
        if (text.startsWith(QLatin1String(" / ")))
            text.remove(0, 3);
        text.prepend(QStringLiteral("<a href=\"cat://-1\">/</a> "));
    }
    return text;
}

qint64 ObjectsTree::lastSelected(QTreeWidget *tree, int kind) const
{
    if (!tree)
        return -1;
    const QList<QTreeWidgetItem *> items = tree->selectedItems();
    if (items.isEmpty())
        return -1;
    const QTreeWidgetItem *item = items.last();
    if (itemKind(item) != kind)
        return -1;
    qint64 id = -1;
    if (kind == DocumentItem)
        id = documentOf(item)->descr->id;
    else if (kind == FileItem)
        id = fileOf(item)->descr->id;
    else
        id = categoryIdOf(categoryOf(item));
    return id < 0 ? -1 : id;
}

void ObjectsTree::collectSelected(QTreeWidget *tree, int kind, QList<qint64> &ids) const
{
    ids.clear();
    if (!tree)
        return;
    QSet<qint64> seen;
    const QList<QTreeWidgetItem *> items = tree->selectedItems();
    for (const QTreeWidgetItem *item : items) {
        if (itemKind(item) != kind)
            continue;
        qint64 id = -1;
        if (kind == DocumentItem)
            id = documentOf(item)->descr->id;
        else if (kind == FileItem)
            id = fileOf(item)->descr->id;
        else
            id = categoryIdOf(categoryOf(item));
        // The root and the virtual categories are no stored objects to act on.
        if (id >= 0)
            seen.insert(id);
    }
    ids = seen.values();
}

QTreeWidget *ObjectsTree::categorySelectionTree() const
{
    if (isTwoPanelMode())
        return m_categoriesFocused ? m_categoriesTree.data() : nullptr;
    return m_documentsTree.data();
}

qint64 ObjectsTree::selectedDocumentId() const
{
    if (isTwoPanelMode() && m_categoriesFocused)
        return -1;
    return lastSelected(m_documentsTree, DocumentItem);
}

qint64 ObjectsTree::selectedFileId() const
{
    if (isTwoPanelMode() && m_categoriesFocused)
        return -1;
    return lastSelected(m_documentsTree, FileItem);
}

qint64 ObjectsTree::selectedCategoryId() const
{
    return lastSelected(categorySelectionTree(), CategoryItem);
}

void ObjectsTree::selectedDocumentIds(QList<qint64> &ids) const
{
    collectSelected(isTwoPanelMode() && m_categoriesFocused ? nullptr : m_documentsTree.data(),
                    DocumentItem, ids);
}

void ObjectsTree::selectedFileIds(QList<qint64> &ids) const
{
    collectSelected(isTwoPanelMode() && m_categoriesFocused ? nullptr : m_documentsTree.data(),
                    FileItem, ids);
}

void ObjectsTree::selectedCategoryIds(QList<qint64> &ids) const
{
    collectSelected(categorySelectionTree(), CategoryItem, ids);
}

void ObjectsTree::setCurrentCategory(qint64 id)
{
    if (!m_categoryNodes.contains(id))
        return;
    if (deferWhileBusy([this, id] { setCurrentCategory(id); }))
        return;
    m_currentCategory = id;
    emit currentCategoryChanged();
    refresh(false, false);
}

void ObjectsTree::onCategoriesTreeSelectionChanged()
{
    if (m_busy || !m_categoriesTree)
        return;
    const QList<QTreeWidgetItem *> items = m_categoriesTree->selectedItems();
    if (items.isEmpty() || !isTwoPanelMode())
        return;
    const QTreeWidgetItem *item = items.last();
    ObjectsTreeCategoryNode *node = categoryOf(item);
    if (node == m_backNode.get())
        return;
    m_currentCategory = categoryIdOf(node);
    refresh(false, false);
    emit selectionChanged();
    emit currentCategoryChanged();
}

void ObjectsTree::onDocumentsTreeSelectionChanged()
{
    if (m_busy || !m_documentsTree)
        return;
    const QList<QTreeWidgetItem *> items = m_documentsTree->selectedItems();
    if (items.isEmpty())
        return;
    const QTreeWidgetItem *item = items.last();
    if (isTreeMode()) {
        qint64 category = -1;
        if (ObjectsTreeCategoryNode *node = categoryOf(item))
            category = categoryIdOf(node);
        else if (ObjectsTreeDocumentPlacement *placement = documentOf(item))
            category = categoryIdOf(placement->category);
        if (category != m_currentCategory) {
            m_currentCategory = category;
            emit selectionChanged();
            emit currentCategoryChanged();
            return;
        }
    }
    emit selectionChanged();
    if (ObjectsTreeDocumentPlacement *placement = documentOf(item))
        emit documentSelected(placement->descr->id);
    else if (ObjectsTreeFilePlacement *placement = fileOf(item))
        emit fileSelected(placement->descr->id);
}

void ObjectsTree::onDocumentsTreeItemDClicked(QTreeWidgetItem *item)
{
    if (ObjectsTreeDocumentPlacement *placement = documentOf(item)) {
        emit documentOpened(placement->descr->id);
        return;
    }
    if (ObjectsTreeFilePlacement *placement = fileOf(item)) {
        emit fileOpened(placement->descr->id);
        return;
    }
    ObjectsTreeCategoryNode *node = categoryOf(item);
    if (!node)
        return;
    if (isTreeMode() || isTwoPanelMode()) {
        emit categoryOpened(categoryIdOf(node));
        return;
    }
    qint64 target = categoryIdOf(node);
    if (node == m_backNode.get()) {
        const ObjectsTreeCategoryNode *current = m_categoryNodes.value(m_currentCategory);
        target = current && current->parent ? categoryIdOf(current->parent) : -1;
    }
    if (target == m_currentCategory)
        return;
    m_currentCategory = target;
    refresh(false, false);
    emit currentCategoryChanged();
}

void ObjectsTree::onCategoriesTreeItemDClicked(QTreeWidgetItem *item)
{
    ObjectsTreeCategoryNode *node = categoryOf(item);
    if (!node)
        return;
    if (node == m_backNode.get()) {
        if (m_panelTop == -1)
            return;
        const ObjectsTreeCategoryNode *top = m_categoryNodes.value(m_panelTop);
        m_panelTop = top && top->parent ? categoryIdOf(top->parent) : -1;
        refresh(true, false);
        return;
    }
    const qint64 id = categoryIdOf(node);
    emit categoryOpened(id);
    if (isTwoPanelMode()) {
        m_panelTop = id;
        refresh(true, false);
    }
}

void ObjectsTree::selectAlone(QTreeWidgetItem *item)
{
    QTreeWidget *tree = item ? item->treeWidget() : nullptr;
    if (!tree)
        return;
    tree->clearSelection();
    tree->setCurrentItem(item);
    item->setSelected(true);
    tree->scrollToItem(item);
}

void ObjectsTree::showDocumentInPlace(qint64 id)
{
    ObjectsTreeDocumentNode *node = m_documentNodes.value(id);
    if (!node || node->placements.isEmpty())
        return;
    if (const auto *placement = placementInCategory(node->placements, m_currentCategory)) {
        if (placement->item)
            selectAlone(placement->item);
        return;
    }
    ObjectsTreeDocumentPlacement *top = node->placements.first();
    while (top->parent)
        top = top->parent;
    if (!top->category)
        return;
    if (m_categoryNodes.value(categoryIdOf(top->category)) == top->category) {
        m_currentCategory = categoryIdOf(top->category);
        emit currentCategoryChanged();
        refresh(false, false);
    }
    if (top->item)
        selectAlone(top->item);
}

void ObjectsTree::showFileInPlace(qint64 id)
{
    ObjectsTreeFileNode *node = m_fileNodes.value(id);
    if (!node || node->placements.isEmpty())
        return;
    if (const auto *placement = placementInCategory(node->placements, m_currentCategory)) {
        if (placement->item)
            selectAlone(placement->item);
        return;
    }
    ObjectsTreeFilePlacement *first = node->placements.first();
    ObjectsTreeCategoryNode *category = first->category;
    if (first->parent) {
        ObjectsTreeDocumentPlacement *top = first->parent;
        while (top->parent)
            top = top->parent;
        category = top->category;
    }
    if (!category || !first->item)
        return;
    setCurrentCategory(categoryIdOf(category));
    // The refresh rebuilt the items; the file's first placement has its new one.
    if (!node->placements.isEmpty() && node->placements.first()->item)
        selectAlone(node->placements.first()->item);
}

void ObjectsTree::expandParents(QTreeWidgetItem *top)
{
    // Each expanded row is a persistent index of the widget's model, which the model updates
    // whenever any row comes or goes; QTreeView::expandAll() would make one for every leaf
    // as well and so make each notice cost as much as all the rows together.
    QList<QTreeWidgetItem *> items{top};
    while (!items.isEmpty()) {
        QTreeWidgetItem *item = items.takeLast();
        const int count = item->childCount();
        if (count == 0)
            continue;
        if (item->treeWidget() && item != item->treeWidget()->invisibleRootItem())
            item->setExpanded(true);
        for (int i = 0; i < count; ++i)
            items << item->child(i);
    }
}

void ObjectsTree::expandAll()
{
    if (isTwoPanelMode()) {
        if (m_categoriesTree)
            expandParents(m_categoriesTree->invisibleRootItem());
    } else if (isTreeMode()) {
        if (m_documentsTree) {
            expandParents(m_documentsTree->invisibleRootItem());
            m_leavesExpanded = true;
        }
    }
}

void ObjectsTree::collapseAll()
{
    if (isTwoPanelMode()) {
        if (!m_categoriesTree)
            return;
        m_categoriesTree->collapseAll();
        const ObjectsTreeCategoryNode *top = m_categoryNodes.value(m_panelTop, m_root);
        if (top && top->item)
            top->item->setExpanded(true);
    } else if (isTreeMode()) {
        if (!m_documentsTree)
            return;
        m_documentsTree->collapseAll();
        m_leavesExpanded = false;
        if (m_root->item)
            m_root->item->setExpanded(true);
    }
}

// ---- context menu and drag -----------------------------------------------------------------

QList<QAction *> ObjectsTree::contextMenuActions() const
{
    QList<qint64> documents, categories, files;
    selectedDocumentIds(documents);
    selectedCategoryIds(categories);
    selectedFileIds(files);
    QList<QAction *> actions;
    const int selected = documents.size() + categories.size() + files.size();
    if (selected == 0)
        return actions;
    for (const QPair<QAction *, int> &entry : m_settings.menuActions) {
        const int mask = entry.second;
        if (!entry.first)
            continue;
        if ((!(mask & MenuForDocuments) && !documents.isEmpty())
            || (!(mask & MenuForCategories) && !categories.isEmpty())
            || (!(mask & MenuForFiles) && !files.isEmpty())
            || (!(mask & MenuForMany) && selected > 1)
            || ((mask & MenuServerOnly) && !m_settings.serverActionsVisible)
            || (!(mask & MenuForKnowDb) && m_knowDbId != -1))
            continue;
        actions << entry.first;
    }
    return actions;
}

void ObjectsTree::onTreeContextMenuRequested(const QPoint &point)
{
    const QList<QAction *> actions = contextMenuActions();
    if (actions.isEmpty())
        return;
    auto *tree = qobject_cast<QTreeWidget *>(sender());
    if (!tree)
        tree = m_documentsTree;
    // A scroll area reports the point in its viewport's coordinates.
    const QPoint global = tree ? tree->viewport()->mapToGlobal(point) : point;
    QMenu menu;
    menu.addActions(actions);
    if (m_menuExec)
        m_menuExec(&menu, global);
    else
        menu.exec(global);
}

void ObjectsTree::startDrag()
{
    QList<qint64> ids;
    selectedDocumentIds(ids);
    if (ids.isEmpty() || !m_documentsTree)
        return;
    auto *mime = new QMimeData;
    mime->setData(dragFormat(), documentsDragPayload(ids));
    QPointer<QDrag> drag = new QDrag(m_documentsTree);
    drag->setMimeData(mime);
    if (ITypesConfig *types = m_settings.storages.typesConfig) {
        const QPixmap icon = types->documentTypeIcon(0);
        if (!icon.isNull())
            drag->setPixmap(icon);
    }
    if (m_dragExec)
        m_dragExec(drag);
    else
        drag->exec(Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}

bool ObjectsTree::eventFilter(QObject *watched, QEvent *event)
{
    // Events still come while a tree widget is being destroyed, when it is no QTreeWidget any
    // more: the widgets are told apart by address only.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_documentsTreeObject)
            m_categoriesFocused = false;
        else if (watched == m_categoriesTreeObject)
            m_categoriesFocused = true;
        return false;
    }
    if (!m_documentsViewport || watched != m_documentsViewport.data())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() == Qt::LeftButton) {
            m_dragArmed = true;
            m_pressPos = mouse->pos();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_dragArmed = false;
        return false;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragArmed
            && (mouse->pos() - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
            m_dragArmed = false;
            startDrag();
        }
        return true;
    }
    default:
        return false;
    }
}
