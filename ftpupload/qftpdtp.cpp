#include "qftpdtp.h"

#include "qftppi.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// Upload blocks are read this size at a time; a few are kept in the socket so the connection
// never waits for the event loop.
constexpr qint64 uploadBlockSize = 16384;
constexpr qint64 uploadBytesInFlight = 16 * uploadBlockSize;
constexpr qint64 maxListingLineLength = 64 * 1024;

const char *const monthNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};

// Reads a run of digits of length min..max at pos; -1 when there is none.
int readNumber(const QString &text, int &pos, int min, int max)
{
    int value = 0;
    int count = 0;
    while (pos < text.size() && count < max && text.at(pos).isDigit()
           && text.at(pos).unicode() < 128) {
        value = value * 10 + (text.at(pos).unicode() - '0');
        ++pos;
        ++count;
    }
    return count >= min ? value : -1;
}

int readMonth(const QString &text, int &pos)
{
    if (pos + 3 > text.size())
        return -1;
    const QString name = text.mid(pos, 3).toLower();
    for (int i = 0; i < 12; ++i) {
        if (name == QLatin1String(monthNames[i])) {
            pos += 3;
            return i + 1;
        }
    }
    return -1;
}

// The date forms of Unix listings, tried in this order. "d" takes one or two digits, every
// other field its full width; spaces must match exactly.
struct UnixDateForm
{
    const char *form;
    bool hasYear;
};
const UnixDateForm unixDateForms[] = {
    {"MMM dd  yyyy", true}, {"MMM dd hh:mm", false}, {"MMM  d  yyyy", true},
    {"MMM  d hh:mm", false}, {"MMM  d yyyy", true},   {"MMM dd yyyy", true},
};

bool matchDateForm(const QString &text, const char *form, int &year, int &month, int &day,
                   int &hour, int &minute)
{
    int pos = 0;
    const QByteArray f(form);
    for (int i = 0; i < f.size();) {
        const auto rest = f.mid(i);
        int value = 0;
        if (rest.startsWith("MMM")) {
            value = month = readMonth(text, pos);
            i += 3;
        } else if (rest.startsWith("yyyy")) {
            value = year = readNumber(text, pos, 4, 4);
            i += 4;
        } else if (rest.startsWith("dd")) {
            value = day = readNumber(text, pos, 2, 2);
            i += 2;
        } else if (rest.startsWith("d")) {
            value = day = readNumber(text, pos, 1, 2);
            i += 1;
        } else if (rest.startsWith("hh")) {
            value = hour = readNumber(text, pos, 2, 2);
            i += 2;
        } else if (rest.startsWith("mm")) {
            value = minute = readNumber(text, pos, 2, 2);
            i += 2;
        } else {
            if (pos >= text.size() || text.at(pos) != QLatin1Char(f.at(i)))
                return false;
            ++pos;
            ++i;
        }
        if (value < 0)
            return false;
    }
    return pos == text.size();
}

QDateTime parseUnixDate(QString text, const QDateTime &now)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    for (const UnixDateForm &form : unixDateForms) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        if (!matchDateForm(text, form.form, year, month, day, hour, minute))
            continue;
        if (!form.hasYear)
            year = now.date().year();
        const QDate date(year, month, day);
        const QTime time(hour, minute);
        if (!date.isValid() || !time.isValid())
            continue;
        // A listing shows no year for recent dates; one that lies ahead is last year's. The
        // comparison is made on the wall-clock values, which needs no time-zone look-up.
        QDateTime wall(date, time, Qt::UTC);
        if (!form.hasYear && wall > QDateTime(now.date(), now.time(), Qt::UTC).addSecs(86400))
            wall = wall.addYears(-1);
        const QDateTime result(wall.date(), wall.time());
        if (result.isValid())
            return result;
    }
    return QDateTime();
}

