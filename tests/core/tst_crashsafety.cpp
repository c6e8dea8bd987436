// Every local storage, killed in the middle of a write, opens again with each object in its
// old or its new state and nothing left over: once at every named crash point of every write
// path, and at random instants of a loop of random writes (set LUMENHALL_CRASH_TRIALS for a
// longer run than the default 25 kills per storage).
#include "crashharness.h"
#include "crashpoint.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

#include <sys/types.h>

// The writes run in a separate driver process, so that it can die without taking the test along.
// The test then opens the same folder in its own process and compares what it finds there with the
// journal the driver kept while writing. Each slot ending in _data fills the table that Qt Test
// feeds, row by row, to the slot of the same name.
class TestCrashSafety : public QObject
{
    Q_OBJECT
private slots:
    void crashPoints_data();
    void crashPoints();
    void uninterruptedWritesEndInTheirNewState_data();
    void uninterruptedWritesEndInTheirNewState();
    void randomKills_data();
    void randomKills();

private:
    // The storage as the next open shows it, checked against the journal.
    static QStringList check(const QString &kind, const QString &folder, const QByteArray &journal,
                             const Snapshot &before, Snapshot *after = nullptr,
                             bool *inFlight = nullptr);
};

namespace {

// One row of the crash point table. All three strings go to the driver as plain text arguments, so
// nothing checks their spelling at build time; a point that is never passed lets the driver run to
// its end, and crashPoints() then fails on the exit code.
struct Point
{
    // Part of the key, because storages share code: objectFiles.setAside.partly is listed under
    // four kinds.
    const char *kind;
    // Needed beside the point, because several operations can pass the same one:
    // records.write.tempWritten lies on the way of add, setDescr and setData.
    const char *op;
    const char *name;
};

// Every crash point of every write path, with the operation that passes it.
const Point points[] = {
    {"sqlDocuments", "add", "sqlDocuments.add.rowInserted"},
    {"sqlDocuments", "add", "sqlDocuments.add.contentWritten"},
    {"sqlDocuments", "add", "sqlDocuments.add.committed"},
    {"sqlDocuments", "setData", "sqlDocuments.setData.contentWritten"},
    {"sqlDocuments", "setData", "sqlDocuments.setData.sideFilesWritten"},
    {"sqlDocuments", "setData", "sqlDocuments.setData.rowUpdated"},
    {"sqlDocuments", "setData", "sqlDocuments.setData.contentRetired"},
    {"sqlDocuments", "setData", "sqlDocuments.setData.contentRenamed"},
    {"sqlDocuments", "replace", "sqlDocuments.replace.contentWritten"},
    {"sqlDocuments", "replace", "sqlDocuments.replace.sideFilesWritten"},
    {"sqlDocuments", "replace", "sqlDocuments.replace.rowUpdated"},
    {"sqlDocuments", "replace", "sqlDocuments.replace.contentRetired"},
    {"sqlDocuments", "replace", "sqlDocuments.replace.contentRenamed"},
    {"sqlDocuments", "addWithData", "sqlDocuments.addWithData.rowInserted"},
    {"sqlDocuments", "addWithData", "sqlDocuments.addWithData.contentWritten"},
    {"sqlDocuments", "addWithData", "sqlDocuments.addWithData.sideFilesWritten"},
    {"sqlDocuments", "addWithData", "sqlDocuments.addWithData.committed"},
    {"sqlDocuments", "addWithData", "sqlDocuments.addWithData.contentRenamed"},
    {"sqlDocuments", "remove", "objectFiles.setAside.partly"},
    {"sqlDocuments", "remove", "sqlDocuments.delete.filesAside"},
    {"sqlDocuments", "remove", "sqlDocuments.delete.rowDeleted"},
    {"sqlDocuments", "backup", "sqlDocuments.makeBackup.staged"},
    {"sqlDocuments", "backup", "sqlDocuments.makeBackup.swapped"},
    {"sqlDocuments", "removeBackup", "sqlDocuments.removeBackup.movedAside"},
    {"sqlCategories", "add", "sqlCategories.add.rowInserted"},
    {"sqlCategories", "add", "sqlCategories.add.dataWritten"},
    {"sqlCategories", "add", "sqlCategories.add.committed"},
    {"sqlCategories", "setData", "sqlCategories.setData.filesWritten"},
    {"sqlCategories", "setData", "sqlCategories.setData.rowUpdated"},
    {"sqlCategories", "remove", "sqlCategories.delete.filesAside"},
    {"sqlCategories", "remove", "sqlCategories.delete.rowDeleted"},
    {"sqlFiles", "add", "sqlFiles.add.rowInserted"},
    {"sqlFiles", "add", "sqlFiles.add.folderWritten"},
    {"sqlFiles", "add", "sqlFiles.add.committed"},
    {"sqlFiles", "setDescr", "sqlFiles.setDescr.markerWritten"},
    {"sqlFiles", "rename", "sqlFiles.setDescr.markerWritten"},
    {"sqlFiles", "rename", "sqlFiles.setDescr.rowUpdated"},
    {"sqlFiles", "rename", "sqlFiles.setDescr.fileRenamed"},
    {"sqlFiles", "setData", "sqlFiles.setData.contentWritten"},
    {"sqlFiles", "setData", "sqlFiles.setData.rowUpdated"},
    {"sqlFiles", "remove", "objectFiles.setAside.partly"},
    {"sqlFiles", "remove", "sqlFiles.delete.filesAside"},
    {"sqlFiles", "remove", "sqlFiles.delete.rowDeleted"},
    {"folderDocuments", "add", "folderDocuments.add.dataWritten"},
    {"folderDocuments", "add", "folderDocuments.add.attributesWritten"},
    {"folderDocuments", "setData", "folderDocuments.setData.filesWritten"},
    {"folderDocuments", "setData", "folderDocuments.setData.attributesWritten"},
    {"folderDocuments", "setData", "folderDocuments.setData.contentRenamed"},
    {"folderDocuments", "remove", "folder.delete.movedAside"},
    {"folderDocuments", "backup", "folderDocuments.makeBackup.staged"},
    {"folderDocuments", "backup", "folderDocuments.makeBackup.swapped"},
    {"folderDocuments", "removeBackup", "folderDocuments.removeBackup.movedAside"},
    {"folderCategories", "add", "folderCategories.add.attributesWritten"},
    {"folderCategories", "setData", "folderCategories.setData.filesWritten"},
    {"folderCategories", "setData", "folderCategories.setData.attributesWritten"},
    {"folderCategories", "remove", "folder.delete.movedAside"},
    {"folderFiles", "add", "folderFiles.add.attributesWritten"},
    {"folderFiles", "setDescr", "folderFiles.setDescr.markerWritten"},
    {"folderFiles", "rename", "folderFiles.setDescr.markerWritten"},
    {"folderFiles", "rename", "folderFiles.setDescr.attributesWritten"},
    {"folderFiles", "rename", "folderFiles.setDescr.fileRenamed"},
    {"folderFiles", "setData", "folderFiles.setData.contentWritten"},
    {"folderFiles", "setData", "folderFiles.setData.attributesWritten"},
    {"folderFiles", "remove", "folder.delete.movedAside"},
    {"records", "add", "records.write.tempWritten"},
    {"records", "setDescr", "records.write.tempWritten"},
    {"records", "setData", "records.write.tempWritten"},
    {"records", "setData", "records.rename.oldRemoved"},
    {"sqlImages", "add", "images.add.filesWritten"},
    {"sqlImages", "add", "images.add.recordStored"},
    {"sqlImages", "remove", "objectFiles.setAside.partly"},
    {"sqlImages", "remove", "images.remove.filesAside"},
    {"sqlImages", "remove", "images.remove.recordRemoved"},
    {"folderImages", "add", "images.add.filesWritten"},
    {"folderImages", "add", "images.add.recordStored"},
    {"folderImages", "remove", "objectFiles.setAside.partly"},
    {"folderImages", "remove", "images.remove.filesAside"},
    {"folderImages", "remove", "images.remove.recordRemoved"},
};

// CRASH_DRIVER has to expand to a string literal, since QStringLiteral builds its data at compile
// time.
QString driverPath()
{
    return QStringLiteral(CRASH_DRIVER);
}

// A file that is missing or cannot be opened reads as empty. That suits the journal, which may not
// exist yet when the driver is killed early.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Opens the folder with a new harness, so that only what reached the disk counts. The journal
// tells about one run of the driver, and before supplies the objects that were there when that run
// began. The result is empty when every object is in a state the journal allows.
QStringList TestCrashSafety::check(const QString &kind, const QString &folder,
                                   const QByteArray &journal, const Snapshot &before,
                                   Snapshot *after, bool *inFlight)
{
    std::unique_ptr<StorageHarness> harness = makeHarness(kind);
    // This return leaves the two output arguments untouched, so callers have to give them a
    // starting value.
    if (!harness->open(folder))
        return {QStringLiteral("the storage does not open")};
    QStringList problems;
    // The list goes in here as well, so faults met while reading the storage are reported together
    // with the torn objects found below.
    const Snapshot now = harness->snapshot(problems);
    const JournalState state = readJournal(journal, before);
    problems << tornObjects(*harness, state, now);
    if (after)
        *after = now;
    if (inFlight)
        *inFlight = state.inFlight;
    return problems;
}

void TestCrashSafety::crashPoints_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("point");
    // The QByteArray in the middle of the row name makes the plus signs join text; two plain char
    // pointers cannot be added.
    for (const Point &point : points)
        QTest::newRow(point.name + QByteArray(" ") + point.kind)
            << QString::fromLatin1(point.kind) << QString::fromLatin1(point.op)
            << QString::fromLatin1(point.name);
}

