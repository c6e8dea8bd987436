/*
 * Fetches categories from the service and turns its XML into descriptors. A single category
 * arrives as a DOM element and goes through parseCategory, while a list is read by the shared list
 * reader. Both routes sort the element texts into the same numbered fields and end in parseFields,
 * which alone decides what a valid category is.
 */
#include "basecategoriesapi.h"

#include "servicefields.h"
#include "servicexml.h"

#include <QHash>

namespace {

// The values are slot numbers running from 0, and FieldCount has to stay last: it sizes the field
// sets and bounds the presence check in parseFields.
enum Field {
    Id, Types, Counter, CreatedAt, UpdatedAt, AuxiliaryData, Title, Access, CategoryId,
    Keywords, Description, Style, Priority, Hashtags, FieldCount
};

// An element name added here needs its own Field, and parseFields will then reject replies that
// lack the element.
const QHash<QString, int> &fieldIndex()
{
    static const QHash<QString, int> index{
        {QStringLiteral("id"), Id},
        {QStringLiteral("types"), Types},
        {QStringLiteral("counter"), Counter},
        {QStringLiteral("created-at"), CreatedAt},
        {QStringLiteral("updated-at"), UpdatedAt},
        {QStringLiteral("auxiliary-data"), AuxiliaryData},
        {QStringLiteral("title"), Title},
        {QStringLiteral("access"), Access},
        {QStringLiteral("category-id"), CategoryId},
        {QStringLiteral("keywords"), Keywords},
        {QStringLiteral("description"), Description},
        {QStringLiteral("style"), Style},
        {QStringLiteral("priority"), Priority},
        {QStringLiteral("hashtags"), Hashtags},
    };
    return index;
}

} // namespace

BaseCategoriesApi::BaseCategoriesApi(ITypesConfig *typesConfig, QObject *parent)
    : ServiceApi(typesConfig, parent)
{
}

bool BaseCategoriesApi::hasObject(qint64 id, bool &exists)
{
    return existsAt(id, QStringLiteral("categories/%1.xml").arg(id), exists);
}

bool BaseCategoriesApi::getObjectDescr(BaseCategoryDescr &descr)
{
    if (!checkOnline())
        return false;
    // An id of -1 means that there is no id yet, so it is refused before a request is sent.
    if (descr.id == -1)
        return fail("invalid note id");
    return fetchItem<BaseCategoryDescr>(
        QStringLiteral("categories/%1.xml").arg(descr.id), QStringLiteral("category"),
        "can't parse story attributes", descr,
        [this](const QDomElement &e, BaseCategoryDescr &d) { return parseCategory(e, d); });
}

const ServiceListReader &BaseCategoriesApi::listReader()
{
    static const ServiceListReader reader(QStringLiteral("categories"), QStringLiteral("category"),
                                          fieldIndex(), FieldCount);
    return reader;
}

bool BaseCategoriesApi::getObjectsList(const QUrl &url, QList<BaseCategoryDescr> &list)
{
    // One ServiceTimes serves the whole list; the lambda holds it by reference, so it has to
    // outlive the fetchList call.
    ServiceTimes times;
    return fetchList<BaseCategoryDescr>(
        url, listReader(), list,
        [this, &times](const ServiceFields &f, BaseCategoryDescr &d) { return parseFields(f, d, times); });
}

bool BaseCategoriesApi::parseCategory(const QDomElement &element, BaseCategoryDescr &descr)
{
    m_lastError.clear();
    // A null element has an empty tag name, so it is refused here too.
    if (element.tagName() != QLatin1String("category"))
        return fail("invalid xml");
    ServiceFields fields(FieldCount);
    ServiceXml::collectFields(element, fieldIndex(), fields);
    ServiceTimes times;
    return parseFields(fields, descr, times);
}

bool BaseCategoriesApi::parseFields(const ServiceFields &fields, BaseCategoryDescr &descr,
                              ServiceTimes &times)
{
    m_lastError.clear();
    // Presence is required even of style, whose text is not used below. An element that is present
    // but empty can still be valid, as category-id shows.
    for (int f = 0; f < FieldCount; ++f) {
        if (!fields.has(f))
            return fail("invalid xml");
    }
    auto text = [&fields](Field f) -> const QString & { return fields.text(f); };

    // Values are gathered in a copy, so a bad id leaves descr untouched, and members that have no
    // field here keep the caller's values.
    BaseCategoryDescr d = descr;
    // The id is the one number whose conversion is checked, since a category without it could not
    // be addressed.
    bool idOk = false;
    d.id = ServiceXml::readInt(text(Id), &idOk);
    if (!idOk)
        return fail("invalid xml");
    d.type = ServiceXml::readInt(text(Types));
    d.createdAt = times.dateTime(text(CreatedAt));
    d.modifiedAt = times.dateTime(text(UpdatedAt));
    d.title = text(Title);
    d.counter = ServiceXml::readUnsigned(text(Counter));
    const QString parentText = text(CategoryId);
    // An empty category-id marks a top-level category: no text gives -1, while "57" gives 57.
    d.parentId = parentText.isEmpty() ? -1 : ServiceXml::readInt(parentText);
    d.keywords = ServiceXml::readWordList(text(Keywords));
    d.description = text(Description);
    d.access = ServiceXml::readBool(text(Access)) ? 1 : 0;
    d.priority = int(ServiceXml::readInt(text(Priority)));
    d.hashtags = ServiceXml::readWordList(text(Hashtags));
    // The service's style is not the client's colour; categories from it are drawn plain.
    d.background = QColor(Qt::transparent);
    d.moreAttribs = ServiceXml::attribsFromText(text(AuxiliaryData));

    descr = d;
    return true;
}
