// The user picker's reads of the account store, which it does not cache: hosts, the logins of
// each host, hidden and savePassword of each account, the local users and folders with their
// hidden flags. Over protected account files holding 50 accounts on 5 hosts, 20 local users
// and 10 folders, beside the memory store and beside the same maps read from unprotected
// files. Run: bench_accountpicker
// Targets: protected files within 2x of the unprotected files; one pass under 50 ms.
#include "dataprotection.h"
#include "memorylocalauthstorage.h"
#include "win32localauthstorage2.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int hostCount = 5;
constexpr int accountsPerHost = 10;
constexpr int localCount = 20;
constexpr int folderCount = 10;

struct StoredPassword
{
    QString password;
    quint64 uid = 0;
};
QDataStream &operator<<(QDataStream &s, const StoredPassword &p) { return s << qint64(p.uid) << p.password; }
QDataStream &operator>>(QDataStream &s, StoredPassword &p)
{
    qint64 uid = 0;
    s >> uid >> p.password;
    p.uid = quint64(uid);
    return s;
}
struct ExternalUserEntry
{
    QString text;
    StoredPassword stored;
};
QDataStream &operator<<(QDataStream &s, const ExternalUserEntry &e) { return s << e.text << e.stored; }
QDataStream &operator>>(QDataStream &s, ExternalUserEntry &e) { return s >> e.text >> e.stored; }

using Logins = QMap<QString, StoredPassword>;
using Accounts = QMap<QString, Logins>;
using Flags = QMap<QString, bool>;
using HostFlags = QMap<QString, Flags>;
using Externals = QMap<QString, ExternalUserEntry>;

template <typename... Maps>
bool readPlain(const QString &path, int version, Maps &...maps)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QDataStream stream(bytes);
    stream.setVersion(version);
    (stream >> ... >> maps);
    return stream.status() == QDataStream::Ok;
}

template <typename... Maps>
void writePlain(const QString &path, int version, const Maps &...maps)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream stream(&file);
    stream.setVersion(version);
    (stream << ... << maps);
}

// The same maps in the same files without protection: the cost of reading and parsing alone.
class PlainFiles
{
public:
    explicit PlainFiles(const QString &base) : m_base(base) {}
    bool hosts(QStringList &list)
    {
        Accounts a;
        if (!readPlain(m_base, 12, a))
            return false;
        list = a.keys();
        return true;
    }
    bool logins(const QString &host, QStringList &list)
    {
        Accounts a;
        if (!readPlain(m_base, 12, a))
            return false;
        list = a.value(host).keys();
        return true;
    }
    bool savePassword(const QString &host, const QString &login)
    {
        Accounts a;
        return readPlain(m_base, 12, a) && !a.value(host).value(login).password.isEmpty();
    }
    bool hidden(const QString &host, const QString &login)
    {
        HostFlags f;
        readPlain(m_base + ".hidden", 13, f);
        return f.value(host).value(login);
    }
    bool localUsers(QStringList &list)
    {
        Logins users;
        Flags dontAsk;
        if (!readPlain(m_base + ".local", 12, users, dontAsk))
            return false;
        list = users.keys();
        return true;
    }
    bool isLocalHidden(const QString &login)
    {
        Flags f;
        readPlain(m_base + ".local.hidden", 13, f);
        return f.value(login);
    }
    QStringList externalUsers()
    {
        Externals e;
        return readPlain(m_base + ".external", 12, e) ? e.keys() : QStringList();
    }
    bool isExternalHidden(const QString &path)
    {
        Flags f;
        readPlain(m_base + ".external.hidden", 13, f);
        return f.value(path);
    }

private:
    QString m_base;
};

// One pass of the picker's reads; the number of entries it would list.
template <typename Store>
int pickerPass(Store &store)
{
    int listed = 0;
    QStringList hosts;
    store.hosts(hosts);
    for (const QString &host : qAsConst(hosts)) {
        QStringList logins;
        store.logins(host, logins);
        for (const QString &login : qAsConst(logins)) {
            if (!store.hidden(host, login) && store.savePassword(host, login))
                ++listed;
        }
    }
    QStringList users;
    store.localUsers(users);
    for (const QString &login : qAsConst(users))
        listed += store.isLocalHidden(login) ? 0 : 1;
    const QStringList folders = store.externalUsers();
    for (const QString &path : folders)
        listed += store.isExternalHidden(path) ? 0 : 1;
    return listed;
}

// Every other account keeps its password; every fifth entry of each kind is hidden.
constexpr int expectedListed = hostCount * accountsPerHost / 2 - 5 + localCount - 4 + folderCount - 2;
constexpr int storeCallsPerPass = 1 + hostCount + 2 * hostCount * accountsPerHost + 1 + localCount
                                  + 1 + folderCount;
