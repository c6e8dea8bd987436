#pragma once

#include "objectstreenodes.h"

#include <QList>
#include <QTreeWidgetItem>
#include <QVariant>

// What the objects tree's source files share about its rows: each row carries its kind and
// its node (a category node, a document or file placement) in the data of column 0.
namespace ObjectsTreeRows {

constexpr int KindRole = Qt::UserRole;
constexpr int NodeRole = Qt::UserRole + 1;
enum ItemKind { CategoryItem = 0, DocumentItem = 1, FileItem = 2 };

inline int itemKind(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KindRole).toInt() : -1;
}

inline void *itemNode(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NodeRole).value<void *>() : nullptr;
}

inline ObjectsTreeCategoryNode *categoryOf(const QTreeWidgetItem *item)
{
    return itemKind(item) == CategoryItem ? static_cast<ObjectsTreeCategoryNode *>(itemNode(item))
                                          : nullptr;
}

inline ObjectsTreeDocumentPlacement *documentOf(const QTreeWidgetItem *item)
{
    return itemKind(item) == DocumentItem
        ? static_cast<ObjectsTreeDocumentPlacement *>(itemNode(item))
        : nullptr;
}

inline ObjectsTreeFilePlacement *fileOf(const QTreeWidgetItem *item)
{
    return itemKind(item) == FileItem ? static_cast<ObjectsTreeFilePlacement *>(itemNode(item))
                                      : nullptr;
}

inline qint64 categoryIdOf(const ObjectsTreeCategoryNode *node)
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

} // namespace ObjectsTreeRows
