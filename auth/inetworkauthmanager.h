#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

// The sign-in manager as the current-user object sees it: signs a user in to a service host
// for a bearer token, asks who is signed in, signs out, and keeps per host the token and a
// signed-in flag. The posted forms report back through the two signals.
class INetworkAuthManager : public QObject
{
    Q_OBJECT
public:
    explicit INetworkAuthManager(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~INetworkAuthManager() override;

    QString lastError() const { return m_lastError; }

public slots:
    virtual bool login(const QString &host, const QString &login, const QString &password,
                       quint64 &id, QString &accessToken, bool &clearPass) = 0;
    virtual void asyncLogin(const QString &host, const QString &login,
                            const QString &password) = 0;
    virtual void asyncLogout(const QString &host) = 0;
    virtual bool getUserInfo(const QString &host, QString &email, quint64 &id,
                             QString &accessToken, bool &loggedIn) = 0;
    virtual bool logout(const QString &host) = 0;
    virtual QString accessToken(const QString &host) = 0;
    virtual bool isLoggedIn(const QString &host) = 0;

signals:
    void asyncLoginComplete(const QString &host, const QString &log, const QString &pass,
                            quint64 id, const QString &accTok);
    void asyncLoginFailed(const QString &host, const QString &log, bool clearPass);

protected:
    QString m_lastError;
    QPointer<QNetworkAccessManager> m_manager;
};
