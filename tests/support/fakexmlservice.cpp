/*
 * Serves a small XML web service from maps in memory. The constructor registers the routes; each
 * route's lambda checks authorized() first, then hands the captured id and kind to an on...()
 * handler. Handlers read or change the objects in m_stores, and build most of their answers with
 * listReply() and itemReply(). Creates and updates go through applyForm(), which parses the
 * multipart body and sends each part to a field or to one of the byte maps. Times come from a
 * counter rather than the real clock, so the same sequence of calls gives the same replies.
 */
#include "fakexmlservice.h"

#include "fakehttpservice.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <QXmlStreamWriter>

namespace {

// The three tables are indexed by Kind, so their order must follow the enum: Documents,
// Categories, Files. The third kind has different names by place: "files" in paths,
// "uploaded-file" in XML, "file" in form fields.
const char *const rootNames[] = {"document", "category", "uploaded-file"};
const char *const listNames[] = {"documents", "categories", "uploaded-files"};
const char *const formPrefixes[] = {"document", "category", "file"};

FakeHttpReply notFound()
{
    return FakeHttpReply::text(404, FakeXmlService::notFoundPage(), "text/html; charset=utf-8");
}

} // namespace

// The routes keep `this`, so this object must live for as long as `http` may still dispatch
// requests to them.
FakeXmlService::FakeXmlService(FakeHttpService *http, const QString &basePath, QObject *parent)
    : QObject(parent), m_http(http)
{
    // Escaped because the path becomes part of a regular expression; a "." in it must match only a
    // dot.
    const QString base = QRegularExpression::escape(basePath);
    // Whatever is not one of the first two names counts as Files, which is enough because the
    // patterns below let only three names through. The lambda is captured by value, as it is a
    // local of the constructor.
    auto kindOf = [](const QString &name) {
        return name == QLatin1String("documents")    ? Documents
               : name == QLatin1String("categories") ? Categories
                                                     : Files;
    };
    // The handler itself looks at the method and answers 405 for those it does not serve. A
    // refused request never reaches the handler, so it changes nothing.
    m_http->routeRegex("*", QRegularExpression(base + "(documents|categories|files)\\.xml"),
                       [this, kindOf](const FakeHttpRequest &r) {
                           return authorized(r) ? onCollection(kindOf(r.captures.value(1)), r)
                                                : FakeHttpReply::text(401, "unauthorized\n");
                       });
    // The optional minus sign lets negative ids through to the handler, which answers its 404 page
    // for them unless such an object was added.
    m_http->routeRegex("*", QRegularExpression(base + "(documents|categories|files)/(-?\\d+)\\.xml"),
                       [this, kindOf](const FakeHttpRequest &r) {
                           return authorized(r) ? onItem(kindOf(r.captures.value(1)),
                                                         r.captures.value(2).toLongLong(), r)
                                                : FakeHttpReply::text(401, "unauthorized\n");
                       });
    m_http->routeRegex("*", QRegularExpression(base + "documents/(-?\\d+)/binary_content"),
                       [this](const FakeHttpRequest &r) {
                           return authorized(r) ? onBinary(r.captures.value(1).toLongLong(), r)
                                                : FakeHttpReply::text(401, "unauthorized\n");
                       });
    m_http->routeRegex("GET", QRegularExpression(base + "files/(-?\\d+)/download/file\\.txt"),
                       [this](const FakeHttpRequest &r) {
                           return authorized(r) ? onDownload(r.captures.value(1).toLongLong())
                                                : FakeHttpReply::text(401, "unauthorized\n");
                       });
    m_http->routeRegex("GET", QRegularExpression(base + "categories/(-?\\d+)/subcategories\\.xml"),
                       [this](const FakeHttpRequest &r) {
                           return authorized(r) ? onSubcategories(r.captures.value(1).toLongLong())
                                                : FakeHttpReply::text(401, "unauthorized\n");
                       });
    m_http->routeRegex("GET", QRegularExpression(base + "categories/(-?\\d+)/documents\\.xml"),
                       [this](const FakeHttpRequest &r) {
                           return authorized(r) ? onKnowledgeDocuments(r.captures.value(1).toLongLong())
                                                : FakeHttpReply::text(401, "unauthorized\n");
                       });
}

