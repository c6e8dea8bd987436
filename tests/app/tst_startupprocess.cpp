// The program's start-up as separate processes see it: one instance per user, the wake-up of
// the first, recovery after the first was killed, the console streams and the missing driver.

#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int waitMs = 15000;

// A child started in its own throw-away home, with its own runtime folder for the guard.
class Child
{
public:
    enum Sandbox { SandboxOffForRoot, SandboxAsInherited };
    Child(const QString &home, const QStringList &arguments,
          const QString &program = QStringLiteral(LUMENHALL_TEST_DRIVER),
          Sandbox sandbox = SandboxOffForRoot)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The main window holds web pages: the engine's rules for tests apply.
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        if (::geteuid() == 0 && sandbox == SandboxOffForRoot)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(program, arguments);
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(waitMs);
        }
    }

    // Waits until standard output holds the text; everything read so far stays in out.
    bool waitForOutput(const QByteArray &text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!out.contains(text) && timer.elapsed() < waitMs) {
            if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning)
                break;
            out += process.readAllStandardOutput();
        }
        out += process.readAllStandardOutput();
        return out.contains(text);
    }

    bool finish()
    {
        const bool finished = process.waitForFinished(waitMs);
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
        return finished;
    }

    QProcess process;
    QByteArray out;
    QByteArray err;
};

void makeHome(const QString &home)
{
    QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
    QVERIFY(::chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700) == 0);
}

} // namespace

class TestStartUpProcess : public QObject
{
    Q_OBJECT
private slots:
    void secondStartWakesFirstAndEndsWithZero();
    void killedFirstDoesNotLockLaterStartsOut();
    void messagesReachTheirStreams_data();
    void messagesReachTheirStreams();
    void missingSqliteDriverEndsWithOne();
    void settingsFolderIsPrivateUnderMask022();
    void cancelledLoginEndsWithZeroAndNoWindow();
    void rootWithTheSandboxOnEndsWithOneAndSaysWhy();

private:
    QTemporaryDir m_dir;
};

void TestStartUpProcess::secondStartWakesFirstAndEndsWithZero()
{
    const QString home = m_dir.filePath(QStringLiteral("second"));
    makeHome(home);
    Child first(home, {QStringLiteral("instance")});
    QVERIFY2(first.waitForOutput("i'm the first"), first.out.constData());

    Child second(home, {QStringLiteral("instance")});
    QVERIFY(second.finish());
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(!second.out.contains("i'm the first"), second.out.constData());

    QVERIFY2(first.waitForOutput("raised"), first.out.constData());
    QVERIFY(first.out.contains("showing main window\n"));
    QVERIFY(QFileInfo(home + QStringLiteral("/.LumenhallApp")).isDir());

    // A clean end gives the name up: the next start is the first again.
    first.process.closeWriteChannel();
    QVERIFY(first.finish());
    QCOMPARE(first.process.exitCode(), 0);
    Child next(home, {QStringLiteral("instance")});
    QVERIFY2(next.waitForOutput("i'm the first"), next.out.constData());
}

void TestStartUpProcess::killedFirstDoesNotLockLaterStartsOut()
{
    const QString home = m_dir.filePath(QStringLiteral("killed"));
    makeHome(home);
    {
        Child crashed(home, {QStringLiteral("instance")});
        QVERIFY2(crashed.waitForOutput("i'm the first"), crashed.out.constData());
        QCOMPARE(::kill(pid_t(crashed.process.processId()), SIGKILL), 0);
        QVERIFY(crashed.finish());
        QCOMPARE(crashed.process.exitStatus(), QProcess::CrashExit);
    }
    // The dead process's lock and socket are still there.
    QVERIFY(!QDir(home + QStringLiteral("/run")).entryList(QDir::Files | QDir::System).isEmpty());

    Child successor(home, {QStringLiteral("instance")});
    QVERIFY2(successor.waitForOutput("i'm the first"), successor.out.constData());
    Child later(home, {QStringLiteral("instance")});
    QVERIFY(later.finish());
    QCOMPARE(later.process.exitCode(), 0);
    QVERIFY2(successor.waitForOutput("raised"), successor.out.constData());
}

void TestStartUpProcess::messagesReachTheirStreams_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("toStandardOutput");
    QTest::addColumn<bool>("crashes");
    QTest::newRow("debug") << "debug" << true << false;
    QTest::newRow("warning") << "warning" << true << false;
    QTest::newRow("critical") << "critical" << false << false;
    QTest::newRow("info") << "info" << false << false;
    QTest::newRow("fatal") << "fatal" << false << true;
}

