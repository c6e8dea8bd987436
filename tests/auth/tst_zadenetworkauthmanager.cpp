/*
 * Drives ZADENetworkAuthManager against a local fake sign-in service, through calls that wait for
 * their result and through posted ones that report by signal. A sign-in first asks /user_info.xml
 * who holds the session; it then reuses that session, signs the other user out, or goes straight
 * to the sign-in POST. The tests read this path from the service's request log. To produce
 * refusals, broken answers and silence they replace single routes of the service.
 */
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "nocookiejar.h"
#include "testhome.h"
#include "zadenetworkauthmanager.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

// Lets a whole reply be a column of a data table, since those columns are stored as QVariant.
Q_DECLARE_METATYPE(FakeHttpReply)

class TestZADENetworkAuthManager : public QObject
{
    Q_OBJECT
private:
    // The order matters if cleanup() does not run: members are destroyed from the last to the
    // first, so each one goes before the one it was built on.
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<FakeSignInService> m_service;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<ZADENetworkAuthManager> m_auth;
    QString m_host;

    // Everything login() gives back, gathered so that a test can check it in one place.
    struct SignIn
    {
        bool ok;
        quint64 id;
        QString token;
        // Whether a saved password should be dropped. In these tests a 403 sets it and a 401 does
        // not.
        bool clearPass;
    };
    SignIn signIn(const QString &login, const QString &password,
                  const QString &tokenIn = QString())
    {
        // The token goes in as well as out: it starts as tokenIn, so a test can see whether
        // login() wrote to it.
        SignIn r{false, 0, tokenIn, false};
        r.ok = m_auth->login(m_host, login, password, r.id, r.token, r.clearPass);
        return r;
    }
    // Lists the requests in order of arrival, such as "GET /user_info.xml", so one comparison
    // checks both which were sent and in what order.
    QByteArrayList methods() const
    {
        QByteArrayList list;
        for (const FakeHttpRequest &r : m_http->requests())
            list << r.method + ' ' + r.path.toUtf8();
        return list;
    }
    // `pattern` with "*" for any text.
    static bool matches(const QString &pattern, const QString &text)
    {
        // Escaping turns each "*" into "\*", which the next line then widens to ".*". The pattern
        // is anchored, so "Server error: *" must match from the first character to the last.
        QString re = QRegularExpression::escape(pattern);
        re.replace(QLatin1String("\\*"), QLatin1String(".*"));
        return QRegularExpression(QRegularExpression::anchoredPattern(re)).match(text).hasMatch();
    }
    void replaceSignInReply(const FakeHttpReply &reply)
    {
        // The handler runs later, when the request arrives, so it keeps its own copy of the reply.
        m_http->route("POST", "/users/sign_in/token",
                      [reply](const FakeHttpRequest &) { return reply; });
    }

private slots:
    void init()
    {
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        // No path prefix is given here, so the routes start at the root, as in
        // "/users/sign_in/token".
        m_service = std::make_unique<FakeSignInService>(m_http.get());
        m_service->addUser("ann@example.org", "secret", 17);
        m_service->addUser("bob@example.org", "hunter2", 18);
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_nam->setProxy(QNetworkProxy::NoProxy);
        m_auth = std::make_unique<ZADENetworkAuthManager>(m_nam.get());
        m_auth->setTransferTimeout(2000);
        m_host = m_service->hostUrl().toString();
    }
    // Takes the objects down against the order of init(): the manager uses m_nam, and the service
    // uses m_http.
    void cleanup()
    {
        m_auth.reset();
        m_nam.reset();
        m_service.reset();
        m_http.reset();
    }

