#pragma once

#include <QList>
#include <QString>

// A connection to an IoT server the user asked to remember.
struct StoredIotServerConnection
{
    QString address;
    QString user;
    QString password;
};

// The remembered IoT server connections, kept by the shell for the IoT module's connection
// dialog. Passwords never reach the stored form in the clear.
class IStoredIotServers
{
public:
    virtual ~IStoredIotServers() = default;

    virtual QList<StoredIotServerConnection> list() = 0;
    // Adds the connection, or replaces the one with the same address and user.
    virtual void store(const StoredIotServerConnection &connection) = 0;
    // Removes the connection with that address and user; the password is not compared.
    virtual void remove(const StoredIotServerConnection &connection) = 0;
};
