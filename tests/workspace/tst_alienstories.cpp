#include "alienobjectscontroller.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "editorcontrollerparams.h"
#include "fixturestoragesfactory.h"
#include "iconchangingbutton.h"
#include "managersfixture.h"
#include "mapscontrollermaker.h"
#include "objectssyncronizer.h"
#include "onlineservice.h"
#include "recordingmapscontroller.h"
#include "simplesearchforalienstories.h"
#include "storiescontroller.h"
#include "storyclasseswidget.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Ten levels of ten-fold entities: a few hundred bytes that would expand to gigabytes.
QByteArray entityBomb()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE documents [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    QByteArray previous = "&a;";
    for (char c = 'b'; c <= 'k'; ++c) {
        xml += "<!ENTITY " + QByteArray(1, c) + " \"" + previous.repeated(10) + "\">\n";
        previous = "&" + QByteArray(1, c) + ";";
    }
    return xml + "]>\n<documents><document><title>" + previous + "</title></document></documents>";
}

QByteArray pagination(int current, int total, int pages)
{
    return QStringLiteral("{\"current_page\":%1,\"total\":%2,\"total_pages\":%3}")
        .arg(current).arg(total).arg(pages).toLatin1();
}

} // namespace

// Other users' public documents: the search form, the pages read from the service's public
// lists and kept until the next search, and the pane with its list, page buttons, marks,
// links and saving, over the signed-in fake service.
class TestAlienStories : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lastDocumentsListAndMark();
    void searchQueryWithClasses_data();
    void searchQueryWithClasses();
    void emptySearchSendsNothing();
    void classesFilterDialog();
    void pagingReusesReadPages();
    void pageButtons_data();
    void pageButtons();
    void badReplies_data();
    void badReplies();
    void failedPageIsAskedAgain_data();
    void failedPageIsAskedAgain();
    void rejectedDocumentsAreSkipped();
    void nilClassesAndNoHeader();
    void silentPeerEndsByTimeOut();
    void bearerOnlyToOwnHost();
    void documentUrl_data();
    void documentUrl();
    void bookmarkWithUnsafeSourceOpensNothing();
    void markClicksOpenCurrentPage();
    void secondSwitchSendsNothing();
    void saveEmitsSelectedDocument();
    void endToEndSearchPageAndSave();
    void defaultPicturesAreShipped();
    void russianTexts();

private:
    qint64 addDocument(const QString &title, bool withPosition = false, int type = 1,
                       const QString &source = QString());
    QByteArray pageBody(const QList<qint64> &ids) const;
    void servePage(int page, const QList<qint64> &ids, const QByteArray &header);
    void makePane(const QString &baseUrl = QString());
    int listRequests() const;
    QStringList titles() const;

    std::unique_ptr<OnlineService> m_service;
    std::unique_ptr<ManagersFixture> m_fixture;
    std::unique_ptr<FixtureStoragesFactory> m_factory;
    std::unique_ptr<SimpleSearchForAlienStories> m_engine;
    std::unique_ptr<AlienObjectsController> m_pane;
    RecordingMapsController *m_maps = nullptr;
    QMap<int, FakeHttpReply> m_replies;   // page -> answer
};

void TestAlienStories::initTestCase()
{
    registerAlienStoriesHooks();
    OSMaps::registerMapsControllerMaker(
        [this](int, const OSMaps::MapsSettings &settings, QObject *parent) -> OSMaps::IMapsController * {
            auto *maps = new RecordingMapsController;
            maps->setParent(parent);
            maps->setObjectName(settings.name);
            m_maps = maps;
            return maps;
        });
}

void TestAlienStories::init()
{
    m_service.reset(new OnlineService);
    QVERIFY(m_service->isReady());
    m_fixture.reset(new ManagersFixture);
    QVERIFY(m_fixture->isReady());
    m_factory.reset(new FixtureStoragesFactory(m_fixture.get()));
    m_replies.clear();
    auto handler = [this](const FakeHttpRequest &request) {
        const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
        return m_replies.contains(page) ? m_replies.value(page)
                                        : FakeHttpReply::text(404, "Not Found");
    };
    m_service->http.route("GET", QStringLiteral("/documents/public.xml"), handler);
    m_service->http.route("GET", QStringLiteral("/documents/public_search.xml"), handler);
    m_service->clearLog();
}

