/*
 * Draws freehand lines with a plain pen of the chosen colour, without a width setting. Like the
 * brush, it redraws all collected points on each call, and finish clears them.
 */
#include "toolpen.h"

#include "imageeditortranslator.h"

ToolPen::ToolPen(ToolSettings *settings, QObject *parent) : CommandTool(settings, parent)
{
}

QString ToolPen::id() const
{
    return QStringLiteral("кзлиЙп");
}

QString ToolPen::name() const
{
    return ImageEditorTranslator::text("ToolPen", "Pen");
}

ImagePiece ToolPen::execute(QPoint &start, QPoint &to)
{
    m_points << to;
    ImagePiece piece;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(paintColor(m_color));
    // A line needs two points; the first call of a stroke returns a valid piece with nothing
    // drawn.
    if (m_points.size() > 1)
        painter.drawPolyline(m_points.constData(), m_points.size());
    painter.end();
    piece.valid = true;
    start = to;
    return piece;
}

ImagePiece ToolPen::finish(QList<ImageLink> *, QPoint &start, QPoint &to, bool *changed)
{
    ImagePiece piece = execute(start, to);
    // Must follow execute, which still needs the earlier points.
    m_points.clear();
    if (changed)
        *changed = true;
    return piece;
}

void ToolPen::setPenColor(QColor color)
{
    m_color = color;
}
