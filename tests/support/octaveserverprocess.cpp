/*
 * Starts the server, reads its port from the first line of output and ends it with SIGTERM, or
 * with kill when that takes too long. Standard error has its own channel and is gathered in
 * m_errors, so it cannot mix with the port line. The functions over /proc look at processes by
 * pid, including ones that QProcess did not start.
 */
#include "octaveserverprocess.h"

#include <QDir>
#include <QFile>

#include <signal.h>

namespace {

// The fields of /proc/<pid>/stat after the command, which may itself hold blanks and ")".
QList<QByteArray> statFields(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    // The last ")" closes the command: "12 (a) b) S 1" leaves "S 1", so field 0 is the state and
    // field 1 the parent pid.
    const int end = stat.lastIndexOf(')');
    return end < 0 ? QList<QByteArray>() : stat.mid(end + 2).split(' ');
}

} // namespace

OctaveServerProcess::~OctaveServerProcess()
{
    stop();
}

bool OctaveServerProcess::start(const QStringList &extraArguments, int readyMsecs)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program(), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extraArguments);
    if (!m_process.waitForStarted(30000)) {
        m_lastError = program() + QStringLiteral(": ") + m_process.errorString();
        return false;
    }
    m_pid = m_process.processId();
    while (!m_process.canReadLine()) {
        // The limit holds for each wait, not for the whole start. The wait also fails when the
        // process ends, and then its last error output is collected below.
        if (!m_process.waitForReadyRead(readyMsecs)) {
            m_process.waitForFinished(5000);
            m_lastError = QString::fromLocal8Bit(errorOutput());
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

void OctaveServerProcess::stop(int endMsecs)
{
    // m_pid keeps its value after the end, so that tests can still ask about it; returning here
    // keeps a second stop() from signalling a pid the system may have given to another process.
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (m_pid > 0)
        ::kill(pid_t(m_pid), SIGTERM);
    if (!m_process.waitForFinished(endMsecs)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Moves what was written during the shutdown into m_errors.
    errorOutput();
}

QByteArray OctaveServerProcess::errorOutput()
{
    // Reading empties QProcess's buffer, so the text is added up here and each call returns all of
    // it.
    m_errors += m_process.readAllStandardError();
    return m_errors;
}

QList<qint64> OctaveServerProcess::childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 candidate = entry.toLongLong(&ok);
        if (!ok)
            continue;
        // A process may end between the listing and this read; its field list is then empty and it
        // is skipped.
        const QList<QByteArray> fields = statFields(candidate);
        // Fields: state, parent pid, ...
        if (fields.size() > 1 && fields.at(0) != "Z" && fields.at(1).toLongLong() == pid)
            children.append(candidate);
    }
    return children;
}

bool OctaveServerProcess::isGone(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return fields.isEmpty() || fields.at(0) == "Z" || fields.at(0) == "X";
}
