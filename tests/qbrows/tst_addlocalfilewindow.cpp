/*
 * Drives the real main window through adding a local file and checks both the progress display and
 * the stored result. Dialogs are answered by handlers queued in m_answers before the step that
 * opens them, because a dialog would otherwise wait for a user. An event filter on the application
 * catches the moment the copy dialog is shown, so that progress is recorded from its starting
 * value. Afterwards the stored file is compared byte for byte with the source and its folder is
 * searched for leftovers.
 */
#include "applicationcontext.h"
#include "authdialog.h"
#include "dialoganswerer.h"
#include "ifilesstoragemanager.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "newobjectdialog.h"
#include "objectslistcontroller.h"
#include "singlefileoperationdialog.h"
#include "webenginetestmain.h"
#include "zadestoragesfactory.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Adding a local file as a file object in the real main window: the copy shows its progress
// and the object holds the whole file, with nothing left beside it.
class TestAddLocalFileWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addedFileIsCopiedWithProgress();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    // The window gets a pointer to this context, so it is a member and outlives the window, which
    // is local to the test.
    ApplicationContext m_context;
};

void TestAddLocalFileWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestAddLocalFileWindow::cleanup()
{
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    resetWindowHome();
    // The directory goes last, since the window home was prepared with it.
    m_dir.reset();
}

// Hands every event of the application to a function, for as long as it lives.
class EventWatch : public QObject
{
public:
    using Watcher = std::function<void(QObject *, QEvent *)>;
    explicit EventWatch(Watcher watcher) : m_watcher(std::move(watcher))
    {
        qApp->installEventFilter(this);
    }
    ~EventWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_watcher(watched, event);
        // False lets the event go on to its receiver, so watching does not change how the program
        // behaves.
        return false;
    }

private:
    Watcher m_watcher;
};

// Searches nested children too and needs the exact text. The result is null when no button
// matches, so callers check it before clicking.
static QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void TestAddLocalFileWindow::addedFileIsCopiedWithProgress()
{
    const QString source = m_dir->filePath("report.bin");
    // 9437201 bytes make two full 4 MiB chunks and a rest of 1048593, so the copy has to handle a
    // last chunk that is not full.
    const QByteArray data(9 * 1024 * 1024 + 17, 'r');
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(data), qint64(data.size()));
    }
    // Queued before the window exists, so the login dialog finds its answer whenever the window
    // opens it.
    m_answers->handle([](QDialog *dialog) {
        QVERIFY(qobject_cast<AuthDialog *>(dialog));
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
        child<QComboBox>(dialog, "localLoginSelect")->setEditText("dora");
        child<QLineEdit>(dialog, "localPasswordEdit")->setText("secret12");
        child<QPushButton>(dialog, "createLocalUserBtn")->click();
    });
    MainWindow window(&m_context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.objectsList()->setOpenFileChooser([source](QWidget *) { return source; });

    // The bar's values from the moment the copy dialog shows, before any progress reaches it.
    QList<int> progress;
    bool copyShown = false;
    EventWatch watch([&](QObject *watched, QEvent *event) {
        auto *copy = qobject_cast<SingleFileOperationDialog *>(watched);
        // Only the first Show of a copy dialog counts; a second one would connect the recorder
        // again and store each value twice.
        if (!copy || event->type() != QEvent::Show || copyShown)
            return;
        copyShown = true;
        QVERIFY(copy->abortButton()->isVisibleTo(copy));
        progress.append(copy->progressBar()->value());
        connect(copy->progressBar(), &QProgressBar::valueChanged, copy,
                [&progress](int value) { progress.append(value); });
    });
    // The copy may be over before the answerer looks; then the file's properties come next.
    std::function<void(QDialog *)> afterCopy = [&](QDialog *dialog) {
        if (qobject_cast<SingleFileOperationDialog *>(dialog)) {
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 20000);
            // The copy dialog has used up this handler, so the properties dialog that follows
            // needs one of its own. If the copy ended early, the dialog seen here is already the
            // properties and is accepted below.
            m_answers->handle([](QDialog *properties) { properties->accept(); });
            return;
        }
        dialog->accept();
    };
    m_answers
        ->handle([](QDialog *dialog) {
            QVERIFY(qobject_cast<NewObjectDialog *>(dialog));
            QPushButton *addFile = buttonWithText(dialog, "Add file from fs");
            QVERIFY(addFile);
            QTest::mouseClick(addFile, Qt::LeftButton);
        })
        .handle(afterCopy);
    QAction *newObject = window.objectsList()->action("New object");
    QVERIFY(newObject);
    newObject->trigger();
    // Zero shows that the expected dialogs came, including the one whose handler was queued during
    // the copy.
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(copyShown);
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress.last(), 1024);
    QVERIFY(progress.size() >= 3);   // 0, then a step per 4 MiB chunk

    IFilesStorageManager *files = window.storagesFactory()->filesManager();
    QList<BaseFileDescr> objects;
    QVERIFY(files->getObjects(objects));
    QCOMPARE(objects.size(), 1);
    const QString copied = files->getFilePath(objects.first());
    QFile copy(copied);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == data);
    // Hidden and system entries are listed as well, so a partial file with a dot name would be
    // found.
    const QStringList beside = QFileInfo(copied).dir().entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : beside)
        QVERIFY2(!name.endsWith(".part"), qPrintable(name));
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestAddLocalFileWindow)
#include "tst_addlocalfilewindow.moc"
