#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as a fake peer received it: the request line, the headers in arrival order and
// the body exactly as sent (chunked bodies are decoded).
struct FakeHttpRequest
{
    QByteArray method;
    QByteArray target;          // as written in the request line
    QByteArray version;         // "HTTP/1.1"
    QString path;               // decoded path of the target, "/" at least
    QUrlQuery query;            // query of the target
    HttpHeaderList headers;
    QByteArray body;
    int connectionId = 0;       // the same number for requests that came over one connection
    quint16 peerPort = 0;       // the client's port of that connection
    QStringList captures;       // groups of the regular expression that chose the route

    // Value of the first header with this name (names compare case-insensitively).
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The target as a URL (absolute for requests sent to a proxy).
    QUrl url() const { return QUrl::fromEncoded(target); }
    // HTTP/1.1 keeps the connection unless told otherwise; HTTP/1.0 only when asked.
    bool wantsKeepAlive() const;
};
