#include "iotserverstoragescommands.h"

#include "iotserverconnection.h"

namespace {

QByteArray decimal(quint64 v)
{
    return QByteArray::number(v);
}

QByteArray uuidText(const QUuid &id)
{
    return id.toByteArray();
}

} // namespace

IotServerStoragesCommands::IotServerStoragesCommands(IotServerConnection *connection, QObject *parent)
    : QObject(parent), connection(connection)
{
}

QByteArrayList IotServerStoragesCommands::exportConfigToValues(const QMap<QByteArray, QByteArray> &config)
{
    QByteArrayList values;
    for (auto i = config.constBegin(); i != config.constEnd(); ++i)
        values.append(i.key() + ':' + i.value());
    return values;
}

bool IotServerStoragesCommands::exportConfigFromValues(const QByteArrayList &values,
                                                       QMap<QByteArray, QByteArray> &config)
{
    for (const QByteArray &v : values) {
        const int colon = v.indexOf(':');
        if (colon <= 0)
            return false;
        config.insert(v.left(colon), v.mid(colon + 1));
    }
    return true;
}

bool IotServerStoragesCommands::firstResult(const QByteArray &cmd, const QByteArrayList &args,
                                            QByteArray &value)
{
    QByteArrayList retVal;
    if (!connection->execCommand(cmd, args, retVal) || retVal.isEmpty())
        return false;
    value = retVal.first();
    return true;
}

bool IotServerStoragesCommands::firstUuidResult(const QByteArray &cmd, const QByteArrayList &args, QUuid &id)
{
    QByteArray text;
    if (!firstResult(cmd, args, text))
        return false;
    const QUuid read(text);
    if (read.isNull())
        return false;
    id = read;
    return true;
}

bool IotServerStoragesCommands::listStorages(QList<IotServerStorageDescr> &out)
{
    out.clear();
    return connection->execCommand(QByteArrayLiteral("list_storages"), {}, [&out](const QByteArrayList &v) {
        IotServerStorageDescr d;
        if (!parseStorageDescr(v, d))
            return false;
        out.append(d);
        return true;
    });
}

bool IotServerStoragesCommands::addStorage(const QByteArray &device, const QByteArray &sensor, int storeMode,
                                           int timestampRule, int valuesCount)
{
    QByteArrayList args{device, sensor, storeModeToString(storeMode), timestampRuleToString(timestampRule)};
    if (storeMode == SensorStorageTypes::LAST_N_VALUES || storeMode == SensorStorageTypes::MEMORY)
        args.append(QByteArray::number(valuesCount));
    return connection->execCommand(QByteArrayLiteral("add_storage"), args);
}

bool IotServerStoragesCommands::removeStorage(const QByteArray &device, const QByteArray &sensor)
{
    return connection->execCommand(QByteArrayLiteral("remove_storage"), {device, sensor});
}

bool IotServerStoragesCommands::storageAddDataExport(const QByteArray &device, const QByteArray &sensor,
                                                     const QUuid &serviceId,
                                                     const QMap<QByteArray, QByteArray> &config)
{
    QByteArrayList args{device, sensor, uuidText(serviceId)};
    args += exportConfigToValues(config);
    return connection->execCommand(QByteArrayLiteral("storage_add_data_export"), args);
}

bool IotServerStoragesCommands::storageGetDataExport(const QByteArray &device, const QByteArray &sensor,
                                                     const QUuid &serviceId,
                                                     QMap<QByteArray, QByteArray> &config)
{
    QByteArrayList retVal;
    if (!connection->execCommand(QByteArrayLiteral("storage_get_data_export"),
                                 {device, sensor, uuidText(serviceId)}, retVal))
        return false;
    config.clear();
    return exportConfigFromValues(retVal, config);
}

