// The HTML wrapper over the real libxml2 parser: documents always get html, head and body,
// walks visit in document order and survive a visitor that removes its node, and hostile
// input fails cleanly or parses without exhausting the stack.

#include "lxmlhtmldocument.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

#include <libxml/xmlerror.h>

#include <memory>

namespace {

// The parser reports recovered errors on its error output; hostile inputs would fill the log.
void quietXmlErrors(void *, const char *, ...) {}

// Reserves 11 bytes a level, 5 for the opening and 6 for the closing div tag; the 16 spare bytes
// hold the 11 of the innermost element. Depth 100000 gives 1,100,011 bytes.
QByteArray nested(int depth)
{
    QByteArray html;
    html.reserve(depth * 11 + 16);
    for (int i = 0; i < depth; ++i)
        html += "<div>";
    html += "<b>deep</b>";
    for (int i = 0; i < depth; ++i)
        html += "</div>";
    return html;
}

// An empty tag matches every element. The names are copied out because the handle is only used
// inside the visitor.
QList<QByteArray> tagsVisited(LXmlHtmlDocument &doc, const QByteArray &tag)
{
    QList<QByteArray> tags;
    doc.forEachElement(tag, [&tags](LXmlHtmlNode *node) { tags.append(node->tagName()); });
    return tags;
}

// Parsing puts this element into the head even if the input has none. It is a real node of the
// tree, so the walks below meet it too.
const QByteArray metaUtf8 = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

} // namespace

// Handles returned by head(), findFirstElement(), findElements() and createElement() are deleted
// by the caller, which leaves the elements in the tree. Handles passed to a visitor are not
// deleted by the visitor.
class TestLXmlHtmlDocument : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test function. The handler belongs to libxml2 as a
    // whole, not to one document.
    void initTestCase() { xmlSetGenericErrorFunc(nullptr, &quietXmlErrors); }

    void fragmentGetsHeadAndBody();
    void headIsInsertedBeforeTheBody();
    void parseFails_data();
    void parseFails();
    void bytesAfterAZeroByteAreIgnored();
    void parsingAgainReplacesTheTree();
    void forEachElementVisitsInDocumentOrder_data();
    void forEachElementVisitsInDocumentOrder();
    void visitorRemovingItsNodeSkipsItsChildren();
    void removingTheFrameLeavesAUsableDocument_data();
    void removingTheFrameLeavesAUsableDocument();
    void findElementsBelowTheNode();
    void findFirstElement();
    void nodeWithoutElementReadsAsAbsent();
    void attributes();
    void attributeValuesAreEscaped();
    void createElementAppendsAChild();
    void allTextJoinsTextNodes();
    void hostileInputEndsCleanly_data();
    void hostileInputEndsCleanly();
    void nestingBeyondTheParsersLimitIsRefused();
    void deepTreeIsWalkedWithoutRecursion();
};

void TestLXmlHtmlDocument::fragmentGetsHeadAndBody()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<p>hello</p>"));
    QCOMPARE(doc.toHtml(), "<html><head>" + metaUtf8 + "</head><body><p>hello</p></body></html>");
    QCOMPARE(doc.bodyInnerHtml(), QByteArray("<p>hello</p>"));
    std::unique_ptr<LXmlHtmlNode> head(doc.head());
    QCOMPARE(head->tagName(), QByteArray("head"));
}

void TestLXmlHtmlDocument::headIsInsertedBeforeTheBody()
{
    LXmlHtmlDocument doc;
    // The comment stands before the body, so a head put in as the first child would end up in
    // front of it. The head has to go directly before the body.
    QVERIFY(doc.parse("<html><!--kept--><body><p>x</p></body></html>"));
    QCOMPARE(doc.toHtml(),
             "<html><!--kept--><head>" + metaUtf8 + "</head><body><p>x</p></body></html>");
}

void TestLXmlHtmlDocument::parseFails_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("empty bytes") << QByteArray();
    // The sizes are given because a constructor that gets only a pointer stops at the first zero
    // byte. Cut at that byte, this row and the next are both empty input.
    QTest::newRow("lone zero byte") << QByteArray("\0", 1);
    QTest::newRow("zero byte first") << QByteArray("\0<p>x</p>", 9);
}

