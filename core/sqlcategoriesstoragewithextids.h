#pragma once

#include "sqlcategoriesstorage.h"

// Categories kept under ids chosen by the caller (the server ids of the connected knowledge
// databases); adding an id that is already there rewrites that entry.
class SqlCategoriesStorageWithExtIds final : public SqlCategoriesStorage
{
public:
    using SqlCategoriesStorage::SqlCategoriesStorage;

    void open(const QString &path) override;
    bool addObject(BaseCategoryDescr &descr) override;
};
