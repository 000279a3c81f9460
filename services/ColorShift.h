#pragma once

// Hue, saturation and lightness shift (HSL, docs/colour-shift.md): the
// rebranding edit. Works on un-premultiplied colour and keeps alpha; greys
// stay grey whatever the hue and saturation, lightness +100 gives white and
// -100 black.

#include "framework/graphics/Bitmap.h"

#include <QtGlobal>

struct TColorShift {
    float hue = 0;         // degrees, -180 to 180
    float saturation = 0;  // percent, -100 to 100
    float lightness = 0;   // percent, -100 to 100
    bool operator==(const TColorShift&) const = default;
};

// All three 0: nothing changes, to the bit.
bool IsIdentityShift(const TColorShift& shift);

// A colour property's value (straight colour) shifted; alpha kept. For an
// opaque colour this is the bit pattern an opaque pixel of it gets.
fmx::TAlphaColor ShiftColor(fmx::TAlphaColor color, const TColorShift& shift);

// The shift that takes from onto to (straight colours, alpha ignored),
// within 2 per channel. A grey from keeps its hue and saturation (greys
// stay grey), so only the lightness is matched then.
TColorShift MatchColorShift(fmx::TAlphaColor from, fmx::TAlphaColor to);

// The pixel loop over raw rows of stored (premultiplied) pixels: each pixel
// un-premultiplied, shifted, premultiplied again; pixels of alpha 0 and the
// identity shift leave the stored values as they are.
class TPixelShifter {
public:
    explicit TPixelShifter(const TColorShift& shift);

    void applyToRow(const quint32* source, quint32* target, qsizetype count) const;
    fmx::TAlphaColor shiftPixel(fmx::TAlphaColor stored) const;

    struct Factors {
        float hue;        // sextants, -3 to 3
        float saturation; // -1 to 1
        float lightness;  // -1 to 1
    };

private:
    Factors factors_;
    bool identity_;
};

// In place; an absent, empty or unmappable bitmap is left alone.
void ShiftBitmap(fmx::TBitmap* bitmap, const TColorShift& shift);
// Read from source, written to target in one pass; target takes source's size.
// threads: bands of rows on up to that many threads, for a live preview.
void ShiftBitmap(const fmx::TBitmap& source, fmx::TBitmap& target, const TColorShift& shift, unsigned threads = 1);
