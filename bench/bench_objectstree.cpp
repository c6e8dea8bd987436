// Rebuild and refresh of the objects tree for 1,000, 5,000 and 20,000 documents over 200
// categories, in the simple tree (mode 4) and with rich rows (mode 1), over real SQLite
// storages; the latency of one added and one changed document at 20,000; and, in the same
// run, a plain QTreeWidget filled with as many text items below 200 category items. Titles
// come in a scrambled order so that every placement is sorted into the middle of its
// category. The table at the end gives the cost per document against 1,000 and against the
// plain widget. Targets: per document at 20,000 within 1.5x of 1,000 in both modes; mode 4
// within 3x of the plain widget.
//
// The notice cases add n documents one by one to a tree, flat below the root, as the
// storage's notices would, or remove them one by one, with the event loop's turn after each:
// target: the cost per notice at 10,000 within 1.5x of 1,000.
// Run: bench_objectstree
#include "managersfixture.h"
#include "objectssort.h"
#include "objectstree.h"
#include "offscreenbenchapp.h"
#include "peritemreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int categoryCount = 200;

// One storage set holding n documents, and a tree over it.
struct Scene
{
    explicit Scene(int n) : count(n)
    {
        for (int c = 0; c < categoryCount; ++c) {
            BaseCategoryDescr category;
            category.title = QStringLiteral("Category %1").arg((c * 37) % categoryCount);
            fixture.categoriesSql.addObject(category);
            categories << category.id;
        }
        for (int i = 0; i < n; ++i) {
            BaseDocumentDescr document;
            document.type = 1;
            document.title = QStringLiteral("Document %1").arg((qint64(i) * 7919) % n);
            document.categories = {categories.at(i % categoryCount)};
            fixture.documentsSql.addObject(document);
            lastId = document.id;
        }
        sort.setSortByTitle(false);
        ObjectsTreeSettings settings;
        settings.storages = StoragesSet(&fixture.documents, &fixture.categories, &fixture.files,
                                        nullptr, &fixture.types);
        settings.documentTypes = {1};
        settings.categoryTypes = {0};
        tree.reset(new ObjectsTree(nullptr, &sort, settings));
        tree->setTreeWidgets(nullptr, &widget);
    }

    int count;
    ManagersFixture fixture;
    QList<qint64> categories;
    qint64 lastId = -1;
    ObjectsSort sort;
    QTreeWidget widget;
    std::unique_ptr<ObjectsTree> tree;
};

std::map<int, std::unique_ptr<Scene>> scenes;

Scene &scene(int n)
{
    std::unique_ptr<Scene> &made = scenes[n];
    if (!made)
        made.reset(new Scene(n));
    return *made;
}

// What the event loop does between two user actions: queued repaints and layouts are
// handled and released rows deleted. Without it the queue would grow over the whole run.
void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void prepare(Scene &s, ObjectsViewMode mode)
{
    s.tree->setViewMode(mode);
    s.tree->rebuild();
    settle();
}

void rebuild(benchmark::State &state, ObjectsViewMode mode)
{
    Scene &s = scene(int(state.range(0)));
    prepare(s, mode);
    for (auto _ : state) {
        s.tree->rebuild();
        settle();
    }
    if (!s.tree->documentNode(s.lastId))
        state.SkipWithError("documents missing");
}

void refresh(benchmark::State &state, ObjectsViewMode mode)
{
    Scene &s = scene(int(state.range(0)));
    prepare(s, mode);
    for (auto _ : state) {
        s.tree->refresh(true, false);
        settle();
    }
}

void addDocument(benchmark::State &state, ObjectsViewMode mode)
{
    Scene &s = scene(int(state.range(0)));
    prepare(s, mode);
    BaseDocumentDescr added;
    added.id = s.lastId + 1000;
    added.type = 1;
    added.title = QStringLiteral("Document added");
    added.categories = {s.categories.first()};
    for (auto _ : state) {
        s.tree->addDocument(added);
        settle();
        state.PauseTiming();
        s.tree->delDocument(added.id);
        settle();
        state.ResumeTiming();
    }
}

void documentChanged(benchmark::State &state, ObjectsViewMode mode)
{
    Scene &s = scene(int(state.range(0)));
    prepare(s, mode);
    BaseDocumentDescr changed = s.tree->documentDescr(s.lastId);
    int round = 0;
    for (auto _ : state) {
        changed.title = QStringLiteral("Changed %1").arg(++round);
        s.tree->documentChanged(changed);
        settle();
    }
}

// Notices of n documents of an otherwise empty storage, one by one.
void noticePerObject(benchmark::State &state, ObjectsViewMode mode, bool remove)
{
    const int n = int(state.range(0));
    ManagersFixture fixture;
    ObjectsSort sort;
    sort.setSortByTitle(false);
    ObjectsTreeSettings settings;
    settings.storages = StoragesSet(&fixture.documents, &fixture.categories, &fixture.files,
                                    nullptr, &fixture.types);
    settings.documentTypes = {1};
    settings.categoryTypes = {0};
    QTreeWidget widget;
    ObjectsTree tree(nullptr, &sort, settings);
    tree.setTreeWidgets(nullptr, &widget);
    tree.setViewMode(mode);
    tree.rebuild();
    settle();
    QList<BaseDocumentDescr> documents;
    for (int i = 0; i < n; ++i) {
        BaseDocumentDescr document;
        document.id = i + 1;
        document.type = 1;
        document.title = QStringLiteral("Document %1").arg((qint64(i) * 7919) % n);
        document.categories = {-1};
        documents << document;
    }
    const auto addAll = [&] {
        for (const BaseDocumentDescr &document : qAsConst(documents)) {
            tree.addDocument(document);
            settle();
        }
    };
    for (auto _ : state) {
        if (remove) {
            state.PauseTiming();
            addAll();
            state.ResumeTiming();
            for (const BaseDocumentDescr &document : qAsConst(documents)) {
                tree.delDocument(document.id);
                settle();
            }
        } else {
            addAll();
            state.PauseTiming();
            tree.rebuild();   // the storage holds none of them: back to the empty tree
            settle();
            state.ResumeTiming();
        }
    }
    if (tree.documentNode(documents.last().id) != nullptr)
        state.SkipWithError("documents left");
}

