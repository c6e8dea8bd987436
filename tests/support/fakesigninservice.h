#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class FakeHttpService;
struct FakeHttpReply;
struct FakeHttpRequest;

// The service's sign-in exchange on a FakeHttpService: "users/sign_in/token" (JSON e-mail and
// password in, user id, e-mail and bearer token out), "user_info.xml" (who owns the bearer
// token; 401 for nobody) and "users/sign_out" (ends the token's session). E-mails match
// case-insensitively and come back as registered, as the real service does.
class FakeSignInService : public QObject
{
    Q_OBJECT
public:
    // Routes go under `basePath` ("/" or e.g. "/api/"), which must end in "/".
    explicit FakeSignInService(FakeHttpService *http, const QString &basePath = QStringLiteral("/"),
                               QObject *parent = nullptr);

    // The host URL a client signs in to (ends in "/").
    QUrl hostUrl() const;

    void addUser(const QString &email, const QString &password, quint64 id);
    // Status of a refused sign-in (401 unless set).
    void setRefusalStatus(int status) { m_refusalStatus = status; }

    // The token of the user's open session; empty when signed out.
    QString tokenOf(const QString &email) const;
    int openSessions() const { return m_sessions.size(); }
    void endAllSessions() { m_sessions.clear(); }

private:
    struct User
    {
        QString email;
        QString password;
        quint64 id;
    };

    FakeHttpReply onSignIn(const FakeHttpRequest &request);
    FakeHttpReply onUserInfo(const FakeHttpRequest &request);
    FakeHttpReply onSignOut(const FakeHttpRequest &request);
    QString bearerToken(const FakeHttpRequest &request) const;

    FakeHttpService *m_http;
    QString m_basePath;
    QHash<QString, User> m_users;        // by lower-case e-mail
    QHash<QString, QString> m_sessions;  // token -> lower-case e-mail
    int m_refusalStatus = 401;
    int m_nextToken = 1;
};
