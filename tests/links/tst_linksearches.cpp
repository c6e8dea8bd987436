#include "localobjectlinks.h"
#include "managersfixture.h"
#include "selfdocumentlinksearch.h"
#include "testhome.h"
#include "wikiarticleslinksearch.h"
#include "wikipediasite.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class TestLinkSearches : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void articlesByTitle_data();
    void articlesByTitle();
    void withoutTheTableEveryAnswerIsEmptyAndNoFileAppears();
    void theTableIsNeverWritten();
    void selfDocumentsMatchTitleKeywordsAndDescription();

private:
    QString makeTable(int rows);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLinkSearches::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    WikipediaSite::setAddress(QStringLiteral("https://wiki.test"));
}

void TestLinkSearches::cleanup()
{
    WikipediaSite::setAddress(QString());
    m_dir.reset();
}

QString TestLinkSearches::makeTable(int rows)
{
    const QString path = m_dir->filePath(QStringLiteral("wikiarticles.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(path);
        if (!db.open())
            return QString();
        QSqlQuery query(db);
        query.exec(QStringLiteral("create table wikiarticles (id integer primary key, title text)"));
        db.transaction();
        query.prepare(QStringLiteral("insert into wikiarticles (id, title) values (?, ?)"));
        const QStringList named = {"Москва", "100% rye", "a_b", "axb", "Salt & pepper"};
        for (int i = 0; i < rows; ++i) {
            query.addBindValue(i + 1);
            query.addBindValue(i < named.size() ? named.at(i) : QStringLiteral("Article %1").arg(i));
            query.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return path;
}

void TestLinkSearches::articlesByTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("cyrillic") << "Моск" << QStringList{"Москва"};
    QTest::newRow("ampersand") << "& pep" << QStringList{"Salt & pepper"};
    QTest::newRow("underscore is a wildcard") << "a_b" << QStringList{"a_b", "axb"};
    QTest::newRow("ascii case ignored") << "RYE" << QStringList{"100% rye"};
    QTest::newRow("nothing") << "zzz" << QStringList();
}

void TestLinkSearches::articlesByTitle()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    const QString path = makeTable(80);
    QVERIFY(!path.isEmpty());
    WikiArticlesLinkSearch search(path);
    QVERIFY(search.isOpen());
    QSignalSpy spy(&search, &ILinkSearchEngine::updateList);
    search.search(text);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), titles);
    const QStringList links = spy.at(0).at(1).toStringList();
    QCOMPARE(links.size(), titles.size());
    for (const QString &link : links)
        QVERIFY2(link.startsWith(QStringLiteral("https://wiki.test/wiki?curid=")), qPrintable(link));

    // An empty text gives the first 50 titles.
    search.search(QString());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toStringList().size(), WikiArticlesLinkSearch::maxResults);
    QCOMPARE(spy.at(1).at(1).toStringList().first(), QStringLiteral("https://wiki.test/wiki?curid=1"));
}

void TestLinkSearches::withoutTheTableEveryAnswerIsEmptyAndNoFileAppears()
{
    const QString path = m_dir->filePath(QStringLiteral("wikiarticles.sqlite"));
    WikiArticlesLinkSearch search(path);
    QVERIFY(!search.isOpen());
    QSignalSpy spy(&search, &ILinkSearchEngine::updateList);
    search.search(QString());
    search.search(QStringLiteral("x"));
    QCOMPARE(spy.count(), 2);
    QVERIFY(spy.at(0).at(0).toStringList().isEmpty());
    QVERIFY(spy.at(1).at(1).toStringList().isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestLinkSearches::theTableIsNeverWritten()
{
    const QString path = makeTable(3);
    WikiArticlesLinkSearch search(path);
    QVERIFY(search.isOpen());
    QSqlQuery write(QSqlDatabase::database(QStringLiteral("wikiarticlessearch")));
    QVERIFY(!write.exec(QStringLiteral("delete from wikiarticles")));
    QSignalSpy spy(&search, &ILinkSearchEngine::updateList);
    search.search(QString());
    QCOMPARE(spy.at(0).at(0).toStringList().size(), 3);
}

void TestLinkSearches::selfDocumentsMatchTitleKeywordsAndDescription()
{
    ManagersFixture fixture;
    QVERIFY(fixture.isReady());
    const BaseDocumentDescr first = fixture.addLocalDocument(QStringLiteral("Garden plans"), "<p>a</p>");
    BaseDocumentDescr second = fixture.addLocalDocument(QStringLiteral("Kitchen"), "<p>b</p>");
    second.description = QStringLiteral("tomatoes from the garden");
    QVERIFY(fixture.documents.setObjectDescr(second));
    fixture.addLocalDocument(QStringLiteral("Taxes"), "<p>c</p>");

    SelfDocumentLinkSearch search(&fixture.documents, fixture.table);
    QSignalSpy spy(&search, &ILinkSearchEngine::updateList);
    search.search(QStringLiteral("GARDEN"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), (QStringList{"Garden plans", "Kitchen"}));
    QCOMPARE(spy.at(0).at(1).toStringList(),
             (QStringList{LocalObjectLinks::link(LocalObjectLinks::Document, first.id),
                          LocalObjectLinks::link(LocalObjectLinks::Document, second.id)}));
    search.search(QString());
    QCOMPARE(spy.at(1).at(0).toStringList().size(), 3);
}

LUMENHALL_TEST_MAIN(TestLinkSearches)
#include "tst_linksearches.moc"
