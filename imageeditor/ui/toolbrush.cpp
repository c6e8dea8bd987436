/*
 * Records a freehand stroke by collecting its points and drawing all of them again on each move,
 * so the newest piece holds the stroke so far. execute moves start on to the current point, and
 * finish adds the last point and empties the list for the next stroke. Width and colour changes
 * are stored and passed on to the cursor.
 */
#include "toolbrush.h"

#include "imageeditortranslator.h"
#include "linewidthtool.h"
#include "toolcursors.h"


ToolBrush::ToolBrush(ToolSettings *settings, QObject *parent) : CommandTool(settings, parent)
{
}

QString ToolBrush::id() const
{
    return QStringLiteral("кзлиЖЗ");
}

QString ToolBrush::name() const
{
    return ImageEditorTranslator::text("ToolBrush", "Brush");
}

QWidget *ToolBrush::attributesWidget(QWidget *parent)
{
    return makeLineWithWidget(this, *m_settings, widthKey(), colorKey(), &ToolBrush::setPenWidth,
                              parent);
}

QCursor ToolBrush::cursor()
{
    return QCursor(ToolCursors::disc(m_width, m_color));
}

ImagePiece ToolBrush::execute(QPoint &start, QPoint &to)
{
    // A click without a move still leaves a dot.
    if (to == start)
        to += QPoint(1, 1);
    // Added after the nudge above: with start and to both at (5,5), the point kept is (6,6), and
    // the caller's to changes as well.
    m_points << to;

    ImagePiece piece;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(m_color), m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Strokes as the path through the points would, and records in fewer bytes: the whole
    // stroke is recorded again on every move.
    painter.drawPolyline(m_points.constData(), m_points.size());
    // Recording must be over before the picture is handed out.
    painter.end();
    piece.valid = true;
    start = to;
    return piece;
}

ImagePiece ToolBrush::finish(QList<ImageLink> *, QPoint &start, QPoint &to, bool *changed)
{
    // The last point goes in before the list is cleared; a list left filled would join the next
    // stroke to this one.
    ImagePiece piece = execute(start, to);
    m_points.clear();
    if (changed)
        *changed = true;
    return piece;
}

void ToolBrush::setPenWidth(int w)
{
    // Set before cursorsChanged, which draws the disc from the fields.
    m_width = w;
    storeWidth(m_settings, widthKey(), w);
    cursorsChanged();
}

void ToolBrush::setPenColor(QColor c)
{
    m_color = c;
    storeColor(m_settings, colorKey(), c);
    cursorsChanged();
}

void ToolBrush::cursorsChanged()
{
    emit cursorChanged();
    emit setCursorToShowCursor(ToolCursors::disc(m_width, m_color));
}