void TestAlienStories::cleanup()
{
    m_pane.reset();
    m_engine.reset();
    m_maps = nullptr;
    m_factory.reset();
    m_fixture.reset();
    m_service.reset();
}

qint64 TestAlienStories::addDocument(const QString &title, bool withPosition, int type,
                                     const QString &source)
{
    FakeXmlService::Fields fields{{"title", title}, {"types", QString::number(type)},
                                  {"source", source}, {"categories-ids", "12"}, {"unsorted", "0"}};
    if (withPosition) {
        fields["longitude"] = QStringLiteral("2.35");
        fields["latitude"] = QStringLiteral("48.85");
        fields["zoom"] = QStringLiteral("12");
    }
    const qint64 id = m_service->xml.add(FakeXmlService::Documents, fields);
    m_service->xml.setContent(id, "text of " + title.toUtf8());
    return id;
}

QByteArray TestAlienStories::pageBody(const QList<qint64> &ids) const
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<documents type=\"array\">\n";
    for (qint64 id : ids) {
        const QByteArray one = FakeXmlService::objectXml(
            QStringLiteral("document"), m_service->xml.fields(FakeXmlService::Documents, id));
        body += one.mid(one.indexOf("<document"));
    }
    return body + "</documents>\n";
}

void TestAlienStories::servePage(int page, const QList<qint64> &ids, const QByteArray &header)
{
    FakeHttpReply reply = FakeHttpReply::xml(pageBody(ids));
    if (!header.isNull())
        reply.withHeader("X-Pagination", header);
    m_replies.insert(page, reply);
}

void TestAlienStories::makePane(const QString &baseUrl)
{
    m_engine.reset(new SimpleSearchForAlienStories(
        m_factory.get(), &m_fixture->types,
        baseUrl.isEmpty() ? m_service->host() : baseUrl));
    AlienObjectsControllerSettings settings;
    settings.engine = m_engine.get();
    m_pane.reset(new AlienObjectsController(settings));
    m_pane->resultsWidget();
    m_pane->contentWidget();
}

int TestAlienStories::listRequests() const
{
    int count = 0;
    for (const QByteArray &line : m_service->requestLines()) {
        if (line.contains("/documents/public"))
            ++count;
    }
    return count;
}

QStringList TestAlienStories::titles() const
{
    QStringList out;
    QTreeWidget *tree = m_pane->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out.append(tree->topLevelItem(i)->text(0));
    return out;
}

void TestAlienStories::lastDocumentsListAndMark()
{
    const qint64 a = addDocument(QStringLiteral("Old bridge"), true);
    const qint64 b = addDocument(QStringLiteral("No place"));
    servePage(1, {a, b}, pagination(1, 2, 1));
    makePane();
    QVERIFY(m_maps);
    QCOMPARE(m_maps->objectName(), QStringLiteral("YTAAlienStories"));

    m_engine->showLastDocumentsIfEmpty();
    QCOMPARE(m_service->requestLines(), QByteArrayList{"GET /documents/public.xml?page=1"});
    QCOMPARE(titles(), (QStringList{"Old bridge", "No place"}));
    QTreeWidgetItem *first = m_pane->tree()->topLevelItem(0);
    QCOMPARE(first->data(0, Qt::UserRole).toLongLong(), a);
    QCOMPARE(first->data(0, Qt::UserRole + 1).toInt(), 0);
    QCOMPARE(m_engine->total(), 2);
    QCOMPARE(m_engine->pagesCount(), 1);

    QCOMPARE(m_maps->marks.size(), 1);
    const OSMaps::Mark mark = m_maps->marks.first();
    QCOMPARE(mark.title, QStringLiteral("Old bridge"));
    QCOMPARE(mark.iconName, QStringLiteral("info"));
    QCOMPARE(mark.type, m_pane->markType());
    const OSMaps::GRealPoint where = m_maps->pixelToLonLat(mark.pos(18), 18);
    QVERIFY(qAbs(where.longitude - 2.35) < 1e-3);
    QVERIFY(qAbs(where.latitude - 48.85) < 1e-3);
    QCOMPARE(m_pane->markDocuments().value(mark.id), a);

    // Read documents keep no categories of their owner's storage.
    QList<BaseDocumentDescr> page;
    QVERIFY(m_engine->documentsPage(page, 1));
    QCOMPARE(page.first().categories, QList<qint64>{-1});
}

