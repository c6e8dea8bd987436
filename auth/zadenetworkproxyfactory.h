#pragma once

#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

// The application-wide proxy policy: 0 no proxy, 1 the system's proxy, 2 a manual HTTP or
// SOCKS5 proxy for web traffic (ports 80 and 443, or the "http"/"https" protocol tags).
// Constructing it installs it for the whole process; Qt owns it from then on and asks it for
// every connection, from whatever thread opens one.
class ZADENetworkProxyFactory final : public QNetworkProxyFactory
{
public:
    enum Policy { NoProxy = 0, SystemProxy = 1, ManualProxy = 2 };

    ZADENetworkProxyFactory();
    ~ZADENetworkProxyFactory() override;

    // The factory currently installed by this class, or null when Qt has replaced it.
    static ZADENetworkProxyFactory *current();

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;

    int policy() const;
    void setPolicy(int policy);
    QNetworkProxy manualProxy() const;
    void setManualProxy(const QNetworkProxy &proxy);

    // The answer when nothing else applies.
    static QNetworkProxy directConnection();

private:
    // Qt reads the settings from its network threads while the GUI thread may change them.
    mutable QMutex m_mutex;
    int m_policy = NoProxy;
    QNetworkProxy m_manualProxy;
};
