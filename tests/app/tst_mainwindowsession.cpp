// The main window through changes of user, of host and of the online state, and its
// synchronisation button: each user's sorting and last opened documents come back, the
// storages follow the user, and a run against a failing or silent service ends cleanly.

#include "applicationcontext.h"
#include "authdialog.h"
#include "dataprotection.h"
#include "dialoganswerer.h"
#include "fakehttpservice.h"
#include "fastaccesswidget.h"
#include "icategoriesstoragemanager.h"
#include "knowledgedbviewer.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "objectslistcontroller.h"
#include "selfmaintoolbar.h"
#include "signedinxmlservice.h"
#include "synclogviewer.h"
#include "urlcatcher.h"
#include "viewsynclog.h"
#include "webenginetestmain.h"
#include "zadeauth.h"
#include "zadenetworkauthmanager.h"
#include "zadeeditorsettings.h"
#include "zadestoragesfactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

namespace {

// Compared as a whole with the box text in the "other user" row, line break included, so a change
// of wording in the program has to be repeated here.
const char *const mismatchText =
    "Wrong online authentication, local and server users don't match.\n"
    "Switch to offline, then again to online";

// Creates the user and signs in. The result of the creation is ignored, so the same call also
// serves to return to a user who already exists, as the tests do with dora and eve. The password
// has to be the one buildWithLocalUser() gives the dialog, or the return to a user created there
// would fail. True means that the login went through and that the current login is the one asked
// for.
bool switchToLocalUser(const QString &login)
{
    ZADEAuth &auth = ZADEAuth::instance();
    const QString password = QStringLiteral("secret12");
    auth.createLocalUser(login, password, false);
    return auth.loginLocalUser(login, password, false, false) && auth.login() == login;
}

} // namespace

// QtTest runs init() and cleanup() around each test function and around each data row of
// syncAndRetry(), so no test may rely on users or dialogs left by another.
class TestMainWindowSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void localUsersGetTheirOwnSortingAndLastOpened();
    void configIsKeptInTheUsersOwnFolder();
    void logoutSavesAndSwitchesToNobody();
    void networkUsersWithBigIdsAndOneIdOnTwoHosts();
    void sameUserAndHostSwitchesNothing();
    void hostChangeMovesThePublicAddressAndTitle();
    void onlineSwitchReachesTheStorages();
    void offlineSyncShowsOnlyTheOfflineBox();
    void syncAndRetry_data();
    void syncAndRetry();
    void pressedAgainDuringARunDoesNothing();
    void pressedAgainDuringTheReconnectionDoesNothing();
    void logoutDuringASynchronisation();
    void knowledgeDatabaseSyncEndsOnTheHomePage();

private:
    // The window gets a pointer to m_context, so it must be gone before the fixture is taken down.
    // The tests hold it in a local, which is destroyed when the test returns, ahead of cleanup().
    std::unique_ptr<MainWindow> buildWithLocalUser(const QString &login = QStringLiteral("dora"));

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<UrlCatcher> m_urls;
    // A member rather than a local of init(), because windows keep being built from its address.
    // One test builds two windows from it to imitate a second start.
    ApplicationContext m_context;
};

void TestMainWindowSession::init()
{
    // The folder comes first because the context is prepared inside it. The dialog recorder is
    // made anew for each test, so the tests can compare the total number of dialogs seen.
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
    m_urls = std::make_unique<UrlCatcher>();
}

