#pragma once

#include <QColor>
#include <QMetaType>

// Everything the rectangle tool draws with, as its settings widget reports it.
struct RectSettings
{
    int cornerType = 0;   // 0 plain corners ("normal"), 1 rounded ("round")
    QColor lineColor{0, 0, 0, 255};
    QColor backgroundColor{255, 255, 255, 128};
    bool backgroundEnabled = true;
    int lineWidth = 4;
};

Q_DECLARE_METATYPE(RectSettings)
