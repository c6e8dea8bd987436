// The rich-text editor of dashboard text items: format toggles, undo after loading, pictures
// from a file in a temporary folder embedded as JPEG on the way out (and only those), unique
// picture names, links through the link dialog, and sources and HTML it must leave alone.
#include "dialoganswerer.h"
#include "iotdocumenttexteditor.h"
#include "lxmlhtmldocument.h"
#include "lxmlhtmlnode.h"
#include "testhome.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// Pictures added in a test must come out with exactly this beginning; the tests cut it off by its
// length before decoding the rest.
const QByteArray dataPrefix = "data:image/jpg;base64,";

// A picture with a few broad areas, so that JPEG changes it only a little.
QImage testPicture()
{
    // The left half is red above row 16 and green below, the right half blue throughout, so
    // swapped channels or a flipped picture would give a large difference.
    QImage image(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < 24 ? (y < 16 ? qRgb(200, 40, 40) : qRgb(40, 200, 40))
                                        : qRgb(40, 40, 200));
    return image;
}

// Lists the src of each img element in the parsed text. HTML that can't be parsed gives an empty
// list, the same as HTML without pictures, so callers check the size as well.
QList<QByteArray> imageSources(const QByteArray &html)
{
    LXmlHtmlDocument document;
    if (!document.parse(html))
        return {};
    QList<QByteArray> sources;
    document.forEachElement("img", [&sources](LXmlHtmlNode *node) {
        // The marker keeps an img without src in the list, so positions still match the text and a
        // missing attribute differs from an empty one.
        sources << (node->hasAttr("src") ? node->attr("src") : QByteArray("<none>"));
    });
    return sources;
}

// The mean difference of the colour channels over the whole picture: JPEG blurs the colour
// edges, so single pixels there may differ a lot while the picture stays the same.
double meanDifference(const QImage &a, const QImage &b)
{
    // The result is on the 0 to 255 scale of one channel: red off by 30 everywhere and the rest
    // equal gives 10. The first picture sets the range, so both must have the same size, and
    // neither may be empty.
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                     + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

} // namespace

class TestIotDocumentTextEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadedTextCannotBeUndone();
    void formatToggles();
    void insertedPictureIsEmbedded();
    void repeatedPicturesGetUnusedNames();
    void transparentPictureLaidOnWhite();
    void noPictureChosen_data();
    void noPictureChosen();
    void foreignSourcesStay_data();
    void foreignSourcesStay();
    void hugeDataUrlKeptBesideNewPicture();
    void unparsableHtmlComesBackUnchanged_data();
    void unparsableHtmlComesBackUnchanged();
    void addLink();
    void addLinkCancelled_data();
    void addLinkCancelled();

private:
    // Returns the full path, or an empty string if the picture couldn't be saved.
    QString writePicture(const QString &name);

    // One folder serves all tests of the run, so each test uses file names of its own.
    QTemporaryDir m_dir;
    // What the replaced file chooser answers; empty means that the user cancelled.
    QString m_chosenPath;
    QStringList m_captions;
    QStringList m_filters;
};

void TestIotDocumentTextEditor::init()
{
    // The test object is shared by all test functions, so answers and recordings of the previous
    // one must go first.
    m_chosenPath.clear();
    m_captions.clear();
    m_filters.clear();
    // Set through a static function, so it is in place before a test makes its editor, and no real
    // file dialog opens. It notes what it was asked and returns the path the test has prepared.
    IotDocumentTextEditor::setImageFileChooser(
        [this](QWidget *, const QString &caption, const QString &filter) {
            m_captions << caption;
            m_filters << filter;
            return m_chosenPath;
        });
}

void TestIotDocumentTextEditor::cleanup()
{
    // The chooser captures this object, so it is replaced by an empty one after each test.
    IotDocumentTextEditor::setImageFileChooser({});
}

