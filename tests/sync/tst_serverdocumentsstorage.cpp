#include "basedocumentsserverstorage.h"
#include "descriptorio.h"
#include "onlineservice.h"
#include "servicexml.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "zadeauth.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Content travels as the RawData's bytes; the binary part is whatever the test sets, and the
// last binary part received is kept for inspection.
class ServerFormatTypes : public TestTypesConfig
{
public:
    bool dataToServerFormat(const BaseDocumentDescr &d, BaseData *data, QByteArray &content,
                            QByteArray &binary) override
    {
        if (!TestTypesConfig::dataToServerFormat(d, data, content, binary))
            return false;
        binary = nextBinary;
        return true;
    }
    bool dataFromServerFormat(const BaseDocumentDescr &d, BaseData *data, const QByteArray &content,
                              const QByteArray &binary) override
    {
        receivedBinary = binary;
        return TestTypesConfig::dataFromServerFormat(d, data, content, binary);
    }
    QByteArray nextBinary;
    QByteArray receivedBinary;
};

FakeXmlService::Fields fullDocument(const QString &id)
{
    return {{"id", id}, {"types", "1"}, {"created-at", "2026-01-01T10:00:00Z"},
            {"updated-at", "2026-01-01T10:00:00Z"}, {"keywords", ""}, {"title", "t"},
            {"description", ""}, {"longitude", ""}, {"latitude", ""}, {"zoom", ""},
            {"access", "0"}, {"auxiliary-data", ""}, {"document-id", ""},
            {"categories-ids", ""}, {"unsorted", "1"}, {"source", ""}, {"originality", "1"},
            {"priority", "0"}, {"counter", "1"}, {"time-label", ""}, {"time-label-2", ""},
            {"language", ""}, {"real-created-at", ""}, {"hashtags", ""}};
}

BaseDocumentDescr sentinel()
{
    BaseDocumentDescr d;
    d.id = 4242;
    d.title = QStringLiteral("kept");
    return d;
}

} // namespace

Q_DECLARE_METATYPE(FakeXmlService::Fields)

class TestServerDocumentsStorage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<OnlineService> m_service;
    std::unique_ptr<ServerFormatTypes> m_types;
    std::unique_ptr<BaseDocumentsServerStorage> m_storage;

    FakeXmlService &xml() { return m_service->xml; }
    QByteArrayList lines() const { return m_service->requestLines(); }
    // Requests sent at once reach the service in either order.
    static QByteArrayList sorted(QByteArrayList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }
    static QMap<QByteArray, QByteArray> values(const QList<FakeXmlService::FormPart> &parts)
    {
        QMap<QByteArray, QByteArray> map;
        for (const auto &p : parts)
            map.insert(p.name, p.data);
        return map;
    }
    void replyWith(const QByteArray &method, const QString &path, int status, const QByteArray &body)
    {
        m_service->http.route(method, path, [status, body](const FakeHttpRequest &) {
            FakeHttpReply r = FakeHttpReply::text(status, body, "application/xml");
            if (status >= 300 && status < 400)
                r.withHeader("Location", "http://127.0.0.1:9/elsewhere.xml");
            return r;
        });
    }