// Runs the driver once on a new folder, lets it stop itself at the named point, and then judges
// what is left on disk.
void TestCrashSafety::crashPoints()
{
    QFETCH(QString, kind);
    QFETCH(QString, op);
    QFETCH(QString, point);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("storage"));
    // The journal lies beside the storage folder and not inside it, so it cannot be taken for a
    // file the write left over.
    const QString journal = dir.filePath(QStringLiteral("journal"));
    QProcess driver;
    driver.start(driverPath(), {kind, folder, journal, QStringLiteral("point"), op, point});
    QVERIFY(driver.waitForFinished(60000));
    // Both conditions are needed: exitCode() means nothing after a real crash, and a driver that
    // failed early or ran past the point ends normally with another code. The message carries the
    // last 2000 bytes of its error output.
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit
                 && driver.exitCode() == CrashPoints::exitCode,
             qPrintable(QStringLiteral("the driver did not stop at the point (exit %1): %2")
                            .arg(driver.exitCode())
                            .arg(QString::fromLocal8Bit(driver.readAllStandardError().right(2000)))));
    bool inFlight = false;
    // The starting snapshot is empty because the folder was new, so the journal alone accounts for
    // every object.
    const QStringList problems = check(kind, folder, readAll(journal), {}, nullptr, &inFlight);
    // The journal must show a write that began and was not acknowledged. Otherwise the stop fell
    // outside a write, and the row would prove nothing about it.
    QVERIFY(inFlight);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestCrashSafety::uninterruptedWritesEndInTheirNewState_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("op");
    for (const QString &kind : harnessKinds()) {
        // This harness is never opened; it is made just to ask which operations its kind supports.
        // Rows therefore come from the harness and not from the points table, so an operation
        // without a crash point is run too.
        const std::unique_ptr<StorageHarness> harness = makeHarness(kind);
        for (WriteOp op : harness->ops())
            QTest::newRow(qPrintable(kind + QLatin1Char(' ') + opName(op))) << kind << opName(op);
    }
}

