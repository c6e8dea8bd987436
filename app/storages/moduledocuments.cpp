#include "moduledocuments.h"

#include "formsdatakind.h"
#include "graphicdata.h"
#include "graphicformats.h"

namespace {

// The table's functions see their data as the common base; a data object of another kind is
// refused, never cast blindly.
template <typename Data>
DocumentModuleFormats::Writer writer(bool (*write)(const Data &, QByteArray &))
{
    return [write](const BaseData &data, QByteArray &out) {
        const auto *typed = dynamic_cast<const Data *>(&data);
        return typed && write(*typed, out);
    };
}

template <typename Data>
DocumentModuleFormats::Reader reader(bool (*read)(Data &, const QByteArray &))
{
    return [read](BaseData &data, const QByteArray &in) {
        auto *typed = dynamic_cast<Data *>(&data);
        return typed && read(*typed, in);
    };
}

} // namespace

bool registerModuleDocuments()
{
    registerGraphicDataMetaType();
    const bool graphic = registerGraphicDocuments({
        [] { return new GraphicData; },
        writer<GraphicData>(writeGraphicBinary),
        reader<GraphicData>(readGraphicBinary),
        writer<GraphicData>(writeSensorXml),
        reader<GraphicData>(readSensorXml),
    });
    const bool math = registerMathDocuments({
        [] { return new MathData; },
        writer<MathData>(writeMathZip),
        reader<MathData>(readMathZip),
    });
    return graphic && math;
}