private slots:
    void initTestCase()
    {
        // The sign-in's cookie jar writes a debug line for every request.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }
    void init()
    {
        m_service = std::make_unique<OnlineService>();
        QVERIFY(m_service->isReady());
        m_types = std::make_unique<ServerFormatTypes>();
        m_storage = std::make_unique<BaseDocumentsServerStorage>(m_types.get());
    }
    void cleanup()
    {
        m_storage.reset();
        m_types.reset();
        m_service.reset();
    }

    void listIsOneRequestWithTheBearerToken()
    {
        const qint64 a = xml().add(FakeXmlService::Documents, {{"title", "A"}});
        const qint64 b = xml().add(FakeXmlService::Documents, {{"title", "B"}, {"categories-ids", "3,4"}, {"unsorted", "0"}});
        QList<BaseDocumentDescr> list{sentinel()};
        QVERIFY2(m_storage->getObjects(list), qPrintable(m_storage->lastError()));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, a);
        QCOMPARE(list[0].title, QStringLiteral("A"));
        QCOMPARE(list[0].categories, QList<qint64>{-1});
        QCOMPARE(list[1].id, b);
        QCOMPARE(list[1].categories, (QList<qint64>{3, 4}));
        QCOMPARE(lines(), QByteArrayList{"GET /documents.xml"});
        QVERIFY(m_service->http.lastRequest().header("Authorization").startsWith("Bearer tok-"));
        QCOMPARE(m_service->http.lastRequest().header("X-CmDesktopClient"), QByteArray("1.0"));
    }

    void nilClassesIsAnEmptyList()
    {
        QList<BaseDocumentDescr> list{sentinel()};
        QVERIFY(m_storage->getObjects(list));
        QVERIFY(list.isEmpty());
    }

    void documentFormIsSentInItsOrder()
    {
        BaseDocumentDescr d;
        d.title = QStringLiteral("Заметка");
        d.categories = {5, -1};
        d.access = 1;
        d.type = 7;
        d.keywords = QStringList{"k1", "k2"};
        d.description = QStringLiteral("desc");
        d.moreAttribs = {{"a", 1}};
        d.parentId = 12;
        d.priority = 3;
        d.source = QStringLiteral("src");
        d.selfDocument = false;
        d.date1 = QDate(2024, 5, 17);
        d.language = QStringLiteral("ru");
        d.realCreatedAt = QDateTime(QDate(2024, 5, 17), QTime(8, 30, 15, 500), Qt::UTC).toLocalTime();
        d.hashtags = QStringList{"#x", "#y"};
        d.geoPos = {true, 37.617635, 55.755814, 12};
        QVERIFY2(m_storage->addObject(d), qPrintable(m_storage->lastError()));

        const FakeHttpRequest post = m_service->http.requests("POST", "/documents.xml").value(0);
        const auto parts = OnlineService::formParts(post);
        QByteArrayList names;
        for (const auto &p : parts)
            names << p.name;
        QCOMPARE(names, (QByteArrayList{
                     "document[categories_ids]", "document[unsorted]", "document[title]",
                     "document[access]", "document[types]", "document[keywords]",
                     "document[description]", "document[auxiliary_data]", "document[document_id]",
                     "document[priority]", "document[source]", "document[originality]",
                     "document[time_label]", "document[time_label_2]", "document[language]",
                     "document[real_created_at]", "document[hashtags]", "document[longitude]",
                     "document[latitude]", "document[zoom]"}));
        const auto v = values(parts);
        QCOMPARE(v["document[categories_ids]"], QByteArray("5"));
        QCOMPARE(v["document[unsorted]"], QByteArray("1"));
        QCOMPARE(v["document[title]"], QStringLiteral("Заметка").toUtf8());
        QCOMPARE(v["document[access]"], QByteArray("1"));
        QCOMPARE(v["document[types]"], QByteArray("7"));
        QCOMPARE(v["document[keywords]"], QByteArray("k1,k2"));
        QCOMPARE(v["document[auxiliary_data]"], ServiceXml::attribsToText(d.moreAttribs).toUtf8());
        QCOMPARE(v["document[document_id]"], QByteArray("12"));
        QCOMPARE(v["document[originality]"], QByteArray("0"));
        QCOMPARE(v["document[time_label]"], QByteArray("2024-05-17"));
        QCOMPARE(v["document[time_label_2]"], QByteArray());
        QCOMPARE(v["document[real_created_at]"], QByteArray("2024-05-17T08:30:15Z"));
        QCOMPARE(v["document[hashtags]"], QByteArray("#x,#y"));
        QCOMPARE(v["document[longitude]"], QByteArray("37.617635"));
        QCOMPARE(v["document[latitude]"], QByteArray("55.755814"));
        QCOMPARE(v["document[zoom]"], QByteArray("12"));
        QVERIFY(post.header("Content-Type").startsWith("multipart/form-data; boundary="));
    }

    void unsortedDocumentWithoutPositionSendsEmptyFields()
    {
        BaseDocumentDescr d;
        d.categories = {-1};
        d.geoPos.x = 1.5;   // not set, so not sent
        QVERIFY(m_storage->addObject(d));
        const auto v = values(OnlineService::formParts(m_service->http.lastRequest()));
        QCOMPARE(v["document[categories_ids]"], QByteArray());
        QCOMPARE(v["document[unsorted]"], QByteArray("1"));
        QCOMPARE(v["document[document_id]"], QByteArray());
        QCOMPARE(v["document[longitude]"], QByteArray());
        QCOMPARE(v["document[zoom]"], QByteArray());
        QCOMPARE(v["document[real_created_at]"], QByteArray());
    }

    void positionSurvivesTheRoundTrip()
    {
        BaseDocumentDescr d;
        d.geoPos = {true, 37.617635, -122.419415872, 17};
        QVERIFY(m_storage->addObject(d));
        BaseDocumentDescr back;
        back.id = d.id;
        QVERIFY(m_storage->getObjectDescr(back));
        QVERIFY(back.geoPos.isSet);
        QCOMPARE(back.geoPos.x, 37.617635);
        QCOMPARE(back.geoPos.y, -122.419415872);
        QCOMPARE(back.geoPos.zoom, 17u);
    }

    void addObjectDropsMillisecondsAndUpdateKeepsThem()
    {
        BaseDocumentDescr d;
        d.title = QStringLiteral("new");
        QVERIFY(m_storage->addObject(d));
        QVERIFY(xml().contains(FakeXmlService::Documents, d.id));
        QCOMPARE(d.createdAt.time().msec(), 0);
        QCOMPARE(d.modifiedAt.time().msec(), 0);
        QCOMPARE(d.counter, quint64(1));

        d.title = QStringLiteral("changed");
        QVERIFY(m_storage->setObjectDescr(d));
        QCOMPARE(d.modifiedAt.time().msec(), 250);
        QCOMPARE(d.counter, quint64(2));
        QCOMPARE(xml().fields(FakeXmlService::Documents, d.id).value("title"), QStringLiteral("changed"));
        QCOMPARE(lines(), (QByteArrayList{"POST /documents.xml", "PUT /documents/" + QByteArray::number(d.id) + ".xml"}));
    }

    void elementIsRead_data()
    {
        QTest::addColumn<FakeXmlService::Fields>("fields");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QVariant>("expected");

        using F = FakeXmlService::Fields;
        QTest::newRow("hashtags get #") << F{{"hashtags", "a,#b,,c"}} << QStringList() << "hashtags"
                                        << QVariant(QStringList{"#a", "#b", "#c"});
        QTest::newRow("no categories is unsorted")
            << F{{"categories-ids", ""}, {"unsorted", "0"}} << QStringList() << "categories"
            << QVariant(QStringLiteral("-1"));
        QTest::newRow("junk category ids skipped")
            << F{{"categories-ids", "3,x,4"}, {"unsorted", "0"}} << QStringList() << "categories"
            << QVariant(QStringLiteral("3,4"));
        QTest::newRow("unsorted with categories")
            << F{{"categories-ids", "5"}, {"unsorted", "1"}} << QStringList() << "categories"
            << QVariant(QStringLiteral("5,-1"));
        QTest::newRow("latitude empty: no position")
            << F{{"longitude", "37.5"}, {"latitude", ""}, {"zoom", "3"}} << QStringList() << "geoSet"
            << QVariant(false);
        QTest::newRow("optional elements absent")
            << F{{"title", "x"}} << QStringList{"description", "longitude", "latitude"} << "title"
            << QVariant(QStringLiteral("x"));
        QTest::newRow("real-created-at falls back")
            << F{{"created-at", "2025-02-03T04:05:06Z"}, {"real-created-at", ""}} << QStringList()
            << "realCreatedAt"
            << QVariant(QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6), Qt::UTC).toMSecsSinceEpoch());
        QTest::newRow("empty document-id is the root")
            << F{{"document-id", ""}} << QStringList() << "parentId" << QVariant(qint64(-1));
        QTest::newRow("originality")
            << F{{"originality", "0"}} << QStringList() << "selfDocument" << QVariant(false);
        QTest::newRow("access is 1 or 0")
            << F{{"access", "7"}} << QStringList() << "access" << QVariant(0);
        QTest::newRow("auxiliary data")
            << F{{"auxiliary-data", ServiceXml::attribsToText({{"k", "v"}})}} << QStringList()
            << "moreAttribs" << QVariant(QVariantMap{{"k", "v"}});
        QTest::newRow("unreadable auxiliary data")
            << F{{"auxiliary-data", "<broken"}, {"title", "still read"}} << QStringList() << "title"
            << QVariant(QStringLiteral("still read"));
    }
    void elementIsRead()
    {
        QFETCH(FakeXmlService::Fields, fields);
        QFETCH(QStringList, missing);
        QFETCH(QString, check);
        QFETCH(QVariant, expected);
        const qint64 id = xml().add(FakeXmlService::Documents, fields);
        for (const QString &m : qAsConst(missing))
            xml().removeField(FakeXmlService::Documents, id, m);
        BaseDocumentDescr d;
        d.id = id;
        QVERIFY2(m_storage->getObjectDescr(d), qPrintable(m_storage->lastError()));
        QVariant actual;
        if (check == "hashtags") actual = d.hashtags;
        else if (check == "categories") actual = categoriesToString(d.categories);
        else if (check == "geoSet") actual = d.geoPos.isSet;
        else if (check == "title") actual = d.title;
        else if (check == "realCreatedAt") actual = d.realCreatedAt.toMSecsSinceEpoch();
        else if (check == "parentId") actual = d.parentId;
        else if (check == "selfDocument") actual = d.selfDocument;
        else if (check == "access") actual = d.access;
        else if (check == "moreAttribs") actual = d.moreAttribs;
        QCOMPARE(actual, expected);
        QCOMPARE(lines(), QByteArrayList{"GET /documents/" + QByteArray::number(id) + ".xml?no_content=1"});
    }

    void missingZoomIsRejected()
    {
        const qint64 id = xml().add(FakeXmlService::Documents);
        xml().removeField(FakeXmlService::Documents, id, "zoom");
        BaseDocumentDescr d = sentinel();
        d.id = id;
        QVERIFY(!m_storage->getObjectDescr(d));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid xml: some attributes are missing"));
        QCOMPARE(d.title, QStringLiteral("kept"));
    }

    void hostileRepliesFailCleanly_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");   // a trailing "*" matches any rest

        FakeXmlService::Fields badId = fullDocument("abc");
        const QByteArray nonNumericId = FakeXmlService::objectXml("document", badId);
        const QByteArray nonNumericIdList = "<documents>" + nonNumericId.mid(nonNumericId.indexOf("<document>")) + "</documents>";
        const QByteArray errorPage = "<html><body><h1>We're sorry, but something went wrong.</h1></body></html>";
        // Ten levels of ten-fold entities: a few hundred bytes that would expand to gigabytes.
        QByteArray entities = "<?xml version=\"1.0\"?>\n<!DOCTYPE documents [\n<!ENTITY a \"aaaaaaaaaa\">\n";
        for (char c = 'b'; c <= 'k'; ++c) {
            const QByteArray previous = "&" + QByteArray(1, char(c - 1)) + ";";
            entities += "<!ENTITY " + QByteArray(1, c) + " \"" + previous.repeated(10) + "\">\n";
        }
        entities += "]>\n<documents><document><id>&k;</id></document></documents>";
        struct Reply { const char *name; int status; QByteArray body; };
        const Reply replies[] = {
            {"malformed xml", 200, "<documents><document><id>1</id><title>cut"},
            {"empty body", 200, ""},
            {"wrong root", 200, "<html><body>maintenance</body></html>"},
            {"missing fields", 200, "<documents><document><id>1</id></document></documents>"},
            {"non-numeric id", 200, nonNumericIdList},
            {"redirect", 302, ""},
            {"server error page", 500, errorPage},
            {"entity expansion", 200, entities},
        };
        const QMap<QString, QStringList> expected{
            {"list", {"can't parse xml", "can't parse xml", "invalid xml", "invalid xml",
                      "invalid xml", "connection error: *", "connection error: *", "can't parse xml"}},
            {"read", {"can't parse object attributes", "can't parse object attributes",
                      "can't parse object attributes", "invalid xml: some attributes are missing",
                      "invalid xml: empty id", "connection error: *", "connection error: *",
                      "can't parse object attributes"}},
            {"create", {"Invalid server answer: not xml", "Invalid server answer: not xml",
                        "Invalid server answer: no document tag",
                        "invalid xml: some attributes are missing", "invalid xml: empty id",
                        "connection error: *", "connection error: *\n" + QString::fromUtf8(errorPage),
                        "Invalid server answer: not xml"}},
        };
        for (const QString op : {"list", "read", "create"}) {
            for (int i = 0; i < int(sizeof replies / sizeof *replies); ++i) {
                QByteArray body = replies[i].body;
                // An object reply is the single element, a list reply the list.
                if (op != "list" && i == 3)
                    body = "<document><id>1</id></document>";
                if (op != "list" && i == 4)
                    body = nonNumericId;
                QTest::newRow(qPrintable(op + ": " + replies[i].name))
                    << op << replies[i].status << body << expected[op][i];
            }
        }
    }
    void hostileRepliesFailCleanly()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const qint64 id = xml().add(FakeXmlService::Documents);
        bool ok = true;
        if (operation == "list") {
            replyWith("GET", "/documents.xml", status, body);
            QList<BaseDocumentDescr> list{sentinel()};
            ok = m_storage->getObjects(list);
            QCOMPARE(list.size(), 1);
            QCOMPARE(list[0].title, QStringLiteral("kept"));
        } else if (operation == "read") {
            replyWith("GET", QStringLiteral("/documents/%1.xml").arg(id), status, body);
            BaseDocumentDescr d = sentinel();
            d.id = id;
            ok = m_storage->getObjectDescr(d);
            QCOMPARE(d.id, id);
            QCOMPARE(d.title, QStringLiteral("kept"));
        } else {
            replyWith("POST", "/documents.xml", status, body);
            BaseDocumentDescr d = sentinel();
            ok = m_storage->addObject(d);
            QCOMPARE(d.id, qint64(4242));
            QCOMPARE(d.title, QStringLiteral("kept"));
        }
        QVERIFY(!ok);
        const QString error = m_storage->lastError();
        if (expected.contains('*')) {
            const QStringList pieces = expected.split('*');
            QVERIFY2(error.startsWith(pieces[0]) && error.endsWith(pieces[1]) && error.size() > expected.size(),
                     qPrintable(error));
        } else {
            QCOMPARE(error, expected);
        }
    }

    void redirectIsNotFollowed()
    {
        replyWith("GET", "/documents.xml", 301, "");
        QList<BaseDocumentDescr> list;
        QVERIFY(!m_storage->getObjects(list));
        QVERIFY2(m_storage->lastError().contains("redirect"), qPrintable(m_storage->lastError()));
        QCOMPARE(m_service->http.requests().size(), 1);
    }

    void existenceTest_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("present") << true;
        QTest::newRow("absent answers 404") << false;
    }
    void existenceTest()
    {
        QFETCH(bool, present);
        const qint64 id = present ? xml().add(FakeXmlService::Documents) : 999;
        bool exists = !present;
        QVERIFY2(m_storage->hasObject(id, exists), qPrintable(m_storage->lastError()));
        QCOMPARE(exists, present);
        QCOMPARE(lines(), QByteArrayList{"HEAD /documents/" + QByteArray::number(id) + ".xml?no_content=1"});
    }

    void nullIdsAreRefusedWithoutARequest()
    {
        bool exists = false;
        QVERIFY(!m_storage->hasObject(-1, exists));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid object id"));
        BaseDocumentDescr d;
        QVERIFY(!m_storage->getObjectDescr(d));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid object id"));
        QVERIFY(lines().isEmpty());
    }

    void existenceTestFailsOnOtherErrors()
    {
        m_service->http.injectStatus("HEAD", "/documents/5.xml", 500);
        bool exists = true;
        QVERIFY(!m_storage->hasObject(5, exists));
        QVERIFY(m_storage->lastError().startsWith("connection error: "));
    }

    void deleteSendsTheDeleteForm()
    {
        const qint64 id = xml().add(FakeXmlService::Documents);
        QVERIFY(m_storage->deleteObject(id));
        const FakeHttpRequest r = m_service->http.lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/documents/%1.xml").arg(id));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.body, QByteArray("_method=delete"));
        QVERIFY(!xml().contains(FakeXmlService::Documents, id));
        QVERIFY(!m_storage->deleteObject(id));
        QVERIFY(m_storage->lastError().startsWith("connection error: "));
    }

    void dataWithoutBinaryIsOnePutThenARead()
    {
        const qint64 id = xml().add(FakeXmlService::Documents);
        BaseDocumentDescr d;
        d.id = id;
        RawData data("<p>text</p>");
        QVERIFY2(m_storage->setObjectData(d, &data), qPrintable(m_storage->lastError()));
        const QByteArray n = QByteArray::number(id);
        QCOMPARE(lines(), (QByteArrayList{"PUT /documents/" + n + ".xml",
                                          "GET /documents/" + n + ".xml?no_content=1"}));
        QCOMPARE(xml().content(id), QByteArray("<p>text</p>"));
        QCOMPARE(d.counter, quint64(2));
        const auto parts = OnlineService::formParts(m_service->http.requests("PUT", "/documents/" + n + ".xml").value(0));
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].name, QByteArray("document[content]"));
    }

    void binaryPartIsWrittenFirst()
    {
        const qint64 id = xml().add(FakeXmlService::Documents);
        m_types->nextBinary = QByteArray("\x00\x01zip", 5);
        BaseDocumentDescr d;
        d.id = id;
        RawData data("content");
        QVERIFY2(m_storage->setObjectData(d, &data), qPrintable(m_storage->lastError()));
        const QByteArray n = QByteArray::number(id);
        QCOMPARE(lines(), (QByteArrayList{"PUT /documents/" + n + "/binary_content",
                                          "PUT /documents/" + n + ".xml",
                                          "GET /documents/" + n + ".xml?no_content=1"}));
        QCOMPARE(xml().binary(id), m_types->nextBinary);
        const auto parts = OnlineService::formParts(m_service->http.requests("PUT", "/documents/" + n + "/binary_content").value(0));
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].filename, QByteArray("file.bin"));
    }

    void dataDownload_data()
    {
        QTest::addColumn<bool>("withBinary");
        QTest::newRow("binary part") << true;
        QTest::newRow("404 is an empty binary part") << false;
    }
    void dataDownload()
    {
        QFETCH(bool, withBinary);
        const qint64 id = xml().add(FakeXmlService::Documents);
        xml().setContent(id, QStringLiteral("<p>Привет</p>").toUtf8());
        if (withBinary)
            xml().setBinary(id, "BIN");
        BaseDocumentDescr d;
        d.id = id;
        RawData data;
        QVERIFY2(m_storage->getObjectData(d, &data), qPrintable(m_storage->lastError()));
        QCOMPARE(data.data, QStringLiteral("<p>Привет</p>").toUtf8());
        QCOMPARE(m_types->receivedBinary, withBinary ? QByteArray("BIN") : QByteArray());
        QVERIFY(m_storage->lastError().isEmpty());
    }

    // During a run the data of a document to be read soon is asked for ahead; the next read of
    // that document takes the answers and sends nothing.
    void dataReadAheadIsTakenByTheNextRead()
    {
        const qint64 id = xml().add(FakeXmlService::Documents);
        xml().setContent(id, "first");
        xml().setBinary(id, "BIN");
        m_storage->setCachingEnabled(true);
        m_service->clearLog();
        m_storage->prefetchObjectData(id);
        const QByteArrayList both{"GET /documents/" + QByteArray::number(id) + ".xml",
                                  "GET /documents/" + QByteArray::number(id) + "/binary_content"};
        // The answers arrive while nobody waits for them.
        QTRY_COMPARE_WITH_TIMEOUT(lines().size(), 2, 20000);
        BaseDocumentDescr d;
        d.id = id;
        RawData data;
        QVERIFY2(m_storage->getObjectData(d, &data), qPrintable(m_storage->lastError()));
        QCOMPARE(data.data, QByteArray("first"));
        QCOMPARE(m_types->receivedBinary, QByteArray("BIN"));
        QCOMPARE(lines().size(), 2);
        // Taken once: the next read asks again.
        xml().setContent(id, "second");
        QVERIFY2(m_storage->getObjectData(d, &data), qPrintable(m_storage->lastError()));
        QCOMPARE(data.data, QByteArray("second"));
        QCOMPARE(lines().size(), 4);
        QCOMPARE(sorted(lines().mid(2)), sorted(both));
    }

    void dataReadAheadIsDroppedByAWriteAndTheRunsEnd_data()
    {
        QTest::addColumn<int>("drop");
        QTest::newRow("data written") << 0;
        QTest::newRow("descriptor written") << 1;
        QTest::newRow("run's end") << 2;
    }
    void dataReadAheadIsDroppedByAWriteAndTheRunsEnd()
    {
        QFETCH(int, drop);
        const qint64 id = xml().add(FakeXmlService::Documents);
        xml().setContent(id, "old");
        m_storage->setCachingEnabled(true);
        m_service->clearLog();
        m_storage->prefetchObjectData(id);
        QTRY_COMPARE_WITH_TIMEOUT(lines().size(), 2, 20000);
        BaseDocumentDescr d;
        d.id = id;
        d.title = QStringLiteral("t");
        d.type = 1;
        RawData data("mine");
        switch (drop) {
        case 0:
            QVERIFY2(m_storage->setObjectData(d, &data), qPrintable(m_storage->lastError()));
            break;
        case 1:
            QVERIFY2(m_storage->setObjectDescr(d), qPrintable(m_storage->lastError()));
            xml().setContent(id, "mine");
            break;
        case 2:
            m_storage->setCachingEnabled(false);
            xml().setContent(id, "mine");
            break;
        }
        m_service->clearLog();
        RawData read;
        QVERIFY2(m_storage->getObjectData(d, &read), qPrintable(m_storage->lastError()));
        QCOMPARE(read.data, QByteArray("mine"));
        // Both parts are asked for again.
        const QByteArray path = "GET /documents/" + QByteArray::number(id);
        QCOMPARE(sorted(lines()), sorted({path + ".xml", path + "/binary_content"}));
    }

    void dataDownloadFailsOnOtherBinaryErrors()
    {
        const qint64 id = xml().add(FakeXmlService::Documents);
        m_service->http.injectStatus("GET", QStringLiteral("/documents/%1/binary_content").arg(id), 500);
        BaseDocumentDescr d;
        d.id = id;
        RawData data("old");
        QVERIFY(!m_storage->getObjectData(d, &data));
        QVERIFY(m_storage->lastError().startsWith("connection error: "));
        QCOMPARE(data.data, QByteArray("old"));
    }

    void dataDownloadWithoutContentElementIsInvalid()
    {
        replyWith("GET", "/documents/8.xml", 200, FakeXmlService::objectXml("document", fullDocument("8")));
        BaseDocumentDescr d;
        d.id = 8;
        RawData data;
        QVERIFY(!m_storage->getObjectData(d, &data));
        QCOMPARE(m_storage->lastError(), QStringLiteral("Invalid xml"));
    }

    void knowledgeDatabaseListsItsDocumentsAndRefusesChanges()
    {
        const qint64 kdb = xml().add(FakeXmlService::Categories, {{"types", "2"}});
        const qint64 inside = xml().add(FakeXmlService::Documents, {{"categories-ids", QString::number(kdb)}, {"unsorted", "0"}});
        xml().add(FakeXmlService::Documents);
        m_storage->setKnowledgeDatabaseId(kdb);
        QList<BaseDocumentDescr> list;
        QVERIFY2(m_storage->getObjects(list), qPrintable(m_storage->lastError()));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].id, inside);
        QCOMPARE(lines(), QByteArrayList{"GET /categories/" + QByteArray::number(kdb) + "/documents.xml"});
        m_service->clearLog();

        const QString refused = QStringLiteral("can't modify documents from knowledge databases");
        BaseDocumentDescr d = list[0];
        RawData data("x");
        QVERIFY(!m_storage->addObject(d));
        QCOMPARE(m_storage->lastError(), refused);
        QVERIFY(!m_storage->deleteObject(inside));
        QCOMPARE(m_storage->lastError(), refused);
        QVERIFY(!m_storage->setObjectData(d, &data));
        QCOMPARE(m_storage->lastError(), refused);
        m_service->goOffline();
        QVERIFY(!m_storage->setObjectDescr(d));
        QCOMPARE(m_storage->lastError(), refused);
        QVERIFY(lines().isEmpty());
    }

    void offlineEveryOperationIsRefused()
    {
        m_service->goOffline();
        const QString text = QStringLiteral("user not authorized on the server");
        QList<BaseDocumentDescr> list;
        BaseDocumentDescr d;
        d.id = 1;
        RawData data;
        bool exists = false;
        QVERIFY(!m_storage->getObjects(list));
        QCOMPARE(m_storage->lastError(), text);
        QVERIFY(!m_storage->addObject(d));
        QCOMPARE(m_storage->lastError(), text);
        QVERIFY(!m_storage->deleteObject(1));
        QCOMPARE(m_storage->lastError(), text);
        QVERIFY(!m_storage->getObjectDescr(d));
        QCOMPARE(m_storage->lastError(), text);
        QVERIFY(!m_storage->setObjectDescr(d));
        QCOMPARE(m_storage->lastError(), text);
        QVERIFY(!m_storage->setObjectData(d, &data));
        QCOMPARE(m_storage->lastError(), text);
        QVERIFY(!m_storage->getObjectData(d, &data));
        QCOMPARE(m_storage->lastError(), text);
        QVERIFY(!m_storage->hasObject(1, exists));
        QCOMPARE(m_storage->lastError(), text);
        QVERIFY(lines().isEmpty());
    }

    void cacheAnswersReadsAndExistenceDuringARun()
    {
        const qint64 a = xml().add(FakeXmlService::Documents, {{"title", "A"}});
        m_storage->setCachingEnabled(true);
        QList<BaseDocumentDescr> list;
        QVERIFY(m_storage->getObjects(list));
        m_service->clearLog();

        BaseDocumentDescr d;
        d.id = a;
        bool exists = false;
        QVERIFY(m_storage->getObjectDescr(d));
        QCOMPARE(d.title, QStringLiteral("A"));
        QVERIFY(m_storage->hasObject(a, exists));
        QVERIFY(exists);
        QVERIFY(m_storage->hasObject(777, exists));
        QVERIFY(!exists);
        QVERIFY(lines().isEmpty());

        // Offline, what the cache holds is still answered; anything else is refused.
        m_service->goOffline();
        QVERIFY(m_storage->getObjectDescr(d));
        BaseDocumentDescr other;
        other.id = 777;
        QVERIFY(!m_storage->getObjectDescr(other));
        QCOMPARE(m_storage->lastError(), QStringLiteral("user not authorized on the server"));
    }

    void cacheFollowsChanges()
    {
        const qint64 a = xml().add(FakeXmlService::Documents);
        m_storage->setCachingEnabled(true);
        QList<BaseDocumentDescr> list;
        QVERIFY(m_storage->getObjects(list));
        BaseDocumentDescr added;
        QVERIFY(m_storage->addObject(added));
        QVERIFY(m_storage->deleteObject(a));
        BaseDocumentDescr changed = added;
        changed.title = QStringLiteral("renamed");
        QVERIFY(m_storage->setObjectDescr(changed));
        m_service->clearLog();

        bool exists = true;
        QVERIFY(m_storage->hasObject(a, exists));
        QVERIFY(!exists);
        BaseDocumentDescr d;
        d.id = added.id;
        QVERIFY(m_storage->getObjectDescr(d));
        QCOMPARE(d.title, QStringLiteral("renamed"));
        QVERIFY(lines().isEmpty());
    }

    void switchingCachingOffAndOnEmptiesIt()
    {
        const qint64 a = xml().add(FakeXmlService::Documents);
        m_storage->setCachingEnabled(true);
        QList<BaseDocumentDescr> list;
        QVERIFY(m_storage->getObjects(list));
        m_storage->setCachingEnabled(true);   // no change: kept
        m_service->clearLog();
        BaseDocumentDescr d;
        d.id = a;
        QVERIFY(m_storage->getObjectDescr(d));
        QVERIFY(lines().isEmpty());

        m_storage->setCachingEnabled(false);
        m_storage->setCachingEnabled(true);
        QVERIFY(m_storage->getObjectDescr(d));
        QCOMPARE(lines().size(), 1);
    }

    void silentServiceTimesOut()
    {
        ZADEAuth::instance().setTransferTimeout(300);
        m_service->http.route("GET", "/documents.xml", [](const FakeHttpRequest &) { return FakeHttpReply::noAnswer(); });
        QElapsedTimer timer;
        timer.start();
        QList<BaseDocumentDescr> list{sentinel()};
        QVERIFY(!m_storage->getObjects(list));
        QVERIFY2(timer.elapsed() < 5000, "the wait did not end");
        QVERIFY2(m_storage->lastError().startsWith("connection error: no data transferred"),
                 qPrintable(m_storage->lastError()));
        QCOMPARE(list.size(), 1);
    }

    void storageDestroyedDuringTheWaitIsLeftAlone()
    {
        xml().add(FakeXmlService::Documents);
        m_service->http.setLatency(300);
        auto *storage = new BaseDocumentsServerStorage(m_types.get());
        QTimer::singleShot(50, [storage] { delete storage; });
        QList<BaseDocumentDescr> list;
        QVERIFY(!storage->getObjects(list));
        QVERIFY(list.isEmpty());
    }

    void callsNestedInTheWaitCompleteFirst()
    {
        const qint64 a = xml().add(FakeXmlService::Documents);
        m_service->http.setLatency(150);
        bool innerOk = false;
        bool exists = false;
        QTimer::singleShot(20, [&] { innerOk = m_storage->hasObject(a, exists); });
        QList<BaseDocumentDescr> list;
        QVERIFY(m_storage->getObjects(list));
        QVERIFY(innerOk);
        QVERIFY(exists);
        QCOMPARE(list.size(), 1);
    }
};

LUMENHALL_TEST_MAIN(TestServerDocumentsStorage)
#include "tst_serverdocumentsstorage.moc"
