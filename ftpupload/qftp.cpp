/*
 * Runs FTP operations one at a time from a queue. Each public operation turns into a list of
 * protocol lines and returns an identifier at once; the front command later hands its lines to the
 * protocol interpreter, whose finished and error signals end it. Success moves on to the next
 * command, while a failure also drops those waiting behind it. The front entry stays in the queue
 * while it runs, so the handlers here take the front to be the command a signal is about.
 */
#include "qftp.h"

#include "qftppi.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QIODevice>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <deque>

Q_DECLARE_LOGGING_CATEGORY(lcFtp)

namespace {

// One counter for the process, so identifiers never repeat across clients.
QAtomicInt commandCounter;

const QString anonymousPassword = QStringLiteral("anonymous@");

// A protocol line holds one command; an argument with a line break or NUL would add more.
bool safeArgument(const QString &line)
{
    QString text = line;
    // The line end added by the command builders is removed before the test. "CWD a\r\n" passes,
    // while a directory name holding its own line break leaves one inside the text and is refused.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))
           && !text.contains(QChar(0));
}

} // namespace

// For ConnectToHost, lines holds the host and the port as text, not protocol lines. The QPointer
// lets a start notice that the device was deleted while the command waited.
struct QFtpCommand
{
    int id = 0;
    QFtp::Command kind = QFtp::None;
    QStringList lines;
    QPointer<QIODevice> device;
    bool started = false;
};

struct QFtpPrivate
{
    QFtpPI pi;
    std::deque<std::unique_ptr<QFtpCommand>> queue;
    bool closeWaitsForState = false;
    QFtp::State state = QFtp::Unconnected;
    QFtp::Error error = QFtp::NoError;
    QString errorString = QCoreApplication::translate("QFtp", "Unknown error");
    int lastReplyCode = 0;
};

QFtp::QFtp(QObject *parent) : QObject(parent), d(std::make_unique<QFtpPrivate>())
{
    qRegisterMetaType<QUrlInfo>();
    connect(&d->pi, &QFtpPI::connectState, this, &QFtp::_q_piConnectState);
    connect(&d->pi, &QFtpPI::finished, this, &QFtp::_q_piFinished);
    connect(&d->pi, &QFtpPI::error, this, &QFtp::_q_piError);
    connect(&d->pi, &QFtpPI::rawFtpReply, this, &QFtp::_q_piFtpReply);
    QFtpDTP &dtp = d->pi.dtp();
    connect(&dtp, &QFtpDTP::readyRead, this, &QFtp::readyRead);
    connect(&dtp, &QFtpDTP::dataTransferProgress, this, &QFtp::dataTransferProgress);
    connect(&dtp, &QFtpDTP::listInfo, this, &QFtp::listInfo);
}

QFtp::~QFtp()
{
    // Abort comes while the signals are still connected; they are cut afterwards, so the
    // interpreter cannot call into this object as its private data is destroyed.
    if (!d->queue.empty())
        abort();
    d->pi.disconnect(this);
    d->pi.dtp().disconnect(this);
}

void QFtp::setTransferTimeout(int ms)
{
    d->pi.setTransferTimeout(ms);
}

int QFtp::transferTimeout() const
{
    return d->pi.transferTimeout();
}

int QFtp::addCommand(Command kind, const QStringList &lines, QIODevice *device)
{
    auto command = std::make_unique<QFtpCommand>();
    // fetchAndAddOrdered returns the old value, so the first identifier is 1 and 0 is left for no
    // command.
    command->id = commandCounter.fetchAndAddOrdered(1) + 1;
    command->kind = kind;
    command->lines = lines;
    command->device = device;
    const int id = command->id;
    d->queue.push_back(std::move(command));
    // Only a command that finds the queue empty schedules a start; the others are started when
    // their predecessor ends. The zero timer delays the start until the event loop runs, so the
    // caller has the identifier before commandStarted is emitted.
    if (d->queue.size() == 1)
        QTimer::singleShot(0, this, &QFtp::_q_startNextCommand);
    return id;
}