void TestAlienStories::searchQueryWithClasses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QString>("query");
    QTest::newRow("word and classes") << "garden" << QStringList{"#@011", "#@012"}
                                      << "garden #@011 #@012";
    QTest::newRow("classes only") << "" << QStringList{"#@011", "#@012"} << "#@011 #@012";
    QTest::newRow("url syntax typed") << "a&b=c+d #x %20" << QStringList{}
                                      << "a&b=c+d #x %20";
}

void TestAlienStories::searchQueryWithClasses()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, classes);
    QFETCH(QString, query);

    servePage(1, {addDocument(QStringLiteral("Found"))}, pagination(1, 1, 1));
    makePane();
    m_engine->setClassFilter(classes);
    m_engine->widget()->findChild<QLineEdit *>(QStringLiteral("docsSearchText"))->setText(typed);
    DialogAnswerer answerer;
    m_engine->onSearchClicked();
    QCOMPARE(answerer.seen().size(), 0);
    QCOMPARE(m_engine->query(), query);
    const QList<FakeHttpRequest> sent =
        m_service->http.requests("GET", QStringLiteral("/documents/public_search.xml"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded), query);
    QCOMPARE(sent.first().query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    QCOMPARE(titles(), QStringList{"Found"});
}

void TestAlienStories::emptySearchSendsNothing()
{
    makePane();
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    m_engine->onSearchClicked();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Searching error"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Empty search query"));
    QCOMPARE(answerer.lastSeen().parent.data(), m_engine->widget());
    QCOMPARE(listRequests(), 0);
    QVERIFY(titles().isEmpty());
    QVERIFY(!m_pane->nextButton()->isEnabled());
    QVERIFY(!m_pane->prevButton()->isEnabled());
}

void TestAlienStories::classesFilterDialog()
{
    makePane();
    m_engine->setClassFilter({"#@003", "garden"});
    QStringList shownTicked;
    DialogAnswerer answerer;
    answerer.handle([&shownTicked](QDialog *dialog) {
        auto *classes = dialog->findChild<StoryClassesWidget *>();
        shownTicked = classes->checkedClasses();
        for (const StoryClassesWidget::Row &row : classes->rows()) {
            if (row.code == QLatin1String("#@011") || row.code == QLatin1String("#@003"))
                static_cast<QCheckBox *>(row.widget)->toggle();
        }
        QPushButton *close = dialog->findChild<QPushButton *>();
        QCOMPARE(close->text(), QStringLiteral("Close"));
        close->click();
    });
    m_engine->onClassesFilterClicked();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(shownTicked, QStringList{"#@003"});
    QCOMPARE(m_engine->classFilter(), QStringList{"#@011"});
}

void TestAlienStories::pagingReusesReadPages()
{
    servePage(1, {addDocument(QStringLiteral("one"))}, pagination(1, 3, 3));
    servePage(2, {addDocument(QStringLiteral("two"))}, pagination(2, 3, 3));
    servePage(3, {addDocument(QStringLiteral("three"))}, pagination(3, 3, 3));
    makePane();
    m_engine->showLastDocumentsIfEmpty();
    m_pane->onNextPageClicked();
    m_pane->onNextPageClicked();
    QCOMPARE(titles(), QStringList{"three"});
    QCOMPARE(listRequests(), 3);
    m_pane->onNextPageClicked();   // beyond the count: nothing
    QCOMPARE(m_pane->currentPage(), 3);
    m_pane->onPrevPageClicked();
    m_pane->onPrevPageClicked();
    m_pane->onPrevPageClicked();   // below page 1: nothing
    QCOMPARE(titles(), QStringList{"one"});
    QCOMPARE(m_pane->currentPage(), 1);
    QCOMPARE(listRequests(), 3);
    QCOMPARE(m_engine->cachedPages(), (QList<int>{1, 2, 3}));

    // A new search forgets them.
    m_engine->onLastDocsClicked();
    QCOMPARE(listRequests(), 4);
    QCOMPARE(m_engine->cachedPages(), QList<int>{1});
}

