#pragma once

#include <QtGlobal>

// The ports of the remote IoT servers: where they announce themselves and where they serve.
// Settings the application hands to the module at start-up; tests give 0 to the discovery to
// let the system pick a port.
namespace IotRemotePorts {

constexpr quint16 defaultDiscoveryPort = 4081;
constexpr quint16 defaultServerPort = 4083;

inline quint16 &discoveryPortValue()
{
    static quint16 port = defaultDiscoveryPort;
    return port;
}

inline quint16 &serverPortValue()
{
    static quint16 port = defaultServerPort;
    return port;
}

// Takes effect at the next start of the discovery.
inline void setDiscoveryPort(quint16 port) { discoveryPortValue() = port; }
inline quint16 discoveryPort() { return discoveryPortValue(); }
// Used by every connection started from then on.
inline void setServerPort(quint16 port) { serverPortValue() = port; }
inline quint16 serverPort() { return serverPortValue(); }

} // namespace IotRemotePorts