int QFtp::connectToHost(const QString &host, quint16 port)
{
    d->pi.setUseExtendedPassive(true);
    return addCommand(ConnectToHost, {host, QString::number(port)});
}

int QFtp::login(const QString &user, const QString &password)
{
    // Null and empty differ: a null user becomes "anonymous", while an empty but non-null one is
    // sent as it is. The password follows the same rule.
    const QString name = user.isNull() ? QStringLiteral("anonymous") : user;
    const QString secret = password.isNull() ? anonymousPassword : password;
    return addCommand(Login, {QStringLiteral("USER ") + name + QLatin1String("\r\n"),
                              QStringLiteral("PASS ") + secret + QLatin1String("\r\n")});
}

int QFtp::close()
{
    return addCommand(Close, {QStringLiteral("QUIT\r\n")});
}

int QFtp::list(const QString &dir)
{
    const QString line = dir.isEmpty() ? QStringLiteral("LIST\r\n")
                                       : QStringLiteral("LIST ") + dir + QLatin1String("\r\n");
    return addCommand(List, {QStringLiteral("TYPE A\r\n"), QStringLiteral("PASV\r\n"), line});
}

int QFtp::cd(const QString &dir)
{
    return addCommand(Cd, {QStringLiteral("CWD ") + dir + QLatin1String("\r\n")});
}

int QFtp::get(const QString &file, QIODevice *device, TransferType type)
{
    // TYPE precedes SIZE because the size a server reports can depend on the transfer type, and
    // PASV precedes RETR because the data connection must be arranged before the transfer. A
    // refused SIZE does not stop the download; see _q_piError().
    return addCommand(Get, {type == Binary ? QStringLiteral("TYPE I\r\n")
                                           : QStringLiteral("TYPE A\r\n"),
                            QStringLiteral("SIZE ") + file + QLatin1String("\r\n"),
                            QStringLiteral("PASV\r\n"),
                            QStringLiteral("RETR ") + file + QLatin1String("\r\n")},
                      device);
}

int QFtp::put(QIODevice *device, const QString &file, TransferType type)
{
    QStringList lines{type == Ascii ? QStringLiteral("TYPE A\r\n") : QStringLiteral("TYPE I\r\n"),
                      QStringLiteral("PASV\r\n")};
    // ALLO announces the size, for example "ALLO 2048", and is left out for a sequential device,
    // whose total size is not known. A null device is still queued and fails when its turn comes.
    if (device && !device->isSequential())
        lines << QStringLiteral("ALLO %1\r\n").arg(device->size());
    lines << QStringLiteral("STOR ") + file + QLatin1String("\r\n");
    return addCommand(Put, lines, device);
}

int QFtp::mkdir(const QString &dir)
{
    return addCommand(Mkdir, {QStringLiteral("MKD ") + dir + QLatin1String("\r\n")});
}

qint64 QFtp::bytesAvailable() const
{
    return d->pi.dtp().bytesAvailable();
}

QByteArray QFtp::readAll()
{
    return d->pi.dtp().readAll();
}

QFtp::Command QFtp::currentCommand() const
{
    return d->queue.empty() ? None : d->queue.front()->kind;
}

QFtp::State QFtp::state() const
{
    return d->state;
}

QFtp::Error QFtp::error() const
{
    return d->error;
}

QString QFtp::errorString() const
{
    return d->errorString;
}

void QFtp::abort()
{
    if (d->queue.empty())
        return;
    // The waiting commands go without a commandFinished signal. The front one stays, so that the
    // interpreter's report on the abort still finds its command.
    d->queue.erase(d->queue.begin() + 1, d->queue.end());
    d->pi.abort();
}