void TestAlienStories::pageButtons_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("forwards");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    QTest::newRow("single page") << 1 << 0 << false << false;
    QTest::newRow("first of three") << 3 << 0 << false << true;
    QTest::newRow("middle of three") << 3 << 1 << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << false;
}

void TestAlienStories::pageButtons()
{
    QFETCH(int, pages);
    QFETCH(int, forwards);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    for (int p = 1; p <= pages; ++p)
        servePage(p, {addDocument(QStringLiteral("page %1").arg(p))}, pagination(p, pages, pages));
    makePane();
    m_engine->showLastDocumentsIfEmpty();
    for (int i = 0; i < forwards; ++i)
        m_pane->onNextPageClicked();
    QCOMPARE(m_pane->prevButton()->isEnabled(), prev);
    QCOMPARE(m_pane->nextButton()->isEnabled(), next);
}

void TestAlienStories::badReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("body");   // "@page" for a good page body
    QTest::addColumn<QString>("error");     // the start of the warning's text

    const QByteArray good = "@page";
    const QByteArray header = pagination(1, 40, 2);
    QTest::newRow("not xml") << 200 << header << QByteArray("{\"documents\":[]}") << "invalid xml";
    QTest::newRow("empty body") << 200 << header << QByteArray("") << "invalid xml";
    QTest::newRow("entity bomb") << 200 << header << entityBomb() << "invalid xml";
    QTest::newRow("other root") << 200 << header << QByteArray("<categories/>") << "invalid xml";
    QTest::newRow("body cut short") << 200 << header << QByteArray("cut") << "invalid xml";
    QTest::newRow("header not json") << 200 << QByteArray("page 1 of 2") << good
                                     << "Invalid pagination header";
    QTest::newRow("header an array") << 200 << QByteArray("[1,40,2]") << good
                                     << "Invalid pagination header";
    QTest::newRow("header lacks total")
        << 200 << QByteArray("{\"current_page\":1,\"total_pages\":2}") << good
        << "Invalid pagination header";
    QTest::newRow("non-integral pages")
        << 200 << QByteArray("{\"current_page\":1,\"total\":40,\"total_pages\":2.5}") << good
        << "Invalid pagination header";
    QTest::newRow("text pages")
        << 200 << QByteArray("{\"current_page\":1,\"total\":40,\"total_pages\":\"2\"}") << good
        << "Invalid pagination header";
    QTest::newRow("negative pages")
        << 200 << QByteArray("{\"current_page\":1,\"total\":40,\"total_pages\":-2}") << good
        << "Invalid pagination header";
    QTest::newRow("huge pages")
        << 200 << QByteArray("{\"current_page\":1,\"total\":40,\"total_pages\":1e12}") << good
        << "Invalid pagination header";
    QTest::newRow("another page") << 200 << pagination(2, 40, 2) << good
                                  << "invalid page returned";
    QTest::newRow("peer hangs up") << -1 << header << good << "connection error: ";
    QTest::newRow("not found") << 404 << header << QByteArray("<html>gone</html>")
                               << "connection error: ";
}

