/*
 * Drives EditorWidget through its public calls and looks at the outcome from two sides: scripts
 * run inside the page, and the HTML, clipboard, PDF or signals the widget hands out. Tests usually
 * start from readyEditor(), which sets a document and waits for the bridge's dataReady signal;
 * those about early or odd loading take makeEditor() and do the steps themselves. Page work is
 * asynchronous, so checks either poll with a limit or use a read that comes after the call. All
 * tests share one profile, images database and request counter, and cleanup() fails a test whose
 * pages asked for outside addresses.
 */
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "htmlcleaner.h"
#include "imagesdatabase.h"
#include "iphotoalbumviewer.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
#include "lxmlhtmldocument.h"
#include "recordingalbumviewer.h"
#include "simpletagselector.h"
#include "webenginetestmain.h"

#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <QElapsedTimer>
#include <QTimer>

#include <csignal>
#include <signal.h>
#include <memory>

// The editor widget on the real packed page in the web engine, with a real images database.
class TestEditorWidget : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QWebEngineProfile *m_profile = nullptr;
    // Set as the profile's interceptor and handed the folder m_dir, in which the images lie.
    // cleanup() reads and empties it after each test row.
    OutsideRequestCounter *m_requests = nullptr;
    std::unique_ptr<ImagesDatabase> m_images;
    qint64 m_image1 = -1;
    qint64 m_image2 = -1;

    // Returns before the page has loaded, which lets a test act on an editor that is not ready
    // yet.
    std::unique_ptr<EditorWidget> makeEditor(int fontSize = 0)
    {
        std::unique_ptr<EditorWidget> editor(
            new EditorWidget(m_images.get(), fontSize, nullptr, m_profile));
        editor->resize(800, 600);
        editor->show();
        return editor;
    }

    // Waits for the page to load the document that setHtml gave it: five megabytes take over
    // half a minute on a busy machine.
    static bool waitForData(EditorWidget *editor, QSignalSpy &spy, int count = 1)
    {
        QElapsedTimer timer;
        timer.start();
        // Waits in slices of 200 ms for up to five minutes. The spy has to exist before the load
        // is started; signals it already holds count, so the loop may not wait at all.
        while (spy.count() < count && timer.elapsed() < 300000)
            spy.wait(200);
        // The count is compared again because the loop also ends on its time limit, and a signal
        // alone does not do: the widget must call itself ready too.
        return spy.count() >= count && editor->isReady();
    }

    // Null means that the load did not finish, so each test verifies the pointer first.
    std::unique_ptr<EditorWidget> readyEditor(const QByteArray &html, int fontSize = 0)
    {
        std::unique_ptr<EditorWidget> editor = makeEditor(fontSize);
        QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
        editor->setHtml(html);
        if (!waitForData(editor.get(), data))
            return nullptr;
        return editor;
    }

    // The engine hands back plain data such as strings, numbers, booleans and lists, not page
    // objects. Scripts run only for their effect therefore end in "true", and tests for undefined
    // are turned into 0 or 1.
    static QVariant js(QWebEnginePage *page, const QString &script)
    {
        JsExecScript runner;
        return runner.exec(page, script, true);
    }

    // Text of the editing document's body as the page sees it.
    static QString pageText(EditorWidget *editor)
    {
        return js(editor->editorPage(), "editor.document.getBody().getText()").toString();
    }

    // A failed read gives a text no test expects, so in a comparison it cannot pass for an empty
    // document.
    static QByteArray pageHtml(EditorWidget *editor)
    {
        QByteArray out;
        if (!editor->html(out))
            return "<read failed>";
        return out;
    }

    // Focus comes first, then one range over everything inside the editable element, so that the
    // command that follows works on the whole document.
    static void selectAll(EditorWidget *editor)
    {
        js(editor->editorPage(),
           "editor.focus(); var r = editor.createRange();"
           "r.selectNodeContents(editor.editable()); editor.getSelection().selectRanges([r]); true");
    }

    // The letters round the picture give the plain text "xy", which the copy test looks for. An
    // address with %20 in it survives the second arg(): that call fills the lowest marker, %2, and
    // %20 counts as marker 20.
    QByteArray imageHtml(qint64 id, const QString &src) const
    {
        return QStringLiteral("<p>x<img src=\"%1\" data-local-id=\"%2\">y</p>")
            .arg(src)
            .arg(id)
            .toUtf8();
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void plainTextAsHtml_data();
    void plainTextAsHtml();

    void pendingHtmlIsSentAtInstanceReady();
    void twoEarlySetHtmlLoadTheSecond();
    void emptyHtmlLoadsEmptyParagraph();
    void localImagesPointAtCurrentPreview_data();
    void localImagesPointAtCurrentPreview();
    void textsRoundTripUnchanged_data();
    void textsRoundTripUnchanged();
    // Qt Test takes a test's rows from the slot named after it with _data added. Forwarding lets
    // the long variant, and the three hostile tests below, share one table.
    void longTextsRoundTripUnchanged_data() { textsRoundTripUnchanged_data(); }
    void longTextsRoundTripUnchanged();
    void readsGiveTheComponentsData_data();
    void readsGiveTheComponentsData();
    void readsAfterManyEditsGiveTheComponentsData();
    void hostileDocuments_data();
    void hostileThroughSetHtml();
    void hostileThroughSetHtml_data() { hostileDocuments_data(); }
    void hostileThroughInsertHtml();
    void hostileThroughInsertHtml_data() { hostileDocuments_data(); }
    void hostileThroughViewMode();
    void hostileThroughViewMode_data() { hostileDocuments_data(); }
    void scriptArgumentsAreEscaped();
    void crafedIndexIsRefused_data();
    void crafedIndexIsRefused();
    void scrollsToHeaderByIndex();
    void insertedAttributesAreEscaped();
    void commands_data();
    void commands();
    void readOnlyChangesNothing();
    void readThatGivesNoTextFails();
    void readFailsInsideTheLimitWhenPageLoops();
    void killedRenderProcessFailsReadsAndReloadRecovers();
    void unparsableDocumentIsKeptForSaving();
    void copyPutsFullImagesOnClipboard();
    void cutLeavesOutOwnFormatAndDeletes();
    void widgetDeletedDuringSelectionRead();
    void zoomSteps();
    void typingMakesModified();
    void longInsertion_data();
    void longInsertion();
    void bigDocumentRoundTripsAndViews();
    void exportsSearchablePdf();
    void printsOnPrinterAndAnswersPrintRequest();
    void albumsWithoutViewerDoNothing();
    void blocksAndIdeasAreFound();
    void albumsGoToRegisteredViewer();
};

void TestEditorWidget::initTestCase()
{
    // An apostrophe in the images folder: every path the widget sends must survive it.
    QVERIFY(m_dir.isValid());
    // QSignalSpy stores signal arguments through the meta-type system, and the test that kills the
    // render process spies on a signal carrying this type.
    qRegisterMetaType<QWebEnginePage::RenderProcessTerminationStatus>(
        "RenderProcessTerminationStatus");
    m_profile = new QWebEngineProfile(this);
    // A profile built without a storage name keeps its data in memory, so nothing is carried over
    // from one run to the next.
    QVERIFY(m_profile->isOffTheRecord());
    m_requests = new OutsideRequestCounter(m_dir.path(), this);
    m_profile->setUrlRequestInterceptor(m_requests);
    m_images.reset(new ImagesDatabase);
    m_images->open(m_dir.filePath("it's images"), true);
    QPixmap red(40, 30);
    red.fill(Qt::red);
    // The ids come back through the first argument. The two pictures get different ids and preview
    // paths, which the image and album tests use to tell them apart.
    QVERIFY(m_images->addImage(m_image1, red, QPixmap()));
    QPixmap blue(20, 20);
    blue.fill(Qt::blue);
    QVERIFY(m_images->addImage(m_image2, blue, QPixmap()));
}

void TestEditorWidget::cleanupTestCase()
{
    // The profile and the counter are children of this object, so the link between them is cut
    // before either is destroyed.
    m_profile->setUrlRequestInterceptor(nullptr);
}

