// Listing and reading documents of the service over loopback against the fake XML service:
// requests per object and time per object for N documents, and the parse cost of a list
// reply alone: time per document and the most heap held during the parse against the size
// of the reply, for the streaming reader and, as the baseline, a tree of the whole reply.
// Run: bench_serverstorages
#include "basedocumentsserverstorage.h"
#include "benchlimits.h"
#include "heapwatch.h"
#include "onlineservice.h"
#include "servicexml.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "zadeauth.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QMap>

#include <cstdio>

#include <memory>

namespace {

// A signed-in user and a fake service holding N documents with every field filled.
struct Service : OnlineService
{
    // Replaces the service's documents with n new ones and keeps their ids for the benchmarks that
    // read one by one. It may be called again for another n, so the old documents, ids and list
    // route go first.
    void fill(int n)
    {
        xml.clear();
        ids.clear();
        const QString aux = ServiceXml::attribsToText({{"editor", "rich"}, {"zoom", 1.25}});
        for (int i = 0; i < n; ++i) {
            ids << xml.add(FakeXmlService::Documents,
                           {{"title", QStringLiteral("Document number %1 with a title").arg(i)},
                            {"types", "1"},
                            {"keywords", "alpha,beta,gamma"},
                            {"description", QString(120, QLatin1Char('d'))},
                            {"categories-ids", QStringLiteral("%1,%2").arg(i % 50).arg(i % 7 + 100)},
                            {"unsorted", "0"},
                            {"hashtags", "#one,#two"},
                            {"auxiliary-data", aux},
                            {"longitude", "37.617635"},
                            {"latitude", "55.755814"},
                            {"zoom", "12"},
                            {"real-created-at", "2025-06-01T08:00:00Z"},
                            {"time-label", "2025-06-01"}});
        }
        // The list body is made once, so that the timing is the client's and the transfer's.
        if (listRoute)
            http.removeRoute(listRoute);
        // The route's handler holds its own copy of this text, so a later change to the documents
        // shows in listings only after another fill.
        const QByteArray body = xml.listBody(FakeXmlService::Documents);
        listRoute = http.route("GET", "/documents.xml", [body](const FakeHttpRequest &) {
            return FakeHttpReply::xml(body);
        });
    }

