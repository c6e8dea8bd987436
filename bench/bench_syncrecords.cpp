// Sync-record lookup and update by local and by server id, for both stores, at 1,000 and 10,000
// records. A run looks records up many times per object, so the cost per operation should not
// grow with the number of records; the table at the end puts the two sizes side by side.
// Run: bench_syncrecords
#include "nosqlstoragemanager.h"
#include "sqlstoragemanager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <memory>
#include <string>

namespace {

enum class Backend { Sql, NoSql };
enum class Key { Local, Server };

qint64 localIdOf(int i) { return i + 1; }
qint64 serverIdOf(int i) { return 1000000 + 3 * qint64(i); }

// Copied rather than default-constructed: the default converts two local times, which would
// swamp the lookups measured here.
const SyncObject &blankRecord()
{
    static const SyncObject blank;
    return blank;
}

SyncObject recordOf(int i)
{
    SyncObject o = blankRecord();
    o.localId = localIdOf(i);
    o.serverId = serverIdOf(i);
    o.localModified = QDateTime(QDate(2024, 1, 1), QTime(12, 0)).addSecs(i);
    o.serverModified = o.localModified;
    o.localCounter = quint64(i);
    o.serverCounter = quint64(i);
    o.isModifiedLocalDescr = i % 3 == 0;
    return o;
}

// An open store holding n records, made once per store kind and size.
struct Filled
{
    Filled(Backend backend, int n)
    {
        const QString folder = dir.filePath(QStringLiteral("Documents"));
        if (backend == Backend::Sql) {
            // Rows as an earlier run left them, inserted in one transaction to save time;
            // opening the store then adds its indexes.
            QDir().mkpath(folder);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
                db.setDatabaseName(folder + QStringLiteral("/sync.sqlite"));
                db.open();
                QSqlQuery(db).exec(QStringLiteral(
                    "create table objects(localId,serverId,localModified,serverModified,"
                    "localCounter,serverCounter,isModifiedLocalDescr,isModifiedLocalData,"
                    "isModifiedServer,isLocalOnly,isDeletedLocal,isDeletedServer,isNewLocal,"
                    "isNewServer);"));
                db.transaction();
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("insert into objects values(?,?,?,?,?,?,?,?,?,?,?,?,?,?);"));
                for (int i = 0; i < n; ++i) {
                    const SyncObject o = recordOf(i);
                    const QVariantList values = {o.localId, o.serverId, o.localModified,
                                                 o.serverModified, o.localCounter, o.serverCounter,
                                                 o.isModifiedLocalDescr, false, false, false,
                                                 false, false, false, false};
                    for (int v = 0; v < values.size(); ++v)
                        insert.bindValue(v, values.at(v));
                    insert.exec();
                }
                db.commit();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("fill"));
            store = std::make_unique<SqlStorageManager>();
            ok = store->open(folder);
        } else {
            store = std::make_unique<NoSqlStorageManager>();
            ok = store->open(folder);
            for (int i = 0; ok && i < n; ++i)
                ok = store->addSyncObject(recordOf(i));
        }
        QList<SyncObject> all;
        ok = ok && store->listSyncObjects(all) && all.size() == n;
    }

    QTemporaryDir dir;
    std::unique_ptr<ISyncObjectsStore> store;
    bool ok = false;
};

// Made on first use and owned by main, so that the stores close before the application object
// goes (a database connection must not outlive it).
using Fixtures = std::map<std::pair<Backend, int>, std::unique_ptr<Filled>>;
Fixtures *fixtures = nullptr;

Filled &filled(Backend backend, int n)
{
    auto &slot = (*fixtures)[{backend, n}];
    if (!slot)
        slot = std::make_unique<Filled>(backend, n);
    return *slot;
}

// Visits the records in a scattered order that covers all of them (7919 is prime to n).
int recordAt(qint64 step, int n)
{
    return int((step * 7919) % n);
}

void lookup(benchmark::State &state, Backend backend, Key key)
{
    const int n = int(state.range(0));
    Filled &f = filled(backend, n);
    if (!f.ok) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    qint64 step = 0;
    for (auto _ : state) {
        const int i = recordAt(step++, n);
        SyncObject o = blankRecord();
        bool found;
        if (key == Key::Local) {
            o.localId = localIdOf(i);
            found = f.store->getSyncObjectByLocalId(o) && o.serverId == serverIdOf(i);
        } else {
            o.serverId = serverIdOf(i);
            found = f.store->getSyncObjectByServerId(o) && o.localId == localIdOf(i);
        }
        if (!found) {
            state.SkipWithError("record not found");
            break;
        }
    }
}

void update(benchmark::State &state, Backend backend, Key key)
{
    const int n = int(state.range(0));
    Filled &f = filled(backend, n);
    if (!f.ok) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    qint64 step = 0;
    for (auto _ : state) {
        const int i = recordAt(step++, n);
        SyncObject o = recordOf(i);
        o.localCounter = quint64(step);
        o.isModifiedLocalData = true;
        const bool done = key == Key::Local ? f.store->updateSyncObjectByLocalId(o)
                                            : f.store->updateSyncObjectByServerId(o);
        if (!done) {
            state.SkipWithError("update failed");
            break;
        }
    }
}

// Prints Google Benchmark's own table and keeps each run's time per operation for the summary.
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
            m_times[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] =
                run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printSummary() const
    {
        std::printf("\n%-28s %14s %14s %8s\n", "operation", "us at 1,000", "us at 10,000", "ratio");
        for (const auto &entry : m_times) {
            const auto small = entry.second.find(1000);
            const auto large = entry.second.find(10000);
            if (small == entry.second.end() || large == entry.second.end())
                continue;
            const double ratio = large->second / small->second;
            std::printf("%-28s %14.3f %14.3f %7.2fx%s\n", entry.first.c_str(), small->second,
                        large->second, ratio, ratio > 1.5 ? "  (over 1.5x)" : "");
        }
    }

private:
    std::map<std::string, std::map<int, double>> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Fixtures made;
    fixtures = &made;
    const struct
    {
        const char *name;
        void (*run)(benchmark::State &, Backend, Key);
        Backend backend;
        Key key;
    } cases[] = {
        {"sql/lookup_by_local_id", lookup, Backend::Sql, Key::Local},
        {"sql/lookup_by_server_id", lookup, Backend::Sql, Key::Server},
        {"sql/update_by_local_id", update, Backend::Sql, Key::Local},
        {"sql/update_by_server_id", update, Backend::Sql, Key::Server},
        {"nosql/lookup_by_local_id", lookup, Backend::NoSql, Key::Local},
        {"nosql/lookup_by_server_id", lookup, Backend::NoSql, Key::Server},
        {"nosql/update_by_local_id", update, Backend::NoSql, Key::Local},
        {"nosql/update_by_server_id", update, Backend::NoSql, Key::Server},
    };
    for (const auto &c : cases) {
        benchmark::RegisterBenchmark(c.name, c.run, c.backend, c.key)
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
