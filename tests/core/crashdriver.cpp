// Test helper of tst_crashsafety: performs writes on one storage and dies in the middle.
//   crashdriver <kind> <folder> <journal> point <op> <crash point>
//     fills a fresh storage with a few objects, then performs op on the first of them (or adds
//     one) and ends the process with _exit at the named point; exits 0 when the point was
//     never reached.
//   crashdriver <kind> <folder> <journal> loop <seed>
//     performs random writes until it is killed.
// Every write is journalled before it starts and once it is acknowledged, so the test can
// tell what the storage must show after the next open.
#include "crashharness.h"
#include "crashpoint.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>

namespace {

class Driver
{
public:
    Driver(StorageHarness &harness, QFile &journal) : m_harness(harness), m_journal(journal) {}

    // Journals and performs one write; the journal line is out before the write begins.
    bool write(WriteOp op, qint64 &id, const QByteArray &arg)
    {
        journal(beginLine(op, id, arg));
        if (!m_harness.apply(op, id, arg)) {
            journal(failLine());
            return false;
        }
        QStringList ignored;
        const Snapshot now = m_harness.snapshot(ignored);
        const auto found = now.constFind(id);
        journal(ackLine(id, found != now.constEnd() ? &found.value() : nullptr));
        return true;
    }

private:
    void journal(const QByteArray &line)
    {
        // Unbuffered: a kill right after a write must find the line in the file.
        m_journal.write(line);
        m_journal.flush();
    }

    StorageHarness &m_harness;
    QFile &m_journal;
};

int fail(const char *text)
{
    std::fprintf(stderr, "crashdriver: %s\n", text);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return fail("usage: crashdriver <kind> <folder> <journal> point <op> <point> | loop <seed>");
    std::unique_ptr<StorageHarness> harness = makeHarness(args.at(1));
    if (!harness)
        return fail("unknown storage kind");
    QFile journal(args.at(3));
    if (!journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail("can't write the journal");
    if (!harness->open(args.at(2)))
        return fail("can't open the storage");
    Driver driver(*harness, journal);

    if (args.at(4) == QLatin1String("point")) {
        WriteOp op;
        if (args.size() < 7 || !opFromName(args.at(5), op))
            return fail("unknown operation");
        // The object the operation works on, with content, an excerpt, a described sibling and
        // (for documents) a backup, so that every file a write touches is there before.
        qint64 first = -1;
        qint64 second = -1;
        qint64 third = -1;
        int step = 0;
        const bool ready = driver.write(WriteOp::Add, first, harness->argFor(WriteOp::Add, ++step))
            && driver.write(WriteOp::Add, second, harness->argFor(WriteOp::Add, ++step))
            && driver.write(WriteOp::Add, third, harness->argFor(WriteOp::Add, ++step))
            && driver.write(WriteOp::SetData, first, harness->argFor(WriteOp::SetData, ++step))
            && driver.write(WriteOp::SetDescr, second, harness->argFor(WriteOp::SetDescr, ++step))
            && (!harness->ops().contains(WriteOp::Backup)
                || driver.write(WriteOp::Backup, first, harness->argFor(WriteOp::Backup, ++step)));
        if (!ready)
            return fail("can't fill the storage");
        CrashPoints::stopAt(args.at(6).toUtf8().constData());
        qint64 id = isAdd(op) ? -1 : first;
        if (!driver.write(op, id, harness->argFor(op, ++step)))
            return fail("the operation failed");
        return 0;
    }

    if (args.at(4) == QLatin1String("loop")) {
        QRandomGenerator random(args.at(5).toUInt());
        const QList<WriteOp> ops = harness->ops();
        for (int step = 1;; ++step) {
            QStringList ignored;
            const QList<qint64> ids = harness->snapshot(ignored).keys();
            WriteOp op = ops.at(int(random.bounded(ops.size())));
            if (ids.size() < 2)
                op = WriteOp::Add;
            else if (ids.size() >= 8 && isAdd(op))
                op = WriteOp::Remove;
            qint64 id = isAdd(op) ? -1 : ids.at(int(random.bounded(ids.size())));
            driver.write(op, id, harness->argFor(op, step + int(random.bounded(1000000)) * 100));
        }
    }
    return fail("unknown mode");
}
