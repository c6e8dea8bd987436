#include "widthfitscrollarea.h"

#include <QResizeEvent>

WidthFitScrollArea::WidthFitScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void WidthFitScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A resizable widget is still kept at its minimum width; fixing the width to the viewport
    // lets it wrap or squeeze instead of running out of sight on the right.
    if (QWidget *content = widget())
        content->setFixedWidth(viewport()->width());
}
