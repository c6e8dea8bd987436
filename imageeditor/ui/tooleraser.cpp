/*
 * Records a freehand stroke whose piece removes what lies beneath it instead of adding colour.
 * Points gather across calls to execute, and finish adds the last one and resets the list. The
 * width slider feeds onSetPenWidth, whose signal in turn redraws the sample cursor next to the
 * slider.
 */
#include "tooleraser.h"

#include "cursorwidget.h"
#include "imageeditortranslator.h"
#include "toolcursors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSlider>

ToolEraser::ToolEraser(ToolSettings *settings, QObject *parent) : CommandTool(settings, parent)
{
}

QString ToolEraser::id() const
{
    return QStringLiteral("кзлиЗщ");
}

QString ToolEraser::name() const
{
    return ImageEditorTranslator::text("ToolEraser", "Eraser");
}

QWidget *ToolEraser::attributesWidget(QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *form = new QFormLayout(widget);
    auto *row = new QHBoxLayout;
    auto *slider = new QSlider(Qt::Horizontal, widget);
    slider->setRange(1, 20);
    // Set before the signal is connected, so building the widget does not count as a width change.
    // The tool's starting width of 20 is the top of the range.
    slider->setValue(m_width);
    row->addWidget(slider);
    auto *example = new CursorWidget(widget);
    example->setAlignment(Qt::AlignCenter);
    // The signal connected below reports only later changes, so the first picture is set by hand.
    example->onSetCursor(ToolCursors::ring(m_width));
    row->addWidget(example);
    form->addRow(ImageEditorTranslator::text("ToolEraser", "width"), row);
    connect(slider, &QSlider::valueChanged, this, &ToolEraser::onSetPenWidth);
    // Qt drops this connection when the widget is deleted, so the tool may make a new one each
    // time.
    connect(this, &ToolEraser::setCursorToShowCursor, example, &CursorWidget::onSetCursor);
    return widget;
}

QCursor ToolEraser::cursor()
{
    return QCursor(ToolCursors::ring(m_width));
}

ImagePiece ToolEraser::execute(QPoint &start, QPoint &to)
{
    m_points << to;

    ImagePiece piece;
    // This mode scales what is already there by one minus the stroke's alpha; an opaque stroke
    // leaves nothing.
    piece.mode = QPainter::CompositionMode_DestinationOut;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the pen's opacity counts under DestinationOut.
    painter.setPen(QPen(QBrush(Qt::magenta), m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Strokes as the path through the points would, and records in fewer bytes: the whole
    // stroke is recorded again on every move.
    painter.drawPolyline(m_points.constData(), m_points.size());
    painter.end();
    piece.valid = true;
    start = to;
    return piece;
}

ImagePiece ToolEraser::finish(QList<ImageLink> *, QPoint &start, QPoint &to, bool *changed)
{
    ImagePiece piece = execute(start, to);
    // Cleared only after execute has drawn the full stroke; otherwise the next stroke would start
    // from this one's end.
    m_points.clear();
    if (changed)
        *changed = true;
    return piece;
}

bool ToolEraser::noRepaintOnFinish() const
{
    return true;
}

void ToolEraser::onSetPenWidth(int width)
{
    // Kept in the tool alone, not written to the settings. It must be set before the signals, as
    // cursor() reads it.
    m_width = width;
    emit cursorChanged();
    emit setCursorToShowCursor(ToolCursors::ring(m_width));
}
