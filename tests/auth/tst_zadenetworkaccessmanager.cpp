/*
 * Checks that ZADENetworkAccessManager logs requests only when asked to, and that its log shows
 * [masked] in place of credentials while the rest stays readable. Each test sends a single GET to
 * a local fake service and then searches the messages captured meanwhile.
 */
#include "fakehttpservice.h"
#include "messagecapture.h"
#include "testhome.h"
#include "zadenetworkaccessmanager.h"

#include <QApplication>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestZADENetworkAccessManager : public QObject
{
    Q_OBJECT
private:
    // Owns the reply and destroys it on return, after waiting up to 5 seconds for it to finish, so
    // the log is complete when the caller reads it.
    static void get(ZADENetworkAccessManager &nam, const QNetworkRequest &request)
    {
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(5000);
    }

private slots:
    void logIsOffUnlessAsked()
    {
        FakeHttpService http;
        QVERIFY(http.listen());
        ZADENetworkAccessManager nam;
        // Keeps a proxy of the machine out of the way of the local service.
        nam.setProxy(QNetworkProxy::NoProxy);
        QVERIFY(!nam.requestLogging());
        MessageCapture log;
        get(nam, QNetworkRequest(http.url("/x")));
        QVERIFY(!log.all().contains("NETWORK REQUEST"));
    }

    void requestLogMasksCredentials()
    {
        FakeHttpService http;
        QVERIFY(http.listen());
        http.route("GET", "/api/documents.xml", [](const FakeHttpRequest &) {
            return FakeHttpReply::xml("<documents/>")
                .withHeader("Set-Cookie", "_session=C00KIEV4LUE; path=/")
                .withHeader("X-Request-Id", "r-1");
        });
        ZADENetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        nam.setRequestLogging(true);
        QUrl url = http.url("/api/documents.xml");
        // The values mix digits into words, so "T0KEN2" is found only if the value itself was
        // logged, not because of the name "access_token".
        url.setQuery("page=2&password=P4SSW0RD&access_token=T0KEN2&api_key=K3Y");
        url.setUserInfo("pat:US3RPW");
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer T0KEN1");
        request.setRawHeader("Cookie", "a=C00KIE2");
        request.setRawHeader("X-CmDesktopClient", "1.0");

        MessageCapture log;
        get(nam, request);
        const QString text = log.all();
        for (const char *secret : {"T0KEN1", "T0KEN2", "P4SSW0RD", "K3Y", "C00KIE2", "C00KIEV4LUE", "US3RPW"})
            QVERIFY2(!text.contains(QLatin1String(secret)), qPrintable(secret + QString(" in\n") + text));
        const QStringList lines = log.lines();
        // The lines below are counted from this one, as other messages may come before it.
        const int start = lines.indexOf("~~~~~~~~~~NETWORK REQUEST~~~~~~~~~~~");
        QVERIFY(start >= 0);
        QCOMPARE(lines.value(start + 1), QStringLiteral("Method: GET"));
        // The user name stays in the address; only the password after the colon is hidden.
        QVERIFY(lines.value(start + 2).startsWith("Url: http://pat:"));
        QVERIFY(lines.value(start + 3).startsWith("Query: page=2&password=[masked]"));
        QCOMPARE(lines.value(start + 4), QStringLiteral("Request headers"));
        QVERIFY(lines.contains("Authorization: [masked]"));
        QVERIFY(lines.contains("Cookie: [masked]"));
        QVERIFY(lines.contains("X-CmDesktopClient: 1.0"));
        QVERIFY(text.contains("Received headers || "));
        // A masked header keeps its name, in answers as in requests.
        QVERIFY(text.contains("(\"Set-Cookie\", \"[masked]\")"));
        QVERIFY(text.contains("(\"X-Request-Id\", \"r-1\")"));
    }
};

LUMENHALL_TEST_MAIN(TestZADENetworkAccessManager)
#include "tst_zadenetworkaccessmanager.moc"
