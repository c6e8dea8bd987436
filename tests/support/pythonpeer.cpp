/*
 * Runs a Python script as a child process and learns from its first output line which port it
 * listens on. start() blocks until that line is there, and ends the process again when no usable
 * port comes.
 */
#include "pythonpeer.h"

#include <signal.h>

PythonPeer::~PythonPeer()
{
    stop(5000);
}

bool PythonPeer::start(const QString &script, const QStringList &arguments,
                       const QProcessEnvironment &extra, int readyMsecs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values in extra replace those of the system. The next variable is set last, so it holds in
    // any case and Python leaves no bytecode files beside the scripts.
    environment.insert(extra);
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(python(), QStringList{script} + arguments);
    if (!m_process.waitForStarted(10000)) {
        m_lastError = m_process.errorString();
        return false;
    }
    while (!m_process.canReadLine()) {
        // The limit starts anew with each piece of output. An ended process fails the wait too,
        // and its error output then becomes the reason.
        if (!m_process.waitForReadyRead(readyMsecs)) {
            m_lastError = QString::fromLocal8Bit(m_process.readAllStandardError());
            stop(5000);
            return false;
        }
    }
    bool ok = false;
    m_port = quint16(m_process.readLine().trimmed().toUInt(&ok));
    if (!ok || m_port == 0) {
        m_lastError = QStringLiteral("the peer printed no port");
        stop(5000);
        return false;
    }
    return true;
}

void PythonPeer::stop(int endMsecs)
{
    // Makes repeated calls harmless, such as an owner's stop() followed by the destructor's.
    if (m_process.state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_process.processId();
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    if (!m_process.waitForFinished(endMsecs)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
