// Rebuilds of the four picker trees over N categories (parents at random depths, many
// listed before their parents) and four documents per category, beside listing the same
// objects through the managers in the same run. Prints the Google Benchmark table, then a
// summary of the cost per object and of each rebuild against its listing.
//
// The rows are drawn by a delegate from their data, so a rebuild costs about the listing plus
// one item per row; the placing of categories is also measured alone ("placing") to tell the
// tree's own share. A tree that misses a target prints "missed" in its verdict line.
// Run: bench_pickers
#include "categoryplacer.h"
#include "categoryselect.h"
#include "objectselect.h"
#include "pickersfixture.h"
#include "singlecategoryselect.h"
#include "singleobjectselect.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <cstdio>
#include <map>
#include <memory>

namespace {

const QList<qint64> documentTypes{1};
const QList<qint64> categoryTypes{0, 2};

// One filled storage set per N, shared by every benchmark of that N.
struct Filled
{
    explicit Filled(int n)
    {
        QRandomGenerator random(20261226);
        QList<qint64> ids;
        for (int i = 0; i < n; ++i) {
            BaseCategoryDescr c;
            c.title = QStringLiteral("category %1").arg(i);
            f.categoriesSql.addObject(c);
            ids << c.id;
        }
        // A random forest over a shuffled order: each category's parent comes earlier in the
        // shuffle (so there are no loops) but may stand anywhere in the list.
        QList<qint64> order = ids;
        for (int i = order.size() - 1; i > 0; --i)
            order.swapItemsAt(i, int(random.bounded(i + 1)));
        for (int k = 0; k < order.size(); ++k) {
            BaseCategoryDescr c;
            c.id = order.at(k);
            f.categoriesSql.getObjectDescr(c);
            c.parentId = (k == 0 || random.bounded(10) == 0) ? -1
                                                             : order.at(int(random.bounded(k)));
            f.categoriesSql.setObjectDescr(c);
        }
        for (qint64 id : qAsConst(ids)) {
            for (int j = 0; j < 4; ++j) {
                BaseDocumentDescr d;
                d.title = QStringLiteral("document %1.%2").arg(id).arg(j);
                d.type = 1;
                d.categories = {id};
                f.documentsSql.addObject(d);
            }
        }
        firstIds = ids.mid(0, 3);
    }

