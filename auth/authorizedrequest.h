#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

// Builds the requests of the program to the service: every request carries the desktop-client
// header, and the bearer token goes only to the service host itself (same scheme, host and
// port), never to other addresses such as pictures linked from a document.
class AuthorizedRequest
{
public:
    static QNetworkRequest build(const QUrl &url, const QString &serviceHost, const QString &token);
    // Scheme, host and port (with the scheme's default) are equal.
    static bool sameOrigin(const QUrl &url, const QUrl &serviceHost);
};
