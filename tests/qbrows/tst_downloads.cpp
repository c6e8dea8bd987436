#include "dialoganswerer.h"
#include "downloadmanager.h"
#include "downloadmanagerwidget.h"
#include "fakehttpservice.h"
#include "filedownloadinstance.h"
#include "webenginetestmain.h"

#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineDownloadItem>
#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace QBrows;

namespace {

// Stands in for the desktop: records the files it is asked to open.
class OpenRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

FakeHttpReply attachment(const QByteArray &name, const QByteArray &body)
{
    FakeHttpReply reply = FakeHttpReply::text(200, body, "application/octet-stream");
    reply.withHeader("Content-Disposition", "attachment; filename=\"" + name + "\"");
    return reply;
}

} // namespace

// Downloads of real web-engine items from a loopback service, shown on the downloads page.
class TestDownloads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void completedDownloadOpens();
    void stopThenClose();
    void closeWhileRunningCancels();
    void interruptedDownloadShowsError();
    void cutOffBodyNeverCompletes();

private:
    FileDownloadInstance *startDownload(const QString &path);
    bool endDownloads();

    FakeHttpService m_service;
    QTemporaryDir m_dir;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    OutsideRequestCounter *m_counter = nullptr;
    DownloadManager *m_manager = nullptr;
    OpenRecorder m_recorder;
    // The engine's downloads by their number, each the last item it handed over for it.
    QHash<quint32, QPointer<QWebEngineDownloadItem>> m_items;
};

void TestDownloads::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_service.listen());
    const QByteArray big(256 * 1024, 'b');
    m_service.route("GET", "/file.bin", [](const FakeHttpRequest &) {
        return attachment("file.bin", "the file's content");
    });
    m_service.route("GET", "/stall.bin", [big](const FakeHttpRequest &) {
        FakeHttpReply reply = attachment("stall.bin", big);
        reply.stallAfter = 1000;
        return reply;
    });
    m_service.route("GET", "/cut.bin", [big](const FakeHttpRequest &) {
        FakeHttpReply reply = attachment("cut.bin", big);
        reply.cutAfter = 1000;
        return reply;
    });
    m_service.route("GET", "/missing.bin", [](const FakeHttpRequest &) {
        return FakeHttpReply::text(404, "no such file");
    });
    m_profile = new QWebEngineProfile(this);
    m_counter = new OutsideRequestCounter(m_dir.path(), this);
    m_counter->allowLoopback();
    m_profile->setUrlRequestInterceptor(m_counter);
    // The shell's part: accept every download into the test's folder and hand it on.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadItem *item) {
                m_items.insert(item->id(), item);
                item->setDownloadDirectory(m_dir.path());
                item->accept();
                if (m_manager)
                    m_manager->addDownload(item);
            });
    m_page = new QWebEnginePage(m_profile, this);
    QDesktopServices::setUrlHandler("file", &m_recorder, "open");
}

void TestDownloads::init()
{
    m_manager = new DownloadManager(this);
    m_recorder.opened.clear();
}

void TestDownloads::cleanup()
{
    delete m_manager;
    m_manager = nullptr;
    QVERIFY(endDownloads());
    QCOMPARE(m_counter->outside(), QStringList());
}

void TestDownloads::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("file");
    // In order: the page stops, so that it starts no download any more, its downloads end,
    // the page goes, the download items go, then the profile. Items left to the profile are
    // deleted as its children after it has let go of its engine side, which they still reach
    // into: that crashed now and then.
    m_page->triggerAction(QWebEnginePage::Stop);
    QSignalSpy blank(m_page, &QWebEnginePage::loadFinished);
    m_page->setUrl(QUrl(QStringLiteral("about:blank")));
    QVERIFY(blank.wait(60000));
    QVERIFY(endDownloads());
    delete m_page;
    m_page = nullptr;
    qDeleteAll(m_profile->findChildren<QWebEngineDownloadItem *>(QString(),
                                                                 Qt::FindDirectChildrenOnly));
    delete m_profile;
    m_profile = nullptr;
}

// The engine tries a broken-off body again by itself, even after the program stopped it, and
// a test must not leave a download running into the next one or into the profile's end. So
// every download a test started is cancelled (again, should the engine have started another
// try) until the engine reports it ended. A body the engine fetches again from its start
// comes as a new item of the same download; only that last item hears from the engine.
bool TestDownloads::endDownloads()
{
    return QTest::qWaitFor([this] {
        bool running = false;
        for (const QPointer<QWebEngineDownloadItem> &item : qAsConst(m_items)) {
            if (item && !item->isFinished()) {
                item->cancel();
                running = true;
            }
        }
        return !running;
    }, 60000);
}

