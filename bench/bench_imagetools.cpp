// The image editor's tools: a freehand stroke, whose every move records the whole stroke again
// (so one move costs in proportion to the points so far), and the text tool's search for the
// largest font size that fits an area.
#include "offscreenbenchapp.h"
#include "toolbrush.h"
#include "tooltext.h"

#include <benchmark/benchmark.h>

#include <QFont>

namespace {

// A whole stroke of N points through execute, as the controller drives it; the counter gives
// the mean cost of one move, which grows linearly with N when each move is linear.
void BM_BrushStroke(benchmark::State &state)
{
    const int points = int(state.range(0));
    ToolSettings settings;
    for (auto _ : state) {
        ToolBrush brush(&settings, nullptr);
        brush.setPenWidth(6);
        QPoint start(0, 0);
        QPoint to(0, 0);
        for (int i = 0; i < points; ++i) {
            to = QPoint(i % 640, (i / 640) * 3);
            benchmark::DoNotOptimize(brush.execute(start, to));
        }
        bool changed = false;
        const ImagePiece piece = brush.finish(nullptr, start, to, &changed);
        if (!piece.valid || !changed)
            state.SkipWithError("the stroke made no piece");
    }
    state.counters["us_per_move"] = benchmark::Counter(
        double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_BrushStroke)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TextFit(benchmark::State &state)
{
    // A short word, or 10,000 characters in 100 lines.
    QString text = QStringLiteral("Fit me");
    if (state.range(0) > 0) {
        text.clear();
        for (int line = 0; line < 100; ++line)
            text += QString(int(state.range(0)) / 100 - 1, QLatin1Char('w')) + QLatin1Char('\n');
    }
    const QRect area(0, 0, 6000, 4000);
    const QFont font(QStringLiteral("DejaVu Sans"));
    int size = 0;
    for (auto _ : state) {
        size = ToolText::fittingPointSize(text, font, area);
        benchmark::DoNotOptimize(size);
    }
    if (size <= 8)
        state.SkipWithError("nothing but the smallest size fits");
    state.counters["point_size"] = size;
}
BENCHMARK(BM_TextFit)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