bool IotServerStoragesCommands::storageGetDataExportList(const QByteArray &device, const QByteArray &sensor,
                                                         QList<QUuid> &ids)
{
    ids.clear();
    return connection->execCommand(QByteArrayLiteral("storage_get_data_export_list"), {device, sensor},
                                   [&ids](const QByteArrayList &v) {
                                       if (v.isEmpty())
                                           return false;
                                       const QUuid id(v.first());
                                       if (id.isNull())
                                           return false;
                                       ids.append(id);
                                       return true;
                                   });
}

bool IotServerStoragesCommands::listSessions(const QByteArray &device, const QByteArray &sensor,
                                             QList<QUuid> &ids, QByteArrayList &titles)
{
    ids.clear();
    titles.clear();
    return connection->execCommand(QByteArrayLiteral("session_list"), {device, sensor},
                                   [&ids, &titles](const QByteArrayList &v) {
                                       if (v.size() < 2)
                                           return false;
                                       const QUuid id(v[0]);
                                       if (id.isNull())
                                           return false;
                                       ids.append(id);
                                       titles.append(v[1]);
                                       return true;
                                   });
}

bool IotServerStoragesCommands::listSessionAttrs(const QByteArray &device, const QByteArray &sensor,
                                                 const QUuid &sessionId, QMap<QByteArray, QByteArray> &attrs)
{
    attrs.clear();
    return connection->execCommand(QByteArrayLiteral("session_list_attrs"),
                                   {device, sensor, uuidText(sessionId)}, [&attrs](const QByteArrayList &v) {
                                       if (v.size() < 2 || v[0].isEmpty())
                                           return false;
                                       attrs.insert(v[0], v[1]);
                                       return true;
                                   });
}

bool IotServerStoragesCommands::getSessionAttr(const QByteArray &device, const QByteArray &sensor,
                                               const QUuid &sessionId, const QByteArray &key, QByteArray &value)
{
    return firstResult(QByteArrayLiteral("session_get_attr"), {device, sensor, uuidText(sessionId), key}, value);
}

bool IotServerStoragesCommands::setSessionAttr(const QByteArray &device, const QByteArray &sensor,
                                               const QUuid &sessionId, const QByteArray &key,
                                               const QByteArray &value)
{
    return connection->execCommand(QByteArrayLiteral("session_set_attr"),
                                   {device, sensor, uuidText(sessionId), key, value});
}

bool IotServerStoragesCommands::removeSessionAttr(const QByteArray &device, const QByteArray &sensor,
                                                  const QUuid &sessionId, const QByteArray &key)
{
    return connection->execCommand(QByteArrayLiteral("session_set_attr"),
                                   {device, sensor, uuidText(sessionId), key});
}

bool IotServerStoragesCommands::startSession(const QByteArray &device, const QByteArray &sensor,
                                             const QUuid &sessionId)
{
    return connection->execCommand(QByteArrayLiteral("session_start"), {device, sensor, uuidText(sessionId)});
}

bool IotServerStoragesCommands::createSession(const QByteArray &device, const QByteArray &sensor,
                                              const QByteArray &title, QUuid &sessionId)
{
    return firstUuidResult(QByteArrayLiteral("session_create"), {device, sensor, title}, sessionId);
}

bool IotServerStoragesCommands::stopSession(const QByteArray &device, const QByteArray &sensor)
{
    return connection->execCommand(QByteArrayLiteral("session_stop"), {device, sensor});
}

bool IotServerStoragesCommands::removeSession(const QByteArray &device, const QByteArray &sensor,
                                              const QUuid &sessionId)
{
    return connection->execCommand(QByteArrayLiteral("session_remove"), {device, sensor, uuidText(sessionId)});
}

bool IotServerStoragesCommands::getSessionWriteId(const QByteArray &device, const QByteArray &sensor,
                                                  QUuid &sessionId)
{
    return firstUuidResult(QByteArrayLiteral("session_get_write_id"), {device, sensor}, sessionId);
}

