#pragma once

#include "pythonpeer.h"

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
    void stop() { m_peer.stop(10000); }
    quint16 port() const { return m_peer.port(); }
    QString lastError() const { return m_lastError; }

    static QString python() { return PythonPeer::python(); }
    static QString octave() { return QStringLiteral("/usr/bin/octave-cli"); }

private:
    PythonPeer m_peer;
    QString m_lastError;
};
