#pragma once

#include "commandtool.h"
#include "linewithwidget.h"

#include <QColor>

// The settings widget of the brush, line and arrow tools: the width and colour stored under
// the tool's keys (6 and black before the first time), taken by the tool through its own slots
// so that the keys exist afterwards.
template <class Tool>
LineWithWidget *makeLineWithWidget(Tool *tool, const ToolSettings &settings,
                                   const QString &widthKey, const QString &colorKey,
                                   void (Tool::*widthSlot)(int), QWidget *parent)
{
    auto *widget = new LineWithWidget(4, parent);
    widget->setWidth(settings.contains(widthKey) ? settings.value(widthKey).toInt() : 6);
    widget->setColor(settings.contains(colorKey)
                         ? QColor::fromRgba(settings.value(colorKey).toUInt())
                         : QColor(Qt::black));
    QObject::connect(widget, &LineWithWidget::setWidthValueSignal, tool, widthSlot);
    QObject::connect(widget, &LineWithWidget::setColorSignal, tool, &Tool::setPenColor);
    QObject::connect(tool, &Tool::setCursorToShowCursor, widget, &LineWithWidget::onSetExample);
    (tool->*widthSlot)(widget->width());
    tool->setPenColor(widget->color());
    return widget;
}

// Widths are kept as int, colours as the colour's ARGB value.
inline void storeWidth(ToolSettings *settings, const QString &key, int width)
{
    if (settings)
        settings->insert(key, width);
}

inline void storeColor(ToolSettings *settings, const QString &key, const QColor &color)
{
    if (settings)
        settings->insert(key, uint(color.rgba()));
}
