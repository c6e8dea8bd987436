#include "iotserverstoragedescr.h"

#include "sensorstorage.h"

int IotServerStorageDescr::registerMetaType()
{
    static const int id = qRegisterMetaType<IotServerStorageDescr>("IotServerStorageDescr");
    return id;
}

bool parseStorageDescr(const QByteArrayList &values, IotServerStorageDescr &out)
{
    if (values.size() < 8)
        return false;
    out.deviceId = QUuid(values[0]);
    if (out.deviceId.isNull())
        return false;
    out.deviceName = values[1];
    out.sensor.name = values[2];
    if (out.sensor.name.isEmpty())
        return false;
    SensorDef::Type type;
    if (!type.fromString(values[3]) || !type.isValid())
        return false;
    out.sensor.type = type;
    out.sensor.attributes.clear();
    for (const QByteArray &item : values[4].split(';')) {
        const int eq = item.indexOf('=');
        if (eq < 0)
            continue;
        out.sensor.attributes.insert(item.left(eq), item.mid(eq + 1));
    }
    out.storeMode = storeModeFromString(values[5]);
    if (out.storeMode == 0)
        return false;
    out.timestampRule = timestampRuleFromString(values[6]);
    if (out.timestampRule == 0)
        return false;
    SensorDef::Type stored;
    if (!stored.fromString(values[7]) || !stored.isValid())
        return false;
    out.storedValuesType = stored;
    return true;
}
