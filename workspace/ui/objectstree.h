#pragma once

#include "iobjectitemconstructor.h"
#include "objectssort.h"
#include "objectstreenodes.h"
#include "objectstreesettings.h"
#include "objectsviewmode.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class BackCatDescr;
class FilesCatDescr;
class IObjectFilter;
class LastOpenedCatDescr;
class QAction;
class QDrag;
class QMenu;
class QTreeWidget;
class RootCatDescr;

// Shows the categories, documents and files of one storage in one or two tree widgets of its
// host: keeps copies of the descriptors, builds the node graph from them (a document in every
// category it belongs to and below every placement of its parent, a file below every
// placement of its document), adds the virtual categories, lays the graph out by view mode
// and follows the storage managers' change signals. Hosts use its selection queries, signals,
// breadcrumb and context menu; documents are dragged as a list of ids.
class ObjectsTree : public QObject, public IObjectItemConstructor
{
    Q_OBJECT
public:
    // Stand-ins for the two blocking calls, for tests.
    using DragExec = std::function<void(QDrag *)>;
    using MenuExec = std::function<void(QMenu *, const QPoint &)>;

    ObjectsTree(IObjectFilter *filter, ObjectsSort *sort, const ObjectsTreeSettings &settings,
                QObject *parent = nullptr);
    ~ObjectsTree() override;

    static QString dragFormat() { return QStringLiteral("application/x-cindermoor-documents"); }
    // The drag payload: a count, then the ids, as a big-endian data stream.
    static QByteArray documentsDragPayload(const QList<qint64> &ids);
    // Reads the count and then ids until that many are read or the data ends.
    static QList<qint64> documentsFromDragPayload(const QByteArray &payload);

    void setStorages(const StoragesSet &storages, qint64 knowDbId);
    void rebuild();
    void clear();
    void setTreeWidgets(QTreeWidget *categoriesTree, QTreeWidget *documentsTree);
    void setViewMode(ObjectsViewMode mode);
    ObjectsViewMode viewMode() const { return m_viewMode; }
    void refilter(bool refresh);
    void resort();
    void refresh(bool rebuildCategoriesPanel, bool keepScrollPositions);

    const BaseDocumentDescr &documentDescr(qint64 id) const;
    const BaseCategoryDescr &categoryDescr(qint64 id) const;
    const ObjectsTreeSettings &settings() const { return m_settings; }
    qint64 knowDbId() const { return m_knowDbId; }

    QList<qint64> lastOpenedDocuments() const { return m_settings.lastOpened; }
    void addToLastOpened(qint64 id);
    void setLastOpenedDocuments(const QList<qint64> &ids);

    // Navigation and selection.
    qint64 currentCategoryId() const { return m_currentCategory; }
    QString currentCategoryTitle() const;
    qint64 panelTopCategoryId() const { return m_panelTop; }
    QString breadcrumbHtml() const;
    qint64 selectedDocumentId() const;
    qint64 selectedFileId() const;
    qint64 selectedCategoryId() const;
    void selectedDocumentIds(QList<qint64> &ids) const;
    void selectedFileIds(QList<qint64> &ids) const;
    void selectedCategoryIds(QList<qint64> &ids) const;
    void showDocumentInPlace(qint64 id);
    void showFileInPlace(qint64 id);
    void setServerActionsVisible(bool visible) { m_settings.serverActionsVisible = visible; }
    void expandAll();
    void collapseAll();

    // The actions the context menu would offer for the selection now.
    QList<QAction *> contextMenuActions() const;
    void setDragExec(DragExec exec) { m_dragExec = std::move(exec); }
    void setMenuExec(MenuExec exec) { m_menuExec = std::move(exec); }