// Runs after every test row, so a page that asks for an outside address fails the row that caused
// it.
void TestEditorWidget::cleanup()
{
    // The view page of a large document comes from the widget's own temporary file.
    const QString viewFiles = QUrl::fromLocalFile(QDir::tempPath() + "/lumenhall-view-").toString();
    QStringList outside;
    for (const QString &url : m_requests->outside()) {
        if (!url.startsWith(viewFiles))
            outside.append(url);
    }
    // Emptied before the check because QVERIFY2 leaves the function when it fails; otherwise the
    // same addresses would be reported again for the next row.
    m_requests->clear();
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(", ")));
}

void TestEditorWidget::pendingHtmlIsSentAtInstanceReady()
{
    std::unique_ptr<EditorWidget> editor = makeEditor(14);
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml("<p>before ready</p>");
    // Nothing has waited for the page since the editor was made, so the document can only be held
    // back in pendingHtml() at this point. If the page were ready already, the test would no
    // longer cover the early path.
    QVERIFY(!editor->isReady());
    QCOMPARE(editor->pendingHtml(), QByteArray("<p>before ready</p>"));
    QVERIFY(waitForData(editor.get(), data));
    QCOMPARE(pageText(editor.get()).trimmed(), QStringLiteral("before ready"));
    // The font size given to the constructor arrives as the last style element in the head of the
    // editing document: 14 becomes "body{font-size: 14px;}".
    const QString style = js(editor->editorPage(),
                             "var s = editor.document.$.head.getElementsByTagName('style');"
                             "s[s.length - 1].textContent")
                              .toString();
    QCOMPARE(style, QStringLiteral("body{font-size: 14px;}"));
    // Loading a document, even a delayed one, must not count as a change by the user.
    QVERIFY(!editor->isModified());
}

// Both calls come before the page is ready, so the second document has to replace the first one
// while it waits; the first must not turn up in the page.
void TestEditorWidget::twoEarlySetHtmlLoadTheSecond()
{
    std::unique_ptr<EditorWidget> editor = makeEditor();
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml("<p>first</p>");
    editor->setHtml("<p>second</p>");
    QVERIFY(waitForData(editor.get(), data));
    QCOMPARE(pageText(editor.get()).trimmed(), QStringLiteral("second"));
}

void TestEditorWidget::emptyHtmlLoadsEmptyParagraph()
{
    // An empty document still has to produce the dataReady signal, or readyEditor() would time out
    // and give null. The body read must then succeed as well.
    std::unique_ptr<EditorWidget> editor = readyEditor(QByteArray());
    QVERIFY(editor);
    QVERIFY(pageText(editor.get()).trimmed().isEmpty());
    QByteArray body;
    QVERIFY(editor->bodyHtml(body));
}

void TestEditorWidget::localImagesPointAtCurrentPreview_data()
{
    // Only a number found in the database changes the address. "12abc" must not be taken as 12,
    // and an empty, negative or unknown id leaves the src as the document gave it.
    QTest::addColumn<QString>("localId");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("known") << "known" << true;
    QTest::newRow("unknown") << "987654" << false;
    QTest::newRow("negative") << "-3" << false;
    QTest::newRow("no number") << "12abc" << false;
    QTest::newRow("empty") << "" << false;
}

void TestEditorWidget::localImagesPointAtCurrentPreview()
{
    QFETCH(QString, localId);
    QFETCH(bool, rewritten);
    // The id is given out by the database at run time, so the row carries a word that is replaced
    // here.
    if (localId == "known")
        localId = QString::number(m_image1);
    // An address in a folder that was not created, like one left in a document after the images
    // folder moved.
    const QString outdated = QUrl::fromLocalFile(m_dir.filePath("moved/1.preview.png")).toString();
    const QByteArray html = QStringLiteral("<p>a<img src=\"%1\" data-local-id=\"%2\">b</p>")
                                .arg(outdated, localId)
                                .toUtf8();
    std::unique_ptr<EditorWidget> editor = readyEditor(html);
    QVERIFY(editor);
    // getAttribute gives the text as written. The src property would give the resolved address
    // instead and could not be compared with the input.
    const QString src = js(editor->editorPage(),
                           "editor.document.$.getElementsByTagName('img')[0].getAttribute('src')")
                            .toString();
    // Fully encoded, because the folder name holds a space: the rewritten address has %20 where
    // the default toString() would show a blank.
    const QString preview =
        QUrl::fromLocalFile(m_images->previewPath(m_image1)).toString(QUrl::FullyEncoded);
    QCOMPARE(src, rewritten ? preview : outdated);
}

void TestEditorWidget::textsRoundTripUnchanged_data()
{
    // The texts hold what is special in script strings, script blocks or templates: quotes,
    // backslashes, a closing script tag, ${}. Each must reach the page as text and come back the
    // same.
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << "it's 'quoted'";
    QTest::newRow("backslashes") << "a\\b\\\\c\\u0041\\'";
    QTest::newRow("script end") << "</script><script>top.__pwned=1</script>";
    // JavaScript treats these two characters as line terminators, and older versions of the
    // language do not allow them bare inside a string literal.
    QTest::newRow("line separators") << QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c";
    QTest::newRow("surrogates") << QString::fromUtf8("emoji \xF0\x9F\x98\x80 end");
    QTest::newRow("template") << "${top.__pwned=1} `x` \"dq\"";
    QTest::newRow("accents") << QString::fromUtf8("é à ü ñ");
}

void TestEditorWidget::textsRoundTripUnchanged()
{
    QFETCH(QString, text);
    // Escaped for HTML first, so that what the page shows equals the row's text and the script row
    // is content, not an element.
    QString escaped = text.toHtmlEscaped();
    std::unique_ptr<EditorWidget> editor = readyEditor(("<p>" + escaped + "</p>").toUtf8());
    QVERIFY(editor);
    QCOMPARE(pageText(editor.get()).trimmed(), text);
    // The way back is checked through the parser rather than on the raw HTML, because the same
    // text may be written with different character references.
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse(pageHtml(editor.get())));
    QCOMPARE(QString::fromUtf8(doc.allText()).trimmed(), text);
    QVERIFY(!js(editor->editorPage(), "top.__pwned === undefined ? 0 : 1").toBool());
}

// Filler paragraphs that make a document long enough to travel the long road to the page.
static QByteArray longFiller()
{
    QByteArray html;
    // Stops at the first size above the limit, so the result is over it by less than one paragraph
    // plus a byte.
    while (html.size() <= EditorWidget::longInsertionBytes)
        html += "<p>filler text of a long document, <b>bold</b> and <i>italic</i></p>";
    return html;
}

void TestEditorWidget::longTextsRoundTripUnchanged()
{
    QFETCH(QString, text);
    const QString escaped = text.toHtmlEscaped();
    std::unique_ptr<EditorWidget> editor
        = readyEditor(longFiller() + ("<p>" + escaped + "</p>").toUtf8());
    QVERIFY(editor);
    // Only the last paragraph is compared, since the filler stands in front of it.
    QCOMPARE(js(editor->editorPage(), "editor.document.$.body.lastElementChild.textContent")
                 .toString(),
             text);
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse(pageHtml(editor.get())));
    QVERIFY(QString::fromUtf8(doc.allText()).trimmed().endsWith(text));
    QVERIFY(!js(editor->editorPage(), "top.__pwned === undefined ? 0 : 1").toBool());
}

void TestEditorWidget::readsGiveTheComponentsData_data()
{
    QTest::addColumn<bool>("longDocument");
    QTest::newRow("short") << false;
    QTest::newRow("long") << true;
}

