/*
 * Stores categories on the service and keeps a cache in step with it. Changes go out as a form,
 * the service's answer is parsed back into the caller's descriptor, and only then is the cache
 * updated, so a refused request leaves the cache alone. With a knowledge database set, the listing
 * covers that category and its subcategories, and changes are refused. The storage can be
 * destroyed while a request is running, so each method checks for that before it touches a member
 * again.
 */
#include "basecategoriesserverstorage.h"

#include "servicexml.h"

#include <QPointer>

namespace {

const char *const knowledgeDatabaseText = "can't modify categories from knowledge databases";

QString itemPath(qint64 id)
{
    return QStringLiteral("categories/%1.xml").arg(id);
}

} // namespace

// BaseCategoriesApi only passes the types configuration on to its base class, so m_api is given
// none.
BaseCategoriesServerStorage::BaseCategoriesServerStorage(ITypesConfig *typesConfig, QObject *parent)
    : ServerStorageBase(typesConfig, parent), m_api(nullptr)
{
}

// The id, the counter and both times are not sent; after a create or update they are read from the
// service's reply.
MultipartFormData BaseCategoriesServerStorage::categoryForm(const BaseCategoryDescr &descr)
{
    MultipartFormData form;
    form.addTextPart("category[title]", descr.title.toUtf8());
    form.addTextPart("category[types]", QByteArray::number(descr.type));
    // The reverse of the reading in parseFields: -1 goes out as an empty value, 57 as "57".
    form.addTextPart("category[category_id]",
                     descr.parentId == -1 ? QByteArray() : QByteArray::number(descr.parentId));
    form.addTextPart("category[auxiliary_data]", ServiceXml::attribsToText(descr.moreAttribs).toUtf8());
    form.addTextPart("category[keywords]", ServiceXml::writeWordList(descr.keywords).toUtf8());
    form.addTextPart("category[description]", descr.description.toUtf8());
    form.addTextPart("category[access]", ServiceXml::writeBool(descr.access == 1));
    form.addTextPart("category[priority]", QByteArray::number(descr.priority));
    form.addTextPart("category[hashtags]", ServiceXml::writeWordList(descr.hashtags).toUtf8());
    return form;
}

bool BaseCategoriesServerStorage::getObjects(QList<BaseCategoryDescr> &list)
{
    if (!checkOnline())
        return false;
    const bool knowledgeDatabase = m_knowledgeDatabaseId != -1;
    const QString path = knowledgeDatabase
                             ? QStringLiteral("categories/%1/subcategories.xml").arg(m_knowledgeDatabaseId)
                             : QStringLiteral("categories.xml");
    // m_api is a member and disappears together with the storage, so after the call even its
    // lastError() may be read only once this pointer has been checked.
    QPointer<QObject> alive(this);
    // Filled in place of the caller's list, which therefore changes only on success.
    QList<BaseCategoryDescr> received;
    if (!m_api.getObjectsList(ServiceRequest::url(path), received)) {
        if (!alive)
            return false;
        return failFrom(m_api.lastError());
    }
    if (!alive)
        return false;
    // Only the full listing fills the cache; the subcategories of a knowledge database do not.
    if (!knowledgeDatabase) {
        m_cache.fill(received);
        list = received;
        m_lastError.clear();
        return true;
    }
    // The subcategory listing is completed with the database's own category in front. For database
    // 12 with subcategories 13 and 14 the result is 12, 13, 14, and getObjectDescr gives 12 the
    // parent -1. If that lookup fails, the whole listing fails.
    BaseCategoryDescr top;
    top.id = m_knowledgeDatabaseId;
    if (!getObjectDescr(top))
        return false;
    received.prepend(top);
    list = received;
    m_lastError.clear();
    return true;
}

bool BaseCategoriesServerStorage::readReplyCategory(const ServiceRequest::Reply &reply,
                                                    BaseCategoryDescr &descr)
{
    QDomDocument doc;
    // A parse failure and a wrong root both end as a null element, so one check covers them. The
    // document is declared outside the expression because it is used again to find the root.
    const QDomElement root = ServiceXml::parse(reply.body, doc)
                                 ? ServiceXml::root(doc, QStringLiteral("category"))
                                 : QDomElement();
    if (root.isNull())
        return failText("invalid server answer");
    if (!m_api.parseCategory(root, descr))
        return failFrom(m_api.lastError());
    // Reached only after a successful parse; a rejected reply leaves the caller's descriptor
    // unchanged.
    descr.createdAt = ServiceXml::withoutMilliseconds(descr.createdAt);
    descr.modifiedAt = ServiceXml::withoutMilliseconds(descr.modifiedAt);
    return true;
}

bool BaseCategoriesServerStorage::addObject(BaseCategoryDescr &descr)
{
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    const ServiceRequest::Reply reply =
        ServiceRequest::post(QStringLiteral("categories.xml"), categoryForm(descr), this);
    // This has to come before failRequest, which works on the storage itself and must not run once
    // the storage is gone.
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, false);
    if (!readReplyCategory(reply, descr))
        return false;
    // By now descr holds the service's version, including the id it assigned, and that is what
    // gets cached.
    m_cache.append(descr);
    return true;
}

bool BaseCategoriesServerStorage::deleteObject(qint64 id)
{
    m_lastError.clear();
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    const ServiceRequest::Reply reply = ServiceRequest::postDeleteForm(itemPath(id), this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, false);
    // Removed only after the service has accepted the deletion, so a failed request keeps the
    // entry.
    m_cache.remove(id);
    return true;
}

bool BaseCategoriesServerStorage::getObjectDescr(BaseCategoryDescr &descr)
{
    // A hit needs no request. A miss is not final, even in a usable cache: the service is asked
    // next.
    if (m_cache.usable() && m_cache.find(descr.id, descr))
        return true;
    m_lastError.clear();
    QPointer<QObject> alive(this);
    const bool ok = m_api.getObjectDescr(descr);
    if (!alive)
        return false;
    if (!ok)
        return failFrom(m_api.lastError());
    // The knowledge database is the top of its own tree, whatever its place on the service.
    if (m_knowledgeDatabaseId != -1 && descr.id == m_knowledgeDatabaseId)
        descr.parentId = -1;
    m_cache.replace(descr);
    return true;
}

bool BaseCategoriesServerStorage::setObjectDescr(BaseCategoryDescr &descr)
{
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    const ServiceRequest::Reply reply = ServiceRequest::put(itemPath(descr.id), categoryForm(descr), this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply, false);
    if (!readReplyCategory(reply, descr))
        return false;
    // The reply has overwritten descr, so the cache receives what the service stored, not what was
    // sent.
    m_cache.replace(descr);
    return true;
}

bool BaseCategoriesServerStorage::setObjectData(BaseCategoryDescr &, BaseData *)
{
    // No data is sent, but a write still fails when offline or in a knowledge database, as the
    // other changes do.
    if (!checkOnline() || !checkWritable(knowledgeDatabaseText))
        return false;
    m_lastError.clear();
    return true;
}

bool BaseCategoriesServerStorage::getObjectData(BaseCategoryDescr &, BaseData *)
{
    // Reading leaves out the writable check, so it also succeeds for a knowledge database.
    if (!checkOnline())
        return false;
    m_lastError.clear();
    return true;
}

bool BaseCategoriesServerStorage::hasObject(qint64 id, bool &exists)
{
    m_lastError.clear();
    // Here a usable cache has the last word: an id it lacks is reported as not existing, without a
    // request.
    if (m_cache.usable()) {
        exists = m_cache.contains(id);
        return true;
    }
    return viaApi(m_api, [&] { return m_api.hasObject(id, exists); });
}
