// Synchronisation runs of N documents (with categories and files, empty) through the storages
// factory's syncAll, against the fake XML service on loopback, in three profiles: all in step
// (a re-sync), all new on the service (a first download) and all new locally (a first upload).
// Prints the machine's limits measured first (fsync and SQLite commit in the storages' journal
// mode), wall time, requests and local SQLite commits per object, the time those commits alone
// need at the measured rate and its share of the run, then the targets.
// Run: bench_sync
#include "benchlimits.h"
#include "idocumentsstoragemanager.h"
#include "localtimezone.h"
#include "lowdelayapplication.h"
#include "onlineservice.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "zadeauth.h"
#include "zadestoragesfactory.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QMap>

#include <cstdio>
#include <memory>

namespace {

// The values serve as indexes into profileNames and as the first half of the key in results, so a
// new profile needs its name at the same position. printTable also loops from InStep to NewLocally
// and relies on these being first and last.
enum Profile { InStep, NewOnServer, NewLocally };
const char *const profileNames[] = {"in step (re-sync)", "new on service (first download)",
                                    "new locally (first upload)"};

// The doubles are divided by the number of documents, while the two request counts are totals of
// the run. An msPerObject of 0 means that nothing was measured, and printTable leaves out the
// target lines for such a result.
struct Result
{
    double msPerObject = 0;
    double requestsPerObject = 0;
    double commitsPerObject = 0;
    int listRequests = 0;
    int otherRequests = 0;
};
// QMap keeps its keys sorted, so the table comes out by profile and then by size, whatever order
// the runs had. A repeated run replaces the earlier result.
QMap<QPair<int, int>, Result> results;   // (profile, n)

MachineLimits limits;

// A signed-in user on the fake service.
struct Service : OnlineService
{
    // Replaces whatever the service holds with n documents, each with 512 bytes of content.
    void fill(int n)
    {
        xml.clear();
        for (int i = 0; i < n; ++i) {
            const qint64 id = xml.add(FakeXmlService::Documents,
                                      {{"title", QStringLiteral("Document number %1").arg(i)},
                                       {"types", "1"},
                                       {"keywords", "alpha,beta"},
                                       {"description", QString(80, QLatin1Char('d'))}});
            xml.setContent(id, QByteArray(512, 'c'));
        }
    }

