/*
 * Runs a small HTTP server inside the test's event loop. Bytes from a socket go through the
 * connection's reader, and each finished request is logged, counted as in flight and queued.
 * processNext() takes one from the queue, answer() picks the reply from the injections and routes,
 * and send() writes it, at once or after a latency, and then turns to the next. Large bodies are
 * fed by pumpStream() as the socket drains. The connection records are shared by all these steps
 * and are deleted as soon as their socket disconnects, so code that runs later has to look them up
 * again.
 */
#include "fakehttpservice.h"

#include "httprequestreader.h"
#include "tlstcpserver.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// State of one client socket. m_connections holds it under the socket's pointer and owns it until
// dropConnection() or the service's destructor deletes it.
struct FakeHttpService::Connection
{
    QPointer<QTcpSocket> socket;
    HttpRequestReader reader;
    QList<FakeHttpRequest> pending;
    int id = 0;
    // Set by processNext() and cleared by send(); while it is set, further requests wait in
    // pending.
    bool answering = false;  // a reply is being prepared (latency) or withheld (silent)
    int unanswered = 0;      // requests of this connection counted in flight
    // Once set, nothing more is read from the socket and no further reply is started.
    bool closing = false;
    qint64 streamLeft = 0;          // bytes of a streamed body still to write
    bool closeAfterStream = false;
};

FakeHttpService::FakeHttpService(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpService::onNewConnection);
}

FakeHttpService::~FakeHttpService()
{
    for (Connection *c : qAsConst(m_connections))
        delete c;
}

bool FakeHttpService::listen()
{
    // Calling it again while already listening succeeds and keeps the port.
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0);
}

bool FakeHttpService::listenTls(const QSslKey &key, const QList<QSslCertificate> &chain)
{
    // The kind of server is fixed once it listens: after a plain listen() this returns false,
    // after an earlier listenTls() true.
    if (m_server->isListening())
        return m_tls;
    // The plain server is replaced as a whole, so the newConnection signal has to be connected
    // again for the new one.
    delete m_server;
    m_server = new TlsTcpServer(key, chain, this);
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpService::onNewConnection);
    m_tls = true;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpService::port() const
{
    return m_server->serverPort();
}

QUrl FakeHttpService::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port()));
}

QUrl FakeHttpService::url(const QString &path) const
{
    // The leading slash is dropped, so "/a/b" and "a/b" give the same URL.
    return baseUrl().resolved(QUrl(path.startsWith(QLatin1Char('/')) ? path.mid(1) : path));
}

int FakeHttpService::addRoute(Route route)
{
    // Numbers count upwards and are not handed out again after a removal, so an old id cannot hit
    // a newer route.
    route.id = m_nextRouteId++;
    m_routes.append(route);
    return route.id;
}

int FakeHttpService::route(const QByteArray &method, const QString &path, Handler handler,
                           int latencyMs)
{
    // The 0 only fills the id's place; addRoute() sets the real one.
    return addRoute({0, method, Route::Exact, path, {}, std::move(handler), latencyMs});
}

int FakeHttpService::routePrefix(const QByteArray &method, const QString &prefix, Handler handler,
                                 int latencyMs)
{
    return addRoute({0, method, Route::Prefix, prefix, {}, std::move(handler), latencyMs});
}

int FakeHttpService::routeRegex(const QByteArray &method, const QRegularExpression &pattern,
                                Handler handler, int latencyMs)
{
    // Anchored, so that "documents/1" does not also match "documents/12/files".
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern.pattern()),
                                      pattern.patternOptions());
    return addRoute({0, method, Route::Regex, QString(), anchored, std::move(handler), latencyMs});
}

// Applies to requests answered from now on; a reply already waiting keeps its delay. With 0 or
// less the route falls back to the service's own latency.
void FakeHttpService::setRouteLatency(int routeId, int latencyMs)
{
    for (Route &r : m_routes) {
        if (r.id == routeId)
            r.latencyMs = latencyMs;
    }
}

void FakeHttpService::removeRoute(int routeId)
{
    for (int i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].id == routeId) {
            m_routes.removeAt(i);
            return;
        }
    }
}

