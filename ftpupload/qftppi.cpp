#include "qftppi.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>

// Off below warnings unless asked for ("lumenhall.ftp.debug=true").
Q_LOGGING_CATEGORY(lcFtp, "lumenhall.ftp", QtInfoMsg)

namespace {

constexpr int defaultTransferTimeoutMs = 120 * 1000;
// A multi-line reply larger than this is no reply a client can use.
constexpr int maxReplyLength = 1024 * 1024;

QString ftpText(const char *text)
{
    return QCoreApplication::translate("QFtp", text);
}

// The line as it may appear in the debug log: a password never does.
QString loggedLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.startsWith(QLatin1String("PASS"), Qt::CaseInsensitive))
        return QStringLiteral("PASS ****");
    return text;
}

} // namespace

QFtpPI::QFtpPI(QObject *parent)
    : QObject(parent), m_commandSocket(this), m_dtp(this, this),
      m_timeoutMs(defaultTransferTimeoutMs)
{
    m_commandSocket.setObjectName(QStringLiteral("QFtpPI_socket"));
    connect(&m_commandSocket, &QTcpSocket::hostFound, this, &QFtpPI::hostFound);
    connect(&m_commandSocket, &QTcpSocket::connected, this, &QFtpPI::connected);
    connect(&m_commandSocket, &QTcpSocket::disconnected, this, &QFtpPI::connectionClosed);
    connect(&m_commandSocket, &QTcpSocket::readyRead, this, &QFtpPI::readyRead);
    connect(&m_commandSocket, &QTcpSocket::errorOccurred, this, &QFtpPI::socketError);
    connect(&m_dtp, &QFtpDTP::connectState, this, &QFtpPI::dtpConnectState);
    connect(&m_dtp, &QFtpDTP::activity, this, &QFtpPI::kickTimer);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QFtpPI::timedOut);
}

QFtpPI::~QFtpPI()
{
    // The socket goes with this object; its last signals must not reach a half-destroyed one.
    m_commandSocket.disconnect(this);
    m_dtp.disconnect(this);
}

void QFtpPI::setTransferTimeout(int ms)
{
    m_timeoutMs = ms > 0 ? ms : defaultTransferTimeoutMs;
}

void QFtpPI::connectToHost(const QString &host, quint16 port)
{
    m_hostName = host;
    m_connectionDropped = false;
    m_replyText.clear();
    m_inReply = false;
    m_abortState = NoAbort;
    m_state = Begin;
    qCDebug(lcFtp) << "connecting to" << host << port;
    emit connectState(1);
    kickTimer();
    m_commandSocket.connectToHost(host, port);
}

bool QFtpPI::sendCommands(const QStringList &lines)
{
    if (!m_pendingLines.isEmpty())
        return false;
    ++m_commandSerial;
    m_dtp.clearError();
    if (m_commandSocket.state() != QAbstractSocket::ConnectedState || m_state != Idle) {
        emit error(4, ftpText("Not connected"));
        return true;
    }
    m_pendingLines = lines;
    startNextCommand();
    return true;
}

void QFtpPI::clearPendingCommands()
{
    m_pendingLines.clear();
    m_dtp.abortConnection();
    m_dtp.clearError();
    m_currentLine.clear();
    m_waitingForDataConnection = false;
    m_replyHeldForDataClose = false;
    m_state = Idle;
    m_timer.stop();
}

void QFtpPI::abort()
{
    m_pendingLines.clear();
    if (m_abortState != NoAbort || m_currentLine.isEmpty())
        return;
    qCDebug(lcFtp) << "aborting" << loggedLine(m_currentLine);
    if (m_currentLine.startsWith(QLatin1String("STOR "))) {
        // The server closes the data connection when it takes the ABOR. Closing it here first
        // would look like the end of the file to a server, which then keeps a cut file as
        // complete; so the upload only stops writing.
        m_abortState = AbortSent;
        m_abortLate = m_dtp.uploadSentAll();
        m_commandSocket.write("ABOR\r\n");
        m_dtp.stopWriting();
        kickTimer();
        return;
    }
    // A download or a listing only loses its data connection; the server's reply to the
    // running line is the last one it sends, and it ends the aborted command.
    m_dtp.abortConnection();
    m_waitingForDataConnection = false;
    if (m_state == Waiting && !m_replyHeldForDataClose) {
        m_abortState = AbortDrain;
        m_abortEndsCommand = true;
        return;
    }
    // No reply is outstanding (the data connection was being opened, or the final reply had
    // come and waited for the data): the command ends now, after the caller's abort returns.
    m_replyHeldForDataClose = false;
    m_replyText.clear();
    m_inReply = false;
    const quint64 serial = m_commandSerial;
    QMetaObject::invokeMethod(this, [this, serial] {
        if (serial == m_commandSerial && !m_currentLine.isEmpty())
            endAbortedCommand();
    }, Qt::QueuedConnection);
}

