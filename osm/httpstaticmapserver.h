/*
 * Fetches static map pictures one at a time; a new request replaces the one still running, and the
 * result comes by signal.
 */
#pragma once

#include "istaticmapserver.h"
#include "istaticurlbuilder.h"
#include "mapsserver.h"

#include <QNetworkAccessManager>
#include <QPointer>

#include <memory>

class QNetworkReply;

namespace OSMaps {

// Static map pictures over HTTP, at most one request in flight.
class HttpStaticMapServer final : public IStaticMapServer
{
    Q_OBJECT
public:
    explicit HttpStaticMapServer(MapsServer kind, QObject *parent = nullptr);
    ~HttpStaticMapServer() override;

    void requestMap(GRealPoint centre, uint zoom, int width, int height) override;
    void cancel() override;

    QNetworkAccessManager *network() { return &m_network; }

private:
    void finished(QNetworkReply *reply, GRealPoint centre, uint zoom);

    std::unique_ptr<IStaticUrlBuilder> m_urlBuilder;
    QNetworkAccessManager m_network;
    // The reply whose answer still counts, null when idle. QPointer also turns null when the reply
    // is deleted, so cancel() never reaches a dead one.
    QPointer<QNetworkReply> m_current;
    int m_transferTimeoutMs;
};

} // namespace OSMaps
