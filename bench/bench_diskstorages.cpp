// The attribute search of a disk storage and the file search over a tree with a storage at
// its root, each against its baseline measured in the same run: the storage's search of
// 100,000 attribute rows (10% matching) against one JOIN query of the same rows on a
// connection of its own, and the search of a 20,000-file tree against a bare walk of the tree
// plus the storage's search. Both sides check their results inside the timed loop. The table
// at the end gives milliseconds per run and the ratios against the targets, and the longest
// the searching thread's event loop went unserved during one tree search (a window searching
// keeps painting when that stays short) against the bare walk's time, which is how long a
// walk in that thread would hold it.
// Run: bench_diskstorages
#include "diskstoragemanager.h"
#include "filesearchmanager.h"
#include "sqldiskstorage.h"
#include "testhome.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int attributeRows = 100000;
constexpr int matchingRows = attributeRows / 10;
constexpr int treeFiles = 20000;
constexpr int treeAttributed = 2000;

struct Fixture
{
    QTemporaryDir dir;
    SqlDiskStorage *storage = nullptr;   // of the manager
    QString treeRoot;
    SqlDiskStorage *treeStorage = nullptr;
};

std::unique_ptr<Fixture> fixture;

// Rows written straight into the database in one transaction: the fixture, not the subject.
bool fillAttributes(const QString &databaseFile, int rows, int matching, int files)
{
    const QString name = QStringLiteral("bench_fill");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        ok = db.open() && db.transaction();
        QSqlQuery file(db);
        QSqlQuery attribute(db);
        ok = ok && file.prepare(QStringLiteral("INSERT INTO Files(id, fileName) VALUES (?, ?)"))
             && attribute.prepare(QStringLiteral(
                 "INSERT INTO Attributes(fileId, attrKey, attrValue) VALUES (?, ?, ?)"));
        for (int i = 1; ok && i <= files; ++i) {
            file.addBindValue(i);
            file.addBindValue(QStringLiteral("folder%1/file%2.txt").arg(i % 100).arg(i));
            ok = file.exec();
        }
        // Every tenth row matches; the others hold ordinary text of the same length.
        for (int i = 0; ok && i < rows; ++i) {
            attribute.addBindValue(i % files + 1);
            attribute.addBindValue(i % 2 ? QStringLiteral("descr") : QStringLiteral("keywords"));
            attribute.addBindValue(i % (rows / matching) == 0
                                       ? QStringLiteral("annual report %1").arg(i)
                                       : QStringLiteral("weekly notes %1").arg(i));
            ok = attribute.exec();
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool setUp()
{
    fixture = std::make_unique<Fixture>();
    Fixture &f = *fixture;
    QDir(f.dir.path()).mkdir(QStringLiteral("store"));
    DiskStorageManager *manager = DiskStorageManager::instance();
    if (!manager->createStorage(f.dir.filePath(QStringLiteral("store"))))
        return false;
    f.storage = manager->storageForPath(f.dir.filePath(QStringLiteral("store/x")));
    if (!f.storage
        || !fillAttributes(f.storage->rootPath() + SqlDiskStorage::databaseName, attributeRows,
                           matchingRows, attributeRows / 2))
        return false;

    // 20,000 files in 200 folders of two levels; one in ten thousand matches by name.
    f.treeRoot = f.dir.filePath(QStringLiteral("tree"));
    for (int i = 0; i < treeFiles; ++i) {
        const QString folder = f.treeRoot + QStringLiteral("/d%1/e%2").arg(i % 20).arg(i % 200);
        if (i < 200)
            QDir().mkpath(folder);
        QFile file(folder + (i % 10000 == 0 ? QStringLiteral("/annual%1.txt")
                                            : QStringLiteral("/file%1.txt")).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    if (!manager->createStorage(f.treeRoot))
        return false;
    f.treeStorage = manager->storageForPath(f.treeRoot + QStringLiteral("/d0"));
    return f.treeStorage
           && fillAttributes(f.treeStorage->rootPath() + SqlDiskStorage::databaseName,
                             treeAttributed, treeAttributed / 10, treeAttributed);
}

void storageSearch(benchmark::State &state)
{
    for (auto _ : state) {
        const QStringList found = fixture->storage->search(QStringLiteral("annual"));
        if (found.size() != matchingRows)
            state.SkipWithError("wrong number of results");
        benchmark::DoNotOptimize(found.size());
    }
}

void joinQuery(benchmark::State &state)
{
    const QString name = QStringLiteral("bench_join");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fixture->storage->rootPath() + SqlDiskStorage::databaseName);
        db.open();
        const QString root = fixture->storage->rootPath();
        for (auto _ : state) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT Files.fileName FROM Attributes JOIN Files ON "
                                         "Files.id = Attributes.fileId WHERE "
                                         "Attributes.attrValue LIKE :query"));
            query.bindValue(QStringLiteral(":query"), QStringLiteral("%annual%"));
            query.exec();
            QStringList found;
            while (query.next())
                found.append(root + query.value(0).toString());
            if (found.size() != matchingRows)
                state.SkipWithError("wrong number of results");
            benchmark::DoNotOptimize(found.size());
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void treeSearch(benchmark::State &state)
{
    for (auto _ : state) {
        QBrows::FileSearchManager search;
        search.search(QDir(fixture->treeRoot), QStringLiteral("annual"));
        const QList<QBrows::FSEntry> results = search.results();
        // Two files by name, the attributed names by attribute (they lie nowhere on disk).
        if (results.size() < 2)
            state.SkipWithError("wrong number of results");
        benchmark::DoNotOptimize(results.size());
    }
}

void walkAndStorageSearch(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList found;
        QDirIterator it(fixture->treeRoot, {QStringLiteral("*annual*")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        found += fixture->treeStorage->search(QStringLiteral("annual"));
        if (found.size() < 2)
            state.SkipWithError("wrong number of results");
        benchmark::DoNotOptimize(found.size());
    }
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // The best of the rounds: the machine may be busy with other work at times.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double ms = run.GetAdjustedRealTime() * 1e3
                              / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string full = run.benchmark_name();
            const std::string name = full.substr(0, full.find('/'));
            const auto it = m_ms.find(name);
            if (it == m_ms.end() || ms < it->second)
                m_ms[name] = ms;
        }
    }

    void printSummary() const
    {
        std::printf("\n%-36s %10s %10s %8s %8s\n", "ms per run, best of 5", "subject", "baseline",
                    "ratio", "target");
        row("search, 100,000 rows / JOIN", "storage_search", "join_query", 1.3);
        row("tree of 20,000 files / walk+search", "tree_search", "walk_and_storage_search", 1.5);
    }

private:
    void row(const char *title, const char *subject, const char *baseline, double target) const
    {
        const double s = value(subject);
        const double b = value(baseline);
        const double ratio = b > 0 ? s / b : 0;
        std::printf("%-36s %10.2f %10.2f %7.2fx %7.1fx %s\n", title, s, b, ratio, target,
                    ratio > 0 && ratio <= target ? "met" : "MISSED");
    }
    double value(const char *name) const
    {
        const auto it = m_ms.find(name);
        return it == m_ms.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> m_ms;
};

// The longest gap between the ticks of a 5 ms timer of this thread during one tree search,
// and the time of the bare walk of the same tree.
void printEventLoopStall()
{
    QElapsedTimer sinceTick;
    qint64 longestNs = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    tick.start();
    sinceTick.start();
    QBrows::FileSearchManager search;
    search.search(QDir(fixture->treeRoot), QStringLiteral("annual"));
    longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
    tick.stop();

    QElapsedTimer walk;
    walk.start();
    int found = 0;
    QDirIterator it(fixture->treeRoot, {QStringLiteral("*annual*")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++found;
    }
    const double walkMs = walk.nsecsElapsed() / 1e6;
    const double stallMs = longestNs / 1e6;
    std::printf("%-36s %10.2f %10.2f %8s %8s %s\n", "longest event-loop wait / walk", stallMs,
                walkMs, "", "<= 50ms", stallMs <= 50 && found >= 2 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    TestHome home;
    QCoreApplication app(argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "can't build the fixture\n");
        return 1;
    }
    // Subject and baseline alternate, so that a busy moment of the machine hits both.
    for (int round = 0; round < 5; ++round) {
        benchmark::RegisterBenchmark("storage_search", storageSearch)
            ->Unit(benchmark::kMillisecond)->MinTime(0.2);
        benchmark::RegisterBenchmark("join_query", joinQuery)
            ->Unit(benchmark::kMillisecond)->MinTime(0.2);
    }
    for (int round = 0; round < 5; ++round) {
        benchmark::RegisterBenchmark("tree_search", treeSearch)
            ->Unit(benchmark::kMillisecond)->MinTime(0.2);
        benchmark::RegisterBenchmark("walk_and_storage_search", walkAndStorageSearch)
            ->Unit(benchmark::kMillisecond)->MinTime(0.2);
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    printEventLoopStall();
    std::fflush(stdout);
    DiskStorageManager::resetInstance();
    fixture.reset();
    benchmark::Shutdown();
    return 0;
}
