// Documents storage against raw SQLite doing the same row work, each operation in its own
// transaction (the storage writes through at once). Run: bench_documentsstorage
#include "sqldocumentsstorage.h"
#include "sqlstoragedatabase.h"
#include "testtypesconfig.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace {

const QByteArray kiloByte(1024, 'k');

struct Filled
{
    explicit Filled(int n)
    {
        storage.open(dir.path());
        for (int i = 0; i < n; ++i) {
            BaseDocumentDescr d;
            d.title = QStringLiteral("document %1").arg(i);
            storage.addObject(d);
            ids << d.id;
        }
    }
    QTemporaryDir dir;
    TestTypesConfig types;
    SqlDocumentsStorage storage{&types};
    QList<qint64> ids;
};

void perObject(benchmark::State &state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["us_per_object"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

void storageAdd(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        TestTypesConfig types;
        SqlDocumentsStorage storage(&types);
        storage.open(dir.path());
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            BaseDocumentDescr d;
            d.title = QStringLiteral("document %1").arg(i);
            if (!storage.addObject(d))
                state.SkipWithError("addObject failed");
        }
    }
    perObject(state, n);
}

void storageSetData(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled filled(n);
    RawData data(kiloByte);
    for (auto _ : state) {
        for (qint64 id : qAsConst(filled.ids)) {
            BaseDocumentDescr d;
            d.id = id;
            if (!filled.storage.setObjectData(d, &data))
                state.SkipWithError("setObjectData failed");
        }
    }
    perObject(state, n);
}

void storageList(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled filled(n);
    for (auto _ : state) {
        QList<BaseDocumentDescr> list;
        filled.storage.getObjects(list);
        if (list.size() != n)
            state.SkipWithError("wrong count");
    }
    perObject(state, n);
}

void storageReadEach(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled filled(n);
    for (auto _ : state) {
        for (qint64 id : qAsConst(filled.ids)) {
            BaseDocumentDescr d;
            d.id = id;
            if (!filled.storage.getObjectDescr(d))
                state.SkipWithError("getObjectDescr failed");
        }
    }
    perObject(state, n);
}

// The raw baseline: the same table shape, bound statements, one transaction per statement.
struct RawDb
{
    RawDb()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(dir.filePath(QStringLiteral("raw.sqlite")));
        db.open();
        SqlStorageDatabase::useWriteAheadLog(db, "raw:");   // the storage's journal mode
        QSqlQuery(db).exec(QStringLiteral(
            "create table t (id integer primary key autoincrement, type, parentId, title, "
            "modifiedAt, createdAt, counter, categories, description, keywords, geoPosIsSet, "
            "geoPosX, geoPosY, geoPosZoom, date1, date2, selfDocument, source, access, priority, "
            "moreAttribs, language, realCreatedAt, hashtags)"));
    }
    ~RawDb()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    void insert(int i)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "insert into t (type,parentId,title,modifiedAt,createdAt,counter,categories,"
            "description,keywords,geoPosIsSet,geoPosX,geoPosY,geoPosZoom,date1,date2,selfDocument,"
            "source,access,priority,moreAttribs,language,realCreatedAt,hashtags) values (:type,"
            ":parentId,:title,:modifiedAt,:createdAt,:counter,:categories,:description,:keywords,"
            ":geoPosIsSet,:geoPosX,:geoPosY,:geoPosZoom,:date1,:date2,:selfDocument,:source,"
            ":access,:priority,:moreAttribs,:language,:realCreatedAt,:hashtags)"));
        const QDateTime now = QDateTime::currentDateTime();
        q.bindValue(QStringLiteral(":type"), 0);
        q.bindValue(QStringLiteral(":parentId"), -1);
        q.bindValue(QStringLiteral(":title"), QStringLiteral("document %1").arg(i));
        q.bindValue(QStringLiteral(":modifiedAt"), now);
        q.bindValue(QStringLiteral(":createdAt"), now);
        q.bindValue(QStringLiteral(":realCreatedAt"), now);
        q.bindValue(QStringLiteral(":counter"), 0);
        q.exec();
        ids << q.lastInsertId().toLongLong();
    }
    QTemporaryDir dir;
    QSqlDatabase db;
    QList<qint64> ids;
};

void rawInsert(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto raw = std::make_unique<RawDb>();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            raw->insert(i);
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
    perObject(state, n);
}

void rawUpdate(benchmark::State &state)
{
    const int n = int(state.range(0));
    RawDb raw;
    for (int i = 0; i < n; ++i)
        raw.insert(i);
    for (auto _ : state) {
        for (qint64 id : qAsConst(raw.ids)) {
            QSqlQuery q(raw.db);
            q.prepare(QStringLiteral("update t set modifiedAt=:m,counter=:c where id=:id"));
            q.bindValue(QStringLiteral(":m"), QDateTime::currentDateTime());
            q.bindValue(QStringLiteral(":c"), 1);
            q.bindValue(QStringLiteral(":id"), id);
            q.exec();
        }
    }
    perObject(state, n);
}

void rawSelectAll(benchmark::State &state)
{
    const int n = int(state.range(0));
    RawDb raw;
    for (int i = 0; i < n; ++i)
        raw.insert(i);
    for (auto _ : state) {
        QSqlQuery q(raw.db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from t"));
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < 24; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        if (rows != n)
            state.SkipWithError("wrong count");
    }
    perObject(state, n);
}

void rawSelectEach(benchmark::State &state)
{
    const int n = int(state.range(0));
    RawDb raw;
    for (int i = 0; i < n; ++i)
        raw.insert(i);
    for (auto _ : state) {
        for (qint64 id : qAsConst(raw.ids)) {
            QSqlQuery q(raw.db);
            q.prepare(QStringLiteral("select * from t where id=:id"));
            q.bindValue(QStringLiteral(":id"), id);
            q.exec();
            q.next();
            for (int c = 0; c < 24; ++c)
                benchmark::DoNotOptimize(q.value(c));
        }
    }
    perObject(state, n);
}

} // namespace

// Writes run once per size (each pass changes the storage); reads repeat until the time is
// stable.
#define WRITES ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()
#define READS ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
BENCHMARK(storageAdd) WRITES;
BENCHMARK(rawInsert) WRITES;
BENCHMARK(storageSetData) WRITES;
BENCHMARK(rawUpdate) WRITES;
BENCHMARK(storageList) READS;
BENCHMARK(rawSelectAll) READS;
BENCHMARK(storageReadEach) READS;
BENCHMARK(rawSelectEach) READS;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
