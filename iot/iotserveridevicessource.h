#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUuid>

class RealDevice;

// One serial port that a device source can reach.
struct IotServerTtyPortDescr
{
    QByteArray portName;
    QByteArray serialNumber;
    QByteArray manufacturer;
    QByteArray usbVendorId;
    QByteArray usbProductId;
};

// A source of devices: lists serial ports, identifies the device on one, and keeps the set of
// identified devices, which belong to it.
class IotServerIDevicesSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<IotServerTtyPortDescr> listTty() = 0;
    virtual bool identifyTty(const QByteArray &portName) = 0;
    virtual bool identifyTcp(const QByteArray &host) = 0;
    virtual QList<QUuid> identifiedDevices() = 0;
    virtual RealDevice *device(const QUuid &id) = 0;
    // A non-null uuid text (with or without braces) finds by id only; any other text finds the
    // first device, in id order, of exactly that name.
    virtual RealDevice *findDevice(const QByteArray &idOrName) = 0;

signals:
    void deviceIdentified(const QUuid &id, const QByteArray &name);
    void deviceLost(const QUuid &id);
};
