/*
 * Shows a layered picture at a whole-number percentage and lets strokes be previewed on it and
 * burned into it. Layers, links and strokes are kept in full-size picture pixels; mouse positions
 * are converted on the way in and drawing is scaled on the way out. A new package, scale or crop
 * goes through updateCanvas, which sizes the widget and drops the merged cache. paintEvent refills
 * that cache for the part in sight, then lays the pending stroke, the links and the grid over it.
 * mergedImage and scaledImage bypass the cache and work from the layers themselves.
 */
#include "imageeditwidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The smallest rectangle holding every pixel of an ARGB32 picture that is not fully clear.
QRect opaqueBounds(const QImage &image)
{
    // The scan below reads 32-bit pixels, so a picture in another format counts as drawn all over.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return image.rect();
    int top = -1, bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            // Tests the whole pixel value, so zero alpha with leftover colour counts as well; that
            // can only widen the result.
            if (line[x]) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    // Drawn pixels 3 to 7 in row 4 and pixel 1 in row 6 give the corners (1,4) and (7,6). An
    // all-zero picture gives a null rectangle.
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

ImageEditWidget::ImageEditWidget(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves with no button held would not arrive and link titles could not
    // appear as tool tips.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill every exposed pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Relies on layerIds() being in ascending order, as does renderCache, which stops at the first id
// above the current layer.
int ImageEditWidget::lowestLayerId() const
{
    const QList<int> ids = m_package.layerIds();
    return ids.isEmpty() ? ImagePackage::errorLayerId : ids.first();
}

// The bottom layer sets the size for the whole picture.
QSize ImageEditWidget::pictureSize() const
{
    return m_package.layer(lowestLayerId()).image.size();
}

// Rounds to the nearest pixel: at 50 % a widget x of 7 becomes 14, at 200 % it becomes 4. The
// scale must not be 0, which applyScale and setScaleStep ensure.
QPoint ImageEditWidget::toPicture(const QPoint &p) const
{
    return QPoint(qRound(p.x() * 100.0 / m_scale), qRound(p.y() * 100.0 / m_scale));
}

int ImageEditWidget::toWidget(int v) const
{
    return qRound(m_scale * v / 100.0);
}

void ImageEditWidget::setImagePackage(const ImagePackage &package, ScaleMode mode, int scale,
                                      bool keepScale)
{
    // An empty package is ignored and the present picture stays.
    if (package.layerIds().isEmpty()) {
        update();
        return;
    }
    // Assigned before applyScale, since fitting to the window reads the new picture's size.
    m_package = package;
    m_links = m_package.links();
    if (!keepScale) {
        applyScale(mode, scale);
        m_storedMode = mode;
        m_storedScale = m_scale;
    }
    const QList<int> ids = m_package.layerIds();
    // Searches from the top down: the highest visible layer becomes the current one, which
    // receives the strokes.
    for (int i = ids.size() - 1; i >= 0; --i) {
        if (m_package.layer(ids.at(i)).visible) {
            m_currentLayerId = ids.at(i);
            break;
        }
    }
    // Needed even when the size is unchanged, as it also drops the merged pixels of the former
    // picture.
    updateCanvas();
    update();
}

void ImageEditWidget::setLinks(const QList<ImageLink> &links)
{
    // Painting and hit tests read m_links while cropImage reads the package's links, so both are
    // set together. The cache holds no links and stays valid.
    m_links = links;
    m_package.setLinks(links);
    update();
}

void ImageEditWidget::setSupportGrid(const SupportGridSettings &grid)
{
    m_grid = grid;
    update();
}

void ImageEditWidget::applyScale(ScaleMode mode, int scale)
{
    switch (mode) {
    case CustomScale:
        m_scale = scale;
        break;
    case FullScale:
        m_scale = 100;
        break;
    case FitToWindow: {
        // The tighter side decides: a 1600x900 picture in an 800x600 view gives 50 and 66, so 50.
        // Small pictures are enlarged the same way. The 64-bit products cannot overflow, and
        // rounding down keeps the result within the view.
        const QSize size = pictureSize();
        if (m_package.layerIds().isEmpty() || size.isEmpty())
            m_scale = 100;
        else
            m_scale = int(std::min(qint64(m_viewport.width()) * 100 / size.width(),
                                   qint64(m_viewport.height()) * 100 / size.height()));
        break;
    }
    }
    // Every mapping divides by the scale: a picture far wider than the view stays at 1 %.
    m_scale = std::max(m_scale, int(minScale));
    // Sent while the widget still has its old size; the callers run updateCanvas afterwards.
    emit scaleChangedSignal(mode, m_scale);
}

void ImageEditWidget::scaleChanged(ScaleMode mode, int scale)
{
    applyScale(mode, scale);
    // Ends a stepwise zoom, so resize applies the stored mode again.
    m_custom = false;
    m_storedMode = mode;
    m_storedScale = m_scale;
    updateCanvas();
    update();
}

void ImageEditWidget::setScaleStep(double factor)
{
    // From here on resize keeps the reached scale instead of fitting anew, until scaleChanged is
    // called.
    m_custom = true;
    const int old = m_scale;
    // A fitted scale below the step minimum is not raised by zooming out.
    const int low = std::min(int(minStepScale), old);
    m_scale = std::max(int(minScale), std::min(std::max(int(factor * old), low),
                                               int(maxStepScale)));
    updateCanvas();
    update();
    emit scaleChangedSignal(CustomScale, m_scale);
}

void ImageEditWidget::scaleIncr(int count)
{
    // The count is a percentage of the present scale: 10 gives a factor of 1.1, so 100 % becomes
    // 110 %, and -10 gives 0.9.
    setScaleStep(count / 100.0 + 1);
}

void ImageEditWidget::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch of 120 gives 120 / 30 = 4, a factor of 1.04. Accepting the event keeps
    // the surrounding scroll area from scrolling as well.
    setScaleStep((event->angleDelta().y() / 30) / 100.0 + 1);
    event->accept();
}

// Takes the size of the view, not of the canvas, and hides the non-virtual QWidget::resize. The
// view size is stored first because fitting depends on it.
void ImageEditWidget::resize(QSize size)
{
    m_viewport = size;
    // Lasts only while there is no picture: the empty widget then fills the view. Otherwise
    // updateCanvas sets the zoomed size.
    setFixedSize(size);
    if (m_custom)
        emit scaleChangedSignal(CustomScale, m_scale);
    else
        applyScale(m_storedMode, m_storedScale);
    updateCanvas();
    update();
}

void ImageEditWidget::setDrawingArea(const QRect &area)
{
    // Nothing is repainted here; the area only tells paintEvent how much is worth caching.
    m_drawingArea = area;
}

void ImageEditWidget::invalidateCache()
{
    m_cache = QImage();
    m_spare = QImage();
    // An empty rectangle contains nothing, so the next paintEvent has to build the cache again.
    m_cacheRect = QRect();
}

void ImageEditWidget::updateCanvas()
{
    if (m_package.layerIds().isEmpty()) {
        invalidateCache();
        return;
    }
    const QSize size = pictureSize();
    // Qt limits widget sizes to QWIDGETSIZE_MAX. The minimum of one pixel below matters for tiny
    // results: 30 pixels at 1 % round to 0.
    const QSize fixed(std::min(qint64(QWIDGETSIZE_MAX), qint64(qRound(size.width() * (m_scale / 100.0)))),
                      std::min(qint64(QWIDGETSIZE_MAX), qint64(qRound(size.height() * (m_scale / 100.0)))));
    setFixedSize(fixed.expandedTo(QSize(1, 1)));
    adjustSize();
    invalidateCache();
}

void ImageEditWidget::buildCache(const QRect &area)
{
    const QRect target = area & rect();
    if (target.isEmpty()) {
        invalidateCache();
        return;
    }
    // After a scroll most of what is in sight is cached already: keep it, merge the rest.
    const QRect kept = target & m_cacheRect;
    if (!kept.isEmpty() && !m_cache.isNull() && target.size() == m_cacheRect.size()) {
        // Two buffers take turns, so a scroll allocates nothing.
        QImage moved = m_spare.size() == target.size()
            ? m_spare
            : QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
        // Drops the second reference to the shared pixels; with it in place, painting on moved
        // would copy the buffer first.
        m_spare = QImage();
        if (!moved.isNull()) {
            {
                QPainter painter(&moved);
                // The buffer holds stale or uninitialised pixels, so they are replaced, alpha
                // included, rather than blended with.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(kept.topLeft() - target.topLeft(), m_cache,
                                  kept.translated(-m_cacheRect.topLeft()));
            }
            m_spare = m_cache;
            m_cache = moved;
            m_cacheRect = target;
            const QRegion missing = QRegion(target).subtracted(kept);
            for (const QRect &part : missing)
                renderCache(part);
            return;
        }
    }
    m_cache = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
    // If the allocation fails the cache stays empty and paintEvent shows its plain fill.
    if (m_cache.isNull()) {
        m_cacheRect = QRect();
        return;
    }
    m_cacheRect = target;
    renderCache(target);
}