QDateTime parseDosDate(const QString &text)
{
    // MM-dd-yy  hh:mmAM
    int pos = 0;
    const int month = readNumber(text, pos, 2, 2);
    ++pos;
    const int day = readNumber(text, pos, 2, 2);
    ++pos;
    int year = readNumber(text, pos, 2, 2);
    pos += 2;
    int hour = readNumber(text, pos, 2, 2);
    ++pos;
    const int minute = readNumber(text, pos, 2, 2);
    const bool pm = text.mid(pos, 2) == QLatin1String("PM");
    if (month < 0 || day < 0 || year < 0 || hour < 1 || hour > 12 || minute < 0)
        return QDateTime();
    hour = hour % 12 + (pm ? 12 : 0);
    year += 1900;
    if (year < 1971)
        year += 100;
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

bool parseUnixLine(const QString &line, const QString &userName, QUrlInfo *info,
                   const QDateTime &now)
{
    static const QRegularExpression unixLine(
        QStringLiteral("^([\\-dl])([a-zA-Z\\-]{9,9})\\s+\\d+\\s+(\\S*)\\s+(\\S*)\\s+(\\d+)\\s+"
                       "(\\S+\\s+\\S+\\s+\\S+)\\s+(\\S.*)"));
    const QRegularExpressionMatch match = unixLine.match(line);
    if (!match.hasMatch())
        return false;

    const QChar type = match.capturedRef(1).at(0);
    QString name = match.captured(7);
    if (type == QLatin1Char('d')) {
        info->setDir(true);
        info->setFile(false);
        info->setSymLink(false);
    } else if (type == QLatin1Char('-')) {
        info->setDir(false);
        info->setFile(true);
        info->setSymLink(false);
    } else {
        // A link is offered as a folder: following it is the only thing a browser can do.
        info->setDir(true);
        info->setFile(false);
        info->setSymLink(true);
        const int arrow = name.indexOf(QLatin1String(" ->"));
        if (arrow >= 0)
            name.truncate(arrow);
    }
    info->setName(name);
    info->setOwner(match.captured(3));
    info->setGroup(match.captured(4));
    bool sizeOk = false;
    const qint64 size = match.capturedRef(5).toLongLong(&sizeOk);
    info->setSize(sizeOk && size >= 0 ? size : 0);

    const QDateTime date = parseUnixDate(match.captured(6), now);
    if (date.isValid())
        info->setLastModified(date);

    const QStringRef rights = match.capturedRef(2);
    static const int bits[9] = {QUrlInfo::ReadOwner, QUrlInfo::WriteOwner, QUrlInfo::ExeOwner,
                                QUrlInfo::ReadGroup, QUrlInfo::WriteGroup, QUrlInfo::ExeGroup,
                                QUrlInfo::ReadOther, QUrlInfo::WriteOther, QUrlInfo::ExeOther};
    static const char letters[9] = {'r', 'w', 'x', 'r', 'w', 'x', 'r', 'w', 'x'};
    int permissions = 0;
    for (int i = 0; i < 9; ++i) {
        if (rights.at(i) == QLatin1Char(letters[i]))
            permissions |= bits[i];
    }
    info->setPermissions(permissions);
    const bool owners = info->owner() == userName;
    info->setReadable((permissions & QUrlInfo::ReadOther)
                      || ((permissions & QUrlInfo::ReadOwner) && owners));
    info->setWritable((permissions & QUrlInfo::WriteOther)
                      || ((permissions & QUrlInfo::WriteOwner) && owners));
    return true;
}

bool parseDosLine(const QString &line, QUrlInfo *info)
{
    static const QRegularExpression dosLine(QStringLiteral(
        "^(\\d\\d-\\d\\d-\\d\\d\\ \\ \\d\\d:\\d\\d[AP]M)\\s+(<DIR>|\\d+)\\s+(\\S.*)$"));
    const QRegularExpressionMatch match = dosLine.match(line);
    if (!match.hasMatch())
        return false;

    const QString name = match.captured(3);
    info->setName(name);
    info->setSymLink(name.toLower().endsWith(QLatin1String(".lnk")));
    if (match.capturedRef(2) == QLatin1String("<DIR>")) {
        info->setDir(true);
        info->setFile(false);
    } else {
        info->setDir(false);
        info->setFile(true);
        bool ok = false;
        const qint64 size = match.capturedRef(2).toLongLong(&ok);
        info->setSize(ok && size >= 0 ? size : 0);
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? name.mid(dot + 1) : QString();
    const bool program = extension == QLatin1String("exe") || extension == QLatin1String("bat")
                         || extension == QLatin1String("com");
    info->setPermissions(program ? 0777 : 0666);
    info->setReadable(true);
    info->setWritable(info->isFile());
    info->setLastModified(parseDosDate(match.captured(1)));
    return true;
}

} // namespace

QFtpDTP::QFtpDTP(QFtpPI *interpreter, QObject *parent)
    : QObject(parent), m_interpreter(interpreter)
{
}

QFtpDTP::~QFtpDTP()
{
    if (m_socket) {
        m_socket->disconnect(this);
        delete m_socket;
    }
}

void QFtpDTP::setDevice(QIODevice *device)
{
    m_device = device;
}

void QFtpDTP::setBytesTotal(qint64 total)
{
    m_bytesTotal = total;
    m_bytesDone = 0;
    emit dataTransferProgress(0, total);
}

qint64 QFtpDTP::bytesAvailable() const
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        return m_socket->bytesAvailable();
    return m_leftoverBytes.size();
}

