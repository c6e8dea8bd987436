/*
 * Draws an arrow as one picture: the shaft, plus a head that is recorded separately, turned to the
 * stroke's direction and replayed at the end point. The stroke's start is left as it is, so each
 * call to execute yields the complete arrow from start to the current point. The colour and width
 * setters update the field, store the value and then announce a new cursor.
 */
#include "toolarrow.h"

#include "imageeditortranslator.h"
#include "linewidthtool.h"
#include "toolcursors.h"

#include <QtMath>

#include <cmath>

ToolArrow::ToolArrow(ToolSettings *settings, QObject *parent) : CommandTool(settings, parent)
{
}

QString ToolArrow::id() const
{
    return QStringLiteral("кзлиЛн");
}

QString ToolArrow::name() const
{
    return ImageEditorTranslator::text("ToolArrow", "Arrow");
}

QWidget *ToolArrow::attributesWidget(QWidget *parent)
{
    return makeLineWithWidget(this, *m_settings, widthKey(), colorKey(), &ToolArrow::setPenWidth,
                              parent);
}

QCursor ToolArrow::cursor()
{
    return QCursor(ToolCursors::disc(m_width, paintColor(m_color)));
}

int ToolArrow::headBoxSide(const QPoint &start, const QPoint &to, int width)
{
    // In 64 bits and bounded, so that points far outside the picture cannot overflow.
    const double manhattan = std::abs(double(to.x()) - start.x()) + std::abs(double(to.y()) - start.y());
    // From (0,0) to (100,60) with width 4 this gives 160 * 2 * 0.25 = 80; a short stroke of 20 +
    // 10 at width 1 gives 7.5 and is raised to 16. A negative width counts as 0, since its root
    // would be NaN.
    const double side = manhattan * std::sqrt(double(qMax(width, 0))) * 0.25;
    return side < 16 ? 16 : int(qMin(side, 1.0e8));
}

ImagePiece ToolArrow::execute(QPoint &start, QPoint &to)
{
    const int s = headBoxSide(start, to, m_width);
    const double dx = double(to.x()) - start.x();
    const double dy = double(to.y()) - start.y();
    const QPen pen(QBrush(paintColor(m_color)), m_width, Qt::SolidLine, Qt::RoundCap,
                   Qt::MiterJoin);

    QPicture head;
    {
        // The inner block ends this painter, and so the recording, before the head is replayed
        // below.
        QPainter painter(&head);
        painter.setRenderHint(QPainter::Antialiasing);
        // Turns about the point (s/2 - 1, s/2 - 1), the tip of the head. The unturned head points
        // right; a stroke of no length has angle 0 and keeps it so.
        painter.translate(s / 2 - 1, s / 2 - 1);
        painter.rotate(std::atan2(dy, dx) * 180 / M_PI);
        painter.translate(1 - s / 2, 1 - s / 2);
        painter.setPen(pen);
        const QPoint centre(s / 2 - 1, s / 2 - 1);
        // For s = 80 the tip is at (39,39) and the barbs end at (24,32) and (24,48).
        painter.drawLine(centre, QPoint(int(s * 0.3), int(s * 0.4)));
        painter.drawLine(centre, QPoint(int(s * 0.3), int(s * 0.6)));
    }

    ImagePiece piece;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.drawLine(start, to);
    // The offset cancels the tip's place in its box, so the tip lands on the end point: for s = 80
    // the box starts at to.x() - 39.
    painter.drawPicture(QPoint(to.x() - s / 2 + 1, to.y() - s / 2 + 1), head);
    painter.end();
    piece.valid = true;
    return piece;
}

void ToolArrow::setPenColor(QColor color)
{
    m_color = color;
    // The colour is stored as given; paintColor is applied only when drawing and for the cursor.
    storeColor(m_settings, colorKey(), color);
    cursorsChanged();
}

void ToolArrow::setPenWidth(int width)
{
    m_width = width;
    storeWidth(m_settings, widthKey(), width);
    cursorsChanged();
}

void ToolArrow::cursorsChanged()
{
    emit cursorChanged();
    emit setCursorToShowCursor(ToolCursors::disc(m_width, paintColor(m_color)));
}
