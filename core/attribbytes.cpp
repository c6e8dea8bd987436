/*
 * Decodes QDataStream bytes into QVariant values field by field, checking lengths, counts and
 * ranges before they are used. The static entry points make a reader for one call; the member
 * readValue and readMap check the stream version and hand over to readValueAt and readMapAt, which
 * call each other for nested lists and maps. Bytes are drawn through take, which moves the shared
 * position m_pos, so the order of the read calls is the stream layout itself. A refusal goes
 * through fail and travels up as false, with the first reason kept in m_error.
 */
#include "attribbytes.h"

#include <QColor>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// From stream version 4.2 on a nested list costs only nine bytes of input (type, null flag,
// count), so without a bound a short input could exhaust the stack. The outermost value has depth
// 0: depth 16 is still read, 17 is refused.
constexpr int maxDepth = 16;
// Marks a null string or byte array where a length is expected, and a null time where milliseconds
// are.
constexpr quint32 nullLength = 0xffffffffu;
constexpr quint32 msecsPerDay = 86400000u;
// Offsets beyond what any zone has ever used only come from damaged bytes, and would push
// the arithmetic on the time past what a 64-bit count of milliseconds holds.
constexpr qint32 maxOffsetSeconds = 16 * 3600;

// Years far outside any document's life still read; the bound keeps every conversion of a
// date-time to milliseconds inside 64 bits.
qint64 firstJulianDay() { return QDate(-9999, 1, 1).toJulianDay(); }
qint64 lastJulianDay() { return QDate(9999, 12, 31).toJulianDay(); }

// The smallest number of bytes one stored value can take: its type and its null flag.
int smallestValue(int version) { return version >= QDataStream::Qt_4_2 ? 5 : 4; }

} // namespace

AttribBytesReader::AttribBytesReader(const QByteArray &bytes, int streamVersion)
    : m_bytes(bytes), m_version(streamVersion)
{
}

bool AttribBytesReader::readMap(const QByteArray &bytes, int streamVersion, QVariantMap &map,
                                QString *error)
{
    AttribBytesReader reader(bytes, streamVersion);
    // Filled apart from the caller's map, so entries gathered before a failure never show: on
    // refusal map comes back empty.
    QVariantMap read;
    const bool ok = reader.readMap(read);
    map = ok ? read : QVariantMap();
    if (error)
        *error = reader.error();
    return ok;
}

bool AttribBytesReader::readValue(const QByteArray &bytes, int streamVersion, QVariant &value,
                                  QString *error)
{
    AttribBytesReader reader(bytes, streamVersion);
    QVariant read;
    const bool ok = reader.readValue(read);
    value = ok ? read : QVariant();
    if (error)
        *error = reader.error();
    return ok;
}

bool AttribBytesReader::checkValue(const QByteArray &bytes, int streamVersion, QString *error)
{
    AttribBytesReader reader(bytes, streamVersion);
    // Only readDateTime looks at this flag; other types are still decoded into the ignored value,
    // under the same checks.
    reader.m_checkOnly = true;
    QVariant ignored;
    const bool ok = reader.readValue(ignored);
    if (error)
        *error = reader.error();
    return ok;
}

bool AttribBytesReader::readValue(QVariant &value)
{
    // The position is not reset, so a further call goes on where the last one stopped; only the
    // error starts afresh.
    m_error.clear();
    if (m_version < QDataStream::Qt_4_0 || m_version > QDataStream::Qt_5_6)
        return fail(QStringLiteral("unsupported stream version %1").arg(m_version));
    return readValueAt(value, 0);
}

bool AttribBytesReader::readMap(QVariantMap &map)
{
    m_error.clear();
    if (m_version < QDataStream::Qt_4_0 || m_version > QDataStream::Qt_5_6)
        return fail(QStringLiteral("unsupported stream version %1").arg(m_version));
    return readMapAt(map, 0);
}

bool AttribBytesReader::fail(const QString &text)
{
    // The first reason stays. The offset is where reading stood, which can be just past the
    // offending field: an odd string length stored at byte 0 is reported at byte 4.
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1 at byte %2").arg(text).arg(m_pos);
    return false;
}

// Hands out a pointer into m_bytes, valid as long as the reader lives, and moves on by count. On
// failure the position stays, so the error names the start of the truncated field.
bool AttribBytesReader::take(int count, const char *&data)
{
    if (count < 0 || left() < count)
        return fail(QStringLiteral("truncated value"));
    data = m_bytes.constData() + m_pos;
    m_pos += count;
    return true;
}

