#pragma once

#include "iotserveridevicessource.h"
#include "message.h"
#include "controlsgroup.h"
#include "keepaliveclock.h"
#include "realdevice.h"
#include "sensordef.h"

#include <QMap>
#include <QPointer>
#include <QUuid>

class IotServerCommands;
struct IotServerIdentifiedDeviceDescr;
class IotServerConnection;
class IotServerVirtualDeviceCallback;
class IotServerVirtualDeviceClient;

// A virtual device this client offers on the server: what it answers for itself.
struct IotServerVirtualDeviceDescr
{
    QUuid typeId;
    QByteArray name;
    QList<SensorDef> sensors;
    ControlsGroup controls;
};

// A device that lives on an IoT server. Identification and keep-alive are answered from what
// the server said; command calls go to the server as device commands.
class IotServerDevice : public RealDevice
{
    Q_OBJECT
public:
    // The device starts disconnected: its owner stores it first and then calls onConnected,
    // which identifies it.
    IotServerDevice(IotServerConnection *connection, IotServerCommands *commands, const QUuid &id,
                    const QByteArray &name, const QUuid &typeId, QObject *parent = nullptr);

    bool sendMessage(const Message &m) override;
    bool event(QEvent *e) override;
    void setServerName(const QByteArray &name) { devName = name; }
    QUuid serverId() const { return devId; }
    // Its source follows its connected and disconnected signals.
    bool signalsConnected() const { return followed; }
    void setSignalsConnected() { followed = true; }

protected:
    void handleSyncFailed() override {}
    virtual void processMessage(const Message &m);

private:
    QPointer<IotServerConnection> connection;
    QPointer<IotServerCommands> commands;
    QUuid devId;
    QByteArray devName;
    QUuid devTypeId;
    bool followed = false;
};

// The identified devices of one IoT server, mirrored as IotServerDevice objects.
class IotServerDevices : public IotServerIDevicesSource
{
    Q_OBJECT
public:
    IotServerDevices(IotServerConnection *connection, IotServerCommands *commands);
    ~IotServerDevices() override;

    QList<IotServerTtyPortDescr> listTty() override;
    bool identifyTty(const QByteArray &portName) override;
    bool identifyTcp(const QByteArray &host) override;
    QList<QUuid> identifiedDevices() override;
    RealDevice *device(const QUuid &id) override;
    RealDevice *findDevice(const QByteArray &idOrName) override;

    // Offers a virtual device on the server, now when the link is up and again on every
    // connection, until the server refuses it (it is then dropped for the rest of the run).
    // False for a null id, an id already registered, a refusal by the live link, or a link that
    // went during the registration (the device is then registered on the next one).
    bool registerVirtualDevice(const QUuid &id, const IotServerVirtualDeviceDescr &descr);
    // The handler of the device's user commands (not owned), kept across connections.
    void setVirtualDeviceCommandHandler(const QUuid &id, IotServerVirtualDeviceCallback *handler);
    QList<QUuid> registeredVirtualDeviceIds() const { return registeredVirtualDevices.keys(); }
    // The client that answers for the device while the link is up, else null.
    IotServerVirtualDeviceClient *virtualDevice(const QUuid &id) const { return virtualDevices.value(id); }

private slots:
    void onServerConnected();
    void onServerDisconnected();
    void onDeviceIdentifiedFromServer(const QUuid &id, const QByteArray &name, const QUuid &typeId);
    void onDeviceLostFromServer(const QUuid &id);
    void onDeviceStateChanged(const QUuid &id, const QByteArrayList &args);
    void onDeviceConnected();
    void onDeviceDisconnected();
    void onVDevMsg(const QUuid &id, const Message &m);

private:
    void dropDevice(IotServerDevice *dev, bool announce);
    // The devices of a listing, identified in one wait instead of one wait each.
    void addListedDevices(const QList<IotServerIdentifiedDeviceDescr> &list);
    void connectDeviceSignals(IotServerDevice *dev);
    // Makes the device's client and registers it; false (and the device dropped) on refusal.
    bool startVirtualDevice(const QUuid &id);

    IotServerCommands *commands;
    QPointer<IotServerConnection> connection;
    QMap<QUuid, IotServerDevice *> devices;
    // The devices' keep-alive is answered here, not on the link: one timer serves them all.
    KeepAliveClock keepAliveClock;
    QMap<QUuid, IotServerVirtualDeviceClient *> virtualDevices;
    QMap<QUuid, IotServerVirtualDeviceDescr> registeredVirtualDevices;
    QMap<QUuid, QPointer<IotServerVirtualDeviceCallback>> virtualDeviceHandlers;
};
