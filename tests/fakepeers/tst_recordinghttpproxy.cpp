#include "fakehttpservice.h"
#include "rawhttpclient.h"
#include "recordinghttpproxy.h"
#include "testhome.h"

#include <QApplication>
#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestRecordingHttpProxy : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<RecordingHttpProxy> m_proxy;
    std::unique_ptr<QNetworkAccessManager> m_nam;

    QNetworkReply *getThroughProxy(const QString &path)
    {
        return m_nam->get(QNetworkRequest(m_http->url(path)));
    }
    static void finish(QNetworkReply *reply)
    {
        if (!reply->isFinished())
            QSignalSpy(reply, &QNetworkReply::finished).wait(5000);
    }

private slots:
    void init()
    {
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        m_http->route("GET", "/hello", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "hello");
        });
        m_proxy = std::make_unique<RecordingHttpProxy>();
        QVERIFY(m_proxy->listen());
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_nam->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_proxy->port()));
    }
    void cleanup()
    {
        m_nam.reset();
        m_proxy.reset();
        m_http.reset();
    }

    void recordsAndRelaysInOriginForm()
    {
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<QNetworkReply> reply(getThroughProxy("/hello?x=1"));
            finish(reply.get());
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), QByteArray("hello"));
        }
        QCOMPARE(m_proxy->requests().size(), 2);
        const FakeHttpRequest asked = m_proxy->requests().first();
        QCOMPARE(asked.method, QByteArray("GET"));
        QCOMPARE(asked.url(), m_http->url("/hello?x=1"));
        const FakeHttpRequest served = m_http->lastRequest();
        QCOMPARE(served.target, QByteArray("/hello?x=1"));
        for (const auto &h : served.headers)
            QVERIFY2(!h.first.toLower().startsWith("proxy-"), h.first.constData());
    }

    void demandsCredentialsWithItsRealm()
    {
        m_proxy->requireCredentials("pat", "pw", "Test realm");
        QString realm;
        connect(m_nam.get(), &QNetworkAccessManager::proxyAuthenticationRequired, this,
                [&realm](const QNetworkProxy &, QAuthenticator *auth) {
                    realm = auth->realm();
                    auth->setUser("pat");
                    auth->setPassword("pw");
                });
        std::unique_ptr<QNetworkReply> reply(getThroughProxy("/hello"));
        finish(reply.get());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(realm, QStringLiteral("Test realm"));
        QCOMPARE(m_proxy->refusedCount(), 1);
        QCOMPARE(m_http->count("GET", "/hello"), 1);
    }

    void withoutCredentialsNothingReachesTheTarget()
    {
        m_proxy->requireCredentials("pat", "pw");
        std::unique_ptr<QNetworkReply> reply(getThroughProxy("/hello"));
        finish(reply.get());
        QCOMPARE(reply->error(), QNetworkReply::ProxyAuthenticationRequiredError);
        QVERIFY(m_http->requests().isEmpty());
    }

    void onlyLoopbackTargetsAreRelayed_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("outside host") << QByteArray("GET http://example.com/ HTTP/1.1\r\nHost: example.com\r\n\r\n") << 502;
        QTest::newRow("outside tunnel") << QByteArray("CONNECT example.com:443 HTTP/1.1\r\n\r\n") << 502;
        QTest::newRow("origin form") << QByteArray("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n") << 400;
    }
    void onlyLoopbackTargetsAreRelayed()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QCOMPARE(RawHttpClient::status(RawHttpClient::exchange(m_proxy->port(), request)), status);
        QCOMPARE(m_proxy->requests().size(), 1);
    }

    void connectOpensATunnel()
    {
        const QByteArray connect = "CONNECT 127.0.0.1:" + QByteArray::number(m_http->port())
                                   + " HTTP/1.1\r\n\r\n";
        const QByteArray inner = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_proxy->port());
        QVERIFY(socket.waitForConnected(3000));
        socket.write(connect);
        QByteArray received;
        QTRY_VERIFY(received.append(socket.readAll()).contains("\r\n\r\n"));
        QVERIFY(received.startsWith("HTTP/1.1 200"));
        socket.write(inner);
        received.clear();
        QTRY_VERIFY(RawHttpClient::isComplete(received.append(socket.readAll())));
        QCOMPARE(RawHttpClient::body(received), QByteArray("hello"));
        QCOMPARE(m_proxy->requests().size(), 1);
        QCOMPARE(m_http->lastRequest().target, QByteArray("/hello"));
    }
};

LUMENHALL_TEST_MAIN(TestRecordingHttpProxy)
#include "tst_recordinghttpproxy.moc"