void TestStartUpProcess::messagesReachTheirStreams()
{
    QFETCH(QString, type);
    QFETCH(bool, toStandardOutput);
    QFETCH(bool, crashes);
    const QString home = m_dir.filePath(QStringLiteral("log-") + type);
    makeHome(home);
    Child child(home, {QStringLiteral("log"), type});
    QVERIFY(child.finish());
    QCOMPARE(child.process.exitStatus(), crashes ? QProcess::CrashExit : QProcess::NormalExit);

    // The bare text as UTF-8 and one line feed: nothing of the type or the source position.
    const QByteArray line = type.toUtf8() + " \xd0\x96 line\n";
    QCOMPARE(toStandardOutput ? child.out : child.err, line);
    QCOMPARE(toStandardOutput ? child.err : child.out, QByteArray());
}

void TestStartUpProcess::missingSqliteDriverEndsWithOne()
{
    // A copy of the program whose qt.conf points the plug-ins at an empty folder finds no
    // database driver; only the platform plug-in is pointed back at the real one.
    const QString home = m_dir.filePath(QStringLiteral("nosql"));
    makeHome(home);
    const QString bin = home + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin + QStringLiteral("/noplugins")));
    const QString program = bin + QStringLiteral("/lumenhall_testdriver");
    QVERIFY(QFile::copy(QStringLiteral(LUMENHALL_TEST_DRIVER), program));
    QFile conf(bin + QStringLiteral("/qt.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[Paths]\nPlugins = " + QFile::encodeName(bin + QStringLiteral("/noplugins")) + "\n");
    conf.close();
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH",
            QFile::encodeName(QLibraryInfo::location(QLibraryInfo::PluginsPath)
                              + QStringLiteral("/platforms")));

    Child child(home, {QStringLiteral("instance")}, program);
    const bool finished = child.finish();
    qunsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    QVERIFY(finished);
    QCOMPARE(child.process.exitCode(), 1);
    QVERIFY2(child.out.contains("message box: Critical error: No sqlite driver available!!\n"),
             child.out.constData());
    // The settings were ready before the driver was checked.
    QVERIFY(QFileInfo(home + QStringLiteral("/.LumenhallApp")).isDir());
}

void TestStartUpProcess::settingsFolderIsPrivateUnderMask022()
{
    const QString home = m_dir.filePath(QStringLiteral("private"));
    makeHome(home);
    // What an older run left open to others.
    const QString settings = home + QStringLiteral("/.LumenhallApp");
    QVERIFY(QDir().mkpath(settings));
    QFile old(settings + QStringLiteral("/velmeditor.ini"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QVERIFY(::chmod(QFile::encodeName(settings).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(old.fileName()).constData(), 0644) == 0);

    const mode_t mask = ::umask(022);
    Child child(home, {QStringLiteral("instance")});
    ::umask(mask);
    QVERIFY2(child.waitForOutput("i'm the first"), child.out.constData());

    const auto modeOf = [](const QString &path) {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    // The start-up goes on after the guard has answered.
    // The folder is tightened before the files in it.
    QTRY_COMPARE_WITH_TIMEOUT(modeOf(settings), mode_t(0700), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(modeOf(old.fileName()), mode_t(0600), waitMs);
    // Whatever the program makes from now on, it makes without access for anyone else.
    QFile status(QStringLiteral("/proc/%1/status").arg(child.process.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    QVERIFY2(text.contains("\nUmask:\t0077\n"), text.constData());
    child.process.closeWriteChannel();
    QVERIFY(child.finish());
}

void TestStartUpProcess::cancelledLoginEndsWithZeroAndNoWindow()
{
    const QString home = m_dir.filePath(QStringLiteral("cancelled"));
    makeHome(home);
    Child child(home, {QStringLiteral("run")});
    QVERIFY(child.finish());
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);
    QVERIFY2(child.out.contains("login dialog\n"), child.out.constData());
    QVERIFY2(child.out.contains("run ended with 0\n"), child.out.constData());
    QVERIFY2(!child.out.contains("visible window"), child.out.constData());
    // The window was built: its account store and the storages' folders exist.
    QVERIFY(QFileInfo(home + QStringLiteral("/.LumenhallApp/ZADEAuth")).isDir());
}

void TestStartUpProcess::rootWithTheSandboxOnEndsWithOneAndSaysWhy()
{
    if (::geteuid() != 0)
        QSKIP("only root meets the web engine's refusal");
    const QString home = m_dir.filePath(QStringLiteral("root"));
    makeHome(home);
    Child child(home, {QStringLiteral("run")}, QStringLiteral(LUMENHALL_TEST_DRIVER),
                Child::SandboxAsInherited);
    QVERIFY(child.finish());
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 1);
    QVERIFY2(child.out.contains("message box: Critical error: Lumenhall can't start as root"),
             child.out.constData());
    QVERIFY2(!child.out.contains("login dialog"), child.out.constData());
}

LUMENHALL_TEST_MAIN(TestStartUpProcess)
#include "tst_startupprocess.moc"
