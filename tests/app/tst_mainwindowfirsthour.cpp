// A new user's first hour with the main window, driven as a person drives it: keys typed into
// the login dialog, the toolbars' buttons clicked with the mouse, the sync log shortcut pressed.
// A failed second login keeps the signed-in user, the service's own refusal is shown, an
// unreachable service is reported as such, and the knowledge databases and the sync log come
// and go as their buttons say.

#include "applicationcontext.h"
#include "authdialog.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "fakehttpreply.h"
#include "fakehttpservice.h"
#include "iconchangingbutton.h"
#include "knowledgedbviewer.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "modeswitchtoolbar.h"
#include "selfmaintoolbar.h"
#include "signedinxmlservice.h"
#include "synclogviewer.h"
#include "urlcatcher.h"
#include "viewsynclog.h"
#include "webenginetestmain.h"
#include "zadeauth.h"

#include <QAuthenticator>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QtTest>

#include <memory>

namespace {

// The error box text for differing local and server users. syncWithTheServiceUnreachableSaysSo()
// checks that a sync against a dead service does not end in this message.
const char *const mismatchText =
    "Wrong online authentication, local and server users don't match.\n"
    "Switch to offline, then again to online";

// Returns the first button below the bar whose text matches exactly, or nullptr. The match is case
// sensitive and made against the text as shown, so a renamed or translated button is no longer
// found; the caller checks the pointer before using it.
IconChangingButton *buttonWithText(QWidget *bar, const QString &text)
{
    for (IconChangingButton *button : bar->findChildren<IconChangingButton *>())
        if (button->buttonText() == text)
            return button;
    return nullptr;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test slot, so every test starts with its own
// folder, service and queue of dialog answers. Answers are queued before the step that opens the
// dialog, because a modal dialog blocks that step until it is answered.
class TestMainWindowFirstHour : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void failedSecondLoginKeepsTheUser();
    void wrongPasswordShowsTheServicesAnswerAndNoEmptyBearer();
    void syncWithTheServiceUnreachableSaysSo();
    void knowledgeDatabasesHaveTheirModeButton();
    void syncLogViewerLeavesNoIdleStopPane();
    void webProfileAndAuthenticationDialogsAreInstalled();
    void autoLoginFailureIsShown();
    void loginDialogOpensWhereTheLastLoginWas();

private:
    // The window built with ann signed in through the start-up login dialog.
    std::unique_ptr<MainWindow> buildSignedIn();

    // Declared first and so destroyed last; cleanup() keeps the same order and lets the folder go
    // only after the service and the window home.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<UrlCatcher> m_urls;
    std::unique_ptr<SignedInXmlService> m_service;
    ApplicationContext m_context;
};

void TestMainWindowFirstHour::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
    m_urls = std::make_unique<UrlCatcher>();
    m_service = std::make_unique<SignedInXmlService>(
        std::initializer_list<const char *>{"ann@example.org", "bob@example.org"}, "secret");
    // The host url read below is only of use once the service is up, so a service that is not
    // ready ends the test here.
    QVERIFY(m_service->ready);
    // The login dialog offers the service's host; nothing answers the update check there.
    m_context.serverUrl = m_service->signIn.hostUrl().toString();
}

void TestMainWindowFirstHour::cleanup()
{
    // The unexpected dialogs are printed before they are counted, because a failing QCOMPARE
    // returns from the function at once and their titles and texts would be lost.
    for (const DialogAnswerer::Seen &seen : m_answers->seen())
        if (!seen.expected)
            qWarning().noquote() << "unexpected dialog" << seen.className << seen.title << seen.text;
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    m_urls.reset();
    resetWindowHome();
    // May already be empty: two of the tests drop the service themselves to play an outage.
    // Resetting an empty pointer does nothing.
    m_service.reset();
    m_dir.reset();
}

