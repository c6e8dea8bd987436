#include "iotserverstoragesdatabase.h"

#include "iotservercommandcall.h"
#include "iotservercommands.h"
#include "iotserverconnection.h"
#include "iotserverstoragescommands.h"

#include <QPointer>
#include <QSet>

#include <memory>

// ---- IotServerStorageLink ----

IotServerStorageLink::IotServerStorageLink(IotServerConnection *connection, IotServerCommands *commands,
                                           const QUuid &deviceId, const QByteArray &sensorName)
    : connection(connection), commands(commands), deviceText(deviceId.toByteArray()), sensorName(sensorName)
{
}

IotServerStoragesCommands *IotServerStorageLink::storages() const
{
    return commands ? commands->storages() : nullptr;
}

bool IotServerStorageLink::open()
{
    if (opened)
        return true;
    if (!connection || !connection->subscribeStorage(deviceText, sensorName))
        return false;
    opened = true;
    return true;
}

void IotServerStorageLink::close()
{
    if (!opened)
        return;
    opened = false;
    if (connection)
        connection->unsubscribeStorage(deviceText, sensorName);
}

void IotServerStorageLink::closeWithoutWaiting()
{
    if (!opened)
        return;
    opened = false;
    if (connection && connection->isConnected()) {
        connection->writeMsg(Message(QByteArrayLiteral("unsubscribe"),
                                     {IotServerCommandCall::newCallId(), deviceText, sensorName}));
    }
}

quint64 IotServerStorageLink::samplesCount(const QUuid &sessionId) const
{
    quint64 count = 0;
    IotServerStoragesCommands *c = storages();
    if (!c || !c->getSamplesCount(deviceText, sensorName, count, sessionId))
        return 0;
    return count;
}

SensorValue *IotServerStorageLink::sampleAt(quint64 index, const SensorDef::Type &type,
                                            const QUuid &sessionId) const
{
    PagedPointerArray<SensorValue> values;
    IotServerStoragesCommands *c = storages();
    if (!c || !c->getSamples(deviceText, sensorName, index, 1, 1, type, values, sessionId)
        || values.count() == 0)
        return nullptr;
    return values.at(0)->clone();
}

bool IotServerStorageLink::readSamples(quint64 index, quint64 count, quint64 step, const SensorDef::Type &type,
                                       PagedPointerArray<SensorValue> &out, const QUuid &sessionId) const
{
    IotServerStoragesCommands *c = storages();
    return c && c->getSamples(deviceText, sensorName, index, count, step, type, out, sessionId);
}

QByteArray IotServerStorageLink::getAttribute(const QByteArray &name) const
{
    QByteArray value;
    IotServerStoragesCommands *c = storages();
    if (!c || !c->getStorageAttr(deviceText, sensorName, name, value))
        return QByteArray();
    return value;
}

void IotServerStorageLink::setAttribute(const QByteArray &name, const QByteArray &value) const
{
    if (IotServerStoragesCommands *c = storages())
        c->setStorageAttr(deviceText, sensorName, name, value);
}

void IotServerStorageLink::addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config) const
{
    if (IotServerStoragesCommands *c = storages())
        c->storageAddDataExport(deviceText, sensorName, serviceId, config);
}

QMap<QByteArray, QByteArray> IotServerStorageLink::getDataExport(const QUuid &serviceId) const
{
    QMap<QByteArray, QByteArray> config;
    IotServerStoragesCommands *c = storages();
    if (!c || !c->storageGetDataExport(deviceText, sensorName, serviceId, config))
        return {};
    return config;
}

QList<QUuid> IotServerStorageLink::dataExportList() const
{
    QList<QUuid> ids;
    IotServerStoragesCommands *c = storages();
    if (!c || !c->storageGetDataExportList(deviceText, sensorName, ids))
        return {};
    return ids;
}

SensorValue *IotServerStorageLink::valueFromArgs(const QByteArrayList &args, const SensorDef::Type &type)
{
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(type));
    if (!value || !value->parseMsgArgs(args))
        return nullptr;
    return value.release();
}

