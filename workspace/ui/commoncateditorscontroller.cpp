#include "commoncateditorscontroller.h"

#include "icategoriesstoragemanager.h"
#include "objectdialogs.h"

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
    const ObjectDialogs &dialogs = registeredObjectDialogs();
    if (!dialogs.editCategory || !dialogs.editCategory(descr, manager, -1, m_dialogParent))
        return;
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
        const ObjectDialogs &dialogs = registeredObjectDialogs();
        if (!dialogs.newCategory || !dialogs.newCategory(descr, manager, m_dialogParent))
            return;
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
