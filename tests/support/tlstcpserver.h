#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

// A TCP server whose connections are server-side TLS sockets with the given key and chain.
// Pending connections are QSslSockets, still shaking hands when they are taken.
class TlsTcpServer final : public QTcpServer
{
    Q_OBJECT
public:
    TlsTcpServer(const QSslKey &key, const QList<QSslCertificate> &chain,
                 QObject *parent = nullptr);

    // Handshakes that failed so far (the client refused the certificate, for example).
    int failedHandshakes() const { return m_failedHandshakes; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    QSslKey m_key;
    QList<QSslCertificate> m_chain;
    int m_failedHandshakes = 0;
};