// The journal is read twice: whole, where the last write has ended, and cut before its last
// acknowledgement, where the same write still counts as in flight. The cut reading gives the id,
// operation and argument of that write and the state before it, from which the expected new state
// is worked out.
void TestCrashSafety::uninterruptedWritesEndInTheirNewState()
{
    // The same run with a point that is never passed: the last write ends, and open keeps it.
    QFETCH(QString, kind);
    QFETCH(QString, op);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("storage"));
    const QString journal = dir.filePath(QStringLiteral("journal"));
    QProcess driver;
    driver.start(driverPath(), {kind, folder, journal, QStringLiteral("point"), op,
                                QStringLiteral("no.such.point")});
    QVERIFY(driver.waitForFinished(60000));
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(driver.readAllStandardError().right(2000))));
    QByteArray lines = readAll(journal);
    // Checked as if the last write had been cut short after it ended: it must be the new state.
    const int lastAck = lines.lastIndexOf("\nack ");
    // No match gives -1, and 0 would mean that nothing stands before the acknowledgement.
    QVERIFY(lastAck > 0);
    // Has to be taken before truncate(), which then detaches lines and leaves this copy whole.
    const QByteArray acknowledged = lines;
    lines.truncate(lastAck + 1);
    std::unique_ptr<StorageHarness> harness = makeHarness(kind);
    QVERIFY(harness->open(folder));
    QStringList problems;
    const Snapshot after = harness->snapshot(problems);
    const JournalState begun = readJournal(lines, {});
    QVERIFY(begun.inFlight);
    const JournalState ended = readJournal(acknowledged, {});
    QVERIFY(!ended.inFlight);
    problems << tornObjects(*harness, ended, after);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // An added object has no earlier state to start from and a removed one has no later state to
    // compare, so for these two tornObjects() above is the whole check.
    if (isAdd(begun.op) || begun.op == WriteOp::Remove)
        return;
    // The acknowledged map comes from the cut journal, so it still holds the object as it was
    // before the last write.
    const ObjectState expected =
        harness->expectedAfter(begun.acknowledged.value(begun.id), begun.op, begun.arg);
    // Stricter than the check after a crash: here the old state is a failure.
    QVERIFY2(after.value(begun.id) == expected,
             qPrintable(after.value(begun.id).text() + QStringLiteral(" instead of ") + expected.text()));
}

