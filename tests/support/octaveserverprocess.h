#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// The Octave server that ships with the program (lumenhall-octave-server before Debian's
// octave-cli), started on a loopback port the system chooses; ended by its pid when the
// object goes.
class OctaveServerProcess final
{
public:
    OctaveServerProcess() = default;
    ~OctaveServerProcess();
    OctaveServerProcess(const OctaveServerProcess &) = delete;
    OctaveServerProcess &operator=(const OctaveServerProcess &) = delete;

    // Waits up to readyMsecs for the port line; false (with lastError: what the server wrote
    // on standard error) when it ends or prints none.
    bool start(const QStringList &extraArguments = QStringList(), int readyMsecs = 120000);
    // SIGTERM, then waits for it to end (killed after endMsecs).
    void stop(int endMsecs = 20000);

    quint16 port() const { return m_port; }
    qint64 pid() const { return m_pid; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    QProcess &process() { return m_process; }
    QString lastError() const { return m_lastError; }
    // Everything it wrote on standard error so far.
    QByteArray errorOutput();

    static QString program() { return QStringLiteral(LUMENHALL_OCTAVE_SERVER); }
    static QString octave() { return QStringLiteral("/usr/bin/octave-cli"); }

    // The live processes whose parent is that process (a server's Octave).
    static QList<qint64> childrenOf(qint64 pid);
    // The process ended: no longer listed, or only a zombie that nobody reaped yet.
    static bool isGone(qint64 pid);

private:
    QProcess m_process;
    quint16 m_port = 0;
    qint64 m_pid = 0;
    QByteArray m_errors;
    QString m_lastError;
};
