#include "basecategoriesapi.h"
#include "basedocumentsapi.h"
#include "basefilesapi.h"
#include "servicelistreader.h"
#include "servicexml.h"
#include "testhome.h"

#include <QApplication>
#include <QDomDocument>
#include <QtTest>

namespace {

// The fields of a document as the service writes them, one element per line.
QByteArray documentXml(const QByteArray &overrides = QByteArray(), const QByteArray &id = "7")
{
    QByteArray fields;
    const QList<QPair<QByteArray, QByteArray>> defaults{
        {"id", id}, {"types", "1"}, {"created-at", "2026-01-01T10:00:00Z"},
        {"updated-at", "2026-01-02T11:00:00.250Z"}, {"keywords", "a,b"}, {"title", "Title"},
        {"description", "text"}, {"longitude", "37.617635"}, {"latitude", "55.755814"},
        {"zoom", "12"}, {"access", "1"}, {"auxiliary-data", ""}, {"document-id", ""},
        {"categories-ids", "3,x,4"}, {"unsorted", "0"}, {"source", "s"}, {"originality", "1"},
        {"priority", "2"}, {"counter", "9"}, {"time-label", "2025-06-01"},
        {"time-label-2", ""}, {"language", "en"}, {"real-created-at", ""},
        {"hashtags", "a,#b,,c"}};
    for (const auto &f : defaults) {
        if (!overrides.contains("<" + f.first + ">") && !overrides.contains("<" + f.first + "/>"))
            fields += "  <" + f.first + ">" + f.second + "</" + f.first + ">\n";
    }
    return "<document>\n" + overrides + fields + "</document>\n";
}

QByteArray listOf(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<documents type=\"array\">\n" + items
        + "</documents>\n";
}

// How the reply was read before: the whole reply as a tree, then each item element.
ServiceListReader::Result treeRead(const QByteArray &body, BaseDocumentsApi &api,
                                   QList<BaseDocumentDescr> &list)
{
    QDomDocument doc;
    if (!doc.setContent(body, false))
        return ServiceListReader::NotXml;
    const QDomElement root = doc.firstChildElement(QStringLiteral("documents"));
    if (root.isNull()) {
        if (doc.firstChildElement(QStringLiteral("nil-classes")).isNull())
            return ServiceListReader::WrongRoot;
        list.clear();
        return ServiceListReader::Read;
    }
    QList<BaseDocumentDescr> read;
    for (QDomElement e = root.firstChildElement(QStringLiteral("document")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("document"))) {
        BaseDocumentDescr d;
        if (!api.parseDocument(e, d))
            return ServiceListReader::BadItem;
        read << d;
    }
    list = read;
    return ServiceListReader::Read;
}

BaseDocumentDescr sentinel()
{
    BaseDocumentDescr d;
    d.id = 4242;
    d.title = QStringLiteral("kept");
    return d;
}

} // namespace

Q_DECLARE_METATYPE(ServiceListReader::Result)

class TestServiceListReader : public QObject
{
    Q_OBJECT
private slots:
    void readsAsTheTreeReaderDid_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ServiceListReader::Result>("expected");
        using R = ServiceListReader;

