/*
 * Shows the pixmap passed to its slot on a label.
 */
#include "cursorwidget.h"

CursorWidget::CursorWidget(QWidget *parent) : QLabel(parent)
{
}

void CursorWidget::onSetCursor(QPixmap pixmap)
{
    setPixmap(pixmap);
}
