#include "zadenetworkaccessmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

bool isSecretHeader(const QByteArray &name)
{
    return name.compare("Authorization", Qt::CaseInsensitive) == 0
           || name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0
           || name.compare("Cookie", Qt::CaseInsensitive) == 0
           || name.compare("Set-Cookie", Qt::CaseInsensitive) == 0;
}

// Query items that may carry credentials (passwords, tokens, API keys, signatures).
bool isSecretQueryItem(const QString &name)
{
    static const char *const parts[] = {"pass", "pwd", "token", "secret", "key",
                                        "auth", "session", "signature"};
    const QString lower = name.toLower();
    for (const char *part : parts) {
        if (lower.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

} // namespace

QUrl ZADENetworkAccessManager::maskedUrl(QUrl url)
{
    if (!url.password().isEmpty())
        url.setPassword(ZADENetworkAccessManager::maskText());
    if (url.hasQuery()) {
        QUrlQuery query(url);
        QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
        for (auto &item : items) {
            if (isSecretQueryItem(item.first))
                item.second = ZADENetworkAccessManager::maskText();
        }
        query.setQueryItems(items);
        url.setQuery(query);
    }
    return url;
}

namespace {

QString operationName(QNetworkAccessManager::Operation operation)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation: return QStringLiteral("HEAD");
    case QNetworkAccessManager::GetOperation: return QStringLiteral("GET");
    case QNetworkAccessManager::PutOperation: return QStringLiteral("PUT");
    case QNetworkAccessManager::PostOperation: return QStringLiteral("POST");
    case QNetworkAccessManager::DeleteOperation: return QStringLiteral("DELETE");
    default: return QStringLiteral("OTHER");
    }
}

QByteArray maskedValue(const QByteArray &name, const QByteArray &value)
{
    return isSecretHeader(name) ? ZADENetworkAccessManager::maskText().toUtf8() : value;
}

} // namespace

ZADENetworkAccessManager::ZADENetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
    setRequestLogging(QCoreApplication::arguments().contains(
        QStringLiteral("-debug-network-requests"), Qt::CaseSensitive));
}

void ZADENetworkAccessManager::setRequestLogging(bool on)
{
    if (on == m_logging)
        return;
    m_logging = on;
    if (on)
        connect(this, &QNetworkAccessManager::finished, this,
                &ZADENetworkAccessManager::onReplyFinished);
    else
        disconnect(this, &QNetworkAccessManager::finished, this,
                   &ZADENetworkAccessManager::onReplyFinished);
}

QStringList ZADENetworkAccessManager::requestLogLines(const QNetworkReply *reply)
{
    const QUrl url = maskedUrl(reply->url());
    QStringList lines;
    lines << QStringLiteral("~~~~~~~~~~NETWORK REQUEST~~~~~~~~~~~");
    lines << QStringLiteral("Method: ") + operationName(reply->operation());
    lines << QStringLiteral("Url: ") + url.toString();
    lines << QStringLiteral("Query: ") + url.query();
    lines << QStringLiteral("Request headers");
    const QNetworkRequest request = reply->request();
    for (const QByteArray &name : request.rawHeaderList()) {
        lines << QString::fromUtf8(name) + QStringLiteral(": ")
                     + QString::fromUtf8(maskedValue(name, request.rawHeader(name)));
    }
    QStringList received;
    for (const auto &pair : reply->rawHeaderPairs()) {
        received << QStringLiteral("(\"%1\", \"%2\")")
                        .arg(QString::fromUtf8(pair.first),
                             QString::fromUtf8(maskedValue(pair.first, pair.second)));
    }
    lines << QStringLiteral("Received headers || (") + received.join(QStringLiteral(", "))
                 + QLatin1Char(')');
    return lines;
}

void ZADENetworkAccessManager::onReplyFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    for (const QString &line : requestLogLines(reply))
        qDebug().noquote() << line;
}
