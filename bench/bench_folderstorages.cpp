// Folder-per-object storages beside their SQLite twins, for documents and categories: open
// (the folder back-ends read every object then), list (answered from memory) and update of a
// descriptor, for 1,000 and 10,000 objects. Run: bench_folderstorages
// The us_per_object column of open should stay within 1.5x from 1,000 to 10,000 objects.
#include "nosqlcategoriesstorage.h"
#include "nosqldocumentsstorage.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "testtypesconfig.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// Updates touch this many objects spread over the storage, whatever its size.
constexpr int updatedObjects = 1000;

// Maps a storage class to the descriptor it stores, so one benchmark body serves documents and
// categories. The general template has no body, so a storage without a specialization fails to
// compile.
template <class Storage>
struct Descr;
template <>
struct Descr<SqlDocumentsStorage> { using type = BaseDocumentDescr; };
template <>
struct Descr<NoSqlDocumentsStorage> { using type = BaseDocumentDescr; };
template <>
struct Descr<SqlCategoriesStorage> { using type = BaseCategoryDescr; };
template <>
struct Descr<NoSqlCategoriesStorage> { using type = BaseCategoryDescr; };

// One filled storage folder per back-end and size, made once and shared by the benchmarks.
template <class Storage>
struct Filled
{
    QTemporaryDir dir;
    // Holds the objects that were really added, so a size below n tells that the fill failed.
    QList<qint64> ids;

    // The static map exists once per storage class, so each back-end fills folders of its own. The
    // storage used for filling is local and gone before the folder is handed out; the benchmarks
    // open it afresh.
    static Filled &of(int n)
    {
        static std::map<int, std::unique_ptr<Filled>> made;
        std::unique_ptr<Filled> &filled = made[n];
        if (!filled) {
            filled = std::make_unique<Filled>();
            TestTypesConfig types;
            Storage storage(&types);
            storage.open(filled->dir.path());
            for (int i = 0; i < n; ++i) {
                typename Descr<Storage>::type d;
                d.title = QStringLiteral("object %1").arg(i);
                d.description = QStringLiteral("a line of description");
                d.keywords = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
                if (storage.addObject(d))
                    filled->ids << d.id;
            }
        }
        return *filled;
    }
};

// n is the number of objects handled in one round. The counter ends up as seconds per object,
// shown with an SI prefix: 3 rounds over 1,000 objects in 60 ms give 20 us.
void perObject(benchmark::State &state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["us_per_object"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

template <class Storage>
void open(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled<Storage> &filled = Filled<Storage>::of(n);
    if (filled.ids.size() != n)
        state.SkipWithError("fill failed");
    TestTypesConfig types;
    for (auto _ : state) {
        // Constructed inside the loop, so each round opens the folder anew; its destruction is
        // timed as well.
        Storage storage(&types);
        storage.open(filled.dir.path());
        QList<qint64> ids;
        if (!storage.getObjectsIds(ids) || ids.size() != n)
            state.SkipWithError("wrong count after open");
    }
    perObject(state, n);
}

template <class Storage>
void list(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled<Storage> &filled = Filled<Storage>::of(n);
    TestTypesConfig types;
    Storage storage(&types);
    // Opened once outside the loop, which leaves the listing to be timed.
    storage.open(filled.dir.path());
    for (auto _ : state) {
        QList<typename Descr<Storage>::type> objects;
        if (!storage.getObjects(objects) || objects.size() != n)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(objects);
    }
    perObject(state, n);
}

template <class Storage>
void update(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled<Storage> &filled = Filled<Storage>::of(n);
    TestTypesConfig types;
    Storage storage(&types);
    storage.open(filled.dir.path());
    // 1 for 1,000 objects and 10 for 10,000, so both sizes update 1,000 objects. For smaller
    // storages the division gives 0, and without qMax the loop would never advance.
    const int step = qMax(1, n / updatedObjects);
    int updated = 0;
    for (auto _ : state) {
        // Counts one round, because perObject multiplies by the iterations.
        updated = 0;
        for (int i = 0; i < filled.ids.size(); i += step, ++updated) {
            typename Descr<Storage>::type d;
            d.id = filled.ids.at(i);
            // Reads the stored descriptor first, so that writing it back changes the description
            // alone; the time covers both calls.
            if (!storage.getObjectDescr(d))
                state.SkipWithError("getObjectDescr failed");
            d.description = QStringLiteral("changed");
            if (!storage.setObjectDescr(d))
                state.SkipWithError("setObjectDescr failed");
        }
    }
    perObject(state, updated);
}

} // namespace

// Starts with an arrow because it continues the registration it follows. Real time is measured so
// that waiting for the disk counts.
#define SIZES ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK_TEMPLATE(open, SqlDocumentsStorage) SIZES->Iterations(3);
BENCHMARK_TEMPLATE(open, NoSqlDocumentsStorage) SIZES->Iterations(3);
BENCHMARK_TEMPLATE(list, SqlDocumentsStorage) SIZES;
BENCHMARK_TEMPLATE(list, NoSqlDocumentsStorage) SIZES;
// One round, since a second would write the same description again. The change stays in the shared
// folder; open and list check counts, which it leaves alone.
BENCHMARK_TEMPLATE(update, SqlDocumentsStorage) SIZES->Iterations(1);
BENCHMARK_TEMPLATE(update, NoSqlDocumentsStorage) SIZES->Iterations(1);
BENCHMARK_TEMPLATE(open, SqlCategoriesStorage) SIZES->Iterations(3);
BENCHMARK_TEMPLATE(open, NoSqlCategoriesStorage) SIZES->Iterations(3);
BENCHMARK_TEMPLATE(list, SqlCategoriesStorage) SIZES;
BENCHMARK_TEMPLATE(list, NoSqlCategoriesStorage) SIZES;
BENCHMARK_TEMPLATE(update, SqlCategoriesStorage) SIZES->Iterations(1);
BENCHMARK_TEMPLATE(update, NoSqlCategoriesStorage) SIZES->Iterations(1);

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
