/*
 * Checks the document, category and file descriptors without any storage behind them: their
 * defaults and ids, how they are assigned and compared, and the bytes and INI text they are stored
 * as. Stored attributes are compared with a fixture file as well as read back, since a round trip
 * alone would not notice writer and reader changing together. The fixture and the map it stands
 * for are shared by the tests of the key order. Apart from these two the tests share nothing, and
 * each can run alone.
 */
#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"
#include "descriptorio.h"
#include "testhome.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestDescriptors : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAreNullRoots();
    void virtualIds_data();
    void virtualIds();
    void assignAcrossKindsCopiesBaseOnly();
    void assignSameKindSkipsMoreAttribs();
    void comparisons_data();
    void comparisons();
    void sameInstantInOtherTimeSpecIsEqual();
    void categoriesText_data();
    void categoriesText();
    void attribsBytesRoundTrip();
    void attribsBytesGreatestKeyFirst_data();
    void attribsBytesGreatestKeyFirst();
    void attribsReadInEitherOrder();
    void iniGroupKeepsAttribsBytes();
    void iniGroupRoundTripReplacesFile();
    void iniGroupMissingKeysGiveEmptyValues();
};

// A new descriptor counts as null and as root at the same time, so code that looks for root
// objects cannot use isRoot() alone to tell a real one from an empty one.
void TestDescriptors::defaultsAreNullRoots()
{
    const BaseDocumentDescr d;
    QVERIFY(d.isNull());
    QVERIFY(d.isRoot());
    QVERIFY(d.selfDocument);
    QVERIFY(d.isDocument() && !d.isCategory() && !d.isFile());
    QCOMPARE(BaseCategoryDescr().background, QColor(Qt::transparent));
    // -1 is the id that stands for none, as the rows of virtualIds() show.
    QCOMPARE(BaseFileDescr().documentId, qint64(-1));
}

// The border lies between -1 and -2: -1 is null but not virtual, everything tried below it is
// virtual but not null, and 0 is an ordinary id.
void TestDescriptors::virtualIds_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<bool>("isVirtual");
    QTest::newRow("none") << qint64(-1) << true << false;
    QTest::newRow("zero") << qint64(0) << false << false;
    QTest::newRow("-2") << qint64(-2) << false << true;
    QTest::newRow("-1000") << qint64(-1000) << false << true;
}

void TestDescriptors::virtualIds()
{
    QFETCH(qint64, id);
    QFETCH(bool, isNull);
    QFETCH(bool, isVirtual);
    QCOMPARE(isNullId(id), isNull);
    QCOMPARE(isVirtualId(id), isVirtual);
}

// Assigning a category to a document takes over the shared fields such as id, title and counter.
// The description stays the document's own, although the category has one too.
void TestDescriptors::assignAcrossKindsCopiesBaseOnly()
{
    BaseCategoryDescr category;
    category.id = 5;
    category.title = QStringLiteral("cat");
    category.description = QStringLiteral("category text");
    category.counter = 9;

    BaseDocumentDescr doc;
    // Set beforehand, so that the checks can tell a field left alone from one that was cleared.
    doc.description = QStringLiteral("doc text");
    doc.categories = {3};
    doc.assign(category);
    QCOMPARE(doc.id, qint64(5));
    QCOMPARE(doc.title, QStringLiteral("cat"));
    QCOMPARE(doc.counter, quint64(9));
    QCOMPARE(doc.description, QStringLiteral("doc text"));
    QCOMPARE(doc.categories, QList<qint64>{3});
}

// Between two documents the description and hashtags are copied, but moreAttribs is neither merged
// nor cleared: b keeps "mine" and does not get "k". Code that needs the extra attributes as well
// has to copy the descriptor.
void TestDescriptors::assignSameKindSkipsMoreAttribs()
{
    BaseDocumentDescr a;
    a.description = QStringLiteral("text");
    a.hashtags = QStringList{QStringLiteral("x")};
    a.moreAttribs[QStringLiteral("k")] = 1;
    BaseDocumentDescr b;
    b.moreAttribs[QStringLiteral("mine")] = 2;
    b.assign(a);
    QCOMPARE(b.description, a.description);
    QCOMPARE(b.hashtags, a.hashtags);
    QCOMPARE(b.moreAttribs.value(QStringLiteral("mine")).toInt(), 2);
    QVERIFY(!b.moreAttribs.contains(QStringLiteral("k")));

    // Plain copying takes everything.
    const BaseDocumentDescr c = a;
    QCOMPARE(c.moreAttribs, a.moreAttribs);
}

