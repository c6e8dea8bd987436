#include "webengineprofileadapter.h"

#include "webenginedownloadrequest.h"

#include <QDir>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

WebEngineProfileAdapter::WebEngineProfileAdapter(QWebEngineProfile *profile, QObject *parent)
    : IWebProfile(parent), m_profile(profile)
{
    if (m_profile) {
        connect(m_profile, &QWebEngineProfile::downloadRequested, this,
                [this](QWebEngineDownloadItem *item) {
                    WebEngineDownloadRequest request(item);
                    emit downloadRequested(&request);
                });
    }
}

IWebProfile *WebEngineProfileAdapter::forDefaultProfile(QObject *parent)
{
    return new WebEngineProfileAdapter(QWebEngineProfile::defaultProfile(), parent);
}

void WebEngineProfileAdapter::setStorageFolder(const QString &webEngineFolder)
{
    if (!m_profile)
        return;
    if (webEngineFolder.isEmpty()) {
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return;
    }
    QDir().mkpath(webEngineFolder + QStringLiteral("/Cache"));
    m_profile->setCachePath(webEngineFolder + QStringLiteral("/Cache"));
    m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    m_profile->setPersistentStoragePath(webEngineFolder + QStringLiteral("/Storage"));
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
}

void WebEngineProfileAdapter::setCookie(const QNetworkCookie &cookie, const QUrl &origin)
{
    if (m_profile)
        m_profile->cookieStore()->setCookie(cookie, origin);
}
