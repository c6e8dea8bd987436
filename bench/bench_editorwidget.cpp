// The editor widget on the real editing page: setHtml until the page reports the data loaded,
// and the html read back (unchanged, and right after an edit), for 100 KB, 1 MB and 5 MB
// documents, beside a raw runJavaScript that moves a string of the same size each way and
// beside the editing component alone on a page of its own (same configuration, the text
// already in the page) taking the same HTML with setData. Targets: per-byte cost at 5 MB
// within 1.5x of 1 MB; setHtml within 1.5x of the bare setData at 1 MB; every read within 3x
// of the raw read at 5 MB. The canUndo round trip is reported too. Each target prints a "met"
// or "missed" line after the table.
// Run: bench_editorwidget
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "imagesdatabase.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
#include "testhome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Both stay null until main sets them, before any benchmark runs. The pages built here share the
// one profile, so it has to outlive them all.
QWebEngineProfile *profile = nullptr;
ImagesDatabase *images = nullptr;
// Milliseconds of every timed round, by case and size, for the verdicts.
QMap<QString, QMap<qint64, QVector<double>>> rounds;

// Files the time under the case name and state.range(0) in bytes; main has to ask for the same
// string and size.
void record(const char *name, benchmark::State &state, double ms)
{
    rounds[QLatin1String(name)][state.range(0)] << ms;
}

// Sorts a copy and takes the middle element: of five rounds index 2, of an even number the upper
// of the middle two. Returns 0 when nothing was recorded, which verdict in main prints as not
// measured.
double median(const char *name, qint64 size)
{
    QVector<double> values = rounds.value(QLatin1String(name)).value(size);
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Repeats whole paragraphs, so no tag is cut and the result is at least size bytes long, over it
// by less than one paragraph. The reads rely on that lower bound when they compare their length
// with state.range(0).
QByteArray document(int size)
{
    const QByteArray paragraph = "<p>Measurements of the <b>north</b> station and its <i>sensors</i>, "
                                 "with notes on calibration, drift and the weather of the week.</p>";
    QByteArray html;
    html.reserve(size + paragraph.size());
    while (html.size() < size)
        html += paragraph;
    return html;
}

// The count is tested before each wait, because QSignalSpy::wait reacts to new emissions only and
// would sit out its 50 ms for a signal already received. Waiting also runs the event loop. Returns
// false after about two minutes.
bool waitFor(QSignalSpy &spy, int count)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.count() < count && timer.elapsed() < 120000)
        spy.wait(50);
    return spy.count() >= count;
}

// Returns an editor whose page has already loaded a tiny document, so that timed code starts on a
// live page, or null on a timeout. The caller owns it.
std::unique_ptr<EditorWidget> readyEditor()
{
    std::unique_ptr<EditorWidget> editor(new EditorWidget(images, 0, nullptr, profile));
    editor->resize(800, 600);
    editor->show();
    // Connected before setHtml, so the signal can't slip by between the call and the wait.
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml("<p></p>");
    if (!waitFor(data, 1))
        return nullptr;
    return editor;
}

// Call it after the timing loop, when iterations() holds the full number of rounds. kIsRate turns
// the total bytes into bytes per second and kInvert into seconds per byte: one round of 5,242,880
// bytes in 52.4 ms gives about 10 ns.
void setBytes(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_byte"] = benchmark::Counter(
        double(state.range(0)) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void setHtmlToDataReady(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = readyEditor();
    if (!editor) {
        state.SkipWithError("page did not load");
        return;
    }
    const QByteArray html = document(int(state.range(0)));
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    for (auto _ : state) {
        // The rounds share one spy, so each waits for one signal more than it found: with two
        // already counted, the third round waits for 3.
        const int before = data.count();
        QElapsedTimer timer;
        timer.start();
        editor->setHtml(html);
        if (!waitFor(data, before + 1)) {
            state.SkipWithError("no data ready");
            return;
        }
        record("setHtml", state, timer.nsecsElapsed() / 1e6);
    }
    setBytes(state);
}

// The editing component alone, configured as the editing page configures it, in a page of its
// own: what the engine needs to take the text, with the text already in the page.
const char barePage[] = R"(<!DOCTYPE html><html><head><meta charset="UTF-8">
<script src="qrc:/editor/js/ckeditor/ckeditor.js"></script>
<script src="qrc:/editor/js/editor_init.js"></script></head>
<body><textarea id="ckeditor"></textarea><script>
CKEDITOR.config.extraPlugins = 'blockquote,colorbutton,font,list,justify,showborders,'
    + 'magicline,print,removeformat,showblocks,tabletools,undo,enterkey';
CKEDITOR.config.skin = 'transp';
CKEDITOR.config.language = 'en';
CKEDITOR.config.allowedContent = editorAllowedContent;
var bare = CKEDITOR.replace('ckeditor', { enterMode: CKEDITOR.ENTER_BR,
    shiftEnterMode: CKEDITOR.ENTER_P, toolbar: [], contentsCss: 'qrc:/editor/js/defstyle.css',
    resize_enabled: false, skin: 'transp' });
bare.on('instanceReady', function () { document.title = 'ready'; });
function benchSetData(round) {
    bare.setData(window.benchHtml, { callback: function () { document.title = 'set ' + round; } });
    return true;
}
</script></body></html>)";

