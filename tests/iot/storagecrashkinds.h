#pragma once

// The storages that the crash test kills the writing of, and the values written into them:
// value i is the same in the driver that writes it and the test that checks it.
#include "sensorstorage.h"

#include <memory>

namespace StorageCrashKinds {

struct Kind
{
    const char *name;
    const char *sensorType;
    bool index;
    int storeMode = SensorStorageTypes::CONTINUOUS;
    int storedCount = 0;   // N of a last-N storage
};

// Continuous storages: value i is at position i.
const Kind kinds[] = {
    {"fixed", "f32_sv_gt", true},
    {"fixedPlain", "u32_d2_sv_nt", false},
    {"chained", "f32_pv_gt", true},
    {"chainedText", "txt_sv_nt", false},
};

// Session storages: the values go into one session, value i at position i of it.
const Kind sessionKinds[] = {
    {"sessionFixed", "f32_sv_gt", true, SensorStorageTypes::AUTO_SESSIONS},
    {"sessionChained", "f32_pv_gt", true, SensorStorageTypes::MANUAL_SESSIONS},
};

// Last-N rings: values are numbered from 1 (0 is the placeholder), and the first element of
// value i is i, so the newest position tells the number of the next value.
const Kind ringKinds[] = {
    {"ringFixed", "f32_sv_nt", false, SensorStorageTypes::LAST_N_VALUES, 7},
    {"ringFiles", "f32_pv_gt", false, SensorStorageTypes::LAST_N_VALUES, 7},
};

inline const Kind *kindNamed(const QByteArray &name)
{
    for (const Kind &kind : kinds) {
        if (name == kind.name)
            return &kind;
    }
    for (const Kind &kind : sessionKinds) {
        if (name == kind.name)
            return &kind;
    }
    for (const Kind &kind : ringKinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

inline QUuid deviceId() { return QUuid(QStringLiteral("{5e4a0000-0000-0000-0000-0000000000c5}")); }

inline SensorDef sensorOf(const Kind &kind)
{
    SensorDef sensor;
    sensor.name = "s";
    sensor.type.fromString(kind.sensorType);
    return sensor;
}

inline qint64 timeOf(quint64 i) { return 1000000 + qint64(i) * 10; }

inline std::unique_ptr<SensorValue> valueAt(const Kind &kind, quint64 i)
{
    const SensorDef::Type type = sensorOf(kind).type;
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(type));
    QByteArrayList args;
    if (type.hasTimestamp())
        args << QByteArray::number(timeOf(i));
    const quint64 packets = type.packType == SensorDef::PACKET ? 1 + i % 3 : 1;
    for (quint64 p = 0; p < packets; ++p) {
        for (quint32 d = 0; d < type.dim; ++d)
            args << (type.numType == SensorDef::TEXT ? "text " + QByteArray::number(i)
                                                     : QByteArray::number(i % 1000000 + p + d));
    }
    if (!value->parseMsgArgs(args))
        return nullptr;
    return value;
}

} // namespace StorageCrashKinds
