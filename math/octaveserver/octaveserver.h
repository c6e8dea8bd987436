#pragma once

#include "octaveaction.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>

class OctaveSession;
class OctaveStreamParser;
class QTcpSocket;

// The Octave server that ships with the program: the math editors' frames on a loopback port,
// in front of one Octave that all of them share, so variables outlive a connection. It runs
// whatever code it is sent, so it listens on loopback only and serves only connections that
// come from processes of its own user. Requests are served one at a time, in the order they
// arrive, each with all its replies.
class OctaveServer final : public QObject
{
    Q_OBJECT
public:
    explicit OctaveServer(OctaveSession *octave, QObject *parent = nullptr);

    // False (with lastError) for an address that is not loopback or a port that is taken.
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const { return m_listener.serverPort(); }
    QString lastError() const { return m_lastError; }

    // What a refused connection is told before it is closed.
    static QByteArray refusalText();
    // A name Octave may hold a variable under; others are never put into code.
    static bool isVariableName(const QByteArray &name);

private:
    struct Request
    {
        QPointer<QTcpSocket> client;
        OctaveAction action;
    };

    void onNewConnection();
    bool isOwnUsersConnection(QTcpSocket *socket, uint &uid) const;
    void refuse(QTcpSocket *socket);
    void serve(QTcpSocket *socket);
    void onActionReady(QTcpSocket *socket, OctaveStreamParser *parser);
    void runNext();
    void done();
    void exec(const Request &request);
    void listVariables(const Request &request);
    void getVariable(const Request &request);

    OctaveSession *m_octave;
    QTcpServer m_listener;
    QQueue<Request> m_requests;
    bool m_busy = false;
    QString m_lastError;
};