// ---- IotServerStorage ----

IotServerStorage::IotServerStorage(IotServerConnection *connection, IotServerCommands *commands,
                                   const QUuid &deviceId, const QByteArray &deviceName, const SensorDef &sensor,
                                   int storeMode, int timestampRule, const SensorDef::Type &storedValuesType,
                                   QObject *parent)
    : ISensorStorage(deviceId, deviceName, sensor, storeMode, timestampRule, storedValuesType, parent),
      link(connection, commands, deviceId, sensor.name)
{
}

IotServerStorage::~IotServerStorage()
{
    link.closeWithoutWaiting();
}

bool IotServerStorage::open() { return link.open(); }
void IotServerStorage::close() { link.close(); }
bool IotServerStorage::isOpened() const { return link.isOpened(); }

quint64 IotServerStorage::sampleCount() const
{
    return link.isOpened() ? link.samplesCount(QUuid()) : 0;
}

SensorValue *IotServerStorage::sampleAt(quint64 index)
{
    return link.isOpened() ? link.sampleAt(index, effectiveValueType(), QUuid()) : nullptr;
}

bool IotServerStorage::writeSample(const SensorValue *value)
{
    Q_UNUSED(value)
    return false;
}

void IotServerStorage::setAttribute(const QByteArray &name, const QByteArray &value) { link.setAttribute(name, value); }
QByteArray IotServerStorage::getAttribute(const QByteArray &name) { return link.getAttribute(name); }

void IotServerStorage::addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config)
{
    link.addDataExport(serviceId, config);
}

bool IotServerStorage::hasDataExport(const QUuid &serviceId) { return link.dataExportList().contains(serviceId); }
QMap<QByteArray, QByteArray> IotServerStorage::getDataExport(const QUuid &serviceId) { return link.getDataExport(serviceId); }
void IotServerStorage::removeDataExport(const QUuid &serviceId) { link.addDataExport(serviceId, {}); }
QList<QUuid> IotServerStorage::dataExportList() { return link.dataExportList(); }

bool IotServerStorage::readSamples(quint64 index, quint64 count, quint64 step, PagedPointerArray<SensorValue> &out)
{
    if (!link.isOpened())
        return false;
    return link.readSamples(index, count, step, effectiveValueType(), out, QUuid());
}

void IotServerStorage::onValueFromServer(const QByteArrayList &args)
{
    std::unique_ptr<SensorValue> value(IotServerStorageLink::valueFromArgs(args, effectiveValueType()));
    if (value)
        emit newValueWritten(value.get());
}

// ---- IotServerSessionStorage ----

IotServerSessionStorage::IotServerSessionStorage(IotServerConnection *connection, IotServerCommands *commands,
                                                 const QUuid &deviceId, const QByteArray &deviceName,
                                                 const SensorDef &sensor, int storeMode, int timestampRule,
                                                 const SensorDef::Type &storedValuesType, QObject *parent)
    : ISessionSensorStorage(deviceId, deviceName, sensor, storeMode, timestampRule, storedValuesType, parent),
      link(connection, commands, deviceId, sensor.name)
{
}

IotServerSessionStorage::~IotServerSessionStorage()
{
    link.closeWithoutWaiting();
}

bool IotServerSessionStorage::open() { return link.open(); }
void IotServerSessionStorage::close() { link.close(); }
bool IotServerSessionStorage::isOpened() const { return link.isOpened(); }

quint64 IotServerSessionStorage::sampleCount() const
{
    return link.isOpened() && !readSessionId.isNull() ? link.samplesCount(readSessionId) : 0;
}

SensorValue *IotServerSessionStorage::sampleAt(quint64 index)
{
    if (!link.isOpened() || readSessionId.isNull())
        return nullptr;
    return link.sampleAt(index, effectiveValueType(), readSessionId);
}