// The page reports its progress through document.title. The current title is tested first, since
// titleChanged may have fired before the spy existed.
bool waitForTitle(QWebEnginePage &page, const QString &title)
{
    QSignalSpy changes(&page, &QWebEnginePage::titleChanged);
    QElapsedTimer timer;
    timer.start();
    while (page.title() != title && timer.elapsed() < 120000)
        changes.wait(50);
    return page.title() == title;
}

void bareSetData(benchmark::State &state)
{
    QWebEngineView view;
    auto *page = new QWebEnginePage(profile, &view);
    view.setPage(page);
    view.resize(800, 600);
    view.show();
    page->setHtml(QString::fromUtf8(barePage),
                  QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + '/'));
    if (!waitForTitle(*page, QStringLiteral("ready"))) {
        state.SkipWithError("bare page did not load");
        return;
    }
    JsExecScript runner;
    runner.setTimeoutMsecs(120000);
    const QString html = QString::fromUtf8(document(int(state.range(0))));
    // The text is sent once, outside the timing. JavaScript's length and QString::size() both
    // count UTF-16 units, so equal numbers show that nothing was dropped or left escaped.
    if (runner.exec(page, QStringLiteral("window.benchHtml = '") + EditorWidget::escapeForScript(html)
                              + QStringLiteral("'; benchHtml.length"), true).toLongLong()
        != html.size()) {
        state.SkipWithError("text did not reach the page");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        QElapsedTimer timer;
        timer.start();
        // Nothing waits for the script itself; the round ends when the setData callback changes
        // the title. The number makes each title new, because an old one would satisfy
        // waitForTitle before setData had finished.
        page->runJavaScript(QStringLiteral("benchSetData(%1)").arg(round));
        if (!waitForTitle(*page, QStringLiteral("set %1").arg(round))) {
            state.SkipWithError("no data ready");
            return;
        }
        record("bareSetData", state, timer.nsecsElapsed() / 1e6);
    }
    setBytes(state);
}

// A ready editor that has taken a document of `bytes`, or null (the state says why).
std::unique_ptr<EditorWidget> editorHolding(benchmark::State &state, int bytes)
{
    std::unique_ptr<EditorWidget> editor = readyEditor();
    if (!editor) {
        state.SkipWithError("editor not ready");
        return nullptr;
    }
    // A fresh spy counts from zero, so the signal of the small document loaded by readyEditor is
    // not taken for that of the large one.
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml(document(bytes));
    if (!waitFor(data, 1)) {
        state.SkipWithError("no data ready");
        return nullptr;
    }
    return editor;
}

void htmlRead(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = editorHolding(state, int(state.range(0)));
    if (!editor)
        return;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QByteArray out;
        // A result shorter than the requested size is a failed read, so a truncated one never
        // enters the timings.
        if (!editor->html(out) || out.size() < state.range(0)) {
            state.SkipWithError("read failed");
            return;
        }
        record("htmlRead", state, timer.nsecsElapsed() / 1e6);
    }
    setBytes(state);
}

// What a save after typing reads: one character was added to the last paragraph.
void htmlReadAfterEdit(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = editorHolding(state, int(state.range(0)));
    if (!editor)
        return;
    JsExecScript runner;
    const QString edit = QStringLiteral(
        "(function () { var doc = editDoc(); var p = doc.body.lastElementChild;"
        " p.appendChild(doc.createTextNode('x')); return true; })()");
    editor->setReadTimeoutMsecs(120000);
    for (auto _ : state) {
        // The edit is kept out of both clocks: Google Benchmark's is paused, and the local timer
        // starts later. exec hands back the script's result, so the edit is in the page before the
        // read begins.
        state.PauseTiming();
        if (!runner.exec(editor->editorPage(), edit, true).toBool()) {
            state.SkipWithError("edit failed");
            return;
        }
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QByteArray out;
        // Each round appends another x to the same paragraph, so the third read ends in three of
        // them before the closing tag.
        if (!editor->html(out) || out.size() < state.range(0)
            || !out.trimmed().endsWith("x</p>")) {
            state.SkipWithError("read failed");
            return;
        }
        record("htmlReadAfterEdit", state, timer.nsecsElapsed() / 1e6);
    }
    setBytes(state);
}

