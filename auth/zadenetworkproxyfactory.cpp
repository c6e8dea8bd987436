#include "zadenetworkproxyfactory.h"

#include <QAtomicPointer>

namespace {

QAtomicPointer<ZADENetworkProxyFactory> installedFactory;

} // namespace

ZADENetworkProxyFactory::ZADENetworkProxyFactory()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkProxyFactory::setApplicationProxyFactory(this);
    installedFactory.storeRelease(this);
}

ZADENetworkProxyFactory::~ZADENetworkProxyFactory()
{
    installedFactory.testAndSetOrdered(this, nullptr);
}

ZADENetworkProxyFactory *ZADENetworkProxyFactory::current()
{
    return installedFactory.loadAcquire();
}

QNetworkProxy ZADENetworkProxyFactory::directConnection()
{
    static const QNetworkProxy direct(QNetworkProxy::NoProxy, QString(), 0, QString(), QString());
    return direct;
}

int ZADENetworkProxyFactory::policy() const
{
    QMutexLocker lock(&m_mutex);
    return m_policy;
}

void ZADENetworkProxyFactory::setPolicy(int policy)
{
    QMutexLocker lock(&m_mutex);
    m_policy = policy;
}

QNetworkProxy ZADENetworkProxyFactory::manualProxy() const
{
    QMutexLocker lock(&m_mutex);
    return m_manualProxy;
}

void ZADENetworkProxyFactory::setManualProxy(const QNetworkProxy &proxy)
{
    QMutexLocker lock(&m_mutex);
    m_manualProxy = proxy;
}

QList<QNetworkProxy> ZADENetworkProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    int policy;
    QNetworkProxy manual;
    {
        QMutexLocker lock(&m_mutex);
        policy = m_policy;
        manual = m_manualProxy;
    }
    QList<QNetworkProxy> list;
    if (policy == SystemProxy) {
        list = QNetworkProxyFactory::systemProxyForQuery(query);
    } else if (policy == ManualProxy) {
        const int port = query.peerPort();
        const QString tag = query.protocolTag();
        const bool web = port == 80 || port == 443 || tag == QLatin1String("http")
                         || tag == QLatin1String("https") || (port == -1 && tag.isEmpty());
        if (web)
            list.append(manual);
    }
    if (list.isEmpty())
        list.append(directConnection());
    return list;
}