void QFtp::_q_startNextCommand()
{
    // The started flag makes a second call harmless. If a commandFinished handler queues a command
    // into an empty queue, a timer is set, yet finishRunningCommand() starts the command directly;
    // the timer then finds it started.
    if (d->queue.empty() || d->queue.front()->started)
        return;
    QFtpCommand &command = *d->queue.front();
    command.started = true;
    d->error = NoError;
    d->lastReplyCode = 0;
    d->errorString = QStringLiteral("Unknown error");
    // Throws away data left unread from an earlier transfer, so it cannot mix with this command's.
    d->pi.dtp().readAll();
    emit commandStarted(command.id);
    // A handler of commandStarted may have ended this command; the reference would then be stale,
    // so only its address is compared with the front.
    if (d->queue.empty() || &command != d->queue.front().get())
        return;

    if (command.kind == ConnectToHost) {
        d->pi.connectToHost(command.lines.value(0), quint16(command.lines.value(1).toUInt()));
        return;
    }
    // All lines are checked before the first is sent, so a command is refused whole. The error
    // call removes the command from the queue, hence the immediate return.
    for (const QString &line : qAsConst(command.lines)) {
        if (!safeArgument(line)) {
            qCDebug(lcFtp) << "refused a command whose argument holds a line break or NUL";
            _q_piError(UnknownError, QStringLiteral("invalid argument"));
            return;
        }
    }
    QFtpDTP &dtp = d->pi.dtp();
    if (command.kind == Put) {
        QIODevice *device = command.device;
        if (!device) {
            _q_piError(UnknownError, QStringLiteral("no data to upload"));
            return;
        }
        if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
            // Refused before STOR, so the server never makes an empty file.
            _q_piError(UnknownError, device->errorString().isEmpty()
                                         ? QStringLiteral("cannot open the data to upload")
                                         : device->errorString());
            return;
        }
        if (!device->isReadable()) {
            _q_piError(UnknownError, QStringLiteral("the data to upload cannot be read"));
            return;
        }
        dtp.setDevice(device);
        if (device->isSequential()) {
            // The size is unknown, so the total is 0 and the transfer is driven by the device's
            // signals. UniqueConnection keeps a device that is uploaded twice from triggering each
            // read twice.
            dtp.setBytesTotal(0);
            connect(device, &QIODevice::readyRead, &dtp, &QFtpDTP::dataReadyRead,
                    Qt::UniqueConnection);
            connect(device, &QIODevice::readChannelFinished, &dtp, &QFtpDTP::dataReadyRead,
                    Qt::UniqueConnection);
        } else {
            dtp.setBytesTotal(device->size());
        }
    } else if (command.kind == Get) {
        dtp.setDevice(command.device);
    } else if (command.kind == Close) {
        // Set before QUIT is sent; failRunningCommand() relies on this state to recognise a close
        // that failed midway.
        d->state = Closing;
        emit stateChanged(Closing);
    }
    d->pi.sendCommands(command.lines);
}

void QFtp::finishRunningCommand()
{
    if (d->queue.empty())
        return;
    const int id = d->queue.front()->id;
    // Removed before the signal, so a handler already sees the next command, or none, as current.
    d->queue.pop_front();
    const QPointer<QFtp> self(this);
    emit commandFinished(id, false);
    // A handler may delete this object, after which no member may be touched.
    if (!self)
        return;
    // Tested after the signal, so commands queued by the handler run first and done waits for
    // them.
    if (d->queue.empty())
        emit done(false);
    else
        _q_startNextCommand();
}

void QFtp::_q_piFinished(const QString &)
{
    if (d->queue.empty())
        return;
    // If the connection is already down, there is no state change to wait for and the close ends
    // at once.
    if (d->queue.front()->kind == Close && d->state != Unconnected) {
        // The server said goodbye; the close ends when the connection is down, which this
        // side brings about too, so a server that keeps it open cannot hold the close.
        d->closeWaitsForState = true;
        d->pi.closeConnection();
        return;
    }
    finishRunningCommand();
}

