/*
 * Drives web views through typed addresses, zoom, scripts, menus, history and log-in dialogs,
 * while a local HTTP service supplies the pages and logs the requests it gets. Views made by
 * newView share one profile, whose interceptor notes requests to hosts that are not allowed;
 * cleanup deletes the views and then checks that there were none. Before each test the service is
 * reset to a single catch-all page, and tests add the routes they need on top. The engine answers
 * asynchronously, so spies and dialog answers are set up before the action that triggers them, and
 * waits run the event loop.
 */
#include "dialoganswerer.h"
#include "fakehttpservice.h"
#include "messagecapture.h"
#include "multitabwebpage.h"
#include "multitabwebview.h"
#include "qbrowstranslator.h"
#include "recordinghttpproxy.h"
#include "webelementhistory.h"
#include "webenginetestmain.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <memory>

using namespace QBrows;

namespace {

// Title and body are joined in unescaped, so callers pass ready markup. Tests recognise the served
// page by its title.
FakeHttpReply html(const QByteArray &title, const QByteArray &body = QByteArray())
{
    return FakeHttpReply::text(200, "<html><head><title>" + title + "</title></head><body>" + body
                                        + "</body></html>",
                               "text/html; charset=utf-8");
}

// Fills the next log-in dialog with a user and password and presses Ok, or presses Cancel.
DialogAnswerer::Handler logIn(const QString &user, const QString &password, bool ok = true,
                              QStringList *labels = nullptr)
{
    // Captures by copy, since the handler runs after logIn has returned. For labels only the
    // pointer is copied, so the caller's list must outlive the handler.
    return [=](QDialog *dialog) {
        // The texts are gathered before a button is pressed, because the dialog may close on the
        // click.
        if (labels) {
            for (QLabel *label : dialog->findChildren<QLabel *>())
                labels->append(label->text());
        }
        // The fields are found by object name, so renaming them in the dialog has to be matched
        // here.
        dialog->findChild<QLineEdit *>("QBrowsAuthUser")->setText(user);
        dialog->findChild<QLineEdit *>("QBrowsAuthPassword")->setText(password);
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == (ok ? "Ok" : "Cancel")) {
                QTest::mouseClick(button, Qt::LeftButton);
                // Leaves at once, as the click may have closed the dialog that owns the remaining
                // buttons.
                return;
            }
        }
        // Reached only if no button carries the wanted text; rejecting keeps the dialog from
        // staying open and holding up the test.
        dialog->reject();
    };
}

} // namespace

// The web view of a browser tab against the real engine and pages of a loopback service.
class TestMultiTabWebView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void zoomMovesInNineSteps();
    void addressesBecomeValidUrls_data();
    void addressesBecomeValidUrls();
    void oddAddressesLoad_data();
    void oddAddressesLoad();
    void localPageLoadsFromItsPath();
    void fragmentChangeReloads();
    void clickCutsForwardHistoryOnceTheUrlArrives_data();
    void clickCutsForwardHistoryOnceTheUrlArrives();
    void newWindowBecomesNewView_data();
    void newWindowBecomesNewView();
    void selectAllSelectsThePage();
    void contextMenuOffersSelectAll();
    void historySavedAndRestored();
    void siteLogIn();
    void siteLogInCancelledOrWrong_data();
    void siteLogInCancelledOrWrong();
    void proxyLogIn();
    void localFileCannotReadRemotePages();
    void selectAllIsTranslated();

private:
    // Returns a shown view on the shared profile. It stays listed in m_views, and cleanup deletes
    // it, so tests must not keep the pointer beyond their own run.
    MultiTabWebView *newView();
    bool load(MultiTabWebView *view, const QString &address);
    static QString runJs(MultiTabWebView *view, const QString &script);

    std::unique_ptr<FakeHttpService> m_service;
    // Shared by the views from newView, so cookies, cache and remembered log-ins carry over from
    // one test to the next.
    QWebEngineProfile *m_profile = nullptr;
    OutsideRequestCounter *m_counter = nullptr;
    // Guarded pointers: a view destroyed earlier by something else reads as null here, and
    // deleting null does nothing.
    QList<QPointer<MultiTabWebView>> m_views;
    QTemporaryDir m_dir;
};

