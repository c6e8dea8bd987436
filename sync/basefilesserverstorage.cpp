/*
 * Keeps attached files on the service, with descriptors and bytes written by separate requests.
 * Writes send forms through ServiceRequest and take the descriptor back from the reply, while
 * reads go through m_api. Results that succeed are carried into m_cache, which answers descriptor
 * reads and existence tests while it is usable. After a request the storage may be gone, so that
 * is checked before its members are used.
 */
#include "basefilesserverstorage.h"

#include "basedata.h"
#include "servicexml.h"

#include <QPointer>

namespace {

// The service keeps one wording for every knowledge-database refusal of this storage.
const char *const knowledgeDatabaseText = "can't modify categories from knowledge databases";

QString itemPath(qint64 id)
{
    return QStringLiteral("files/%1.xml").arg(id);
}

} // namespace

// The API gets no types configuration: file bytes pass through as RawData, without conversion.
BaseFilesServerStorage::BaseFilesServerStorage(ITypesConfig *typesConfig, QObject *parent)
    : ServerStorageBase(typesConfig, parent), m_api(nullptr)
{
}

// Holds the descriptor's texts and no bytes; addObject adds a file part to it, and setObjectDescr
// sends it as it is.
MultipartFormData BaseFilesServerStorage::fileForm(const BaseFileDescr &descr)
{
    MultipartFormData form;
    form.addTextPart("file[title]", descr.title.toUtf8());
    form.addTextPart("file[keywords]", ServiceXml::writeWordList(descr.keywords).toUtf8());
    form.addTextPart("file[description]", descr.description.toUtf8());
    // -1 means that the file belongs to no document and is sent as an empty value, so the field is
    // present either way.
    form.addTextPart("file[document_id]",
                     descr.documentId == -1 ? QByteArray() : QByteArray::number(descr.documentId));
    return form;
}

bool BaseFilesServerStorage::getObjects(QList<BaseFileDescr> &list)
{
    if (!checkOnline())
        return false;
    if (m_knowledgeDatabaseId != -1) {
        // The service has no files listing for a knowledge database; asking it anyway would
        // only fetch an error page, so the call fails here the way such a request would.
        m_lastError = translated("connection error: ")
                      + translated("a knowledge database has no files listing");
        return false;
    }
    // Waiting for the listing can end with this object destroyed. ok is a local and can still be
    // read then, but m_api and m_cache can't, so the pointer is checked first.
    QPointer<QObject> alive(this);
    const bool ok = m_api.getObjectsList(ServiceRequest::url(QStringLiteral("files.xml")), list);
    if (!alive)
        return false;
    if (!ok)
        return failFrom(m_api.lastError());
    m_cache.fill(list);
    m_lastError.clear();
    return true;
}

bool BaseFilesServerStorage::readReplyFile(const ServiceRequest::Reply &reply, BaseFileDescr &descr,
                                           const char *invalidText)
{
    QDomDocument doc;
    // A body that isn't XML gives a null element, the same as XML without the expected root, so
    // one test and one text cover both.
    const QDomElement root = ServiceXml::parse(reply.body, doc)
                                 ? ServiceXml::root(doc, QStringLiteral("uploaded-file"))
                                 : QDomElement();
    if (root.isNull())
        return failText(invalidText);
    // parseFile changes descr only on success, so a bad reply leaves the caller's values in place.
    if (!m_api.parseFile(root, descr))
        return failFrom(m_api.lastError());
    return true;
}

bool BaseFilesServerStorage::addObject(BaseFileDescr &descr)
{
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    MultipartFormData form = fileForm(descr);
    // The title doubles as the file name of the part, here and in setObjectData. The part is empty
    // because a descriptor carries no bytes.
    form.addFilePart("file[file]", descr.title.toUtf8(), "application/octet-stream", QByteArray());
    const ServiceRequest::Reply reply = ServiceRequest::post(QStringLiteral("files.xml"), form, this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, false);
    if (!readReplyFile(reply, descr, "invalid server answer"))
        return false;
    // Must follow the reading of the reply, which gives descr the id the service assigned; the
    // cache finds entries by that id.
    m_cache.append(descr);
    return true;
}

bool BaseFilesServerStorage::deleteObject(qint64 id)
{
    m_lastError.clear();
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    const ServiceRequest::Reply reply = ServiceRequest::postDeleteForm(itemPath(id), this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, false);
    // Reached only when the service has accepted the deletion, so a failure keeps the file visible
    // in the cache.
    m_cache.remove(id);
    return true;
}

bool BaseFilesServerStorage::getObjectDescr(BaseFileDescr &descr)
{
    // On a hit the whole descr is overwritten from the cache and no request is made. A miss falls
    // through to the service.
    if (m_cache.usable() && m_cache.find(descr.id, descr))
        return true;
    m_lastError.clear();
    QPointer<QObject> alive(this);
    const bool ok = m_api.getObjectDescr(descr);
    if (!alive)
        return false;
    if (!ok)
        return failFrom(m_api.lastError());
    // Renews an entry that is already cached; a file that the listing lacked is not added.
    m_cache.replace(descr);
    return true;
}

bool BaseFilesServerStorage::setObjectDescr(BaseFileDescr &descr)
{
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    // The path is built from the caller's id before the reply overwrites descr.
    const ServiceRequest::Reply reply = ServiceRequest::put(itemPath(descr.id), fileForm(descr), this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, false);
    if (!readReplyFile(reply, descr, "invalid server answer"))
        return false;
    m_cache.replace(descr);
    return true;
}

bool BaseFilesServerStorage::setObjectData(BaseFileDescr &descr, BaseData *data)
{
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    // A null data or one that isn't a RawData is refused before anything is sent.
    auto *raw = dynamic_cast<RawData *>(data);
    if (!raw)
        return false;
    MultipartFormData form;
    // Just the bytes are sent, with the title as their file name; other changes the caller made in
    // descr are not written by this call.
    form.addFilePart("file[file]", descr.title.toUtf8(), "application/octet-stream", raw->data);
    const ServiceRequest::Reply reply = ServiceRequest::put(itemPath(descr.id), form, this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, true);
    // The reply overwrites descr, including its modification time, and the cached entry then
    // follows it.
    if (!readReplyFile(reply, descr, "Invalid server answer"))
        return false;
    m_cache.replace(descr);
    m_lastError.clear();
    return true;
}

bool BaseFilesServerStorage::getObjectData(BaseFileDescr &descr, BaseData *data)
{
    if (!checkOnline())
        return false;
    // Bytes are not cached, so each call asks the service again.
    return viaApi(m_api, [&] { return m_api.getObjectData(descr, data); });
}

bool BaseFilesServerStorage::hasObject(qint64 id, bool &exists)
{
    m_lastError.clear();
    // The last listing decides here: an id it lacks counts as not existing, without asking the
    // service.
    if (m_cache.usable()) {
        exists = m_cache.contains(id);
        return true;
    }
    return viaApi(m_api, [&] { return m_api.hasObject(id, exists); });
}
