#include "datacollectionunit.h"

#include "iotserveridevicessource.h"
#include "realdevice.h"
#include "sensordatatranslator.h"
#include "sensorvalue.h"

#include <QDateTime>

#include <memory>

using namespace SensorStorageTypes;

DataCollectionUnit::DataCollectionUnit(RealDevice *device, ISensorStorage *storage,
                                       QObject *parent)
    : QObject(parent), m_storage(storage), m_storeMode(storage->storeMode()), m_device(device)
{
    if (!m_storage->isOpened())
        m_storage->open();
    if (m_storeMode == AUTO_SESSIONS) {
        // Every appearance of the device opens a session of its own.
        auto *sessions = static_cast<ISessionSensorStorage *>(m_storage);
        QUuid sessionId;
        const QByteArray title =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")).toUtf8();
        if (sessions->createSession(title, sessionId))
            sessions->startSession(sessionId);
    }
    rebuildTranslators();
    connect(m_device, &RealDevice::newMessageFromDevice, this, &DataCollectionUnit::onNewMessage);
}

DataCollectionUnit::~DataCollectionUnit()
{
    if (m_storeMode == MANUAL_SESSIONS || m_storeMode == AUTO_SESSIONS) {
        auto *sessions = static_cast<ISessionSensorStorage *>(m_storage);
        if (sessions->hasWriteSession())
            sessions->stopSession();
    }
    deleteTranslators();
}

void DataCollectionUnit::deleteTranslators()
{
    qDeleteAll(m_translators);
    m_translators.clear();
}

void DataCollectionUnit::rebuildTranslators()
{
    deleteTranslators();
    const QList<QUuid> services = m_storage->dataExportList();
    for (const QUuid &service : services) {
        ISensorDataTranslator *translator = ISensorDataTranslator::makeTranslator(
            service, m_storage->deviceId(), m_storage->deviceName(), m_storage->sensor(),
            m_storage->getDataExport(service));
        if (translator)
            m_translators.append(translator);
    }
}

void DataCollectionUnit::onNewMessage(const Message &m)
{
    const QByteArray &name = m_storage->sensor().name;
    if (m.title == "meas" && !m.args.isEmpty() && m.args.first() == name)
        writeMeasurement(m.args.mid(1), false);
    else if (m.title == "measb" && m.args.size() == 2 && m.args.first() == name)
        writeMeasurement(m.args.mid(1), true);
}

bool DataCollectionUnit::writeMeasurement(const QByteArrayList &values, bool binary)
{
    const SensorDef &sensor = m_storage->sensor();
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(sensor.type));
    if (!value)
        return false;
    const bool parsed = binary ? !values.isEmpty() && value->parseBinary(values.first())
                               : value->parseMsgArgs(values);
    if (!parsed)
        return false;
    if ((m_storeMode == MANUAL_SESSIONS || m_storeMode == AUTO_SESSIONS)
        && !static_cast<ISessionSensorStorage *>(m_storage)->hasWriteSession())
        return false;
    const bool stored = m_storage->writeSample(value.get());
    // The exports do not depend on the local copy: a full disk must not stop them.
    for (ISensorDataTranslator *translator : qAsConst(m_translators))
        translator->writeSensorValue(value.get());
    const QByteArray storageName = m_storage->id().deviceId.toByteArray(QUuid::WithBraces) + '|'
        + sensor.name;
    if (!stored) {
        emit errorMessage("SENSOR VALUE NOT WRITTEN to the storage " + storageName + " ("
                          + m_storage->deviceName() + ')');
        return true;
    }
    QByteArrayList parts{storageName};
    parts.append(value->toMessageArgs());
    emit infoMessage("SENSOR VALUE WRITTEN: " + parts.join('|'));
    return true;
}

// ---- the set of units ----

LocalDataCollectionUnits::LocalDataCollectionUnits(IotServerIDevicesSource *devices,
                                                   IStoragesDatabase *storages, QObject *parent)
    : QObject(parent), m_storages(storages), m_devices(devices)
{
    connect(m_devices, &IotServerIDevicesSource::deviceIdentified, this,
            [this](const QUuid &id) { onDeviceIdentified(id); });
    connect(m_devices, &IotServerIDevicesSource::deviceLost, this,
            &LocalDataCollectionUnits::onDeviceLost);
    connect(m_storages, &IStoragesDatabase::storageCreated, this,
            &LocalDataCollectionUnits::onStorageCreated);
    connect(m_storages, &IStoragesDatabase::storageRemoved, this,
            &LocalDataCollectionUnits::onStorageRemoved);
}

LocalDataCollectionUnits::~LocalDataCollectionUnits()
{
    clear();
}

DataCollectionUnit *LocalDataCollectionUnits::makeUnit(const StorageId &id, RealDevice *device,
                                                       bool connectMessages)
{
    ISensorStorage *storage = m_storages->storage(id);
    if (!storage || !device)
        return nullptr;
    delete m_units.take(id);
    auto *unit = new DataCollectionUnit(device, storage, this);
    m_units.insert(id, unit);
    if (connectMessages) {
        connect(unit, &DataCollectionUnit::infoMessage, this, &LocalDataCollectionUnits::infoMessage);
        connect(unit, &DataCollectionUnit::errorMessage, this,
                &LocalDataCollectionUnits::errorMessage);
    }
    return unit;
}

void LocalDataCollectionUnits::onDeviceIdentified(const QUuid &id)
{
    RealDevice *device = m_devices->device(id);
    if (!device)
        return;
    QList<SensorDef> sensors;
    if (!device->querySensors(sensors))
        return;
    // The device may have gone while its sensors were asked for.
    device = m_devices->device(id);
    if (!device)
        return;
    for (const SensorDef &sensor : qAsConst(sensors)) {
        const StorageId key{id, sensor.name};
        if (m_units.contains(key) || !m_storages->hasStorage(key))
            continue;
        // A device's first units report nothing; storages made or reloaded later do.
        makeUnit(key, device, false);
    }
}

void LocalDataCollectionUnits::onDeviceLost(const QUuid &id)
{
    for (auto it = m_units.begin(); it != m_units.end();) {
        if (it.key().deviceId == id) {
            delete it.value();
            it = m_units.erase(it);
        } else {
            ++it;
        }
    }
}

void LocalDataCollectionUnits::onStorageCreated(StorageId id)
{
    if (m_units.contains(id))
        return;
    makeUnit(id, m_devices->device(id.deviceId), true);
}

void LocalDataCollectionUnits::onStorageRemoved(StorageId id)
{
    delete m_units.take(id);
}

void LocalDataCollectionUnits::clear()
{
    qDeleteAll(m_units);
    m_units.clear();
}

void LocalDataCollectionUnits::reload()
{
    QList<StorageId> ids;
    if (!m_storages->listStorages(ids))
        return;
    for (const StorageId &id : qAsConst(ids))
        makeUnit(id, m_devices->device(id.deviceId), true);
}

void LocalDataCollectionUnits::rebuildTranslators(const StorageId &id)
{
    if (DataCollectionUnit *unit = m_units.value(id))
        unit->rebuildTranslators();
}