    void firstSignInAsksWhoIsSignedInThenPosts()
    {
        const SignIn r = signIn("ann@example.org", "secret");
        QVERIFY2(r.ok, qPrintable(m_auth->lastError()));
        QCOMPARE(r.id, quint64(17));
        QCOMPARE(r.token, m_service->tokenOf("ann@example.org"));
        QCOMPARE(m_auth->accessToken(m_host), r.token);
        QVERIFY(m_auth->isLoggedIn(m_host));
        QVERIFY(m_auth->lastError().isEmpty());
        // The jar is bound to the bare host, without scheme or port.
        QCOMPARE(m_auth->cookieJar()->domain(), QStringLiteral("127.0.0.1"));
        QCOMPARE(methods(), (QByteArrayList{"GET /user_info.xml", "POST /users/sign_in/token"}));
        const FakeHttpRequest post = m_http->lastRequest();
        // No token yet: no "Authorization" at all, not an empty "Bearer ".
        QVERIFY(!post.hasHeader("Authorization"));
        QCOMPARE(post.header("X-CmDesktopClient"), QByteArray("1.0"));
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(post.body,
                 QByteArray(R"({"user":{"email":"ann@example.org","password":"secret"}})"));
    }

    void validTokenOfTheSameUserIsReused()
    {
        const SignIn first = signIn("ann@example.org", "secret");
        QVERIFY(first.ok);
        m_http->clearLog();
        // Passes a token that differs from the real one, to show which of the two is used and
        // which is returned.
        const SignIn again = signIn("ann@example.org", "secret", "as passed");
        QVERIFY(again.ok);
        QCOMPARE(again.id, quint64(17));
        // Reusing the session sends no POST, so there is no new token and the caller's value is
        // left alone.
        QCOMPARE(again.token, QStringLiteral("as passed"));
        QCOMPARE(methods(), QByteArrayList{"GET /user_info.xml"});
        // The question was asked with the token the manager keeps for the host, not with the one
        // passed in.
        QCOMPARE(m_http->lastRequest().header("Authorization"), "Bearer " + first.token.toUtf8());
    }

    void anotherSignedInUserIsSignedOutFirst()
    {
        QVERIFY(signIn("ann@example.org", "secret").ok);
        m_http->clearLog();
        const SignIn bob = signIn("bob@example.org", "hunter2");
        QVERIFY(bob.ok);
        QCOMPARE(bob.id, quint64(18));
        // The sign-out stands between the question and the POST, so ann's session has ended on the
        // service before bob's begins.
        QCOMPARE(methods(), (QByteArrayList{"GET /user_info.xml", "DELETE /users/sign_out",
                                            "POST /users/sign_in/token"}));
        QVERIFY(m_service->tokenOf("ann@example.org").isEmpty());
    }

