#pragma once

#include "inetworkauthmanager.h"
#include "iwebprofile.h"
#include "nocookiejar.h"
#include "replywaiter.h"

#include <QMap>
#include <QNetworkReply>
#include <QPointer>
#include <QStringList>

// The sign-in manager over the service's HTTP interface: POST "users/sign_in/token" with the
// e-mail and password for a bearer token, GET "user_info.xml" for the owner of the token,
// DELETE "users/sign_out". Blocking operations wait in a nested event loop with a transfer
// time-out; the posted forms arrive as events and report through the signals. Tokens live in
// memory only, per host URL as passed (with its trailing "/").
class ZADENetworkAuthManager final : public INetworkAuthManager
{
    Q_OBJECT
public:
    explicit ZADENetworkAuthManager(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~ZADENetworkAuthManager() override;

    void setWebProfile(IWebProfile *profile);
    IWebProfile *webProfile() const { return m_webProfile; }
    NoCookieJar *cookieJar() const { return m_cookieJar; }

    // Milliseconds without a byte moving after which a request is given up.
    void setTransferTimeout(int ms)
    {
        m_transferTimeout = ms > 0 ? ms : ReplyWaiter::defaultTimeoutMs;
    }
    int transferTimeout() const { return m_transferTimeout; }

    // Forgets the host's token and flag without a request, so that the next sign-in has the
    // service check the password instead of reusing the open session.
    void forgetSession(const QString &host);

    // The service's answers to "user_info.xml" and to the sign-in token request. Both are
    // outside bytes: false for anything but a complete answer, never a crash or a throw.
    static bool readUserInfo(const QByteArray &xml, QString &idText, QString &email);
    static bool readSignInAnswer(const QByteArray &json, quint64 &id, QString &email,
                                 QString &accessToken);

public slots:
    bool login(const QString &host, const QString &login, const QString &password, quint64 &id,
               QString &accessToken, bool &clearPass) override;
    void asyncLogin(const QString &host, const QString &login, const QString &password) override;
    void asyncLogout(const QString &host) override;
    bool getUserInfo(const QString &host, QString &email, quint64 &id, QString &accessToken,
                     bool &loggedIn) override;
    bool logout(const QString &host) override;
    QString accessToken(const QString &host) override { return m_tokens.value(host); }
    bool isLoggedIn(const QString &host) override { return m_signedIn.value(host, false); }

protected:
    bool event(QEvent *e) override;

private:
    // The outcome of one request and its wait.
    struct Exchange
    {
        bool managerGone = false;  // this object was destroyed during the wait
        bool failed = false;       // a network error or the transfer time-out
        int status = 0;
        QByteArray body;
        QString errorText;
    };
    class OperationScope;

    Exchange exchange(QNetworkAccessManager::Operation operation, const QString &host,
                      const QString &path, const QByteArray &body = QByteArray());
    void abortCurrent();
    void forgetDeferredLogouts(const QString &host);
    void postDeferredLogouts();
    QString translated(const char *text) const;

    QMap<QString, QString> m_tokens;
    QMap<QString, bool> m_signedIn;
    QPointer<IWebProfile> m_webProfile;
    bool m_busy = false;
    QPointer<NoCookieJar> m_cookieJar;
    QPointer<QNetworkReply> m_currentReply;
    int m_transferTimeout = ReplyWaiter::defaultTimeoutMs;
    // Blocking operations in progress (they nest: a sign-in asks for the user first).
    int m_operationDepth = 0;
    // Posted sign-outs that arrived while a blocking operation waited.
    QStringList m_deferredLogouts;
};
