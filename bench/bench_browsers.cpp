// The window's three browsers built as the window builds them (the main web browser opened on
// a page of the fake service, the detached one, the file browser at "/"), beside one bare
// QWebEngineView on the same profile loading the same page, in the same run. Target: the
// three browsers within 2x of the bare view. The file browser's start address is no web page,
// so it builds no web view.
// Run: bench_browsers
#include "browsercontroller.h"
#include "fakehttpreply.h"
#include "fakehttpservice.h"
#include "mainbrowserwidget.h"
#include "multitabbrowser.h"
#include "multitabwebview.h"
#include "tabelement.h"
#include "testhome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

QWebEngineProfile *profile = nullptr;
FakeHttpService *service = nullptr;
double bareSeconds = 0;
double browsersSeconds = 0;
int bareRuns = 0;
int browsersRuns = 0;

bool waitFor(QSignalSpy &spy)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.isEmpty() && timer.elapsed() < 60000)
        spy.wait(20);
    return !spy.isEmpty();
}

QBrows::BrowserParams webParams()
{
    QBrows::BrowserParams params;
    params.webProfile = profile;
    params.buttonPadding = QSize(16, 16);
    params.showBookmarksButtons = false;
    params.showSettingsButton = false;
    params.showFilesButton = false;
    return params;
}

void bareView(benchmark::State &state)
{
    const QUrl page = service->url("/home.html");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            QWebEngineView view;
            view.setPage(new QWebEnginePage(profile, &view));
            view.resize(1000, 700);
            view.show();
            QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
            view.load(page);
            if (!waitFor(loaded)) {
                state.SkipWithError("the page did not load");
                return;
            }
        }
        bareSeconds += timer.nsecsElapsed() / 1e9;
        ++bareRuns;
    }
}

void threeBrowsers(benchmark::State &state)
{
    const QString page = service->url("/home.html").toString();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            QBrows::BrowserParams web = webParams();
            QBrows::BrowserController main(web);
            QBrows::BrowserController detached(web);
            QBrows::BrowserParams files = web;
            files.webProfile = nullptr;
            files.showHomeButton = files.showDownloadsButton = false;
            files.showLoadingAnimation = files.showAddressPopup = false;
            files.startAddress = QStringLiteral("file:///");
            QBrows::BrowserController fileBrowser(files);
            QBrows::MainBrowserWidget *mainWidget = main.widget();
            mainWidget->resize(1000, 700);
            mainWidget->show();
            detached.widget();
            fileBrowser.widget();
            main.setAddress(page);
            auto *view = qobject_cast<QBrows::MultiTabWebView *>(
                main.tabs()->currentTab()->element());
            if (!view) {
                state.SkipWithError("no web view");
                return;
            }
            QSignalSpy loaded(view, &QWebEngineView::loadFinished);
            if (!waitFor(loaded)) {
                state.SkipWithError("the page did not load");
                return;
            }
        }
        browsersSeconds += timer.nsecsElapsed() / 1e9;
        ++browsersRuns;
    }
}

} // namespace

BENCHMARK(bareView)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(threeBrowsers)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TestHome home;
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && !text.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    FakeHttpService http;
    if (!http.listen())
        return 1;
    http.route("GET", "/home.html", [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, "<html><head><title>home</title></head><body>"
                                        "<p>The service's home page.</p></body></html>",
                                   "text/html");
    });
    service = &http;
    QWebEngineProfile offTheRecord;
    profile = &offTheRecord;
    // The engine starts once before anything is measured.
    {
        QWebEngineView warm;
        warm.setPage(new QWebEnginePage(profile, &warm));
        QSignalSpy loaded(&warm, &QWebEngineView::loadFinished);
        warm.load(http.url("/home.html"));
        waitFor(loaded);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (bareRuns && browsersRuns) {
        const double bare = bareSeconds / bareRuns * 1000;
        const double browsers = browsersSeconds / browsersRuns * 1000;
        std::printf("\n%-34s %10s\n", "build and first page", "ms (mean)");
        std::printf("%-34s %10.1f\n", "bare QWebEngineView", bare);
        std::printf("%-34s %10.1f\n", "three browsers as the window", browsers);
        std::printf("%-34s %10.2f  (target <= 2.00)\n", "ratio", browsers / bare);
    }
    profile = nullptr;
    return 0;
}
