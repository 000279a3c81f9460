#pragma once

// A TPath's Data: the SVG path grammar (move, line, horizontal, vertical,
// cubic and quadratic curves with their smooth forms, elliptical arcs, close;
// upper case absolute, lower case relative).

#include <QPainterPath>
#include <QStringView>

namespace fmx {

// The path the data describes; parsing stops at the first thing it cannot
// read, keeping what came before, as a renderer of SVG does.
QPainterPath ParsePathData(QStringView data);

}  // namespace fmx
