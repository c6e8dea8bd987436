// The objects pane: the objects tree over real SQLite storages, filling a categories widget
// and a documents widget in one window. The storage holds 200 categories and n documents
// below the root, so that each view mode shows every document as a row; titles come in a
// scrambled order so that each row is sorted into the middle of its list.
//
// - notice/<kind>/mode<m>/<n>: one added, changed or removed document, as the storage's
//   notice brings it, followed by the event loop's turn, at 1,000 and at 10,000 documents,
//   with the window hidden. Target: the cost at 10,000 within 1.5x of the cost at 1,000, in
//   every view mode. Beside it plain_notice/<kind>/<n>, the same change made to plain
//   QTreeWidget items (Qt's own share), and shown_notice/add/mode<m>/<n> with the window
//   shown (offscreen), where each turn of the event loop lays all rows out again.
// - burst/<kind>/mode<m>/10000: 1,000 notices of one kind in a row at 10,000 documents, then
//   one turn of the event loop. Target: within 1.5x of 1,000 single notices at 10,000.
// - rebuild/mode<m>/20000: the rows of 20,000 documents built again from the tree's graph
//   (refresh), beside plain/mode<m>/20000, the same rows as plain QTreeWidget items in the
//   shown widgets. Target: within 3x of the plain widgets, in every view mode.
//   reload/mode<m>/20000 reads the storage as well (rebuild), beside storage_read/20000,
//   the read alone; these have no target here and are printed for reference.
// Run: bench_objectstree [--benchmark_filter=...]
#include "managersfixture.h"
#include "objectssort.h"
#include "objectstree.h"
#include "offscreenbenchapp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTreeWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int categoryCount = 200;
constexpr int burstSize = 1000;
constexpr ObjectsViewMode modes[] = {ObjectsListView,       ObjectsTreeView,
                                     Objects2PanelView,     ObjectsSimpleListView,
                                     ObjectsSimpleTreeView, ObjectsSimple2PanelView};

const char *modeName(int mode)
{
    static const char *const names[] = {"list",        "tree",        "2panel",
                                        "simple list", "simple tree", "simple 2panel"};
    return mode >= 0 && mode < 6 ? names[mode] : "?";
}

bool isTwoPanel(ObjectsViewMode mode)
{
    return mode == Objects2PanelView || mode == ObjectsSimple2PanelView;
}

bool isTree(ObjectsViewMode mode)
{
    return mode == ObjectsTreeView || mode == ObjectsSimpleTreeView;
}

// What the event loop does between two user actions: queued layouts, repaints and timers
// are handled and released objects deleted.
void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString scrambledTitle(int i, int n)
{
    return QStringLiteral("Document %1").arg((qint64(i) * 7919) % n);
}

// The pane's two widgets side by side in a shown window.
struct PaneWidgets
{
    PaneWidgets()
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(&categories);
        row->addWidget(&documents, 1);
        categories.setHeaderHidden(true);
        documents.setHeaderHidden(true);
        documents.setSelectionMode(QAbstractItemView::ExtendedSelection);
        window.resize(1200, 800);
    }

    QWidget window;
    QTreeWidget categories{&window};
    QTreeWidget documents{&window};
};

// One storage set holding n documents, and the pane over it.
struct Scene
{
    explicit Scene(int n) : count(n)
    {
        for (int c = 0; c < categoryCount; ++c) {
            BaseCategoryDescr category;
            category.title = QStringLiteral("Category %1").arg((c * 37) % categoryCount);
            fixture.categoriesSql.addObject(category);
        }
        for (int i = 0; i < n; ++i) {
            BaseDocumentDescr document;
            document.type = 1;
            document.title = scrambledTitle(i, n);
            document.description = QStringLiteral("What document %1 is about.").arg(i);
            document.categories = {-1};
            fixture.documentsSql.addObject(document);
            ids << document.id;
        }
        sort.setSortByTitle(false);
        ObjectsTreeSettings settings;
        settings.storages = StoragesSet(&fixture.documents, &fixture.categories, &fixture.files,
                                        nullptr, &fixture.types);
        settings.documentTypes = {1};
        settings.categoryTypes = {0};
        tree.reset(new ObjectsTree(nullptr, &sort, settings));
        tree->setTreeWidgets(&widgets.categories, &widgets.documents);
        tree->rebuild();
        settle();
    }

