// The local buffer of the main window: 500 documents with two pictures each copied into the
// buffer by the window's single-document copy and pasted back by saveObjectsFromBuffer, beside
// the baseline of the same reads, exports, imports and manager writes called directly, in the
// same run and on the same window (so both pay for the pane and buffer list following the
// managers). The table at the end gives milliseconds per run and the ratio window/baseline.
// Target: the window within 1.3x of the baseline. Run: bench_buffer
#include "applicationcontext.h"
#include "authdialog.h"
#include "dataprotection.h"
#include "dialoganswerer.h"
#include "editordocument.h"
#include "idocumentsstoragemanager.h"
#include "imagesdatabase.h"
#include "itypesconfig.h"
#include "mainwindow.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadestoragesfactory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// 500 unless LUMENHALL_BENCH_DOCUMENTS asks for another number (for a quick look).
const int documentCount = qEnvironmentVariableIntValue("LUMENHALL_BENCH_DOCUMENTS") > 0
                              ? qEnvironmentVariableIntValue("LUMENHALL_BENCH_DOCUMENTS")
                              : 500;

struct Context
{
    // The program's folders go into the throw-away home, which outlives the application
    // object: what the program writes as it ends (its settings, the web profile) goes with it.
    QDir dir;
    ApplicationContext app;
    DialogAnswerer answers;
    std::unique_ptr<MainWindow> window;
    double windowMs = 0;
    double baselineMs = 0;
};
Context *context = nullptr;

ZADEStoragesFactory *factory() { return context->window->storagesFactory(); }

// What the window's own loops do between documents: pending events without user input;
// objects deleted later stay until the loop of the caller runs.
void pumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<qint64> ids(IDocumentsStorageManager *manager)
{
    QList<qint64> list;
    manager->getObjectsIds(list);
    return list;
}

void fillUserDocuments()
{
    ImagesDatabase *images = factory()->imagesDatabase();
    IDocumentsStorageManager *documents = factory()->documentsManager();
    for (int i = 0; i < documentCount; ++i) {
        QByteArray html = "<p>document " + QByteArray::number(i) + "</p>";
        for (int p = 0; p < 2; ++p) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((i * 7 + p * 90) % 360, 200, 200));
            qint64 id = -1;
            if (!images->addImage(id, QPixmap::fromImage(image), QPixmap()))
                qFatal("picture not stored");
            html += "<p><img src=\"" + QUrl::fromLocalFile(images->previewPath(id)).toEncoded()
                    + "\" data-local-id=\"" + QByteArray::number(id) + "\"></p>";
        }
        BaseDocumentDescr descr;
        descr.title = QStringLiteral("Document %1").arg(i);
        descr.categories = {-1};
        EditorDocument content(html);
        if (!documents->addObject(descr) || !documents->setObjectData(descr, &content))
            qFatal("document not stored");
        settle();
    }
}

// Leaves the user with only the documents that came back from the buffer.
void dropOriginals(const QList<qint64> &originals)
{
    for (qint64 id : originals) {
        factory()->documentsManager()->deleteObject(id);
        settle();
    }
}

bool moveDocument(qint64 id, IDocumentsStorageManager *from, ITypesConfig *fromTypes,
                  IDocumentsStorageManager *to, ITypesConfig *toTypes, bool deleteSource)
{
    BaseDocumentDescr descr;
    descr.id = id;
    if (!from->getObjectDescr(descr))
        return false;
    std::unique_ptr<BaseData> data(factory()->typesConfig()->createDocumentData(descr.type));
    if (!from->getObjectData(descr, data.get()))
        return false;
    descr.parentId = -1;
    descr.categories = {-1};
    std::unique_ptr<BaseData> converted(toTypes->createDocumentData(descr.type));
    RawData raw;
    if (!fromTypes->exportDataToRaw(descr, data.get(), &raw)
        || !toTypes->importDataFromRaw(descr, converted.get(), &raw))
        return false;
    descr.id = -1;
    if (!to->addObject(descr) || !to->setObjectData(descr, converted.get()))
        return false;
    return !deleteSource || from->deleteObject(id);
}

