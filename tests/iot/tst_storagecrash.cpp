// A continuous storage whose writer is killed keeps every value it acknowledged, unchanged, and
// at most one more whole value; its index agrees with its data and the next append works. The
// writer dies at every crash point of the append paths and at random instants (set
// LUMENHALL_CRASH_TRIALS for a longer run than the default 25 kills per storage), and meets a
// full disk through a file size limit. A last-N ring whose writer is killed holds the values
// it acknowledged in order, perhaps followed by the one whose write was cut off, so that time
// never runs back along its positions.
#include "continuousstorage.h"
#include "crashpoint.h"
#include "fsstoragesdatabase.h"
#include "lastnvaluesstorage.h"
#include "sessionstorage.h"
#include "storagecrashkinds.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <limits>

#include <sys/types.h>

using namespace StorageCrashKinds;

// Each test runs a separate driver process on a temporary root, lets it end at a named point, by a
// signal or by itself, and then opens the same root in this process to judge the files left
// behind. The driver's "ack" lines are the promise that those files are held to. Continuous and
// session kinds go through check(), ring kinds through checkRing(). Both end with an append of
// their own, so a test that goes on with the same root must carry the new count or number into its
// next round. The driver has to be finished before a check opens the root.
class TestStorageCrash : public QObject
{
    Q_OBJECT
private slots:
    void crashPoints_data();
    void crashPoints();
    void createCutShort_data();
    void createCutShort();
    void randomKills_data();
    void randomKills();
    void fullDisk_data();
    void fullDisk();
    void ringCrashPoints_data();
    void ringCrashPoints();
    void ringRandomKills_data();
    void ringRandomKills();

private:
    // The storage as the next open shows it. checkedFrom: the values before it were checked
    // at an earlier open. Gives the count after the test's own append.
    static QStringList check(const QString &root, const Kind &kind, quint64 acknowledged,
                             quint64 checkedFrom, bool exact, quint64 *count);
    // The ring as the next open shows it after the values up to number acknowledged were
    // acknowledged (and perhaps one more written whole). Appends the next value; its number
    // becomes acknowledged.
    static QStringList checkRing(const QString &root, const Kind &kind, quint64 &acknowledged);
};

namespace {

// The order matters: crashPoints_data() uses the first point for each continuous kind and the
// second only for kinds with an index.
const char *const appendPoints[] = {"continuousStorage.write.dataAppended",
                                    "continuousStorage.write.indexAppended"};
// Only a missing index leads here, so crashPoints() deletes index.db before it runs the driver to
// this point.
const char rebuildPoint[] = "continuousStorage.indexRebuild.tempWritten";
const char sessionAppendPoint[] = "sessionStorage.write.dataAppended";
const char *const ringPoints[] = {"lastNStorage.slot.tempWritten", "lastNStorage.index.tempWritten",
                                  "lastNStorage.write.indexWritten", "lastNStorage.write.slotWritten"};

// The highest value number the driver's output acknowledges.
quint64 lastAcknowledged(const QByteArray &output, quint64 before)
{
    // Starting from the earlier number keeps it standing when the driver dies before it prints
    // anything. With 8 before, "ack 9" and "ack 10" give 10. A last line cut off by the kill does
    // no harm, as the leading digits of a number are never more than the number itself.
    quint64 last = before;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("ack "))
            last = qMax(last, line.mid(4).toULongLong());
    }
    return last;
}

QString driverPath()
{
    // STORAGE_CRASH_DRIVER must be defined by the build as a string literal, or QStringLiteral
    // does not compile.
    return QStringLiteral(STORAGE_CRASH_DRIVER);
}

// The number of values the driver's output acknowledges (positions are absolute).
quint64 acknowledgedCount(const QByteArray &output, quint64 before)
{
    // Positions start at 0, so the count is one more than the highest position: "ack 7" means 8
    // values. Ring kinds number their values from 1 and use lastAcknowledged() instead.
    quint64 count = before;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("ack "))
            count = qMax(count, line.mid(4).toULongLong() + 1);
    }
    return count;
}

