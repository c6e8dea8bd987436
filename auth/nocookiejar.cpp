#include "nocookiejar.h"

#include "iwebprofile.h"

#include <QCryptographicHash>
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

// Qt's insert removes the old cookie and appends the new one: the same cookies in another
// order are no change.
bool sameCookies(const QList<QNetworkCookie> &a, const QList<QNetworkCookie> &b)
{
    if (a.size() != b.size())
        return false;
    for (const QNetworkCookie &cookie : a) {
        if (!b.contains(cookie))
            return false;
    }
    return true;
}

} // namespace

bool NoCookieJar::belongsToService(const QNetworkCookie &cookie) const
{
    if (m_domain.isEmpty())
        return false;
    const QString domain = cookie.domain();
    return domain == m_domain || domain.endsWith(QLatin1Char('.') + m_domain);
}

void NoCookieJar::beginChange()
{
    if (m_changeDepth++ == 0)
        m_before = allCookies();
}

void NoCookieJar::endChange(const char *operation, const QList<QNetworkCookie> &subject)
{
    if (--m_changeDepth > 0)
        return;
    const QList<QNetworkCookie> now = allCookies();
    if (!sameCookies(now, m_before)) {
        qDebug().noquote() << "CM:" << operation << describeList(subject) << "- the jar holds"
                           << now.size() << "cookies";
    }
    m_before.clear();
}

QList<QNetworkCookie> NoCookieJar::cookiesForUrl(const QUrl &url) const
{
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool NoCookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url)
{
    beginChange();
    const bool result = QNetworkCookieJar::setCookiesFromUrl(cookieList, url);
    endChange("setCookiesFromUrl", cookieList);
    return result;
}

bool NoCookieJar::insertCookie(const QNetworkCookie &cookie)
{
    if (!belongsToService(cookie)) {
        beginChange();
        const bool result = QNetworkCookieJar::insertCookie(cookie);
        endChange("insertCookie", {cookie});
        return result;
    }
    const QString key = describe(cookie);
    const QByteArray digest = QCryptographicHash::hash(cookie.toRawForm(), QCryptographicHash::Sha1);
    const auto last = m_redirected.constFind(key);
    if (last == m_redirected.constEnd() || last.value() != digest) {
        qDebug().noquote() << "CM: redirected to webengine" << key;
        m_redirected.insert(key, digest);
    }
    if (m_webProfile)
        m_webProfile->setCookie(cookie, QUrl());
    return false;
}

bool NoCookieJar::updateCookie(const QNetworkCookie &cookie)
{
    beginChange();
    const bool result = QNetworkCookieJar::updateCookie(cookie);
    endChange("updateCookie", {cookie});
    return result;
}

bool NoCookieJar::deleteCookie(const QNetworkCookie &cookie)
{
    beginChange();
    const bool result = QNetworkCookieJar::deleteCookie(cookie);
    endChange("deleteCookie", {cookie});
    return result;
}
