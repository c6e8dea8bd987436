/*
 * Feeds a log pane from the signals of a storages factory and compares what it shows with what was
 * emitted. init() signs a test user in and puts a category and a document on the fake service, so
 * that a run has something to fetch and report. m_lines collects the emitted log lines
 * independently of the pane and supplies the expected text. The switch is tested twice: with
 * argument lists handed to the constructor, and through a driver program started with real
 * arguments. Widgets are found by object name, so renaming one in the pane breaks these tests.
 */
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakexmlservice.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "viewsynclog.h"
#include "zadeauth.h"
#include "zadestoragesfactory.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

namespace {

// The account is used three times in init(): to register the user, to log in, and to look up the
// token that requests must carry.
const char *const email = "ann@example.org";
const char *const password = "secret";

} // namespace

// The live pane fed by a real run of the storages factory against the fake service on
// loopback, with and without the "-view-sync-log" switch among the arguments.
class TestViewSyncLog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void switchIsReadExactly_data();
    void switchIsReadExactly();
    void programArgumentsDecide_data();
    void programArgumentsDecide();
    void startsIdle();
    void runShowsStatusAndLog_data();
    void runShowsStatusAndLog();
    void stopButtonStopsTheRun();
    void clearEmptiesTheLogAlways();
    void languageChangeRenamesStop();

private:
    void connectPane(ViewSyncLog &pane);

    // The order matters: the two fake services hold a raw pointer to the HTTP service, so they are
    // declared after it and destroyed before it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<FakeSignInService> m_signIn;
    std::unique_ptr<FakeXmlService> m_xml;
    std::unique_ptr<ZADEStoragesFactory> m_factory;
    QStringList m_lines;
};

void TestViewSyncLog::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // The instance is shared by the whole process, so state from an earlier test is dropped first.
    // The reference is taken after the reset, because one taken before it would refer to the
    // discarded instance.
    ZADEAuth::resetInstance();
    ZADEAuth &auth = ZADEAuth::instance();
    auth.setTransferTimeout(3000);
    auth.setUsersRoot(m_dir->path() + QStringLiteral("/users/"));
    m_http.reset(new FakeHttpService);
    QVERIFY(m_http->listen());
    m_signIn.reset(new FakeSignInService(m_http.get()));
    m_xml.reset(new FakeXmlService(m_http.get()));
    m_signIn->addUser(email, password, 17);
    // The token is looked up when a request is checked, not when the handler is installed, so this
    // can be set before the login. While there is no token, requests are refused. The handler
    // reads m_signIn, which is why cleanup() releases m_xml first.
    m_xml->setAuthorizer([this](const FakeHttpRequest &r) {
        const QString token = m_signIn->tokenOf(email);
        return !token.isEmpty() && r.header("Authorization") == "Bearer " + token.toUtf8();
    });
    auth.setHost(m_signIn->hostUrl().toString());
    QVERIFY(auth.loginNetworkUserChecked(m_signIn->hostUrl().toString(), email, password, false,
                                         false));
    QVERIFY(auth.isOnline());

    // The title holds markup characters on purpose: the run with the log enabled expects to read
    // them back exactly as typed.
    const qint64 category = m_xml->add(FakeXmlService::Categories, {{"title", "Travel <&>"}});
    // The document refers to its category by the id that add() has just returned, so the category
    // has to be added first.
    const qint64 document = m_xml->add(FakeXmlService::Documents,
                                       {{"title", "Trip"}, {"types", "1"},
                                        {"categories-ids", QString::number(category)},
                                        {"unsorted", "0"}});
    m_xml->setContent(document, "a long way");
    m_factory.reset(new ZADEStoragesFactory(
        m_dir->path() + QStringLiteral("/settings/"),
        [](QObject *parent) { return new TestTypesConfig(parent); }));
    m_factory->setOnline(true);
    // QTest runs all test functions on one object, so lines from the previous test would otherwise
    // still be here. The connection needs no such care, as it ends with the factory that each
    // cleanup() deletes.
    m_lines.clear();
    connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this,
            [this](const QString &html) { m_lines << html; });
}

void TestViewSyncLog::cleanup()
{
    // Users go before what they use: the factory and the sign-in state first, then the two
    // services, then the HTTP service beneath them, and last the directory that held the settings
    // and user data.
    m_factory.reset();
    ZADEAuth::resetInstance();
    m_xml.reset();
    m_signIn.reset();
    m_http.reset();
    m_dir.reset();
}