void TestMultiTabWebView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // QSignalSpy stores signal arguments by their registered type; newWindowBecomesNewView needs
    // this to get the view pointer out of the spy.
    qRegisterMetaType<QBrows::MultiTabWebView *>();
    m_service = std::make_unique<FakeHttpService>();
    QVERIFY(m_service->listen());
    // A profile built without a storage name is off the record, so no browsing data persists on
    // disk between runs.
    m_profile = new QWebEngineProfile(this);
    m_counter = new OutsideRequestCounter(m_dir.path(), this);
    // site.test is the made-up host of proxyLogIn; without this entry its requests would count as
    // going outside.
    m_counter->allowLoopback({"site.test"});
    m_profile->setUrlRequestInterceptor(m_counter);
}

void TestMultiTabWebView::init()
{
    m_service->clearRoutes();
    m_service->clearLog();
    // Answers any GET path that has no route of its own. The title repeats the path, so /after
    // gives "page /after" and a test can tell which page it got.
    m_service->routePrefix("GET", "/", [](const FakeHttpRequest &request) {
        return html("page " + request.path.toUtf8(), "<p id='text'>Some text of the page</p>");
    });
}

void TestMultiTabWebView::cleanup()
{
    // Views go before the check, so no page is still open when the requests are compared. qAsConst
    // keeps the loop from detaching the list.
    for (const QPointer<MultiTabWebView> &view : qAsConst(m_views))
        delete view.data();
    m_views.clear();
    // Stands last because a failed QCOMPARE returns from the function, and the views must be
    // deleted in any case.
    QCOMPARE(m_counter->outside(), QStringList());
}

void TestMultiTabWebView::cleanupTestCase()
{
    // A profile has to outlive the pages that use it. The last cleanup has deleted the views by
    // now, so the profile can go before its parent does.
    delete m_profile;
    m_profile = nullptr;
}

MultiTabWebView *TestMultiTabWebView::newView()
{
    auto *view = new MultiTabWebView(m_profile);
    view->resize(640, 480);
    view->show();
    m_views << view;
    return view;
}

bool TestMultiTabWebView::load(MultiTabWebView *view, const QString &address)
{
    // Created before the navigation so that it is already listening when the load begins.
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    view->goToAddress(address);
    // False both when no load finishes within a minute and when the engine reports the load as
    // failed.
    return finished.wait(60000) && finished.last().first().toBool();
}

QString TestMultiTabWebView::runJs(MultiTabWebView *view, const QString &script)
{
    QString result;
    bool done = false;
    // The script runs in the page's process and its value arrives later through this callback,
    // which writes to the locals above; the wait below keeps them in scope for it.
    view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&done] { return done; }, 60000))
        qWarning() << "script did not finish:" << script;
    // Empty after a timeout and also for a value with no string form; only the timeout logs a
    // warning.
    return result;
}

