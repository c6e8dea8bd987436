#pragma once

#include <QHash>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

class IWebProfile;

// The cookie jar of the sign-in requests. The service's own cookies are not kept here but
// handed to the web engine's profile, where the embedded pages use the session; the program's
// API requests carry only the bearer token. Other cookies are kept as Qt's jar keeps them.
class NoCookieJar final : public QNetworkCookieJar
{
    Q_OBJECT
public:
    explicit NoCookieJar(QObject *parent = nullptr);

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override;
    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

    void setDomain(const QString &host) { m_domain = host; }
    QString domain() const { return m_domain; }
    void setWebProfile(IWebProfile *profile) { m_webProfile = profile; }

    // A cookie as the debug log may show it: name, domain and path, never the value.
    static QString describe(const QNetworkCookie &cookie);

private:
    bool belongsToService(const QNetworkCookie &cookie) const;
    // Qt's jar calls the overrides from each other (an insert deletes first, an update inserts):
    // only the outermost call writes, and only when the jar's content changed.
    void beginChange();
    void endChange(const char *operation, const QList<QNetworkCookie> &subject);

    QString m_domain;
    QPointer<IWebProfile> m_webProfile;
    int m_changeDepth = 0;
    QList<QNetworkCookie> m_before;
    // The last cookie handed to the web engine per name, domain and path: the service repeats
    // its session cookie on every reply, and only a new one is worth a line.
    QHash<QString, QByteArray> m_redirected;   // digests, not the values
};
