/*
 * Runs ZADEAuth against a fake sign-in service on the local machine, with its settings, users root
 * and user folders inside a temporary directory. init() builds this world anew for each test and
 * cleanup() takes it down, so tests share no accounts, settings or sessions. Two kinds of network
 * login are exercised: loginNetworkUser() decides from the stored accounts, while
 * loginNetworkUserChecked() asks the service and blocks until it has an outcome. Tests judge a
 * call by its return value, lastError(), the signals counted, the values in config.ini and what
 * the fake service logged or still holds as tokens. Most failure tests first sign in carl offline
 * and then check that he is still the current user.
 */
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakewebprofile.h"
#include "ilocalauthstorage.h"
#include "memorylocalauthstorage.h"
#include "nocookiejar.h"
#include "readonlypath.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadeauthtranslator.h"
#include "zadenetworkauthmanager.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>
#include <QDir>
#include <QtTest>

#include <memory>

// QTest keeps table values as meta-types, so this lets FakeHttpReply be a column in
// failedSignInKeepsThePreviousUser_data() and be read back by QFETCH.
Q_DECLARE_METATYPE(FakeHttpReply)

class TestZADEAuth : public QObject
{
    Q_OBJECT
private:
    // Holds everything the tests write to disk and deletes it when reset, so it has to outlive the
    // ZADEAuth instance that uses it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeHttpService> m_http;
    // Built on a raw pointer to m_http, so it must be destroyed before m_http.
    std::unique_ptr<FakeSignInService> m_service;
    // Service URL as text. It is also the key under which accounts are stored, so tests pass
    // exactly this string to both the storage and the logins.
    QString m_host;

