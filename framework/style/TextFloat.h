#pragma once

// Floats of the text encoding. The writer gives every float enough digits to
// read back as the same value of its type, so no float changes on its way
// through text.

#include "StyleTree.h"

namespace fmx {

// The value the stored type can hold.
long double narrowTo(FloatType type, long double v);

// The whole of [begin, end) as a float; false when it is no number or out of range.
bool parseLongDouble(const char* begin, const char* end, long double& out);

}  // namespace fmx
