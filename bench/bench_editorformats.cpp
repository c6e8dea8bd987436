// Text document archives against writing and reading the same bytes with QSaveFile and QFile
// alone, and the to-do list XML per item. Run: bench_editorformats
#include "editordocument.h"
#include "todoformats.h"
#include "todonotimeddata.h"
#include "todotimeddata.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// Each benchmark builds its input once before the timed loop, then repeats one save, load or
// conversion and hands its totals to a shared rate helper. The archive and plain-file pairs use
// identical generated HTML of the same size, so the difference between their rates is the cost of
// the archive format. The list pairs convert between in-memory items and XML without touching the
// disk. A failed step marks its benchmark as skipped with an error. The macros near the end
// register the functions with their sizes, and main runs them under a headless Qt application.
QByteArray documentHtml(qint64 size)
{
    const QByteArray block =
        "<div class=\"comment_block semantic_block\" data-block-type=\"comment_block\">"
        "<p>Ein Absatz mit <b>fettem</b> Text, \xd1\x80\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9 "
        "und einem <a href=\"https://example.org/\">Link</a>.</p></div>\n"
        "<h2 data-cm-hindex=\"1\">Header</h2><img src=\"file:///s/1.preview.png\" data-local-id=\"1\">\n";
    QByteArray html;
    html.reserve(int(size));
    while (html.size() < size)
        html += block;
    // Whole blocks overshoot the target, so the tail is cut to get exactly size bytes. The cut may
    // fall inside a tag or a multi-byte character.
    html.truncate(int(size));
    return html;
}

// The directory and everything in it are removed when this goes out of scope, so each benchmark
// starts with an empty one.
struct Files
{
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

void bytesRate(benchmark::State &state, qint64 size)
{
    state.SetBytesProcessed(state.iterations() * size);
}

void archiveWrite(benchmark::State &state)
{
    const qint64 size = state.range(0);
    Files files;
    EditorDocument document(documentHtml(size));
    for (auto _ : state) {
        // A QSaveFile writes to a temporary file that replaces the target on commit, so creation
        // and replacement are part of every timed iteration.
        QSaveFile file(files.path("doc.zip"));
        if (!file.open(QIODevice::WriteOnly) || !document.writeToDevice(&file) || !file.commit())
            state.SkipWithError("archive write failed");
    }
    bytesRate(state, size);
}

void saveFileWrite(benchmark::State &state)
{
    const qint64 size = state.range(0);
    Files files;
    const QByteArray html = documentHtml(size);
    for (auto _ : state) {
        QSaveFile file(files.path("doc.html"));
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.commit())
            state.SkipWithError("plain write failed");
    }
    bytesRate(state, size);
}

void archiveRead(benchmark::State &state)
{
    const qint64 size = state.range(0);
    Files files;
    const QByteArray html = documentHtml(size);
    {
        // This scope ends before timing starts, which keeps building the document and writing the
        // archive out of the read figures.
        QSaveFile file(files.path("doc.zip"));
        EditorDocument document(html);
        if (!file.open(QIODevice::WriteOnly) || !document.writeToDevice(&file) || !file.commit())
            state.SkipWithError("archive write failed");
    }
    for (auto _ : state) {
        QFile file(files.path("doc.zip"));
        // A new document per iteration means the size check below can't pass on content left by an
        // earlier read.
        EditorDocument document;
        if (!file.open(QIODevice::ReadOnly) || !document.readFromDevice(&file)
            || document.html.size() != html.size())
            state.SkipWithError("archive read failed");
        benchmark::DoNotOptimize(document.html.constData());
    }
    bytesRate(state, size);
}

void fileRead(benchmark::State &state)
{
    const qint64 size = state.range(0);
    Files files;
    const QByteArray html = documentHtml(size);
    {
        // Leaving this scope closes the file and flushes its buffer; without that, the loop could
        // read a short file.
        QFile file(files.path("doc.html"));
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
            state.SkipWithError("plain write failed");
    }
    for (auto _ : state) {
        QFile file(files.path("doc.html"));
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("plain read failed");
        const QByteArray bytes = file.readAll();
        if (bytes.size() != html.size())
            state.SkipWithError("plain read failed");
        benchmark::DoNotOptimize(bytes.constData());
    }
    bytesRate(state, size);
}

