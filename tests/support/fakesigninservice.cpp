#include "fakesigninservice.h"

#include "fakehttpservice.h"

#include <QJsonDocument>
#include <QJsonObject>

FakeSignInService::FakeSignInService(FakeHttpService *http, const QString &basePath,
                                     QObject *parent)
    : QObject(parent), m_http(http), m_basePath(basePath)
{
    m_http->route("POST", m_basePath + QStringLiteral("users/sign_in/token"),
                  [this](const FakeHttpRequest &r) { return onSignIn(r); });
    m_http->route("GET", m_basePath + QStringLiteral("user_info.xml"),
                  [this](const FakeHttpRequest &r) { return onUserInfo(r); });
    m_http->route("DELETE", m_basePath + QStringLiteral("users/sign_out"),
                  [this](const FakeHttpRequest &r) { return onSignOut(r); });
}

QUrl FakeSignInService::hostUrl() const
{
    return m_http->baseUrl().resolved(QUrl(m_basePath.mid(1)));
}

void FakeSignInService::addUser(const QString &email, const QString &password, quint64 id)
{
    m_users.insert(email.toLower(), {email, password, id});
}

QString FakeSignInService::tokenOf(const QString &email) const
{
    return m_sessions.key(email.toLower());
}

QString FakeSignInService::bearerToken(const FakeHttpRequest &request) const
{
    const QByteArray value = request.header("Authorization");
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

FakeHttpReply FakeSignInService::onSignIn(const FakeHttpRequest &request)
{
    const QJsonObject user = QJsonDocument::fromJson(request.body).object().value("user").toObject();
    const QString email = user.value("email").toString();
    const auto it = m_users.constFind(email.toLower());
    if (email.isEmpty() || it == m_users.constEnd()
        || it->password != user.value("password").toString())
        return FakeHttpReply::json("{\"error\":\"Invalid email or password.\"}", m_refusalStatus);
    const QString token = QStringLiteral("tok-%1-%2").arg(it->id).arg(m_nextToken++);
    m_sessions.insert(token, email.toLower());
    QJsonObject answer;
    answer.insert("email", it->email);
    answer.insert("access_token", token);
    // The id goes with all its digits, as the service writes it: a double would round ids
    // above 2^53.
    QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    body.insert(1, "\"user_id\":" + QByteArray::number(it->id) + ',');
    return FakeHttpReply::json(body);
}

FakeHttpReply FakeSignInService::onUserInfo(const FakeHttpRequest &request)
{
    const QString key = m_sessions.value(bearerToken(request));
    const auto it = m_users.constFind(key);
    if (key.isEmpty() || it == m_users.constEnd())
        return FakeHttpReply::json("{\"error\":\"You need to sign in or sign up.\"}", 401);
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<user>\n"
                           "  <id type=\"integer\">" + QByteArray::number(it->id) + "</id>\n"
                           "  <email>" + it->email.toHtmlEscaped().toUtf8() + "</email>\n"
                           "  <name>" + it->email.section('@', 0, 0).toHtmlEscaped().toUtf8()
                           + "</name>\n</user>\n";
    return FakeHttpReply::xml(xml);
}

FakeHttpReply FakeSignInService::onSignOut(const FakeHttpRequest &request)
{
    m_sessions.remove(bearerToken(request));
    FakeHttpReply reply;
    reply.status = 204;
    return reply;
}