void TestMainWindowSession::cleanup()
{
    // The details are printed before the comparison, since a failing QCOMPARE leaves the function
    // at once and would tell no more than a count.
    for (const DialogAnswerer::Seen &seen : m_answers->seen())
        if (!seen.expected)
            qWarning().noquote() << "unexpected dialog" << seen.className << seen.title << seen.text;
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    m_urls.reset();
    resetWindowHome();
    // The folder goes last: QTemporaryDir deletes its contents when destroyed, and the window home
    // prepared in it is reset first.
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindowSession::buildWithLocalUser(const QString &login)
{
    // The answer must be queued before the window is constructed, because the dialog that creates
    // the user opens inside the constructor. This dialog counts as the first one seen, which is
    // why later totals start at 1.
    m_answers->handle(createLocalUser(login, QStringLiteral("secret12")));
    auto window = std::make_unique<MainWindow>(&m_context);
    // A warning instead of QVERIFY, since that macro returns without a value and can't be used in
    // a function that returns a window.
    if (m_answers->pending() != 0 || !ZADEAuth::instance().isAuthorized())
        qWarning("the window was built without its user");
    return window;
}

void TestMainWindowSession::localUsersGetTheirOwnSortingAndLastOpened()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser(QStringLiteral("dora"));
    ObjectsListController *pane = window->objectsList();
    // The values check both width and order: 1 << 33 is 8589934592 and doesn't fit in 32 bits, the
    // last one is the largest qint64, and the small 7 between them would move if the list were
    // sorted on its way to the file and back.
    const QList<qint64> doraIds = {qint64(1) << 33, 7, std::numeric_limits<qint64>::max()};
    pane->setSorting(3, true);
    pane->setLastOpenedDocuments(doraIds);

    QVERIFY(switchToLocalUser(QStringLiteral("eve")));
    QCOMPARE(window->storagesUserId(), qint64(ZADEAuth::instance().userId()));
    // A new user starts with the defaults, not with what the last one left.
    QCOMPARE(pane->sortingOrder(), 0);
    QVERIFY(pane->lastOpenedDocuments().isEmpty());
    // Eve gets values that differ from dora's, so a mix-up in either direction shows in the
    // comparisons that follow.
    pane->setSorting(1, true);
    pane->setLastOpenedDocuments({42});

    QVERIFY(switchToLocalUser(QStringLiteral("dora")));
    QCOMPARE(pane->sortingOrder(), 3);
    QCOMPARE(pane->lastOpenedDocuments(), doraIds);

    QVERIFY(switchToLocalUser(QStringLiteral("eve")));
    QCOMPARE(pane->sortingOrder(), 1);
    QVERIFY(pane->isSortingReversed());
    QCOMPARE(pane->lastOpenedDocuments(), QList<qint64>{42});
    // Local users get no server actions.
    QVERIFY(!pane->settings().treeSettings.serverActionsVisible);
}

void TestMainWindowSession::configIsKeptInTheUsersOwnFolder()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    ZADEAuth &auth = ZADEAuth::instance();
    // The file name is appended without a separator, so userDir() has to end with one.
    const QString path = auth.userDir() + QStringLiteral("user_config.ini");
    QCOMPARE(window->userConfigPath(), path);
    window->objectsList()->setSorting(4, true);
    window.reset();
    // Written at tear-down, in the user's folder and nowhere under the hosts' folders.
    QVERIFY(QFile::exists(path));
    // The file is read through a QSettings of its own, so the keys and their names are checked as
    // stored, not as the pane reports them.
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("objectsList_sortingOrder")).toInt(), 4);
    QCOMPARE(settings.value(QStringLiteral("objectsList_isSortingReversed")).toBool(), true);
    // The search goes through all levels below the folder. If the folder doesn't exist the
    // iterator has nothing to give, and the check passes as well.
    QDirIterator hosts(m_context.settingsDir + QStringLiteral("hosts"),
                       {QStringLiteral("user_config.ini")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QVERIFY(!hosts.hasNext());

    // A damaged file at the next start gives the defaults and the window stands.
    QFile damaged(path);
    // Truncating removes the 4 stored before. The new content has an unclosed section header and a
    // control byte in front of the key, so a sorting of 0 below shows that neither the old 4 nor
    // the damaged 3 was taken.
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("[General\n\x01objectsList_sortingOrder=3");
    damaged.close();
    // Dropping the instance makes the next window start as a new run of the program would. The
    // reference taken at the top belongs to the old instance, so the code below asks for the
    // instance again. No dialog answer is queued, so the user has to come back without one.
    ZADEAuth::resetInstance();
    MainWindow again(&m_context);
    QVERIFY(ZADEAuth::instance().isAuthorized());
    QCOMPARE(again.objectsList()->sortingOrder(), 0);
}

void TestMainWindowSession::logoutSavesAndSwitchesToNobody()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    // Taken before the logout, because the window gives an empty path once nobody is signed in.
    const QString path = window->userConfigPath();
    window->objectsList()->setSorting(5, false);
    window->objectsList()->setLastOpenedDocuments({3, 2, 1});
    ZADEAuth::instance().logout();
    QVERIFY(!ZADEAuth::instance().isAuthorized());
    QVERIFY(window->userConfigPath().isEmpty());
    // An id of 0 stands for nobody.
    QCOMPARE(window->storagesUserId(), qint64(0));
    // The window is still alive here, so finding the 5 in the file shows that the logout itself
    // saves, not just the tear-down of the window.
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("objectsList_sortingOrder")).toInt(), 5);
    QVERIFY(switchToLocalUser(QStringLiteral("dora")));
    QCOMPARE(window->objectsList()->sortingOrder(), 5);
    QCOMPARE(window->objectsList()->lastOpenedDocuments(), (QList<qint64>{3, 2, 1}));
}