constexpr int unprotectCallsPerPass = 1 + hostCount + hostCount * accountsPerHost + 1 + 1;

struct Fixture
{
    QTemporaryDir dir;
    Win32LocalAuthStorage2 files;
    MemoryLocalAuthStorage memory;
    std::unique_ptr<PlainFiles> plain;

    static Fixture &get()
    {
        static Fixture fixture;
        return fixture;
    }

private:
    Fixture()
    {
        DataProtection::setEntropy("BenchEntropy000000000000000");
        DataProtection::setKeyFolder(dir.filePath("keys"));
        files.open(dir.filePath("protected"));
        Accounts accounts;
        Logins locals;
        Flags dontAsk;
        Externals externals;
        for (ILocalAuthStorage *store : {static_cast<ILocalAuthStorage *>(&files),
                                         static_cast<ILocalAuthStorage *>(&memory)}) {
            for (int h = 0; h < hostCount; ++h) {
                const QString host = QStringLiteral("https://host%1.example/").arg(h);
                for (int l = 0; l < accountsPerHost; ++l) {
                    const QString login = QStringLiteral("user%1@example.org").arg(l);
                    const QString password = l % 2 ? QString() : QStringLiteral("password-%1").arg(l);
                    const quint64 uid = quint64(h * 100 + l + 1);
                    store->storeToDatabase(host, login, password, uid, !password.isEmpty());
                    store->setHidden(host, login, l % 5 == 0);
                    accounts[host][login] = StoredPassword{password, uid};
                }
            }
            for (int i = 0; i < localCount; ++i) {
                const QString login = QStringLiteral("local%1").arg(i);
                quint64 uid = 0;
                store->addLocalUser(login, QStringLiteral("localpass%1").arg(i), uid, i % 2);
                store->setLocalHidden(login, i % 5 == 0);
                locals[login] = StoredPassword{QStringLiteral("localpass%1").arg(i), uid};
                dontAsk[login] = i % 2;
            }
            for (int i = 0; i < folderCount; ++i) {
                const QString path = QStringLiteral("/data/folder%1").arg(i);
                store->addExternalUser(path);
                store->setExternalHidden(path, i % 5 == 0);
                externals[path].stored.uid = quint64(i + 1);
            }
        }
        const QString plainBase = dir.filePath("plain/accounts.dat");
        QDir().mkpath(dir.filePath("plain"));
        writePlain(plainBase, 12, accounts);
        writePlain(plainBase + ".local", 12, locals, dontAsk);
        writePlain(plainBase + ".external", 12, externals);
        for (const char *suffix : {".hidden", ".local.hidden", ".external.hidden"})
            QFile::copy(files.baseFileName() + suffix, plainBase + suffix);
        plain = std::make_unique<PlainFiles>(plainBase);
    }
};

template <typename Store>
void runPass(benchmark::State &state, Store &store, bool protectedFiles)
{
    for (auto _ : state) {
        if (pickerPass(store) != expectedListed)
            state.SkipWithError("wrong entries");
    }
    state.counters["store_calls"] = storeCallsPerPass;
    state.counters["unprotect_calls"] = protectedFiles ? unprotectCallsPerPass : 0;
}

void protectedFiles(benchmark::State &state) { runPass(state, Fixture::get().files, true); }
void unprotectedFiles(benchmark::State &state) { runPass(state, *Fixture::get().plain, false); }
void memoryStore(benchmark::State &state) { runPass(state, Fixture::get().memory, false); }

// Median time of one pass over many, for the summary against the targets.
template <typename Store>
double medianMs(Store &store)
{
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(pickerPass(store));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

BENCHMARK(protectedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(unprotectedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(memoryStore)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Fixture &f = Fixture::get();
    const double protectedMs = medianMs(f.files);
    const double plainMs = medianMs(*f.plain);
    const double memoryMs = medianMs(f.memory);
    std::printf("\nstore                 ms/pass  store calls  unprotect calls\n");
    std::printf("protected files      %8.3f  %11d  %15d\n", protectedMs, storeCallsPerPass,
                unprotectCallsPerPass);
    std::printf("unprotected files    %8.3f  %11d  %15d\n", plainMs, storeCallsPerPass, 0);
    std::printf("memory store         %8.3f  %11d  %15d\n", memoryMs, storeCallsPerPass, 0);
    const double ratio = protectedMs / plainMs;
    std::printf("protected/unprotected: %.2fx (target <= 2x): %s\n", ratio,
                ratio <= 2.0 ? "met" : "MISSED");
    std::printf("one protected pass: %.3f ms (target < 50 ms): %s\n", protectedMs,
                protectedMs < 50.0 ? "met" : "MISSED");
    return 0;
}
