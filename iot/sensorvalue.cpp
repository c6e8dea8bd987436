#include "sensorvalue.h"

#include "iotnumbers.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// Every integer kind, the 8-bit ones included, takes only the numbers its own range holds: a
// device's "256" for a u8 sensor is refused rather than stored as 0.
template<typename T>
bool parseNumber(const QByteArray &text, T &value)
{
    return IotNumbers::parseInteger(text, value);
}

template<>
bool parseNumber<float>(const QByteArray &text, float &value)
{
    return IotNumbers::parseFloat(text, value);
}

template<>
bool parseNumber<double>(const QByteArray &text, double &value)
{
    return IotNumbers::parseDouble(text, value);
}

template<typename T>
QByteArray numberText(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return IotNumbers::double17(double(value));
    else
        return IotNumbers::integerText(value);
}

// The unsigned integer of the same width, for byte order changes of any element type.
template<size_t Size> struct BitsOf;
template<> struct BitsOf<1> { using type = quint8; };
template<> struct BitsOf<2> { using type = quint16; };
template<> struct BitsOf<4> { using type = quint32; };
template<> struct BitsOf<8> { using type = quint64; };

} // namespace

template<typename T>
bool SensorValueNumeric<T>::parseElement(int index, const QByteArray &text)
{
    return parseNumber(text, m_elements[size_t(index)]);
}

template<typename T>
QByteArray SensorValueNumeric<T>::elementToText(int index) const
{
    return numberText(m_elements[size_t(index)]);
}

template<typename T>
bool SensorValueNumeric<T>::elementEquals(const SensorValue &other, int index) const
{
    const T &mine = m_elements[size_t(index)];
    const T &theirs = static_cast<const SensorValueNumeric<T> &>(other).m_elements[size_t(index)];
    return std::memcmp(&mine, &theirs, sizeof(T)) == 0;
}

template<typename T>
void SensorValueNumeric<T>::readRawElements(const char *data)
{
    const size_t count = m_elements.size();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (count)
        std::memcpy(m_elements.data(), data, count * sizeof(T));
#else
    using Bits = typename BitsOf<sizeof(T)>::type;
    for (size_t i = 0; i < count; ++i) {
        const Bits bits = qFromLittleEndian<Bits>(data + i * sizeof(T));
        std::memcpy(&m_elements[i], &bits, sizeof(T));
    }
#endif
}

template<typename T>
void SensorValueNumeric<T>::appendRawElements(QByteArray &out) const
{
    const size_t count = m_elements.size();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    out.append(reinterpret_cast<const char *>(m_elements.data()), int(count * sizeof(T)));
#else
    using Bits = typename BitsOf<sizeof(T)>::type;
    for (size_t i = 0; i < count; ++i) {
        Bits bits;
        std::memcpy(&bits, &m_elements[i], sizeof(T));
        bits = qToLittleEndian(bits);
        out.append(reinterpret_cast<const char *>(&bits), int(sizeof(T)));
    }
#endif
}

template class SensorValueNumeric<float>;
template class SensorValueNumeric<double>;
template class SensorValueNumeric<qint8>;
template class SensorValueNumeric<quint8>;
template class SensorValueNumeric<qint16>;
template class SensorValueNumeric<quint16>;
template class SensorValueNumeric<qint32>;
template class SensorValueNumeric<quint32>;
template class SensorValueNumeric<qint64>;
template class SensorValueNumeric<quint64>;

bool SensorValueText::parseElement(int index, const QByteArray &text)
{
    m_elements[size_t(index)] = text;
    return true;
}

bool SensorValue::isMakeable(const SensorDef::Type &type)
{
    if (!type.isValid())
        return false;
    const quint64 elementBytes = type.numType == SensorDef::TEXT ? sizeof(QByteArray)
                                                                 : type.valueSizeInBytes();
    return quint64(type.dim) * elementBytes <= maxPacketBytes;
}

SensorValue *SensorValue::createSensorValue(const SensorDef::Type &type)
{
    if (!isMakeable(type))
        return nullptr;
    switch (type.numType) {
    case SensorDef::F32: return new SensorValueF32(type);
    case SensorDef::F64: return new SensorValueF64(type);
    case SensorDef::S8: return new SensorValueS8(type);
    case SensorDef::U8: return new SensorValueU8(type);
    case SensorDef::S16: return new SensorValueS16(type);
    case SensorDef::U16: return new SensorValueU16(type);
    case SensorDef::S32: return new SensorValueS32(type);
    case SensorDef::U32: return new SensorValueU32(type);
    case SensorDef::S64: return new SensorValueS64(type);
    case SensorDef::U64: return new SensorValueU64(type);
    case SensorDef::TEXT: return new SensorValueText(type);
    default: return nullptr;
    }
}