// The login dialog runs inside the MainWindow constructor, so its answer is queued first and must
// be used up when the constructor returns. Problems are only logged here, since QVERIFY and
// QCOMPARE expand to a plain return, which a function returning a value cannot use; the tests
// check the sign-in themselves where they depend on it.
std::unique_ptr<MainWindow> TestMainWindowFirstHour::buildSignedIn()
{
    m_answers->handle([](QDialog *dialog) {
        QVERIFY(qobject_cast<AuthDialog *>(dialog));
        typeNetworkLogin(dialog, QStringLiteral("ann@example.org"), QStringLiteral("secret"));
    });
    auto window = std::make_unique<MainWindow>(&m_context);
    window->resize(1200, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not shown");
    ZADEAuth &auth = ZADEAuth::instance();
    if (m_answers->pending() != 0 || !auth.isOnline() || auth.login() != "ann@example.org")
        qWarning("the window was built without its user");
    // Set on the shared instance after the login has gone through, so it applies to the requests
    // the tests cause later and not to the start-up login.
    auth.setTransferTimeout(1500);
    return window;
}

void TestMainWindowFirstHour::failedSecondLoginKeepsTheUser()
{
    std::unique_ptr<MainWindow> window = buildSignedIn();
    ZADEAuth &auth = ZADEAuth::instance();
    QVERIFY(auth.isNetworkUserAuthorized());
    const qint64 annId = window->storagesUserId();
    // Pinning the id to a real value keeps the comparison near the end honest: without it, two
    // equal empty ids would pass as "the user was kept".
    QCOMPARE(annId, qint64(17));

    // The service goes down; bob is not known on this computer, so his login needs it.
    m_service.reset();
    // Two answers are queued, the login dialog first and the error box second. The box comes up
    // while typeNetworkLogin() is still running, so the second answer is used inside the first
    // handler, and only then is Cancel clicked.
    m_answers->handle([](QDialog *dialog) {
        typeNetworkLogin(dialog, QStringLiteral("bob@example.org"), QStringLiteral("secret"));
        // The error box was answered; the person gives up.
        click(child<QPushButton>(dialog, "cancelBtn"));
    });
    m_answers->pressButton(QMessageBox::Ok);
    click(window->selfMainToolbar()->authButton());
    QVERIFY(m_answers->waitUntilAnswered());
    // The error box opened after the login dialog, which makes it the last dialog seen even though
    // the login dialog closed later.
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Error!"));

    QVERIFY(auth.isNetworkUserAuthorized());
    QCOMPARE(auth.login(), QStringLiteral("ann@example.org"));
    QCOMPARE(window->storagesUserId(), annId);
    // The title must still name ann, so a failed attempt may not leave bob's name behind in the
    // window either.
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(": ann@example.org")));
}

void TestMainWindowFirstHour::wrongPasswordShowsTheServicesAnswerAndNoEmptyBearer()
{
    QString refusal;
    // Three answers in the order they are needed: the wrong password, Ok on the refusal, then the
    // right password. buildSignedIn() cannot be used here, as it types the right password at the
    // first try.
    m_answers->handle([](QDialog *dialog) {
        typeNetworkLogin(dialog, QStringLiteral("ann@example.org"), QStringLiteral("wrong"));
    });
    m_answers->pressButton(QMessageBox::Ok);
    // The dialog stays after the refusal; the person types the right password.
    m_answers->handle([&refusal, this](QDialog *dialog) {
        QVERIFY(qobject_cast<AuthDialog *>(dialog));
        const QList<DialogAnswerer::Seen> &seen = m_answers->seen();
        // The dialog being answered is already the last entry of the list, so the refusal is the
        // one before it: with login, box, login the size is 3 and the index 3 - 2 = 1. With fewer
        // than two entries the text stays empty and the comparison after the window is built
        // fails.
        refusal = seen.size() >= 2 ? seen.at(seen.size() - 2).text : QString();
        typeNetworkLogin(dialog, QStringLiteral("ann@example.org"), QStringLiteral("secret"));
    });
    MainWindow window(&m_context);
    QCOMPARE(m_answers->pending(), 0);
    // The service's 401 said why; it is no connection problem.
    QCOMPARE(refusal, QStringLiteral("Invalid email or password."));
    QVERIFY(ZADEAuth::instance().isOnline());

    // Before a token exists no request carries "Authorization" at all; after it, every one
    // carries the token.
    const QList<FakeHttpRequest> requests = m_service->http.requests();
    QVERIFY(requests.size() >= 3);
    for (const FakeHttpRequest &r : requests) {
        if (!r.hasHeader("Authorization"))
            continue;
        // "Bearer " with its space is seven characters, so a header of exactly 7 would carry an
        // empty token and 8 is the shortest that passes. Requests without the header are skipped
        // above; the first request is checked separately to be one of them.
        QVERIFY2(r.header("Authorization").size() > 7,
                 qPrintable(QString::fromUtf8(r.method) + ' ' + r.path));
    }
    QVERIFY(!requests.first().hasHeader("Authorization"));
}

