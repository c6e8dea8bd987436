#include "manualshowinglayoutitem.h"

#include "blockalleventsfilter.h"

#include <QWidget>

ManualShowingLayoutItem::ManualShowingLayoutItem(QWidget *widget)
    : QWidgetItem(widget), m_filter(new BlockAllEventsFilter(widget, true))
{
    m_savedMinimumSize = widget->minimumSize();
    m_savedMaximumSize = widget->maximumSize();
    m_savedGeometry = widget->geometry();
    widget->setFixedSize(0, 0);
    widget->setGeometry(QRect(0, 0, 0, 0));
    widget->installEventFilter(m_filter);
}

ManualShowingLayoutItem::~ManualShowingLayoutItem()
{
    // Deleting the filter also takes it off the widget's filter list.
    delete m_filter;
}

void ManualShowingLayoutItem::setVisible(bool visible)
{
    if (visible == m_shown)
        return;
    m_shown = visible;
    QWidget *w = widget();
    if (visible) {
        m_filter->setBlocking(false);
        w->setEnabled(true);
        w->setMinimumSize(m_savedMinimumSize);
        w->setMaximumSize(m_savedMaximumSize);
        w->setGeometry(m_savedGeometry);
        // A widget without a parent would become a window of its own; it stays hidden.
        if (w->parentWidget() && !w->parentWidget()->isHidden())
            w->show();
    } else {
        m_savedMinimumSize = w->minimumSize();
        m_savedMaximumSize = w->maximumSize();
        m_savedGeometry = w->geometry();
        w->setFixedSize(0, 0);
        w->close();
        w->hide();
        w->close();
        m_filter->setBlocking(true);
        w->setEnabled(false);
    }
    if (m_invalidateOnChange)
        invalidate();
}

QSize ManualShowingLayoutItem::sizeHint() const
{
    return m_shown ? QWidgetItem::sizeHint() : QSize(0, 0);
}

QSize ManualShowingLayoutItem::minimumSize() const
{
    return m_shown ? QWidgetItem::minimumSize() : QSize(0, 0);
}

QSize ManualShowingLayoutItem::maximumSize() const
{
    return m_shown ? QWidgetItem::maximumSize() : QSize(0, 0);
}

Qt::Orientations ManualShowingLayoutItem::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

bool ManualShowingLayoutItem::isEmpty() const
{
    return m_shown ? false : QWidgetItem::isEmpty();
}

void ManualShowingLayoutItem::setGeometry(const QRect &rect)
{
    if (m_shown)
        QWidgetItem::setGeometry(rect);
    else
        widget()->close();
}

QRect ManualShowingLayoutItem::geometry() const
{
    return m_shown ? QWidgetItem::geometry() : QRect(0, 0, 0, 0);
}
