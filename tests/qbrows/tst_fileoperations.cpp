/*
 * Checks copying and moving of single files, first on FileOperations alone and then through the
 * dialog that runs it. Calls to copyFilePrivate and moveFilePrivate do the work before they
 * return, so the spies can be read on the next line, while the queued copyFile needs a running
 * event loop. Many tests check that a failed or aborted operation leaves the old target and the
 * folder's list of names as they were. Those that need a full disk, a read-only folder or a second
 * volume skip where it can't be set up. The dialog tests judge the outcome by the result of exec.
 */
#include "dialoganswerer.h"
#include "fileoperations.h"
#include "readonlypath.h"
#include "singlefileoperationdialog.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestFileOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void copyReportsEveryChunk();
    void copyOverwritesExistingTarget();
    void copyOfEmptyFile();
    void copyFails_data();
    void copyFails();
    void abortDuringCopyKeepsOldTarget();
    void failedCopyKeepsOldTarget_data();
    void failedCopyKeepsOldTarget();
    void copyOntoFullDiskFails();
    void copyKeepsTargetPermissions();
    void copyOntoLinkWritesItsFile();
    void abortBeforeCallIsForgotten();
    void moveWithinVolumeIsRename();
    void moveToMissingFolderKeepsSource();
    void moveAcrossVolumesCopiesThenRemoves();
    void moveWhoseSourceStaysIsAFailure();

    void dialogCopiesWithProgress();
    void dialogMoves();
    void dialogAbortButtonRejects();
    void dialogClosedByUserRejects();
    void dialogOtherModeStartsNothing();
    void dialogUnwritableTargetRejects();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The names in the folder, hidden ones too.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // A file that can't be opened gives a marker text rather than empty bytes, so it can't
        // pass for an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    // A folder on another file system than the temporary folder, or empty.
    static QString otherVolume();
    QByteArray makeFile(const QString &name, qint64 size);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test function and each row of its data, so every run starts in a new empty
// folder. Replacing the old QTemporaryDir deletes the previous folder with its files.
void TestFileOperations::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// Writes size bytes of a repeatable pattern and returns them for comparing. The i / 4096 term
// shifts the pattern from block to block: byte 0 is 0 and byte 4096 is 1, where i * 31 alone would
// give 0 for both. An empty result means failure, so a size of 0 can't be told from one. A
// subfolder in the name must exist already.
QByteArray TestFileOperations::makeFile(const QString &name, qint64 size)
{
    QByteArray data(int(size), Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 31 + i / 4096) & 0xff);
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != size)
        return QByteArray();
    return data;
}

static QList<QPair<qint64, qint64>> progressOf(const QSignalSpy &spy)
{
    QList<QPair<qint64, qint64>> result;
    for (const QList<QVariant> &args : spy)
        result.append({args.at(0).toLongLong(), args.at(1).toLongLong()});
    return result;
}