    PickersFixture f;
    QList<qint64> firstIds;
};

// Emptied before the application object goes, which the storages' connections need.
std::map<int, std::unique_ptr<Filled>> &filledSets()
{
    static std::map<int, std::unique_ptr<Filled>> sets;
    return sets;
}

Filled &filled(int n)
{
    auto &slot = filledSets()[n];
    if (!slot)
        slot.reset(new Filled(n));
    return *slot;
}

// Mean milliseconds per iteration, by benchmark name and N, for the summary.
std::map<QString, std::map<int, double>> &results()
{
    static std::map<QString, std::map<int, double>> r;
    return r;
}

template <class Body>
void measure(benchmark::State &state, const QString &name, int objects, Body body)
{
    const int n = int(state.range(0));
    QElapsedTimer clock;
    qint64 total = 0;
    int rounds = 0;
    for (auto _ : state) {
        clock.start();
        if (!body()) {
            state.SkipWithError("unexpected result");
            return;
        }
        // The rest of the rebuild as the event loop does it after a storage change: the
        // posted layout and polish requests, and the deletion of the previous rows' widgets.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        total += clock.nsecsElapsed();
        ++rounds;
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["us_per_object"] = benchmark::Counter(
        double(state.iterations()) * objects,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    if (rounds)
        results()[name][n] = double(total) / rounds / 1e6;
}

void listCategories(benchmark::State &state)
{
    Filled &s = filled(int(state.range(0)));
    measure(state, QStringLiteral("list categories"), int(state.range(0)), [&] {
        QList<BaseCategoryDescr> categories;
        return s.f.categories.getObjects(categories) && categories.size() == state.range(0);
    });
}

void listCategoriesAndDocuments(benchmark::State &state)
{
    Filled &s = filled(int(state.range(0)));
    measure(state, QStringLiteral("list all"), int(state.range(0)) * 5, [&] {
        QList<BaseCategoryDescr> categories;
        QList<BaseDocumentDescr> documents;
        return s.f.categories.getObjects(categories) && s.f.documents.getObjects(documents)
            && documents.size() == state.range(0) * 4;
    });
}

// The placing alone, without widgets: listing plus finding every category's place.
void placeCategories(benchmark::State &state)
{
    Filled &s = filled(int(state.range(0)));
    measure(state, QStringLiteral("placing"), int(state.range(0)), [&] {
        QList<BaseCategoryDescr> categories;
        if (!s.f.categories.getObjects(categories))
            return false;
        CategoryPlacer placer(categories, [](const BaseCategoryDescr &) { return true; }, false);
        int placed = 0;
        placer.placeAll([&placed](const BaseCategoryDescr &, qint64) { ++placed; });
        return placed == categories.size();
    });
}

void objectSelect(benchmark::State &state)
{
    Filled &s = filled(int(state.range(0)));
    ObjectSelect select(&s.f.documents, &s.f.categories, documentTypes, categoryTypes, true, true);
    measure(state, QStringLiteral("ObjectSelect"), int(state.range(0)) * 5, [&] {
        select.onSomeObjectChanged();
        return select.categoryRows(s.firstIds.first()).size() == 1;
    });
}

void categorySelect(benchmark::State &state)
{
    Filled &s = filled(int(state.range(0)));
    CategorySelect select(&s.f.categories);
    for (qint64 id : qAsConst(s.firstIds))
        select.setCategoryChecked(id, true);
    QSignalSpy spy(&select, &CategorySelect::categoriesSelectionChanged);
    measure(state, QStringLiteral("CategorySelect"), int(state.range(0)), [&] {
        spy.clear();
        select.onCategoriesChanged();
        // Three ticks come back: one emission each and one more at the end.
        return spy.count() == 4 && select.checkedCategories().size() == 3;
    });
}

void singleCategorySelect(benchmark::State &state)
{
    Filled &s = filled(int(state.range(0)));
    SingleCategorySelect select(&s.f.categories);
    select.setCurrentCategory(s.firstIds.first());
    measure(state, QStringLiteral("SingleCategorySelect"), int(state.range(0)), [&] {
        select.onCategoriesChanged();
        return select.currentCategory() == s.firstIds.first();
    });
}

void singleObjectSelect(benchmark::State &state)
{
    Filled &s = filled(int(state.range(0)));
    SingleObjectSelect select(s.f.storages(), documentTypes, categoryTypes,
                              SingleObjectSelect::SelectDocuments
                                  | SingleObjectSelect::SelectCategories);
    select.selectCategory(s.firstIds.first());
    measure(state, QStringLiteral("SingleObjectSelect"), int(state.range(0)) * 5, [&] {
        select.rebuildTree();
        return select.selectedCategory() == s.firstIds.first();
    });
}

// A ratio against its target, as the summary's verdict lines print it.
void verdict(const char *tree, const char *what, double ratio, double target)
{
    std::printf("%-22s %-40s %6.2fx (target <= %.1fx) %s\n", tree, what, ratio, target,
                ratio > 0 && ratio <= target ? "met" : "missed");
}

void printSummary()
{
    struct Row
    {
        const char *tree;
        const char *baseline;
        int perCategory;   // objects per category in the tree
        bool target;       // the trees have targets; the placing alone is shown for comparison
    };
    const Row rows[] = {{"placing", "list categories", 1, false},
                        {"ObjectSelect", "list all", 5, true},
                        {"CategorySelect", "list categories", 1, true},
                        {"SingleCategorySelect", "list categories", 1, true},
                        {"SingleObjectSelect", "list all", 5, true}};
    constexpr int small = 1000;
    constexpr int large = 10000;
    constexpr double listingTarget = 3.0;
    constexpr double scalingTarget = 1.5;
    std::printf("\n%-22s %7s %12s %12s %9s %14s %9s\n", "tree", "N", "rebuild ms", "listing ms",
                "x listing", "us per object", "scaling");
    for (const Row &row : rows) {
        const auto &tree = results()[QString::fromLatin1(row.tree)];
        const auto &base = results()[QString::fromLatin1(row.baseline)];
        double smallPerObject = 0;
        for (const auto &[n, ms] : tree) {
            const double perObject = ms * 1000.0 / (double(n) * row.perCategory);
            const double listing = base.count(n) ? base.at(n) : 0;
            if (n == small)
                smallPerObject = perObject;
            std::printf("%-22s %7d %12.1f %12.1f %9.2f %14.2f %9s\n", row.tree, n, ms, listing,
                        listing > 0 ? ms / listing : 0.0, perObject,
                        n != small && smallPerObject > 0
                            ? qPrintable(QString::number(perObject / smallPerObject, 'f', 2)
                                         + QLatin1Char('x'))
                            : "");
        }
    }
    std::printf("\ntargets at %d categories: a rebuild <= %.0fx its listing; the cost per object "
                "<= %.1fx the cost at %d\n",
                large, listingTarget, scalingTarget, small);
    for (const Row &row : rows) {
        if (!row.target)
            continue;
        const auto &tree = results()[QString::fromLatin1(row.tree)];
        const auto &base = results()[QString::fromLatin1(row.baseline)];
        const auto ratio = [](const std::map<int, double> &top, const std::map<int, double> &bottom,
                              int nTop, int nBottom) {
            return top.count(nTop) && bottom.count(nBottom) && bottom.at(nBottom) > 0
                ? top.at(nTop) / bottom.at(nBottom)
                : 0.0;
        };
        verdict(row.tree, "rebuild against its listing", ratio(tree, base, large, large),
                listingTarget);
        // Same objects per category at both sizes, so the ratio of the rebuilds over the ratio
        // of the sizes is the ratio of the costs per object.
        verdict(row.tree, "cost per object against 1000 categories",
                ratio(tree, tree, large, small) * small / large, scalingTarget);
    }
}

} // namespace

BENCHMARK(listCategories)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(listCategoriesAndDocuments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(placeCategories)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(objectSelect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(categorySelect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(singleCategorySelect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(singleObjectSelect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    std::fflush(stdout);
    filledSets().clear();
    return 0;
}