// The same page and the same amount of text, without the widget: the engine's own cost.
void rawRead(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = readyEditor();
    JsExecScript runner;
    // The text is made inside the page and the script returns just true, so no large string
    // crosses before the timed reads.
    runner.exec(editor->editorPage(),
                QStringLiteral("window.benchText = 'x'.repeat(%1); true").arg(state.range(0)), true);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QVariant value = runner.exec(editor->editorPage(), "window.benchText", true);
        if (value.toString().size() < state.range(0)) {
            state.SkipWithError("raw read failed");
            return;
        }
        record("rawRead", state, timer.nsecsElapsed() / 1e6);
    }
    setBytes(state);
}

void rawWrite(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = readyEditor();
    JsExecScript runner;
    // Built once, so the rounds time handing over the finished script and running it. It returns
    // the length, a short value that keeps the way back cheap and shows that the whole text was
    // stored.
    const QString script = QStringLiteral("window.benchText = '")
        + EditorWidget::escapeForScript(QString(int(state.range(0)), 'x'))
        + QStringLiteral("'; window.benchText.length");
    for (auto _ : state) {
        if (runner.exec(editor->editorPage(), script, true).toLongLong() != state.range(0)) {
            state.SkipWithError("raw write failed");
            return;
        }
    }
    setBytes(state);
}

void canUndoRoundTrip(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = readyEditor();
    for (auto _ : state)
        benchmark::DoNotOptimize(editor->canUndo());
}

// Real time is used because the page works in processes of its own, whose effort this process's
// CPU time would not show. The 1 MB and 5 MB arguments are the sizes main looks up for its
// verdicts.
void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100 * 1024)->Arg(1024 * 1024)->Arg(5 * 1024 * 1024)->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(setHtmlToDataReady)->Apply(sizes)->Iterations(5);
BENCHMARK(bareSetData)->Apply(sizes)->Iterations(5);
BENCHMARK(rawWrite)->Apply(sizes)->Iterations(5);
BENCHMARK(htmlRead)->Apply(sizes)->Iterations(5);
BENCHMARK(htmlReadAfterEdit)->Apply(sizes)->Iterations(5);
BENCHMARK(rawRead)->Apply(sizes)->Iterations(5);
BENCHMARK(canUndoRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    // The environment has to be ready before QApplication is built, which picks its platform
    // plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // Chromium refuses to run as root with its sandbox on.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and the attribute has to be set before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TestHome home;
    QApplication app(argc, argv);
    // Declared before db, so the folder is removed after the database object is gone.
    QTemporaryDir dir;
    profile = new QWebEngineProfile(&app);
    ImagesDatabase db;
    db.open(dir.filePath("images"), true);
    images = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    constexpr qint64 mb = 1024 * 1024;
    const auto verdict = [](const QString &what, double value, double limit) {
        // A median of 0 means that the case was filtered out or failed; compared as a number, it
        // would read as met.
        const bool measured = value > 0 && limit > 0;
        std::printf("%s: %s (%.1f ms, limit %.1f ms)\n", qPrintable(what),
                    !measured ? "not measured" : value <= limit ? "met" : "missed", value, limit);
    };
    // Five times the 1 MB median is what linear cost would give: with 40 ms for 1 MB the limit is
    // 300 ms.
    verdict(QStringLiteral("setHtml of 5 MB per byte within 1.5x of 1 MB"), median("setHtml", 5 * mb),
            1.5 * 5 * median("setHtml", mb));
    verdict(QStringLiteral("setHtml of 1 MB within 1.5x of the bare setData"), median("setHtml", mb),
            1.5 * median("bareSetData", mb));
    verdict(QStringLiteral("html of 5 MB within 3x of the raw read"), median("htmlRead", 5 * mb),
            3 * median("rawRead", 5 * mb));
    verdict(QStringLiteral("html of 5 MB after an edit within 3x of the raw read"),
            median("htmlReadAfterEdit", 5 * mb), 3 * median("rawRead", 5 * mb));
    return 0;
}