void TestFileOperations::copyReportsEveryChunk()
{
    const qint64 size = 10 * 1024 * 1024;
    const QByteArray data = makeFile(QStringLiteral("big"), size);
    QVERIFY(!data.isEmpty());
    FileOperations ops;
    QSignalSpy begin(&ops, &FileOperations::begin);
    QSignalSpy progress(&ops, &FileOperations::progress);
    QSignalSpy done(&ops, &FileOperations::done);

    ops.copyFile(path(QStringLiteral("big")), path(QStringLiteral("copy")));
    QCOMPARE(done.count(), 0); // queued, not run in the caller's call
    // Runs the event loop for up to ten seconds; without it the queued copy would not start.
    QVERIFY(done.wait(10000));
    QCOMPARE(begin.count(), 1);
    // The total comes first, then the bytes done: a start report at 0, one after each 4 MiB chunk,
    // and the last chunk of 2 MiB ends at the full size.
    const QList<QPair<qint64, qint64>> expected{
        {size, 0}, {size, 4194304}, {size, 8388608}, {size, size}};
    QCOMPARE(progressOf(progress), expected);
    QCOMPARE(done.first().first().toBool(), true);
    QFile copy(path(QStringLiteral("copy")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == data);
}

void TestFileOperations::copyOverwritesExistingTarget()
{
    const QByteArray data = makeFile(QStringLiteral("src"), 100);
    // Longer than the source, so that a copy which failed to shorten the target would leave 4900
    // old bytes at its end.
    QVERIFY(!makeFile(QStringLiteral("dst"), 5000).isEmpty());
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    ops.copyFilePrivate(path(QStringLiteral("src")), path(QStringLiteral("dst")));
    QCOMPARE(done.count(), 1);
    QVERIFY(done.first().first().toBool());
    QFile target(path(QStringLiteral("dst")));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QVERIFY(target.readAll() == data);
}

void TestFileOperations::copyOfEmptyFile()
{
    // The temporary QFile closes at the end of the statement and leaves a file of zero bytes.
    // makeFile would not do, as its empty result means failure.
    QFile(path(QStringLiteral("empty"))).open(QIODevice::WriteOnly);
    FileOperations ops;
    QSignalSpy progress(&ops, &FileOperations::progress);
    QSignalSpy done(&ops, &FileOperations::done);
    ops.copyFilePrivate(path(QStringLiteral("empty")), path(QStringLiteral("copy")));
    QCOMPARE(progressOf(progress), (QList<QPair<qint64, qint64>>{{0, 0}}));
    QVERIFY(done.first().first().toBool());
    QVERIFY(QFile::exists(path(QStringLiteral("copy"))));
}

void TestFileOperations::copyFails_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("missing source") << "nothing" << "copy";
    QTest::newRow("source is a folder") << "folder" << "copy";
    QTest::newRow("target in a missing folder") << "src" << "missing/copy";
    QTest::newRow("target is a folder") << "src" << "folder";
}

void TestFileOperations::copyFails()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QVERIFY(!makeFile(QStringLiteral("src"), 10).isEmpty());
    // The folder serves as a wrong source in one row and a wrong target in another; "missing" is
    // not created at all.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    ops.copyFilePrivate(path(source), path(target));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toBool(), false);
}

void TestFileOperations::abortDuringCopyKeepsOldTarget()
{
    QVERIFY(!makeFile(QStringLiteral("big"), 10 * 1024 * 1024).isEmpty());
    const QByteArray old = makeFile(QStringLiteral("copy"), 1000);
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    // Asked for while the first chunk is written: the copy stops after it.
    connect(&ops, &FileOperations::progress, &ops, [&ops](qint64, qint64 current) {
        // Called straight from within copyFilePrivate, since both ends live in this thread. The
        // request has to come during the call, because one made before it is forgotten.
        if (current == 0)
            ops.abortOperation();
    });
    ops.copyFilePrivate(path(QStringLiteral("big")), path(QStringLiteral("copy")));
    QCOMPARE(done.first().first().toBool(), false);
    QVERIFY(contents(path(QStringLiteral("copy"))) == old);
    // The listing includes hidden names, so a partly written temporary file left in the folder
    // would show.
    QCOMPARE(entries(m_dir->path()), (QStringList{"big", "copy"}));
}

void TestFileOperations::failedCopyKeepsOldTarget_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("missing source") << "nothing" << "out/old";
    QTest::newRow("source is a folder") << "folder" << "out/old";
    // Opening a fifo for reading normally blocks until someone opens it for writing, which nobody
    // does here, so the copy has to turn it down without waiting.
    QTest::newRow("source is a fifo") << "fifo" << "out/old";
    QTest::newRow("read-only target folder") << "src" << "locked/old";
    QTest::newRow("new file in read-only folder") << "src" << "locked/new";
}

void TestFileOperations::failedCopyKeepsOldTarget()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QVERIFY(!makeFile(QStringLiteral("src"), 100).isEmpty());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
    // The pattern depends on the size alone, so both files named old hold the same 50 bytes and
    // one saved copy serves to check both folders.
    for (const char *folder : {"out", "locked"}) {
        QVERIFY(QDir(m_dir->path()).mkdir(QLatin1String(folder)));
        QVERIFY(!makeFile(QLatin1String(folder) + QStringLiteral("/old"), 50).isEmpty());
    }
    const QByteArray old = contents(path(QStringLiteral("out/old")));
    ReadOnlyPath locked(path(QStringLiteral("locked")));
    if (target.startsWith(QLatin1String("locked")) && !locked.isActive())
        QSKIP("can't make a folder read-only here");
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    ops.copyFilePrivate(path(source), path(target));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toBool(), false);
    for (const char *folder : {"out", "locked"}) {
        QCOMPARE(entries(path(QLatin1String(folder))), QStringList{"old"});
        QVERIFY(contents(path(QLatin1String(folder) + QStringLiteral("/old"))) == old);
    }
}

