#pragma once

// A TPath's Data in its two stored forms: the text of the SVG path grammar
// (move, line, horizontal, vertical, cubic and quadratic curves with their
// smooth forms, elliptical arcs, close; upper case absolute, lower case
// relative), and the binary list of points the framework's tools write.

#include <QByteArrayView>
#include <QPainterPath>
#include <QStringView>

namespace fmx {

// The path the data describes; parsing stops at the first thing it cannot
// read, keeping what came before, as a renderer of SVG does.
QPainterPath ParsePathData(QStringView data);

// The path of the binary form: a little-endian Int32 count, then that many
// records of a kind byte (0 move to, 1 line to, 2 curve to, 3 close) and a
// point as two little-endian 32-bit floats; a cubic curve is three curve-to
// records. Anything not exactly that gives an empty path.
QPainterPath DecodePathPoints(QByteArrayView data);

}  // namespace fmx