QByteArray FakeXmlService::notFoundPage()
{
    return "<!DOCTYPE html>\n<html><head><title>The page you were looking for doesn't exist (404)"
           "</title></head><body><h1>Not Found</h1></body></html>\n";
}

// Without an authorizer every request passes.
bool FakeXmlService::authorized(const FakeHttpRequest &request) const
{
    return !m_authorizer || m_authorizer(request);
}

QString FakeXmlService::nextTime()
{
    // Whole seconds plus 250 ms, so that callers that drop milliseconds can be told apart.
    const QDateTime base(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    // Each call moves on by one second: the first gives 10:00:00.250, the second 10:00:01.250. Two
    // stamps are therefore never equal, and a later change has a later time.
    return base.addSecs(m_clock++).addMSecs(250).toString(Qt::ISODateWithMs);
}

// Elements that add() starts from. The order here does not matter, since the map writes them out
// sorted by key.
FakeXmlService::Fields FakeXmlService::defaults(Kind kind) const
{
    switch (kind) {
    case Documents:
        return {{"types", "0"}, {"keywords", ""}, {"title", ""}, {"description", ""},
                {"longitude", ""}, {"latitude", ""}, {"zoom", ""}, {"access", "0"},
                {"auxiliary-data", ""}, {"document-id", ""}, {"categories-ids", ""},
                {"unsorted", "1"}, {"source", ""}, {"originality", "1"}, {"priority", "0"},
                {"time-label", ""}, {"time-label-2", ""}, {"language", ""},
                {"real-created-at", ""}, {"hashtags", ""}};
    case Categories:
        return {{"types", "0"}, {"auxiliary-data", ""}, {"title", ""}, {"access", "0"},
                {"category-id", ""}, {"keywords", ""}, {"description", ""}, {"style", ""},
                {"priority", "0"}, {"hashtags", ""}};
    case Files:
        return {{"document-id", ""}, {"title", ""}, {"keywords", ""}, {"description", ""}};
    }
    return {};
}

qint64 FakeXmlService::add(Kind kind, const Fields &given)
{
    Fields f = defaults(kind);
    // Taken once, so that a new object has equal creation and update times.
    const QString now = nextTime();
    f["created-at"] = now;
    f["updated-at"] = now;
    if (kind != Files)
        f["counter"] = "1";
    // Given elements are written last and so win over the defaults, the times and the counter.
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        f[it.key()] = it.value();
    qint64 id = f.value("id").toLongLong();
    if (!f.contains("id")) {
        id = m_nextId[kind]++;
        f["id"] = QString::number(id);
    } else {
        // Keeps later automatic ids above a given one: id 7 with the next id at 1 moves it to 8,
        // while a given id 3 after that leaves it at 8.
        m_nextId[kind] = qMax(m_nextId[kind], id + 1);
    }
    // An object already stored under this id is replaced.
    store(kind).objects.insert(id, f);
    return id;
}

bool FakeXmlService::contains(Kind kind, qint64 id) const
{
    return store(kind).objects.contains(id);
}

// An unknown id gives an empty map.
FakeXmlService::Fields FakeXmlService::fields(Kind kind, qint64 id) const
{
    return store(kind).objects.value(id);
}

void FakeXmlService::setField(Kind kind, qint64 id, const QString &element, const QString &text)
{
    // The check matters because operator[] would otherwise create an empty object for an unknown
    // id.
    if (contains(kind, id))
        store(kind).objects[id][element] = text;
}

void FakeXmlService::removeField(Kind kind, qint64 id, const QString &element)
{
    if (contains(kind, id))
        store(kind).objects[id].remove(element);
}

int FakeXmlService::size(Kind kind) const
{
    return store(kind).objects.size();
}

// The id counters, the clock and the authorizer are kept, so objects added afterwards get fresh
// ids and later times.
void FakeXmlService::clear()
{
    for (Store &s : m_stores)
        s.objects.clear();
    m_contents.clear();
    m_binaries.clear();
    m_fileBytes.clear();
    m_fileNames.clear();
}

QByteArray FakeXmlService::objectXml(const QString &root, const Fields &fields,
                                     const QByteArray *content)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(root);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        w.writeTextElement(it.key(), it.value());
    // A null pointer leaves the element out, while an empty array still writes an empty one. The
    // bytes are read as UTF-8 text.
    if (content)
        w.writeTextElement(QStringLiteral("content"), QString::fromUtf8(*content));
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Writes the objects in the order of `ids`, which callers use to list categories level by level.
// An empty list has a different root element, whatever the kind.
FakeHttpReply FakeXmlService::listReply(Kind kind, const QList<qint64> &ids) const
{
    if (ids.isEmpty())
        return FakeHttpReply::xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<nil-classes type=\"array\"/>\n");
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(listNames[kind]));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("array"));
    for (const qint64 id : ids) {
        const Fields f = store(kind).objects.value(id);
        w.writeStartElement(QLatin1String(rootNames[kind]));
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            w.writeTextElement(it.key(), it.value());
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return FakeHttpReply::xml(out);
}