bool IotServerSessionStorage::writeSample(const SensorValue *value)
{
    Q_UNUSED(value)
    return false;
}

void IotServerSessionStorage::setAttribute(const QByteArray &name, const QByteArray &value)
{
    link.setAttribute(name, value);
}

QByteArray IotServerSessionStorage::getAttribute(const QByteArray &name) { return link.getAttribute(name); }

void IotServerSessionStorage::addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config)
{
    link.addDataExport(serviceId, config);
}

bool IotServerSessionStorage::hasDataExport(const QUuid &serviceId)
{
    return link.dataExportList().contains(serviceId);
}

QMap<QByteArray, QByteArray> IotServerSessionStorage::getDataExport(const QUuid &serviceId)
{
    return link.getDataExport(serviceId);
}

void IotServerSessionStorage::removeDataExport(const QUuid &serviceId) { link.addDataExport(serviceId, {}); }
QList<QUuid> IotServerSessionStorage::dataExportList() { return link.dataExportList(); }

bool IotServerSessionStorage::readSamples(quint64 index, quint64 count, quint64 step,
                                          PagedPointerArray<SensorValue> &out)
{
    if (!link.isOpened() || readSessionId.isNull())
        return false;
    return link.readSamples(index, count, step, effectiveValueType(), out, readSessionId);
}

bool IotServerSessionStorage::listSessions(QList<QUuid> &ids, QByteArrayList &titles)
{
    if (!link.isOpened() || !link.storages()) {
        ids.clear();
        titles.clear();
        return false;
    }
    return link.storages()->listSessions(link.device(), link.sensor(), ids, titles);
}

bool IotServerSessionStorage::createSession(const QByteArray &title, QUuid &sessionId)
{
    return link.isOpened() && link.storages()
        && link.storages()->createSession(link.device(), link.sensor(), title, sessionId);
}

bool IotServerSessionStorage::openSession(const QUuid &id)
{
    Q_UNUSED(id)
    return link.isOpened();
}

bool IotServerSessionStorage::closeSession(const QUuid &id)
{
    Q_UNUSED(id)
    return link.isOpened();
}

bool IotServerSessionStorage::isSessionOpened(const QUuid &id) const
{
    Q_UNUSED(id)
    return link.isOpened();
}

bool IotServerSessionStorage::removeSession(const QUuid &id)
{
    return link.isOpened() && link.storages()
        && link.storages()->removeSession(link.device(), link.sensor(), id);
}

bool IotServerSessionStorage::setSessionAttribute(const QUuid &id, const QByteArray &key, const QByteArray &value)
{
    return link.isOpened() && link.storages()
        && link.storages()->setSessionAttr(link.device(), link.sensor(), id, key, value);
}

bool IotServerSessionStorage::removeSessionAttribute(const QUuid &id, const QByteArray &key)
{
    return link.isOpened() && link.storages()
        && link.storages()->removeSessionAttr(link.device(), link.sensor(), id, key);
}

bool IotServerSessionStorage::getSessionAttribute(const QUuid &id, const QByteArray &key, QByteArray &value)
{
    return link.isOpened() && link.storages()
        && link.storages()->getSessionAttr(link.device(), link.sensor(), id, key, value);
}

bool IotServerSessionStorage::listSessionAttributes(const QUuid &id, QMap<QByteArray, QByteArray> &attributes)
{
    return link.isOpened() && link.storages()
        && link.storages()->listSessionAttrs(link.device(), link.sensor(), id, attributes);
}

quint64 IotServerSessionStorage::sampleCount(const QUuid &id)
{
    return link.isOpened() ? link.samplesCount(id) : 0;
}

SensorValue *IotServerSessionStorage::sampleAt(const QUuid &id, quint64 index)
{
    return link.isOpened() ? link.sampleAt(index, effectiveValueType(), id) : nullptr;
}

bool IotServerSessionStorage::startSession(const QUuid &id)
{
    return link.isOpened() && link.storages()
        && link.storages()->startSession(link.device(), link.sensor(), id);
}

