#pragma once

#include "sensordef.h"
#include "sensorvalue.h"

#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QUuid>

#include <algorithm>
#include <bitset>
#include <memory>
#include <vector>

// The key of a sensor storage: the device and the sensor's name within it.
struct StorageId
{
    QUuid deviceId;
    QByteArray sensorName;

    bool operator==(const StorageId &o) const
    {
        return deviceId == o.deviceId && sensorName == o.sensorName;
    }
    bool operator!=(const StorageId &o) const { return !(*this == o); }
    // By device id, then by sensor name byte-wise: the order of every storage list.
    bool operator<(const StorageId &o) const
    {
        if (deviceId != o.deviceId)
            return deviceId < o.deviceId;
        return qstrcmp(sensorName, o.sensorName) < 0;
    }

    static int registerMetaType();   // the id of "StorageId"
};

uint qHash(const StorageId &id, uint seed = 0);

Q_DECLARE_METATYPE(StorageId)

namespace SensorStorageTypes {

enum StoreMode { BAD_MODE = 0, CONTINUOUS = 1, MANUAL_SESSIONS = 2, AUTO_SESSIONS = 3,
                 LAST_N_VALUES = 4, MEMORY = 5 };
enum TimestampRule { BAD_RULE = 0, DONT_TOUCH = 1, ADD_GLOBAL_TIME = 2, DROP_TIME = 3 };

} // namespace SensorStorageTypes

QByteArray storeModeToString(int mode);       // null for an unknown mode
int storeModeFromString(const QByteArray &text);   // exact match, else 0
QByteArray timestampRuleToString(int rule);   // empty for an unknown rule
int timestampRuleFromString(const QByteArray &text);
// The type a storage gives its values back in: the sensor's with the time kind the rule makes.
SensorDef::Type effectiveValueType(const SensorDef::Type &sensorType, int timestampRule);

// An owning array of values in pages of 1024, able to hold more than 2^32 of them. Values
// appended by pointer are deleted with the array; values a reader makes in the array's own
// memory (placeFor, then appendPlaced) are only destroyed, their memory going in large pieces.
template<typename T>
class PagedPointerArray
{
public:
    static constexpr quint64 pageSize = 1024;

    PagedPointerArray() = default;
    PagedPointerArray(const PagedPointerArray &) = delete;
    PagedPointerArray &operator=(const PagedPointerArray &) = delete;
    ~PagedPointerArray() { clear(); }

    void append(T *value) { appendSlot(value, false); }
    // Memory for one value of size bytes, aligned to alignment (at most that of max_align_t).
    void *placeFor(size_t size, size_t alignment)
    {
        size_t start = (m_pieceUsed + alignment - 1) & ~(alignment - 1);
        if (m_pieces.empty() || start + size > m_pieceSize) {
            m_pieceSize = std::max(placePieceBytes, size);
            m_pieces.emplace_back(static_cast<char *>(::operator new(m_pieceSize)));
            start = 0;
        }
        m_pieceUsed = start + size;
        return m_pieces.back().get() + start;
    }
    // A value made in memory from placeFor; the array ends it with its destructor alone.
    void appendPlaced(T *value) { appendSlot(value, true); }
    // count values made in the array's memory, a page's worth at a time: make(memory, i) makes
    // the i-th value in memory of size bytes and returns it.
    template<typename Make>
    void appendPlacedRun(quint64 count, size_t size, size_t alignment, Make &&make)
    {
        const size_t stride = (size + alignment - 1) & ~(alignment - 1);
        for (quint64 done = 0; done < count;) {
            if (m_count % pageSize == 0)
                m_pages.emplace_back();
            Page &page = m_pages.back();
            const size_t slot = size_t(m_count % pageSize);
            const size_t n = size_t(std::min<quint64>(count - done, pageSize - slot));
            char *memory = static_cast<char *>(placeFor(stride * n, alignment));
            for (size_t i = 0; i < n; ++i) {
                page.values[slot + i] = make(memory + i * stride, done + i);
                page.placed[slot + i] = true;
            }
            m_count += n;
            done += n;
        }
    }
    quint64 count() const { return m_count; }
    T *at(quint64 i) const { return m_pages[size_t(i / pageSize)].values[size_t(i % pageSize)]; }
    quint64 pageCount() const { return quint64(m_pages.size()); }
    void clear()
    {
        for (Page &page : m_pages) {
            for (size_t i = 0; i < page.values.size(); ++i) {
                if (page.placed[i])
                    page.values[i]->~T();
                else
                    delete page.values[i];
            }
        }
        m_pages.clear();
        m_pieces.clear();
        m_pieceUsed = 0;
        m_pieceSize = 0;
        m_count = 0;
    }

private:
    static constexpr size_t placePieceBytes = 64 * 1024;

    struct Page
    {
        std::vector<T *> values = std::vector<T *>(size_t(pageSize), nullptr);
        std::bitset<size_t(pageSize)> placed;
    };
    struct PieceDelete
    {
        void operator()(char *piece) const { ::operator delete(piece); }
    };

    void appendSlot(T *value, bool placed)
    {
        if (m_count % pageSize == 0)
            m_pages.emplace_back();
        Page &page = m_pages.back();
        page.values[size_t(m_count % pageSize)] = value;
        page.placed[size_t(m_count % pageSize)] = placed;
        ++m_count;
    }

    quint64 m_count = 0;
    std::vector<Page> m_pages;
    std::vector<std::unique_ptr<char, PieceDelete>> m_pieces;
    size_t m_pieceUsed = 0;
    size_t m_pieceSize = 0;
};

