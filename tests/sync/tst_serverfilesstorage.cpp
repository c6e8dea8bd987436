#include "basefilesserverstorage.h"
#include "onlineservice.h"
#include "testhome.h"
#include "zadeauth.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QtTest>

#include <memory>

class TestServerFilesStorage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<OnlineService> m_service;
    std::unique_ptr<BaseFilesServerStorage> m_storage;

    FakeXmlService &xml() { return m_service->xml; }
    QByteArrayList lines() const { return m_service->requestLines(); }
    static QByteArray boundaryOf(const FakeHttpRequest &r)
    {
        const QByteArray type = r.header("Content-Type");
        return type.mid(type.indexOf("boundary=") + 9);
    }
    static QByteArray textPart(const QByteArray &b, const QByteArray &name, const QByteArray &value)
    {
        return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\";\r\n"
               "Content-Type: text/plain; charset: utf-8\r\nContent-Length: "
               + QByteArray::number(value.size()) + "\r\n\r\n" + value + "\r\n";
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
        m_storage = std::make_unique<BaseFilesServerStorage>(nullptr);
    }
    void cleanup()
    {
        m_storage.reset();
        m_service.reset();
    }

    void createSendsTheFormAndAnEmptyFilePartByteForByte()
    {
        BaseFileDescr d;
        d.title = QStringLiteral("scan \"1\".pdf");
        d.keywords = QStringList{"tax", "2025"};
        d.description = QStringLiteral("Описание");
        d.documentId = 77;
        QVERIFY2(m_storage->addObject(d), qPrintable(m_storage->lastError()));
        const FakeHttpRequest post = m_service->http.requests("POST", "/files.xml").value(0);
        const QByteArray b = boundaryOf(post);
        QCOMPARE(b.size(), 32);
        const QByteArray expected =
            textPart(b, "file[title]", "scan \"1\".pdf")
            + textPart(b, "file[keywords]", "tax,2025")
            + textPart(b, "file[description]", QStringLiteral("Описание").toUtf8())
            + textPart(b, "file[document_id]", "77")
            + "--" + b + "\r\nContent-Disposition: form-data; filename=\"scan %221%22.pdf\"; name=\"file[file]\";\r\n"
              "Content-Type: application/octet-stream\r\nContent-Length: 0\r\n"
              "Content-Transfer-Encoding: binary\r\n\r\n\r\n"
            + "--" + b + "--\r\n";
        QCOMPARE(post.body, expected);
        QCOMPARE(post.header("Content-Length"), QByteArray::number(expected.size()));

        QVERIFY(xml().contains(FakeXmlService::Files, d.id));
        QCOMPARE(d.documentId, qint64(77));
        QCOMPARE(d.title, QStringLiteral("scan \"1\".pdf"));
        // Files keep the times as the service gives them.
        QCOMPARE(d.createdAt.time().msec(), 250);
    }

    void nonAsciiTitleIsSentAsUtf8FileName()
    {
        BaseFileDescr d;
        d.title = QStringLiteral("отчёт.txt");
        QVERIFY(m_storage->addObject(d));
        QCOMPARE(xml().fileName(d.id), QStringLiteral("отчёт.txt").toUtf8());
        QCOMPARE(xml().fields(FakeXmlService::Files, d.id).value("document-id"), QString());
    }

    void bytesAreUploadedAndDownloaded()
    {
        const qint64 id = xml().add(FakeXmlService::Files, {{"title", "image.png"}});
        BaseFileDescr d;
        d.id = id;
        d.title = QStringLiteral("image.png");
        const QByteArray bytes("\x89PNG\r\n\x1a\n\0\0--", 12);
        RawData up(bytes);
        QVERIFY2(m_storage->setObjectData(d, &up), qPrintable(m_storage->lastError()));
        QVERIFY(m_storage->lastError().isEmpty());
        QCOMPARE(xml().fileBytes(id), bytes);
        const auto parts = OnlineService::formParts(m_service->http.lastRequest());
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].name, QByteArray("file[file]"));
        QCOMPARE(parts[0].filename, QByteArray("image.png"));

        RawData down;
        QVERIFY(m_storage->getObjectData(d, &down));
        QCOMPARE(down.data, bytes);
        const QByteArray n = QByteArray::number(id);
        QCOMPARE(lines(), (QByteArrayList{"PUT /files/" + n + ".xml", "GET /files/" + n + "/download/file.txt"}));
    }

    void dataOfAnotherClassIsRefusedWithoutARequest()
    {
        BaseFileDescr d;
        d.id = xml().add(FakeXmlService::Files);
        BaseData wrong;
        QVERIFY(!m_storage->setObjectData(d, &wrong));
        QVERIFY(!m_storage->getObjectData(d, &wrong));
        QVERIFY(lines().isEmpty());
    }

    void failedUploadCarriesTheReplyBody()
    {
        m_service->http.route("PUT", "/files/9.xml", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(422, "file too large");
        });
        BaseFileDescr d;
        d.id = 9;
        RawData data("x");
        QVERIFY(!m_storage->setObjectData(d, &data));
        QVERIFY(m_storage->lastError().startsWith("connection error: "));
        QVERIFY(m_storage->lastError().endsWith("\nfile too large"));
    }

    void unexpectedUploadAnswerIsCapitalised()
    {
        m_service->http.route("PUT", "/files/9.xml", [](const FakeHttpRequest &) {
            return FakeHttpReply::xml("<document/>");
        });
        BaseFileDescr d;
        d.id = 9;
        RawData data("x");
        QVERIFY(!m_storage->setObjectData(d, &data));
        QCOMPARE(m_storage->lastError(), QStringLiteral("Invalid server answer"));
        QVERIFY(!m_storage->setObjectDescr(d));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid server answer"));
    }

    void fileElementRules()
    {
        const qint64 a = xml().add(FakeXmlService::Files, {{"document-id", ""}, {"keywords", "a,,b"}});
        const qint64 b = xml().add(FakeXmlService::Files, {{"document-id", "none"}});
        QList<BaseFileDescr> list;
        QVERIFY(m_storage->getObjects(list));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, a);
        QCOMPARE(list[0].documentId, qint64(-1));
        QCOMPARE(list[0].keywords, (QStringList{"a", "b"}));
        QCOMPARE(list[0].parentId, qint64(-1));
        QCOMPARE(list[1].id, b);
        QCOMPARE(list[1].documentId, qint64(-1));
        QCOMPARE(lines(), QByteArrayList{"GET /files.xml"});

        xml().removeField(FakeXmlService::Files, b, "description");
        QVERIFY(!m_storage->getObjects(list));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid xml"));
        QCOMPARE(list.size(), 2);
        BaseFileDescr d;
        d.id = b;
        QVERIFY(!m_storage->getObjectDescr(d));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid xml"));
    }

    void descriptorReadAndUpdate()
    {
        const qint64 id = xml().add(FakeXmlService::Files, {{"title", "a.txt"}});
        BaseFileDescr d;
        d.id = id;
        QVERIFY(m_storage->getObjectDescr(d));
        QCOMPARE(d.title, QStringLiteral("a.txt"));
        d.title = QStringLiteral("b.txt");
        d.documentId = -1;
        QVERIFY(m_storage->setObjectDescr(d));
        QCOMPARE(xml().fields(FakeXmlService::Files, id).value("title"), QStringLiteral("b.txt"));
        const auto parts = OnlineService::formParts(m_service->http.lastRequest());
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[3].name, QByteArray("file[document_id]"));
        QCOMPARE(parts[3].data, QByteArray());


        BaseFileDescr missing;
        missing.id = 5555;
        QVERIFY(!m_storage->getObjectDescr(missing));
        QVERIFY(m_storage->lastError().startsWith("connection error: "));
        missing.id = -1;
        QVERIFY(!m_storage->getObjectDescr(missing));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid note id"));
    }

    void knowledgeDatabaseHasNoFiles()
    {
        m_storage->setKnowledgeDatabaseId(40);
        QList<BaseFileDescr> list;
        QVERIFY(!m_storage->getObjects(list));
        QVERIFY(m_storage->lastError().startsWith("connection error: "));
        BaseFileDescr d;
        QVERIFY(!m_storage->addObject(d));
        QCOMPARE(m_storage->lastError(), QStringLiteral("can't modify categories from knowledge databases"));
        QVERIFY(lines().isEmpty());
    }

    void existenceAndDelete()
    {
        const qint64 id = xml().add(FakeXmlService::Files);
        bool exists = false;
        QVERIFY(m_storage->hasObject(id, exists));
        QVERIFY(exists);
        QVERIFY(m_storage->deleteObject(id));
        QVERIFY(m_storage->hasObject(id, exists));
        QVERIFY(!exists);
        const QByteArray n = QByteArray::number(id);
        QCOMPARE(lines(), (QByteArrayList{"HEAD /files/" + n + ".xml", "POST /files/" + n + ".xml",
                                          "HEAD /files/" + n + ".xml"}));
    }

    void cacheIsFilledByTheListing()
    {
        const qint64 id = xml().add(FakeXmlService::Files, {{"title", "c"}});
        m_storage->setCachingEnabled(true);
        QList<BaseFileDescr> list;
        QVERIFY(m_storage->getObjects(list));
        m_service->clearLog();
        BaseFileDescr d;
        d.id = id;
        QVERIFY(m_storage->getObjectDescr(d));
        QCOMPARE(d.title, QStringLiteral("c"));
        BaseFileDescr added;
        QVERIFY(m_storage->addObject(added));
        bool exists = false;
        QVERIFY(m_storage->hasObject(added.id, exists));
        QVERIFY(exists);
        QCOMPARE(lines(), QByteArrayList{"POST /files.xml"});
    }
};

LUMENHALL_TEST_MAIN(TestServerFilesStorage)
#include "tst_serverfilesstorage.moc"