// What a rebuild spends reading the storage alone: every descriptor of the three kinds.
void storageRead(benchmark::State &state)
{
    Scene &s = scene(int(state.range(0)));
    for (auto _ : state) {
        QList<BaseDocumentDescr> documents;
        QList<BaseCategoryDescr> categories;
        QList<BaseFileDescr> files;
        s.fixture.documents.getObjects(documents);
        s.fixture.categories.getObjects(categories);
        s.fixture.files.getObjects(files);
        if (documents.size() != s.count)
            state.SkipWithError("documents missing");
    }
}

// The same number of rows as plain text items: 200 category items, each document below its
// category, every item expanded, as the simple tree lays them out.
void plainTree(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTreeWidget widget;
    QStringList titles;
    for (int i = 0; i < n; ++i)
        titles << QStringLiteral("Document %1").arg((qint64(i) * 7919) % n);
    for (auto _ : state) {
        widget.clear();
        auto *root = new QTreeWidgetItem(widget.invisibleRootItem());
        root->setText(0, QStringLiteral("Unsorted"));
        QList<QTreeWidgetItem *> categories;
        for (int c = 0; c < categoryCount; ++c) {
            auto *category = new QTreeWidgetItem(root);
            category->setText(0, QStringLiteral("Category %1").arg(c));
            categories << category;
        }
        for (int i = 0; i < n; ++i) {
            auto *item = new QTreeWidgetItem(categories.at(i % categoryCount));
            item->setText(0, titles.at(i));
        }
        widget.expandAll();
    }
}

// Prints Google Benchmark's own table, then microseconds per document and the ratios.
class SummaryReporter : public PerItemReporter
{
public:
    void printSummary() const
    {
        std::printf("\n%-22s %12s %12s %12s %8s %10s\n", "us/document", "1,000", "5,000",
                    "20,000", "20k/1k", "/plain@20k");
        const auto plain = m_perItem.find("plain_tree");
        for (const auto &entry : m_perItem) {
            const auto &sizes = entry.second;
            if (!sizes.count(1000) || !sizes.count(20000))
                continue;
            const double small = sizes.at(1000);
            const double large = sizes.at(20000);
            const double middle = sizes.count(5000) ? sizes.at(5000) : 0;
            const double againstPlain = plain != m_perItem.end() && plain->second.count(20000)
                ? large / plain->second.at(20000)
                : 0;
            std::printf("%-22s %12.2f %12.2f %12.2f %7.2fx %9.2fx\n", entry.first.c_str(), small,
                        middle, large, large / small, againstPlain);
        }
        for (const auto &entry : m_perItem) {
            const auto &sizes = entry.second;
            if (entry.first.rfind("notice", 0) != 0 || !sizes.count(1000) || !sizes.count(10000))
                continue;
            std::printf("%-22s per notice at 1,000: %.2f us, at 10,000: %.2f us, %.2fx\n",
                        entry.first.c_str(), sizes.at(1000), sizes.at(10000),
                        sizes.at(10000) / sizes.at(1000));
        }
        for (const auto &entry : m_perItem) {
            if (entry.second.size() == 1) {
                const auto only = *entry.second.begin();
                std::printf("%-22s latency at %d: %.2f ms\n", entry.first.c_str(), only.first,
                            only.second * only.first / 1000.0);
            }
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);

    const auto sizes = [](benchmark::internal::Benchmark *b) {
        b->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
    };
    benchmark::RegisterBenchmark("plain_tree", plainTree)->Apply(sizes);
    benchmark::RegisterBenchmark("storage_read", storageRead)->Apply(sizes);
    benchmark::RegisterBenchmark("rebuild_mode4", rebuild, ObjectsSimpleTreeView)->Apply(sizes);
    benchmark::RegisterBenchmark("refresh_mode4", refresh, ObjectsSimpleTreeView)->Apply(sizes);
    benchmark::RegisterBenchmark("rebuild_mode1", rebuild, ObjectsTreeView)->Apply(sizes);
    benchmark::RegisterBenchmark("refresh_mode1", refresh, ObjectsTreeView)->Apply(sizes);
    for (ObjectsViewMode mode : {ObjectsSimpleTreeView, ObjectsTreeView}) {
        const std::string suffix = mode == ObjectsTreeView ? "_mode1" : "_mode4";
        benchmark::RegisterBenchmark(("addDocument" + suffix).c_str(), addDocument, mode)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("documentChanged" + suffix).c_str(), documentChanged, mode)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond);
    }
    for (ObjectsViewMode mode : {ObjectsSimpleTreeView, ObjectsTreeView}) {
        const std::string suffix = mode == ObjectsTreeView ? "_mode1" : "_mode4";
        for (bool remove : {false, true}) {
            benchmark::RegisterBenchmark(
                ((remove ? "notice_remove" : "notice_add") + suffix).c_str(), noticePerObject,
                mode, remove)
                ->Arg(1000)
                ->Arg(10000)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    std::fflush(stdout);
    scenes.clear();
    benchmark::Shutdown();
    return 0;
}
