/*
 * Runs real server processes through one launcher and checks what comes back: the return value of
 * start(), the ready and failed signals, and the process ids. The later tests put a separate
 * driver program or a MathEdit on top of the same launcher calls. The launcher and the dialog
 * answerer are members shared by the tests, so cleanup() has to stop servers and put the program
 * back between them. Most waits are bounded by the launcher's own limit plus ten seconds, so that
 * a slow start is reported by the launcher before the test gives up.
 */
#include "dialoganswerer.h"
#include "iconchangingbutton.h"
#include "mathedit.h"
#include "octaveserverconnection.h"
#include "octaveserverlauncher.h"
#include "octaveserverprocess.h"
#include "testhome.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QtTest>

#include <memory>
#include <signal.h>

namespace {

// A loopback port that nothing listens on as the test starts.
quint16 freePort()
{
    // Listening without a port number lets the system choose one. The probe closes when it goes
    // out of scope, so the port is free again but not reserved for the caller.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

const QHostAddress loopback(QHostAddress::LocalHost);

} // namespace

// The program's start of the Octave server it ships with: only for a loopback address,
// waited for until it listens, its failures named, and its end with the program's, even when
// the program is killed.
class TestOctaveServerLauncher : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one. Some
    // tests leave a missing or wrong program set, which must not reach the next test.
    void cleanup()
    {
        m_launcher.stopAll();
        m_launcher.setProgram(OctaveServerProcess::program());
        QCOMPARE(m_answers.unexpectedCount(), 0);
    }

    void startsAServerThatListens()
    {
        m_launcher.setProgram(OctaveServerProcess::program());
        const quint16 port = freePort();
        // The spies exist before start(), so a signal sent while start() is still running is
        // counted too.
        QSignalSpy ready(&m_launcher, &OctaveServerLauncher::ready);
        QSignalSpy failed(&m_launcher, &OctaveServerLauncher::failed);
        QVERIFY(m_launcher.start(loopback, port));
        // Waiting for the sum of both signals ends the wait on a failure as well; the next check
        // then tells which of the two it was.
        QTRY_COMPARE_WITH_TIMEOUT(ready.count() + failed.count(), 1, OctaveServerLauncher::readyMsecs + 10000);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(ready.first().at(1).value<quint16>(), port);
        QVERIFY(m_launcher.isListening(loopback, port));
        // A plain socket confirms the listening port independently of the launcher's own answer.
        QTcpSocket client;
        client.connectToHost(loopback, port);
        QVERIFY(client.waitForConnected(10000));

        // Asked again, it starts no second one.
        const qint64 pid = m_launcher.processId(loopback, port);
        // The repeated start still succeeds and sends ready a second time, so a caller can wait
        // for the signal without knowing whether the server was already up.
        QVERIFY(m_launcher.start(loopback, port));
        QTRY_COMPARE(ready.count(), 2);
        QCOMPARE(m_launcher.processId(loopback, port), pid);

        // The child has to be looked up while the server lives, because it is found through its
        // parent's id.
        const QList<qint64> octave = OctaveServerProcess::childrenOf(pid);
        QCOMPARE(octave.size(), 1);
        m_launcher.stopAll();
        // Checked without waiting: stopAll() returns only once the server has ended. The server's
        // child may take longer, so it gets up to 30 seconds.
        QVERIFY(OctaveServerProcess::isGone(pid));
        QTRY_VERIFY_WITH_TIMEOUT(OctaveServerProcess::isGone(octave.first()), 30000);
        // An id of 0 means that the launcher has no server for this address and port.
        QCOMPARE(m_launcher.processId(loopback, port), qint64(0));
    }

