#pragma once

#include "iotserveridevicessource.h"
#include "message.h"
#include "realdevice.h"

#include <QMap>
#include <QPointer>
#include <QUuid>

class IotServerCommands;
class IotServerConnection;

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

protected:
    void handleSyncFailed() override {}
    virtual void processMessage(const Message &m);

private:
    QPointer<IotServerConnection> connection;
    QPointer<IotServerCommands> commands;
    QUuid devId;
    QByteArray devName;
    QUuid devTypeId;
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

private slots:
    void onServerConnected();
    void onServerDisconnected();
    void onDeviceIdentifiedFromServer(const QUuid &id, const QByteArray &name, const QUuid &typeId);
    void onDeviceLostFromServer(const QUuid &id);
    void onDeviceStateChanged(const QUuid &id, const QByteArrayList &args);
    void onDeviceConnected();
    void onDeviceDisconnected();

private:
    void dropDevice(IotServerDevice *dev, bool announce);

    IotServerCommands *commands;
    QPointer<IotServerConnection> connection;
    QMap<QUuid, IotServerDevice *> devices;
};
