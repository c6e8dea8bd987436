#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class ILocalAuthStorage;
class QNetworkCookie;
class MeteoServerNetworkManager;

// Everything kept per meteo server for the whole run: its network access (and so its
// cookies), the log-in and the stored accounts. Servers are known by their address key.
class MeteoServerAuth final : public QObject
{
    Q_OBJECT
public:
    static MeteoServerAuth &instance();

    // Takes the storage over; the one held before is deleted. Null goes back to memory.
    void setAuthStorage(ILocalAuthStorage *storage);
    ILocalAuthStorage *authStorage() const { return m_storage.get(); }

    MeteoServerNetworkManager *networkManager(const QString &host);
    // Sends nothing and fails for an address that is not an http or https URL with a host.
    bool login(const QString &host, const QString &user, const QString &password);
    // Where the log-in of a server goes: "zade_api/auth.php" under its address, which is a
    // folder whether or not it ends with "/"; an empty URL for an unusable address.
    static QUrl loginUrl(const QString &host);
    QStringList logins(const QString &host) const;
    QString password(const QString &host, const QString &user) const;
    QString lastError() const { return m_lastError; }

    // A cookie a meteo page received, handed to the managers of the servers it belongs to.
    void takePageCookie(const QNetworkCookie &cookie);

    // The log-in and the captures give up after this long without progress.
    void setTransferTimeout(int ms);
    int transferTimeout() const { return m_timeoutMs; }

signals:
    void authentificationComplete(QString host);

private:
    MeteoServerAuth();
    ~MeteoServerAuth() override;

    // Owned here alone: nobody else deletes it.
    std::unique_ptr<ILocalAuthStorage> m_storage;
    QHash<QString, MeteoServerNetworkManager *> m_managers;
    QString m_lastError;
    int m_timeoutMs;
};