    void refusedOrBrokenSignInFails_data()
    {
        QTest::addColumn<FakeHttpReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("clearPass");
        const QString invalid = "Authentication failed: invalid server answer";
        const QString connection = "Connection error: *. Check network connection";
        auto json = [](const QByteArray &body) { return FakeHttpReply::json(body); };
        // The rows down to "user id as text" are answers with status 200 that lack something a
        // session needs; they share one message and never ask for the password to be dropped.
        QTest::newRow("not JSON") << FakeHttpReply::text(200, "<html>hi</html>") << invalid << false;
        QTest::newRow("JSON array") << json("[1,2]") << invalid << false;
        QTest::newRow("no user_id")
            << json(R"({"email":"ann@example.org","access_token":"t"})") << invalid << false;
        QTest::newRow("no email") << json(R"({"user_id":17,"access_token":"t"})") << invalid << false;
        QTest::newRow("no access_token")
            << json(R"({"user_id":17,"email":"ann@example.org"})") << invalid << false;
        // An id of 0 stands for no user, so it is refused like a missing one.
        QTest::newRow("user id 0")
            << json(R"({"user_id":0,"email":"ann@example.org","access_token":"t"})") << invalid << false;
        QTest::newRow("negative user id")
            << json(R"({"user_id":-4,"email":"ann@example.org","access_token":"t"})") << invalid << false;
        // The digits are right but the type is not: text is not converted to a number.
        QTest::newRow("user id as text")
            << json(R"({"user_id":"17","email":"ann@example.org","access_token":"t"})") << invalid << false;
        // The answer is complete, but its e-mail differs from the login by one capital letter, and
        // the comparison is exact. This gives a different message from the malformed answers.
        QTest::newRow("e-mail in other letter case")
            << json(R"({"user_id":17,"email":"Ann@example.org","access_token":"t"})")
            << "LOGOUT UNEXPECTEDLY FAILED" << false;
        // A refusal without words of its own is a failed authentication, not a connection
        // problem; one with words shows them.
        const QString refused = "Authentication failed";
        // The one status in this table that asks for the saved password to be dropped.
        QTest::newRow("403") << FakeHttpReply::json("{}", 403) << refused << true;
        QTest::newRow("401") << FakeHttpReply::json("{}", 401) << refused << false;
        QTest::newRow("401 with the service's message")
            << FakeHttpReply::json(R"({"error":"Invalid email or password."})", 401)
            << "Invalid email or password." << false;
        // Several messages are joined with a space.
        QTest::newRow("422 with a list of messages")
            << FakeHttpReply::json(R"({"errors":["Email is locked.","Try later."]})", 422)
            << "Email is locked. Try later." << false;
        // The two spaces inside the message become one.
        QTest::newRow("401 with an XML message")
            << FakeHttpReply::text(401, "<?xml version=\"1.0\"?><errors><error>Wrong  password</error></errors>")
            << "Wrong password" << false;
        // 100000 characters are cut to the first 300 plus "...", so the text stays fit to be
        // shown.
        QTest::newRow("401 with a huge message")
            << FakeHttpReply::json("{\"error\":\"" + QByteArray(100000, 'x') + "\"}", 401)
            << QString(300, QLatin1Char('x')) + "..." << false;
        // The member exists but holds an object, so the general message is used instead.
        QTest::newRow("401 with a message that is no text")
            << FakeHttpReply::json(R"({"error":{"code":7}})", 401) << refused << false;
        // A server fault says nothing about the password, so it is reported as a connection
        // problem.
        QTest::newRow("500") << FakeHttpReply::text(500, "<html>boom</html>") << connection << false;
    }
    void refusedOrBrokenSignInFails()
    {
        QFETCH(FakeHttpReply, reply);
        QFETCH(QString, error);
        QFETCH(bool, clearPass);
        replaceSignInReply(reply);
        const SignIn r = signIn("ann@example.org", "secret");
        QVERIFY(!r.ok);
        QVERIFY2(matches(error, m_auth->lastError()),
                 qPrintable(m_auth->lastError()));
        QCOMPARE(r.clearPass, clearPass);
        // A failed sign-in leaves no partial session, even where the refused answer contained a
        // token.
        QVERIFY(!m_auth->isLoggedIn(m_host));
        QVERIFY(m_auth->accessToken(m_host).isEmpty());
    }

