#pragma once

#include "basecategorydescr.h"
#include "basefiledescr.h"

#include <QList>

#include <functional>

class ICategoriesStorageManager;
class QWidget;

// The property dialogs and category pickers that the objects pane, the categories editors and
// the dispatcher open. The pickers module registers them at start-up; each returns true when
// the user accepted and has then written the result into its arguments. Until a dialog is
// registered it is not shown and reports a cancel.
struct ObjectDialogs
{
    // The file's title and description.
    std::function<bool(BaseFileDescr &descr, QWidget *parent)> editFile;
    // A stored category's properties; `excludedId` (-1 for none) cannot become its parent.
    std::function<bool(BaseCategoryDescr &descr, ICategoriesStorageManager *categories,
                       qint64 excludedId, QWidget *parent)>
        editCategory;
    // The properties of a category about to be made, starting from `descr`.
    std::function<bool(BaseCategoryDescr &descr, ICategoriesStorageManager *categories,
                       QWidget *parent)>
        newCategory;
    // One category, starting at `category`.
    std::function<bool(ICategoriesStorageManager *categories, qint64 &category, QWidget *parent)>
        pickCategory;
    // Any number of categories, none ticked at first.
    std::function<bool(ICategoriesStorageManager *categories, QList<qint64> &checked,
                       QWidget *parent)>
        pickCategories;
};

inline ObjectDialogs &registeredObjectDialogs()
{
    static ObjectDialogs dialogs;
    return dialogs;
}
