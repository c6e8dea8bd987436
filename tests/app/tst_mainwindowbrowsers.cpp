// The window's browsers as a new signed-in user finds them, driven with the mouse and keys:
// "Web browser" shows the main web browser on its home page, the panel's service actions and
// "Local files", addresses of folders, internal pages and a local FTP server typed into the
// address line with Back and Forward crossing between them, links of the other modules in new
// tabs, a download on the downloads page, and the typed addresses kept for the next run
// without their passwords. Nothing leaves loopback.

#include "alienmaintoolbar.h"
#include "browsercontroller.h"
#include "browserdialog.h"
#include "editordocument.h"
#include "fileoperations.h"
#include "idocumentsstoragemanager.h"
#include "objectslistcontroller.h"
#include "objectstreerowdelegate.h"
#include "syncobject.h"
#include "zadestoragesfactory.h"
#include "dialoganswerer.h"
#include "fakehttpreply.h"
#include "fakehttpservice.h"
#include "ftpbrowser.h"
#include "fsbrowser.h"
#include "iconchangingbutton.h"
#include "mainbrowserwidget.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "modeswitchtoolbar.h"
#include "multitabbrowser.h"
#include "notescontroller.h"
#include "pyftpdserver.h"
#include "qbrowsbuttons.h"
#include "selfmaintoolbar.h"
#include "signedinxmlservice.h"
#include "singlefileoperationdialog.h"
#include "tabelement.h"
#include "authdialog.h"
#include "urlcatcher.h"
#include "urlhistory.h"
#include "urlhistorywidget.h"
#include "webenginetestmain.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineProfile>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace QBrows;

namespace {

QPushButton *panelButton(MainBrowserWidget *browser, const QString &tip)
{
    for (QBrowsActionButton *button : browser->findChildren<QBrowsActionButton *>())
        if (button->toolTip() == tip)
            return button;
    return nullptr;
}

QByteArray page(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
}

} // namespace

class TestMainWindowBrowsers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newUserFindsTheBrowserPages();
    void addressLineTakesAnAddressRightAfterTheButton();
    void homePageSetting_data();
    void homePageSetting();
    void typedAddressesCrossElementKinds();
    void serviceActionsAndLinks();
    void downloadsShowOnTheirPage();
    void localFilesOfferAddingThemToTheService();
    void localFilesCreateFromTheUsersTemplates();
    void viewInBrowserShowsTheServicePageInADialog();

private:
    std::unique_ptr<MainWindow> buildSignedIn();
    // Types an address into the main web browser's address line and presses Return.
    void typeAddress(const QString &address);
    TabElement *currentTab() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<UrlCatcher> m_urls;
    std::unique_ptr<SignedInXmlService> m_service;
    std::unique_ptr<OutsideRequestCounter> m_outside;
    std::unique_ptr<MainWindow> m_window;
    ApplicationContext m_context;
};

void TestMainWindowBrowsers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
    m_urls = std::make_unique<UrlCatcher>();
    m_service = std::make_unique<SignedInXmlService>(
        std::initializer_list<const char *>{"ann@example.org"}, "secret");
    QVERIFY(m_service->ready);
    m_context.serverUrl = m_service->signIn.hostUrl().toString();
    for (const char *name : {"start", "n", "p", "b"}) {
        const QByteArray title = QByteArray(name) + " page";
        m_service->http.route("GET", QStringLiteral("/%1.html").arg(QLatin1String(name)),
                              [title](const FakeHttpRequest &) {
                                  return FakeHttpReply::text(200, page(title), "text/html");
                              });
    }
    m_service->http.route("GET", "/documents/public.html", [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, page("public documents"), "text/html");
    });
    // The service mode's first look asks for the latest public documents: there are none.
    m_service->http.route("GET", "/documents/public.xml", [](const FakeHttpRequest &) {
        return FakeHttpReply::xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<documents type=\"array\">\n</documents>\n")
            .withHeader("X-Pagination", "{\"current_page\":1,\"total\":0,\"total_pages\":1}");
    });
    m_service->http.route("GET", "/file.bin", [](const FakeHttpRequest &) {
        FakeHttpReply reply = FakeHttpReply::text(200, "the file's content", "application/octet-stream");
        reply.withHeader("Content-Disposition", "attachment; filename=\"file.bin\"");
        return reply;
    });
    // A new user's browser home: the start page setting, here a page of the local service.
    QFile::remove(QDir::homePath() + QStringLiteral("/.QBrows/settings.ini"));
    ZADEEditorSettings::instance()->setValue(QStringLiteral("browserStartPage"),
                                             m_service->http.url("/start.html").toString());
    FtpBrowser::setDefaultTransferTimeout(10000);
}