// Whatever the page keeps to answer reads quickly, a read gives what the component itself
// makes of the document at that moment, and a change taken back again counts as none.
void TestEditorWidget::readsGiveTheComponentsData()
{
    QFETCH(bool, longDocument);
    // Both variants end in the paragraph "end", so the word added later always makes
    // "endadded</p>".
    const QByteArray html = (longDocument ? longFiller() : QByteArray())
        + "<p>one <b>two</b></p><p><select><option>a</option><option selected>b</option>"
          "</select></p><p>end</p>";
    std::unique_ptr<EditorWidget> editor = readyEditor(html);
    QVERIFY(editor);
    const QString data = QStringLiteral("editor.getData()");
    QVERIFY(!editor->isModified());
    QCOMPARE(QString::fromUtf8(pageHtml(editor.get())), js(editor->editorPage(), data).toString());

    // The text node is kept on the window so that later scripts can remove and put back the very
    // same node.
    js(editor->editorPage(), "var d = editor.document.$; window.__added = d.createTextNode('added');"
                             "d.body.lastElementChild.appendChild(window.__added); true");
    QVERIFY(editor->isModified());
    const QByteArray changed = pageHtml(editor.get());
    QVERIFY(changed.contains("endadded</p>"));
    QCOMPARE(QString::fromUtf8(changed), js(editor->editorPage(), data).toString());

    js(editor->editorPage(), "window.__added.remove(); true");
    // With the node gone the content equals the loaded one again, so the editor must report no
    // change; a mere flag set by the first edit would fail here.
    QVERIFY(!editor->isModified());
    QCOMPARE(QString::fromUtf8(pageHtml(editor.get())), js(editor->editorPage(), data).toString());

    // The same change stored, then taken back: now the taken-back text is the changed one.
    js(editor->editorPage(), "editor.document.$.body.lastElementChild.appendChild(window.__added);"
                             "true");
    QVERIFY(editor->isModified());
    QVERIFY(pageHtml(editor.get()).contains("endadded</p>"));
    // lastReadChanges() belongs to the read made just before, so the order read, then markSaved
    // matters. From here on the text with "added" is the stored state, and taking the word out is
    // a change.
    editor->markSaved(editor->lastReadChanges());
    QVERIFY(!editor->isModified());
    js(editor->editorPage(), "window.__added.remove(); true");
    QVERIFY(editor->isModified());
}

// Random long documents and random changes of them: after every change a read gives exactly
// what the component makes of the whole body, however the page keeps parts of earlier reads.
// The pieces are the places where the component's conversion looks past one block: line
// breaks and spaces at the top level, empty and filler blocks, list items and cells outside
// their lists and tables, comments, preformatted text, temporary and bookmark elements, the
// component's filling characters and its line between blocks.
static const char randomEditsScript[] = R"JS(
(function (seed) {
    var state = seed;
    function random(n) {
        state = (state * 1103515245 + 12345) & 0x7fffffff;
        return state % n;
    }
    var pieces = ['<p>one <b>two</b> three</p>', '<div>block</div>', '<h2>head</h2>',
        '<table><tbody><tr><td>cell</td><td> </td></tr></tbody></table>',
        '<ul><li>a</li><li>b<br></li></ul>', '<pre>  pre\n text </pre>',
        '<blockquote><p>quote</p></blockquote>', '<hr>', '<p></p>', '<p><br></p>',
        '<div>&nbsp;</div>', '<p>end<br></p>', '<p>x&nbsp;</p>', 'loose text ', ' ', '\n  ',
        '<br>', '<br><br>', '<b>bold</b>', '<span> </span>', '<i>it </i>',
        '<img alt="picture">', '<!--remark-->', '<a href="https://example.org/">l</a>',
        '<a name="mark"></a>', '&nbsp;', ' spaced ',
        '<select><option>a</option><option selected>b</option></select>',
        '<span data-cke-bookmark="1" style="display:none">&nbsp;</span>',
        '<div data-cke-temp="1">temporary</div>', '<p align="center">centred</p>',
        '<div><br></div>', '<div>text<p>inner</p>tail</div>', '<span>x<br></span>',
        '<img data-cke-saved-src="kept.png" src="qrc:/editor/js/ckeditor/plugins/icons.png">',
        '<p>a<br><br></p>', '<h1>one</h1>\n', 'x<br>\n<br>'];
    var doc = editor.document.$;
    var body = doc.body;
    function piecesHtml(count) {
        var html = '';
        for (var i = 0; i < count; ++i)
            html += pieces[random(pieces.length)];
        return html;
    }
    function nodesOf(html) {
        var holder = doc.createElement('div');
        holder.innerHTML = html;
        var nodes = [];
        while (holder.firstChild)
            nodes.push(holder.removeChild(holder.firstChild));
        return nodes;
    }
    function anyNode(root) {
        var all = root.getElementsByTagName('*');
        return all.length ? all[random(all.length)] : root;
    }
    function topNode() {
        return body.childNodes[random(body.childNodes.length)] || null;
    }
    var edits = [
        function () { var n = topNode(); if (n) body.removeChild(n); },
        function () { nodesOf(piecesHtml(1 + random(3))).forEach(function (node) {
            body.insertBefore(node, topNode()); }); },
        function () { anyNode(body).appendChild(doc.createTextNode(random(2) ? ' word' : ' ')); },
        function () { anyNode(body).setAttribute('style', 'color: red'); },
        function () { var n = anyNode(body); if (n !== body) n.removeAttribute('style'); },
        function () { var n = topNode(); if (n && n.nodeType === 3 && n.data.length > 1)
            n.splitText(1 + random(n.data.length - 1)); },
        function () { var n = topNode(); if (n && n.nodeType === 3) n.data = random(2) ? '' : ' new '; },
        function () { var n = topNode(); if (!n) return; var div = doc.createElement('div');
            body.replaceChild(div, n); div.appendChild(n); },
        function () { var n = topNode(); if (n && n.nodeType === 1 && n.localName === 'div')
            while (n.firstChild) body.insertBefore(n.firstChild, n); },
        function () { var p = body.getElementsByTagName('p')[0]; if (p)
            p.appendChild(doc.createElement('p')).textContent = 'nested'; },
        function () { var o = body.getElementsByTagName('option'); if (o.length)
            o[random(o.length)].selected = true; },
        function () { body.appendChild(doc.createElement('br')); },
        function () { var n = topNode(); if (n) body.appendChild(n); },
        // Rarely, as in real documents: a list item outside any list, the component's filling
        // characters (where the caret stood in an empty element).
        function () { if (random(4) === 0) body.insertBefore(nodesOf(random(2)
            ? '<li>stray item</li>' : '<p><li>item in a paragraph</li></p>')[0], topNode()); },
        function () { var b = editor._.magiclineBackdoor; if (b && b.that.line)
            b.that.line[random(2) ? 'attach' : 'detach'](); },
        function () { if (random(4) === 0) anyNode(body).appendChild(
            doc.createTextNode('\u200b\u200b\u200b\u200b\u200b\u200b\u200b')); }
    ];
    var failures = [];
    for (var round = 0; round < 6 && failures.length === 0; ++round) {
        body.innerHTML = piecesHtml(80 + random(120));
        for (var step = 0; step < 60; ++step) {
            var read = getHtml();
            var truth = editor.getData();
            if (read !== truth) {
                var at = 0;
                while (read.charAt(at) === truth.charAt(at))
                    ++at;
                var from = Math.max(0, at - 120);
                failures.push('seed ' + seed + ' round ' + round + ' step ' + step
                    + ', from character ' + from + ':\n' + read.substr(from, 240)
                    + '\n----- the component gives -----\n' + truth.substr(from, 240));
                break;
            }
            edits[random(edits.length)]();
        }
    }
    return failures.length ? failures.join('\n') : [dataRunsConverted, dataRunsKept];
})(%1)
)JS";

