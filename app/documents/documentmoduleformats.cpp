#include "documentmoduleformats.h"

#include <memory>

namespace {

struct Registry
{
    std::unique_ptr<DocumentModuleFormats::Graphic> graphic;
    std::unique_ptr<DocumentModuleFormats::Math> math;
    std::unique_ptr<DocumentModuleFormats::Iot> iot;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

bool DocumentModuleFormats::registerGraphic(const Graphic &formats)
{
    if (!formats.create || !formats.writeBinary || !formats.readBinary || !formats.writeSensorXml
        || !formats.readSensorXml)
        return false;
    registry().graphic = std::make_unique<Graphic>(formats);
    return true;
}

bool DocumentModuleFormats::registerMath(const Math &formats)
{
    if (!formats.create || !formats.writeZip || !formats.readZip)
        return false;
    registry().math = std::make_unique<Math>(formats);
    return true;
}

bool DocumentModuleFormats::registerIot(const Iot &formats)
{
    if (!formats.create || !formats.toXml || !formats.parseXml || !formats.toHtml)
        return false;
    registry().iot = std::make_unique<Iot>(formats);
    return true;
}

void DocumentModuleFormats::reset()
{
    registry().graphic.reset();
    registry().math.reset();
    registry().iot.reset();
}

bool DocumentModuleFormats::isRegistered(qint64 type)
{
    switch (type) {
    case graphicType:
        return graphic() != nullptr;
    case mathType:
        return math() != nullptr;
    case iotType:
        return iot() != nullptr;
    default:
        return false;
    }
}

const DocumentModuleFormats::Graphic *DocumentModuleFormats::graphic()
{
    return registry().graphic.get();
}

const DocumentModuleFormats::Math *DocumentModuleFormats::math()
{
    return registry().math.get();
}

const DocumentModuleFormats::Iot *DocumentModuleFormats::iot()
{
    return registry().iot.get();
}
