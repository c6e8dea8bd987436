// Uploading and downloading 50 pictures against the fake images service with 50 ms of latency
// on every reply: the total time against the ideal of ceil(50 / 6) rounds of latency in each
// direction (a download is two requests in a row: the picture, then its auxiliary data), and
// the most requests seen in flight. The pictures are decoded, fitted and encoded in worker
// threads; their records and files are written in this thread, so the table also shows what
// those writes cost per picture against the machine's limits measured first.
// Run: bench_imagesync
#include "benchlimits.h"
#include "fakeimagesservice.h"
#include "imagesasyncsynchronizer.h"
#include "imagesdatabase.h"
#include "lowdelayapplication.h"
#include "onlineservice.h"
#include "testhome.h"
#include "zadeauth.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Runs batches of uploads and downloads through ImagesAsyncSynchronizer against a slow fake
// service and expresses their time in rounds of latency. Two further benchmarks store pictures
// without a network, to show how much of a download is local work. Each benchmark leaves its
// figures in a named entry of rows, from which printTable builds the table and the verdict once
// all have run. main measures the machine's limits first and owns the service that the benchmarks
// reach through a global pointer.
constexpr int latencyMs = 50;
// Filled once by main before the benchmarks start; printTable uses it to estimate the disk time.
MachineLimits limits;

// The figures of one table line. A field that a benchmark does not set stays 0, and printTable
// takes a 0 as not measured.
struct Row
{
    double roundsVsIdeal = 0;
    double idealRounds = 0;
    double rounds = 0;
    double msPerPicture = 0;
    double commitsPerPicture = 0;
};
// Keyed by the label that is printed, so the lines come out in alphabetical order and not in the
// order of the runs.
std::map<std::string, Row> rows;

QByteArray pictureBytes(int i)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(i * 5 % 256, 80, 200 - i % 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A signed-in user and the images interface of a fake service that answers after 50 ms.
struct Service : OnlineService
{
    // The base class and both members are initialised before this body runs, so isReady() is
    // called before the latency is set.
    Service() { http.setLatency(latencyMs); }

    // Takes the address of the base class's server, which already exists because bases are
    // constructed before members.
    FakeImagesService images{&http};
    bool online = isReady();
};

Service *service = nullptr;

// Keeps the greatest number of requests the synchronizer had in flight.
struct InFlightWatch
{
    // Samples the count whenever a picture finishes and adds that picture back in, so five others
    // still in flight are recorded as six. The connections live as long as the synchronizer and
    // write through this object, so it must not be moved, and no more signals may arrive once it
    // is gone. uploadAll and downloadAll wait for the end of their batch before that.
    InFlightWatch(ImagesAsyncSynchronizer &sync, bool upload)
    {
        QObject::connect(&sync, &ImagesAsyncSynchronizer::uploadFinished, &sync, [this, &sync, upload] {
            if (upload)
                most = qMax(most, sync.uploadsInFlight() + 1);
        });
        QObject::connect(&sync, &ImagesAsyncSynchronizer::downloadFinished, &sync, [this, &sync, upload] {
            if (!upload)
                most = qMax(most, sync.downloadsInFlight() + 1);
        });
    }
    int most = 0;
};

bool uploadAll(ImagesDatabase &db, const QList<qint64> &ids, int *mostInFlight)
{
    // A new synchronizer for each batch, so no results of an earlier batch can satisfy the check
    // below.
    ImagesAsyncSynchronizer sync(&db);
    InFlightWatch watch(sync, true);
    for (qint64 id : ids)
        sync.uploadImage(id);
    sync.waitForUploads();
    // Keeps the greatest value over several batches. The warm-up batch passes null and leaves no
    // trace in the figure.
    if (mostInFlight)
        *mostInFlight = qMax(*mostInFlight, watch.most);
    // The wait returns nothing, so success is established picture by picture: one without a result
    // fails the whole batch.
    for (qint64 id : ids) {
        qint64 serverId = -1;
        QString url;
        if (!sync.uploadResult(id, serverId, url))
            return false;
    }
    return true;
}

bool downloadAll(ImagesDatabase &db, const QList<qint64> &serverIds, int *mostInFlight)
{
    ImagesAsyncSynchronizer sync(&db);
    InFlightWatch watch(sync, false);
    // The address that src() gives is also the key under which the result is looked up below, so
    // both calls must use the same one.
    for (qint64 id : serverIds)
        sync.downloadImage(service->images.src(id), id);
    sync.waitForDownloads();
    if (mostInFlight)
        *mostInFlight = qMax(*mostInFlight, watch.most);
    for (qint64 id : serverIds) {
        qint64 localId = -1;
        if (!sync.downloadResult(service->images.src(id), localId))
            return false;
    }
    return true;
}

void report(benchmark::State &state, int n, int requestsInARow, double seconds, int mostInFlight)
{
    // With six requests at a time, 50 pictures need 9 rounds for uploads and 18 for downloads.
    // Dividing as double matters: integer division would give 8 before ceil could round up.
    const double idealRounds = std::ceil(double(n) / ImagesAsyncSynchronizer::maxRequestsInFlight)
        * requestsInARow;
    // 1.5 s over 3 iterations is 500 ms per batch, or 10 rounds of 50 ms, which is 1.11 times the
    // ideal of 9.
    const double rounds = seconds / state.iterations() * 1000.0 / latencyMs;
    state.counters["ideal_rounds"] = idealRounds;
    state.counters["latency_rounds"] = rounds;
    state.counters["vs_ideal"] = rounds / idealRounds;
    state.counters["max_in_flight_client"] = mostInFlight;
    state.counters["max_in_flight_server"] = service->http.maxInFlight();
    // The number of requests per picture also selects the entry. It is updated in place, so the
    // commit count that downloadPictures stored before stays.
    Row &row = rows[requestsInARow == 1 ? "upload" : "download"];
    row.idealRounds = idealRounds;
    row.rounds = rounds;
    row.roundsVsIdeal = rounds / idealRounds;
    row.msPerPicture = seconds / state.iterations() * 1000.0 / n;
    // The limit is checked on the client's count and on the server's own, so requests that the
    // synchronizer does not count would show up too.
    if (mostInFlight > ImagesAsyncSynchronizer::maxRequestsInFlight
        || service->http.maxInFlight() > ImagesAsyncSynchronizer::maxRequestsInFlight)
        state.SkipWithError("more than six requests were in flight");
}

void uploadPictures(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!service->online) {
        state.SkipWithError("sign-in to the fake service failed");
        return;
    }
    QTemporaryDir dir;
    ImagesDatabase db;
    db.open(dir.filePath("Images"), true);
    QList<qint64> ids;
    for (int i = 0; i < n; ++i) {
        qint64 id = -1;
        db.addImageFromData(id, pictureBytes(i), QByteArray());
        ids << id;
    }
    // The first batch opens the connections; the timed ones replace the pictures.
    uploadAll(db, ids, nullptr);
    // Comes after the warm-up, so the server's maximum covers the timed batches alone.
    service->http.resetMaxInFlight();
    double seconds = 0;
    int most = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool ok = uploadAll(db, ids, &most);
        seconds += clock.nsecsElapsed() / 1e9;
        if (!ok)
            state.SkipWithError("an upload failed");
    }
    report(state, n, 1, seconds, most);
}