void TestMainWindowFirstHour::syncWithTheServiceUnreachableSaysSo()
{
    std::unique_ptr<MainWindow> window = buildSignedIn();
    QVERIFY(ZADEAuth::instance().isOnline());
    // Dropped only after the sign-in, so the window still counts as online and the sync button
    // really starts a sync that then finds nobody.
    m_service.reset();
    m_answers->pressButton(QMessageBox::Ok);
    click(window->selfMainToolbar()->syncButton());
    QVERIFY(m_answers->waitUntilAnswered(15000));
    QVERIFY(!window->isSyncRunning());
    const QString text = m_answers->lastSeen().text;
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Error!"));
    QVERIFY2(text != QLatin1String(mismatchText), qPrintable(text));
    QVERIFY2(text.startsWith(QLatin1String("Can't reach the service: ")), qPrintable(text));
    // Both endings are accepted, because a dead server can show either way: a new connection is
    // refused, while one kept open from the login is reported as closed.
    QVERIFY2(text.contains(QLatin1String("refused"), Qt::CaseInsensitive)
                 || text.contains(QLatin1String("closed"), Qt::CaseInsensitive),
             qPrintable(text));
}

void TestMainWindowFirstHour::knowledgeDatabasesHaveTheirModeButton()
{
    std::unique_ptr<MainWindow> window = buildSignedIn();
    ModeSwitchToolbar *modes = window->modeSwitchToolbar();
    IconChangingButton *button = buttonWithText(modes, QStringLiteral("Knowledge databases"));
    QVERIFY2(button, "no knowledge databases button");
    QVERIFY(button->isVisible());
    // A button with a missing icon file would still exist and be visible, so the resource is
    // loaded on its own; QPixmap is null when the path is not in the resources or cannot be
    // decoded.
    QVERIFY(!QPixmap(QStringLiteral(
                         ":/velmeditor/style/mode_switch_toolbar/knowledge_databases.png"))
                 .isNull());
    click(button);
    QCOMPARE(window->leftStack()->currentWidget(), window->knowledgeDbViewer());
    QVERIFY(window->knowledgeDbViewer()->isVisible());
    QVERIFY(button->isChecked());
    QVERIFY(!modes->personalButton()->isChecked());

    // The editors page keeps the databases list and its button.
    click(window->selfMainToolbar()->pageButton(SelfMainToolbar::DocEditors));
    QCOMPARE(window->leftStack()->currentWidget(), window->knowledgeDbViewer());
    QVERIFY(button->isChecked());

    click(modes->personalButton());
    QCOMPARE(window->leftStack()->currentWidget(), window->objectsPane());
    QVERIFY(!button->isChecked());
}