void TestMainWindowBrowsers::cleanup()
{
    m_window.reset();
    if (m_outside)
        QCOMPARE(m_outside->outside(), QStringList());
    m_outside.reset();
    for (const DialogAnswerer::Seen &seen : m_answers->seen())
        if (!seen.expected)
            qWarning().noquote() << "unexpected dialog" << seen.className << seen.title << seen.text;
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    m_urls.reset();
    resetWindowHome();
    m_service.reset();
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindowBrowsers::buildSignedIn()
{
    m_answers->handle([](QDialog *dialog) {
        QVERIFY(qobject_cast<AuthDialog *>(dialog));
        typeNetworkLogin(dialog, QStringLiteral("ann@example.org"), QStringLiteral("secret"));
    });
    auto window = std::make_unique<MainWindow>(&m_context);
    if (QWebEngineProfile *profile = ZADEAuth::instance().webProfile()) {
        m_outside = std::make_unique<OutsideRequestCounter>();
        m_outside->allowLoopback();
        profile->setUrlRequestInterceptor(m_outside.get());
    }
    window->resize(1200, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not shown");
    if (m_answers->pending() != 0 || ZADEAuth::instance().login() != "ann@example.org")
        qWarning("the window was built without its user");
    return window;
}

TabElement *TestMainWindowBrowsers::currentTab() const
{
    return m_window->webBrowser()->tabs()->currentTab();
}

void TestMainWindowBrowsers::typeAddress(const QString &address)
{
    QLineEdit *edit = m_window->webBrowser()->widget()->addressLine()->edit();
    QTest::mouseClick(edit, Qt::LeftButton);
    typeInto(edit, address);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestMainWindowBrowsers::newUserFindsTheBrowserPages()
{
    m_window = buildSignedIn();
    MainWindow *w = m_window.get();
    const QString start = m_service->http.url("/start.html").toString();
    // The first start wrote the start page as the browser's home and opened it.
    QSettings settings(QDir::homePath() + QStringLiteral("/.QBrows/settings.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value("home").toString(), start);
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), QStringLiteral("start page"), 20000);

    IconChangingButton *webButton = w->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser);
    QVERIFY(webButton->isVisible());
    click(webButton);
    QCOMPARE(w->contentStack()->currentWidget(), w->webBrowserPage());
    QVERIFY(webButton->isChecked());
    QCOMPARE(w->webBrowser()->currentAddress(), start);

    // The service mode's browser button shows the same browser.
    click(w->modeSwitchToolbar()->serviceButton());
    QVERIFY(w->alienMainToolbar()->browserButton()->isVisible());
    click(w->alienMainToolbar()->browserButton());
    QCOMPARE(w->contentStack()->currentWidget(), w->webBrowserPage());

    // The panel: the four service actions at 7 to 10 and "Local files" after them.
    MainBrowserWidget *browser = w->webBrowser()->widget();
    const QStringList tips{"Cindermoor site", "Save link", "Show detached", "Show in system browser",
                           "Local files"};
    for (int i = 0; i < tips.size(); ++i) {
        QWidget *button = browser->panelLayout()->itemAt(7 + i)->widget();
        QVERIFY2(button && button->toolTip() == tips.at(i), qPrintable(tips.at(i)));
        QVERIFY(button->isVisible());
    }
    // The detached browser has none of them, nor the file browser.
    QVERIFY(m_window->detachedBrowser()->widget()->findChildren<QBrowsActionButton *>().isEmpty());
    QVERIFY(m_window->fileBrowser()->widget()->findChildren<QBrowsActionButton *>().isEmpty());
    // The editors get the web browser's record without them.
    QVERIFY(w->webBrowserParams().panelActions.isEmpty());
    QCOMPARE(w->webBrowserParams().webProfile, ZADEAuth::instance().webProfile());
    QVERIFY(!browser->bookmarksButton() && !browser->settingsButton() && !browser->filesButton());
    QVERIFY(browser->homeButton() && browser->downloadsButton());
}

void TestMainWindowBrowsers::addressLineTakesAnAddressRightAfterTheButton()
{
    // A person clicks "Web browser" as soon as the window is there, while the start page is
    // still on its way, and types an address at once: the start page arriving later must not
    // take the line from under the typing, and the typed page is the one that opens.
    m_window = buildSignedIn();
    MainWindow *w = m_window.get();
    click(w->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser));
    QCOMPARE(w->contentStack()->currentWidget(), w->webBrowserPage());
    QLineEdit *edit = w->webBrowser()->widget()->addressLine()->edit();
    QVERIFY(edit->isVisible());
    const QString typed = m_service->http.url("/p.html").toString();
    QTest::mouseClick(edit, Qt::LeftButton);
    typeInto(edit, typed);
    QCOMPARE(edit->text(), typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), QStringLiteral("p page"), 20000);
    QCOMPARE(w->webBrowser()->currentAddress(), typed);
}

