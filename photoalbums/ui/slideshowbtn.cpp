/*
 * Paints a picture whose opacity follows m_fade. Showing the widget makes it opaque and starts a
 * timer that fades it step by step; moving the pointer near the centre lowers the fade and
 * restarts the timer if it had stopped. A change of picture, fade or enabled state goes through
 * render, which rebuilds m_rendered from m_source, and paintEvent only draws the result.
 */
#include "slideshowbtn.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace PhotoAlbums {

SlideShowBtn::SlideShowBtn(QWidget *parent) : QWidget(parent), m_fadeTimer(new QTimer(this))
{
    m_fadeTimer->setInterval(20);
    connect(m_fadeTimer, &QTimer::timeout, this, &SlideShowBtn::onFadeTimer);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setFixedSize(32, 32);
}

bool SlideShowBtn::isFading() const
{
    return m_fadeTimer->isActive();
}

void SlideShowBtn::setImage(const QImage &image)
{
    // render treats each scan line as an array of QRgb, which needs this 32-bit format.
    m_source = image.convertToFormat(QImage::Format_ARGB32);
    setFixedSize(m_source.isNull() ? QSize(32, 32) : m_source.size());
    render();
}

void SlideShowBtn::setEnabled(bool en)
{
    // QWidget's own enabled state isn't touched, so a grey button still gets mouse moves and can
    // reappear.
    m_enabled = en;
    render();
}

void SlideShowBtn::setDisabled(bool dis)
{
    m_enabled = !dis;
    render();
}

void SlideShowBtn::render()
{
    // Starting from the source each time keeps the fade from adding up over repeated renders.
    m_rendered = m_source;
    const double keep = 1.0 - m_fade;
    for (int y = 0; y < m_rendered.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_rendered.scanLine(y));
        for (int x = 0; x < m_rendered.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = int(keep * qAlpha(pixel));
            if (m_enabled) {
                line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha);
            } else {
                // The largest channel becomes the grey level: (200, 100, 50) turns into (200, 200,
                // 200).
                const int value = qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel)));
                line[x] = qRgba(value, value, value, alpha);
            }
        }
    }
    update();
}

void SlideShowBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage((width() - m_rendered.width()) / 2, (height() - m_rendered.height()) / 2,
                      m_rendered);
}

void SlideShowBtn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_fade = 0;
    render();
    m_fadeTimer->start();
}

void SlideShowBtn::hideEvent(QHideEvent *event)
{
    m_fadeTimer->stop();
    QWidget::hideEvent(event);
}

void SlideShowBtn::closeEvent(QCloseEvent *event)
{
    m_fadeTimer->stop();
    QWidget::closeEvent(event);
}

void SlideShowBtn::onFadeTimer()
{
    // At 20 ms a tick, going from 0 to 1 takes about 100 ticks, or two seconds.
    m_fade += 0.01;
    if (m_fade > 1) {
        m_fade = 1;
        m_fadeTimer->stop();
    }
    render();
}

void SlideShowBtn::mouseMoveEvent(QMouseEvent *event)
{
    const int half = qMin(width() / 2, height() / 2);
    const QPoint centre(width() / 2, height() / 2);
    const QPoint offset = event->pos() - centre;
    const double distance = std::hypot(double(offset.x()), double(offset.y()));
    // For a 32 x 32 button half is 16: a pointer 8 pixels from the centre gives 0.5, and one
    // beyond 16 gives 1, which changes nothing.
    const double d = (half == 0 || distance > half) ? 1.0 : distance / half;
    if (m_fade > d) {
        m_fade = d;
        if (!m_fadeTimer->isActive())
            m_fadeTimer->start();
    }
    render();
}

void SlideShowBtn::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void SlideShowBtn::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_enabled)
        emit clicked();
}

} // namespace PhotoAlbums
