/*
 * Declares the typed command interface that callers reach through IotServerCommands: one object
 * per family, created together with it and sharing its connection. The bool methods block until
 * the server has answered or the call has failed otherwise, and true means the server replied
 * "ok".
 */
#pragma once

#include "iotserveridevicessource.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QUuid>

class IotServerAccessPolicyCommands;
class IotServerConnection;
class IotServerStoragesCommands;

// One device the server has identified, as its listing gives it.
struct IotServerIdentifiedDeviceDescr
{
    // Not null in an entry that listIdentified has added.
    QUuid id;
    QByteArray name;
    // Null when the server's text is not a UUID.
    QUuid typeId;
    QByteArray extraInfo;
};

// The server's configuration commands; none is defined yet.
class IotServerConfigurationCommands : public QObject
{
    Q_OBJECT
public:
    IotServerConfigurationCommands(IotServerConnection *connection, QObject *parent);

private:
    IotServerConnection *connection;
};

// Ports, identification, device commands, names and virtual devices on the server.
class IotServerDevicesCommands : public QObject
{
    Q_OBJECT
public:
    IotServerDevicesCommands(IotServerConnection *connection, QObject *parent);

    // Adds to ttyList and keeps what was read before a failure.
    bool listTty(QList<IotServerTtyPortDescr> &ttyList);
    bool identifyTty(const QByteArray &portName);
    bool identifyTcp(const QByteArray &host);
    bool listIdentified(QList<IotServerIdentifiedDeviceDescr> &devs);
    // retVal gets the values of the final reply, or the error's on failure.
    bool execDeviceCommand(const QByteArray &deviceId, const QByteArray &cmd, const QByteArrayList &args,
                           QByteArrayList &retVal);
    bool registerVirtualDevice(const QUuid &id, const QByteArray &name, const QUuid &typeId);
    // The names come back as the server sent them; their number is not compared with that of ids.
    bool deviceNames(const QList<QUuid> &ids, QByteArrayList &names);

private:
    IotServerConnection *connection;
};

// The command families of one server connection.
class IotServerCommands : public QObject
{
    Q_OBJECT
public:
    // The connection becomes the parent and deletes this object.
    explicit IotServerCommands(IotServerConnection *connection);

    IotServerConfigurationCommands *config() const { return configCommands; }
    IotServerDevicesCommands *devices() const { return devicesCommands; }
    IotServerStoragesCommands *storages() const { return storagesCommands; }
    IotServerAccessPolicyCommands *accessPolicy() const { return accessPolicyCommands; }

private:
    IotServerConfigurationCommands *configCommands;
    IotServerDevicesCommands *devicesCommands;
    IotServerStoragesCommands *storagesCommands;
    IotServerAccessPolicyCommands *accessPolicyCommands;
};