// Runs the driver to its end and gives true only for a normal exit with exactly this code. A crash
// point must therefore end the process through an exit with CrashPoints::exitCode, as death by a
// signal counts as a failure here. The output is handed over even when the code is wrong, but not
// after a timeout.
bool runDriver(const QString &root, const Kind &kind, const QStringList &args, int exitCode,
               QByteArray *output = nullptr)
{
    QProcess driver;
    driver.start(driverPath(), QStringList{root, QString::fromLatin1(kind.name)} + args);
    if (!driver.waitForFinished(120000))
        return false;
    if (output)
        *output = driver.readAllStandardOutput();
    const bool ok = driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == exitCode;
    if (!ok)
        qWarning("driver exit %d: %s", driver.exitCode(), driver.readAllStandardError().constData());
    return ok;
}

} // namespace

// Count, values and index are checked before the append, because the append changes all three.
// Where the storage cannot be opened at all the function returns early and leaves count as it was;
// only a storage that does not exist yet sets it to 0.
QStringList TestStorageCrash::check(const QString &root, const Kind &kind, quint64 acknowledged,
                                    quint64 checkedFrom, bool exact, quint64 *count)
{
    FSStoragesDatabase db;
    if (!db.open(root))
        return {QStringLiteral("the root does not open")};
    ISensorStorage *storage = db.storage({deviceId(), sensorOf(kind).name});
    if (!storage && acknowledged == 0) {
        // Killed while the storage was being made: none yet is a state it may be in.
        if (count)
            *count = 0;
        return {};
    }
    if (!storage || !storage->open())
        return {QStringLiteral("the storage does not open")};
    // A session storage is read and written through its one session, opened as for writing.
    auto *sessions = dynamic_cast<SessionStorage *>(storage);
    QUuid session;
    // The path for a storage without sessions; it is replaced below when the storage turns out to
    // have them.
    QString indexPath = BaseFSSensorStorage::folderPathOf(storage) + QStringLiteral("/index.db");
    if (sessions) {
        QList<QUuid> ids;
        QByteArrayList titles;
        if (!sessions->listSessions(ids, titles) || ids.size() != 1)
            return {QStringLiteral("the storage does not list its session")};
        session = ids.first();
        if (!sessions->startSession(session) || !sessions->setReadSession(session))
            return {QStringLiteral("the session does not open")};
        // Each session has an index.db of its own, in a folder named by its id in the form
        // toString() gives, braces included.
        indexPath = sessions->folderPath() + QStringLiteral("/sessions/") + session.toString()
            + QStringLiteral("/index.db");
    }
    const auto find = [&](qint64 t) {
        return sessions ? sessions->findByGlobalTime(session, t) : storage->findByGlobalTime(t);
    };
    QStringList problems;
    const quint64 n = storage->sampleCount();
    // After 5 acknowledged values 5 or 6 may be found, or only 5 when exact is set. The numbers
    // are unsigned, so the bound is written as a sum: n - acknowledged would wrap round when
    // values are lost.
    if (n < acknowledged || n > acknowledged + (exact ? 0 : 1))
        problems << QStringLiteral("%1 values after %2 acknowledged").arg(n).arg(acknowledged);
    // With checkedFrom 40 and 52 values, positions 40 to 51 are compared, which keeps a long
    // series of kills from reading everything again each time. The first difference ends the loop,
    // so that one damaged place does not fill the report.
    for (quint64 k = qMin(checkedFrom, n); k < n; ++k) {
        const std::unique_ptr<SensorValue> stored(storage->sampleAt(k));
        const std::unique_ptr<SensorValue> written = valueAt(kind, k);
        if (!stored || !stored->equals(*written)) {
            problems << QStringLiteral("value %1 of %2 is not the one written").arg(k).arg(n);
            break;
        }
    }
    if (kind.index) {
        const QString &index = indexPath;
        // The size must fit to the byte: 40 for an empty storage, 120 for 5 values. This shows a
        // half-written entry as well as an entry without its value, which the lookups below could
        // miss.
        if (QFileInfo(index).size() != qint64(40 + 16 * n))
            problems << QStringLiteral("the index holds %1 bytes for %2 values")
                            .arg(QFileInfo(index).size()).arg(n);
        for (quint64 k = qMin(checkedFrom, n); k < n; ++k) {
            if (find(timeOf(k)) != k) {
                problems << QStringLiteral("the index does not find value %1").arg(k);
                break;
            }
        }
    }
    // The value is the one that belongs to position n, so the data stays a series that valueAt()
    // can foretell when the same root is used again. The index is asked for it only if the write
    // went through.
    if (!storage->writeSample(valueAt(kind, n).get()) || storage->sampleCount() != n + 1)
        problems << QStringLiteral("the next append fails");
    else if (kind.index && find(timeOf(n)) != n)
        problems << QStringLiteral("the index does not find the next append");
    // Includes the append just made, and is set even if that append failed, so callers look at the
    // problems first.
    if (count)
        *count = n + 1;
    return problems;
}