void TestCrashSafety::randomKills_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : harnessKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// One storage folder lives through all the trials, so each open also has to cope with whatever the
// earlier kills left behind.
void TestCrashSafety::randomKills()
{
    QFETCH(QString, kind);
    // A variable that is set but is not a number reads as 0, which means no kills at all.
    const int trials = qEnvironmentVariableIsSet("LUMENHALL_CRASH_TRIALS")
        ? qEnvironmentVariableIntValue("LUMENHALL_CRASH_TRIALS")
        : 25;
    // The seed depends on the kind, so each kind draws its own driver seeds and delays. The
    // instant a kill hits still varies with the speed of the machine.
    QRandomGenerator random(qHash(kind) ^ 0x5eed);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("storage"));
    const QString journal = dir.filePath(QStringLiteral("journal"));
    Snapshot known;
    int torn = 0;
    int cutShort = 0;
    QStringList firstProblems;
    QStringList previousProblems;
    for (int trial = 0; trial < trials; ++trial) {
        // Each journal covers one run. Writes of earlier runs are already contained in known,
        // which is passed to check() as the starting state.
        QFile::remove(journal);
        QProcess driver;
        driver.start(driverPath(), {kind, folder, journal, QStringLiteral("loop"),
                                    QString::number(random.generate())});
        // The process id is 0 until the driver runs, and kill() with 0 would signal the test's own
        // process group.
        QVERIFY(driver.waitForStarted(10000));
        // Waits 40 to 239 milliseconds, as bounded(200) stays below 200. SIGKILL cannot be caught,
        // so the driver gets no chance to finish or tidy up.
        QThread::msleep(40 + random.bounded(200));
        ::kill(pid_t(driver.processId()), SIGKILL);
        QVERIFY(driver.waitForFinished(10000));
        Snapshot after;
        bool inFlight = false;
        const QStringList problems = check(kind, folder, readAll(journal), known, &after, &inFlight);
        cutShort += inFlight ? 1 : 0;
        // A fault that stays on disk is counted once, at the kill that made it.
        QStringList fresh;
        // Compared with the previous trial only: a problem seen in trials 3 and 4 counts once, but
        // if it is gone in 5 and back in 6 it counts again.
        for (const QString &problem : problems) {
            if (!previousProblems.contains(problem))
                fresh << problem;
        }
        // Keeps all problems, not just the fresh ones. With the fresh ones alone, a lasting fault
        // would be forgotten after one trial and counted again in every second one.
        previousProblems = problems;
        if (!fresh.isEmpty()) {
            ++torn;
            if (firstProblems.isEmpty())
                firstProblems = fresh;
        }
        // The next run starts from what the disk shows, not from what the journal promised,
        // because a write cut short may have ended in either state.
        known = after;
    }
    // Printed before the check, so the numbers appear when the test fails too.
    qInfo("%s: %d torn of %d kills (%d in the middle of a write)", qPrintable(kind), torn, trials,
          cutShort);
    QVERIFY2(torn == 0, qPrintable(firstProblems.join(QLatin1Char('\n'))));
}

// The .moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
LUMENHALL_TEST_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