// Pending injections go as well, while the request log stays.
void FakeHttpService::clearRoutes()
{
    m_routes.clear();
    m_injections.clear();
}

// A positive count is used up by that many matching requests. With 0 or less it is not counted
// down, and the injection stays in force until it is cleared.
void FakeHttpService::injectStatus(const QByteArray &method, const QString &path, int status,
                                   int count)
{
    m_injections.append({method, path, status, count});
}

// "*" stands for any method. The path is compared in full and in its decoded form, without the
// query.
QList<FakeHttpRequest> FakeHttpService::requests(const QByteArray &method,
                                                 const QString &path) const
{
    QList<FakeHttpRequest> list;
    for (const FakeHttpRequest &r : m_log) {
        if ((method == "*" || r.method == method) && r.path == path)
            list.append(r);
    }
    return list;
}

int FakeHttpService::count(const QByteArray &method, const QString &path) const
{
    return requests(method, path).size();
}

FakeHttpRequest FakeHttpService::lastRequest() const
{
    return m_log.isEmpty() ? FakeHttpRequest() : m_log.last();
}

void FakeHttpService::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *c = new Connection;
        c->socket = socket;
        c->id = m_nextConnectionId++;
        m_connections.insert(socket, c);
        ++m_connectionsAccepted;
        // Replies go out at once (a server flushes a whole reply), while the ACK timing of
        // what is received stays that of an ordinary server.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 0);
        delayAcks(socket);
        // The lambdas hold the bare record. That works because dropConnection() cuts the socket's
        // signals to this object in the same call that deletes the record.
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { dropConnection(c); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, c] { pumpStream(c); });
    }
}

void FakeHttpService::delayAcks(QTcpSocket *socket) const
{
#ifdef TCP_QUICKACK
    if (!m_delayedAcks || !socket)
        return;
    // Zero turns quick acknowledgements off. Where the platform does not define the option, the
    // function does nothing.
    const int off = 0;
    ::setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off);
#else
    Q_UNUSED(socket)
#endif
}

void FakeHttpService::dropConnection(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    // Makes a second call for the same socket harmless to the counters.
    if (!m_connections.contains(socket))
        return;
    m_connections.remove(socket);
    // Requests that will never be answered no longer count as in flight.
    m_inFlight -= connection->unanswered;
    delete connection;
    if (socket) {
        socket->disconnect(this);
        // The call may come from one of the socket's own signals, so the socket is deleted later
        // from the event loop.
        socket->deleteLater();
    }
}

void FakeHttpService::onReadyRead(Connection *connection)
{
    if (!connection->socket || connection->closing)
        return;
    connection->reader.feed(connection->socket->readAll());
    // Linux goes back to quick acknowledgements now and then; each read sets them off again.
    delayAcks(connection->socket);
    FakeHttpRequest request;
    // One read may complete several requests; all of them are logged and counted before the first
    // is answered.
    while (connection->reader.next(request)) {
        request.connectionId = connection->id;
        request.peerPort = connection->socket->peerPort();
        // Logged before routing, so requests that end in a 404 or an injected status are in the
        // log too, but without the captures that findRoute() fills in later.
        m_log.append(request);
        connection->pending.append(request);
        ++connection->unanswered;
        ++m_inFlight;
        m_maxInFlight = qMax(m_maxInFlight, m_inFlight);
        emit requestReceived(request);
    }
    // Checked after the loop, so requests read before the error are in the log, although
    // sendError() drops those still waiting.
    if (connection->reader.errorStatus()) {
        sendError(connection, connection->reader.errorStatus(), connection->reader.errorText());
        return;
    }
    processNext(connection);
}

