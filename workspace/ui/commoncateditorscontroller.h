#pragma once

#include "icateditorscontroller.h"

// The controller of plain categories and knowledge databases. Categories have no editor of
// their own: they are edited through the category properties dialog.
class CommonCatEditorsController : public ICatEditorsController
{
    Q_OBJECT
public:
    CommonCatEditorsController(const StoragesSet &storages, CatEditorsControllersFactory *factory,
                               QWidget *dialogParent, QObject *parent = nullptr);

    const QList<qint64> &supportedTypes() const override { return m_types; }
    void editCategoryProperties(BaseCategoryDescr &descr) override;
    void createCategory(BaseCategoryDescr &descr, bool showDialog, BaseData *data) override;
    ICatEditor *createEditor(const BaseCategoryDescr &descr, QWidget *parent) override;

private:
    QList<qint64> m_types;
};