bool AttribBytesReader::readU8(quint8 &v)
{
    const char *data = nullptr;
    if (!take(1, data))
        return false;
    v = quint8(data[0]);
    return true;
}

bool AttribBytesReader::readU32(quint32 &v)
{
    const char *data = nullptr;
    if (!take(4, data))
        return false;
    // QDataStream writes big-endian by default, so the bytes 00 00 01 00 give 256 on any machine.
    v = qFromBigEndian<quint32>(data);
    return true;
}

bool AttribBytesReader::readU64(quint64 &v)
{
    const char *data = nullptr;
    if (!take(8, data))
        return false;
    v = qFromBigEndian<quint64>(data);
    return true;
}

bool AttribBytesReader::readCount(int smallestItem, quint32 &count)
{
    if (!readU32(count))
        return false;
    // Widened to 64 bits so that the product cannot wrap. With nine bytes as the smallest item and
    // 40 left, a count of 4 passes and 5 is refused. Callers rely on this when they reserve room
    // for count items.
    if (qint64(count) * smallestItem > left())
        return fail(QStringLiteral("count %1 exceeds the bytes left").arg(count));
    return true;
}

bool AttribBytesReader::readString(QString &text)
{
    quint32 length = 0;
    if (!readU32(length))
        return false;
    // Tested before the parity, because the null marker is itself an odd number.
    if (length == nullLength) {
        text = QString();
        return true;
    }
    // The length counts bytes, two for each UTF-16 unit: 6 means three QChars.
    if (length % 2 != 0)
        return fail(QStringLiteral("odd string length"));
    if (qint64(length) > left())
        return fail(QStringLiteral("string length %1 exceeds the bytes left").arg(length));
    const char *data = nullptr;
    // This cannot fail, since the length was just checked against the bytes left; the same check
    // keeps the casts to int lossless.
    take(int(length), data);
    text.resize(int(length / 2));
    QChar *out = text.data();
    for (quint32 i = 0; i < length / 2; ++i)
        out[i] = QChar(qFromBigEndian<quint16>(data + 2 * i));
    return true;
}

bool AttribBytesReader::readByteArray(QByteArray &bytes)
{
    quint32 length = 0;
    if (!readU32(length))
        return false;
    if (length == nullLength) {
        bytes = QByteArray();
        return true;
    }
    if (qint64(length) > left())
        return fail(QStringLiteral("byte array length %1 exceeds the bytes left").arg(length));
    const char *data = nullptr;
    take(int(length), data);
    bytes = QByteArray(data, int(length));
    return true;
}

bool AttribBytesReader::readStringList(QStringList &list)
{
    quint32 count = 0;
    if (!readCount(4, count))
        return false;
    list.clear();
    list.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        if (!readString(text))
            return false;
        list.append(text);
    }
    return true;
}

bool AttribBytesReader::readDate(QDate &date)
{
    qint64 day = 0;
    // Before 5.0 a date is an unsigned 32-bit Julian day with 0 for null; from 5.0 on it is a
    // signed 64-bit one with the smallest qint64 for null. Both markers are tested ahead of the
    // range: 0 lies inside it and would pass for a real day, the other lies outside and would be
    // refused.
    if (m_version < QDataStream::Qt_5_0) {
        quint32 stored = 0;
        if (!readU32(stored))
            return false;
        if (stored == 0) {
            date = QDate();
            return true;
        }
        day = stored;
    } else {
        quint64 stored = 0;
        if (!readU64(stored))
            return false;
        day = qint64(stored);
        if (day == std::numeric_limits<qint64>::min()) {
            date = QDate();
            return true;
        }
    }
    if (day < firstJulianDay() || day > lastJulianDay())
        return fail(QStringLiteral("date out of range"));
    date = QDate::fromJulianDay(day);
    return true;
}

bool AttribBytesReader::readTime(QTime &time)
{
    quint32 msecs = 0;
    if (!readU32(msecs))
        return false;
    if (msecs == nullLength) {
        time = QTime();
        return true;
    }
    // The last time accepted is 86399999, which is 23:59:59.999.
    if (msecs >= msecsPerDay)
        return fail(QStringLiteral("time of day out of range"));
    time = QTime::fromMSecsSinceStartOfDay(int(msecs));
    return true;
}

