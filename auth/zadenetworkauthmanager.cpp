#include "zadenetworkauthmanager.h"

#include "authorizedrequest.h"
#include "iwebprofile.h"
#include "nocookiejar.h"
#include "startauthevent.h"
#include "startlogoutevent.h"
#include "zadeauthtranslator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <cmath>

// Counts a blocking operation for the life of the scope; when the outermost one ends, posted
// sign-outs held back during its waits are posted again. Safe if the manager is destroyed
// while the operation waits.
class ZADENetworkAuthManager::OperationScope
{
public:
    explicit OperationScope(ZADENetworkAuthManager *manager) : m_manager(manager)
    {
        ++manager->m_operationDepth;
    }
    ~OperationScope()
    {
        if (m_manager && --m_manager->m_operationDepth == 0)
            m_manager->postDeferredLogouts();
    }
    bool managerAlive() const { return !m_manager.isNull(); }

private:
    QPointer<ZADENetworkAuthManager> m_manager;
};

namespace {

int skipJsonSpace(const QByteArray &json, int i)
{
    while (i < json.size() && (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r'))
        ++i;
    return i;
}

// The index after the string that starts at i (a quote), or -1 when it does not end.
int skipJsonString(const QByteArray &json, int i)
{
    for (++i; i < json.size(); ++i) {
        if (json[i] == '\\')
            ++i;
        else if (json[i] == '"')
            return i + 1;
    }
    return -1;
}

// The text of the number that is the value of the top-level member key of an object that
// already parsed as JSON; empty when there is none. QJsonDocument keeps numbers as doubles,
// which lose the last digits of large 64-bit ids, so the id is read from its own digits.
QByteArray topLevelNumberText(const QByteArray &json, const QByteArray &key)
{
    QByteArray found;
    int i = skipJsonSpace(json, 0);
    if (i >= json.size() || json[i] != '{')
        return found;
    ++i;
    while (true) {
        i = skipJsonSpace(json, i);
        if (i >= json.size() || json[i] != '"')
            return found;
        const int keyStart = i + 1;
        i = skipJsonString(json, i);
        if (i < 0)
            return found;
        const bool wanted = json.mid(keyStart, i - 1 - keyStart) == key;
        i = skipJsonSpace(json, i);
        if (i >= json.size() || json[i] != ':')
            return found;
        i = skipJsonSpace(json, i + 1);
        const int valueStart = i;
        int depth = 0;
        while (i < json.size()) {
            const char c = json[i];
            if (c == '"') {
                i = skipJsonString(json, i);
                if (i < 0)
                    return found;
                continue;
            }
            if (depth == 0 && (c == ',' || c == '}'))
                break;
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            ++i;
        }
        if (wanted) // a repeated member counts as QJsonDocument counts it: the last one
            found = json.mid(valueStart, i - valueStart).trimmed();
        if (i >= json.size() || json[i] == '}')
            return found;
        ++i;
    }
}

// "user_id" must be a whole number that fits an unsigned 64-bit id; 0 when it is not.
quint64 userIdFromJson(const QJsonValue &value, const QByteArray &digits)
{
    if (!value.isDouble())
        return 0;
    bool plain = !digits.isEmpty();
    for (const char c : digits)
        plain = plain && c >= '0' && c <= '9';
    if (plain) {
        bool ok = false;
        const quint64 id = digits.toULongLong(&ok, 10);
        return ok ? id : 0;
    }
    const double d = value.toDouble();
    if (!std::isfinite(d) || d < 1 || d >= 18446744073709551616.0 || std::floor(d) != d)
        return 0;
    return quint64(d);
}

// The service's own words in a refused request's body: the JSON members "error" or "message"
// (a text, or a list of texts), or the XML elements "error"; empty when there are none. Kept
// to one short line, so a hostile body can't fill the dialog.
QString serviceMessage(const QByteArray &body)
{
    QStringList texts;
    const QJsonDocument json = QJsonDocument::fromJson(body);
    if (json.isObject()) {
        for (const char *key : {"error", "message", "errors"}) {
            const QJsonValue value = json.object().value(QLatin1String(key));
            if (value.isString())
                texts << value.toString();
            for (const QJsonValue &item : value.toArray())
                if (item.isString())
                    texts << item.toString();
            if (!texts.isEmpty())
                break;
        }
    } else if (body.trimmed().startsWith('<')) {
        QXmlStreamReader xml(body);
        // atEnd() also holds once the body stops being XML.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement
                && xml.name() == QLatin1String("error"))
                texts << xml.readElementText(QXmlStreamReader::SkipChildElements);
        }
    }
    QString text = texts.join(QLatin1Char(' ')).simplified();
    if (text.size() > 300)
        text = text.left(300) + QStringLiteral("...");
    return text;
}

} // namespace