FakeHttpReply FakeXmlService::itemReply(Kind kind, qint64 id, bool withContent) const
{
    // A document with no stored content gives an empty array here, so its reply has an empty
    // "content" element.
    const QByteArray content = m_contents.value(id);
    return FakeHttpReply::xml(objectXml(QLatin1String(rootNames[kind]), fields(kind, id),
                                        withContent ? &content : nullptr));
}

// Turns a form field name into an element name, or gives an empty string when the prefix or the
// closing bracket is missing. With the prefix "document", "document[time_label]" becomes
// "time-label".
QString FakeXmlService::elementName(const QByteArray &formName, const QByteArray &kindPrefix)
{
    const QByteArray prefix = kindPrefix + '[';
    if (!formName.startsWith(prefix) || !formName.endsWith(']'))
        return QString();
    QString name = QString::fromUtf8(formName.mid(prefix.size(), formName.size() - prefix.size() - 1));
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

// Strict parser: it wants CRLF line ends, a Content-Length in each part and nothing after the
// closing delimiter. On failure `parts` may already hold the parts read so far, so use it only
// when the result is true.
bool FakeXmlService::parseMultipart(const QByteArray &contentType, const QByteArray &body,
                                    QList<FormPart> &parts)
{
    const QByteArray marker = "multipart/form-data; boundary=";
    if (!contentType.startsWith(marker))
        return false;
    const QByteArray boundary = contentType.mid(marker.size());
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    parts.clear();
    int pos = 0;
    if (!body.startsWith(delimiter))
        return false;
    // At the top of each round `pos` stands on a delimiter. After it come either "--" and CRLF
    // ending the body, or CRLF and another part.
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 4) == "--\r\n" && pos + 4 == body.size())
            return true;
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const int headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return false;
        FormPart part;
        const QList<QByteArray> lines = body.mid(pos, headersEnd - pos).split('\n');
        int declaredLength = -1;
        for (int i = 0; i < lines.size(); ++i) {
            // The last line is exempt, because its CRLF belongs to the blank-line marker that was
            // cut off.
            if (i + 1 < lines.size() && !lines.at(i).endsWith('\r'))
                return false;
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                return false;
            const QByteArray key = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            part.headers.append({key, value});
            if (key.compare("Content-Length", Qt::CaseInsensitive) == 0)
                declaredLength = value.toInt();
            if (key.compare("Content-Disposition", Qt::CaseInsensitive) != 0)
                continue;
            // A parameter counts only with a space before it and a semicolon after its closing
            // quote, the last one included: `form-data; name="document[title]";` yields the name
            // "document[title]".
            static const QRegularExpression param(QStringLiteral(" (\\w+)=\"([^\"]*)\";"));
            auto it = param.globalMatch(QString::fromUtf8(value));
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                if (m.captured(1) == QLatin1String("name"))
                    part.name = m.captured(2).toUtf8();
                else if (m.captured(1) == QLatin1String("filename")) {
                    part.filename = m.captured(2).toUtf8();
                    part.hasFilename = true;
                }
            }
        }
        pos = headersEnd + 4;
        const int next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            return false;
        part.data = body.mid(pos, next - pos);
        // A part without Content-Length still has -1 here and is refused, as a size is never
        // negative.
        if (declaredLength != part.data.size())
            return false;
        parts.append(part);
        // Skips only the CRLF, so that the next round starts on the delimiter itself.
        pos = next + 2;
    }
}

