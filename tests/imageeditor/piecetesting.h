#pragma once

#include "imagepiece.h"

#include <QImage>
#include <QPainter>

// A piece replayed the way the canvas burns it: into an ARGB32 layer with the piece's mode.
inline QImage burnt(const ImagePiece &piece, const QImage &layer)
{
    QImage image = layer.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setCompositionMode(piece.mode);
    painter.drawPicture(0, 0, piece.picture);
    painter.end();
    return image;
}

inline QImage burnt(const ImagePiece &piece, QSize size = QSize(100, 100))
{
    QImage layer(size, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    return burnt(piece, layer);
}

inline int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// How many pixels of the row from x0 to x1 the piece painted.
inline int paintedInRow(const QImage &image, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return n;
}