void TestMultiTabWebView::zoomMovesInNineSteps()
{
    MultiTabWebView *view = newView();
    QList<int> levels;
    for (int i = 0; i < 5; ++i) {
        view->zoomInAction()->trigger();
        levels << view->zoomLevel();
    }
    // Five steps up from level 0: the fifth finds the limit and stays at 4.
    QCOMPARE(levels, (QList<int>{1, 2, 3, 4, 4}));
    QCOMPARE(view->zoomFactor(), 2.0);
    // Eight steps lead from 4 down to -4; the ninth checks the lower limit.
    for (int i = 0; i < 9; ++i)
        view->zoomOutAction()->trigger();
    QCOMPARE(view->zoomLevel(), -4);
    QCOMPARE(view->zoomFactor(), 0.5);
    view->onZoomUpTriggered();
    // The factors fit 2 to the power of level / 4: level 4 gives 2.0, level -4 gives 0.5, and one
    // step up from there, level -3, gives about 0.5946.
    QVERIFY(qAbs(view->zoomFactor() - 0.5946) < 0.001);
    QVERIFY(view->zoomInAction()->shortcuts() == QKeySequence::keyBindings(QKeySequence::ZoomIn));
    // Lets a script open a window without a user's click, which the window.open row of
    // newWindowBecomesNewView depends on.
    QVERIFY(view->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    // These two stay off for local pages; localFileCannotReadRemotePages checks the effect from
    // inside a page.
    QVERIFY(!view->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    QVERIFY(!view->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
}

void TestMultiTabWebView::addressesBecomeValidUrls_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "http://127.0.0.1/a" << "http://127.0.0.1/a";
    QTest::newRow("spaces") << "http://127.0.0.1/a b" << "http://127.0.0.1/a%20b";
    // Each of the three Cyrillic letters is two bytes in UTF-8, hence six escapes.
    QTest::newRow("non-ASCII path") << QString::fromUtf8("http://127.0.0.1/дом")
                                    << "http://127.0.0.1/%D0%B4%D0%BE%D0%BC";
    // A percent sign with no two hex digits after it is not an escape, so it is encoded itself as
    // %25 instead of making the address invalid.
    QTest::newRow("stray percent") << "http://127.0.0.1/100%" << "http://127.0.0.1/100%25";
    QTest::newRow("stray percent before letters") << "http://127.0.0.1/a%zz"
                                                  << "http://127.0.0.1/a%25zz";
    // The host is turned into Punycode rather than percent-encoded like a path.
    QTest::newRow("IDN host") << QString::fromUtf8("http://пример.рф/")
                              << "http://xn--e1afmkfd.xn--p1ai/";
    // A leading slash with no scheme is taken as a local file.
    QTest::newRow("absolute path") << "/srv/pages/a b.html" << "file:///srv/pages/a%20b.html";
}

void TestMultiTabWebView::addressesBecomeValidUrls()
{
    QFETCH(QString, address);
    const QUrl url = MultiTabWebView::urlFromAddress(address);
    QVERIFY(url.isValid());
    // Compares the encoded bytes, since a display string could show decoded characters and hide a
    // difference.
    QTEST(QString::fromLatin1(url.toEncoded()), "expected");
}

void TestMultiTabWebView::oddAddressesLoad_data()
{
    QTest::addColumn<QString>("path");
    // The path as the service reports it after decoding: "/100%" travels as "/100%25" and must
    // come out as "/100%" again.
    QTest::addColumn<QString>("received");
    QTest::newRow("spaces") << "/a b" << "/a b";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/дом") << QString::fromUtf8("/дом");
    QTest::newRow("stray percent") << "/100%" << "/100%";
}

void TestMultiTabWebView::oddAddressesLoad()
{
    QFETCH(QString, path);
    MultiTabWebView *view = newView();
    // RemovePath leaves scheme, host and port, and the raw path is appended as text, so the view
    // and not QUrl in the test has to encode it.
    QVERIFY(load(view, m_service->baseUrl().toString(QUrl::RemovePath) + path));
    QTEST(m_service->lastRequest().path, "received");
    QVERIFY(view->url().isValid());
}

void TestMultiTabWebView::localPageLoadsFromItsPath()
{
    // The space in the name makes the path need encoding on its way to a file URL.
    const QString path = m_dir.filePath("local page.html");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>local</title></head><body>here</body></html>");
    // Closing writes out the buffered text before the engine reads the file.
    file.close();
    MultiTabWebView *view = newView();
    QVERIFY(load(view, path));
    QCOMPARE(view->title(), QString("local"));
    QCOMPARE(view->url(), QUrl::fromLocalFile(path));
}

void TestMultiTabWebView::fragmentChangeReloads()
{
    MultiTabWebView *view = newView();
    const QString address = m_service->url("/doc").toString();
    QVERIFY(load(view, address));
    QCOMPARE(m_service->count("GET", "/doc"), 1);
    // A browser normally just scrolls when only the fragment changes. Here the page must be
    // requested again, which shows as the count for /doc going from 1 to 2; the fragment itself is
    // never sent to the server.
    view->goToAddress(address + "#part");
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("GET", "/doc"), 2, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
    QCOMPARE(view->address(), address + "#part");
}

void TestMultiTabWebView::clickCutsForwardHistoryOnceTheUrlArrives_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("link") << "document.getElementById('next').click()";
    // The form is sent with GET as /next?q=1. The events keep only the path, so both rows expect
    // the same list.
    QTest::newRow("form") << "document.getElementById('form').submit()";
}

void TestMultiTabWebView::clickCutsForwardHistoryOnceTheUrlArrives()
{
    m_service->route("GET", "/start", [](const FakeHttpRequest &) {
        return html("start", "<a id='next' href='/next'>next</a>"
                             "<form id='form' action='/next' method='get'>"
                             "<input name='q' value='1'></form>");
    });
    MultiTabWebView *view = newView();
    QStringList events;
    // Both signals write to one list, so the comparison checks their order as well as their
    // number.
    connect(view, &MultiTabWebView::resetForwardHistory, this, [&] { events << "reset"; });
    connect(view, &MultiTabWebView::urlChanged, this,
            [&](const QString &url) { events << QUrl(url).path(); });
    // Typed addresses never cut the history by themselves.
    QVERIFY(load(view, m_service->url("/other").toString()));
    QVERIFY(load(view, m_service->url("/start").toString()));
    // Two typed addresses give two URL changes and no reset.
    QCOMPARE(events, (QStringList{"/other", "/start"}));
    events.clear();

    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    QFETCH(QString, script);
    runJs(view, script);
    QVERIFY(finished.wait(60000));
    // Exactly one reset, and before the new URL is announced, so a listener can drop its forward
    // entries before it takes in the new address.
    QCOMPARE(events, (QStringList{"reset", "/next"}));
}

void TestMultiTabWebView::newWindowBecomesNewView_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("target _blank") << "document.getElementById('blank').click()";
    // The trailing 'ok' makes the script's value a plain string instead of the window object that
    // window.open returns.
    QTest::newRow("window.open") << "window.open('/opened'); 'ok'";
}