QByteArray QFtpDTP::readAll()
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        const QByteArray bytes = m_socket->readAll();
        m_bytesDone += bytes.size();
        return bytes;
    }
    QByteArray bytes;
    bytes.swap(m_leftoverBytes);
    return bytes;
}

void QFtpDTP::connectToHost(const QHostAddress &host, quint16 port)
{
    m_leftoverBytes.clear();
    m_uploadSentAll = false;
    m_skipToLineEnd = false;
    dropSocket();
    m_socket = new QTcpSocket(this);
    m_socket->setObjectName(QStringLiteral("QFtpDTP Passive state socket"));
    connect(m_socket, &QTcpSocket::connected, this, &QFtpDTP::socketConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &QFtpDTP::socketReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &QFtpDTP::socketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &QFtpDTP::socketConnectionClosed);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &QFtpDTP::socketBytesWritten);
    m_socket->connectToHost(host, port);
}

bool QFtpDTP::hasOpenConnection() const
{
    return m_socket && m_socket->state() != QAbstractSocket::UnconnectedState;
}

void QFtpDTP::abortConnection()
{
    m_writeMore = false;
    m_device = nullptr;
    dropSocket();
}

void QFtpDTP::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool QFtpDTP::abortRunning() const
{
    return m_interpreter->abortState() != QFtpPI::NoAbort;
}

void QFtpDTP::socketConnected()
{
    m_bytesDone = 0;
    emit activity();
    emit connectState(CsConnected);
}

void QFtpDTP::socketReadyRead()
{
    if (!m_socket)
        return;
    emit activity();
    const QString line = m_interpreter->currentCommand();
    if (line.isEmpty()) {
        // Data while no command runs: nobody asked for it.
        dropSocket();
        emit connectState(CsClosed);
        return;
    }
    if (abortRunning()) {
        m_socket->readAll();
        return;
    }
    if (line.startsWith(QLatin1String("LIST")))
        readListing(false);
    else if (m_device)
        readIntoDevice();
    else if (m_socket->bytesAvailable() > 0) {
        emit dataTransferProgress(m_bytesDone + m_socket->bytesAvailable(), m_bytesTotal);
        emit readyRead();
    }
}

