#pragma once

#include "fakehttpservice.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QRegularExpression>

#include <functional>

// The fake HTTP service as a tile server: "/osm-intl/<zoom>/<x>/<y>.png" answers a 256 x 256
// PNG of one colour per tile, with the date headers the test sets (empty: left out). A body
// hook replaces the picture for chosen tiles.
class FakeTileService
{
public:
    FakeTileService()
    {
        m_service.routeRegex("GET", QRegularExpression(QStringLiteral(
                                        "/osm-intl/(\\d+)/(\\d+)/(\\d+)\\.png")),
                             [this](const FakeHttpRequest &request) { return answer(request); });
    }

    FakeHttpService &service() { return m_service; }
    bool listen() { return m_service.listen(); }
    // The base URL as the tileServerUrl setting takes it: "http://127.0.0.1:<port>".
    QString baseUrl() const
    {
        QString url = m_service.baseUrl().toString();
        url.chop(1);
        return url;
    }
    // The cache folder name of this server.
    QString serverName() const { return QStringLiteral("127.0.0.1:%1").arg(m_service.port()); }

    static QString tilePath(int zoom, qint64 x, qint64 y)
    {
        return QStringLiteral("/osm-intl/%1/%2/%3.png").arg(zoom).arg(x).arg(y);
    }
    static QColor tileColour(int zoom, qint64 x, qint64 y)
    {
        return QColor::fromRgb(int((x * 37 + zoom * 11) % 256), int((y * 53 + zoom * 7) % 256),
                               int((x * 13 + y * 29) % 256));
    }
    static QByteArray tilePng(int zoom, qint64 x, qint64 y)
    {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(tileColour(zoom, x, y));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    int heads(int zoom, qint64 x, qint64 y) const
    {
        return m_service.count("HEAD", tilePath(zoom, x, y));
    }
    int gets(int zoom, qint64 x, qint64 y) const
    {
        return m_service.count("GET", tilePath(zoom, x, y));
    }
    int count(const QByteArray &method) const
    {
        int n = 0;
        for (const FakeHttpRequest &r : m_service.requests()) {
            if (r.method == method)
                ++n;
        }
        return n;
    }

    // Header values sent with every tile; empty ones are left out.
    QByteArray lastModified = "Tue, 15 Nov 1994 12:45:26 GMT";
    QByteArray date = "Wed, 16 Nov 1994 08:12:31 GMT";
    // Header names as sent ("Last-Modified" or "last-modified", say).
    QByteArray lastModifiedName = "Last-Modified";
    QByteArray dateName = "Date";
    // Returns true and sets the body to answer something else than the tile.
    std::function<bool(int zoom, qint64 x, qint64 y, QByteArray &body)> bodyHook;

private:
    FakeHttpReply answer(const FakeHttpRequest &request)
    {
        const int zoom = request.captures.value(1).toInt();
        const qint64 x = request.captures.value(2).toLongLong();
        const qint64 y = request.captures.value(3).toLongLong();
        QByteArray body;
        if (!bodyHook || !bodyHook(zoom, x, y, body))
            body = tilePng(zoom, x, y);
        FakeHttpReply reply;
        reply.body = body;
        reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
        if (!lastModified.isEmpty())
            reply.headers.append(qMakePair(lastModifiedName, lastModified));
        if (!date.isEmpty())
            reply.headers.append(qMakePair(dateName, date));
        return reply;
    }

    FakeHttpService m_service;
};
