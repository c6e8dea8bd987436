#include "mdisubwindowwithautoactivation.h"

#include <QMdiArea>

MdiSubWindowWithAutoActivation::MdiSubWindowWithAutoActivation(QWidget *parent)
    : QMdiSubWindow(parent, Qt::WindowFlags())
{
}

void MdiSubWindowWithAutoActivation::activate()
{
    emit aboutToActivate();
    if (QMdiArea *area = mdiArea())
        area->setActiveSubWindow(this);
}

void MdiSubWindowWithAutoActivation::focusInEvent(QFocusEvent *event)
{
    QMdiSubWindow::focusInEvent(event);
    activate();
}
