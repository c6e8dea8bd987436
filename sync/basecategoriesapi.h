#pragma once

#include "basecategorydescr.h"
#include "serviceapi.h"
#include "servicefields.h"

#include <QDomElement>
#include <QList>
#include <QUrl>

// Reads categories of the service: existence, descriptor, any list of categories, and the
// service's "category" element. Used by the categories server storage, by the main window
// before it attaches a knowledge database, and by object browsing.
class BaseCategoriesApi final : public ServiceApi
{
    Q_OBJECT
public:
    explicit BaseCategoriesApi(ITypesConfig *typesConfig, QObject *parent = nullptr);

    bool hasObject(qint64 id, bool &exists);
    bool getObjectDescr(BaseCategoryDescr &descr);
    bool getObjectsList(const QUrl &url, QList<BaseCategoryDescr> &list);
    // Reads a "category" element; on failure descr is left as it was.
    bool parseCategory(const QDomElement &element, BaseCategoryDescr &descr);

    // Reads list replies a piece at a time.
    static const ServiceListReader &listReader();
    // The same reading from the texts of a "category" element's fields.
    bool parseFields(const ServiceFields &fields, BaseCategoryDescr &descr, ServiceTimes &times);
};