void TestStorageCrash::crashPoints_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("point");
    for (const Kind &kind : kinds) {
        QTest::newRow(qPrintable(QString::fromLatin1(kind.name) + " " + appendPoints[0]))
            << kind.name << appendPoints[0];
        // The two remaining points belong to the index, which this kind does not have.
        if (!kind.index)
            continue;
        QTest::newRow(qPrintable(QString::fromLatin1(kind.name) + " " + appendPoints[1]))
            << kind.name << appendPoints[1];
        QTest::newRow(qPrintable(QString::fromLatin1(kind.name) + " " + rebuildPoint))
            << kind.name << rebuildPoint;
    }
    for (const Kind &kind : sessionKinds) {
        QTest::newRow(qPrintable(QString::fromLatin1(kind.name) + " " + sessionAppendPoint))
            << kind.name << sessionAppendPoint;
    }
}

void TestStorageCrash::crashPoints()
{
    QFETCH(QString, kind);
    QFETCH(QString, point);
    const Kind &k = *kindNamed(kind.toLatin1());
    QTemporaryDir dir;
    // A first run that ends in order puts five values in place, so the run that is cut short works
    // on a storage that already has something to lose.
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("fill"), QStringLiteral("5")}, 0));
    if (point == QLatin1String(rebuildPoint)) {
        const QString folder = dir.path() + QLatin1Char('/')
            + FSStoragesDatabase::storageFolderName(deviceId(), sensorOf(k).name);
        // Without its index the storage has to build a new one in the next run, which is what
        // brings the driver to the rebuild point.
        QVERIFY(QFile::remove(folder + QStringLiteral("/index.db")));
    }
    QByteArray output;
    // The exit code proves that the point was reached; a driver that ran past it and ended
    // normally would fail here.
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("point"), point}, CrashPoints::exitCode, &output));
    const quint64 acknowledged = acknowledgedCount(output, 5);
    QCOMPARE(acknowledged, quint64(5));   // the point came before the next acknowledgement
    // Not exact: the sixth value may already be whole in the data although it was never
    // acknowledged.
    const QStringList problems = check(dir.path(), k, acknowledged, 0, false, nullptr);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestStorageCrash::createCutShort_data()
{
    randomKills_data();
}

void TestStorageCrash::createCutShort()
{
    // Killed while the storage is made: there is no storage yet, and making it again works.
    QFETCH(QString, kind);
    const Kind &k = *kindNamed(kind.toLatin1());
    QTemporaryDir dir;
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("point"), QStringLiteral("fsStorages.create.madeAside")},
                      CrashPoints::exitCode));
    {
        // The block closes this database before the driver works on the same root again.
        FSStoragesDatabase db;
        QVERIFY(db.open(dir.path()));
        QList<StorageId> ids;
        QVERIFY(db.listStorages(ids));
        QVERIFY(ids.isEmpty());
    }
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("fill"), QStringLiteral("2")}, 0));
    // Exact, because the second run ended normally and nothing may be left over from the first:
    // two values and no more.
    const QStringList problems = check(dir.path(), k, 2, 0, true, nullptr);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // Hidden entries count too, so anything the interrupted creation left beside the one storage
    // folder makes this fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

