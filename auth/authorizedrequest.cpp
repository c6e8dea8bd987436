#include "authorizedrequest.h"

namespace {

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80
                                                                                              : -1);
}

} // namespace

bool AuthorizedRequest::sameOrigin(const QUrl &url, const QUrl &serviceHost)
{
    if (!url.isValid() || !serviceHost.isValid() || serviceHost.host().isEmpty())
        return false;
    return url.scheme().compare(serviceHost.scheme(), Qt::CaseInsensitive) == 0
           && url.host().compare(serviceHost.host(), Qt::CaseInsensitive) == 0
           && effectivePort(url) == effectivePort(serviceHost);
}

QNetworkRequest AuthorizedRequest::build(const QUrl &url, const QString &serviceHost,
                                         const QString &token)
{
    QNetworkRequest request(url);
    // Without a token there is nobody to vouch for: an empty "Bearer " is not sent.
    if (!token.isEmpty() && sameOrigin(url, QUrl(serviceHost)))
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("X-CmDesktopClient", "1.0");
    return request;
}