// For each seed the script builds random documents and compares getHtml() with editor.getData()
// before every edit. It returns a text describing the first difference, or a list with two
// counters when all reads agreed. The same seed repeats the same sequence of random numbers. With
// seed 1 the first is 1103515245 + 12345 = 1103527590, which leaves 30 modulo 120, so the first
// document gets 80 + 30 = 110 pieces.
void TestEditorWidget::readsAfterManyEditsGiveTheComponentsData()
{
    std::unique_ptr<EditorWidget> editor = readyEditor(longFiller());
    QVERIFY(editor);
    QVariantList counts;
    // 16 seeds with 6 documents of 60 steps each make 5760 comparisons when none fails.
    for (int seed = 1; seed <= 16; ++seed) {
        // arg() fills the %1 at the end of the script. The remainder operators inside it are
        // followed by a blank, so they are not taken for markers.
        const QVariant result
            = js(editor->editorPage(), QString::fromLatin1(randomEditsScript).arg(seed));
        // A list means success and a string holds the report of a difference, cut to 6000
        // characters for the message.
        QVERIFY2(result.userType() == QMetaType::QVariantList,
                 qPrintable(result.toString().left(6000)));
        counts = result.toList();
    }
    // The reads took kept runs, and converted changed ones.
    QCOMPARE(counts.size(), 2);
    qDebug() << "runs converted" << counts.at(0).toLongLong() << "kept" << counts.at(1).toLongLong();
    // Both counters are needed. If nothing was converted the edits never reached the reads, and if
    // the kept runs did not outnumber the converted ones the reads would mostly be doing the whole
    // work again.
    QVERIFY(counts.at(0).toLongLong() > 0);
    QVERIFY(counts.at(1).toLongLong() > counts.at(0).toLongLong());
}

// Each document tries to run script as soon as it is shown: the script would mark the page's
// top window and call the bridge to open a local file.
#define PAYLOAD "top.__pwned=1;top.qtbridge&&top.qtbridge.jsOpenLink('file:///etc/passwd')"

void TestEditorWidget::hostileDocuments_data()
{
    QTest::addColumn<QByteArray>("html");
    const QByteArray p = PAYLOAD;
    // Names itself a PNG but holds no valid picture, so an onerror handler would fire without any
    // request leaving the page.
    const QByteArray badImage = "data:image/png;base64,AAAA";
    QTest::newRow("script") << "<p>a</p><script>" + p + "</script>";
    QTest::newRow("script nested mixed case") << "<div><p><b><ScRiPt>" + p + "</sCrIpT></b></p></div>";
    QTest::newRow("img onerror") << "<img src=\"" + badImage + "\" onerror=\"" + p + "\">";
    QTest::newRow("img OnError mixed case") << "<p><IMG SRC=\"" + badImage + "\" OnError=\"" + p + "\"></p>";
    QTest::newRow("svg onload") << "<svg onload=\"" + p + "\"></svg>";
    QTest::newRow("svg script") << "<svg><script>" + p + "</script></svg>";
    QTest::newRow("svg image onerror") << "<svg><image href=\"" + badImage + "\" onerror=\"" + p + "\"/></svg>";
    QTest::newRow("body onload") << "<BODY ONLOAD=\"" + p + "\"><p>b</p></BODY>";
    QTest::newRow("details ontoggle") << "<details open ontoggle=\"" + p + "\"><summary>s</summary></details>";
    QTest::newRow("input onfocus") << "<input autofocus onfocus=\"" + p + "\">";
    QTest::newRow("iframe srcdoc") << "<iframe srcdoc=\"&lt;script&gt;" + p + "&lt;/script&gt;\"></iframe>";
    QTest::newRow("iframe javascript") << "<iframe src=\"javascript:" + p + "\"></iframe>";
    // The blank in front and the character references keep the scheme from showing in the raw
    // text, while the parsed attribute has it again. A check on the source text would miss it; one
    // on parsed values does not.
    QTest::newRow("iframe entity space prefixed") << "<iframe src=\" &#106;ava&#x73;cript&#58;" + p + "\"></iframe>";
    QTest::newRow("iframe data html") << "<iframe src=\"data:text/html,&lt;script&gt;" + p + "&lt;/script&gt;\"></iframe>";
    QTest::newRow("object data") << "<object data=\"javascript:" + p + "\"></object>";
    QTest::newRow("embed src") << "<embed src=\"javascript:" + p + "\">";
    QTest::newRow("meta refresh") << "<meta http-equiv=\"refresh\" content=\"0;url=javascript:" + p + "\"><p>m</p>";
    QTest::newRow("base") << "<base href=\"javascript:" + p + "//\"><a href=\"x\">l</a>";
    QTest::newRow("link javascript") << "<a href=\"JavaScript:" + p + "\">l</a>";
    QTest::newRow("link vbscript") << QByteArray("<a href=\"vbscript:msgbox(1)\">l</a>");
    QTest::newRow("style import") << QByteArray("<style>@import 'http://127.0.0.1:9/x.css';</style><p>s</p>");
    // A parser with scripting on reads the content of noscript as raw text and ends it at the
    // first closing tag; one with scripting off sees a title attribute. The img is thus an element
    // for one and part of a value for the other, so the cleaner and the page may disagree.
    QTest::newRow("noscript mutation") << "<noscript><p title=\"</noscript><img src=" + badImage
            + " onerror=" + p + ">\"></noscript>";
    QTest::newRow("form action") << "<form action=\"javascript:" + p + "\"><button formaction=\"javascript:" + p + "\">b</button></form>";
}

// Whatever could run script in a shown document: script-like elements and attributes that
// survived into the page's own DOM (empty when inert).
static QString liveOffenders(QWebEnginePage *page, const QString &document)
{
    JsExecScript runner;
    // Walks the live DOM and not the source, so it sees what the engine made of the markup.
    // Control characters and blanks are taken out of a value before its scheme is compared,
    // because browsers ignore some of them there. Data addresses are accepted for images alone.
    // The result names element and attribute, so a failed comparison shows the cause.
    return runner.exec(page, "(function (doc) { var bad = [];"
                    "var all = doc.body.querySelectorAll('*');"
                    "for (var i = 0; i < all.length; ++i) { var e = all[i];"
                    "  if (/^(script|style|base)$/i.test(e.tagName)"
                    "      || (e.tagName === 'META' && /refresh/i.test(e.httpEquiv))) bad.push(e.tagName);"
                    "  for (var j = 0; j < e.attributes.length; ++j) { var a = e.attributes[j];"
                    "    var v = a.value.replace(/[\\u0000-\\u0020]/g, '').toLowerCase();"
                    "    if (/^on/i.test(a.name) || a.name === 'srcdoc'"
                    "        || /^(javascript|vbscript):/.test(v)"
                    "        || (/^data:/.test(v) && !/^data:image\\//.test(v)))"
                    "      bad.push(e.tagName + ' ' + a.name); } }"
                    "return bad.join('; '); })(" + document + ")", true)
        .toString();
}

static void verifyInert(const QByteArray &pageHtml)
{
    // Some rows consist of nothing but a removed element, which can leave no text at all to parse.
    if (pageHtml.trimmed().isEmpty())
        return;
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse(pageHtml));
    // Running the cleaner over what the editor gave must report 0, meaning that it found nothing
    // left to change. A failure leaves just this helper; the calling test is marked as failed but
    // goes on.
    QVERIFY2(cleanHtmlDocument(doc) == 0, pageHtml.constData());
}

void TestEditorWidget::hostileThroughSetHtml()
{
    QFETCH(QByteArray, html);
    std::unique_ptr<EditorWidget> editor = makeEditor();
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    // The payload does two things, so two traces are looked for: the mark on the top window and
    // this signal, which stands for the link request through the bridge.
    QSignalSpy opened(editor->editorPage()->bridge(), &JSQtBridge::openLink);
    editor->setHtml(html);
    QVERIFY(waitForData(editor.get(), data));
    // There is no signal for a handler that did not run, so the test gives late events such as
    // onerror or ontoggle a fixed time.
    QTest::qWait(300);
    QCOMPARE(js(editor->editorPage(), "top.__pwned === undefined ? 0 : 1").toInt(), 0);
    QCOMPARE(opened.count(), 0);
    // Catches markup that was merely idle during the wait, such as a link or a form that needs a
    // click.
    QCOMPARE(liveOffenders(editor->editorPage(), "editor.document.$"), QString());
    verifyInert(pageHtml(editor.get()));
}

