/*
 * Paints one colour as a filled square and lets a click swap it for a colour picked in a dialog.
 * Only the click emits colorSelected.
 */
#include "colorwidget.h"

#include <QColorDialog>
#include <QPainter>

ColorWidget::ColorWidget(QWidget *parent) : QWidget(parent)
{
}

void ColorWidget::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ColorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

// The height decides the side: 40 x 24 becomes a fixed 24 x 24. The resize event this causes finds
// the sizes equal and stops there.
void ColorWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int side = height();
    if (size() != QSize(side, side))
        setFixedSize(side, side);
}

void ColorWidget::mousePressEvent(QMouseEvent *)
{
    // Not the platform's own dialog, so that it looks the same everywhere and tests can answer it.
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return;
    m_color = chosen;
    update();
    emit colorSelected(m_color);
}
