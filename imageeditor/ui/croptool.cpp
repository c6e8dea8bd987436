/*
 * Shows a dashed frame while the mouse is dragged and sends its ordered corners through crop on
 * release. The frame itself is never burnt in, as finish returns an invalid piece.
 */
#include "croptool.h"

#include "imageeditortranslator.h"

CropTool::CropTool(ToolSettings *settings, QObject *parent) : CommandTool(settings, parent)
{
}

QString CropTool::id() const
{
    return QStringLiteral("crop");
}

QString CropTool::name() const
{
    return ImageEditorTranslator::text("CropTool", "Crop");
}

ImagePiece CropTool::execute(QPoint &start, QPoint &to)
{
    ImagePiece piece;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::black), 3, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(start.x(), start.y(), to.x() - start.x(), to.y() - start.y()));
    // Recording has to end before the picture is handed out.
    painter.end();
    piece.valid = true;
    return piece;
}

// A stroke from (50, 40) to (10, 20) emits (10, 20) and (50, 40); one to (50, 20) has no width and
// emits nothing.
ImagePiece CropTool::finish(QList<ImageLink> *, QPoint &start, QPoint &to, bool *changed)
{
    const bool framed = to.x() != start.x() && to.y() != start.y();
    if (changed)
        *changed = framed;
    if (framed)
        emit crop(QPoint(qMin(start.x(), to.x()), qMin(start.y(), to.y())),
                  QPoint(qMax(start.x(), to.x()), qMax(start.y(), to.y())));
    return ImagePiece();
}
