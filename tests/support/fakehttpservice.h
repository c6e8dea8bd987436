#pragma once

#include "fakehttpreply.h"
#include "fakehttprequest.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

class QSslCertificate;
class QSslKey;
class QTcpServer;
class QTcpSocket;
class HttpRequestReader;

// An HTTP/1.1 service on 127.0.0.1 with a port chosen by the system, for tests that need a real
// peer: keep-alive connections, Content-Length on every reply (HEAD and 404 included), routes
// set by the test, status and latency injection, and a log of every request received.
//
// Routes match a method ("*" for any) and the decoded path: exactly, by prefix or by a regular
// expression. The route added last wins, so a test can shadow a default route. A HEAD request
// without a HEAD route is answered from the GET route without the body.
class FakeHttpService : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<FakeHttpReply(const FakeHttpRequest &)>;

    explicit FakeHttpService(QObject *parent = nullptr);
    ~FakeHttpService() override;

    bool listen();
    // Listens for HTTPS instead: TLS with the key and the certificate chain (server first).
    bool listenTls(const QSslKey &key, const QList<QSslCertificate> &chain);
    bool isTls() const { return m_tls; }
    quint16 port() const;
    // "http://127.0.0.1:<port>/" ("https://" when listening for TLS)
    QUrl baseUrl() const;
    QUrl url(const QString &path) const;

    int route(const QByteArray &method, const QString &path, Handler handler, int latencyMs = 0);
    int routePrefix(const QByteArray &method, const QString &prefix, Handler handler,
                    int latencyMs = 0);
    int routeRegex(const QByteArray &method, const QRegularExpression &pattern, Handler handler,
                   int latencyMs = 0);
    void setRouteLatency(int routeId, int latencyMs);
    void removeRoute(int routeId);
    void clearRoutes();

    // The next `count` requests that match answer `status` instead of their route (-1: all).
    void injectStatus(const QByteArray &method, const QString &path, int status, int count = 1);
    // Delay for every reply whose route sets none.
    void setLatency(int ms) { m_latencyMs = ms; }
    // Accept requests but never answer any of them.
    void setSilent(bool silent) { m_silent = silent; }
    // Acknowledge received data late, as servers do (on by default): a client that sends a
    // request in two small writes with Nagle's algorithm on then waits for the ACK timer.
    void setDelayedAcks(bool on) { m_delayedAcks = on; }

    QList<FakeHttpRequest> requests() const { return m_log; }
    QList<FakeHttpRequest> requests(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const;
    FakeHttpRequest lastRequest() const;
    void clearLog() { m_log.clear(); }

    // Requests received and not answered yet; the greatest number seen at once.
    int inFlight() const { return m_inFlight; }
    int maxInFlight() const { return m_maxInFlight; }
    void resetMaxInFlight() { m_maxInFlight = m_inFlight; }
    int connectionsAccepted() const { return m_connectionsAccepted; }
    // Bytes of streamed bodies (FakeHttpReply::streamBytes) written to the peers so far.
    qint64 streamedBytes() const { return m_streamedBytes; }
    int openConnections() const { return m_connections.size(); }

    static QByteArray reasonPhrase(int status);

signals:
    void requestReceived(const FakeHttpRequest &request);

private:
    struct Route
    {
        int id;
        QByteArray method;
        enum Kind { Exact, Prefix, Regex } kind;
        QString path;
        QRegularExpression pattern;
        Handler handler;
        int latencyMs;
    };
    struct Injection
    {
        QByteArray method;
        QString path;
        int status;
        int remaining;
    };
    struct Connection;

    int addRoute(Route route);
    void onNewConnection();
    void onReadyRead(Connection *connection);
    void processNext(Connection *connection);
    FakeHttpReply answer(FakeHttpRequest &request, int &latencyMs);
    const Route *findRoute(FakeHttpRequest &request, const QByteArray &method) const;
    void send(Connection *connection, const FakeHttpRequest &request, const FakeHttpReply &reply);
    void sendError(Connection *connection, int status, const QByteArray &text);
    void dropConnection(Connection *connection);
    // Writes more of a streamed body while the socket has room for it.
    void pumpStream(Connection *connection);
    void delayAcks(QTcpSocket *socket) const;

    QTcpServer *m_server;
    QList<Route> m_routes;
    QList<Injection> m_injections;
    QHash<QTcpSocket *, Connection *> m_connections;
    QList<FakeHttpRequest> m_log;
    int m_nextRouteId = 1;
    int m_nextConnectionId = 1;
    int m_latencyMs = 0;
    bool m_silent = false;
    bool m_delayedAcks = true;
    bool m_tls = false;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    int m_connectionsAccepted = 0;
    qint64 m_streamedBytes = 0;
};
