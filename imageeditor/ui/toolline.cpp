/*
 * Draws a single straight line and keeps no points between calls. Since execute leaves start
 * alone, each piece is the whole line and can take the place of the one before. The setters store
 * width or colour under the tool's own keys and refresh the cursor.
 */
#include "toolline.h"

#include "imageeditortranslator.h"
#include "linewidthtool.h"
#include "toolcursors.h"

ToolLine::ToolLine(ToolSettings *settings, QObject *parent) : CommandTool(settings, parent)
{
}

QString ToolLine::id() const
{
    return QStringLiteral("кзлиИя");
}

QString ToolLine::name() const
{
    return ImageEditorTranslator::text("ToolLine", "Line");
}

QWidget *ToolLine::attributesWidget(QWidget *parent)
{
    return makeLineWithWidget(this, *m_settings, widthKey(), colorKey(), &ToolLine::setLineWidth,
                              parent);
}

QCursor ToolLine::cursor()
{
    return QCursor(ToolCursors::disc(m_width, m_color));
}

ImagePiece ToolLine::execute(QPoint &start, QPoint &to)
{
    ImagePiece piece;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_color);
    painter.setPen(QPen(QBrush(m_color), m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(start, to);
    // Ends the recording before the picture is returned.
    painter.end();
    piece.valid = true;
    return piece;
}

void ToolLine::setLineWidth(int w)
{
    m_width = w;
    storeWidth(m_settings, widthKey(), w);
    cursorsChanged();
}

void ToolLine::setPenColor(QColor c)
{
    m_color = c;
    storeColor(m_settings, colorKey(), c);
    cursorsChanged();
}

void ToolLine::cursorsChanged()
{
    // Two notices: the first carries no data, so a listener asks cursor() again, while the second
    // brings the picture itself.
    emit cursorChanged();
    emit setCursorToShowCursor(ToolCursors::disc(m_width, m_color));
}
