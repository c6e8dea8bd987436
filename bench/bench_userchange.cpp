// A change of user in the real main window, offscreen, between an empty local user and a
// local user holding 1,000 or 10,000 documents over 200 categories in real SQLite storages: each round changes
// to the user with the documents and back. The times are the window's own Benchmark traces
// (the steps before the change, the storage switch and the reload), summed over the round;
// the benchmark switches their log category on for itself, whatever the logging rules say,
// and fails when a round brings none. The table at the end gives each part and the cost per
// document. Target: per document at 10,000 within 1.5x of 1,000.
// Run: bench_userchange
#include "applicationcontext.h"
#include "authdialog.h"
#include "dataprotection.h"
#include "dialoganswerer.h"
#include "diskcategoriesstorage.h"
#include "diskdocumentsstorage.h"
#include "idocumentsstoragemanager.h"
#include "mainwindow.h"
#include "testhome.h"
#include "tracelog.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadestoragesfactory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const QString password = QStringLiteral("secret12");
// As in the objects tree's own benchmark, the documents are spread over categories; a flat
// list of 10,000 rows under one parent measures the tree widget rather than the change.
constexpr int categoryCount = 200;

// The window's traces, summed by title and step label while a round runs.
struct Traces
{
    std::map<QString, std::map<QString, double>> seconds;
    QString title;

    double sum(const QString &of) const
    {
        double total = 0;
        const auto it = seconds.find(of);
        if (it != seconds.end())
            for (const auto &step : it->second)
                total += step.second;
        return total;
    }
    double step(const QString &of, const QString &label) const
    {
        const auto it = seconds.find(of);
        if (it == seconds.end())
            return 0;
        const auto found = it->second.find(label);
        return found == it->second.end() ? 0 : found->second;
    }
};

Traces *traces = nullptr;

// The window's step times are traces, off by default and switchable by the logging rules;
// the benchmark needs them on whatever those rules say, so it keeps them on after every rule
// change.
// The filter runs with the logging registry locked: it must not make a category itself, so it
// compares with the name taken before it was installed.
QLoggingCategory::CategoryFilter ruleFilter = nullptr;
const char *traceCategoryName = nullptr;

void keepTracesOn(QLoggingCategory *category)
{
    if (ruleFilter)
        ruleFilter(category);
    if (qstrcmp(category->categoryName(), traceCategoryName) == 0)
        category->setEnabled(QtDebugMsg, true);
}

void collectTraces(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static const QRegularExpression title(QStringLiteral("^Benchmark:  \"(.+)\"$"));
    static const QRegularExpression step(QStringLiteral("^\"(.+)\" :  \"([0-9.]+)\"$"));
    if (type != QtDebugMsg) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    if (!traces)
        return;
    QRegularExpressionMatch match = title.match(message);
    if (match.hasMatch()) {
        traces->title = match.captured(1);
        return;
    }
    match = step.match(message);
    if (match.hasMatch() && !traces->title.isEmpty())
        traces->seconds[traces->title][match.captured(1)] += match.captured(2).toDouble();
}

struct Parts
{
    double before = 0;
    double switchDb = 0;
    double reload = 0;
    double total = 0;
};

std::map<int, Parts> measured;   // per round, by document count
std::map<int, Traces> steps;     // every traced step, summed over the rounds

struct Scene
{
    // The program's folders go into the throw-away home, which outlives the application
    // object: what the program writes as it ends (its settings, the web profile) goes with it.
    QDir dir;
    ApplicationContext context;
    DialogAnswerer answers;
    std::unique_ptr<MainWindow> window;
    std::map<int, QString> users;   // login by document count

    bool build()
    {
        DataProtection::setEntropy("BenchEntropy4Accounts012345");
        DataProtection::setKeyFolder(dir.filePath(QStringLiteral("keys")));
        context.applicationName = QStringLiteral("LumenhallBench");
        context.setSettingsDir(dir.filePath(QStringLiteral(".LumenhallApp")));
        context.serverUrl = QStringLiteral("http://127.0.0.1:9/");
        ZADEEditorSettings::instance()->load(context.settingsDir);
        ZADEEditorSettings::instance()->setShowHelp(false);
        ZADEEditorSettings::instance()->setValue(QStringLiteral("browserStartPage"),
                                                 QStringLiteral("about:blank"));
        answers.handle([](QDialog *dialog) {
            dialog->findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(1);
            dialog->findChild<QComboBox *>(QStringLiteral("localLoginSelect"))
                ->setEditText(QStringLiteral("empty"));
            dialog->findChild<QLineEdit *>(QStringLiteral("localPasswordEdit"))->setText(password);
            dialog->findChild<QPushButton *>(QStringLiteral("createLocalUserBtn"))->click();
        });
        window = std::make_unique<MainWindow>(&context);
        return ZADEAuth::instance().isLocalUserAuthorized();
    }

    static bool logIn(const QString &login)
    {
        return ZADEAuth::instance().loginLocalUser(login, password, false, false)
            && ZADEAuth::instance().login() == login;
    }

