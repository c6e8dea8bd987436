/*
 * Checks that both interpreters can be executed, then runs the peer script through PythonPeer.
 */
#include "octavepeer.h"

#include <QFileInfo>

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
    // Port 0 leaves the choice to the system; PythonPeer reads the chosen port from the script's
    // first line.
    const bool started = m_peer.start(QStringLiteral(LUMENHALL_OCTAVE_PEER_SCRIPT),
                                      {QStringLiteral("--port"), QStringLiteral("0")},
                                      QProcessEnvironment(), 30000);
    m_lastError = m_peer.lastError();
    return started;
}
