// The storage forms of a rich-text document of 1 MB with 500 pictures, against the baseline of
// parsing and serialising the same HTML once with the HTML wrapper in the same run: writing the
// data file (old and new HTML parsed), the conversion to the service's form when every picture
// has its service id already, and the export package (beside the time to copy the picture
// bytes alone). Then the conversion of a document with 50 new pictures against the fake images
// service at 50 ms latency, beside the synchronizer uploading the same 50 pictures alone.
// Run: bench_documentforms
#include "basedocumentdescr.h"
#include "documentdataforms.h"
#include "editordocument.h"
#include "fakeimagesservice.h"
#include "imagesasyncsynchronizer.h"
#include "imagesdatabase.h"
#include "lxmlhtmldocument.h"
#include "onlineservice.h"
#include "testhome.h"
#include "zadeauth.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Corpus makes pictureCount pictures and toService expects exactly that many service ids back. The
// headings in printTable spell out 500 pictures, 50 new pictures and 50 ms as plain text, so they
// have to change together with these constants.
constexpr int pictureCount = 500;
constexpr int newPictures = 50;
constexpr int latencyMs = 50;

// Filled by the benchmarks under fixed names and read by printTable under the same names. A name
// that never ran reads as 0, because operator[] creates the entry, so the ratios need a full run.
std::map<std::string, double> msOf;   // mean milliseconds per operation

// The input shared by the benchmarks that upload nothing, built once in main. Member order
// matters: forms is given a pointer to db and is destroyed before it, and dir, declared first, is
// removed last, after db has let go of its files.
struct Corpus
{
    QTemporaryDir dir;
    ImagesDatabase db;
    QList<qint64> ids;
    QByteArray html;
    DocumentDataForms forms;

    Corpus()
    {
        db.open(dir.filePath(QStringLiteral("Images")), true);
        // The text is 26 bytes, so 78 repeats make 2,028 bytes a paragraph and 500 paragraphs make
        // 1,014,000 bytes, the megabyte of the corpus before any tags.
        const QByteArray text = QByteArray("Words of a long document, ").repeated(78);
        for (int i = 0; i < pictureCount; ++i) {
            QImage image(64, 48, QImage::Format_RGB32);
            // The remainder keeps the red part within the 0 to 255 that QColor accepts: picture
            // 300 gets 44.
            image.fill(QColor(i % 256, 100, 200));
            qint64 id = -1;
            db.addImage(id, QPixmap::fromImage(image), QPixmap());
            // Each picture gets a service id (1000 to 1499) and a URL up front, so toService
            // measures the conversion of known pictures and no upload.
            db.setServerId(id, 1000 + i);
            db.setServerUrl(id, QStringLiteral("/images/%1_image.jpg").arg(1000 + i));
            ids << id;
            html += "<p>" + text + "<img src=\""
                + QUrl::fromLocalFile(db.previewPath(id)).toEncoded() + "\" data-local-id=\""
                + QByteArray::number(id) + "\"></p>\n";
        }
        forms.html().setImagesDatabase(&db);
        forms.setHasStorages(true);
    }
};

Corpus *corpus = nullptr;

// Called after the loop, when iterations() is final. totalMs covers the whole loop: 600 ms over 30
// iterations is stored as 20 ms. A later call with the same name replaces the figure.
void record(benchmark::State &state, const char *name, double totalMs)
{
    msOf[name] = totalMs / double(state.iterations());
    state.counters["bytes"] = corpus->html.size();
}

void baseline(benchmark::State &state)
{
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        LXmlHtmlDocument doc;
        if (!doc.parse(corpus->html))
            state.SkipWithError("the HTML does not parse");
        // Handing the result over keeps the compiler from dropping the serialising as unused work.
        benchmark::DoNotOptimize(doc.toHtml());
    }
    record(state, "baseline", timer.nsecsElapsed() / 1e6);
}