void TestMultiTabWebView::newWindowBecomesNewView()
{
    m_service->route("GET", "/links", [](const FakeHttpRequest &) {
        return html("links", "<a id='blank' href='/opened' target='_blank'>new</a>");
    });
    MultiTabWebView *view = newView();
    QVERIFY(load(view, m_service->url("/links").toString()));
    QSignalSpy created(view, &MultiTabWebView::newWebBrowserInstance);
    QFETCH(QString, script);
    runJs(view, script);
    QTRY_COMPARE_WITH_TIMEOUT(created.count(), 1, 60000);
    auto *opened = created.first().first().value<MultiTabWebView *>();
    QVERIFY(opened);
    // The new view arrives without a parent, so the test takes it over; listing it here lets
    // cleanup delete it before the profile goes.
    m_views << opened;
    // The opened page has to share the opener's profile, or it would lose its cookies and log-ins
    // and bypass the request counter.
    QCOMPARE(opened->page()->profile(), m_profile);
    QCOMPARE(opened->webProfile(), m_profile);
    QVERIFY(!opened->parentWidget());
    // One request only: the address must not be loaded a second time when the new view is set up.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("GET", "/opened"), 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(opened->url().path(), QString("/opened"), 60000);
}

void TestMultiTabWebView::selectAllSelectsThePage()
{
    MultiTabWebView *view = newView();
    QVERIFY(load(view, m_service->url("/text").toString()));
    // Nothing is selected at first, so the text found below comes from the action.
    QVERIFY(!view->hasSelection());
    view->selectAllAction()->trigger();
    // The selection is made in the page's process and reaches the view later, hence the retry.
    QTRY_VERIFY_WITH_TIMEOUT(view->selectedText().contains("Some text of the page"), 60000);
}

void TestMultiTabWebView::contextMenuOffersSelectAll()
{
    MultiTabWebView *view = newView();
    // Mouse input needs a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(load(view, m_service->url("/menu").toString()));
    // The engine takes input in an inner widget that serves as the view's focus proxy; events sent
    // to the view itself would not reach the page.
    QWidget *surface = view->focusProxy();
    QVERIFY(surface);
    QTest::mousePress(surface, Qt::RightButton, {}, QPoint(30, 30));
    QTest::mouseRelease(surface, Qt::RightButton, {}, QPoint(30, 30));
    QMenu *menu = nullptr;
    // The menu comes up some time after the click and is a window of its own, so it is searched
    // for among the top-level widgets until it is visible.
    QTRY_VERIFY_WITH_TIMEOUT((menu = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QMenu *>(widget); found && found->isVisible())
                return found;
        }
        return static_cast<QMenu *>(nullptr);
    }()) != nullptr, 60000);
    // The menu holds the view's own action object, not a copy with the same text.
    QVERIFY(menu->actions().contains(view->selectAllAction()));
    // Menu actions may run and the menu may be deleted while events are processed, so deletion is
    // watched through a guarded pointer.
    QPointer<QMenu> guard = menu;
    menu->close();
    // The menu is deleted once it has closed.
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 60000);
    // The raw pointer is dangling from here on.
    menu = nullptr;
    // The action still works with the menu gone, so it does not belong to the menu.
    view->selectAllAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(view->selectedText().contains("Some text of the page"), 60000);
}

