#include "simpletagselector.h"
#include "testhome.h"

#include <QApplication>
#include <QDataStream>
#include <QtTest>

Q_DECLARE_METATYPE(SimpleTagSelector)

namespace {

SimpleTagSelector commentSelector()
{
    return SimpleTagSelector("div", "comment_block");
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

QByteArray byteArrayField(const QByteArray &bytes)
{
    return bigEndian32(quint32(bytes.size())) + bytes;
}

} // namespace

class TestSimpleTagSelector : public QObject
{
    Q_OBJECT
private slots:
    void dataRoundTrip_data();
    void dataRoundTrip();
    void dataFormIsFixed();
    void nullArraysKeepTheirForm();
    void hostileData_data();
    void hostileData();
};

void TestSimpleTagSelector::dataRoundTrip_data()
{
    QTest::addColumn<SimpleTagSelector>("selector");
    QTest::newRow("empty") << SimpleTagSelector();
    QTest::newRow("comment") << commentSelector();
    QTest::newRow("two attributes")
        << SimpleTagSelector("h1", "", {{"align", "center"}, {"data-block-type", "title"}});
    QTest::newRow("binary values") << SimpleTagSelector(QByteArray("t\0g", 3), "c", {{"", QByteArray(1, '\0')}});
}

void TestSimpleTagSelector::dataRoundTrip()
{
    QFETCH(SimpleTagSelector, selector);
    QCOMPARE(SimpleTagSelector::fromData(selector.toData()), selector);
}

void TestSimpleTagSelector::dataFormIsFixed()
{
    const SimpleTagSelector selector("div", "editable_block", {{"a", "1"}, {"b", "2"}});
    // Tag, class, then the count and the entries from the greatest name to the smallest.
    const QByteArray expected = byteArrayField("div") + byteArrayField("editable_block")
        + bigEndian32(2) + byteArrayField("b") + byteArrayField("2") + byteArrayField("a")
        + byteArrayField("1");
    QCOMPARE(selector.toData(), expected);
}

void TestSimpleTagSelector::nullArraysKeepTheirForm()
{
    const QByteArray data = SimpleTagSelector().toData();
    QCOMPARE(data, QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff\0\0\0\0", 12));
    const SimpleTagSelector read = SimpleTagSelector::fromData(data);
    QVERIFY(read.tag.isNull());
    QVERIFY(read.className.isNull());
}

void TestSimpleTagSelector::hostileData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("className");
    const QByteArray head = byteArrayField("div") + byteArrayField("comment_block");
    const QByteArray whole = SimpleTagSelector("div", "comment_block", {{"a", "1"}, {"b", "2"}}).toData();

    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("tag cut short") << QByteArray("\0\0\0\x05" "di", 6) << QByteArray() << QByteArray();
    QTest::newRow("tag length past the end")
        << QByteArray("\x7f\xff\xff\xf0" "div", 7) << QByteArray() << QByteArray();
    QTest::newRow("map missing") << head << QByteArray("div") << QByteArray("comment_block");
    QTest::newRow("map cut in an entry") << whole.left(whole.size() - 3)
        << QByteArray("div") << QByteArray("comment_block");
    QTest::newRow("count of 2^31") << head + bigEndian32(0x80000000u) + byteArrayField("a") + byteArrayField("1")
        << QByteArray("div") << QByteArray("comment_block");
    QTest::newRow("count of 2^32-1") << head + bigEndian32(0xffffffffu)
        << QByteArray("div") << QByteArray("comment_block");
    QTest::newRow("name length past the end") << head + bigEndian32(1) + QByteArray("\x7f\xff\xff\xf0" "a\0\0\0\0", 9)
        << QByteArray("div") << QByteArray("comment_block");
}

void TestSimpleTagSelector::hostileData()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, className);
    const SimpleTagSelector selector = SimpleTagSelector::fromData(data);
    QCOMPARE(selector.tag, tag);
    QCOMPARE(selector.className, className);
    QVERIFY(selector.attributes.isEmpty());
}

LUMENHALL_TEST_MAIN(TestSimpleTagSelector)
#include "tst_simpletagselector.moc"
