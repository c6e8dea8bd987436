#pragma once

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

// The ports of the remote IoT servers: where they announce themselves and where they serve.
// Settings handed to the module at start-up; tests give 0 to let the system pick a port.
namespace IotRemotePorts {
constexpr quint16 defaultDiscoveryPort = 4081;
constexpr quint16 defaultServerPort = 4083;
void setDiscoveryPort(quint16 port);   // takes effect at the next start of the discovery
quint16 discoveryPort();
void setServerPort(quint16 port);
quint16 serverPort();
} // namespace IotRemotePorts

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
