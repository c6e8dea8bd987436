/*
 * Decides which categories, documents and files a query lets through. setSearchText parses the
 * text once into a mode and an id, and the accepts methods only read that state, so they can run
 * for each object without parsing again.
 */
#include "objectssearch.h"

#include "itypesconfig.h"

namespace {

// The id of a whole query made of the prefix and decimal digits, or -1. Digits beyond the
// 64-bit range make no id (reading them would give 0, a real object).
qint64 idQuery(const QString &text, const QString &prefix)
{
    if (!text.startsWith(prefix) || text.size() == prefix.size())
        return -1;
    const QStringRef digits = text.midRef(prefix.size());
    // Checked by hand because toLongLong would also take a sign or surrounding spaces: "$docId=42"
    // gives 42, while "$docId=+42" gives -1.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok);
    return ok ? id : -1;
}

} // namespace

ObjectsSearch::ObjectsSearch(ITypesConfig *types, QObject *parent)
    : IObjectFilter(parent), m_types(types)
{
}

void ObjectsSearch::setSearchText(const QString &text)
{
    m_text = text;
    // Reset first, so that a text fitting none of the forms, such as "$docId=4x", stays a free
    // text and no earlier id survives.
    m_mode = FreeText;
    m_id = -1;
    static const struct { const char *prefix; Mode mode; } forms[] = {
        {"$docId=", DocumentById}, {"$catId=", CategoryById}, {"$fileId=", FileById}};
    for (const auto &form : forms) {
        const qint64 id = idQuery(text, QLatin1String(form.prefix));
        if (id >= 0) {
            m_id = id;
            m_mode = form.mode;
            return;
        }
    }
}

bool ObjectsSearch::acceptsCategory(const BaseCategoryDescr &descr)
{
    if (descr.id < 0)
        return true;
    switch (m_mode) {
    case FreeText:
        if (m_documentType != -1)
            return false;
        // An empty text passes even without a types configuration; any other text then matches
        // nothing.
        return m_text.isEmpty() || (m_types && m_types->categoryMatches(descr, m_text));
    case CategoryById:
        return descr.id == m_id;
    default:
        return false;
    }
}

bool ObjectsSearch::acceptsDocument(const BaseDocumentDescr &descr)
{
    if (descr.id < 0)
        return true;
    switch (m_mode) {
    case FreeText:
        if (m_documentType != -1 && m_documentType != descr.type)
            return false;
        return m_text.isEmpty() || (m_types && m_types->documentMatches(descr, m_text));
    // The document type is not consulted here: an id query finds its document whatever type is
    // selected.
    case DocumentById:
        return descr.id == m_id;
    default:
        return false;
    }
}

bool ObjectsSearch::acceptsFile(const BaseFileDescr &descr)
{
    if (descr.id < 0)
        return true;
    switch (m_mode) {
    case FreeText:
        if (m_documentType != -1)
            return false;
        return m_text.isEmpty() || (m_types && m_types->fileMatches(descr, m_text));
    case FileById:
        return descr.id == m_id;
    // Queries for a document or category id end here and hide the file, even if its id is the same
    // number.
    default:
        return false;
    }
}
