#pragma once

#include <QProcess>
#include <QString>

// Debian's pyftpdlib serving a folder on a loopback address, started with the system's own
// Python (the one that has the package); ended by its pid when the object goes.
class PyFtpdServer final
{
public:
    PyFtpdServer() = default;
    ~PyFtpdServer();

    // Starts the server over root for the user with the password, and anonymous read-only
    // access; false (with lastError) when Python, the package or the address is missing.
    bool start(const QString &root, const QString &user, const QString &password,
               const QString &host = QStringLiteral("127.0.0.1"));
    void stop();
    quint16 port() const { return m_port; }
    QString lastError() const { return m_lastError; }

    static QString python() { return QStringLiteral("/usr/bin/python3"); }
    // The package is importable by that Python.
    static bool available();

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_lastError;
};