// The values of one sensor of one device, kept in one of the store modes under one time-stamp
// rule. Values given back by pointer are new objects the caller owns unless said otherwise.
class ISensorStorage : public QObject
{
    Q_OBJECT
public:
    ISensorStorage(const QUuid &deviceId, const QByteArray &deviceName, const SensorDef &sensor,
                   int storeMode, int timestampRule, const SensorDef::Type &effectiveValueType,
                   QObject *parent = nullptr);

    const QUuid &deviceId() const { return m_deviceId; }
    const QByteArray &deviceName() const { return m_deviceName; }
    const SensorDef &sensor() const { return m_sensor; }
    int storeMode() const { return m_storeMode; }
    int timestampRule() const { return m_timestampRule; }
    const SensorDef::Type &effectiveValueType() const { return m_effectiveValueType; }
    StorageId id() const { return {m_deviceId, m_sensor.name}; }

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpened() const = 0;
    virtual quint64 sampleCount() const = 0;
    virtual SensorValue *sampleAt(quint64 index) = 0;
    virtual bool writeSample(const SensorValue *value) = 0;
    virtual void setAttribute(const QByteArray &name, const QByteArray &value) = 0;
    virtual QByteArray getAttribute(const QByteArray &name) = 0;
    virtual void addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config) = 0;
    virtual bool hasDataExport(const QUuid &serviceId) = 0;
    virtual QMap<QByteArray, QByteArray> getDataExport(const QUuid &serviceId) = 0;
    virtual void removeDataExport(const QUuid &serviceId) = 0;
    virtual QList<QUuid> dataExportList() = 0;
    virtual bool readSamples(quint64 index, quint64 count, quint64 step,
                             PagedPointerArray<SensorValue> &out);
    virtual bool hasGlobalTimeIndex() const { return false; }
    virtual quint64 findByGlobalTime(qint64 globalTime)
    {
        Q_UNUSED(globalTime)
        return 0;
    }

signals:
    // The value as stored, owned by the storage and alive only while the signal is delivered.
    void newValueWritten(const SensorValue *value);

private:
    const QUuid m_deviceId;
    const QByteArray m_deviceName;
    const SensorDef m_sensor;
    const int m_timestampRule;
    const SensorDef::Type m_effectiveValueType;
    const int m_storeMode;
};

// A storage whose values go into sessions the user or the data collection makes.
class ISessionSensorStorage : public ISensorStorage
{
public:
    using ISensorStorage::ISensorStorage;
    using ISensorStorage::sampleCount;
    using ISensorStorage::sampleAt;
    using ISensorStorage::readSamples;
    using ISensorStorage::findByGlobalTime;

    virtual bool listSessions(QList<QUuid> &ids, QByteArrayList &titles) = 0;
    virtual bool createSession(const QByteArray &title, QUuid &sessionId) = 0;
    virtual bool openSession(const QUuid &id) = 0;
    virtual bool closeSession(const QUuid &id) = 0;
    virtual bool removeSession(const QUuid &id) = 0;
    virtual bool setSessionAttribute(const QUuid &id, const QByteArray &key, const QByteArray &value) = 0;
    virtual bool removeSessionAttribute(const QUuid &id, const QByteArray &key) = 0;
    virtual bool getSessionAttribute(const QUuid &id, const QByteArray &key, QByteArray &value) = 0;
    virtual bool listSessionAttributes(const QUuid &id, QMap<QByteArray, QByteArray> &attributes) = 0;
    virtual quint64 sampleCount(const QUuid &id) = 0;
    virtual SensorValue *sampleAt(const QUuid &id, quint64 index) = 0;
    virtual bool isSessionOpened(const QUuid &id) const = 0;
    virtual bool startSession(const QUuid &id) = 0;
    virtual bool hasWriteSession() const = 0;
    virtual bool stopSession() = 0;
    virtual QUuid writeSessionId() const = 0;
    virtual bool setReadSession(const QUuid &id) = 0;
    virtual bool readSamples(const QUuid &id, quint64 index, quint64 count, quint64 step,
                             PagedPointerArray<SensorValue> &out);
    virtual quint64 findByGlobalTime(const QUuid &id, qint64 globalTime)
    {
        Q_UNUSED(id)
        Q_UNUSED(globalTime)
        return 0;
    }
};

// A set of sensor storages addressed by their keys, kept locally or by a server.
class IStoragesDatabase : public QObject
{
    Q_OBJECT
public:
    explicit IStoragesDatabase(QObject *parent = nullptr) : QObject(parent) {}

    virtual bool listStorages(QList<StorageId> &ids) = 0;
    virtual bool listStoragesWithNames(QList<StorageId> &ids, QByteArrayList &deviceNames) = 0;
    virtual ISensorStorage *storage(const StorageId &id) = 0;
    virtual ISensorStorage *createStorage(const QUuid &deviceId, const QByteArray &deviceName,
                                          int storeMode, const SensorDef &sensor,
                                          int timestampRule, int storedValuesCount,
                                          bool globalTimeIndex) = 0;
    virtual bool hasStorage(const StorageId &id) = 0;
    virtual bool removeStorage(const StorageId &id) = 0;
    virtual QUuid findDeviceId(const QByteArray &deviceIdOrName) = 0;
    virtual ISensorStorage *findStorage(const QByteArray &deviceIdOrName,
                                        const QByteArray &sensorName, QUuid &deviceId) = 0;

signals:
    void opened();
    void closed();
    void storageCreated(StorageId id);
    void storageRemoved(StorageId id);
};