// The object must already exist, since operator[] below would create it. A body that does not
// parse is refused before anything is changed.
bool FakeXmlService::applyForm(Kind kind, qint64 id, const FakeHttpRequest &request)
{
    QList<FormPart> parts;
    if (!parseMultipart(request.header("Content-Type"), request.body, parts))
        return false;
    Fields &f = store(kind).objects[id];
    bool changed = false;
    for (const FormPart &part : parts) {
        const QString element = elementName(part.name, formPrefixes[kind]);
        if (element.isEmpty())
            return false;
        // Content and file bytes are kept apart from the fields, so ordinary replies about the
        // object do not carry them.
        if (kind == Documents && element == QLatin1String("content")) {
            m_contents[id] = part.data;
        } else if (kind == Files && element == QLatin1String("file")) {
            m_fileBytes[id] = part.data;
            m_fileNames[id] = part.filename;
        } else {
            f[element] = QString::fromUtf8(part.data);
        }
        changed = true;
    }
    // One form counts as one revision however many parts it has: counter "1" becomes "2". A form
    // with no parts leaves the time and counter alone.
    if (changed) {
        f["updated-at"] = nextTime();
        if (kind != Files)
            f["counter"] = QString::number(f.value("counter").toULongLong() + 1);
    }
    return true;
}

FakeHttpReply FakeXmlService::onCollection(Kind kind, const FakeHttpRequest &request)
{
    if (request.method == "GET" || request.method == "HEAD")
        return listReply(kind, store(kind).objects.keys());
    if (request.method != "POST")
        return FakeHttpReply::text(405, "method not allowed\n");
    const qint64 id = add(kind);
    // Saved before the form is applied, because applyForm() moves "updated-at" on.
    const QString created = fields(kind, id).value("created-at");
    if (!applyForm(kind, id, request)) {
        // The object goes away again, but its id stays used up: after a refused create with id 4,
        // the next object gets 5.
        store(kind).objects.remove(id);
        return FakeHttpReply::text(400, "malformed form\n");
    }
    // A new object starts at its first revision, whatever the form changed.
    setField(kind, id, "updated-at", created);
    if (kind != Files)
        setField(kind, id, "counter", "1");
    return itemReply(kind, id, false);
}

