#pragma once

#include "basecategoriesapi.h"
#include "basecategorydescr.h"
#include "multipartformdata.h"
#include "serverstoragebase.h"

// The service's copy of the user's categories, or of one knowledge database: its
// subcategories with the knowledge-database category itself in front as a top-level entry.
// Categories have no data on the service; the data operations succeed without a request.
class BaseCategoriesServerStorage final : public ServerStorageBase<BaseCategoryDescr>
{
    Q_OBJECT
public:
    explicit BaseCategoriesServerStorage(ITypesConfig *typesConfig, QObject *parent = nullptr);

    bool getObjects(QList<BaseCategoryDescr> &list) override;
    bool addObject(BaseCategoryDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseCategoryDescr &descr) override;
    bool setObjectDescr(BaseCategoryDescr &descr) override;
    bool setObjectData(BaseCategoryDescr &descr, BaseData *data) override;
    bool getObjectData(BaseCategoryDescr &descr, BaseData *data) override;
    bool hasObject(qint64 id, bool &exists) override;

    BaseCategoriesApi *api() { return &m_api; }

    // The text fields of a create or update, in the order the service expects them.
    static MultipartFormData categoryForm(const BaseCategoryDescr &descr);

private:
    bool readReplyCategory(const ServiceRequest::Reply &reply, BaseCategoryDescr &descr);

    BaseCategoriesApi m_api;
};
