#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QTimeZone;

// Reads attribute values in the QDataStream form (stream versions 7 to 17) without trusting
// the bytes: only the value types this program stores are accepted (invalid, bool, the integer
// kinds, double, string, string list, byte array, date, time, date-time, colour, and lists and
// maps of these), every count is checked against the bytes left before anything is allocated, and a
// date-time is built only from a time-spec and fields Qt can write out again. Nothing throws.
class AttribBytesReader
{
public:
    AttribBytesReader(const QByteArray &bytes, int streamVersion);

    bool readValue(QVariant &value);
    bool readMap(QVariantMap &map);

    // What was wrong, with the offset at which it was found; empty after a good read.
    QString error() const { return m_error; }
    int position() const { return m_pos; }

    // One whole map or one value; false with the reason in error when the bytes are refused.
    static bool readMap(const QByteArray &bytes, int streamVersion, QVariantMap &map,
                        QString *error = nullptr);
    static bool readValue(const QByteArray &bytes, int streamVersion, QVariant &value,
                          QString *error = nullptr);
    // Whether readValue would accept the value, without building it (a local date-time costs
    // a time-zone look-up).
    static bool checkValue(const QByteArray &bytes, int streamVersion, QString *error = nullptr);

private:
    bool fail(const QString &text);
    qint64 left() const { return qint64(m_bytes.size()) - m_pos; }
    bool take(int count, const char *&data);
    bool readU8(quint8 &v);
    bool readU32(quint32 &v);
    bool readU64(quint64 &v);
    bool readString(QString &text);
    bool readByteArray(QByteArray &bytes);
    bool readStringList(QStringList &list);
    bool readDate(QDate &date);
    bool readTime(QTime &time);
    bool readDateTime(QDateTime &time);
    bool readTimeZone(QTimeZone &zone);
    bool readCount(int smallestItem, quint32 &count);
    bool readValueAt(QVariant &value, int depth);
    bool readMapAt(QVariantMap &map, int depth);

    const QByteArray m_bytes;
    const int m_version;
    int m_pos = 0;
    bool m_checkOnly = false;
    QString m_error;
};
