// A web page's HTML pasted into the rich-text editor on the real editing page, 1 MB and 5 MB:
// from the paste request until the page has the text and answers again. Beside it, in the same
// run: libxml2 parse + serialise of the same bytes, and the editor's own setData (setHtml until
// the page reports the data loaded) of the cleaned result. Targets: the paste within 3x of
// (parse + serialise + setData); the memory the paste takes (this process's heap at its peak
// plus the editing page's process at its peak, above what each held before) within 10x the
// pasted bytes. Beside it, the page's growth while it loads the same cleaned text as a
// document (the engine's own share of the memory). Each target prints a "met" or "missed" line.
// Run: bench_editorpaste [--sizes=1,5] [--rounds=3]
#include "editorcontroller.h"
#include "editorcontrollerparams.h"
#include "editordocument.h"
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "heapwatch.h"
#include "htmlimport.h"
#include "imagesdatabase.h"
#include "jsqtbridge.h"
#include "lxmlhtmldocument.h"
#include "testhome.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// A page as a browser hands it over: a head with style sheets and scripts, then sections of
// headings, paragraphs with links and inline styles, lists, tables and pictures that the
// import does not fetch (relative addresses of a web page).
QByteArray webPage(int size)
{
    QByteArray html = "<html><head><meta charset=\"utf-8\"><title>Station report</title>"
                      "<style>p { color: #333 } .note { font-weight: bold }</style>"
                      "<script>var tracking = 1;</script></head><body>";
    int section = 0;
    while (html.size() < size) {
        const QByteArray n = QByteArray::number(section++);
        html += "<h2 class=\"title\" style=\"margin: 4px\">Section " + n + "</h2>"
                "<p class=\"note\" onclick=\"track(" + n + ")\">Measurements of the <b>north</b> "
                "station and its <a href=\"https://example.org/s/" + n + "\">sensors</a>, with "
                "notes on <span style=\"color: red\">calibration</span>, drift and the weather.</p>"
                "<ul><li>wind " + n + "</li><li>rain</li><li><i>snow</i></li></ul>"
                "<table border=\"1\"><tr><td>t</td><td>" + n + "</td></tr>"
                "<tr><td>p</td><td>1013</td></tr></table>"
                "<p><img src=\"pictures/p" + n + ".png\" width=\"20\" height=\"10\"> caption " + n
                + "</p><script>track(" + n + ");</script>";
    }
    return html + "</body></html>";
}

long long rssKb(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the process's peak resident size again from what it holds now.
void resetPeakRss(qint64 pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

bool waitFor(QSignalSpy &spy, int count, int msecs = 600000)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.count() < count && timer.elapsed() < msecs)
        spy.wait(20);
    return spy.count() >= count;
}

struct Round
{
    double parseMs = 0;
    double setDataMs = 0;
    double pasteMs = 0;
    long long heapBytes = 0;
    long long pageBytes = 0;
    // What the page's process takes to show the same cleaned text as a loaded document: the
    // engine's own share, below which no paste gets.
    long long setDataPageBytes = 0;
    bool ok = false;
};

class Bench
{
public:
    Bench(QWebEngineProfile *profile, ImagesDatabase *images) : m_profile(profile), m_images(images) {}