void copyPictures(benchmark::State &state)
{
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        // Each picture file is read whole into memory and nothing is written. The sum of the sizes
        // exists so that the reads have a result that is used.
        qint64 total = 0;
        for (qint64 id : corpus->ids) {
            QFile file(corpus->db.imagePath(id));
            file.open(QIODevice::ReadOnly);
            total += file.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
    record(state, "copy pictures", timer.nsecsElapsed() / 1e6);
}

void writeDocument(benchmark::State &state)
{
    BaseDocumentDescr descr;
    descr.type = 0;
    const QString path = corpus->dir.filePath(QStringLiteral("document.bin"));
    EditorDocument doc(corpus->html);
    QPixmap preview;
    QString pretext;
    // The file holds the same document already, so the old HTML is read and parsed as well.
    corpus->forms.write(descr, &doc, preview, pretext, path);
    // The clock starts after the first write above, so the iterations all replace an existing file
    // and none of them creates it.
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        if (!corpus->forms.write(descr, &doc, preview, pretext, path))
            state.SkipWithError(qPrintable(corpus->forms.lastError()));
    }
    record(state, "write", timer.nsecsElapsed() / 1e6);
    // Checked once, after the time is recorded, so reading back costs the measurement nothing. The
    // HTML must come back byte for byte, and write must have filled in the preview.
    EditorDocument back;
    if (!corpus->forms.read(descr, &back, path) || back.html != corpus->html || preview.isNull())
        state.SkipWithError("the written document does not read back");
}

void toService(benchmark::State &state)
{
    BaseDocumentDescr descr;
    descr.type = 0;
    EditorDocument doc(corpus->html);
    QElapsedTimer timer;
    timer.start();
    // Declared outside the loop so that the last conversion is still there for the check below.
    QByteArray content;
    QByteArray binary;
    for (auto _ : state) {
        if (!corpus->forms.toServer(descr, &doc, content, binary))
            state.SkipWithError(qPrintable(corpus->forms.lastError()));
    }
    record(state, "to service", timer.nsecsElapsed() / 1e6);
    // The two attribute names don't overlap: data-local-id does not contain data-id, so the count
    // sees service ids alone. It must be 500, with no local id left over.
    if (content.count("data-id=\"") != pictureCount || content.contains("data-local-id"))
        state.SkipWithError("the pictures are not in the service form");
}

void exportPackage(benchmark::State &state)
{
    BaseDocumentDescr descr;
    descr.type = 0;
    EditorDocument doc(corpus->html);
    RawData out;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        if (!corpus->forms.exportRaw(descr, &doc, &out))
            state.SkipWithError(qPrintable(corpus->forms.lastError()));
    }
    record(state, "export", timer.nsecsElapsed() / 1e6);
    // The size of the package from the last iteration; out is reused by all of them.
    state.counters["package_bytes"] = out.data.size();
}

// ---- 50 new pictures at 50 ms ----

struct Service : OnlineService
{
    Service() { http.setLatency(latencyMs); }
    // The base class, and http with it, is constructed before this member and destroyed after it,
    // so the pointer stays valid for the whole life of images.
    FakeImagesService images{&http};
};

Service *service = nullptr;

// Adds pictures that have no service id, unlike those of Corpus, and builds the HTML that refers
// to them. Both callers run it before starting their timer, so creating the pictures is not
// measured.
QList<qint64> freshPictures(ImagesDatabase &db, QByteArray &html)
{
    QList<qint64> ids;
    html.clear();
    for (int i = 0; i < newPictures; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        // The highest value is 49 * 5 = 245, so the remainder never wraps and the 50 pictures of
        // one call differ in colour.
        image.fill(QColor(i * 5 % 256, 80, 120));
        qint64 id = -1;
        db.addImage(id, QPixmap::fromImage(image), QPixmap());
        ids << id;
        html += "<p>picture " + QByteArray::number(i) + "<img src=\""
            + QUrl::fromLocalFile(db.previewPath(id)).toEncoded() + "\" data-local-id=\""
            + QByteArray::number(id) + "\"></p>";
    }
    return ids;
}

void uploadAlone(benchmark::State &state)
{
    QTemporaryDir dir;
    ImagesDatabase db;
    db.open(dir.filePath(QStringLiteral("Images")), true);
    double total = 0;
    for (auto _ : state) {
        QByteArray html;
        const QList<qint64> ids = freshPictures(db, html);
        QElapsedTimer timer;
        // The time covers creating the synchronizer, queueing the uploads and waiting for them.
        // One request after another would wait at least 50 * 50 ms = 2,500 ms.
        timer.start();
        ImagesAsyncSynchronizer sync(&db);
        for (qint64 id : ids)
            sync.uploadImage(id);
        sync.waitForUploads();
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        // The benchmark is registered with manual time, which is given in seconds; without this
        // call the pictures made above would not be kept out of the result.
        state.SetIterationTime(ms / 1000.0);
        qint64 serverId = -1;
        QString url;
        if (!sync.uploadResult(ids.last(), serverId, url))
            state.SkipWithError("an upload failed");
    }
    msOf["upload alone"] = total / double(state.iterations());
}

