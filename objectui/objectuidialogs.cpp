/*
 * Fills the shared dialog table with functions that each run one modal dialog and return true on
 * OK. Results are copied to the caller's arguments only after acceptance, so Cancel leaves them
 * untouched.
 */
#include "objectuidialogs.h"

#include "categorypropertiesdialog.h"
#include "categoryselectdialog.h"
#include "filepropertiesdialog.h"
#include "objectdialogs.h"
#include "singlecategoryselectdialog.h"

void registerObjectDialogs()
{
    // Must be a reference: the assignments below have to land in the shared table. The functions
    // capture nothing, so they stay valid after this call returns.
    ObjectDialogs &dialogs = registeredObjectDialogs();
    dialogs.editFile = [](BaseFileDescr &descr, QWidget *parent) {
        FilePropertiesDialog dialog(descr, nullptr, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.saveToDescr(descr);
        return true;
    };
    dialogs.editCategory = [](BaseCategoryDescr &descr, ICategoriesStorageManager *categories,
                              qint64 excludedId, QWidget *parent) {
        CategoryPropertiesDialog dialog(descr, nullptr, categories, parent);
        // An excludedId of -1 means that no category is left out.
        if (excludedId != -1)
            dialog.excludeCategory(excludedId);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.saveToDescr(descr);
        return true;
    };
    dialogs.newCategory = [](BaseCategoryDescr &descr, ICategoriesStorageManager *categories,
                             QWidget *parent) {
        CategoryPropertiesDialog dialog(nullptr, categories, parent);
        // The passed descriptor supplies the starting values of the form.
        dialog.setDescr(descr);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.saveToDescr(descr);
        return true;
    };
    dialogs.pickCategory = [](ICategoriesStorageManager *categories, qint64 &category,
                              QWidget *parent) {
        SingleCategorySelectDialog dialog(categories, parent);
        // The argument works both ways: the preselected category going in, the chosen one coming
        // out.
        dialog.setCurrentCategory(category);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        category = dialog.currentCategory();
        return true;
    };
    dialogs.pickCategories = [](ICategoriesStorageManager *categories, QList<qint64> &checked,
                                QWidget *parent) {
        CategorySelectDialog dialog(categories, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Replaces the list; its earlier content is not used to preset ticks.
        checked = dialog.checkedCategories();
        return true;
    };
}
