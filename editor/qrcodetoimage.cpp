/*
 * Copies a libqrencode matrix into a local two-colour image and assigns it to the caller's image
 * as the last step.
 */
#include "qrcodetoimage.h"

#include <QImage>

void qrCodeToImage(const QRcode *code, QImage &image, int size)
{
    if (!code || !code->data || code->width <= 0)
        return;
    const int width = code->width;
    QImage matrix(width, width, QImage::Format_Mono);
    matrix.setColorCount(2);
    matrix.setColor(0, qRgb(0, 0, 0));
    matrix.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < width; ++y) {
        const unsigned char *modules = code->data + qsizetype(width) * y;
        // Only the lowest bit counts: a byte of 3 gives index 0, black, and 2 gives index 1,
        // white.
        for (int x = 0; x < width; ++x)
            matrix.setPixel(x, y, (modules[x] & 1) ? 0 : 1);
    }
    if (size > 0 && size != width)
        matrix = matrix.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    image = matrix;
}