void TestAlienStories::badReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);

    const qint64 placed = addDocument(QStringLiteral("placed"), true);
    if (body == "@page")
        body = pageBody({placed});
    else if (body == "cut")
        body = pageBody({placed}).left(pageBody({placed}).size() / 2);
    FakeHttpReply reply = FakeHttpReply::xml(body, qMax(status, 200));
    reply.withHeader("X-Pagination", header);
    reply.hangUp = status == -1;
    m_replies.insert(1, reply);
    makePane();

    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    QElapsedTimer clock;
    clock.start();
    m_engine->showLastDocumentsIfEmpty();
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Search error"));
    QVERIFY2(answerer.lastSeen().text.startsWith(error), qPrintable(answerer.lastSeen().text));
    QCOMPARE(answerer.lastSeen().parent.data(), m_pane->contentWidget());
    QVERIFY(titles().isEmpty());
    QVERIFY(m_maps->marks.isEmpty());
    QVERIFY(!m_pane->nextButton()->isEnabled());
    QVERIFY(!m_pane->prevButton()->isEnabled());
    QVERIFY(!m_pane->saveButton()->isEnabled());
}

void TestAlienStories::failedPageIsAskedAgain_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not xml") << QByteArray("garbage");
    QTest::newRow("other root") << QByteArray("<html/>");
}

void TestAlienStories::failedPageIsAskedAgain()
{
    QFETCH(QByteArray, body);
    m_replies.insert(1, FakeHttpReply::xml(body).withHeader("X-Pagination", pagination(1, 1, 1)));
    makePane();
    QList<BaseDocumentDescr> page;
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    m_engine->onLastDocsClicked();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(listRequests(), 1);
    QVERIFY(!m_engine->documentsPage(page, 1));
    QCOMPARE(m_engine->lastError(), QStringLiteral("invalid xml"));
    QCOMPARE(listRequests(), 2);
    QVERIFY(m_engine->cachedPages().isEmpty());

    // Once the service answers properly the page is there.
    servePage(1, {addDocument(QStringLiteral("back"))}, pagination(1, 1, 1));
    QVERIFY(m_engine->documentsPage(page, 1));
    QCOMPARE(page.size(), 1);
    QCOMPARE(listRequests(), 3);
    QVERIFY(m_engine->lastError().isEmpty());
}

void TestAlienStories::rejectedDocumentsAreSkipped()
{
    const qint64 good = addDocument(QStringLiteral("good"));
    QByteArray body = pageBody({good});
    body.replace("<documents type=\"array\">",
                 "<documents type=\"array\"><document><id>x</id></document>"
                 "<document><title>no id</title></document><other/>text");
    m_replies.insert(1, FakeHttpReply::xml(body).withHeader("X-Pagination", pagination(1, 3, 1)));
    makePane();
    DialogAnswerer answerer;
    m_engine->showLastDocumentsIfEmpty();
    QCOMPARE(answerer.seen().size(), 0);
    QCOMPARE(titles(), QStringList{"good"});
}

void TestAlienStories::nilClassesAndNoHeader()
{
    m_replies.insert(1, FakeHttpReply::xml("<nil-classes type=\"array\"/>")
                            .withHeader("X-Pagination", pagination(1, 0, 0)));
    makePane();
    DialogAnswerer answerer;
    m_engine->showLastDocumentsIfEmpty();
    QCOMPARE(answerer.seen().size(), 0);
    QVERIFY(titles().isEmpty());
    QVERIFY(!m_pane->nextButton()->isEnabled());

    // Without the header: one page, whatever the body holds.
    m_replies.insert(1, FakeHttpReply::xml(pageBody({addDocument(QStringLiteral("a")),
                                                     addDocument(QStringLiteral("b"))})));
    m_engine->onLastDocsClicked();
    QCOMPARE(titles(), (QStringList{"a", "b"}));
    QCOMPARE(m_engine->pagesCount(), 1);
    QCOMPARE(m_engine->total(), 1);
    QVERIFY(!m_pane->nextButton()->isEnabled());
}

void TestAlienStories::silentPeerEndsByTimeOut()
{
    ZADEAuth::instance().setTransferTimeout(400);
    m_replies.insert(1, FakeHttpReply::noAnswer());
    makePane();
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    m_engine->showLastDocumentsIfEmpty();
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY2(answerer.lastSeen().text.startsWith(QLatin1String("connection error: ")),
             qPrintable(answerer.lastSeen().text));
    QVERIFY(titles().isEmpty());
}

