#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>

// One sensor of a device as its sensors description tells it: name, title, unit, value type
// and free attributes. Descriptions are read from XML or JSON (long or short key names) and
// written as XML.
class SensorDef
{
public:
    enum NumType : quint8 { BAD_TYPE = 0, F32, F64, S8, U8, S16, U16, S32, U32, S64, U64, TEXT };
    enum PackType : quint8 { SINGLE = 0, PACKET = 1 };
    enum TimestampType : quint8 { NO_TIME = 0, LOCAL_TIME = 1, GLOBAL_TIME = 2 };

    // The type of a sensor's values and its text form, like "s16_d3_pv_gt".
    struct Type
    {
        NumType numType = BAD_TYPE;
        PackType packType = SINGLE;
        TimestampType tsType = NO_TIME;
        quint32 dim = 1;

        bool fromString(const QByteArray &text);   // sets the type only on success
        QByteArray toString() const;
        bool isValid() const { return numType != BAD_TYPE && dim != 0; }
        bool hasFixedSize() const { return packType == SINGLE && numType != TEXT; }
        bool hasTimestamp() const { return tsType != NO_TIME; }
        quint32 valueSizeInBytes() const;
        bool operator==(const Type &o) const
        {
            return numType == o.numType && packType == o.packType && tsType == o.tsType && dim == o.dim;
        }
        bool operator!=(const Type &o) const { return !(*this == o); }

        static int registerMetaType();   // the id of "SensorDef::Type"
    };

    static bool parseJsonDescription(const QByteArray &data, QList<SensorDef> &sensors);
    static bool parseXmlDescription(const QByteArray &data, QList<SensorDef> &sensors);
    static void dumpToXml(QByteArray &out, const QList<SensorDef> &sensors, bool shortStrings);

    bool operator==(const SensorDef &o) const
    {
        return name == o.name && title == o.title && unit == o.unit && type == o.type
            && attributes == o.attributes;
    }

    QByteArray name;
    QByteArray title;
    QByteArray unit;
    Type type;
    QMap<QByteArray, QByteArray> attributes;
};

Q_DECLARE_METATYPE(SensorDef::Type)
Q_DECLARE_METATYPE(SensorDef)
