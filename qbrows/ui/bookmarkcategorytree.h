#pragma once

#include "bookmarksdata.h"

#include <QMap>

class QTreeWidget;
class QTreeWidgetItem;

namespace QBrows {

class BookmarksDataProvider;

// Fills `tree` with the store's categories below a top item "/" that stands for the root
// category, maps every item to its category and expands the whole tree. Returns the top item.
QTreeWidgetItem *loadBookmarkCategoryTree(QTreeWidget *tree, BookmarksDataProvider *store,
                                          QMap<QTreeWidgetItem *, BookmarkCategory> &items);

} // namespace QBrows
