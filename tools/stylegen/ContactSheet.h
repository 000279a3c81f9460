#pragma once

// A picture of every built-in style's atlases side by side, for people.

#include <QImage>

namespace stylegen {

// One row per platform: its title, then each atlas and the busy indicator at scale 2.
QImage drawContactSheet();

}  // namespace stylegen