    // Evaluated once, when the Service is constructed; syncRun reads this stored answer and does
    // not ask again.
    bool online = isReady();
};

Service *service = nullptr;

// The previous factory must be gone before this is called, since its user folder is deleted here.
// In syncRun the factory is local to the loop body, which ensures that.
std::unique_ptr<ZADEStoragesFactory> freshFactory(const QString &settingsFolder)
{
    // A new user folder every time: the factory opens it afresh.
    const QString userDir = ZADEAuth::instance().userDir();
    // An empty path would make QDir stand for the current working directory, and removeRecursively
    // would then delete that.
    if (!userDir.isEmpty())
        QDir(userDir).removeRecursively();
    std::unique_ptr<ZADEStoragesFactory> factory(new ZADEStoragesFactory(
        settingsFolder, [](QObject *parent) { return new TestTypesConfig(parent); }));
    factory->setOnline(true);
    return factory;
}

// The window starts a synchronisation from a slot, inside the main event loop: what the run
// leaves for the event loop's later turns behaves as it does there.
void syncFromTheEventLoop(ZADEStoragesFactory &factory)
{
    QEventLoop loop;
    // The timer fires once exec() is running, so quit() reaches a loop that has already started;
    // called before exec() it would have no effect. The captured references stay valid because
    // exec() does not return until syncAll has finished.
    QTimer::singleShot(0, &loop, [&] {
        factory.syncAll();
        loop.quit();
    });
    loop.exec();
}

void syncRun(benchmark::State &state, Profile profile)
{
    const int n = int(state.range(0));
    if (!service->online) {
        state.SkipWithError("sign-in to the fake service failed");
        return;
    }
    QTemporaryDir settings;
    for (auto _ : state) {
        // Each iteration starts from an empty service. For NewLocally it stays empty, so that the
        // whole upload falls into the measured run.
        service->xml.clear();
        if (profile != NewLocally)
            service->fill(n);
        std::unique_ptr<ZADEStoragesFactory> factory = freshFactory(settings.path() + QStringLiteral("/"));
        IDocumentsStorageManager *documents = factory->documentsManager();
        // This first, unmeasured run downloads the n documents, so the measured one finds both
        // sides equal.
        if (profile == InStep)
            factory->syncAll();
        if (profile == NewLocally) {
            for (int i = 0; i < n; ++i) {
                BaseDocumentDescr d;
                d.title = QStringLiteral("Local document %1").arg(i);
                d.type = 1;
                RawData data(QByteArray(512, 'l'));
                if (!documents->addObject(d) || !documents->setObjectData(d, &data)) {
                    state.SkipWithError("can't add local documents");
                    return;
                }
            }
        }

        // Log and commit counter are reset after the preparation, directly before the timer
        // starts. Otherwise the first download of InStep or the local adds of NewLocally would be
        // counted as part of the run.
        service->http.clearLog();
        hookCommits();
        resetCommitCount();
        QElapsedTimer timer;
        timer.start();
        syncFromTheEventLoop(*factory);
        // Read before the checks below, so they do not count. 2,500,000,000 ns become 2500 ms, and
        // SetIterationTime, which takes seconds, gets 2.5.
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);

        QList<BaseDocumentDescr> local;
        documents->getObjects(local);
        // A run that left documents behind would look fast. It returns before anything is stored
        // in results, so the summary has no line for it.
        if (local.size() != n || service->xml.size(FakeXmlService::Documents) != n) {
            state.SkipWithError("the run did not bring both sides to N documents");
            return;
        }
        Result r;
        int requests = 0;
        for (const FakeHttpRequest &req : service->http.requests()) {
            // Requests for signing in are not part of the cost per document.
            if (req.path.contains(QLatin1String("sign_")))
                continue;
            ++requests;
            // Lists are told from single objects by the end of the path: one ending in
            // "documents.xml" counts as a list, one ending in "12.xml" goes to the others.
            if (req.method == "GET" && req.path.endsWith(QLatin1String("s.xml")))
                ++r.listRequests;
            else
                ++r.otherRequests;
        }
        r.msPerObject = ms / n;
        r.requestsPerObject = double(requests) / n;
        r.commitsPerObject = double(commitCount()) / n;
        results[qMakePair(int(profile), n)] = r;
        state.counters["ms_per_object"] = r.msPerObject;
        state.counters["requests_per_object"] = r.requestsPerObject;
        state.counters["commits_per_object"] = r.commitsPerObject;
        state.counters["list_requests"] = r.listRequests;
        // Share of the run that the commits alone would need at the measured disk speed: 0.4 ms of
        // commits in 0.5 ms per object gives 0.8.
        state.counters["disk_share"] = limits.diskMsPerObject(r.commitsPerObject) / r.msPerObject;
    }
}

// BENCHMARK needs a function that takes the state alone, so each profile has a wrapper, whose name
// appears in the report.
void syncInStep(benchmark::State &state) { syncRun(state, InStep); }
void syncNewOnServer(benchmark::State &state) { syncRun(state, NewOnServer); }
void syncNewLocally(benchmark::State &state) { syncRun(state, NewLocally); }

