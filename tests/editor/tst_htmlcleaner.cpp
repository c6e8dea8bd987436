/*
 * Feeds small HTML fragments through LXmlHtmlDocument and cleanHtmlDocument and inspects the body
 * that is serialised afterwards. One table lists markup that could run script, with the text that
 * must be gone; the other lists markup that must pass unchanged. Both go through the cleaned
 * helper, so they see the same parse, clean and serialise path. A last test puts hostile markup
 * deep inside nested elements.
 */
#include "htmlcleaner.h"
#include "lxmlhtmldocument.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

// Hostile document HTML comes out inert, and harmless HTML comes out as it went in.
class TestHtmlCleaner : public QObject
{
    Q_OBJECT
private:
    // Parses, cleans in place and serialises. The result is the inner HTML of the body, so it has
    // been through the parser's normalisation and need not match the input byte for byte.
    static QByteArray cleaned(const QByteArray &html)
    {
        LXmlHtmlDocument doc;
        if (!doc.parse(html))
            return "<parse failed>";
        cleanHtmlDocument(doc);
        return doc.bodyInnerHtml();
    }

private slots:
    // Qt Test pairs each test with the _data function of the same name and runs it once per row.
    void hostileIsRemoved_data();
    void hostileIsRemoved();
    void harmlessIsKept_data();
    void harmlessIsKept();
    void deepNestingIsCleaned();
};

void TestHtmlCleaner::hostileIsRemoved_data()
{
    QTest::addColumn<QByteArray>("html");
    // What must not be left, lower-cased.
    QTest::addColumn<QByteArray>("forbidden");
    QTest::newRow("script") << QByteArray("<p>a</p><script>top.x=1</script>") << QByteArray("<script");
    QTest::newRow("script mixed case") << QByteArray("<ScRiPt>top.x=1</sCrIpT>") << QByteArray("<script");
    QTest::newRow("nested script") << QByteArray("<div><p><span><script>x()</script></span></p></div>") << QByteArray("<script");
    QTest::newRow("style element") << QByteArray("<style>body{}</style><p>a</p>") << QByteArray("<style");
    QTest::newRow("onerror") << QByteArray("<img src=x onerror=\"top.x=1\">") << QByteArray("onerror");
    QTest::newRow("onload mixed case") << QByteArray("<body OnLoad=\"top.x=1\"><p>a</p></body>") << QByteArray("onload");
    QTest::newRow("any on attribute") << QByteArray("<div onpointerenter='x()'>a</div>") << QByteArray("onpointerenter");
    QTest::newRow("javascript href") << QByteArray("<a href=\"javascript:top.x=1\">a</a>") << QByteArray("javascript:");
    QTest::newRow("javascript mixed case") << QByteArray("<a href=\"JaVaScRiPt:x()\">a</a>") << QByteArray("javascript:");
    // This row and the next two forbid the shorter "script:", because whitespace or escapes may
    // still split the word in the output. That tail would remain in a address that was left in
    // place.
    QTest::newRow("javascript space prefixed") << QByteArray("<a href=\"  \tjavascript:x()\">a</a>") << QByteArray("script:");
    // The entities stand for j, s and the colon, so the parsed attribute reads javascript:x(). A
    // check on the raw source text would miss it.
    QTest::newRow("javascript entity encoded") << QByteArray("<a href=\"&#106;ava&#x73;cript&#58;x()\">a</a>") << QByteArray("script:");
    // Browsers drop tabs inside an address before reading its scheme, so this one still runs as
    // javascript.
    QTest::newRow("javascript tab inside") << QByteArray("<a href=\"java&#9;script:x()\">a</a>") << QByteArray("script:");
    QTest::newRow("vbscript") << QByteArray("<a href=\"vbscript:msgbox(1)\">a</a>") << QByteArray("vbscript:");
    QTest::newRow("form action") << QByteArray("<form action=\"javascript:x()\"><input></form>") << QByteArray("javascript:");
    QTest::newRow("formaction") << QByteArray("<button formaction=\"javascript:x()\">b</button>") << QByteArray("javascript:");
    QTest::newRow("object data") << QByteArray("<object data=\"javascript:x()\"></object>") << QByteArray("javascript:");
    QTest::newRow("object data html") << QByteArray("<object data=\"data:text/html,<script>x()</script>\"></object>") << QByteArray("data:");
    QTest::newRow("iframe src") << QByteArray("<iframe src=\"javascript:x()\"></iframe>") << QByteArray("javascript:");
    QTest::newRow("iframe data") << QByteArray("<iframe src=\"data:text/html,x\"></iframe>") << QByteArray("data:");
    // The attribute holds a whole document in escaped form, so the attribute itself has to go, not
    // just a scheme inside it.
    QTest::newRow("srcdoc") << QByteArray("<iframe srcdoc=\"&lt;script&gt;x()&lt;/script&gt;\"></iframe>") << QByteArray("srcdoc");
    QTest::newRow("meta refresh") << QByteArray("<meta http-equiv=\"Refresh\" content=\"0;url=javascript:x()\"><p>a</p>") << QByteArray("refresh");
    QTest::newRow("base") << QByteArray("<base href=\"javascript:x()//\"><p>a</p>") << QByteArray("<base");
    // On a link the data scheme is refused, while an img may keep it for a picture, as the "data
    // image" row of the other table shows.
    QTest::newRow("link data") << QByteArray("<a href=\"data:text/html;base64,PHNjcmlwdD4=\">a</a>") << QByteArray("data:");
    QTest::newRow("img data not image") << QByteArray("<img src=\"data:text/html,x\">") << QByteArray("data:");
    QTest::newRow("svg script") << QByteArray("<svg><script>x()</script></svg>") << QByteArray("<script");
    QTest::newRow("svg onload") << QByteArray("<svg onload=\"x()\"></svg>") << QByteArray("onload");
    QTest::newRow("svg xlink") << QByteArray("<svg><a xlink:href=\"javascript:x()\"><text>t</text></a></svg>") << QByteArray("javascript:");
    // The animation writes its "to" value into href at run time, so a script address must be
    // caught there although "to" is not itself a link attribute.
    QTest::newRow("svg animate to") << QByteArray("<svg><a><animate attributeName=\"href\" to=\"javascript:x()\"/></a></svg>") << QByteArray("javascript:");
}