// Three states must look alike from outside: never parsed, failed at the first parse, and failed
// after a success.
void TestLXmlHtmlDocument::parseFails()
{
    QFETCH(QByteArray, html);
    LXmlHtmlDocument never;
    QVERIFY(never.toHtml().isEmpty());
    QVERIFY(never.allText().isEmpty());
    QVERIFY(tagsVisited(never, "p").isEmpty());
    QVERIFY(never.findElements("p").isEmpty());
    // The result is a handle even when nothing matches, and it has to be deleted like the others.
    delete never.findFirstElement("p");

    LXmlHtmlDocument doc;
    QVERIFY(!doc.parse(html));
    QVERIFY(!doc.isParsed());
    // Every document operation on an empty document gives empty results.
    QVERIFY(doc.toHtml().isEmpty());
    QVERIFY(doc.bodyInnerHtml().isEmpty());
    QVERIFY(doc.allText().isEmpty());
    QVERIFY(tagsVisited(doc, QByteArray()).isEmpty());
    QVERIFY(doc.findElements(QByteArray()).isEmpty());
    std::unique_ptr<LXmlHtmlNode> first(doc.findFirstElement("p"));
    QVERIFY(first->isNull());
    std::unique_ptr<LXmlHtmlNode> head(doc.head());
    QVERIFY(head->isNull());
    // Unlike the lookups, createElement() reports failure with a null pointer and not with an
    // empty handle.
    QVERIFY(!head->createElement("meta"));

    // The same after a success followed by a failure.
    QVERIFY(doc.parse("<p>x</p>"));
    // A failed parse must drop the earlier tree, otherwise the caller would go on working with the
    // old document.
    QVERIFY(!doc.parse(html));
    QVERIFY(doc.toHtml().isEmpty());
    QVERIFY(tagsVisited(doc, QByteArray()).isEmpty());
}

void TestLXmlHtmlDocument::bytesAfterAZeroByteAreIgnored()
{
    LXmlHtmlDocument doc;
    // The size 8 + 1 + 8 = 17 covers the second paragraph as well, so it is the zero byte that
    // ends the input.
    QVERIFY(doc.parse(QByteArray("<p>a</p>\0<p>b</p>", 17)));
    QCOMPARE(doc.allText(), QByteArray("a"));
    // A byte array over raw data has no terminating zero: the parser must stop at its end.
    static const char raw[] = {'<', 'p', '>', 'c', '<', '/', 'p', '>', 'Z', 'Z'};
    // The view covers 8 of the 10 bytes. A Z in the text would mean that the parser read past the
    // given size.
    QVERIFY(doc.parse(QByteArray::fromRawData(raw, 8)));
    QCOMPARE(doc.allText(), QByteArray("c"));
}

void TestLXmlHtmlDocument::parsingAgainReplacesTheTree()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<p>first</p>"));
    QVERIFY(doc.parse("<p>second</p>"));
    QCOMPARE(doc.bodyInnerHtml(), QByteArray("<p>second</p>"));
}

void TestLXmlHtmlDocument::forEachElementVisitsInDocumentOrder_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QList<QByteArray>>("visited");
    QTest::newRow("img") << QByteArray("img") << QList<QByteArray>{"1", "2", "3"};
    // Each parent comes before its children, and those come before its next sibling: p, its image
    // 1, then div with 2 and 3.
    QTest::newRow("every element")
        << QByteArray() << QList<QByteArray>{"html", "head", "meta", "body", "p", "1", "div", "2", "3"};
    QTest::newRow("no such tag") << QByteArray("table") << QList<QByteArray>{};
}

void TestLXmlHtmlDocument::forEachElementVisitsInDocumentOrder()
{
    QFETCH(QByteArray, tag);
    QFETCH(QList<QByteArray>, visited);
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<p><img src=\"1\"></p><div><img src=\"2\"><img src=\"3\"></div>"));
    QList<QByteArray> seen;
    doc.forEachElement(tag, [&seen](LXmlHtmlNode *node) {
        // Images are listed by their src, so that three equal tags can be told apart.
        seen.append(node->tagName() == "img" ? node->attr("src") : node->tagName());
    });
    QCOMPARE(seen, visited);
}