void TestViewSyncLog::connectPane(ViewSyncLog &pane)
{
    // Three signals go from the factory to the pane and one, the stop request, goes back. With
    // both ends given as objects, Qt drops the connections when either is destroyed, so a pane
    // local to a test needs no disconnecting.
    connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, &pane, &ViewSyncLog::writeToSyncLog);
    connect(m_factory.get(), &ZADEStoragesFactory::updateSyncStatus, &pane,
            &ViewSyncLog::updateSyncStatus);
    connect(m_factory.get(), &ZADEStoragesFactory::clearSyncLog, &pane, &ViewSyncLog::clearSyncLog);
    connect(&pane, &ViewSyncLog::stopSync, m_factory.get(), &ZADEStoragesFactory::stopSync);
}

void TestViewSyncLog::switchIsReadExactly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("without") << QStringList{"lumenhall"} << false;
    QTest::newRow("with") << QStringList{"lumenhall", "-view-sync-log"} << true;
    QTest::newRow("among others") << QStringList{"lumenhall", "force_offline", "-view-sync-log"} << true;
    // The argument has to match as a whole and in case: neither "-View-Sync-Log" nor
    // "-view-sync-log=1" turns the log on. Its position in the list does not matter, and an empty
    // list is accepted as off.
    QTest::newRow("other case") << QStringList{"lumenhall", "-View-Sync-Log"} << false;
    QTest::newRow("with a value") << QStringList{"lumenhall", "-view-sync-log=1"} << false;
    QTest::newRow("no arguments") << QStringList{} << false;
}

void TestViewSyncLog::switchIsReadExactly()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, enabled);
    ViewSyncLog pane(arguments);
    QCOMPARE(pane.isLogEnabled(), enabled);
    // With the switch off the line is dropped on arrival, not stored and hidden, so the text view
    // does not contain it.
    pane.writeToSyncLog(QStringLiteral("a line"));
    QCOMPARE(pane.findChild<QTextEdit *>("logView")->toPlainText().contains("a line"), enabled);
}

void TestViewSyncLog::programArgumentsDecide_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("without") << QStringList{} << QByteArray("enabled=0 log=");
    QTest::newRow("with") << QStringList{"-view-sync-log"} << QByteArray("enabled=1 log=first line");
    QTest::newRow("after others") << QStringList{"-debug-network-requests", "-view-sync-log"}
                                  << QByteArray("enabled=1 log=first line");
}

void TestViewSyncLog::programArgumentsDecide()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, shown);
    // A separate process is needed because the arguments of the running test are already fixed and
    // carry no switch.
    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the driver create widgets on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(VIEWSYNCLOG_DRIVER), arguments);
    // This also fails when the driver could not be started, since waitForFinished() returns false
    // if no process is running.
    QVERIFY(driver.waitForFinished(30000));
    QCOMPARE(driver.exitCode(), 0);
    QCOMPARE(driver.readAllStandardOutput().trimmed(), shown);
}

void TestViewSyncLog::startsIdle()
{
    // The test's own arguments carry no switch.
    ViewSyncLog pane;
    QVERIFY(!pane.isLogEnabled());
    QVERIFY(!pane.isWaiting());
    QCOMPARE(pane.findChild<QLabel *>("statusLabel")->text(), QString());
    auto *stop = pane.findChild<QPushButton *>("stopButton");
    QCOMPARE(stop->text(), QStringLiteral("stop"));
    QVERIFY(stop->property("styleExButton").toBool());
    QVERIFY(pane.findChild<QTextEdit *>("logView")->isReadOnly());
    auto *wait = pane.findChild<QLabel *>("waitLabel");
    QVERIFY(wait->movie() && wait->movie()->isValid());
    // Loads the first frame without starting the animation; currentImage() has a size to compare
    // once a frame has been read.
    QVERIFY(wait->movie()->jumpToFrame(0));
    QCOMPARE(wait->movie()->currentImage().size(), QSize(128, 128));
}

void TestViewSyncLog::runShowsStatusAndLog_data()
{
    QTest::addColumn<bool>("withSwitch");
    QTest::newRow("without -view-sync-log") << false;
    QTest::newRow("with -view-sync-log") << true;
}

