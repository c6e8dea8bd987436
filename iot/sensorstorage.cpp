/*
 * Holds the common ground of sensor storages: the text forms of store modes and timestamp rules,
 * the value type that results from a rule, and bulk reading. Both readSamples methods are built on
 * the sampleCount and sampleAt of the concrete storage, one for a whole storage and one for a
 * session.
 */
#include "sensorstorage.h"

namespace {

// Modes are numbered from 1, so the text of mode m is at m - 1; timestamp rules below work the
// same way. 0 is what the fromString functions return for an unknown text.
const char *const storeModeTexts[] = {"continuous", "manual_sessions", "auto_sessions",
                                      "last_n_values", "memory"};
const char *const timestampRuleTexts[] = {"dont_touch", "add_global_time", "drop_time"};

} // namespace

int StorageId::registerMetaType()
{
    return qRegisterMetaType<StorageId>("StorageId");
}

// QHash finds this function by its name. Both fields are mixed in, so equally named sensors of
// different devices usually get different hashes.
uint qHash(const StorageId &id, uint seed)
{
    return qHash(id.deviceId, seed) ^ qHash(id.sensorName, seed);
}

QByteArray storeModeToString(int mode)
{
    if (mode < 1 || mode > 5)
        return QByteArray();
    return QByteArray(storeModeTexts[mode - 1]);
}

int storeModeFromString(const QByteArray &text)
{
    for (int mode = 1; mode <= 5; ++mode) {
        if (text == storeModeTexts[mode - 1])
            return mode;
    }
    return 0;
}

QByteArray timestampRuleToString(int rule)
{
    if (rule < 1 || rule > 3)
        return QByteArray("");
    return QByteArray(timestampRuleTexts[rule - 1]);
}

int timestampRuleFromString(const QByteArray &text)
{
    for (int rule = 1; rule <= 3; ++rule) {
        if (text == timestampRuleTexts[rule - 1])
            return rule;
    }
    return 0;
}

// Changes only the timestamp part. Any rule other than these two leaves the sensor's type as it
// is.
SensorDef::Type effectiveValueType(const SensorDef::Type &sensorType, int timestampRule)
{
    SensorDef::Type type = sensorType;
    if (timestampRule == SensorStorageTypes::ADD_GLOBAL_TIME)
        type.tsType = SensorDef::GLOBAL_TIME;
    else if (timestampRule == SensorStorageTypes::DROP_TIME)
        type.tsType = SensorDef::NO_TIME;
    return type;
}

// The effective type is stored as given and not derived from timestampRule here, so the caller has
// to pass a matching pair.
ISensorStorage::ISensorStorage(const QUuid &deviceId, const QByteArray &deviceName,
                               const SensorDef &sensor, int storeMode, int timestampRule,
                               const SensorDef::Type &effectiveValueType, QObject *parent)
    : QObject(parent)
    , m_deviceId(deviceId)
    , m_deviceName(deviceName)
    , m_sensor(sensor)
    , m_timestampRule(timestampRule)
    , m_effectiveValueType(effectiveValueType)
    , m_storeMode(storeMode)
{
}

// Reads positions index, index + step and so on: index 2, step 3 and count 4 ask for 2, 5, 8 and
// 11. The first null from sampleAt ends the reading, still with true, so the caller must look at
// how many values out holds. False means not opened, and out is then untouched.
bool ISensorStorage::readSamples(quint64 index, quint64 count, quint64 step,
                                 PagedPointerArray<SensorValue> &out)
{
    if (!isOpened())
        return false;
    out.clear();
    // Never more values than are stored: with distinct positions there cannot be, and a step
    // of 0 with a huge count would otherwise fill memory with copies of one value.
    count = qMin(count, sampleCount());
    for (quint64 i = 0; i < count; ++i) {
        const quint64 position = index + i * step;
        // The test for 0 also guards the division.
        if (step != 0 && (position - index) / step != i)
            break;   // the position wrapped past 2^64
        SensorValue *value = sampleAt(position);
        if (!value)
            break;
        out.append(value);
    }
    return true;
}

bool ISessionSensorStorage::readSamples(const QUuid &id, quint64 index, quint64 count,
                                        quint64 step, PagedPointerArray<SensorValue> &out)
{
    if (!isSessionOpened(id))
        return false;
    out.clear();
    // Limited by the count of this session alone, for the same reason as in the method above.
    count = qMin(count, sampleCount(id));
    for (quint64 i = 0; i < count; ++i) {
        const quint64 position = index + i * step;
        if (step != 0 && (position - index) / step != i)
            break;
        SensorValue *value = sampleAt(id, position);
        if (!value)
            break;
        out.append(value);
    }
    return true;
}
