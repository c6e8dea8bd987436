// The web tab of the add-link dialog and the browser dialogs: which texts are web links and
// how a bare address is repaired, what the clipboard may prefill, the search engines as
// starting points, the browser whose address on OK becomes the link (and on Cancel does not),
// and the dialog with its row of action buttons. Pages come from a loopback service only.

#include "browsercontroller.h"
#include "browserlinkselectormaker.h"
#include "addlinkdialog.h"
#include "browserdialog.h"
#include "browserlinkselector.h"
#include "browserlinkselectorwidget.h"
#include "commonstranslator.h"
#include "editortranslator.h"
#include "dialoganswerer.h"
#include "fakehttpreply.h"
#include "fakehttpservice.h"
#include "iwebsearchengine.h"
#include "mainbrowserwidget.h"
#include "multitabbrowser.h"
#include "statepixmaps.h"
#include "tabelement.h"
#include "urlhistorywidget.h"
#include "webenginetestmain.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QtTest>

#include <memory>

namespace {

class StartPage final : public IWebSearchEngine
{
    Q_OBJECT
public:
    StartPage(const QString &title, const QString &main) : m_title(title), m_main(main) {}
    QString searchUrl(const QString &query) override { return m_main + query; }
    QString mainUrl() override { return m_main; }
    QString id() override { return m_title; }
    QPixmap icon() override { return QPixmap(); }
    QString title() override { return m_title; }

private:
    QString m_title;
    QString m_main;
};

// The title is also the body text. Tests read the title back through currentTitle() to tell that
// the page itself has loaded, not only that its address was set.
QByteArray page(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
}

// Meant for polling: while there is no controller, tab area or current tab yet, the result is an
// empty string, which fails a comparison and lets the poll try again instead of crashing.
QString currentTitle(QBrows::BrowserController *controller)
{
    QBrows::MultiTabBrowser *tabs = controller ? controller->tabs() : nullptr;
    QBrows::TabElement *tab = tabs ? tabs->currentTab() : nullptr;
    return tab ? tab->title() : QString();
}

} // namespace

// The HTTP service, the request counter and the engines live for the whole run and are shared by
// the tests. Selectors, widgets and dialogs are built anew in each test.
class TestBrowserLinkSelector : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void webLinksAndRepairs_data();
    void webLinksAndRepairs();
    void clipboardPrefill_data();
    void clipboardPrefill();
    void enginesStartTheBrowser();
    void cancelledBrowserKeepsTheLink();
    void openLinkShowsThePage();
    void browserDialogActionsCloseIt();
    void makerServesTheSimpleEditor();
    void textsAreTranslated();
    void typedLinkInTheDialog_data();
    void typedLinkInTheDialog();

private:
    std::unique_ptr<BrowserLinkSelector> makeSelector();
    // The browser widget inside a dialog.
    static QBrows::MainBrowserWidget *browserOf(QDialog *dialog);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<FakeHttpService> m_http;
    // Installed as a raw pointer on the default web profile, so it must stay alive until
    // cleanupTestCase() has detached it.
    std::unique_ptr<OutsideRequestCounter> m_outside;
    // Owned by this class and deleted in cleanupTestCase(). The selectors are given the same
    // pointers, so a test must not delete an engine.
    QList<IWebSearchEngine *> m_engines;
};

void TestBrowserLinkSelector::initTestCase()
{
    // The service comes first because the engine addresses further down are built from it.
    m_http = std::make_unique<FakeHttpService>();
    QVERIFY(m_http->listen());
    // Three pages that differ only by name: "start" becomes /start.html with the title "start
    // page", and so on. Distinct titles and addresses let a test prove which page it is on.
    for (const char *name : {"start", "next", "other"}) {
        const QByteArray title = QByteArray(name) + " page";
        // The reply is made after this loop is over, so the handler captures the title by value.
        m_http->route("GET", QStringLiteral("/%1.html").arg(QLatin1String(name)),
                      [title](const FakeHttpRequest &) {
                          return FakeHttpReply::text(200, page(title), "text/html");
                      });
    }
    // The interceptor is put on the default profile before a test loads a page. Loopback requests
    // are allowed; the list of other requests must still be empty at the end of the run.
    m_outside = std::make_unique<OutsideRequestCounter>();
    m_outside->allowLoopback();
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(m_outside.get());
    // The middle engine has no main address on purpose: enginesStartTheBrowser() expects it to be
    // missing from the widget's list while its neighbours keep their order.
    m_engines = {new StartPage(QStringLiteral("Start"), m_http->url("/start.html").toString()),
                 new StartPage(QStringLiteral("Nowhere"), QString()),
                 new StartPage(QStringLiteral("Other"), m_http->url("/other.html").toString())};
}