void QFtp::_q_piConnectState(int state)
{
    // The interpreter's state numbers are cast directly, so they must keep the same values as
    // QFtp::State.
    d->state = State(state);
    emit stateChanged(state);
    if (d->closeWaitsForState) {
        // Cleared before finishing, because handlers called from there may queue commands or cause
        // another state change.
        d->closeWaitsForState = false;
        finishRunningCommand();
        return;
    }
    // A close whose QUIT the server answered only by hanging up has done its work.
    if (state == Unconnected && !d->queue.empty() && d->queue.front()->started
        && d->queue.front()->kind == Close)
        finishRunningCommand();
}

void QFtp::_q_piError(int code, const QString &text)
{
    if (d->queue.empty()) {
        qWarning("QFtpPrivate::_q_piError was called without pending command!");
        return;
    }
    QFtpCommand &command = *d->queue.front();
    // The protocol line being answered decides whether the error matters, since one command sends
    // several lines.
    const QString line = d->pi.currentCommand();
    if (command.kind == Get && line.startsWith(QLatin1String("SIZE "))) {
        // The download goes on without a known size.
        d->pi.dtp().setBytesTotal(0);
        // Returning without touching the queue keeps the command running, so PASV and RETR still
        // follow.
        return;
    }
    // A refused ALLO is likewise ignored, and STOR still follows.
    if (command.kind == Put && line.startsWith(QLatin1String("ALLO ")))
        return;
    failRunningCommand(code, text);
}

// The queue must not be empty, which _q_piError() checks. The reference stays valid while later
// entries are erased, because each command is a separate heap object; it ends with pop_front(), so
// the identifier is copied first.
void QFtp::failRunningCommand(int code, const QString &text)
{
    QFtpCommand &command = *d->queue.front();
    d->error = Error(code);
    switch (command.kind) {
    case ConnectToHost:
        d->errorString = QStringLiteral("Connecting to host failed:\n%1").arg(text);
        break;
    case Login:
        d->errorString = QStringLiteral("Login failed:\n%1").arg(text);
        break;
    case List:
        d->errorString = QStringLiteral("Listing directory failed:\n%1").arg(text);
        break;
    case Cd:
        d->errorString = QStringLiteral("Changing directory failed:\n%1").arg(text);
        break;
    case Get:
        d->errorString = QStringLiteral("Downloading file failed:\n%1").arg(text);
        break;
    case Put:
        d->errorString = QStringLiteral("Uploading file failed:\n%1").arg(text);
        break;
    case Mkdir:
        d->errorString = QStringLiteral("Creating directory failed:\n%1").arg(text);
        break;
    default:
        d->errorString = text;
        break;
    }
    // The remaining lines of the failed command must not be sent: after a refused USER, for
    // example, PASS is dropped.
    d->pi.clearPendingCommands();
    // Later commands usually depend on the failed one, such as an upload after a directory change.
    // They disappear without a commandFinished of their own.
    d->queue.erase(d->queue.begin() + 1, d->queue.end());
    // No further state report is awaited after a failed close, so the state is put back here
    // rather than staying at Closing.
    if (command.kind == Close && d->state == Closing) {
        d->state = Unconnected;
        emit stateChanged(Unconnected);
    }
    const int id = command.id;
    d->queue.pop_front();
    const QPointer<QFtp> self(this);
    emit commandFinished(id, true);
    if (!self)
        return;
    // done(true) is emitted only if the handler queued nothing new; otherwise the new command
    // starts and done reports the outcome of that later run.
    if (d->queue.empty())
        emit done(true);
    else
        _q_startNextCommand();
}

void QFtp::_q_piFtpReply(int code, const QString &)
{
    // The replies decide inside the interpreter; only the last code is kept, for callers
    // that show it beside an error.
    d->lastReplyCode = code;
}

int QFtp::lastReplyCode() const
{
    // Stays readable after a failure until the next command starts, which resets it to 0; 0 thus
    // means no reply has been recorded since.
    return d->lastReplyCode;
}
