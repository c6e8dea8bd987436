#pragma once

class ObjectsTreeCategoryNode;
class ObjectsTreeDocumentNode;
class ObjectsTreeDocumentPlacement;
class ObjectsTreeFilePlacement;
class QTreeWidgetItem;

// Fills the tree items that the node graph creates, and redraws them when their highlight
// changes. The owner of the graph implements it.
class IObjectItemConstructor
{
public:
    virtual ~IObjectItemConstructor() = default;

    // The item a document's placement is shown by, before it is filled.
    virtual QTreeWidgetItem *newDocumentItem(ObjectsTreeDocumentNode *node, bool simple);
    virtual void initCategoryItem(ObjectsTreeCategoryNode *node, QTreeWidgetItem *item) = 0;
    virtual void initDocumentItem(ObjectsTreeDocumentPlacement *placement,
                                  ObjectsTreeDocumentNode *node, QTreeWidgetItem *item) = 0;
    virtual void initSimpleDocumentItem(ObjectsTreeDocumentPlacement *placement,
                                        ObjectsTreeDocumentNode *node, QTreeWidgetItem *item) = 0;
    virtual void initFileItem(ObjectsTreeFilePlacement *placement, QTreeWidgetItem *item) = 0;
    virtual void updateCategoryItem(ObjectsTreeCategoryNode *node, QTreeWidgetItem *item,
                                    bool highlighted) = 0;
    virtual void updateDocumentItem(ObjectsTreeDocumentPlacement *placement,
                                    ObjectsTreeDocumentNode *node, QTreeWidgetItem *item,
                                    bool highlighted) = 0;
    virtual void updateFileItem(ObjectsTreeFilePlacement *placement, QTreeWidgetItem *item,
                                bool highlighted) = 0;
};
