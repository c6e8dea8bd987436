#include "octaveserverlauncher.h"

#include "graphicstranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtDebug>

#include <utility>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("OctaveServerLauncher", source);
}

OctaveServerLauncher *processWideLauncher = nullptr;
bool endRegistered = false;

// Run by the application object's end, while Qt still runs: no server outlives the program.
void endLaunchedServers()
{
    OctaveServerLauncher::endProcessWide();
}

// The last line the server wrote on standard error, without its name in front.
QString lastLine(const QByteArray &errors)
{
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    QString line = QString::fromUtf8(lines.isEmpty() ? QByteArray() : lines.last().trimmed());
    const QString prefix = QStringLiteral("lumenhall-octave-server: ");
    if (line.startsWith(prefix))
        line = line.mid(prefix.size());
    return line;
}

} // namespace

OctaveServerLauncher *OctaveServerLauncher::instance()
{
    if (!processWideLauncher) {
        processWideLauncher = new OctaveServerLauncher;
        if (!std::exchange(endRegistered, true))
            qAddPostRoutine(endLaunchedServers);
    }
    return processWideLauncher;
}

void OctaveServerLauncher::endProcessWide()
{
    delete std::exchange(processWideLauncher, nullptr);
}

QString OctaveServerLauncher::defaultProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lumenhall-octave-server"));
}

OctaveServerLauncher::OctaveServerLauncher(QObject *parent)
    : QObject(parent), m_program(defaultProgram())
{
}

OctaveServerLauncher::~OctaveServerLauncher()
{
    stopAll();
}

void OctaveServerLauncher::setProgram(const QString &program, const QStringList &extraArguments)
{
    m_program = program;
    m_extraArguments = extraArguments;
}

QString OctaveServerLauncher::key(const QHostAddress &address, quint16 port)
{
    return address.toString() + QLatin1Char(' ') + QString::number(port);
}

bool OctaveServerLauncher::start(const QHostAddress &address, quint16 port)
{
    m_lastError.clear();
    if (!address.isLoopback()) {
        m_lastError = text("%1 is not a loopback address: a server elsewhere is only connected to, "
                           "never started.")
                          .arg(address.toString());
        return false;
    }
    if (Server *running = m_servers.value(key(address, port))) {
        if (running->listening)
            QTimer::singleShot(0, this, [this, address, port] { emit ready(address, port); });
        return true;
    }

    auto *server = new Server;
    server->address = address;
    server->port = port;
    m_servers.insert(key(address, port), server);
    if (!QFileInfo(m_program).isExecutable()) {
        const QString message = text("The Octave server program %1 is missing: build the program "
                                     "again (./run.sh).")
                                    .arg(m_program);
        const QString name = key(address, port);
        QTimer::singleShot(0, this, [this, name, message] {
            // Unless everything was ended meanwhile.
            if (Server *missing = m_servers.value(name))
                fail(missing, message);
        });
        return true;
    }
    server->process = new QProcess(this);
    server->timer = new QTimer(this);
    server->timer->setSingleShot(true);
    connect(server->timer, &QTimer::timeout, this, [this, server] { onTimeout(server); });
    connect(server->process, &QProcess::readyReadStandardOutput, this, [this, server] { onOutput(server); });
    connect(server->process, &QProcess::readyReadStandardError, this,
            [this, server] { onErrorOutput(server); });
    connect(server->process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, server](int exitCode) { onFinished(server, exitCode); });
    connect(server->process, &QProcess::errorOccurred, this, [this, server](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onStartFailed(server);
    });
    const QStringList arguments =
        m_extraArguments
        + QStringList{QStringLiteral("--address"), address.toString(), QStringLiteral("--port"),
                      QString::number(port), QStringLiteral("--parent-pid"),
                      QString::number(QCoreApplication::applicationPid())};
    qInfo("starting the Octave server for %s port %u", qUtf8Printable(address.toString()), port);
    server->timer->start(readyMsecs);
    server->process->start(m_program, arguments, QIODevice::ReadOnly);
    return true;
}

bool OctaveServerLauncher::isListening(const QHostAddress &address, quint16 port) const
{
    const Server *server = m_servers.value(key(address, port));
    return server && server->listening;
}

qint64 OctaveServerLauncher::processId(const QHostAddress &address, quint16 port) const
{
    const Server *server = m_servers.value(key(address, port));
    return server && server->process ? server->process->processId() : 0;
}

void OctaveServerLauncher::onOutput(Server *server)
{
    server->out += server->process->readAllStandardOutput();
    if (server->listening || !server->out.contains('\n'))
        return;
    // The first line is the port it listens on.
    server->listening = true;
    server->timer->stop();
    qInfo("the Octave server listens on %s port %s (pid %lld)",
          qUtf8Printable(server->address.toString()), server->out.left(server->out.indexOf('\n')).constData(),
          server->process->processId());
    emit ready(server->address, server->port);
}

void OctaveServerLauncher::onErrorOutput(Server *server)
{
    const QByteArray bytes = server->process->readAllStandardError();
    // Its log goes into ours; only the last bytes are kept to tell why it failed.
    for (const QByteArray &line : bytes.trimmed().split('\n')) {
        if (!line.trimmed().isEmpty())
            qInfo("Octave server: %s", line.trimmed().left(500).constData());
    }
    server->err = (server->err + bytes).right(4096);
}

void OctaveServerLauncher::onFinished(Server *server, int exitCode)
{
    server->err += server->process->readAllStandardError();
    if (server->listening) {
        qInfo("the Octave server for %s port %u ended (exit code %d)",
              qUtf8Printable(server->address.toString()), server->port, exitCode);
        remove(server);
        return;
    }
    const QString why = lastLine(server->err);
    fail(server, why.isEmpty()
                     ? text("The Octave server ended with exit code %1 before it listened.").arg(exitCode)
                     : text("The Octave server could not start: %1").arg(why));
}

void OctaveServerLauncher::onStartFailed(Server *server)
{
    fail(server, text("The Octave server program %1 could not be run: %2")
                     .arg(m_program, server->process->errorString()));
}

void OctaveServerLauncher::onTimeout(Server *server)
{
    fail(server, text("The Octave server did not listen within %1 seconds.").arg(readyMsecs / 1000));
}

void OctaveServerLauncher::fail(Server *server, const QString &message)
{
    qWarning("%s", qUtf8Printable(message));
    const QHostAddress address = server->address;
    const quint16 port = server->port;
    stop(server);
    remove(server);
    emit failed(address, port, message);
}

void OctaveServerLauncher::remove(Server *server)
{
    m_servers.remove(key(server->address, server->port));
    if (server->process) {
        server->process->disconnect(this);
        server->process->deleteLater();
    }
    if (server->timer) {
        server->timer->stop();
        server->timer->disconnect(this);
        server->timer->deleteLater();
    }
    delete server;
}

void OctaveServerLauncher::stop(Server *server)
{
    QProcess *process = server->process;
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->disconnect(this);
    // SIGTERM: the server ends its Octave before it leaves.
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

void OctaveServerLauncher::stopAll()
{
    const QList<Server *> servers = m_servers.values();
    for (Server *server : servers) {
        stop(server);
        remove(server);
    }
}