void TestMainWindowSession::networkUsersWithBigIdsAndOneIdOnTwoHosts()
{
    // Both services know their first user under the same id.
    SignedInXmlService first({"ann@example.org"}, "secret");
    SignedInXmlService second({"ann@example.org"}, "secret");
    // Near the largest id a window keeps; a double would take it for another.
    const quint64 bigId = quint64(std::numeric_limits<qint64>::max()) - 6;
    // The id is 9223372036854775807 - 6 = 9223372036854775801. Doubles just below 2^63 lie 1024
    // apart, so a detour through one would give 9223372036854775808, which no longer fits in a
    // qint64.
    first.signIn.addUser(QStringLiteral("max@example.org"), QStringLiteral("secret"), bigId);
    QVERIFY(first.ready && second.ready);
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    ObjectsListController *pane = window->objectsList();
    ZADEAuth &auth = ZADEAuth::instance();

    QVERIFY(first.signInUser("ann@example.org"));
    // Ann has the id 17 on both services. From here on only the host can tell her two accounts
    // apart, so the host's folder name is checked along with the id.
    QCOMPARE(window->storagesUserId(), qint64(17));
    QCOMPARE(window->storagesHostDirName(), auth.hostDirName());
    QVERIFY(pane->settings().treeSettings.serverActionsVisible);
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(": ann@example.org")));
    pane->setSorting(2, false);
    pane->setLastOpenedDocuments({11});

    QVERIFY(second.signInUser("ann@example.org"));
    QCOMPARE(window->storagesUserId(), qint64(17));
    QCOMPARE(window->storagesHostDirName(), auth.hostDirName());
    // Same id and same address as before, yet the defaults: the configuration is chosen by host
    // and id together. If the id alone decided, the 2 set on the first service would appear here.
    QCOMPARE(pane->sortingOrder(), 0);
    QVERIFY(pane->lastOpenedDocuments().isEmpty());
    pane->setSorting(4, true);

    ZADEAuth::instance().setHost(first.signIn.hostUrl().toString());
    QVERIFY(auth.loginNetworkUserChecked(first.signIn.hostUrl().toString(),
                                         QStringLiteral("max@example.org"),
                                         QStringLiteral("secret"), false, false));
    QCOMPARE(window->storagesUserId(), qint64(bigId));
    QCOMPARE(pane->sortingOrder(), 0);
    // Max shares the host with ann but not the id. His 1 must not replace the 2 that she gets back
    // on the next sign-in, so the two halves of the key are tested separately.
    pane->setSorting(1, false);

    QVERIFY(first.signInUser("ann@example.org"));
    QCOMPARE(pane->sortingOrder(), 2);
    QCOMPARE(pane->lastOpenedDocuments(), QList<qint64>{11});
    QVERIFY(second.signInUser("ann@example.org"));
    QCOMPARE(pane->sortingOrder(), 4);
    QVERIFY(pane->isSortingReversed());
}

