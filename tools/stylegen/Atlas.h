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
    // Vertical forms of the horizontal slider parts, horizontal forms of the scroll bar's.
    VGroove, VTrackFill, VThumb, HScrollTrack, HScrollThumb,
    ScrollArrow,                 // a scroll bar's step button; the glyph gives the direction
    Header, TabTop, TabBottom, Popup, Dial, GlyphButton, CircleButton,
    Expander, Switch, Glyph,     // Glyph: a bare 16 px symbol
    SizeGrip, ToolFace,
    // Mobile only.
    SegmentLeft, SegmentMiddle, SegmentRight, DeleteButton, Dot, Loupe, ToolGlyph,
};

// Active is the checked mark or the selected list item.
enum class State { Normal, Hot, Pressed, Focused, Active };

// The symbol a glyph-bearing part shows.
enum class Glyph {
    None, Tick, ChevronLeft, ChevronRight, ChevronUp, ChevronDown, Plus, Minus, Cross, Search, Eye, Ellipsis,
    Info, Action, ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Bookmarks, Camera, Compose, Trash, Organize,
    PageCurl, Pause, Play, Refresh, Reply, Rewind, FastForward, Stop,
};

struct Slot {
    Part part;
    State state;
    Glyph glyph = Glyph::None;
    int atlas = 0;
    QRect rect;     // logical pixels; every coordinate even, so 1.5x stays whole
    QMargins caps;  // nine-slice insets, logical pixels
};

struct AtlasLayout {
    std::vector<QSize> sizes;  // logical size per atlas
    std::vector<Slot> entries;

    const Slot& find(Part part, State state, Glyph glyph = Glyph::None) const;
    // nullptr when the part has no such state.
    const Slot* findSlot(Part part, State state, Glyph glyph = Glyph::None) const;
};

AtlasLayout layoutAtlases(const Palette& palette);

// Draws one atlas at one scale: every part rendered at that resolution.
QImage drawAtlas(const Palette& palette, const AtlasLayout& layout, int atlas, double scale);

// The busy indicator: kSpinnerFrames frames side by side, each kSpinnerFrame square.
inline constexpr int kSpinnerFrames = 8;
inline constexpr int kSpinnerFrame = 24;
QImage drawSpinner(const Palette& palette, double scale);

}  // namespace stylegen
