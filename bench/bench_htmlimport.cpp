// A paste of HTML naming 50 remote pictures, each answered by the fake service after 20 ms,
// against the same 50 pictures stored with ImagesDatabase::addImage alone in the same run.
// The import fetches the pictures one after the other, so its ideal is 50 rounds of latency
// plus the storing baseline; the table shows how close it comes.
// Run: bench_htmlimport
#include "htmlimport.h"
#include "imagesdatabase.h"
#include "onlineservice.h"
#include "testhome.h"
#include "zadeauth.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Times the import of pasted HTML with remote pictures and the plain storing of the same pictures,
// then judges the first by the second. main creates the pictures and a fake service that serves
// them by number, and the two benchmarks leave their mean times in importMs and storeMs.
// printTable reads these afterwards, so it has to run last. The service pointer is set just while
// the benchmarks run.
constexpr int pictureCount = 50;
constexpr int latencyMs = 20;

// Points to a local of main and is null before and after the run, so pasteHtml and the import may
// be called only from a benchmark.
OnlineService *service = nullptr;
QList<QByteArray> pictures;
// Mean time of one whole batch in milliseconds; 0 means that the benchmark has not stored a
// result.
double importMs = 0;
double storeMs = 0;

// Makes a different plain colour for each of the 50 numbers: picture 0 has red 0 and blue 200,
// picture 49 has red 245 and blue 151. The remainders keep the channels in range for larger
// numbers too, though red values then start to wrap at 52.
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

QByteArray pasteHtml()
{
    QByteArray body;
    for (int i = 0; i < pictureCount; ++i)
        body += "<p>picture " + QByteArray::number(i) + "<img src=\""
            + service->http.url(QStringLiteral("/pics/%1.png").arg(i)).toEncoded() + "\"></p>";
    return "<html><head></head><body>" + body + "</body></html>";
}

void importRemotePictures(benchmark::State &state)
{
    // Leaving here keeps importMs at 0, which makes printTable omit the target line.
    if (!service->isReady()) {
        state.SkipWithError("sign-in to the fake service failed");
        return;
    }
    const QByteArray html = pasteHtml();
    double seconds = 0;
    for (auto _ : state) {
        // The new directory and database stay outside the measurement, and each iteration starts
        // with no pictures stored.
        state.PauseTiming();
        QTemporaryDir dir;
        ImagesDatabase db;
        db.open(dir.filePath("Images"), true);
        // The import works on its own copy, so each iteration gets the same text with the remote
        // addresses.
        QByteArray pasted = html;
        QList<qint64> ids;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const bool ok = importPastedHtml(pasted, ZADEAuth::instance().networkAccessManager(), ids,
                                         &db, false);
        // This clock stops before the directory and database are destroyed at the end of the loop
        // body. The benchmark's own timer still covers that, so its figure can be higher than
        // importMs.
        seconds += clock.nsecsElapsed() / 1e9;
        if (!ok || ids.size() != pictureCount)
            state.SkipWithError("not every picture was imported");
    }
    // A total of 3.9 s over 3 iterations gives 1300 ms per batch and 26 ms per picture.
    importMs = seconds * 1000.0 / double(state.iterations());
    state.counters["ms_per_picture"] = importMs / pictureCount;
}

void storePictures(benchmark::State &state)
{
    // Decoding happens before the loop, so the baseline holds the cost of addImage alone.
    QList<QPixmap> pixmaps;
    for (const QByteArray &bytes : pictures) {
        QPixmap pixmap;
        pixmap.loadFromData(bytes);
        pixmaps << pixmap;
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ImagesDatabase db;
        db.open(dir.filePath("Images"), true);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        for (const QPixmap &pixmap : qAsConst(pixmaps)) {
            qint64 id = -1;
            if (!db.addImage(id, pixmap, QPixmap()))
                state.SkipWithError("storing failed");
        }
        seconds += clock.nsecsElapsed() / 1e9;
    }
    storeMs = seconds * 1000.0 / double(state.iterations());
    state.counters["ms_per_picture"] = storeMs / pictureCount;
}

void printTable()
{
    const double latency = double(pictureCount) * latencyMs;
    // 50 pictures at 20 ms make 1000 ms; with 150 ms of storing the ideal is 1150 ms, and an
    // import of up to 1495 ms meets the target. storePictures must have run, or its part of the
    // sum is 0.
    const double ideal = latency + storeMs;
    std::printf("\n%-40s %12s %14s\n", "50 pictures", "ms", "ms/picture");
    std::printf("%-40s %12.1f %14.2f\n", "import (paste, remote, sequential)", importMs,
                importMs / pictureCount);
    std::printf("%-40s %12.1f %14.2f\n", "addImage alone (baseline)", storeMs,
                storeMs / pictureCount);
    std::printf("%-40s %12.1f %14.2f\n", "latency alone (50 x 20 ms)", latency,
                double(latencyMs));
    std::printf("%-40s %12.1f %14.2f\n", "ideal: latency + baseline", ideal, ideal / pictureCount);
    std::printf("\nTargets\n");
    if (importMs > 0 && ideal > 0)
        std::printf("  import of 50 remote pictures: %.2fx the ideal (target <= 1.3x)  %s\n",
                    importMs / ideal, importMs <= 1.3 * ideal ? "met" : "MISSED");
}

// Drops debug and info messages, which would break up the table, and passes warnings and worse to
// stderr.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

// Three fixed iterations keep the run short, since one import waits for at least a second. Real
// time is reported because most of that wait uses no processor time.
BENCHMARK(importRemotePictures)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(storePictures)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Has to be set before QGuiApplication is created, which reads it to choose the platform
    // plugin. A value from the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestHome home;
    qInstallMessageHandler(quietMessages);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Filled before the run, because storePictures decodes this list and the route below answers
    // from it.
    for (int i = 0; i < pictureCount; ++i)
        pictures << pictureBytes(i);
    OnlineService online;
    service = &online;
    online.http.routeRegex("GET", QRegularExpression(QStringLiteral("^/pics/(\\d+)\\.png$")),
                           [](const FakeHttpRequest &request) {
                               // A request for /pics/7.png is answered with picture 7. A number
                               // past the end of the list yields an empty body, as QList::value
                               // returns a default value there.
                               const int i = request.captures.value(1).toInt();
                               return FakeHttpReply::text(200, pictures.value(i), "image/png");
                           },
                           latencyMs);
    benchmark::RunSpecifiedBenchmarks();
    service = nullptr;
    printTable();
    return 0;
}
