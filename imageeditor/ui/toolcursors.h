#pragma once

#include <QColor>
#include <QPixmap>

// The cursor pictures of the tools; a cursor made from one has its hot spot in the middle.
namespace ToolCursors {

// Brush, line and arrow: a filled disc of the width in the colour.
QPixmap disc(int width, const QColor &color);
// Rectangle: a filled square for plain corners, two circles for round ones.
QPixmap rectangleMark(int width, const QColor &color, int cornerType);
// Eraser: a black ring of the width.
QPixmap ring(int width);

} // namespace ToolCursors