// Shows what each comparison overlooks. A change in moreAttribs is missed by both, so code that
// must notice one has to compare the maps itself. Categories, id, counter and modification time
// matter to equals() only, while title and hashtags matter to both.
void TestDescriptors::comparisons_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("equals");
    QTest::addColumn<bool>("equalsContent");
    QTest::newRow("moreAttribs") << "moreAttribs" << true << true;
    QTest::newRow("categories") << "categories" << false << true;
    QTest::newRow("id") << "id" << false << true;
    QTest::newRow("counter") << "counter" << false << true;
    QTest::newRow("modifiedAt") << "modifiedAt" << false << true;
    // The coordinate changes while the position is still marked as not set, so it does not count
    // as a difference.
    QTest::newRow("unset geo x") << "geoX" << true << true;
    QTest::newRow("title") << "title" << false << false;
    QTest::newRow("hashtags") << "hashtags" << false << false;
}

// Copies a descriptor, changes the one field the row names and compares. A new row needs its own
// branch in the chain below; without one b stays equal to a.
void TestDescriptors::comparisons()
{
    QFETCH(QString, change);
    QFETCH(bool, equals);
    QFETCH(bool, equalsContent);

    BaseDocumentDescr a;
    a.id = 1;
    a.title = QStringLiteral("t");
    a.modifiedAt = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    BaseDocumentDescr b = a;
    if (change == QLatin1String("moreAttribs"))
        b.moreAttribs[QStringLiteral("x")] = 1;
    else if (change == QLatin1String("categories"))
        b.categories = {7};
    else if (change == QLatin1String("id"))
        b.id = 2;
    else if (change == QLatin1String("counter"))
        b.counter = 3;
    else if (change == QLatin1String("modifiedAt"))
        b.modifiedAt = a.modifiedAt.addSecs(1);
    else if (change == QLatin1String("geoX"))
        b.geoPos.x = 12.5;
    else if (change == QLatin1String("title"))
        b.title = QStringLiteral("u");
    else if (change == QLatin1String("hashtags"))
        b.hashtags = QStringList{QStringLiteral("h")};
    QCOMPARE(a.equals(b), equals);
    QCOMPARE(a.equalsContent(b), equalsContent);

    // Descriptors of different kinds are never equal.
    BaseCategoryDescr category;
    // The category now holds the same shared fields as a, so the difference found next comes from
    // the kind alone.
    category.assign(a);
    QVERIFY(!a.equals(category));
}

// The same moment in local time and in UTC must compare as equal, because QDateTime compares
// instants and not clock readings.
void TestDescriptors::sameInstantInOtherTimeSpecIsEqual()
{
    BaseDocumentDescr a;
    a.modifiedAt = QDateTime::currentDateTime();
    BaseDocumentDescr b = a;
    b.modifiedAt = a.modifiedAt.toUTC();
    QVERIFY(a.equals(b));
}

// An empty text gives an empty list, not a list holding 0. Parts that are empty or not numbers are
// dropped, so "3,,x,12" gives 3 and 12.
void TestDescriptors::categoriesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("empty") << "" << QList<qint64>{};
    QTest::newRow("negative kept") << "3,-1,12" << QList<qint64>{3, -1, 12};
    QTest::newRow("junk skipped") << "3,,x,12" << QList<qint64>{3, 12};
}

void TestDescriptors::categoriesText()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, ids);
    QCOMPARE(categoriesFromString(text), ids);
    // The way back is tried only where nothing was dropped: the list 3, 12 would give "3,12" and
    // never "3,,x,12".
    if (!text.contains(QLatin1Char('x')) && !text.contains(QLatin1String(",,")))
        QCOMPARE(categoriesToString(ids), text);
}

void TestDescriptors::attribsBytesRoundTrip()
{
    QVariantMap attribs{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("two")}};
    const QByteArray bytes = attribsToBytes(attribs);
    // The bytes start with the number of entries as four bytes, highest first, so two entries give
    // 0, 0, 0, 2. The length has to be passed because the literal contains zero bytes.
    QCOMPARE(bytes.left(4), QByteArray("\0\0\0\2", 4));
    QCOMPARE(attribsFromBytes(bytes), attribs);
    // Seven bytes hold the count and three of the four bytes that give the first key's length.
    // Data cut short like this must read as an empty map, not as part of one.
    QCOMPARE(attribsFromBytes(bytes.left(7)), QVariantMap());
}

