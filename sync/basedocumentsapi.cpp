/*
 * Fetches documents from the service: existence, descriptors, lists and the document's data.
 * Descriptors arrive either as one DOM element or through the list reader, and both end in
 * parseFields. Data takes two requests, one for the XML content and one for the binary part, which
 * the types configuration then combines. prefetchObjectData can start that pair early;
 * getObjectData takes the waiting pair out of m_prefetched, or sends the requests itself when
 * there is none it can use.
 */
#include "basedocumentsapi.h"

#include "basedata.h"
#include "itypesconfig.h"
#include "servicefields.h"
#include "servicexml.h"

#include <QHash>
#include <QNetworkReply>

#include <utility>

namespace {

// Slot numbers for the element texts, running from 0. FieldCount stays last because it sizes the
// field sets and ends the presence check.
enum Field {
    Id, Types, CreatedAt, UpdatedAt, Keywords, Title, Description, Longitude, Latitude, Zoom,
    Access, AuxiliaryData, DocumentId, CategoriesIds, Unsorted, Source, Originality, Priority,
    Counter, TimeLabel, TimeLabel2, Language, RealCreatedAt, Hashtags, FieldCount
};

const QHash<QString, int> &fieldIndex()
{
    static const QHash<QString, int> index{
        {QStringLiteral("id"), Id},
        {QStringLiteral("types"), Types},
        {QStringLiteral("created-at"), CreatedAt},
        {QStringLiteral("updated-at"), UpdatedAt},
        {QStringLiteral("keywords"), Keywords},
        {QStringLiteral("title"), Title},
        {QStringLiteral("description"), Description},
        {QStringLiteral("longitude"), Longitude},
        {QStringLiteral("latitude"), Latitude},
        {QStringLiteral("zoom"), Zoom},
        {QStringLiteral("access"), Access},
        {QStringLiteral("auxiliary-data"), AuxiliaryData},
        {QStringLiteral("document-id"), DocumentId},
        {QStringLiteral("categories-ids"), CategoriesIds},
        {QStringLiteral("unsorted"), Unsorted},
        {QStringLiteral("source"), Source},
        {QStringLiteral("originality"), Originality},
        {QStringLiteral("priority"), Priority},
        {QStringLiteral("counter"), Counter},
        {QStringLiteral("time-label"), TimeLabel},
        {QStringLiteral("time-label-2"), TimeLabel2},
        {QStringLiteral("language"), Language},
        {QStringLiteral("real-created-at"), RealCreatedAt},
        {QStringLiteral("hashtags"), Hashtags},
    };
    return index;
}

// Zoom is not among these, so even a document without coordinates has to carry a zoom element.
bool isOptional(int field)
{
    return field == Description || field == Longitude || field == Latitude;
}

// For example, id 42 with "/binary_content" gives documents/42/binary_content.
QString pathOf(qint64 id, const char *suffix)
{
    return QStringLiteral("documents/") + QString::number(id) + QLatin1String(suffix);
}

} // namespace

BaseDocumentsApi::BaseDocumentsApi(ITypesConfig *typesConfig, QObject *parent)
    : ServiceApi(typesConfig, parent)
{
}

BaseDocumentsApi::~BaseDocumentsApi()
{
    // Requests started ahead and never collected are discarded with the object.
    dropPrefetched();
}

void BaseDocumentsApi::prefetchObjectData(qint64 id)
{
    // A repeated id or a full table is passed over silently; getObjectData then simply sends its
    // own requests.
    if (m_prefetched.contains(id) || m_prefetched.size() >= maxPrefetched)
        return;
    Prefetched p;
    // The full address is kept so that getObjectData can tell whether the same path still leads to
    // the same place.
    p.contentUrl = ServiceRequest::url(pathOf(id, ".xml"));
    p.content = ServiceRequest::startGet(pathOf(id, ".xml"));
    p.binary = ServiceRequest::startGet(pathOf(id, "/binary_content"));
    m_prefetched.insert(id, p);
}

// Uses nothing but its argument, and has to stay that way: getObjectData calls it after finding
// that the object is gone.
void BaseDocumentsApi::abandon(const Prefetched &prefetched)
{
    for (QNetworkReply *reply : {prefetched.content.data(), prefetched.binary.data()})
        ServiceRequest::discard(reply);
}

