/*
 * Draws an outlined, optionally filled rectangle from a settings record that the attributes widget
 * supplies. Each change there replaces the record as a whole and refreshes the cursor, and execute
 * reads nothing else. Start stays fixed, so each piece is the complete rectangle.
 */
#include "toolrect.h"

#include "imageeditortranslator.h"
#include "linewidthtool.h"
#include "rectattributeswidget.h"
#include "toolcursors.h"

ToolRect::ToolRect(ToolSettings *settings, QObject *parent) : CommandTool(settings, parent)
{
}

QString ToolRect::id() const
{
    return QStringLiteral("кзлиЙГ");
}

QString ToolRect::name() const
{
    return ImageEditorTranslator::text("ToolRect", "Rectangle");
}

QWidget *ToolRect::attributesWidget(QWidget *parent)
{
    auto *widget = new RectAttributesWidget(parent);
    connect(widget, &RectAttributesWidget::rectAttributesChanged, this,
            &ToolRect::onRectSettingsChanged);
    // The signal reports only later changes, so the widget's present values are taken over here;
    // without this the tool would draw with values the widget does not show.
    onRectSettingsChanged(widget->settings());
    return widget;
}

QCursor ToolRect::cursor()
{
    return QCursor(ToolCursors::rectangleMark(m_rect.lineWidth, m_rect.lineColor,
                                              m_rect.cornerType));
}

ImagePiece ToolRect::execute(QPoint &start, QPoint &to)
{
    ImagePiece piece;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(m_rect.lineColor), m_rect.lineWidth, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    painter.setBrush(m_rect.backgroundEnabled ? QBrush(m_rect.backgroundColor)
                                              : QBrush(Qt::transparent));
    // Sized by the difference, since an outline reaches one pixel past a QRect's last one: (10,10)
    // to (50,30) gives 40 x 20, and its outline ends at (50,30).
    const QRect area(start.x(), start.y(), to.x() - start.x(), to.y() - start.y());
    // The 25 is a percentage of half of each side, so a 40 x 20 area gets corner radii of 5 and
    // 2.5.
    if (m_rect.cornerType == 1)
        painter.drawRoundedRect(area, 25, 25, Qt::RelativeSize);
    else
        painter.drawRect(area);
    painter.end();
    piece.valid = true;
    return piece;
}

void ToolRect::onRectSettingsChanged(RectSettings settings)
{
    // Replaced before the cursor is announced, because the mark is painted from this record.
    m_rect = settings;
    cursorsChanged();
}

void ToolRect::setLineWidth(int w)
{
    m_penWidth = w;
    storeWidth(m_settings, widthKey(), w);
    cursorsChanged();
}

void ToolRect::setPenColor(QColor c)
{
    m_penColor = c;
    storeColor(m_settings, colorKey(), c);
    cursorsChanged();
}

void ToolRect::cursorsChanged()
{
    emit cursorChanged();
    emit setCursorToShowCursor(
        ToolCursors::rectangleMark(m_rect.lineWidth, m_rect.lineColor, m_rect.cornerType));
}