FakeHttpReply FakeXmlService::onItem(Kind kind, qint64 id, const FakeHttpRequest &request)
{
    // Comes before the method check, so an unknown id gets 404 for every method.
    if (!contains(kind, id))
        return notFound();
    if (request.method == "GET" || request.method == "HEAD") {
        // Only documents have a "content" element, and only no_content=1 drops it; any other value
        // keeps it.
        const bool withContent = kind == Documents
                                 && request.query.queryItemValue(QStringLiteral("no_content")) != "1";
        return itemReply(kind, id, withContent);
    }
    if (request.method == "POST") {
        // A delete arrives as a POST with "_method=delete" in its body. The content type is
        // compared whole, so one with a charset added gets 422.
        if (request.header("Content-Type") != "application/x-www-form-urlencoded"
            || QUrlQuery(QString::fromUtf8(request.body)).queryItemValue("_method") != "delete")
            return FakeHttpReply::text(422, "unsupported form\n");
        store(kind).objects.remove(id);
        m_contents.remove(id);
        m_binaries.remove(id);
        m_fileBytes.remove(id);
        m_fileNames.remove(id);
        return FakeHttpReply::text(200, "");
    }
    if (request.method == "PUT") {
        if (!applyForm(kind, id, request))
            return FakeHttpReply::text(400, "malformed form\n");
        return itemReply(kind, id, false);
    }
    return FakeHttpReply::text(405, "method not allowed\n");
}

FakeHttpReply FakeXmlService::onBinary(qint64 id, const FakeHttpRequest &request)
{
    if (!contains(Documents, id))
        return notFound();
    if (request.method == "GET") {
        // A known document without a binary also answers 404, unlike one whose binary is present
        // but empty.
        if (!m_binaries.contains(id))
            return notFound();
        return FakeHttpReply::text(200, m_binaries.value(id), "application/octet-stream");
    }
    if (request.method == "PUT") {
        QList<FormPart> parts;
        // Exactly one part is accepted. Storing it leaves the document's "updated-at" and counter
        // as they were.
        if (!parseMultipart(request.header("Content-Type"), request.body, parts) || parts.size() != 1
            || parts.first().name != "document[file]")
            return FakeHttpReply::text(400, "malformed form\n");
        m_binaries[id] = parts.first().data;
        return FakeHttpReply::text(200, "");
    }
    return FakeHttpReply::text(405, "method not allowed\n");
}

FakeHttpReply FakeXmlService::onDownload(qint64 id)
{
    if (!contains(Files, id))
        return notFound();
    // A known file without bytes answers 200 with an empty body.
    return FakeHttpReply::text(200, m_fileBytes.value(id), "application/octet-stream");
}

// Walks the category tree breadth first. With 2 under 1 and 3 under 2, starting from 1 finds 2,
// then 3.
QList<qint64> FakeXmlService::descendants(qint64 categoryId) const
{
    QList<qint64> found;
    QList<qint64> queue{categoryId};
    while (!queue.isEmpty()) {
        const QString parent = QString::number(queue.takeFirst());
        for (auto it = store(Categories).objects.cbegin(); it != store(Categories).objects.cend(); ++it) {
            // Parents are compared as text, so "category-id" must be the plain decimal id. The
            // check on `found` also ends the walk when categories form a loop.
            if (it.value().value("category-id") == parent && !found.contains(it.key())) {
                found.append(it.key());
                queue.append(it.key());
            }
        }
    }
    return found;
}

FakeHttpReply FakeXmlService::onSubcategories(qint64 id) const
{
    if (!contains(Categories, id))
        return notFound();
    return listReply(Categories, descendants(id));
}

FakeHttpReply FakeXmlService::onKnowledgeDocuments(qint64 id) const
{
    if (!contains(Categories, id))
        return notFound();
    QList<qint64> tree = descendants(id);
    // descendants() leaves out the starting category of an ordinary tree, yet documents directly
    // in it belong to the answer.
    tree.prepend(id);
    QList<qint64> ids;
    for (auto it = store(Documents).objects.cbegin(); it != store(Documents).objects.cend(); ++it) {
        // Splits a list such as "4,7"; a document without categories gives no entries rather than
        // one that reads as 0.
        const QStringList cats = it.value().value("categories-ids").split(',', Qt::SkipEmptyParts);
        for (const QString &c : cats) {
            if (tree.contains(c.toLongLong())) {
                ids.append(it.key());
                // Stops at the first match, so a document in several categories of the tree is
                // listed once.
                break;
            }
        }
    }
    return listReply(Documents, ids);
}
