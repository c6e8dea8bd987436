#pragma once

#include <QByteArray>
#include <QString>

// One serial port of this computer, opened for the device protocol: "/dev/" + the port name,
// a character device only, held exclusively (TIOCEXCL and flock, so that not even root shares
// it), switched to raw 9600 baud 8N1 with every other setting (flow control included) kept, and
// DTR raised where the port has the line. Reads and writes never block; the caller waits with
// poll() on handle().
class SerialPortDriver final
{
public:
    SerialPortDriver() = default;
    ~SerialPortDriver() { close(); }
    SerialPortDriver(const SerialPortDriver &) = delete;
    SerialPortDriver &operator=(const SerialPortDriver &) = delete;

    // A name as the port list gives it ("ttyUSB0") or a pseudo-terminal ("pts/3"): no path of
    // its own, nothing that leaves "/dev".
    static bool isAcceptedPortName(const QString &portName);
    // The folder the port names are in: "/dev", or a test's own folder.
    static void setDeviceFolder(const QString &folder);
    static QString deviceFolder();

    // False with the reason in errorString() when the port is refused or cannot be opened;
    // nothing stays open then.
    bool open(const QString &portName);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    QString errorString() const { return m_errorString; }

    enum ReadResult { ReadSome, ReadNothing, ReadHungUp };
    // Appends what the port holds now (possibly nothing); ReadHungUp once the other side is gone.
    static ReadResult readAvailable(int fd, QByteArray &out);
    // Writes what the port takes now: the number of bytes written (0 when it is full), or -1
    // with errno set on a failure.
    static qint64 writeSome(int fd, const char *data, qint64 size);

private:
    bool fail(const QString &text);

    int m_fd = -1;
    QString m_errorString;
};

// A descriptor that one thread makes readable to end another thread's poll() at once.
class PollWaker final
{
public:
    PollWaker();
    ~PollWaker();
    PollWaker(const PollWaker &) = delete;
    PollWaker &operator=(const PollWaker &) = delete;

    int handle() const { return m_fd; }
    void wake();
    void drain();

private:
    int m_fd = -1;
};
