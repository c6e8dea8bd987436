#include "singleinstanceprivate.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>

namespace {

const QByteArray wakeUpMessage = QByteArrayLiteral("raise\n");
const int connectTimeoutMs = 3000;

// Longest socket path the platform's address structure holds, with room for the final zero.
const int maxSocketPathLength = 100;

void printLine(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The name becomes part of file names; anything but plain letters, digits and ._- is replaced.
QString fileBaseName(const QString &name)
{
    QString base;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-');
        base += plain ? c : QLatin1Char('_');
    }
    return base.isEmpty() ? QStringLiteral("instance") : base;
}

} // namespace

SingleInstancePrivate::SingleInstancePrivate(QObject *parent) : QObject(parent)
{
}

SingleInstancePrivate::~SingleInstancePrivate()
{
    stop();
}

QString SingleInstancePrivate::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::homePath() : runtime;
}

QString SingleInstancePrivate::lockPath() const
{
    return QDir(m_activeFolder).filePath(fileBaseName(m_name) + QStringLiteral(".lock"));
}

QString SingleInstancePrivate::socketPath() const
{
    const QString path = QDir(m_activeFolder).filePath(fileBaseName(m_name) + QStringLiteral(".socket"));
    if (path.toUtf8().size() <= maxSocketPathLength)
        return path;
    // A deep folder: a short name in the temporary folder, still unique per folder and name.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1);
    return QDir(QDir::tempPath()).filePath(QStringLiteral("lumenhall-")
                                           + QString::fromLatin1(hash.toHex().left(24)));
}

void SingleInstancePrivate::report(const QString &text)
{
    m_lastError = text;
    printLine(text);
}

bool SingleInstancePrivate::start(const QString &name)
{
    if (m_started)
        return false;
    m_started = true;
    m_name = name;
    m_activeFolder = folder();
    m_lastError.clear();
    printLine(QStringLiteral("preStartAppInThread"));

    const QString path = lockPath();
    m_lock.reset(new QLockFile(path));
    // Only a lock whose process has gone is stale; a live first process may run for weeks.
    m_lock->setStaleLockTime(0);

    if (QDir().mkpath(m_activeFolder) && m_lock->tryLock(0)) {
        m_isFirst = true;
        listenForWakeUps();
        printLine(QStringLiteral("i'm the first"));
    } else if (m_lock->error() == QLockFile::LockFailedError) {
        // A live process holds the name.
        m_isFirst = false;
        wakeFirstInstance();
    } else {
        printLine(QStringLiteral("unexpected bugs"));
        const QString reason = m_lock->error() == QLockFile::PermissionError
                ? QStringLiteral("permission denied")
                : QStringLiteral("the folder cannot be used");
        report(QStringLiteral("can't create the instance lock %1: %2; running as the only instance")
                       .arg(path, reason));
        m_lock.reset();
        m_isFirst = true;
    }
    return m_isFirst;
}

void SingleInstancePrivate::stop()
{
    delete m_server;   // closing removes the socket file
    m_server = nullptr;
    m_lock.reset();    // unlocking removes the lock file
    m_started = false;
    m_isFirst = false;
}

void SingleInstancePrivate::listenForWakeUps()
{
    const QString path = socketPath();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstancePrivate::onNewConnection);
    // We hold the lock, so a socket file here was left by a process that died.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        report(QStringLiteral("can't listen for wake-ups at %1: %2")
                       .arg(path, m_server->errorString()));
}

void SingleInstancePrivate::wakeFirstInstance()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(connectTimeoutMs)) {
        report(QStringLiteral("can't wake the running instance: %1").arg(socket.errorString()));
        return;
    }
    socket.write(wakeUpMessage);
    if (!socket.waitForBytesWritten(connectTimeoutMs))
        report(QStringLiteral("can't wake the running instance: %1").arg(socket.errorString()));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectTimeoutMs);
}

void SingleInstancePrivate::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readWakeUp(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The message may have arrived with the connection.
        if (socket->bytesAvailable() > 0)
            readWakeUp(socket);
    }
}

void SingleInstancePrivate::readWakeUp(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine(64) == wakeUpMessage) {
            qDebug("showing main window");
            emit raiseMainWindow();
        }
    }
    // A peer that sends a long line without an end is not one of ours.
    if (socket->bytesAvailable() > 64)
        socket->abort();
}
