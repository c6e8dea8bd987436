#pragma once

#include <QNetworkAccessManager>
#include <QStringList>

// The one network access manager of the program's requests to the service. With the argument
// "-debug-network-requests" it writes every finished request to the debug log, with passwords,
// tokens and cookie values masked.
class ZADENetworkAccessManager final : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit ZADENetworkAccessManager(QObject *parent = nullptr);

    void setRequestLogging(bool on);
    bool requestLogging() const { return m_logging; }

    // The lines the request log writes for a finished reply.
    static QStringList requestLogLines(const QNetworkReply *reply);
    static QString maskText() { return QStringLiteral("[masked]"); }
    // The URL with its password and credential-like query values masked.
    static QUrl maskedUrl(QUrl url);

public slots:
    void onReplyFinished(QNetworkReply *reply);

private:
    bool m_logging = false;
};
