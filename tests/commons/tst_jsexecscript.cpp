// Synchronous script calls on a real web engine page offscreen: values of each kind, user input
// held back or not while waiting, and every way the wait can end early.

#include "jsexecscript.h"
#include "testhome.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// Busy for the given time in the page's own thread, then answers 42.
QString busyScript(int msecs)
{
    // The loop blocks the page and not the test's own event loop, so timers in the test still fire
    // meanwhile. Getting 42 back shows that the call waited for the whole script.
    return QStringLiteral("(function(){var t=Date.now(); while (Date.now()-t < %1) {} return 42;})()").arg(msecs);
}

// Never yields a value, so a call that runs it can only end for some other reason. It also keeps
// the render process busy after the call has returned, which is why tests have to kill that
// process.
const QString endlessScript = QStringLiteral("while (true) {}");

class KeyCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++presses; }
};

} // namespace

// init() gives each test and data row a loaded page with its own profile, and cleanup() takes them
// down again. Most tests start a timer before the blocking exec() call; it fires inside the wait
// and does what is being tested.
class TestJsExecScript : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy can record an argument only if its type is registered. The name is given without
    // its class, as the signal's signature spells it.
    void initTestCase() { qRegisterMetaType<QWebEnginePage::RenderProcessTerminationStatus>("RenderProcessTerminationStatus"); }
    void init();
    void cleanup();

    void valueOfEachKind_data();
    void valueOfEachKind();
    void userInputWhileWaiting_data();
    void userInputWhileWaiting();
    void killedRenderProcessEndsTheWait();
    void endlessScriptTimesOut();
    void destroyedPageEndsTheWait();
    void destroyedRunnerEndsTheWait();
    void overlappingCallReturnsAtOnce();
    void pageNotLoadedYet();
    void nullPage();

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
    // Turns null when a test deletes the page itself, which tells cleanup() that there is nothing
    // left to delete.
    QPointer<QWebEnginePage> m_page;
};

void TestJsExecScript::init()
{
    // Off the record: nothing is written, and each test gets its own render process.
    m_profile.reset(new QWebEngineProfile);
    m_page = new QWebEnginePage(m_profile.get());
    // Set up before setHtml(), so that the signal cannot be missed.
    QSignalSpy loaded(m_page.data(), &QWebEnginePage::loadFinished);
    m_page->setHtml(QStringLiteral("<html><body><p id=\"p\">hello</p></body></html>"));
    QVERIFY(loaded.wait(30000));
    // The signal also arrives for a failed load; its argument tells whether the page is usable.
    QVERIFY(loaded.first().first().toBool());
}

void TestJsExecScript::cleanup()
{
    // A render process caught in an endless loop would outlive its page.
    if (m_page) {
        // Read before the page is deleted, since there is nothing to ask afterwards.
        const qint64 pid = m_page->renderProcessPid();
        delete m_page;
        // kill() with 0 as the process id would signal the test's own process group, so only a
        // real id is passed on.
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
    }
    // A profile has to outlive its pages, so it goes last.
    m_profile.reset();
}

// Whole numbers arrive as int, but inside arrays and objects they are double, hence 42 beside 1.0.
// A script without a value, one that cannot be parsed and one that throws all give an invalid
// QVariant and cannot be told apart by the caller.
void TestJsExecScript::valueOfEachKind_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("true") << "1 < 2" << QVariant(true);
    QTest::newRow("false") << "canRedo = function() { return false; }; canRedo()" << QVariant(false);
    QTest::newRow("whole number") << "6 * 7" << QVariant(42);
    QTest::newRow("fraction") << "1 / 4" << QVariant(0.25);
    QTest::newRow("string") << "document.getElementById('p').textContent" << QVariant("hello");
    QTest::newRow("array") << "[1, 'a']" << QVariant(QVariantList{1.0, "a"});
    QTest::newRow("object") << "({a: 1, b: 'x'})" << QVariant(QVariantMap{{"a", 1.0}, {"b", "x"}});
    QTest::newRow("no value") << "var x = 1;" << QVariant();
    QTest::newRow("undefined") << "undefined" << QVariant();
    QTest::newRow("syntax error") << "1 +* (" << QVariant();
    QTest::newRow("thrown exception") << "throw new Error('no')" << QVariant();
}

void TestJsExecScript::valueOfEachKind()
{
    QFETCH(QString, script);
    QFETCH(QVariant, value);
    JsExecScript runner;
    const QVariant result = runner.exec(m_page, script, true);
    QCOMPARE(result.isValid(), value.isValid());
    if (value.isValid()) {
        // QVariant compares numbers by value, so 42 and 42.0 would count as equal; the type is
        // therefore checked separately.
        QCOMPARE(result.userType(), value.userType());
        QCOMPARE(result, value);
    }
}

void TestJsExecScript::userInputWhileWaiting_data()
{
    QTest::addColumn<bool>("excludeUserInput");
    QTest::addColumn<int>("pressesDuringTheWait");
    QTest::newRow("held back") << true << 0;
    QTest::newRow("delivered") << false << 1;
}

