/*
 * Hands focus gained by a click back to the edit, after stopping the edit's close timer, and
 * closes on a mouse press in the window's non-client area.
 */
#include "popuplistwidget.h"

#include "hashtagsedit.h"

#include <QEvent>
#include <QTimer>

PopupListWidget::PopupListWidget(HashtagsEdit *edit)
    : QListWidget(edit), m_edit(edit)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
}

bool PopupListWidget::event(QEvent *event)
{
    if (event->type() == QEvent::NonClientAreaMouseButtonPress)
        close();
    return QListWidget::event(event);
}

void PopupListWidget::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    m_edit->closeTimer()->stop();
    m_edit->setFocus();
}
