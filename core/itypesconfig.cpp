/*
 * Supplies the default behaviour that type tables inherit: text search, category contents that are
 * never stored, and finding the pictures an HTML page shows. The three match methods hand their
 * descriptor's texts to one helper, so documents, categories and files are searched alike.
 */
#include "itypesconfig.h"
#include "imagesdatabase.h"
#include "lxmlhtmldocument.h"

#include <QUrl>

// The text is sought whole: "red car" does not match the separate keywords "red" and "car".
static bool textMatches(const QString &title, const QStringList &keywords,
                        const QString &description, const QString &text)
{
    if (text.isEmpty() || title.contains(text, Qt::CaseInsensitive))
        return true;
    for (const QString &keyword : keywords) {
        if (keyword.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return description.contains(text, Qt::CaseInsensitive);
}

bool ITypesConfig::documentMatches(const BaseDocumentDescr &d, const QString &text)
{
    return textMatches(d.title, d.keywords, d.description, text);
}

bool ITypesConfig::categoryMatches(const BaseCategoryDescr &c, const QString &text)
{
    return textMatches(c.title, c.keywords, c.description, text);
}

bool ITypesConfig::fileMatches(const BaseFileDescr &f, const QString &text)
{
    return textMatches(f.title, f.keywords, f.description, text);
}

bool ITypesConfig::writeCategoryData(const BaseCategoryDescr &, BaseData *, QPixmap &preview,
                                     QString &pretext, const QString &)
{
    m_lastError.clear();
    preview = QPixmap();
    pretext.clear();
    return true;
}

bool ITypesConfig::readCategoryData(const BaseCategoryDescr &, BaseData *, const QString &)
{
    m_lastError.clear();
    return true;
}

QList<qint64> ITypesConfig::shownImageIds(const QByteArray &html, const ImagesDatabase *images)
{
    QList<qint64> ids;
    if (!images)
        return ids;
    LXmlHtmlDocument document;
    if (!document.parse(html))
        return ids;
    const QList<LXmlHtmlNode *> elements = document.findElements("img");
    for (LXmlHtmlNode *element : elements) {
        const QString src = QString::fromUtf8(element->attr("src"));
        // A source that is no file URL, such as a web address, gives an empty path and is left
        // out.
        const QString path = QUrl(src).toLocalFile();
        const qint64 id = path.isEmpty() ? -1 : images->idFromImagePath(path);
        if (id != -1)
            ids << id;
    }
    // The found nodes belong to this function and are deleted before the document.
    qDeleteAll(elements);
    return ids;
}