void TestMainWindowBrowsers::homePageSetting_data()
{
    QTest::addColumn<QString>("stored");   // "home" in settings.ini before the start
    QTest::addColumn<QString>("opened");   // the page the main browser opens, by title
    QTest::newRow("about:blank is no home") << "about:blank" << "start page";
    QTest::newRow("a home of the user's") << "/p.html" << "p page";
}

void TestMainWindowBrowsers::homePageSetting()
{
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    const QString home = stored.startsWith(QLatin1Char('/')) ? m_service->http.url(stored).toString()
                                                            : stored;
    {
        QSettings settings(QDir::homePath() + QStringLiteral("/.QBrows/settings.ini"),
                           QSettings::IniFormat);
        settings.setValue("home", home);
    }
    m_window = buildSignedIn();
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), opened, 20000);
    QSettings settings(QDir::homePath() + QStringLiteral("/.QBrows/settings.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value("home").toString(),
             stored == QLatin1String("about:blank") ? m_service->http.url("/start.html").toString() : home);
    // Home opens it again.
    MainBrowserWidget *browser = m_window->webBrowser()->widget();
    click(m_window->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser));
    browser->addressLine()->setText(QStringLiteral("settings://"));
    click(browser->goButton());
    QCOMPARE(currentTab()->elementType(), Custom);
    click(browser->homeButton());
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), opened, 20000);
}

void TestMainWindowBrowsers::typedAddressesCrossElementKinds()
{
    if (!PyFtpdServer::available())
        QSKIP("python3-pyftpdlib is not installed");
    QTemporaryDir ftpRoot;
    QVERIFY(QDir(ftpRoot.path()).mkpath(QStringLiteral("pub")));
    PyFtpdServer ftp;
    QVERIFY2(ftp.start(ftpRoot.path(), QStringLiteral("tester"), QStringLiteral("pw-ftp")),
             qPrintable(ftp.lastError()));
    UrlHistory::resetInstance();
    QFile::remove(UrlHistory::defaultPath());

    m_window = buildSignedIn();
    click(m_window->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser));
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), QStringLiteral("start page"), 20000);
    MainBrowserWidget *browser = m_window->webBrowser()->widget();

    // A folder: the tab becomes a file-system browser.
    const QString folder = m_dir->path();
    typeAddress(folder);
    QCOMPARE(currentTab()->elementType(), FileSystem);
    QVERIFY(browser->backButton()->isEnabled());
    // The internal bookmarks page.
    typeAddress(QStringLiteral("bookmarks:///"));
    QCOMPARE(currentTab()->elementType(), Custom);
    // The local FTP server, typed with a password that the history must not keep.
    const QString ftpAddress = QStringLiteral("ftp://anonymous:secret-ftp@127.0.0.1:%1/").arg(ftp.port());
    typeAddress(ftpAddress);
    QCOMPARE(currentTab()->elementType(), Ftp);
    auto *ftpPage = qobject_cast<FtpBrowser *>(currentTab()->element());
    QVERIFY(ftpPage);
    QTRY_VERIFY(ftpPage->tree()->topLevelItemCount() == 1);
    QCOMPARE(ftpPage->tree()->topLevelItem(0)->text(0), QStringLiteral("pub"));
    QTRY_COMPARE(browser->address(), QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.port()));

    // Back crosses each change of kind, and Forward comes again.
    click(browser->backButton());
    QCOMPARE(currentTab()->elementType(), Custom);
    click(browser->backButton());
    QCOMPARE(currentTab()->elementType(), FileSystem);
    QTRY_VERIFY(browser->address().contains(folder));
    click(browser->backButton());
    QCOMPARE(currentTab()->elementType(), Web);
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), QStringLiteral("start page"), 20000);
    QVERIFY(!browser->backButton()->isEnabled());
    click(browser->forwardButton());
    QCOMPARE(currentTab()->elementType(), FileSystem);

    // An unknown scheme is refused with a warning; the tab keeps its page.
    m_answers->pressButton(QMessageBox::Ok);
    typeAddress(QStringLiteral("xyz://somewhere"));
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Scheme can't be recognised"));
    QCOMPARE(currentTab()->elementType(), FileSystem);
    // Blanks only and a very long address do no harm.
    typeAddress(QStringLiteral("   "));
    QCOMPARE(currentTab()->elementType(), Web);
    browser->addressLine()->setText(QStringLiteral("http://127.0.0.1:9/") + QString(10000, 'a'));
    QTest::keyClick(browser->addressLine()->edit(), Qt::Key_Return);
    QCOMPARE(currentTab()->elementType(), Web);

    // Typed addresses are suggested, and kept for the next run without the password.
    typeInto(browser->addressLine()->edit(), QStringLiteral("BOOKMARKS"));
    QTRY_VERIFY(browser->addressLine()->popup()->count() >= 1);
    QCOMPARE(browser->addressLine()->popup()->item(0)->text(), QStringLiteral("bookmarks:///"));
    QTest::keyClick(browser->addressLine()->edit(), Qt::Key_Escape);
    m_window.reset();
    QFile saved(UrlHistory::defaultPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)
                 .contains(QLatin1String("secret-ftp")));
    UrlHistory::resetInstance();
    QVERIFY(UrlHistory::instance().entries().contains(
        QStringLiteral("ftp://anonymous@127.0.0.1:%1/").arg(ftp.port())));
    QVERIFY(UrlHistory::instance().entries().contains(QStringLiteral("bookmarks:///")));
}

