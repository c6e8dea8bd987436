#include "cindermoordocslinksearch.h"
#include "cindermoorlinkselector.h"
#include "cindermoorlinkselectorwidget.h"
#include "cindermoorsharedlinkselector.h"
#include "cindermoorsharedlinkselectorwidget.h"
#include "linkrequests.h"
#include "onlineservice.h"
#include "statepixmaps.h"
#include "testhome.h"
#include "wikipediaruslinkselector.h"
#include "wikipediaruslinkselectorwidget.h"
#include "wikipediasite.h"
#include "zadeauth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

QStringList titles(QTreeWidget *tree)
{
    QStringList list;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        list << tree->topLevelItem(i)->text(0);
    return list;
}

QByteArray wikiReply(const QStringList &titles)
{
    QJsonArray search;
    for (const QString &title : titles)
        search.append(QJsonObject{{QStringLiteral("title"), title}});
    return QJsonDocument(QJsonObject{{QStringLiteral("query"), QJsonObject{{QStringLiteral("search"), search}}}})
        .toJson(QJsonDocument::Compact);
}

bool cursorIsNormal(QWidget *widget)
{
    return widget->cursor().shape() != Qt::WaitCursor;
}

} // namespace

class TestNetworkLinkSelectors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selectorsOfferTabsAndTakeNoLinks();
    void wikipediaSendsEachTextAsOneEncodedItem_data();
    void wikipediaSendsEachTextAsOneEncodedItem();
    void wikipediaRepliesOfAnotherShapeKeepTheTree_data();
    void wikipediaRepliesOfAnotherShapeKeepTheTree();
    void emptyQuerySendsNothing();
    void secondSearchAbortsTheFirst();
    void publicResultsFollowTheIdRules();
    void publicRepliesOfAnotherShapeKeepTheTree_data();
    void publicRepliesOfAnotherShapeKeepTheTree();
    void aHundredThousandResultsFillTheTree();
    void silentServiceEndsInATimeOut();
    void sharedListGoesOutAtOnceWithTheToken();
    void sharedListSendsNothingOffline();

    void docsSearchReadsTheXmlList();
    void docsSearchIsSilentOnBadReplies_data();
    void docsSearchIsSilentOnBadReplies();
    void docsSearchWithEmptyTextAsksNothing();
    void docsSearchKeepsOnlyTheLastRequest();

private:
    std::unique_ptr<OnlineService> m_service;
    std::unique_ptr<FakeHttpService> m_wiki;
    QByteArray m_wikiAnswer;
    QByteArray m_publicAnswer;
    QByteArray m_sharedAnswer;
    QByteArray m_xmlAnswer;
};

void TestNetworkLinkSelectors::init()
{
    m_service = std::make_unique<OnlineService>();
    QVERIFY(m_service->isReady());
    m_wiki = std::make_unique<FakeHttpService>();
    QVERIFY(m_wiki->listen());
    WikipediaSite::setAddress(m_wiki->baseUrl().toString());
    m_wikiAnswer = wikiReply({QStringLiteral("Alpha")});
    m_wiki->route("GET", QStringLiteral("/w/api.php"),
                  [this](const FakeHttpRequest &) { return FakeHttpReply::json(m_wikiAnswer); });
    m_publicAnswer = R"([{"id":5,"title":"Five"}])";
    m_sharedAnswer = R"([{"id":7,"title":"Shared seven"}])";
    m_xmlAnswer = "<documents><document><id>3</id><title>Three</title></document></documents>";
    m_service->http.route("GET", QStringLiteral("/documents/public_search.json"),
                          [this](const FakeHttpRequest &) { return FakeHttpReply::json(m_publicAnswer); });
    m_service->http.route("GET", QStringLiteral("/documents.json"),
                          [this](const FakeHttpRequest &) { return FakeHttpReply::json(m_sharedAnswer); });
    m_service->http.route("GET", QStringLiteral("/documents/public_search.xml"),
                          [this](const FakeHttpRequest &) { return FakeHttpReply::xml(m_xmlAnswer); });
    m_service->clearLog();
}

void TestNetworkLinkSelectors::cleanup()
{
    LinkRequests::setMaxReplySize(0);
    WikipediaSite::setAddress(QString());
    m_wiki.reset();
    m_service.reset();
}

