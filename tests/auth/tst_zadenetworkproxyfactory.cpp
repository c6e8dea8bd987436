/*
 * Runs the proxy factory and the proxy settings of ZADEAuth against a fake HTTP service and a
 * recording proxy, both reached on the loopback address. The table test asks the factory directly
 * which proxy a query gets, while the later tests send real requests through ZADEAuth's network
 * manager and then compare what the proxy and the service saw. ZADEAuth is one shared instance, so
 * it is reset around every test, and the servers are rebuilt with it. Settings must be in place
 * before a fetch, which waits for its reply.
 */
#include "fakehttpservice.h"
#include "recordinghttpproxy.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadenetworkproxyfactory.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Makes the query type known to the metatype system, through which addColumn and QFETCH handle the
// query column.
Q_DECLARE_METATYPE(QNetworkProxyQuery)

class TestZADENetworkProxyFactory : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<RecordingHttpProxy> m_proxy;

    // Reads the port of the running proxy, so it works only between init and cleanup. It carries
    // no user or password, which is why a proxy that demands them leads to the prompt.
    QNetworkProxy recordingProxy() const
    {
        return QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_proxy->port());
    }
    // The service under a name that only the proxy knows (Qt sends loopback traffic direct).
    QUrl viaProxyUrl() const
    {
        // The port is the service's own, and init maps the host name in the proxy. A request that
        // went direct would fail on the name lookup instead of passing unnoticed.
        return QUrl(QStringLiteral("http://service.test:%1/hello").arg(m_http->port()));
    }
    QNetworkReply::NetworkError fetch(const QUrl &url)
    {
        std::unique_ptr<QNetworkReply> reply(
            ZADEAuth::instance().networkAccessManager()->get(QNetworkRequest(url)));
        // A reply that has already finished does not emit the signal again, so waiting for it
        // would use up the whole five seconds.
        if (!reply->isFinished())
            QSignalSpy(reply.get(), &QNetworkReply::finished).wait(5000);
        return reply->error();
    }