bool IotServerSessionStorage::hasWriteSession() const
{
    return !writeSessionId().isNull();
}

bool IotServerSessionStorage::stopSession()
{
    return link.isOpened() && link.storages() && link.storages()->stopSession(link.device(), link.sensor());
}

QUuid IotServerSessionStorage::writeSessionId() const
{
    QUuid id;
    if (!link.isOpened() || !link.storages()
        || !link.storages()->getSessionWriteId(link.device(), link.sensor(), id))
        return QUuid();
    return id;
}

bool IotServerSessionStorage::setReadSession(const QUuid &id)
{
    if (!link.isOpened())
        return false;
    readSessionId = id;
    return true;
}

bool IotServerSessionStorage::readSamples(const QUuid &id, quint64 index, quint64 count, quint64 step,
                                          PagedPointerArray<SensorValue> &out)
{
    return link.isOpened() && link.readSamples(index, count, step, effectiveValueType(), out, id);
}

void IotServerSessionStorage::onValueFromServer(const QByteArrayList &args)
{
    std::unique_ptr<SensorValue> value(IotServerStorageLink::valueFromArgs(args, effectiveValueType()));
    if (value)
        emit newValueWritten(value.get());
}

// ---- IotServerStoragesDatabase ----

IotServerStoragesDatabase::IotServerStoragesDatabase(IotServerConnection *connection, IotServerCommands *commands)
    : IStoragesDatabase(commands), connection(connection), commands(commands)
{
    IotServerStorageDescr::registerMetaType();
    StorageId::registerMetaType();
    connect(connection, &IotServerConnection::preconnected, this, &IotServerStoragesDatabase::onServerConnected);
    connect(connection, &IotServerConnection::disconnected, this, &IotServerStoragesDatabase::onServerDisconnected);
    connect(connection, &IotServerConnection::storageCreated, this,
            &IotServerStoragesDatabase::onStorageCreatedFromServer);
    connect(connection, &IotServerConnection::storageRemoved, this,
            &IotServerStoragesDatabase::onStorageRemovedFromServer);
    connect(connection, &IotServerConnection::newSensorValue, this, &IotServerStoragesDatabase::onNewValue);
}

bool IotServerStoragesDatabase::listStorages(QList<StorageId> &ids)
{
    ids = storages.keys();
    return true;
}

bool IotServerStoragesDatabase::listStoragesWithNames(QList<StorageId> &ids, QByteArrayList &deviceNames)
{
    ids.clear();
    deviceNames.clear();
    for (auto i = storages.constBegin(); i != storages.constEnd(); ++i) {
        ids.append(i.key());
        deviceNames.append(i.value()->deviceName());
    }
    return true;
}

ISensorStorage *IotServerStoragesDatabase::storage(const StorageId &id)
{
    return storages.value(id, nullptr);
}

ISensorStorage *IotServerStoragesDatabase::createStorage(const QUuid &deviceId, const QByteArray &deviceName,
                                                         int storeMode, const SensorDef &sensor,
                                                         int timestampRule, int storedValuesCount,
                                                         bool globalTimeIndex)
{
    Q_UNUSED(deviceName)
    Q_UNUSED(globalTimeIndex)
    QPointer<IotServerStoragesDatabase> self(this);
    if (!commands->storages()->addStorage(deviceId.toByteArray(), sensor.name, storeMode, timestampRule,
                                          storedValuesCount)
        || !self)
        return nullptr;
    // The server's "storage_created" notice may have come while the command waited.
    return storages.value(StorageId{deviceId, sensor.name}, nullptr);
}

bool IotServerStoragesDatabase::hasStorage(const StorageId &id)
{
    return storages.contains(id);
}

bool IotServerStoragesDatabase::removeStorage(const StorageId &id)
{
    return commands->storages()->removeStorage(id.deviceId.toByteArray(), id.sensorName);
}