void TestNetworkLinkSelectors::selectorsOfferTabsAndTakeNoLinks()
{
    WikipediaRusLinkSelector wiki;
    CindermoorLinkSelector pub;
    CindermoorSharedLinkSelector shared;
    QCOMPARE(wiki.shortName(), QStringLiteral("Wikipedia(ru)"));
    QCOMPARE(pub.shortName(), QStringLiteral("Public document"));
    QCOMPARE(pub.title(), QStringLiteral("Service public document"));
    QCOMPARE(shared.shortName(), QStringLiteral("Service shared document"));
    for (ILinkSelector *selector : {static_cast<ILinkSelector *>(&wiki),
                                    static_cast<ILinkSelector *>(&pub),
                                    static_cast<ILinkSelector *>(&shared)}) {
        QString link = QStringLiteral("https://example.org/");
        QVERIFY(!selector->acceptsLink(link));
        QVERIFY(!selector->fixLink(link));
        QCOMPARE(link, QStringLiteral("https://example.org/"));
        QVERIFY(!selector->icon().normal.isNull());
    }
}

void TestNetworkLinkSelectors::wikipediaSendsEachTextAsOneEncodedItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ampersand") << QStringLiteral("salt & pepper");
    QTest::newRow("hash") << QStringLiteral("C#");
    QTest::newRow("percent") << QStringLiteral("100% and %41");
    QTest::newRow("plus") << QStringLiteral("1+1=2");
    QTest::newRow("blanks") << QStringLiteral("  two  words ");
    QTest::newRow("non-ascii") << QStringLiteral("Москва ёж");
}

void TestNetworkLinkSelectors::wikipediaSendsEachTextAsOneEncodedItem()
{
    QFETCH(QString, text);
    m_wikiAnswer = wikiReply({text});
    WikipediaRusLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = qobject_cast<WikipediaRusLinkSelectorWidget *>(base.get());
    QVERIFY(widget);
    widget->queryEdit()->setText(text);
    QTest::mouseClick(widget->searchButton(), Qt::LeftButton);
    QVERIFY(!cursorIsNormal(widget));
    QTRY_COMPARE_WITH_TIMEOUT(widget->resultsTree()->topLevelItemCount(), 1, 10000);
    QVERIFY(cursorIsNormal(widget));

    const FakeHttpRequest request = m_wiki->lastRequest();
    const QList<QPair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
    const QStringList keys = {"action", "list", "utf8", "srsearch", "format"};
    QCOMPARE(items.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(items.at(i).first, keys.at(i));
    QCOMPARE(items.at(3).second, text);
    QVERIFY(items.at(2).second.isEmpty());
    // Neither the service's token nor its header goes to the encyclopedia.
    QVERIFY(!request.hasHeader("Authorization"));
    QVERIFY(!request.hasHeader("X-CmDesktopClient"));

    // The article link names exactly the title.
    QTreeWidgetItem *item = widget->resultsTree()->topLevelItem(0);
    widget->resultsTree()->itemClicked(item, 0);
    const QUrl link(widget->link());
    QCOMPARE(link.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(link.path(QUrl::FullyDecoded), QStringLiteral("/wiki/") + text);
    QVERIFY(!widget->link().contains(QLatin1Char('+')));
    QVERIFY(!widget->link().contains(QLatin1Char(' ')));
}

void TestNetworkLinkSelectors::wikipediaRepliesOfAnotherShapeKeepTheTree_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    const QStringList before = {QStringLiteral("Alpha")};
    QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << before;
    QTest::newRow("array") << 200 << QByteArray("[1,2]") << before;
    QTest::newRow("http error") << 500 << wikiReply({QStringLiteral("Beta")}) << before;
    QTest::newRow("truncated") << 200 << wikiReply({QStringLiteral("Beta")}).left(20) << before;
    QTest::newRow("object without results") << 200 << QByteArray("{\"query\":{}}") << QStringList();
    QTest::newRow("empty and odd titles skipped")
        << 200 << QByteArray(R"({"query":{"search":[{"title":""},{"title":5},7,{"title":"Gamma"}]}})")
        << QStringList{QStringLiteral("Gamma")};
    QTest::newRow("huge title") << 200 << wikiReply({QString(200000, QLatin1Char('x'))})
                                << QStringList{QString(200000, QLatin1Char('x'))};
}

void TestNetworkLinkSelectors::wikipediaRepliesOfAnotherShapeKeepTheTree()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    WikipediaRusLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<WikipediaRusLinkSelectorWidget *>(base.get());
    widget->queryEdit()->setText(QStringLiteral("first"));
    widget->search();
    QTRY_COMPARE_WITH_TIMEOUT(titles(widget->resultsTree()), QStringList{QStringLiteral("Alpha")}, 10000);

    m_wikiAnswer = body;
    if (status != 200)
        m_wiki->injectStatus("GET", QStringLiteral("/w/api.php"), status);
    const int before = m_wiki->requests().size();
    widget->search();
    QTRY_VERIFY_WITH_TIMEOUT(!widget->isRequestPending(), 10000);
    QCOMPARE(m_wiki->requests().size(), before + 1);
    QCOMPARE(titles(widget->resultsTree()), expected);
    QVERIFY(cursorIsNormal(widget));
}

