#pragma once

// OKLab, the perceptual space tolerances and palette clusters are measured
// in (docs/colour-shift.md). Distances are scaled so that black to white is 100.

#include "framework/graphics/Bitmap.h"

struct TOklab {
    float l, a, b;
};

// Of an sRGB colour given by its three bytes (alpha ignored).
TOklab OklabOf(fmx::TAlphaColor color);

// Euclidean, times 100.
float OklabDistance(const TOklab& x, const TOklab& y);

// A stored (premultiplied) pixel's colour as straight bytes, alpha kept;
// alpha 0 gives the stored value.
fmx::TAlphaColor UnpremultipliedColor(fmx::TAlphaColor stored);