void TestMainWindowFirstHour::syncLogViewerLeavesNoIdleStopPane()
{
    std::unique_ptr<MainWindow> window = buildSignedIn();
    click(window->selfMainToolbar()->pageButton(SelfMainToolbar::DocEditors));
    QWidget *before = window->contentStack()->currentWidget();
    QCOMPARE(before, static_cast<QWidget *>(window->docEditors()));
    // Shortcuts are matched only in the active window, so the key press below would go nowhere
    // without this wait.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    bool viewerSeen = false;
    // viewerSeen turns true only if the dialog that came up is a SyncLogViewer. Rejecting it ends
    // its event loop, so the test can go on.
    m_answers->handle([&viewerSeen](QDialog *dialog) {
        viewerSeen = qobject_cast<SyncLogViewer *>(dialog) != nullptr;
        dialog->reject();
    });
    // With no focused child the key goes to the window itself, since focusWidget() may be null.
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.get(), Qt::Key_L,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(m_answers->waitUntilAnswered());
    QVERIFY(viewerSeen);
    // Reading the log must not switch the content stack to the sync page. The stop button exists
    // all the time, so the test looks for it first and then checks that it is not visible; a
    // missing button would otherwise look like a hidden one.
    QCOMPARE(window->contentStack()->currentWidget(), before);
    QPushButton *stop = window->syncLogView()->findChild<QPushButton *>(QStringLiteral("stopButton"));
    QVERIFY(stop);
    QVERIFY(!stop->isVisible());
}

void TestMainWindowFirstHour::webProfileAndAuthenticationDialogsAreInstalled()
{
    std::unique_ptr<MainWindow> window = buildSignedIn();
    ZADEAuth &auth = ZADEAuth::instance();
    // The service pages share the web engine's own profile, which got the folders of the run.
    QCOMPARE(auth.webProfile(), QWebEngineProfile::defaultProfile());
    QVERIFY(auth.webProfile()->persistentStoragePath().startsWith(m_context.settingsDir));

    // A session cookie the service sets goes to the profile the service pages use.
    FakeHttpReply withCookie = FakeHttpReply::text(200, "ok");
    withCookie.headers.append(qMakePair(QByteArray("Set-Cookie"),
                                        QByteArray("_service_session=abc123; path=/; HttpOnly")));
    // The reply is captured by value, so the route keeps its own copy for whenever the request
    // arrives.
    m_service->http.route("GET", QStringLiteral("/documents/public.html"),
                          [withCookie](const FakeHttpRequest &) { return withCookie; });
    QStringList cookies;
    // Connected before the request goes out, because the cookie is announced by a signal that
    // would be missed later. The store reports on its own time, which is why the finished reply
    // and the cookie are waited for separately.
    connect(auth.webProfile()->cookieStore(), &QWebEngineCookieStore::cookieAdded, this,
            [&cookies](const QNetworkCookie &cookie) { cookies << QString::fromUtf8(cookie.name()); });
    // The host url ends with a slash, so the path is added without one and the request matches the
    // route "/documents/public.html".
    QNetworkReply *reply = auth.networkAccessManager()->get(
        auth.prepareRequest(QUrl(m_service->signIn.hostUrl().toString() + "documents/public.html")));
    QTRY_VERIFY(reply->isFinished());
    reply->deleteLater();
    QTRY_VERIFY(cookies.contains(QStringLiteral("_service_session")));

    // A proxy asking for credentials gets the prompt.
    QString promptTitle;
    m_answers->handle([&promptTitle](QDialog *dialog) {
        promptTitle = dialog->windowTitle();
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), 2);
        typeInto(edits.at(0), QStringLiteral("proxyuser"));
        typeInto(edits.at(1), QStringLiteral("proxypass"));
        dialog->accept();
    });
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.test"), 8080);
    QAuthenticator credentials;
    // The slot is called directly, so no real proxy is needed. It shows its prompt before it
    // returns, so the answer is already used up on the next line and the credentials object holds
    // what was typed.
    auth.onProxyAuthRequired(proxy, &credentials);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(promptTitle, QStringLiteral("proxy.test:8080"));
    QCOMPARE(credentials.user(), QStringLiteral("proxyuser"));
    QCOMPARE(credentials.password(), QStringLiteral("proxypass"));
}

