// The user's documents facade answering list reads from one read of its back-end while a
// hold lasts, and only as long as nothing changed: every write through it, a write the
// back-end is told directly, a reopen and the end of the hold make the next read go to the
// back-end again. Both back-ends.
#include "diskdocumentsstorage.h"
#include "messagecapture.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

class TestSharedListReads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void heldReadsShareOneRead_data();
    void heldReadsShareOneRead();
    void withoutHoldEveryReadReads();

private:
    static int reads(const MessageCapture &capture);
};

void TestSharedListReads::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumenhall.storage.lists.debug=true"));
}

int TestSharedListReads::reads(const MessageCapture &capture)
{
    int count = 0;
    for (const QString &line : capture.lines())
        count += line.startsWith(QLatin1String("documents listed:")) ? 1 : 0;
    return count;
}

void TestSharedListReads::heldReadsShareOneRead_data()
{
    QTest::addColumn<bool>("useSql");
    QTest::newRow("SQL") << true;
    QTest::newRow("folders") << false;
}

void TestSharedListReads::heldReadsShareOneRead()
{
    QFETCH(bool, useSql);
    QTemporaryDir dir;
    TestTypesConfig types;
    DiskDocumentsStorage storage(&types);
    storage.open(dir.path(), useSql);
    BaseDocumentDescr first;
    first.title = QStringLiteral("first");
    QVERIFY(storage.addObject(first));

    MessageCapture capture;
    storage.holdListReads();
    QList<BaseDocumentDescr> list;
    QMap<qint64, BaseDocumentDescr> map;
    QVERIFY(storage.getObjects(list));
    QVERIFY(storage.getObjectsMap(map));
    QList<BaseDocumentDescr> byType;
    QVERIFY(storage.getObjectsByType(byType, first.type));
    QCOMPARE(reads(capture), 1);
    QCOMPARE(list.size(), 1);
    QCOMPARE(map.value(first.id).title, QStringLiteral("first"));
    QCOMPARE(byType.size(), 1);

    // A write through the facade.
    BaseDocumentDescr second;
    second.title = QStringLiteral("second");
    QVERIFY(storage.addObject(second));
    QVERIFY(storage.getObjects(list));
    QCOMPARE(list.size(), 2);
    QCOMPARE(reads(capture), 2);

    // A descriptor change the back-end is told directly still reaches the shared list.
    second.title = QStringLiteral("renamed");
    QVERIFY(storage.backend()->setObjectDescr(second));
    QVERIFY(storage.getObjectsMap(map));
    QCOMPARE(map.value(second.id).title, QStringLiteral("renamed"));
    QCOMPARE(reads(capture), 3);

    // Holds nest; the list is kept until the last ends.
    storage.holdListReads();
    storage.releaseListReads();
    QVERIFY(storage.getObjects(list));
    QCOMPARE(reads(capture), 3);

    QVERIFY(storage.deleteObject(first.id));
    QVERIFY(storage.getObjects(list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(reads(capture), 4);

    // A reopen is another storage.
    storage.open(dir.path(), useSql);
    QVERIFY(storage.getObjects(list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(reads(capture), 5);

    storage.releaseListReads();
    QVERIFY(storage.getObjects(list));
    QVERIFY(storage.getObjects(list));
    QCOMPARE(reads(capture), 7);
}

void TestSharedListReads::withoutHoldEveryReadReads()
{
    QTemporaryDir dir;
    TestTypesConfig types;
    DiskDocumentsStorage storage(&types);
    storage.open(dir.path(), true);
    BaseDocumentDescr first;
    QVERIFY(storage.addObject(first));
    MessageCapture capture;
    QList<BaseDocumentDescr> list;
    QMap<qint64, BaseDocumentDescr> map;
    QVERIFY(storage.getObjects(list));
    QVERIFY(storage.getObjectsMap(map));
    QVERIFY(storage.getObjects(list));
    QCOMPARE(reads(capture), 3);
    QCOMPARE(list.size(), 1);
    QCOMPARE(map.size(), 1);
    // A closed storage answers as before: no list, and why.
    DiskDocumentsStorage closed(&types);
    QVERIFY(!closed.getObjects(list));
    QVERIFY(!closed.lastError().isEmpty());
}

LUMENHALL_TEST_MAIN(TestSharedListReads)
#include "tst_sharedlistreads.moc"
