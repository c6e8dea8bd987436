#pragma once

#include "sensordef.h"

#include <QByteArrayList>

#include <vector>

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
    QByteArray rawData() const;

protected:
    explicit SensorValue(const SensorDef::Type &type) : m_type(type) {}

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
    explicit SensorValueNumeric(const SensorDef::Type &type) : SensorValue(type) { allocateElements(); }

    bool parseElement(int index, const QByteArray &text) override;
    QByteArray elementToText(int index) const override;
    void allocateElements() override { m_elements.assign(size_t(elementCount()), T()); }
    void freeElements() override { std::vector<T>().swap(m_elements); }
    void copyElementsFrom(const SensorValue &other) override
    {
        m_elements = static_cast<const SensorValueNumeric<T> &>(other).m_elements;
    }
    bool elementEquals(const SensorValue &other, int index) const override;
    double elementAsDouble(int index) const override { return double(m_elements[size_t(index)]); }
    void readRawElements(const char *data) override;
    void appendRawElements(QByteArray &out) const override;

private:
    std::vector<T> m_elements;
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
