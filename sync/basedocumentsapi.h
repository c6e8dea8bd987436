#pragma once

#include "basedocumentdescr.h"
#include "serviceapi.h"
#include "servicefields.h"

#include <QDomElement>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>

class BaseData;
class QNetworkReply;

// Reads documents of the service: existence, descriptor, content with its binary part, any
// list of documents, and the service's "document" element. Used by the documents server
// storage and directly by object browsing for other users' public documents.
class BaseDocumentsApi final : public ServiceApi
{
    Q_OBJECT
public:
    explicit BaseDocumentsApi(ITypesConfig *typesConfig, QObject *parent = nullptr);
    ~BaseDocumentsApi() override;

    bool hasObject(qint64 id, bool &exists);
    // Reads the descriptor whose id is set.
    bool getObjectDescr(BaseDocumentDescr &descr);
    // Downloads content and binary part and converts them through the types configuration.
    bool getObjectData(BaseDocumentDescr &descr, BaseData *data);
    // Sends the two requests of getObjectData for the document now; its next getObjectData
    // takes their answers instead of asking again. At most maxPrefetched documents wait.
    void prefetchObjectData(qint64 id);
    // Aborts the requests sent ahead and not taken (of one document, or all).
    void dropPrefetched(qint64 id);
    void dropPrefetched();
    static constexpr int maxPrefetched = 8;
    // GET of a full URL that answers a list of documents.
    bool getObjectsList(const QUrl &url, QList<BaseDocumentDescr> &list);
    // Reads a "document" element; on failure descr is left as it was.
    bool parseDocument(const QDomElement &element, BaseDocumentDescr &descr);

    // Reads list replies of documents a piece at a time.
    static const ServiceListReader &listReader();
    // The same reading from the texts of a "document" element's fields.
    bool parseFields(const ServiceFields &fields, BaseDocumentDescr &descr, ServiceTimes &times);

private:
    struct Prefetched
    {
        QUrl contentUrl;   // the account's host when they were sent
        QPointer<QNetworkReply> content;
        QPointer<QNetworkReply> binary;
    };
    static void abandon(const Prefetched &prefetched);
    QHash<qint64, Prefetched> m_prefetched;
};
