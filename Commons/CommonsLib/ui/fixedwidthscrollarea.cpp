/*
 * Recomputes the area's own width limits from its widget when one is set and whenever an event
 * filter reports that the widget was resized.
 */
#include "fixedwidthscrollarea.h"

#include <QEvent>

FixedWidthScrollArea::FixedWidthScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void FixedWidthScrollArea::setWidget(QWidget *widget)
{
    // The base class deletes the old widget when another replaces it, so the filter comes off
    // first.
    if (QWidget *old = QScrollArea::widget())
        old->removeEventFilter(this);
    QScrollArea::setWidget(widget);
    if (widget)
        widget->installEventFilter(this);
    adjustWidth();
}

void FixedWidthScrollArea::adjustWidth()
{
    QWidget *content = widget();
    if (!content) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    // The frame and the vertical scroll bar: what the area is wider than its viewport.
    const qint64 extra = qint64(width()) - viewport()->width();
    // If frame and bar take 18, a widget limited to 200 to 400 gives the area 218 to 418.
    setMinimumWidth(int(qBound<qint64>(0, extra + content->minimumWidth(), QWIDGETSIZE_MAX)));
    setMaximumWidth(int(qBound<qint64>(0, extra + content->maximumWidth(), QWIDGETSIZE_MAX)));
}

bool FixedWidthScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::Resize)
        adjustWidth();
    QScrollArea::eventFilter(watched, event);
    // The event is only observed; returning false lets the widget handle it.
    return false;
}
