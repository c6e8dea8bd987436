/*
 * Checks which documents, categories and files pass an ObjectsSearch for a given text and document
 * type. Qt Test runs initTestCase once to fill the sample lists, which the tests then only read.
 * It runs queries once for each row of queries_data: the row's type and text go into a fresh
 * search, and its mode and the labels of the passing objects are compared with the row. The
 * samples with negative ids are expected to pass in every row.
 */
#include "objectssearch.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QApplication>
#include <QTest>

class TestObjectsSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void queries_data();
    void queries();
    void queryTextIsKeptAsGiven();
    void highlightsAreOff();

private:
    // Which of the sample objects pass, as "d42", "c7", "f-1".
    QStringList passing(ObjectsSearch &search) const;

    // The order of the samples matters: highlightsAreOff takes the document with id 42 by its
    // index 1.
    QList<BaseDocumentDescr> m_documents;
    QList<BaseCategoryDescr> m_categories;
    QList<BaseFileDescr> m_files;
};

void TestObjectsSearch::initTestCase()
{
    // Titles and keywords are chosen so that an id can be told from text. Document 42 has no "42"
    // in its title, while document 8 carries near misses of an id query as plain text.
    auto doc = [this](qint64 id, qint64 type, const QString &title, const QStringList &keywords) {
        BaseDocumentDescr d;
        d.id = id;
        d.type = type;
        d.title = title;
        d.keywords = keywords;
        m_documents << d;
    };
    doc(0, 1, QStringLiteral("zero"), {});
    doc(42, 1, QStringLiteral("answer"), {QStringLiteral("my notes")});
    doc(7, 4, QStringLiteral("seven"), {});
    doc(8, 1, QStringLiteral("says $docId=42x and $docid=42"), {});
    doc(-1, 1, QString(), {});
    doc(-1002, 0, QStringLiteral("virtual"), {});
    for (qint64 id : {7, 42, -1001}) {
        BaseCategoryDescr c;
        c.id = id;
        c.title = QStringLiteral("category %1").arg(id);
        m_categories << c;
        BaseFileDescr f;
        f.id = id == -1001 ? -1 : id;
        f.title = QStringLiteral("file %1").arg(id);
        m_files << f;
    }
}

// Asks the search about each sample in turn. The result runs through documents, then categories,
// then files, and comparing string lists is order-sensitive, so the expected lists have to follow
// the same order.
QStringList TestObjectsSearch::passing(ObjectsSearch &search) const
{
    QStringList out;
    for (const BaseDocumentDescr &d : m_documents) {
        if (search.acceptsDocument(d))
            out << QStringLiteral("d%1").arg(d.id);
    }
    for (const BaseCategoryDescr &c : m_categories) {
        if (search.acceptsCategory(c))
            out << QStringLiteral("c%1").arg(c.id);
    }
    for (const BaseFileDescr &f : m_files) {
        if (search.acceptsFile(f))
            out << QStringLiteral("f%1").arg(f.id);
    }
    return out;
}

