#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "nocookiejar.h"
#include "testhome.h"
#include "webenginetestmain.h"
#include "webengineprofileadapter.h"
#include "zadeauth.h"
#include "zadenetworkauthmanager.h"

#include <QApplication>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>

#include <unistd.h>

// The one test of the hand-over to the real web engine: the default profile takes the
// folders, and the service's session cookie set during a sign-in lands in its cookie store.
class TestWebProfileHandOver : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ZADEAuth::resetInstance();
        ZADEAuth &auth = ZADEAuth::instance();
        auth.setWebProfileFactory(&WebEngineProfileAdapter::forDefaultProfile);
        auth.setUsersRoot(m_dir.filePath("users"));
        auth.setup(m_dir.filePath("ZADEAuth"), m_dir.filePath("WebEngine"));
    }
    void cleanupTestCase() { ZADEAuth::resetInstance(); }

    void defaultProfileTakesTheFolders()
    {
        QWebEngineProfile *profile = ZADEAuth::instance().webProfile();
        QCOMPARE(profile, QWebEngineProfile::defaultProfile());
        QCOMPARE(profile->cachePath(), m_dir.filePath("WebEngine/Cache"));
        QCOMPARE(profile->persistentStoragePath(), m_dir.filePath("WebEngine/Storage"));
        QCOMPARE(profile->httpCacheType(), QWebEngineProfile::DiskHttpCache);
        QCOMPARE(profile->persistentCookiesPolicy(), QWebEngineProfile::AllowPersistentCookies);
    }

    void serviceCookieReachesTheCookieStore()
    {
        FakeHttpService http;
        QVERIFY(http.listen());
        FakeSignInService service(&http);
        service.addUser("ann@example.org", "secret", 17);
        http.route("POST", "/users/sign_in/token", [](const FakeHttpRequest &) {
            return FakeHttpReply::json(R"({"user_id":17,"email":"ann@example.org","access_token":"t1"})")
                .withHeader("Set-Cookie", "_cm_session=W3BV4LUE; path=/; HttpOnly");
        });
        QWebEngineCookieStore *store = QWebEngineProfile::defaultProfile()->cookieStore();
        QSignalSpy added(store, &QWebEngineCookieStore::cookieAdded);

        ZADEAuth &auth = ZADEAuth::instance();
        const QString host = http.baseUrl().toString();
        auth.setHost(host);
        QVERIFY2(auth.loginNetworkUserChecked(host, "ann@example.org", "secret", false, false),
                 qPrintable(auth.lastError()));
        // The engine keeps cookies given to it until its network side is up, which a page
        // using the profile brings about.
        QWebEnginePage page(QWebEngineProfile::defaultProfile());
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setHtml("<p>hand-over</p>");
        QVERIFY(loaded.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(!added.isEmpty(), 10000);
        const QNetworkCookie cookie = added.first().first().value<QNetworkCookie>();
        QCOMPARE(cookie.name(), QByteArray("_cm_session"));
        QCOMPARE(cookie.value(), QByteArray("W3BV4LUE"));
        QCOMPARE(cookie.domain(), QStringLiteral("127.0.0.1"));
        QVERIFY(auth.networkAuthManager()->cookieJar()->cookiesForUrl(http.baseUrl()).isEmpty());
    }
};

LUMENHALL_WEBENGINE_TEST_MAIN(TestWebProfileHandOver)

#include "tst_webprofilehandover.moc"
