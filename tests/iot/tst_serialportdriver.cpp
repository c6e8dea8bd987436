/*
 * Checks the serial port driver, and the reader thread that works on its descriptor, against
 * pseudo-terminals, so no hardware is needed. The first tests hand the driver names and files it
 * must turn down; the next ones look at the line settings a successful open leaves and at a port
 * already in use. The later tests pass the open port's handle to a CommReader and play the far
 * device through the master end. On their normal path they stop the reader and wait for its thread
 * before the port and the pseudo-terminal go out of scope.
 */
#include "commreader.h"
#include "serialportdriver.h"
#include "threadcputime.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// An in-process pseudo-terminal: the test holds the master, the driver opens the slave by its
// "pts/N" name.
struct PtyPair
{
    PtyPair()
    {
        char name[64];
        // The slave's path comes back as "/dev/pts/3", say, and mid(5) drops "/dev/" to leave
        // "pts/3", the form the driver takes. If openpty fails, both descriptors stay -1 and the
        // name stays empty.
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0)
            portName = QString::fromLocal8Bit(name).mid(5);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair()
    {
        closeMaster();
        if (slave >= 0)
            ::close(slave);
    }
    // Resetting the descriptor to -1 lets a test hang up early: the destructor calls this again
    // and then finds nothing to close.
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    // Takes what is buffered now and returns. The master is non-blocking, so a drained terminal
    // ends the loop with -1 instead of holding up the test.
    QByteArray readMaster()
    {
        QByteArray out;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            out.append(buffer, int(n));
        return out;
    }

    int master = -1;
    int slave = -1;
    QString portName;
};

} // namespace

class TestSerialPortDriver : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared; a slot ending in "_data" only fills the
    // table for the slot of the same name, which then runs once per row.
    void refusedNames_data();
    void refusedNames();
    void refusedFiles_data();
    void refusedFiles();
    void openAppliesSettingsAndKeepsFlowControl();
    void busyPortRefused();
    void readerBatchesWithinWindow();
    void readerWritesShortWritesWhole();
    void readerHangUpReportedOnceAndIdle();
    void readerIdleCostsNothing();
};

void TestSerialPortDriver::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    // Resolves to an ordinary terminal path, yet the name is refused for its ".." alone.
    QTest::newRow("climbs") << "pts/../pts/0";
    QTest::newRow("dot dot inside") << "tty..0";
    QTest::newRow("absolute") << "/dev/ttyS0";
    QTest::newRow("folder beyond pts") << "pts/0/x";
    QTest::newRow("other folder") << "shm/x";
    QTest::newRow("pts without number") << "pts/";
    QTest::newRow("hidden") << ".tty";
    QTest::newRow("space") << "tty S0";
    // In a regular expression "$" also matches just before a final newline, so this row needs a
    // check that reaches the very end of the name.
    QTest::newRow("newline") << "ttyS0\n";
}

void TestSerialPortDriver::refusedNames()
{
    QFETCH(QString, name);
    QVERIFY(!SerialPortDriver::isAcceptedPortName(name));
    SerialPortDriver port;
    QVERIFY(!port.open(name));
    QVERIFY(!port.isOpen());
    QVERIFY(!port.errorString().isEmpty());
}

void TestSerialPortDriver::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("regular file") << "file";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a file") << "link";
    QTest::newRow("missing") << "ttyMissing0";
    QTest::newRow("character device that is no terminal") << "null";
}