void TestObjectsSearch::queries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<qint64>("documentType");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");

    const QStringList virtualOnly{"d-1", "d-1002", "c-1001", "f-1"};
    const QStringList all{"d0", "d42", "d7", "d8", "d-1", "d-1002", "c7", "c42", "c-1001",
                          "f7", "f42", "f-1"};
    QTest::newRow("empty shows all") << QString() << qint64(-1) << 0 << all;
    QTest::newRow("one document by id")
        << "$docId=42" << qint64(-1) << 1 << QStringList{"d42", "d-1", "d-1002", "c-1001", "f-1"};
    // Id 0 is a valid target and must not be taken for "no id", which queryId reports as -1.
    QTest::newRow("document id 0")
        << "$docId=0" << qint64(-1) << 1 << QStringList{"d0", "d-1", "d-1002", "c-1001", "f-1"};
    QTest::newRow("leading zeros") << "$docId=0042" << qint64(-1) << 1
                                   << QStringList{"d42", "d-1", "d-1002", "c-1001", "f-1"};
    QTest::newRow("category by id hides documents and files")
        << "$catId=7" << qint64(-1) << 2 << QStringList{"d-1", "d-1002", "c7", "c-1001", "f-1"};
    QTest::newRow("file by id")
        << "$fileId=42" << qint64(-1) << 3 << QStringList{"d-1", "d-1002", "c-1001", "f42", "f-1"};
    QTest::newRow("id query ignores the type filter")
        << "$docId=42" << qint64(4) << 1 << QStringList{"d42", "d-1", "d-1002", "c-1001", "f-1"};
    // Near misses are free text: they match only objects holding them literally.
    QTest::newRow("trailing letter") << "$docId=42x" << qint64(-1) << 0
                                     << QStringList{"d8", "d-1", "d-1002", "c-1001", "f-1"};
    QTest::newRow("lower-case i") << "$docid=42" << qint64(-1) << 0
                                  << QStringList{"d8", "d-1", "d-1002", "c-1001", "f-1"};
    QTest::newRow("bare prefix") << "$docId=" << qint64(-1) << 0
                                 << QStringList{"d8", "d-1", "d-1002", "c-1001", "f-1"};
    QTest::newRow("negative id") << "$docId=-5" << qint64(-1) << 0 << virtualOnly;
    // The title of document 8 has a space before "$docId=42x", so this text is found there. With
    // the space at the end, as in the next row, it is not, because an "x" follows the 42.
    QTest::newRow("leading space") << " $docId=42" << qint64(-1) << 0
                                  << QStringList{"d8", "d-1", "d-1002", "c-1001", "f-1"};
    QTest::newRow("trailing space") << "$docId=42 " << qint64(-1) << 0 << virtualOnly;
    QTest::newRow("line break") << "$docId=42\n" << qint64(-1) << 0 << virtualOnly;
    // A failed toLongLong gives 0 in Qt, which would let document 0 pass. Its absence from the
    // expected list shows that the overflow is noticed and the text is searched literally.
    QTest::newRow("beyond 64 bits never becomes id 0")
        << "$docId=12345678901234567890" << qint64(-1) << 0 << virtualOnly;
    // 9223372036854775807 is 2^63 - 1, the top of qint64, so this is still an id query although no
    // sample has that id. One more no longer fits, and the next row expects free text.
    QTest::newRow("largest id") << "$docId=9223372036854775807" << qint64(-1) << 1
                                << QStringList{"d-1", "d-1002", "c-1001", "f-1"};
    QTest::newRow("one past the largest id")
        << "$docId=9223372036854775808" << qint64(-1) << 0 << virtualOnly;
    QTest::newRow("non-ASCII digits")
        << QStringLiteral("$docId=\u0664\u0662") << qint64(-1) << 0 << virtualOnly;
    QTest::newRow("keyword case-insensitive") << "NOTE" << qint64(-1) << 0
                                              << QStringList{"d42", "d-1", "d-1002", "c-1001", "f-1"};
    // Ids are not searched as text: document 42 is titled "answer" and stays out, while document 8
    // has 42 inside its title.
    QTest::newRow("title of categories and files")
        << "42" << qint64(-1) << 0
        << QStringList{"d8", "d-1", "d-1002", "c42", "c-1001", "f42", "f-1"};
    // Setting a document type also drops the categories and files with ids 7 and 42, while
    // document -1 passes although its type is 1.
    QTest::newRow("type filter alone")
        << QString() << qint64(4) << 0 << QStringList{"d7", "d-1", "d-1002", "c-1001", "f-1"};
    QTest::newRow("type filter with text")
        << "zero" << qint64(1) << 0 << QStringList{"d0", "d-1", "d-1002", "c-1001", "f-1"};
}

void TestObjectsSearch::queries()
{
    QFETCH(QString, query);
    QFETCH(qint64, documentType);
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    TestTypesConfig types;
    ObjectsSearch search(&types);
    search.setDocumentType(documentType);
    search.setSearchText(query);
    QCOMPARE(search.searchMode(), mode);
    if (mode == ObjectsSearch::FreeText)
        QCOMPARE(search.queryId(), qint64(-1));
    QCOMPARE(passing(search), expected);
}

void TestObjectsSearch::queryTextIsKeptAsGiven()
{
    TestTypesConfig types;
    ObjectsSearch search(&types);
    search.setSearchText(QStringLiteral("$docId=42"));
    QCOMPARE(search.queryId(), qint64(42));
    search.setSearchText(QStringLiteral("  Mixed Case "));
    QCOMPARE(search.searchText(), QStringLiteral("  Mixed Case "));
    // A free text after an id query forgets the id.
    QCOMPARE(search.searchMode(), int(ObjectsSearch::FreeText));
    QCOMPARE(search.queryId(), qint64(-1));
}

void TestObjectsSearch::highlightsAreOff()
{
    TestTypesConfig types;
    ObjectsSearch search(&types);
    // This text is the title of document 42, so the false result for it below does not come from a
    // missing match.
    search.setSearchText(QStringLiteral("answer"));
    IObjectFilter &filter = search;
    QVERIFY(!filter.highlightDocument(m_documents.at(1)));
    QVERIFY(!filter.highlightCategory(m_categories.first()));
    QVERIFY(!filter.highlightFile(m_files.first()));
}

LUMENHALL_TEST_MAIN(TestObjectsSearch)
#include "tst_objectssearch.moc"
