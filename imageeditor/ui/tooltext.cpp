/*
 * Draws text into a picture in two stages. While the stroke is dragged, execute() gives only a
 * dashed frame; on release, finish() asks for the string and textPiece() lays it out and paints
 * it. The settings widget feeds m_text through a signal, and filling mode 0 selects the size
 * search in fittingPointSize(), while other modes use the font's own size. Measuring and painting
 * both go through a QPicture, so the sizes agree.
 */
#include "tooltext.h"

#include "imageeditortranslator.h"
#include "textattributeswidget.h"
#include "textinputdialog.h"

#include <QGuiApplication>
#include <QTextOption>

namespace {

constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop;

QFont sized(QFont font, int pointSize)
{
    font.setPointSize(pointSize);
    return font;
}

} // namespace

ToolText::ToolText(ToolSettings *settings, QObject *parent) : CommandTool(settings, parent)
{
    // Until a settings widget reports: the application's font at its size, black, no fill.
    m_text.font = QGuiApplication::font();
    // Any value but 0 means the set font size is used instead of fitting the text to the area.
    m_text.fillingMode = 1;
    m_text.textColor = QColor();
    m_text.backgroundColor = QColor();
    m_text.backgroundEnabled = false;
}

QString ToolText::id() const
{
    return QStringLiteral("кзлиКд");
}

QString ToolText::name() const
{
    return ImageEditorTranslator::text("ToolText", "Type");
}

QWidget *ToolText::attributesWidget(QWidget *parent)
{
    // Held in a QPointer, so it turns null if that widget is destroyed before finish() opens the
    // dialog.
    m_dialogParent = parent;
    auto *widget = new TextAttributesWidget(parent);
    connect(widget, &TextAttributesWidget::textAttributesChanged, this,
            &ToolText::onTextAttributesChanged);
    // The signal reports later changes only, so the widget's starting values are copied by hand.
    onTextAttributesChanged(widget->settings());
    return widget;
}

ImagePiece ToolText::execute(QPoint &start, QPoint &to)
{
    ImagePiece piece;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::gray), 3, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin));
    // Width and height are plain differences: from x 10 to x 30 the width is 20, where QRect's
    // two-point form would count both ends and give 21.
    painter.drawRect(QRect(start.x(), start.y(), to.x() - start.x(), to.y() - start.y()));
    painter.end();
    piece.valid = true;
    return piece;
}

ImagePiece ToolText::finish(QList<ImageLink> *, QPoint &start, QPoint &to, bool *changed)
{
    if (changed)
        *changed = false;
    m_string = TextInputDialog::getText(m_dialogParent);
    // An empty string adds nothing, and `changed` stays false.
    if (m_string.isEmpty())
        return ImagePiece();
    ImagePiece piece = textPiece(QRect(start, to).normalized(), start);
    if (changed)
        *changed = true;
    return piece;
}

int ToolText::fittingPointSize(const QString &text, const QFont &font, const QRect &area)
{
    QPicture measure;
    QPainter painter(&measure);
    auto fits = [&](int pointSize) {
        painter.setFont(sized(font, pointSize));
        return area.contains(painter.boundingRect(area, textFlags, text));
    };
    // The sizes are 8 + 2k. A line is at least as tall as its point size in pixels of this
    // device, so no size above the area's height in points can fit: that bounds the search.
    const int dpi = qMax(1, measure.logicalDpiY());
    // With an area 200 high at 96 dpi this gives 200 * 72 / 96 + 2 = 152, so lastStep is 72 and
    // the largest size tried is 8 + 144 = 152.
    const qint64 largest = qMax<qint64>(8, qint64(area.height()) * 72 / dpi + 2);
    const int lastStep = int(qMin<qint64>((largest - 8) / 2, 1 << 15));
    if (!fits(8))
        return 8;
    // The boxes grow with the size: bisect between a size that fits and one that does not.
    int low = 0;
    // One step past the last candidate, taken as not fitting without being measured. The loop
    // keeps `low` fitting and `high` not fitting; if 20 is the largest size that fits, it ends
    // with low = 6 and returns 8 + 12.
    int high = lastStep + 1;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (fits(8 + 2 * middle))
            low = middle;
        else
            high = middle;
    }
    return 8 + 2 * low;
}

ImagePiece ToolText::textPiece(const QRect &area, const QPoint &start) const
{
    ImagePiece piece;
    QFont font = m_text.font;
    QRect textArea;
    if (m_text.fillingMode == 0) {
        font.setPointSize(fittingPointSize(m_string, font, area));
        textArea = area;
    } else {
        // QFont reports -1 when its size was set in pixels, and the margin below needs a positive
        // point size.
        if (font.pointSize() <= 0)
            font.setPointSize(24);
        // The area runs far past the stroke, so the stroke's end does not limit the text; it is
        // cut down to the measured box below.
        textArea = QRect(start, QPoint(4095, 4095));
    }
    const int margin = font.pointSize() / 2;

    QPainter painter(&piece.picture);
    painter.setFont(font);
    painter.setPen(paintColor(m_text.textColor));
    const QRect box = painter.boundingRect(textArea, textFlags, m_string);
    if (m_text.fillingMode != 0)
        textArea = box;
    const QRect grown = box.adjusted(-margin, -margin, margin, margin);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_text.backgroundEnabled)
        painter.fillRect(grown, m_text.backgroundColor);
    painter.drawText(QRectF(textArea), m_string, QTextOption());
    painter.end();
    // Set by hand so that the piece includes the margin even when no background was painted.
    piece.picture.setBoundingRect(grown);
    piece.valid = true;
    return piece;
}

void ToolText::onTextAttributesChanged(TextSettings settings)
{
    m_text = settings;
}

void ToolText::onSetText(QString text)
{
    m_string = text;
}