void TestBrowserLinkSelector::cleanupTestCase()
{
    // Checked once, after the last test, so a request to an outside host in any of the tests shows
    // up here.
    QCOMPARE(m_outside->outside(), QStringList());
    qDeleteAll(m_engines);
    // The profile does not own the interceptor, so it is detached before m_outside is destroyed
    // with this object.
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
}

void TestBrowserLinkSelector::init()
{
    // Runs before every test and every data row. An address left on the clipboard by
    // clipboardPrefill() would otherwise prefill the next widget, and typed text would be added to
    // it.
    QApplication::clipboard()->clear();
}

std::unique_ptr<BrowserLinkSelector> TestBrowserLinkSelector::makeSelector()
{
    QBrows::BrowserParams params;
    // With no start address in the parameters, what the browser shows depends on the engine or
    // link that the test chooses.
    params.startAddress.clear();
    return std::make_unique<BrowserLinkSelector>(QStringLiteral(":/editor/url.png"), params,
                                                 m_engines);
}

// Searches the dialog's children at every depth and gives null when there is no browser widget, so
// callers verify the result before using it.
QBrows::MainBrowserWidget *TestBrowserLinkSelector::browserOf(QDialog *dialog)
{
    return dialog->findChild<QBrows::MainBrowserWidget *>();
}

void TestBrowserLinkSelector::webLinksAndRepairs_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("fixable");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("http") << "http://example.org/a?b=c" << true << true << "http://example.org/a?b=c";
    QTest::newRow("https") << "https://example.org/" << true << true << "https://example.org/";
    QTest::newRow("bare host and path") << "example.org/wiki/Page" << false << true
                                        << "http://example.org/wiki/Page";
    QTest::newRow("mailto stays") << "mailto:ann@example.org" << false << true
                                  << "mailto:ann@example.org";
    QTest::newRow("ftp stays") << "ftp://127.0.0.1/f.txt" << false << true << "ftp://127.0.0.1/f.txt";
    // The bracket of the IPv6 host is never closed, so this is no valid address. Both answers are
    // false and the text must come back unchanged.
    QTest::newRow("broken host") << "http://[::1" << false << false << "http://[::1";
}

void TestBrowserLinkSelector::webLinksAndRepairs()
{
    QFETCH(QString, link);
    QFETCH(bool, accepted);
    QFETCH(bool, fixable);
    QFETCH(QString, fixed);
    auto selector = makeSelector();
    QCOMPARE(selector->acceptsLink(link), accepted);
    // fixLink() edits its argument in place, so the returned flag and the text left behind are
    // checked separately.
    QString repaired = link;
    QCOMPARE(selector->fixLink(repaired), fixable);
    QCOMPARE(repaired, fixed);
    QCOMPARE(selector->shortName(), QStringLiteral("Web URL"));
    QCOMPARE(selector->title(), QStringLiteral("Select link from web browser"));
}

// Prefilling is stricter than repairing: "example.org/page" gets a scheme when fixLink() is asked,
// but is not taken from the clipboard. Text counts only when it already is a complete http or
// https address without blanks.
void TestBrowserLinkSelector::clipboardPrefill_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("prefilled");
    QTest::newRow("address with a blank") << "http://127.0.0.1:9/a b" << QList<QUrl>{} << "";
    QTest::newRow("strict web address") << "https://127.0.0.1:9/page?x=1" << QList<QUrl>{}
                                        << "https://127.0.0.1:9/page?x=1";
    QTest::newRow("plain words") << "two words" << QList<QUrl>{} << "";
    QTest::newRow("no scheme") << "example.org/page" << QList<QUrl>{} << "";
    QTest::newRow("ftp") << "ftp://127.0.0.1/f.txt" << QList<QUrl>{} << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << QList<QUrl>{} << "";
    // With several URLs on the clipboard the first one is taken: /u, not /v.
    QTest::newRow("urls only")
        << "" << QList<QUrl>{QUrl("http://127.0.0.1:9/u"), QUrl("http://127.0.0.1:9/v")}
        << "http://127.0.0.1:9/u";
    QTest::newRow("file url only") << "" << QList<QUrl>{QUrl::fromLocalFile("/tmp/x.txt")} << "";
}

