#pragma once

#include "imagepackage.h"
#include "imagepiece.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QWidget>

// How the canvas chooses its zoom.
enum ScaleMode { FitToWindow = 0, FullScale = 1, CustomScale = 2 };

// The support grid drawn over the picture; with bindToNodes the controller snaps points to it.
struct SupportGridSettings
{
    bool enabled = false;
    bool bindToNodes = false;
    int horStep = 50;   // picture pixels
    int vertStep = 50;
};

// The canvas: owns the edited package and draws its visible layers at a zoom scale (percent),
// with the stroke in progress, the link marks and the grid. Mouse events leave it in picture
// coordinates. Only the part of the picture in sight is kept merged at the zoomed size, so a
// deep zoom costs no more memory than the window.
class ImageEditWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minScale = 1;
    static constexpr int minStepScale = 10;
    static constexpr int maxStepScale = 3000;

    explicit ImageEditWidget(QWidget *parent = nullptr);

    ImagePackage &imagePackage() { return m_package; }
    const ImagePackage &imagePackage() const { return m_package; }
    void setImagePackage(const ImagePackage &package, ScaleMode mode, int scale, bool keepScale);
    void setLinks(const QList<ImageLink> &links);
    QList<ImageLink> drawnLinks() const { return m_links; }
    void setSupportGrid(const SupportGridSettings &grid);
    SupportGridSettings supportGrid() const { return m_grid; }
    // Keeps the part of the rectangle inside the picture and answers it; an empty rectangle
    // (nothing changed) when no part is inside.
    QRect cropImage(QPoint topLeft, QPoint bottomRight);
    QImage mergedImage(bool withLinks) const;
    // The merged picture drawn smoothly at another size.
    QImage scaledImage(const QSize &size, bool withLinks) const;
    void updateCanvas();

    int scale() const { return m_scale; }
    int currentLayerId() const { return m_currentLayerId; }
    ImagePiece additionalPiece() const { return m_piece; }
    void setLinkFollowMode(bool on) { m_linkFollow = on; }
    // The widget rectangle of the merged picture kept for painting (empty when none is).
    QRect cacheRect() const { return m_cacheRect; }

    QPoint toPicture(const QPoint &widgetPoint) const;
    int toWidget(int pictureValue) const;

    // The pixels each commit replaced, in order, since the last call, and the pieces burnt.
    QList<QPair<QRect, QImage>> takeCommitPatches(QList<ImagePiece> *pieces = nullptr);
    // Burns a piece into a picture with its composition mode; answers the rectangle changed.
    static QRect burn(QImage &image, const ImagePiece &piece);

    // Draws link marks for the links at the scale (percent) with the painter.
    static void drawLinks(QPainter &painter, const QList<ImageLink> &links, double scale,
                          const QRect &clip = QRect());

signals:
    void mousePressed(QPoint point);
    void mouseReleased(QPoint point);
    void mouseMoved(QPoint point);
    void scaleChangedSignal(ScaleMode mode, int scale);
    void linkClicked(QString link);

public slots:
    void resize(QSize size);
    void scaleChanged(ScaleMode mode, int scale);
    void scaleIncr(int count);
    void setCurrentLayerId(int id) { m_currentLayerId = id; }
    void setAdditionalImagePiece(const ImagePiece &piece, bool ifRepaint);
    void setAdditionalImagePiece(const ImagePiece &piece) { setAdditionalImagePiece(piece, true); }
    void enterFinishPicture();
    // The part of the canvas in sight, in widget coordinates.
    void setDrawingArea(const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyScale(ScaleMode mode, int scale);
    void setScaleStep(double factor);
    int lowestLayerId() const;
    QSize pictureSize() const;
    // Merges the visible layers into the cache for the widget rectangle `area`.
    void buildCache(const QRect &area);
    // Merges the visible layers into the part of the cache at the widget rectangle.
    void renderCache(const QRect &area);
    void invalidateCache();
    void drawGrid(QPainter &painter, const QRect &r) const;

    ImagePackage m_package;
    QImage m_cache;
    QImage m_spare;
    QRect m_cacheRect;
    QRect m_drawingArea;
    ImagePiece m_piece;
    int m_scale = 100;
    ScaleMode m_storedMode = FullScale;
    int m_storedScale = 100;
    QSize m_viewport{200, 200};
    bool m_custom = false;
    int m_currentLayerId = -1;
    QList<ImageLink> m_links;
    bool m_linkFollow = false;
    SupportGridSettings m_grid;
    QList<QPair<QRect, QImage>> m_patches;
    QList<ImagePiece> m_pieces;
};