TodoNoTimedData todoList(int n)
{
    TodoNoTimedData data;
    // The & and < in each text make the XML writer escape and the reader unescape. Items 0, 3, 6
    // and so on get true as their second argument.
    for (int i = 0; i < n; ++i)
        data.todos.append(TodoItem(QStringLiteral("item %1: call & <write> back").arg(i), i % 3 == 0));
    data.reports = QStringLiteral("reports");
    data.notes = QStringLiteral("notes");
    return data;
}

TodoTimedData dayPlan(int n)
{
    TodoTimedData data;
    for (int i = 0; i < n; ++i) {
        const TodoItem item(QStringLiteral("item %1").arg(i), i % 2 == 0);
        // Every fourth item has no time. The rest are keyed by their index in seconds after
        // midnight, so item 5 goes to 00:00:05. With 10000 items, 2500 are untimed and 7500 have a
        // slot each; slots would be shared only past 86400.
        if (i % 4 == 0)
            data.untimed.append(item);
        else
            data.timed[QTime(0, 0).addSecs(i % 86400)].append(item);
    }
    return data;
}

void perItem(benchmark::State &state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    // kIsRate divides the item total by the elapsed time and kInvert turns that into seconds per
    // item: 10 iterations of 1000 items in 0.5 s give 20000 per second, shown as 50 microseconds.
    state.counters["time_per_item"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void todoListWrite(benchmark::State &state)
{
    const int n = int(state.range(0));
    const TodoNoTimedData data = todoList(n);
    QByteArray xml;
    for (auto _ : state) {
        writeTodoNoTimedData(data, xml);
        benchmark::DoNotOptimize(xml.constData());
    }
    perItem(state, n);
}

void todoListRead(benchmark::State &state)
{
    const int n = int(state.range(0));
    QByteArray xml;
    // The XML is produced once here, so the loop times parsing alone, plus creating and destroying
    // the result.
    writeTodoNoTimedData(todoList(n), xml);
    for (auto _ : state) {
        TodoNoTimedData data;
        if (!readTodoNoTimedData(data, xml) || data.todos.size() != n)
            state.SkipWithError("to-do read failed");
    }
    perItem(state, n);
}

void dayPlanWrite(benchmark::State &state)
{
    const int n = int(state.range(0));
    const TodoTimedData data = dayPlan(n);
    QByteArray xml;
    for (auto _ : state) {
        writeTodoTimedData(data, xml);
        benchmark::DoNotOptimize(xml.constData());
    }
    perItem(state, n);
}

void dayPlanRead(benchmark::State &state)
{
    const int n = int(state.range(0));
    QByteArray xml;
    writeTodoTimedData(dayPlan(n), xml);
    for (auto _ : state) {
        TodoTimedData data;
        if (!readTodoTimedData(data, xml))
            state.SkipWithError("day plan read failed");
    }
    perItem(state, n);
}

} // namespace

// Expands to calls chained onto a BENCHMARK registration. The arguments are bytes, 1048576 and
// 10485760, read back through state.range(0). Real time is used so that waiting for the disk
// counts.
#define SIZES ->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
// Here the arguments are item counts.
#define ITEMS ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
BENCHMARK(archiveWrite) SIZES;
BENCHMARK(saveFileWrite) SIZES;
BENCHMARK(archiveRead) SIZES;
BENCHMARK(fileRead) SIZES;
BENCHMARK(todoListWrite) ITEMS;
BENCHMARK(todoListRead) ITEMS;
BENCHMARK(dayPlanWrite) ITEMS;
BENCHMARK(dayPlanRead) ITEMS;

int main(int argc, char **argv)
{
    // Must be set before the application object is built, because its constructor loads the
    // platform plugin. Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Runs after QGuiApplication has taken its own options out of argc and argv, leaving the rest
    // for the benchmark library.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
