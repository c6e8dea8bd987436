/*
 * Fetches a map picture and reports it through staticMapLoaded. requestMap drops the request
 * before it and sends a GET; finished decodes the body and emits the picture, or a null one on
 * failure. m_current ties them together: a reply that is no longer current is discarded without a
 * signal.
 */
#include "httpstaticmapserver.h"

#include "mapqueststaticurlbuilder.h"
#include "mapsserversettings.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace OSMaps {

namespace {

// A view is never larger than a few screens; anything beyond is no answer to our request.
constexpr int maxSide = 8192;

QImage decodePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size comes from the picture's header, before pixels are allocated. A format that cannot
    // tell its size in advance gives an invalid one and is refused.
    if (!size.isValid() || size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return QImage();
    QImage image;
    reader.read(&image);
    return image;
}

} // namespace

HttpStaticMapServer::HttpStaticMapServer(MapsServer kind, QObject *parent)
    : IStaticMapServer(parent), m_urlBuilder(std::make_unique<MapQuestStaticUrlBuilder>()),
      m_transferTimeoutMs(MapsServerSettings::current().transferTimeoutMs)
{
    Q_UNUSED(kind)
}

// abort() emits finished at once, so the request is dropped while the members that handler reads
// still exist.
HttpStaticMapServer::~HttpStaticMapServer()
{
    cancel();
}

void HttpStaticMapServer::requestMap(GRealPoint centre, uint zoom, int width, int height)
{
    const QUrl url = m_urlBuilder->buildUrl(centre.longitude, centre.latitude, int(zoom), width,
                                            height);
    // Done before the URL is tested, so that an older picture cannot arrive after the null answer
    // below.
    cancel();
    if (url.isEmpty()) {
        const auto *builder = dynamic_cast<const MapQuestStaticUrlBuilder *>(m_urlBuilder.get());
        qDebug().noquote() << "static map:"
                           << (builder ? builder->problem() : QStringLiteral("no URL"));
        // Emitted before requestMap returns, so the receiver must be ready for it by then.
        emit staticMapLoaded(centre, zoom, QImage());
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, mapsUserAgent());
    request.setTransferTimeout(m_transferTimeoutMs);
    QNetworkReply *reply = m_network.get(request);
    m_current = reply;
    // Centre and zoom travel with the reply, so the answer carries the values of its own request.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, centre, zoom] { finished(reply, centre, zoom); });
}

void HttpStaticMapServer::cancel()
{
    if (!m_current)
        return;
    QNetworkReply *reply = m_current;
    // Cleared before abort(), which runs finished() at once: were the reply still current, the
    // cancelled request would be answered with a null picture.
    m_current = nullptr;
    reply->abort();
    reply->deleteLater();
}

void HttpStaticMapServer::finished(QNetworkReply *reply, GRealPoint centre, uint zoom)
{
    reply->deleteLater();
    // A cancelled request answers nothing; one that timed out answers a null picture.
    if (reply != m_current)
        return;
    // Cleared before the signal, because a receiver may call requestMap, and clearing afterwards
    // would lose the new reply.
    m_current = nullptr;
    QImage picture;
    if (reply->error() == QNetworkReply::NoError)
        picture = decodePicture(reply->readAll());
    if (picture.isNull()) {
        // The reply's own error text quotes the URL with its key: it is not logged.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // An HTTP error sets both an error and a status, so the status is preferred: a 403 reads
        // "the service answered 403".
        const QString why = reply->error() == QNetworkReply::NoError
                                ? QStringLiteral("the answer is no picture")
                            : status.isValid()
                                ? QStringLiteral("the service answered %1").arg(status.toInt())
                                : QStringLiteral("network error %1").arg(int(reply->error()));
        qDebug().noquote() << "static map: no picture from" << maskedUrl(reply->url()) << "-"
                           << why;
    }
    emit staticMapLoaded(centre, zoom, picture);
}

} // namespace OSMaps
