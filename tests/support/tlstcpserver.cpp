/*
 * Wraps each incoming connection in a TLS socket, starts the server side of the handshake and
 * counts the handshakes that fail.
 */
#include "tlstcpserver.h"

#include <QSslSocket>

TlsTcpServer::TlsTcpServer(const QSslKey &key, const QList<QSslCertificate> &chain,
                           QObject *parent)
    : QTcpServer(parent), m_key(key), m_chain(chain)
{
}

void TlsTcpServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    socket->setPrivateKey(m_key);
    socket->setLocalCertificateChain(m_chain);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
            [this] { ++m_failedHandshakes; });
    connect(socket, &QAbstractSocket::errorOccurred, socket,
            [this, socket](QAbstractSocket::SocketError error) {
                // Errors after encryption began, or a peer that simply closes, don't count.
                if (!socket->isEncrypted() && error != QAbstractSocket::RemoteHostClosedError)
                    ++m_failedHandshakes;
            });
    socket->startServerEncryption();
    // Overriding incomingConnection() replaces QTcpServer's own queueing, so without this call
    // nextPendingConnection() would not return the socket. It is queued before the handshake has
    // finished.
    addPendingConnection(socket);
}
