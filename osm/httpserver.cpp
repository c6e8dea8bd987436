#include "httpserver.h"

#include "httpdate.h"
#include "mapsserversettings.h"
#include "wikimediaurlbuilder.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace OSMaps {

namespace {

const char *const tileProperty = "tilePtr";
const char *const triesProperty = "triesCount";
const char *const oversizedProperty = "tileOversized";

// A tile picture decoded from the body, or null. Only a 256 x 256 picture is a tile; the size
// is read from the header first, so a hostile picture never gets its pixels allocated.
QImage decodeTile(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.size() != QSize(256, 256))
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

// Why a reply failed, without the reply's own error text, which quotes the whole URL.
QString failureText(const QNetworkReply *reply)
{
    if (reply->property(oversizedProperty).toBool())
        return QStringLiteral("the answer is larger than a tile may be");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        return QStringLiteral("the server answered %1").arg(status.toInt());
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("no answer in time");
    return QStringLiteral("network error %1").arg(int(reply->error()));
}

} // namespace

HttpServer::HttpServer(MapsServer kind, QObject *parent)
    : BaseServer(parent), m_kind(kind), m_urlBuilder(createUrlBuilder(kind))
{
    const MapsServerSettings settings = MapsServerSettings::current();
    m_transferTimeoutMs = settings.transferTimeoutMs;
    m_maxTileBytes = settings.maxTileBytes;
    const auto *builder = dynamic_cast<const WikimediaUrlBuilder *>(m_urlBuilder.get());
    if (builder && !builder->isValid())
        qDebug().noquote() << "tile server:" << builder->problem() << "- no tiles are fetched";
}

HttpServer::~HttpServer() = default;

QString HttpServer::name()
{
    return m_urlBuilder->serverName();
}

QString HttpServer::tileFormat()
{
    return m_urlBuilder->tileFormat();
}

GRealPoint HttpServer::pixelToLonLat(GPixelPoint p, int zoom)
{
    return OSMaps::pixelToLonLat(p, zoom);
}

GPixelPoint HttpServer::lonLatToPixel(GRealPoint p, int zoom)
{
    return OSMaps::lonLatToPixel(p.longitude, p.latitude, zoom);
}

GPixelPoint HttpServer::lonLatToPixel(GRealPointZ p)
{
    return OSMaps::lonLatToPixel(p.longitude, p.latitude, p.zoom);
}

void HttpServer::checkTile(TilePtr tile)
{
    if (!tile || tile->serverName() != name())
        return;
    send(Head, tile, QUrl(), 0);
}

void HttpServer::loadTile(TilePtr tile)
{
    if (!tile || tile->serverName() != name())
        return;
    send(Get, tile, QUrl(), 0);
}

void HttpServer::send(Method method, const TilePtr &tile, const QUrl &retryUrl, unsigned attempt)
{
    const QUrl url = retryUrl.isEmpty()
                         ? m_urlBuilder->url(QString::number(tile->x()), QString::number(tile->y()),
                                             QString::number(tile->zoom()))
                         : retryUrl;
    if (!url.isValid() || url.isEmpty()) {
        // No usable server address (said once when the server was made): nothing is sent.
        tileLoadFailed(tile);
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, mapsUserAgent());
    request.setTransferTimeout(m_transferTimeoutMs);
    QNetworkReply *reply = method == Head ? m_network.head(request) : m_network.get(request);
    reply->setProperty(tileProperty, QVariant::fromValue(tile));
    reply->setProperty(triesProperty, attempt + 1);
    if (method == Head) {
        connect(reply, &QNetworkReply::finished, this, &HttpServer::tileHeadLoadFinished);
        return;
    }
    // The body is taken as it arrives, so the network layer never holds more than its small
    // buffer of it, and a reply is refused the moment it is known to be too large: by its
    // Content-Length, or by what has arrived when it says no length.
    m_bodies.insert(reply, QByteArray());
    reply->setReadBufferSize(readBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > m_maxTileBytes)
            refuseOversized(reply);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readBody(reply); });
    connect(reply, &QNetworkReply::finished, this, &HttpServer::tileLoadFinished);
}

void HttpServer::readBody(QNetworkReply *reply)
{
    const auto it = m_bodies.find(reply);
    if (it == m_bodies.end() || reply->property(oversizedProperty).toBool())
        return;
    // What would go beyond the limit is never copied: the body stays within it.
    if (it->size() + reply->bytesAvailable() > m_maxTileBytes) {
        refuseOversized(reply);
        return;
    }
    it->append(reply->readAll());
}

void HttpServer::refuseOversized(QNetworkReply *reply)
{
    if (reply->property(oversizedProperty).toBool())
        return;
    reply->setProperty(oversizedProperty, true);
    m_bodies.insert(reply, QByteArray());
    if (!reply->isFinished())
        reply->abort();
}

void HttpServer::retryOrFail(Method method, QNetworkReply *reply, const TilePtr &tile,
                             const QString &why)
{
    const unsigned tries = reply->property(triesProperty).toUInt();
    // A refused oversized reply would only bring the same body again, and a tile nobody would
    // see arrive is asked for again when its map is shown.
    if (tries < 2 && !reply->property(oversizedProperty).toBool() && tileWanted(tile)) {
        send(method, tile, reply->url(), tries);
        return;
    }
    noteFailure(tile, why);
    tileLoadFailed(tile);
}

void HttpServer::noteFailure(const TilePtr &tile, const QString &why)
{
    if (m_failing)
        return;
    m_failing = true;
    qDebug().noquote() << QStringLiteral("tile server %1: tile %2/%3/%4 failed: %5; further "
                                         "failures are not logged until a tile arrives")
                              .arg(name())
                              .arg(tile->zoom())
                              .arg(tile->x())
                              .arg(tile->y())
                              .arg(why);
}

void HttpServer::tileHeadLoadFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    const TilePtr tile = reply->property(tileProperty).value<TilePtr>();
    if (!tile)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        retryOrFail(Head, reply, tile, failureText(reply));
        return;
    }
    const QDateTime date = replyDate(reply);
    if (date.isValid())
        tileChecked(tile, date);
    else
        tileCheckedWithoutDate(tile);
}

void HttpServer::tileLoadFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError)
        readBody(reply);
    const QByteArray bytes = m_bodies.take(reply);
    const TilePtr tile = reply->property(tileProperty).value<TilePtr>();
    if (!tile)
        return;
    QImage image;
    QString why;
    if (reply->error() != QNetworkReply::NoError || reply->property(oversizedProperty).toBool()) {
        why = failureText(reply);
    } else {
        image = decodeTile(bytes);
        if (image.isNull())
            why = QStringLiteral("the answer is no 256 x 256 picture");
    }
    if (image.isNull()) {
        retryOrFail(Get, reply, tile, why);
        return;
    }
    m_failing = false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QDateTime date = replyDate(reply);
    if (date.isValid())
        tileDownloaded(tile, image, bytes, date);
    else
        tileLoaded(tile, image);
}

} // namespace OSMaps