// Same checks as for setHtml, but the document goes into an already loaded page at the caret,
// which is a separate way in.
void TestEditorWidget::hostileThroughInsertHtml()
{
    QFETCH(QByteArray, html);
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>start</p>");
    QVERIFY(editor);
    QSignalSpy opened(editor->editorPage()->bridge(), &JSQtBridge::openLink);
    js(editor->editorPage(), "editor.focus(); true");
    editor->insertHtml(QString::fromUtf8(html));
    QTest::qWait(300);
    QCOMPARE(js(editor->editorPage(), "top.__pwned === undefined ? 0 : 1").toInt(), 0);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(liveOffenders(editor->editorPage(), "editor.document.$"), QString());
    verifyInert(pageHtml(editor.get()));
}

void TestEditorWidget::hostileThroughViewMode()
{
    QFETCH(QByteArray, html);
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>start</p>");
    QVERIFY(editor);
    // Put the document into the editing page behind the widget's back, as a page plug-in
    // might: the view page must still run none of it.
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    // escapeForScript() makes the text fit inside a single-quoted literal. Without it a quote in a
    // row would end the string and the row would never reach the editor.
    js(editor->editorPage(), "editor.setData('" + EditorWidget::escapeForScript(QString::fromUtf8(html))
                                 + "'); true");
    // The spy was made after readyEditor() had finished, so the signal counted here belongs to
    // setData and not to the first load.
    QVERIFY(waitForData(editor.get(), data));
    QSignalSpy loaded(editor->viewView()->page(), &QWebEnginePage::loadFinished);
    editor->toggleEditViewMode();
    QVERIFY(editor->isViewMode());
    QVERIFY(loaded.wait(20000));
    QTest::qWait(300);
    QWebEnginePage *view = editor->viewView()->page();
    // In the view page the document is the page itself, so the mark would be on its own window.
    QCOMPARE(js(view, "window.__pwned === undefined ? 0 : 1").toInt(), 0);
    QCOMPARE(liveOffenders(view, "document"), QString());
    editor->toggleEditViewMode();
    QVERIFY(!editor->isViewMode());
}

void TestEditorWidget::scriptArgumentsAreEscaped()
{
    // The images folder holds an apostrophe, so the preview address does too.
    std::unique_ptr<EditorWidget> editor = readyEditor(imageHtml(m_image1, "x.png"));
    QVERIFY(editor);
    QVERIFY(js(editor->editorPage(),
               "var img = editor.document.$.getElementsByTagName('img')[0];"
               "editor.getSelection().selectElement(new CKEDITOR.dom.element(img)); true")
                .toBool());
    // Acts on the selected picture, which is why the script above selects the img element first.
    editor->setCurrentImage(m_image2);
    QTest::qWait(200);
    const QString src = js(editor->editorPage(),
                           "editor.document.$.getElementsByTagName('img')[0].getAttribute('src')")
                            .toString();
    // Compared as local paths, so that it does not matter how the apostrophe and the blank of the
    // folder are encoded in the attribute.
    QCOMPARE(QUrl(src).toLocalFile(), m_images->previewPath(m_image2));

    // Holds both kinds of quote and a closing tag, so an error in the script literal as well as
    // one in the attribute would show. The page has to give the same text back as the class name.
    const QString klass = "a'b\"c</div><script>top.__pwned=1</script>";
    selectAll(editor.get());
    editor->surroundSelectionWith("div", "color: red", klass, "comment_block",
                                  {{"title", "it's \"x\""}});
    QTest::qWait(200);
    QCOMPARE(js(editor->editorPage(),
                "editor.document.$.querySelector('[data-block-type=comment_block]').className")
                 .toString(),
             klass);
    QCOMPARE(js(editor->editorPage(),
                "editor.document.$.querySelector('[data-block-type=comment_block]').title")
                 .toString(),
             QStringLiteral("it's \"x\""));
    QCOMPARE(js(editor->editorPage(), "top.__pwned === undefined ? 0 : 1").toInt(), 0);
}

// The index comes in as a string and is meant for a script. A fraction is refused like a word or
// an empty text, so only whole numbers get through.
void TestEditorWidget::crafedIndexIsRefused_data()
{
    QTest::addColumn<QString>("index");
    QTest::newRow("script") << "1);top.__pwned=1;(1";
    QTest::newRow("word") << "x";
    QTest::newRow("empty") << "";
    QTest::newRow("fraction") << "1.5";
}

void TestEditorWidget::crafedIndexIsRefused()
{
    QFETCH(QString, index);
    std::unique_ptr<EditorWidget> editor = readyEditor("<h1>a</h1><p>b</p>");
    QVERIFY(editor);
    // A refusal shows as false from the call, and the mark checked below shows that nothing of the
    // text was run.
    QVERIFY(!editor->scrollToHeader(index));
    QVERIFY(!editor->scrollToBookmark(index));
    QCOMPARE(js(editor->editorPage(), "top.__pwned === undefined ? 0 : 1").toInt(), 0);
}

void TestEditorWidget::scrollsToHeaderByIndex()
{
    QByteArray html = "<h2>one</h2><h1>two</h1><h2>three</h2><h1>four</h1><h2>five</h2>";
    std::unique_ptr<EditorWidget> editor = readyEditor(html);
    QVERIFY(editor);
    // Headings of both levels are numbered together in document order, starting at 1. With five
    // headings "3" is found and "9" is not.
    QCOMPARE(js(editor->editorPage(),
                "Array.prototype.map.call(editor.document.$.querySelectorAll('h1,h2'),"
                " function (h) { return h.getAttribute('data-cm-hindex'); }).join(',')")
                 .toString(),
             QStringLiteral("1,2,3,4,5"));
    QVERIFY(editor->scrollToHeader("3"));
    QVERIFY(!editor->scrollToHeader("9"));
}

void TestEditorWidget::insertedAttributesAreEscaped()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>start</p>");
    QVERIFY(editor);
    js(editor->editorPage(), "editor.focus(); true");
    // The file name has quotes and attribute-like text in it. If the first quote ended the src
    // value, onerror and x would become attributes of the img, which is what the script below asks
    // for.
    const QString url = QUrl::fromLocalFile(m_dir.filePath("a\"b onerror=\"top.__pwned=1\" x=\"&<>.png"))
                            .toString();
    editor->insertImage(url, qint64(5), false);
    editor->insertLink("<b>text</b> & \"more\"", "https://example.org/?a=1&b=\"2\"");
    QTest::qWait(300);
    QCOMPARE(QUrl(js(editor->editorPage(),
                     "editor.document.$.getElementsByTagName('img')[0].getAttribute('src')")
                      .toString())
                 .toLocalFile(),
             QUrl(url).toLocalFile());
    QVERIFY(!js(editor->editorPage(), "var i = editor.document.$.getElementsByTagName('img')[0];"
                                      "i.hasAttribute('onerror') || i.hasAttribute('x')")
                 .toBool());
    // The link text goes in as text: the page shows the tags literally and builds no b element
    // from them.
    QCOMPARE(js(editor->editorPage(), "editor.document.$.getElementsByTagName('a')[0].textContent")
                 .toString(),
             QStringLiteral("<b>text</b> & \"more\""));
    // Both sides pass through QUrl, so the quotes in the query may be percent-encoded in the
    // attribute.
    QCOMPARE(QUrl(js(editor->editorPage(),
                     "editor.document.$.getElementsByTagName('a')[0].getAttribute('href')")
                      .toString()),
             QUrl(QStringLiteral("https://example.org/?a=1&b=\"2\"")));
    QCOMPARE(js(editor->editorPage(), "top.__pwned === undefined ? 0 : 1").toInt(), 0);

    // A link around a selection keeps the selection's markup.
    std::unique_ptr<EditorWidget> second = readyEditor("<p><b>bold</b></p>");
    QVERIFY(second);
    selectAll(second.get());
    // With one argument the call puts the link round the current selection. The editor may write
    // bold as b or strong, so either form is accepted.
    second->insertLink(QStringLiteral("https://example.org/"));
    QTest::qWait(300);
    QVERIFY(pageHtml(second.get()).contains("<a href=\"https://example.org/\"><b>bold</b></a>")
            || pageHtml(second.get()).contains("<a href=\"https://example.org/\"><strong>bold</strong></a>"));
}