    // Shown, a widget lays out all its rows again at each turn of the event loop that follows
    // a change; hidden, as the notices are measured, it lays out nothing.
    void show(ObjectsViewMode mode, bool shown = false)
    {
        widgets.window.setVisible(shown);
        if (tree->viewMode() != mode)
            tree->setViewMode(mode);
        tree->setCurrentCategory(-1);
        settle();
    }

    // A document the storage does not hold, with an id above all stored ones. Its title sorts
    // it in among the stored ones: the first one in the middle, the next ones spread over the
    // whole list.
    BaseDocumentDescr newDocument(int k) const
    {
        BaseDocumentDescr d;
        d.id = ids.last() + 1 + k;
        d.type = 1;
        d.title = QStringLiteral("Document %1 added").arg((qint64(k) * 7919 + count / 2) % count);
        d.description = QStringLiteral("An added document.");
        d.categories = {-1};
        return d;
    }

    int count;
    ManagersFixture fixture;
    QList<qint64> ids;
    ObjectsSort sort;
    PaneWidgets widgets;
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

enum NoticeKind { Add, Change, Remove };
const char *kindName(int kind)
{
    return kind == Add ? "add" : kind == Change ? "change" : "remove";
}

// Every stored document still has its node and the widget its rows.
void checkRows(benchmark::State &state, Scene &s)
{
    int documents = 0;
    for (qint64 id : qAsConst(s.ids))
        documents += s.tree->documentNode(id) ? 1 : 0;
    if (documents != s.count || s.widgets.documents.topLevelItemCount() == 0)
        state.SkipWithError("documents missing");
}

void notice(benchmark::State &state, ObjectsViewMode mode, NoticeKind kind, bool shown)
{
    Scene &s = scene(int(state.range(0)));
    s.show(mode, shown);
    const BaseDocumentDescr added = s.newDocument(0);
    BaseDocumentDescr changed = s.tree->documentDescr(s.ids.at(s.ids.size() / 2));
    if (kind == Remove) {
        s.tree->addDocument(added);
        settle();
    }
    int round = 0;
    for (auto _ : state) {
        switch (kind) {
        case Add:
            s.tree->addDocument(added);
            settle();
            state.PauseTiming();
            s.tree->delDocument(added.id);
            settle();
            state.ResumeTiming();
            break;
        case Change:
            changed.title = QStringLiteral("Document changed %1").arg(++round % 50);
            s.tree->documentChanged(changed);
            settle();
            break;
        case Remove:
            s.tree->delDocument(added.id);
            settle();
            state.PauseTiming();
            s.tree->addDocument(added);
            settle();
            state.ResumeTiming();
            break;
        }
    }
    if (kind == Remove)
        s.tree->delDocument(added.id);
    settle();
    checkRows(state, s);
}

void burst(benchmark::State &state, ObjectsViewMode mode, NoticeKind kind)
{
    Scene &s = scene(int(state.range(0)));
    s.show(mode);
    QList<BaseDocumentDescr> added;
    for (int k = 0; k < burstSize; ++k)
        added << s.newDocument(k);
    QList<BaseDocumentDescr> changed;
    for (int k = 0; k < burstSize; ++k)
        changed << s.tree->documentDescr(s.ids.at((k * 7) % s.ids.size()));
    const auto addAll = [&] {
        for (const BaseDocumentDescr &d : qAsConst(added))
            s.tree->addDocument(d);
        settle();
    };
    const auto removeAll = [&] {
        for (const BaseDocumentDescr &d : qAsConst(added))
            s.tree->delDocument(d.id);
        settle();
    };
    int round = 0;
    for (auto _ : state) {
        switch (kind) {
        case Add:
            addAll();
            state.PauseTiming();
            removeAll();
            state.ResumeTiming();
            break;
        case Change:
            ++round;
            // Each keeps a title of its own, as a synchronisation brings them.
            for (BaseDocumentDescr &d : changed) {
                d.title = QStringLiteral("%1 changed %2").arg(d.id).arg(round % 50);
                s.tree->documentChanged(d);
            }
            settle();
            break;
        case Remove:
            state.PauseTiming();
            addAll();
            state.ResumeTiming();
            removeAll();
            break;
        }
    }
    checkRows(state, s);
}

void rebuildRows(benchmark::State &state, ObjectsViewMode mode)
{
    Scene &s = scene(int(state.range(0)));
    s.show(mode, true);
    for (auto _ : state) {
        s.tree->refresh(true, false);
        settle();
    }
    checkRows(state, s);
}

void reload(benchmark::State &state, ObjectsViewMode mode)
{
    Scene &s = scene(int(state.range(0)));
    s.show(mode, true);
    for (auto _ : state) {
        s.tree->rebuild();
        settle();
    }
    checkRows(state, s);
}

// The same rows as plain text items in the same kind of widgets: the root with the categories
// and the documents below it, expanded, in the tree; the categories and then the documents
// in the list; the root and its categories left and the documents right in two panels.
void plainRows(benchmark::State &state, ObjectsViewMode mode)
{
    const int n = int(state.range(0));
    PaneWidgets widgets;
    widgets.window.show();
    QStringList titles;
    for (int i = 0; i < n; ++i)
        titles << scrambledTitle(i, n);
    QStringList categoryTitles;
    for (int c = 0; c < categoryCount; ++c)
        categoryTitles << QStringLiteral("Category %1").arg(c);
    for (auto _ : state) {
        widgets.categories.clear();
        widgets.documents.clear();
        QTreeWidgetItem *categoriesTop = widgets.documents.invisibleRootItem();
        QTreeWidgetItem *documentsTop = widgets.documents.invisibleRootItem();
        QTreeWidgetItem *root = nullptr;
        if (isTree(mode) || isTwoPanel(mode)) {
            root = new QTreeWidgetItem;
            root->setText(0, QStringLiteral("Unsorted"));
            categoriesTop = root;
            if (isTree(mode))
                documentsTop = root;
        }
        for (const QString &title : qAsConst(categoryTitles))
            (new QTreeWidgetItem(categoriesTop))->setText(0, title);
        for (const QString &title : qAsConst(titles))
            (new QTreeWidgetItem(documentsTop))->setText(0, title);
        if (root) {
            QTreeWidget &holder = isTwoPanel(mode) ? widgets.categories : widgets.documents;
            holder.addTopLevelItem(root);
            if (isTree(mode))
                holder.expandAll();
            else
                root->setExpanded(true);
        }
        settle();
    }
}


// The same notice on plain QTreeWidget items: n text items below one expanded root item, one
// item put in or taken out in the middle, then the event loop's turn. Qt's own share of a
// notice, which grows with the rows: the widget searches and moves its list of children.
void plainNotice(benchmark::State &state, NoticeKind kind)
{
    const int n = int(state.range(0));
    QTreeWidget widget;
    auto *root = new QTreeWidgetItem(&widget);
    root->setText(0, QStringLiteral("Unsorted"));
    for (int i = 0; i < n; ++i)
        (new QTreeWidgetItem(root))->setText(0, scrambledTitle(i, n));
    root->setExpanded(true);
    settle();
    auto *item = new QTreeWidgetItem;
    item->setText(0, QStringLiteral("Document added"));
    if (kind == Remove)
        root->insertChild(n / 2, item);
    for (auto _ : state) {
        if (kind == Add) {
            root->insertChild(n / 2, item);
            settle();
            state.PauseTiming();
            root->removeChild(item);
            settle();
            state.ResumeTiming();
        } else {
            root->removeChild(item);
            settle();
            state.PauseTiming();
            root->insertChild(n / 2, item);
            settle();
            state.ResumeTiming();
        }
    }
    if (!item->parent())
        delete item;
}

// What a reload spends reading the storage alone: every descriptor of the three kinds.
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

// Prints Google Benchmark's own table and keeps each run's time per iteration in
// microseconds, by name, for the summary.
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
            m_us[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e6
                / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    double us(const std::string &name) const
    {
        const auto it = m_us.find(name);
        return it == m_us.end() ? 0 : it->second;
    }

    void printSummary() const
    {
        int met = 0, missed = 0;
        const auto verdict = [&](double ratio, double target) {
            if (ratio <= 0)
                return "not run";
            (ratio <= target ? met : missed)++;
            return ratio <= target ? "met" : "missed";
        };
        std::printf("\nNotice, us per notice with the event loop's turn; target 10,000 within "
                    "1.5x of 1,000\n");
        std::printf("%-8s %-14s %10s %10s %8s\n", "kind", "mode", "1,000", "10,000", "ratio");
        for (int kind : {Add, Change, Remove}) {
            for (ObjectsViewMode mode : modes) {
                const std::string name = std::string("notice/") + kindName(kind) + "/mode"
                    + std::to_string(int(mode));
                const double small = us(name + "/1000");
                const double large = us(name + "/10000");
                const double ratio = small > 0 ? large / small : 0;
                std::printf("%-8s %-14s %10.1f %10.1f %7.2fx %s\n", kindName(kind),
                            modeName(mode), small, large, ratio, verdict(ratio, 1.5));
            }
        }
        std::printf("Qt's own share: a plain QTreeWidget item in the middle of n items\n");
        for (int kind : {Add, Remove}) {
            const std::string name = std::string("plain_notice/") + kindName(kind);
            const double small = us(name + "/1000");
            const double large = us(name + "/10000");
            std::printf("%-8s %-14s %10.1f %10.1f %7.2fx\n", kindName(kind), "plain widget",
                        small, large, small > 0 ? large / small : 0);
        }
        std::printf("Shown (each turn lays out every row again), us per notice\n");
        for (ObjectsViewMode mode : {ObjectsTreeView, ObjectsSimpleTreeView}) {
            const std::string name = "shown_notice/add/mode" + std::to_string(int(mode));
            const double small = us(name + "/1000");
            const double large = us(name + "/10000");
            std::printf("%-8s %-14s %10.1f %10.1f %7.2fx\n", "add", modeName(mode), small,
                        large, small > 0 ? large / small : 0);
        }
        std::printf("\nBurst of %d notices at 10,000, ms, then one turn of the event loop; "
                    "target within 1.5x of %d single notices\n",
                    burstSize, burstSize);
        std::printf("%-8s %-14s %10s %10s %8s\n", "kind", "mode", "burst", "singles", "ratio");
        for (int kind : {Add, Change, Remove}) {
            for (ObjectsViewMode mode : modes) {
                const std::string suffix =
                    std::string(kindName(kind)) + "/mode" + std::to_string(int(mode)) + "/10000";
                const double burstMs = us("burst/" + suffix) / 1000.0;
                const double singlesMs = us("notice/" + suffix) * burstSize / 1000.0;
                const double ratio = singlesMs > 0 ? burstMs / singlesMs : 0;
                std::printf("%-8s %-14s %10.1f %10.1f %7.2fx %s\n", kindName(kind),
                            modeName(mode), burstMs, singlesMs, ratio, verdict(ratio, 1.5));
            }
        }
        std::printf("\nRows of 20,000 documents built again, ms; target within 3x of plain "
                    "QTreeWidget items\n");
        std::printf("%-14s %10s %10s %8s %12s %12s\n", "mode", "rows", "plain", "ratio",
                    "with read", "read alone");
        const double read = us("storage_read/20000") / 1000.0;
        for (ObjectsViewMode mode : modes) {
            const std::string suffix = "/mode" + std::to_string(int(mode)) + "/20000";
            const double rows = us("rebuild" + suffix) / 1000.0;
            const double plain = us("plain" + suffix) / 1000.0;
            const double ratio = plain > 0 ? rows / plain : 0;
            std::printf("%-14s %10.1f %10.1f %7.2fx %s %8.1f %12.1f\n", modeName(mode), rows,
                        plain, ratio, verdict(ratio, 3.0), us("reload" + suffix) / 1000.0, read);
        }
        std::printf("\n%d met, %d missed\n", met, missed);
    }

private:
    std::map<std::string, double> m_us;
};

std::string modeSuffix(ObjectsViewMode mode)
{
    return "/mode" + std::to_string(int(mode));
}

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);

    for (int kind : {Add, Change, Remove}) {
        for (ObjectsViewMode mode : modes) {
            const std::string suffix = std::string(kindName(kind)) + modeSuffix(mode);
            benchmark::RegisterBenchmark(("notice/" + suffix).c_str(), notice, mode,
                                         NoticeKind(kind), false)
                ->Arg(1000)
                ->Arg(10000)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("burst/" + suffix).c_str(), burst, mode,
                                         NoticeKind(kind))
                ->Arg(10000)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (int kind : {Add, Remove}) {
        benchmark::RegisterBenchmark((std::string("plain_notice/") + kindName(kind)).c_str(),
                                     plainNotice, NoticeKind(kind))
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMicrosecond);
    }
    for (ObjectsViewMode mode : {ObjectsTreeView, ObjectsSimpleTreeView}) {
        benchmark::RegisterBenchmark(("shown_notice/add" + modeSuffix(mode)).c_str(), notice,
                                     mode, Add, true)
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("storage_read", storageRead)
        ->Arg(20000)
        ->Unit(benchmark::kMillisecond);
    for (ObjectsViewMode mode : modes) {
        benchmark::RegisterBenchmark(("plain" + modeSuffix(mode)).c_str(), plainRows, mode)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("rebuild" + modeSuffix(mode)).c_str(), rebuildRows, mode)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("reload" + modeSuffix(mode)).c_str(), reload, mode)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond);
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