void uploadInDocument(benchmark::State &state)
{
    QTemporaryDir dir;
    ImagesDatabase db;
    db.open(dir.filePath(QStringLiteral("Images")), true);
    // A DocumentDataForms of its own on a new database: the one in corpus looks its pictures up in
    // the corpus database, where these don't exist.
    DocumentDataForms forms;
    forms.html().setImagesDatabase(&db);
    forms.setHasStorages(true);
    BaseDocumentDescr descr;
    descr.type = 0;
    double total = 0;
    for (auto _ : state) {
        QByteArray html;
        freshPictures(db, html);
        EditorDocument doc(html);
        QByteArray content;
        QByteArray binary;
        QElapsedTimer timer;
        timer.start();
        const bool ok = forms.toServer(descr, &doc, content, binary);
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        state.SetIterationTime(ms / 1000.0);
        // A successful return is not enough: each of the 50 pictures must carry a service id in
        // the content.
        if (!ok || content.count("data-id=\"") != newPictures)
            state.SkipWithError(qPrintable(forms.lastError()));
    }
    msOf["upload in document"] = total / double(state.iterations());
}

void printTable()
{
    const double base = msOf["baseline"];
    const double copy = msOf["copy pictures"];
    std::printf("\n%-34s %12s %12s %12s\n", "1 MB, 500 pictures", "ms", "x baseline", "target");
    std::printf("%-34s %12.1f %12s %12s\n", "baseline: parse + serialise", base, "1.00", "");
    std::printf("%-34s %12.1f %12s %12s\n", "copy the picture bytes", copy, "", "");
    std::printf("%-34s %12.1f %11.2fx %12s\n", "writeDocumentData", msOf["write"],
                msOf["write"] / base, "<= 3x");
    std::printf("%-34s %12.1f %11.2fx %12s\n", "dataToServerFormat (all known)",
                msOf["to service"], msOf["to service"] / base, "<= 2x");
    // The copying time is taken off before dividing, to match a target that allows it on top. With
    // a baseline of 20 ms, copying 5 ms and an export of 50 ms this prints 2.25x, and the check
    // below compares 50 with 3 * 20 + 5 = 65.
    std::printf("%-34s %12.1f %11.2fx %12s\n", "exportDataToRaw",
                msOf["export"], (msOf["export"] - copy) / base, "<= 3x + copy");
    std::printf("\n%-34s %12s %12s %12s\n", "50 new pictures, 50 ms latency", "ms",
                "x alone", "target");
    std::printf("%-34s %12.1f %12s %12s\n", "synchronizer uploads alone", msOf["upload alone"],
                "1.00", "");
    std::printf("%-34s %12.1f %11.2fx %12s\n", "dataToServerFormat",
                msOf["upload in document"], msOf["upload in document"] / msOf["upload alone"],
                "<= 1.3x");
    std::printf("\nTargets\n");
    const bool write = msOf["write"] <= 3 * base;
    const bool to = msOf["to service"] <= 2 * base;
    const bool exp = msOf["export"] <= 3 * base + copy;
    const bool up = msOf["upload in document"] <= 1.3 * msOf["upload alone"];
    std::printf("  write %s, to service %s, export %s, 50 uploads %s\n", write ? "met" : "MISSED",
                to ? "met" : "MISSED", exp ? "met" : "MISSED", up ? "met" : "MISSED");
}

// Drops debug and info messages, whose printing would cost time inside the loops; warnings and
// worse go to stderr, apart from the tables on stdout.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

BENCHMARK(baseline)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(copyPictures)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(writeDocument)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(toService)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(exportPackage)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);
// Three iterations are enough here, since each one waits for 50 uploads. Manual time goes with the
// SetIterationTime calls in both functions.
BENCHMARK(uploadAlone)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(uploadInDocument)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Has to happen before QGuiApplication is constructed, which reads the variable then. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestHome home;
    qInstallMessageHandler(quietMessages);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        // The block ends the corpus and the service while the application still exists, which
        // QPixmap needs, and before ZADEAuth is reset. printTable can run afterwards because it
        // reads nothing but msOf.
        Corpus c;
        corpus = &c;
        Service s;
        service = &s;
        if (!s.isReady())
            fprintf(stderr, "sign-in to the fake service failed\n");
        benchmark::RunSpecifiedBenchmarks();
        service = nullptr;
        corpus = nullptr;
    }
    printTable();
    ZADEAuth::resetInstance();
    return 0;
}
