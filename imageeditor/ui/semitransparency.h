#pragma once

#include <QColor>

// A colour as the attribute widgets keep it: alpha 128 when its "Semitransparent" box is on,
// opaque when it is off; red, green and blue as picked.
inline QColor withSemitransparency(QColor color, bool semitransparent)
{
    color.setAlpha(semitransparent ? 128 : 255);
    return color;
}
