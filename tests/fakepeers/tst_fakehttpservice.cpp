#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "rawhttpclient.h"
#include "testhome.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestFakeHttpService : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<QNetworkAccessManager> m_nam;

    QNetworkReply *get(const QString &path)
    {
        return m_nam->get(QNetworkRequest(m_http->url(path)));
    }
    static bool finish(QNetworkReply *reply)
    {
        if (!reply->isFinished()) {
            QSignalSpy done(reply, &QNetworkReply::finished);
            done.wait(5000);
        }
        return reply->isFinished();
    }

private slots:
    void init()
    {
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_nam->setProxy(QNetworkProxy::NoProxy);
        m_http->route("GET", "/doc", [](const FakeHttpRequest &) {
            return FakeHttpReply::xml("<doc>twelve</doc>");
        });
    }
    void cleanup()
    {
        m_nam.reset();
        m_http.reset();
    }

    void listensOnLoopbackWithSystemPort()
    {
        QVERIFY(m_http->port() > 0);
        QCOMPARE(m_http->baseUrl().host(), QStringLiteral("127.0.0.1"));
    }

    void keepAliveServesSequentialRequestsOnOneConnection()
    {
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<QNetworkReply> reply(get("/doc"));
            QVERIFY(finish(reply.get()));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), QByteArray("<doc>twelve</doc>"));
        }
        QCOMPARE(m_http->connectionsAccepted(), 1);
        QCOMPARE(m_http->requests().size(), 3);
        QCOMPARE(m_http->requests().at(0).connectionId, m_http->requests().at(2).connectionId);
    }

    void everyReplyCarriesContentLength_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET") << QByteArray("GET /doc HTTP/1.1\r\nHost: x\r\n\r\n") << 200
                             << QByteArray("17") << QByteArray("<doc>twelve</doc>");
        QTest::newRow("HEAD answered from GET without body")
            << QByteArray("HEAD /doc HTTP/1.1\r\nHost: x\r\n\r\n") << 200 << QByteArray("17")
            << QByteArray();
        QTest::newRow("404") << QByteArray("GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n") << 404
                             << QByteArray("10") << QByteArray("not found\n");
        QTest::newRow("HEAD 404") << QByteArray("HEAD /nothing HTTP/1.1\r\nHost: x\r\n\r\n")
                                  << 404 << QByteArray("10") << QByteArray();
    }
    void everyReplyCarriesContentLength()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, length);
        QFETCH(QByteArray, body);
        // Ask the service to close after the answer, so that anything sent past the
        // announced length would show up.
        request.insert(request.size() - 2, "Connection: close\r\n");
        const QByteArray response = RawHttpClient::exchange(m_http->port(), request);
        QCOMPARE(RawHttpClient::status(response), status);
        QCOMPARE(RawHttpClient::header(response, "Content-Length"), length);
        QCOMPARE(RawHttpClient::body(response), body);
    }

    void streamedBodiesArriveWhole_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("ended by the close") << false;
    }
    // A body streamed in pieces arrives as the route described it, and the keep-alive
    // connection serves the next request after an announced one.
    void streamedBodiesArriveWhole()
    {
        QFETCH(bool, announced);
        const qint64 extra = 3 * 1024 * 1024 + 5;
        m_http->route("GET", "/big", [=](const FakeHttpRequest &) {
            FakeHttpReply reply = FakeHttpReply::text(200, "head:");
            reply.streamBytes = extra;
            reply.streamLength = announced;
            return reply;
        });
        std::unique_ptr<QNetworkReply> reply(get("/big"));
        QVERIFY(finish(reply.get()));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        const QByteArray body = reply->readAll();
        QCOMPARE(body.size(), int(5 + extra));
        QVERIFY(body.startsWith("head:x"));
        QCOMPARE(body.count('x'), int(extra));
        QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).isValid(), announced);
        // The client may send the request again when the server ends the connection under
        // it; every stream started still holds its whole length.
        const int sent = m_http->requests("GET", "/big").size();
        QVERIFY(sent >= 1);
        QVERIFY2(m_http->streamedBytes() > (sent - 1) * extra && m_http->streamedBytes() <= sent * extra,
                 qPrintable(QString::number(m_http->streamedBytes())));

        std::unique_ptr<QNetworkReply> next(get("/doc"));
        QVERIFY(finish(next.get()));
        QCOMPARE(next->readAll(), QByteArray("<doc>twelve</doc>"));
        QCOMPARE(m_http->connectionsAccepted(), announced ? 1 : 2);
    }

    void routesMatchExactPrefixAndPattern_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("exact") << QByteArray("GET") << "/doc" << QByteArray("<doc>twelve</doc>");
        QTest::newRow("prefix") << QByteArray("PUT") << "/files/a/b.txt" << QByteArray("file /files/a/b.txt");
        QTest::newRow("pattern with capture") << QByteArray("DELETE") << "/documents/42.xml"
                                              << QByteArray("deleted 42");
        QTest::newRow("pattern is anchored") << QByteArray("DELETE") << "/documents/42.xml/x"
                                             << QByteArray("not found\n");
        QTest::newRow("any method") << QByteArray("POST") << "/echo" << QByteArray("POST");
        QTest::newRow("later route wins") << QByteArray("GET") << "/shadowed" << QByteArray("second");
    }
    void routesMatchExactPrefixAndPattern()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        m_http->routePrefix("PUT", "/files/", [](const FakeHttpRequest &r) {
            return FakeHttpReply::text(200, "file " + r.path.toUtf8());
        });
        m_http->routeRegex("DELETE", QRegularExpression("/documents/(\\d+)\\.xml"),
                           [](const FakeHttpRequest &r) {
                               return FakeHttpReply::text(200, "deleted " + r.captures.value(1).toUtf8());
                           });
        m_http->route("*", "/echo", [](const FakeHttpRequest &r) {
            return FakeHttpReply::text(200, r.method);
        });
        m_http->route("GET", "/shadowed", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "first");
        });
        m_http->route("GET", "/shadowed", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "second");
        });
        std::unique_ptr<QNetworkReply> reply(
            m_nam->sendCustomRequest(QNetworkRequest(m_http->url(path)), method, QByteArray("x")));
        QVERIFY(finish(reply.get()));
        QCOMPARE(reply->readAll(), answer);
    }

    void logKeepsMethodPathHeadersAndRawBody()
    {
        m_http->route("POST", "/upload", [](const FakeHttpRequest &) { return FakeHttpReply(); });
        const QByteArray body("part\0one\r\n--boundary--", 22);
        QNetworkRequest request(m_http->url("/upload?kind=raw"));
        request.setRawHeader("X-Test", "yes");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        std::unique_ptr<QNetworkReply> reply(m_nam->post(request, body));
        QVERIFY(finish(reply.get()));
        const FakeHttpRequest logged = m_http->lastRequest();
        QCOMPARE(logged.method, QByteArray("POST"));
        QCOMPARE(logged.path, QStringLiteral("/upload"));
        QCOMPARE(logged.query.queryItemValue("kind"), QStringLiteral("raw"));
        QCOMPARE(logged.header("x-test"), QByteArray("yes"));
        QCOMPARE(logged.body, body);
    }

    void chunkedBodyIsDecoded()
    {
        m_http->route("POST", "/upload", [](const FakeHttpRequest &r) {
            return FakeHttpReply::text(200, QByteArray::number(r.body.size()));
        });
        const QByteArray response = RawHttpClient::exchange(
            m_http->port(), "POST /upload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                            "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n");
        QCOMPARE(RawHttpClient::status(response), 200);
        QCOMPARE(m_http->lastRequest().body, QByteArray("hello world"));
    }

    void hostileRequestsAreRefusedAndClosed_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("garbage request line") << QByteArray("HELLO\r\n\r\n") << 400;
        QTest::newRow("TLS hello") << QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11)
                                   << 400;
        QTest::newRow("head too large")
            << QByteArray("GET / HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n") << 431;
        QTest::newRow("negative length")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n") << 400;
        QTest::newRow("conflicting lengths")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab") << 400;
        QTest::newRow("unknown coding")
            << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n") << 501;
        QTest::newRow("bad chunk size")
            << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << 400;
    }
    void hostileRequestsAreRefusedAndClosed()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const QByteArray response = RawHttpClient::exchange(m_http->port(), request);
        QCOMPARE(RawHttpClient::status(response), status);
        QCOMPARE(RawHttpClient::header(response, "Connection"), QByteArray("close"));
        QVERIFY(m_http->requests().isEmpty());
        QTRY_COMPARE(m_http->openConnections(), 0);
    }

    void injectedStatusAndLatencyApplyToMatchingRequests()
    {
        const int route = m_http->route("GET", "/slow", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "late");
        });
        m_http->setRouteLatency(route, 300);
        m_http->injectStatus("GET", "/doc", 503, 1);
        std::unique_ptr<QNetworkReply> injected(get("/doc"));
        QVERIFY(finish(injected.get()));
        QCOMPARE(injected->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
        std::unique_ptr<QNetworkReply> normal(get("/doc"));
        QVERIFY(finish(normal.get()));
        QCOMPARE(normal->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        std::unique_ptr<QNetworkReply> slow[3] = {std::unique_ptr<QNetworkReply>(get("/slow")),
                                                  std::unique_ptr<QNetworkReply>(get("/slow")),
                                                  std::unique_ptr<QNetworkReply>(get("/slow"))};
        QTRY_COMPARE(m_http->inFlight(), 3);
        QVERIFY(!slow[0]->isFinished());
        for (auto &reply : slow) {
            QVERIFY(finish(reply.get()));
            QCOMPARE(reply->readAll(), QByteArray("late"));
        }
        QCOMPARE(m_http->inFlight(), 0);
        QCOMPARE(m_http->maxInFlight(), 3);
    }

    void silentRouteHoldsTheRequestUntilTheClientGivesUp()
    {
        m_http->route("GET", "/never", [](const FakeHttpRequest &) {
            return FakeHttpReply::noAnswer();
        });
        std::unique_ptr<QNetworkReply> reply(get("/never"));
        QTRY_COMPARE(m_http->inFlight(), 1);
        QTest::qWait(200);
        QVERIFY(!reply->isFinished());
        reply->abort();
        QTRY_COMPARE(m_http->inFlight(), 0);
    }

    void signInExchangeIssuesChecksAndEndsTokens()
    {
        FakeSignInService signIn(m_http.get(), "/api/");
        signIn.addUser("Ann@example.org", "secret", 17);
        QCOMPARE(signIn.hostUrl(), m_http->url("/api/"));

        auto call = [this](const QByteArray &method, const QString &path, const QString &token,
                           const QByteArray &body = QByteArray()) {
            QNetworkRequest request(m_http->url(path));
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            std::unique_ptr<QNetworkReply> reply(m_nam->sendCustomRequest(request, method, body));
            finish(reply.get());
            return qMakePair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                             reply->readAll());
        };
        QCOMPARE(call("GET", "/api/user_info.xml", QString()).first, 401);
        QCOMPARE(call("POST", "/api/users/sign_in/token", QString(),
                      R"({"user":{"email":"ann@example.org","password":"wrong"}})")
                     .first,
                 401);
        const auto signedIn = call("POST", "/api/users/sign_in/token", QString(),
                                   R"({"user":{"email":"ann@example.org","password":"secret"}})");
        QCOMPARE(signedIn.first, 200);
        const QJsonObject answer = QJsonDocument::fromJson(signedIn.second).object();
        QCOMPARE(answer.value("user_id").toDouble(), 17.0);
        QCOMPARE(answer.value("email").toString(), QStringLiteral("Ann@example.org"));
        const QString token = answer.value("access_token").toString();
        QCOMPARE(signIn.tokenOf("ann@example.org"), token);

        const auto info = call("GET", "/api/user_info.xml", token);
        QCOMPARE(info.first, 200);
        QVERIFY(info.second.contains("<id type=\"integer\">17</id>"));
        QVERIFY(info.second.contains("<email>Ann@example.org</email>"));

        QCOMPARE(call("DELETE", "/api/users/sign_out", token).first, 204);
        QCOMPARE(call("GET", "/api/user_info.xml", token).first, 401);
        QCOMPARE(signIn.openSessions(), 0);

        signIn.setRefusalStatus(403);
        QCOMPARE(call("POST", "/api/users/sign_in/token", QString(), "not json").first, 403);
    }
};

LUMENHALL_TEST_MAIN(TestFakeHttpService)
#include "tst_fakehttpservice.moc"