void BaseDocumentsApi::dropPrefetched(qint64 id)
{
    const auto it = m_prefetched.constFind(id);
    if (it == m_prefetched.constEnd())
        return;
    // Copied first because erase invalidates the iterator. The entry leaves the table before its
    // replies are discarded, so the table never offers a discarded pair.
    const Prefetched p = it.value();
    m_prefetched.erase(it);
    abandon(p);
}

void BaseDocumentsApi::dropPrefetched()
{
    // The table is emptied before the loop, which walks a local copy and so is not disturbed by
    // changes to m_prefetched.
    const QHash<qint64, Prefetched> all = std::exchange(m_prefetched, {});
    for (const Prefetched &p : all)
        abandon(p);
}

bool BaseDocumentsApi::hasObject(qint64 id, bool &exists)
{
    m_lastError.clear();
    // The query asks for the attributes alone; getObjectData leaves it out because it needs the
    // content element.
    return existsAt(id, pathOf(id, ".xml?no_content=1"), exists);
}

bool BaseDocumentsApi::getObjectDescr(BaseDocumentDescr &descr)
{
    if (!checkOnline())
        return false;
    if (descr.id == -1)
        return fail("invalid object id");
    return fetchItem<BaseDocumentDescr>(
        pathOf(descr.id, ".xml?no_content=1"), QStringLiteral("document"),
        "can't parse object attributes", descr,
        [this](const QDomElement &e, BaseDocumentDescr &d) { return parseDocument(e, d); });
}

bool BaseDocumentsApi::getObjectData(BaseDocumentDescr &descr, BaseData *data)
{
    QList<ServiceRequest::Reply> replies;
    // A prefetched pair serves one read: it is taken out of the table here, and a later read asks
    // the service again.
    const auto ahead = m_prefetched.constFind(descr.id);
    if (ahead != m_prefetched.constEnd()
        && ahead->contentUrl == ServiceRequest::url(pathOf(descr.id, ".xml"))) {
        // The copy keeps both replies reachable after the erase, and even after this object has
        // been destroyed during the wait.
        const Prefetched p = ahead.value();
        m_prefetched.erase(ahead);
        QPointer<QObject> alive(this);
        replies << ServiceRequest::finish(p.content.data(), this);
        // The second request is still open at this point and nobody would collect it, so it is
        // discarded before leaving.
        if (!alive) {
            abandon(p);
            return false;
        }
        replies << ServiceRequest::finish(p.binary.data(), this);
    } else {
        // Sent for another account: asked again.
        dropPrefetched(descr.id);
        // Both parts are asked for at once: the second answer travels while the first is read.
        replies = ServiceRequest::getAll(
            {pathOf(descr.id, ".xml"), pathOf(descr.id, "/binary_content")}, this);
    }
    // In both branches the XML reply comes first and the binary one second.
    const ServiceRequest::Reply &reply = replies.at(0);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply);
    QDomDocument doc;
    if (!ServiceXml::parse(reply.body, doc))
        return fail("Invalid xml");
    // firstChildElement of a null element is null as well, so the check below catches both a wrong
    // root and a missing content element. An empty content element passes.
    const QDomElement content =
        ServiceXml::root(doc, QStringLiteral("document")).firstChildElement(QStringLiteral("content"));
    if (content.isNull())
        return fail("Invalid xml");
    const QByteArray contentBytes = content.text().toUtf8();

    const ServiceRequest::Reply &binaryReply = replies.at(1);
    // Checked before the failure branch, which needs the object to be alive.
    if (binaryReply.ownerGone)
        return false;
    QByteArray binary;
    if (binaryReply.ok)
        binary = binaryReply.body;
    else if (binaryReply.status != 404)
        return failRequest(binaryReply);
    // A document without a binary part answers 404; its body is the service's error page,
    // not the document's data, so the binary part is empty.

    if (!m_typesConfig)
        return fail("no types configuration to read the document's data");
    // On failure the reason is copied from the types configuration, so callers find it in this
    // object's last error.
    if (!m_typesConfig->dataFromServerFormat(descr, data, contentBytes, binary)) {
        m_lastError = m_typesConfig->lastError();
        return false;
    }
    m_lastError.clear();
    return true;
}

const ServiceListReader &BaseDocumentsApi::listReader()
{
    // Built once, on the first call, and shared by all instances; it depends only on the fixed
    // element names.
    static const ServiceListReader reader(QStringLiteral("documents"), QStringLiteral("document"),
                                          fieldIndex(), FieldCount);
    return reader;
}