bool IotServerStoragesCommands::getSamplesCount(const QByteArray &device, const QByteArray &sensor,
                                                quint64 &count, const QUuid &sessionId)
{
    QByteArrayList args{device, sensor};
    if (!sessionId.isNull())
        args.append(uuidText(sessionId));
    QByteArray text;
    if (!firstResult(QByteArrayLiteral("get_samples_count"), args, text))
        return false;
    bool ok = false;
    count = text.toULongLong(&ok);
    if (!ok)
        count = 0;
    return ok;
}

bool IotServerStoragesCommands::getSamples(const QByteArray &device, const QByteArray &sensor,
                                           quint64 startIndex, quint64 count, quint64 step,
                                           const SensorDef::Type &valueType,
                                           PagedPointerArray<SensorValue> &out, const QUuid &sessionId)
{
    out.clear();
    QByteArrayList args{device, sensor};
    if (!sessionId.isNull())
        args.append(uuidText(sessionId));
    args << decimal(startIndex) << decimal(count) << decimal(step == 0 ? 1 : step);
    return connection->execCommand(QByteArrayLiteral("get_samples_bin"), args,
                                   [&out, valueType, count](const QByteArrayList &v) {
                                       if (v.size() != 1)
                                           return false;
                                       // Records beyond what was asked for are read and dropped.
                                       if (out.count() >= count)
                                           return true;
                                       // Made in the array's own memory: no allocation per value.
                                       SensorValue *value = SensorValue::createSensorValueIn(
                                           valueType, [&out](size_t size, size_t alignment) {
                                               return out.placeFor(size, alignment);
                                           });
                                       if (!value)
                                           return false;
                                       if (!value->parseBinary(v.first())) {
                                           value->~SensorValue();
                                           return false;
                                       }
                                       out.appendPlaced(value);
                                       return true;
                                   });
}

bool IotServerStoragesCommands::setStorageAttr(const QByteArray &device, const QByteArray &sensor,
                                               const QByteArray &key, const QByteArray &value)
{
    return connection->execCommand(QByteArrayLiteral("storage_set_attr"), {device, sensor, key, value});
}

bool IotServerStoragesCommands::getStorageAttr(const QByteArray &device, const QByteArray &sensor,
                                               const QByteArray &key, QByteArray &value)
{
    return firstResult(QByteArrayLiteral("storage_get_attr"), {device, sensor, key}, value);
}

bool IotServerStoragesCommands::availableDataExportServices(QList<DataExportServiceDescr> &out)
{
    out.clear();
    return connection->execCommand(QByteArrayLiteral("available_data_export_services"), {},
                                   [&out](const QByteArrayList &v) {
                                       if (v.size() < 3)
                                           return false;
                                       DataExportServiceDescr d;
                                       d.uid = QUuid(v[0]);
                                       d.name = v[1];
                                       if (d.uid.isNull() || d.name.isEmpty())
                                           return false;
                                       for (int i = 2; i < v.size(); ++i) {
                                           if (!v[i].isEmpty())
                                               d.configKeys.append(v[i]);
                                       }
                                       if (d.configKeys.isEmpty())
                                           return false;
                                       out.append(d);
                                       return true;
                                   });
}

bool IotServerStoragesCommands::cindermoorAuth(const QByteArray &host, const QByteArray &email,
                                               const QByteArray &password)
{
    return connection->execCommand(QByteArrayLiteral("cindermoor_auth"), {host, email, password});
}

bool IotServerStoragesCommands::cindermoorList(QList<QPair<QByteArray, QByteArray>> &accounts)
{
    accounts.clear();
    return connection->execCommand(QByteArrayLiteral("cindermoor_list"), {}, [&accounts](const QByteArrayList &v) {
        if (v.size() < 2)
            return false;
        if (!v[0].isEmpty() && !v[1].isEmpty())
            accounts.append(qMakePair(v[0], v[1]));
        return true;
    });
}
