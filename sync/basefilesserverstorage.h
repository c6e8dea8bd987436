#pragma once

#include "basefiledescr.h"
#include "basefilesapi.h"
#include "multipartformdata.h"
#include "serverstoragebase.h"

// The service's copy of the user's attached files: a file is created with its descriptor and
// an empty content, and its bytes (a RawData) are written afterwards with setObjectData.
class BaseFilesServerStorage final : public ServerStorageBase<BaseFileDescr>
{
    Q_OBJECT
public:
    explicit BaseFilesServerStorage(ITypesConfig *typesConfig, QObject *parent = nullptr);

    bool getObjects(QList<BaseFileDescr> &list) override;
    bool addObject(BaseFileDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseFileDescr &descr) override;
    bool setObjectDescr(BaseFileDescr &descr) override;
    bool setObjectData(BaseFileDescr &descr, BaseData *data) override;
    bool getObjectData(BaseFileDescr &descr, BaseData *data) override;
    bool hasObject(qint64 id, bool &exists) override;

    BaseFilesApi *api() { return &m_api; }

    // The text fields of a create or update, in the order the service expects them.
    static MultipartFormData fileForm(const BaseFileDescr &descr);

private:
    bool readReplyFile(const ServiceRequest::Reply &reply, BaseFileDescr &descr,
                       const char *invalidText);

    BaseFilesApi m_api;
};
