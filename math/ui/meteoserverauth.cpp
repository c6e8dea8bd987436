#include "meteoserverauth.h"

#include "graphicstranslator.h"
#include "ilocalauthstorage.h"
#include "memorylocalauthstorage.h"
#include "meteoservernetworkmanager.h"
#include "multipartformdata.h"
#include "replywaiter.h"
#include "sensoredit.h"
#include "zadeauth.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("MeteoServerAuth", source);
}

} // namespace

MeteoServerAuth &MeteoServerAuth::instance()
{
    static MeteoServerAuth *auth = [] {
        auto *made = new MeteoServerAuth;
        // Destroyed with the application, after every window that used it.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->setParent(app);
        return made;
    }();
    return *auth;
}

MeteoServerAuth::MeteoServerAuth()
    : m_storage(std::make_unique<MemoryLocalAuthStorage>()),
      m_timeoutMs(ZADEAuth::instance().transferTimeout())
{
}

MeteoServerAuth::~MeteoServerAuth() = default;

void MeteoServerAuth::setAuthStorage(ILocalAuthStorage *storage)
{
    // A storage made as some widget's child would be deleted twice: it is ours alone now.
    if (storage)
        storage->setParent(nullptr);
    m_storage.reset(storage ? storage : new MemoryLocalAuthStorage);
}

void MeteoServerAuth::setTransferTimeout(int ms)
{
    m_timeoutMs = ms;
    for (MeteoServerNetworkManager *manager : qAsConst(m_managers))
        manager->setTransferTimeout(ms);
}

MeteoServerNetworkManager *MeteoServerAuth::networkManager(const QString &host)
{
    MeteoServerNetworkManager *&manager = m_managers[host];
    if (!manager) {
        manager = new MeteoServerNetworkManager(this);
        manager->setTransferTimeout(m_timeoutMs);
    }
    return manager;
}

QUrl MeteoServerAuth::loginUrl(const QString &host)
{
    QUrl base(host.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme();
    if (!base.isValid() || base.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    // Composed as a URL, never as text: "http://host" + "zade_api" would name another host.
    base = base.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    return base.resolved(QUrl(QStringLiteral("zade_api/auth.php")));
}

bool MeteoServerAuth::login(const QString &host, const QString &user, const QString &password)
{
    const QUrl url = loginUrl(host);
    if (url.isEmpty()) {
        m_lastError = text("the server address is not an http or https address: %1").arg(host);
        return false;
    }
    MeteoServerNetworkManager *manager = networkManager(host);
    QNetworkRequest request(url);
    MultipartFormData form;
    form.addTextPart("user_name", user.toUtf8());
    form.addTextPart("password", password.toUtf8());
    const QByteArray body = form.build(request);
    QPointer<QNetworkReply> reply = manager->post(request, body);
    const ReplyWaiter::Result result = ReplyWaiter::wait(reply, m_timeoutMs);
    if (result == ReplyWaiter::TimedOut) {
        m_lastError = ReplyWaiter::timeoutText(m_timeoutMs);
        if (reply)
            reply->deleteLater();
        return false;
    }
    if (!reply) {
        m_lastError = text("the log-in was cancelled");
        return false;
    }
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        m_lastError = reply->error() != QNetworkReply::NoError ? reply->errorString() : QString();
        if (m_lastError.isEmpty())
            m_lastError = text("the server answered %1").arg(status);
        return false;
    }
    // The pages share the log-in: the session cookies go to the meteo pages' profile.
    if (QWebEngineProfile *profile = SensorEdit::existingMeteoProfile()) {
        const QUrl origin(host);
        for (const QNetworkCookie &cookie : manager->cookieJar()->cookiesForUrl(origin))
            profile->cookieStore()->setCookie(cookie, origin);
    }
    m_storage->storeToDatabase(host, user, password, 0, true);
    emit authentificationComplete(host);
    return true;
}

QStringList MeteoServerAuth::logins(const QString &host) const
{
    QStringList list;
    m_storage->logins(host, list);
    return list;
}

QString MeteoServerAuth::password(const QString &host, const QString &user) const
{
    return m_storage->password(host, user);
}

void MeteoServerAuth::takePageCookie(const QNetworkCookie &cookie)
{
    for (auto it = m_managers.cbegin(); it != m_managers.cend(); ++it) {
        const QUrl origin(it.key());
        QNetworkCookie copy = cookie;
        if (copy.domain().isEmpty())
            copy.setDomain(origin.host());
        if (!copy.domain().isEmpty()
            && (origin.host() == copy.domain() || ("." + origin.host()).endsWith(copy.domain())))
            it.value()->cookieJar()->insertCookie(copy);
    }
}
