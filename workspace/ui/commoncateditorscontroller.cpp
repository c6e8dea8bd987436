#include "commoncateditorscontroller.h"

#include "categorypropertiesdialog.h"
#include "icategoriesstoragemanager.h"

#include <QMessageBox>

CommonCatEditorsController::CommonCatEditorsController(const StoragesSet &storages,
                                                       CatEditorsControllersFactory *factory,
                                                       QWidget *dialogParent, QObject *parent)
    : ICatEditorsController(storages, factory, dialogParent, parent), m_types{0, 2}
{
}

void CommonCatEditorsController::editCategoryProperties(BaseCategoryDescr &descr)
{
    ICategoriesStorageManager *manager = m_storages.categoriesManager;
    if (!manager)
        return;
    CategoryPropertiesDialog dialog(descr, nullptr, manager, m_dialogParent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.saveToDescr(descr);
    // The user must not be left believing the changes were stored.
    if (!manager->setObjectDescr(descr)) {
        QMessageBox::warning(m_dialogParent, tr("Can't save category properties"),
                             manager->lastError(), QMessageBox::Ok);
    }
}

void CommonCatEditorsController::createCategory(BaseCategoryDescr &descr, bool showDialog,
                                                BaseData *data)
{
    ICategoriesStorageManager *manager = m_storages.categoriesManager;
    if (!manager)
        return;
    if (showDialog) {
        CategoryPropertiesDialog dialog(nullptr, manager, m_dialogParent);
        dialog.setDescr(descr);
        if (dialog.exec() != QDialog::Accepted)
            return;
        dialog.saveToDescr(descr);
    }
    if (!manager->addObject(descr))
        return;
    if (data)
        manager->setObjectData(descr, data);
}

ICatEditor *CommonCatEditorsController::createEditor(const BaseCategoryDescr &, QWidget *)
{
    return nullptr;
}
