#pragma once

// Floats of the text encoding: what a float read from text settles on, so
// that read, write and read again gives the same tree.

#include "StyleTree.h"

namespace fmx {

// The value the stored type can hold.
long double narrowTo(FloatType type, long double v);

// The whole of [begin, end) as a float; false when it is no number or out of range.
bool parseLongDouble(const char* begin, const char* end, long double& out);

// What a written and reread float settles on, so that a file read once and
// written reads into the same tree.
long double canonicalFloat(FloatType type, long double v);

}  // namespace fmx
