#pragma once

#include <QByteArray>
#include <QHostAddress>

// The owner of the other end of a loopback TCP connection, read from the kernel's socket
// tables (/proc/net/tcp and /proc/net/tcp6): the established socket whose local end is the
// peer's and whose remote end is ours belongs to the user that the table's uid column names.
class LoopbackPeerUid final
{
public:
    // Endpoints as this side of the connection sees them. False when no table holds the peer's
    // socket (it is gone, or it is not on this machine).
    static bool lookup(const QHostAddress &localAddress, quint16 localPort,
                       const QHostAddress &peerAddress, quint16 peerPort, uint &uid);

    // The same search in the text of one table; lines that do not parse are skipped.
    static bool findInTable(const QByteArray &table, const QHostAddress &localAddress,
                            quint16 localPort, const QHostAddress &peerAddress, quint16 peerPort,
                            uint &uid);

    // One "address:port" field of a table, the address in the kernel's hexadecimal form.
    static bool parseEndpoint(const QByteArray &field, QHostAddress &address, quint16 &port);
};
