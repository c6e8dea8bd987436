/*
 * Keeps documents on the service in step with the caller's descriptors and data. Changes are sent
 * as forms through ServiceRequest, while reads go through m_api, which also parses the document
 * element of a reply. Successful listings, creations, updates and deletions are carried into
 * m_cache, which answers descriptor reads and existence tests while it is usable. Answers that
 * m_api requested ahead are dropped before a document is changed or deleted. The storage can be
 * gone when a request returns, so that is tested before members are touched again.
 */
#include "basedocumentsserverstorage.h"

#include "itypesconfig.h"
#include "servicexml.h"

#include <QPointer>

namespace {

const char *const knowledgeDatabaseText = "can't modify documents from knowledge databases";

QString itemPath(qint64 id)
{
    return QStringLiteral("documents/%1.xml").arg(id);
}

// -1 is the mark for no id and becomes an empty value; 0 is still sent, as "0".
QByteArray idOrEmpty(qint64 id)
{
    return id == -1 ? QByteArray() : QByteArray::number(id);
}

// Enough digits that a position given in decimal comes back from the service unchanged.
QByteArray coordinate(double value)
{
    // 0.1 is written as "0.1" here; 17 digits would give "0.10000000000000001".
    return QByteArray::number(value, 'g', 15);
}

} // namespace

// m_api is a member and dies with the storage, so it is given no QObject parent.
BaseDocumentsServerStorage::BaseDocumentsServerStorage(ITypesConfig *typesConfig, QObject *parent)
    : ServerStorageBase(typesConfig, parent), m_api(typesConfig)
{
}

MultipartFormData BaseDocumentsServerStorage::documentForm(const BaseDocumentDescr &descr)
{
    // -1 among the categories stands for unsorted and is no real id, so it is left out of the list
    // and sent as a flag of its own. Categories 5, -1 and 9 give "5,9" with unsorted true; -1
    // alone gives an empty list with unsorted true.
    QStringList categoryIds;
    for (const qint64 id : descr.categories) {
        if (id != -1)
            categoryIds << QString::number(id);
    }
    const bool geo = descr.geoPos.isSet;

    MultipartFormData form;
    form.addTextPart("document[categories_ids]", categoryIds.join(QLatin1Char(',')).toUtf8());
    form.addTextPart("document[unsorted]", ServiceXml::writeBool(descr.categories.contains(-1)));
    form.addTextPart("document[title]", descr.title.toUtf8());
    // Just the value 1 counts as true here; any other access value is sent as false.
    form.addTextPart("document[access]", ServiceXml::writeBool(descr.access == 1));
    form.addTextPart("document[types]", QByteArray::number(descr.type));
    form.addTextPart("document[keywords]", ServiceXml::writeWordList(descr.keywords).toUtf8());
    form.addTextPart("document[description]", descr.description.toUtf8());
    form.addTextPart("document[auxiliary_data]", ServiceXml::attribsToText(descr.moreAttribs).toUtf8());
    form.addTextPart("document[document_id]", idOrEmpty(descr.parentId));
    form.addTextPart("document[priority]", QByteArray::number(descr.priority));
    form.addTextPart("document[source]", descr.source.toUtf8());
    form.addTextPart("document[originality]", ServiceXml::writeBool(descr.selfDocument));
    form.addTextPart("document[time_label]", descr.date1.toString(Qt::ISODate).toUtf8());
    form.addTextPart("document[time_label_2]", descr.date2.toString(Qt::ISODate).toUtf8());
    form.addTextPart("document[language]", descr.language.toUtf8());
    // Sent in UTC, so 12:00 at UTC+3 goes out as 09:00 with a "Z". An invalid time is sent as an
    // empty value, and the field itself stays in the form.
    form.addTextPart("document[real_created_at]",
                     descr.realCreatedAt.isValid()
                         ? descr.realCreatedAt.toUTC().toString(Qt::ISODate).toUtf8()
                         : QByteArray());
    form.addTextPart("document[hashtags]", ServiceXml::writeWordList(descr.hashtags).toUtf8());
    // x is the longitude and y the latitude. Without a position the three fields are sent empty,
    // since zeros would name a real point on the map.
    form.addTextPart("document[longitude]", geo ? coordinate(descr.geoPos.x) : QByteArray());
    form.addTextPart("document[latitude]", geo ? coordinate(descr.geoPos.y) : QByteArray());
    form.addTextPart("document[zoom]", geo ? QByteArray::number(descr.geoPos.zoom) : QByteArray());
    return form;
}

