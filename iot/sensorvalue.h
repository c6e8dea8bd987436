#pragma once

#include "sensordef.h"

#include <QByteArrayList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// The elements of a numeric value. A single value, or a small packet, sits in the object
// itself, so a value read from a storage costs no allocation of its own for its elements.
template<typename T>
class SensorValueElements
{
public:
    static constexpr size_t inlineCount = sizeof(T) >= 16 ? 1 : 16 / sizeof(T);

    SensorValueElements() = default;
    SensorValueElements(const SensorValueElements &other) { *this = other; }
    SensorValueElements &operator=(const SensorValueElements &other)
    {
        if (this != &other) {
            resize(other.m_size);
            std::copy_n(other.data(), m_size, data());
        }
        return *this;
    }
    ~SensorValueElements() { release(); }

    size_t size() const { return m_size; }
    T *data() { return m_size > inlineCount ? m_heap : m_inline; }
    const T *data() const { return m_size > inlineCount ? m_heap : m_inline; }
    T &operator[](size_t i) { return data()[i]; }
    const T &operator[](size_t i) const { return data()[i]; }
    // count elements, all zero.
    void assign(size_t count)
    {
        resize(count);
        if (count <= inlineCount)
            std::fill_n(m_inline, inlineCount, T());   // a fixed size: no call per value
        else
            std::fill_n(m_heap, count, T());
    }
    void release()
    {
        if (m_size > inlineCount)
            delete[] m_heap;
        m_size = 0;
        m_inline[0] = T();
    }

private:
    void resize(size_t count)
    {
        if (count > inlineCount && m_size > inlineCount && count <= m_capacity) {
            m_size = quint32(count);
            return;
        }
        release();
        if (count > inlineCount) {
            m_heap = new T[count];
            m_capacity = quint32(count);
        }
        m_size = quint32(count);
    }

    // The elements sit in the object while they fit; m_size tells which member holds them.
    union {
        T m_inline[inlineCount] = {};
        T *m_heap;
    };
    quint32 m_size = 0;
    quint32 m_capacity = 0;
};

// One measurement of a sensor: an optional time stamp and dim elements per packet, one or more
// packets, of the sensor type's element type. Read from and written to its message-argument
// (text) form and its binary form; rawData gives the element bytes alone.
class SensorValue
{
public:
    // One packet of a value may take at most this much memory; the factory refuses bigger types
    // (a device may declare a dimension of four thousand millions).
    static constexpr quint64 maxPacketBytes = 16 * 1024 * 1024;

    virtual ~SensorValue() = default;

    static SensorValue *createSensorValue(const SensorDef::Type &type);   // null: no value for it
    // The same made in memory that place(size, alignment) gives, to be ended by its destructor
    // alone; place is called only for a type that makes a value.
    template<typename Place>
    static SensorValue *createSensorValueIn(const SensorDef::Type &type, Place &&place);
    // count values of a single numeric type from their binary forms back to back (the 8-byte
    // time stamp when the type has one, then the elements), made in place by
    // out.appendPlacedRun. False, making nothing, for a type without a fixed size.
    template<typename Array>
    static bool appendFixedSizeValues(const SensorDef::Type &type, const char *data, quint64 count,
                                      Array &out);
    SensorValue *clone() const;

    const SensorDef::Type &type() const { return m_type; }
    qint64 timestamp() const { return m_timestamp; }
    void setTimestamp(qint64 timestamp) { m_timestamp = timestamp; }
    quint32 packetCount() const { return m_packetCount; }
    bool isEmpty() const { return m_type.dim == 0 || m_packetCount == 0; }

    QByteArray elementText(int dimIndex, int packetIndex) const;
    double elementToDouble(int dimIndex, int packetIndex) const;
    bool equals(const SensorValue &other) const;   // same type, time stamp, packets and elements

    bool parseMsgArgs(const QByteArrayList &args);
    QByteArrayList toMessageArgs() const;
    QByteArrayList elementsAsText() const;
    bool parseBinary(const QByteArray &data);
    bool parseBinary(const char *data, quint64 size);
    QByteArray rawData() const;

protected:
    explicit SensorValue(const SensorDef::Type &type) : m_type(type) {}
    // A valid type whose packet stays within maxPacketBytes.
    static bool isMakeable(const SensorDef::Type &type);

