#pragma once

#include "basedocumentdescr.h"
#include "basedocumentsapi.h"
#include "multipartformdata.h"
#include "serverstoragebase.h"

// The service's copy of the user's documents, or of the documents of one knowledge database:
// descriptors over "documents.xml", data as a content text and an optional binary part that
// the types configuration converts.
class BaseDocumentsServerStorage final : public ServerStorageBase<BaseDocumentDescr>
{
    Q_OBJECT
public:
    explicit BaseDocumentsServerStorage(ITypesConfig *typesConfig, QObject *parent = nullptr);

    bool getObjects(QList<BaseDocumentDescr> &list) override;
    bool addObject(BaseDocumentDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectData(BaseDocumentDescr &descr, BaseData *data) override;
    bool getObjectData(BaseDocumentDescr &descr, BaseData *data) override;
    bool hasObject(qint64 id, bool &exists) override;
    // Requests read ahead live as long as the run's cache.
    void setCachingEnabled(bool on) override;
    void prefetchObjectData(qint64 id) override;

    BaseDocumentsApi *api() { return &m_api; }

    // The text fields of a create or update, in the order the service expects them.
    static MultipartFormData documentForm(const BaseDocumentDescr &descr);

private:
    bool readReplyDocument(const ServiceRequest::Reply &reply, BaseDocumentDescr &descr,
                           const char *notXml, const char *noDocument);
    bool readFromService(BaseDocumentDescr &descr);

    BaseDocumentsApi m_api;
};