void TestMainWindowBrowsers::serviceActionsAndLinks()
{
    m_window = buildSignedIn();
    MainWindow *w = m_window.get();
    click(w->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser));
    MainBrowserWidget *browser = w->webBrowser()->widget();
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), QStringLiteral("start page"), 20000);

    // "Cindermoor site": the public documents of the service in a new tab.
    const int before = w->webBrowser()->tabs()->count();
    click(panelButton(browser, "Cindermoor site"));
    QCOMPARE(w->webBrowser()->tabs()->count(), before + 1);
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), QStringLiteral("public documents"), 20000);

    // "Show in system browser" hands web pages only to the system.
    click(panelButton(browser, "Show in system browser"));
    QTRY_COMPARE(m_urls->opened.size(), 1);
    QVERIFY(m_urls->opened.first().toString().endsWith("/documents/public.html"));
    for (const char *address : {"httpx://127.0.0.1/x", "file:///etc/passwd", "ftp://127.0.0.1/"}) {
        browser->addressLine()->setText(QLatin1String(address));
        click(panelButton(browser, "Show in system browser"));
    }
    QCOMPARE(m_urls->opened.size(), 1);

    // "Show detached": the page again in the detached browser, which stays on top.
    browser->setAddress(m_service->http.url("/documents/public.html").toString());
    click(panelButton(browser, "Show detached"));
    QWidget *detached = w->detachedBrowser()->widget();
    QTRY_VERIFY(detached->isVisible());
    QVERIFY(detached->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w->detachedBrowser()->tabs()->currentAddress().endsWith("/documents/public.html"));
    detached->hide();

    // Links of notes and public documents open in new tabs of the main browser.
    w->onSelfMainTbrShowFastAccessWidget();
    emit w->notesController()->linkClicked(m_service->http.url("/n.html").toString());
    QCOMPARE(w->contentStack()->currentWidget(), w->webBrowserPage());
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->title(), QStringLiteral("n page"), 20000);
    QVERIFY(w->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser)->isChecked());
}

void TestMainWindowBrowsers::downloadsShowOnTheirPage()
{
    m_window = buildSignedIn();
    const QString target = m_dir->filePath(QStringLiteral("downloaded.bin"));
    ZADEAuth::instance().setDownloadPathChooser([target](const QString &) { return target; });
    click(m_window->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser));
    typeAddress(m_service->http.url("/file.bin").toString());
    QTRY_COMPARE_WITH_TIMEOUT(currentTab()->address(), QStringLiteral("downloads://"), 20000);
    QCOMPARE(currentTab()->elementType(), Custom);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target) && QFileInfo(target).size() == 18, 20000);
}