    void neverStartsAServerElsewhere_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("IPv4") << QStringLiteral("192.0.2.1");
        QTest::newRow("private") << QStringLiteral("10.1.2.3");
        QTest::newRow("IPv6") << QStringLiteral("2001:db8::1");
        // An IPv4 address in its IPv6 notation must not pass as local either.
        QTest::newRow("mapped IPv4") << QStringLiteral("::ffff:192.0.2.1");
        // The wildcard address includes the loopback interface, but is not itself a loopback
        // address, so it is refused.
        QTest::newRow("any") << QStringLiteral("0.0.0.0");
    }
    void neverStartsAServerElsewhere()
    {
        QFETCH(QString, address);
        QSignalSpy ready(&m_launcher, &OctaveServerLauncher::ready);
        QSignalSpy failed(&m_launcher, &OctaveServerLauncher::failed);
        // This refusal is immediate: start() returns false and the reason is in lastError(), with
        // no signal sent.
        QVERIFY(!m_launcher.start(QHostAddress(address), 12521));
        QVERIFY2(m_launcher.lastError().contains(QStringLiteral("not a loopback address")),
                 qPrintable(m_launcher.lastError()));
        QCOMPARE(m_launcher.processId(QHostAddress(address), 12521), qint64(0));
        // Gives a queued signal the chance to arrive, so that the count of 0 below means
        // something.
        QCoreApplication::processEvents();
        QCOMPARE(ready.count() + failed.count(), 0);
    }

    void failuresAreNamed_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("portTaken");
        QTest::addColumn<QString>("message");
        const QString server = OctaveServerProcess::program();
        QTest::newRow("server program missing")
            << QStringLiteral("/nonexistent/lumenhall-octave-server") << QStringList() << false
            << QStringLiteral("The Octave server program /nonexistent/lumenhall-octave-server is missing");
        QTest::newRow("octave-cli missing")
            << server << QStringList{QStringLiteral("--octave"), QStringLiteral("/nonexistent/octave-cli")}
            << false
            << QStringLiteral("The Octave server could not start: /nonexistent/octave-cli was not found; "
                              "install Octave with \"sudo apt-get install octave\"");
        QTest::newRow("port taken") << server << QStringList() << true
                                    << QStringLiteral("The Octave server could not start: can't listen on 127.0.0.1");
        // This program exits successfully at once, which shows that exit code 0 also counts as a
        // failure when nothing has listened yet.
        QTest::newRow("not a server") << QStringLiteral("/bin/true") << QStringList() << false
                                      << QStringLiteral("The Octave server ended with exit code 0 before it listened.");
    }
    void failuresAreNamed()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, portTaken);
        QFETCH(QString, message);
        // Declared outside the if so that it holds the port until the test ends; inside, it would
        // release the port before the server starts.
        QTcpServer taken;
        quint16 port = freePort();
        if (portTaken) {
            QVERIFY(taken.listen(loopback));
            port = taken.serverPort();
        }
        m_launcher.setProgram(program, arguments);
        QSignalSpy ready(&m_launcher, &OctaveServerLauncher::ready);
        QSignalSpy failed(&m_launcher, &OctaveServerLauncher::failed);
        // Even with a missing program start() returns true, and the failure follows through the
        // signal. Only the address check above refuses directly.
        QVERIFY(m_launcher.start(loopback, port));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, OctaveServerLauncher::readyMsecs + 10000);
        QCOMPARE(ready.count(), 0);
        const QString text = failed.first().at(2).toString();
        // Only the beginning is compared, so the text may go on with further details.
        QVERIFY2(text.startsWith(message), qPrintable(text));
        QCOMPARE(m_launcher.processId(loopback, port), qint64(0));
    }

    void programEndEndsTheServer_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("program returns") << false;
        QTest::newRow("program killed") << true;
    }
    void programEndEndsTheServer()
    {
        QFETCH(bool, killed);
        QProcess program;
        program.start(QStringLiteral(LUMENHALL_LAUNCHER_DRIVER),
                      {OctaveServerProcess::program(), QString::number(freePort())});
        QVERIFY(program.waitForStarted(30000));
        // Output can arrive in pieces, so the loop reads on until a whole line is there. The
        // driver prints its server's process id on it.
        while (!program.canReadLine())
            QVERIFY2(program.waitForReadyRead(OctaveServerLauncher::readyMsecs + 10000),
                     program.readAllStandardError().constData());
        const qint64 server = program.readLine().trimmed().toLongLong();
        // Text that is not a number converts to 0 and is caught here.
        QVERIFY(server > 0);
        const QList<qint64> octave = OctaveServerProcess::childrenOf(server);
        QCOMPARE(octave.size(), 1);

        // SIGKILL can't be handled, so the driver gets no chance to stop its server. Otherwise,
        // closing its standard input lets it return by itself.
        if (killed) {
            ::kill(pid_t(program.processId()), SIGKILL);
        } else {
            program.closeWriteChannel();
        }
        QVERIFY(program.waitForFinished(60000));
        if (!killed) {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
            // The program waited for its server to end.
            QVERIFY(OctaveServerProcess::isGone(server));
        }
        // After a kill nobody has waited for the server, so it gets time to end.
        QTRY_VERIFY_WITH_TIMEOUT(OctaveServerProcess::isGone(server), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(OctaveServerProcess::isGone(octave.first()), 30000);
    }

    void mathEditorStartsTheServerItFindsMissing()
    {
        m_launcher.setProgram(OctaveServerProcess::program());
        const quint16 port = freePort();
        MathEdit editor(loopback, port, StoragesSet(), nullptr, nullptr);
        // Set before the editor is shown; the start then happens without a click on the button.
        editor.setServerLauncher(&m_launcher);
        editor.resize(800, 600);
        editor.show();
        QTRY_VERIFY_WITH_TIMEOUT(editor.isStartingServer(), 30000);
        QCOMPARE(editor.connectButton()->text(), QStringLiteral("Connecting"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.connectButton()->text(), QStringLiteral("Disconnect"),
                                  OctaveServerLauncher::readyMsecs + 10000);
        QVERIFY(!editor.isStartingServer());
        QTest::keyClicks(editor.commandLine(), QStringLiteral("x = [1 2; 3 4]; x * 2"));
        QTest::keyClick(editor.commandLine(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(editor.console()->toPlainText().contains(QLatin1String("COMMAND DONE: 0")), 60000);
        // The first statement ends in a semicolon and prints nothing; the second doubles each
        // element, so 1 2 and 3 4 become 2 4 and 6 8.
        QVERIFY2(editor.console()->toPlainText().contains(QLatin1String("   2   4\n   6   8")),
                 qPrintable(editor.console()->toPlainText()));
    }

    void mathEditorNamesWhatIsMissing()
    {
        m_launcher.setProgram(OctaveServerProcess::program(),
                              {QStringLiteral("--octave"), QStringLiteral("/nonexistent/octave-cli")});
        const quint16 port = freePort();
        // The answer is prepared before the editor is shown, so that it is ready when the message
        // box opens.
        m_answers.pressButton(QMessageBox::Ok);
        MathEdit editor(loopback, port, StoragesSet(), nullptr, nullptr);
        editor.setServerLauncher(&m_launcher);
        editor.show();
        QVERIFY(m_answers.waitUntilAnswered(OctaveServerLauncher::readyMsecs + 10000));
        QCOMPARE(m_answers.lastSeen().title, QStringLiteral("Octave error"));
        QVERIFY2(m_answers.lastSeen().text.contains(QStringLiteral("sudo apt-get install octave")),
                 qPrintable(m_answers.lastSeen().text));
        QVERIFY(editor.console()->toPlainText().contains(QStringLiteral("sudo apt-get install octave")));
        // The button has to be back at Connect before the click below can mean a new attempt.
        QTRY_COMPARE(editor.connectButton()->text(), QStringLiteral("Connect"));

        // Connecting again tries once more, and says so again.
        m_answers.pressButton(QMessageBox::Ok);
        QTest::mouseClick(editor.connectButton(), Qt::LeftButton);
        QVERIFY(m_answers.waitUntilAnswered(OctaveServerLauncher::readyMsecs + 10000));
        QVERIFY(m_answers.lastSeen().text.contains(QStringLiteral("sudo apt-get install octave")));
    }

    void mathEditorWithoutLauncherOnlyReports()
    {
        // Without a launcher the same unreachable port leads straight to the error message, and no
        // start is attempted.
        m_answers.pressButton(QMessageBox::Ok);
        MathEdit editor(loopback, freePort(), StoragesSet(), nullptr, nullptr);
        editor.show();
        QVERIFY(m_answers.waitUntilAnswered(30000));
        QCOMPARE(m_answers.lastSeen().title, QStringLiteral("Octave error"));
        QVERIFY(!editor.isStartingServer());
    }

private:
    OctaveServerLauncher m_launcher;
    DialogAnswerer m_answers;
};

LUMENHALL_TEST_MAIN(TestOctaveServerLauncher)
#include "tst_octaveserverlauncher.moc"
