#pragma once

#include "basefiledescr.h"
#include "serviceapi.h"
#include "servicefields.h"

#include <QDomElement>
#include <QList>
#include <QUrl>

class BaseData;

// Reads attached files of the service: existence, descriptor, bytes, any list of files, and
// the service's "uploaded-file" element. Used by the files server storage.
class BaseFilesApi final : public ServiceApi
{
    Q_OBJECT
public:
    explicit BaseFilesApi(ITypesConfig *typesConfig, QObject *parent = nullptr);

    bool hasObject(qint64 id, bool &exists);
    bool getObjectDescr(BaseFileDescr &descr);
    // data must be a RawData; it takes the file's bytes.
    bool getObjectData(BaseFileDescr &descr, BaseData *data);
    bool getObjectsList(const QUrl &url, QList<BaseFileDescr> &list);
    // Reads an "uploaded-file" element; on failure descr is left as it was.
    bool parseFile(const QDomElement &element, BaseFileDescr &descr);

    // Reads list replies a piece at a time.
    static const ServiceListReader &listReader();
    // The same reading from the texts of an "uploaded-file" element's fields.
    bool parseFields(const ServiceFields &fields, BaseFileDescr &descr, ServiceTimes &times);
};