void TestJsExecScript::userInputWhileWaiting()
{
    QFETCH(bool, excludeUserInput);
    QFETCH(int, pressesDuringTheWait);
    KeyCounter counter;
    counter.setFocusPolicy(Qt::StrongFocus);
    counter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&counter));
    counter.setFocus();
    // Queued as the window system queues a real key press.
    QTimer::singleShot(200, &counter, [&counter]() {
        QWindowSystemInterface::handleKeyEvent(counter.windowHandle(), QEvent::KeyPress, Qt::Key_A,
                                               Qt::NoModifier, QStringLiteral("a"));
    });
    JsExecScript runner;
    const QVariant result = runner.exec(m_page, busyScript(1500), excludeUserInput);
    QCOMPARE(result, QVariant(42));
    // Has to be read before the next line, which runs the event loop and would let a held back key
    // press through.
    QCOMPARE(counter.presses, pressesDuringTheWait);
    // Holding input back must only delay it: the count goes from 0 to 1 once events are processed
    // again, and stays at 1 where the key was already delivered.
    QTRY_COMPARE(counter.presses, 1);
}

void TestJsExecScript::killedRenderProcessEndsTheWait()
{
    const qint64 pid = m_page->renderProcessPid();
    QVERIFY(pid > 0);
    QSignalSpy terminated(m_page.data(), &QWebEnginePage::renderProcessTerminated);
    QTimer::singleShot(300, this, [pid]() { ::kill(pid_t(pid), SIGKILL); });
    JsExecScript runner;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!runner.exec(m_page, endlessScript, true).isValid());
    // Half the default timeout leaves room for a slow machine and still proves that the lost
    // process ended the wait, not the timeout.
    QVERIFY2(clock.elapsed() < JsExecScript::defaultTimeoutMsecs / 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(terminated.size(), 1);
    QVERIFY(!runner.isWaiting());
}

void TestJsExecScript::endlessScriptTimesOut()
{
    QCOMPARE(JsExecScript().timeoutMsecs(), 30000);
    JsExecScript runner;
    runner.setTimeoutMsecs(1000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!runner.exec(m_page, endlessScript, false).isValid());
    // Slightly below the 1000 ms set above, because Qt's timers may fire a little early.
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(!runner.isWaiting());
}

void TestJsExecScript::destroyedPageEndsTheWait()
{
    // A plain pointer for the timer and the call, as m_page becomes null once the page is deleted.
    QWebEnginePage *page = m_page;
    const qint64 pid = page->renderProcessPid();
    QTimer::singleShot(300, this, [page]() { delete page; });
    JsExecScript runner;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!runner.exec(page, endlessScript, true).isValid());
    QVERIFY(clock.elapsed() < JsExecScript::defaultTimeoutMsecs / 2);
    QVERIFY(!m_page);
    // cleanup() skips its own kill when m_page is null, so the process still running the endless
    // script is ended here.
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

// The runner is deleted from inside its own exec(). After the wait that method may no longer touch
// any member and still has to return an invalid value.
void TestJsExecScript::destroyedRunnerEndsTheWait()
{
    auto *runner = new JsExecScript;
    QPointer<JsExecScript> watch(runner);
    QTimer::singleShot(300, this, [runner]() { delete runner; });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!runner->exec(m_page, endlessScript, true).isValid());
    QVERIFY(!watch);
    QVERIFY(clock.elapsed() < JsExecScript::defaultTimeoutMsecs / 2);
}

void TestJsExecScript::overlappingCallReturnsAtOnce()
{
    JsExecScript runner;
    // A valid value and, below, a time of -1 as starting points: the checks at the end fail if the
    // nested call never ran.
    QVariant nested = QStringLiteral("not called");
    bool waitingThen = false;
    QElapsedTimer nestedClock;
    qint64 nestedTime = -1;
    QTimer::singleShot(200, this, [&]() {
        waitingThen = runner.isWaiting();
        nestedClock.start();
        nested = runner.exec(m_page, QStringLiteral("1 + 1"), false);
        nestedTime = nestedClock.elapsed();
    });
    QCOMPARE(runner.exec(m_page, busyScript(800), false), QVariant(42));
    QVERIFY(waitingThen);
    QVERIFY(!nested.isValid());
    // The nested call starts at about 200 ms of an 800 ms script. Waiting for the page would take
    // some 600 ms, so less than 100 shows that it was turned away at once.
    QVERIFY(nestedTime >= 0 && nestedTime < 100);
    // The object is free again once the first call returned.
    QCOMPARE(runner.exec(m_page, QStringLiteral("1 + 1"), true), QVariant(2));
}

// Whether a page without a finished load can run scripts is left open: either no value or the
// right one is accepted. What must hold is that the call comes back in time.
void TestJsExecScript::pageNotLoadedYet()
{
    QWebEngineProfile profile;
    QWebEnginePage fresh(&profile);
    JsExecScript runner;
    runner.setTimeoutMsecs(5000);
    QElapsedTimer clock;
    clock.start();
    const QVariant value = runner.exec(&fresh, QStringLiteral("1 + 1"), true);
    QVERIFY(!value.isValid() || value == QVariant(2));
    QVERIFY(clock.elapsed() < 10000);

    // Asked while the first load is under way.
    QWebEnginePage loading(&profile);
    // setHtml() returns before the load is done, so the script below is sent in the middle of it.
    loading.setHtml(QStringLiteral("<p>x</p>"));
    const QVariant during = runner.exec(&loading, QStringLiteral("3"), true);
    QVERIFY(!during.isValid() || during == QVariant(3));
}

void TestJsExecScript::nullPage()
{
    JsExecScript runner;
    QVERIFY(!runner.exec(nullptr, QStringLiteral("1"), true).isValid());
    // The early return must not leave the runner marked as waiting, or it would turn away later
    // calls.
    QVERIFY(!runner.isWaiting());
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestJsExecScript)

#include "tst_jsexecscript.moc"
