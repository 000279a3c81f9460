#pragma once

// The pieces of a platform's atlases: which control parts exist, where each
// sits (in logical pixels, so that every scale's rectangle is whole), and
// drawing them at a given scale.

#include "Palettes.h"

#include <QImage>
#include <QMargins>
#include <QRect>

#include <vector>

namespace stylegen {

enum class Part {
    Button, Field, Combo, ListFrame, ListItem,
    Check, Radio, Ring,
    Groove, TrackFill, Thumb, ScrollTrack, ScrollThumb,
    Toolbar, Panel, Splitter,
};

// Active is the checked mark or the selected list item.
enum class State { Normal, Hot, Pressed, Focused, Active };

struct Slot {
    Part part;
    State state;
    int atlas = 0;
    QRect rect;     // logical pixels; every coordinate even, so 1.5x stays whole
    QMargins caps;  // nine-slice insets, logical pixels
};

struct AtlasLayout {
    std::vector<QSize> sizes;  // logical size per atlas
    std::vector<Slot> entries;

    const Slot& find(Part part, State state) const;
};

AtlasLayout layoutAtlases(const Palette& palette);

// Draws one atlas at one scale: every part rendered at that resolution.
QImage drawAtlas(const Palette& palette, const AtlasLayout& layout, int atlas, double scale);

// The busy indicator: kSpinnerFrames frames side by side, each kSpinnerFrame square.
inline constexpr int kSpinnerFrames = 8;
inline constexpr int kSpinnerFrame = 24;
QImage drawSpinner(const Palette& palette, double scale);

}  // namespace stylegen
