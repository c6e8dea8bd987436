// The main window's "Web browser" button as a new user meets it, on a real X server: a fresh
// home, a local user made at the login dialog, the window shown and its browser's start page (a
// page of a loopback service) loaded behind the editors. The button is clicked with a real
// pointer (xdotool; QTest's click when xdotool is missing); the clock runs from the button's
// release to the moment the address line has been painted and the window is back in its event
// loop, so that frame has gone to the X server. Target: the address line shown <= 500 ms after
// the button. The time to the tabs (the web page) shown is printed beside it. One click per process (only the first showing of the page is slow): run it
// several times, as bench/browserpage_bench.sh does.
// Run: bench_browserpage   (DISPLAY names an X server; QT_QPA_PLATFORM=xcb)
#include "applicationcontext.h"
#include "authdialog.h"
#include "browsercontroller.h"
#include "dialoganswerer.h"
#include "fakehttpreply.h"
#include "fakehttpservice.h"
#include "iconchangingbutton.h"
#include "mainbrowserwidget.h"
#include "mainwindow.h"
#include "multitabbrowser.h"
#include "selfmaintoolbar.h"
#include "tabelement.h"
#include "testhome.h"
#include "urlhistorywidget.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr double targetMs = 500;

// Times the button's release to the first painting of the address line, and that painting to
// the window's return to its event loop.
class ShowClock : public QObject
{
public:
    ShowClock(QWidget *button, QWidget *addressLine, QWidget *tabs)
        : m_button(button), m_addressLine(addressLine), m_tabs(tabs)
    {
        qApp->installEventFilter(this);
    }
    ~ShowClock() override { qApp->removeEventFilter(this); }

    bool clicked() const { return m_clicked; }
    bool done() const { return m_doneMs >= 0 && m_tabsMs >= 0; }
    double shownMs() const { return m_doneMs; }
    double paintedMs() const { return m_paintedMs; }
    double tabsMs() const { return m_tabsMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_clicked && watched == m_button && event->type() == QEvent::MouseButtonRelease) {
            m_clicked = true;
            m_clock.start();
        } else if (m_clicked && m_paintedMs < 0 && watched == m_addressLine
                   && event->type() == QEvent::Paint) {
            m_paintedMs = m_clock.nsecsElapsed() / 1e6;
            QTimer::singleShot(0, this, [this] { m_doneMs = m_clock.nsecsElapsed() / 1e6; });
        } else if (m_clicked && !m_tabsPainted && watched == m_tabs && event->type() == QEvent::Paint) {
            m_tabsPainted = true;
            QTimer::singleShot(0, this, [this] { m_tabsMs = m_clock.nsecsElapsed() / 1e6; });
        }
        return false;
    }

private:
    QWidget *m_button;
    QWidget *m_addressLine;
    QWidget *m_tabs;
    QElapsedTimer m_clock;
    bool m_tabsPainted = false;
    double m_tabsMs = -1;
    bool m_clicked = false;
    double m_paintedMs = -1;
    double m_doneMs = -1;
};

void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

struct Scene
{
    FakeHttpService service;
    ApplicationContext context;
    DialogAnswerer answers;
    std::unique_ptr<MainWindow> window;

    bool build()
    {
        if (!service.listen())
            return false;
        service.route("GET", QStringLiteral("/start.html"), [](const FakeHttpRequest &) {
            return FakeHttpReply::text(
                200, "<html><head><title>start page</title></head><body>start</body></html>",
                "text/html");
        });
        // The program's own start-up: settings folder in the (throw-away) home, style sheet,
        // translators.
        fillApplicationContext(context);
        if (context.startUp() != -1)
            return false;
        qInstallMessageHandler(quietDebug);
        ZADEEditorSettings::instance()->setShowHelp(false);
        ZADEEditorSettings::instance()->setValue(QStringLiteral("browserStartPage"),
                                                 service.url("/start.html").toString());
        answers.handle([](QDialog *dialog) {
            if (!qobject_cast<AuthDialog *>(dialog))
                return;
            dialog->findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(1);
            dialog->findChild<QComboBox *>(QStringLiteral("localLoginSelect"))
                ->setEditText(QStringLiteral("newcomer"));
            dialog->findChild<QLineEdit *>(QStringLiteral("localPasswordEdit"))
                ->setText(QStringLiteral("secret12"));
            dialog->findChild<QPushButton *>(QStringLiteral("createLocalUserBtn"))->click();
        });
        window = std::make_unique<MainWindow>(&context);
        if (!ZADEAuth::instance().isLocalUserAuthorized())
            return false;
        window->showMaximized();
        return QTest::qWaitForWindowExposed(window.get(), 60000);
    }