    Round run(const QByteArray &html)
    {
        Round round;
        // libxml2 alone: the same bytes parsed and written out again.
        QElapsedTimer timer;
        timer.start();
        {
            LXmlHtmlDocument doc;
            if (!doc.parse(html))
                return round;
            const QByteArray out = doc.toHtml();
            if (out.isEmpty())
                return round;
        }
        round.parseMs = timer.nsecsElapsed() / 1e6;

        // The cleaned result, as the paste hands it to the page.
        QByteArray cleaned = html;
        QList<qint64> ids;
        if (!importPastedHtml(cleaned, nullptr, ids, m_images, false))
            return round;

        std::unique_ptr<EditorController> controller = makeController();
        if (!controller)
            return round;
        EditorWidget *editor = controller->editorWidget();
        QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
        const qint64 loadingPage = editor->editorPage()->renderProcessPid();
        const long long loadingBefore = rssKb(loadingPage, "VmRSS:");
        resetPeakRss(loadingPage);
        timer.restart();
        editor->setHtml(cleaned);
        if (!waitFor(data, 1))
            return round;
        round.setDataMs = timer.nsecsElapsed() / 1e6;
        round.setDataPageBytes = (rssKb(loadingPage, "VmHWM:") - loadingBefore) * 1024;
        controller.reset();

        controller = makeController();
        if (!controller)
            return round;
        editor = controller->editorWidget();
        auto *mime = new QMimeData;
        mime->setHtml(QString::fromUtf8(html));
        mime->setText(QStringLiteral("plain"));
        QGuiApplication::clipboard()->setMimeData(mime);
        QCoreApplication::processEvents();
        const qint64 page = editor->editorPage()->renderProcessPid();
        const long long pageBefore = rssKb(page, "VmRSS:");
        resetPeakRss(page);
        HeapWatch::resetPeak();
        const long long heapBefore = HeapWatch::current();
        timer.restart();
        controller->onPasteFromBuffer();
        // The page runs scripts in order: its answer comes once the insertion is done.
        editor->setReadTimeoutMsecs(600000);
        const bool answered = editor->canUndo();
        round.pasteMs = timer.nsecsElapsed() / 1e6;
        round.heapBytes = HeapWatch::peak() - heapBefore;
        round.pageBytes = (rssKb(page, "VmHWM:") - pageBefore) * 1024;
        QByteArray body;
        round.ok = answered && editor->bodyHtml(body) && body.contains("caption 1<")
            && !body.contains("<script");
        return round;
    }

private:
    std::unique_ptr<EditorController> makeController()
    {
        std::unique_ptr<EditorController> controller(
            new EditorController(EditorControllerParams(), {}, m_images, true, nullptr, m_profile));
        controller->resize(1600, 1000);
        controller->show();
        EditorWidget *editor = controller->editorWidget();
        QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
        controller->loadDocument(EditorDocument("<p>before the paste</p>"));
        if (!waitFor(data, 1, 60000))
            return nullptr;
        return controller;
    }

    QWebEngineProfile *m_profile;
    ImagesDatabase *m_images;
};

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

QList<int> sizesFrom(int argc, char **argv, int &rounds)
{
    QList<int> sizes{1, 5};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--sizes=")) {
            sizes.clear();
            for (const QByteArray &part : arg.mid(8).split(','))
                sizes << part.toInt();
        } else if (arg.startsWith("--rounds=")) {
            rounds = qMax(1, arg.mid(9).toInt());
        }
    }
    return sizes;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int rounds = 3;
    const QList<int> sizes = sizesFrom(argc, argv, rounds);
    TestHome home;
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QTemporaryDir dir;
    auto *profile = new QWebEngineProfile(&app);
    ImagesDatabase images;
    images.open(dir.filePath(QStringLiteral("images")), true);
    Bench bench(profile, &images);

    std::printf("%8s %10s %10s %10s %10s %8s %12s %12s %14s\n", "MB", "parse ms", "setData ms",
                "paste ms", "limit ms", "x base", "heap MB", "page MB", "setData page MB");
    QStringList verdicts;
    for (const int mb : sizes) {
        const QByteArray html = webPage(mb * 1024 * 1024);
        QVector<double> parse, setData, paste, memory;
        long long heap = 0, pageMemory = 0, setDataPage = 0;
        bool ok = true;
        for (int r = 0; r < rounds; ++r) {
            const Round round = bench.run(html);
            ok = ok && round.ok;
            parse << round.parseMs;
            setData << round.setDataMs;
            paste << round.pasteMs;
            memory << double(round.heapBytes + round.pageBytes);
            heap = qMax(heap, round.heapBytes);
            pageMemory = qMax(pageMemory, round.pageBytes);
            setDataPage = qMax(setDataPage, round.setDataPageBytes);
        }
        const double base = median(parse) + median(setData);
        const double pasted = median(paste);
        std::printf("%8d %10.1f %10.1f %10.1f %10.1f %8.2f %12.1f %12.1f %14.1f\n", mb,
                    median(parse), median(setData), pasted, 3 * base,
                    base > 0 ? pasted / base : 0, heap / 1048576.0, pageMemory / 1048576.0,
                    setDataPage / 1048576.0);
        const double memoryLimit = 10.0 * html.size();
        const double used = median(memory);
        verdicts << QStringLiteral("%1 MB paste time: %2 (%3 ms, limit %4 ms)%5")
                        .arg(mb)
                        .arg(ok && pasted <= 3 * base ? "met" : "missed")
                        .arg(pasted, 0, 'f', 0)
                        .arg(3 * base, 0, 'f', 0)
                        .arg(ok ? "" : " [the pasted text did not arrive]");
        verdicts << QStringLiteral("%1 MB paste memory: %2 (%3 MB, limit %4 MB)")
                        .arg(mb)
                        .arg(ok && used <= memoryLimit ? "met" : "missed")
                        .arg(used / 1048576.0, 0, 'f', 1)
                        .arg(memoryLimit / 1048576.0, 0, 'f', 1);
    }
    for (const QString &line : qAsConst(verdicts))
        std::printf("%s\n", qPrintable(line));
    return 0;
}