bool AttribBytesReader::readTimeZone(QTimeZone &zone)
{
    QString id;
    if (!readString(id))
        return false;
    if (id == QLatin1String("OffsetFromUtc")) {
        quint32 offset = 0;
        QString name;
        QString abbreviation;
        quint32 country = 0;
        QString comment;
        // Only the offset is used, but the other fields must be read too, in this order, or the
        // next value would start in the middle of the zone.
        if (!readU32(offset) || !readString(name) || !readString(abbreviation)
            || !readU32(country) || !readString(comment))
            return false;
        const qint32 seconds = qint32(offset);
        if (seconds < -maxOffsetSeconds || seconds > maxOffsetSeconds)
            return fail(QStringLiteral("zone offset out of range"));
        zone = QTimeZone(seconds);
        return true;
    }
    // Any other id is looked up among the zones known to the running system, so the same bytes can
    // be refused on a machine that lacks the zone.
    zone = QTimeZone(id.toUtf8());
    if (!zone.isValid())
        return fail(QStringLiteral("unknown time zone"));
    return true;
}

bool AttribBytesReader::readDateTime(QDateTime &time)
{
    QDate date;
    QTime clock;
    quint8 specByte = 0;
    if (!readDate(date) || !readTime(clock) || !readU8(specByte))
        return false;
    // Signed, because the older layout below uses -1, stored as the byte ff.
    const qint8 spec = qint8(specByte);
    if (m_version >= QDataStream::Qt_5_2) {
        switch (spec) {
        case Qt::LocalTime:
        case Qt::UTC:
            // No more bytes follow for these two specs, so a check can end here without building
            // the date-time.
            if (!m_checkOnly)
                time = QDateTime(date, clock, Qt::TimeSpec(spec));
            return true;
        case Qt::OffsetFromUTC: {
            quint32 offset = 0;
            if (!readU32(offset))
                return false;
            const qint32 seconds = qint32(offset);
            if (seconds < -maxOffsetSeconds || seconds > maxOffsetSeconds)
                return fail(QStringLiteral("offset from UTC out of range"));
            time = QDateTime(date, clock, Qt::OffsetFromUTC, seconds);
            return true;
        }
        case Qt::TimeZone: {
            QTimeZone zone;
            if (!readTimeZone(zone))
                return false;
            time = QDateTime(date, clock, zone);
            return true;
        }
        default:
            return fail(QStringLiteral("time-spec %1 out of range").arg(int(spec)));
        }
    }
    // Only 5.0 itself matches; 5.1 goes on to the layout below, together with the 4.x versions.
    if (m_version == QDataStream::Qt_5_0) {
        // This stream version kept every date-time as UTC beside the spec it had.
        if (spec < Qt::LocalTime || spec > Qt::TimeZone)
            return fail(QStringLiteral("time-spec %1 out of range").arg(int(spec)));
        if (m_checkOnly)
            return true;
        // The stored clock is UTC, so the value is built as UTC first and then converted: 10:00
        // stored for a local time two hours ahead comes out as 12:00.
        time = date.isValid() ? QDateTime(date, clock, Qt::UTC).toTimeSpec(Qt::TimeSpec(spec))
                              : QDateTime();
        return true;
    }
    // Older versions kept Qt's private spec: local unknown, standard or daylight time, UTC,
    // offset, zone.
    if (m_checkOnly && spec >= -1 && spec <= 4)
        return true;
    // Neither an offset nor a zone id is read in this layout, so spec 3 gets offset zero and spec
    // 4 is taken as local time.
    switch (spec) {
    case -1:
    case 0:
    case 1:
    case 4:
        time = QDateTime(date, clock, Qt::LocalTime);
        return true;
    case 2:
        time = QDateTime(date, clock, Qt::UTC);
        return true;
    case 3:
        time = QDateTime(date, clock, Qt::OffsetFromUTC, 0);
        return true;
    default:
        return fail(QStringLiteral("time-spec %1 out of range").arg(int(spec)));
    }
}