void TestMultiTabWebView::historySavedAndRestored()
{
    MultiTabWebView *view = newView();
    QVERIFY(load(view, m_service->url("/a").toString()));
    QVERIFY(load(view, m_service->url("/b").toString()));
    WebElementHistory *history = view->elementHistory();
    QCOMPARE(history->parent(), view);
    // The engine may update its history slightly after it reports the load as finished.
    QTRY_VERIFY_WITH_TIMEOUT(history->canGoBack(), 60000);
    QVERIFY(!history->canGoForward());
    // A known starting value shows that save replaces what the array held.
    QByteArray bytes = "old";
    history->save(bytes);
    QVERIFY(bytes != "old");

    MultiTabWebView *fresh = newView();
    QSignalSpy finished(fresh->page(), &QWebEnginePage::loadFinished);
    // Restoring starts the load by itself: no address is given to the fresh view, yet it ends on
    // /b with /a behind it.
    fresh->elementHistory()->restore(bytes);
    QVERIFY(finished.wait(60000));
    QCOMPARE(fresh->url().path(), QString("/b"));
    QVERIFY(fresh->elementHistory()->canGoBack());
    QSignalSpy back(fresh->page(), &QWebEnginePage::loadFinished);
    fresh->goBack();
    QVERIFY(back.wait(60000));
    QCOMPARE(fresh->url().path(), QString("/a"));
    // After the step back to /a, the restored /b lies ahead, so both directions survived the
    // saving.
    QVERIFY(fresh->elementHistory()->canGoForward());
}

// A page behind Basic authentication that checks the credentials it receives. Each call
// gets its own realm and path, since the engine remembers credentials for a realm.
static QString routeSecret(FakeHttpService *service, const QByteArray &user)
{
    static int next = 0;
    const QString path = QString("/secret%1").arg(++next);
    const QByteArray realm = "test site " + QByteArray::number(next);
    // Basic authentication sends the user and password joined by a colon and encoded in Base64;
    // the service compares the whole header with this value.
    const QByteArray expected = "Basic " + QByteArray(user + ":s3cret-Pw").toBase64();
    // The values are captured by copy because requests arrive after this function has returned.
    service->route("GET", path, [expected, realm](const FakeHttpRequest &request) {
        if (request.header("Authorization") == expected)
            return html("welcome");
        // The 401 status together with the WWW-Authenticate header makes the engine ask for
        // credentials. Wrong ones land here too, so the dialog comes up again.
        return FakeHttpReply::text(401, "<html><head><title>refused</title></head></html>",
                                   "text/html")
            .withHeader("WWW-Authenticate", "Basic realm=\"" + realm + "\"");
    });
    return path;
}

void TestMultiTabWebView::siteLogIn()
{
    const QString secret = routeSecret(m_service.get(), "alice");
    MultiTabWebView *view = newView();
    DialogAnswerer answerer;
    QStringList labels;
    answerer.handle(logIn("alice", "s3cret-Pw", true, &labels));
    // Starts before the load so that messages logged during the log-in are caught.
    MessageCapture log;
    QVERIFY(load(view, m_service->url(secret).toString()));
    // The prepared answer was used, so the page did open behind a dialog and not through
    // remembered credentials.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().title, QString("Site authentification requested"));
    QVERIFY(labels.contains(m_service->url(secret).toString()));
    QVERIFY(labels.contains("user"));
    QVERIFY(labels.contains("password"));
    QCOMPARE(view->title(), QString("welcome"));
    // The password must not turn up in any logged message.
    QVERIFY(!log.all().contains("s3cret-Pw"));
}

void TestMultiTabWebView::siteLogInCancelledOrWrong_data()
{
    QTest::addColumn<bool>("wrongFirst");
    QTest::newRow("cancelled") << false;
    QTest::newRow("wrong, then cancelled") << true;
}

void TestMultiTabWebView::siteLogInCancelledOrWrong()
{
    QFETCH(bool, wrongFirst);
    // Another user than the one the engine may remember from an earlier log-in.
    const QString secret = routeSecret(m_service.get(), "carol");
    MultiTabWebView *view = newView();
    DialogAnswerer answerer;
    if (wrongFirst)
        answerer.handle(logIn("carol", "wrong-Pw"));
    // Answers are used in the order they were added: in the second row the wrong password goes
    // first, and this one cancels the dialog that follows the refusal.
    answerer.handle(logIn("", "", false));
    MessageCapture log;
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    // Navigates directly instead of through load(), whose result would depend on how the engine
    // reports a cancelled log-in.
    view->goToAddress(m_service->url(secret).toString());
    QVERIFY(answerer.waitUntilAnswered(60000));
    QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
    // Cancelling ends the matter: no further dialog may appear.
    QCOMPARE(answerer.unexpectedCount(), 0);
    QVERIFY(view->title() != "welcome");
    // The first request carries no credentials, and a wrong password needs a second to carry it.
    // These are lower bounds, since the engine may ask again.
    QVERIFY(m_service->count("GET", secret) >= (wrongFirst ? 2 : 1));
    QVERIFY(!log.all().contains("wrong-Pw"));
    // The tab stays usable.
    QVERIFY(load(view, m_service->url("/after").toString()));
    QCOMPARE(view->title(), QString("page /after"));
}