void QFtpDTP::readListing(bool atClose)
{
    const QDateTime now = QDateTime::currentDateTime();
    // No listing line is this long: a server that sends one is not listing, and its bytes
    // are dropped instead of gathering without end.
    if (m_socket && !m_socket->canReadLine() && m_socket->bytesAvailable() > maxListingLineLength) {
        m_socket->readAll();
        m_skipToLineEnd = true;
    }
    while (m_socket && (m_socket->canReadLine() || (atClose && m_socket->bytesAvailable() > 0))) {
        if (m_skipToLineEnd) {
            m_skipToLineEnd = false;
            m_socket->readLine();
            continue;
        }
        const QByteArray line = m_socket->readLine();
        QUrlInfo info;
        if (parseDir(line, QString(), &info, now))
            emit listInfo(info);
        else if (line.endsWith("No such file or directory\r\n"))
            m_errorText = QString::fromLatin1(line);
    }
}

void QFtpDTP::readIntoDevice()
{
    while (m_socket && m_device && m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
        if (bytes.isEmpty())
            return;
        m_bytesDone += bytes.size();
        if (m_device->write(bytes) != bytes.size()) {
            failWrite();
            return;
        }
        emit dataTransferProgress(m_bytesDone, m_bytesTotal);
    }
}

void QFtpDTP::failWrite()
{
    // The target takes no more: the rest of the file has nowhere to go, so the connection goes.
    const QString reason = m_device ? m_device->errorString() : QString();
    m_errorText = reason.isEmpty() ? tr("Cannot write the downloaded data")
                                   : tr("Cannot write the downloaded data: %1").arg(reason);
    m_device = nullptr;
    dropSocket();
    emit connectState(CsClosed);
}

void QFtpDTP::socketError(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::HostNotFoundError)
        emit connectState(CsHostNotFound);
    else if (error == QAbstractSocket::ConnectionRefusedError)
        emit connectState(CsConnectionRefused);
}

void QFtpDTP::socketConnectionClosed()
{
    if (!m_socket)
        return;
    if (!abortRunning()) {
        const QString line = m_interpreter->currentCommand();
        if (line.startsWith(QLatin1String("LIST")))
            readListing(true);
        else if (m_device)
            readIntoDevice();
    }
    if (m_socket && m_socket->isReadable())
        m_leftoverBytes += m_socket->readAll();
    m_device = nullptr;
    m_writeMore = false;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    emit connectState(CsClosed);
}

void QFtpDTP::writeData()
{
    if (!m_socket || abortRunning())
        return;
    if (!m_device) {
        // Nothing to send: the empty file ends with the connection.
        m_socket->close();
        return;
    }
    m_writeMore = false;
    char block[uploadBlockSize];
    while (m_socket && m_device && m_socket->bytesToWrite() < uploadBytesInFlight) {
        const qint64 read = m_device->read(block, uploadBlockSize);
        if (read > 0) {
            m_socket->write(block, read);
            emit activity();
            continue;
        }
        // A sequential source that has nothing yet says so with 0 and is asked again when it
        // signals; -1 is its end or a failure.
        if (read < 0 || !m_device->isSequential()) {
            if (read < 0 && !m_device->isSequential())
                m_errorText = tr("Cannot read the file to upload: %1").arg(m_device->errorString());
            if (m_bytesDone == 0 && m_socket->bytesToWrite() == 0)
                emit dataTransferProgress(0, m_bytesTotal);
            // close() sends what is still buffered before the connection ends.
            m_uploadSentAll = true;
            m_socket->close();
            m_device = nullptr;
        }
        break;
    }
    m_writeMore = !m_device.isNull();
}

void QFtpDTP::socketBytesWritten(qint64 bytes)
{
    m_bytesDone += bytes;
    emit activity();
    emit dataTransferProgress(m_bytesDone, m_bytesTotal);
    if (m_writeMore)
        writeData();
}

void QFtpDTP::dataReadyRead()
{
    if (m_writeMore || (m_device && m_socket && m_socket->bytesToWrite() == 0))
        writeData();
}

bool QFtpDTP::parseDir(const QByteArray &line, const QString &userName, QUrlInfo *info,
                       const QDateTime &now)
{
    if (line.isEmpty())
        return false;
    const QString text = QString::fromLatin1(line).trimmed();
    if (parseUnixLine(text, userName, info, now.isValid() ? now : QDateTime::currentDateTime()))
        return true;
    return parseDosLine(text, info);
}