void TestEditorWidget::commands_data()
{
    // The number picks the case in commands(), so a new row needs a new case there. The expected
    // text is searched in the HTML as it is, blanks and line breaks included.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bold") << 0 << "<strong>";
    QTest::newRow("italic") << 1 << "<em>";
    QTest::newRow("strike") << 2 << "<s>";
    QTest::newRow("numbered list") << 3 << "<ol>";
    QTest::newRow("bulleted list") << 4 << "<ul>";
    // The first argument of insertTable(3, 2) is the number of columns: the fragment holds three
    // cells in one row and then the start of the next.
    QTest::newRow("table 3 cols 2 rows") << 5 << "<table border=\"1\" width=\"100%\">\n\t<tbody>\n\t\t<tr>\n\t\t\t<td>&nbsp;</td>\n\t\t\t<td>&nbsp;</td>\n\t\t\t<td>&nbsp;</td>\n\t\t</tr>\n\t\t<tr>";
    QTest::newRow("hidden block") << 6 << "data-block-type=\"hidden_block\"";
    QTest::newRow("hidden block with footer") << 7 << "hidden_footer";
    QTest::newRow("author block") << 8 << "author_content";
    QTest::newRow("bookmark") << 9 << "data-cm-bindex=\"1\"";
    // Right and justify are passed together, and right has to win.
    QTest::newRow("right and justify: right") << 10 << "text-align: right";
    QTest::newRow("text colour") << 11 << "color:#ff0000";
    QTest::newRow("delimiter") << 12 << "<hr />";
    QTest::newRow("comment block") << 13 << "class=\"comment_block semantic_block\"";
}

void TestEditorWidget::commands()
{
    QFETCH(int, command);
    QFETCH(QString, expected);
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>some text</p>");
    QVERIFY(editor);
    selectAll(editor.get());
    switch (command) {
    case 0: editor->setBold(); break;
    case 1: editor->setItalic(); break;
    case 2: editor->setStrike(); break;
    case 3: editor->selectOrderedList(); break;
    case 4: editor->selectUnorderedList(); break;
    case 5: editor->insertTable(3, 2); break;
    case 6: editor->makeHiddenBlock(); break;
    case 7: editor->makeHidden2Block(); break;
    case 8: editor->makeAuthorBlock(); break;
    case 9: editor->insertBookmark(); break;
    case 10: editor->setSelectionAlignment(Qt::AlignRight | Qt::AlignJustify); break;
    case 11: editor->setTextColor(QColor(255, 0, 0)); break;
    case 12: editor->insertDelimeter(); break;
    case 13:
        editor->surroundSelectionWith("div", "", "comment_block semantic_block", "comment_block", {});
        break;
    }
    // The command is carried out in the page after the call has returned, so the document is read
    // again until the fragment appears.
    QTRY_VERIFY2_WITH_TIMEOUT(pageHtml(editor.get()).contains(expected.toUtf8()),
                              pageHtml(editor.get()).constData(), 5000);
    QVERIFY(editor->isModified());
    if (command == 9)
        return; // renumbering after the wrap is no undo step of its own
    // Made before undo(), so the signal that answers it cannot be lost.
    QSignalSpy undo(editor.get(), &EditorWidget::updateUndoRedo);
    editor->undo();
    QVERIFY(undo.wait(5000));
    // One undo must take the whole command back, even for tables and blocks built from several
    // elements.
    QTRY_VERIFY_WITH_TIMEOUT(!pageHtml(editor.get()).contains(expected.toUtf8()), 5000);
}

void TestEditorWidget::readOnlyChangesNothing()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>fixed</p>");
    QVERIFY(editor);
    editor->setReadOnly(true);
    selectAll(editor.get());
    editor->setBold();
    editor->insertHtml("<p>more</p>");
    editor->insertBookmark();
    QTest::qWait(300);
    QCOMPARE(pageText(editor.get()).trimmed(), QStringLiteral("fixed"));
    QVERIFY(js(editor->editorPage(), "editor.readOnly").toBool());
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    // Read-only stops edits by the user, but the program itself can still empty the document.
    editor->clear();
    QVERIFY(waitForData(editor.get(), data));
    QVERIFY(pageText(editor.get()).trimmed().isEmpty());
}

void TestEditorWidget::readThatGivesNoTextFails()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>loaded</p>");
    QVERIFY(editor);
    selectAll(editor.get());
    editor->setBold();
    // Makes sure there is a change before reads are broken, so that the last check shows the
    // change was not forgotten.
    QTRY_VERIFY_WITH_TIMEOUT(editor->isModified(), 5000);
    js(editor->editorPage(), "window.getHtml = function () { return null; }; true");
    QByteArray out = "untouched";
    QVERIFY(!editor->html(out));
    QVERIFY(!editor->lastError().isEmpty());
    QVERIFY(!editor->bodyHtml(out));
    // A failed read leaves the caller's buffer as it was, so a caller that overlooks the result
    // does not find an empty document in it.
    QCOMPARE(out, QByteArray("untouched"));
    QVERIFY(editor->isModified());
}

void TestEditorWidget::readFailsInsideTheLimitWhenPageLoops()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>loop</p>");
    QVERIFY(editor);
    editor->setReadTimeoutMsecs(1500);
    // The timer lets this script end first and starts the loop from the page's own event queue;
    // from then on no later script gets an answer.
    editor->editorPage()->runJavaScript("setTimeout(function () { for (;;) {} }, 0)");
    QTest::qWait(200);
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    QVERIFY(!editor->html(out));
    // Far above the limit of 1.5 seconds to allow for a slow machine, yet well below a wait
    // without end.
    QVERIFY(timer.elapsed() < 10000);
    // Nothing was edited here. When the page cannot answer, the editor must count as modified, so
    // that possible changes are not dropped unasked.
    QVERIFY(editor->isModified());
    // The looping render process goes with the page.
    const qint64 pid = editor->editorPage()->renderProcessPid();
    // Only a positive number may be passed on: kill() takes 0 as the caller's own process group
    // and -1 as every process it may signal.
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

void TestEditorWidget::killedRenderProcessFailsReadsAndReloadRecovers()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>survivor</p>");
    QVERIFY(editor);
    QSignalSpy gone(editor->editorPage(), &QWebEnginePage::renderProcessTerminated);
    const qint64 pid = editor->editorPage()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    // The end of the process is reported through the event loop, so the read below is made only
    // after the page object knows about it.
    QVERIFY(gone.wait(10000));
    QByteArray out;
    QVERIFY(!editor->html(out));
    QVERIFY(!editor->lastError().isEmpty());

    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    // The test has not read the text before, so after the reload the widget must bring it back
    // from what it holds itself.
    editor->onReloadPage();
    QVERIFY(waitForData(editor.get(), data));
    QVERIFY(editor->html(out));
    QVERIFY(out.contains("survivor"));
}

void TestEditorWidget::unparsableDocumentIsKeptForSaving()
{
    // Deeper than the HTML parser takes: it is never shown, and a save keeps it as it was.
    QByteArray html;
    for (int i = 0; i < 100000; ++i)
        html += "<div>";
    html += "deep";
    std::unique_ptr<EditorWidget> editor = makeEditor();
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml(html);
    QVERIFY(waitForData(editor.get(), data));
    QByteArray out;
    QVERIFY(editor->bodyHtml(out));
    // Whether the depth is too much depends on the parser in use. If it takes the document, the
    // expectation below does not apply and the test is skipped; loading and reading have been
    // exercised by then in either case.
    LXmlHtmlDocument probe;
    if (probe.parse(html))
        QSKIP("the parser takes this depth");
    // Byte for byte the same, with no closing tags added.
    QCOMPARE(out, html);
}