    TestTypesConfig types;
    QList<qint64> ids;
    // 0 stands for no route yet, so the first fill removes nothing.
    int listRoute = 0;
    // No benchmark asks for -1 documents, so the first prepare always fills.
    int filledWith = -1;
    // Evaluated once while the object is constructed, after the base class; prepare only looks at
    // the stored answer.
    bool online = isReady();
};

// Benchmarks are plain functions without a context argument, so they reach the service through
// this pointer. main sets it before the run and clears it afterwards.
Service *service = nullptr;

// Comes before the timed loop in each benchmark, so filling is not measured. Documents are made
// again only when n changes. After SkipWithError the benchmark's loop runs no iterations.
void prepare(benchmark::State &state, int n)
{
    if (!service->online) {
        state.SkipWithError("sign-in to the fake service failed");
        return;
    }
    if (service->filledWith != n) {
        service->fill(n);
        service->filledWith = n;
    }
}

// Takes the requests summed over all iterations and divides by iterations times n, the objects
// handled in total.
void perObject(benchmark::State &state, int n, qint64 requests)
{
    state.SetItemsProcessed(state.iterations() * n);
    // The rate divides the objects by the seconds and the inversion turns that over, giving
    // seconds per object: 10,000 objects in 0.5 s come to 0.00005, which the console shows as 50u.
    state.counters["us_per_object"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["requests_per_object"] =
        double(requests) / (double(state.iterations()) * n);
}

// The request log is emptied at the start of each iteration and its size added at the end, so each
// request is counted once. A listing of any other length than n is an error, not a faster result.
void listDocuments(benchmark::State &state)
{
    const int n = int(state.range(0));
    prepare(state, n);
    BaseDocumentsServerStorage storage(&service->types);
    qint64 requests = 0;
    for (auto _ : state) {
        service->http.clearLog();
        QList<BaseDocumentDescr> list;
        if (!storage.getObjects(list) || list.size() != n)
            state.SkipWithError("listing failed");
        requests += service->http.requests().size();
    }
    perObject(state, n, requests);
}

// Reads the documents one at a time by id, the costly counterpart to listDocuments. The id goes in
// through the descriptor and is compared afterwards, so an answer for another document fails.
void readDocuments(benchmark::State &state)
{
    const int n = int(state.range(0));
    prepare(state, n);
    BaseDocumentsServerStorage storage(&service->types);
    qint64 requests = 0;
    for (auto _ : state) {
        service->http.clearLog();
        for (const qint64 id : qAsConst(service->ids)) {
            BaseDocumentDescr d;
            d.id = id;
            if (!storage.getObjectDescr(d) || d.id != id)
                state.SkipWithError("read failed");
        }
        requests += service->http.requests().size();
    }
    perObject(state, n, requests);
}

// A synchronisation run: one listing, then every read answered from the cache.
void readDocumentsCached(benchmark::State &state)
{
    const int n = int(state.range(0));
    prepare(state, n);
    BaseDocumentsServerStorage storage(&service->types);
    qint64 requests = 0;
    for (auto _ : state) {
        service->http.clearLog();
        // Switched on before the listing, because the listing supplies what the reads below are
        // answered from. The reads' own requests would show up in requests_per_object.
        storage.setCachingEnabled(true);
        QList<BaseDocumentDescr> list;
        if (!storage.getObjects(list))
            state.SkipWithError("listing failed");
        for (const qint64 id : qAsConst(service->ids)) {
            BaseDocumentDescr d;
            d.id = id;
            bool exists = false;
            if (!storage.getObjectDescr(d) || !storage.hasObject(id, exists) || !exists)
                state.SkipWithError("cached read failed");
        }
        storage.setCachingEnabled(false);
        requests += service->http.requests().size();
    }
    perObject(state, n, requests);
}

// Filled in two steps: measureParse stores the sizes and TableReporter adds the time later. A time
// of 0 therefore means that no timing was reported.
struct ParseResult
{
    double usPerDocument = 0;
    double replyBytesPerDocument = 0;
    double peakBytes = 0;
};
// QMap iterates in key order, so the table lists the streaming rows first and each method's sizes
// ascending.
QMap<QPair<int, int>, ParseResult> parseResults;   // (0 stream / 1 tree, n)

// The parse of a list reply alone, without the transfer; `parse` returns the documents read.
void measureParse(benchmark::State &state, int method,
                  const std::function<int(const QByteArray &, BaseDocumentsApi &)> &parse)
{
    const int n = int(state.range(0));
    prepare(state, n);
    // Built outside the loop, so only the parse is timed.
    const QByteArray body = service->xml.listBody(FakeXmlService::Documents);
    BaseDocumentsApi api(&service->types);
    long long peak = 0;
    for (auto _ : state) {
        // What is already allocated, the reply text included, is subtracted from the peak, leaving
        // what the parse itself adds. The largest value of all iterations is kept.
        const long long before = HeapWatch::current();
        HeapWatch::resetPeak();
        // The callbacks return -1 on failure, which can never equal n.
        if (parse(body, api) != n)
            state.SkipWithError("parse failed");
        peak = qMax(peak, HeapWatch::peak() - before);
    }
    perObject(state, n, 0);
    ParseResult r;
    // The time is known only to the reporter. The library may call a benchmark several times while
    // it looks for an iteration count; each call overwrites this entry, and the reporter fills in
    // the time after the last one.
    r.usPerDocument = 0;
    r.replyBytesPerDocument = double(body.size()) / n;
    r.peakBytes = double(peak);
    state.counters["reply_bytes"] = double(body.size());
    state.counters["peak_heap_bytes"] = double(peak);
    state.counters["peak_vs_reply"] = double(peak) / body.size();
    parseResults[qMakePair(method, n)] = r;
}

// The reader hands the fields of each document to parseFields as it goes, with no tree of the
// reply. One ServiceTimes serves all documents of a parse.
void parseDocumentsList(benchmark::State &state)
{
    measureParse(state, 0, [](const QByteArray &body, BaseDocumentsApi &api) {
        QList<BaseDocumentDescr> list;
        ServiceTimes times;
        const auto result = BaseDocumentsApi::listReader().read<BaseDocumentDescr>(
            body, list, [&api, &times](const ServiceFields &f, BaseDocumentDescr &d) {
                return api.parseFields(f, d, times);
            });
        benchmark::DoNotOptimize(list);
        return result == ServiceListReader::Read ? list.size() : -1;
    });
}

// The baseline: the whole reply as a tree, then each element.
void parseDocumentsTree(benchmark::State &state)
{
    // The tree is still alive when the list is complete, so the measured peak holds both.
    measureParse(state, 1, [](const QByteArray &body, BaseDocumentsApi &api) {
        QDomDocument doc;
        if (!doc.setContent(body, false))
            return -1;
        QList<BaseDocumentDescr> list;
        const QDomElement root = doc.firstChildElement(QStringLiteral("documents"));
        for (QDomElement e = root.firstChildElement(QStringLiteral("document")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("document"))) {
            BaseDocumentDescr d;
            if (!api.parseDocument(e, d))
                return -1;
            list << d;
        }
        benchmark::DoNotOptimize(list);
        return list.size();
    });
}

// Google Benchmark's reporter sees the time; the table below needs it too.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    // Prints the usual console output first, then picks the two parse benchmarks out by name and
    // adds their time to the entry that measureParse left under the same method and n.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // rfind with position 0 is a test for a prefix. Renaming either parse function without
            // changing these texts would leave its time at 0.
            const std::string name = run.benchmark_name();
            const int method = name.rfind("parseDocumentsList", 0) == 0 ? 0
                : name.rfind("parseDocumentsTree", 0) == 0             ? 1
                                                                       : -1;
            if (method < 0)
                continue;
            // The name looks like "parseDocumentsList/10000/real_time"; stoi stops at the second
            // slash and gives 10000.
            const int n = std::stoi(name.substr(name.find('/') + 1));
            auto &r = parseResults[qMakePair(method, n)];
            // The time is per iteration in the run's own unit, and the multiplier is that unit's
            // number per second. 50 ms for 1,000 documents: 50 * 1e6 / 1000 / 1000 = 50 us a
            // document.
            r.usPerDocument = run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit) / n;
        }
    }
};

