// The favourites panel over real SQLite storages with 1,000 and 10,000 documents, a network
// user signed in (so the synchronised lists are scanned too) and 100 local favourites: a
// document created through the manager with the last created reload that follows it, that
// reload alone, and addDocToFav with its save and favourites reload; beside them, in the same
// run, the documents manager's getObjects of the same documents. The table at the end gives
// the cost per document, 10,000 against 1,000, and each against getObjects. Targets: the
// last created reload within 2x of getObjects; per document at 10,000 within 1.5x of 1,000.
// Run: bench_fastaccess
#include "customlistwidget.h"
#include "fastaccesswidget.h"
#include "managersfixture.h"
#include "onlineservice.h"
#include "testhome.h"
#include "zadeauth.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A scene needs at least this many documents, or the favourites picked for it would repeat;
// addDocToFav expects exactly one more in each round.
constexpr int favoriteCount = 100;

// Runs the panel's queued work, so a call inside a timed loop counts it. processEvents does not
// carry out deleteLater() outside a running event loop, so those deletions are sent separately and
// don't pile up from round to round.
void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// n documents of a creatable type, every tenth with a preview, a tenth of them marked as
// synchronised favourites, and a panel over them with 100 local favourites.
struct Scene
{
    explicit Scene(int n) : count(n)
    {
        QPixmap preview(64, 48);
        preview.fill(Qt::darkCyan);
        // The offsets added to this stay below n minutes, under seven days for 10,000, so all of
        // these documents lie far in the past and one created during a benchmark is newer.
        const QDateTime start = QDateTime::currentDateTime().addDays(-400);
        for (int i = 0; i < n; ++i) {
            BaseDocumentDescr d;
            d.type = 1;
            d.title = QStringLiteral("Document %1").arg(i);
            fixture.documentsSql.addObject(d);
            // Creation times scrambled over a year, so the newest are spread over the list.
            d.realCreatedAt = start.addSecs((qint64(i) * 7919) % n * 60);
            if (i % 10 == 0)
                d.moreAttribs.insert(QStringLiteral("favorites"), true);
            fixture.documentsSql.setObjectDescr(d);
            if (i % 10 == 1) {
                RawData content;
                content.data = "picture";
                // Set for this one call and emptied again, so that the other documents get no
                // preview. Remainder 1 keeps these apart from the synchronised favourites at
                // remainder 0.
                fixture.types.nextPreview = preview;
                fixture.documentsSql.setObjectData(d, &content);
                fixture.types.nextPreview = QPixmap();
            }
            ids << d.id;
        }
        QList<qint64> favorites;
        // 37 shares no factor with 1,000 or 10,000, so the hundred indexes are distinct: at n =
        // 1,000, i = 28 gives 1,036 and wraps to 36.
        for (int i = 0; i < favoriteCount; ++i)
            favorites << ids.at((i * 37) % n);
        favoritesFile = FastAccessWidget::formatIds(favorites);
        writeFavorites();
        widget.reset(new FastAccessWidget(StoragesSet(&fixture.documents, &fixture.categories,
                                                      &fixture.files, nullptr, &fixture.types)));
        widget->updateSyncFavorites();
        widget->resize(1200, 900);
        widget->show();
        // Finishes the pending first work of the panel here, outside the timing.
        settle();
    }

    // WriteOnly truncates, so this also replaces a list that the panel has saved. The users' root
    // has to be set before, as userDir() decides where the file goes.
    void writeFavorites()
    {
        const QString folder = ZADEAuth::instance().userDir();
        QDir().mkpath(folder);
        QFile file(folder + FastAccessWidget::documentsFileName());
        file.open(QIODevice::WriteOnly);
        file.write(favoritesFile);
    }

    int count;
    // Has to stay above widget: members are destroyed in reverse order, and the panel was given
    // pointers into the fixture.
    ManagersFixture fixture;
    QList<qint64> ids;
    QByteArray favoritesFile;
    std::unique_ptr<FastAccessWidget> widget;
};

std::map<int, std::unique_ptr<Scene>> scenes;

// Builds the scene on first use, before the caller's timing loop, and hands the same one to later
// benchmarks of that size. A benchmark that changes it therefore has to put it back.
Scene &scene(int n)
{
    std::unique_ptr<Scene> &made = scenes[n];
    if (!made)
        made.reset(new Scene(n));
    return *made;
}

void getObjects(benchmark::State &state)
{
    Scene &s = scene(int(state.range(0)));
    for (auto _ : state) {
        QList<BaseDocumentDescr> documents;
        s.fixture.documents.getObjects(documents);
        if (documents.size() != s.count)
            state.SkipWithError("documents missing");
    }
}

bool lastCreatedIsFull(Scene &s)
{
    return s.widget->list(FastAccessWidget::LastCreatedDocuments)->count()
        == FastAccessWidget::lastCreatedCount;
}

void lastCreatedReload(benchmark::State &state)
{
    Scene &s = scene(int(state.range(0)));
    BaseDocumentDescr created;
    for (auto _ : state) {
        // The panel is called directly with an empty descriptor, so the reload is timed without
        // the cost of storing a document.
        s.widget->onDocCreated(created);
        settle();
    }
    if (!lastCreatedIsFull(s))
        state.SkipWithError("last created list incomplete");
}