void TestEditorWidget::copyPutsFullImagesOnClipboard()
{
    const QString preview = QUrl::fromLocalFile(m_images->previewPath(m_image1)).toString(QUrl::FullyEncoded);
    std::unique_ptr<EditorWidget> editor = readyEditor(imageHtml(m_image1, preview));
    QVERIFY(editor);
    // Cleared first, so that a copy that did nothing cannot pass on what an earlier test left
    // there.
    QGuiApplication::clipboard()->clear();
    selectAll(editor.get());
    editor->onCopyToBuffer();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    const QByteArray own = mime->data("text/cindermoor-html");
    // The document shows the preview, but the clipboard has to name the full picture, because
    // another program cannot look up the local id. The id itself is left out.
    QVERIFY2(own.contains(QUrl::fromLocalFile(m_images->imagePath(m_image1)).toString(QUrl::FullyEncoded).toUtf8()),
             own.constData());
    QVERIFY(!own.contains("data-local-id"));
    QVERIFY(own.contains("<html>") && own.contains("<body>"));
    // The general HTML format and the editor's own one carry the same bytes.
    QCOMPARE(mime->html().toUtf8(), own);
    QCOMPARE(mime->text().trimmed(), QStringLiteral("xy"));
}

void TestEditorWidget::cutLeavesOutOwnFormatAndDeletes()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>cut me</p>");
    QVERIFY(editor);
    QGuiApplication::clipboard()->clear();
    selectAll(editor.get());
    editor->onCutToBuffer();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(!mime->hasFormat("text/cindermoor-html"));
    QVERIFY(mime->html().contains("cut me"));
    QCOMPARE(mime->text().trimmed(), QStringLiteral("cut me"));
    // The clipboard is filled when the call returns, while the deletion takes place in the page
    // and may follow later.
    QTRY_VERIFY_WITH_TIMEOUT(pageText(editor.get()).trimmed().isEmpty(), 5000);
}

void TestEditorWidget::widgetDeletedDuringSelectionRead()
{
    std::unique_ptr<EditorWidget> owned = readyEditor("<p>closing</p>");
    QVERIFY(owned);
    // Ownership leaves the unique_ptr because the timer deletes the widget; otherwise it would be
    // deleted a second time at the end. The QPointer turns null when that happens.
    QPointer<EditorWidget> editor(owned.release());
    selectAll(editor);
    // The page is busy for a while, so the selection read waits; the tab closes meanwhile.
    editor->editorPage()->runJavaScript("mSleep(600)");
    // Fires at 150 ms, inside the 600 ms the page is busy, so it runs while onCopyToBuffer() is
    // still waiting for the selection.
    QTimer::singleShot(150, [editor] { delete editor.data(); });
    QGuiApplication::clipboard()->clear();
    editor->onCopyToBuffer();
    // The call has to come back without touching the deleted widget. From here on the test uses
    // the pointer only to see that it is null.
    QVERIFY(editor.isNull());
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!mime || !mime->hasFormat("text/cindermoor-html"));
}

// Ten steps up end at exactly 2.0 and ten down at exactly 0.5, not back at the start. The zoom
// belongs to the edit page alone: the view page stays at 1.0.
void TestEditorWidget::zoomSteps()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>z</p>");
    QVERIFY(editor);
    for (int i = 0; i < 10; ++i)
        editor->onZoomPlus();
    QCOMPARE(editor->editorPage()->zoomFactor(), 2.0);
    for (int i = 0; i < 10; ++i)
        editor->onZoomMinus();
    QCOMPARE(editor->editorPage()->zoomFactor(), 0.5);
    QCOMPARE(editor->viewView()->page()->zoomFactor(), 1.0);
}