// Merges the layers for one part of the cache. The target is in widget coordinates and must lie
// within m_cacheRect.
void ImageEditWidget::renderCache(const QRect &target)
{
    const QSize size = pictureSize();
    QPainter painter(&m_cache);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Layers are blended onto what is there, so old pixels must go first or translucent ones would
    // build up. Source mode is needed because blending a transparent colour changes nothing.
    painter.fillRect(target.translated(-m_cacheRect.topLeft()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The source below is larger than the target, so without the clip it would be blended a second
    // time onto finished neighbours.
    painter.setClipRect(target.translated(-m_cacheRect.topLeft()));
    // Taken from the real widget size, not from m_scale, so the picture fills the canvas exactly
    // after rounding: 3 pixels at 50 % give a width of 2 and a factor of 2/3.
    const double sx = double(width()) / size.width();
    const double sy = double(height()) / size.height();
    // The picture pixels under the area, one pixel wider for the smoothing at the edges.
    const QRect source = QRect(QPoint(int(std::floor(target.left() / sx)) - 1,
                                      int(std::floor(target.top() / sy)) - 1),
                               QPoint(int(std::ceil((target.right() + 1) / sx)) + 1,
                                      int(std::ceil((target.bottom() + 1) / sy)) + 1))
        & QRect(QPoint(0, 0), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-m_cacheRect.topLeft());
    painter.scale(sx, sy);
    for (int id : m_package.layerIds()) {
        // Layers above the current one stay hidden on the canvas; a negative current id shows all
        // visible layers.
        if (id > m_currentLayerId && m_currentLayerId >= 0)
            break;
        const ImagePackageLayer &layer = m_package.layer(id);
        if (layer.visible)
            painter.drawImage(QRectF(source), layer.image, QRectF(source));
    }
}

void ImageEditWidget::setAdditionalImagePiece(const ImagePiece &piece, bool ifRepaint)
{
    // Only a preview: it replaces the previous piece and leaves the layers untouched until
    // enterFinishPicture.
    m_piece = piece;
    if (ifRepaint)
        update();
}

void ImageEditWidget::enterFinishPicture()
{
    if (m_piece.valid) {
        ImagePackageLayer &layer = m_package.layer(m_currentLayerId);
        const QRect b = m_piece.picture.boundingRect() & layer.image.rect();
        if (layer.id != ImagePackage::errorLayerId && !b.isEmpty()) {
            // Copied before burn changes the layer, so the patch holds the old pixels. Patches and
            // pieces are appended together and match by index.
            m_patches.append(qMakePair(b, layer.image.copy(b)));
            m_pieces.append(m_piece);
            burn(layer.image, m_piece);
            // Only the cached part over the stroke is merged again.
            const QSize size = pictureSize();
            const double sx = double(width()) / size.width();
            const double sy = double(height()) / size.height();
            // Two extra pixels on each side cover the smoothing: a stroke over picture columns 10
            // to 19 at 200 % refreshes widget columns 18 to 42.
            const QRect over = QRect(QPoint(int(std::floor(b.left() * sx)) - 2,
                                            int(std::floor(b.top() * sy)) - 2),
                                     QPoint(int(std::ceil((b.right() + 1) * sx)) + 2,
                                            int(std::ceil((b.bottom() + 1) * sy)) + 2))
                & m_cacheRect;
            if (!m_cache.isNull() && !over.isEmpty())
                renderCache(over);
        }
        m_piece = ImagePiece();
    }
    update();
}

// Hands over the patches gathered since the last call and forgets them. A later patch may contain
// earlier strokes, so restoring overlapping ones has to go from last to first.
QList<QPair<QRect, QImage>> ImageEditWidget::takeCommitPatches(QList<ImagePiece> *pieces)
{
    QList<QPair<QRect, QImage>> patches;
    patches.swap(m_patches);
    if (pieces)
        pieces->swap(m_pieces);
    // Clears whatever the caller's list held before the swap, or the pieces nobody asked for.
    m_pieces.clear();
    return patches;
}

// Returns the part of the image that was changed, or a null rectangle if nothing was drawn.
QRect ImageEditWidget::burn(QImage &image, const ImagePiece &piece)
{
    const QRect b = piece.picture.boundingRect() & image.rect();
    if (!piece.valid || b.isEmpty())
        return QRect();
    if (piece.mode == QPainter::CompositionMode_SourceOver) {
        // Laid over the layer directly: the same pixels as through a clear image of its own,
        // without a second picture of the stroke's size.
        QPainter painter(&image);
        // Confines the drawing to the rectangle whose old pixels enterFinishPicture has saved.
        painter.setClipRect(b);
        painter.drawPicture(0, 0, piece.picture);
        return b;
    }
    // With other modes the stroke is first completed on a clear image, so the mode acts once on
    // the whole stroke and not on each drawing command in it.
    QImage stroke(b.size(), QImage::Format_ARGB32);
    if (stroke.isNull())
        return QRect();
    stroke.fill(Qt::transparent);
    {
        QPainter painter(&stroke);
        painter.translate(-b.topLeft());
        painter.drawPicture(0, 0, piece.picture);
    }
    QPainter painter(&image);
    painter.setCompositionMode(piece.mode);
    painter.drawImage(b.topLeft(), stroke);
    return b;
}

QRect ImageEditWidget::cropImage(QPoint topLeft, QPoint bottomRight)
{
    const QSize size = pictureSize();
    if (m_package.layerIds().isEmpty())
        return QRect();
    // The second corner is exclusive: (10,10) to (110,60) keeps 100x50 pixels. A frame dragged up
    // or left has a negative size, which normalized() turns round.
    const QRect wanted(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    // Only the part inside the picture is kept: a frame dragged past the edge adds nothing.
    const QRect inside = wanted.normalized() & QRect(QPoint(0, 0), size);
    if (inside.isEmpty())
        return QRect();
    // Hidden layers are cut too, so all of them stay aligned and equal in size.
    for (int id : m_package.layerIds()) {
        ImagePackageLayer &layer = m_package.layer(id);
        layer.image = layer.image.copy(inside);
    }
    const QRect bounds(QPoint(0, 0), inside.size());
    QList<ImageLink> moved;
    for (ImageLink link : m_package.links()) {
        // A 30x30 link at (50,40) with a crop starting at (60,40) moves to (-10,0) and is clipped
        // to 20x30 at (0,0). Links wholly outside come out empty and are dropped.
        link.rect = link.rect.normalized().translated(-inside.topLeft()) & bounds;
        if (!link.rect.isEmpty())
            moved.append(link);
    }
    m_package.setLinks(moved);
    m_links = moved;
    updateCanvas();
    update();
    return inside;
}


// Unlike the canvas, this includes visible layers above the current one. The bottom layer is taken
// whether or not it is visible.
QImage ImageEditWidget::mergedImage(bool withLinks) const
{
    const QList<int> ids = m_package.layerIds();
    if (ids.isEmpty())
        return m_package.layer(ImagePackage::errorLayerId).image.copy();
    QImage merged = m_package.layer(ids.first()).image.copy();
    if (merged.isNull())
        return merged;
    QPainter painter(&merged);
    for (int i = 1; i < ids.size(); ++i) {
        const ImagePackageLayer &layer = m_package.layer(ids.at(i));
        // Only what was drawn is blended: elsewhere the picture keeps its exact pixels, which
        // a pass through premultiplied colour would round where it is transparent.
        const QRect drawn = layer.visible ? opaqueBounds(layer.image) : QRect();
        if (!drawn.isEmpty())
            painter.drawImage(drawn.topLeft(), layer.image, drawn);
    }
    // A scale of 100 keeps the links in picture coordinates.
    if (withLinks)
        drawLinks(painter, m_links, 100);
    return merged;
}

// Stretches to exactly the given size; the two axes scale independently, so the caller chooses the
// proportions.
QImage ImageEditWidget::scaledImage(const QSize &size, bool withLinks) const
{
    const QList<int> ids = m_package.layerIds();
    if (ids.isEmpty() || size.isEmpty())
        return QImage();
    const QSize full = pictureSize();
    // Drawn, not QImage::scaled: that would first make a premultiplied copy of the picture.
    QImage scaled(size, QImage::Format_ARGB32);
    if (scaled.isNull())
        return scaled;
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), m_package.layer(ids.first()).image);
    for (int i = 1; i < ids.size(); ++i) {
        const ImagePackageLayer &layer = m_package.layer(ids.at(i));
        const QRect drawn = layer.visible ? opaqueBounds(layer.image) : QRect();
        if (drawn.isEmpty())
            continue;
        // Each layer gets its own scaling and drops it again, otherwise the factors would multiply
        // from layer to layer.
        painter.save();
        painter.scale(double(size.width()) / full.width(), double(size.height()) / full.height());
        painter.drawImage(drawn.topLeft(), layer.image, drawn);
        painter.restore();
    }
    if (withLinks) {
        // The painter does the scaling here, so link markers shrink with the picture, while on the
        // canvas they keep their size.
        painter.scale(double(size.width()) / full.width(), double(size.height()) / full.height());
        drawLinks(painter, m_links, 100);
    }
    return scaled;
}

void ImageEditWidget::drawLinks(QPainter &painter, const QList<ImageLink> &links, double scale,
                                const QRect &clip)
{
    const auto map = [scale](int v) { return qRound(scale * v / 100.0); };
    painter.save();
    for (const ImageLink &link : links) {
        const QRect r = link.rect.normalized();
        const QRect w(QPoint(map(r.left()), map(r.top())),
                      QPoint(map(r.right()), map(r.bottom())));
        // An invalid clip means draw everything. The margin of 12 covers the marker, whose radius
        // of 10 plus outline can reach beyond a small link's rectangle.
        if (clip.isValid() && !w.adjusted(-12, -12, 12, 12).intersects(clip))
            continue;
        // Measured in picture pixels, so a link keeps its form at every zoom: 30x5 gets a frame,
        // 20x20 a round marker.
        if (r.width() > 20 || r.height() > 20) {
            painter.setPen(QPen(Qt::lightGray, 2));
            painter.setBrush(QColor(200, 200, 255, 64));
            painter.drawRect(w);
            painter.setPen(QPen(Qt::gray, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(w.topLeft() + QPoint(2, 2), w.bottomRight() - QPoint(2, 2)));
        } else {
            painter.setPen(QColor(128, 128, 255));
            painter.setBrush(QColor(128, 128, 255, 128));
            painter.drawEllipse(QPointF(map(r.center().x()), map(r.center().y())), 10, 10);
        }
    }
    painter.restore();
}

void ImageEditWidget::drawGrid(QPainter &painter, const QRect &r) const
{
    painter.setPen(QPen(Qt::green, 1, Qt::DotLine));
    // Line k lies where the picture's k-th node lies, so points snap onto the lines drawn.
    const auto lines = [this](int step, int from, int to, const std::function<void(int)> &draw) {
        // A step of 0 would divide by zero and never end the loop.
        if (step <= 0)
            return;
        // Starts one node early to allow for rounding. With step 50 at 150 % and from = 200 it
        // starts at node 1; 75 and 150 are skipped, and 225 is the first line drawn.
        const qint64 first = std::max<qint64>(0, qint64(std::floor(from * 100.0 / (m_scale * double(step)))) - 1);
        int last = -1;
        for (qint64 k = first;; ++k) {
            const qint64 v = qRound64(m_scale * double(k * step) / 100.0);
            if (v > to)
                break;
            // At a small scale several nodes round to the same pixel, which is then drawn once.
            if (v >= from && v != last)
                draw(int(v));
            last = int(v);
        }
    };
    lines(m_grid.horStep, r.left(), std::min(r.right(), width() - 1),
          [&](int x) { painter.drawLine(x, r.top(), x, r.bottom()); });
    lines(m_grid.vertStep, r.top(), std::min(r.bottom(), height() - 1),
          [&](int y) { painter.drawLine(r.left(), y, r.right(), y); });
}

void ImageEditWidget::paintEvent(QPaintEvent *event)
{
    const QRect r = event->rect() & rect();
    QPainter painter(this);
    if (m_package.layerIds().isEmpty()) {
        painter.fillRect(r, Qt::blue);
        return;
    }
    // This colour shows wherever the merged layers are transparent.
    painter.fillRect(r, Qt::red);
    if (!m_cacheRect.contains(r)) {
        // Caches the whole visible area if it covers the exposed part, so later repaints find it
        // ready. If the stored area does not cover that part, only the exposed part is built.
        const QRect area = m_drawingArea & rect();
        buildCache(area.contains(r) ? area : r);
    }
    if (!m_cache.isNull())
        painter.drawImage(r.topLeft(), m_cache, r.translated(-m_cacheRect.topLeft()));

    if (m_piece.valid) {
        const QRect b = m_piece.picture.boundingRect().adjusted(-3, -3, 3, 3);
        const QRect wb(QPoint(toWidget(b.x()), toWidget(b.y())),
                       QSize(int(b.width() * (m_scale / 100.0)), int(b.height() * (m_scale / 100.0))));
        // Only the exposed part of the stroke is rendered, whatever the zoom.
        const QRect part = wb & r;
        if (!part.isEmpty()) {
            // Rendered apart at the present zoom, then laid on in one go, so the piece's mode
            // applies to the finished stroke.
            QImage stroke(part.size(), QImage::Format_ARGB32_Premultiplied);
            stroke.fill(Qt::transparent);
            {
                QPainter p(&stroke);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.translate(-part.topLeft());
                p.scale(m_scale / 100.0, m_scale / 100.0);
                p.drawPicture(0, 0, m_piece.picture);
            }
            painter.save();
            painter.setCompositionMode(m_piece.mode);
            painter.drawImage(part.topLeft(), stroke);
            painter.restore();
        }
    }
    drawLinks(painter, m_links, m_scale, r);
    if (m_grid.enabled)
        drawGrid(painter, r);
}

void ImageEditWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = toPicture(event->pos());
    // While links are followed, no press starts a stroke, not even beside a link. The first match
    // in list order wins.
    if (m_linkFollow) {
        for (const ImageLink &link : qAsConst(m_links)) {
            if (link.rect.normalized().contains(point)) {
                emit linkClicked(link.link);
                return;
            }
        }
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        emit mousePressed(point);
}

void ImageEditWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = toPicture(event->pos());
    if (event->buttons() & Qt::LeftButton) {
        emit mouseMoved(point);
        return;
    }
    // Stays empty away from links, which removes the previous tip.
    QString tip;
    for (const ImageLink &link : qAsConst(m_links)) {
        if (link.rect.normalized().contains(point)) {
            tip = link.title;
            break;
        }
    }
    if (tip != toolTip())
        setToolTip(tip);
}

void ImageEditWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // buttons() no longer includes the released button, so a left button still down means another
    // one was let go and the stroke goes on.
    if (event->buttons() & Qt::LeftButton)
        return;
    emit mouseReleased(toPicture(event->pos()));
}
