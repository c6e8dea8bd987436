#include "pyftpdserver.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <signal.h>

PyFtpdServer::~PyFtpdServer()
{
    stop();
}

bool PyFtpdServer::available()
{
    if (!QFileInfo(python()).isExecutable())
        return false;
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
           && probe.exitCode() == 0;
}

bool PyFtpdServer::start(const QString &root, const QString &user, const QString &password,
                         const QString &host)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FTP_TEST_PASSWORD"), password);
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(python(), {QStringLiteral(LUMENHALL_PYFTPD_SCRIPT), QStringLiteral("--root"),
                               root, QStringLiteral("--user"), user, QStringLiteral("--host"),
                               host});
    if (!m_process.waitForStarted(10000)) {
        m_lastError = m_process.errorString();
        return false;
    }
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(15000)) {
            m_lastError = QString::fromLocal8Bit(m_process.readAllStandardError());
            stop();
            return false;
        }
    }
    bool ok = false;
    m_port = quint16(m_process.readLine().trimmed().toUInt(&ok));
    if (!ok || m_port == 0) {
        m_lastError = QStringLiteral("the server printed no port");
        stop();
        return false;
    }
    return true;
}

void PyFtpdServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_process.processId();
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