void TestEditorWidget::typingMakesModified()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p></p>");
    QVERIFY(editor);
    QVERIFY(!editor->isModified());
    editor->activateWindow();
    editor->setFocus();
    js(editor->editorPage(), "editor.focus(); true");
    // The web view passes its focus to a child widget that takes the input, so the keys are sent
    // to that one and not to the view.
    QWidget *target = editor->editView()->focusProxy();
    QVERIFY(target);
    QTest::keyClicks(target, "typed");
    QTRY_VERIFY_WITH_TIMEOUT(pageText(editor.get()).contains("typed"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(editor->isModified(), 5000);
    QByteArray body;
    QVERIFY(editor->bodyHtml(body));
    QVERIFY(body.contains("typed"));
}

void TestEditorWidget::bigDocumentRoundTripsAndViews()
{
    QByteArray html;
    const QByteArray para = "<p>Measurements of the <b>north</b> station and its <i>sensors</i>, "
                            "with notes on calibration, drift and the weather of the week.</p>";
    while (html.size() < 5 * 1024 * 1024)
        html += para;
    html += "<p>the end</p>";
    std::unique_ptr<EditorWidget> editor = readyEditor(html);
    QVERIFY(editor);
    QByteArray out;
    QVERIFY2(editor->bodyHtml(out), qPrintable(editor->lastError()));
    // Reading may add line breaks or fill in characters but must not lose text, so the result is
    // at least as long as the input.
    QVERIFY(out.size() >= html.size());
    QVERIFY(out.contains("the end"));
    QSignalSpy loaded(editor->viewView()->page(), &QWebEnginePage::loadFinished);
    editor->toggleEditViewMode();
    // Polls the spy instead of calling wait(), so a signal sent during the toggle counts too.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 300000);
    QVERIFY(loaded.first().first().toBool());
    // 112 of the 133 bytes of each paragraph are text, so about 4.4 million characters are
    // expected. The lower bound leaves room, and the next check makes sure that the end of the
    // document arrived.
    QVERIFY(js(editor->viewView()->page(), "document.body.textContent.length").toInt() > 3000000);
    QVERIFY(js(editor->viewView()->page(), "document.body.textContent.indexOf('the end') > 0").toBool());
}

// Gives an empty text when the tool cannot be started or takes longer than 30 seconds, which then
// fails the caller's search for the words.
static QString pdfText(const QString &path)
{
    QProcess process;
    process.start("pdftotext", {path, "-"});
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

void TestEditorWidget::exportsSearchablePdf()
{
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>Searchable words here</p>");
    QVERIFY(editor);
    const QString path = m_dir.filePath("out.pdf");
    // An empty path stands for a cancelled file dialog: the export reports false.
    editor->setPdfFileChooser([](QWidget *) { return QString(); });
    QVERIFY(!editor->export2Pdf());
    editor->setPdfFileChooser([path](QWidget *) { return path; });
    QVERIFY2(editor->export2Pdf(), qPrintable(editor->lastError()));
    QVERIFY(pdfText(path).contains("Searchable words here"));
}

void TestEditorWidget::printsOnPrinterAndAnswersPrintRequest()
{
    // The page's print request goes to the injected dialog; cancelled, nothing is printed.
    // (The engine's drawing on a QPrinter does not call back offscreen, so it is not run here.)
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>Printed page text</p>");
    QVERIFY(editor);
    int asked = 0;
    editor->setPrintDialog([&](QPrinter *, QWidget *) {
        ++asked;
        return false;
    });
    // Asks from inside the page, as a script in it could. The request travels through the engine,
    // so the count is polled here, while printAll() calls the dialog before it returns.
    editor->editorPage()->runJavaScript("window.print()");
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 10000);
    editor->printAll();
    QCOMPARE(asked, 2);
    // A null printer is refused with false and does not lead to the dialog.
    QVERIFY(!editor->printOnPrinter(nullptr));
}

void TestEditorWidget::blocksAndIdeasAreFound()
{
    const QByteArray html =
        "<div class=\"semantic_block idea_block\" data-block-type=\"idea_block\" contenteditable=\"false\">"
        "<div class=\"idea_header\" contenteditable=\"true\"><br>Plan</div>"
        "<div class=\"idea_content\" contenteditable=\"true\">first part</div></div>"
        "<div class=\"comment_block semantic_block\" data-block-type=\"comment_block\">note</div>"
        "<div class=\"semantic_block idea_block\" data-block-type=\"idea_block\" contenteditable=\"false\">"
        "<div class=\"idea_header\" contenteditable=\"true\"><br>Plan</div>"
        "<div class=\"idea_content\" contenteditable=\"true\">second part</div></div>";
    std::unique_ptr<EditorWidget> editor = readyEditor(html);
    QVERIFY(editor);
    // Two blocks carry the same title, which is listed once and without the line break in front of
    // it. Asking for that title then gives the contents of both blocks.
    QCOMPARE(editor->ideaTitles(), QStringList{"Plan"});
    const QByteArray contents = editor->ideaBlockContents("Plan");
    QVERIFY2(contents.contains("first part") && contents.contains("second part"), contents.constData());
    // An empty title matches nothing; it does not mean all blocks.
    QVERIFY(editor->ideaBlockContents(QString()).isEmpty());
    QVERIFY(editor->ideaBlockContents("Other").isEmpty());
    const QByteArray blocks = editor->blocksHtml(SimpleTagSelector("div", "comment_block"));
    QVERIFY2(blocks.contains("note") && blocks.endsWith("<br/>"), blocks.constData());
    // The selector has to keep the idea blocks out, though they are div elements with the class
    // semantic_block as well.
    QVERIFY(!blocks.contains("first part"));
}

void TestEditorWidget::albumsWithoutViewerDoNothing()
{
    // The maker is shared by the whole program, so this test sets the state it needs and does not
    // rely on the order of the tests.
    PhotoAlbums::setPhotoAlbumViewerMaker(nullptr);
    QVERIFY(!EditorWidget::canShowPhotoAlbums());
    RecordingAlbumViewer::calls().clear();
    std::unique_ptr<EditorWidget> editor = readyEditor(imageHtml(m_image1, "x"));
    QVERIFY(editor);
    editor->viewPhotoAlbum();
    editor->onStartSlideShow(QUrl::fromLocalFile(m_images->previewPath(m_image1)).toString());
    QVERIFY(RecordingAlbumViewer::calls().isEmpty());
}

void TestEditorWidget::albumsGoToRegisteredViewer()
{
    PhotoAlbums::setPhotoAlbumViewerMaker(RecordingAlbumViewer::maker());
    QVERIFY(EditorWidget::canShowPhotoAlbums());
    RecordingAlbumViewer::calls().clear();
    const QString p1 = QUrl::fromLocalFile(m_images->previewPath(m_image1)).toString(QUrl::FullyEncoded);
    const QString p2 = QUrl::fromLocalFile(m_images->previewPath(m_image2)).toString(QUrl::FullyEncoded);
    // Both addresses go in with one arg() call, so a %20 inside the first is not taken for a
    // marker when the second is filled in. The first address appears twice.
    const QByteArray html = QStringLiteral("<p><img src=\"%1\"><img src=\"%2\"><img src=\"https://example.org/x.png\"><img src=\"%1\"></p>")
                                .arg(p1, p2)
                                .toUtf8();
    // Remote images are not loaded: the request counter must stay empty.
    QByteArray local = html;
    local.replace("https://example.org/x.png", "data:image/png;base64,AAAA");
    std::unique_ptr<EditorWidget> editor = readyEditor(local);
    QVERIFY(editor);
    editor->viewPhotoAlbum();
    editor->onStartSlideShow(p1);
    // Reset before the checks, because a failing one leaves the function and would pass the
    // registered viewer on to later tests.
    PhotoAlbums::setPhotoAlbumViewerMaker(nullptr);
    // The picture that is not from the database drops out and the repeated one stays, which gives
    // first, second, first.
    const QStringList ids = {QString::number(m_image1), QString::number(m_image2),
                             QString::number(m_image1)};
    QCOMPARE(RecordingAlbumViewer::calls().size(), 2);
    QCOMPARE(RecordingAlbumViewer::calls().at(0).photoIds, ids);
    QCOMPARE(RecordingAlbumViewer::calls().at(0).startIndex, -1);
    QCOMPARE(RecordingAlbumViewer::calls().at(1).photoIds, ids);
    // The picture pressed stands at positions 0 and 2 of that list, and the last one is expected.
    // Opening the album without a picture gives -1.
    QCOMPARE(RecordingAlbumViewer::calls().at(1).startIndex, 2);

    // A link pressed in either view reaches the editor's link signal, and nothing once the
    // editor is gone.
    QSignalSpy links(editor.get(), &EditorWidget::linkClicked);
    for (const RecordingAlbumViewer::Call &call : RecordingAlbumViewer::calls()) {
        QVERIFY(call.onLink);
        call.onLink(QStringLiteral("https://example.org/area"));
    }
    QCOMPARE(links.count(), 2);
    QCOMPARE(links.at(0).at(0).toUrl(), QUrl("https://example.org/area"));
    // The recorded callbacks outlive the editor, so calling one afterwards must neither reach it
    // nor crash.
    editor.reset();
    RecordingAlbumViewer::calls().at(0).onLink(QStringLiteral("https://example.org/late"));
}

void TestEditorWidget::plainTextAsHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("empty") << "" << "";
    // The input already contains an entity. Its ampersand is escaped again, so the reader sees the
    // same characters that were typed.
    QTest::newRow("markup stays text") << "a <b>&amp;\"" << "<p>a &lt;b&gt;&amp;amp;&quot;</p>";
    // A carriage return with a line feed counts as one break, and a carriage return alone as one
    // too.
    QTest::newRow("line breaks") << "one\ntwo\r\nthree\rfour" << "<p>one<br/>two<br/>three<br/>four</p>";
    // A run of blank lines makes a single boundary however long it is, and blank lines at the end
    // add no empty paragraph.
    QTest::newRow("blank lines part paragraphs") << "one\n\n\ntwo\n\n" << "<p>one</p><p>two</p>";
    QTest::newRow("only blank lines") << "\n\n\n" << "";
}

void TestEditorWidget::plainTextAsHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(EditorWidget::plainTextAsHtml(text), html);
}

void TestEditorWidget::longInsertion_data()
{
    QTest::addColumn<QString>("rows");      // "blocks" or "inline"
    // Ends after the first row, since the number of rows depends on the size limit.
    QTest::addColumn<QByteArray>("shape");  // what the body holds around the inserted rows
    // Blocks split the caret's paragraph around them; inline text goes in where the caret is.
    QTest::newRow("blocks") << "blocks" << QByteArray("<p>left</p><p>row 0</p>");
    QTest::newRow("inline") << "inline" << QByteArray("<p>left<b>row 0</b>");
}

void TestEditorWidget::longInsertion()
{
    QFETCH(QString, rows);
    QFETCH(QByteArray, shape);
    // One word without a gap, so a caret at offset 4 of the text falls between "left" and "right".
    std::unique_ptr<EditorWidget> editor = readyEditor("<p>leftright</p>");
    QVERIFY(editor);
    // The caret between "left" and "right".
    js(editor->editorPage(), "editor.focus(); var p = editor.editable().getFirst(); var r = editor.createRange();"
                             "r.setStart(p.getFirst(), 4); r.collapse(true); editor.getSelection().selectRanges([r]); true");
    QString html;
    int n = 0;
    // The size is counted in characters, which here equals bytes because the rows are plain ASCII.
    // The extra 1000 puts the text clearly over the limit, and n ends as the number of rows.
    while (html.size() < EditorWidget::longInsertionBytes + 1000) {
        html += rows == QLatin1String("blocks")
            ? QStringLiteral("<p>row %1</p><script>x()</script>").arg(n++)
            : QStringLiteral("<b>row %1</b> <span onclick=\"x()\">and</span> ").arg(n++);
    }
    editor->insertHtml(html);
    // The page takes scripts in order: a read made after the call sees the text.
    QByteArray body;
    QVERIFY(editor->bodyHtml(body));
    // The editor puts line breaks between blocks when it writes HTML; without them the expected
    // start can be compared directly.
    body.replace('\n', "");
    QVERIFY2(body.startsWith(shape), body.left(200).constData());
    QVERIFY2(body.endsWith("right</p>"), body.right(200).constData());
    // Every row exactly once: a long text handed over in parts must neither lose nor repeat one.
    QCOMPARE(body.count("row "), n);
    QVERIFY(!body.contains("<script") && !body.contains("onclick"));
    // The busy cursor has to be gone when the insertion is done; one left on the application's
    // stack would stay for the whole program.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 10000);
    // One undo step takes it all back.
    QVERIFY(editor->canUndo());
    editor->undo();
    QTRY_VERIFY_WITH_TIMEOUT(pageText(editor.get()).trimmed() == QLatin1String("leftright"), 10000);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestEditorWidget)

#include "tst_editorwidget.moc"
