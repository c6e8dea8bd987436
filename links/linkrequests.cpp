/*
 * Builds addresses and sets limits for the requests of the link selectors. The reply limit is one
 * value shared by the whole process, while the host and the time-out are read from the ZADEAuth
 * instance on each call, so a change there shows in the next request.
 */
#include "linkrequests.h"

#include "zadeauth.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

constexpr qint64 defaultMaxReplySize = 32 * 1024 * 1024;
qint64 replySizeCap = defaultMaxReplySize;

} // namespace

qint64 LinkRequests::maxReplySize()
{
    return replySizeCap;
}

void LinkRequests::setMaxReplySize(qint64 bytes)
{
    replySizeCap = bytes > 0 ? bytes : defaultMaxReplySize;
}

QString LinkRequests::percentEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QUrl LinkRequests::withQuery(const QUrl &address, const QList<QPair<QString, QString>> &items)
{
    QStringList parts;
    for (const auto &item : items)
        parts << percentEncoded(item.first) + QLatin1Char('=') + percentEncoded(item.second);
    QUrl url = address;
    // The parts are already percent-encoded and strict parsing keeps them so: a "&" inside a value
    // stays "%26" and starts no new item.
    url.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

QString LinkRequests::serviceHost()
{
    QString host = ZADEAuth::instance().host();
    // An empty host stays empty instead of becoming "/".
    if (!host.isEmpty() && !host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return host;
}

QString LinkRequests::serviceDocumentLink(const QString &host, const QString &id)
{
    return host + QStringLiteral("documents/") + id + QStringLiteral(".html");
}

void LinkRequests::applyTransferTimeout(QNetworkRequest &request)
{
    request.setTransferTimeout(ZADEAuth::instance().transferTimeout());
}

void LinkRequests::capReplySize(QNetworkReply *reply)
{
    QPointer<QNetworkReply> guarded(reply);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [guarded](qint64 received, qint64 total) {
                         // Read at each progress signal, so a new limit also reaches running
                         // replies. The total is -1 while the length is unknown; then the received
                         // count alone decides.
                         const qint64 cap = maxReplySize();
                         if (guarded && (received > cap || total > cap))
                             guarded->abort();
                     });
}