QString TestIotDocumentTextEditor::writePicture(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // The suffix of the name selects the format. With PNG nothing is lost on disk, so later
    // differences come from the embedding.
    if (!testPicture().save(path))
        return QString();
    return path;
}

void TestIotDocumentTextEditor::loadedTextCannotBeUndone()
{
    IotDocumentTextEditor editor;
    editor.show();
    // Typing and clicking need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Gives the document a past, so that the checks show loading wiping it and not merely an
    // editor that was empty all along.
    editor.browser()->setPlainText(QStringLiteral("earlier"));
    editor.setHtml("<p>hello</p>");
    QVERIFY(!editor.undoButton()->isEnabled());
    QVERIFY(!editor.redoButton()->isEnabled());
    QVERIFY(!editor.browser()->document()->isUndoAvailable());

    editor.browser()->setFocus();
    editor.browser()->moveCursor(QTextCursor::End);
    // The typed characters form a single undo step, which is why one click on undo returns to
    // "hello" and one on redo brings back the whole word.
    QTest::keyClicks(editor.browser(), QStringLiteral(" world"));
    QVERIFY(editor.undoButton()->isEnabled());
    QVERIFY(!editor.redoButton()->isEnabled());
    QTest::mouseClick(editor.undoButton(), Qt::LeftButton);
    QCOMPARE(editor.browser()->toPlainText(), QStringLiteral("hello"));
    QVERIFY(editor.redoButton()->isEnabled());
    QTest::mouseClick(editor.redoButton(), Qt::LeftButton);
    QCOMPARE(editor.browser()->toPlainText(), QStringLiteral("hello world"));
}