void TestMultiTabWebView::proxyLogIn()
{
    RecordingHttpProxy proxy;
    QVERIFY(proxy.listen());
    proxy.mapHost("site.test");
    proxy.requireCredentials("bob", "proxy-Pw");
    // The application proxy is global to the process, so the old one is kept and put back below.
    const QNetworkProxy previous = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
    // A profile of its own: the engine takes the proxy when a profile first goes online.
    QWebEngineProfile profile;
    profile.setUrlRequestInterceptor(m_counter);
    // Declared after the profile and therefore destroyed before it, even when a check returns
    // early. It is kept out of m_views because cleanup runs after this local profile is gone.
    auto view = std::make_unique<MultiTabWebView>(&profile);
    view->show();
    DialogAnswerer answerer;
    QStringList labels;
    answerer.handle(logIn("bob", "proxy-Pw", true, &labels));
    const QString address =
        QString("http://site.test:%1/through").arg(m_service->port());
    // The result is stored and checked only after the proxy is restored, as a failing QVERIFY here
    // would return and leave the proxy set for later tests.
    const bool loaded = load(view.get(), address);
    QNetworkProxy::setApplicationProxy(previous);
    QVERIFY(loaded);
    QCOMPARE(answerer.lastSeen().title, QString("Proxy authentification requested"));
    QVERIFY(labels.contains("Proxy: 127.0.0.1"));
    QCOMPARE(view->title(), QString("page /through"));
    // The proxy refused at least one request before the credentials arrived, so the log-in really
    // took place.
    QVERIFY(proxy.refusedCount() >= 1);
}

void TestMultiTabWebView::localFileCannotReadRemotePages()
{
    m_service->route("GET", "/private", [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, "the user's private page");
    });
    // A file beside the page, to show that even the same folder is closed to a local page.
    QFile sibling(m_dir.filePath("sibling.txt"));
    QVERIFY(sibling.open(QIODevice::WriteOnly));
    sibling.write("sibling text");
    sibling.close();
    const QString path = m_dir.filePath("reader.html");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The request is synchronous, so read() returns the text, or 'blocked' on an exception,
    // directly as the script's value.
    file.write("<html><head><title>reader</title></head><body><script>\n"
               "function read(url) {\n"
               "  try { var x = new XMLHttpRequest(); x.open('GET', url, false); x.send();\n"
               "        return x.responseText; } catch (e) { return 'blocked'; }\n"
               "}\n"
               "</script></body></html>");
    file.close();
    MultiTabWebView *view = newView();
    QVERIFY(load(view, QUrl::fromLocalFile(path).toString()));
    QCOMPARE(runJs(view, "read('sibling.txt')"), QString("blocked"));
    const QString remote = runJs(view, QString("read('%1')").arg(m_service->url("/private").toString()));
    // Accepts any outcome that does not reveal the text, and prints what was read if it does.
    QVERIFY2(!remote.contains("private"), qPrintable(remote));

    // The page's request filter keeps it out even with the engine's setting switched on.
    view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // Loaded again so that the page starts out with the changed setting.
    QVERIFY(load(view, QUrl::fromLocalFile(path).toString()));
    QVERIFY(!runJs(view, QString("read('%1')").arg(m_service->url("/private").toString()))
                 .contains("private"));
}

void TestMultiTabWebView::selectAllIsTranslated()
{
    // Set before the view is built, so the first check covers the text given at construction.
    QBrowsTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    MultiTabWebView *view = newView();
    QCOMPARE(view->selectAllAction()->text(), QString::fromUtf8("Выделить всё"));
    QBrowsTranslator::instance()->setLocale(QLocale(QLocale::English));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the new text can be checked at once; the
    // same view must relabel its action without being rebuilt.
    QApplication::sendEvent(view, &change);
    QCOMPARE(view->selectAllAction()->text(), QString("Select all"));
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMultiTabWebView)
#include "tst_multitabwebview.moc"