void TestMainWindowBrowsers::localFilesOfferAddingThemToTheService()
{
    m_window = buildSignedIn();
    MainWindow *w = m_window.get();
    click(w->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser));
    click(panelButton(w->webBrowser()->widget(), "Local files"));
    QCOMPARE(w->contentStack()->currentWidget(), w->fileBrowserPage());
    TabElement *tab = w->fileBrowser()->tabs()->currentTab();
    QCOMPARE(tab->elementType(), FileSystem);
    auto *files = qobject_cast<FSBrowser *>(tab->element());
    QVERIFY(files);
    QCOMPARE(files->currentDir().absolutePath(), QStringLiteral("/"));

    // The file browser's own action reaches the window by its slot name.
    QVERIFY(QFile(m_dir->filePath("note.txt")).open(QIODevice::WriteOnly));
    QVERIFY(files->setDirectory(QDir(m_dir->path())));
    QListWidget *list = files->listWidget();
    QListWidgetItem *item = nullptr;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == QLatin1String("note.txt"))
            item = list->item(i);
    QVERIFY(item);
    list->setCurrentItem(item);
    item->setSelected(true);
    bool chosen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String("Add file(s) to Cindermoor")) {
                // The action's dialogs run inside the key press, where this timer would
                // fire again on the still open menu and choose the action a second time.
                poll.stop();
                chosen = true;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    poll.start(50);
    // Adding the file copies it under a progress dialog that closes by itself (held open here,
    // as a loaded machine keeps it), asks for its properties (declined here), then says it is
    // done.
    m_answers->letCloseByThemselves("SingleFileOperationDialog");
    SingleFileOperationDialog::setWorkerObserver([](FileOperations *operations) {
        QObject::connect(operations, &FileOperations::begin, operations,
                         [] { QThread::msleep(400); }, Qt::DirectConnection);
    });
    const auto unobserve = qScopeGuard([] { SingleFileOperationDialog::setWorkerObserver(nullptr); });
    m_answers->handle([](QDialog *dialog) { dialog->reject(); });
    m_answers->pressButton(QMessageBox::Ok);
    emit list->customContextMenuRequested(list->visualItemRect(item).center());
    poll.stop();
    QVERIFY(chosen);
    QTRY_COMPARE(m_answers->lastSeen().title, QStringLiteral("Done"));
    // The properties dialog was the one declined, not the copy's progress.
    const QList<DialogAnswerer::Seen> seen = m_answers->seen();
    QVERIFY(std::any_of(seen.begin(), seen.end(), [](const DialogAnswerer::Seen &s) {
        return s.className == QLatin1String("FilePropertiesDialog") && s.expected;
    }));
}

void TestMainWindowBrowsers::localFilesCreateFromTheUsersTemplates()
{
    // The person's templates folder, named in their desktop's folders file as a new user's
    // desktop writes it.
    const QString templates = m_dir->filePath(QStringLiteral("Vorlagen"));
    QVERIFY(QDir().mkpath(templates));
    QFile letter(templates + QStringLiteral("/Letter.txt"));
    QVERIFY(letter.open(QIODevice::WriteOnly));
    letter.write("Dear ...\n");
    letter.close();
    const QString config = m_dir->filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_TEMPLATES_DIR=\"" + QFile::encodeName(templates) + "\"\n");
    dirs.close();
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const auto restore = qScopeGuard([&] {
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", oldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    });

    m_window = buildSignedIn();
    MainWindow *w = m_window.get();
    click(w->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser));
    click(panelButton(w->webBrowser()->widget(), "Local files"));
    auto *files = qobject_cast<FSBrowser *>(w->fileBrowser()->tabs()->currentTab()->element());
    QVERIFY(files);
    const QString work = m_dir->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    QVERIFY(files->setDirectory(QDir(work)));

    QStringList offered;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        QMenu *create = menu->actions().isEmpty() ? nullptr : menu->actions().first()->menu();
        if (create) {
            for (QAction *action : create->actions())
                offered.append(action->text());
            if (!create->actions().isEmpty()) {
                // The name is asked for while the menu is still up, as the action runs in it.
                create->actions().first()->trigger();
            }
        }
        menu->close();
    });
    poll.start(50);
    m_answers->enterText(QStringLiteral("to the bank.txt"));
    QListWidget *list = files->listWidget();
    emit list->customContextMenuRequested(QPoint(5, list->viewport()->height() - 5));
    poll.stop();
    QCOMPARE(offered, QStringList{QStringLiteral("Letter.txt")});
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Enter item(s) name"));
    QFile made(work + QStringLiteral("/to the bank.txt"));
    QVERIFY(made.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll(), QByteArray("Dear ...\n"));
    QTRY_VERIFY(std::any_of(files->entries().begin(), files->entries().end(), [](const FSEntry &e) {
        return e.name == QLatin1String("to the bank.txt");
    }));
}