    void signInAnswerKeepsEveryDigitOfTheId_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<quint64>("id");
        // The common end of each answer. It begins with a comma because each row supplies the
        // opening brace and the id.
        const QByteArray tail = R"(,"email":"ann@example.org","access_token":"t"})";
        QTest::newRow("small") << QByteArray(R"({"user_id":17)") + tail << quint64(17);
        QTest::newRow("above 2^32") << QByteArray(R"({"user_id":4294967297)") + tail
                                    << quint64(4294967297ULL);
        // This is 2^53 + 1, the first whole number a double cannot hold. Read through one it would
        // become 9007199254740992, so the digits have to be read as an integer.
        QTest::newRow("above 2^53") << QByteArray(R"({"user_id":9007199254740993)") + tail
                                    << quint64(9007199254740993ULL);
        QTest::newRow("2^63 - 1") << QByteArray(R"({"user_id":9223372036854775807)") + tail
                                  << quint64(9223372036854775807ULL);
        QTest::newRow("largest") << QByteArray(R"({"user_id":18446744073709551615)") + tail
                                 << quint64(18446744073709551615ULL);
        // One more than the largest 64-bit value. The answer still reads successfully but the id
        // becomes 0, which a sign-in then refuses.
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"user_id":18446744073709551616)") + tail
                                        << quint64(0);
        // The id 5 belongs to the inner object and must not count. The string beside it holds
        // braces and an escaped quote, so looking for the next brace would end that object too
        // early. Spaces around the colon are allowed.
        QTest::newRow("after a nested member")
            << QByteArray("{\"x\":{\"user_id\":5,\"s\":\"},{\\\"\"},\"user_id\" : 9007199254740995") + tail
            << quint64(9007199254740995ULL);
        // A fraction or an exponent is accepted where the value is whole: 17.0 gives 17 and 1e3
        // gives 1000.
        QTest::newRow("written as a fraction") << QByteArray(R"({"user_id":17.0)") + tail
                                               << quint64(17);
        QTest::newRow("with an exponent") << QByteArray(R"({"user_id":1e3)") + tail << quint64(1000);
        QTest::newRow("repeated: the last counts")
            << QByteArray(R"({"user_id":1,"user_id":9007199254740993)") + tail
            << quint64(9007199254740993ULL);
    }
    void signInAnswerKeepsEveryDigitOfTheId()
    {
        QFETCH(QByteArray, json);
        QFETCH(quint64, id);
        // Starts at 1, so that the 0 expected for an id beyond 64 bits must have been written by
        // the call.
        quint64 answered = 1;
        QString email;
        QString token;
        QVERIFY(ZADENetworkAuthManager::readSignInAnswer(json, answered, email, token));
        QCOMPARE(answered, id);
        QCOMPARE(email, QStringLiteral("ann@example.org"));
    }

    void badUserInfoFails_data()
    {
        QTest::addColumn<FakeHttpReply>("reply");
        QTest::addColumn<QString>("error");
        const QString invalidXml = "Can't get user info - invalid xml";
        auto xml = [](const QByteArray &body) { return FakeHttpReply::xml(body); };
        QTest::newRow("500") << FakeHttpReply::text(500, "boom") << "Server error: *";
        // The id has been read in full by the time the text breaks off, yet the answer as a whole
        // is refused.
        QTest::newRow("truncated") << xml("<user><id>17</id><email>a@b</em") << invalidXml;
        // The first element is a valid user, but a document may have only one root.
        QTest::newRow("trailing junk") << xml("<user><id>1</id><email>a</email></user><x/>") << invalidXml;
        QTest::newRow("no email") << xml("<user><id>17</id></user>") << invalidXml;
        QTest::newRow("other root") << xml("<person><id>17</id><email>a@b</email></person>") << invalidXml;
        // The id counts only as a direct child of the user element.
        QTest::newRow("nested id") << xml("<user><x><id>17</id></x><email>a@b</email></user>") << invalidXml;
        QTest::newRow("empty body") << xml("") << invalidXml;
        // Here the XML is sound and just the value is bad, so the message is a different one.
        QTest::newRow("id not a number") << xml("<user><id>seventeen</id><email>a@b</email></user>")
                                         << "Invalid user id";
        QTest::newRow("negative id") << xml("<user><id>-1</id><email>a@b</email></user>")
                                     << "Invalid user id";
    }
    void badUserInfoFails()
    {
        QFETCH(FakeHttpReply, reply);
        QFETCH(QString, error);
        m_http->route("GET", "/user_info.xml", [reply](const FakeHttpRequest &) { return reply; });
        QString email;
        quint64 id = 0;
        QString token;
        bool loggedIn = false;
        QVERIFY(!m_auth->getUserInfo(m_host, email, id, token, loggedIn));
        QVERIFY2(matches(error, m_auth->lastError()),
                 qPrintable(m_auth->lastError()));
        // A sign-in starts with the same question, so it stops at the bad answer and its POST is
        // never sent.
        QVERIFY(!signIn("ann@example.org", "secret").ok);
        QCOMPARE(m_http->count("POST", "/users/sign_in/token"), 0);
    }

    void userInfoNamesTheSignedInUser()
    {
        QVERIFY(signIn("ann@example.org", "secret").ok);
        m_http->route("GET", "/user_info.xml", [](const FakeHttpRequest &) {
            // The e-mail comes in mixed case and ahead of the id, with an extra element before
            // both. The result is in lower case and does not depend on the order.
            return FakeHttpReply::xml("<?xml version=\"1.0\"?><user><name>A</name>"
                                      "<email>ANN@Example.org</email><id>17</id></user>");
        });
        QString email;
        quint64 id = 0;
        QString token;
        bool loggedIn = false;
        QVERIFY(m_auth->getUserInfo(m_host, email, id, token, loggedIn));
        QVERIFY(loggedIn);
        QCOMPARE(email, QStringLiteral("ann@example.org"));
        QCOMPARE(id, quint64(17));
        QCOMPARE(token, m_auth->accessToken(m_host));

        // A 401 to this question is a valid answer meaning that nobody is signed in. The call
        // succeeds with loggedIn false and no error text, and the manager drops the session it
        // had.
        m_http->route("GET", "/user_info.xml", [](const FakeHttpRequest &) {
            return FakeHttpReply::json("{}", 401);
        });
        QVERIFY(m_auth->getUserInfo(m_host, email, id, token, loggedIn));
        QVERIFY(!loggedIn);
        QVERIFY(!m_auth->isLoggedIn(m_host));
        QVERIFY(m_auth->lastError().isEmpty());
    }

    void refusedConnectionIsAServerError()
    {
        // Listening for a moment yields a port that nothing else uses. The number must be read
        // before close(), after which the server no longer reports it.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_host = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        QVERIFY(!signIn("ann@example.org", "secret").ok);
        QVERIFY2(m_auth->lastError().startsWith("Server error: Connection refused"),
                 qPrintable(m_auth->lastError()));
    }

    void silentPeerEndsWithTheTransferTimeout_data()
    {
        QTest::addColumn<QString>("silentPath");
        QTest::addColumn<QString>("error");
        // The timeout of 300 ms is worded as 0.3 s. The opening words tell which request stalled:
        // "Server error" for the question, "Connection error" for the POST.
        QTest::newRow("user info") << "/user_info.xml" << "Server error: no data transferred for 0.3 s*";
        QTest::newRow("sign-in")
            << "/users/sign_in/token" << "Connection error: no data transferred for 0.3 s*. Check network connection";
    }
    void silentPeerEndsWithTheTransferTimeout()
    {
        QFETCH(QString, silentPath);
        QFETCH(QString, error);
        // Matches any method, so only the path decides which of the two requests gets no answer.
        m_http->route("*", silentPath, [](const FakeHttpRequest &) { return FakeHttpReply::noAnswer(); });
        m_auth->setTransferTimeout(300);
        QVERIFY(!signIn("ann@example.org", "secret").ok);
        QVERIFY2(matches(error, m_auth->lastError()),
                 qPrintable(m_auth->lastError()));
        // The abandoned request must also end on the service's side, which may notice it a little
        // later.
        QTRY_COMPARE(m_http->inFlight(), 0);
    }

    void signOutEndsTheSession()
    {
        QVERIFY(signIn("ann@example.org", "secret").ok);
        const QString token = m_auth->accessToken(m_host);
        QVERIFY(m_auth->logout(m_host));
        QCOMPARE(m_http->lastRequest().method, QByteArray("DELETE"));
        QCOMPARE(m_http->lastRequest().header("Authorization"), "Bearer " + token.toUtf8());
        QVERIFY(m_auth->accessToken(m_host).isEmpty());
        QVERIFY(!m_auth->isLoggedIn(m_host));
        QVERIFY(m_service->tokenOf("ann@example.org").isEmpty());

        // The session is already gone, but logout() sends its request all the same and reports the
        // failure it gets.
        m_http->injectStatus("DELETE", "/users/sign_out", 500);
        QVERIFY(!m_auth->logout(m_host));
        QVERIFY(m_auth->lastError().contains("Internal Server Error"));
    }

    void twoPostedSignInsGiveOneAnswer()
    {
        m_http->route("GET", "/user_info.xml", [](const FakeHttpRequest &) {
            // The delay keeps the first sign-in waiting for its answer while the second posted one
            // is delivered. The 401 says that nobody is signed in, so the first goes on to its
            // POST.
            return FakeHttpReply::text(401, "").withLatency(150);
        });
        QSignalSpy complete(m_auth.get(), &INetworkAuthManager::asyncLoginComplete);
        QSignalSpy failed(m_auth.get(), &INetworkAuthManager::asyncLoginFailed);
        m_auth->asyncLogin(m_host, "ann@example.org", "secret");
        m_auth->asyncLogin(m_host, "bob@example.org", "hunter2");
        QVERIFY(complete.wait(3000));
        // Gives the second sign-in time to answer too, which would raise the sum below to 2.
        QTest::qWait(300);
        QCOMPARE(complete.count() + failed.count(), 1);
        const QList<QVariant> args = complete.first();
        // The single answer belongs to the sign-in that was posted first. The arguments used here
        // are the login at 1, the id at 3 and the token at 4.
        QCOMPARE(args.at(1).toString(), QStringLiteral("ann@example.org"));
        QCOMPARE(args.at(3).toULongLong(), quint64(17));
        QCOMPARE(args.at(4).toString(), m_service->tokenOf("ann@example.org"));
    }

    void postedSignInFailureSaysWhetherToForgetThePassword()
    {
        // Makes the service refuse the wrong password with 403, the status that asks for the
        // password to be dropped.
        m_service->setRefusalStatus(403);
        QSignalSpy failed(m_auth.get(), &INetworkAuthManager::asyncLoginFailed);
        m_auth->asyncLogin(m_host, "ann@example.org", "wrong");
        QVERIFY(failed.wait(3000));
        QCOMPARE(failed.first().at(2).toBool(), true);
    }

    void postedSignOutWaitsForTheRunningRequest()
    {
        QVERIFY(signIn("ann@example.org", "secret").ok);
        // With 100 ms per answer, the question below is still running when the posted sign-out is
        // delivered.
        m_http->setLatency(100);
        m_auth->asyncLogout(m_host);
        QString email;
        quint64 id = 0;
        QString token;
        bool loggedIn = false;
        // The posted sign-out is delivered during this wait and must not abort it.
        QVERIFY2(m_auth->getUserInfo(m_host, email, id, token, loggedIn),
                 qPrintable(m_auth->lastError()));
        QVERIFY(loggedIn);
        // The sign-out was put off, not dropped: it goes out once the event loop runs again, and
        // then clears the token.
        QTRY_COMPARE(m_http->count("DELETE", "/users/sign_out"), 1);
        QTRY_VERIFY(m_auth->accessToken(m_host).isEmpty());
    }

    void signOutAskedBeforeASignInSparesTheNewSession()
    {
        QVERIFY(signIn("ann@example.org", "secret").ok);
        // Asked while ann is signed in, but delivered only when the sign-in below lets the event
        // loop run. By then it must not reach bob's session.
        m_auth->asyncLogout(m_host);
        const SignIn bob = signIn("bob@example.org", "hunter2");
        QVERIFY(bob.ok);
        // Leaves time for a late sign-out to be sent, which would remove bob's token and raise the
        // count to 2.
        QTest::qWait(200);
        QCOMPARE(m_auth->accessToken(m_host), bob.token);
        QCOMPARE(m_service->tokenOf("bob@example.org"), bob.token);
        QCOMPARE(m_http->count("DELETE", "/users/sign_out"), 1);  // ann's, inside the sign-in
    }

    void managerDestroyedDuringAWaitReturnsQuietly()
    {
        m_http->setLatency(300);
        // Fires after 50 ms, well before the answer due at 300 ms, so the manager is destroyed
        // while its own login() is still waiting.
        QTimer::singleShot(50, this, [this] { m_auth.reset(); });
        quint64 id = 0;
        QString token;
        bool clearPass = false;
        // The timer empties m_auth during the call, so the call is made through a plain pointer
        // taken beforehand. After the wait, login() has to return false without touching its
        // members.
        ZADENetworkAuthManager *auth = m_auth.get();
        QVERIFY(!auth->login(m_host, "ann@example.org", "secret", id, token, clearPass));
        // Proves that the manager was destroyed during the call, and that login() did not simply
        // fail earlier.
        QVERIFY(!m_auth);
    }
};

LUMENHALL_TEST_MAIN(TestZADENetworkAuthManager)
#include "tst_zadenetworkauthmanager.moc"