void TestStorageCrash::randomKills_data()
{
    QTest::addColumn<QString>("kind");
    for (const Kind &kind : kinds)
        QTest::newRow(kind.name) << kind.name;
    for (const Kind &kind : sessionKinds)
        QTest::newRow(kind.name) << kind.name;
}

void TestStorageCrash::randomKills()
{
    QFETCH(QString, kind);
    const Kind &k = *kindNamed(kind.toLatin1());
    const int trials = qEnvironmentVariableIsSet("LUMENHALL_CRASH_TRIALS")
        ? qEnvironmentVariableIntValue("LUMENHALL_CRASH_TRIALS")
        : 25;
    // The seed comes from the kind's name, so each kind has its own series of delays rather than a
    // new one drawn for each run. Where in the driver's work a kill lands still depends on the
    // scheduling.
    QRandomGenerator random(qHash(kind) ^ 0x5eed);
    // One root serves all trials, so each kill falls on a storage that has already been through
    // the earlier ones.
    QTemporaryDir dir;
    quint64 known = 0;
    quint64 extra = 0;
    for (int trial = 0; trial < trials; ++trial) {
        QProcess driver;
        driver.start(driverPath(), {dir.path(), kind, QStringLiteral("loop")});
        // Needed before the kill: processId() is 0 for a process that is not running, and kill()
        // with 0 would send the signal to the test's own process group.
        QVERIFY(driver.waitForStarted(10000));
        // Waits 20 to 169 ms. The first kill may come before the storage exists, which check()
        // accepts as long as nothing was acknowledged.
        QThread::msleep(20 + random.bounded(150));
        ::kill(pid_t(driver.processId()), SIGKILL);
        // The driver must be gone before check() opens the root, and its last output must have
        // arrived before the acknowledgements are read.
        QVERIFY(driver.waitForFinished(10000));
        const quint64 acknowledged = acknowledgedCount(driver.readAllStandardOutput(), known);
        quint64 count = 0;
        const QStringList problems = check(dir.path(), k, acknowledged, known, false, &count);
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("kill %1: ").arg(trial) + problems.join(QLatin1Char('\n'))));
        // count includes the append made by check(). With 40 acknowledged and 41 found, count is
        // 42 and one value is added to extra. A count of 0 means there was no storage and no
        // append, and the unsigned subtraction would wrap.
        if (count > 0)
            extra += count - 1 - acknowledged;
        // The next driver's positions go on from here, so this is both the floor for its
        // acknowledgements and the place where the next comparison starts.
        known = count;
    }
    qInfo("%s: %d kills, %llu values, %llu kept beyond the last acknowledgement", qPrintable(kind),
          trials, known, extra);
}

void TestStorageCrash::fullDisk_data()
{
    randomKills_data();
}

void TestStorageCrash::fullDisk()
{
    QFETCH(QString, kind);
    const Kind &k = *kindNamed(kind.toLatin1());
    QTemporaryDir dir;
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("fill"), QStringLiteral("3")}, 0));
    QByteArray output;
    // Exit code 0 is expected: the driver has to survive the refused write and report it, not die
    // of it.
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("fsize"), QStringLiteral("4096")}, 0, &output));
    const int full = output.indexOf("full ");
    QVERIFY2(full >= 0, output.right(200).constData());
    // The number must be the last thing in the output. Any text after it would make the conversion
    // give 0, which the test for more than 3 below would catch.
    const quint64 stored = output.mid(full + 5).trimmed().toULongLong();
    // The driver tells its count in two ways, by its acknowledgements and by the "full" line, and
    // both must agree.
    QCOMPARE(acknowledgedCount(output, 3), stored);
    // At least one value must have gone in after the first three, or the limit was met before any
    // append succeeded.
    QVERIFY(stored > 3);
    // Exact, since a refused write must not leave its value behind. The append inside check() then
    // shows that the storage takes values again.
    const QStringList problems = check(dir.path(), k, stored, 0, true, nullptr);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Values are numbered from 1 here. The number handed in can rise twice: from 8 to 9 if an
