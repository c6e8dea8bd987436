/*
 * Mirrors the store's categories as tree items and records which item stands for which category.
 * The public function resets both, makes the root item and lets the recursive helper add the rest,
 * parents before children.
 */
#include "bookmarkcategorytree.h"

#include "bookmarksdataprovider.h"

#include <QTreeWidget>

namespace QBrows {

namespace {

// Recursion ends at a category without subcategories, so the store must not report a category
// below itself.
void addSubcategories(QTreeWidgetItem *parent, const QString &parentId,
                      BookmarksDataProvider *store,
                      QMap<QTreeWidgetItem *, BookmarkCategory> &items)
{
    QList<BookmarkCategory> categories;
    // This branch then stays without children; the others are still loaded.
    if (!store->categories(parentId, categories))
        return;
    for (const BookmarkCategory &category : qAsConst(categories)) {
        auto *item = new QTreeWidgetItem(parent, QStringList{category.title});
        items.insert(item, category);
        addSubcategories(item, category.id, store, items);
    }
}

} // namespace

QTreeWidgetItem *loadBookmarkCategoryTree(QTreeWidget *tree, BookmarksDataProvider *store,
                                          QMap<QTreeWidgetItem *, BookmarkCategory> &items)
{
    // clear() deletes the items, so the map's keys must go with them.
    tree->clear();
    items.clear();
    const QString root = QStringLiteral("/");
    auto *rootItem = new QTreeWidgetItem(tree, QStringList{root});
    items.insert(rootItem, BookmarkCategory{root, root, root});
    addSubcategories(rootItem, root, store, items);
    tree->expandAll();
    return rootItem;
}

} // namespace QBrows