void QFtpPI::hostFound()
{
    emit connectState(2);
}

void QFtpPI::connected()
{
    m_state = Begin;
    m_commandSocket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    kickTimer();
    emit connectState(3);
}

bool QFtpPI::commandRunning() const
{
    return m_state == Begin || m_state == Waiting || !m_currentLine.isEmpty()
           || !m_pendingLines.isEmpty() || m_waitingForDataConnection || m_replyHeldForDataClose
           || m_abortState != NoAbort;
}

void QFtpPI::connectionClosed()
{
    if (m_closingOnPurpose || m_connectionDropped)
        return;
    // Replies that came with the close are still taken.
    readyRead();
    if (m_connectionDropped)
        return;
    const bool quitting = m_currentLine.startsWith(QLatin1String("QUIT"));
    const bool running = commandRunning() && !quitting;
    qCDebug(lcFtp) << "control connection closed by the server";
    m_commandSocket.close();
    resetCommand();
    emit connectState(0);
    if (running)
        emit error(4, ftpText("Not connected"));
}

void QFtpPI::socketError(QAbstractSocket::SocketError socketError)
{
    int code = 0;
    QString text;
    switch (socketError) {
    case QAbstractSocket::HostNotFoundError:
        code = 2;
        text = ftpText("Host %1 not found").arg(peerName());
        break;
    case QAbstractSocket::ConnectionRefusedError:
        code = 3;
        text = ftpText("Connection refused to host %1").arg(peerName());
        break;
    case QAbstractSocket::SocketTimeoutError:
        code = 3;
        text = ftpText("Connection timed out to host %1").arg(peerName());
        break;
    default:
        return;
    }
    resetCommand();
    emit connectState(0);
    emit error(code, text);
}

QString QFtpPI::peerName() const
{
    const QString name = m_commandSocket.peerName();
    return name.isEmpty() ? m_hostName : name;
}

void QFtpPI::resetCommand()
{
    m_timer.stop();
    m_dtp.abortConnection();
    m_pendingLines.clear();
    m_currentLine.clear();
    m_replyText.clear();
    m_inReply = false;
    m_waitingForDataConnection = false;
    m_replyHeldForDataClose = false;
    m_abortState = NoAbort;
    m_abortEndsCommand = false;
    m_state = Idle;
}

void QFtpPI::failAndClose(int code, const QString &text)
{
    // The connection goes too, so that a late reply is never read as the next command's.
    const bool quitting = m_currentLine.startsWith(QLatin1String("QUIT"));
    qCDebug(lcFtp) << "closing the control connection:" << text;
    m_closingOnPurpose = true;
    m_connectionDropped = true;
    m_commandSocket.abort();
    m_closingOnPurpose = false;
    resetCommand();
    emit connectState(0);
    if (!quitting)
        emit error(code, text);
}

void QFtpPI::endAbortedCommand()
{
    // The line is forgotten first, so the client never takes this for a failed SIZE.
    m_abortEndsCommand = false;
    m_currentLine.clear();
    emitError(1, ftpText("Transfer aborted"));
}

void QFtpPI::emitError(int code, const QString &text)
{
    m_timer.stop();
    emit error(code, text);
}

void QFtpPI::kickTimer()
{
    m_timer.start(m_timeoutMs);
}

void QFtpPI::timedOut()
{
    if (m_commandSocket.state() == QAbstractSocket::UnconnectedState && m_state != Begin)
        return;
    if (!commandRunning())
        return;
    failAndClose(3, ftpText("Connection timed out to host %1").arg(peerName()));
}