void TestBrowserLinkSelector::clipboardPrefill()
{
    QFETCH(QString, text);
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, prefilled);
    // The clipboard takes ownership in setMimeData(), so this object is not deleted here.
    auto *mime = new QMimeData;
    if (!text.isEmpty())
        mime->setText(text);
    if (!urls.isEmpty()) {
        mime->setUrls(urls);
        // Leaves the URL list as the only form set by the test, so that the row checks the URL
        // path and not the text path.
        mime->removeFormat(QStringLiteral("text/plain"));
    }
    // The clipboard has to be filled before the widget is created, because the link is read
    // straight after creation.
    QApplication::clipboard()->setMimeData(mime);
    auto selector = makeSelector();
    // Created without a parent, so this pointer is the only owner.
    std::unique_ptr<ILinkSelectorWidget> widget(selector->createWidget(nullptr));
    QCOMPARE(widget->link(), prefilled);
    // The field takes what the user types.
    auto *simple = qobject_cast<BrowserLinkSelectorWidget *>(widget.get());
    QVERIFY(simple);
    QVERIFY(!simple->linkEdit()->isReadOnly());
}

void TestBrowserLinkSelector::enginesStartTheBrowser()
{
    auto selector = makeSelector();
    // The widget is given pointers to the selector and to its parameters. Declared after the
    // selector, it is destroyed first and those pointers stay valid.
    BrowserLinkSelectorWidget widget(selector.get(), &selector->browserParams(), selector->engines());
    widget.show();
    QListWidget *list = widget.enginesList();
    // The engine without a main address is left out.
    QCOMPARE(list->count(), 2);
    // "Nowhere" leaves no gap behind: "Other" is third among the engines but second in the list.
    QCOMPARE(list->item(0)->text(), QStringLiteral("Start"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Other"));

    // A double click starts the browser at the engine's page; the user goes on to another
    // page, and OK takes that page's address.
    const QString next = m_http->url("/next.html").toString();
    DialogAnswerer answers;
    // The handler is registered before the double click that brings up the dialog. It captures
    // locals by reference, which holds because the test waits for the answer before it returns.
    answers.handle([&](QDialog *dialog) {
        QBrows::MainBrowserWidget *browser = browserOf(dialog);
        QVERIFY(browser);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Web browser"));
        QVERIFY(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
        QLineEdit *edit = browser->addressLine()->edit();
        // Seeing the engine's address first proves that the browser started there. Typing earlier
        // could be overwritten by the start page's own address.
        QTRY_COMPARE_WITH_TIMEOUT(edit->text(), m_http->url("/start.html").toString(), 20000);
        edit->setFocus();
        // Selects the whole address so that the typed one replaces it instead of being inserted
        // into it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, next);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(edit->text(), next);
        auto *box = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(box);
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // The click position comes from the item's rectangle in viewport coordinates, which is why the
    // events go to the viewport and not to the list itself.
    const QRect rect = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QVERIFY(answers.waitUntilAnswered(20000));
    QCOMPARE(answers.unexpectedCount(), 0);
    // The browser started at /start.html and was moved to /next.html before OK, so this tells the
    // address at OK from the engine's own.
    QCOMPARE(widget.link(), next);
}

void TestBrowserLinkSelector::cancelledBrowserKeepsTheLink()
{
    auto selector = makeSelector();
    BrowserLinkSelectorWidget widget(selector.get(), &selector->browserParams(), selector->engines());
    widget.show();
    const QString start = m_http->url("/start.html").toString();
    widget.linkEdit()->setText(start);
    DialogAnswerer answers;
    answers.handle([&](QDialog *dialog) {
        QBrows::MainBrowserWidget *browser = browserOf(dialog);
        QVERIFY(browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->addressLine()->edit()->text(), start, 20000);
        // The address field now differs from the link, so a Cancel that still copied the address
        // would be noticed.
        browser->addressLine()->edit()->setText(m_http->url("/other.html").toString());
        auto *box = dialog->findChild<QDialogButtonBox *>();
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    // The button is found by its English text. If the text changes, the pointer stays null and the
    // check after the loop fails.
    QPushButton *open = nullptr;
    for (QPushButton *button : widget.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Open browser"))
            open = button;
    QVERIFY(open);
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(answers.waitUntilAnswered(20000));
    QCOMPARE(widget.link(), start);

    // An empty link opens the browser at no address, and OK then gives what it shows.
    widget.linkEdit()->clear();
    answers.handle([&](QDialog *dialog) {
        QBrows::MainBrowserWidget *browser = browserOf(dialog);
        QVERIFY(browser);
        // Read at once, without polling: the field must be empty when the handler runs.
        QVERIFY(browser->addressLine()->edit()->text().isEmpty());
        dialog->accept();
    });
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(answers.waitUntilAnswered(20000));
    QCOMPARE(widget.link(), QString());
    QCOMPARE(answers.unexpectedCount(), 0);
}

void TestBrowserLinkSelector::openLinkShowsThePage()
{
    auto selector = makeSelector();
    QWidget parent;
    DialogAnswerer answers;
    answers.handle([&](QDialog *dialog) {
        QCOMPARE(dialog->parentWidget(), &parent);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Web browser"));
        QVERIFY(dialog->property("styleExDialog").toBool());
        QBrows::MainBrowserWidget *browser = browserOf(dialog);
        QVERIFY(browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->addressLine()->edit()->text(),
                                  m_http->url("/other.html").toString(), 20000);
        QPushButton *close = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Close"))
                close = button;
        QVERIFY(close);
        // In a QDialog a default or auto-default button is pressed by the Return key, so Return in
        // the address field would close the browser instead of opening the page.
        QVERIFY(!close->isDefault() && !close->autoDefault());
        QTest::mouseClick(close, Qt::LeftButton);
    });
    selector->openLink(m_http->url("/other.html").toString(), &parent);
    QVERIFY(answers.waitUntilAnswered(20000));
    QCOMPARE(answers.unexpectedCount(), 0);
    // The parent widget is still in scope here, so the recorded parent must not be null.
    QVERIFY(!answers.lastSeen().parent.isNull());
}

void TestBrowserLinkSelector::browserDialogActionsCloseIt()
{
    QBrows::BrowserParams params;
    params.startAddress.clear();
    QWidget parent;
    // On the heap so that the test can delete it and watch what goes with it. If a check fails
    // earlier, the parent widget still destroys it.
    auto *dialog = new BrowserDialog(QBoxLayout::LeftToRight, params, &parent);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Browser dialog"));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(dialog->property("styleExDialog").toBool());
    QVERIFY(dialog->buttonsWidget()->property("styleTransparentWidget").toBool());
    QAction *close = dialog->addAction(QStringLiteral("Close"), QString());
    QAction *done = dialog->addAction(QStringLiteral("Done"), QStringLiteral("Finish here"));
    QCOMPARE(close->parent(), dialog);
    QCOMPARE(done->toolTip(), QStringLiteral("Finish here"));
    const QString address = m_http->url("/next.html").toString();
    // The address is set before the dialog is executed; the title is checked later, once the
    // dialog is shown.
    dialog->browserController()->setAddress(address);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->browserController()->currentAddress(), address, 20000);

    DialogAnswerer answers;
    answers.handle([&](QDialog *shown) {
        QCOMPARE(shown, static_cast<QDialog *>(dialog));
        QTRY_COMPARE_WITH_TIMEOUT(currentTitle(dialog->browserController()),
                                  QStringLiteral("next page"), 20000);
        // Each of the two actions must have its own push button.
        QList<QPushButton *> buttons = dialog->buttonsWidget()->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 2);
        for (QPushButton *button : buttons)
            QVERIFY(!button->isDefault() && !button->autoDefault());
        // The last button belongs to "Done", which was added second. Clicking it must end exec()
        // with Accepted.
        QTest::mouseClick(buttons.last(), Qt::LeftButton);
    });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
    QCOMPARE(answers.unexpectedCount(), 0);
    // Taken before the delete: a QPointer turns null when its object is destroyed, which shows
    // that the controller does not outlive the dialog.
    QPointer<QBrows::BrowserController> controller = dialog->browserController();
    delete dialog;
    QVERIFY(controller.isNull());
}

void TestBrowserLinkSelector::makerServesTheSimpleEditor()
{
    BrowserLinkSelector::registerMaker();
    QObject owner;
    QBrows::BrowserParams params;
    // Goes through the registered maker, which returns only the general interface; the cast below
    // shows which class was really made.
    ILinkSelector *made = QBrows::makeBrowserLinkSelector(QStringLiteral(":/editor/url.png"),
                                                          params, m_engines, &owner);
    // The maker is global state. It is removed before the checks, since a failing check returns at
    // once and would leave it registered for later tests.
    QBrows::registerBrowserLinkSelectorMaker(nullptr);
    auto *web = qobject_cast<BrowserLinkSelector *>(made);
    QVERIFY(web);
    QCOMPARE(web->parent(), &owner);
    QCOMPARE(web->engines(), m_engines);
    QVERIFY(web->acceptsLink(QStringLiteral("https://example.org/")));
}

void TestBrowserLinkSelector::textsAreTranslated()
{
    // Both translators are switched, and before the selector and the dialog are created, so that
    // all three texts are read in Russian.
    EditorTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    CommonsTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    auto selector = makeSelector();
    const QString shortName = selector->shortName();
    const QString title = selector->title();
    QBrows::BrowserParams params;
    BrowserDialog dialog(QBoxLayout::TopToBottom, params);
    const QString dialogTitle = dialog.windowTitle();
    // English is restored before anything is compared. A failed comparison leaves the function,
    // and later tests look for English button texts and titles.
    EditorTranslator::instance()->setLocale(QLocale(QLocale::English));
    CommonsTranslator::instance()->setLocale(QLocale(QLocale::English));
    QCOMPARE(shortName, QStringLiteral("Веб-адрес"));
    QCOMPARE(title, QStringLiteral("Выбрать ссылку в веб-браузере"));
    QCOMPARE(dialogTitle, QStringLiteral("Окно браузера"));
}

void TestBrowserLinkSelector::typedLinkInTheDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("web address") << "https://127.0.0.1:9/a" << "https://127.0.0.1:9/a";
    // The blank inside the path is kept; only the scheme is added.
    QTest::newRow("bare address gets http") << "example.org/a b" << "http://example.org/a b";
    // acceptsLink() refuses this address, but fixLink() lets it pass unchanged, so the dialog
    // still closes with it.
    QTest::newRow("mailto keeps the typed text") << "mailto:ann@example.org"
                                                 << "mailto:ann@example.org";
}

void TestBrowserLinkSelector::typedLinkInTheDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    auto selector = makeSelector();
    // The dialog gets a plain pointer; the selector is declared first and so outlives it.
    AddLinkDialog dialog({selector.get()});
    QCOMPARE(dialog.tabWidget()->tabText(0), QStringLiteral("Web URL"));
    auto *web = qobject_cast<BrowserLinkSelectorWidget *>(dialog.selectorWidget(0));
    QVERIFY(web);
    web->linkEdit()->setFocus();
    // Keys are added to what the field already holds. It starts empty here because init() cleared
    // the clipboard.
    QTest::keyClicks(web->linkEdit(), typed);
    DialogAnswerer warnings;   // a warning would be an unexpected dialog
    // Called directly, without exec(), so the outcome is read from result() and link() afterwards.
    dialog.onOkBtnClicked();
    QCOMPARE(warnings.unexpectedCount(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.link(), result);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestBrowserLinkSelector)
#include "tst_browserlinkselector.moc"
