#include "rectselectwidget.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cstdlib>

// The aim picture lives in this static library's own resource file, which the linker keeps
// only when something refers to it.
static void initDashboardResources()
{
    Q_INIT_RESOURCE(dashboard);
}

RectSelectWidget::RectSelectWidget(const QPixmap &pixmap, QWidget *parent)
    : QFrame(parent)
    , m_pixmap(pixmap)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Raised);
    setFixedSize(m_pixmap.size());
    initDashboardResources();
    const QPixmap aim(QStringLiteral(":/iotdevices/aim.png"));
    setCursor(QCursor(aim, aim.width() / 2, aim.height() / 2));
}

void RectSelectWidget::setRect(const QRect &rect)
{
    m_selection = rect;
    repaint();
}

void RectSelectWidget::setWhite(bool white)
{
    m_whiteRect = white;
    repaint();
}

void RectSelectWidget::selectTo(const QPoint &pos)
{
    // Clipped to the snapshot, so a drag past the right or bottom edge ends at that edge.
    const int x = std::min(pos.x(), m_pixmap.width());
    const int y = std::min(pos.y(), m_pixmap.height());
    m_selection = QRect(std::min(x, m_startPoint.x()), std::min(y, m_startPoint.y()),
                        std::abs(x - m_startPoint.x()), std::abs(y - m_startPoint.y()));
}

void RectSelectWidget::mousePressEvent(QMouseEvent *event)
{
    setMouseTracking(true);
    m_startPoint = event->pos();
}

void RectSelectWidget::mouseMoveEvent(QMouseEvent *event)
{
    selectTo(event->pos());
    repaint();
}

void RectSelectWidget::mouseReleaseEvent(QMouseEvent *event)
{
    setMouseTracking(false);
    selectTo(event->pos());
    repaint();
}

void RectSelectWidget::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
    painter.setPen(QPen(m_whiteRect ? Qt::white : Qt::red, 2, Qt::SolidLine, Qt::SquareCap,
                        Qt::BevelJoin));
    painter.drawRect(m_selection);
}
