#include "imageviewwidget.h"

#include "photoalbumrules.h"

#include <QMouseEvent>
#include <QPainter>

namespace PhotoAlbums {

ImageViewWidget::ImageViewWidget(const QPixmap *picture, QWidget *parent)
    : QWidget(parent), m_picture(picture)
{
    setMouseTracking(true);
}

void ImageViewWidget::setLinks(const QList<ImageLink> &links)
{
    // The areas are document data: each is cut to the picture here, so that nothing after
    // this meets a corner far outside it. An area wholly outside can be neither seen nor hit.
    const QSize picture = m_picture ? m_picture->size() : QSize();
    m_links.clear();
    for (ImageLink link : links) {
        if (linkAreaOnPicture(link.rect, picture, link.rect))
            m_links.append(link);
    }
    update();
}

void ImageViewWidget::setLinksVisible(bool visible)
{
    m_linksVisible = visible;
    update();
}

void ImageViewWidget::setZoomStep(int step)
{
    m_step = step;
    m_zoom = zoomPercent(step);
}

void ImageViewWidget::updateSize()
{
    setFixedSize(m_picture ? zoomedSize(m_picture->size(), m_step) : QSize(0, 0));
    update();
}

void ImageViewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture && !m_picture->isNull()) {
        // Fast, unsmoothed scaling, as the zoomed copies used to be made.
        const QSize size = zoomedSize(m_picture->size(), m_step);
        painter.drawPixmap(QRect(QPoint(0, 0), size), *m_picture);
    }
    if (!m_linksVisible)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ImageLink &link : qAsConst(m_links)) {
        const LinkMark mark = linkMark(link.rect, m_zoom);
        if (mark.outlined) {
            painter.setPen(QPen(Qt::lightGray, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(QColor(200, 200, 255, 64));
            painter.drawRect(mark.area);
            painter.setPen(QPen(Qt::gray, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(mark.inset);
        } else {
            painter.setPen(QColor(128, 128, 255));
            painter.setBrush(QColor(128, 128, 255, 128));
            painter.drawEllipse(mark.centre, 10, 10);
        }
    }
}

const ImageLink *ImageViewWidget::linkAt(const QPoint &widgetPoint) const
{
    const QPoint point = unzoomedPoint(widgetPoint, m_zoom);
    for (const ImageLink &link : m_links) {
        if (link.rect.contains(point))
            return &link;
    }
    return nullptr;
}

void ImageViewWidget::mouseMoveEvent(QMouseEvent *event)
{
    const ImageLink *link = linkAt(event->pos());
    const QString tip = link ? link->title : QString();
    if (toolTip() != tip)
        setToolTip(tip);
    QWidget::mouseMoveEvent(event);
}

void ImageViewWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_linksVisible) {
        if (const ImageLink *link = linkAt(event->pos())) {
            const QString target = link->link;
            emit linkClicked(target);
            // The view closes on a link: this widget may be gone with it.
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

} // namespace PhotoAlbums