void TestMainWindowSession::sameUserAndHostSwitchesNothing()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    QStringList traces;
    // Installing a null handler puts Qt's default in place and returns the one that was active.
    // That one is kept so that it can be restored at the end.
    QtMessageHandler previous = qInstallMessageHandler(nullptr);
    // A message handler is a plain function pointer, so the lambda can't capture anything. It can
    // use a static local, which is how it reaches the list.
    static QStringList *sink = nullptr;
    sink = &traces;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (sink)
            sink->append(text);
    });
    // The step tables of the user change are traces, off unless switched on.
    QLoggingCategory::setFilterRules(QStringLiteral("lumenhall.trace.debug=true"));
    // The same user again: the pane is filled again, but the storages stay as they are.
    emit ZADEAuth::instance().preAuthChanging();
    emit ZADEAuth::instance().authChanged();
    window->onHostChanged();
    // The handler is put back before the checks, so that their failures are reported in the usual
    // way and an early return can't leave the lambda installed.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // The static pointer outlives the list it points to, so it is cleared before the function
    // ends.
    sink = nullptr;
    QVERIFY(!traces.join('\n').contains(QLatin1String("MainWindow::updateDBPathes")));
    // This keeps the check above from passing for nothing: if the traces had not been collected at
    // all, the missing text would prove little.
    QVERIFY(traces.join('\n').contains(QLatin1String("MainWindow::onAuthChanged")));
    QVERIFY(window->objectsList()->tree() != nullptr);
}

void TestMainWindowSession::hostChangeMovesThePublicAddressAndTitle()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    ZADEAuth &auth = ZADEAuth::instance();
    // A local user has no host of their own; the host changes for nobody.
    auth.logout();
    auth.setHost(QStringLiteral("https://other.example/"));
    window->onHostChanged();
    // The address is the host, with its closing slash, followed by documents/public.html.
    QCOMPARE(window->publicDocumentsAddress(),
             QStringLiteral("https://other.example/documents/public.html"));
    QVERIFY(window->windowTitle().contains(QLatin1String(" main window https://other.example/: ")));
}

void TestMainWindowSession::onlineSwitchReachesTheStorages()
{
    SignedInXmlService service({"ann@example.org"}, "secret");
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    QVERIFY(service.signInUser("ann@example.org"));
    QVERIFY(window->storagesFactory()->isOnline());
    ZADEAuth::instance().setOnline(false);
    QVERIFY(!window->storagesFactory()->isOnline());
    // The posted sign-out ends before the sign-in is asked for.
    QCoreApplication::sendPostedEvents(ZADEAuth::instance().networkAuthManager(), 0);
    ZADEAuth::instance().setOnline(true);
    // Going online again needs an answer from the service, so the state is polled while events are
    // processed. Going offline reaches the storages at once and is checked directly.
    QTRY_VERIFY(window->storagesFactory()->isOnline());
}

void TestMainWindowSession::offlineSyncShowsOnlyTheOfflineBox()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    QWidget *before = window->contentStack()->currentWidget();
    // Queued before the signal, because the box is answered while the emit is still running. The
    // signal returns once the whole attempt is over, so the checks can follow without waiting.
    m_answers->pressButton(QMessageBox::Ok);
    emit window->selfMainToolbar()->syncStories();
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Error!"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Offline"));
    // Two dialogs in all: the one that created the user and this box.
    QCOMPARE(m_answers->seen().size(), 2);
    QCOMPARE(window->contentStack()->currentWidget(), before);
    QVERIFY(!window->objectsList()->isSyncMode());
}

