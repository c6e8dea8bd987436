/*
 * Wraps the server's device commands in typed methods and builds the four command families of a
 * connection. A method turns its arguments into texts, runs one blocking execCommand and returns
 * its success. The two listings read their records through a callback as they arrive, and a
 * callback that returns false ends the call as failed.
 */
#include "iotservercommands.h"

#include "iotserveraccesspolicycommands.h"
#include "iotserverconnection.h"
#include "iotserverstoragescommands.h"
#include "message.h"

IotServerConfigurationCommands::IotServerConfigurationCommands(IotServerConnection *connection,
                                                               QObject *parent)
    : QObject(parent), connection(connection)
{
}

IotServerDevicesCommands::IotServerDevicesCommands(IotServerConnection *connection, QObject *parent)
    : QObject(parent), connection(connection)
{
}

bool IotServerDevicesCommands::listTty(QList<IotServerTtyPortDescr> &ttyList)
{
    return connection->execCommand(QByteArrayLiteral("list_tty"), {}, [&ttyList](const QByteArrayList &v) {
        // Records with more than five fields pass, and the extra ones are ignored. ttyList is
        // added to, not cleared first.
        if (v.size() < 5)
            return false;
        ttyList.append({v[0], v[1], v[2], v[3], v[4]});
        return true;
    });
}

bool IotServerDevicesCommands::identifyTty(const QByteArray &portName)
{
    return connection->execCommand(QByteArrayLiteral("identify_tty"), {portName});
}

bool IotServerDevicesCommands::identifyTcp(const QByteArray &host)
{
    return connection->execCommand(QByteArrayLiteral("identify_tcp"), {host});
}

bool IotServerDevicesCommands::listIdentified(QList<IotServerIdentifiedDeviceDescr> &devs)
{
    return connection->execCommand(QByteArrayLiteral("list_identified"), {}, [&devs](const QByteArrayList &v) {
        if (v.size() < 4)
            return false;
        const QUuid id(v[0]);
        // The device id must be valid, but the type id in v[2] may come out null.
        if (id.isNull())
            return false;
        devs.append({id, v[1], QUuid(v[2]), v[3]});
        return true;
    });
}

bool IotServerDevicesCommands::execDeviceCommand(const QByteArray &deviceId, const QByteArray &cmd,
                                                 const QByteArrayList &args, QByteArrayList &retVal)
{
    // Three commands have server commands of their own, which take just the device id: args is not
    // sent for them. The rest travel inside "exec_command"; "set" with "1" goes out as deviceId,
    // "set", "1".
    if (cmd == DeviceTitles::sensorsCommand)
        return connection->execCommand(QByteArrayLiteral("list_sensors"), {deviceId}, retVal);
    if (cmd == DeviceTitles::controlsCommand)
        return connection->execCommand(QByteArrayLiteral("list_controls"), {deviceId}, retVal);
    if (cmd == DeviceTitles::stateCommand)
        return connection->execCommand(QByteArrayLiteral("get_dev_state"), {deviceId}, retVal);
    QByteArrayList callArgs{deviceId, cmd};
    callArgs += args;
    return connection->execCommand(QByteArrayLiteral("exec_command"), callArgs, retVal);
}

bool IotServerDevicesCommands::registerVirtualDevice(const QUuid &id, const QByteArray &name,
                                                     const QUuid &typeId)
{
    return connection->execCommand(QByteArrayLiteral("register_virtual_device"),
                                   {id.toByteArray(), name, typeId.toByteArray()});
}

bool IotServerDevicesCommands::deviceNames(const QList<QUuid> &ids, QByteArrayList &names)
{
    QByteArrayList args;
    // An empty ids sends the command without arguments. names holds the error values when the
    // result is false.
    for (const QUuid &id : ids)
        args.append(id.toByteArray());
    return connection->execCommand(QByteArrayLiteral("dev_names"), args, names);
}

// The connection owns this object and this object owns the families, so they go with the
// connection and their plain pointers to it stay valid until then.
IotServerCommands::IotServerCommands(IotServerConnection *connection)
    : QObject(connection),
      configCommands(new IotServerConfigurationCommands(connection, this)),
      devicesCommands(new IotServerDevicesCommands(connection, this)),
      storagesCommands(new IotServerStoragesCommands(connection, this)),
      accessPolicyCommands(new IotServerAccessPolicyCommands(connection, this))
{
}
