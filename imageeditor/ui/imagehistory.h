#pragma once

#include "imagelink.h"
#include "imagepiece.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QRect>

class ImageEditWidget;

// One undoable change of the picture under edit: only what it changed is kept.
struct ImageHistoryStep
{
    enum Kind { Stroke, Turn, LinkEdit, Crop };

    Kind kind = Stroke;
    // Stroke: the layer, the pixels each commit replaced (in order) and the pieces burnt,
    // which redo burns again.
    int layerId = -1;
    QList<QPair<QRect, QImage>> before;
    QList<ImagePiece> pieces;
    // Turn: quarter turns clockwise (1, -1 or 2).
    int quarterTurns = 0;
    // Crop: the kept rectangle and the layers as they were before.
    QRect cropRect;
    QMap<int, QImage> uncropped;
    // Every kind: the link areas before and after.
    QList<ImageLink> linksBefore;
    QList<ImageLink> linksAfter;

    qint64 bytes() const;
};

// The undo history of one picture: steps applied in order up to a position, limited to a step
// count and a byte budget by dropping the oldest steps (the newest always stays).
class ImageHistory
{
public:
    void clear();
    void setLimits(int maxSteps, qint64 maxBytes);
    int maxSteps() const { return m_maxSteps; }
    qint64 maxBytes() const { return m_maxBytes; }

    // Drops the steps after the position, appends the step and moves the position to it.
    void record(ImageHistoryStep step);
    bool canUndo() const { return m_position > 0; }
    bool canRedo() const { return m_position < m_steps.size(); }
    // Takes the canvas one step back or forward; false when there is none.
    bool undo(ImageEditWidget *canvas);
    bool redo(ImageEditWidget *canvas);

    int size() const { return m_steps.size(); }
    int position() const { return m_position; }
    qint64 bytes() const { return m_bytes; }
    const ImageHistoryStep &step(int index) const { return m_steps.at(index); }

    // Turns every layer of the canvas's package by quarter turns clockwise.
    static void turnLayers(ImageEditWidget *canvas, int quarterTurns);
    // The link areas over a picture of W x H turned by quarter turns clockwise.
    static QList<ImageLink> turnLinks(const QList<ImageLink> &links, QSize size, int quarterTurns);

private:
    void trim();

    QList<ImageHistoryStep> m_steps;
    int m_position = 0;   // the number of steps applied
    qint64 m_bytes = 0;
    int m_maxSteps = 100;
    qint64 m_maxBytes = qint64(64) << 20;
};