void TestLXmlHtmlDocument::visitorRemovingItsNodeSkipsItsChildren()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<div id=\"a\"><p>gone</p></div><div id=\"b\"><p>kept</p></div>"));
    QList<QByteArray> seen;
    doc.forEachElement(QByteArray(), [&seen](LXmlHtmlNode *node) {
        seen.append(node->tagName() + node->attr("id"));
        if (node->attr("id") == "a") {
            node->removeNode();
            // After the removal the handle points to nothing. A failing QVERIFY leaves only the
            // lambda here, and the walk goes on.
            QVERIFY(node->isNull());
        }
    });
    // After "diva" comes "divb" and not the paragraph of the removed div; the one "p" is the kept
    // one. The walk has to go on from a place outside the subtree that is gone.
    QCOMPARE(seen, (QList<QByteArray>{"html", "head", "meta", "body", "diva", "divb", "p"}));
    QCOMPARE(doc.bodyInnerHtml(), QByteArray("<div id=\"b\"><p>kept</p></div>"));

    // An empty visitor is never called.
    doc.forEachElement(QByteArray(), LXmlHtmlNode::Visitor());

    // Removing every match of a tag, siblings and nested ones alike.
    QVERIFY(doc.parse("<img><p><img><img></p><img>"));
    // Four images go: the first child, two neighbours inside the paragraph, and the last child.
    // Each time the visitor removes the very node the walk stands on.
    doc.forEachElement("img", [](LXmlHtmlNode *node) { node->removeNode(); });
    QCOMPARE(doc.bodyInnerHtml(), QByteArray("<p></p>"));
}

void TestLXmlHtmlDocument::removingTheFrameLeavesAUsableDocument_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<bool>("byWalk");
    QTest::addColumn<QByteArray>("html");
    const QByteArray head = "<head>" + metaUtf8 + "</head>";
    // Without the root there is no tree left and the output is empty, while removing the head or
    // the body keeps the rest.
    QTest::newRow("html by a visitor") << QByteArray("html") << true << QByteArray();
    QTest::newRow("body by a visitor") << QByteArray("body") << true << "<html>" + head + "</html>";
    QTest::newRow("head by a visitor") << QByteArray("head") << true
                                       << QByteArray("<html><body><p>x</p></body></html>");
    QTest::newRow("html by a handle") << QByteArray("html") << false << QByteArray();
    QTest::newRow("body by a handle") << QByteArray("body") << false << "<html>" + head + "</html>";
}

void TestLXmlHtmlDocument::removingTheFrameLeavesAUsableDocument()
{
    QFETCH(QByteArray, tag);
    QFETCH(bool, byWalk);
    QFETCH(QByteArray, html);
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<p>x</p>"));
    // In the first branch the element disappears under a walk that is still running, in the second
    // with no walk around it.
    if (byWalk) {
        doc.forEachElement(tag, [](LXmlHtmlNode *node) { node->removeNode(); });
    } else {
        std::unique_ptr<LXmlHtmlNode> node(doc.findFirstElement(tag));
        node->removeNode();
    }
    QCOMPARE(doc.toHtml(), html);
    // Only when the head was removed is there still a body, with its paragraph in it.
    if (tag != "head")
        QVERIFY(doc.bodyInnerHtml().isEmpty());
    // There is no result to compare for these calls; they just have to return with the root, head
    // or body gone.
    doc.allText();
    tagsVisited(doc, QByteArray());
    QList<LXmlHtmlNode *> all = doc.findElements(QByteArray());
    LXmlHtmlNode::deleteNodes(all);
    std::unique_ptr<LXmlHtmlNode> head(doc.head());
    // Of the three tags only body leaves the head in place. The head goes with the root, and
    // head() does not make a new one.
    QCOMPARE(head->isNull(), tag != "body");
    delete doc.findFirstElement("p");
}

