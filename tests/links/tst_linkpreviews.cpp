// The preview dialog of the network link selectors on the real web engine: a double click on
// a result shows its page, which is loaded from the fake peers on 127.0.0.1 only.

#include "cindermoorlinkselector.h"
#include "cindermoorlinkselectorwidget.h"
#include "dialoganswerer.h"
#include "onlineservice.h"
#include "webenginetestmain.h"
#include "wikipediaruslinkselector.h"
#include "wikipediaruslinkselectorwidget.h"
#include "wikipediasite.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

class TestLinkPreviews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void doubleClickPreviewsTheArticle();
    void doubleClickPreviewsTheServiceDocument();

private:
    // Double-clicks the first result and waits until the preview has asked `http` for `path`.
    void previewFirstResult(ResultsLinkSelectorWidget *widget, FakeHttpService *http, const QString &path);

    OutsideRequestCounter *m_outside = nullptr;
    std::unique_ptr<OnlineService> m_service;
    std::unique_ptr<FakeHttpService> m_wiki;
    std::unique_ptr<DialogAnswerer> m_answers;
};

void TestLinkPreviews::initTestCase()
{
    m_outside = new OutsideRequestCounter(QString(), this);
    m_outside->allowLoopback();
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(m_outside);
}

void TestLinkPreviews::init()
{
    m_service = std::make_unique<OnlineService>();
    QVERIFY(m_service->isReady());
    m_wiki = std::make_unique<FakeHttpService>();
    QVERIFY(m_wiki->listen());
    WikipediaSite::setAddress(m_wiki->baseUrl().toString());
    m_wiki->route("GET", QStringLiteral("/w/api.php"), [](const FakeHttpRequest &) {
        return FakeHttpReply::json(R"({"query":{"search":[{"title":"Paris café + more"}]}})");
    });
    m_wiki->routePrefix("GET", QStringLiteral("/wiki/"), [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, "<html><body>article</body></html>", "text/html");
    });
    m_service->http.route("GET", QStringLiteral("/documents/public_search.json"),
                          [](const FakeHttpRequest &) { return FakeHttpReply::json(R"([{"id":42,"title":"Answer"}])"); });
    m_service->http.route("GET", QStringLiteral("/documents/42.html"), [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, "<html><body>document</body></html>", "text/html");
    });
    m_answers = std::make_unique<DialogAnswerer>();
    m_outside->clear();
}

void TestLinkPreviews::cleanup()
{
    QCOMPARE(m_answers->unexpectedCount(), 0);
    QCOMPARE(m_outside->outside(), QStringList());
    m_answers.reset();
    WikipediaSite::setAddress(QString());
    m_wiki.reset();
    m_service.reset();
}

void TestLinkPreviews::previewFirstResult(ResultsLinkSelectorWidget *widget, FakeHttpService *http,
                                          const QString &path)
{
    QTreeWidget *tree = widget->resultsTree();
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, 10000);
    widget->resize(600, 400);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    bool loaded = false;
    m_answers->handle([&](QDialog *dialog) {
        auto *view = dialog->findChild<QWebEngineView *>();
        QTRY_VERIFY_WITH_TIMEOUT(http->count("GET", path) == 1, 30000);
        loaded = view != nullptr;
        auto *close = dialog->findChild<QPushButton *>();
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
    });
    const QPoint at = tree->visualItemRect(tree->topLevelItem(0)).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(m_answers->waitUntilAnswered(40000));
    QVERIFY(loaded);
}

void TestLinkPreviews::doubleClickPreviewsTheArticle()
{
    WikipediaRusLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<WikipediaRusLinkSelectorWidget *>(base.get());
    widget->queryEdit()->setText(QStringLiteral("paris"));
    widget->search();
    previewFirstResult(widget, m_wiki.get(), QStringLiteral("/wiki/Paris café + more"));
    QCOMPARE(widget->link(), m_wiki->baseUrl().toString() + QStringLiteral("wiki/Paris%20caf%C3%A9%20%2B%20more"));
    QVERIFY(!m_wiki->lastRequest().hasHeader("Authorization"));
}

void TestLinkPreviews::doubleClickPreviewsTheServiceDocument()
{
    CindermoorLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<CindermoorLinkSelectorWidget *>(base.get());
    widget->queryEdit()->setText(QStringLiteral("answer"));
    widget->search();
    previewFirstResult(widget, &m_service->http, QStringLiteral("/documents/42.html"));
    QCOMPARE(widget->link(), m_service->host() + QStringLiteral("documents/42.html"));
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestLinkPreviews)
#include "tst_linkpreviews.moc"