void TestNetworkLinkSelectors::emptyQuerySendsNothing()
{
    WikipediaRusLinkSelector wiki;
    CindermoorLinkSelector pub;
    std::unique_ptr<ILinkSelectorWidget> w(wiki.createWidget(nullptr));
    std::unique_ptr<ILinkSelectorWidget> p(pub.createWidget(nullptr));
    QTest::mouseClick(static_cast<WikipediaRusLinkSelectorWidget *>(w.get())->searchButton(), Qt::LeftButton);
    QTest::mouseClick(static_cast<CindermoorLinkSelectorWidget *>(p.get())->searchButton(), Qt::LeftButton);
    QVERIFY(!static_cast<ResultsLinkSelectorWidget *>(w.get())->isRequestPending());
    QVERIFY(!static_cast<ResultsLinkSelectorWidget *>(p.get())->isRequestPending());
    QTest::qWait(100);
    QCOMPARE(m_wiki->requests().size(), 0);
    QCOMPARE(m_service->http.count("GET", QStringLiteral("/documents/public_search.json")), 0);
}

void TestNetworkLinkSelectors::secondSearchAbortsTheFirst()
{
    m_service->http.route("GET", QStringLiteral("/documents/public_search.json"),
                          [](const FakeHttpRequest &r) {
                              const QString q = r.query.queryItemValue("query", QUrl::FullyDecoded);
                              if (q == QLatin1String("slow"))
                                  return FakeHttpReply::json(R"([{"id":1,"title":"Slow"}])").withLatency(1500);
                              return FakeHttpReply::json(R"([{"id":2,"title":"Fast"}])");
                          });
    CindermoorLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<CindermoorLinkSelectorWidget *>(base.get());
    widget->queryEdit()->setText(QStringLiteral("slow"));
    widget->search();
    QTRY_COMPARE_WITH_TIMEOUT(m_service->http.inFlight(), 1, 10000);
    widget->queryEdit()->setText(QStringLiteral("fast"));
    widget->search();
    QTRY_COMPARE_WITH_TIMEOUT(titles(widget->resultsTree()), QStringList{QStringLiteral("Fast")}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->http.inFlight(), 0, 10000);
    QTest::qWait(200);
    QCOMPARE(titles(widget->resultsTree()), QStringList{QStringLiteral("Fast")});
    QVERIFY(cursorIsNormal(widget));
}

void TestNetworkLinkSelectors::publicResultsFollowTheIdRules()
{
    m_publicAnswer = R"([{"id":5,"title":"Five"},{"title":"No id"},{"id":-3,"title":"Negative"},
        {"id":1e30,"title":"Huge"},{"id":"12","title":"Text id"},{"id":9,"title":""},
        {"id":4.9,"title":"Fraction"},"junk"])";
    CindermoorLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<CindermoorLinkSelectorWidget *>(base.get());
    widget->queryEdit()->setText(QStringLiteral("a & b"));
    widget->search();
    QTRY_VERIFY_WITH_TIMEOUT(widget->resultsTree()->topLevelItemCount() > 0, 10000);
    QCOMPARE(titles(widget->resultsTree()),
             (QStringList{"Five", "No id", "Negative", "Text id", "Fraction"}));
    const QStringList ids = {"5", "0", "-3", "0", "4"};
    for (int i = 0; i < ids.size(); ++i) {
        widget->resultsTree()->itemClicked(widget->resultsTree()->topLevelItem(i), 0);
        QCOMPARE(widget->link(), m_service->host() + "documents/" + ids.at(i) + ".html");
    }
    const FakeHttpRequest request =
        m_service->http.requests("GET", QStringLiteral("/documents/public_search.json")).last();
    QCOMPARE(request.query.queryItemValue("query", QUrl::FullyDecoded), QStringLiteral("a & b"));
    QCOMPARE(request.query.queryItems().size(), 1);
    QVERIFY(request.header("Authorization").startsWith("Bearer "));
}