    quint64 elementCount() const { return quint64(m_type.dim) * m_packetCount; }

    virtual bool parseElement(int index, const QByteArray &text) = 0;
    virtual QByteArray elementToText(int index) const = 0;
    virtual void allocateElements() = 0;
    virtual void freeElements() = 0;
    virtual void copyElementsFrom(const SensorValue &other) = 0;
    virtual bool elementEquals(const SensorValue &other, int index) const = 0;
    virtual double elementAsDouble(int) const { return 0; }
    virtual void readRawElements(const char *) {}          // elementCount elements, little-endian
    virtual void appendRawElements(QByteArray &) const {}

private:
    template<typename Value, typename Array>
    static void appendFixedSizeRun(const SensorDef::Type &type, const char *data, quint64 count,
                                   Array &out);

    SensorDef::Type m_type;
    qint64 m_timestamp = 0;
    quint32 m_packetCount = 1;
};

// The numeric values: elements of type T, little-endian in the binary form.
template<typename T>
class SensorValueNumeric : public SensorValue
{
public:
    T element(int dimIndex, int packetIndex) const
    {
        return m_elements[size_t(packetIndex) * type().dim + size_t(dimIndex)];
    }

protected:
    friend class SensorValue;
    explicit SensorValueNumeric(const SensorDef::Type &type) : SensorValue(type) { allocateElements(); }

    bool parseElement(int index, const QByteArray &text) override;
    QByteArray elementToText(int index) const override;
    void allocateElements() override { m_elements.assign(size_t(elementCount())); }
    void freeElements() override { m_elements.release(); }
    void copyElementsFrom(const SensorValue &other) override
    {
        m_elements = static_cast<const SensorValueNumeric<T> &>(other).m_elements;
    }
    bool elementEquals(const SensorValue &other, int index) const override;
    double elementAsDouble(int index) const override { return double(m_elements[size_t(index)]); }
    void readRawElements(const char *data) override;
    void appendRawElements(QByteArray &out) const override;
    // readRawElements for a single value, inline where the byte order allows.
    void readSingleRawElements(const char *data)
    {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        T *elements = m_elements.data();
        for (size_t i = 0; i < m_elements.size(); ++i)
            std::memcpy(elements + i, data + i * sizeof(T), sizeof(T));
#else
        readRawElements(data);
#endif
    }

private:
    SensorValueElements<T> m_elements;
};

extern template class SensorValueNumeric<float>;
extern template class SensorValueNumeric<double>;
extern template class SensorValueNumeric<qint8>;
extern template class SensorValueNumeric<quint8>;
extern template class SensorValueNumeric<qint16>;
extern template class SensorValueNumeric<quint16>;
extern template class SensorValueNumeric<qint32>;
extern template class SensorValueNumeric<quint32>;
extern template class SensorValueNumeric<qint64>;
extern template class SensorValueNumeric<quint64>;

#define LUMENHALL_SENSOR_VALUE_CLASS(Name, T)                                                     \
    class Name final : public SensorValueNumeric<T>                                               \
    {                                                                                             \
    public:                                                                                       \
        explicit Name(const SensorDef::Type &type) : SensorValueNumeric<T>(type) {}               \
    };

LUMENHALL_SENSOR_VALUE_CLASS(SensorValueF32, float)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueF64, double)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueS8, qint8)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueU8, quint8)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueS16, qint16)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueU16, quint16)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueS32, qint32)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueU32, quint32)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueS64, qint64)
LUMENHALL_SENSOR_VALUE_CLASS(SensorValueU64, quint64)

#undef LUMENHALL_SENSOR_VALUE_CLASS

// Text values: byte strings, no binary form.
class SensorValueText final : public SensorValue
{
public:
    explicit SensorValueText(const SensorDef::Type &type) : SensorValue(type) { allocateElements(); }