void FakeHttpService::processNext(Connection *connection)
{
    // Replies on one connection go out in the order of the requests.
    if (connection->answering || connection->pending.isEmpty() || connection->closing)
        return;
    FakeHttpRequest request = connection->pending.takeFirst();
    connection->answering = true;
    // The service's latency is the default, a route's positive value replaces it, and a reply's
    // value of 0 or more replaces both. With 50, 200 and 0 the reply goes out at once; with 50, -1
    // and -1 it waits 50 ms.
    int latency = m_latencyMs;
    const FakeHttpReply reply = answer(request, latency);
    // answering stays set, so later requests on this connection are queued behind the silent one,
    // and all of them count as in flight until the connection goes.
    if (reply.silent)
        return;
    if (latency <= 0) {
        send(connection, request, reply);
        return;
    }
    // The connection may be dropped and its record deleted during the wait, so the timer keeps the
    // guarded socket and looks the record up again instead of holding the record itself.
    QPointer<QTcpSocket> socket = connection->socket;
    QTimer::singleShot(latency, this, [this, socket, request, reply] {
        if (!socket || !m_connections.contains(socket))
            return;
        send(m_connections.value(socket), request, reply);
    });
}

// The method is passed separately so that a HEAD request can be looked up as GET while the request
// itself stays unchanged. The result points into m_routes and is valid only until the routes
// change.
const FakeHttpService::Route *FakeHttpService::findRoute(FakeHttpRequest &request,
                                                         const QByteArray &method) const
{
    // Newest first, so a test can override an earlier route by adding another for the same path.
    for (int i = m_routes.size() - 1; i >= 0; --i) {
        const Route &r = m_routes[i];
        if (r.method != "*" && r.method != method)
            continue;
        switch (r.kind) {
        case Route::Exact:
            if (request.path == r.path)
                return &r;
            break;
        case Route::Prefix:
            if (request.path.startsWith(r.path))
                return &r;
            break;
        case Route::Regex: {
            const QRegularExpressionMatch match = r.pattern.match(request.path);
            if (match.hasMatch()) {
                // Entry 0 is the whole match; the pattern's own groups start at 1.
                request.captures = match.capturedTexts();
                return &r;
            }
            break;
        }
        }
    }
    return nullptr;
}

// Silence comes first, then injections, then routes, then a 404. latencyMs enters with the
// service's default and is changed only when a route was found, so injected answers keep the
// default.
FakeHttpReply FakeHttpService::answer(FakeHttpRequest &request, int &latencyMs)
{
    if (m_silent)
        return FakeHttpReply::noAnswer();
    for (int i = 0; i < m_injections.size(); ++i) {
        Injection &in = m_injections[i];
        if ((in.method == "*" || in.method == request.method) && in.path == request.path) {
            // Copied out because removeAt() below invalidates the reference.
            const int status = in.status;
            // With a count of 2 the first request leaves 1, the second reaches 0 and removes the
            // entry but still gets the status, and the third goes on to the routes.
            if (in.remaining > 0 && --in.remaining == 0)
                m_injections.removeAt(i);
            return FakeHttpReply::text(status, "injected " + QByteArray::number(status) + "\n");
        }
    }
    const Route *r = findRoute(request, request.method);
    // A HEAD request without a route of its own uses the GET route; send() then leaves out the
    // body but keeps its length in the header.
    if (!r && request.method == "HEAD")
        r = findRoute(request, "GET");
    if (!r)
        return FakeHttpReply::text(404, "not found\n");
    if (r->latencyMs > 0)
        latencyMs = r->latencyMs;
    FakeHttpReply reply = r->handler(request);
    if (reply.latencyMs >= 0)
        latencyMs = reply.latencyMs;
    return reply;
}

QByteArray FakeHttpService::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Content";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // Codes not listed still get a phrase, so the status line keeps its usual shape.
    default: return "Status";
    }
}

