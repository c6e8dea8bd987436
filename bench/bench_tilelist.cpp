// Filling the tile list with 100 and 1,000 tiles, and the files panel of a document with
// 1,000 linked files over real SQLite storages, beside baselines measured in the same run:
// the same tile widgets made without a list, and for the panel the same reads of the files
// manager with the same tiles made without a list. Each fill is laid out and shown (the event
// loop runs) before the clock stops. Targets: per tile at 1,000 within 1.5x of 100; the panel
// within 2x of its baseline.
// Run: bench_tilelist
#include "basedata.h"
#include "customlistwidget.h"
#include "fileseditor.h"
#include "managersfixture.h"
#include "offscreenbenchapp.h"
#include "peritemreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int panelFiles = 1000;

void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QPixmap tilePicture()
{
    static const QPixmap picture = QFileIconProvider().icon(QFileIconProvider::File).pixmap(64, 64);
    return picture;
}

void fillTile(CustomListWidgetItem *tile, int i)
{
    tile->setText(QStringLiteral("File number %1.txt").arg(i));
    tile->setData(qint64(i));
    tile->setImage(tilePicture());
}

void plainTiles(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto holder = std::make_unique<QWidget>();
        holder->resize(600, 400);
        holder->show();
        settle();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            auto *tile = new CustomListWidgetItem(nullptr);
            tile->setParent(holder.get());
            tile->setFixedSize(100, 100);
            fillTile(tile, i);
            tile->show();
        }
        settle();
        state.PauseTiming();
        holder.reset();
        settle();
        state.ResumeTiming();
    }
}

void fillList(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<CustomListWidget>();
        list->resize(600, 400);
        list->show();
        settle();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            fillTile(new CustomListWidgetItem(list.get()), i);
        settle();
        state.PauseTiming();
        if (list->count() != n)
            state.SkipWithError("tiles missing");
        list.reset();
        settle();
        state.ResumeTiming();
    }
}

// A document with its linked files, stored with content as the panel finds them.
struct PanelScene
{
    PanelScene()
    {
        BaseDocumentDescr document;
        document.type = 1;
        document.title = QStringLiteral("Document");
        fixture.documentsSql.addObject(document);
        documentId = document.id;
        for (int i = 0; i < panelFiles; ++i) {
            BaseFileDescr file;
            file.title = QStringLiteral("File number %1.txt").arg(i);
            file.documentId = documentId;
            fixture.filesSql.addObject(file);
            RawData data(QByteArray("content"));
            fixture.filesSql.setObjectData(file, &data);
        }
    }
    ManagersFixture fixture;
    qint64 documentId = -1;
};

std::unique_ptr<PanelScene> panelScene;

PanelScene &scene()
{
    if (!panelScene)
        panelScene.reset(new PanelScene);
    return *panelScene;
}

void panelFill(benchmark::State &state)
{
    PanelScene &s = scene();
    FilesEditor editor(&s.fixture.files);
    editor.resize(600, 400);
    editor.show();
    settle();
    for (auto _ : state) {
        editor.setDocumentId(s.documentId);
        settle();
    }
    if (editor.filesCount() != panelFiles)
        state.SkipWithError("files missing");
}

void panelBaseline(benchmark::State &state)
{
    PanelScene &s = scene();
    QFileIconProvider icons;
    QWidget holder;
    holder.resize(600, 400);
    holder.show();
    QList<CustomListWidgetItem *> tiles;
    settle();
    for (auto _ : state) {
        qDeleteAll(tiles);
        tiles.clear();
        QList<BaseFileDescr> files;
        s.fixture.files.getFilesOfDocument(s.documentId, files);
        for (const BaseFileDescr &file : files) {
            auto *tile = new CustomListWidgetItem(nullptr);
            tile->setParent(&holder);
            tile->setFixedSize(100, 100);
            tile->setText(file.title);
            tile->setData(file.id);
            QIcon icon = icons.icon(QFileInfo(s.fixture.files.getFilePath(file)));
            if (icon.isNull())
                icon = icons.icon(QFileIconProvider::File);
            tile->setImage(icon.pixmap(64, 64));
            tile->show();
            tiles << tile;
        }
        settle();
        if (tiles.size() != panelFiles)
            state.SkipWithError("files missing");
    }
    qDeleteAll(tiles);
}

class SummaryReporter : public PerItemReporter
{
public:
    void printSummary() const
    {
        std::printf("\n%-16s %10s %10s %9s %14s %10s\n", "us/tile", "100", "1,000", "1k/100",
                    "/plain@1k", "target");
        for (const char *name : {"plain_tiles", "fill_list"}) {
            const double small = at(name, 100);
            const double large = at(name, 1000);
            const double plain = at("plain_tiles", 1000);
            std::printf("%-16s %10.2f %10.2f %8.2fx %13.2fx %10s\n", name, small, large,
                        small > 0 ? large / small : 0, plain > 0 ? large / plain : 0,
                        std::string(name) == "fill_list" ? "<= 1.5x" : "");
        }
        for (const char *name : {"panel_baseline", "panel_fill"}) {
            const double large = at(name, panelFiles);
            const double baseline = at("panel_baseline", panelFiles);
            std::printf("%-16s %10s %10.2f %9s %13.2fx %10s\n", name, "-", large, "-",
                        baseline > 0 ? large / baseline : 0,
                        std::string(name) == "panel_fill" ? "<= 2x" : "");
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);

    const auto sizes = [](benchmark::internal::Benchmark *b) {
        b->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
    };
    benchmark::RegisterBenchmark("plain_tiles", plainTiles)->Apply(sizes);
    benchmark::RegisterBenchmark("fill_list", fillList)->Apply(sizes);
    benchmark::RegisterBenchmark("panel_baseline", panelBaseline)
        ->Arg(panelFiles)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("panel_fill", panelFill)->Arg(panelFiles)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    std::fflush(stdout);
    panelScene.reset();
    benchmark::Shutdown();
    return 0;
}