// Needs the results of both measureParse and TableReporter, so it has to follow the benchmark run.
void printTable(const MachineLimits &limits)
{
    printMachineLimits(limits);
    std::printf("\n%-24s %7s %14s %12s %16s %14s\n", "list parse", "N", "reply B/doc",
                "us/document", "peak heap (KB)", "peak / reply");
    for (auto it = parseResults.cbegin(); it != parseResults.cend(); ++it) {
        const ParseResult &r = it.value();
        const int n = it.key().second;
        std::printf("%-24s %7d %14.0f %12.1f %16.0f %13.2fx\n",
                    it.key().first == 0 ? "streaming (this build)" : "tree of the reply",
                    n, r.replyBytesPerDocument, r.usPerDocument, r.peakBytes / 1024,
                    r.peakBytes / (r.replyBytesPerDocument * n));
    }
    // value() returns an empty result for a missing key, so the comparison with the disk is left
    // out when the streaming parse of 10,000 was filtered out. At 25 us a document it would show
    // 40,000 documents a second.
    const double us = parseResults.value(qMakePair(0, 10000)).usPerDocument;
    if (us > 0)
        std::printf("  (no disk work here: %.0f documents/s parsed = %.1fx the fsyncs/s and %.1fx "
                    "the commits/s of this disk)\n",
                    1e6 / us, 1e6 / us / limits.fsyncsPerSecond(),
                    1e6 / us / limits.commitsPerSecond());
    std::printf("\nTargets\n");
    for (const int n : {1000, 10000}) {
        const ParseResult r = parseResults.value(qMakePair(0, n));
        // Sizes that were not timed get no verdict.
        if (r.usPerDocument <= 0)
            continue;
        // Bytes per document times n is the reply's size again: a peak of 6 MB over a 3 MB reply
        // gives 2x.
        const double ratio = r.peakBytes / (r.replyBytesPerDocument * n);
        std::printf("  list parse of %5d: %.1f us/document (target <= 40), peak %.2fx the reply "
                    "(target <= 3x)  %s\n",
                    n, r.usPerDocument, ratio,
                    r.usPerDocument <= 40 && ratio <= 3 ? "met" : "MISSED");
    }
}

// Drops debug and info messages, so they do not mix with the tables; warnings and worse still
// reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

BENCHMARK(listDocuments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Real time is the time TableReporter reads. The first Arg must stay n, as the reporter takes it
// from the name.
BENCHMARK(parseDocumentsList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseDocumentsTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readDocuments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(readDocumentsCached)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    TestHome home;
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Measured before the fake service exists and any benchmark runs, so neither loads the disk
    // meanwhile.
    const MachineLimits limits = measureMachineLimits(home.subPath(QStringLiteral("limits")));
    // Constructed after the application object and so destroyed before it. It lives until main
    // returns, beyond the last use of the pointer.
    Service s;
    service = &s;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    service = nullptr;
    printTable(limits);
    ZADEAuth::resetInstance();
    return 0;
}
