#include "serialportdriver.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {
QString &deviceFolderSetting()
{
    static QString folder = QStringLiteral("/dev");
    return folder;
}
} // namespace

void SerialPortDriver::setDeviceFolder(const QString &folder)
{
    deviceFolderSetting() = folder.isEmpty() ? QStringLiteral("/dev") : folder;
}

QString SerialPortDriver::deviceFolder()
{
    return deviceFolderSetting();
}

namespace {

// Only terminals are opened: opening some other character devices acts by itself (a watchdog
// starts counting). Pseudo-terminal slaves have majors 136 to 143 and no sysfs entry; every
// other terminal is in the tty class. Without sysfs the open's own check decides.
bool isTerminalDevice(dev_t device)
{
    const unsigned int major = ::major(device);
    if (major >= 136 && major <= 143)
        return true;
    if (!QFileInfo::exists(QStringLiteral("/sys/dev/char")))
        return true;
    const QString subsystem = QFileInfo(QStringLiteral("/sys/dev/char/%1:%2/subsystem")
                                            .arg(major).arg(::minor(device))).canonicalFilePath();
    return subsystem.endsWith(QLatin1String("/class/tty"));
}

} // namespace

bool SerialPortDriver::isAcceptedPortName(const QString &portName)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_][A-Za-z0-9_.:-]*")));
    static const QRegularExpression pseudo(QRegularExpression::anchoredPattern(QStringLiteral("pts/[0-9]+")));
    if (portName.contains(QLatin1String("..")))
        return false;
    return plain.match(portName).hasMatch() || pseudo.match(portName).hasMatch();
}

bool SerialPortDriver::fail(const QString &text)
{
    m_errorString = text;
    return false;
}

bool SerialPortDriver::open(const QString &portName)
{
    m_errorString.clear();
    if (isOpen())
        return fail(QStringLiteral("%1: the port is already open").arg(portName));
    if (!isAcceptedPortName(portName))
        return fail(QStringLiteral("%1: not a serial port name").arg(portName));
    const QByteArray path = QFile::encodeName(deviceFolder() + QLatin1Char('/') + portName);

    // Refused before opening, so that nothing but a terminal is ever opened (a FIFO or a file
    // would be opened for writing); checked again on the open descriptor against a swap.
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return fail(QStringLiteral("%1: %2").arg(portName, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISCHR(info.st_mode))
        return fail(QStringLiteral("%1: not a character device").arg(portName));
    if (!isTerminalDevice(info.st_rdev))
        return fail(QStringLiteral("%1: not a terminal device").arg(portName));

    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("%1: %2").arg(portName, QString::fromLocal8Bit(std::strerror(errno))));
    auto refuse = [&](const QString &reason) {
        ::close(fd);
        return fail(QStringLiteral("%1: %2").arg(portName, reason));
    };
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || !::isatty(fd))
        return refuse(QStringLiteral("not a terminal device"));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(QStringLiteral("the port is in use"));
    ::ioctl(fd, TIOCEXCL);

    termios settings;
    if (::tcgetattr(fd, &settings) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    // Raw bytes both ways, 8 data bits, no parity, one stop bit; the flow control bits
    // (CRTSCTS, IXON, IXOFF) stay as the port had them.
    const tcflag_t keptInput = settings.c_iflag & (IXON | IXOFF | IXANY);
    settings.c_iflag = keptInput;
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    ::tcsetattr(fd, TCSANOW, &settings);

    // A pseudo-terminal has no modem lines and refuses this; a real port raises DTR.
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &dtr);

    m_fd = fd;
    return true;
}

void SerialPortDriver::close()
{
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);   // also drops the flock
    m_fd = -1;
}

SerialPortDriver::ReadResult SerialPortDriver::readAvailable(int fd, QByteArray &out)
{
    char buffer[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, int(n));
            any = true;
            if (size_t(n) < sizeof buffer)
                return ReadSome;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return any ? ReadSome : ReadNothing;
        // End of file or EIO: the other side hung up. Bytes read before count.
        return any ? ReadSome : ReadHungUp;
    }
}

qint64 SerialPortDriver::writeSome(int fd, const char *data, qint64 size)
{
    for (;;) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

PollWaker::PollWaker() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PollWaker::~PollWaker()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PollWaker::wake()
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
}

void PollWaker::drain()
{
    quint64 count;
    [[maybe_unused]] const ssize_t n = ::read(m_fd, &count, sizeof count);
}
