#pragma once

#include "iotserveridevicessource.h"

#include <QMap>

class SerialDevice;

// The devices on this computer's serial ports. It lists the ports the system reports and
// identifies exactly the port it is asked for; each port asked for keeps its device object for
// the life of the source.
class LocalDevicesSource : public IotServerIDevicesSource
{
    Q_OBJECT
public:
    explicit LocalDevicesSource(QObject *parent = nullptr);

    QList<IotServerTtyPortDescr> listTty() override;
    bool identifyTty(const QByteArray &portName) override;
    bool identifyTcp(const QByteArray &host) override;
    QList<QUuid> identifiedDevices() override;
    RealDevice *device(const QUuid &id) override;
    RealDevice *findDevice(const QByteArray &idOrName) override;

    QList<SerialDevice *> ttyDevices() const { return m_ttyDevices; }

signals:
    void errorMessage(const QByteArray &msg);

public slots:
    void onDeviceIdentificationChanged(const QUuid &oldId, const QUuid &newId);

private:
    void updateIdentification(RealDevice *device, const QUuid &oldId, const QUuid &newId);

    QList<SerialDevice *> m_ttyDevices;
    QMap<QUuid, RealDevice *> m_identifiedDevices;
};
