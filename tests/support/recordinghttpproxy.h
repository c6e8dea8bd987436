#pragma once

#include "fakehttprequest.h"

#include <QHash>
#include <QStringList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// An HTTP proxy on 127.0.0.1 (port chosen by the system) that records every request it is
// asked to carry and relays it to its target: absolute-form requests are rewritten to origin
// form and forwarded, CONNECT opens a byte tunnel. Targets must be loopback addresses; others
// get 502, so a test can never reach the outside through it. It can demand Basic credentials
// (407 with a realm) to exercise a client's proxy authentication.
class RecordingHttpProxy : public QObject
{
    Q_OBJECT
public:
    explicit RecordingHttpProxy(QObject *parent = nullptr);
    ~RecordingHttpProxy() override;

    bool listen();
    quint16 port() const;

    // Relays requests for `name` to 127.0.0.1. Qt never uses a proxy for loopback addresses,
    // so a test reaches a local service through the proxy under a name of its own.
    void mapHost(const QString &name) { m_mappedHosts << name.toLower(); }

    void requireCredentials(const QString &user, const QString &password,
                            const QString &realm = QStringLiteral("Lumenhall test proxy"));

    // Every request asked of the proxy, refused ones included, in arrival order.
    QList<FakeHttpRequest> requests() const { return m_log; }
    void clearLog() { m_log.clear(); }
    // Requests answered with 407.
    int refusedCount() const { return m_refused; }

private:
    struct Client;

    void onNewConnection();
    void onClientData(Client *client);
    void handle(Client *client, const FakeHttpRequest &request);
    bool authorized(const FakeHttpRequest &request) const;
    void answer(Client *client, int status, const QByteArray &text,
                const HttpHeaderList &extra = {});
    void openUpstream(Client *client, const QString &host, quint16 port);
    void toUpstream(Client *client, const QByteArray &bytes);
    void dropClient(Client *client);
    bool isLoopback(const QString &host) const;
    QString connectAddress(const QString &host) const;

    QTcpServer *m_server;
    QHash<QTcpSocket *, Client *> m_clients;
    QList<FakeHttpRequest> m_log;
    QByteArray m_expectedCredentials;  // "Basic <base64>", empty when none are demanded
    QByteArray m_realm;
    QStringList m_mappedHosts;
    int m_refused = 0;
    int m_nextId = 1;
};