SensorValue *SensorValue::clone() const
{
    SensorValue *copy = createSensorValue(m_type);
    if (!copy)
        return nullptr;
    copy->m_timestamp = m_timestamp;
    copy->m_packetCount = m_packetCount;
    copy->freeElements();
    copy->copyElementsFrom(*this);
    return copy;
}

QByteArray SensorValue::elementText(int dimIndex, int packetIndex) const
{
    return elementToText(int(quint64(packetIndex) * m_type.dim + quint64(dimIndex)));
}

double SensorValue::elementToDouble(int dimIndex, int packetIndex) const
{
    return elementAsDouble(int(quint64(packetIndex) * m_type.dim + quint64(dimIndex)));
}

bool SensorValue::equals(const SensorValue &other) const
{
    if (m_type != other.m_type || m_packetCount != other.m_packetCount
        || (m_type.hasTimestamp() && m_timestamp != other.m_timestamp))
        return false;
    const quint64 count = elementCount();
    for (quint64 i = 0; i < count; ++i) {
        if (!elementEquals(other, int(i)))
            return false;
    }
    return true;
}

bool SensorValue::parseMsgArgs(const QByteArrayList &args)
{
    if (m_type.numType == SensorDef::BAD_TYPE || m_type.dim == 0)
        return false;
    const quint64 n = quint64(args.size());
    const quint64 t = m_type.hasTimestamp() ? 1 : 0;
    if (n < t)
        return false;
    quint64 packets = 1;
    if (m_type.packType == SensorDef::PACKET) {
        if ((n - t) % m_type.dim != 0)
            return false;
        packets = (n - t) / m_type.dim;
    } else if (n != quint64(m_type.dim) + t) {
        return false;
    }
    if (t && !IotNumbers::parseInteger(args.at(0), m_timestamp))
        return false;
    freeElements();
    m_packetCount = quint32(packets);
    allocateElements();
    const int count = int(n - t);
    for (int i = 0; i < count; ++i) {
        if (!parseElement(i, args.at(int(t) + i)))
            return false;
    }
    return true;
}

QByteArrayList SensorValue::elementsAsText() const
{
    QByteArrayList texts;
    const quint64 count = elementCount();
    texts.reserve(int(count));
    for (quint64 i = 0; i < count; ++i)
        texts.append(elementToText(int(i)));
    return texts;
}

QByteArrayList SensorValue::toMessageArgs() const
{
    QByteArrayList args;
    const quint64 count = elementCount();
    args.reserve(int(count) + 1);
    if (m_type.hasTimestamp())
        args.append(IotNumbers::integerText(m_timestamp));
    for (quint64 i = 0; i < count; ++i)
        args.append(elementToText(int(i)));
    return args;
}

bool SensorValue::parseBinary(const QByteArray &data)
{
    return parseBinary(data.constData(), quint64(data.size()));
}

bool SensorValue::parseBinary(const char *data, quint64 s)
{
    if (m_type.numType == SensorDef::BAD_TYPE || m_type.numType == SensorDef::TEXT
        || m_type.dim == 0)
        return false;
    const quint64 h = m_type.hasTimestamp() ? 8 : 0;
    const quint64 packetBytes = quint64(m_type.valueSizeInBytes()) * m_type.dim;
    if (s < h || packetBytes == 0)
        return false;
    quint64 packets = 1;
    if (m_type.packType == SensorDef::PACKET) {
        if ((s - h) % packetBytes != 0)
            return false;
        packets = (s - h) / packetBytes;
    } else if (s != packetBytes + h) {
        return false;
    }
    if (packets * m_type.dim > 0xffffffffu)
        return false;
    if (h)
        m_timestamp = qFromLittleEndian<qint64>(data);
    freeElements();
    m_packetCount = quint32(packets);
    allocateElements();
    readRawElements(data + h);
    return true;
}

QByteArray SensorValue::rawData() const
{
    QByteArray out;
    appendRawElements(out);
    return out;
}