void windowCopyAndPaste(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const QList<qint64> originals = ids(factory()->documentsManager());
        QElapsedTimer timer;
        timer.start();
        // The copy action handles pending events after each document; so does this loop.
        for (qint64 id : originals) {
            context->window->onCopyToBufferSingleDocument(id);
            pumpEvents();
        }
        context->answers.pressButton(QMessageBox::Ok);
        context->window->saveObjectsFromBuffer(ids(factory()->bufferDocumentsManager()), {});
        total += timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        if (ids(factory()->documentsManager()).size() != 2 * documentCount
            || !ids(factory()->bufferDocumentsManager()).isEmpty())
            state.SkipWithError("the window did not move every document");
        dropOriginals(originals);
        state.ResumeTiming();
    }
    context->windowMs = total / state.iterations();
}

void baselineCopyAndPaste(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const QList<qint64> originals = ids(factory()->documentsManager());
        QElapsedTimer timer;
        timer.start();
        for (qint64 id : originals) {
            moveDocument(id, factory()->documentsManager(), factory()->typesConfig(),
                         factory()->bufferDocumentsManager(), factory()->bufferTypesConfig(),
                         false);
            pumpEvents();
        }
        for (qint64 id : ids(factory()->bufferDocumentsManager())) {
            moveDocument(id, factory()->bufferDocumentsManager(), factory()->bufferTypesConfig(),
                         factory()->documentsManager(), factory()->typesConfig(), true);
            pumpEvents();
        }
        total += timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        dropOriginals(originals);
        state.ResumeTiming();
    }
    context->baselineMs = total / state.iterations();
}

void buildWindow()
{
    DataProtection::setEntropy("BenchEntropy4Accounts0123456");
    DataProtection::setKeyFolder(context->dir.filePath(QStringLiteral("keys")));
    context->app.applicationName = QStringLiteral("LumenhallBench");
    context->app.setSettingsDir(context->dir.filePath(QStringLiteral(".LumenhallApp")));
    context->app.serverUrl = QStringLiteral("http://127.0.0.1:9/");
    ZADEEditorSettings::instance()->load(context->app.settingsDir);
    ZADEEditorSettings::instance()->setShowHelp(false);
    ZADEEditorSettings::instance()->setValue(QStringLiteral("browserStartPage"),
                                             QStringLiteral("about:blank"));
    context->answers.handle([](QDialog *dialog) {
        dialog->findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(1);
        dialog->findChild<QComboBox *>(QStringLiteral("localLoginSelect"))->setEditText(QStringLiteral("ann"));
        dialog->findChild<QLineEdit *>(QStringLiteral("localPasswordEdit"))->setText(QStringLiteral("secret12"));
        dialog->findChild<QPushButton *>(QStringLiteral("createLocalUserBtn"))->click();
    });
    context->window = std::make_unique<MainWindow>(&context->app);
    if (!ZADEAuth::instance().isAuthorized())
        qFatal("no user logged in");
    context->window->show();
    QElapsedTimer timer;
    timer.start();
    fillUserDocuments();
    std::fprintf(stderr, "filled %d documents in %lld ms\n", documentCount, timer.elapsed());
}

void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // The web engine's sandbox refuses to start as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TestHome home;
    QApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    int status = 0;
    {
        Context shared;
        shared.dir.setPath(home.path());
        context = &shared;
        buildWindow();
        benchmark::Initialize(&argc, argv);
        benchmark::RegisterBenchmark("baseline_copy_and_paste", baselineCopyAndPaste)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("window_copy_and_paste", windowCopyAndPaste)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\n%-28s %12d\n", "documents (2 pictures each)", documentCount);
        std::printf("%-28s %12.1f\n", "baseline ms", context->baselineMs);
        std::printf("%-28s %12.1f\n", "window ms", context->windowMs);
        const double ratio = context->baselineMs > 0 ? context->windowMs / context->baselineMs : 0;
        std::printf("%-28s %12.2f  (target <= 1.30: %s)\n", "window / baseline", ratio,
                    ratio > 0 && ratio <= 1.3 ? "met" : "missed");
        if (shared.answers.unexpectedCount() != 0)
            status = 1;
        shared.window.reset();
        ZADEAuth::resetInstance();
        context = nullptr;
    }
    return status;
}