void TestFileOperations::copyOntoFullDiskFails()
{
    const QString mountPoint = path(QStringLiteral("small"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("small")));
    const QByteArray point = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("can't mount a small tmpfs here (needs root)");
    // QVERIFY and QCOMPARE leave the function on failure, so the unmount sits in a destructor.
    // MNT_DETACH takes the mount out of the tree even if a file on it is still open, which lets
    // the temporary folder be deleted later.
    struct Unmount
    {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{point};
    const QByteArray old(300 * 1024, 'o');
    {
        // The inner block closes the file, and so flushes it, before the copy starts. The old file
        // takes 300 KiB of the 1 MiB, so the 5 MiB source can't fit beside it or in its place.
        QFile file(mountPoint + QStringLiteral("/old"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), qint64(old.size()));
    }
    QVERIFY(!makeFile(QStringLiteral("big"), 5 * 1024 * 1024).isEmpty());
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    ops.copyFilePrivate(path(QStringLiteral("big")), mountPoint + QStringLiteral("/old"));
    QCOMPARE(done.first().first().toBool(), false);
    QCOMPARE(entries(mountPoint), QStringList{"old"});
    QVERIFY(contents(mountPoint + QStringLiteral("/old")) == old);
}

void TestFileOperations::copyKeepsTargetPermissions()
{
    const QByteArray data = makeFile(QStringLiteral("src"), 100);
    QVERIFY(!makeFile(QStringLiteral("dst"), 10).isEmpty());
    // Read and write for the owner and read for the group. If the copy puts a newly created file
    // in the target's place, it has to carry these over, or the file would have default
    // permissions.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("dst")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ReadGroup));
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    ops.copyFilePrivate(path(QStringLiteral("src")), path(QStringLiteral("dst")));
    QVERIFY(done.first().first().toBool());
    QVERIFY(contents(path(QStringLiteral("dst"))) == data);
    // The mask includes group write and read for others, so bits added by the copy fail the
    // comparison just as missing ones do.
    QCOMPARE(QFileInfo(path(QStringLiteral("dst"))).permissions()
                 & (QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup
                    | QFileDevice::WriteGroup | QFileDevice::ReadOther),
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

void TestFileOperations::abortBeforeCallIsForgotten()
{
    QVERIFY(!makeFile(QStringLiteral("src"), 10).isEmpty());
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    // Nothing is running yet, so the request must not linger and stop the copy that follows.
    ops.abortOperation();
    ops.copyFilePrivate(path(QStringLiteral("src")), path(QStringLiteral("copy")));
    QVERIFY(done.first().first().toBool());
}

void TestFileOperations::moveWithinVolumeIsRename()
{
    const QByteArray data = makeFile(QStringLiteral("src"), 5 * 1024 * 1024);
    FileOperations ops;
    QSignalSpy begin(&ops, &FileOperations::begin);
    QSignalSpy progress(&ops, &FileOperations::progress);
    QSignalSpy done(&ops, &FileOperations::done);
    ops.moveFilePrivate(path(QStringLiteral("src")), path(QStringLiteral("moved")));
    QCOMPARE(begin.count(), 1);
    // A rename moves no data, so there are no reports; copying 5 MiB would have sent three, at 0,
    // 4 MiB and 5 MiB.
    QCOMPARE(progress.count(), 0);
    QVERIFY(done.first().first().toBool());
    QVERIFY(!QFile::exists(path(QStringLiteral("src"))));
    QFile moved(path(QStringLiteral("moved")));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QVERIFY(moved.readAll() == data);
}

void TestFileOperations::moveToMissingFolderKeepsSource()
{
    const QByteArray data = makeFile(QStringLiteral("src"), 100);
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    ops.moveFilePrivate(path(QStringLiteral("src")), path(QStringLiteral("missing/moved")));
    QCOMPARE(done.first().first().toBool(), false);
    QFile source(path(QStringLiteral("src")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(source.readAll() == data);
}

void TestFileOperations::copyOntoLinkWritesItsFile()
{
    const QByteArray data = makeFile(QStringLiteral("src"), 100);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
    QVERIFY(!makeFile(QStringLiteral("real/file"), 10).isEmpty());
    QVERIFY(QFile::link(path(QStringLiteral("real/file")), path(QStringLiteral("link"))));
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    ops.copyFilePrivate(path(QStringLiteral("src")), path(QStringLiteral("link")));
    QVERIFY(done.first().first().toBool());
    // The copy goes through the link: the link remains one, and its 10-byte file gets the 100 new
    // bytes, with no temporary name left beside it.
    QVERIFY(QFileInfo(path(QStringLiteral("link"))).isSymLink());
    QVERIFY(contents(path(QStringLiteral("real/file"))) == data);
    QCOMPARE(entries(path(QStringLiteral("real"))), QStringList{"file"});
}

QString TestFileOperations::otherVolume()
{
    struct stat here, there;
    // Two paths lie on different file systems when their st_dev values differ. A failing stat
    // counts as no second volume, and the callers then skip.
    if (::stat(QFile::encodeName(QDir::tempPath()).constData(), &here) != 0
        || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        return QString();
    return QStringLiteral("/dev/shm");
}

void TestFileOperations::moveAcrossVolumesCopiesThenRemoves()
{
    const QString volume = otherVolume();
    if (volume.isEmpty())
        QSKIP("/dev/shm lies on the temporary folder's file system: no move across volumes");
    QTemporaryDir other(volume + QStringLiteral("/lh-move-XXXXXX"));
    QVERIFY(other.isValid());
    const QByteArray data = makeFile(QStringLiteral("src"), 9 * 1024 * 1024);
    FileOperations ops;
    QSignalSpy progress(&ops, &FileOperations::progress);
    QSignalSpy done(&ops, &FileOperations::done);
    ops.moveFilePrivate(path(QStringLiteral("src")), other.filePath(QStringLiteral("moved")));
    QVERIFY(done.first().first().toBool());
    // 9 MiB in chunks of 4 MiB gives reports at 0, 4, 8 and 9 MiB, which shows that the file was
    // copied and not renamed.
    QCOMPARE(progress.count(), 4);
    QVERIFY(!QFile::exists(path(QStringLiteral("src"))));
    QVERIFY(contents(other.filePath(QStringLiteral("moved"))) == data);
    QCOMPARE(entries(other.path()), QStringList{"moved"});
}

void TestFileOperations::moveWhoseSourceStaysIsAFailure()
{
    const QString volume = otherVolume();
    if (volume.isEmpty())
        QSKIP("/dev/shm lies on the temporary folder's file system: no move across volumes");
    QTemporaryDir other(volume + QStringLiteral("/lh-move-XXXXXX"));
    QVERIFY(other.isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("locked")));
    const QByteArray data = makeFile(QStringLiteral("locked/src"), 1000);
    const QByteArray old(77, 'o');
    {
        QFile file(other.filePath(QStringLiteral("old")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Deleting a file needs write permission on its folder, so the source can be read and copied
    // but not removed afterwards.
    ReadOnlyPath locked(path(QStringLiteral("locked")));
    if (!locked.isActive())
        QSKIP("can't make a folder read-only here");
    // In the first round no copy named "new" may remain; in the second the old 77 bytes have to be
    // there at the end. Either way the other folder ends up as it began, so the rounds don't
    // disturb each other.
    for (const QString &target : {QStringLiteral("new"), QStringLiteral("old")}) {
        FileOperations ops;
        QSignalSpy done(&ops, &FileOperations::done);
        ops.moveFilePrivate(path(QStringLiteral("locked/src")), other.filePath(target));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(contents(path(QStringLiteral("locked/src"))) == data);
        QCOMPARE(entries(other.path()), QStringList{"old"});
        QVERIFY(contents(other.filePath(QStringLiteral("old"))) == old);
    }
}

void TestFileOperations::dialogCopiesWithProgress()
{
    const QByteArray data = makeFile(QStringLiteral("big"), 10 * 1024 * 1024);
    // The last argument picks the operation: 0 copies and 1 moves, while 2 starts none.
    SingleFileOperationDialog dialog(path(QStringLiteral("big")), path(QStringLiteral("copy")), 0);
    QCOMPARE(dialog.abortButton()->text(), QStringLiteral("abort"));
    QCOMPARE(dialog.abortButton()->property("styleExButton").toBool(), true);
    // The bar counts in 1024 steps whatever the file size. With 4 MiB of 10 MiB done, 4 * 1024 /
    // 10 = 409.6 becomes the 409 looked for below.
    QCOMPARE(dialog.progressBar()->maximum(), 1024);
    QList<int> values;
    connect(dialog.progressBar(), &QProgressBar::valueChanged, this,
            [&values](int value) { values.append(value); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(values.last(), 1024);
    QVERIFY(values.contains(409)); // 4 MiB of 10 MiB, truncated
    QFile copy(path(QStringLiteral("copy")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == data);
}

void TestFileOperations::dialogMoves()
{
    QVERIFY(!makeFile(QStringLiteral("src"), 100).isEmpty());
    SingleFileOperationDialog dialog(path(QStringLiteral("src")), path(QStringLiteral("moved")), 1);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(!QFile::exists(path(QStringLiteral("src"))));
    QVERIFY(QFile::exists(path(QStringLiteral("moved"))));
}

void TestFileOperations::dialogAbortButtonRejects()
{
    // The worker waits after its first chunk until the abort button was pressed, so the copy
    // is certainly still running when the button is clicked.
    QVERIFY(!makeFile(QStringLiteral("big"), 10 * 1024 * 1024).isEmpty());
    const QByteArray old = makeFile(QStringLiteral("copy"), 10);
    std::atomic<bool> firstChunk{false};
    std::atomic<bool> clicked{false};
    SingleFileOperationDialog dialog(path(QStringLiteral("big")), path(QStringLiteral("copy")), 0);
    // Connected directly, so the progress hook is in place before the code that emits
    // operationsCreated goes on.
    connect(&dialog, &SingleFileOperationDialog::operationsCreated, this,
            [&](FileOperations *operations) {
                // Runs in the thread that emits progress, so the loop holds up the copy and not
                // the dialog. The start report at 0 passes; the wait begins at 4 MiB.
                connect(operations, &FileOperations::progress, operations,
                        [&](qint64, qint64 current) {
                            if (current == 0)
                                return;
                            firstChunk = true;
                            while (!clicked)
                                QThread::msleep(5);
                        },
                        Qt::DirectConnection);
            },
            Qt::DirectConnection);
    DialogAnswerer answerer;
    answerer.handle([&](QDialog *shown) {
        QCOMPARE(shown, &dialog);
        QTRY_VERIFY(firstChunk.load());
        QTest::mouseClick(dialog.abortButton(), Qt::LeftButton);
        clicked = true;
    });
    const int result = dialog.exec();
    // Frees a worker still waiting in the loop if the dialog ended before the click. A failed
    // check in the handler leaves just the handler, so the test can get here without one.
    clicked = true;
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(answerer.unexpectedCount(), 0);
    QVERIFY(contents(path(QStringLiteral("copy"))) == old);
    QCOMPARE(entries(m_dir->path()), (QStringList{"big", "copy"}));
}

void TestFileOperations::dialogClosedByUserRejects()
{
    QVERIFY(!makeFile(QStringLiteral("src"), 100).isEmpty());
    SingleFileOperationDialog dialog(path(QStringLiteral("src")), path(QStringLiteral("copy")), 2);
    DialogAnswerer answerer;
    answerer.handle([](QDialog *shown) { shown->reject(); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

void TestFileOperations::dialogOtherModeStartsNothing()
{
    QVERIFY(!makeFile(QStringLiteral("src"), 100).isEmpty());
    SingleFileOperationDialog dialog(path(QStringLiteral("src")), path(QStringLiteral("copy")), 2);
    DialogAnswerer answerer;
    answerer.handle([](QDialog *shown) {
        // Gives a wrongly started copy of 100 bytes time to finish and close the dialog, with
        // events running meanwhile.
        QTest::qWait(100);
        QVERIFY(shown->isVisible()); // still open: nothing ended it
        shown->reject();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(path(QStringLiteral("copy"))));
}

void TestFileOperations::dialogUnwritableTargetRejects()
{
    QVERIFY(!makeFile(QStringLiteral("src"), 100).isEmpty());
    SingleFileOperationDialog dialog(path(QStringLiteral("src")),
                                     path(QStringLiteral("missing/copy")), 0);
    // Nobody presses a button here, so exec returns only because the failed copy closes the dialog
    // itself.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

LUMENHALL_TEST_MAIN(TestFileOperations)
#include "tst_fileoperations.moc"
