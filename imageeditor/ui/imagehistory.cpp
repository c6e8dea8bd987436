/*
 * Keeps the undo and redo steps of one picture and replays them on the canvas that owns it.
 * m_position counts the applied steps, so the step just below it is the next to undo and the step
 * at it the next to redo. record() cuts off what lies above the position, and trim() drops steps
 * from the old end. Undo puts saved pixels back or turns the layers the other way, while redo
 * repeats the operation itself; both then restore the links and refresh the canvas.
 */
#include "imagehistory.h"

#include "imageeditwidget.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace {

qint64 imageBytes(const QImage &image)
{
    return image.sizeInBytes();
}

// Source mode replaces the target pixels, alpha included. The painter's default mode would blend a
// translucent saved pixel over the stroke and leave the stroke showing through.
void paste(QImage &target, const QPoint &at, const QImage &pixels)
{
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(at, pixels);
}

} // namespace

// An estimate, with flat amounts of 256 for the step and 64 for each link; text counts double
// because a QChar takes two bytes. A step must give the same figure when it is added and when it
// is dropped, or m_bytes drifts.
qint64 ImageHistoryStep::bytes() const
{
    qint64 total = 256;
    for (const ImagePiece &piece : pieces)
        total += piece.picture.size();
    for (const auto &patch : before)
        total += imageBytes(patch.second);
    for (const QImage &image : uncropped)
        total += imageBytes(image);
    for (const ImageLink &link : linksBefore)
        total += 64 + 2 * (link.link.size() + link.title.size());
    for (const ImageLink &link : linksAfter)
        total += 64 + 2 * (link.link.size() + link.title.size());
    return total;
}

void ImageHistory::clear()
{
    m_steps.clear();
    m_position = 0;
    m_bytes = 0;
}

void ImageHistory::setLimits(int maxSteps, qint64 maxBytes)
{
    m_maxSteps = std::max(1, maxSteps);
    m_maxBytes = std::max<qint64>(1, maxBytes);
    trim();
}

void ImageHistory::record(ImageHistoryStep step)
{
    // With five steps and a position of 3, the two undone steps go and the new one becomes the
    // fourth.
    while (m_steps.size() > m_position)
        m_bytes -= m_steps.takeLast().bytes();
    // The size has to be read before the move below empties the step.
    m_bytes += step.bytes();
    m_steps.append(std::move(step));
    m_position = m_steps.size();
    trim();
}

void ImageHistory::trim()
{
    while (m_steps.size() > 1 && (m_steps.size() > m_maxSteps || m_bytes > m_maxBytes)) {
        m_bytes -= m_steps.takeFirst().bytes();
        // Losing the first step shifts the others down by one, so the position follows.
        --m_position;
    }
    m_position = std::max(0, m_position);
}

void ImageHistory::turnLayers(ImageEditWidget *canvas, int quarterTurns)
{
    ImagePackage &package = canvas->imagePackage();
    QTransform turn;
    turn.rotate(90.0 * quarterTurns);
    for (int id : package.layerIds()) {
        ImagePackageLayer &layer = package.layer(id);
        layer.image = layer.image.transformed(turn, Qt::FastTransformation);
    }
}

// The size is that of the picture before the turn, and the - 1 terms are there because QRect's
// right and bottom are inclusive. In a 100 x 50 picture, one clockwise turn takes the rectangle
// from (10, 5) to (19, 9) to the one from (40, 10) to (44, 19). A value other than 1 and -1 is
// handled as a half turn.
QList<ImageLink> ImageHistory::turnLinks(const QList<ImageLink> &links, QSize size,
                                         int quarterTurns)
{
    const int w = size.width();
    const int h = size.height();
    QList<ImageLink> turned;
    for (ImageLink link : links) {
        const QRect r = link.rect;
        if (quarterTurns == -1)
            link.rect = QRect(QPoint(r.top(), w - 1 - r.right()), QPoint(r.bottom(), w - 1 - r.left()));
        else if (quarterTurns == 1)
            link.rect = QRect(QPoint(h - 1 - r.bottom(), r.left()), QPoint(h - 1 - r.top(), r.right()));
        else
            link.rect = QRect(QPoint(w - 1 - r.right(), h - 1 - r.bottom()),
                              QPoint(w - 1 - r.left(), h - 1 - r.top()));
        turned.append(link);
    }
    return turned;
}

bool ImageHistory::undo(ImageEditWidget *canvas)
{
    if (!canUndo())
        return false;
    const ImageHistoryStep &step = m_steps.at(--m_position);
    ImagePackage &package = canvas->imagePackage();
    switch (step.kind) {
    case ImageHistoryStep::Stroke: {
        QImage &image = package.layer(step.layerId).image;
        // Newest first: where patches overlap, a later one holds pixels that an earlier commit had
        // already changed.
        for (int i = step.before.size() - 1; i >= 0; --i)
            paste(image, step.before.at(i).first.topLeft(), step.before.at(i).second);
        break;
    }
    case ImageHistoryStep::Turn:
        // A half turn is its own inverse; a quarter turn is undone by the opposite one.
        turnLayers(canvas, step.quarterTurns == 2 ? 2 : -step.quarterTurns);
        break;
    case ImageHistoryStep::Crop:
        for (auto it = step.uncropped.cbegin(); it != step.uncropped.cend(); ++it)
            package.layer(it.key()).image = it.value();
        break;
    case ImageHistoryStep::LinkEdit:
        break;
    }
    canvas->setLinks(step.linksBefore);
    canvas->updateCanvas();
    canvas->update();
    return true;
}

bool ImageHistory::redo(ImageEditWidget *canvas)
{
    if (!canRedo())
        return false;
    const ImageHistoryStep &step = m_steps.at(m_position++);
    ImagePackage &package = canvas->imagePackage();
    switch (step.kind) {
    case ImageHistoryStep::Stroke:
        for (const ImagePiece &piece : step.pieces)
            ImageEditWidget::burn(package.layer(step.layerId).image, piece);
        break;
    case ImageHistoryStep::Turn:
        turnLayers(canvas, step.quarterTurns);
        break;
    case ImageHistoryStep::Crop:
        for (int id : package.layerIds()) {
            ImagePackageLayer &layer = package.layer(id);
            layer.image = layer.image.copy(step.cropRect);
        }
        break;
    case ImageHistoryStep::LinkEdit:
        break;
    }
    canvas->setLinks(step.linksAfter);
    canvas->updateCanvas();
    canvas->update();
    return true;
}