// Adds just the pictures that are still missing, so a second call for 50 adds none and returns the
// same ids. The list outlives a single benchmark and fits only the service it was filled from.
QList<qint64> servicePictures(int n)
{
    static QList<qint64> serverIds;
    while (serverIds.size() < n)
        serverIds << service->images.add(pictureBytes(serverIds.size()),
                                          FakeImagesService::rawDataFor("links"));
    return serverIds.mid(0, n);
}

void downloadPictures(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!service->online) {
        state.SkipWithError("sign-in to the fake service failed");
        return;
    }
    // The pictures are placed on the service directly, before the clock starts, so the download
    // does not depend on the upload code.
    const QList<qint64> serverIds = servicePictures(n);
    {
        QTemporaryDir dir;
        ImagesDatabase db;
        db.open(dir.filePath("Images"), true);
        // An untimed batch into a database that is thrown away, so the timed batches find the
        // connections already opened.
        downloadAll(db, serverIds, nullptr);
    }
    service->http.resetMaxInFlight();
    double seconds = 0;
    int most = 0;
    for (auto _ : state) {
        // Each iteration downloads into an empty database, so all pictures have to be stored
        // again; creating it is not part of the time.
        state.PauseTiming();
        QTemporaryDir dir;
        ImagesDatabase db;
        db.open(dir.filePath("Images"), true);
        state.ResumeTiming();
        hookCommits();
        // Reset after the database is open, so the commits made while creating it are not counted.
        resetCommitCount();
        QElapsedTimer clock;
        clock.start();
        const bool ok = downloadAll(db, serverIds, &most);
        seconds += clock.nsecsElapsed() / 1e9;
        if (!ok)
            state.SkipWithError("a download failed");
        // Each iteration overwrites this, so the table shows the commits of the last batch.
        rows["download"].commitsPerPicture = double(commitCount()) / n;
    }
    report(state, n, 2, seconds, most);
}

// The baseline of a download batch: what storing the same pictures costs without a network
// (decoding, picture and preview files, record and service fields), all in this thread.
void storePictures(benchmark::State &state)
{
    const int n = int(state.range(0));
    QList<QByteArray> pictures;
    for (int i = 0; i < n; ++i)
        pictures << pictureBytes(i);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ImagesDatabase db;
        db.open(dir.filePath("Images"), true);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < n; ++i) {
            qint64 id = -1;
            // The order matters: addImageFromData sets the id that the two calls after it use, and
            // a failure skips the rest. The made-up server ids run from 1 to n.
            if (!db.addImageFromData(id, pictures.at(i), QByteArray()) || !db.setServerId(id, i + 1)
                || !db.setServerUrl(id, QStringLiteral("/images/%1_image.jpg").arg(i + 1)))
                state.SkipWithError("storing failed");
        }
        seconds += clock.nsecsElapsed() / 1e9;
    }
    // 1.5 s over 3 iterations of 50 pictures is 150 pictures at 10 ms each.
    state.counters["ms_per_picture"] = seconds * 1000.0 / (double(state.iterations()) * n);
    rows["store all in one thread"].msPerPicture = seconds * 1000.0 / (double(state.iterations()) * n);
}