    // The graph, for the categories editor and for tests.
    ObjectsTreeCategoryNode *categoryNode(qint64 id) const { return m_categoryNodes.value(id); }
    ObjectsTreeDocumentNode *documentNode(qint64 id) const { return m_documentNodes.value(id); }
    ObjectsTreeFileNode *fileNode(qint64 id) const { return m_fileNodes.value(id); }
    ObjectsTreeCategoryNode *backNode() const { return m_backNode.get(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

    QTreeWidgetItem *newDocumentItem(ObjectsTreeDocumentNode *node, bool simple) override;
    // Reads the document's picture and excerpt for its rich rows, once per node: a rich row
    // asks for them when it is first drawn, not when it is built.
    void fillDocumentCache(ObjectsTreeDocumentNode *node);
    void initCategoryItem(ObjectsTreeCategoryNode *node, QTreeWidgetItem *item) override;
    void initDocumentItem(ObjectsTreeDocumentPlacement *placement, ObjectsTreeDocumentNode *node,
                          QTreeWidgetItem *item) override;
    void initSimpleDocumentItem(ObjectsTreeDocumentPlacement *placement,
                                ObjectsTreeDocumentNode *node, QTreeWidgetItem *item) override;
    void initFileItem(ObjectsTreeFilePlacement *placement, QTreeWidgetItem *item) override;
    void updateCategoryItem(ObjectsTreeCategoryNode *, QTreeWidgetItem *, bool) override {}
    void updateDocumentItem(ObjectsTreeDocumentPlacement *, ObjectsTreeDocumentNode *,
                            QTreeWidgetItem *, bool) override
    {
    }
    void updateFileItem(ObjectsTreeFilePlacement *, QTreeWidgetItem *, bool) override {}

public slots:
    void setCurrentCategory(qint64 id);
    void addDocument(const BaseDocumentDescr &descr);
    void delDocument(qint64 id);
    void documentChanged(const BaseDocumentDescr &descr);
    void addCategory(const BaseCategoryDescr &descr);
    void delCategory(qint64 id);
    void categoryChanged(const BaseCategoryDescr &descr);
    void addFile(const BaseFileDescr &descr);
    void delFile(qint64 id);
    void fileChanged(const BaseFileDescr &descr);
    void onTreeDestroying();
    void onCategoriesTreeSelectionChanged();
    void onDocumentsTreeSelectionChanged();
    void onDocumentsTreeItemDClicked(QTreeWidgetItem *item);
    void onCategoriesTreeItemDClicked(QTreeWidgetItem *item);
    void onTreeContextMenuRequested(const QPoint &point);

signals:
    void currentCategoryChanged();
    void selectionChanged();
    void documentSelected(qint64 id);
    void fileSelected(qint64 id);
    void documentOpened(qint64 id);
    void categoryOpened(qint64 id);
    void fileOpened(qint64 id);
    void showDocsOnMap(QList<BaseDocumentDescr *> descrs);

private:
    bool isTwoPanelMode() const;
    bool isTreeMode() const;
    bool hasOwnParent(const BaseCategoryDescr *descr) const;
    // The copies by the document they belong to, kept beside the maps of copies.
    void indexDocument(const BaseDocumentDescr *descr);
    void unindexDocument(const BaseDocumentDescr *descr);
    void indexFile(const BaseFileDescr *descr);
    void unindexFile(const BaseFileDescr *descr);
    // Runs the call now, or after the items being built are done.
    bool deferWhileBusy(std::function<void()> call);
    void runPending();

    void createVirtualNodes(bool sortLastOpened);
    void clearGraph();
    void clearWidgets();
    void forgetAllItems();
    void addCategoryNode(BaseCategoryDescr *descr, QSet<qint64> &inProgress);
    void addDocumentNode(BaseDocumentDescr *descr, QSet<qint64> &inProgress);
    void placeDocument(ObjectsTreeDocumentNode *node);
    void addFileNode(BaseFileDescr *descr);
    ObjectsTreeDocumentPlacement *newDocumentPlacement(ObjectsTreeDocumentNode *node);
    ObjectsTreeFilePlacement *newFilePlacement(ObjectsTreeFileNode *node);
    QList<ObjectsTreeDocumentPlacement *> holdingPlacements(ObjectsTreeDocumentNode *node) const;
    void rebuildLastOpened();
    void trimLastOpened();

    void fillList(bool simple);
    void fillTree(bool simple);
    void fillTwoPanels(bool rebuildCategories, bool simple);
    void selectCurrentCategoryItem();
    void publishDocumentsForMap();
    void startDrag();
    void selectAlone(QTreeWidgetItem *item);
    // Expands the item and every item below it that has items below it.
    static void expandParents(QTreeWidgetItem *top);
    void disconnectWidget(QTreeWidget *widget);

    // Single documents change their own rows only; a change that shows or hides a holder
    // refills the pane instead.
    struct RowsHolder
    {
        ObjectsTreeCategoryNode *category = nullptr;
        ObjectsTreeDocumentPlacement *placement = nullptr;
    };
    bool simpleRows() const;
    QList<RowsHolder> holdersOf(const ObjectsTreeDocumentNode *node) const;
    QTreeWidgetItem *rowsParent(const ObjectsTreeDocumentPlacement *placement) const;
    int rowOf(const ObjectsTreeDocumentPlacement *placement, QTreeWidgetItem *parentItem) const;
    bool settleHolder(const RowsHolder &holder);
    bool updateRowsInPlace(qint64 documentId, const QList<ObjectsTreeDocumentPlacement *> &added,
                           const QList<RowsHolder> &formerHolders);
    // Brings the one document's entry of the published list up to date and publishes it.
    void publishDocumentForMap(qint64 id);
    void deleteDocumentNode(qint64 id, QList<RowsHolder> &formerHolders);

    void collectSelected(QTreeWidget *tree, int kind, QList<qint64> &ids) const;
    qint64 lastSelected(QTreeWidget *tree, int kind) const;
    QTreeWidget *categorySelectionTree() const;

    ObjectsTreeSettings m_settings;
    IObjectFilter *m_filter;
    ObjectsSort *m_sort;
    qint64 m_knowDbId = -1;

    QMap<qint64, BaseDocumentDescr *> m_documents;
    QMap<qint64, BaseCategoryDescr *> m_categories;
    QMap<qint64, BaseFileDescr *> m_files;
    // Ids of the document copies by their parent's id, of the file copies by their document's.
    QHash<qint64, QSet<qint64>> m_childDocuments;
    QHash<qint64, QSet<qint64>> m_documentFiles;
    QMap<qint64, ObjectsTreeDocumentNode *> m_documentNodes;
    QMap<qint64, ObjectsTreeCategoryNode *> m_categoryNodes;
    QMap<qint64, ObjectsTreeFileNode *> m_fileNodes;
    BaseDocumentDescr m_emptyDocument;
    BaseCategoryDescr m_emptyCategory;

    std::unique_ptr<RootCatDescr> m_rootDescr;
    std::unique_ptr<BackCatDescr> m_backDescr;
    std::unique_ptr<FilesCatDescr> m_filesDescr;
    std::unique_ptr<LastOpenedCatDescr> m_lastOpenedDescr;

    ObjectsTreeNodeContext m_context;
    ObjectsTreeCategoryNode *m_root = nullptr;
    ObjectsTreeCategoryNode *m_filesNode = nullptr;
    ObjectsTreeCategoryNode *m_lastOpenedNode = nullptr;
    std::unique_ptr<ObjectsTreeCategoryNode> m_backNode;

    ObjectsSort::DescrLessThan m_nodeLess = nullptr;
    ObjectsSort::DocumentsLessThan m_documentLess = nullptr;
    ObjectsSort::DescrLessThan m_fileLess = nullptr;

    ObjectsViewMode m_viewMode = ObjectsTreeView;
    qint64 m_currentCategory = -1;
    qint64 m_panelTop = -1;

    QPointer<QTreeWidget> m_documentsTree;
    QPointer<QTreeWidget> m_categoriesTree;
    // The documents tree's viewport, which the drag start watches.
    QPointer<QWidget> m_documentsViewport;
    // The same widgets as plain objects: while one is being destroyed it is no longer a
    // QTreeWidget, and only its address may be compared.
    const QObject *m_documentsTreeObject = nullptr;
    const QObject *m_categoriesTreeObject = nullptr;
    bool m_categoriesFocused = false;
    bool m_busy = false;
    bool m_dragArmed = false;
    // Whether a leaf of the tree layout shows the first rows it gets: true after a refill or
    // an expansion of all rows, false after all rows were collapsed.
    bool m_leavesExpanded = true;
    QPoint m_pressPos;
    QList<std::function<void()>> m_pending;
    // What the map was last given, in id order: a notice changes one entry instead of the
    // whole list being gathered again.
    QList<BaseDocumentDescr *> m_mapDocuments;

    DragExec m_dragExec;
    MenuExec m_menuExec;
};

Q_DECLARE_METATYPE(BaseDocumentDescr *)