// unacknowledged value is found whole, then to 10 for the append made here. If the root or the
// storage does not open it stays as it was.
QStringList TestStorageCrash::checkRing(const QString &root, const Kind &kind, quint64 &acknowledged)
{
    FSStoragesDatabase db;
    if (!db.open(root))
        return {QStringLiteral("the root does not open")};
    ISensorStorage *storage = db.storage({deviceId(), sensorOf(kind).name});
    // Unlike in check(), a missing storage is always a failure, so callers must fill the ring
    // before they cut anything short.
    if (!storage || !storage->open())
        return {QStringLiteral("the storage does not open")};
    QStringList problems;
    // A ring shows all its positions from the start, with placeholders where nothing has been
    // written yet, so the count does not depend on how many values were acknowledged.
    const quint64 n = quint64(kind.storedCount);
    if (storage->sampleCount() != n)
        problems << QStringLiteral("%1 positions in a ring of %2").arg(storage->sampleCount()).arg(n);
    QFile indexFile(BaseFSSensorStorage::folderPathOf(storage) + QStringLiteral("/db.index"));
    const QByteArray index = indexFile.open(QIODevice::ReadOnly) ? indexFile.readAll() : QByteArray();
    bool number = false;
    // The conversion must stand first, as it sets the flag that is tested after it. A missing,
    // empty or garbled file converts to 0, which is below n, so only the flag tells it from a real
    // 0.
    if (index.toULongLong(&number) >= n || !number)
        problems << QStringLiteral("db.index holds \"%1\"").arg(QString::fromLatin1(index));
    // Position k holds value acknowledged - n + 1 + k (a placeholder below 1).
    const auto holds = [&](quint64 position, qint64 number) {
        const std::unique_ptr<SensorValue> stored(storage->sampleAt(position));
        if (!stored)
            return false;
        // A placeholder has time 0 and number 0; no written value is numbered 0.
        if (number < 1)
            return stored->timestamp() == 0 && stored->elementText(0, 0).toDouble() == 0;
        return stored->equals(*valueAt(kind, quint64(number)));
    };
    // A write can end whole and the kill come before its acknowledgement is printed.
    if (holds(n - 1, qint64(acknowledged) + 1))
        ++acknowledged;
    // Signed, because a ring that is not yet full starts below 1. With 5 positions, 8 acknowledged
    // values give 4 as the oldest, while 2 give -2, so that positions 0 to 2 must be placeholders.
    const qint64 oldest = qint64(acknowledged) - qint64(n) + 1;
    for (quint64 k = 0; k < n; ++k) {
        if (!holds(k, oldest + qint64(k))) {
            problems << QStringLiteral("position %1 does not hold value %2").arg(k).arg(oldest + qint64(k));
            break;
        }
    }
    // As a plot or an export reads the ring: time never runs back from one position to the
    // next, by the time stamps where the type has them and by the values' numbers.
    qint64 lastTime = std::numeric_limits<qint64>::min();
    // Below the 0 of a placeholder, so the first position always passes.
    double lastNumber = -1;
    for (quint64 k = 0; k < n; ++k) {
        const std::unique_ptr<SensorValue> stored(storage->sampleAt(k));
        // An unreadable position has already been reported by the loop above.
        if (!stored)
            continue;
        const double numberHere = stored->elementText(0, 0).toDouble();
        // Equal neighbours are allowed, since several placeholders in a row all have time 0 and
        // number 0.
        if (stored->timestamp() < lastTime || numberHere < lastNumber) {
            problems << QStringLiteral("time runs back at position %1").arg(k);
            break;
        }
        lastTime = stored->timestamp();
        lastNumber = numberHere;
    }
    // The contents are listed before the append below, so the report shows the ring as the driver
    // left it.
    if (!problems.isEmpty()) {
        QStringList held;
        for (quint64 k = 0; k < n; ++k) {
            const std::unique_ptr<SensorValue> stored(storage->sampleAt(k));
            held << (stored ? QString::fromLatin1(stored->elementText(0, 0)) : QStringLiteral("none"));
        }
        problems << QStringLiteral("the ring holds ") + held.join(QLatin1Char(' '))
                 + QStringLiteral(", db.index ") + QString::fromLatin1(index);
    }
    // The new value must appear at the last position, the newest one. The number goes up even if
    // the write fails, so a caller must stop at the first problem.
    ++acknowledged;
    if (!storage->writeSample(valueAt(kind, acknowledged).get()) || !holds(n - 1, qint64(acknowledged)))
        problems << QStringLiteral("the next write fails");
    return problems;
}