void TestSerialPortDriver::refusedFiles()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString root = folder.path();
    {
        QFile file(root + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    QVERIFY(::mkfifo(QFile::encodeName(root + "/fifo").constData(), 0600) == 0);
    QVERIFY(QDir(root).mkdir("folder"));
    QVERIFY(QFile::link(root + "/file", root + "/link"));
    QVERIFY(QFile::link("/dev/null", root + "/null"));
    // A reader on the FIFO sees whether anything was written.
    const int fifoReader = ::open(QFile::encodeName(root + "/fifo").constData(), O_RDONLY | O_NONBLOCK);
    // Being non-blocking, the open for reading succeeds with no writer present. With this reader
    // in place, a non-blocking open for writing would succeed too, so the FIFO does not refuse a
    // writer by itself.
    QVERIFY(fifoReader >= 0);

    SerialPortDriver::setDeviceFolder(root);
    SerialPortDriver port;
    const bool opened = port.open(name);
    // The device folder is static and outlives this test. It is set back before the first check
    // because a failing QVERIFY returns at once and would leave the temporary folder to the tests
    // that follow.
    SerialPortDriver::setDeviceFolder(QString());
    QVERIFY(!opened);
    QVERIFY(!port.isOpen());
    QVERIFY2(port.errorString().startsWith(name + ": "), qPrintable(port.errorString()));
    if (name == "null")   // refused before it was opened
        QVERIFY2(port.errorString().endsWith("not a terminal device"), qPrintable(port.errorString()));

    QFile file(root + "/file");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
    char byte;
    // A read of 0 is end of file; a waiting byte would give 1, and a writer still holding the FIFO
    // would give -1.
    QCOMPARE(::read(fifoReader, &byte, 1), ssize_t(0));   // no writer ever came
    ::close(fifoReader);
}

void TestSerialPortDriver::openAppliesSettingsAndKeepsFlowControl()
{
    PtyPair pty;
    QVERIFY(!pty.portName.isEmpty());
    termios before;
    QCOMPARE(::tcgetattr(pty.slave, &before), 0);
    // Speed, line mode, echo and carriage return translation start out opposite to what is checked
    // after the open, so a driver that left them alone would fail. CRTSCTS and IXON are set
    // because they have to survive.
    before.c_cflag |= CRTSCTS | PARENB | CSTOPB;
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7;
    before.c_iflag |= IXON | ICRNL;
    before.c_lflag |= ICANON | ECHO;
    ::cfsetispeed(&before, B115200);
    ::cfsetospeed(&before, B115200);
    QCOMPARE(::tcsetattr(pty.slave, TCSANOW, &before), 0);

    // A pseudo-terminal has no modem lines: raising DTR fails, the open does not.
    int dtr = TIOCM_DTR;
    QVERIFY(::ioctl(pty.slave, TIOCMBIS, &dtr) != 0);

    SerialPortDriver port;
    QVERIFY2(port.open(pty.portName), qPrintable(port.errorString()));
    termios after;
    // Line settings belong to the terminal and not to a descriptor, so the test's own slave
    // descriptor shows what the driver set through its own.
    QCOMPARE(::tcgetattr(pty.slave, &after), 0);
    QCOMPARE(::cfgetispeed(&after), speed_t(B9600));
    QCOMPARE(::cfgetospeed(&after), speed_t(B9600));
    QCOMPARE(after.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(after.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
    QCOMPARE(after.c_lflag & (ICANON | ECHO), tcflag_t(0));
    QCOMPARE(after.c_iflag & ICRNL, tcflag_t(0));
    QCOMPARE(after.c_cflag & CRTSCTS, tcflag_t(CRTSCTS));   // flow control kept
    QCOMPARE(after.c_iflag & IXON, tcflag_t(IXON));
    QVERIFY(!port.open(pty.portName));   // open already
    QVERIFY(port.isOpen());
}

void TestSerialPortDriver::busyPortRefused()
{
    PtyPair pty;
    SerialPortDriver first;
    // The test itself holds the slave open here, so another open descriptor is not enough to make
    // a port busy; the first driver's hold on it is.
    QVERIFY(first.open(pty.portName));
    SerialPortDriver second;
    QVERIFY(!second.open(pty.portName));
    QVERIFY(second.errorString().startsWith(pty.portName + ": "));
    first.close();
    QVERIFY2(second.open(pty.portName), qPrintable(second.errorString()));
}

void TestSerialPortDriver::readerBatchesWithinWindow()
{
    PtyPair pty;
    SerialPortDriver port;
    QVERIFY(port.open(pty.portName));
    CommReader reader(port.handle());
    QSignalSpy batches(&reader, &CommReader::newData);
    reader.start();
    QElapsedTimer clock;
    clock.start();
    // The text has no newline yet. It reaches the reader at once because the open turned line mode
    // off; otherwise the terminal would keep it back until "25\n" came.
    QCOMPARE(::write(pty.master, "meas|t|", 7), ssize_t(7));
    QTest::qWait(30);
    QCOMPARE(::write(pty.master, "25\n", 3), ssize_t(3));
    QTRY_COMPARE_WITH_TIMEOUT(batches.size(), 1, 5000);
    QCOMPARE(batches.first().first().toByteArray(), QByteArray("meas|t|25\n"));
    // The clock started before the first write, so the batch may not come sooner than the window,
    // less 5 ms of slack. A flush on the newline would come after about 30 ms.
    QVERIFY(clock.elapsed() >= CommReader::flushWindowMs - 5);
    reader.stop();
    reader.wait();
}

void TestSerialPortDriver::readerWritesShortWritesWhole()
{
    PtyPair pty;
    SerialPortDriver port;
    QVERIFY(port.open(pty.portName));
    CommReader reader(port.handle());
    QSignalSpy writeErrors(&reader, &CommReader::writeError);
    reader.start();
    // Far more than a pty buffers: the reader writes what fits and keeps the tail for room.
    QByteArray output;
    for (int i = 0; output.size() < 512 * 1024; ++i)
        output += "line " + QByteArray::number(i) + '\n';
    // Two calls hand over the output, so the comparison below also shows that the second part is
    // queued behind the unsent rest of the first.
    reader.write(output.left(1000));
    reader.write(output.mid(1000));
    QByteArray received;
    // The condition is evaluated again on each poll, so it adds to what was received before.
    // Draining the master is also what makes room for the reader to go on writing.
    QTRY_VERIFY_WITH_TIMEOUT((received += pty.readMaster()).size() >= output.size(), 30000);
    QCOMPARE(received, output);
    QCOMPARE(writeErrors.size(), 0);
    reader.stop();
    reader.wait();
}

void TestSerialPortDriver::readerHangUpReportedOnceAndIdle()
{
    PtyPair pty;
    SerialPortDriver port;
    QVERIFY(port.open(pty.portName));
    CommReader reader(port.handle());
    QSignalSpy readErrors(&reader, &CommReader::readError);
    QSignalSpy batches(&reader, &CommReader::newData);
    reader.start();
    // The CPU time is read through the thread's handle, which is there only once the thread runs.
    QTRY_VERIFY(reader.threadHandle());
    QCOMPARE(::write(pty.master, "last\n", 5), ssize_t(5));
    QTRY_COMPARE_WITH_TIMEOUT(batches.size(), 1, 5000);
    pty.closeMaster();
    ::close(pty.slave);
    // Keeps the destructor from closing this number a second time, when it could already belong to
    // another descriptor.
    pty.slave = -1;
    QTRY_COMPARE_WITH_TIMEOUT(readErrors.size(), 1, 5000);

    // After the hang-up the port answers every poll at once; the reader must not spin on it.
    const qint64 before = threadCpuTimeNs(reader.threadHandle());
    QTest::qWait(1000);
    const qint64 spent = threadCpuTimeNs(reader.threadHandle()) - before;
    // 50 ms of CPU time in a second of waiting is 5 percent; a thread spinning on poll would use
    // nearly the whole second.
    QVERIFY2(spent < 50 * 1000 * 1000, qPrintable(QString("reader used %1 ms").arg(spent / 1e6)));
    QCOMPARE(readErrors.size(), 1);
    reader.write("lost\n");   // dropped, no error storm
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    reader.stop();
    QVERIFY(reader.wait(5000));
    // The wait above allows 5 s so that a stuck thread ends the test; this tighter limit shows
    // that stop still wakes a reader whose port has hung up.
    QVERIFY(clock.elapsed() < 1000);
}

void TestSerialPortDriver::readerIdleCostsNothing()
{
    PtyPair pty;
    SerialPortDriver port;
    QVERIFY(port.open(pty.portName));
    CommReader reader(port.handle());
    reader.start();
    QTRY_VERIFY(reader.threadHandle());
    const qint64 before = threadCpuTimeNs(reader.threadHandle());
    QTest::qWait(1000);
    const qint64 spent = threadCpuTimeNs(reader.threadHandle()) - before;
    // With no data at all the limit is stricter than after a hang-up: 20 ms in a second, or 2
    // percent.
    QVERIFY2(spent < 20 * 1000 * 1000, qPrintable(QString("reader used %1 ms").arg(spent / 1e6)));
    reader.stop();
    reader.wait();
}

// Makes a QCoreApplication, which gives the waits above an event loop without needing a display.
QTEST_GUILESS_MAIN(TestSerialPortDriver)
#include "tst_serialportdriver.moc"