    // Looked up on each call instead of being kept, so a test that calls resetInstance() goes on
    // with the new instance.
    static ZADEAuth &auth() { return ZADEAuth::instance(); }
    QString settingsFolder() const { return m_dir->filePath("settings/ZADEAuth"); }
    // Opens config.ini afresh for each read; QSettings objects on the same file in one process see
    // each other's values at once, so no sync is needed. A missing key gives an invalid QVariant,
    // which reads as an empty string or false.
    QVariant config(const QString &key) const
    {
        return QSettings(settingsFolder() + "/config.ini", QSettings::IniFormat).value(key);
    }
    // Needed beside config() because a removed key and a key holding an empty string look the same
    // there.
    bool hasConfig(const QString &key) const
    {
        return QSettings(settingsFolder() + "/config.ini", QSettings::IniFormat).contains(key);
    }
    // "carl" is known offline on the fake host with a stored password.
    void loginCarlOffline()
    {
        // The account has to be in the storage before the login, as an offline login for an
        // unknown account fails. Later checks for user id 5 refer to this line. carl is not among
        // the users init() gives the service.
        auth().localAuthStorage()->storeToDatabase(m_host, "carl@example.org", "pw", 5);
        // A failing QVERIFY returns only from this helper; the calling test is marked as failed
        // but still runs on.
        QVERIFY(auth().loginNetworkUser(m_host, "carl@example.org", "pw", false, true));
    }
    QByteArrayList methods() const
    {
        // One entry per logged request in the form "POST /api/users/sign_in/token", in the order
        // of the log.
        QByteArrayList list;
        for (const FakeHttpRequest &r : m_http->requests())
            list << r.method + ' ' + r.path.toUtf8();
        return list;
    }
    static bool matches(const QString &pattern, const QString &text)
    {
        // Treats "*" as the only wildcard. Escaping comes first so that dots and other signs stay
        // literal; it turns "*" into "\*", which is then swapped for ".*". The anchored pattern
        // must cover the whole text, so "0.3 s*" accepts any ending but nothing in front.
        QString re = QRegularExpression::escape(pattern);
        re.replace(QLatin1String("\\*"), QLatin1String(".*"));
        return QRegularExpression(QRegularExpression::anchoredPattern(re)).match(text).hasMatch();
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, but after the
    // _data() function has filled its table. Tables therefore can't use m_host or the port.
    void init()
    {
        // Drops whatever an earlier test left in the singleton, including a signed-in user, who
        // would make setHost() and setUsersRoot() have no effect.
        ZADEAuth::resetInstance();
        m_dir = std::make_unique<QTemporaryDir>();
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        m_service = std::make_unique<FakeSignInService>(m_http.get(), "/api/");
        // The ids 17 and 18 are what the service reports after a sign-in; the userId() checks
        // below rely on them.
        m_service->addUser("ann@example.org", "secret", 17);
        m_service->addUser("bob@example.org", "hunter2", 18);
        m_host = m_service->hostUrl().toString();
        auth().setUsersRoot(m_dir->filePath("users"));
        auth().setHost(m_host);
        auth().setup(settingsFolder(), QString());
        // In milliseconds. Tests that wait for a timeout lower it to 300 to stay quick.
        auth().setTransferTimeout(2000);
    }
    void cleanup()
    {
        // The instance goes first, while the service and the settings folder it works with still
        // exist. After it m_service goes before m_http, whose pointer it was given.
        ZADEAuth::resetInstance();
        m_service.reset();
        m_http.reset();
        m_dir.reset();
    }

    void hostFolderName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("https, path") << "https://h/a/b/" << "h_$_443_$_a+b+";
        QTest::newRow("http, path") << "http://h/a/b/" << "h_$_80_$_a+b+";
        // Only https gives 443; a scheme that is neither http nor https falls back to 80 too.
        QTest::newRow("other scheme") << "ftp://h/a/" << "h_$_80_$_a+";
        QTest::newRow("root path") << "https://h/" << "h_$_443_$_";
        QTest::newRow("explicit port kept") << "http://h:8443/x/" << "h_$_8443_$_x+";
        // A port in the URL wins over the scheme, so this https host is filed under 80.
        QTest::newRow("explicit https port") << "https://h:80/" << "h_$_80_$_";
        // The path is decoded before slashes are replaced: "a%2F..%2Fb/" becomes "a/../b/" and
        // then "a+..+b+". The ".." thus stays part of one folder name and doesn't climb out of the
        // hosts folder.
        QTest::newRow("encoded slash stays in the name") << "https://h/a%2F..%2Fb/" << "h_$_443_$_a+..+b+";
    }
    void hostFolderName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(ZADEAuth::hostFolderName(url), name);
    }

    // Signs in a network, a local and an external user in turn, each login replacing the user
    // before. The folder is built from the host name and user id, from the local user's id, or is
    // the external folder itself.
    void userDirFollowsTheUserKind()
    {
        const QString root = m_dir->filePath("users") + "/";
        // The root was given without a trailing slash; the getter adds one, and userDir() results
        // are built on that.
        QCOMPARE(auth().usersRoot(), root);
        QVERIFY(auth().userDir().isEmpty());

        // setup() is not called again after this reset, so accounts and logins here work without a
        // settings folder.
        ZADEAuth::resetInstance();
        auth().setUsersRoot(m_dir->filePath("users"));
        auth().setHost("https://h/x/");
        auth().localAuthStorage()->storeToDatabase("https://h/x/", "ann", "pw", 17);
        QVERIFY(auth().loginNetworkUser("https://h/x/", "ann", "pw", false, true));
        QCOMPARE(auth().userDir(), root + "hosts/h_$_443_$_x+/17/");
        QCOMPARE(auth().serverHostName(), QStringLiteral("h"));

        QVERIFY(auth().createLocalUser("dora", "pass", false));
        QVERIFY(auth().loginLocalUser("dora", "pass", false, false));
        QCOMPARE(auth().userDir(), root + "local_users/1/");
        // Signing in a local user also clears the host, which had been set for the network user.
        QVERIFY(auth().host().isEmpty());

        const QString folder = m_dir->filePath("ext");
        // createExternalUser() refuses a folder that doesn't exist, so it is made first.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(auth().createExternalUser(folder, "Trip"));
        QVERIFY(auth().loginExternalUser(QDir(folder).absolutePath()));
        QCOMPARE(auth().userDir(), QDir(folder).absolutePath() + "/");
        QVERIFY(auth().isExternalUserAuthorized());
        QVERIFY(!auth().isNotExternalUser());
    }

    // hostName() and password() answer only while a network user is signed in. A host that was
    // merely set, or the password of a local user, must not show through them.
    void hostNameAndPasswordOnlyOfTheNetworkUser()
    {
        ZADEAuth::resetInstance();
        auth().setUsersRoot(m_dir->filePath("users"));
        auth().setHost("https://Service.example:8443/x/");
        QVERIFY(auth().hostName().isEmpty());
        QVERIFY(auth().password().isEmpty());
        auth().localAuthStorage()->storeToDatabase("https://Service.example:8443/x/", "ann", "pw", 17);
        QVERIFY(auth().loginNetworkUser("https://Service.example:8443/x/", "ann", "pw", false, true));
        // The host name comes back in lower case and without the port, although host and account
        // were given as "Service.example:8443".
        QCOMPARE(auth().hostName(), QStringLiteral("service.example"));
        QCOMPARE(auth().password(), QStringLiteral("pw"));

        QVERIFY(auth().createLocalUser("dora", "pass", false));
        QVERIFY(auth().loginLocalUser("dora", "pass", false, false));
        QVERIFY(auth().hostName().isEmpty());
        QVERIFY(auth().password().isEmpty());
        auth().logout();
        QVERIFY(auth().password().isEmpty());
    }

    // Both setters are ignored while someone is signed in. They aren't queued either: after
    // logout() the host is still the old one and has to be set again. Otherwise the host and
    // folder would change under the current user.
    void setHostAndUsersRootWaitForLogout()
    {
        loginCarlOffline();
        auth().setHost("https://other/");
        auth().setUsersRoot(m_dir->filePath("elsewhere"));
        QCOMPARE(auth().host(), m_host);
        QCOMPARE(auth().usersRoot(), m_dir->filePath("users") + "/");
        auth().logout();
        QCOMPARE(auth().host(), m_host);  // kept for the next login
        auth().setHost("https://other/");
        QCOMPARE(auth().host(), QStringLiteral("https://other/"));
    }

    // The token goes out only if scheme, host and port all match the service; the path doesn't
    // matter. The placeholders in braces are filled in by the test, since the port isn't known
    // while the table is built.
    void prepareRequestGivesTheTokenOnlyToTheServiceHost_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("authorized");
        // Nobody signed in: no token, so no empty "Bearer " either.
        QTest::newRow("logged out, service") << false << "{host}documents.xml" << false;
        QTest::newRow("signed in, service") << true << "{host}documents.xml" << true;
        QTest::newRow("signed in, other path on the host") << true << "{origin}/images/1.png" << true;
        QTest::newRow("picture on another host") << true << "http://pictures.test/1.png" << false;
        QTest::newRow("another port") << true << "http://127.0.0.1:1/x" << false;
        QTest::newRow("another scheme") << true << "https://127.0.0.1:{port}/x" << false;
        // An empty string gives an invalid QUrl, which matches no host and so gets no token even
        // for a signed-in user.
        QTest::newRow("not a URL") << true << "" << false;
    }
    void prepareRequestGivesTheTokenOnlyToTheServiceHost()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, url);
        QFETCH(bool, authorized);
        if (signedIn)
            QVERIFY(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", false, false));
        url.replace("{host}", m_host);
        url.replace("{origin}", m_http->baseUrl().toString(QUrl::StripTrailingSlash));
        url.replace("{port}", QString::number(m_http->port()));
        const QNetworkRequest request = auth().prepareRequest(QUrl(url));
        // Read after the login, because the service issues the token during it.
        const QByteArray expected =
            "Bearer " + (signedIn ? m_service->tokenOf("ann@example.org").toUtf8() : QByteArray());
        QCOMPARE(request.hasRawHeader("Authorization"), authorized);
        if (authorized)
            QCOMPARE(request.rawHeader("Authorization"), expected);
        // This header is expected on every row, also for other hosts and for nobody signed in;
        // only the token depends on the target.
        QCOMPARE(request.rawHeader("X-CmDesktopClient"), QByteArray("1.0"));
        // Compares the order as well, and shows that no further raw header is added.
        if (authorized)
            QCOMPARE(request.rawHeaderList(), (QList<QByteArray>{"Authorization", "X-CmDesktopClient"}));
    }

    void refusedLoginsKeepThePreviousUser_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("network account, wrong password") << "network";
        QTest::newRow("unknown network account") << "unknown";
        QTest::newRow("local user, wrong password") << "local";
        QTest::newRow("unregistered external folder") << "external";
    }
    void refusedLoginsKeepThePreviousUser()
    {
        QFETCH(QString, kind);
        quint64 id = 0;
        // dora has to exist so that the "local" row fails because of the password and not because
        // of an unknown name.
        QVERIFY(auth().localAuthStorage()->addLocalUser("dora", "secret12", id, false));
        loginCarlOffline();
        // The spies start after carl's login, so they count only what the refused login emits.
        QSignalSpy before(&auth(), &ZADEAuth::preAuthChanging);
        QSignalSpy changed(&auth(), &ZADEAuth::authChanged);
        bool ok = true;
        if (kind == "network")
            ok = auth().loginNetworkUser(m_host, "carl@example.org", "nope", false, false);
        else if (kind == "unknown")
            ok = auth().loginNetworkUser(m_host, "zed@example.org", "pw", false, false);
        else if (kind == "local")
            ok = auth().loginLocalUser("dora", "nope", false, false);
        else
            ok = auth().loginExternalUser(QDir::tempPath() + "/not-a-user-folder");
        QVERIFY(!ok);
        // All four kinds give the same message, so the text doesn't reveal whether the account or
        // the password was wrong.
        QCOMPARE(auth().lastError(), QStringLiteral("Authentication failed"));
        // Nothing changed: carl is still signed in and nobody was told otherwise.
        QVERIFY(auth().isNetworkUserAuthorized());
        QCOMPARE(auth().login(), QStringLiteral("carl@example.org"));
        QCOMPARE(auth().userId(), quint64(5));
        QCOMPARE(before.size(), 0);
        QCOMPARE(changed.size(), 0);
    }

    void offlineNetworkLogin()
    {
        QSignalSpy changed(&auth(), &ZADEAuth::authChanged);
        // The account isn't stored yet, and without it an offline login has nothing to check the
        // password against. A null host is turned down earlier, with another message.
        QVERIFY(!auth().loginNetworkUser(m_host, "carl@example.org", "pw", true, true));
        QCOMPARE(auth().lastError(), QStringLiteral("Authentication failed"));
        QVERIFY(!auth().loginNetworkUser(QString(), "carl@example.org", "pw", true, true));
        QCOMPARE(auth().lastError(), QStringLiteral("invalid credentials"));

        // Plants a password under the start-up keys to show that a successful login removes it
        // from config.ini.
        QSettings(settingsFolder() + "/config.ini", QSettings::IniFormat).setValue("autoPassword", "old");
        auth().localAuthStorage()->storeToDatabase(m_host, "carl@example.org", "pw", 5);
        QVERIFY(auth().loginNetworkUser(m_host, "carl@example.org", "pw", true, true));
        QVERIFY(auth().isNetworkUserAuthorized());
        QCOMPARE(auth().userId(), quint64(5));
        QVERIFY(!auth().isOnline());
        // The spy has been counting since before the two refused attempts, so those emitted
        // nothing.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(config("autoHost").toString(), m_host);
        QCOMPARE(config("autoLogin").toString(), QStringLiteral("carl@example.org"));
        QVERIFY(!hasConfig("autoPassword"));
        // None of these logins reached the service; loginNetworkUser() worked from the storage
        // alone.
        QVERIFY(m_http->requests().isEmpty());

        // The same credentials again only rewrite the stored account and start-up account.
        QVERIFY(auth().loginNetworkUser(m_host, "carl@example.org", "pw", false, false));
        // The count is still 1, so repeating the login is not announced as a change. With both
        // flags false it does clear the start-up account and the mark that the password is saved.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(config("autoLogin").toString(), QString());
        QVERIFY(!auth().localAuthStorage()->savePassword(m_host, "carl@example.org"));
    }

    // With nobody signed in the current password is empty too, so empty credentials could pass for
    // "the same user again", the case offlineNetworkLogin() covers. They must be refused instead.
    void nobodyIsNotLoggedInByEmptyCredentials()
    {
        auth().setHost(m_host);
        QVERIFY(!auth().loginNetworkUser(m_host, QString(), QString(), false, false));
        QVERIFY(!auth().isAuthorized());
    }

    void checkedSignInGoesOnlineAndSavesIt()
    {
        QSignalSpy changed(&auth(), &ZADEAuth::authChanged);
        QSignalSpy online(&auth(), &ZADEAuth::onlineChanged);
        QVERIFY2(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", true, true),
                 qPrintable(auth().lastError()));
        QVERIFY(auth().isOnline());
        QCOMPARE(auth().userId(), quint64(17));
        // The sign-in and the step to the online state are one change for listeners: a single
        // authChanged and a single onlineChanged.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(online.count(), 1);
        QCOMPARE(config("online").toBool(), true);
        QCOMPARE(auth().localAuthStorage()->password(m_host, "ann@example.org"), QStringLiteral("secret"));
        QVERIFY(auth().checkOnlineUser());

        // Nothing is told to ZADEAuth when the sessions end, so the false result shows that
        // checkOnlineUser() asks the service instead of trusting its own state.
        m_service->endAllSessions();
        QVERIFY(!auth().checkOnlineUser());
    }

    // Each row replaces the service's answer to the sign-in request. A 200 with an unusable body,
    // a refusal and a server failure lead to three different kinds of message. The "*" in a
    // message is the wildcard of matches().
    void failedSignInKeepsThePreviousUser_data()
    {
        QTest::addColumn<FakeHttpReply>("signInReply");
        QTest::addColumn<QString>("error");
        const QString invalid = "Authentication failed: invalid server answer";
        const QString connection = "Connection error: *. Check network connection";
        auto json = [](const QByteArray &body) { return FakeHttpReply::json(body); };
        QTest::newRow("not JSON") << FakeHttpReply::text(200, "Welcome!") << invalid;
        QTest::newRow("no user_id") << json(R"({"email":"bob@example.org","access_token":"t"})") << invalid;
        QTest::newRow("no email") << json(R"({"user_id":18,"access_token":"t"})") << invalid;
        QTest::newRow("no access_token") << json(R"({"user_id":18,"email":"bob@example.org"})") << invalid;
        // Id 0 is treated like a missing id.
        QTest::newRow("user id 0") << json(R"({"user_id":0,"email":"bob@example.org","access_token":"t"})") << invalid;
        QTest::newRow("403") << FakeHttpReply::json("{}", 403) << "Authentication failed";
        // For a 401 the "error" text of the body is shown to the user as it is, while the 403
        // above gives a fixed message.
        QTest::newRow("401 with the service's message")
            << FakeHttpReply::json(R"({"error":"Invalid email or password."})", 401)
            << "Invalid email or password.";
        QTest::newRow("500") << FakeHttpReply::text(500, "<html>oops</html>") << connection;
        // The 0.3 s comes from the 300 ms transfer timeout set in the test; both have to be
        // changed together.
        QTest::newRow("never answers") << FakeHttpReply::noAnswer()
                                       << "Connection error: no data transferred for 0.3 s*. Check network connection";
    }
    void failedSignInKeepsThePreviousUser()
    {
        QFETCH(FakeHttpReply, signInReply);
        QFETCH(QString, error);
        loginCarlOffline();
        // bob's password is right, so only this reply can make the login fail. The reply is
        // captured by value because the route stays in m_http after this function has returned.
        m_http->route("POST", "/api/users/sign_in/token",
                      [signInReply](const FakeHttpRequest &) { return signInReply; });
        auth().setTransferTimeout(300);
        QSignalSpy changed(&auth(), &ZADEAuth::authChanged);
        QSignalSpy online(&auth(), &ZADEAuth::onlineChanged);

        QVERIFY(!auth().loginNetworkUserChecked(m_host, "bob@example.org", "hunter2", true, true));
        QVERIFY2(matches(error, auth().lastError()), qPrintable(auth().lastError()));
        QVERIFY(auth().isNetworkUserAuthorized());
        QCOMPARE(auth().login(), QStringLiteral("carl@example.org"));
        QCOMPARE(auth().userId(), quint64(5));
        QVERIFY(!auth().isOnline());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(online.count(), 0);
        // Although the login asked for the account to be kept, a failed sign-in must not leave a
        // new account in the storage.
        QVERIFY(!auth().localAuthStorage()->hasUser(m_host, "bob@example.org"));
    }

    void unreachableServiceKeepsThePreviousUser_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("connection refused") << true;
        QTest::newRow("peer never answers") << false;
    }
    void unreachableServiceKeepsThePreviousUser()
    {
        QFETCH(bool, refused);
        loginCarlOffline();
        QString host = m_host;
        // Listening picks a free port and closing it again leaves a port where nothing accepts
        // connections, which makes the refusal quick and certain enough for a test.
        QTcpServer closed;
        if (refused) {
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            host = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
            closed.close();
        } else {
            m_http->setSilent(true);
            auth().setTransferTimeout(300);
        }
        QVERIFY(!auth().loginNetworkUserChecked(host, "bob@example.org", "hunter2", true, true));
        // The prefix is "Server error" and not the "Connection error" of a failed sign-in request,
        // because here an earlier request to the host already fails.
        const QString error = refused ? "Server error: Connection refused*"
                                      : "Server error: no data transferred for 0.3 s*";
        QVERIFY2(matches(error, auth().lastError()), qPrintable(auth().lastError()));
        QCOMPARE(auth().login(), QStringLiteral("carl@example.org"));
        // In the refused row the login named another host; a failed login must not switch to it.
        QCOMPARE(auth().host(), m_host);
    }

    // A 403 wipes the saved password even though the login asked to save it, so it isn't tried
    // again. The account itself stays, with its id 18.
    void forbiddenSignInForgetsTheStoredPassword()
    {
        auth().localAuthStorage()->storeToDatabase(m_host, "bob@example.org", "old", 18);
        m_service->setRefusalStatus(403);
        QVERIFY(!auth().loginNetworkUserChecked(m_host, "bob@example.org", "old", false, true));
        QVERIFY(!auth().localAuthStorage()->savePassword(m_host, "bob@example.org"));
        QVERIFY(auth().localAuthStorage()->password(m_host, "bob@example.org").isEmpty());
        QCOMPARE(auth().localAuthStorage()->userId(m_host, "bob@example.org"), quint64(18));
    }

    // The storage knows bob as 99 and the service answers 18. The id is part of userDir(), so
    // accepting another one would lead the same login to a different folder.
    void changedUserIdIsRefusedAndSignedOut()
    {
        auth().localAuthStorage()->storeToDatabase(m_host, "bob@example.org", "hunter2", 99);
        QVERIFY(!auth().loginNetworkUserChecked(m_host, "bob@example.org", "hunter2", false, true));
        QCOMPARE(auth().lastError(), QStringLiteral("EPIC FAIL, user id changed!!!!!"));
        QVERIFY(!auth().isAuthorized());
        // The token is ended by a request that may still be running when the login returns, so
        // this polls instead of checking once.
        QTRY_VERIFY(m_service->tokenOf("bob@example.org").isEmpty());
        QCOMPARE(auth().localAuthStorage()->userId(m_host, "bob@example.org"), quint64(99));
    }

    void anotherPasswordIsCheckedByTheService()
    {
        QVERIFY(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", false, true));
        // Leaves only the requests of the second attempt in the log, so the sign-in found below
        // can't be the first one.
        m_http->clearLog();
        QVERIFY(!auth().loginNetworkUserChecked(m_host, "ann@example.org", "guess", false, true));
        QVERIFY(methods().contains("POST /api/users/sign_in/token"));
        // A refused password must not replace the good one, even with the flag to save it set.
        QCOMPARE(auth().localAuthStorage()->password(m_host, "ann@example.org"), QStringLiteral("secret"));
        // The held session was ended for the check, so the user is no longer online.
        QCOMPARE(auth().login(), QStringLiteral("ann@example.org"));
        QVERIFY(!auth().isOnline());
    }

    void switchingOnlineUsersOnOneHost()
    {
        QVERIFY(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", false, true));
        QSignalSpy preChanging(&auth(), &ZADEAuth::preAuthChanging);
        QSignalSpy changed(&auth(), &ZADEAuth::authChanged);
        QVERIFY2(auth().loginNetworkUserChecked(m_host, "bob@example.org", "hunter2", false, true),
                 qPrintable(auth().lastError()));
        // The signals don't come in pairs: one switch gives one preAuthChanging but two
        // authChanged. Listeners must not count on one for each.
        QCOMPARE(preChanging.count(), 1);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(auth().userId(), quint64(18));
        QVERIFY(auth().isOnline());
        // Gives ann's sign-out time to reach the service. It must end her token only, so bob's
        // token and session are checked after it and not before.
        QTest::qWait(100);
        QVERIFY(m_service->tokenOf("ann@example.org").isEmpty());
        QVERIFY(!m_service->tokenOf("bob@example.org").isEmpty());
        QVERIFY(auth().checkOnlineUser());
    }

    void onlineStateIsSavedWhenReached()
    {
        // Written ahead so that the check after setOnline(true) can tell whether the request
        // alone, before any answer, overwrites the saved state.
        QSettings(settingsFolder() + "/config.ini", QSettings::IniFormat).setValue("online", true);
        auth().localAuthStorage()->storeToDatabase(m_host, "ann@example.org", "secret", 17);
        QVERIFY(auth().loginNetworkUser(m_host, "ann@example.org", "secret", true, true));
        QSignalSpy online(&auth(), &ZADEAuth::onlineChanged);
        auth().setOnline(true);
        QVERIFY(!auth().isOnline());
        QCOMPARE(config("online").toBool(), true);  // not overwritten by the request itself
        // setOnline(true) returns before the service has answered, and the state changes with this
        // signal. The wait is longer than the transfer timeout of 2 s from init().
        QVERIFY(online.wait(3000));
        QVERIFY(auth().isOnline());
        QCOMPARE(config("online").toBool(), true);

        // Going offline takes effect and is saved at once; only the end of the session on the
        // service comes later.
        auth().setOnline(false);
        QVERIFY(!auth().isOnline());
        QCOMPARE(config("online").toBool(), false);
        QTRY_VERIFY(m_service->tokenOf("ann@example.org").isEmpty());

        // A posted sign-in that fails leaves the saved state alone.
        m_service->setRefusalStatus(500);
        m_service->endAllSessions();
        m_http->clearRoutes();
        m_http->route("*", "/api/user_info.xml", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(500, "down");
        });
        // A value that is neither true nor false, so any write by the failed attempt would show.
        QSettings(settingsFolder() + "/config.ini", QSettings::IniFormat).setValue("online", "untouched");
        auth().setOnline(true);
        // Waits for the request to arrive first, then gives the 500 answer a moment to be handled.
        // Checking at once would pass before anything had happened.
        QTRY_COMPARE(m_http->count("GET", "/api/user_info.xml"), 1);
        QTest::qWait(50);
        QVERIFY(!auth().isOnline());
        QCOMPARE(config("online").toString(), QStringLiteral("untouched"));
    }

    void aSecondLoginWhileSigningInIsRefused()
    {
        // Keeps the sign-in busy well past the 50 ms of the timer. The blocking login still runs
        // an event loop, so the second login is made from inside the first.
        m_http->setLatency(300);
        // Starts as true so that the test fails if the timer never fires.
        bool second = true;
        QString error;
        QTimer::singleShot(50, this, [&] {
            second = auth().loginLocalUser("x", "y", false, false);
            // Read inside the callback, since the outer sign-in goes on and may change the message
            // before it returns.
            error = auth().lastError();
        });
        QVERIFY(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", false, false));
        QVERIFY(!second);
        QCOMPARE(error, QStringLiteral("authentification process is now in progress"));
    }

    void resetDuringASignInIsSurvived()
    {
        m_http->setLatency(300);
        QTimer::singleShot(50, this, [] { ZADEAuth::resetInstance(); });
        // Fetched before the reset can happen. The instance is replaced while its own login is
        // still on the stack, so the login has to return false without going on, and the pointer
        // is not used after that.
        ZADEAuth *old = &auth();
        QVERIFY(!old->loginNetworkUserChecked(m_host, "ann@example.org", "secret", false, false));
        QVERIFY(!auth().isAuthorized());
    }

    void localUsers()
    {
        // Three characters are refused and "abcd" is accepted, so a password needs at least four.
        // The name must not be empty.
        QVERIFY(!auth().createLocalUser("dora", "abc", false));
        QCOMPARE(auth().lastError(), QStringLiteral("Invalid credintials"));
        QVERIFY(!auth().createLocalUser("", "abcd", false));
        QVERIFY(auth().createLocalUser("dora", "abcd", true));
        QVERIFY(auth().lastError().isEmpty());
        // Fails on purpose to put a message in place. Creating a name that already exists then
        // returns false but leaves that message alone, so lastError() can't tell a caller about a
        // duplicate.
        auth().loginLocalUser("dora", "wrong", false, false);
        const QString before = auth().lastError();
        QVERIFY(!auth().createLocalUser("dora", "other", false));
        QCOMPARE(auth().lastError(), before);

        QVERIFY(!auth().loginLocalUser("dora", "wrong", false, false));
        QCOMPARE(auth().lastError(), QStringLiteral("Authentication failed"));
        QVERIFY(auth().loginLocalUser("dora", "abcd", true, false));
        QVERIFY(auth().isLocalUserAuthorized());
        // dora was created with this flag set; the login with false as its last argument cleared
        // it.
        QVERIFY(!auth().localAuthStorage()->dontAskPassword("dora"));
        // A local start-up account has no host: autoHost stays empty and autoLogin holds the name
        // alone.
        QCOMPARE(config("autoHost").toString(), QString());
        QCOMPARE(config("autoLogin").toString(), QStringLiteral("dora"));
        // A local user has no service to go online with, so the call changes nothing and sends no
        // request.
        auth().setOnline(true);
        QVERIFY(!auth().isOnline());
        QVERIFY(m_http->requests().isEmpty());
    }

    void externalFolders()
    {
        const QString folder = m_dir->filePath("ext");
        QVERIFY(!auth().createExternalUser(folder, "Trip"));
        QCOMPARE(auth().lastError(), QStringLiteral("no directory"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!auth().createExternalUser(folder, ""));
        QCOMPARE(auth().lastError(), QStringLiteral("empty login"));
        QVERIFY(!auth().openExternalUser(folder));
        QCOMPARE(auth().lastError(), QStringLiteral("not a user directory"));

        // A folder holding nothing but a hidden file counts as not empty; a plain listing would
        // miss it.
        QFile hidden(folder + "/.keep");
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        QVERIFY(!auth().createExternalUser(folder, "Trip"));
        QCOMPARE(auth().lastError(), QStringLiteral("directory must be empty!"));
        QVERIFY(hidden.remove());

        QVERIFY(auth().createExternalUser(folder, "Trip"));
        // Creating the user writes this file, and openExternalUser() recognises a user folder by
        // it. It needs a valid uuid and a title.
        const QSettings marker(folder + "/user.settings", QSettings::IniFormat);
        QVERIFY(!QUuid(marker.value("uuid").toString()).isNull());
        QCOMPARE(marker.value("title").toString(), QStringLiteral("Trip"));
        QVERIFY(!auth().openExternalUser(folder));  // registered already
        QVERIFY(!auth().loginExternalUser(folder + "/missing"));
        QVERIFY(auth().loginExternalUser(QDir(folder).absolutePath()));
        // External users are numbered separately, so the first one gets id 1.
        QCOMPARE(auth().userId(), quint64(1));
        QVERIFY(auth().host().isEmpty());
    }

    // Each row breaks one field and leaves the other valid, so both checks are covered on their
    // own.
    void brokenUserSettingsAreRefused_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("title");
        QTest::newRow("bad uuid") << "not-a-uuid" << "Trip";
        QTest::newRow("no title") << QUuid::createUuid().toString() << "";
    }
    void brokenUserSettingsAreRefused()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, title);
        const QString folder = m_dir->filePath("broken");
        QVERIFY(QDir().mkpath(folder));
        {
            // The extra block destroys the QSettings object, which writes the file to disk before
            // openExternalUser() looks for it.
            QSettings marker(folder + "/user.settings", QSettings::IniFormat);
            marker.setValue("uuid", uuid);
            marker.setValue("title", title);
        }
        QVERIFY(!auth().openExternalUser(folder));
        QCOMPARE(auth().lastError(), QStringLiteral("not a user directory"));
        QVERIFY(auth().localAuthStorage()->externalUsers().isEmpty());
    }

    void unwritableFolderIsNotRegistered()
    {
        const QString folder = m_dir->filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyPath locked(folder);
        // Permissions don't hold back every account, root for example, and then the failure can't
        // be provoked.
        if (!locked.isActive())
            QSKIP("cannot make a folder unwritable here");
        QVERIFY(!auth().createExternalUser(folder, "Trip"));
        QCOMPARE(auth().lastError(), QStringLiteral("can't write user.settings"));
        // If user.settings can't be written, no account may be left pointing to a folder that
        // isn't a user folder.
        QVERIFY(auth().localAuthStorage()->externalUsers().isEmpty());
    }

    void listHostsAddsTheCurrentHost()
    {
        QStringList hosts;
        QVERIFY(auth().listHosts(hosts));
        QCOMPARE(hosts, QStringList{m_host});
        auth().localAuthStorage()->storeToDatabase("https://a/", "x", 1);
        QVERIFY(auth().listHosts(hosts));
        // The list is replaced, not added to: it held m_host from the first call and has it only
        // once now. Stored hosts come first and the current host last.
        QCOMPARE(hosts, (QStringList{"https://a/", m_host}));
    }

    void replacedAccountStorageIsOwnedAndDeleted()
    {
        // The setter takes ownership. QPointer turns null when its object is deleted, which shows
        // that the old storage is gone as soon as it is replaced. Passing nullptr brings back a
        // storage of ZADEAuth's own instead of leaving none.
        QPointer<ILocalAuthStorage> first = new MemoryLocalAuthStorage;
        auth().setLocalAuthStorage(first);
        QCOMPARE(auth().localAuthStorage(), first.data());
        auth().setLocalAuthStorage(nullptr);
        QVERIFY(first.isNull());
        QVERIFY(auth().localAuthStorage());
    }

    void setupTakesTheWebProfileAndTheTransferTimeout()
    {
        ZADEAuth::resetInstance();
        // Has to be in the file before setup() reads it. The value is in seconds, so 0.25 becomes
        // the 250 ms checked below.
        QSettings(settingsFolder() + "/config.ini", QSettings::IniFormat).setValue("transferTimeout", 0.25);
        FakeWebProfile *made = nullptr;
        // Set before setup(), which calls the factory and gives the new profile its storage
        // folder.
        auth().setWebProfileFactory([&made](QObject *parent) {
            made = new FakeWebProfile(parent);
            return made;
        });
        const QString web = m_dir->filePath("settings/WebEngine");
        auth().setup(settingsFolder(), web);
        QVERIFY(made);
        QCOMPARE(made->storageFolder, web);
        QVERIFY(QFileInfo(web + "/Cache").isDir());
        QCOMPARE(auth().webProfileAccess(), made);
        QCOMPARE(auth().networkAuthManager()->webProfile(), made);
        QCOMPARE(auth().transferTimeout(), 250);
        auth().setup(settingsFolder(), web);
        QCOMPARE(made->storageCalls, 1);  // taken once per run

        // The service's session cookie set during a sign-in goes to the profile.
        m_http->route("GET", "/api/user_info.xml", [](const FakeHttpRequest &) {
            // This request precedes the sign-in. Its 401 doesn't stop the login, and its cookie
            // must still reach the profile, so that the web pages share the session.
            return FakeHttpReply::json("{}", 401).withHeader("Set-Cookie", "_cm_session=abc; path=/");
        });
        auth().setHost(m_host);
        QVERIFY(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", false, false));
        QCOMPARE(made->cookies.size(), 1);
        QCOMPARE(made->cookies.first().name(), QByteArray("_cm_session"));
    }

    // ":memory:" is a special name and not a path. The login asks to save everything, so there
    // would be something to write; neither a folder of that name nor the usual config.ini may
    // appear.
    void memorySettingsKeepNothingOnDisk()
    {
        ZADEAuth::resetInstance();
        auth().setup(":memory:", QString());
        auth().setHost(m_host);
        QVERIFY(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", true, true));
        QVERIFY(!QFile::exists(":memory:/config.ini"));
        QVERIFY(!QFile::exists(settingsFolder() + "/config.ini"));
    }

    void translatorFallsBackToTheSourceText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English);
        QTest::newRow("Russian") << QLocale(QLocale::Russian);
        QTest::newRow("German") << QLocale(QLocale::German);
    }
    void translatorFallsBackToTheSourceText()
    {
        QFETCH(QLocale, locale);
        ZADEAuthTranslator::instance()->setLocale(locale);
        QCOMPARE(ZADEAuthTranslator::instance()->currentLocale(), locale);
        // The two escaped bytes are one letter in UTF-8. Read as Latin-1 they would come out as
        // two, so this also checks how source texts are decoded.
        QCOMPARE(ZADEAuthTranslator::text("ZADEAuth", "no such text \xc3\xa9"),
                 QString::fromUtf8("no such text \xc3\xa9"));
        // The translator is a singleton that init() doesn't reset, and the other tests compare
        // English messages.
        ZADEAuthTranslator::instance()->setLocale(QLocale(QLocale::English));
    }
};

LUMENHALL_TEST_MAIN(TestZADEAuth)
#include "tst_zadeauth.moc"