QUuid IotServerStoragesDatabase::findDeviceId(const QByteArray &deviceIdOrName)
{
    for (auto i = storages.constBegin(); i != storages.constEnd(); ++i) {
        if (i.key().deviceId.toString().toUtf8() == deviceIdOrName)
            return i.key().deviceId;
        const QByteArray &name = i.value()->deviceName();
        if (!name.isEmpty() && name == deviceIdOrName)
            return i.key().deviceId;
    }
    return QUuid();
}

ISensorStorage *IotServerStoragesDatabase::findStorage(const QByteArray &deviceIdOrName,
                                                       const QByteArray &sensorName, QUuid &deviceId)
{
    for (auto i = storages.constBegin(); i != storages.constEnd(); ++i) {
        if (i.key().sensorName != sensorName)
            continue;
        const QByteArray &name = i.value()->deviceName();
        if (i.key().deviceId.toString().toUtf8() == deviceIdOrName
            || (!name.isEmpty() && name == deviceIdOrName)) {
            deviceId = i.key().deviceId;
            return i.value();
        }
    }
    return nullptr;
}

ISensorStorage *IotServerStoragesDatabase::makeStorage(const IotServerStorageDescr &s)
{
    if (s.storeMode == SensorStorageTypes::MANUAL_SESSIONS || s.storeMode == SensorStorageTypes::AUTO_SESSIONS) {
        return new IotServerSessionStorage(connection, commands, s.deviceId, s.deviceName, s.sensor, s.storeMode,
                                           s.timestampRule, s.storedValuesType, this);
    }
    return new IotServerStorage(connection, commands, s.deviceId, s.deviceName, s.sensor, s.storeMode,
                                s.timestampRule, s.storedValuesType, this);
}

void IotServerStoragesDatabase::insertStorage(const IotServerStorageDescr &s)
{
    const StorageId key{s.deviceId, s.sensor.name};
    if (s.deviceId.isNull() || s.sensor.name.isEmpty() || storages.contains(key))
        return;
    storages.insert(key, makeStorage(s));
    emit storageCreated(key);
}

void IotServerStoragesDatabase::onStorageCreatedFromServer(const IotServerStorageDescr &s)
{
    insertStorage(s);
}

void IotServerStoragesDatabase::onStorageRemovedFromServer(const StorageId &id)
{
    ISensorStorage *s = storages.take(id);
    if (!s)
        return;
    emit storageRemoved(id);
    s->deleteLater();
}

void IotServerStoragesDatabase::onServerConnected()
{
    QList<IotServerStorageDescr> listed;
    QPointer<IotServerStoragesDatabase> self(this);
    // A listing that failed says nothing about the server's storages: keep what is held.
    if (!commands->storages()->listStorages(listed) || !self)
        return;
    QSet<StorageId> announced;
    for (const IotServerStorageDescr &s : listed) {
        if (s.deviceId.isNull() || s.sensor.name.isEmpty())
            continue;
        announced.insert(StorageId{s.deviceId, s.sensor.name});
        insertStorage(s);
    }
    const QList<StorageId> held = storages.keys();
    for (const StorageId &id : held) {
        if (announced.contains(id))
            continue;
        ISensorStorage *s = storages.take(id);
        emit storageRemoved(id);
        s->deleteLater();
    }
}

void IotServerStoragesDatabase::onServerDisconnected()
{
    for (ISensorStorage *s : qAsConst(storages)) {
        if (auto *plain = qobject_cast<IotServerStorage *>(s))
            plain->markClosed();
        else if (auto *session = qobject_cast<IotServerSessionStorage *>(s))
            session->markClosed();
    }
}

void IotServerStoragesDatabase::onNewValue(const StorageId &id, const QByteArrayList &args)
{
    ISensorStorage *s = storages.value(id, nullptr);
    if (auto *plain = qobject_cast<IotServerStorage *>(s))
        plain->onValueFromServer(args);
    else if (auto *session = qobject_cast<IotServerSessionStorage *>(s))
        session->onValueFromServer(args);
}