        // Ten levels of ten-fold entities: a few hundred bytes that would expand to gigabytes.
        QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE documents [\n<!ENTITY a \"aaaaaaaaaa\">\n";
        for (char c = 'b'; c <= 'k'; ++c)
            bomb += "<!ENTITY " + QByteArray(1, c) + " \"" + ("&" + QByteArray(1, char(c - 1)) + ";").repeated(10) + "\">\n";
        bomb += "]>\n<documents>" + documentXml("<title>&k;</title>") + "</documents>";

        QTest::newRow("plain list") << listOf(documentXml() + documentXml({}, "8")) << R::Read;
        QTest::newRow("nil-classes") << QByteArray("<nil-classes type=\"array\"/>") << R::Read;
        QTest::newRow("empty list") << QByteArray("<documents/>") << R::Read;
        QTest::newRow("white space only fields") << listOf(documentXml("<title>   </title>\n<source>\n</source>")) << R::Read;
        QTest::newRow("cdata kept as written") << listOf(documentXml("<title><![CDATA[  <b>&amp;</b> ]]></title>")) << R::Read;
        QTest::newRow("markup inside a field") << listOf(documentXml("<title>a<i> </i>b<x>c</x>d</title>")) << R::Read;
        QTest::newRow("comments and instructions") << listOf(documentXml("<title>a<!-- c -->b<?pi x?>c</title>")) << R::Read;
        QTest::newRow("character references") << listOf(documentXml("<title>&#65;&#x42;&amp;&lt;</title>")) << R::Read;
        QTest::newRow("undeclared entity") << listOf(documentXml("<title>a&nbsp;b</title>")) << R::Read;
        QTest::newRow("declared entity") << QByteArray("<!DOCTYPE documents [<!ENTITY e \"ee\">]>") + listOf(documentXml("<title>x&e;y</title>")).mid(39) << R::Read;
        QTest::newRow("first of a repeated field") << listOf(documentXml("<title>one</title><title>two</title>")) << R::Read;
        QTest::newRow("other children skipped") << listOf("<note>x</note>" + documentXml() + "<other><document/></other>") << R::Read;
        QTest::newRow("document inside a field") << listOf(documentXml().replace("<source>s</source>", "<source>" + documentXml({}, "99") + "</source>")) << R::Read;
        QTest::newRow("document inside a child") << listOf(documentXml().replace("<source>s</source>", "<source>s</source><child>" + documentXml({}, "99") + "</child>")) << R::Read;
        QTest::newRow("prefixed names are other names") << listOf(documentXml("<x:title xmlns:x=\"u\">p</x:title>")) << R::Read;
        QTest::newRow("latin-1 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><documents>") + documentXml("<title>caf\xe9</title>") + "</documents>" << R::Read;
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf") + listOf(documentXml()).mid(38) << R::Read;
        QTest::newRow("auxiliary data") << listOf(documentXml("<auxiliary-data>" + ServiceXml::attribsToText({{"k", 5}}).toHtmlEscaped().toUtf8() + "</auxiliary-data>")) << R::Read;
        QTest::newRow("empty body") << QByteArray() << R::NotXml;
        QTest::newRow("white space body") << QByteArray("  \n") << R::NotXml;
        QTest::newRow("cut in an item") << listOf(documentXml()).left(200) << R::NotXml;
        QTest::newRow("junk after the list") << listOf(documentXml()) + "junk" << R::NotXml;
        QTest::newRow("second root") << listOf(documentXml()) + "<documents/>" << R::NotXml;
        QTest::newRow("bad item, then cut") << listOf("<document><id>1</id></document>" + documentXml()).left(300) << R::NotXml;
        QTest::newRow("bad item, then broken") << listOf("<document><id>1</id></document><a></b>") << R::NotXml;
        QTest::newRow("entity expansion") << bomb << R::NotXml;
        QTest::newRow("wrong root") << QByteArray("<html><body>maintenance</body></html>") << R::WrongRoot;
        QTest::newRow("wrong root, broken") << QByteArray("<html><body>maintenance</html>") << R::NotXml;
        QTest::newRow("missing fields") << listOf("<document><id>1</id></document>") << R::BadItem;
        QTest::newRow("second item bad") << listOf(documentXml() + documentXml({}, "abc")) << R::BadItem;
        QTest::newRow("missing zoom") << listOf(documentXml("<zoom-x/>").replace("<zoom>12</zoom>", "")) << R::BadItem;
    }
    void readsAsTheTreeReaderDid()
    {
        QFETCH(QByteArray, body);
        QFETCH(ServiceListReader::Result, expected);
        BaseDocumentsApi api(nullptr);
        QList<BaseDocumentDescr> byTree{sentinel()};
        QCOMPARE(treeRead(body, api, byTree), expected);
        const QString treeError = api.lastError();

        QList<BaseDocumentDescr> byStream{sentinel()};
        ServiceTimes times;
        const ServiceListReader::Result result = BaseDocumentsApi::listReader().read<BaseDocumentDescr>(
            body, byStream,
            [&api, &times](const ServiceFields &f, BaseDocumentDescr &d) { return api.parseFields(f, d, times); });
        QCOMPARE(result, expected);
        if (result == ServiceListReader::BadItem)
            QCOMPARE(api.lastError(), treeError);
        QCOMPARE(byStream.size(), byTree.size());
        for (int i = 0; i < byTree.size(); ++i) {
            QVERIFY2(byStream[i].equals(byTree[i]), qPrintable(byStream[i].title + " / " + byTree[i].title));
            QCOMPARE(byStream[i].title, byTree[i].title);
            QCOMPARE(byStream[i].source, byTree[i].source);
            QCOMPARE(byStream[i].moreAttribs, byTree[i].moreAttribs);
            QCOMPARE(byStream[i].modifiedAt, byTree[i].modifiedAt);
            QCOMPARE(byStream[i].modifiedAt.timeSpec(), Qt::LocalTime);
        }
    }