void TestNetworkLinkSelectors::publicRepliesOfAnotherShapeKeepTheTree_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("cap");
    QTest::newRow("xml") << 200 << QByteArray("<documents/>") << 0;
    QTest::newRow("object") << 200 << QByteArray(R"({"id":1,"title":"x"})") << 0;
    QTest::newRow("not found") << 404 << QByteArray("[]") << 0;
    QTest::newRow("over the size cap")
        << 200 << QByteArray(R"([{"id":8,"title":")") + QByteArray(4000, 'y') + QByteArray("\"}]") << 1000;
}

void TestNetworkLinkSelectors::publicRepliesOfAnotherShapeKeepTheTree()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, cap);
    CindermoorLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<CindermoorLinkSelectorWidget *>(base.get());
    widget->queryEdit()->setText(QStringLiteral("x"));
    widget->search();
    QTRY_COMPARE_WITH_TIMEOUT(titles(widget->resultsTree()), QStringList{QStringLiteral("Five")}, 10000);
    m_publicAnswer = body;
    LinkRequests::setMaxReplySize(cap);
    if (status != 200)
        m_service->http.injectStatus("GET", QStringLiteral("/documents/public_search.json"), status);
    widget->search();
    QTRY_VERIFY_WITH_TIMEOUT(!widget->isRequestPending(), 10000);
    QCOMPARE(titles(widget->resultsTree()), QStringList{QStringLiteral("Five")});
    QVERIFY(cursorIsNormal(widget));
}

void TestNetworkLinkSelectors::aHundredThousandResultsFillTheTree()
{
    QByteArray body = "[";
    for (int i = 0; i < 100000; ++i)
        body += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1) + R"(,"title":"D)"
                + QByteArray::number(i) + "\"}";
    body += "]";
    m_publicAnswer = body;
    CindermoorLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<CindermoorLinkSelectorWidget *>(base.get());
    widget->queryEdit()->setText(QStringLiteral("d"));
    widget->search();
    QTRY_COMPARE_WITH_TIMEOUT(widget->resultsTree()->topLevelItemCount(), 100000, 60000);
}

void TestNetworkLinkSelectors::silentServiceEndsInATimeOut()
{
    m_service->http.setSilent(true);
    CindermoorLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<CindermoorLinkSelectorWidget *>(base.get());
    widget->queryEdit()->setText(QStringLiteral("x"));
    widget->search();
    QVERIFY(!cursorIsNormal(widget));
    // The transfer time-out of the signed-in user (a few seconds here) ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!widget->isRequestPending(), 8 * OnlineService::transferTimeoutMs);
    QVERIFY(cursorIsNormal(widget));
    QCOMPARE(widget->resultsTree()->topLevelItemCount(), 0);
}