void createDocument(benchmark::State &state)
{
    Scene &s = scene(int(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        BaseDocumentDescr d;
        d.type = 1;
        d.title = QStringLiteral("Created %1").arg(++round);
        s.fixture.documents.addObject(d);
        settle();
        // Checking and deleting are not timed. The deletion brings the scene back to n documents,
        // so each round works on the same size.
        state.PauseTiming();
        if (s.widget->list(FastAccessWidget::LastCreatedDocuments)->items().first()->data()
            != QVariant(d.id))
            state.SkipWithError("the new document is not first");
        s.fixture.documents.deleteObject(d.id);
        settle();
        state.ResumeTiming();
    }
}

void addDocToFav(benchmark::State &state)
{
    Scene &s = scene(int(state.range(0)));
    // Index 501 or 5,001: neither is among the local favourites picked in Scene, nor a
    // synchronised one, whose index ends in 0. Adding it therefore lengthens the list from 100 to
    // 101.
    const qint64 added = s.ids.at(s.count / 2 + 1);
    for (auto _ : state) {
        s.widget->addDocToFav(added);
        settle();
        state.PauseTiming();
        if (s.widget->favoriteDocumentIds().size() != favoriteCount + 1)
            state.SkipWithError("favourite not added");
        // Puts the original list back and has the panel refresh, so the next round can add the
        // same document again.
        s.writeFavorites();
        s.widget->updateSyncFavorites();
        settle();
        state.ResumeTiming();
    }
}

// Prints Google Benchmark's own table, then microseconds per document and the ratios.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Means and deviations of repeated runs are skipped along with failures, leaving real
            // timings.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            // Splits get_objects/1000 into the name and the 1000. The size has to be the last
            // part: UseRealTime or Iterations on the registrations would append another one and
            // make stoi throw.
            const auto slash = name.rfind('/');
            const int n = std::stoi(name.substr(slash + 1));
            // Converts to microseconds per document: 20 ms at 10,000 documents is 20 * 1e6 / 1e3 /
            // 10,000 = 2.
            m_perDocument[name.substr(0, slash)][n] = run.GetAdjustedRealTime() * 1e6
                / benchmark::GetTimeUnitMultiplier(run.time_unit) / n;
        }
    }

    void printSummary() const
    {
        std::printf("\n%-22s %12s %12s %8s %12s %12s\n", "us/document", "1,000", "10,000",
                    "10k/1k", "/get@1k", "/get@10k");
        const auto base = m_perDocument.find("get_objects");
        for (const auto &entry : m_perDocument) {
            const auto &sizes = entry.second;
            if (!sizes.count(1000) || !sizes.count(10000))
                continue;
            const double small = sizes.at(1000);
            const double large = sizes.at(10000);
            // Without both sizes of get_objects the last two columns print 0.00x.
            const bool hasBase = base != m_perDocument.end() && base->second.count(1000)
                && base->second.count(10000);
            std::printf("%-22s %12.3f %12.3f %7.2fx %11.2fx %11.2fx\n", entry.first.c_str(),
                        small, large, large / small,
                        hasBase ? small / base->second.at(1000) : 0,
                        hasBase ? large / base->second.at(10000) : 0);
        }
        const auto reload = m_perDocument.find("last_created_reload");
        if (base == m_perDocument.end() || reload == m_perDocument.end())
            return;
        bool met = true;
        for (int n : {1000, 10000}) {
            if (!reload->second.count(n) || !base->second.count(n))
                continue;
            const double ratio = reload->second.at(n) / base->second.at(n);
            met = met && ratio <= 2.0;
            std::printf("target: last created reload at %d within 2x of get_objects: %.2fx\n",
                        n, ratio);
        }
        for (const auto &entry : m_perDocument) {
            if (entry.second.count(1000) && entry.second.count(10000)) {
                const double ratio = entry.second.at(10000) / entry.second.at(1000);
                met = met && ratio <= 1.5;
                std::printf("target: %s per document at 10,000 within 1.5x of 1,000: %.2fx\n",
                            entry.first.c_str(), ratio);
            }
        }
        std::printf("targets %s\n", met ? "met" : "MISSED");
    }

private:
    std::map<std::string, std::map<int, double>> m_perDocument;
};

// Drops debug output and the platform plugin's propagateSizeHints notices; the rest goes to
// stderr, away from the tables on stdout.
void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && !message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestHome home;
    QApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    {
        OnlineService service;
        if (!service.isReady()) {
            std::fprintf(stderr, "the fake service did not sign the user in\n");
            return 1;
        }
        QTemporaryDir users;
        // Has to precede the first Scene, which writes its favourites file into the user's folder.
        ZADEAuth::instance().setUsersRoot(users.path() + QStringLiteral("/"));

        const auto sizes = [](benchmark::internal::Benchmark *b) {
            b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
        };
        // printSummary looks up get_objects and last_created_reload by these exact names.
        benchmark::RegisterBenchmark("get_objects", getObjects)->Apply(sizes);
        benchmark::RegisterBenchmark("last_created_reload", lastCreatedReload)->Apply(sizes);
        benchmark::RegisterBenchmark("create_document", createDocument)->Apply(sizes);
        benchmark::RegisterBenchmark("add_doc_to_fav", addDocToFav)->Apply(sizes);
        benchmark::Initialize(&argc, argv);
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printSummary();
        std::fflush(stdout);
        // The panels are widgets and have to go while the application, the service and the users'
        // folder still exist; left to static destruction they would outlive QApplication.
        scenes.clear();
    }
    benchmark::Shutdown();
    return 0;
}