void TestHtmlCleaner::hostileIsRemoved()
{
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, forbidden);
    // Lower-casing the output lets one lower-case entry catch survivors in mixed case.
    const QByteArray out = cleaned(html).toLower();
    QVERIFY2(!out.contains(forbidden), out.constData());
}

void TestHtmlCleaner::harmlessIsKept_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("link") << QByteArray("<a href=\"https://example.org/a?b=1&amp;c=2\">x</a>");
    QTest::newRow("file image") << QByteArray("<img src=\"file:///home/u/1.preview.png\" data-local-id=\"1\">");
    QTest::newRow("data image") << QByteArray("<img src=\"data:image/png;base64,iVBORw0KGgo=\">");
    QTest::newRow("styles and classes") << QByteArray("<div class=\"comment_block semantic_block\" style=\"color:red\" data-block-type=\"comment_block\">t</div>");
    // The words stand in text, not in an attribute, so a plain search and replace over the source
    // would fail this row.
    QTest::newRow("text naming script") << QByteArray("<p>javascript: is a word here, onload too</p>");
}

void TestHtmlCleaner::harmlessIsKept()
{
    QFETCH(QByteArray, html);
    // The expected value is the same input parsed and serialised without cleaning, so changes made
    // by the serialiser alone do not count as a difference.
    LXmlHtmlDocument before;
    QVERIFY(before.parse(html));
    const QByteArray expected = before.bodyInnerHtml();
    QCOMPARE(cleaned(html), expected);
}

// The 200 div elements are never closed, so the img and the script end up at the innermost level,
// and the cleaner has to reach that depth to remove them.
void TestHtmlCleaner::deepNestingIsCleaned()
{
    QByteArray html;
    for (int i = 0; i < 200; ++i)
        html += "<div>";
    html += "<img src=x onerror=x()><script>x()</script>";
    const QByteArray out = cleaned(html).toLower();
    QVERIFY(!out.contains("onerror"));
    QVERIFY(!out.contains("<script"));
}

LUMENHALL_TEST_MAIN(TestHtmlCleaner)

#include "tst_htmlcleaner.moc"
