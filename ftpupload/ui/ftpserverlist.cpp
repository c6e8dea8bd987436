#include "ftpserverlist.h"

#include "ifilepluginsettings.h"
#include "protectedtext.h"

#include <QDataStream>
#include <QDebug>
#include <QHostAddress>
#include <QVariant>

const QString FtpServerList::settingsKey = QStringLiteral("servers");

QList<FtpServerDescr> FtpServerList::fromBytes(const QByteArray &bytes)
{
    QList<FtpServerDescr> servers;
    if (bytes.isEmpty())
        return servers;
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    qint32 count = 0;
    stream >> count;
    // A count the writer never makes (negative) is read as "until the data ends".
    const quint32 wanted = quint32(count);
    for (quint32 i = 0; i < wanted && stream.status() == QDataStream::Ok && !stream.atEnd();
         ++i) {
        FtpServerDescr server;
        stream >> server.alias >> server.host >> server.login >> server.storedPassword;
        servers.append(server);
    }
    if (stream.status() != QDataStream::Ok)
        qDebug() << "FtpServerList: the stored servers end early or are damaged; read"
                 << servers.size() << "of" << count;
    return servers;
}

QByteArray FtpServerList::toBytes(const QList<FtpServerDescr> &servers)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << qint32(servers.size());
    for (const FtpServerDescr &server : servers)
        stream << server.alias << server.host << server.login << server.storedPassword;
    return bytes;
}

QList<FtpServerDescr> FtpServerList::read(IFilePluginSettings *settings)
{
    if (!settings)
        return {};
    const QVariant value = settings->value(settingsKey);
    if (value.isValid() && value.type() != QVariant::ByteArray) {
        qDebug() << "FtpServerList: the stored servers are a" << value.typeName()
                 << "instead of bytes; none read";
        return {};
    }
    QList<FtpServerDescr> servers = fromBytes(value.toByteArray());
    for (FtpServerDescr &server : servers) {
        if (!ProtectedText::hasPrefix(server.storedPassword)) {
            server.password = server.storedPassword;
            continue;
        }
        QByteArray plain;
        QString error;
        if (ProtectedText::unprotect(server.storedPassword.toLatin1(), plain, &error)) {
            server.password = QString::fromUtf8(plain);
        } else {
            server.passwordReadable = false;
            qDebug() << "FtpServerList: the password of" << server.alias
                     << "can't be read:" << error;
        }
        ProtectedText::wipe(plain);
    }
    return servers;
}

bool FtpServerList::write(IFilePluginSettings *settings, const QList<FtpServerDescr> &servers,
                          QString *error)
{
    if (!settings) {
        if (error)
            *error = QStringLiteral("no settings store");
        return false;
    }
    QList<FtpServerDescr> sealed = servers;
    for (FtpServerDescr &server : sealed) {
        if (!server.passwordReadable && server.password.isEmpty())
            continue;   // kept as stored
        QByteArray plain = server.password.toUtf8();
        QByteArray text;
        const bool ok = ProtectedText::protect(plain, text, error);
        ProtectedText::wipe(plain);
        if (!ok)
            return false;
        server.storedPassword = QString::fromLatin1(text);
    }
    settings->setValue(settingsKey, toBytes(sealed));
    return true;
}

bool FtpServerAddress::parse(const QString &input, FtpServerAddress &address, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QString text = input.trimmed();
    const int scheme = text.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        if (text.left(scheme).compare(QLatin1String("ftp"), Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("Only ftp:// addresses can be used: %1").arg(text));
        text = text.mid(scheme + 3);
        if (text.endsWith(QLatin1Char('/')))
            text.chop(1);
    }
    if (text.isEmpty())
        return fail(QStringLiteral("No server address given"));
    for (const QChar c : qAsConst(text)) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@') || c == QLatin1Char('?')
            || c == QLatin1Char('#') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return fail(QStringLiteral("The server address may hold only a host and a port: %1")
                            .arg(text));
    }
    QString host = text;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const int close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return fail(QStringLiteral("Unclosed [ in the server address: %1").arg(text));
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return fail(QStringLiteral("Bad server address: %1").arg(text));
            portText = rest.mid(1);
        }
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol)
            return fail(QStringLiteral("Bad IPv6 address: %1").arg(host));
    } else if (text.count(QLatin1Char(':')) == 1) {
        const int colon = text.indexOf(QLatin1Char(':'));
        host = text.left(colon);
        portText = text.mid(colon + 1);
    } else if (text.contains(QLatin1Char(':'))
               && QHostAddress(text).protocol() != QAbstractSocket::IPv6Protocol) {
        return fail(QStringLiteral("Bad server address: %1").arg(text));
    }
    if (host.isEmpty())
        return fail(QStringLiteral("No host in the server address: %1").arg(text));
    quint16 port = 21;
    if (scheme >= 0 || !portText.isNull()) {
        if (!portText.isNull()) {
            bool ok = false;
            const uint value = portText.toUInt(&ok);
            if (!ok || value == 0 || value > 65535)
                return fail(QStringLiteral("Bad port in the server address: %1").arg(text));
            port = quint16(value);
        }
    }
    address.host = host;
    address.port = port;
    return true;
}

QString FtpServerAddress::authority() const
{
    QString text = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']')
                                                   : host;
    if (port != 21)
        text += QLatin1Char(':') + QString::number(port);
    return text;
}
