#include "localdevicessource.h"

#include "serialdevice.h"

#include <QPointer>
#include <QSerialPortInfo>

LocalDevicesSource::LocalDevicesSource(QObject *parent) : IotServerIDevicesSource(parent) {}

QList<IotServerTtyPortDescr> LocalDevicesSource::listTty()
{
    QList<IotServerTtyPortDescr> ports;
    const auto available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : available) {
        IotServerTtyPortDescr port;
        port.portName = info.portName().toUtf8();
        port.serialNumber = info.serialNumber().toUtf8();
        port.manufacturer = info.manufacturer().toUtf8();
        ports.append(port);
    }
    return ports;
}

bool LocalDevicesSource::identifyTty(const QByteArray &portName)
{
    const QString name = QString::fromUtf8(portName);
    SerialDevice *device = nullptr;
    for (SerialDevice *known : qAsConst(m_ttyDevices)) {
        if (known->portName() == name) {
            device = known;
            break;
        }
    }
    QUuid idBefore;
    if (!device) {
        device = new SerialDevice(name, this);
        connect(device, &RealDevice::identificationChanged, this,
                &LocalDevicesSource::onDeviceIdentificationChanged);
        m_ttyDevices.append(device);
    } else {
        idBefore = device->id();
    }

    // Opening and identifying wait in the event loop, where this source may go away.
    QPointer<LocalDevicesSource> self(this);
    QPointer<SerialDevice> guarded(device);
    if (!device->isConnected())
        device->tryOpen();
    if (!self || !guarded)
        return false;
    if (device->isReady() || device->identify() != RealDevice::IdentifyFailed) {
        if (!self || !guarded)
            return false;
        updateIdentification(device, idBefore, device->id());
        return true;
    }
    if (self)
        emit errorMessage(portName + ": identification failed");
    return false;
}

bool LocalDevicesSource::identifyTcp(const QByteArray &)
{
    return false;
}

QList<QUuid> LocalDevicesSource::identifiedDevices()
{
    return m_identifiedDevices.keys();
}

RealDevice *LocalDevicesSource::device(const QUuid &id)
{
    return m_identifiedDevices.value(id);
}

RealDevice *LocalDevicesSource::findDevice(const QByteArray &idOrName)
{
    const QUuid id = QUuid::fromString(QLatin1String(idOrName));
    if (!id.isNull())
        return device(id);
    for (RealDevice *known : qAsConst(m_identifiedDevices)) {
        if (known->name() == idOrName)
            return known;
    }
    return nullptr;
}

void LocalDevicesSource::onDeviceIdentificationChanged(const QUuid &oldId, const QUuid &newId)
{
    auto *device = qobject_cast<RealDevice *>(sender());
    if (device)
        updateIdentification(device, oldId, newId);
}

void LocalDevicesSource::updateIdentification(RealDevice *device, const QUuid &oldId, const QUuid &newId)
{
    Q_UNUSED(oldId)
    // identify() clears a device's id without a signal, so the device announces a new identity
    // as a change from the null id. Every earlier entry of the device goes, whichever id the
    // change names, and an id is announced once.
    const auto held = m_identifiedDevices;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (it.value() == device && it.key() != newId) {
            m_identifiedDevices.remove(it.key());
            emit deviceLost(it.key());
        }
    }
    if (newId.isNull() || m_identifiedDevices.value(newId) == device)
        return;
    m_identifiedDevices.insert(newId, device);
    emit deviceIdentified(newId, device->name());
}
