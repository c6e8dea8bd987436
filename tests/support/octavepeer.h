#pragma once

#include <QProcess>
#include <QString>

// The Octave peer (tests/math/octave_peer.py) with Debian's octave-cli behind it, started with
// the system's own Python on a loopback port it chooses; ended by its pid when the object goes.
class OctavePeer final
{
public:
    OctavePeer() = default;
    ~OctavePeer();

    // False (with lastError) when Python, octave-cli or the port is missing.
    bool start();
    void stop();
    quint16 port() const { return m_port; }
    QString lastError() const { return m_lastError; }

    static QString python() { return QStringLiteral("/usr/bin/python3"); }
    static QString octave() { return QStringLiteral("/usr/bin/octave-cli"); }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_lastError;
};
