#include "octavepeer.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <signal.h>

OctavePeer::~OctavePeer()
{
    stop();
}

bool OctavePeer::start()
{
    if (!QFileInfo(python()).isExecutable() || !QFileInfo(octave()).isExecutable()) {
        m_lastError = QStringLiteral("%1 or %2 is missing: run scripts/install-deps.sh")
                          .arg(python(), octave());
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(python(), {QStringLiteral(LUMENHALL_OCTAVE_PEER_SCRIPT), QStringLiteral("--port"),
                               QStringLiteral("0")});
    if (!m_process.waitForStarted(10000)) {
        m_lastError = m_process.errorString();
        return false;
    }
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000)) {
            m_lastError = QString::fromLocal8Bit(m_process.readAllStandardError());
            stop();
            return false;
        }
    }
    bool ok = false;
    m_port = quint16(m_process.readLine().trimmed().toUInt(&ok));
    if (!ok || m_port == 0) {
        m_lastError = QStringLiteral("the peer printed no port");
        stop();
        return false;
    }
    return true;
}

void OctavePeer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_process.processId();
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