void printTable()
{
    printMachineLimits(limits);
    std::printf("\n%-34s %7s %10s %10s %13s %12s %12s %10s %6s\n", "profile", "N", "ms/object",
                "objects/s", "requests/obj", "commits/obj", "disk ms/obj", "of limit", "lists");
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const Result &r = it.value();
        const double disk = limits.diskMsPerObject(r.commitsPerObject);
        // Objects per second is the inverse of the cost: 0.5 ms per object is 2000 per second.
        std::printf("%-34s %7d %10.3f %10.0f %13.3f %12.3f %12.3f %9.0f%% %6d\n",
                    profileNames[it.key().first], it.key().second, r.msPerObject,
                    1000.0 / r.msPerObject, r.requestsPerObject, r.commitsPerObject, disk,
                    100.0 * disk / r.msPerObject, r.listRequests);
    }
    std::printf("  (disk ms/obj: the commits per object at the measured commit time; of limit: "
                "its share of the measured time, 100%% = running at the speed of the disk)\n");

    std::printf("\nTargets\n");
    for (const int n : {1000, 10000}) {
        // value() gives a default Result for a key that is not there, so after a filtered or
        // failed run the check below skips the line instead of judging zeros.
        const Result inStep = results.value(qMakePair(int(InStep), n));
        if (inStep.msPerObject > 0)
            std::printf("  re-sync unchanged, %5d: %d list requests (one per kind: 3), %d other "
                        "requests, %.3f ms/object (target < 0.5 ms)  %s\n",
                        n, inStep.listRequests, inStep.otherRequests, inStep.msPerObject,
                        inStep.listRequests == 3 && inStep.otherRequests == 0
                                && inStep.msPerObject < 0.5
                            ? "met"
                            : "MISSED");
    }
    // Targets in documents per second: 100 allows 10 ms for a document, 350 a little under 2.9 ms.
    const struct { Profile profile; double target; } rates[] = {{NewLocally, 100}, {NewOnServer, 350}};
    for (const auto &rate : rates) {
        for (const int n : {1000, 10000}) {
            const Result r = results.value(qMakePair(int(rate.profile), n));
            if (r.msPerObject > 0)
                std::printf("  %-34s %5d: %6.0f documents/s (target >= %.0f)  %s\n",
                            profileNames[rate.profile], n, 1000.0 / r.msPerObject, rate.target,
                            1000.0 / r.msPerObject >= rate.target ? "met" : "MISSED");
        }
    }
    // Compares the cost per document at both sizes, so it needs both runs. With 2.0 ms at 1,000
    // and 2.6 ms at 10,000 the ratio is 1.3, which meets a limit of 1.5 but misses 1.2.
    for (int p = InStep; p <= NewLocally; ++p) {
        const Result small = results.value(qMakePair(p, 1000));
        const Result large = results.value(qMakePair(p, 10000));
        // A first download keeps its per-document cost within 1.2x; the others within 1.5x.
        const double limit = p == NewOnServer ? 1.2 : 1.5;
        if (small.msPerObject > 0 && large.msPerObject > 0)
            std::printf("  %-34s cost per object at 10,000 / at 1,000: %.2fx (target <= %.1fx)  %s\n",
                        profileNames[p], large.msPerObject / small.msPerObject, limit,
                        large.msPerObject / small.msPerObject <= limit ? "met" : "MISSED");
    }
}

// Drops debug and info messages and sends the rest to stderr, so they do not mix with the tables
// on stdout.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

// A single iteration is one complete synchronisation. With manual time the report uses the value
// given to SetIterationTime, which keeps the preparation inside the loop out of it.
BENCHMARK(syncInStep)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(syncNewOnServer)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(syncNewLocally)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does at start (see localtimezone.h).
    pinLocalTimeZone();
    TestHome home;
    qInstallMessageHandler(quietMessages);
    LowDelayApplication<QGuiApplication> app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Set before the Service below is constructed, so that the user folder lies under the test
    // home by the time the sign-in state is read.
    ZADEAuth::instance().setUsersRoot(home.subPath(QStringLiteral("users")));
    // Measured before the benchmarks, because syncRun already uses the limits for its disk_share
    // counter.
    limits = measureMachineLimits(home.subPath(QStringLiteral("limits")));
    Service s;
    service = &s;
    benchmark::RunSpecifiedBenchmarks();
    // The table needs just results and limits, so the service is no longer used from here on.
    service = nullptr;
    printTable();
    return 0;
}