void TestIotDocumentTextEditor::formatToggles()
{
    IotDocumentTextEditor editor;
    editor.setHtml("<p>one two</p>");
    // Selects the first word, "one". A QTextCursor made on the document is independent of the one
    // on screen, so it takes effect only when handed to the browser.
    QTextCursor cursor(editor.browser()->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    editor.browser()->setTextCursor(cursor);

    editor.boldAction()->trigger();
    QCOMPARE(editor.browser()->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    // Ties the toggle to the HTML that gets stored, not just to the format on screen.
    QVERIFY(editor.html().contains("font-weight:600"));
    // The same action switches the format off again, based on what the selection has now.
    editor.boldAction()->trigger();
    QCOMPARE(editor.browser()->textCursor().charFormat().fontWeight(), int(QFont::Normal));

    editor.italicAction()->trigger();
    QVERIFY(editor.browser()->textCursor().charFormat().fontItalic());
    editor.underlineAction()->trigger();
    QVERIFY(editor.browser()->textCursor().charFormat().fontUnderline());
    // Italic goes off while underline stays set, so the check on the second word below runs with a
    // format still active on the first.
    editor.italicAction()->trigger();
    QVERIFY(!editor.browser()->textCursor().charFormat().fontItalic());

    // The word after the selection keeps its plain format.
    QTextCursor after(editor.browser()->document());
    after.movePosition(QTextCursor::End);
    QVERIFY(!after.charFormat().fontUnderline());
    QCOMPARE(after.charFormat().fontWeight(), int(QFont::Normal));
}

void TestIotDocumentTextEditor::insertedPictureIsEmbedded()
{
    m_chosenPath = writePicture(QStringLiteral("picture.png"));
    QVERIFY(!m_chosenPath.isEmpty());
    IotDocumentTextEditor editor;
    editor.setHtml("<p>before</p>");
    editor.browser()->moveCursor(QTextCursor::End);
    editor.addImageAction()->trigger();

    // Exactly one caption was recorded, so one click asks for a file once.
    QCOMPARE(m_captions, QStringList{QStringLiteral("Image")});
    // The filter is checked by its frame and by PNG alone, as the full list of formats depends on
    // the image plugins installed.
    QVERIFY(m_filters.first().startsWith(QStringLiteral("Images (*.")));
    QVERIFY(m_filters.first().contains(QStringLiteral(" *.png")));
    QVERIFY(m_filters.first().endsWith(QLatin1Char(')')));
    // Inside the editor the picture goes by a short internal name; the data URL takes its place
    // only when html() is called.
    QCOMPARE(editor.addedImageNames(), QStringList{QStringLiteral("internal://1.img")});

    const QByteArray html = editor.html();
    QVERIFY(!html.contains("internal://"));
    const QList<QByteArray> sources = imageSources(html);
    QCOMPARE(sources.size(), 1);
    QVERIFY(sources.first().startsWith(dataPrefix));
    // Removes the prefix, undoes the base64 and insists on JPEG, so a picture embedded in another
    // format under the same prefix would fail.
    const QImage decoded = QImage::fromData(QByteArray::fromBase64(sources.first().mid(dataPrefix.size())), "JPG");
    QCOMPARE(decoded.size(), testPicture().size());
    const double difference = meanDifference(decoded, testPicture());
    QVERIFY2(difference < 6, qPrintable(QString::number(difference)));
    // Away from the edges every area keeps its colour.
    QVERIFY(meanDifference(decoded.copy(4, 4, 12, 8), testPicture().copy(4, 4, 12, 8)) < 6);

    // Read back, the picture is shown from its data URL and leaves the text as it was.
    IotDocumentTextEditor again;
    again.setHtml(html);
    const QVariant shown = again.browser()->document()->resource(QTextDocument::ImageResource,
                                                                 QUrl(QString::fromUtf8(sources.first())));
    // The document may hold the resource as an image or as a pixmap, so either will do.
    QVERIFY(!shown.value<QImage>().isNull() || !shown.value<QPixmap>().isNull());
    // Byte for byte the same source: loading and saving again doesn't compress the picture a
    // second time, which would wear it down with each session.
    QCOMPARE(imageSources(again.html()), sources);
}

void TestIotDocumentTextEditor::repeatedPicturesGetUnusedNames()
{
    m_chosenPath = writePicture(QStringLiteral("repeat.png"));
    IotDocumentTextEditor editor;
    // A name left in the text by an earlier session is taken: no new picture may reuse it.
    editor.setHtml("<p>x<img src=\"internal://1.img\"></p>");
    editor.browser()->moveCursor(QTextCursor::End);
    // The same file twice still gives two pictures with separate names. With 1 taken by the text,
    // they get 2 and 3.
    editor.addImageAction()->trigger();
    editor.addImageAction()->trigger();
    QCOMPARE(editor.addedImageNames(),
             (QStringList{QStringLiteral("internal://2.img"), QStringLiteral("internal://3.img")}));
    const QList<QByteArray> sources = imageSources(editor.html());
    QCOMPARE(sources.size(), 3);
    // No picture was added under this name in the present session, so it isn't replaced although
    // it looks like one of the editor's own.
    QCOMPARE(sources.at(0), QByteArray("internal://1.img"));
    QVERIFY(sources.at(1).startsWith(dataPrefix));
    QVERIFY(sources.at(2).startsWith(dataPrefix));
}

void TestIotDocumentTextEditor::transparentPictureLaidOnWhite()
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    // Transparent here means black with zero alpha. JPEG has no alpha, so simply dropping it would
    // turn the right half black; the test paints the left ten columns opaque black to have
    // something to compare with.
    picture.fill(Qt::transparent);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 20; ++y)
            picture.setPixel(x, y, qRgba(0, 0, 0, 255));
    m_chosenPath = m_dir.filePath(QStringLiteral("transparent.png"));
    QVERIFY(picture.save(m_chosenPath));
    IotDocumentTextEditor editor;
    editor.setHtml("<p>x</p>");
    editor.addImageAction()->trigger();
    const QList<QByteArray> sources = imageSources(editor.html());
    QCOMPARE(sources.size(), 1);
    const QImage decoded = QImage::fromData(QByteArray::fromBase64(sources.first().mid(dataPrefix.size())), "JPG");
    // x 17 lies in the transparent part and x 3 in the black one, both away from the border at x
    // 10. The limits allow for the small errors of JPEG.
    QVERIFY(qGray(decoded.pixel(17, 10)) > 230);
    QVERIFY(qGray(decoded.pixel(3, 10)) < 25);
}

