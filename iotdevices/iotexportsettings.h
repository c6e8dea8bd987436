#pragma once

#include <QString>

// Where the measurement exports go, handed to the IoT module by the application at start-up;
// translators made afterwards use the values current when they send.
struct IotExportSettings
{
    // The local agent's UDP port; datagrams always go to 127.0.0.1.
    quint16 agentPort = defaultAgentPort;
    // The channel service's HTTPS host, with ":port" when it is not 443.
    QString channelHost = defaultChannelHost();
    // The domain whose cookies the service client refuses; empty: the current service host.
    QString serviceCookieDomain;

    static constexpr quint16 defaultAgentPort = 41234;
    static QString defaultChannelHost();

    static IotExportSettings current();
    static void setCurrent(const IotExportSettings &settings);
    // Back to the defaults (tests).
    static void reset();
    // The cookie domain in force: the setting, else the host of the current service account.
    static QString effectiveCookieDomain();
};