void TestMainWindowSession::syncAndRetry_data()
{
    QTest::addColumn<QString>("fault");
    // True where the run is expected to take place in the end, even if the service fails first. A
    // single failure is recovered from, a lasting one ends in a box.
    QTest::addColumn<bool>("runs");
    // Which box a refused run shows: the users' mismatch, or the service's error.
    QTest::addColumn<bool>("mismatch");
    QTest::newRow("nothing to copy") << "empty" << true << false;
    QTest::newRow("none") << "" << true << false;
    QTest::newRow("session ended on the service") << "ended" << true << false;
    QTest::newRow("user info 401 once") << "401 once" << true << false;
    QTest::newRow("user info 500 once") << "500 once" << true << false;
    QTest::newRow("user info 401, sign-in 500") << "401 then 500" << false << false;
    QTest::newRow("user info 500 always") << "500 always" << false << false;
    QTest::newRow("another user's token") << "other user" << false << true;
    QTest::newRow("connection refused") << "refused" << false << false;
    QTest::newRow("silent service") << "silent" << false << false;
}

void TestMainWindowSession::syncAndRetry()
{
    QFETCH(QString, fault);
    QFETCH(bool, runs);
    QFETCH(bool, mismatch);
    auto service = std::make_unique<SignedInXmlService>(
        std::initializer_list<const char *>{"ann@example.org", "bob@example.org"}, "secret");
    // Serves as the expected number of categories and also as the number of log viewers, since the
    // viewer opens when something was copied.
    const int copied = fault == "empty" ? 0 : 1;
    if (copied)
        service->xml.add(FakeXmlService::Categories, {{"title", "Travel"}});
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    // The odd width tests the rounding of the viewer's size: 801 / 2.0 is 400.5, which qRound
    // makes 401, while an integer division would give 400. The height gives an even 300.
    window->resize(801, 600);
    QVERIFY(service->signInUser("ann@example.org"));
    ZADEAuth &auth = ZADEAuth::instance();
    // Kept short so that the silent service is given up quickly. It is set after the sign-in,
    // which runs with the usual value.
    auth.setTransferTimeout(600);
    const QString userInfo = QStringLiteral("/user_info.xml");
    const QString signIn = QStringLiteral("/users/sign_in/token");
    if (fault == "ended") {
        service->signIn.endAllSessions();
    } else if (fault == "401 once") {
        // The last argument is the number of failing replies: 1 lets the next request through,
        // while the 0 used further down keeps the failure up.
        service->http.injectStatus("GET", userInfo, 401, 1);
    } else if (fault == "500 once") {
        service->http.injectStatus("GET", userInfo, 500, 1);
    } else if (fault == "401 then 500") {
        service->http.injectStatus("GET", userInfo, 401, 0);
        service->http.injectStatus("POST", signIn, 500, 0);
    } else if (fault == "500 always") {
        service->http.injectStatus("GET", userInfo, 500, 0);
    } else if (fault == "other user") {
        // The service's session for this client now belongs to somebody else.
        service->http.route("GET", userInfo, [](const FakeHttpRequest &) {
            return FakeHttpReply::xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<user>\n"
                                      "  <id type=\"integer\">18</id>\n"
                                      "  <email>bob@example.org</email>\n</user>\n");
        });
    } else if (fault == "refused") {
        // Destroying the service makes the later connections fail. The pointer is null from here
        // on, so its uses below are guarded.
        service.reset();
    } else if (fault == "silent") {
        service->http.setSilent(true);
    }
    if (service)
        service->http.clearLog();
    if (!runs)
        m_answers->pressButton(QMessageBox::Ok);
    QSize viewerSize;
    if (runs && copied) {
        // What was copied is listed in the log viewer, half the window's size.
        m_answers->handle([&viewerSize](QDialog *dialog) {
            QVERIFY(qobject_cast<SyncLogViewer *>(dialog));
            viewerSize = dialog->size();
            dialog->reject();
        });
    }

    QElapsedTimer elapsed;
    elapsed.start();
    emit window->selfMainToolbar()->syncStories();
    QVERIFY(!window->isSyncRunning());
    QCOMPARE(m_answers->pending(), 0);
    // Bounded by the transfer time-out of the few requests involved, never by user input.
    QVERIFY2(elapsed.elapsed() < 15000, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(!window->objectsList()->isSyncMode());
    // The records are read from the window's local storage, which shows what was really copied and
    // not just what the service was asked for.
    QList<BaseCategoryDescr> categories;
    QVERIFY(window->storagesFactory()->categoriesManager()->getObjects(categories));
    if (runs) {
        QCOMPARE(categories.size(), copied);
        QCOMPARE(window->contentStack()->currentWidget(), window->fastAccessWidget());
        QVERIFY(!window->syncLogView()->isWaiting());
        QVERIFY(auth.isOnline());
        // One dialog for the creation of the user, plus the log viewer when something was copied:
        // 1 + 1 = 2, or 1 + 0 = 1 for the empty service.
        QCOMPARE(m_answers->seen().size(), 1 + copied);
        if (copied)
            QCOMPARE(viewerSize, QSize(qRound(window->width() / 2.0), qRound(window->height() / 2.0)));
        return;
    }
    QVERIFY(categories.isEmpty());
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Error!"));
    if (mismatch)
        QCOMPARE(m_answers->lastSeen().text, QString::fromLatin1(mismatchText));
    else
        QVERIFY2(m_answers->lastSeen().text.startsWith(QLatin1String("Can't reach the service: "))
                     && m_answers->lastSeen().text.size() > 25,
                 qPrintable(m_answers->lastSeen().text));
    if (service)
        QVERIFY(service->requestLines().filter(QStringLiteral("categories")).isEmpty());
}

