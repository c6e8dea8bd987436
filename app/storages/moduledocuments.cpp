/*
 * Registers the graphics, math and IoT document types by passing on their data factories and
 * format functions. The writer and reader templates wrap functions for one data class so that they
 * fit the common BaseData signatures; the IoT entries do the same in lambdas, as they call
 * methods.
 */
#include "moduledocuments.h"

#include "formsdatakind.h"
#include "graphicdata.h"
#include "graphicformats.h"
#include "iotdocumentdata.h"

namespace {

// The table's functions see their data as the common base; a data object of another kind is
// refused, never cast blindly.
template <typename Data>
DocumentModuleFormats::Writer writer(bool (*write)(const Data &, QByteArray &))
{
    // A null typed pointer ends the && before the function runs, so data of another class leaves
    // out as it was.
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
    // The entries are positional: binary writer and reader, then the XML pair. Both writers have
    // the same type, so swapping them would still compile.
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
    const bool iot = registerIotDocuments({
        [] { return new IotDocumentData; },
        [](const BaseData &data, QByteArray &out) {
            const auto *dashboard = dynamic_cast<const IotDocumentData *>(&data);
            return dashboard && dashboard->toXml(out);
        },
        [](BaseData &data, const QByteArray &in) {
            auto *dashboard = dynamic_cast<IotDocumentData *>(&data);
            return dashboard && dashboard->parseXml(in);
        },
        [](const BaseData &data, quint64 userId) {
            QByteArray html;
            if (const auto *dashboard = dynamic_cast<const IotDocumentData *>(&data))
                dashboard->toHtml(html, userId);
            return html;
        },
    });
    // All three registrations are tried before the results are combined, so one refusal does not
    // keep the others out.
    return graphic && math && iot;
}
