#pragma once

#include <qrencode.h>

class QImage;

// Draws the module matrix of a libqrencode code into image: one pixel per module, black where
// a module is set, no quiet zone; then scaled without smoothing to size x size when size
// differs from the module count (size 0 or less keeps one pixel per module). A null code or
// a code without modules leaves image untouched.
void qrCodeToImage(const QRcode *code, QImage &image, int size);