void TestMainWindowSession::pressedAgainDuringARunDoesNothing()
{
    SignedInXmlService service({"ann@example.org"}, "secret");
    service.xml.add(FakeXmlService::Categories, {{"title", "Travel"}});
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    QVERIFY(service.signInUser("ann@example.org"));
    // Each reply is slower than the 50 ms timer below, which gives the timer time to fire while
    // the run waits. It can fire at all because the run processes events inside the emit.
    service.http.setLatency(150);
    service.http.clearLog();
    int pressedDuringRun = 0;
    QTimer again;
    again.setInterval(50);
    connect(&again, &QTimer::timeout, window.get(), [&] {
        // Ticks outside a run are ignored, since a press there would start a new run.
        if (!window->isSyncRunning())
            return;
        ++pressedDuringRun;
        emit window->selfMainToolbar()->syncStories();
        QVERIFY(window->isSyncRunning());
    });
    again.start();
    m_answers->handle([](QDialog *dialog) { dialog->reject(); });   // the log viewer
    emit window->selfMainToolbar()->syncStories();
    again.stop();
    // Without this the test could pass with no second press having happened.
    QVERIFY(pressedDuringRun > 0);
    // A run asks for the user info, so a second run started by one of the presses would show as a
    // second request.
    QCOMPARE(service.http.count("GET", QStringLiteral("/user_info.xml")), 1);
    QList<BaseCategoryDescr> categories;
    QVERIFY(window->storagesFactory()->categoriesManager()->getObjects(categories));
    QCOMPARE(categories.size(), 1);
    QCOMPARE(m_answers->seen().size(), 2);
    QCOMPARE(m_answers->lastSeen().className, QStringLiteral("SyncLogViewer"));
}

void TestMainWindowSession::pressedAgainDuringTheReconnectionDoesNothing()
{
    SignedInXmlService service({"ann@example.org"}, "secret");
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    QVERIFY(service.signInUser("ann@example.org"));
    // The single 401 makes the window sign in again before it copies. That is the wait this test
    // presses into.
    service.http.injectStatus("GET", QStringLiteral("/user_info.xml"), 401, 1);
    service.http.setLatency(150);
    service.http.clearLog();
    int pressedDuringWait = 0;
    QTimer again;
    again.setInterval(40);
    connect(&again, &QTimer::timeout, window.get(), [&] {
        // During the reconnection the run is already marked as running but the list is not yet in
        // its sync mode. Presses during the copying itself are left to the test above.
        if (!window->isSyncRunning() || window->objectsList()->isSyncMode())
            return;
        ++pressedDuringWait;
        emit window->selfMainToolbar()->syncStories();
    });
    again.start();
    emit window->selfMainToolbar()->syncStories();
    again.stop();
    QVERIFY(pressedDuringWait > 0);
    // One sign-in again, one run: the presses during the wait started nothing.
    QCOMPARE(service.http.count("POST", QStringLiteral("/users/sign_in/token")), 1);
    QVERIFY(ZADEAuth::instance().isOnline());
    // The service holds no categories, so no log viewer opens and the creation of the user stays
    // the single dialog.
    QCOMPARE(m_answers->seen().size(), 1);
    QCOMPARE(window->contentStack()->currentWidget(), window->fastAccessWidget());
}