void TestMainWindowFirstHour::autoLoginFailureIsShown()
{
    // A remembered local user that the accounts no longer hold.
    const QString config = m_context.settingsDir + QStringLiteral("ZADEAuth/config.ini");
    QDir().mkpath(QFileInfo(config).absolutePath());
    {
        QSettings settings(config, QSettings::IniFormat);
        settings.setValue(QStringLiteral("autoHost"), QString());
        settings.setValue(QStringLiteral("autoLogin"), QStringLiteral("ghost"));
    }
    // The start-up shows two dialogs in this order: the box about the failed automatic login, then
    // the login dialog, which is cancelled. The window is still built, with nobody signed in.
    m_answers->pressButton(QMessageBox::Ok);
    m_answers->handle([](QDialog *dialog) { click(child<QPushButton>(dialog, "cancelBtn")); });
    MainWindow window(&m_context);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(m_answers->seen().size(), 2);
    QCOMPARE(m_answers->seen().first().title, QStringLiteral("Authentication error"));
    QVERIFY(!ZADEAuth::instance().isAuthorized());
}

void TestMainWindowFirstHour::loginDialogOpensWhereTheLastLoginWas()
{
    std::unique_ptr<MainWindow> window = buildSignedIn();
    ZADEAuth &auth = ZADEAuth::instance();
    const QString host = m_service->signIn.hostUrl().toString();
    QVERIFY(auth.createLocalUser(QStringLiteral("dora"), QStringLiteral("secret12"), false));
    QVERIFY(auth.loginLocalUser(QStringLiteral("dora"), QStringLiteral("secret12"), false, false));

    // A local user: the local page, and the network page still offers the last host.
    int tab = -1;
    QString offeredHost;
    QString registerLink;
    m_answers->handle([&](QDialog *dialog) {
        tab = child<QTabWidget>(dialog, "tabs")->currentIndex();
        offeredHost = child<QComboBox>(dialog, "hostSelect")->currentText();
        // "Register" follows the host typed in.
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(0);
        // The host is typed without a scheme, and the link must come out as https with the sign-up
        // path added. The dialog is then cancelled, so "other.example" must not become the last
        // host, which the end of the test confirms.
        typeInto(child<QComboBox>(dialog, "hostSelect")->lineEdit(),
                 QStringLiteral("other.example"));
        registerLink = child<QLabel>(dialog, "registerLabel")->text();
        click(child<QPushButton>(dialog, "cancelBtn"));
    });
    click(window->selfMainToolbar()->authButton());
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(tab, 1);
    QCOMPARE(offeredHost, host);
    QVERIFY2(registerLink.contains(QLatin1String("https://other.example/users/sign_up")),
             qPrintable(registerLink));
    QVERIFY(auth.isLocalUserAuthorized());

    // Nobody signed in in a new run: the page and host of the last login come back.
    window.reset();
    ZADEAuth::resetInstance();
    m_answers->handle([&](QDialog *dialog) {
        tab = child<QTabWidget>(dialog, "tabs")->currentIndex();
        click(child<QPushButton>(dialog, "cancelBtn"));
    });
    {
        MainWindow again(&m_context);
        // tab still holds 1 from the first dialog, so only the empty queue proves that this dialog
        // appeared and was read again.
        QCOMPARE(m_answers->pending(), 0);
        QCOMPARE(tab, 1);
    }

    ZADEAuth::resetInstance();
    QVERIFY(m_service->signInUser("ann@example.org"));
    ZADEAuth::instance().logout();
    m_answers->handle([&](QDialog *dialog) {
        tab = child<QTabWidget>(dialog, "tabs")->currentIndex();
        offeredHost = child<QComboBox>(dialog, "hostSelect")->currentText();
        click(child<QPushButton>(dialog, "cancelBtn"));
    });
    // The current host is moved away from the one ann signed in at, so the dialog can only offer
    // the right host if it takes it from the last login and not from the current setting.
    ZADEAuth::instance().setHost(QStringLiteral("https://elsewhere.example/"));
    {
        AuthDialog dialog;
        dialog.exec();
    }
    QCOMPARE(tab, 0);
    QCOMPARE(offeredHost, host);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowFirstHour)
#include "tst_mainwindowfirsthour.moc"
