#include "sqlcategoriesstoragewithextids.h"

void SqlCategoriesStorageWithExtIds::open(const QString &path)
{
    openWithPrefix(path, QStringLiteral("SqlObjectsStorage_"), Ids::Callers,
                 "YTALocalHistoriesStorage::YTALocalHistoriesStorage: ");
}

bool SqlCategoriesStorageWithExtIds::addObject(BaseCategoryDescr &descr)
{
    if (!checkOpen())
        return false;
    if (descr.isNull())
        return fail(translated("Can't add null object"));
    bool exists = false;
    if (!hasObject(descr.id, exists))
        return false;
    if (exists)
        return setObjectDescr(descr);
    return insertObject(descr, Ids::Callers);
}
