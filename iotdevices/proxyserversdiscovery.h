#pragma once

#include "iotremoteports.h"
#include "message.h"
#include "streamparser.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUdpSocket>
#include <QUuid>

// Listens for the "server_ready" announcements of IoT servers on the local network and keeps
// the servers it has heard of: id -> (sender's address, server name). One per process.
class ProxyServersDiscovery : public QObject
{
    Q_OBJECT
public:
    // How many servers are kept: a flood of new ids pushes out the ones heard of longest ago.
    static constexpr int maxServers = 1000;

    static ProxyServersDiscovery *instance();

    // Binds the socket once; a failed bind goes to the debug log and is not retried.
    void start();
    QMap<QUuid, QPair<QString, QString>> detectedServers() const { return servers; }
    quint16 boundPort() const { return socket.localPort(); }   // 0 when not bound

    // For tests: stops listening and forgets every server, so the next start binds again
    // (at the port set then).
    static void resetForTest();

public slots:
    void onSocketReadyRead();
    void onNewMessage(const Message &m);

private:
    ProxyServersDiscovery() = default;

    QUdpSocket socket;
    StreamParser parser;
    QMap<QUuid, QPair<QString, QString>> servers;
    QList<QUuid> heardOrder;   // oldest first
    QHostAddress senderAddress;
    bool started = false;
};

// Starts the process-wide discovery (the first call binds, later ones do nothing).
void startDiscovery();
QMap<QUuid, QPair<QString, QString>> detectedServers();
