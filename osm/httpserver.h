#pragma once

#include "baseserver.h"
#include "iurlbuilder.h"
#include "mapsgeometry.h"
#include "mapsserver.h"

#include <QHash>
#include <QNetworkAccessManager>

#include <memory>

class QNetworkReply;

namespace OSMaps {

// The tile server over HTTP: a HEAD to learn the date of the server's copy and a GET for the
// picture, each tried twice before the tile counts as failed. A reply refused for its size is
// not tried again, nor a request for a map that has been hidden meanwhile.
class HttpServer : public BaseServer, public ITileMath
{
    Q_OBJECT
public:
    explicit HttpServer(MapsServer kind, QObject *parent = nullptr);
    ~HttpServer() override;

    void checkTile(TilePtr tile) override;
    void loadTile(TilePtr tile) override;
    QString name() override;
    int maxZoom() override { return 17; }
    QString tileFormat() override;
    bool isAvailable() override { return true; }
    qint64 worldWidth(int zoom) override { return worldSize(zoom); }
    qint64 worldHeight(int zoom) override { return worldSize(zoom); }

    GRealPoint pixelToLonLat(GPixelPoint p, int zoom) override;
    GPixelPoint lonLatToPixel(GRealPoint p, int zoom) override;
    GPixelPoint lonLatToPixel(GRealPointZ p) override;

    MapsServer kind() const { return m_kind; }
    QNetworkAccessManager *network() { return &m_network; }

    // The most a tile reply holds in the network layer before it is read: with it the body of
    // a refused reply costs no more memory than the limit.
    static constexpr qint64 readBufferBytes = 64 * 1024;

public slots:
    void tileLoadFinished();
    void tileHeadLoadFinished();

private:
    enum Method { Head, Get };
    // The first attempt builds the URL; a retry goes to the URL of the failed reply.
    void send(Method method, const TilePtr &tile, const QUrl &retryUrl, unsigned attempt);
    // Sends a failed request once more when that is due, else reports the failure.
    void retryOrFail(Method method, QNetworkReply *reply, const TilePtr &tile, const QString &why);
    // Reads what has arrived of a GET; refuses the reply once it is beyond the limit.
    void readBody(QNetworkReply *reply);
    void refuseOversized(QNetworkReply *reply);
    // Logs the first failure after a success, not every failed tile of an unreachable server.
    void noteFailure(const TilePtr &tile, const QString &why);

    MapsServer m_kind;
    std::unique_ptr<IUrlBuilder> m_urlBuilder;
    QNetworkAccessManager m_network;
    int m_transferTimeoutMs;
    qint64 m_maxTileBytes;
    bool m_failing = false;
    // The body read so far of every GET in flight.
    QHash<QNetworkReply *, QByteArray> m_bodies;
};

} // namespace OSMaps
