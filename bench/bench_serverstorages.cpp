// Listing and reading documents of the service over loopback against the fake XML service:
// requests per object and time per object for N documents, and the parse cost of a list
// reply alone. Run: bench_serverstorages
#include "basedocumentsserverstorage.h"
#include "onlineservice.h"
#include "servicexml.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "zadeauth.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMap>

#include <memory>

namespace {

// A signed-in user and a fake service holding N documents with every field filled.
struct Service : OnlineService
{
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
        const QByteArray body = xml.listBody(FakeXmlService::Documents);
        listRoute = http.route("GET", "/documents.xml", [body](const FakeHttpRequest &) {
            return FakeHttpReply::xml(body);
        });
    }

    TestTypesConfig types;
    QList<qint64> ids;
    int listRoute = 0;
    int filledWith = -1;
    bool online = isReady();
};

Service *service = nullptr;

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

void perObject(benchmark::State &state, int n, qint64 requests)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["us_per_object"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["requests_per_object"] =
        double(requests) / (double(state.iterations()) * n);
}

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

// The parse of a list reply alone, without the transfer.
void parseDocumentsList(benchmark::State &state)
{
    const int n = int(state.range(0));
    prepare(state, n);
    const QByteArray body = service->xml.listBody(FakeXmlService::Documents);
    BaseDocumentsApi api(&service->types);
    for (auto _ : state) {
        QList<BaseDocumentDescr> list;
        ServiceTimes times;
        const auto result = BaseDocumentsApi::listReader().read<BaseDocumentDescr>(
            body, list, [&api, &times](const ServiceFields &f, BaseDocumentDescr &d) {
                return api.parseFields(f, d, times);
            });
        if (result != ServiceListReader::Read || list.size() != n)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(list);
    }
    perObject(state, n, 0);
}

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

BENCHMARK(listDocuments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(parseDocumentsList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(readDocuments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(readDocumentsCached)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    TestHome home;
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Service s;
    service = &s;
    benchmark::RunSpecifiedBenchmarks();
    service = nullptr;
    ZADEAuth::resetInstance();
    return 0;
}