void FakeHttpService::send(Connection *connection, const FakeHttpRequest &request,
                           const FakeHttpReply &reply)
{
    QTcpSocket *socket = connection->socket;
    connection->answering = false;
    // sendError() may have zeroed the count while this reply was waiting for its latency; without
    // the check the request would be subtracted twice.
    if (connection->unanswered > 0) {
        --connection->unanswered;
        --m_inFlight;
    }
    if (!socket || connection->closing)
        return;
    if (reply.hangUp) {
        // Set before abort(), which can emit disconnected at once and so lead to the record being
        // deleted. The record must not be touched after that call.
        connection->closing = true;
        socket->abort();
        return;
    }
    // With a body of 10 bytes and cutAfter 4, a length of 10 is announced, 4 bytes go out and the
    // connection closes. A limit at or beyond the body's size has no effect, and a cut takes
    // precedence over a stall.
    const bool cut = reply.cutAfter >= 0 && reply.cutAfter < reply.body.size();
    const bool stall = !cut && reply.stallAfter >= 0 && reply.stallAfter < reply.body.size();
    // 1xx, 204 and 304 carry no body and no length; everything else says its length.
    const bool bodyless = reply.status == 204 || reply.status == 304 || reply.status < 200;
    // Extra bytes follow only a body that is sent whole.
    const qint64 streamed = bodyless || cut || stall ? 0 : qMax<qint64>(0, reply.streamBytes);
    const bool unannounced = streamed > 0 && !reply.streamLength;
    // Without an announced length the end of the connection is the only mark of the body's end, so
    // such a reply has to close whatever the client asked for.
    const bool close = cut || unannounced || reply.closeConnection || !request.wantsKeepAlive();
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                       + reasonPhrase(reply.status) + "\r\n";
    for (const auto &h : reply.headers) {
        // Both headers are written below from what is really decided here; a route's own copies
        // could contradict them.
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0
            || h.first.compare("Connection", Qt::CaseInsensitive) == 0)
            continue;
        bytes += h.first + ": " + h.second + "\r\n";
    }
    // The length covers the fixed and the streamed part: a body of 5 bytes with 1000 streamed ones
    // announces 1005.
    if (!bodyless && !unannounced)
        bytes += "Content-Length: " + QByteArray::number(reply.body.size() + streamed) + "\r\n";
    bytes += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    bytes += "\r\n";
    if (!bodyless && request.method != "HEAD")
        bytes += cut ? reply.body.left(reply.cutAfter)
                     : stall ? reply.body.left(reply.stallAfter) : reply.body;
    socket->write(bytes);
    // From here on pumpStream() is in charge of closing the connection or going on to the next
    // request.
    if (streamed > 0 && request.method != "HEAD") {
        connection->streamLeft = streamed;
        connection->closeAfterStream = close;
        pumpStream(connection);
        return;
    }
    if (stall) {
        // Nothing further is read or answered on this connection.
        connection->closing = true;
        return;
    }
    if (cut) {
        // The announced length is never reached: the client sees the body broken off.
        connection->closing = true;
        socket->disconnectFromHost();
        return;
    }
    if (close) {
        connection->closing = true;
        // The buffered bytes are still delivered before the socket closes.
        socket->disconnectFromHost();
        return;
    }
    // Requests that arrived while this one was being answered are taken up now.
    processNext(connection);
}

// Called once by send() to start a stream and then on each bytesWritten signal, so the peer's
// reading sets the pace. For connections without a stream it returns at once.
void FakeHttpService::pumpStream(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket || connection->streamLeft <= 0)
        return;
    constexpr qint64 piece = 64 * 1024;
    static const QByteArray filler(int(piece), 'x');
    // The limit is checked before each write, so the socket's buffer stays below five pieces
    // however long the stream is. A stream of 150000 bytes goes out as 65536, 65536 and 18928.
    while (connection->streamLeft > 0 && socket->bytesToWrite() < 4 * piece
           && socket->state() == QAbstractSocket::ConnectedState) {
        const qint64 n = qMin(piece, connection->streamLeft);
        socket->write(filler.constData(), n);
        connection->streamLeft -= n;
        m_streamedBytes += n;
    }
    // The buffer is full for now; the next bytesWritten signal continues from here.
    if (connection->streamLeft > 0)
        return;
    if (connection->closeAfterStream) {
        connection->closing = true;
        socket->disconnectFromHost();
        return;
    }
    processNext(connection);
}

void FakeHttpService::sendError(Connection *connection, int status, const QByteArray &text)
{
    // The framing is lost: answer once and close.
    m_inFlight -= connection->unanswered;
    connection->unanswered = 0;
    connection->pending.clear();
    // Set even when the socket is gone, so that a reply still waiting for its latency is not
    // written after the error.
    connection->closing = true;
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    const QByteArray body = text + '\n';
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
                  + "\r\nContent-Type: text/plain\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
