#pragma once

#include "basedocumentdescr.h"
#include "serviceapi.h"
#include "servicefields.h"

#include <QDomElement>
#include <QList>
#include <QUrl>

class BaseData;

// Reads documents of the service: existence, descriptor, content with its binary part, any
// list of documents, and the service's "document" element. Used by the documents server
// storage and directly by object browsing for other users' public documents.
class BaseDocumentsApi final : public ServiceApi
{
    Q_OBJECT
public:
    explicit BaseDocumentsApi(ITypesConfig *typesConfig, QObject *parent = nullptr);

    bool hasObject(qint64 id, bool &exists);
    // Reads the descriptor whose id is set.
    bool getObjectDescr(BaseDocumentDescr &descr);
    // Downloads content and binary part and converts them through the types configuration.
    bool getObjectData(BaseDocumentDescr &descr, BaseData *data);
    // GET of a full URL that answers a list of documents.
    bool getObjectsList(const QUrl &url, QList<BaseDocumentDescr> &list);
    // Reads a "document" element; on failure descr is left as it was.
    bool parseDocument(const QDomElement &element, BaseDocumentDescr &descr);

    // Reads list replies of documents a piece at a time.
    static const ServiceListReader &listReader();
    // The same reading from the texts of a "document" element's fields.
    bool parseFields(const ServiceFields &fields, BaseDocumentDescr &descr, ServiceTimes &times);
};
