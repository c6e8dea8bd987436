/*
 * Runs the openssl program in a private temporary folder to make a CA and server certificates,
 * then loads the PEM files it leaves there into Qt objects. create() has to succeed first: it
 * leaves ca.crt and ca.key in the folder, with which issueServerCertificate() signs, and fills the
 * certificate that trustByDefault() adds. A failing step ends the call with false and a text in
 * m_error.
 */
#include "testcertificateauthority.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>

TestCertificateAuthority::TestCertificateAuthority() = default;

bool TestCertificateAuthority::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    // Error output is joined to normal output, so readAll() below also picks up openssl's own
    // messages for m_error.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // This blocks for up to a minute. The wait also fails when the program could not be started,
    // so a missing openssl ends up here too.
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
    // The signing step below takes the server certificate's extensions from this file, not from
    // the request.
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("basicConstraints=CA:FALSE\n"
                            "keyUsage=digitalSignature,keyEncipherment\n"
                            "extendedKeyUsage=serverAuth\n"
                            "subjectAltName=IP:127.0.0.1\n") < 0) {
        m_error = QStringLiteral("can't write the extensions file");
        return false;
    }
    // Closing writes out what QFile still buffers; openssl is another process and would otherwise
    // find the file incomplete.
    extensions.close();
    // The order matters: the last step needs ca.crt and ca.key from the first and server.csr from
    // the second. With -nodes the keys are stored unencrypted, so openssl asks for no passphrase
    // and QSslKey needs none.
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
    // An unreadable file gives an empty array, which makes a null certificate or key and is caught
    // by the check below.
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
    // defaultConfiguration() returns a copy, so the added CA counts only once the copy is set
    // back. The change holds for the whole process, and nothing here takes it out again.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(m_ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

bool TestCertificateAuthority::issueServerCertificate(const QStringList &altNames, bool expired,
                                                      QSslCertificate &certificate, QSslKey &key)
{
    // The number keeps the files of each call apart: issued1.key, issued2.key and so on. It goes
    // up even when the call fails later.
    const QString base = QStringLiteral("issued%1").arg(++m_issued);
    auto write = [this](const QString &name, const QByteArray &text) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    const QByteArray extensions = "basicConstraints=CA:FALSE\n"
                                  "keyUsage=digitalSignature,keyEncipherment\n"
                                  "extendedKeyUsage=serverAuth\n"
                                  "subjectAltName=" + altNames.join(QLatin1Char(',')).toUtf8() + "\n";
    // "openssl ca" takes explicit start and end dates, which an expired certificate needs.
    const QByteArray config = "[ca]\ndefault_ca=test\n[test]\ndatabase=" + base.toUtf8()
        + ".index\nnew_certs_dir=.\nserial=" + base.toUtf8() + ".serial\ndefault_md=sha256\n"
          "policy=any\nunique_subject=no\n[any]\ncommonName=supplied\n";
    // The time in hexadecimal followed by the counter. The serial file needs whole bytes, so an
    // odd number of digits gets a leading zero below: 11 digits of time and counter 1 make 12 and
    // stay as they are, while counter 10 makes 13 and is padded to 14.
    const QString serial = QString::number(QDateTime::currentMSecsSinceEpoch(), 16) + QString::number(m_issued);
    if (!write(base + QStringLiteral(".ext"), extensions) || !write(base + QStringLiteral(".cnf"), config)
        || !write(base + QStringLiteral(".index"), QByteArray())
        || !write(base + QStringLiteral(".serial"), (serial.size() % 2 ? QStringLiteral("0") + serial : serial).toUtf8() + "\n")) {
        m_error = QStringLiteral("can't write the openssl files");
        return false;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString format = QStringLiteral("yyyyMMddHHmmss'Z'");
    // If it is noon on the 10th, an expired certificate runs from noon on the 7th to noon on the
    // 9th, and a valid one from 11:00 on the 10th to noon on the 12th. Times are in UTC, as the
    // literal Z in the format says.
    const QString start = (expired ? now.addDays(-3) : now.addSecs(-3600)).toString(format);
    const QString end = (expired ? now.addDays(-1) : now.addDays(2)).toString(format);
    // The common name is the first alternative name after its colon: "DNS:localhost" gives
    // "/CN=localhost". The policy in the config requires a common name, so altNames needs at least
    // one entry.
    const QStringList steps[] = {
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", base + ".key", "-out", base + ".csr",
         "-subj", "/CN=" + altNames.value(0).section(QLatin1Char(':'), 1)},
        {"ca", "-batch", "-config", base + ".cnf", "-cert", "ca.crt", "-keyfile", "ca.key", "-in",
         base + ".csr", "-out", base + ".crt", "-startdate", start, "-enddate", end, "-extfile",
         base + ".ext", "-notext"},
    };
    for (const QStringList &step : steps) {
        if (!run(step))
            return false;
    }
    QFile crt(m_dir.filePath(base + QStringLiteral(".crt")));
    QFile pem(m_dir.filePath(base + QStringLiteral(".key")));
    if (!crt.open(QIODevice::ReadOnly) || !pem.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("openssl left no certificate");
        return false;
    }
    // The caller's objects are first written here, so earlier failures leave them as they were.
    certificate = QSslCertificate(crt.readAll(), QSsl::Pem);
    key = QSslKey(pem.readAll(), QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) {
        m_error = QStringLiteral("openssl made no readable certificate or key");
        return false;
    }
    return true;
}
