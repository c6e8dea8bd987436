// The single-instance guard inside one process: two guard objects over the same folder behave
// as two processes would (the lock and the socket do not care which process holds them).

#include "readonlypath.h"
#include "singleinstance.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void laterStartWakesTheFirst_data();
    void laterStartWakesTheFirst();
    void secondStartOfOneGuardIsRefused();
    void differentNamesAreIndependent();
    void stoppedGuardLetsTheNextBeFirst();
    void leftoverSocketIsReplaced();
    void unusableFolderRunsAsTheOnlyInstance_data();
    void unusableFolderRunsAsTheOnlyInstance();
    void processWideGuardCanBePointedAndStopped();

private:
    // Replaced before each test and each data row. The old QTemporaryDir deletes its folder as it
    // goes, so no lock or socket carries over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSingleInstance::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSingleInstance::laterStartWakesTheFirst_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("laterStarts");
    QTest::newRow("one later start") << "run" << 1;
    // Thirty times "deep/" makes 150 characters on its own, while a Unix socket address holds only
    // about a hundred.
    QTest::newRow("three later starts") << "run" << 3;
    // Too deep for a socket address: the socket moves to a short name elsewhere.
    QTest::newRow("deep folder") << QString(QStringLiteral("deep/").repeated(30)) << 1;
}

void TestSingleInstance::laterStartWakesTheFirst()
{
    QFETCH(QString, folder);
    QFETCH(int, laterStarts);
    const QString path = m_dir->filePath(folder);
    SingleInstance first;
    first.setLockFolder(path);
    // Connected before the start, so that no wake-up can be missed. The first guard stays in scope
    // to the end, since it has to hold the lock while the others try.
    QSignalSpy raised(&first, &SingleInstance::raiseMainWindow);
    QVERIFY(first.start(QStringLiteral("LUMENHALL")));

    for (int i = 0; i < laterStarts; ++i) {
        // Each later guard is destroyed at the end of its round, just as a refused process would
        // exit.
        SingleInstance later;
        later.setLockFolder(path);
        QVERIFY(!later.start(QStringLiteral("LUMENHALL")));
        // Being refused is the normal outcome for a later start and not an error, so the error
        // text must stay empty.
        QVERIFY2(later.lastError().isEmpty(), qPrintable(later.lastError()));
    }
    // Wake-ups may merge: three later starts can give one, two or three signals. The short wait
    // that follows lets late ones arrive before the upper limit is checked.
    QTRY_VERIFY(raised.count() >= 1);
    QTest::qWait(50);
    // Never more wake-ups than later starts.
    QVERIFY(raised.count() <= laterStarts);
}

// A guard that is already started refuses every further start, even under another name. Unlike a
// refusal by a different guard, this sends no wake-up, and the guard stays started.
void TestSingleInstance::secondStartOfOneGuardIsRefused()
{
    SingleInstance guard;
    guard.setLockFolder(m_dir->path());
    QSignalSpy raised(&guard, &SingleInstance::raiseMainWindow);
    QVERIFY(guard.start(QStringLiteral("LUMENHALL")));
    QVERIFY(!guard.start(QStringLiteral("LUMENHALL")));
    QVERIFY(!guard.start(QStringLiteral("OTHER")));
    QTest::qWait(50);
    QCOMPARE(raised.count(), 0);
    QVERIFY(guard.isStarted());
}

void TestSingleInstance::differentNamesAreIndependent()
{
    SingleInstance one;
    SingleInstance two;
    one.setLockFolder(m_dir->path());
    two.setLockFolder(m_dir->path());
    QSignalSpy raised(&one, &SingleInstance::raiseMainWindow);
    QVERIFY(one.start(QStringLiteral("LUMENHALL")));
    // The slash and the space are part of the test: a name that could not serve as a file name
    // unchanged must still work, and apart from the first one.
    QVERIFY(two.start(QStringLiteral("LUMENHALL/other name")));
    QTest::qWait(50);
    QCOMPARE(raised.count(), 0);
}

void TestSingleInstance::stoppedGuardLetsTheNextBeFirst()
{
    SingleInstance first;
    first.setLockFolder(m_dir->path());
    QVERIFY(first.start(QStringLiteral("LUMENHALL")));
    first.stop();
    QVERIFY(!first.isStarted());
    // QDir::System is needed to list sockets on Unix; with QDir::Files alone a socket left behind
    // would go unnoticed.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::System).isEmpty());

    SingleInstance next;
    next.setLockFolder(m_dir->path());
    QVERIFY(next.start(QStringLiteral("LUMENHALL")));
    // The stopped guard can start again, now as a later one.
    QSignalSpy raised(&next, &SingleInstance::raiseMainWindow);
    QVERIFY(!first.start(QStringLiteral("LUMENHALL")));
    QTRY_COMPARE(raised.count(), 1);
}

void TestSingleInstance::leftoverSocketIsReplaced()
{
    // What a first process that crashed leaves behind beside its (stale) lock.
    QFile leftover(m_dir->filePath(QStringLiteral("LUMENHALL.socket")));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance first;
    first.setLockFolder(m_dir->path());
    QSignalSpy raised(&first, &SingleInstance::raiseMainWindow);
    QVERIFY(first.start(QStringLiteral("LUMENHALL")));
    QVERIFY2(first.lastError().isEmpty(), qPrintable(first.lastError()));
    SingleInstance later;
    later.setLockFolder(m_dir->path());
    QVERIFY(!later.start(QStringLiteral("LUMENHALL")));
    // Being first proves just the lock. The wake-up shows that the replaced socket really accepts
    // connections.
    QTRY_COMPARE(raised.count(), 1);
}

void TestSingleInstance::unusableFolderRunsAsTheOnlyInstance_data()
{
    QTest::addColumn<bool>("folderIsFile");
    QTest::newRow("read-only folder") << false;
    QTest::newRow("a file where the folder should be") << true;
}

void TestSingleInstance::unusableFolderRunsAsTheOnlyInstance()
{
    QFETCH(bool, folderIsFile);
    const QString path = m_dir->filePath(QStringLiteral("locks"));
    // Declared before the guard and so destroyed after it: the folder stays read-only for as long
    // as the guard exists.
    std::unique_ptr<ReadOnlyPath> readOnly;
    if (folderIsFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(path));
        readOnly.reset(new ReadOnlyPath(path));
        // Permissions do not stop every user, root for example, and then this case cannot be set
        // up.
        if (!readOnly->isActive())
            QSKIP("the folder cannot be made read-only here");
    }
    SingleInstance guard;
    guard.setLockFolder(path);
    // Without a usable lock the program is allowed to run instead of being kept from starting. The
    // return value is true, and lastError() tells why there is no protection.
    QVERIFY(guard.start(QStringLiteral("LUMENHALL")));
    QVERIFY(guard.lastError().contains(QStringLiteral("running as the only instance")));
}

void TestSingleInstance::processWideGuardCanBePointedAndStopped()
{
    SingleInstance *guard = SingleInstance::instance();
    QCOMPARE(guard, SingleInstance::instance());
    guard->setLockFolder(m_dir->path());
    QCOMPARE(guard->lockFolder(), m_dir->path());
    QVERIFY(guard->start(QStringLiteral("LUMENHALL")));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("LUMENHALL.lock"))));
    guard->stop();
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("LUMENHALL.lock"))));
    // This guard outlives the test while the temporary folder does not, so it must not stay
    // pointed there. An empty path makes lockFolder() give a folder of its own choosing, not an
    // empty string.
    guard->setLockFolder(QString());
    QVERIFY(!guard->lockFolder().isEmpty());
}

LUMENHALL_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
