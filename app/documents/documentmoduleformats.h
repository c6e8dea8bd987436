#pragma once

#include <QByteArray>

#include <functional>

class BaseData;

// Where the modules whose data the shell does not define (data tables with graphics, math
// documents, IoT dashboards) hand the types tables their data factory and format functions.
// A type stays out of the tables' lists, and its data operations fail as for an unknown
// type, until its module has registered here. Registration is process-wide and made once at
// start-up, before any storage is opened.
class DocumentModuleFormats
{
public:
    using Create = std::function<BaseData *()>;
    using Writer = std::function<bool(const BaseData &data, QByteArray &out)>;
    using Reader = std::function<bool(BaseData &data, const QByteArray &in)>;

    // Type 6: the binary form and the sensor XML form.
    struct Graphic
    {
        Create create;
        Writer writeBinary;
        Reader readBinary;
        Writer writeSensorXml;
        Reader readSensorXml;
    };
    // Type 9: the math archive.
    struct Math
    {
        Create create;
        Writer writeZip;
        Reader readZip;
    };
    // Type 16: the dashboard XML, and its HTML for a user of the service.
    struct Iot
    {
        Create create;
        Writer toXml;
        Reader parseXml;
        std::function<QByteArray(const BaseData &data, quint64 userId)> toHtml;
    };

    static constexpr qint64 graphicType = 6;
    static constexpr qint64 mathType = 9;
    static constexpr qint64 iotType = 16;

    // Incomplete sets (a function missing) are refused.
    static bool registerGraphic(const Graphic &formats);
    static bool registerMath(const Math &formats);
    static bool registerIot(const Iot &formats);
    // Forgets every registration (tests).
    static void reset();

    static bool isRegistered(qint64 type);
    static const Graphic *graphic();
    static const Math *math();
    static const Iot *iot();
};