void TestMainWindowBrowsers::viewInBrowserShowsTheServicePageInADialog()
{
    m_service->http.route("GET", "/documents/31.html", [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, page("document 31"), "text/html");
    });
    m_window = buildSignedIn();
    MainWindow *w = m_window.get();
    // A document that was synchronised: its sync record names its server id.
    IDocumentsStorageManager *documents = w->storagesFactory()->documentsManager();
    BaseDocumentDescr descr;
    descr.title = QStringLiteral("Synced trip");
    descr.type = 0;
    descr.categories = {-1};
    EditorDocument content(QByteArray("<p>trip</p>"));
    QVERIFY(documents->addObject(descr) && documents->setObjectData(descr, &content));
    SyncObject record;
    record.localId = descr.id;
    QVERIFY(documents->getSyncObjectByLocalId(record));
    record.serverId = 31;
    QVERIFY(documents->updateSyncObjectByLocalId(record));
    w->objectsList()->reloadObjectsList();
    QCoreApplication::processEvents();
    // The document lies at the top of the user's tree.
    for (QTreeWidget *categories : w->objectsPane()->findChildren<QTreeWidget *>()) {
        const QList<QTreeWidgetItem *> roots = categories->findItems(QStringLiteral("Userspace"), Qt::MatchExactly);
        if (roots.isEmpty())
            continue;
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, Qt::NoModifier,
                          categories->visualItemRect(roots.first()).center());
    }
    QCoreApplication::processEvents();

    QTreeWidget *tree = nullptr;
    QTreeWidgetItem *item = nullptr;
    for (QTreeWidget *candidate : w->objectsPane()->findChildren<QTreeWidget *>()) {
        // Document rows draw their title from a role of their own.
        for (QTreeWidgetItemIterator it(candidate); *it; ++it) {
            if ((*it)->data(0, ObjectsTreeRowDelegate::TitleRole).toString() == descr.title) {
                tree = candidate;
                item = *it;
            }
        }
    }
    QVERIFY(item);
    QVERIFY(tree->isVisible());
    tree->scrollToItem(item);
    const QPoint point = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(item->isSelected());

    // Its menu's "View in browser" shows the service page in a maximised dialog; the main
    // browser stays where it was.
    const QWidget *page = w->contentStack()->currentWidget();
    const int tabs = w->webBrowser()->tabs() ? w->webBrowser()->tabs()->count() : 0;
    QString title;
    bool maximised = false;
    m_answers->chooseMenuEntry(QStringLiteral("View in browser"));
    m_answers->handle([&](QDialog *dialog) {
        auto *browser = qobject_cast<BrowserDialog *>(dialog);
        QVERIFY(browser);
        maximised = browser->isMaximized();
        QTRY_COMPARE_WITH_TIMEOUT(browser->browserController()->tabs()->currentTab()->title(),
                                  QStringLiteral("document 31"), 20000);
        title = browser->browserController()->tabs()->currentTab()->title();
        QVERIFY(browser->browserController()->currentAddress().endsWith("/documents/31.html"));
        QPushButton *close = nullptr;
        for (QPushButton *button : browser->buttonsWidget()->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Close"))
                close = button;
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, point, tree->viewport()->mapToGlobal(point));
    QApplication::sendEvent(tree->viewport(), &menu);
    QVERIFY(m_answers->waitUntilAnswered(30000));
    QCOMPARE(title, QStringLiteral("document 31"));
    QVERIFY(maximised);
    QCOMPARE(w->contentStack()->currentWidget(), page);
    QCOMPARE(w->webBrowser()->tabs() ? w->webBrowser()->tabs()->count() : 0, tabs);
    bool asked = false;
    for (const FakeHttpRequest &request : m_service->http.requests())
        asked = asked || request.path == QLatin1String("/documents/31.html");
    QVERIFY(asked);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowBrowsers)
#include "tst_mainwindowbrowsers.moc"
