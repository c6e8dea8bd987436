// The cost of every write path of the local storages, per object: add, descriptor update,
// content update and delete for the six object storages, record updates that rename the
// record file, and adding and removing pictures in both images-database back-ends. Each
// benchmark works on a fresh folder of 200 objects, so that runs before and after a change
// to the write paths can be compared line by line. Run: bench_storagewrites
#include "imagesdatabase.h"
#include "nosqlcategoriesstorage.h"
#include "nosqldocumentsstorage.h"
#include "nosqlfilesstorage.h"
#include "nosqlstoragemanager.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "sqlfilesstorage.h"
#include "testtypesconfig.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <memory>

namespace {

// Both the size of the prepared store and the number of timed calls in one iteration. Figures
// taken with different values do not compare directly where a write gets dearer as the store
// grows.
constexpr int objects = 200;
const QByteArray kiloByte(1024, 'k');

// Tells write() which descriptor a storage takes and which content object to hand it. The general
// template is declared but not defined, so a storage without a specialisation fails to compile.
template <class Storage>
struct Kind;

template <>
struct Kind<SqlDocumentsStorage>
{
    using Descr = BaseDocumentDescr;
    // The caller owns the returned object; write() puts it into a unique_ptr.
    static BaseData *data() { return new RawData(kiloByte); }
};
// Inherits the SQL traits, so both back-ends are measured with the same descriptor type and the
// same payload.
template <>
struct Kind<NoSqlDocumentsStorage> : Kind<SqlDocumentsStorage>
{
};
template <>
struct Kind<SqlCategoriesStorage>
{
    using Descr = BaseCategoryDescr;
    // Categories get a plain BaseData without the kilobyte of content, so their setData figures
    // are not comparable with those of documents and files.
    static BaseData *data() { return new BaseData; }
};
template <>
struct Kind<NoSqlCategoriesStorage> : Kind<SqlCategoriesStorage>
{
};
template <>
struct Kind<SqlFilesStorage>
{
    using Descr = BaseFileDescr;
    static BaseData *data() { return new RawData(kiloByte); }
};
template <>
struct Kind<NoSqlFilesStorage> : Kind<SqlFilesStorage>
{
};

// Call it after the benchmark loop, when state.iterations() is final; n is the number of timed
// operations in one iteration.
void perObject(benchmark::State &state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    // A rate that is then inverted gives seconds per object, which the console prints with an SI
    // suffix. Ten iterations of 200 objects in 0.5 s are 4000 objects per second, inverted 0.00025
    // s, shown as 250u.
    state.counters["us_per_object"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

enum class Op { Add, SetDescr, SetData, Delete };

// Each iteration prepares a new store with the clock stopped, times one kind of operation on all
// the objects, then stops the clock again to tear the store down.
template <class Storage>
void write(benchmark::State &state, Op op)
{
    using Descr = typename Kind<Storage>::Descr;
    std::unique_ptr<BaseData> data(Kind<Storage>::data());
    for (auto _ : state) {
        state.PauseTiming();
        // Folder and storage are held by pointer so that they can be destroyed below while the
        // clock is stopped. As plain locals they would go at the closing brace, after timing has
        // resumed.
        auto dir = std::make_unique<QTemporaryDir>();
        TestTypesConfig types;
        auto storage = std::make_unique<Storage>(&types);
        storage->open(dir->path());
        QList<Descr> added;
        const auto addOne = [&](int i) {
            Descr d;
            d.title = QStringLiteral("object %1").arg(i);
            d.description = QStringLiteral("a line of description");
            if (!storage->addObject(d))
                state.SkipWithError("addObject failed");
            // Appended after addObject, because the delete case later takes the object's id from
            // this copy.
            added << d;
        };
        // The other operations need existing objects, so they are added off the clock. For Add the
        // store starts empty and grows to 200 inside the timed loop.
        if (op != Op::Add) {
            for (int i = 0; i < objects; ++i)
                addOne(i);
        }
        state.ResumeTiming();
        for (int i = 0; i < objects; ++i) {
            switch (op) {
            case Op::Add:
                addOne(i);
                break;
            case Op::SetDescr: {
                // Works on a copy of the stored descriptor, so id and title stay as they were and
                // the description alone changes.
                Descr d = added.at(i);
                d.description = QStringLiteral("changed");
                if (!storage->setObjectDescr(d))
                    state.SkipWithError("setObjectDescr failed");
                break;
            }
            case Op::SetData: {
                Descr d = added.at(i);
                if (!storage->setObjectData(d, data.get()))
                    state.SkipWithError("setObjectData failed");
                break;
            }
            case Op::Delete:
                if (!storage->deleteObject(added.at(i).id))
                    state.SkipWithError("deleteObject failed");
                break;
            }
        }
        state.PauseTiming();
        // The storage goes before its folder, so that it no longer uses the files when
        // QTemporaryDir deletes them.
        storage.reset();
        dir.reset();
        // The clock has to run again here, because the next iteration begins with PauseTiming,
        // which expects a running timer.
        state.ResumeTiming();
    }
    perObject(state, objects);
}

template <class Storage>
void add(benchmark::State &state) { write<Storage>(state, Op::Add); }
template <class Storage>
void setDescr(benchmark::State &state) { write<Storage>(state, Op::SetDescr); }
template <class Storage>
void setData(benchmark::State &state) { write<Storage>(state, Op::SetData); }
template <class Storage>
void remove(benchmark::State &state) { write<Storage>(state, Op::Delete); }

// A record that gets its server id: the record file takes its new name.
void recordRename(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        NoSqlStorageManager store;
        store.open(dir.path());
        for (int i = 0; i < objects; ++i) {
            // The records start with just a local id, 1 to 200, and are added off the clock.
            SyncObject o;
            o.localId = i + 1;
            store.addSyncObject(o);
        }
        state.ResumeTiming();
        for (int i = 0; i < objects; ++i) {
            SyncObject o;
            // The same local id finds the record added above, and the server id is new to it:
            // record 1 gets 5000, record 200 gets 5199.
            o.localId = i + 1;
            o.serverId = 5000 + i;
            o.isModifiedLocalData = true;
            if (!store.updateSyncObjectByLocalId(o))
                state.SkipWithError("update failed");
        }
    }
    perObject(state, objects);
}

// useSql picks the back-end that open() sets up; removing decides whether adding or removing is
// timed. For removal the pictures are first added off the clock.
void images(benchmark::State &state, bool useSql, bool removing)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QPixmap pixmap = QPixmap::fromImage(picture);
    constexpr int pictures = 50;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        auto database = std::make_unique<ImagesDatabase>();
        database->open(dir->path(), useSql);
        QList<qint64> ids;
        const auto addOne = [&] {
            // The id is collected after addImage has run, since removeImage later needs the one
            // belonging to the stored picture.
            qint64 id = -1;
            if (!database->addImage(id, pixmap, QPixmap()))
                state.SkipWithError("addImage failed");
            ids << id;
        };
        if (removing) {
            for (int i = 0; i < pictures; ++i)
                addOne();
        }
        state.ResumeTiming();
        for (int i = 0; i < pictures; ++i) {
            if (!removing)
                addOne();
            else if (!database->removeImage(ids.at(i)))
                state.SkipWithError("removeImage failed");
        }
        state.PauseTiming();
        database.reset();
        dir.reset();
        state.ResumeTiming();
    }
    // Divides by the 50 pictures of this benchmark, not by the 200 objects of the others.
    perObject(state, pictures);
}

} // namespace