bool BaseDocumentsApi::getObjectsList(const QUrl &url, QList<BaseDocumentDescr> &list)
{
    // Shared by all documents of the reply and held by reference in the lambda, so it has to live
    // until fetchList returns.
    ServiceTimes times;
    return fetchList<BaseDocumentDescr>(
        url, listReader(), list,
        [this, &times](const ServiceFields &f, BaseDocumentDescr &d) { return parseFields(f, d, times); });
}

bool BaseDocumentsApi::parseDocument(const QDomElement &element, BaseDocumentDescr &descr)
{
    if (element.tagName() != QLatin1String("document"))
        return fail("invalid xml");
    ServiceFields fields(FieldCount);
    ServiceXml::collectFields(element, fieldIndex(), fields);
    ServiceTimes times;
    return parseFields(fields, descr, times);
}

bool BaseDocumentsApi::parseFields(const ServiceFields &fields, BaseDocumentDescr &descr,
                              ServiceTimes &times)
{
    // Everything except the description and the two coordinates has to be present, though it may
    // be empty.
    for (int f = 0; f < FieldCount; ++f) {
        if (!fields.has(f) && !isOptional(f))
            return fail("invalid xml: some attributes are missing");
    }
    auto text = [&fields](Field f) -> const QString & { return fields.text(f); };

    // Read into a copy, so that a reply that fails half-way hands nothing on.
    BaseDocumentDescr d = descr;
    bool idOk = false;
    d.id = ServiceXml::readInt(text(Id), &idOk);
    if (!idOk)
        return fail("invalid xml: empty id");

    d.type = ServiceXml::readInt(text(Types));
    d.createdAt = times.dateTime(text(CreatedAt));
    d.modifiedAt = times.dateTime(text(UpdatedAt));
    d.keywords = ServiceXml::readWordList(text(Keywords));
    d.title = text(Title);
    d.description = text(Description);
    d.language = text(Language);
    d.realCreatedAt = times.dateTime(text(RealCreatedAt));
    // Without a usable real-created-at, the creation time on the service stands in, so the field
    // is null only if that one is null too.
    if (d.realCreatedAt.isNull())
        d.realCreatedAt = d.createdAt;
    const QString parentText = text(DocumentId);
    d.parentId = parentText.isEmpty() ? -1 : ServiceXml::readInt(parentText);

    // Cleared because the copy starts with the caller's categories, which would otherwise mix with
    // the new ones.
    d.categories.clear();
    const QStringList pieces = ServiceXml::readWordList(text(CategoriesIds));
    for (const QString &piece : pieces) {
        // Pieces that are not numbers are skipped: "3", "x" and "9" give 3 and 9.
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok);
        if (ok)
            d.categories.append(id);
    }
    // The entry -1 stands for unsorted and can appear beside real categories: 3 and 9 with
    // unsorted "1" give 3, 9, -1. An empty list gives just -1, so a document read here has at
    // least one entry.
    if (text(Unsorted) == QLatin1String("1") || d.categories.isEmpty())
        d.categories.append(-1);

    d.source = text(Source);
    d.priority = int(ServiceXml::readInt(text(Priority)));
    d.selfDocument = ServiceXml::readBool(text(Originality));
    d.hashtags.clear();
    const QStringList tags = ServiceXml::readWordList(text(Hashtags));
    // Tags are stored with a leading #: "news" becomes "#news", and "#news" stays as it is.
    for (const QString &tag : tags)
        d.hashtags.append(tag.startsWith(QLatin1Char('#')) ? tag : QLatin1Char('#') + tag);

    const QString &longitude = text(Longitude);
    const QString &latitude = text(Latitude);
    // A position counts only when both coordinates have text; a longitude alone leaves the
    // document without one.
    if (!longitude.isEmpty() && !latitude.isEmpty()) {
        d.geoPos.x = longitude.toUtf8().toDouble();
        d.geoPos.y = latitude.toUtf8().toDouble();
        d.geoPos.zoom = text(Zoom).toUInt();
        d.geoPos.isSet = true;
    } else {
        // Only the flag is reset. The coordinates and zoom keep the caller's earlier values, so
        // isSet has to be tested before they are used.
        d.geoPos.isSet = false;
    }
    d.access = ServiceXml::readBool(text(Access)) ? 1 : 0;
    d.counter = ServiceXml::readUnsigned(text(Counter));
    d.date1 = times.date(text(TimeLabel));
    d.date2 = times.date(text(TimeLabel2));
    d.moreAttribs = ServiceXml::attribsFromText(text(AuxiliaryData));

    descr = d;
    return true;
}