    void sharedTimesAreReadOnceAndAlike()
    {
        const QByteArray body = listOf(
            documentXml("<created-at>2026-01-01T10:00:00Z</created-at><updated-at>2026-01-01T10:00:00Z</updated-at>")
            + documentXml("<created-at>2026-01-01T10:00:00Z</created-at><updated-at>2026-03-01T09:00:00+02:00</updated-at>", "8"));
        BaseDocumentsApi api(nullptr);
        QList<BaseDocumentDescr> list;
        ServiceTimes times;
        QCOMPARE(BaseDocumentsApi::listReader().read<BaseDocumentDescr>(
                     body, list, [&api, &times](const ServiceFields &f, BaseDocumentDescr &d) {
                         return api.parseFields(f, d, times);
                     }),
                 ServiceListReader::Read);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].modifiedAt, ServiceXml::readDateTime("2026-01-01T10:00:00Z"));
        QCOMPARE(list[1].createdAt, list[0].createdAt);
        QCOMPARE(list[1].modifiedAt, ServiceXml::readDateTime("2026-03-01T09:00:00+02:00"));
        QCOMPARE(list[1].realCreatedAt, list[1].createdAt);
        QCOMPARE(list[0].date1, QDate(2025, 6, 1));
    }

    void categoriesAndFilesListsUseTheirNames()
    {
        const QByteArray category =
            "<categories><category><id>3</id><types>0</types><counter>1</counter>"
            "<created-at></created-at><updated-at></updated-at><auxiliary-data></auxiliary-data>"
            "<title>c</title><access>0</access><category-id></category-id><keywords></keywords>"
            "<description></description><style>red</style><priority>x</priority>"
            "<hashtags>a,,b</hashtags></category><document/></categories>";
        BaseCategoriesApi categories(nullptr);
        QList<BaseCategoryDescr> cats;
        ServiceTimes times;
        QCOMPARE(BaseCategoriesApi::listReader().read<BaseCategoryDescr>(
                     category, cats, [&](const ServiceFields &f, BaseCategoryDescr &d) {
                         return categories.parseFields(f, d, times);
                     }),
                 ServiceListReader::Read);
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats[0].hashtags, (QStringList{"a", "b"}));
        QCOMPARE(cats[0].parentId, qint64(-1));

        const QByteArray file =
            "<uploaded-files><uploaded-file><id>5</id><document-id>x</document-id>"
            "<created-at/><updated-at/><title>f</title><keywords/><description/>"
            "</uploaded-file></uploaded-files>";
        BaseFilesApi files(nullptr);
        QList<BaseFileDescr> list;
        QCOMPARE(BaseFilesApi::listReader().read<BaseFileDescr>(
                     file, list, [&](const ServiceFields &f, BaseFileDescr &d) {
                         return files.parseFields(f, d, times);
                     }),
                 ServiceListReader::Read);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].documentId, qint64(-1));
        QCOMPARE(BaseFilesApi::listReader().read<BaseFileDescr>(
                     category, list, [&](const ServiceFields &f, BaseFileDescr &d) {
                         return files.parseFields(f, d, times);
                     }),
                 ServiceListReader::WrongRoot);
        QCOMPARE(list.size(), 1);
    }
};

LUMENHALL_TEST_MAIN(TestServiceListReader)
#include "tst_servicelistreader.moc"