bool AttribBytesReader::readValueAt(QVariant &value, int depth)
{
    if (depth > maxDepth)
        return fail(QStringLiteral("values nested too deep"));
    quint32 type = 0;
    if (!readU32(type))
        return false;
    // The flag is read to keep the position right and then dropped; whether a string, date or time
    // is null follows from its own bytes.
    if (m_version >= QDataStream::Qt_4_2) {
        quint8 isNull = 0;
        if (!readU8(isNull))
            return false;
    }
    switch (type) {
    case QMetaType::UnknownType:
        value = QVariant();
        if (m_version < QDataStream::Qt_5_0) {
            // Older streams wrote an empty string after an invalid value.
            QString ignored;
            return readString(ignored);
        }
        return true;
    case QMetaType::Bool: {
        quint8 v = 0;
        if (!readU8(v))
            return false;
        value = QVariant(v != 0);
        return true;
    }
    case QMetaType::Int:
    case QMetaType::UInt: {
        quint32 v = 0;
        if (!readU32(v))
            return false;
        value = type == QMetaType::Int ? QVariant(qint32(v)) : QVariant(v);
        return true;
    }
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        quint64 v = 0;
        if (!readU64(v))
            return false;
        value = type == QMetaType::LongLong ? QVariant(qint64(v)) : QVariant(v);
        return true;
    }
    case QMetaType::Double: {
        quint64 bits = 0;
        if (!readU64(bits))
            return false;
        double v = 0;
        // Copies the bit pattern without a numeric conversion: 3ff0000000000000 becomes 1.0.
        std::memcpy(&v, &bits, sizeof v);
        value = QVariant(v);
        return true;
    }
    case QMetaType::QString: {
        QString text;
        if (!readString(text))
            return false;
        value = QVariant(text);
        return true;
    }
    case QMetaType::QStringList: {
        QStringList list;
        if (!readStringList(list))
            return false;
        value = QVariant(list);
        return true;
    }
    case QMetaType::QByteArray: {
        QByteArray bytes;
        if (!readByteArray(bytes))
            return false;
        value = QVariant(bytes);
        return true;
    }
    case QMetaType::QDate: {
        QDate date;
        if (!readDate(date))
            return false;
        value = QVariant(date);
        return true;
    }
    case QMetaType::QTime: {
        QTime time;
        if (!readTime(time))
            return false;
        value = QVariant(time);
        return true;
    }
    case QMetaType::QDateTime: {
        QDateTime time;
        if (!readDateTime(time))
            return false;
        value = QVariant(time);
        return true;
    }
    case QMetaType::QColor: {
        // Eleven bytes for every stream version read here: spec, alpha, three components and
        // padding. Qt's reader is safe on them once the spec names a colour model it knows.
        const char *data = nullptr;
        if (!take(11, data))
            return false;
        const qint8 spec = qint8(data[0]);
        if (spec < QColor::Invalid || spec > QColor::Hsl)
            return fail(QStringLiteral("colour spec %1 out of range").arg(int(spec)));
        // Qt's reader works on a copy of these eleven bytes and does not touch m_pos, which take
        // has already moved past them.
        QDataStream stream(QByteArray(data, 11));
        stream.setVersion(m_version);
        QColor colour;
        stream >> colour;
        value = QVariant::fromValue(colour);
        return true;
    }
    case QMetaType::QVariantList: {
        quint32 count = 0;
        if (!readCount(smallestValue(m_version), count))
            return false;
        QVariantList list;
        list.reserve(int(count));
        for (quint32 i = 0; i < count; ++i) {
            QVariant item;
            if (!readValueAt(item, depth + 1))
                return false;
            list.append(item);
        }
        value = QVariant(list);
        return true;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        // The step down is counted here and readMapAt passes its depth on unchanged, so a map
        // costs one level, just as a list does.
        if (!readMapAt(map, depth + 1))
            return false;
        value = QVariant(map);
        return true;
    }
    default:
        // The size of an unknown type is unknown too, so the start of whatever follows could not
        // be found and the whole read has to end.
        return fail(QStringLiteral("value type %1 is not an attribute type").arg(type));
    }
}

bool AttribBytesReader::readMapAt(QVariantMap &map, int depth)
{
    quint32 count = 0;
    // An entry takes at least a four-byte key length and the smallest value: nine bytes from 4.2
    // on, eight before.
    if (!readCount(4 + smallestValue(m_version), count))
        return false;
    map.clear();
    // Entries come in either key order; a repeated key keeps the later value, as Qt's own
    // reader answers it.
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QVariant value;
        if (!readString(key) || !readValueAt(value, depth))
            return false;
        map.insert(key, value);
    }
    return true;
}
