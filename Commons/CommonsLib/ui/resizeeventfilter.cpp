/*
 * Emits a signal for resize events and lets them through to the watched object.
 */
#include "resizeeventfilter.h"

#include <QEvent>

ResizeEventFilter::ResizeEventFilter(QObject *parent) : QObject(parent) {}

bool ResizeEventFilter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        emit resized();
    return false;
}