void QFtpPI::readyRead()
{
    if (m_replyHeldForDataClose)
        return;
    if (m_commandSocket.bytesAvailable() > 0 && commandRunning())
        kickTimer();
    while (!m_replyHeldForDataClose) {
        if (!m_commandSocket.canReadLine()) {
            if (m_commandSocket.bytesAvailable() > maxReplyLineLength)
                failAndClose(1, ftpText("Reply line too long"));
            return;
        }
        const QByteArray raw = m_commandSocket.readLine();
        if (raw.size() > maxReplyLineLength) {
            failAndClose(1, ftpText("Reply line too long"));
            return;
        }
        const QString line = QString::fromLatin1(raw);
        if (!m_inReply) {
            // A line that cannot start a reply is skipped; the lines behind it are read on.
            if (line.size() < 3)
                continue;
            const int digits[3] = {line.at(0).unicode() - '0', line.at(1).unicode() - '0',
                                   line.at(2).unicode() - '0'};
            if (digits[0] < 1 || digits[0] > 5 || digits[1] < 0 || digits[1] > 5
                || digits[2] < 0 || digits[2] > 9)
                continue;
            for (int i = 0; i < 3; ++i)
                m_replyCode[i] = digits[i];
            m_inReply = true;
            m_replyText.clear();
        }
        const QString code = QStringLiteral("%1%2%3").arg(m_replyCode[0]).arg(m_replyCode[1])
                                 .arg(m_replyCode[2]);
        const QString head = line.left(4);
        if (head == code + QLatin1Char(' ')) {
            QString text = line.mid(4);
            while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
                text.chop(1);
            m_replyText += text;
            m_inReply = false;
            if (processReply())
                m_replyText.clear();
            if (m_commandSocket.state() != QAbstractSocket::ConnectedState)
                return;
        } else {
            m_replyText += head == code + QLatin1Char('-') ? line.mid(4) : line;
            if (m_replyText.size() > maxReplyLength) {
                failAndClose(1, ftpText("Reply too long"));
                return;
            }
        }
    }
}

bool QFtpPI::processReply()
{
    const int code = 100 * m_replyCode[0] + 10 * m_replyCode[1] + m_replyCode[2];
    qCDebug(lcFtp).noquote() << "<-" << code << m_replyText.left(200);

    // The final reply of a transfer waits until every byte of the data connection is in.
    if ((code == 226 || (code == 250 && m_currentLine.startsWith(QLatin1String("RETR"))))
        && m_dtp.hasOpenConnection()) {
        m_replyHeldForDataClose = true;
        return false;
    }

    if (m_abortState == AbortSent) {
        if (m_replyCode[0] == 1)
            return true;
        if (m_abortLate || m_replyCode[0] >= 4) {
            // The upload's own reply (its failure, or its end when all was sent before the
            // abort): taken as usual; the reply to ABOR follows and is drained.
            m_abortState = AbortDrain;
        } else {
            // A server that had not begun to take the data answers ABOR alone; no reply of
            // the upload follows.
            m_abortState = NoAbort;
            endAbortedCommand();
            return true;
        }
    } else if (m_abortState == AbortDrain) {
        // A preliminary reply is never the last one of the aborted line.
        if (m_replyCode[0] == 1)
            return true;
        m_abortState = NoAbort;
        if (m_abortEndsCommand)
            endAbortedCommand();
        return true;
    }

    switch (m_state) {
    case Begin:
        if (m_replyCode[0] == 2) {
            m_state = Idle;
            m_timer.stop();
            emit rawFtpReply(code, m_replyText);
            emit finished(ftpText("Connected to host %1").arg(peerName()));
        }
        return true;
    case Waiting: {
        static const State byDigit[] = {Failure, Waiting, Success, Idle, Failure, Failure};
        m_state = code == 202 ? Failure : byDigit[m_replyCode[0]];
        break;
    }
    default:
        // A reply nobody waits for.
        return true;
    }

    emit rawFtpReply(code, m_replyText);
    if (!processSpecialReply(code))
        return true;

    if (m_state == Success)
        m_state = Idle;
    switch (m_state) {
    case Idle:
        if (m_dtp.hasError()) {
            const QString text = m_dtp.errorMessage();
            m_dtp.clearError();
            emitError(1, text);
            return true;
        }
        startNextCommand();
        break;
    case Failure:
        if (m_currentLine.startsWith(QLatin1String("EPSV"))) {
            m_useExtendedPassive = false;
            m_pendingLines.prepend(QStringLiteral("PASV\r\n"));
            m_state = Idle;
            startNextCommand();
        } else {
            // A transfer that failed on this side says why; the server only saw it end.
            const QString text = m_dtp.hasError() ? m_dtp.errorMessage() : m_replyText;
            m_dtp.clearError();
            const quint64 serial = m_commandSerial;
            emitError(1, text);
            // Some lines may fail without ending the command (SIZE, ALLO): the client then
            // leaves the lines in place and they go on.
            if (serial == m_commandSerial && m_state == Failure) {
                m_state = Idle;
                startNextCommand();
            }
        }
        break;
    default:
        break;
    }
    return true;
}