    // A user whose documents storage holds n documents, filled while another user is in.
    bool addUser(int n)
    {
        ZADEAuth &auth = ZADEAuth::instance();
        const QString login = QStringLiteral("docs%1").arg(n);
        if (!auth.createLocalUser(login, password, false) || !logIn(login))
            return false;
        const QString folder = auth.userDir();
        if (!logIn(QStringLiteral("empty")))
            return false;
        DiskCategoriesStorage categories(window->storagesFactory()->typesConfig());
        categories.open(folder + QStringLiteral("Categories"), true);
        QList<qint64> categoryIds;
        for (int c = 0; c < categoryCount; ++c) {
            BaseCategoryDescr category;
            category.title = QStringLiteral("Category %1").arg((c * 37) % categoryCount);
            if (!categories.addObject(category))
                return false;
            categoryIds << category.id;
        }
        DiskDocumentsStorage storage(window->storagesFactory()->typesConfig());
        storage.open(folder + QStringLiteral("Documents"), true);
        for (int i = 0; i < n; ++i) {
            BaseDocumentDescr d;
            d.type = 1;
            d.categories = {categoryIds.at((i * 13) % categoryCount)};
            // Scrambled titles, so that every placement sorts into the middle.
            d.title = QStringLiteral("Document %1").arg((qint64(i) * 7919) % n);
            if (!storage.addObject(d))
                return false;
        }
        users[n] = login;
        return true;
    }
};

Scene *scene = nullptr;

void changeUser(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString login = scene->users[n];
    Parts sum;
    int rounds = 0;
    for (auto _ : state) {
        Traces collected;
        traces = &collected;
        const bool ok = Scene::logIn(login);
        state.PauseTiming();
        QList<qint64> ids;
        const bool complete = ok && scene->window->storagesFactory()->documentsManager()
                              && scene->window->storagesFactory()->documentsManager()->getObjectsIds(ids)
                              && ids.size() == n;
        state.ResumeTiming();
        const bool back = Scene::logIn(QStringLiteral("empty"));
        traces = nullptr;
        if (!complete || !back) {
            state.SkipWithError("the user's documents did not come in");
            break;
        }
        for (const auto &title : collected.seconds)
            for (const auto &label : title.second)
                steps[n].seconds[title.first][label.first] += label.second;
        const QString pre = QStringLiteral("MainWindow::onPreAuthChanged");
        const QString after = QStringLiteral("MainWindow::onAuthChanged");
        const QString paths = QStringLiteral("MainWindow::updateDBPathes");
        if (!collected.seconds.count(pre) || !collected.seconds.count(after)
            || !collected.seconds.count(paths)) {
            state.SkipWithError("the window traced no change of user");
            break;
        }
        Parts round;
        round.before = collected.sum(pre);
        round.switchDb = collected.step(paths, QStringLiteral("SWITCH DB"));
        round.reload = collected.step(paths, QStringLiteral("RELOAD OBJECTS LIST"))
                       + collected.sum(after) - collected.step(after, QStringLiteral("STAGE 1"));
        round.total = collected.sum(pre) + collected.sum(after);
        state.SetIterationTime(round.total);
        sum.before += round.before;
        sum.switchDb += round.switchDb;
        sum.reload += round.reload;
        sum.total += round.total;
        ++rounds;
    }
    if (rounds > 0) {
        for (auto &title : steps[n].seconds)
            for (auto &label : title.second)
                label.second /= rounds;
    }
    if (rounds > 0)
        measured[n] = {sum.before / rounds, sum.switchDb / rounds, sum.reload / rounds,
                       sum.total / rounds};
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// False when the target could not be measured.
bool printSummary()
{
    std::printf("\n%-10s %12s %12s %12s %12s %14s\n", "documents", "before ms", "switch ms",
                "reload ms", "total ms", "us/document");
    for (const auto &entry : measured) {
        const Parts &p = entry.second;
        std::printf("%-10d %12.1f %12.1f %12.1f %12.1f %14.3f\n", entry.first, p.before * 1e3,
                    p.switchDb * 1e3, p.reload * 1e3, p.total * 1e3, p.total * 1e6 / entry.first);
    }
    std::printf("\n%-52s %12s %12s\n", "step ms per round", "1,000", "10,000");
    for (const auto &title : steps[10000].seconds)
        for (const auto &label : title.second)
            std::printf("%-52s %12.1f %12.1f\n",
                        qPrintable(title.first + QStringLiteral(" ") + label.first),
                        steps[1000].step(title.first, label.first) * 1e3, label.second * 1e3);
    if (!measured.count(1000) || !measured.count(10000) || measured[1000].total <= 0) {
        std::printf("targets not measured\n");
        return false;
    }
    const double ratio = (measured[10000].total / 10000) / (measured[1000].total / 1000);
    std::printf("target: per document at 10,000 within 1.5x of 1,000: %.2fx %s\n", ratio,
                ratio <= 1.5 ? "met" : "MISSED");
    return true;
}

} // namespace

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
    qInstallMessageHandler(collectTraces);
    traceCategoryName = lumenhallTrace().categoryName();
    ruleFilter = QLoggingCategory::installFilter(keepTracesOn);
    int status = 0;
    {
        Scene built;
        built.dir.setPath(home.path());
        scene = &built;
        if (!built.build() || !built.addUser(1000) || !built.addUser(10000)) {
            std::fprintf(stderr, "the users could not be prepared\n");
            return 1;
        }
        benchmark::RegisterBenchmark("change_user", changeUser)
            ->Arg(1000)
            ->Arg(10000)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (!printSummary())
            status = 1;
        std::fflush(stdout);
        built.window.reset();
        ZADEAuth::resetInstance();
        scene = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
