/*
 * Pins down which HTML elements a SimpleTagSelector accepts and the byte form in which it is
 * stored. The matching tests parse small pages with LXmlHtmlDocument and try the selector on a
 * node of the body. The data tests build the expected bytes by hand from big-endian lengths, so
 * they check toData and fromData against a fixed layout and not just against each other. Broken
 * input must give back the fields read before the damage and no attributes.
 */
#include "lxmlhtmldocument.h"
#include "simpletagselector.h"
#include "testhome.h"

#include <QApplication>
#include <QDataStream>
#include <QtTest>

#include <memory>

// Needed for the selector to be a column type: the test table stores its cells by meta type, and
// QFETCH reads them back the same way.
Q_DECLARE_METATYPE(SimpleTagSelector)

namespace {

SimpleTagSelector commentSelector()
{
    return SimpleTagSelector("div", "comment_block");
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    // The highest byte goes first: the shifts are 24, 16, 8 and 0, and the cast keeps the low
    // eight bits. The value 13 becomes 00 00 00 0d.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// Mirrors how QDataStream writes a byte array: a 32-bit length, then the bytes. A null array has a
// different form there, which this helper does not produce.
QByteArray byteArrayField(const QByteArray &bytes)
{
    return bigEndian32(quint32(bytes.size())) + bytes;
}

} // namespace

class TestSimpleTagSelector : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void nullElementMatchesNothing();
    void dataRoundTrip_data();
    void dataRoundTrip();
    void dataFormIsFixed();
    void nullArraysKeepTheirForm();
    void hostileData_data();
    void hostileData();
};

void TestSimpleTagSelector::matches_data()
{
    QTest::addColumn<SimpleTagSelector>("selector");
    QTest::addColumn<QByteArray>("html"); // the first element of the body is tried
    QTest::addColumn<bool>("matches");
    const SimpleTagSelector centered("h1", "", {{"align", "center"}});
    const SimpleTagSelector editable("div", "editable_block", {{"data-block-type", "editable_block"},
                                                               {"data-editable", "true"}});

    QTest::newRow("class among others") << commentSelector()
        << QByteArray("<div class=\"x comment_block\">c</div>") << true;
    QTest::newRow("class alone") << commentSelector()
        << QByteArray("<div class=\"comment_block semantic_block\">c</div>") << true;
    // A plain substring search would accept this one; the class has to match as a whole name.
    QTest::newRow("longer class") << commentSelector()
        << QByteArray("<div class=\"comment_blocks\">c</div>") << false;
    QTest::newRow("other tag") << commentSelector()
        << QByteArray("<span class=\"comment_block\">c</span>") << false;
    QTest::newRow("no class attribute") << commentSelector() << QByteArray("<div>c</div>") << false;
    // Only blanks part class names here, so a tab leaves "x" and "comment_block" joined as one
    // name that does not match.
    QTest::newRow("class after a tab") << commentSelector()
        << QByteArray("<div class=\"x\tcomment_block\">c</div>") << false;
    QTest::newRow("class after two blanks") << commentSelector()
        << QByteArray("<div class=\"x  comment_block\">c</div>") << true;
    QTest::newRow("attribute value exact") << centered << QByteArray("<h1 align=\"center\">t</h1>") << true;
    // Attribute values are compared with case. The row after next differs only in the case of tag
    // and attribute names, which the HTML parser lowers before the selector sees them.
    QTest::newRow("attribute value case") << centered << QByteArray("<h1 align=\"Center\">t</h1>") << false;
    QTest::newRow("attribute missing") << centered << QByteArray("<h1>t</h1>") << false;
    QTest::newRow("upper-case tag parsed lower") << centered << QByteArray("<H1 ALIGN=\"center\">t</H1>") << true;
    QTest::newRow("all attributes") << editable
        << QByteArray("<div class=\"editable_block\" data-block-type=\"editable_block\" data-editable=\"true\">e</div>") << true;
    QTest::newRow("one attribute wrong") << editable
        << QByteArray("<div class=\"editable_block\" data-block-type=\"editable_block\" data-editable=\"false\">e</div>") << false;
    QTest::newRow("empty attribute value") << SimpleTagSelector("hr", "", {{"data-x", ""}})
        << QByteArray("<hr data-x=\"\">") << true;
    QTest::newRow("no class condition") << SimpleTagSelector("hr", "") << QByteArray("<hr class=\"any\">") << true;
    // An empty tag is no wildcard, unlike an empty class name, which drops the class condition.
    QTest::newRow("empty tag matches nothing") << SimpleTagSelector("", "comment_block")
        << QByteArray("<div class=\"comment_block\">c</div>") << false;
}