FileDownloadInstance *TestDownloads::startDownload(const QString &path)
{
    const int before = m_manager->downloads().size();
    m_page->load(m_service.url(path));
    (void)QTest::qWaitFor([&] { return m_manager->downloads().size() > before; }, 60000);
    return m_manager->downloads().size() > before ? m_manager->downloads().last() : nullptr;
}

void TestDownloads::completedDownloadOpens()
{
    QWidget *page = m_manager->widget();
    page->resize(500, 300);
    page->show();
    FileDownloadInstance *download = startDownload("/file.bin");
    QVERIFY(download);
    QCOMPARE(download->url(), m_service.url("/file.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), int(FileDownloadInstance::Completed), 60000);
    QCOMPARE(download->path(), m_dir.filePath("file.bin"));
    QFile file(download->path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("the file's content"));

    QVERIFY(download->existingRow());
    QCOMPARE(download->actionButton()->text(), QString("Open"));
    QVERIFY(download->progressBar()->maximum() > 0);
    QCOMPARE(download->progressBar()->value(), download->progressBar()->maximum());
    QTRY_VERIFY(download->actionButton()->isVisible());
    QTest::mouseClick(download->actionButton(), Qt::LeftButton);
    QCOMPARE(m_recorder.opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.filePath("file.bin"))});
}

void TestDownloads::stopThenClose()
{
    FileDownloadInstance *download = startDownload("/stall.bin");
    QVERIFY(download);
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), int(FileDownloadInstance::InProgress), 60000);
    // The row is built when the page is, after the download arrived.
    QWidget *page = m_manager->widget();
    page->resize(500, 300);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QCOMPARE(download->actionButton()->text(), QString("Stop"));
    QTRY_VERIFY(download->actionButton()->isVisible());
    QTest::mouseClick(download->actionButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), int(FileDownloadInstance::Cancelled), 60000);
    QVERIFY(!download->isActionShown());
    QCOMPARE(download->progressBar()->value(), 0);
    QVERIFY(download->progressBar()->value() >= download->progressBar()->minimum());

    QPointer<FileDownloadInstance> guard = download;
    QPointer<QWidget> row = download->existingRow();
    QTest::mouseClick(download->closeButton(), Qt::LeftButton);
    QVERIFY(m_manager->downloads().isEmpty());
    QTRY_VERIFY(!guard);
    QVERIFY(!row);
}

void TestDownloads::closeWhileRunningCancels()
{
    FileDownloadInstance *download = startDownload("/stall.bin");
    QVERIFY(download);
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), int(FileDownloadInstance::InProgress), 60000);
    QPointer<QWebEngineDownloadItem> item = download->item();
    QVERIFY(item);
    download->onCloseClicked();
    QVERIFY(m_manager->downloads().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!item || item->state() == QWebEngineDownloadItem::DownloadCancelled,
                             60000);
}

void TestDownloads::interruptedDownloadShowsError()
{
    QWidget *page = m_manager->widget();
    page->resize(500, 300);
    page->show();
    // Asked for as a download, a missing file fails on the server's side; the engine can't
    // resume that.
    const int before = m_manager->downloads().size();
    m_page->download(m_service.url("/missing.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->downloads().size(), before + 1, 60000);
    FileDownloadInstance *download = m_manager->downloads().last();
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), int(FileDownloadInstance::Interrupted), 60000);
    QCOMPARE(download->actionButton()->text(), QString("Error"));
    QCOMPARE(download->progressBar()->value(), 0);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    QTRY_VERIFY(download->actionButton()->isVisible());
    QTest::mouseClick(download->actionButton(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.lastSeen().title, QString("Download error!"));
    QCOMPARE(answerer.lastSeen().text, QString("Network error or target file accessing error"));
    QCOMPARE(m_manager->downloads().size(), 1);
    QVERIFY(download->existingRow());
}

void TestDownloads::cutOffBodyNeverCompletes()
{
    // The engine tries a broken-off body again by itself; the row waits with Stop meanwhile.
    QWidget *page = m_manager->widget();
    page->show();
    FileDownloadInstance *download = startDownload("/cut.bin");
    QVERIFY(download);
    QTRY_VERIFY_WITH_TIMEOUT(m_service.count("GET", "/cut.bin") >= 2, 60000);
    QVERIFY(download->state() != FileDownloadInstance::Completed);
    QCOMPARE(download->actionButton()->text(), QString("Stop"));
    QTRY_VERIFY(download->actionButton()->isVisible());
    QTest::mouseClick(download->actionButton(), Qt::LeftButton);
    // Stopped means stopped at once, also while the engine is between its tries.
    QCOMPARE(download->state(), int(FileDownloadInstance::Cancelled));
    QVERIFY(!download->isActionShown());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(m_dir.filePath("cut.bin")), 60000);
    QCOMPARE(download->state(), int(FileDownloadInstance::Cancelled));
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
