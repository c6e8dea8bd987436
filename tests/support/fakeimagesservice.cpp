#include "fakeimagesservice.h"

#include "fakehttpservice.h"
#include "fakexmlservice.h"

#include <QRegularExpression>

namespace {

FakeHttpReply refused()
{
    return FakeHttpReply::text(401, "unauthorized\n");
}

FakeHttpReply notFound()
{
    return FakeHttpReply::text(404, FakeXmlService::notFoundPage(), "text/html; charset=utf-8");
}

} // namespace

FakeImagesService::FakeImagesService(FakeHttpService *http, const QString &basePath,
                                     QObject *parent)
    : QObject(parent), m_http(http), m_basePath(basePath)
{
    const QString base = QRegularExpression::escape(basePath);
    m_http->route("POST", basePath + QStringLiteral("images.xml"),
                  [this](const FakeHttpRequest &r) {
                      return authorized(r) ? onCreate(r) : refused();
                  });
    m_http->routeRegex("*", QRegularExpression(base + "images/(\\d+)\\.xml"),
                       [this](const FakeHttpRequest &r) {
                           return authorized(r) ? onItem(r.captures.value(1).toLongLong(), r)
                                                : refused();
                       });
    m_http->routeRegex("GET", QRegularExpression(base + "images/(\\d+)_[^/]*"),
                       [this](const FakeHttpRequest &r) {
                           return authorized(r) ? onBytes(r.captures.value(1).toLongLong())
                                                : refused();
                       });
}

bool FakeImagesService::authorized(const FakeHttpRequest &request) const
{
    return !m_authorizer || m_authorizer(request);
}

qint64 FakeImagesService::add(const QByteArray &bytes, const QByteArray &rawData)
{
    const qint64 id = m_nextId++;
    Picture &p = m_pictures[id];
    p.bytes = bytes;
    p.rawData = rawData;
    return id;
}

QString FakeImagesService::src(qint64 id) const
{
    return m_basePath + QStringLiteral("images/%1_image.jpg").arg(id);
}

QByteArray FakeImagesService::rawDataFor(const QByteArray &links)
{
    const QByteArray xml = "<attr-data><links>" + links.toBase64() + "</links><layers></layers>"
                           "</attr-data>";
    return xml.toBase64();
}

QByteArray FakeImagesService::imageXml(qint64 id, const QString &src, const QByteArray *rawData)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image>\n  <id>"
                     + QByteArray::number(id) + "</id>\n  <src>" + src.toUtf8() + "</src>\n";
    if (rawData)
        xml += "  <raw-data>" + *rawData + "</raw-data>\n";
    return xml + "</image>\n";
}

bool FakeImagesService::applyForm(qint64 id, const FakeHttpRequest &request)
{
    QList<FakeXmlService::FormPart> parts;
    if (!FakeXmlService::parseMultipart(request.header("Content-Type"), request.body, parts))
        return false;
    Picture &p = m_pictures[id];
    for (const FakeXmlService::FormPart &part : parts) {
        if (part.name == "image[file]") {
            p.bytes = part.data;
            p.fileName = part.filename;
            for (const auto &header : part.headers) {
                if (header.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
                    p.contentType = header.second;
            }
        } else if (part.name == "image[raw_data]") {
            p.rawData = part.data;
        } else if (part.name == "image[latitude]") {
            p.latitude = part.data;
        } else if (part.name == "image[longitude]") {
            p.longitude = part.data;
        } else {
            return false;
        }
    }
    ++p.uploads;
    return true;
}

FakeHttpReply FakeImagesService::onCreate(const FakeHttpRequest &request)
{
    const qint64 id = m_nextId;
    if (!applyForm(id, request)) {
        m_pictures.remove(id);
        return FakeHttpReply::text(422, "malformed form\n");
    }
    ++m_nextId;
    return FakeHttpReply::xml(imageXml(id, src(id)), 201);
}

FakeHttpReply FakeImagesService::onItem(qint64 id, const FakeHttpRequest &request)
{
    if (request.method == "PUT") {
        const bool known = m_pictures.contains(id);
        if (!applyForm(id, request)) {
            if (!known)
                m_pictures.remove(id);
            return FakeHttpReply::text(422, "malformed form\n");
        }
        m_nextId = qMax(m_nextId, id + 1);
        return FakeHttpReply::xml(imageXml(id, src(id)));
    }
    if (request.method != "GET" && request.method != "HEAD")
        return FakeHttpReply::text(405, "method not allowed\n");
    if (!m_pictures.contains(id))
        return notFound();
    const QByteArray rawData = m_pictures.value(id).rawData;
    return FakeHttpReply::xml(imageXml(id, src(id), &rawData));
}

FakeHttpReply FakeImagesService::onBytes(qint64 id) const
{
    if (!m_pictures.contains(id))
        return notFound();
    return FakeHttpReply::text(200, m_pictures.value(id).bytes, "image/jpeg");
}