bool BaseDocumentsServerStorage::getObjects(QList<BaseDocumentDescr> &list)
{
    if (!checkOnline())
        return false;
    m_lastError.clear();
    const QString path = m_knowledgeDatabaseId == -1
                             ? QStringLiteral("documents.xml")
                             : QStringLiteral("categories/%1/documents.xml").arg(m_knowledgeDatabaseId);
    // The object can be destroyed while the listing is awaited, and m_api with it. The result is
    // held in a local, and neither m_api nor the cache may be used before this pointer is checked.
    QPointer<QObject> alive(this);
    const bool ok = m_api.getObjectsList(ServiceRequest::url(path), list);
    if (!alive)
        return false;
    if (!ok)
        return failFrom(m_api.lastError());
    // Does nothing while caching is off; otherwise the new listing replaces the kept one as a
    // whole.
    m_cache.fill(list);
    return true;
}

// Fills descr from the reply to a create or update. The two texts let each caller word the
// failures its own way: a body that isn't XML, and XML without a document root. descr is unchanged
// when this fails.
bool BaseDocumentsServerStorage::readReplyDocument(const ServiceRequest::Reply &reply,
                                                   BaseDocumentDescr &descr, const char *notXml,
                                                   const char *noDocument)
{
    QDomDocument doc;
    if (!ServiceXml::parse(reply.body, doc))
        return failText(notXml);
    const QDomElement root = ServiceXml::root(doc, QStringLiteral("document"));
    if (root.isNull())
        return failText(noDocument);
    if (!m_api.parseDocument(root, descr))
        return failFrom(m_api.lastError());
    return true;
}

bool BaseDocumentsServerStorage::addObject(BaseDocumentDescr &descr)
{
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    const ServiceRequest::Reply reply =
        ServiceRequest::post(QStringLiteral("documents.xml"), documentForm(descr), this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, true);
    if (!readReplyDocument(reply, descr, "Invalid server answer: not xml",
                           "Invalid server answer: no document tag"))
        return false;
    // Both times are cut before the append, so that the caller's descriptor and the cached copy
    // agree.
    descr.createdAt = ServiceXml::withoutMilliseconds(descr.createdAt);
    descr.modifiedAt = ServiceXml::withoutMilliseconds(descr.modifiedAt);
    m_cache.append(descr);
    return true;
}

bool BaseDocumentsServerStorage::deleteObject(qint64 id)
{
    m_lastError.clear();
    // Comes before the checks, so even a refused deletion gives up the answers requested ahead for
    // this document.
    m_api.dropPrefetched(id);
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    const ServiceRequest::Reply reply = ServiceRequest::postDeleteForm(itemPath(id), this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, false);
    // The entry goes only after the service has accepted the deletion; a failed request leaves it
    // in the cache.
    m_cache.remove(id);
    return true;
}

bool BaseDocumentsServerStorage::getObjectDescr(BaseDocumentDescr &descr)
{
    // A miss in a usable cache isn't an error: the service is asked for the document instead.
    if (m_cache.usable() && m_cache.find(descr.id, descr))
        return true;
    return readFromService(descr);
}

