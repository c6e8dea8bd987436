#include "testcertificateauthority.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>

TestCertificateAuthority::TestCertificateAuthority() = default;

bool TestCertificateAuthority::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1 failed: %2 %3")
                      .arg(arguments.value(0), openssl.errorString(),
                           QString::fromLocal8Bit(openssl.readAll()));
        return false;
    }
    return true;
}

bool TestCertificateAuthority::create()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("basicConstraints=CA:FALSE\n"
                            "keyUsage=digitalSignature,keyEncipherment\n"
                            "extendedKeyUsage=serverAuth\n"
                            "subjectAltName=IP:127.0.0.1\n") < 0) {
        m_error = QStringLiteral("can't write the extensions file");
        return false;
    }
    extensions.close();
    const QStringList steps[] = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.crt",
         "-days", "2", "-subj", "/CN=Lumenhall Test CA", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
         "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
         "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "server.ext"},
    };
    for (const QStringList &step : steps) {
        if (!run(step))
            return false;
    }
    auto read = [this](const QString &name) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    m_ca = QSslCertificate(read(QStringLiteral("ca.crt")), QSsl::Pem);
    m_server = QSslCertificate(read(QStringLiteral("server.crt")), QSsl::Pem);
    m_key = QSslKey(read(QStringLiteral("server.key")), QSsl::Rsa, QSsl::Pem);
    if (m_ca.isNull() || m_server.isNull() || m_key.isNull()) {
        m_error = QStringLiteral("openssl made no readable certificate or key");
        return false;
    }
    return true;
}

void TestCertificateAuthority::trustByDefault() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(m_ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
}