    bool startPageLoaded() const
    {
        QBrows::TabElement *tab = window->webBrowser()->tabs()->currentTab();
        return tab && tab->title() == QLatin1String("start page");
    }
};

Scene *scene = nullptr;
double shownMs = -1;
double paintedMs = -1;
double tabsMs = -1;
QString clickedBy;

void click(QWidget *button)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        clickedBy = QStringLiteral("QTest");
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    clickedBy = QStringLiteral("xdotool");
    const QPoint at = button->mapToGlobal(button->rect().center());
    QProcess::startDetached(xdotool, {QStringLiteral("mousemove"), QString::number(at.x()),
                                      QString::number(at.y()), QStringLiteral("click"),
                                      QStringLiteral("1")});
}

void showBrowserPage(benchmark::State &state)
{
    MainWindow *window = scene->window.get();
    QWidget *button = window->selfMainToolbar()->pageButton(SelfMainToolbar::WebBrowser);
    QWidget *edit = window->webBrowser()->widget()->addressLine()->edit();
    for (auto _ : state) {
        ShowClock clock(button, edit, window->webBrowser()->tabs());
        click(button);
        QElapsedTimer waited;
        waited.start();
        while (!clock.done() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!clock.done() || !edit->isVisible()
            || window->contentStack()->currentWidget() != window->webBrowserPage()) {
            state.SkipWithError(clock.clicked() ? "the address line was not shown"
                                                : "the button got no click");
            return;
        }
        shownMs = clock.shownMs();
        paintedMs = clock.paintedMs();
        tabsMs = clock.tabsMs();
        state.SetIterationTime(shownMs / 1e3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TestHome home;
    QApplication app(argc, argv);
    int status = 0;
    {
        Scene built;
        scene = &built;
        if (!built.build()) {
            std::fprintf(stderr, "bench_browserpage: the window could not be prepared\n");
            return 1;
        }
        // A person clicks once the window has settled: the start page is in and the window
        // has been idle for a moment.
        QElapsedTimer waited;
        waited.start();
        while (!built.startPageLoaded() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!built.startPageLoaded()) {
            std::fprintf(stderr, "bench_browserpage: the start page did not load\n");
            return 1;
        }
        QTest::qWait(1000);
        benchmark::Initialize(&argc, argv);
        benchmark::RegisterBenchmark("browser_page_shown", showBrowserPage)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\nplatform %s, clicked by %s\n", qPrintable(QGuiApplication::platformName()),
                    qPrintable(clickedBy));
        if (shownMs < 0) {
            std::printf("target: address line shown <= %.0f ms after the button: not measured\n",
                        targetMs);
            status = 1;
        } else {
            std::printf("%-44s %10.1f\n", "button to address line painted, ms", paintedMs);
            std::printf("%-44s %10.1f\n", "button to address line shown, ms", shownMs);
            std::printf("%-44s %10.1f\n", "button to the tabs shown, ms", tabsMs);
            std::printf("target: address line shown <= %.0f ms after the button: %.1f ms %s\n",
                        targetMs, shownMs, shownMs <= targetMs ? "met" : "MISSED");
        }
        std::fflush(stdout);
        built.window.reset();
        ZADEAuth::resetInstance();
        scene = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