// False when the reply failed the command (the error is out).
bool QFtpPI::processSpecialReply(int code)
{
    if (m_state == Failure)
        return true;
    if (code == 227) {
        // Only the port is taken: the data connection goes to the server already talked to,
        // never to an address the reply names.
        static const QRegularExpression numbers(
            QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
        const QRegularExpressionMatch match = numbers.match(m_replyText);
        bool valid = match.hasMatch();
        int values[6] = {};
        for (int i = 0; valid && i < 6; ++i) {
            bool ok = false;
            values[i] = match.capturedRef(i + 1).toInt(&ok);
            valid = ok && values[i] >= 0 && values[i] <= 255;
        }
        const int port = values[4] * 256 + values[5];
        if (!valid || port == 0) {
            emitError(1, ftpText("Invalid passive mode reply: %1").arg(m_replyText));
            return false;
        }
        return startPassiveConnection(m_commandSocket.peerAddress(), quint16(port));
    }
    if (code == 229) {
        const int open = m_replyText.indexOf(QLatin1Char('('));
        QStringList parts;
        if (open >= 0 && open + 1 < m_replyText.size())
            parts = m_replyText.mid(open + 1).split(m_replyText.at(open + 1));
        bool ok = false;
        const uint port = parts.size() >= 4 ? parts.at(3).toUInt(&ok) : 0;
        if (!ok || port == 0 || port > 65535) {
            emitError(1, ftpText("Invalid extended passive mode reply: %1").arg(m_replyText));
            return false;
        }
        return startPassiveConnection(m_commandSocket.peerAddress(), quint16(port));
    }
    if (code == 230) {
        if (m_currentLine.startsWith(QLatin1String("USER ")) && !m_pendingLines.isEmpty()
            && m_pendingLines.first().startsWith(QLatin1String("PASS ")))
            m_pendingLines.removeFirst();
        emit connectState(4);
        return true;
    }
    if (code == 213 && m_currentLine.startsWith(QLatin1String("SIZE "))) {
        bool ok = false;
        const qint64 size = m_replyText.simplified().toLongLong(&ok);
        m_dtp.setBytesTotal(ok && size >= 0 ? size : 0);
        return true;
    }
    if (m_replyCode[0] == 1 && m_currentLine.startsWith(QLatin1String("STOR ")))
        m_dtp.writeData();
    return true;
}

bool QFtpPI::startPassiveConnection(const QHostAddress &host, quint16 port)
{
    qCDebug(lcFtp) << "data connection to" << host.toString() << port;
    m_waitingForDataConnection = true;
    m_dtp.connectToHost(host, port);
    return true;
}

void QFtpPI::dtpConnectState(int state)
{
    switch (state) {
    case QFtpDTP::CsConnected:
        m_waitingForDataConnection = false;
        startNextCommand();
        return;
    case QFtpDTP::CsClosed:
        if (m_replyHeldForDataClose) {
            m_replyHeldForDataClose = false;
            if (!processReply()) {
                m_replyHeldForDataClose = true;
                return;
            }
            m_replyText.clear();
            if (m_commandSocket.state() == QAbstractSocket::ConnectedState)
                readyRead();
        }
        return;
    case QFtpDTP::CsHostNotFound:
    case QFtpDTP::CsConnectionRefused:
        m_waitingForDataConnection = false;
        emitError(3, ftpText("Data Connection refused"));
        return;
    default:
        return;
    }
}

void QFtpPI::startNextCommand()
{
    if (m_waitingForDataConnection)
        return;
    if (m_pendingLines.isEmpty()) {
        m_currentLine.clear();
        m_timer.stop();
        emit finished(m_replyText);
        return;
    }
    m_currentLine = m_pendingLines.takeFirst();
    if (m_currentLine.startsWith(QLatin1String("PASV")) && m_useExtendedPassive
        && m_commandSocket.localAddress().protocol() == QAbstractSocket::IPv6Protocol)
        m_currentLine = QStringLiteral("EPSV\r\n");
    m_state = Waiting;
    qCDebug(lcFtp).noquote() << "->" << loggedLine(m_currentLine);
    kickTimer();
    m_commandSocket.write(m_currentLine.toLatin1());
}