namespace {

// The map sorts its keys upwards, so the stored order is the reverse of the order in which it is
// iterated.
const QVariantMap threeAttribs{{QStringLiteral("alpha"), 1},
                               {QStringLiteral("beta"), QStringLiteral("two")},
                               {QStringLiteral("gamma"), true}};

// Written by hand from the stored layout, not by Qt: count 3, then "gamma", "beta", "alpha".
QByteArray threeAttribsFixture()
{
    QFile file(QFINDTESTDATA("data/attribs_three_keys_greatest_first.bin"));
    // A fixture that cannot be opened gives no bytes, which attribsBytesGreatestKeyFirst() catches
    // before it compares anything.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// One fixture serves both rows: for these values the two stream versions must produce the same
// bytes.
void TestDescriptors::attribsBytesGreatestKeyFirst_data()
{
    QTest::addColumn<int>("streamVersion");
    QTest::newRow("descriptor files (13)") << int(QDataStream::Qt_5_0);
    QTest::newRow("SQL columns (12)") << int(QDataStream::Qt_4_8);
}

void TestDescriptors::attribsBytesGreatestKeyFirst()
{
    QFETCH(int, streamVersion);
    const QByteArray fixture = threeAttribsFixture();
    QVERIFY(!fixture.isEmpty());
    QCOMPARE(attribsToBytes(threeAttribs, streamVersion).toHex(), fixture.toHex());
    // Called without a version, the writer must use the one for descriptor files.
    if (streamVersion == QDataStream::Qt_5_0)
        QCOMPARE(attribsToBytes(threeAttribs).toHex(), fixture.toHex());
    QCOMPARE(attribsFromBytes(fixture, streamVersion), threeAttribs);
}

// The order matters to the writer only. Reading puts the entries into a sorted map, so both orders
// end as the same attributes.
void TestDescriptors::attribsReadInEitherOrder()
{
    // Earlier builds wrote the smallest key first.
    QByteArray ascending;
    {
        QDataStream stream(&ascending, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_0);
        // Builds the stored layout by hand, the count followed by key and value pairs, with the
        // keys rising as the map yields them.
        stream << quint32(threeAttribs.size());
        for (auto it = threeAttribs.cbegin(); it != threeAttribs.cend(); ++it)
            stream << it.key() << it.value();
    }
    // If both orders gave the same bytes, the next check would prove nothing.
    QVERIFY(ascending != threeAttribsFixture());
    QCOMPARE(attribsFromBytes(ascending), threeAttribs);
}

void TestDescriptors::iniGroupKeepsAttribsBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.descr"));
    BaseDocumentDescr d;
    d.moreAttribs = threeAttribs;
    {
        // The inner block matters: QSettings writes its pending changes when it is destroyed, so
        // the file is complete before it is opened again below.
        QSettings settings(path, QSettings::IniFormat);
        QVERIFY(writeDocumentDescr(d, settings));
    }
    const QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("document/moreAttribs")).toByteArray().toHex(),
             threeAttribsFixture().toHex());
}

void TestDescriptors::iniGroupRoundTripReplacesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.descr"));
    {
        QSettings settings(path, QSettings::IniFormat);
        // A foreign group that must be gone after the descriptor is written, as the check of
        // childGroups() shows.
        settings.setValue(QStringLiteral("other/key"), 1);
    }
    BaseDocumentDescr d;
    d.id = 77;
    d.type = 6;
    d.parentId = 4;
    // Letters outside ASCII and quotation marks have to survive the escaping of the INI format.
    d.title = QStringLiteral("Тема \"x\"");
    d.createdAt = QDateTime(QDate(2019, 5, 6), QTime(7, 8, 9, 10));
    d.modifiedAt = d.createdAt.addDays(1);
    d.counter = 42;
    d.categories = {3, 9};
    d.keywords = QStringList{QStringLiteral("k1"), QStringLiteral("k2")};
    d.geoPos = {true, 37.617635, 55.755814, 12};
    d.date1 = QDate(2001, 2, 3);
    d.selfDocument = false;
    d.moreAttribs[QStringLiteral("m")] = QStringLiteral("v");
    d.hashtags = QStringList{QStringLiteral("h")};
    d.language = QStringLiteral("ru");
    {
        QSettings settings(path, QSettings::IniFormat);
        QVERIFY(writeDocumentDescr(d, settings));
        QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("document")});
    }
    QSettings settings(path, QSettings::IniFormat);
    BaseDocumentDescr read;
    // Reading leaves the id as the caller set it: 77 was written, yet 5 stays. The real id is then
    // filled in by hand so that equals() can succeed.
    read.id = 5;
    QVERIFY(readDocumentDescr(read, settings));
    QCOMPARE(read.id, qint64(5));
    read.id = d.id;
    d.realCreatedAt = d.createdAt;   // a missing real creation time reads as the creation time
    QVERIFY(read.equals(d));
    // Needs its own check, because equals() ignores moreAttribs.
    QCOMPARE(read.moreAttribs, d.moreAttribs);
}

// Reading succeeds with a title alone and overwrites the defaults: selfDocument becomes false
// although a new descriptor has true, and the parent id becomes 0, not -1.
void TestDescriptors::iniGroupMissingKeysGiveEmptyValues()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("doc.descr")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("document/title"), QStringLiteral("only"));
    // Leaves a group open on purpose; the reader must still find the "document" group at the top
    // level.
    settings.beginGroup(QStringLiteral("unrelated"));
    BaseDocumentDescr d;
    QVERIFY(readDocumentDescr(d, settings));
    QCOMPARE(d.title, QStringLiteral("only"));
    QCOMPARE(d.parentId, qint64(0));
    QCOMPARE(d.selfDocument, false);
}

LUMENHALL_TEST_MAIN(TestDescriptors)
#include "tst_descriptors.moc"