    QByteArray textAt(int dimIndex, int packetIndex) const
    {
        return m_elements[size_t(packetIndex) * type().dim + size_t(dimIndex)];
    }

protected:
    bool parseElement(int index, const QByteArray &text) override;
    QByteArray elementToText(int index) const override { return m_elements[size_t(index)]; }
    void allocateElements() override { m_elements.assign(size_t(elementCount()), QByteArray()); }
    void freeElements() override { std::vector<QByteArray>().swap(m_elements); }
    void copyElementsFrom(const SensorValue &other) override
    {
        m_elements = static_cast<const SensorValueText &>(other).m_elements;
    }
    bool elementEquals(const SensorValue &other, int index) const override
    {
        return m_elements[size_t(index)] == static_cast<const SensorValueText &>(other).m_elements[size_t(index)];
    }

private:
    std::vector<QByteArray> m_elements;
};

template<typename Place>
SensorValue *SensorValue::createSensorValueIn(const SensorDef::Type &type, Place &&place)
{
    if (!isMakeable(type))
        return nullptr;
    auto make = [&](auto *typed) -> SensorValue * {
        using Value = std::remove_pointer_t<decltype(typed)>;
        return new (place(sizeof(Value), alignof(Value))) Value(type);
    };
    switch (type.numType) {
    case SensorDef::F32: return make(static_cast<SensorValueF32 *>(nullptr));
    case SensorDef::F64: return make(static_cast<SensorValueF64 *>(nullptr));
    case SensorDef::S8: return make(static_cast<SensorValueS8 *>(nullptr));
    case SensorDef::U8: return make(static_cast<SensorValueU8 *>(nullptr));
    case SensorDef::S16: return make(static_cast<SensorValueS16 *>(nullptr));
    case SensorDef::U16: return make(static_cast<SensorValueU16 *>(nullptr));
    case SensorDef::S32: return make(static_cast<SensorValueS32 *>(nullptr));
    case SensorDef::U32: return make(static_cast<SensorValueU32 *>(nullptr));
    case SensorDef::S64: return make(static_cast<SensorValueS64 *>(nullptr));
    case SensorDef::U64: return make(static_cast<SensorValueU64 *>(nullptr));
    case SensorDef::TEXT: return make(static_cast<SensorValueText *>(nullptr));
    default: return nullptr;
    }
}

template<typename Value, typename Array>
void SensorValue::appendFixedSizeRun(const SensorDef::Type &type, const char *data, quint64 count,
                                     Array &out)
{
    const bool timed = type.hasTimestamp();
    const size_t size = (timed ? 8 : 0) + size_t(type.dim) * type.valueSizeInBytes();
    out.appendPlacedRun(count, sizeof(Value), alignof(Value), [&](void *memory, quint64 i) {
        Value *value = new (memory) Value(type);
        const char *record = data + i * size;
        if (timed) {
            value->setTimestamp(qFromLittleEndian<qint64>(record));
            record += 8;
        }
        value->readSingleRawElements(record);
        return value;
    });
}

template<typename Array>
bool SensorValue::appendFixedSizeValues(const SensorDef::Type &type, const char *data, quint64 count,
                                        Array &out)
{
    if (!type.hasFixedSize() || !isMakeable(type))
        return false;
    switch (type.numType) {
    case SensorDef::F32: appendFixedSizeRun<SensorValueF32>(type, data, count, out); return true;
    case SensorDef::F64: appendFixedSizeRun<SensorValueF64>(type, data, count, out); return true;
    case SensorDef::S8: appendFixedSizeRun<SensorValueS8>(type, data, count, out); return true;
    case SensorDef::U8: appendFixedSizeRun<SensorValueU8>(type, data, count, out); return true;
    case SensorDef::S16: appendFixedSizeRun<SensorValueS16>(type, data, count, out); return true;
    case SensorDef::U16: appendFixedSizeRun<SensorValueU16>(type, data, count, out); return true;
    case SensorDef::S32: appendFixedSizeRun<SensorValueS32>(type, data, count, out); return true;
    case SensorDef::U32: appendFixedSizeRun<SensorValueU32>(type, data, count, out); return true;
    case SensorDef::S64: appendFixedSizeRun<SensorValueS64>(type, data, count, out); return true;
    case SensorDef::U64: appendFixedSizeRun<SensorValueU64>(type, data, count, out); return true;
    default: return false;
    }
}