// Reads the "user" document of "user_info.xml"; false when it does not parse or lacks "id" or
// "email" as child elements of the document element.
bool ZADENetworkAuthManager::readUserInfo(const QByteArray &xml, QString &idText, QString &email)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("user"))
        return false;
    bool haveId = false;
    bool haveEmail = false;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("id") && !haveId) {
            idText = reader.readElementText();
            haveId = true;
        } else if (reader.name() == QLatin1String("email") && !haveEmail) {
            email = reader.readElementText();
            haveEmail = true;
        } else {
            reader.skipCurrentElement();
        }
    }
    // Read to the end, so that a document cut in the middle or with trailing junk fails.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    return !reader.hasError() && haveId && haveEmail;
}

bool ZADENetworkAuthManager::readSignInAnswer(const QByteArray &json, quint64 &id,
                                              QString &email, QString &accessToken)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonObject answer = document.object();
    const bool complete = document.isObject() && answer.value("user_id").isDouble()
                          && answer.value("email").isString()
                          && answer.value("access_token").isString();
    if (!complete)
        return false;
    id = userIdFromJson(answer.value("user_id"), topLevelNumberText(json, "user_id"));
    email = answer.value("email").toString();
    accessToken = answer.value("access_token").toString();
    return true;
}

ZADENetworkAuthManager::ZADENetworkAuthManager(QNetworkAccessManager *manager, QObject *parent)
    : INetworkAuthManager(manager, parent)
{
    if (manager) {
        // The manager takes the jar over and deletes it with itself.
        auto *jar = new NoCookieJar(manager);
        manager->setCookieJar(jar);
        m_cookieJar = jar;
    }
}

ZADENetworkAuthManager::~ZADENetworkAuthManager()
{
    if (m_currentReply) {
        m_currentReply->abort();
        m_currentReply->deleteLater();
    }
}

QString ZADENetworkAuthManager::translated(const char *text) const
{
    return ZADEAuthTranslator::text("ZADENetworkAuthManager", text);
}

void ZADENetworkAuthManager::setWebProfile(IWebProfile *profile)
{
    m_webProfile = profile;
    if (m_cookieJar)
        m_cookieJar->setWebProfile(profile);
}

void ZADENetworkAuthManager::forgetSession(const QString &host)
{
    m_tokens.remove(host);
    m_signedIn.remove(host);
}

void ZADENetworkAuthManager::abortCurrent()
{
    if (!m_currentReply)
        return;
    // The operation that waits for it sees the cancellation and cleans it up.
    QNetworkReply *reply = m_currentReply;
    m_currentReply = nullptr;
    reply->abort();
}

