#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"
#include "objectssort.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

class IObjectFilter;
class IObjectItemConstructor;
class ObjectsTreeDocumentNode;
class ObjectsTreeDocumentPlacement;
class ObjectsTreeFileNode;
class ObjectsTreeFilePlacement;
class QTreeWidgetItem;

// The graph that says where each object of a tree is shown. Nodes point at descriptors and
// items but own neither: descriptors belong to the graph's owner, items to their widget.

// Shared by all nodes of one graph.
struct ObjectsTreeNodeContext
{
    IObjectFilter *filter = nullptr;
    IObjectItemConstructor *itemConstructor = nullptr;
    bool showCategoryIcons = false;
    QIcon categoryIcon;
    // The orders the owner keeps the placement lists in, when it keeps them ordered: a
    // placement that leaves a long list is looked for among its equals instead of in it all.
    ObjectsSort::DocumentsLessThan documentLess = nullptr;
    ObjectsSort::DescrLessThan fileLess = nullptr;
};

// A category with its subcategories and the placements of documents and files it holds.
class ObjectsTreeCategoryNode
{
    Q_DISABLE_COPY(ObjectsTreeCategoryNode)
public:
    ObjectsTreeCategoryNode(ObjectsTreeNodeContext *context, BaseCategoryDescr *descr);
    ~ObjectsTreeCategoryNode();

    ObjectsTreeCategoryNode *parent = nullptr;
    QList<ObjectsTreeCategoryNode *> children;
    QTreeWidgetItem *item = nullptr;
    BaseCategoryDescr *descr;
    QList<ObjectsTreeDocumentPlacement *> documents;
    QList<ObjectsTreeFilePlacement *> files;
    bool passes = true;
    bool highlighted = false;
    bool visible = true;
    ObjectsTreeNodeContext *context;

    // Ignored for the node itself, for a node already held and for an ancestor of this node
    // (which would close a loop).
    void addChildCategory(ObjectsTreeCategoryNode *node, ObjectsSort::DescrLessThan less);
    // Appends without looking at the order.
    void appendChildCategory(ObjectsTreeCategoryNode *node);
    void addDocumentPlacement(ObjectsTreeDocumentPlacement *placement,
                              ObjectsSort::DocumentsLessThan less);
    void addFilePlacement(ObjectsTreeFilePlacement *placement, ObjectsSort::DescrLessThan less);
    void removeChildCategory(ObjectsTreeCategoryNode *node);
    bool isAncestorOf(const ObjectsTreeCategoryNode *node) const;

    void buildItems(QTreeWidgetItem *parentItem, bool withSubcategories, bool withObjects,
                    bool simple);
    void buildContentItems(QTreeWidgetItem *parentItem, bool simple);
    void buildObjectItems(QTreeWidgetItem *parentItem, bool simple);
    void forgetItems();
    void forgetDocumentItems();
    // Deletes the node's item after forgetting the items below it (they go with it).
    void deleteItem();

    void applyFilter();
    void applyHighlight();
    void updateVisibility();
    // Recomputes this node's visibility from what it holds, trusting that of its children;
    // true when it changed.
    bool updateOwnVisibility();
    void sortChildren(ObjectsSort::DocumentsLessThan documentLess,
                      ObjectsSort::DescrLessThan categoryLess, ObjectsSort::DescrLessThan fileLess);
    ObjectsTreeCategoryNode *findSubcategory(qint64 id) const;
};

// One document, with every place it is shown at.
class ObjectsTreeDocumentNode
{
    Q_DISABLE_COPY(ObjectsTreeDocumentNode)
public:
    explicit ObjectsTreeDocumentNode(BaseDocumentDescr *descr) : descr(descr) {}
    ~ObjectsTreeDocumentNode();

    void addPlacement(ObjectsTreeDocumentPlacement *placement);

    BaseDocumentDescr *descr;
    QString text;
    QPixmap preview;
    bool cacheFilled = false;
    QList<ObjectsTreeDocumentPlacement *> placements;
};

// One appearance of a document: in a category or below a placement of its parent document.
class ObjectsTreeDocumentPlacement
{
    Q_DISABLE_COPY(ObjectsTreeDocumentPlacement)
public:
    ObjectsTreeDocumentPlacement(ObjectsTreeNodeContext *context, ObjectsTreeDocumentNode *node);
    ~ObjectsTreeDocumentPlacement();

    BaseDocumentDescr *descr = nullptr;
    QTreeWidgetItem *item = nullptr;
    bool passes = true;
    bool visible = true;
    bool highlighted = false;
    ObjectsTreeCategoryNode *category = nullptr;
    ObjectsTreeDocumentNode *node = nullptr;
    ObjectsTreeDocumentPlacement *parent = nullptr;
    QList<ObjectsTreeDocumentPlacement *> children;
    QList<ObjectsTreeFilePlacement *> files;
    ObjectsTreeNodeContext *context;

    void addChildPlacement(ObjectsTreeDocumentPlacement *placement,
                           ObjectsSort::DocumentsLessThan less);
    void addFilePlacement(ObjectsTreeFilePlacement *placement, ObjectsSort::DescrLessThan less);
    // Leaves the category or placement that holds it.
    void detach();

    // The item goes in at the given row of its parent, or after the last one for -1.
    void buildItems(QTreeWidgetItem *parentItem, bool simple, int row = -1);
    void forgetItems();
    void deleteItem();

    void applyFilter();
    void applyHighlight();
    void updateVisibility();
    bool updateOwnVisibility();
    void sortChildren(ObjectsSort::DocumentsLessThan documentLess, ObjectsSort::DescrLessThan fileLess);
};

// One file, with every place it is shown at.
class ObjectsTreeFileNode
{
    Q_DISABLE_COPY(ObjectsTreeFileNode)
public:
    explicit ObjectsTreeFileNode(BaseFileDescr *descr) : descr(descr) {}
    ~ObjectsTreeFileNode();

    void addPlacement(ObjectsTreeFilePlacement *placement);

    BaseFileDescr *descr;
    QString text;
    QPixmap preview;
    QList<ObjectsTreeFilePlacement *> placements;
};

// One appearance of a file: in "Files" or below a placement of its document.
class ObjectsTreeFilePlacement
{
    Q_DISABLE_COPY(ObjectsTreeFilePlacement)
public:
    ObjectsTreeFilePlacement(ObjectsTreeNodeContext *context, ObjectsTreeFileNode *node);
    ~ObjectsTreeFilePlacement();

    BaseFileDescr *descr = nullptr;
    QTreeWidgetItem *item = nullptr;
    bool passes = true;
    bool highlighted = false;
    ObjectsTreeCategoryNode *category = nullptr;
    ObjectsTreeDocumentPlacement *parent = nullptr;
    ObjectsTreeFileNode *node = nullptr;
    ObjectsTreeNodeContext *context;

    void detach();
    void buildItem(QTreeWidgetItem *parentItem);
    void deleteItem();
    void applyFilter();
    void applyHighlight();
};