// Reads past the cache, which setObjectData needs to see the state after its own write. The result
// replaces a cached entry with the same id, but a document that the listing lacked is not added.
bool BaseDocumentsServerStorage::readFromService(BaseDocumentDescr &descr)
{
    QPointer<QObject> alive(this);
    const bool ok = m_api.getObjectDescr(descr);
    if (!alive)
        return false;
    if (!ok)
        return failFrom(m_api.lastError());
    m_cache.replace(descr);
    return true;
}

bool BaseDocumentsServerStorage::setObjectDescr(BaseDocumentDescr &descr)
{
    m_lastError.clear();
    m_api.dropPrefetched(descr.id);
    // Here the knowledge database is checked first, so that its text shows even offline.
    if (!checkWritable(knowledgeDatabaseText) || !checkOnline())
        return false;
    const ServiceRequest::Reply reply = ServiceRequest::put(itemPath(descr.id), documentForm(descr), this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, true);
    // The service's answer overwrites descr, so the caller and the cache get the values as the
    // service returned them, not as they were sent.
    if (!readReplyDocument(reply, descr, "Invalid server answer", "Invalid server answer"))
        return false;
    m_cache.replace(descr);
    return true;
}

bool BaseDocumentsServerStorage::setObjectData(BaseDocumentDescr &descr, BaseData *data)
{
    m_lastError.clear();
    // An answer read ahead would be older than what is written now.
    m_api.dropPrefetched(descr.id);
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    if (!m_typesConfig)
        return failText("no types configuration to convert the document's data");
    QByteArray content;
    QByteArray binary;
    // Conversion comes before the first request, so data that can't be converted changes nothing
    // on the service.
    if (!m_typesConfig->dataToServerFormat(descr, data, content, binary))
        return failFrom(m_typesConfig->lastError());

    // The binary part has its own address and goes first; if it fails, the content is not sent. An
    // empty binary part sends no request.
    if (!binary.isEmpty()) {
        MultipartFormData form;
        form.addFilePart("document[file]", "file.bin", "application/octet-stream", binary);
        const ServiceRequest::Reply reply =
            ServiceRequest::put(QStringLiteral("documents/%1/binary_content").arg(descr.id), form, this);
        if (reply.ownerGone)
            return false;
        if (!reply.ok)
            return failRequest(reply, true);
    }
    MultipartFormData form;
    form.addTextPart("document[content]", content);
    const ServiceRequest::Reply reply = ServiceRequest::put(itemPath(descr.id), form, this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, true);
    // The reply to the content isn't parsed. The descriptor is read again instead, which also
    // renews the cached entry.
    return readFromService(descr);
}

bool BaseDocumentsServerStorage::getObjectData(BaseDocumentDescr &descr, BaseData *data)
{
    if (!checkOnline())
        return false;
    // Data is never taken from m_cache, which holds descriptors only; the answer may still be one
    // that prefetchObjectData asked for.
    return viaApi(m_api, [&] { return m_api.getObjectData(descr, data); });
}

void BaseDocumentsServerStorage::setCachingEnabled(bool on)
{
    ServerStorageBase::setCachingEnabled(on);
    // The base switch clears just the descriptors; requests already under way belong to m_api and
    // have to be aborted there.
    if (!on)
        m_api.dropPrefetched();
}

void BaseDocumentsServerStorage::prefetchObjectData(qint64 id)
{
    // Reading ahead is optional, so with caching off or no connection it is skipped without
    // setting an error; getObjectData then asks by itself.
    if (cachingEnabled() && ZADEAuth::instance().isOnline())
        m_api.prefetchObjectData(id);
}

bool BaseDocumentsServerStorage::hasObject(qint64 id, bool &exists)
{
    m_lastError.clear();
    // A usable cache is taken as the full listing: an id it lacks is reported as not existing,
    // with no request. getObjectDescr differs, asking the service on a miss.
    if (m_cache.usable()) {
        exists = m_cache.contains(id);
        return true;
    }
    return viaApi(m_api, [&] { return m_api.hasObject(id, exists); });
}