// The part of a download that stays in this thread: the record, the two files and the
// service fields of pictures prepared beforehand.
void writePreparedPictures(benchmark::State &state)
{
    const int n = int(state.range(0));
    // Decoding and encoding are done here, before the loop, so the timed part contains the writes
    // alone.
    QList<ImagesDatabase::PreparedPicture> prepared;
    for (int i = 0; i < n; ++i)
        prepared << ImagesDatabase::preparePicture(pictureBytes(i), QByteArray());
    double seconds = 0;
    long long commits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ImagesDatabase db;
        db.open(dir.filePath("Images"), true);
        hookCommits();
        resetCommitCount();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < n; ++i) {
            qint64 id = -1;
            // A single call writes what storePictures spreads over three, and the commit count
            // shows what that costs per picture.
            if (!db.addDownloadedImage(id, prepared.at(i), i + 1,
                                       QStringLiteral("/images/%1_image.jpg").arg(i + 1)))
                state.SkipWithError("storing failed");
        }
        seconds += clock.nsecsElapsed() / 1e9;
        // Summed over all iterations and divided by all pictures below, unlike the download's
        // count, which comes from its last batch.
        commits += commitCount();
    }
    Row &row = rows["writes in this thread"];
    row.msPerPicture = seconds * 1000.0 / (double(state.iterations()) * n);
    row.commitsPerPicture = double(commits) / (double(state.iterations()) * n);
    state.counters["ms_per_picture"] = row.msPerPicture;
    state.counters["commits_per_picture"] = row.commitsPerPicture;
}

void printTable()
{
    printMachineLimits(limits);
    std::printf("\n%-26s %12s %12s %10s %12s %13s %12s %9s\n", "50 pictures", "rounds",
                "ideal", "vs ideal", "ms/picture", "commits/pic", "disk ms/pic", "of limit");
    for (const auto &entry : rows) {
        const Row &r = entry.second;
        // Two picture files are saved (each one fsync) beside the commits.
        const bool writes = r.commitsPerPicture > 0;
        // Rows without a commit count get no disk estimate. Where there is one, the last column
        // shows its share of the measured time: 3 ms of 12 ms is 25%.
        const double disk = writes ? limits.diskMsPerObject(r.commitsPerPicture, 2) : 0;
        std::printf("%-26s %12.1f %12.0f %9.2fx %12.2f %13.2f %12.2f %8.0f%%\n",
                    entry.first.c_str(), r.rounds, r.idealRounds, r.roundsVsIdeal,
                    r.msPerPicture, r.commitsPerPicture, disk,
                    r.msPerPicture > 0 ? 100.0 * disk / r.msPerPicture : 0.0);
    }
    std::printf("  (disk ms/pic: commits at the measured commit time plus two file fsyncs)\n");
    // The [] operator adds an empty entry for a benchmark that was filtered out. It is used after
    // the loop, so the table has no such line, and the tests for values above 0 leave out its
    // target.
    const Row download = rows["download"];
    const Row written = rows["writes in this thread"];
    std::printf("\nTargets\n");
    if (download.roundsVsIdeal > 0)
        std::printf("  50 picture downloads: %.2fx the ideal rounds (target <= 1.3x)  %s\n",
                    download.roundsVsIdeal, download.roundsVsIdeal <= 1.3 ? "met" : "MISSED");
    // 8 ms per picture would be 400 ms for the batch, or 8 rounds. The factor 50 has to match the
    // Arg(50) of the registrations.
    if (written.msPerPicture > 0)
        std::printf("  the writes of 50 pictures in this thread alone take %.0f ms = %.1f rounds "
                    "of %d ms\n",
                    written.msPerPicture * 50, written.msPerPicture * 50 / latencyMs, latencyMs);
}

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

// Real time is used because the batches mostly wait for replies and do part of their work in other
// threads, which the processor time of this thread would miss.
BENCHMARK(uploadPictures)->Arg(50)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(downloadPictures)->Arg(50)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(storePictures)->Arg(50)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(writePreparedPictures)->Arg(50)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestHome home;
    qInstallMessageHandler(quietMessages);
    // The program's application: its uploads do not wait on delayed acknowledgements.
    LowDelayApplication<QGuiApplication> app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Measured while nothing else is running, in a directory of the temporary home, so the disk
    // figures are not disturbed by the benchmarks.
    limits = measureMachineLimits(home.subPath(QStringLiteral("limits")));
    Service s;
    service = &s;
    benchmark::RunSpecifiedBenchmarks();
    service = nullptr;
    printTable();
    // Done while the application and the service still exist; both are destroyed when main
    // returns.
    ZADEAuth::resetInstance();
    return 0;
}