void TestNetworkLinkSelectors::sharedListGoesOutAtOnceWithTheToken()
{
    CindermoorSharedLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<CindermoorSharedLinkSelectorWidget *>(base.get());
    QTRY_COMPARE_WITH_TIMEOUT(titles(widget->resultsTree()), QStringList{QStringLiteral("Shared seven")}, 10000);
    const FakeHttpRequest request = m_service->http.requests("GET", QStringLiteral("/documents.json")).last();
    QCOMPARE(request.query.queryItemValue("category_id"), QStringLiteral("shared"));
    QCOMPARE(request.header("Authorization"),
             "Bearer " + m_service->signIn.tokenOf(QStringLiteral("ann@example.org")).toUtf8());
    widget->resultsTree()->itemClicked(widget->resultsTree()->topLevelItem(0), 0);
    QCOMPARE(widget->link(), m_service->host() + "documents/7.html");

    m_sharedAnswer = R"([{"id":8,"title":"Eight"}])";
    QTest::mouseClick(widget->updateButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(titles(widget->resultsTree()), QStringList{QStringLiteral("Eight")}, 10000);
}

void TestNetworkLinkSelectors::sharedListSendsNothingOffline()
{
    m_service->goOffline();
    m_service->clearLog();
    CindermoorSharedLinkSelector selector;
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<CindermoorSharedLinkSelectorWidget *>(base.get());
    QTest::mouseClick(widget->updateButton(), Qt::LeftButton);
    QVERIFY(!widget->isRequestPending());
    QTest::qWait(100);
    QCOMPARE(m_service->http.count("GET", QStringLiteral("/documents.json")), 0);
    QCOMPARE(widget->resultsTree()->topLevelItemCount(), 0);
}

void TestNetworkLinkSelectors::docsSearchReadsTheXmlList()
{
    m_xmlAnswer = "<?xml version=\"1.0\"?><documents><document><id>3</id><title>Three</title></document>"
                  "<document><title>No id</title></document><note/>"
                  "<document><id>4</id><title>Four &amp; more</title></document></documents>";
    CindermoorDocsLinkSearch search;
    QSignalSpy spy(&search, &ILinkSearchEngine::updateList);
    search.search(QStringLiteral("50% + #1"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.at(0).at(0).toStringList(), (QStringList{"Three", "Four & more"}));
    QCOMPARE(spy.at(0).at(1).toStringList(),
             (QStringList{m_service->host() + "documents/3.html", m_service->host() + "documents/4.html"}));
    const FakeHttpRequest request =
        m_service->http.requests("GET", QStringLiteral("/documents/public_search.xml")).last();
    QCOMPARE(request.query.queryItemValue("query", QUrl::FullyDecoded), QStringLiteral("50% + #1"));
    QVERIFY(request.header("Authorization").startsWith("Bearer "));
}

void TestNetworkLinkSelectors::docsSearchIsSilentOnBadReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("nil-classes") << 200 << QByteArray("<nil-classes type=\"array\"/>");
    QTest::newRow("not xml") << 200 << QByteArray("[{\"id\":1}]");
    QTest::newRow("truncated") << 200 << QByteArray("<documents><document><id>3</id><tit");
    QTest::newRow("http error") << 503 << QByteArray("<documents/>");
}

void TestNetworkLinkSelectors::docsSearchIsSilentOnBadReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_xmlAnswer = body;
    if (status != 200)
        m_service->http.injectStatus("GET", QStringLiteral("/documents/public_search.xml"), status);
    CindermoorDocsLinkSearch search;
    QSignalSpy spy(&search, &ILinkSearchEngine::updateList);
    search.search(QStringLiteral("x"));
    QTRY_VERIFY_WITH_TIMEOUT(!search.isRequestPending(), 10000);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 0);
}

void TestNetworkLinkSelectors::docsSearchWithEmptyTextAsksNothing()
{
    CindermoorDocsLinkSearch search;
    QSignalSpy spy(&search, &ILinkSearchEngine::updateList);
    search.search(QString());
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.at(0).at(0).toStringList().isEmpty());
    QVERIFY(!search.isRequestPending());
    QCOMPARE(m_service->http.count("GET", QStringLiteral("/documents/public_search.xml")), 0);
}

void TestNetworkLinkSelectors::docsSearchKeepsOnlyTheLastRequest()
{
    m_service->http.route("GET", QStringLiteral("/documents/public_search.xml"),
                          [](const FakeHttpRequest &r) {
                              const QString q = r.query.queryItemValue("query", QUrl::FullyDecoded);
                              const QByteArray body = "<documents><document><id>1</id><title>" + q.toUtf8()
                                                      + "</title></document></documents>";
                              return FakeHttpReply::xml(body).withLatency(q == QLatin1String("slow") ? 1500 : 0);
                          });
    CindermoorDocsLinkSearch search;
    QSignalSpy spy(&search, &ILinkSearchEngine::updateList);
    search.search(QStringLiteral("slow"));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->http.inFlight(), 1, 10000);
    search.search(QStringLiteral("fast"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->http.inFlight(), 0, 10000);
    QTest::qWait(200);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{QStringLiteral("fast")});
}

LUMENHALL_TEST_MAIN(TestNetworkLinkSelectors)
#include "tst_networklinkselectors.moc"
