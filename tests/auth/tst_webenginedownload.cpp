#include "fakehttpservice.h"
#include "testhome.h"
#include "webengineprofileadapter.h"
#include "zadeauth.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineDownloadItem>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>

#include <unistd.h>

// A page of the fake service sends a file as an attachment; the real web engine asks for it,
// and ZADEAuth saves it where the chooser says, or leaves it alone when the chooser cancels.
class TestWebEngineDownload : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    FakeHttpService m_http;
    const QByteArray m_content = QByteArray("attachment body\n").repeated(100);

    int m_stateAfterZADEAuth = -1;

    static ZADEAuth &auth() { return ZADEAuth::instance(); }

    // Loads the attachment in a page; `requested` follows the engine's item once it was asked
    // for (the engine deletes an item nobody accepted as soon as the request is over).
    void requestDownload(QWebEnginePage &page, QPointer<QWebEngineDownloadItem> &requested)
    {
        requested = nullptr;
        m_stateAfterZADEAuth = -1;
        bool asked = false;
        // Connected after ZADEAuth, so it sees the item as ZADEAuth left it.
        auto connection = connect(QWebEngineProfile::defaultProfile(),
                                  &QWebEngineProfile::downloadRequested, this,
                                  [this, &requested, &asked](QWebEngineDownloadItem *item) {
                                      asked = true;
                                      requested = item;
                                      m_stateAfterZADEAuth = item->state();
                                  });
        page.load(m_http.url("/files/report"));
        QTRY_VERIFY_WITH_TIMEOUT(asked, 30000);
        disconnect(connection);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_http.listen());
        m_http.route("GET", "/files/report", [this](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, m_content, "application/octet-stream")
                .withHeader("Content-Disposition", "attachment; filename=\"report.txt\"");
        });
        ZADEAuth::resetInstance();
        auth().setWebProfileFactory(&WebEngineProfileAdapter::forDefaultProfile);
        auth().setup(":memory:", QString());
    }
    void cleanupTestCase() { ZADEAuth::resetInstance(); }

    void chosenPathReceivesTheFile()
    {
        const QString target = m_dir.filePath("chosen/saved-report.txt");
        QVERIFY(QDir().mkpath(m_dir.filePath("chosen")));
        QStringList offered;
        auth().setDownloadPathChooser([&](const QString &fileName) {
            offered << fileName;
            return target;
        });
        QList<QPointer<QWebEngineDownloadItem>> occurred;
        connect(&auth(), &ZADEAuth::downloadOccured, this,
                [&occurred](QWebEngineDownloadItem *item) { occurred << item; });

        QWebEnginePage page;
        QPointer<QWebEngineDownloadItem> item;
        requestDownload(page, item);
        QVERIFY(item);
        QCOMPARE(offered, QStringList{"report.txt"});
        QCOMPARE(occurred.size(), 1);
        QCOMPARE(occurred.first().data(), item.data());
        QCOMPARE(m_stateAfterZADEAuth, int(QWebEngineDownloadItem::DownloadInProgress));
        QTRY_VERIFY_WITH_TIMEOUT(item->isFinished(), 30000);
        QCOMPARE(item->state(), QWebEngineDownloadItem::DownloadCompleted);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_content);
        disconnect(&auth(), &ZADEAuth::downloadOccured, this, nullptr);
    }

    void cancelledChooserLeavesTheItemUnaccepted()
    {
        int asked = 0;
        auth().setDownloadPathChooser([&asked](const QString &) {
            ++asked;
            return QString();
        });
        int occurred = 0;
        connect(&auth(), &ZADEAuth::downloadOccured, this, [&occurred] { ++occurred; });
        QWebEnginePage page;
        QPointer<QWebEngineDownloadItem> item;
        requestDownload(page, item);
        QCOMPARE(asked, 1);
        QCOMPARE(m_stateAfterZADEAuth, int(QWebEngineDownloadItem::DownloadRequested));
        // Left unaccepted, the engine drops it.
        QTRY_VERIFY(!item || item->state() == QWebEngineDownloadItem::DownloadCancelled);
        QTest::qWait(200);
        QCOMPARE(occurred, 0);
        disconnect(&auth(), &ZADEAuth::downloadOccured, this, nullptr);
    }
};

int main(int argc, char **argv)
{
    // The web engine needs these before the application object exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No traffic of the engine's own (updates, safe-browsing lists) leaves the test.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-background-networking");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TestHome home;
    QApplication app(argc, argv);
    TestWebEngineDownload test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webenginedownload.moc"