void TestIotDocumentTextEditor::noPictureChosen_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // An empty file name leaves the chosen path empty, as init() set it.
    QTest::newRow("cancelled") << QString() << QByteArray();
    QTest::newRow("not a picture") << QStringLiteral("fake.png") << QByteArray("no picture here");
    // Without content no file is written, so the chooser returns a path to nothing.
    QTest::newRow("missing file") << QStringLiteral("missing.png") << QByteArray();
}

void TestIotDocumentTextEditor::noPictureChosen()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    if (!fileName.isEmpty()) {
        m_chosenPath = m_dir.filePath(fileName);
        if (!content.isEmpty()) {
            // The file is closed at the end of this block, so its content is on disk before the
            // editor tries to read it.
            QFile file(m_chosenPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    IotDocumentTextEditor editor;
    editor.setHtml("<p>keep</p>");
    // Compared with the editor's own output, since Qt rewrites loaded HTML and the result wouldn't
    // equal the text passed in.
    const QByteArray before = editor.html();
    editor.addImageAction()->trigger();
    QCOMPARE(m_captions.size(), 1);
    QVERIFY(editor.addedImageNames().isEmpty());
    QCOMPARE(editor.html(), before);
    // A failed insertion must not leave an empty step in the undo history either.
    QVERIFY(!editor.browser()->document()->isUndoAvailable());
}

void TestIotDocumentTextEditor::foreignSourcesStay_data()
{
    QTest::addColumn<QByteArray>("source");
    // A readable picture on this disk must not be pulled in by a text that names it.
    QTest::newRow("readable local path") << QByteArray("@picture");
    QTest::newRow("unreadable path") << QByteArray("/nonexistent/folder/picture.png");
    QTest::newRow("web address") << QByteArray("http://127.0.0.1:9/picture.png");
    // Has the form of an internal name, but no picture was added for it, so there is nothing to
    // put in its place.
    QTest::newRow("internal name without picture") << QByteArray("internal://77.img");
    QTest::newRow("data url") << QByteArray("data:image/png;base64,iVBORw0KGgo=");
}

void TestIotDocumentTextEditor::foreignSourcesStay()
{
    QFETCH(QByteArray, source);
    if (source == "@picture")
        source = writePicture(QStringLiteral("local.png")).toUtf8();
    IotDocumentTextEditor editor;
    editor.setHtml("<p>a<img src=\"" + source + "\">b</p>");
    // The source must come back exactly as given: not loaded, not converted and not removed.
    QCOMPARE(imageSources(editor.html()), QList<QByteArray>{source});
}

void TestIotDocumentTextEditor::hugeDataUrlKeptBesideNewPicture()
{
    m_chosenPath = writePicture(QStringLiteral("beside.png"));
    // 12 MiB in a single attribute, to show that a very large embedded picture is neither cut nor
    // makes the parser give up on the text.
    const QByteArray huge = "data:image/png;base64," + QByteArray(12 * 1024 * 1024, 'A');
    // Three cases in a row: a foreign data URL, an img without src and a known internal name. The
    // checks below rely on this order.
    const QByteArray html = "<html><body><p><img src=\"" + huge + "\"><img>x<img src=\"internal://1.img\"></p></body></html>";
    // Straight through the normaliser: the big attribute and an img without source survive,
    // and only the name added in this session is replaced.
    const QByteArray out = IotDocumentTextEditor::embedImages(
        html, {{QStringLiteral("internal://1.img"), testPicture()}});
    const QList<QByteArray> sources = imageSources(out);
    QCOMPARE(sources.size(), 3);
    QVERIFY(sources.at(0) == huge);
    QCOMPARE(sources.at(1), QByteArray("<none>"));
    QVERIFY(sources.at(2).startsWith(dataPrefix));
}

void TestIotDocumentTextEditor::unparsableHtmlComesBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("empty") << QByteArray();
    // The length is given explicitly because the text starts with a zero byte, which would
    // otherwise end it at once; the 36 bytes are that zero and 35 characters. It names a known
    // picture, so coming back unchanged shows that nothing was replaced.
    QTest::newRow("zero byte first") << QByteArray("\0<p><img src=\"internal://1.img\"></p>", 36);
}

void TestIotDocumentTextEditor::unparsableHtmlComesBackUnchanged()
{
    QFETCH(QByteArray, html);
    QCOMPARE(IotDocumentTextEditor::embedImages(html, {{QStringLiteral("internal://1.img"), testPicture()}}),
             html);
}

void TestIotDocumentTextEditor::addLink()
{
    IotDocumentTextEditor editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setHtml("<p>see</p>");
    editor.browser()->setFocus();
    editor.browser()->moveCursor(QTextCursor::End);

    DialogAnswerer answerer;
    // The answer is prepared before the action opens the dialog. The text isn't a web address,
    // which shows that the editor takes what was entered as it is.
    answerer.enterText(QStringLiteral("javascript:alert(1)"));
    editor.addLinkAction()->trigger();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("link"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("url"));
    // No further dialog, such as a warning, may have come up.
    QCOMPARE(answerer.unexpectedCount(), 0);

    // Typed right after the insertion to see which format the cursor was left with.
    QTest::keyClicks(editor.browser(), QStringLiteral("after"));
    // The spaces on both sides come from the editor: neither the loaded text nor the typed one has
    // any.
    QCOMPARE(editor.browser()->toPlainText(), QStringLiteral("see javascript:alert(1) after"));

    // Only the address is an underlined anchor; the spaces around it and the typing after are plain.
    const QTextBlock block = editor.browser()->document()->firstBlock();
    QString anchored;
    // A fragment is a run of text with one format. The anchored runs are joined, so the check
    // holds even if the link is split into several.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().isAnchor()) {
            anchored += fragment.text();
            QCOMPARE(fragment.charFormat().anchorHref(), QStringLiteral("javascript:alert(1)"));
            QCOMPARE(fragment.charFormat().underlineStyle(), QTextCharFormat::SingleUnderline);
        } else {
            QVERIFY(!fragment.charFormat().fontUnderline());
        }
    }
    QCOMPARE(anchored, QStringLiteral("javascript:alert(1)"));
    QVERIFY(editor.html().contains("href=\"javascript:alert(1)\""));
}

void TestIotDocumentTextEditor::addLinkCancelled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accept");
    // A usable address with the dialog rejected, then an accepted dialog without text: each alone
    // is enough to leave the document as it was.
    QTest::newRow("cancelled") << QStringLiteral("http://127.0.0.1/") << false;
    QTest::newRow("empty") << QString() << true;
}

void TestIotDocumentTextEditor::addLinkCancelled()
{
    QFETCH(QString, text);
    QFETCH(bool, accept);
    IotDocumentTextEditor editor;
    editor.setHtml("<p>keep</p>");
    const QByteArray before = editor.html();
    DialogAnswerer answerer;
    answerer.enterText(text, accept);
    editor.addLinkAction()->trigger();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(editor.html(), before);
    // Unchanged HTML isn't enough: inserting something and taking it back would still leave a step
    // to undo.
    QVERIFY(!editor.browser()->document()->isUndoAvailable());
}

LUMENHALL_TEST_MAIN(TestIotDocumentTextEditor)
#include "tst_iotdocumenttexteditor.moc"
