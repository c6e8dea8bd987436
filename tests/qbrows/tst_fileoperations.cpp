#include "dialoganswerer.h"
#include "fileoperations.h"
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
    void abortDuringCopyKeepsPartialTarget();
    void abortBeforeCallIsForgotten();
    void moveWithinVolumeIsRename();
    void moveToMissingFolderKeepsSource();

    void dialogCopiesWithProgress();
    void dialogMoves();
    void dialogAbortButtonRejects();
    void dialogClosedByUserRejects();
    void dialogOtherModeStartsNothing();
    void dialogUnwritableTargetRejects();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QByteArray makeFile(const QString &name, qint64 size);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileOperations::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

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
    QVERIFY(done.wait(10000));
    QCOMPARE(begin.count(), 1);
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
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    ops.copyFilePrivate(path(source), path(target));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toBool(), false);
}

void TestFileOperations::abortDuringCopyKeepsPartialTarget()
{
    QVERIFY(!makeFile(QStringLiteral("big"), 10 * 1024 * 1024).isEmpty());
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
    // Asked for while the first chunk is written: the copy stops after it.
    connect(&ops, &FileOperations::progress, &ops, [&ops](qint64, qint64 current) {
        if (current == 0)
            ops.abortOperation();
    });
    ops.copyFilePrivate(path(QStringLiteral("big")), path(QStringLiteral("copy")));
    QCOMPARE(done.first().first().toBool(), false);
    QCOMPARE(QFileInfo(path(QStringLiteral("copy"))).size(), FileOperations::chunkSize);
}

void TestFileOperations::abortBeforeCallIsForgotten()
{
    QVERIFY(!makeFile(QStringLiteral("src"), 10).isEmpty());
    FileOperations ops;
    QSignalSpy done(&ops, &FileOperations::done);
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

void TestFileOperations::dialogCopiesWithProgress()
{
    const QByteArray data = makeFile(QStringLiteral("big"), 10 * 1024 * 1024);
    SingleFileOperationDialog dialog(path(QStringLiteral("big")), path(QStringLiteral("copy")), 0);
    QCOMPARE(dialog.abortButton()->text(), QStringLiteral("abort"));
    QCOMPARE(dialog.abortButton()->property("styleExButton").toBool(), true);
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
    // The target is a pipe that the test drains only after the abort was pressed, so the
    // copy is certainly still running when the button is clicked.
    QVERIFY(!makeFile(QStringLiteral("big"), 10 * 1024 * 1024).isEmpty());
    const QByteArray pipe = QFile::encodeName(path(QStringLiteral("pipe")));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    std::atomic<bool> opened{false};
    std::atomic<bool> drain{false};
    std::thread reader([&] {
        const int fd = ::open(pipe.constData(), O_RDONLY);
        opened = true;
        while (!drain)
            QThread::msleep(5);
        char buffer[65536];
        while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    });

    SingleFileOperationDialog dialog(path(QStringLiteral("big")), path(QStringLiteral("pipe")), 0);
    DialogAnswerer answerer;
    answerer.handle([&](QDialog *shown) {
        QCOMPARE(shown, &dialog);
        QTRY_VERIFY(opened.load());
        QTest::mouseClick(dialog.abortButton(), Qt::LeftButton);
        drain = true;
    });
    const int result = dialog.exec();
    drain = true;
    reader.join();
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(answerer.unexpectedCount(), 0);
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
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

LUMENHALL_TEST_MAIN(TestFileOperations)
#include "tst_fileoperations.moc"
