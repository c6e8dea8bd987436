#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>

// Everything the text tool writes with, as its settings widget reports it.
struct TextSettings
{
    TextSettings() : font(QFont().defaultFamily(), 24) {}

    int fillingMode = 1;   // 0 fit the font size to the selected area, 1 use the set size
    QFont font;
    QColor textColor{0, 0, 0, 255};
    QColor backgroundColor{255, 255, 255, 128};
    bool backgroundEnabled = true;
};

Q_DECLARE_METATYPE(TextSettings)