void TestMainWindowSession::logoutDuringASynchronisation()
{
    SignedInXmlService service({"ann@example.org"}, "secret");
    // Several records on a slow service make the run last beyond the 300 ms after which the logout
    // is triggered.
    for (int i = 0; i < 4; ++i)
        service.xml.add(FakeXmlService::Categories, {{"title", QStringLiteral("C%1").arg(i)}});
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    QVERIFY(service.signInUser("ann@example.org"));
    ZADEAuth &auth = ZADEAuth::instance();
    // Read while ann is signed in, as the path is empty after the logout.
    const QString path = window->userConfigPath();
    window->objectsList()->setSorting(2, false);
    service.http.setLatency(200);
    bool loggedOut = false;
    // Fires inside the emit below, in the middle of the run. The flag is set only if a run was
    // really going on, so a run that ended too early fails the test and doesn't pass unnoticed.
    QTimer::singleShot(300, window.get(), [&] {
        if (!window->isSyncRunning())
            return;
        auth.logout();
        loggedOut = true;
    });
    emit window->selfMainToolbar()->syncStories();
    QVERIFY(loggedOut);
    QVERIFY(!auth.isAuthorized());
    QVERIFY(!window->isSyncRunning());
    QVERIFY(!window->objectsList()->isSyncMode());
    // The storages went to nobody once the run had stopped; no viewer opened for the records
    // of the user who left, and the user's configuration was saved.
    QCOMPARE(window->storagesUserId(), qint64(0));
    // Either state will do: no documents manager at all, or storages that are offline. It is
    // polled because it may be reached after the emit has returned.
    QTRY_VERIFY(window->storagesFactory()->documentsManager() == nullptr
                || !window->storagesFactory()->isOnline());
    QCOMPARE(m_answers->seen().size(), 1);
    QSettings settings(path, QSettings::IniFormat);
    // The sorting was set before the run and not saved by hand, so finding it in the file shows
    // that a logout in the middle of a run still saves.
    QCOMPARE(settings.value(QStringLiteral("objectsList_sortingOrder")).toInt(), 2);
}

void TestMainWindowSession::knowledgeDatabaseSyncEndsOnTheHomePage()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    int cleared = 0;
    connect(window->storagesFactory(), &ZADEStoragesFactory::clearSyncLog, this, [&] { ++cleared; });
    // Leaves the home page first, so that finding it again below is due to the synchronisation.
    // The same is done before the second signal.
    window->onShowSettings();
    emit window->objectsList()->syncKnowDb(123);                                        // 61
    QCOMPARE(window->contentStack()->currentWidget(), window->fastAccessWidget());
    QVERIFY(!window->syncLogView()->isWaiting());
    window->onShowSettings();
    // The same request from its second source, the viewer instead of the list. Both have to end on
    // the home page.
    emit window->knowledgeDbViewer()->syncKnowDb(124);                                  // 59
    QCOMPARE(window->contentStack()->currentWidget(), window->fastAccessWidget());
    // The page and the toolbar must agree, so the button is checked along with the current widget.
    QVERIFY(window->selfMainToolbar()->pageButton(SelfMainToolbar::Desktop)->isChecked());
}

// Supplies the main function for this test class. The moc file has to be included below because a
// class with Q_OBJECT is defined in a source file and not in a header.
LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowSession)
#include "tst_mainwindowsession.moc"
