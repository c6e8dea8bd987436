/*
 * Checks how NoCookieJar divides cookies: those of the service's domain are handed to the web
 * profile and the others stay in the jar. Some slots insert cookies directly; two send requests to
 * a local fake server, so that cookies arrive through QNetworkAccessManager as in real use.
 * MessageCapture collects the log, which must name changes without showing cookie values and stay
 * silent on repeats.
 */
#include "fakehttpservice.h"
#include "fakewebprofile.h"
#include "messagecapture.h"
#include "nocookiejar.h"
#include "testhome.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

class TestNoCookieJar : public QObject
{
    Q_OBJECT
private slots:
    void serviceCookiesGoToTheWebEngine_data()
    {
        QTest::addColumn<QString>("serviceDomain");
        QTest::addColumn<QString>("cookieDomain");
        QTest::addColumn<bool>("redirected");
        QTest::newRow("dotted parent") << "x.y" << ".x.y" << true;
        QTest::newRow("sub-domain") << "x.y" << "z.x.y" << true;
        QTest::newRow("same") << "x.y" << "x.y" << true;
        // "xx.y" ends in "x.y" as text but not at a dot, so comparing endings alone would wrongly
        // count it as the service's.
        QTest::newRow("look-alike") << "x.y" << "xx.y" << false;
        // An empty text is the ending of every domain; with no service domain set, the cookie has
        // to stay in the jar.
        QTest::newRow("before the first sign-in") << "" << "x.y" << false;
    }
    void serviceCookiesGoToTheWebEngine()
    {
        QFETCH(QString, serviceDomain);
        QFETCH(QString, cookieDomain);
        QFETCH(bool, redirected);
        NoCookieJar jar;
        FakeWebProfile profile;
        jar.setDomain(serviceDomain);
        jar.setWebProfile(&profile);
        QNetworkCookie cookie("sid", "value");
        cookie.setDomain(cookieDomain);
        cookie.setPath("/");
        // insertCookie() returns false for a redirected cookie, since the jar itself did not keep
        // it.
        QCOMPARE(jar.insertCookie(cookie), !redirected);
        QCOMPARE(profile.cookies.size(), redirected ? 1 : 0);
        if (redirected)
            QCOMPARE(profile.origins.first(), QUrl());
        // A cookie's domain may begin with a dot but a URL's host cannot, so ".x.y" is asked for
        // as "x.y".
        const QString host = cookieDomain.startsWith('.') ? cookieDomain.mid(1) : cookieDomain;
        QCOMPARE(jar.cookiesForUrl(QUrl("http://" + host + "/")).size(),
                 redirected ? 0 : 1);
    }

    void setCookieFromTheServiceReachesTheProfileWithoutSecretsInTheLog()
    {
        FakeHttpService http;
        QVERIFY(http.listen());
        // The second cookie names a foreign domain and must not reach the profile, hence the count
        // of 1 below although two were sent.
        http.route("GET", "/page", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "ok")
                .withHeader("Set-Cookie", "_session=S3CR3TV4LUE; path=/; HttpOnly")
                .withHeader("Set-Cookie", "theme=dark; path=/; domain=other.test");
        });
        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        // setCookieJar() makes the manager the jar's owner, so it is not deleted here.
        auto *jar = new NoCookieJar;
        nam.setCookieJar(jar);
        FakeWebProfile profile;
        // The session cookie carries no domain and takes the host of the request, which is why the
        // service's domain is set to the server's address.
        jar->setDomain("127.0.0.1");
        jar->setWebProfile(&profile);

        MessageCapture log;
        // The token is put in the address so that logging the request's URL would be caught as
        // well as logging the cookie's value.
        std::unique_ptr<QNetworkReply> reply(
            nam.get(QNetworkRequest(http.url("/page?access_token=QU3RYT0K"))));
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(5000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(profile.cookies.size(), 1);
        QCOMPARE(profile.cookies.first().name(), QByteArray("_session"));
        QCOMPARE(profile.cookies.first().value(), QByteArray("S3CR3TV4LUE"));
        QVERIFY(jar->cookiesForUrl(http.url("/page")).isEmpty());
        QVERIFY(log.all().contains("CM: redirected to webengine"));
        QVERIFY(log.all().contains("_session"));
        QVERIFY2(!log.all().contains("S3CR3TV4LUE"), qPrintable(log.all()));
        QVERIFY2(!log.all().contains("QU3RYT0K"), qPrintable(log.all()));
    }

    void theLogHasOneLinePerChangeOfTheJar()
    {
        FakeHttpService http;
        QVERIFY(http.listen());
        // The route captures this by reference, so assigning to it later changes the server's next
        // answer without a new route.
        QByteArray setCookie = "a=1; path=/";
        http.route("GET", "/page", [&setCookie](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "ok")
                .withHeader("Set-Cookie", setCookie)
                .withHeader("Set-Cookie", "b=2; path=/");
        });
        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        auto *jar = new NoCookieJar;
        nam.setCookieJar(jar);
        // A domain other than the server's keeps both cookies in the jar, whose changes are what
        // is counted here.
        jar->setDomain("service.test");
        const auto jarLines = [](const MessageCapture &log) {
            return log.lines().filter(QRegularExpression("^CM:")).size();
        };
        const auto get = [&] {
            std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(http.url("/page"))));
            QSignalSpy(reply.get(), &QNetworkReply::finished).wait(5000);
            return reply->error() == QNetworkReply::NoError;
        };

        MessageCapture log;
        QVERIFY(get());
        // One answer brought two new cookies, a and b, but they share a single line.
        QCOMPARE(jarLines(log), 1);
        QCOMPARE(jar->cookiesForUrl(http.url("/page")).size(), 2);
        log.clear();
        QVERIFY(get());
        QVERIFY(get());
        QCOMPARE(jarLines(log), 0);
        // Only a changes while b is sent as before, which is enough for one new line. The log was
        // still without jar lines, so the count of 1 belongs to this request.
        setCookie = "a=3; path=/";
        QVERIFY(get());
        QCOMPARE(jarLines(log), 1);
        QVERIFY2(!log.all().contains("a=3"), qPrintable(log.all()));
    }

    void aRepeatedServiceCookieIsLoggedOnce()
    {
        NoCookieJar jar;
        FakeWebProfile profile;
        jar.setDomain("x.y");
        jar.setWebProfile(&profile);
        QNetworkCookie cookie("sid", "one");
        cookie.setDomain("x.y");
        MessageCapture log;
        for (int i = 0; i < 3; ++i)
            jar.insertCookie(cookie);
        cookie.setValue("two");
        jar.insertCookie(cookie);
        // Repeats are still passed on, and only their logging is skipped: three inserts of "one"
        // and one of "two" give four cookies in the profile but two lines in the log.
        QCOMPARE(profile.cookies.size(), 4);
        QCOMPARE(log.lines().filter("CM: redirected to webengine").size(), 2);
    }

    void withoutAProfileServiceCookiesAreDropped()
    {
        NoCookieJar jar;
        jar.setDomain("x.y");
        QNetworkCookie cookie("sid", "value");
        cookie.setDomain("x.y");
        // No profile is set, so the cookie has nowhere to go, and it must not fall back to the
        // jar: the insert reports false and a lookup finds nothing.
        QVERIFY(!jar.insertCookie(cookie));
        QVERIFY(jar.cookiesForUrl(QUrl("http://x.y/")).isEmpty());
    }
};

LUMENHALL_TEST_MAIN(TestNoCookieJar)
#include "tst_nocookiejar.moc"
