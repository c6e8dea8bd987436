#pragma once

#include <QPainter>
#include <QPicture>

// What a drawing tool makes of a stroke: a recorded picture in picture coordinates and the
// composition mode with which it is shown during the stroke and later burnt into a layer.
struct ImagePiece
{
    bool valid = false;   // false: nothing to show or commit
    QPicture picture;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
};
