#pragma once

#include "folderobjectsstorage.h"
#include "icategoriesstorage.h"

class ITypesConfig;

// Categories kept one folder per category under <path>/Storage/<id>/: the descriptor as the
// INI group "category" of "attrs", the data in "data.bin", preview and excerpt beside them.
// Every descriptor is read at open and every query is answered from memory.
class NoSqlCategoriesStorage final : public FolderObjectsStorage<ICategoriesStorage>
{
    Q_OBJECT
public:
    explicit NoSqlCategoriesStorage(ITypesConfig *types, QObject *parent = nullptr);

    bool addObject(BaseCategoryDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseCategoryDescr &descr) override;
    bool setObjectDescr(BaseCategoryDescr &descr) override;
    bool setObjectData(BaseCategoryDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseCategoryDescr &descr, BaseData *data) override;
    // The category type's icon when the category has no preview of its own.
    QPixmap getPreview(const BaseCategoryDescr &descr) override;
    QString getPretext(const BaseCategoryDescr &descr) override;
};
