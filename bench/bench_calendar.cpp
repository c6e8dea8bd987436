// The calendar page's month repaint at 0, 1,000 and 10,000 documents (an offscreen render of
// the calendar widget), and one storage notification (a changed document) followed by its
// repaint at 1,000 and 10,000, over real SQLite storages. Documents are spread over the year
// around the shown month, a third of them with a range of days. The table at the end gives
// the ratios the targets name: the repaint at 10,000 within 2x of the empty calendar's, the
// notification with its repaint at 10,000 within 1.5x of its cost at 1,000. The changed
// document stays off the selected day's list, the common case.
// Run: bench_calendar
#include "calendarcontrollernotodos.h"
#include "fixturestoragesfactory.h"
#include "managersfixture.h"
#include "offscreenbenchapp.h"
#include "zadecalendarwidget.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Scene
{
    explicit Scene(int n)
    {
        const QDate today = QDate::currentDate();
        for (int i = 0; i < n; ++i) {
            BaseDocumentDescr document;
            document.type = 1;
            document.title = QStringLiteral("Document %1").arg(i);
            document.date1 = today.addDays((i * 37) % 365 - 182);
            if (i % 3 == 0)
                document.date2 = document.date1.addDays(i % 11);
            fixture.documentsSql.addObject(document);
            lastId = document.id;
        }
        CalendarControllerSettings settings;
        settings.storagesFactory = &factory;
        settings.treeSettings.storages = factory.storages();
        settings.treeSettings.documentTypes = {1};
        controller.reset(new CalendarControllerNoTodos(settings));
        controller->reloadDocuments();
        page = controller->widget();
        page->resize(900, 500);
        controller->calendarWidget()->setSelectedDate(today);
        controller->onDateSelected(today);
        controller->calendarWidget()->setHighlightMode(0);
        image = QImage(controller->calendarWidget()->size(), QImage::Format_ARGB32);
    }
    // The controller deletes the page it made while nobody took it.

    void render()
    {
        controller->calendarWidget()->render(&image);
    }

    ManagersFixture fixture;
    FixtureStoragesFactory factory{&fixture};
    std::unique_ptr<CalendarControllerNoTodos> controller;
    QWidget *page = nullptr;
    QImage image;
    qint64 lastId = -1;
};

std::map<int, std::unique_ptr<Scene>> scenes;

Scene &scene(int n)
{
    auto &slot = scenes[n];
    if (!slot)
        slot.reset(new Scene(n));
    return *slot;
}

void repaint(benchmark::State &state)
{
    Scene &s = scene(int(state.range(0)));
    for (auto _ : state) {
        s.render();
        benchmark::DoNotOptimize(s.image.constBits());
    }
}

void notifyAndRepaint(benchmark::State &state)
{
    Scene &s = scene(int(state.range(0)));
    BaseDocumentDescr descr = s.controller->documents().value(s.lastId);
    const QDate first = descr.date1;
    int step = 0;
    for (auto _ : state) {
        descr.date1 = first.addDays(++step % 2);
        s.controller->onDocChanged(descr);
        s.render();
        benchmark::DoNotOptimize(s.image.constBits());
    }
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.rfind('/');
            m_ms[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] =
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printSummary() const
    {
        std::printf("\n%-20s %10s %10s %10s %10s %8s\n", "ms", "0", "1,000", "10,000", "target",
                    "ratio");
        const auto value = [this](const char *name, int n) {
            const auto it = m_ms.find(name);
            return it != m_ms.end() && it->second.count(n) ? it->second.at(n) : 0.0;
        };
        const double empty = value("month_repaint", 0);
        const double full = value("month_repaint", 10000);
        std::printf("%-20s %10.3f %10.3f %10.3f %10s %7.2fx\n", "month_repaint", empty,
                    value("month_repaint", 1000), full, "<= 2x", empty > 0 ? full / empty : 0);
        const double small = value("notify_repaint", 1000);
        const double large = value("notify_repaint", 10000);
        std::printf("%-20s %10s %10.3f %10.3f %10s %7.2fx\n", "notify_repaint", "-", small, large,
                    "<= 1.5x", small > 0 ? large / small : 0);
    }

private:
    std::map<std::string, std::map<int, double>> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    benchmark::RegisterBenchmark("month_repaint", repaint)
        ->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("notify_repaint", notifyAndRepaint)
        ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    std::fflush(stdout);
    scenes.clear();
    benchmark::Shutdown();
    return 0;
}
