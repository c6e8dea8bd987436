// Construction and first show of the sync log viewer (offscreen) for 1,000 and 10,000 records,
// a tenth of them conflicts, beside the same number of plain rows of five labels built in one
// layout of a scroll area, in the same run. The viewer opens by itself after every run, and a
// first download of N documents leaves N records, so its cost must grow no faster than the
// records: the table at the end gives the cost per record at both sizes and against the plain
// rows. Targets: 10,000 within 1.5x of 1,000 per record; within 2x of the plain rows.
// Run: bench_synclogviewer
#include "fixturestoragesfactory.h"
#include "managersfixture.h"
#include "offscreenbenchapp.h"
#include "peritemreporter.h"
#include "synclogviewer.h"
#include "synclogvieweritem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

ManagersFixture *fixture = nullptr;
FixtureStoragesFactory *factory = nullptr;

SyncLogRecord recordOf(int i)
{
    const bool conflict = i % 10 == 0;
    return SyncLogRecord(conflict ? QStringLiteral("Conflict") : QString(),
                         conflict ? SyncLogRecord::CONFLICT : SyncLogRecord::DOWNLOADED,
                         qint64(i + 1), QStringLiteral("Document %1").arg(i + 1));
}

// The documents manager's log as a first download of n documents leaves it.
void fillLog(int n)
{
    fixture->documents.clearSyncLogList();
    for (int i = 0; i < n; ++i) {
        SyncLogRecord record = recordOf(i);
        record.serverId = 500000 + i;
        fixture->documents.appendToSyncLog(record);
    }
}

void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void viewer(benchmark::State &state)
{
    const int n = int(state.range(0));
    fillLog(n);
    for (auto _ : state) {
        auto dialog = std::make_unique<SyncLogViewer>(factory);
        dialog->resize(960, 540);
        dialog->show();
        settle();
        if (dialog->documentsItems().size() != n)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        dialog.reset();
        settle();
        state.ResumeTiming();
    }
}

// The same rows without the viewer: five plain labels each, in one layout of a scroll area.
void plainRows(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        auto dialog = std::make_unique<QDialog>();
        auto *area = new QScrollArea(dialog.get());
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        for (int i = 0; i < n; ++i) {
            const SyncLogRecord record = recordOf(i);
            auto *row = new QWidget(content);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->addWidget(new QLabel(record.typeName(), row));
            rowLayout->addWidget(new QLabel(record.title, row));
            rowLayout->addWidget(new QLabel(QStringLiteral("locaId: ") + QString::number(record.localId), row));
            rowLayout->addWidget(new QLabel(QStringLiteral("serverId: ") + QString::number(record.serverId), row));
            rowLayout->addWidget(new QLabel(record.message, row));
            layout->addWidget(row);
        }
        area->setWidget(content);
        (new QVBoxLayout(dialog.get()))->addWidget(area);
        dialog->resize(960, 540);
        dialog->show();
        settle();
        state.PauseTiming();
        dialog.reset();
        settle();
        state.ResumeTiming();
    }
}

// Prints Google Benchmark's own table, then microseconds per record at both sizes.
class SummaryReporter : public PerItemReporter
{
public:
    void printSummary() const
    {
        std::printf("\n%-16s %16s %16s %8s\n", "rows", "us/record 1,000", "us/record 10,000",
                    "ratio");
        for (const auto &entry : m_perItem) {
            const double small = entry.second.at(1000);
            const double large = entry.second.at(10000);
            std::printf("%-16s %16.2f %16.2f %7.2fx%s\n", entry.first.c_str(), small, large,
                        large / small, large / small > 1.5 ? "  (over 1.5x)" : "");
        }
        const auto viewerTimes = m_perItem.find("viewer");
        const auto plainTimes = m_perItem.find("plain_rows");
        if (viewerTimes == m_perItem.end() || plainTimes == m_perItem.end())
            return;
        for (int n : {1000, 10000}) {
            const double ratio = viewerTimes->second.at(n) / plainTimes->second.at(n);
            std::printf("viewer / plain rows at %5d: %5.2fx%s\n", n, ratio,
                        ratio > 2.0 ? "  (over 2x)" : "");
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    ManagersFixture made;
    FixtureStoragesFactory madeFactory(&made);
    fixture = &made;
    factory = &madeFactory;

    benchmark::RegisterBenchmark("viewer", viewer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain_rows", plainRows)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
