#include "nocookiejar.h"

#include "iwebprofile.h"
#include "zadenetworkaccessmanager.h"

#include <QDebug>
#include <QNetworkCookie>
#include <QStringList>

NoCookieJar::NoCookieJar(QObject *parent) : QNetworkCookieJar(parent) {}

QString NoCookieJar::describe(const QNetworkCookie &cookie)
{
    return QStringLiteral("%1 (domain %2, path %3)")
        .arg(QString::fromUtf8(cookie.name()), cookie.domain(), cookie.path());
}

namespace {

QString describeList(const QList<QNetworkCookie> &list)
{
    QStringList parts;
    for (const QNetworkCookie &cookie : list)
        parts << NoCookieJar::describe(cookie);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

bool NoCookieJar::belongsToService(const QNetworkCookie &cookie) const
{
    if (m_domain.isEmpty())
        return false;
    const QString domain = cookie.domain();
    return domain == m_domain || domain.endsWith(QLatin1Char('.') + m_domain);
}

QList<QNetworkCookie> NoCookieJar::cookiesForUrl(const QUrl &url) const
{
    qDebug() << "CM: cookiesForUrl";
    qDebug() << "CM: " << ZADENetworkAccessManager::maskedUrl(url);
    const QList<QNetworkCookie> list = QNetworkCookieJar::cookiesForUrl(url);
    qDebug().noquote() << "CM: returned " << describeList(list);
    return list;
}

bool NoCookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url)
{
    qDebug() << "CM: setCookiesFromUrl";
    qDebug().noquote() << "CM: " << describeList(cookieList);
    return QNetworkCookieJar::setCookiesFromUrl(cookieList, url);
}

bool NoCookieJar::insertCookie(const QNetworkCookie &cookie)
{
    qDebug() << "CM: insertCookie";
    qDebug().noquote() << "CM: " << describe(cookie);
    if (!belongsToService(cookie))
        return QNetworkCookieJar::insertCookie(cookie);
    qDebug() << "CM: redirected to webengine";
    if (m_webProfile)
        m_webProfile->setCookie(cookie, QUrl());
    return false;
}

bool NoCookieJar::updateCookie(const QNetworkCookie &cookie)
{
    qDebug() << "CM: updateCookie";
    qDebug().noquote() << "CM: " << describe(cookie);
    return QNetworkCookieJar::updateCookie(cookie);
}

bool NoCookieJar::deleteCookie(const QNetworkCookie &cookie)
{
    qDebug() << "CM: deleteCookie";
    qDebug().noquote() << "CM: " << describe(cookie);
    return QNetworkCookieJar::deleteCookie(cookie);
}