void TestAlienStories::bearerOnlyToOwnHost()
{
    servePage(1, {addDocument(QStringLiteral("mine"))}, pagination(1, 1, 1));
    makePane();
    m_engine->showLastDocumentsIfEmpty();
    QVERIFY(m_service->http.lastRequest().header("Authorization").startsWith("Bearer "));

    FakeHttpService other;
    QVERIFY(other.listen());
    const QByteArray body = pageBody({addDocument(QStringLiteral("theirs"))});
    other.route("GET", QStringLiteral("/documents/public.xml"), [body](const FakeHttpRequest &) {
        return FakeHttpReply::xml(body).withHeader("X-Pagination", pagination(1, 1, 1));
    });
    m_pane.reset();
    makePane(other.baseUrl().toString());
    m_engine->showLastDocumentsIfEmpty();
    QCOMPARE(titles(), QStringList{"theirs"});
    QCOMPARE(other.requests().size(), 1);
    QVERIFY(!other.lastRequest().hasHeader("Authorization"));
    QCOMPARE(other.lastRequest().header("X-CmDesktopClient"), QByteArray("1.0"));
}

void TestAlienStories::documentUrl_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("url");   // "@" stands for the base URL
    QTest::newRow("story") << 1 << "http://elsewhere.example/x" << "@documents/42.html";
    QTest::newRow("bookmark http") << 5 << "http://elsewhere.example/x" << "http://elsewhere.example/x";
    QTest::newRow("bookmark https") << 5 << "HTTPS://elsewhere.example/" << "HTTPS://elsewhere.example/";
    QTest::newRow("bookmark ftp") << 5 << "ftp://files.example/a.txt" << "ftp://files.example/a.txt";
    QTest::newRow("bookmark file") << 5 << "file:///etc/passwd" << "";
    QTest::newRow("bookmark script") << 5 << "javascript:alert(1)" << "";
    QTest::newRow("bookmark storage file") << 5 << "storagefile:12" << "";
    QTest::newRow("bookmark no scheme") << 5 << "elsewhere.example" << "";
    QTest::newRow("bookmark empty") << 5 << "" << "";
}

void TestAlienStories::documentUrl()
{
    QFETCH(int, type);
    QFETCH(QString, source);
    QFETCH(QString, url);
    makePane();
    BaseDocumentDescr descr;
    descr.id = 42;
    descr.type = type;
    descr.source = source;
    url.replace(QLatin1Char('@'), m_engine->baseUrl());
    QCOMPARE(m_engine->documentUrl(descr), url);
    BaseCategoryDescr category;
    category.id = 7;
    QCOMPARE(m_engine->categoryUrl(category), m_engine->baseUrl() + "categories/7.html");
    QVERIFY(m_engine->baseUrl().endsWith(QLatin1Char('/')));
}

void TestAlienStories::bookmarkWithUnsafeSourceOpensNothing()
{
    const qint64 bad = addDocument(QStringLiteral("bad"), true, 5, QStringLiteral("file:///etc/passwd"));
    const qint64 good = addDocument(QStringLiteral("good"), false, 5, QStringLiteral("https://ok.example/"));
    servePage(1, {bad, good}, pagination(1, 2, 1));
    makePane();
    m_engine->showLastDocumentsIfEmpty();
    QCOMPARE(titles(), (QStringList{"bad", "good"}));
    QSignalSpy links(m_pane.get(), &AlienObjectsController::openLink);
    m_pane->onTreeItemDClicked(m_pane->tree()->topLevelItem(0));
    m_pane->onMapMarkClicked(m_maps->marks.first().id);
    QCOMPARE(links.size(), 0);
    m_pane->onTreeItemDClicked(m_pane->tree()->topLevelItem(1));
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().first().toString(), QStringLiteral("https://ok.example/"));
}