void TestLXmlHtmlDocument::findElementsBelowTheNode()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<div><a href=\"1\">x</a></div><a href=\"2\">y</a>"));
    QList<LXmlHtmlNode *> links = doc.findElements("a");
    QCOMPARE(links.size(), 2);
    QCOMPARE(links.at(1)->attr("href"), QByteArray("2"));
    // Deletes the handles and clears the list, so no dangling pointers stay in it.
    LXmlHtmlNode::deleteNodes(links);
    QVERIFY(links.isEmpty());

    // The root itself is not among "every element".
    QList<LXmlHtmlNode *> all = doc.findElements(QByteArray());
    QCOMPARE(all.first()->tagName(), QByteArray("head"));
    LXmlHtmlNode::deleteNodes(all);

    QList<LXmlHtmlNode *> divs = doc.findElements("div");
    QCOMPARE(divs.size(), 1);
    QList<LXmlHtmlNode *> inner = divs.first()->findElements("a");
    QCOMPARE(inner.size(), 1);
    QCOMPARE(inner.first()->attr("href"), QByteArray("1"));
    // A search starts below its node, so the div does not find itself.
    QCOMPARE(divs.first()->findElements("div").size(), 0);
    LXmlHtmlNode::deleteNodes(inner);
    LXmlHtmlNode::deleteNodes(divs);
}

void TestLXmlHtmlDocument::findFirstElement()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<p>no pictures</p>"));
    std::unique_ptr<LXmlHtmlNode> none(doc.findFirstElement("img"));
    QVERIFY(none->isNull());
    QVERIFY(none->attr("src").isEmpty());
    // The root can be found this way, although findElements() leaves it out.
    std::unique_ptr<LXmlHtmlNode> root(doc.findFirstElement("html"));
    QCOMPARE(root->tagName(), QByteArray("html"));

    // The second i is nearer to the root, yet the one inside the span comes first in document
    // order. The root handle is not used from here on, as parsing replaces the tree it points
    // into.
    QVERIFY(doc.parse("<div><span><i>1</i></span></div><i>2</i>"));
    std::unique_ptr<LXmlHtmlNode> first(doc.findFirstElement("i"));
    QCOMPARE(first->allText(), QByteArray("1"));
}

void TestLXmlHtmlDocument::nodeWithoutElementReadsAsAbsent()
{
    // On an empty handle the readers give empty results and the writers do nothing, so callers
    // need no check before each use.
    LXmlHtmlNode none(nullptr);
    QVERIFY(none.attr("src").isEmpty());
    QVERIFY(!none.hasAttr("src"));
    none.setAttr("src", "x");
    none.removeAttr("src");
    QVERIFY(!none.hasAttr("src"));
    QVERIFY(none.tagName().isEmpty());
    QVERIFY(none.textContent().isEmpty());
    QVERIFY(none.outerHtml().isEmpty());
    QVERIFY(none.innerHtml().isEmpty());
    QVERIFY(none.allText().isEmpty());
    QVERIFY(none.findElements(QByteArray()).isEmpty());
    QVERIFY(!none.createElement("p"));
    none.removeNode();
    QVERIFY(none.isNull());

    // A text node takes no attributes and no children.
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<p>text</p>"));
    std::unique_ptr<LXmlHtmlNode> p(doc.findFirstElement("p"));
    LXmlHtmlNode text(p->node()->children);
    QCOMPARE(text.textContent(), QByteArray("text"));
    // textContent() reads what the node itself holds, which is nothing for an element; allText()
    // is the one that goes down to the text nodes.
    QVERIFY(p->textContent().isEmpty());
    text.setAttr("class", "x");
    QVERIFY(!text.hasAttr("class"));
    QVERIFY(!text.createElement("b"));
    QCOMPARE(doc.bodyInnerHtml(), QByteArray("<p>text</p>"));
}