private slots:
    void initTestCase()
    {
        // The system policy must not pick up a proxy from the machine running the tests.
        for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }
    void init()
    {
        // Policy, manual proxy and prompt belong to the shared instance; without the reset a test
        // would start with its predecessor's settings.
        ZADEAuth::resetInstance();
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        m_http->route("GET", "/hello", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "hello");
        });
        m_proxy = std::make_unique<RecordingHttpProxy>();
        QVERIFY(m_proxy->listen());
        m_proxy->mapHost("service.test");
    }
    void cleanup()
    {
        // The client side goes down before the servers it talks to, and the proxy before the
        // service it forwards to.
        ZADEAuth::resetInstance();
        m_proxy.reset();
        m_http.reset();
    }

    void queryProxy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QNetworkProxyQuery>("query");
        QTest::addColumn<bool>("manual");
        const QNetworkProxyQuery web8080(QUrl("http://127.0.0.1:8080/x"));
        const QNetworkProxyQuery tcp4083("127.0.0.1", 4083);
        const QNetworkProxyQuery tcp443("127.0.0.1", 443);
        const QNetworkProxyQuery ftp(QUrl("ftp://127.0.0.1:2121/"));
        // A query built from a URL takes the scheme as its protocol tag, so "http" selects the
        // manual proxy even on port 8080.
        QTest::newRow("manual, http tag on 8080") << 2 << web8080 << true;
        // Host and port alone give no tag, so the port decides: 4083 goes direct, 443 in the next
        // row goes to the proxy.
        QTest::newRow("manual, plain tcp 4083") << 2 << tcp4083 << false;
        QTest::newRow("manual, plain tcp 443") << 2 << tcp443 << true;
        QTest::newRow("manual, no port no tag") << 2 << QNetworkProxyQuery() << true;
        QTest::newRow("manual, ftp tag") << 2 << ftp << false;
        QTest::newRow("none") << 0 << web8080 << false;
        QTest::newRow("unknown policy") << 7 << web8080 << false;
    }
    void queryProxy()
    {
        QFETCH(int, policy);
        QFETCH(QNetworkProxyQuery, query);
        QFETCH(bool, manual);
        auto *factory = new ZADENetworkProxyFactory;  // Qt owns it
        // Nothing here installs the factory: construction alone has to make it the current one.
        QCOMPARE(ZADENetworkProxyFactory::current(), factory);
        const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, "proxy.test", 1080, "u", "p");
        factory->setManualProxy(socks);
        factory->setPolicy(policy);
        const QList<QNetworkProxy> list = factory->queryProxy(query);
        // Exactly one entry means that a manual result brings no direct fallback behind the proxy.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first(), manual ? socks : ZADENetworkProxyFactory::directConnection());
    }

    void systemPolicyWithNothingConfiguredGoesDirect()
    {
        auto *factory = new ZADENetworkProxyFactory;
        factory->setPolicy(ZADENetworkProxyFactory::SystemProxy);
        const QList<QNetworkProxy> list =
            factory->queryProxy(QNetworkProxyQuery(QUrl("http://127.0.0.1:8080/")));
        // Guards the call to first() below; the length is left open because the system lookup may
        // return several entries.
        QVERIFY(!list.isEmpty());
        QCOMPARE(list.first().type(), QNetworkProxy::NoProxy);
    }

    void manualPolicyCarriesEveryServiceRequest()
    {
        ZADEAuth &auth = ZADEAuth::instance();
        QSignalSpy changed(&auth, &ZADEAuth::proxyChanged);
        QCOMPARE(auth.proxyPolicy(), 0);
        auth.setProxy(ZADENetworkProxyFactory::ManualProxy, recordingProxy());
        QCOMPARE(auth.proxyPolicy(), 2);
        QCOMPARE(auth.manualProxy(), recordingProxy());
        QCOMPARE(fetch(viaProxyUrl()), QNetworkReply::NoError);
        QCOMPARE(fetch(viaProxyUrl()), QNetworkReply::NoError);
        // Counting at both ends shows that the two requests passed through the proxy and were also
        // forwarded to the service.
        QCOMPARE(m_proxy->requests().size(), 2);
        QCOMPARE(m_proxy->requests().first().url(), viaProxyUrl());
        QCOMPARE(m_http->count("GET", "/hello"), 2);

        // The manual proxy is kept while another policy applies.
        auth.setProxy(ZADENetworkProxyFactory::NoProxy, QNetworkProxy());
        QCOMPARE(auth.proxyPolicy(), 0);
        QCOMPARE(auth.manualProxy(), recordingProxy());
        // One signal for each of the two setProxy calls; the fetches in between add none.
        QCOMPARE(changed.count(), 2);
    }

    void proxyCredentialsAreAskedWithHostAndRealm()
    {
        m_proxy->requireCredentials("pat", "pw", "Office proxy");
        ZADEAuth &auth = ZADEAuth::instance();
        QStringList asked;
        auth.setProxyAuthPrompt([&asked](const QString &title, const QString &message,
                                         QString &user, QString &password) {
            asked << title + QLatin1Char('|') + message;
            user = "pat";
            password = "pw";
            return true;
        });
        auth.setProxy(ZADENetworkProxyFactory::ManualProxy, recordingProxy());
        QCOMPARE(fetch(viaProxyUrl()), QNetworkReply::NoError);
        QCOMPARE(asked, QStringList{QStringLiteral("127.0.0.1:%1|Office proxy").arg(m_proxy->port())});
        QCOMPARE(m_http->count("GET", "/hello"), 1);
    }

    void declinedPromptStaysSilentUntilTheProxyChanges()
    {
        m_proxy->requireCredentials("pat", "pw");
        ZADEAuth &auth = ZADEAuth::instance();
        int asked = 0;
        auth.setProxyAuthPrompt([&asked](const QString &, const QString &, QString &, QString &) {
            ++asked;
            return false;
        });
        auth.setProxy(ZADENetworkProxyFactory::ManualProxy, recordingProxy());
        QCOMPARE(fetch(viaProxyUrl()), QNetworkReply::ProxyAuthenticationRequiredError);
        QCOMPARE(fetch(viaProxyUrl()), QNetworkReply::ProxyAuthenticationRequiredError);
        QCOMPARE(asked, 1);
        // Setting an equal proxy again is enough to lift the silence: the count stays at 1 over
        // the first two fetches and reaches 2 with the third.
        auth.setProxy(ZADENetworkProxyFactory::ManualProxy, recordingProxy());
        QCOMPARE(fetch(viaProxyUrl()), QNetworkReply::ProxyAuthenticationRequiredError);
        QCOMPARE(asked, 2);
        QVERIFY(m_http->requests().isEmpty());
    }
};

LUMENHALL_TEST_MAIN(TestZADENetworkProxyFactory)
#include "tst_zadenetworkproxyfactory.moc"
