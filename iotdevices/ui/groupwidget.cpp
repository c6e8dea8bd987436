/*
 * Keeps a widget's size tied to its background picture or, without one, to a fixed layout size.
 * Both setters store their value and go through updateSize, where the picture wins over the fixed
 * size; with neither, the widget can be resized freely.
 */
#include "groupwidget.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPainter>
#include <QResizeEvent>

// Every resize of a dashboard's group: enabled with QT_LOGGING_RULES when a layout misbehaves.
Q_LOGGING_CATEGORY(groupWidgetLog, "lumenhall.iotdevices.groupwidget", QtInfoMsg)

GroupWidget::GroupWidget(const QPixmap &background, QWidget *parent)
    : QWidget(parent)
    , m_background(background)
    , m_fixedLayoutSize(0, 0)
{
    if (!m_background.isNull())
        setFixedSize(m_background.size());
}

void GroupWidget::setBackground(const QPixmap &background)
{
    m_background = background;
    updateSize();
}

void GroupWidget::setFixedLayoutSize(const QSize &size)
{
    m_fixedLayoutSize = size;
    updateSize();
}

void GroupWidget::updateSize()
{
    // The fixed layout size is kept while a picture rules, and takes effect again once the picture
    // is removed.
    if (!m_background.isNull()) {
        setFixedSize(m_background.size());
    } else if (m_fixedLayoutSize.isEmpty()) {
        // setFixedSize sets both limits, so both have to be opened again or the widget would stay
        // at its last size. A size with one side of 0, such as 300 x 0, also counts as none.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(m_fixedLayoutSize);
    }
    repaint();
}

void GroupWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_background.isNull())
        return;
    QPainter painter(this);
    // Drawn unscaled from the corner, since the widget has taken the picture's size.
    painter.drawPixmap(0, 0, m_background);
}

void GroupWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    qCDebug(groupWidgetLog) << "GroupWidget::resizeEvent: " << event->size();
    if (event->size().isEmpty())
        qCDebug(groupWidgetLog) << "1";
}