void TestAlienStories::markClicksOpenCurrentPage()
{
    const qint64 first = addDocument(QStringLiteral("first"), true);
    const qint64 second = addDocument(QStringLiteral("second"), true);
    servePage(1, {first}, pagination(1, 2, 2));
    servePage(2, {second}, pagination(2, 2, 2));
    makePane();
    // A mark of another pane on the same map.
    QList<OSMaps::Mark> foreign{OSMaps::Mark(OSMaps::GPixelPoint(1, 1), 1, "info", "foreign")};
    foreign[0].setType(m_maps->newMarkType());
    m_maps->addMarks(foreign);

    m_engine->showLastDocumentsIfEmpty();
    const qint64 oldMark = m_pane->markDocuments().key(first);
    m_pane->onNextPageClicked();
    QCOMPARE(m_maps->marks.size(), 2);   // the foreign mark and this page's
    const qint64 newMark = m_pane->markDocuments().key(second);

    QSignalSpy links(m_pane.get(), &AlienObjectsController::openLink);
    emit m_maps->markClicked(oldMark, m_pane->markType());
    emit m_maps->markClicked(foreign.first().id, foreign.first().type);
    QCOMPARE(links.size(), 0);
    emit m_maps->markClicked(newMark, m_pane->markType());
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().first().toString(),
             m_engine->baseUrl() + QStringLiteral("documents/%1.html").arg(second));

    m_pane->onTreeItemDClicked(m_pane->tree()->topLevelItem(0));
    QCOMPARE(links.size(), 2);
    QCOMPARE(links.last().first(), links.first().first());
}

void TestAlienStories::secondSwitchSendsNothing()
{
    servePage(1, {addDocument(QStringLiteral("one"))}, pagination(1, 1, 1));
    makePane();
    m_engine->showLastDocumentsIfEmpty();
    m_engine->showLastDocumentsIfEmpty();
    QCOMPARE(listRequests(), 1);
    QSignalSpy shown(m_pane.get(), &AlienObjectsController::mapShown);
    m_pane->showMap();
    QCOMPARE(shown.size(), 1);
}

void TestAlienStories::saveEmitsSelectedDocument()
{
    const qint64 a = addDocument(QStringLiteral("a"));
    const qint64 b = addDocument(QStringLiteral("b"));
    servePage(1, {a, b}, pagination(1, 2, 1));
    makePane();
    m_engine->showLastDocumentsIfEmpty();
    QSignalSpy saved(m_pane.get(), &AlienObjectsController::saveDocument);
    QVERIFY(!m_pane->saveButton()->isEnabled());
    m_pane->onSaveClicked();
    QCOMPARE(saved.size(), 0);
    m_pane->tree()->setCurrentItem(m_pane->tree()->topLevelItem(1));
    QVERIFY(m_pane->saveButton()->isEnabled());
    m_pane->saveButton()->click();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().first().toLongLong(), b);
}

