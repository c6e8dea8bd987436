#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// A certificate authority made with the openssl program at test time, and a server
// certificate it signs for 127.0.0.1 (an IP address entry, so that verification by name
// passes without a host name). Each object is a new CA: a server of one is unknown to
// clients that trust another.
class TestCertificateAuthority
{
public:
    TestCertificateAuthority();

    // Runs openssl; false with errorString() when it is missing or fails.
    bool create();
    QString errorString() const { return m_error; }

    QSslCertificate caCertificate() const { return m_ca; }
    QSslCertificate serverCertificate() const { return m_server; }
    QSslKey serverKey() const { return m_key; }
    // Server certificate first, then the CA, as a TLS server sends them.
    QList<QSslCertificate> serverChain() const { return {m_server, m_ca}; }

    // Signs one more server certificate with a fresh key, for the subject alternative names
    // given in openssl's form ("DNS:localhost", "IP:127.0.0.1"); an expired one ended a day
    // before it is made. Call after create().
    bool issueServerCertificate(const QStringList &altNames, bool expired, QSslCertificate &certificate,
                                QSslKey &key);

    // Makes the default SSL configuration trust the CA, besides the system's.
    void trustByDefault() const;

private:
    bool run(const QStringList &arguments);

    QTemporaryDir m_dir;
    QSslCertificate m_ca;
    QSslCertificate m_server;
    QSslKey m_key;
    QString m_error;
    int m_issued = 0;
};