// Real time is used because a write that waits for the disk uses little CPU time meanwhile. The
// milliseconds reported are for a whole batch of 200; us_per_object has the single cost.
#define ALL_OPS(Storage)                                                                        \
    BENCHMARK_TEMPLATE(add, Storage)->Unit(benchmark::kMillisecond)->UseRealTime();             \
    BENCHMARK_TEMPLATE(setDescr, Storage)->Unit(benchmark::kMillisecond)->UseRealTime();        \
    BENCHMARK_TEMPLATE(setData, Storage)->Unit(benchmark::kMillisecond)->UseRealTime();         \
    BENCHMARK_TEMPLATE(remove, Storage)->Unit(benchmark::kMillisecond)->UseRealTime();

ALL_OPS(SqlDocumentsStorage)
ALL_OPS(NoSqlDocumentsStorage)
ALL_OPS(SqlCategoriesStorage)
ALL_OPS(NoSqlCategoriesStorage)
ALL_OPS(SqlFilesStorage)
ALL_OPS(NoSqlFilesStorage)
BENCHMARK(recordRename)->Unit(benchmark::kMillisecond)->UseRealTime();
// The two last arguments are useSql and removing, in that order.
BENCHMARK_CAPTURE(images, sqlAdd, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(images, sqlRemove, true, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(images, folderAdd, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(images, folderRemove, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // Has to happen before QApplication is created, which reads the variable. A platform already
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
