#pragma once

#include "controlsgroup.h"
#include "devicestate.h"
#include "message.h"
#include "sensordef.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

class IotServerConnection;

// Runs the user commands of a virtual device.
class IotServerVirtualDeviceCallback : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Executes cmd with args, fills the values to send back and tells success.
    virtual bool processCommand(const QByteArray &cmd, const QByteArrayList &args, QByteArrayList &retVal) = 0;
};

// A device that exists only as this program on an IoT server: it answers what the server
// forwards for it ("vdev") as a device of the device protocol would, from the descriptions it
// was made with, and hands user commands to its command handler.
class IotServerVirtualDeviceClient : public QObject
{
    Q_OBJECT
public:
    IotServerVirtualDeviceClient(IotServerConnection *connection, const QUuid &id, const QByteArray &name,
                                 const QUuid &typeId, const QList<SensorDef> &sensors,
                                 const ControlsGroup &controls, QObject *parent = nullptr);

    // Not owned; null answers every user command "unknown command".
    void setCommandHandler(IotServerVirtualDeviceCallback *handler) { commandHandler = handler; }
    IotServerVirtualDeviceCallback *handler() const { return commandHandler; }

    QUuid id() const { return devId; }
    QUuid typeId() const { return devTypeId; }
    QByteArray name() const { return devName; }
    DeviceState deviceState() const { return state; }

    // One message the server forwarded to this device.
    void onMessage(const Message &m);

private:
    void reply(const QByteArray &title, const QByteArrayList &args);
    void processCall(const QByteArrayList &args);

    QPointer<IotServerConnection> connection;
    QPointer<IotServerVirtualDeviceCallback> commandHandler;
    QUuid devId;
    QUuid devTypeId;
    QByteArray devName;
    QList<SensorDef> sensors;
    ControlsGroup controls;
    DeviceState state;
};
