#pragma once

#include "ClassRegistry.h"

#include <vector>

namespace fmx {

// The classes the program knows, each with its parent and the properties it
// declares; ClassRegistry answers the questions about them.
std::vector<ClassInfo> BuildClassTable();

}  // namespace fmx
