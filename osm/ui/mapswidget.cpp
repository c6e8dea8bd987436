#include "mapswidget.h"

#include "mapswidgetcontroller.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace OSMaps {

namespace {

constexpr QRgb placeholderGrey = 0xFFCCCCCC;
// Premultiplied: the raster engine's own format, so that tiles are drawn into it and it is
// shown without a conversion per pixel.
constexpr QImage::Format pictureFormat = QImage::Format_ARGB32_Premultiplied;

// A dimension shifted right by a zoom step; steps beyond the width of an int leave nothing.
int shrunk(int dimension, uint steps)
{
    return steps >= 31 ? 0 : dimension >> steps;
}

} // namespace

MapsWidget::MapsWidget(MapsWidgetController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("OSMapsMapWidget"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

MapsWidget::~MapsWidget()
{
    if (m_controller)
        m_controller->onWidgetDying(this);
}

void MapsWidget::redraw()
{
    if (m_picture.isNull())
        return;
    // Grey first, unless what is drawn covers it all anyway (a drag redraws at every move).
    if (!m_controller || !m_controller->renderCovers(m_picture.rect()))
        m_picture.fill(placeholderGrey);
    QPainter painter(&m_picture);
    if (m_controller)
        m_controller->render(m_picture.rect(), &painter);
}

void MapsWidget::redrawRect(const QRect &rect)
{
    const QRect part = rect & m_picture.rect();
    if (part.isEmpty())
        return;
    // What shows through a see-through tile is grey, as after a whole redraw, not the
    // marks and the picture drawn there before.
    if (!m_controller || !m_controller->renderCovers(part)) {
        QPainter clear(&m_picture);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        clear.fillRect(part, QColor::fromRgba(placeholderGrey));
    }
    QPainter painter(&m_picture);
    painter.setClipRect(part);
    if (m_controller)
        m_controller->render(part, &painter);
}

void MapsWidget::rescale(uint oldZoom, uint newZoom)
{
    if (oldZoom == newZoom || m_picture.isNull())
        return;
    const int w = m_picture.width();
    const int h = m_picture.height();
    QImage next(w, h, pictureFormat);
    next.fill(placeholderGrey);
    if (oldZoom < newZoom) {
        // The middle of the picture, magnified; a jump too deep for any of it leaves grey.
        const uint steps = newZoom - oldZoom;
        const int partWidth = shrunk(w, steps);
        const int partHeight = shrunk(h, steps);
        if (partWidth > 0 && partHeight > 0) {
            QPainter painter(&next);
            painter.drawImage(QRect(0, 0, w, h), m_picture,
                              QRect((w - partWidth) / 2, (h - partHeight) / 2, partWidth,
                                    partHeight));
        }
    } else {
        const uint steps = oldZoom - newZoom;
        const int smallWidth = shrunk(w, steps);
        const int smallHeight = shrunk(h, steps);
        if (smallWidth > 0 && smallHeight > 0) {
            QPainter painter(&next);
            painter.drawImage(QRect((w - smallWidth) / 2, (h - smallHeight) / 2, smallWidth,
                                    smallHeight),
                              m_picture);
        }
    }
    m_picture = next;
    repaint();
}

void MapsWidget::paintInto(QImage &image, int x, int y) const
{
    if (image.isNull() || m_picture.isNull())
        return;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), m_picture, QRect(x, y, image.width(), image.height()));
}

void MapsWidget::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (m_controller)
        emit m_controller->hiding();
}

void MapsWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_controller) {
        m_controller->onWidgetHidden(this);
        emit m_controller->hiding();
    }
}

void MapsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_controller)
        m_controller->onWidgetShown(this);
}

void MapsWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_controller)
        return;
    m_controller->onPress(event->pos().x(), event->pos().y(), this);
    grabMouse();
}

void MapsWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_controller)
        return;
    m_controller->onRelease(event->pos().x(), event->pos().y(), this);
    releaseMouse();
}

void MapsWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_controller)
        m_controller->onMove(event->pos().x(), event->pos().y(), this);
}

void MapsWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_controller)
        m_controller->onDoubleClick();
}

void MapsWidget::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!m_controller)
        return;
    // The wheel's own axis: a horizontal wheel turns like a vertical one.
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta > 0)
        m_controller->onWheelUp();
    else
        m_controller->onWheelDown();
}

void MapsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_picture = QImage(event->size(), pictureFormat);
    m_picture.fill(placeholderGrey);
    if (m_controller) {
        m_controller->onResize(event->size());
        // The view may not have changed (another widget of the map has this size already).
        redraw();
    }
}

void MapsWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), m_picture, event->rect());
}

} // namespace OSMaps
