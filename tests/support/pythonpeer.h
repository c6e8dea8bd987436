#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A test peer written in Python, run by the system's own Python: it prints the loopback port it
// listens on as its first line. Ended by its pid (SIGTERM, then kill) when the object goes.
class PythonPeer final
{
public:
    PythonPeer() = default;
    ~PythonPeer();
    PythonPeer(const PythonPeer &) = delete;
    PythonPeer &operator=(const PythonPeer &) = delete;

    // Runs the script with the arguments and the extra environment and waits up to readyMsecs
    // for the port line; false (with lastError) when it does not start or prints no port.
    bool start(const QString &script, const QStringList &arguments,
               const QProcessEnvironment &extra, int readyMsecs);
    void stop(int endMsecs);
    quint16 port() const { return m_port; }
    QString lastError() const { return m_lastError; }

    static QString python() { return QStringLiteral("/usr/bin/python3"); }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_lastError;
};