ZADENetworkAuthManager::Exchange ZADENetworkAuthManager::exchange(
    QNetworkAccessManager::Operation operation, const QString &host, const QString &path,
    const QByteArray &body)
{
    Exchange result;
    if (!m_manager) {
        result.failed = true;
        result.errorText = QStringLiteral("no network access manager");
        return result;
    }
    QNetworkRequest request =
        AuthorizedRequest::build(QUrl(host + path), host, m_tokens.value(host));
    QNetworkReply *reply = nullptr;
    switch (operation) {
    case QNetworkAccessManager::PostOperation:
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
        reply = m_manager->post(request, body);
        break;
    case QNetworkAccessManager::DeleteOperation:
        reply = m_manager->deleteResource(request);
        break;
    default:
        reply = m_manager->get(request);
        break;
    }
    m_currentReply = reply;
    QPointer<ZADENetworkAuthManager> self(this);
    QPointer<QNetworkReply> guard(reply);
    const ReplyWaiter::Result waited = ReplyWaiter::wait(reply, m_transferTimeout);
    if (!self) {
        if (guard)
            guard->deleteLater();
        result.managerGone = true;
        result.failed = true;
        return result;
    }
    if (m_currentReply == reply)
        m_currentReply = nullptr;
    if (waited == ReplyWaiter::Destroyed || !guard) {
        result.failed = true;
        result.errorText = QStringLiteral("the request was destroyed");
        return result;
    }
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (waited == ReplyWaiter::TimedOut) {
        result.failed = true;
        result.errorText = ReplyWaiter::timeoutText(m_transferTimeout);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.failed = true;
        result.errorText = reply->errorString();
    }
    if (waited == ReplyWaiter::Finished)
        result.body = reply->readAll();
    reply->deleteLater();
    return result;
}

bool ZADENetworkAuthManager::getUserInfo(const QString &host, QString &email, quint64 &id,
                                         QString &accessToken, bool &loggedIn)
{
    OperationScope scope(this);
    abortCurrent();
    const Exchange reply = exchange(QNetworkAccessManager::GetOperation, host,
                                    QStringLiteral("user_info.xml"));
    if (reply.managerGone)
        return false;
    if (reply.failed) {
        if (reply.status == 401) {
            loggedIn = false;
            m_lastError.clear();
            m_signedIn[host] = false;
            return true;
        }
        m_lastError = translated("Server error: ") + reply.errorText;
        return false;
    }
    QString idText;
    QString mail;
    if (!readUserInfo(reply.body, idText, mail)) {
        m_lastError = translated("Can't get user info - invalid xml");
        return false;
    }
    bool ok = false;
    const quint64 number = idText.toULongLong(&ok, 10);
    if (!ok) {
        m_lastError = translated("Invalid user id");
        return false;
    }
    email = mail.toLower();
    id = number;
    loggedIn = true;
    m_signedIn[host] = true;
    accessToken = m_tokens.value(host);
    m_lastError.clear();
    return true;
}

