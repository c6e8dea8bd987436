/*
 * Reads attached files from the service and turns their XML into descriptors. Single elements and
 * list replies are both reduced to field texts numbered by one table, and parseFields makes the
 * descriptor from them, so the two ways of reading can't drift apart. File bytes take a separate
 * path and are handed over as received.
 */
#include "basefilesapi.h"

#include "basedata.h"
#include "servicefields.h"
#include "servicexml.h"

#include <QHash>

namespace {

// The values index the texts in ServiceFields, so they must run from 0 without gaps and FieldCount
// must stay last. A new field also needs an entry in fieldIndex: parseFields requires each one,
// and would otherwise refuse every file.
enum Field { Id, DocumentId, CreatedAt, UpdatedAt, Title, Keywords, Description, FieldCount };

const QHash<QString, int> &fieldIndex()
{
    static const QHash<QString, int> index{
        {QStringLiteral("id"), Id},
        {QStringLiteral("document-id"), DocumentId},
        {QStringLiteral("created-at"), CreatedAt},
        {QStringLiteral("updated-at"), UpdatedAt},
        {QStringLiteral("title"), Title},
        {QStringLiteral("keywords"), Keywords},
        {QStringLiteral("description"), Description},
    };
    return index;
}

} // namespace

BaseFilesApi::BaseFilesApi(ITypesConfig *typesConfig, QObject *parent)
    : ServiceApi(typesConfig, parent)
{
}

bool BaseFilesApi::hasObject(qint64 id, bool &exists)
{
    return existsAt(id, QStringLiteral("files/%1.xml").arg(id), exists);
}

bool BaseFilesApi::getObjectDescr(BaseFileDescr &descr)
{
    if (!checkOnline())
        return false;
    if (descr.id == -1)
        return fail("invalid note id");
    return fetchItem<BaseFileDescr>(
        QStringLiteral("files/%1.xml").arg(descr.id), QStringLiteral("uploaded-file"),
        "can't parse file attributes", descr,
        [this](const QDomElement &e, BaseFileDescr &d) { return parseFile(e, d); });
}

bool BaseFilesApi::getObjectData(BaseFileDescr &descr, BaseData *data)
{
    // The cast also yields null for a null data, so both that and another kind of data end here
    // before a request is made.
    auto *raw = dynamic_cast<RawData *>(data);
    if (!raw)
        return false;
    const ServiceRequest::Reply reply =
        ServiceRequest::get(QStringLiteral("files/%1/download/file.txt").arg(descr.id), this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return failRequest(reply);
    raw->data = reply.body;
    return true;
}

const ServiceListReader &BaseFilesApi::listReader()
{
    static const ServiceListReader reader(QStringLiteral("uploaded-files"),
                                          QStringLiteral("uploaded-file"), fieldIndex(), FieldCount);
    return reader;
}

bool BaseFilesApi::getObjectsList(const QUrl &url, QList<BaseFileDescr> &list)
{
    // One ServiceTimes serves the whole list. The lambda holds it by reference, so the reading
    // must finish within this call.
    ServiceTimes times;
    return fetchList<BaseFileDescr>(
        url, listReader(), list,
        [this, &times](const ServiceFields &f, BaseFileDescr &d) { return parseFields(f, d, times); });
}

bool BaseFilesApi::parseFile(const QDomElement &element, BaseFileDescr &descr)
{
    m_lastError.clear();
    if (element.tagName() != QLatin1String("uploaded-file"))
        return fail("invalid xml");
    // Gathers the element's children into the form that the list reader delivers, so that
    // parseFields can serve both.
    ServiceFields fields(FieldCount);
    ServiceXml::collectFields(element, fieldIndex(), fields);
    ServiceTimes times;
    return parseFields(fields, descr, times);
}

bool BaseFilesApi::parseFields(const ServiceFields &fields, BaseFileDescr &descr,
                              ServiceTimes &times)
{
    m_lastError.clear();
    // A missing field fails the whole file, even one whose unreadable value would be tolerated
    // below.
    for (int f = 0; f < FieldCount; ++f) {
        if (!fields.has(f))
            return fail("invalid xml");
    }
    auto text = [&fields](Field f) -> const QString & { return fields.text(f); };

    // Work is done on a copy, so a bad id leaves descr untouched. Members not set below keep the
    // values the caller had.
    BaseFileDescr d = descr;
    bool idOk = false;
    d.id = ServiceXml::readInt(text(Id), &idOk);
    if (!idOk)
        return fail("invalid xml");
    // Unlike the id, a document id that doesn't read as a number is accepted and becomes -1, which
    // stands for no document. fileForm writes that -1 back as an empty value.
    bool documentOk = false;
    d.documentId = ServiceXml::readInt(text(DocumentId), &documentOk);
    if (!documentOk)
        d.documentId = -1;
    // The type, like counter and parentId below, has no field in the element and gets a fixed
    // value, whatever descr held before.
    d.type = 0;
    d.createdAt = times.dateTime(text(CreatedAt));
    d.modifiedAt = times.dateTime(text(UpdatedAt));
    d.title = text(Title);
    d.counter = 0;
    d.parentId = -1;
    d.keywords = ServiceXml::readWordList(text(Keywords));
    d.description = text(Description);

    descr = d;
    return true;
}
