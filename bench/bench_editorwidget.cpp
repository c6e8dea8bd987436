// The editor widget on the real editing page: setHtml until the page reports the data loaded,
// and the html read back, for 100 KB, 1 MB and 5 MB documents, beside a raw runJavaScript that
// moves a string of the same size each way. Targets: per-byte cost at 5 MB within 1.5x of
// 1 MB; html within 3x of the raw read. The canUndo round trip is reported too.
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <memory>
#include <unistd.h>

namespace {

QWebEngineProfile *profile = nullptr;
ImagesDatabase *images = nullptr;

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

bool waitFor(QSignalSpy &spy, int count)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.count() < count && timer.elapsed() < 120000)
        spy.wait(50);
    return spy.count() >= count;
}

std::unique_ptr<EditorWidget> readyEditor()
{
    std::unique_ptr<EditorWidget> editor(new EditorWidget(images, 0, nullptr, profile));
    editor->resize(800, 600);
    editor->show();
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml("<p></p>");
    if (!waitFor(data, 1))
        return nullptr;
    return editor;
}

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
        const int before = data.count();
        editor->setHtml(html);
        if (!waitFor(data, before + 1)) {
            state.SkipWithError("no data ready");
            return;
        }
    }
    setBytes(state);
}

void htmlRead(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = readyEditor();
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    editor->setHtml(document(int(state.range(0))));
    if (!waitFor(data, 1)) {
        state.SkipWithError("no data ready");
        return;
    }
    for (auto _ : state) {
        QByteArray out;
        if (!editor->html(out) || out.size() < state.range(0)) {
            state.SkipWithError("read failed");
            return;
        }
    }
    setBytes(state);
}

// The same page and the same amount of text, without the widget: the engine's own cost.
void rawRead(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = readyEditor();
    JsExecScript runner;
    runner.exec(editor->editorPage(),
                QStringLiteral("window.benchText = 'x'.repeat(%1); true").arg(state.range(0)), true);
    for (auto _ : state) {
        const QVariant value = runner.exec(editor->editorPage(), "window.benchText", true);
        if (value.toString().size() < state.range(0)) {
            state.SkipWithError("raw read failed");
            return;
        }
    }
    setBytes(state);
}

void rawWrite(benchmark::State &state)
{
    std::unique_ptr<EditorWidget> editor = readyEditor();
    JsExecScript runner;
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

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100 * 1024)->Arg(1024 * 1024)->Arg(5 * 1024 * 1024)->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(setHtmlToDataReady)->Apply(sizes)->Iterations(5);
BENCHMARK(rawWrite)->Apply(sizes)->Iterations(5);
BENCHMARK(htmlRead)->Apply(sizes)->Iterations(5);
BENCHMARK(rawRead)->Apply(sizes)->Iterations(5);
BENCHMARK(canUndoRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TestHome home;
    QApplication app(argc, argv);
    QTemporaryDir dir;
    profile = new QWebEngineProfile(&app);
    ImagesDatabase db;
    db.open(dir.filePath("images"), true);
    images = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
