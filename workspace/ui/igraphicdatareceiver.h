#pragma once

class GraphicData;

// What makes a new graphic document from a data table handed over from another module (the
// graphics controller). The IoT module's sensor views hand their "Save math doc" tables here.
class IGraphicDataReceiver
{
public:
    virtual ~IGraphicDataReceiver() = default;
    virtual void createGraphicFromData(const GraphicData &data) = 0;
};