void TestLXmlHtmlDocument::attributes()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<img alt=\"\" src=\"a.png\">"));
    std::unique_ptr<LXmlHtmlNode> img(doc.findFirstElement("img"));
    // attr() gives empty bytes for an empty attribute and for a missing one; only hasAttr() tells
    // them apart.
    QVERIFY(img->attr("alt").isEmpty());
    QVERIFY(img->hasAttr("alt"));
    QVERIFY(!img->hasAttr("title"));
    QVERIFY(img->attr("title").isEmpty());
    img->setAttr("src", "b.png");
    img->setAttr("title", "new");
    img->removeAttr("alt");
    img->removeAttr("missing");
    img->setAttr(QByteArray(), "ignored");
    // The replaced src keeps its place, title is added behind it, and the empty name has left no
    // trace.
    QCOMPARE(img->outerHtml(), QByteArray("<img src=\"b.png\" title=\"new\">"));
}

void TestLXmlHtmlDocument::attributeValuesAreEscaped()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<img>"));
    std::unique_ptr<LXmlHtmlNode> img(doc.findFirstElement("img"));
    // Written out unescaped, the quote would end the attribute and the bracket the tag, and the
    // script would become an element.
    img->setAttr("alt", "\"><script>x</script>");
    QVERIFY(!doc.toHtml().contains("<script>"));
    // Reading the output again has to give the same value back, which would fail if it were
    // escaped twice.
    QVERIFY(doc.parse(doc.toHtml()));
    std::unique_ptr<LXmlHtmlNode> again(doc.findFirstElement("img"));
    QCOMPARE(again->attr("alt"), QByteArray("\"><script>x</script>"));
}

void TestLXmlHtmlDocument::createElementAppendsAChild()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<p>x</p>"));
    std::unique_ptr<LXmlHtmlNode> head(doc.head());
    QVERIFY(!head->createElement(QByteArray()));
    std::unique_ptr<LXmlHtmlNode> meta(head->createElement("meta"));
    QVERIFY(meta);
    meta->setAttr("name", "author");
    meta->setAttr("content", "Ann");
    // The new element goes behind the one already in the head, and its attributes keep the order
    // in which they were set.
    QCOMPARE(doc.toHtml(), "<html><head>" + metaUtf8
                               + "<meta name=\"author\" content=\"Ann\"></head><body><p>x</p></body></html>");
}

void TestLXmlHtmlDocument::allTextJoinsTextNodes()
{
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<p>a</p><p>b</p>"));
    // Nothing is put between the paragraphs, neither a blank nor a line break.
    QCOMPARE(doc.allText(), QByteArray("ab"));
    QVERIFY(doc.parse("<div>x<p>y<b>z</b></p>w</div>"));
    std::unique_ptr<LXmlHtmlNode> div(doc.findFirstElement("div"));
    // The text behind a nested element follows the text inside it: x, y, z, then w.
    QCOMPARE(div->allText(), QByteArray("xyzw"));
    QCOMPARE(div->innerHtml(), QByteArray("x<p>y<b>z</b></p>w"));
    // The two UTF-8 bytes of the accented letter must come out as they went in, not as an entity.
    QVERIFY(doc.parse("<p>caf\xc3\xa9</p>"));
    QCOMPARE(doc.allText(), QByteArray("caf\xc3\xa9"));
    QCOMPARE(doc.bodyInnerHtml(), QByteArray("<p>caf\xc3\xa9</p>"));
}

void TestLXmlHtmlDocument::hostileInputEndsCleanly_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("invalid utf-8") << QByteArray("<p>\xff\xfe\xc3(\x80</p>");
    QTest::newRow("truncated tag") << QByteArray("<p><img src=\"x");
    QTest::newRow("lone angle") << QByteArray("<");
    QTest::newRow("only spaces") << QByteArray("   \n ");
    QTest::newRow("close tags only") << QByteArray("</body></html></p>");
    QTest::newRow("two html elements") << QByteArray("<html><body>a</body></html><html><body>b</body></html>");
    QTest::newRow("unterminated comment") << QByteArray("<p>a<!-- never closed");
    QTest::newRow("doctype only") << QByteArray("<!DOCTYPE html>");
    QTest::newRow("10 MB of text") << QByteArray(10 * 1024 * 1024, 'x');
    QTest::newRow("10 MB of unclosed tags") << QByteArray("<b>").repeated(3 * 1024 * 1024);
    QTest::newRow("100,000 nested elements") << nested(100000);
}

