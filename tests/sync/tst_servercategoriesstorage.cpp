#include "basecategoriesserverstorage.h"
#include "onlineservice.h"
#include "servicexml.h"
#include "testhome.h"
#include "zadeauth.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QtTest>

#include <memory>

class TestServerCategoriesStorage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<OnlineService> m_service;
    std::unique_ptr<BaseCategoriesServerStorage> m_storage;

    FakeXmlService &xml() { return m_service->xml; }
    QByteArrayList lines() const { return m_service->requestLines(); }
    void replyWith(const QByteArray &method, const QString &path, int status, const QByteArray &body)
    {
        m_service->http.route(method, path, [status, body](const FakeHttpRequest &) {
            return FakeHttpReply::text(status, body, "application/xml");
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
        m_storage = std::make_unique<BaseCategoriesServerStorage>(nullptr);
    }
    void cleanup()
    {
        m_storage.reset();
        m_service.reset();
    }

    void ownCategoriesAreListedAsReceived()
    {
        const qint64 a = xml().add(FakeXmlService::Categories, {{"title", "A"}, {"hashtags", "a,,b"}});
        const qint64 b = xml().add(FakeXmlService::Categories, {{"title", "B"}, {"category-id", QString::number(a)}});
        QList<BaseCategoryDescr> list;
        QVERIFY2(m_storage->getObjects(list), qPrintable(m_storage->lastError()));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, a);
        QCOMPARE(list[0].parentId, qint64(-1));
        QCOMPARE(list[0].hashtags, (QStringList{"a", "b"}));
        QCOMPARE(list[1].id, b);
        QCOMPARE(list[1].parentId, a);
        QCOMPARE(lines(), QByteArrayList{"GET /categories.xml"});
    }

    void knowledgeDatabaseListsItselfFirstAsTopLevel()
    {
        const qint64 parent = xml().add(FakeXmlService::Categories);
        const qint64 kdb = xml().add(FakeXmlService::Categories, {{"types", "2"}, {"category-id", QString::number(parent)}});
        const qint64 sub = xml().add(FakeXmlService::Categories, {{"category-id", QString::number(kdb)}});
        m_storage->setKnowledgeDatabaseId(kdb);
        QList<BaseCategoryDescr> list;
        QVERIFY2(m_storage->getObjects(list), qPrintable(m_storage->lastError()));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, kdb);
        QCOMPARE(list[0].parentId, qint64(-1));
        QCOMPARE(list[1].id, sub);
        const QByteArray k = QByteArray::number(kdb);
        QCOMPARE(lines(), (QByteArrayList{"GET /categories/" + k + "/subcategories.xml",
                                          "GET /categories/" + k + ".xml"}));

        BaseCategoryDescr self;
        self.id = kdb;
        QVERIFY(m_storage->getObjectDescr(self));
        QCOMPARE(self.parentId, qint64(-1));
    }

    void knowledgeDatabaseWithoutSubcategoriesListsItself()
    {
        const qint64 kdb = xml().add(FakeXmlService::Categories, {{"types", "2"}});
        m_storage->setKnowledgeDatabaseId(kdb);
        QList<BaseCategoryDescr> list;
        QVERIFY(m_storage->getObjects(list));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].id, kdb);
    }

    void unreadableKnowledgeDatabaseFailsTheListing()
    {
        const qint64 kdb = xml().add(FakeXmlService::Categories, {{"types", "2"}});
        xml().add(FakeXmlService::Categories, {{"category-id", QString::number(kdb)}});
        m_service->http.injectStatus("GET", QStringLiteral("/categories/%1.xml").arg(kdb), 404);
        m_storage->setKnowledgeDatabaseId(kdb);
        BaseCategoryDescr old;
        old.title = QStringLiteral("kept");
        QList<BaseCategoryDescr> list{old};
        QVERIFY(!m_storage->getObjects(list));
        QVERIFY(m_storage->lastError().startsWith("connection error: "));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].title, QStringLiteral("kept"));
    }

    void knowledgeDatabaseRefusesChangesAndIsNotCached()
    {
        const qint64 kdb = xml().add(FakeXmlService::Categories, {{"types", "2"}});
        m_storage->setKnowledgeDatabaseId(kdb);
        m_storage->setCachingEnabled(true);
        QList<BaseCategoryDescr> list;
        QVERIFY(m_storage->getObjects(list));
        m_service->clearLog();
        BaseCategoryDescr d = list[0];
        BaseData data;
        const QString refused = QStringLiteral("can't modify categories from knowledge databases");
        QVERIFY(!m_storage->addObject(d));
        QCOMPARE(m_storage->lastError(), refused);
        QVERIFY(!m_storage->setObjectDescr(d));
        QCOMPARE(m_storage->lastError(), refused);
        QVERIFY(!m_storage->setObjectData(d, &data));
        QCOMPARE(m_storage->lastError(), refused);
        QVERIFY(!m_storage->deleteObject(kdb));
        QCOMPARE(m_storage->lastError(), refused);
        QVERIFY(lines().isEmpty());
        QVERIFY(m_storage->getObjectDescr(d));
        QCOMPARE(lines().size(), 1);
    }

    void categoryFormIsSentInItsOrder()
    {
        BaseCategoryDescr d;
        d.title = QStringLiteral("Книги");
        d.type = 2;
        d.parentId = 9;
        d.moreAttribs = {{"k", 1}};
        d.keywords = QStringList{"a", "b"};
        d.description = QStringLiteral("d");
        d.access = 1;
        d.priority = -4;
        d.hashtags = QStringList{"x", "#y"};
        d.background = Qt::red;
        QVERIFY2(m_storage->addObject(d), qPrintable(m_storage->lastError()));
        const auto parts = OnlineService::formParts(m_service->http.requests("POST", "/categories.xml").value(0));
        QList<QPair<QByteArray, QByteArray>> sent;
        for (const auto &p : parts)
            sent.append({p.name, p.data});
        const QList<QPair<QByteArray, QByteArray>> expected{
            {"category[title]", QStringLiteral("Книги").toUtf8()},
            {"category[types]", "2"},
            {"category[category_id]", "9"},
            {"category[auxiliary_data]", ServiceXml::attribsToText(d.moreAttribs).toUtf8()},
            {"category[keywords]", "a,b"},
            {"category[description]", "d"},
            {"category[access]", "1"},
            {"category[priority]", "-4"},
            {"category[hashtags]", "x,#y"},
        };
        QCOMPARE(sent, expected);
        // The service's answer comes back whole, without milliseconds; no colour is read.
        QCOMPARE(d.createdAt.time().msec(), 0);
        QCOMPARE(d.background, QColor(Qt::transparent));
        QCOMPARE(d.moreAttribs, (QVariantMap{{"k", 1}}));
    }

    void updateDropsMillisecondsToo()
    {
        const qint64 id = xml().add(FakeXmlService::Categories);
        BaseCategoryDescr d;
        d.id = id;
        QVERIFY(m_storage->getObjectDescr(d));
        QCOMPARE(d.modifiedAt.time().msec(), 250);
        d.title = QStringLiteral("new");
        QVERIFY(m_storage->setObjectDescr(d));
        QCOMPARE(d.modifiedAt.time().msec(), 0);
        QCOMPARE(d.counter, quint64(2));
        QCOMPARE(xml().fields(FakeXmlService::Categories, id).value("category-id"), QString());
    }

    void elementRules_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("style colour ignored") << "style" << "red" << true;
        QTest::newRow("priority not a number") << "priority" << "high" << true;
        QTest::newRow("id not a number") << "id" << "x1" << false;
    }
    void elementRules()
    {
        QFETCH(QString, element);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        const qint64 id = xml().add(FakeXmlService::Categories, {{"priority", "5"}});
        xml().setField(FakeXmlService::Categories, id, element, text);
        BaseCategoryDescr d;
        d.id = id;
        QCOMPARE(m_storage->getObjectDescr(d), ok);
        if (ok) {
            QCOMPARE(d.background, QColor(Qt::transparent));
            QCOMPARE(d.priority, element == "priority" ? 0 : 5);
        } else {
            QCOMPARE(m_storage->lastError(), QStringLiteral("invalid xml"));
            QCOMPARE(d.id, id);
        }
    }

    void everyElementIsRequired()
    {
        const qint64 id = xml().add(FakeXmlService::Categories);
        xml().removeField(FakeXmlService::Categories, id, "style");
        BaseCategoryDescr d;
        d.id = id;
        QVERIFY(!m_storage->getObjectDescr(d));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid xml"));
        QList<BaseCategoryDescr> list;
        QVERIFY(!m_storage->getObjects(list));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid xml"));
    }

    void hostileReplies_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("create: not xml") << "create" << QByteArray("<category>") << "invalid server answer";
        QTest::newRow("create: empty") << "create" << QByteArray() << "invalid server answer";
        QTest::newRow("create: other root") << "create" << QByteArray("<document/>") << "invalid server answer";
        QTest::newRow("read: not xml") << "read" << QByteArray("{}") << "can't parse story attributes";
        QTest::newRow("read: other root") << "read" << QByteArray("<html/>") << "can't parse story attributes";
        QTest::newRow("list: not xml") << "list" << QByteArray("<categories><category>") << "can't parse xml";
        QTest::newRow("list: other root") << "list" << QByteArray("<documents/>") << "invalid xml";
    }
    void hostileReplies()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        BaseCategoryDescr d;
        d.id = 3;
        d.title = QStringLiteral("kept");
        QList<BaseCategoryDescr> list{d};
        bool ok = true;
        if (operation == "create") {
            replyWith("POST", "/categories.xml", 200, body);
            ok = m_storage->addObject(d);
        } else if (operation == "read") {
            replyWith("GET", "/categories/3.xml", 200, body);
            ok = m_storage->getObjectDescr(d);
        } else {
            replyWith("GET", "/categories.xml", 200, body);
            ok = m_storage->getObjects(list);
        }
        QVERIFY(!ok);
        QCOMPARE(m_storage->lastError(), expected);
        QCOMPARE(d.title, QStringLiteral("kept"));
        QCOMPARE(list.size(), 1);
    }

    void failedCreateCarriesNoReplyBody()
    {
        replyWith("POST", "/categories.xml", 500, "<html>boom</html>");
        BaseCategoryDescr d;
        QVERIFY(!m_storage->addObject(d));
        QVERIFY(m_storage->lastError().startsWith("connection error: "));
        QVERIFY(!m_storage->lastError().contains("boom"));
    }

    void idChecks()
    {
        bool exists = true;
        QVERIFY(!m_storage->hasObject(-1, exists));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid object id"));
        BaseCategoryDescr d;
        QVERIFY(!m_storage->getObjectDescr(d));
        QCOMPARE(m_storage->lastError(), QStringLiteral("invalid note id"));
        QVERIFY(m_storage->hasObject(123, exists));
        QVERIFY(!exists);
        QCOMPARE(lines(), QByteArrayList{"HEAD /categories/123.xml"});
    }

    void dataOperationsNeedNoRequest()
    {
        BaseCategoryDescr d;
        d.id = 5;
        BaseData data;
        QVERIFY(m_storage->setObjectData(d, &data));
        QVERIFY(m_storage->getObjectData(d, &data));
        QVERIFY(lines().isEmpty());
        m_service->goOffline();
        QVERIFY(!m_storage->setObjectData(d, &data));
        QCOMPARE(m_storage->lastError(), QStringLiteral("user not authorized on the server"));
        QVERIFY(!m_storage->getObjectData(d, &data));
        QCOMPARE(m_storage->lastError(), QStringLiteral("user not authorized on the server"));
    }

    void deleteAndCache()
    {
        const qint64 a = xml().add(FakeXmlService::Categories);
        m_storage->setCachingEnabled(true);
        QList<BaseCategoryDescr> list;
        QVERIFY(m_storage->getObjects(list));
        QVERIFY(m_storage->deleteObject(a));
        QCOMPARE(m_service->http.lastRequest().body, QByteArray("_method=delete"));
        QVERIFY(!xml().contains(FakeXmlService::Categories, a));
        m_service->clearLog();
        bool exists = true;
        QVERIFY(m_storage->hasObject(a, exists));
        QVERIFY(!exists);
        QVERIFY(lines().isEmpty());
    }
};

LUMENHALL_TEST_MAIN(TestServerCategoriesStorage)
#include "tst_servercategoriesstorage.moc"
