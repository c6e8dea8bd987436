#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "imagesdatabase.h"
#include "iphotoalbumviewer.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
#include "lxmlhtmldocument.h"
#include "recordingalbumviewer.h"
#include "webenginetestmain.h"

#include <QClipboard>
#include <QColor>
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

#include <csignal>
#include <memory>

// The editor widget on the real packed page in the web engine, with a real images database.
class TestEditorWidget : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QWebEngineProfile *m_profile = nullptr;
    OutsideRequestCounter *m_requests = nullptr;
    std::unique_ptr<ImagesDatabase> m_images;
    qint64 m_image1 = -1;
    qint64 m_image2 = -1;

    std::unique_ptr<EditorWidget> makeEditor(int fontSize = 0)
    {
        std::unique_ptr<EditorWidget> editor(
            new EditorWidget(m_images.get(), fontSize, nullptr, m_profile));
        editor->resize(800, 600);
        editor->show();
        return editor;
    }

    // Waits for the page to load the document that setHtml gave it.
    static bool waitForData(EditorWidget *editor, QSignalSpy &spy, int count = 1)
    {
        QElapsedTimer timer;
        timer.start();
        while (spy.count() < count && timer.elapsed() < 30000)
            spy.wait(200);
        return spy.count() >= count && editor->isReady();
    }

    std::unique_ptr<EditorWidget> readyEditor(const QByteArray &html, int fontSize = 0)
    {
        std::unique_ptr<EditorWidget> editor = makeEditor(fontSize);
        QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
        editor->setHtml(html);
        if (!waitForData(editor.get(), data))
            return nullptr;
        return editor;
    }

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

    static QByteArray pageHtml(EditorWidget *editor)
    {
        QByteArray out;
        if (!editor->html(out))
            return "<read failed>";
        return out;
    }

    static void selectAll(EditorWidget *editor)
    {
        js(editor->editorPage(), "editor.focus(); editor.execCommand('selectAll'); true");
    }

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

    void pendingHtmlIsSentAtInstanceReady();
    void twoEarlySetHtmlLoadTheSecond();
    void emptyHtmlLoadsEmptyParagraph();
    void localImagesPointAtCurrentPreview_data();
    void localImagesPointAtCurrentPreview();
    void textsRoundTripUnchanged_data();
    void textsRoundTripUnchanged();
};

void TestEditorWidget::initTestCase()
{
    // An apostrophe in the images folder: every path the widget sends must survive it.
    QVERIFY(m_dir.isValid());
    m_profile = new QWebEngineProfile(this);
    QVERIFY(m_profile->isOffTheRecord());
    m_requests = new OutsideRequestCounter(m_dir.path(), this);
    m_profile->setUrlRequestInterceptor(m_requests);
    m_images.reset(new ImagesDatabase);
    m_images->open(m_dir.filePath("it's images"), true);
    QPixmap red(40, 30);
    red.fill(Qt::red);
    QVERIFY(m_images->addImage(m_image1, red, QPixmap()));
    QPixmap blue(20, 20);
    blue.fill(Qt::blue);
    QVERIFY(m_images->addImage(m_image2, blue, QPixmap()));
}

void TestEditorWidget::cleanupTestCase()
{
    m_profile->setUrlRequestInterceptor(nullptr);
}

void TestEditorWidget::cleanup()
{
    QVERIFY2(m_requests->outside().isEmpty(), qPrintable(m_requests->outside().join(", ")));
}

void TestEditorWidget::pendingHtmlIsSentAtInstanceReady()
{
    std::unique_ptr<EditorWidget> editor = makeEditor(14);
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml("<p>before ready</p>");
    QVERIFY(!editor->isReady());
    QCOMPARE(editor->pendingHtml(), QByteArray("<p>before ready</p>"));
    QVERIFY(waitForData(editor.get(), data));
    QCOMPARE(pageText(editor.get()).trimmed(), QStringLiteral("before ready"));
    const QString style = js(editor->editorPage(),
                             "var s = editor.document.$.head.getElementsByTagName('style');"
                             "s[s.length - 1].textContent")
                              .toString();
    QCOMPARE(style, QStringLiteral("body{font-size: 14px;}"));
    QVERIFY(!editor->isModified());
}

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
    std::unique_ptr<EditorWidget> editor = readyEditor(QByteArray());
    QVERIFY(editor);
    QVERIFY(pageText(editor.get()).trimmed().isEmpty());
    QByteArray body;
    QVERIFY(editor->bodyHtml(body));
}

void TestEditorWidget::localImagesPointAtCurrentPreview_data()
{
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
    if (localId == "known")
        localId = QString::number(m_image1);
    const QString outdated = QUrl::fromLocalFile(m_dir.filePath("moved/1.preview.png")).toString();
    const QByteArray html = QStringLiteral("<p>a<img src=\"%1\" data-local-id=\"%2\">b</p>")
                                .arg(outdated, localId)
                                .toUtf8();
    std::unique_ptr<EditorWidget> editor = readyEditor(html);
    QVERIFY(editor);
    const QString src = js(editor->editorPage(),
                           "editor.document.$.getElementsByTagName('img')[0].getAttribute('src')")
                            .toString();
    const QString preview =
        QUrl::fromLocalFile(m_images->previewPath(m_image1)).toString(QUrl::FullyEncoded);
    QCOMPARE(src, rewritten ? preview : outdated);
}

void TestEditorWidget::textsRoundTripUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << "it's 'quoted'";
    QTest::newRow("backslashes") << "a\\b\\\\c\\u0041\\'";
    QTest::newRow("script end") << "</script><script>top.__pwned=1</script>";
    QTest::newRow("line separators") << QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c";
    QTest::newRow("surrogates") << QString::fromUtf8("emoji \xF0\x9F\x98\x80 end");
    QTest::newRow("template") << "${top.__pwned=1} `x` \"dq\"";
    QTest::newRow("accents") << QString::fromUtf8("é à ü ñ");
}

void TestEditorWidget::textsRoundTripUnchanged()
{
    QFETCH(QString, text);
    QString escaped = text.toHtmlEscaped();
    std::unique_ptr<EditorWidget> editor = readyEditor(("<p>" + escaped + "</p>").toUtf8());
    QVERIFY(editor);
    QCOMPARE(pageText(editor.get()).trimmed(), text);
    LXmlHtmlDocument doc;
    QVERIFY(doc.parse(pageHtml(editor.get())));
    QCOMPARE(QString::fromUtf8(doc.allText()).trimmed(), text);
    QVERIFY(!js(editor->editorPage(), "top.__pwned === undefined ? 0 : 1").toBool());
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestEditorWidget)

#include "tst_editorwidget.moc"