void TestLXmlHtmlDocument::hostileInputEndsCleanly()
{
    QFETCH(QByteArray, html);
    LXmlHtmlDocument doc;
    // Both outcomes are allowed, as the rows do not say which one to expect. A refusal must not
    // leave a half-built tree behind.
    if (!doc.parse(html)) {
        QVERIFY(doc.toHtml().isEmpty());
        return;
    }
    std::unique_ptr<LXmlHtmlNode> head(doc.head());
    QCOMPARE(head->tagName(), QByteArray("head"));
    QVERIFY(doc.toHtml().startsWith("<html>"));
    doc.bodyInnerHtml();
    doc.allText();
    int elements = 0;
    doc.forEachElement(QByteArray(), [&elements](LXmlHtmlNode *) { ++elements; });
    // The html, head and body elements are the least a parsed document has.
    QVERIFY(elements >= 3);
    QList<LXmlHtmlNode *> all = doc.findElements(QByteArray());
    // forEachElement() counts the root and findElements() does not, hence one less.
    QCOMPARE(all.size(), elements - 1);
    LXmlHtmlNode::deleteNodes(all);
    delete doc.findFirstElement("nothing");
}

void TestLXmlHtmlDocument::nestingBeyondTheParsersLimitIsRefused()
{
    LXmlHtmlDocument doc;
    // Moderate nesting must still pass, so that the refusal below is a matter of extreme depth
    // only.
    QVERIFY(doc.parse(nested(200)));
    QCOMPARE(doc.allText(), QByteArray("deep"));
    // The parser stops at its depth limit; the document would lose everything after it.
    QVERIFY(!doc.parse(nested(100000) + "<p>after</p>"));
    QVERIFY(!doc.isParsed());
    // The tree of the first, successful parse is gone as well.
    QVERIFY(doc.toHtml().isEmpty());
}

void TestLXmlHtmlDocument::deepTreeIsWalkedWithoutRecursion()
{
    // Built through the handles, which know no depth limit.
    const int depth = 100000;
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse("<div id=\"top\"></div>"));
    std::unique_ptr<LXmlHtmlNode> node(doc.findFirstElement("div"));
    // Starts at 1 because the parsed div is the first level: 1 + 99,999 = 100,000. createElement()
    // runs before reset() deletes the old handle, and the element of a deleted handle stays in the
    // tree.
    for (int i = 1; i < depth; ++i)
        node.reset(node->createElement("div"));
    std::unique_ptr<LXmlHtmlNode> b(node->createElement("b"));
    // Adds the text through libxml2 itself, on the node behind the handle.
    xmlNodeAddContent(b->node(), reinterpret_cast<const xmlChar *>("deep"));

    int divs = 0;
    doc.forEachElement("div", [&divs](LXmlHtmlNode *) { ++divs; });
    QCOMPARE(divs, depth);
    std::unique_ptr<LXmlHtmlNode> found(doc.findFirstElement("b"));
    QCOMPARE(found->allText(), QByteArray("deep"));
    QCOMPARE(doc.allText(), QByteArray("deep"));
    QList<LXmlHtmlNode *> all = doc.findElements("div");
    QCOMPARE(all.size(), depth);
    LXmlHtmlNode::deleteNodes(all);
    // The handles are deleted by now but the elements are all still written. Code that called
    // itself once a level could run out of stack at this depth.
    QVERIFY(doc.toHtml().endsWith("<b>deep</b>" + QByteArray("</div>").repeated(depth) + "</body></html>"));
    // Removing the outermost element frees the whole chain below it.
    doc.forEachElement("div", [](LXmlHtmlNode *node) { node->removeNode(); });
    // The outermost div was visited first and its children were skipped, so one removal emptied
    // the body.
    QCOMPARE(doc.bodyInnerHtml(), QByteArray());
}

LUMENHALL_TEST_MAIN(TestLXmlHtmlDocument)

#include "tst_lxmlhtmldocument.moc"