void TestStorageCrash::ringCrashPoints_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("point");
    for (const Kind &kind : ringKinds) {
        for (const char *point : ringPoints)
            QTest::newRow(qPrintable(QString::fromLatin1(kind.name) + " " + point)) << kind.name << point;
    }
}

void TestStorageCrash::ringCrashPoints()
{
    QFETCH(QString, kind);
    QFETCH(QString, point);
    const Kind &k = *kindNamed(kind.toLatin1());
    QTemporaryDir dir;
    // Once round the ring and a bit, so that the write cut off drops a real value.
    QByteArray output;
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("fill"), QString::number(k.storedCount + 3)}, 0, &output));
    quint64 acknowledged = lastAcknowledged(output, 0);
    QCOMPARE(acknowledged, quint64(k.storedCount + 3));
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("point"), point}, CrashPoints::exitCode, &output));
    // The number from the first run is the floor, so this fails if the second run acknowledged a
    // value before it reached the point.
    QCOMPARE(lastAcknowledged(output, acknowledged), acknowledged);
    const QStringList problems = checkRing(dir.path(), k, acknowledged);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestStorageCrash::ringRandomKills_data()
{
    QTest::addColumn<QString>("kind");
    for (const Kind &kind : ringKinds)
        QTest::newRow(kind.name) << kind.name;
}

void TestStorageCrash::ringRandomKills()
{
    QFETCH(QString, kind);
    const Kind &k = *kindNamed(kind.toLatin1());
    const int trials = qEnvironmentVariableIsSet("LUMENHALL_CRASH_TRIALS")
        ? qEnvironmentVariableIntValue("LUMENHALL_CRASH_TRIALS")
        : 25;
    QRandomGenerator random(qHash(kind) ^ 0x5eed);
    QTemporaryDir dir;
    // Makes the ring and its value number 1 before the first kill, because checkRing() does not
    // accept a storage that is missing.
    QVERIFY(runDriver(dir.path(), k, {QStringLiteral("fill"), QStringLiteral("1")}, 0));
    quint64 acknowledged = 1;
    for (int trial = 0; trial < trials; ++trial) {
        QProcess driver;
        driver.start(driverPath(), {dir.path(), kind, QStringLiteral("loop")});
        QVERIFY(driver.waitForStarted(10000));
        // As in randomKills(), the driver is known to have started before its process id is used.
        QThread::msleep(20 + random.bounded(150));
        ::kill(pid_t(driver.processId()), SIGKILL);
        QVERIFY(driver.waitForFinished(10000));
        acknowledged = lastAcknowledged(driver.readAllStandardOutput(), acknowledged);
        // acknowledged is passed by reference and comes back as the number of the value
        // checkRing() appended, which is the floor for the next trial.
        const QStringList problems = checkRing(dir.path(), k, acknowledged);
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("kill %1: ").arg(trial) + problems.join(QLatin1Char('\n'))));
    }
    qInfo("%s: %d kills, %llu values", qPrintable(kind), trials, acknowledged);
}

LUMENHALL_TEST_MAIN(TestStorageCrash)
#include "tst_storagecrash.moc"