bool ZADENetworkAuthManager::login(const QString &host, const QString &login,
                                   const QString &password, quint64 &id, QString &accessToken,
                                   bool &clearPass)
{
    OperationScope scope(this);
    abortCurrent();
    if (m_cookieJar)
        m_cookieJar->setDomain(QUrl(host).host(QUrl::FullyDecoded));
    clearPass = false;

    QString signedInEmail;
    quint64 signedInId = 0;
    QString token = accessToken;
    bool loggedIn = false;
    if (!getUserInfo(host, signedInEmail, signedInId, token, loggedIn))
        return false;
    if (loggedIn) {
        if (signedInEmail == login) {
            id = signedInId;
            m_signedIn[host] = true;
            m_lastError.clear();
            return true;
        }
        if (!logout(host))
            return false;
    }

    QJsonObject user;
    user.insert(QStringLiteral("email"), login);
    user.insert(QStringLiteral("password"), password);
    QJsonObject root;
    root.insert(QStringLiteral("user"), user);
    const Exchange reply =
        exchange(QNetworkAccessManager::PostOperation, host, QStringLiteral("users/sign_in/token"),
                 QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (reply.managerGone)
        return false;
    if (reply.failed) {
        // A service that answered a refusal says why in its own words; only a request that
        // got no such answer is a connection error.
        const QString said = reply.status > 0 ? serviceMessage(reply.body) : QString();
        if (!said.isEmpty())
            m_lastError = said;
        else if (reply.status == 401 || reply.status == 403)
            m_lastError = translated("Authentification failed");
        else
            m_lastError =
                translated("Connection error: %1. Check network connection").arg(reply.errorText);
        m_signedIn[host] = false;
        if (reply.status == 403)
            clearPass = true;
        return false;
    }

    quint64 answeredId = 0;
    QString answeredEmail;
    QString newToken;
    const bool complete = readSignInAnswer(reply.body, answeredId, answeredEmail, newToken);
    if (complete && answeredEmail != login) {
        qDebug() << "LOGOUT UNEXPECTEDLY FAILED";
        m_lastError = QStringLiteral("LOGOUT UNEXPECTEDLY FAILED");
        m_signedIn[host] = false;
        return false;
    }
    const quint64 newId = complete ? answeredId : 0;
    if (newId == 0 || newToken.isEmpty()) {
        m_lastError = translated("Authentification failed: invalid server answer");
        m_signedIn[host] = false;
        return false;
    }
    id = newId;
    accessToken = newToken;
    m_tokens[host] = newToken;
    m_signedIn[host] = true;
    m_lastError.clear();
    // A sign-out asked for before this sign-in must not end the new session.
    forgetDeferredLogouts(host);
    return true;
}

bool ZADENetworkAuthManager::logout(const QString &host)
{
    OperationScope scope(this);
    abortCurrent();
    const Exchange reply =
        exchange(QNetworkAccessManager::DeleteOperation, host, QStringLiteral("users/sign_out"));
    if (reply.managerGone)
        return false;
    if (reply.failed) {
        m_lastError = reply.errorText;
        return false;
    }
    m_tokens.remove(host);
    m_signedIn.remove(host);
    m_lastError.clear();
    forgetDeferredLogouts(host);
    return true;
}

void ZADENetworkAuthManager::asyncLogin(const QString &host, const QString &login,
                                        const QString &password)
{
    QCoreApplication::postEvent(this, new StartAuthEvent(host, login, password),
                                Qt::NormalEventPriority);
}

void ZADENetworkAuthManager::asyncLogout(const QString &host)
{
    QCoreApplication::postEvent(this, new StartLogoutEvent(host), Qt::NormalEventPriority);
}

void ZADENetworkAuthManager::forgetDeferredLogouts(const QString &host)
{
    m_deferredLogouts.removeAll(host);
}

void ZADENetworkAuthManager::postDeferredLogouts()
{
    const QStringList hosts = m_deferredLogouts;
    m_deferredLogouts.clear();
    for (const QString &host : hosts)
        asyncLogout(host);
}

bool ZADENetworkAuthManager::event(QEvent *e)
{
    if (e->type() == StartAuthEvent::eventType()) {
        // A posted sign-in arriving while another request of this manager waits would abort
        // that request; it is dropped, as one arriving during a posted sign-in is.
        if (m_busy || m_operationDepth > 0)
            return true;
        const auto *start = static_cast<StartAuthEvent *>(e);
        const QString host = start->host;
        const QString login = start->login;
        const QString password = start->password;
        QPointer<ZADENetworkAuthManager> self(this);
        m_busy = true;
        quint64 id = 0;
        QString token;
        bool clearPass = false;
        const bool ok = this->login(host, login, password, id, token, clearPass);
        if (!self)
            return true;
        if (ok)
            emit asyncLoginComplete(host, login, password, id, token);
        else
            emit asyncLoginFailed(host, login, clearPass);
        if (self)
            m_busy = false;
        return true;
    }
    if (e->type() == StartLogoutEvent::eventType()) {
        if (m_busy)
            return true;
        const QString host = static_cast<StartLogoutEvent *>(e)->host;
        // Carried out once the waiting operation is over, instead of aborting its request.
        if (m_operationDepth > 0) {
            if (!m_deferredLogouts.contains(host))
                m_deferredLogouts.append(host);
            return true;
        }
        QPointer<ZADENetworkAuthManager> self(this);
        logout(host);
        if (!self)
            return true;
        return INetworkAuthManager::event(e);
    }
    return INetworkAuthManager::event(e);
}