void TestSimpleTagSelector::matches()
{
    QFETCH(SimpleTagSelector, selector);
    QFETCH(QByteArray, html);
    QFETCH(bool, matches);
    LXmlHtmlDocument document;
    QVERIFY(document.parse("<html><body>" + html + "</body></html>"));
    std::unique_ptr<LXmlHtmlNode> body(document.findFirstElement("body"));
    QVERIFY(body);
    // Text may come before the first element among the children, so the walk goes on to the first
    // element node.
    xmlNodePtr first = body->node()->children;
    while (first && first->type != XML_ELEMENT_NODE)
        first = first->next;
    QVERIFY(first);
    const LXmlHtmlNode element(first);
    QCOMPARE(selector.matches(&element), matches);
}

void TestSimpleTagSelector::nullElementMatchesNothing()
{
    QVERIFY(!commentSelector().matches(nullptr));
    LXmlHtmlDocument document;
    QVERIFY(document.parse("<html><body>text only</body></html>"));
    std::unique_ptr<LXmlHtmlNode> body(document.findFirstElement("body"));
    // libxml2 names text nodes "text", so a selector for that tag would match by name alone. The
    // node type has to be checked as well.
    const LXmlHtmlNode text(body->node()->children);
    QVERIFY(!SimpleTagSelector("text", "").matches(&text));
    // Here the wrapper exists but holds no node, a separate case from the null pointer at the top.
    const LXmlHtmlNode null(nullptr);
    QVERIFY(!SimpleTagSelector("div", "").matches(&null));
}

void TestSimpleTagSelector::dataRoundTrip_data()
{
    QTest::addColumn<SimpleTagSelector>("selector");
    QTest::newRow("empty") << SimpleTagSelector();
    QTest::newRow("comment") << commentSelector();
    QTest::newRow("two attributes")
        << SimpleTagSelector("h1", "", {{"align", "center"}, {"data-block-type", "title"}});
    // The explicit length 3 keeps the zero byte inside the tag; without it the array would end
    // after "t". Stored lengths let such bytes survive the trip.
    QTest::newRow("binary values") << SimpleTagSelector(QByteArray("t\0g", 3), "c", {{"", QByteArray(1, '\0')}});
}

void TestSimpleTagSelector::dataRoundTrip()
{
    QFETCH(SimpleTagSelector, selector);
    QCOMPARE(SimpleTagSelector::fromData(selector.toData()), selector);
}

// A round trip alone would still pass if writer and reader changed together, and data stored
// earlier would then become unreadable. Comparing with fixed bytes catches that.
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
    // A null array is written as the length ff ff ff ff with no bytes after it. Two of them and a
    // zero count make 12 bytes, and the size is spelled out because the literal contains zeros.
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
    // The length says 5 but two bytes follow. The literal is split because "d" is a hex digit and
    // would otherwise be read as part of the escape.
    QTest::newRow("tag cut short") << QByteArray("\0\0\0\x05" "di", 6) << QByteArray() << QByteArray();
    QTest::newRow("tag length past the end")
        << QByteArray("\x7f\xff\xff\xf0" "div", 7) << QByteArray() << QByteArray();
    QTest::newRow("map missing") << head << QByteArray("div") << QByteArray("comment_block");
    // Entries are written from "b" down to "a", so the cut removes the value "1" and half of its
    // length field. Entry "b" is complete, yet the result must have no attributes: the map counts
    // whole or not at all.
    QTest::newRow("map cut in an entry") << whole.left(whole.size() - 3)
        << QByteArray("div") << QByteArray("comment_block");
    // As a signed 32-bit number this count is negative. One good entry follows, and it must not be
    // taken over either.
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
    // QByteArray's comparison treats null and empty as equal, so these checks do not tell which of
    // the two a failed read leaves.
    QCOMPARE(selector.tag, tag);
    QCOMPARE(selector.className, className);
    QVERIFY(selector.attributes.isEmpty());
}

LUMENHALL_TEST_MAIN(TestSimpleTagSelector)
#include "tst_simpletagselector.moc"