void TestViewSyncLog::runShowsStatusAndLog()
{
    QFETCH(bool, withSwitch);
    QStringList arguments{QStringLiteral("lumenhall")};
    if (withSwitch)
        arguments << ViewSyncLog::logSwitch();
    ViewSyncLog pane(arguments);
    connectPane(pane);
    pane.show();
    // A second listener on the same signal records the texts, so the label can be compared with
    // the last one emitted instead of a fixed wording.
    QStringList statuses;
    connect(m_factory.get(), &ZADEStoragesFactory::updateSyncStatus, this,
            [&statuses](const QString &text) { statuses << text; });

    pane.clearSyncLog();
    pane.startWait();
    QVERIFY(pane.isWaiting());
    // The checks follow directly, without waiting for events, so they count on syncAll() having
    // finished the run when it returns.
    m_factory->syncAll();
    pane.stopWait();
    QVERIFY(!pane.isWaiting());

    QVERIFY(!statuses.isEmpty());
    QCOMPARE(pane.findChild<QLabel *>("statusLabel")->text(), statuses.last());
    QCOMPARE(pane.findChild<QLabel *>("statusLabel")->textFormat(), Qt::PlainText);
    QVERIFY(m_lines.size() > 5);
    QTextDocument *log = pane.findChild<QTextEdit *>("logView")->document();
    // The switch governs the log alone: the status checks above hold for both data rows, while
    // here the log has to be empty although lines were emitted.
    if (!withSwitch) {
        QVERIFY(log->isEmpty());
        return;
    }
    // Every line its own paragraph, in order, without spacing; the colours as written.
    QCOMPARE(log->blockCount(), m_lines.size() + 1);
    bool blue = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QTextBlock block = log->findBlockByNumber(i);
        // The expected text comes from rendering the same HTML in a scratch document, so tags and
        // entities are resolved alike on both sides. Trimming removes the line ends that differ
        // between the two.
        QTextDocument line;
        line.setHtml(m_lines.at(i));
        QCOMPARE(block.text().trimmed(), line.toPlainText().trimmed());
        // Headings keep their own spacing; plain and coloured lines have none.
        if (m_lines.at(i).startsWith(QLatin1String("<h")))
            continue;
        QCOMPARE(block.blockFormat().topMargin(), 0.0);
        QCOMPARE(block.blockFormat().bottomMargin(), 0.0);
        // An empty block has no fragment to read a colour from, so blank blue lines are passed
        // over.
        if (m_lines.at(i).startsWith(QLatin1String("<font color=#0000dd>")) && !block.text().isEmpty()) {
            const QTextCharFormat format = block.begin().fragment().charFormat();
            QCOMPARE(format.foreground().color(), QColor(0x00, 0x00, 0xdd));
            blue = true;
        }
    }
    // Guards against a loop that met no blue line with text and so compared no colour at all.
    QVERIFY(blue);
    // A title with markup characters arrives escaped and shows as typed.
    QVERIFY(log->toPlainText().contains(QStringLiteral("Travel <&>")));
}

void TestViewSyncLog::stopButtonStopsTheRun()
{
    ViewSyncLog pane(QStringList{QStringLiteral("lumenhall")});
    connectPane(pane);
    QSignalSpy stops(&pane, &ViewSyncLog::stopSync);
    QTest::mouseClick(pane.findChild<QPushButton *>("stopButton"), Qt::LeftButton);
    QCOMPARE(stops.size(), 1);
    // No run is in progress, so the request itself is checked. The signal reaches the factory
    // directly, and the flag is set by the time the click returns.
    QVERIFY(m_factory->isStopRequested());
}

void TestViewSyncLog::clearEmptiesTheLogAlways()
{
    // The log has to be enabled here, or the written line would be dropped and there would be
    // nothing to clear. The check before clearing confirms that the line arrived.
    ViewSyncLog pane(QStringList{QStringLiteral("lumenhall"), ViewSyncLog::logSwitch()});
    pane.writeToSyncLog(QStringLiteral("<font color=#dd0000>failed</font>\n"));
    QVERIFY(!pane.findChild<QTextEdit *>("logView")->document()->isEmpty());
    pane.clearSyncLog();
    QVERIFY(pane.findChild<QTextEdit *>("logView")->document()->isEmpty());
}

void TestViewSyncLog::languageChangeRenamesStop()
{
    ViewSyncLog pane(QStringList{QStringLiteral("lumenhall")});
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the new text can be read at once. The
    // button was created with "stop", as startsIdle() checks, and takes "Stop sync" when the
    // language change is handled.
    QApplication::sendEvent(&pane, &change);
    QCOMPARE(pane.findChild<QPushButton *>("stopButton")->text(), QStringLiteral("Stop sync"));
}

LUMENHALL_TEST_MAIN(TestViewSyncLog)
#include "tst_viewsynclog.moc"
