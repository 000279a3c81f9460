#pragma once

// Shapes as the framework paints them: rectangles with their corners, corner
// type and sides, round rectangles, ellipses and circles, pies and arcs,
// paths from their Data with their wrap mode, lines; filled and stroked with
// solid, gradient (linear at any angle, radial) or bitmap brushes.

#include "framework/style/StyleTree.h"

#include <QRectF>

class QPainter;

namespace fmx {

void DrawStyleShape(QPainter& painter, const StyleObject& shape, const QRectF& rect);

}  // namespace fmx
