#include "recordinghttpproxy.h"

#include "fakehttpservice.h"
#include "httprequestreader.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

struct RecordingHttpProxy::Client
{
    QPointer<QTcpSocket> socket;
    QPointer<QTcpSocket> upstream;
    QString upstreamKey;       // host:port of the open upstream connection
    QByteArray upstreamQueue;  // bytes waiting for the upstream connection
    HttpRequestReader reader;
    bool tunnel = false;
    int id = 0;
};

RecordingHttpProxy::RecordingHttpProxy(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &RecordingHttpProxy::onNewConnection);
}

RecordingHttpProxy::~RecordingHttpProxy()
{
    // Quietly: closing a socket here must not call back into this half-destroyed object.
    for (Client *c : qAsConst(m_clients)) {
        for (QTcpSocket *s : {c->socket.data(), c->upstream.data()}) {
            if (s) {
                s->disconnect(this);
                s->abort();
            }
        }
        delete c;
    }
    m_clients.clear();
}

bool RecordingHttpProxy::listen()
{
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 RecordingHttpProxy::port() const
{
    return m_server->serverPort();
}

void RecordingHttpProxy::requireCredentials(const QString &user, const QString &password,
                                            const QString &realm)
{
    m_expectedCredentials = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    m_realm = realm.toUtf8();
}

QString RecordingHttpProxy::connectAddress(const QString &host) const
{
    return m_mappedHosts.contains(host.toLower()) ? QStringLiteral("127.0.0.1") : host;
}

bool RecordingHttpProxy::isLoopback(const QString &host) const
{
    if (m_mappedHosts.contains(host.toLower()))
        return true;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool RecordingHttpProxy::authorized(const FakeHttpRequest &request) const
{
    return m_expectedCredentials.isEmpty()
           || request.header("Proxy-Authorization") == m_expectedCredentials;
}

void RecordingHttpProxy::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *c = new Client;
        c->socket = socket;
        c->id = m_nextId++;
        m_clients.insert(socket, c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onClientData(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { dropClient(c); });
    }
}

void RecordingHttpProxy::dropClient(Client *client)
{
    QTcpSocket *socket = client->socket;
    if (!m_clients.contains(socket))
        return;
    m_clients.remove(socket);
    if (client->upstream) {
        client->upstream->disconnect(this);
        client->upstream->abort();
        client->upstream->deleteLater();
    }
    delete client;
    if (socket) {
        socket->disconnect(this);
        socket->deleteLater();
    }
}

void RecordingHttpProxy::onClientData(Client *client)
{
    QTcpSocket *key = client->socket;
    if (!key)
        return;
    const QByteArray bytes = key->readAll();
    if (client->tunnel) {
        toUpstream(client, bytes);
        return;
    }
    client->reader.feed(bytes);
    FakeHttpRequest request;
    while (!client->tunnel && client->reader.next(request)) {
        request.connectionId = client->id;
        handle(client, request);
        if (!m_clients.contains(key))  // the client went away while it was answered
            return;
    }
    if (client->tunnel) {
        toUpstream(client, client->reader.takeUnread());
    } else if (client->reader.errorStatus()) {
        answer(client, client->reader.errorStatus(), client->reader.errorText(),
               {{"Connection", "close"}});
        client->socket->disconnectFromHost();
    }
}

void RecordingHttpProxy::answer(Client *client, int status, const QByteArray &text,
                                const HttpHeaderList &extra)
{
    const QByteArray body = text + '\n';
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' '
                       + FakeHttpService::reasonPhrase(status) + "\r\n";
    for (const auto &h : extra)
        bytes += h.first + ": " + h.second + "\r\n";
    bytes += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
             + "\r\n\r\n" + body;
    client->socket->write(bytes);
}

void RecordingHttpProxy::handle(Client *client, const FakeHttpRequest &request)
{
    m_log.append(request);
    if (!authorized(request)) {
        ++m_refused;
        answer(client, 407, "proxy credentials required",
               {{"Proxy-Authenticate", "Basic realm=\"" + m_realm + "\""}});
        return;
    }

    if (request.method == "CONNECT") {
        const int colon = request.target.lastIndexOf(':');
        const QString host = QString::fromUtf8(request.target.left(colon));
        bool ok = false;
        const quint16 port = request.target.mid(colon + 1).toUShort(&ok);
        if (colon <= 0 || !ok || !isLoopback(host)) {
            answer(client, 502, "only loopback targets are relayed");
            return;
        }
        client->tunnel = true;
        openUpstream(client, connectAddress(host), port);
        QPointer<QTcpSocket> socket = client->socket;
        connect(client->upstream, &QTcpSocket::connected, this, [socket] {
            if (socket)
                socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
        });
        return;
    }

    const QUrl url = request.url();
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
        answer(client, 400, "absolute http URL expected");
        return;
    }
    if (!isLoopback(url.host())) {
        answer(client, 502, "only loopback targets are relayed");
        return;
    }
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray bytes = request.method + ' ' + target + " HTTP/1.1\r\n";
    for (const auto &h : request.headers) {
        const QByteArray name = h.first.toLower();
        if (name.startsWith("proxy-") || name == "content-length" || name == "transfer-encoding")
            continue;
        bytes += h.first + ": " + h.second + "\r\n";
    }
    if (!request.body.isEmpty() || request.hasHeader("Content-Length"))
        bytes += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    bytes += "\r\n" + request.body;
    openUpstream(client, connectAddress(url.host()), quint16(url.port(80)));
    toUpstream(client, bytes);
}

void RecordingHttpProxy::openUpstream(Client *client, const QString &host, quint16 port)
{
    const QString key = host + QLatin1Char(':') + QString::number(port);
    if (client->upstream && client->upstreamKey == key)
        return;
    if (client->upstream) {
        client->upstream->disconnect(this);
        client->upstream->abort();
        client->upstream->deleteLater();
    }
    auto *upstream = new QTcpSocket(this);
    client->upstream = upstream;
    client->upstreamKey = key;
    client->upstreamQueue.clear();
    QPointer<QTcpSocket> socket = client->socket;
    auto reached = std::make_shared<bool>(false);
    connect(upstream, &QTcpSocket::connected, this, [upstream, client, reached, this] {
        *reached = true;
        if (!m_clients.contains(client->socket) || client->upstream != upstream)
            return;
        upstream->write(client->upstreamQueue);
        client->upstreamQueue.clear();
    });
    connect(upstream, &QTcpSocket::readyRead, this, [upstream, socket] {
        if (socket)
            socket->write(upstream->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, this, [upstream, socket] {
        if (socket) {
            if (upstream->isReadable())
                socket->write(upstream->readAll());
            socket->disconnectFromHost();
        }
    });
    connect(upstream, &QTcpSocket::errorOccurred, this, [this, upstream, client, reached] {
        if (*reached || !m_clients.contains(client->socket) || client->upstream != upstream)
            return;
        if (client->socket) {
            answer(client, 502, "upstream unreachable", {{"Connection", "close"}});
            client->socket->disconnectFromHost();
        }
    });
    upstream->connectToHost(host, port);
}

void RecordingHttpProxy::toUpstream(Client *client, const QByteArray &bytes)
{
    if (bytes.isEmpty() || !client->upstream)
        return;
    if (client->upstream->state() == QAbstractSocket::ConnectedState)
        client->upstream->write(bytes);
    else
        client->upstreamQueue.append(bytes);
}
