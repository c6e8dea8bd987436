/*
 * Paints a level bar whose colours belong to places on the bar, so a rising value uncovers more of
 * the gradient and does not shift it. The setters only store their input and ask for a repaint;
 * the value is held to the range when painting. setRange keeps the minimum below the maximum,
 * which the division in paintEvent relies on.
 */
#include "gradientprogressbar.h"

#include <QImage>
#include <limits>
#include <QPainter>
#include <QTransform>

GradientProgressBar::GradientProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
}

void GradientProgressBar::setRange(int min, int max)
{
    m_minimum = min;
    // setRange(7, 3) gives 7..17. Where min + 10 would overflow, the maximum becomes min itself
    // and the next step lowers the minimum, so the range ends at the largest int and is still 10
    // wide.
    m_maximum = min >= max ? (min > std::numeric_limits<int>::max() - 10 ? min : min + 10) : max;
    if (m_maximum <= m_minimum)
        m_minimum = m_maximum - 10;
    update();
}

void GradientProgressBar::setValue(int value)
{
    // Kept as given, so value() can lie outside the range.
    m_value = value;
    update();
}

void GradientProgressBar::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    else
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::MinimumExpanding);
    update();
}

QSize GradientProgressBar::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(200, 30) : QSize(30, 200);
}

QSize GradientProgressBar::minimumSizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(50, 10) : QSize(10, 50);
}

void GradientProgressBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void GradientProgressBar::paintEvent(QPaintEvent *)
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    // Two pixels on each side are left for the frame, matching the offset of drawImage below.
    const int length = (horizontal ? width() : height()) - 4;
    const int thickness = (horizontal ? height() : width()) - 4;
    QPainter painter(this);
    if (length > 0 && thickness > 0) {
        // In 64 bits and held to the bar: values outside the range fill nothing or everything.
        const qint64 span = qint64(m_maximum) - m_minimum;
        // A width of 200 gives length 196; in the range 0..100 the value 50 fills 196 * 50 / 100 =
        // 98 lines, and 150 gives 294, cut to 196.
        qint64 filled = span > 0 ? qint64(length) * (qint64(m_value) - m_minimum) / span : 0;
        filled = qBound<qint64>(0, filled, length);
        QImage image(thickness, length, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int g = 0; g < filled; ++g) {
            // The hue falls from 119 at the low end to 0 at the high end for a length of 196. It
            // uses the whole length, not the filled part.
            const QRgb colour = QColor::fromHsv(120 * (length - 1 - g) / length, 200, 230, 255).rgba();
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(length - 1 - g));
            for (int x = 0; x < thickness; ++x)
                row[x] = colour;
        }
        // The image is always built upright and filled from its bottom row; the clockwise turn
        // brings that row to the left.
        if (horizontal)
            image = image.transformed(QTransform().rotate(90));
        painter.drawImage(2, 2, image);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::darkGray), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRect(1, 1, width() - 3, height() - 3), 5, 5);
}