void TestAlienStories::endToEndSearchPageAndSave()
{
    QList<qint64> first, second;
    for (int i = 0; i < 3; ++i)
        first.append(addDocument(QStringLiteral("garden %1").arg(i), i == 0, 0));
    for (int i = 0; i < 2; ++i)
        second.append(addDocument(QStringLiteral("garden %1").arg(3 + i), false, 0));
    servePage(1, first, pagination(1, 5, 2));
    servePage(2, second, pagination(2, 5, 2));
    makePane();

    // The application's path of a saved document: the dispatcher reads it from the service and
    // the stories controller of the user's own storage keeps the copy.
    registerStoriesControllerMaker();
    ObjectsTreeSettings tree;
    tree.storages = m_factory->storages();
    DocEditorsTabWidget editors(m_factory.get(), nullptr, nullptr);
    editors.initControllers(EditorControllerParams(), QBrows::BrowserParams(), tree);
    QVERIFY(editors.storiesController());
    ObjectsSyncronizer dispatcher(nullptr, nullptr, nullptr, nullptr, m_factory.get());
    dispatcher.setDocEditorsTabWidget(&editors);
    connect(m_pane.get(), &AlienObjectsController::saveDocument, &dispatcher,
            &ObjectsSyncronizer::saveAlienDocument);

    QWidget *form = m_engine->widget();
    form->findChild<QLineEdit *>(QStringLiteral("docsSearchText"))->setText(QStringLiteral("garden"));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("docsSearchBtn")), Qt::LeftButton);
    QCOMPARE(titles(), (QStringList{"garden 0", "garden 1", "garden 2"}));
    QVERIFY(m_pane->nextButton()->isEnabled());
    QTest::mouseClick(m_pane->nextButton(), Qt::LeftButton);
    QCOMPARE(titles(), (QStringList{"garden 3", "garden 4"}));
    QTest::mouseClick(m_pane->prevButton(), Qt::LeftButton);
    QCOMPARE(titles(), (QStringList{"garden 0", "garden 1", "garden 2"}));
    QTest::mouseClick(m_pane->nextButton(), Qt::LeftButton);
    QCOMPARE(m_service->http.count("GET", QStringLiteral("/documents/public_search.xml")), 2);

    // The properties dialog of the new copy is accepted as it comes.
    DialogAnswerer answers;
    answers.handle([](QDialog *dialog) { dialog->accept(); });
    m_pane->tree()->setCurrentItem(m_pane->tree()->topLevelItem(1));
    QTest::mouseClick(m_pane->saveButton(), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.unexpectedCount(), 0);

    QList<BaseDocumentDescr> local;
    QVERIFY(m_fixture->documents.getObjects(local));
    QCOMPARE(local.size(), 1);
    QCOMPARE(local.first().title, QStringLiteral("garden 4"));
    QCOMPARE(local.first().access, 0);
    QVERIFY(local.first().categories.isEmpty() || local.first().categories == QList<qint64>{-1});
    QCOMPARE(m_fixture->localContent(local.first().id), QByteArray("text of garden 4"));
}

void TestAlienStories::defaultPicturesAreShipped()
{
    makePane();
    for (IconChangingButton *button :
         {m_pane->saveButton(), m_pane->nextButton(), m_pane->prevButton()}) {
        QVERIFY(button);
        QCOMPARE(button->pixmaps().normal.size(), QSize(24, 24));
        QCOMPARE(button->pixmaps().hover.size(), QSize(24, 24));
        QVERIFY(button->pixmaps().hover.toImage() != button->pixmaps().normal.toImage());
    }
    // The next and previous pictures point opposite ways.
    QVERIFY(m_pane->nextButton()->pixmaps().normal.toImage()
            != m_pane->prevButton()->pixmaps().normal.toImage());
    QCOMPARE(m_pane->nextButton()->pixmaps().normal.toImage().mirrored(true, false),
             m_pane->prevButton()->pixmaps().normal.toImage());
    bool animated = false;
    for (QLabel *label : m_pane->resultsWidget()->findChildren<QLabel *>())
        animated = animated || (label->movie() && label->movie()->isValid());
    QVERIFY(animated);
}

void TestAlienStories::russianTexts()
{
    ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    makePane();
    const QString save = m_pane->saveButton()->toolTip();
    const QString next = m_pane->nextButton()->buttonText();
    const QString prev = m_pane->prevButton()->buttonText();
    QWidget *form = m_engine->widget();
    QStringList buttons;
    for (QPushButton *button : form->findChildren<QPushButton *>())
        buttons << button->text();
    ZADEEditorTranslator::instance()->reset();
    QCOMPARE(save, QString::fromUtf8("Сохранить локальную копию"));
    QCOMPARE(next, QString::fromUtf8("Следующая страница"));
    QCOMPARE(prev, QString::fromUtf8("Предыдущая страница"));
    QVERIFY2(buttons.contains(QString::fromUtf8("Последние заметки")), qPrintable(buttons.join(',')));
    QVERIFY2(buttons.contains(QString::fromUtf8("Найти")), qPrintable(buttons.join(',')));
}

LUMENHALL_TEST_MAIN(TestAlienStories)
#include "tst_alienstories.moc"
