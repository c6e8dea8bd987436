#pragma once

#include "pythonpeer.h"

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
    void stop() { m_peer.stop(5000); }
    quint16 port() const { return m_peer.port(); }
    QString lastError() const { return m_peer.lastError(); }

    static QString python() { return PythonPeer::python(); }
    // The package is importable by that Python.
    static bool available();

private:
    PythonPeer m_peer;
};
